// The stock window's price-tag list: batches added by a double click on the grid,
// removed from the list, kept through a new selection, the tags they make, and the
// batch card's non-standard tag.
#include <chrono>

#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "pricetags/frm_zen2.h"
#include "pricetags/konfig.h"
#include "tests/stock/fixture.h"

namespace stock::test {
namespace {

using ui::test::textIs;

class TagPanelTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    auto& g = core::g();
    g.FirmRekw.assign(3, rec::Rekvisit{});
    g.FirmRekw[1].NazPodr = "Главный магазин";
    g.FirmRekw[2].NazPodr = "Другая фирма";
    g.TekFirm = 2;
    db.put<rec::SprNaz>("\\Stran.dat", {naz(1, "Россия")});
    db.put<rec::Towar>("\\Towar6.06", {towar(1, 1, "Яблочный"), withUnit(towar(2, 1, "Грушевый"))});
    rec::KonfigZen k = pricetags::firstUseKonfig();
    for (auto& p : k.Pech) p = true;
    db.put<rec::KonfigZen>("\\Konfig3.dat", {k});
  }
  static rec::Towar withUnit(rec::Towar t) {
    t.EdIzm = 1;
    return t;
  }
  // Batch 1: goods 1 without a unit, from production, price 1234.5, country 1;
  // batch 2: goods 2 in "шт", from supplier 1, price 110.
  void putBatches() {
    rec::Partija a = batch(1, 1);
    a.Post = 0;
    a.ZenOtp = money(1234.5);
    a.Stran = 1;
    a.NomDok = 17;
    rec::Partija b = batch(2, 2);
    db.put<rec::Partija>("\\Sklad4.dat", {a, b});
  }
  // Adds the batch shown in grid row `r`.
  void add(FrmPrais& f, User& fu, int r) { fu.gridDblClick(f.Grid, r, 2); }
  static int rowOf(const FrmPrais& f, int kod) {
    for (std::size_t r = 1; r < f.PageRows.size(); ++r)
      if (f.PageRows[r] >= 1 && f.MasPart[static_cast<std::size_t>(f.PageRows[r])].Kod == kod) return static_cast<int>(r);
    ADD_FAILURE() << "batch " << kod << " not on the page";
    return 1;
  }
};

TEST_F(TagPanelTest, AddRemoveAndTheButtons) {
  putBatches();
  openStock({}, [&](FrmPrais& f, User& fu) {
    TagPanel& z = f.zen;
    fu.menu(z.mnuLumeva);
    EXPECT_TRUE(z.panSpisok.visible());
    EXPECT_FALSE(z.cmdPrintZen.enabled());
    add(f, fu, rowOf(f, 2));
    add(f, fu, rowOf(f, 2));
    EXPECT_EQ(z.labKolZ.caption(), "2");
    const auto& list = core::g().SpisZen;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Nom, 1);
    EXPECT_EQ(list[2].Nom, 2);
    EXPECT_EQ(z.listTow.list(0), "Соки Грушевый");
    EXPECT_TRUE(z.cmdNastrZen.enabled());
    EXPECT_TRUE(z.cmdPrintZen.enabled());

    // Delete with nothing selected rebuilds and makes the last entry current.
    z.listTow.setListIndex(-1);
    fu.key(z.listTow, ui::Key::Delete);
    EXPECT_EQ(z.listTow.listCount(), 2);
    EXPECT_EQ(z.listTow.listIndex(), 1);

    fu.dblClick(z.listTow);  // removes the current entry
    fu.dblClick(z.listTow);
    EXPECT_EQ(z.labKolZ.caption(), "0");
    EXPECT_FALSE(z.cmdNastrZen.enabled());
    EXPECT_FALSE(z.cmdPrintZen.enabled());
    EXPECT_EQ(core::g().SpisZen.size(), 1u);

    // Activating again shows 0 and disables the buttons; the entries stay.
    add(f, fu, rowOf(f, 1));
    fu.menu(z.mnuLumeva);
    EXPECT_EQ(z.labKolZ.caption(), "0");
    EXPECT_FALSE(z.cmdPrintZen.enabled());
    EXPECT_EQ(z.listTow.listCount(), 1);

    fu.click(z.cmdOtkazPrintZen);
    EXPECT_EQ(z.RegimZen, 0);
    EXPECT_EQ(z.listTow.listCount(), 0);
    EXPECT_EQ(core::g().SpisZen.size(), 1u);
  });
}

// A double click on the totals cell under "Сумма остатка" of a full page explains the
// cell and then belongs to the batch clicked before it: without the tag list that
// batch's card comes to the front, ready to be edited; with the list the batch joins it.
// The explanation comes at the double click, before the batch is served, and only once.
TEST_F(TagPanelTest, DoubleClickOnTheRemainderTotalsCellServesTheBatchClickedBefore) {
  std::vector<rec::Partija> all;
  for (std::int16_t k = 1; k <= 20; ++k) all.push_back(batch(k, k % 2 + 1));
  db.put<rec::Partija>("\\Sklad4.dat", all);
  const std::chrono::milliseconds interval{ui::app().backend().doubleClickInterval()};
  openStock({}, [&](FrmPrais& f, User& fu) {
    ASSERT_EQ(f.Grid.rows(), 18);  // a full page of 16 batches under the captions, then the totals
    const auto explain = textIs("Сумма остатков товаров по цене продажи и по цене покупки (в скобках).") &&
                         ui::test::titleIs("Информация") && ui::test::iconIs(ui::Icon::Info);
    fu.gridClick(f.Grid, rowOf(f, 3), 2);
    const std::int32_t tek = f.TekPart;
    ASSERT_NE(tek, 0);
    EXPECT_FALSE(f.txtReserv.inSight());

    bool cardInFront = true;
    s.onMsgBox(explain, [&](const ui::MsgBoxRequest&) {
      cardInFront = f.txtReserv.inSight();
      return ui::MsgResult::Ok;
    });
    fu.gridDblClick(f.Grid, 17, 12);
    EXPECT_FALSE(cardInFront) << "the explanation comes before the card";
    EXPECT_EQ(f.TekPart, tek);
    EXPECT_TRUE(f.txtReserv.inSight()) << "the card of batch 3 is in front";
    EXPECT_EQ(f.Label2[8].caption(), "3");
    s.advance(interval * 4);  // no second explanation (an unexpected box fails the test)
    EXPECT_EQ(s.journal().messages.size(), 1u);
    fu.click(f.cmdEndShowTow);
    EXPECT_FALSE(f.txtReserv.inSight());

    fu.menu(f.zen.mnuLumeva);
    int listed = -1;
    s.onMsgBox(explain, [&](const ui::MsgBoxRequest&) {
      listed = f.zen.listTow.listCount();
      return ui::MsgResult::Ok;
    });
    fu.gridDblClick(f.Grid, 17, 12);
    EXPECT_EQ(listed, 0) << "the explanation comes before the batch joins the list";
    ASSERT_EQ(f.zen.listTow.listCount(), 1);
    EXPECT_EQ(f.zen.listTow.itemData(0), tek);
    EXPECT_EQ(f.zen.labKolZ.caption(), "1");
    ASSERT_EQ(core::g().SpisZen.size(), 2u);
    s.advance(interval * 4);
    EXPECT_EQ(s.journal().messages.size(), 2u);
  });
}

// A single click on that cell explains it once the double-click interval is over, and
// only then, so that a box never stands between the two clicks of a double click; a
// click on a batch meanwhile holds the explanation back one more interval.
TEST_F(TagPanelTest, SingleClickOnTheRemainderTotalsCellExplainsItAfterTheDoubleClickInterval) {
  std::vector<rec::Partija> all;
  for (std::int16_t k = 1; k <= 20; ++k) all.push_back(batch(k, k % 2 + 1));
  db.put<rec::Partija>("\\Sklad4.dat", all);
  const std::chrono::milliseconds interval{ui::app().backend().doubleClickInterval()};
  const std::chrono::milliseconds ms1{1};
  ASSERT_GT(interval, ms1);
  openStock({}, [&](FrmPrais& f, User& fu) {
    const auto explain = textIs("Сумма остатков товаров по цене продажи и по цене покупки (в скобках).");
    fu.gridClick(f.Grid, rowOf(f, 3), 2);
    const std::int32_t tek = f.TekPart;
    fu.gridClick(f.Grid, 17, 12);
    s.advance(interval - ms1);
    EXPECT_TRUE(s.journal().messages.empty());
    s.onMsgBox(explain, ui::MsgResult::Ok);
    s.advance(ms1);
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(f.TekPart, tek);
    EXPECT_FALSE(f.txtReserv.inSight()) << "a single click brings no card";
    s.advance(interval * 4);
    EXPECT_EQ(s.journal().messages.size(), 1u);

    fu.gridClick(f.Grid, 17, 12);
    s.advance(interval / 2);
    fu.gridClick(f.Grid, rowOf(f, 4), 2);
    s.advance(interval - ms1);
    EXPECT_EQ(s.journal().messages.size(), 1u);
    s.onMsgBox(explain, ui::MsgResult::Ok);
    s.advance(ms1);
    EXPECT_EQ(s.journal().messages.size(), 2u);
  });
}

TEST_F(TagPanelTest, TheTagsMade) {
  putBatches();
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    openStock({}, [&](FrmPrais& f, User& fu) {
      // The card's non-standard tag keeps the separator and has "шт".
      fu.gridDblClick(f.Grid, rowOf(f, 1), 2);
      core::ZennikDan nest;
      s.onModal<pricetags::FrmZen2>([&](pricetags::FrmZen2& w, User& wu) {
        ASSERT_EQ(core::g().SpisZen.size(), 2u);
        nest = core::g().SpisZen[1];
        wu.menu(w.mnuEnd);
      });
      fu.click(f.cmdPrintZenNest);
      EXPECT_EQ(nest.Zena, sep == ',' ? "1234,50" : "1234.50");
      EXPECT_EQ(nest.EdIzm, "шт");
      EXPECT_EQ(nest.Nom, f.TekPart);
      fu.click(f.cmdEndShowTow);

      fu.menu(f.zen.mnuLumeva);
      add(f, fu, rowOf(f, 1));
      add(f, fu, rowOf(f, 2));
      const auto& list = core::g().SpisZen;
      ASSERT_EQ(list.size(), 3u);
      const core::ZennikDan& a = list[1];
      EXPECT_EQ(a.Predpr, "Главный магазин");  // the main firm whatever firm prints
      EXPECT_EQ(a.Kat, "Соки");
      EXPECT_EQ(a.Naz, "Яблочный");
      EXPECT_EQ(a.Stran, "Россия");
      EXPECT_EQ(a.Zena, "1234-50");
      EXPECT_EQ(a.KodPart, "Код партии 1");
      EXPECT_EQ(a.KodTow, "Код товара 1");
      EXPECT_EQ(a.Post, "Производство");
      EXPECT_EQ(a.Dok, "Док.№17/" + base::shortDate(base::dateSerial(2006, 5, 2)));
      EXPECT_EQ(a.EdIzm, "шт.");
      EXPECT_EQ(list[2].Post, "Альфа");
      EXPECT_EQ(list[2].EdIzm, "шт");
      EXPECT_EQ(list[2].Zena, "110-00");
    });
  }
}

// A batch whose figures cannot be reckoned (a negative sale price) gives no price tag: it
// is named and nothing is added to the list, the sound batch is added as ever.
TEST_F(TagPanelTest, ADamagedBatchGivesNoTag) {
  putBatches();
  auto rows = db.get<rec::Partija>("\\Sklad4.dat");
  rows[1].ZenOtp = money(-5);
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  const std::string file = db.path("Sklad4.dat");
  s.onMsgBox(textIs(core::damagedText(file, "партия 2", "Она показана в списке, но не вошла в итог: итог неполный.",
                                      core::Damage::Negative)),
             ui::MsgResult::Ok);
  openStock({}, [&](FrmPrais& f, User& fu) {
    fu.menu(f.zen.mnuLumeva);
    s.onMsgBox(textIs(core::damagedText(file, "партия 2", "Ценник для нее не выписан.", core::Damage::Negative)),
               ui::MsgResult::Ok);
    add(f, fu, rowOf(f, 2));
    add(f, fu, rowOf(f, 1));
    ASSERT_EQ(core::g().SpisZen.size(), 2u);
    EXPECT_EQ(core::g().SpisZen[1].KodPart, "Код партии 1");
    EXPECT_EQ(f.zen.listTow.listCount(), 1);
  });
}

TEST_F(TagPanelTest, CountryFromTheCertificatesLeavesItEmpty) {
  putBatches();
  rec::KonfigZen k = pricetags::firstUseKonfig();
  k.StranaSert = true;
  db.put<rec::KonfigZen>("\\Konfig3.dat", {k});
  openStock({}, [&](FrmPrais& f, User& fu) {
    fu.menu(f.zen.mnuLumeva);
    add(f, fu, rowOf(f, 1));
    EXPECT_EQ(core::g().SpisZen[1].Stran, "");
  });
}

TEST_F(TagPanelTest, EntriesKeptThroughASelectionAndPrintedAfterTheCard) {
  putBatches();
  print::RecordingPrinter printer{11000, 40000};
  print::ScopedProgramPrinter installed{printer};
  openStock({}, [&](FrmPrais& f, User& fu) {
    fu.menu(f.zen.mnuLumeva);
    add(f, fu, rowOf(f, 1));
    add(f, fu, rowOf(f, 2));
    add(f, fu, rowOf(f, 1));
    const std::vector<core::ZennikDan> before = core::g().SpisZen;
    // A new selection rebuilds the table; the entries keep their batches and prices.
    fu.menu(f.mnuFiltr);
    fu.click(f.cmdFiltr);
    ASSERT_EQ(core::g().SpisZen.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
      EXPECT_EQ(core::g().SpisZen[i].KodPart, before[i].KodPart);
      EXPECT_EQ(core::g().SpisZen[i].Zena, before[i].Zena);
    }
    // The card's tag, then "Печать": all three tags. (A click fills the card; while
    // the list is made a double click adds to it, so the card is put in front here.)
    fu.gridClick(f.Grid, rowOf(f, 2), 2);
    f.panTow.zorder(0);
    s.onModal<pricetags::FrmZen2>([&](pricetags::FrmZen2& w, User& wu) { wu.menu(w.mnuEnd); });
    fu.click(f.cmdPrintZenNest);
    fu.click(f.cmdEndShowTow);
    s.onMsgBox(textIs("Приготовьте принтер и нажмите Ок."), ui::MsgResult::Ok);
    fu.click(f.zen.cmdPrintZen);
  });
  ASSERT_EQ(printer.documents().size(), 1u);
  int tags = 0;
  for (const print::DrawOp& o : printer.documents()[0].ops)
    if (o.kind == print::DrawOp::Kind::Text && o.text.rfind("Код партии", 0) == 0) ++tags;
  EXPECT_EQ(tags, 3);
}

}  // namespace
}  // namespace stock::test

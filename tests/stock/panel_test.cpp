// The selection panel of the stock window as its user works it, the selection it
// starts, and the commands of the menus: sort, finds, currency view, tip.
#include <chrono>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "tests/stock/fixture.h"

namespace stock::test {
namespace {

using ui::MsgResult;
using ui::test::textIs;
namespace Sh = ui::ShiftMask;

std::vector<std::string> selectedLines(const ui::ListBox& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.listCount(); ++i)
    if (l.selected(i)) out.push_back(base::trim(l.list(i)));
  return out;
}
std::vector<std::string> lines(const ui::ListBox& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.listCount(); ++i) out.push_back(base::trim(l.list(i)));
  return out;
}
int lineOf(const ui::ListLike& l, const std::string& text) {
  for (int i = 0; i < l.listCount(); ++i)
    if (base::trim(l.list(i)) == text) return i;
  ADD_FAILURE() << "no line " << text;
  return 0;
}

class PanelTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    const std::vector<rec::SprNaz> otd = {naz(1, "Основной"), naz(2, "Магазин"), naz(3, "Склад №3"), naz(4, "Киоск")};
    db.put<rec::SprNaz>("\\Otd.dat", otd);
    db.put<rec::Kontragent>("\\Post2.06", {post(1, "Альфа"), post(2, "Бета"), post(3, "Гамма")});
    db.put<rec::TowGrup>("\\Grup.06", {grup(1, "Группа А"), grup(2, "Группа Б"), grup(3, "Группа В")});
    db.put<rec::TowKat>("\\Kateg.06", {kat(1, 1, "Кат А1"), kat(2, 1, "Кат А2"), kat(3, 2, "Кат Б1"), kat(4, 3, "Кат В1")});
    db.put<rec::Towar>("\\Towar6.06", {towar(1, 1, "Яблочный"), towar(2, 3, "Томатный"), towar(3, 4, "Сливовый")});
  }
  void pick(ui::ListBox& l, const std::string& text, int shift = Sh::None) { u.select(l, lineOf(l, text), shift); }
  void start(FrmPrais& f, User& fu) {
    fu.menu(f.mnuFiltr);
    fu.click(f.cmdFiltr);
  }
};

TEST_F(PanelTest, BoxesFollowTheListsAndGroupsListTheirCategories) {
  db.put<rec::Partija>("\\Sklad4.dat", batches(1));
  openStock({}, [&](FrmPrais& f, User& fu) {
    fu.menu(f.mnuFiltr);
    // Warehouses: three of four selected, then the box ticked and unticked.
    pick(f.lstSklad, "1 - Основной");
    pick(f.lstSklad, "2 - Магазин", Sh::Ctrl);
    pick(f.lstSklad, "3 - Склад №3", Sh::Ctrl);
    EXPECT_EQ(f.chkAllSkl.value(), 0);
    fu.click(f.chkAllSkl);
    EXPECT_EQ(f.chkAllSkl.value(), -1);
    EXPECT_TRUE(selectedLines(f.lstSklad).empty());
    fu.click(f.chkAllSkl);
    EXPECT_EQ(f.chkAllSkl.value(), 0);
    EXPECT_EQ(f.lstSklad.selCount(), 4);
    // Suppliers one by one: the last ticks the box, the rows stay.
    for (const char* p : {"Альфа", "Бета", "Гамма"}) {
      pick(f.lstPost, p, Sh::Ctrl);
      EXPECT_EQ(f.chkAllPost.value(), std::string(p) == "Гамма" ? -1 : 0) << p;
    }
    EXPECT_EQ(f.lstPost.selCount(), 3);

    struct Step {
      const char* what;
      const char* group;
      int shift;
      std::vector<std::string> kat;
    };
    const std::vector<Step> steps = {
        {"a plain click on one group", "Группа А", Sh::None, {"Кат А1", "Кат А2"}},
        {"Ctrl adds a second", "Группа Б", Sh::Ctrl, {"Кат А1", "Кат А2", "Кат Б1"}},
        {"Ctrl removes one of two", "Группа А", Sh::Ctrl, {"Кат Б1"}},
        {"a plain click again", "Группа А", Sh::None, {"Кат А1", "Кат А2"}},
        {"a Shift range A to C", "Группа В", Sh::Shift, {"Кат А1", "Кат А2", "Кат Б1", "Кат В1"}},
    };
    for (const Step& st : steps) {
      SCOPED_TRACE(st.what);
      pick(f.lstGrup, st.group, st.shift);
      EXPECT_EQ(lines(f.lstKat), st.kat);
      EXPECT_EQ(f.chkAllGrup.value(), 0);
      EXPECT_EQ(f.chkAllKat.value(), -1);
    }
    // A category chosen stays chosen while its group stays.
    pick(f.lstKat, "Кат Б1");
    EXPECT_EQ(f.chkAllKat.value(), 0);
    pick(f.lstGrup, "Группа А", Sh::Ctrl);
    EXPECT_EQ(selectedLines(f.lstKat), std::vector<std::string>{"Кат Б1"});
    // The groups box ticked lists every category.
    fu.click(f.chkAllGrup);
    EXPECT_EQ(lines(f.lstKat).size(), 4u);
    EXPECT_EQ(f.chkAllKat.value(), -1);
    fu.click(f.cmdHide);
  });
}

TEST_F(PanelTest, UntickingTheGroupsBoxAfterAHubGroupListsEveryCategory) {
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1), batch(2, 3)});
  openStock(
      [&](analysis::Prosm4& h) {
        for (int i = 0; i < h.cboGrup.listCount(); ++i)
          if (base::trim(h.cboGrup.list(i)) == "Группа А") u.select(h.cboGrup, i);
      },
      [&](FrmPrais& f, User& fu) {
        EXPECT_EQ(f.KolPart, 1);
        fu.menu(f.mnuFiltr);
        fu.click(f.chkAllGrup);
        EXPECT_EQ(f.chkAllGrup.value(), 0);
        EXPECT_EQ(lines(f.lstKat).size(), 4u);
        fu.click(f.cmdFiltr);
        EXPECT_EQ(shownCodes(f), (std::vector<int>{1, 2})) << "goods of every category come back";
      });
}

class SelectionTest : public PanelTest {
 protected:
  rec::Partija at(std::int16_t kod, double ost) {
    rec::Partija p = batch(kod, 1, ost);
    return p;
  }
};

TEST_F(SelectionTest, RemaindersWarehousesAndCategories) {
  rec::Partija a = batch(1, 1, 0.0001), b = batch(2, 1, 0), c = batch(3, 1, -2), d = batch(4, 2, 5);
  d.Skl = 2;
  db.put<rec::Partija>("\\Sklad4.dat", {a, b, c, d});
  // A negative remainder is damage, not a sold-out batch: the batch is listed, left out of
  // the totals and named, once, as the window opens; a remainder of 0 is left out until
  // asked for.
  s.onMsgBox(ui::test::textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3",
                                                "Она показана в списке, но не вошла в итог: итог неполный.",
                                                core::Damage::Negative)),
             ui::MsgResult::Ok);
  openStock({}, [&](FrmPrais& f, User& fu) {
    start(f, fu);
    EXPECT_EQ(shownCodes(f), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(f.ItogOst, money(5.0001));
    fu.menu(f.mnuFiltr);
    fu.click(f.chkNul);
    fu.click(f.cmdFiltr);
    EXPECT_EQ(shownCodes(f), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.ItogOst, money(5.0001));
    fu.menu(f.mnuFiltr);
    pick(f.lstSklad, "2 - Магазин");
    fu.click(f.cmdFiltr);
    EXPECT_EQ(shownCodes(f), (std::vector<int>{4}));
    // Categories emptied by the group choice: nothing.
    db.put<rec::TowKat>("\\Kateg.06", {kat(1, 1, "Кат А1"), kat(2, 1, "Кат А2"), kat(3, 2, "Кат Б1"), kat(4, 3, "Кат В1")});
    fu.menu(f.mnuFiltr);
    fu.click(f.chkAllSkl);
    f.MasKat[4].Grup = 9;  // group В has no category now
    pick(f.lstGrup, "Группа В");
    EXPECT_TRUE(lines(f.lstKat).empty());
    fu.click(f.cmdFiltr);
    EXPECT_EQ(f.KolPart, 0);
  });
}

// Batches whose goods lie outside the tables are left out of a selection with one beep
// for the whole fill, however many there are; a fill without them is silent.
TEST_F(SelectionTest, BatchesOutsideTheTablesBeepOncePerFill) {
  std::vector<rec::Partija> all = {batch(1, 1, 5)};
  for (std::int16_t k = 2; k <= 40; ++k) all.push_back(batch(k, 50, 5));
  db.put<rec::Partija>("\\Sklad4.dat", all);
  openStock({}, [&](FrmPrais& f, User& fu) {
    int before = s.journal().beeps;
    start(f, fu);
    EXPECT_EQ(shownCodes(f), (std::vector<int>{1}));
    EXPECT_EQ(s.journal().beeps, before + 1);
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 5), batch(2, 2, 5)});
    before = s.journal().beeps;
    start(f, fu);
    EXPECT_EQ(shownCodes(f), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.journal().beeps, before);
  });
}

// A stock file that stops being readable between two selections (a folder in its place)
// is told with its name and the reason, without a beep; the selection shows no rows.
TEST_F(SelectionTest, AnUnreadableStockFileIsTold) {
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 5)});
  const std::string sklad = db.path("Sklad4.dat");
  openStock({}, [&](FrmPrais& f, User& fu) {
    EXPECT_EQ(shownCodes(f), (std::vector<int>{1}));
    fixtures::Db::remove(sklad);
    fixtures::Db::makeDir(sklad);
    std::string told;
    s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
      EXPECT_EQ(r.title, "Внимание!");
      told = r.text;
      return ui::MsgResult::Ok;
    });
    const int before = s.journal().beeps;
    start(f, fu);
    EXPECT_EQ(told, "Не удается прочитать файл " + sklad + ": Ошибка доступа к пути или файлу");
    EXPECT_EQ(f.KolPart, 0);
    EXPECT_EQ(s.journal().beeps, before);
  });
  fixtures::Db::remove(sklad);
}

TEST_F(SelectionTest, ModesOneAndTwo) {
  struct Srok {
    int days;  // sell-by date − working date; 0 = none
    bool kept;
  };
  std::vector<rec::Partija> all;
  const std::vector<Srok> sroki = {{-25, true}, {10, true}, {11, false}, {0, false}};
  std::vector<int> want1;
  for (std::size_t i = 0; i < sroki.size(); ++i) {
    rec::Partija p = batch(static_cast<std::int16_t>(i + 1));
    p.SrokGodn = sroki[i].days == 0 ? 0 : today + sroki[i].days;
    all.push_back(p);
    if (sroki[i].kept) want1.push_back(static_cast<int>(i + 1));
  }
  db.put<rec::Partija>("\\Sklad4.dat", all);
  const Seen one = open([](analysis::Prosm4& h) -> ui::Button& { return h.cmdSrok; },
                        [&](analysis::Prosm4& h) {
                          u.click(h.txtSrok);
                          h.txtSrok.selectAll();
                          u.type(h.txtSrok, "10");
                        },
                        [&](FrmPrais& f, User& fu) {
                          start(f, fu);
                          EXPECT_EQ(shownCodes(f), want1);
                        });
  EXPECT_EQ(shownCodes(one.st), want1);

  // Mode 2 at 10 %: purchase 100 at rate 25 (4 у.е.), sale at the current rate 25.
  std::vector<rec::Partija> nac;
  const double pct[] = {9.4, 9.5, 10.5};
  for (int i = 0; i < 3; ++i) {
    rec::Partija p = batch(static_cast<std::int16_t>(i + 1));
    p.ZenOtp = money(100 * (1 + pct[i] / 100));
    nac.push_back(p);
  }
  db.put<rec::Partija>("\\Sklad4.dat", nac);
  open([](analysis::Prosm4& h) -> ui::Button& { return h.cmdNacen; },
       [&](analysis::Prosm4& h) {
         u.click(h.txtInfl);
         h.txtInfl.selectAll();
         u.type(h.txtInfl, "10");
       },
       [&](FrmPrais& f, User& fu) {
         const std::vector<int> first = shownCodes(f);
         EXPECT_EQ(first, (std::vector<int>{1, 2}));
         start(f, fu);
         EXPECT_EQ(shownCodes(f), first) << "the selection keeps the first fill's test";
       });
}

TEST_F(SelectionTest, OwnProductionBarAndSortKept) {
  std::vector<rec::Partija> all = batches(17);
  all[4].Post = 0;  // own production
  for (std::size_t i = 0; i < all.size(); ++i) all[i].Ostatok = money(static_cast<double>(i + 1));
  db.put<rec::Partija>("\\Sklad4.dat", all);
  openStock({}, [&](FrmPrais& f, User& fu) {
    // Key 5 descending, then a selection: the order is kept.
    fu.menu(f.mnuSortGlav);
    fu.click(f.optSort[5]);
    fu.click(f.chkSort);
    fu.click(f.cmdSortNac);
    start(f, fu);
    ASSERT_EQ(f.KolPart, 17);
    EXPECT_EQ(shownCodes(f).front(), 17);
    EXPECT_EQ(shownCodes(f).back(), 1);
    EXPECT_TRUE(f.VScroll1.visible());
    EXPECT_EQ(f.VScroll1.max(), 2);
    EXPECT_EQ(f.Grid.width(), f.scaleWidth() - 300);
    // Suppliers chosen row by row leave own production out; "all" takes it.
    fu.menu(f.mnuFiltr);
    pick(f.lstPost, "Альфа");
    fu.click(f.cmdFiltr);
    EXPECT_EQ(f.KolPart, 16);
    EXPECT_FALSE(f.VScroll1.visible());
    EXPECT_EQ(f.Grid.width(), f.scaleWidth());
    // No batch at all: zeros.
    fu.menu(f.mnuFiltr);
    pick(f.lstPost, "Гамма");
    fu.click(f.cmdFiltr);
    EXPECT_EQ(f.KolPart, 0);
    EXPECT_EQ(f.ItogOst, rec::Cy{});
    EXPECT_EQ(f.Grid.cell(1, 1), "      ВСЕГО: 0");
  });
}

class CommandTest : public PanelTest {
 protected:
  void reply(std::optional<std::string> text, std::string* offered = nullptr) {
    s.onModal<core::FrmWwod1>([text, offered](core::FrmWwod1& w, User& wu) {
      if (offered) *offered = w.Text1.text();
      if (!text) {
        wu.click(w.Command2);
        return;
      }
      wu.key(w.Text1, ui::Key::Delete);
      if (!text->empty()) wu.type(w.Text1, *text);
      wu.click(w.Command1);
    });
  }
};

TEST_F(CommandTest, FindsByCodeAndByName) {
  std::vector<rec::Partija> all = batches(40);
  all[39].Tow = 3;                    // position 40: the last page
  all[0].Tow = 2;                     // position 1
  db.put<rec::Partija>("\\Sklad4.dat", all);
  db.put<rec::Towar>("\\Towar6.06", {towar(1, 1, "Яблочный"), towar(2, 3, "сок томатный"), towar(3, 4, "Сливовый")});
  openStock({}, [&](FrmPrais& f, User& fu) {
    // By code, empty: nothing matches.
    reply("");
    s.onMsgBox(textIs("Конец поиска"), MsgResult::Ok);
    fu.menu(f.mnuFindKod);
    EXPECT_EQ(f.VScroll1.value(), 1);
    // By name, empty: position 1.
    reply("");
    s.onMsgBox(textIs("Искать дальше?"), MsgResult::No);
    fu.menu(f.mnuFindName);
    EXPECT_EQ(f.VScroll1.value(), 1);
    // "СОК" finds the lower-case name.
    reply("СОК");
    s.onMsgBox(textIs("Искать дальше?"), MsgResult::No);
    fu.menu(f.mnuFindName);
    EXPECT_EQ(f.VScroll1.value(), 1);
    EXPECT_EQ(f.Grid.cell(1, 17), "2");
    // Across category and name only with the padding blanks.
    reply("Б1сок");
    s.onMsgBox(textIs("Конец поиска"), MsgResult::Ok);
    fu.menu(f.mnuFindName);
    reply(base::padRight("Б1", 14) + "сок");
    s.onMsgBox(textIs("Искать дальше?"), MsgResult::No);
    fu.menu(f.mnuFindName);
    // A match among the last 16 of 40: the last page, its row selected.
    reply("3");
    s.onMsgBox(textIs("Искать дальше?"), MsgResult::No);
    fu.menu(f.mnuFindKod);
    EXPECT_EQ(f.VScroll1.value(), 25);
    const ui::Grid::Sel sel = f.Grid.selection();
    EXPECT_EQ(sel.startRow, 16);
    EXPECT_EQ(sel.endRow, 16);
    EXPECT_EQ(sel.startCol, 2);
    EXPECT_EQ(sel.endCol, 28);
    EXPECT_EQ(f.Grid.cell(16, 17), "3");
    // Cancel: ".." is offered next time.
    reply(std::nullopt);
    fu.menu(f.mnuFindName);
    std::string offered;
    reply(std::nullopt, &offered);
    fu.menu(f.mnuFindName);
    EXPECT_EQ(offered, "..");
  });
}

TEST_F(CommandTest, CurrencyViewSumsTheTotalsAgainAndTip) {
  std::vector<rec::Partija> all = batches(20);
  db.put<rec::Partija>("\\Sklad4.dat", all);
  openStock({}, [&](FrmPrais& f, User& fu) {
    EXPECT_TRUE(f.mnuRubl.checked());
    const rec::Cy national = f.ItogSumOst;
    fu.menu(f.mnuDol);
    EXPECT_TRUE(f.mnuDol.checked());
    EXPECT_FALSE(f.mnuRubl.checked());
    EXPECT_EQ(f.ItogSumOst, money(20 * 110.0 / 25)) << "the totals follow the rows";
    EXPECT_EQ(f.Grid.cell(1, 11), "4,40");
    u.scrollTo(f.VScroll1, 3);
    fu.menu(f.mnuRubl);
    EXPECT_EQ(f.VScroll1.value(), 1);
    EXPECT_EQ(f.ItogSumOst, national);
    s.onMsgBox(textIs("Для просмотра всех сведений о конкретном товаре, резервирования и печати ценника сделайте "
                      "двойной щелчок на нужной строке."),
               MsgResult::Ok);
    fu.menu(f.mnuHelp);
    // The totals cell under "Сумма остатка" of a full page explains itself and only that.
    fu.gridClick(f.Grid, 3, 3);
    const std::int32_t tek = f.TekPart;
    ASSERT_NE(tek, 0);
    fu.gridClick(f.Grid, 17, 12);
    s.onMsgBox(textIs("Сумма остатков товаров по цене продажи и по цене покупки (в скобках)."), MsgResult::Ok);
    s.advance(std::chrono::milliseconds(ui::app().backend().doubleClickInterval()));
    EXPECT_EQ(f.TekPart, tek);
  });
}

}  // namespace
}  // namespace stock::test

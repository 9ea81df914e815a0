// The journal window opened from the hub: files it touches, the list and its filter,
// the choice of a note with the print-menu states, and the limits.
#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "core/damaged.h"
#include "core/forms/wwod.h"
#include "core/records/hub05.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "tests/documents/damage.h"
#include "tests/documents/doc_fixture.h"
#include "tests/fixtures/unprivileged.h"

namespace documents::test {
namespace {

double d(int m, int day) { return base::dateSerial(2005, m, day); }

std::vector<std::string> lines(const ui::ComboBox& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.listCount(); ++i) out.push_back(base::trim(base::left(c.list(i), 6)));
  return out;
}

class WindowTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator('.');
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                         {head(1, 3, d(1, 2), 30002, "WO", 5, 0, 0, 1), head(2, 2, d(1, 3), 2, "RET", 10, 12, 0, 2),
                          head(3, 1, d(1, 4), 1, "SALE", 15, 18.75, 19.5, 20),
                          head(4, 5, d(1, 5), 2, "CASH", 1, 2, 2, 1, 1, true)});
    std::vector<rec::NaklSod> l;
    for (int i = 0; i < 5; ++i) l.push_back(line(2, 1, 1, 2, 2.4));
    l.push_back(line(3, 1, 1.5, 10, 12.5, 13));
    l.push_back(line(3, 2, 1, 1, 2, 2));
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
  }
};

TEST_F(WindowTest, OpensOnTheLastNoteAndKeepsItsFilesAsTheyWere) {
  // A database folder without the unit dictionary: the journal only reads it.
  fixtures::Db::remove(db.path("EdIzm.dat"));
  openJournal(1, [&](FrmDoc5& f, User&) {
    EXPECT_EQ(f.caption(), "Расходные накладные за период с 1/1 по 15/3 (все накладные)  Склад: Все склады");
    EXPECT_EQ(lines(f.Combo1), (std::vector<std::string>{"WO", "RET", "SALE", "CASH"}));
    EXPECT_EQ(f.LabKolNakl.caption(), "4");
    EXPECT_EQ(f.Combo1.listIndex(), 3);
    EXPECT_EQ(f.TekNakl, 4);
    EXPECT_EQ(f.labSum[0].caption(), "31.00");
    EXPECT_EQ(f.labSum[2].caption(), "32.75");
    EXPECT_EQ(f.labSum[1].caption(), "1.75");
    EXPECT_TRUE(f.chkNeprow.visible());
    EXPECT_EQ(f.chkNeprow.value(), 1);
    // A fresh workstation: the Word editor with the boxes clear.
    EXPECT_TRUE(f.optRed[1].value());
    EXPECT_TRUE(f.cboShabl.visible());
    EXPECT_EQ(f.cboShabl.text(), "ScetFak.odt");
    EXPECT_EQ(f.chkNDS.value(), 0);
    EXPECT_EQ(f.chkNDSTowNakl.value(), 0);
    EXPECT_EQ(f.chkWozwrat.value(), 0);
    EXPECT_EQ(f.cboFind.list(0), "  Все товары");
    EXPECT_EQ(core::g().RasxDoc, 1);
    // The goods search is offered from the start.
    EXPECT_TRUE(f.mnuFiltrTowar.enabled());
  });
  EXPECT_FALSE(fixtures::Db::exists(db.path("EdIzm.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("Konfig3.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("022005")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("032005")));
  // Closing stored the four options.
  const std::string bytes = fixtures::Db::readBytes(db.appPath("Mem.dat"));
  ASSERT_EQ(bytes.size(), 26u);
}

TEST_F(WindowTest, ClosingWritesOnlyTheFourOptions) {
  std::vector<rec::MemFlag> mem(13);
  mem[0].Znach = rec::Bool16::fromRaw(-1);
  mem[7].Znach = rec::Bool16::fromRaw(5);
  mem[4].Znach = rec::Bool16(true);    // internal editor
  mem[6].Znach = rec::Bool16(true);    // with returns
  std::string bytes(26, '\0');
  for (std::size_t i = 0; i < mem.size(); ++i) mem[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * 2);
  fixtures::Db::writeBytes(db.appPath("Mem.dat"), bytes);
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    EXPECT_TRUE(f.optRed[0].value());
    EXPECT_FALSE(f.cboShabl.visible());
    EXPECT_EQ(f.chkWozwrat.value(), 1);
    uu.click(f.chkWozwrat);  // off
    f.chkNDS.setValue(1);
  });
  const std::string after = fixtures::Db::readBytes(db.appPath("Mem.dat"));
  ASSERT_EQ(after.size(), 26u);
  EXPECT_EQ(after.substr(0, 2), bytes.substr(0, 2));    // record 1
  EXPECT_EQ(after.substr(14, 2), bytes.substr(14, 2));  // record 8
  const auto flag = [&](int n) { return rec::MemFlag::decode(reinterpret_cast<const std::uint8_t*>(after.data()) + (n - 1) * 2).Znach.v; };
  EXPECT_EQ(flag(5), -1);
  EXPECT_EQ(flag(6), -1);
  EXPECT_EQ(flag(7), 0);
  EXPECT_EQ(flag(13), 0);
}

TEST_F(WindowTest, PrintMenuStatesFollowTheChosenNote) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    struct Step {
      int index;
      const char* doc;
      bool nastr, scet, chek, wozwr;
      std::int64_t skid;  // SumSkid in ticks
    };
    const std::vector<Step> steps = {
        {0, "Акт списания", false, false, false, false, 0},
        {1, "Накладная", true, true, false, true, 0},  // invoiced also after a write-off
        {2, "Накладная", true, true, true, false, -7500},
        {1, "Накладная", true, true, false, true, 0},
    };
    for (const Step& st : steps) {
      SCOPED_TRACE(st.index);
      uu.select(f.Combo1, st.index);
      EXPECT_EQ(f.mnuPrintDoc.caption(), st.doc);
      EXPECT_EQ(f.mnuNastrPrint.visible(), st.nastr);
      EXPECT_EQ(f.offered.count(&f.mnuPrintScet) == 1, st.scet);
      EXPECT_EQ(f.offered.count(&f.mnuTowChek) == 1, st.chek);
      EXPECT_EQ(f.mnuPrintWozwr.visible(), st.wozwr);
      EXPECT_EQ(f.SumSkid.ticks, st.skid);
      EXPECT_EQ(f.NazOper, base::mid(f.Combo1.list(st.index), 24, 29));
    }
    // The sale: its view, the invoice label and the price tags of its two lines.
    uu.select(f.Combo1, 2);
    EXPECT_EQ(f.Grid2.rows(), 4);
    EXPECT_EQ(f.Grid2.cell(1, 8), "18.75");
    EXPECT_EQ(f.Grid2.cell(3, 10), "Сумма скидки по накладной: 0.75");
    EXPECT_EQ(f.Grid2.cell(3, 4), "");
    EXPECT_EQ(f.Grid2.cell(0, 11), "Цена_Склада");
    EXPECT_EQ(f.KolStrNakl, 2);
    EXPECT_EQ(core::g().SpisZen.size(), 3u);
    EXPECT_EQ(f.chkNeprow.value(), 0);
    // 2 lines after 5: two rows and the totals row, tags 1-2 only.
    uu.select(f.Combo1, 1);
    EXPECT_EQ(f.KolStrNakl, 5);
    uu.select(f.Combo1, 2);
    EXPECT_EQ(f.Grid2.rows(), 4);
    ASSERT_EQ(core::g().SpisZen.size(), 3u);
    EXPECT_EQ(core::g().SpisZen[2].Nom, 2);
    // A note without lines hands on nothing of the note before.
    uu.select(f.Combo1, 0);
    EXPECT_EQ(f.KolStrNakl, 0);
    EXPECT_EQ(f.MasStrNakl.size(), 1u);
    EXPECT_EQ(core::g().SpisZen.size(), 1u);
    EXPECT_EQ(f.Grid2.rows(), 2);
  });
}

TEST_F(WindowTest, ReceiptMenuAndInvoiceLabel) {
  rec::NaklSha ret = head(1, 2, d(1, 2), 1, "R", 1, 1);
  ret.NomFaktur = -3;
  rec::NaklSha buy = head(2, 1, d(1, 3), 1, "B", 1, 1);
  buy.NomFaktur = 7;
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {ret, buy});
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    EXPECT_FALSE(f.mnuTowChek.visible());
    EXPECT_EQ(f.Grid2.cell(0, 11), "");
    EXPECT_TRUE(f.Grid2.colHidden(11));
    uu.select(f.Combo1, 0);
    EXPECT_EQ(f.labNomF.caption(), "");
    EXPECT_FALSE(f.mnuPrintWozwr.visible());
    EXPECT_EQ(f.mnuPrintDoc.caption(), "Накладная");
    EXPECT_EQ(f.offered.count(&f.mnuTowChek), 0u);
    uu.select(f.Combo1, 1);
    EXPECT_EQ(f.labNomF.caption(), "7");
    EXPECT_EQ(f.offered.count(&f.mnuTowChek), 1u);
  });
}

TEST_F(WindowTest, FilterKeepsMatchingLinesAndAllNotesReloads) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    struct Case {
      const char* reply;
      std::vector<std::string> kept;
    };
    // Lines: WO (warehouse 1), RET (2, "Возврат Заря"), SALE (20, "Клиент Один"), CASH (1,
    // letter "Н ", mark "   Н", "Магазин Роман").
    const std::vector<Case> cases = {
        {"н", {"WO", "SALE", "CASH"}},
        {"склад:2", {"RET", "SALE"}},
        {" Ром", {"CASH"}},
        {"Ромашка", {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.reply);
      const std::int32_t before = f.TekNakl;
      answerWwod(c.reply);
      uu.menu(f.mnuNaklYesTow);
      EXPECT_EQ(lines(f.Combo1), c.kept);
      EXPECT_EQ(f.mnuNaklNoTow.caption(), "Все накладные");
      EXPECT_FALSE(f.mnuNaklYesTow.visible());
      EXPECT_EQ(f.mnuFiltrTowar.caption(), "Товаров из отобранных накладных");
      // The totals equal those of the kept notes.
      std::vector<std::int32_t> keptNotes;
      for (int i = 0; i < f.Combo1.listCount(); ++i) keptNotes.push_back(f.Combo1.itemData(i));
      const Totals kept = totalsOf(f.MasNakl, keptNotes, 1);
      EXPECT_EQ(f.labSum[0].caption(), totalsText(kept)[0]);
      EXPECT_EQ(f.labSum[2].caption(), totalsText(kept)[2]);
      EXPECT_EQ(f.LabKolNakl.caption(), std::to_string(c.kept.size()));
      if (c.kept.empty())
        EXPECT_EQ(f.TekNakl, before);
      else
        EXPECT_EQ(f.TekNakl, f.Combo1.itemData(0));
      // The lines of removed notes are excluded, yet the view keeps their goods.
      if (std::string(c.reply) == "Ромашка") {
        for (std::int32_t i = 1; i <= f.KolStr; ++i) EXPECT_TRUE(f.MasStr[static_cast<std::size_t>(i)].Iskl);
        uu.menu(f.mnuDol);
        uu.select(f.Combo1, 2);
        EXPECT_EQ(f.Grid2.cell(1, 1), "1");
        EXPECT_EQ(f.Grid2.cell(1, 2), "Чай Зеленый");
      }
      // "Все накладные" reads the period anew.
      uu.menu(f.mnuNaklNoTow);
      EXPECT_EQ(f.Combo1.listCount(), 4);
      EXPECT_TRUE(f.mnuNaklYesTow.visible());
      EXPECT_EQ(f.mnuNaklNoTow.caption(), "Накладных без отбора товаров");
      EXPECT_EQ(f.TekWal, 1);
      EXPECT_TRUE(f.mnuRubl.checked());
    }
    // Blanks only cancel.
    answerWwod("   ");
    uu.menu(f.mnuNaklNoTow);
    EXPECT_EQ(f.Combo1.listCount(), 4);
    EXPECT_TRUE(f.mnuNaklYesTow.visible());
    EXPECT_EQ(f.mnuFiltrTowar.caption(), "Товаров из всех накладных");

    // A note posted elsewhere after the opening is listed by "Все накладные".
    answerWwod("SALE");
    uu.menu(f.mnuNaklNoTow);
    EXPECT_EQ(lines(f.Combo1), std::vector<std::string>{"SALE"});
    auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
    heads.push_back(head(5, 1, d(1, 9), 1, "NEW", 1, 1));
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    uu.menu(f.mnuNaklNoTow);
    EXPECT_EQ(lines(f.Combo1), (std::vector<std::string>{"WO", "RET", "SALE", "CASH", "NEW"}));

    // A reload that lists nothing leaves no current note and an empty view.
    answerWwod("NEW");
    uu.menu(f.mnuNaklNoTow);
    fixtures::Db::remove(db.path("012005"));
    uu.menu(f.mnuNaklNoTow);
    EXPECT_EQ(f.Combo1.listCount(), 0);
    EXPECT_EQ(f.TekNakl, 0);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.LabKolNakl.caption(), "0");
    EXPECT_EQ(f.labSum[0].caption(), "0.00");
  });
}

// A note whose sums cannot be reckoned is listed with its mark, left out of the totals
// and named; the totals say they are incomplete, wherever the note stands in its file.
TEST_F(WindowTest, ADamagedNoteIsMarkedAndLeftOutOfTheTotals) {
  const std::vector<rec::NaklSha> good = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  const std::vector<rec::NaklSod> goodLines = db.get<rec::NaklSod>("\\012005\\Rasx5.Sod");
  rec::NaklSha bad = head(5, 1, d(1, 6), 1, "BAD", 1, 2);
  bad.SumDok = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 1000);
  bad.SumSkl = rec::Cy::fromTicks(-bad.SumDok.ticks);  // no discount can be reckoned either
  const std::string told = "Не удается вычислить числа записи файла " + db.path("012005/Rasx3.Sha") +
                           ": накладная № BAD от 06.01.2005 — в ней отрицательное число там, где его не может быть, "
                           "запись повреждена. Она отмечена в списке словом «повреждена» и не вошла в итоги: итоги "
                           "неполные.";
  for (const std::size_t at : {std::size_t{0}, std::size_t{2}, good.size()}) {
    SCOPED_TRACE(at);
    std::vector<rec::NaklSha> heads = good;
    heads.insert(heads.begin() + static_cast<std::ptrdiff_t>(at), bad);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    // Its lines, each sound, give a sum beyond the money range too.
    std::vector<rec::NaklSod> l = goodLines;
    for (int i = 0; i < 2; ++i) l.push_back(line(static_cast<std::int32_t>(at) + 1, 1, 1e6, 1, 5e8));
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
    s.clearJournal();
    s.onMsgBox(ui::test::textIs(told) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    // Its two lines read sound (their declarations admit them) and are named nowhere; the
    // note's total they take out of the range together is not shown. Put third, it takes
    // over the two lines of SALE.
    const int badLines = at == 2 ? 4 : 2;
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      ASSERT_EQ(f.Combo1.listCount(), 5);
      for (int i = 0; i < 5; ++i) {
        const bool damaged = base::trim(base::left(f.Combo1.list(i), 6)) == "BAD";
        EXPECT_EQ(base::right(f.Combo1.list(i), 12) == "  повреждена", damaged) << f.Combo1.list(i);
      }
      // The four good notes' totals, marked incomplete.
      EXPECT_EQ(f.labSum[0].caption(), "31.00");
      EXPECT_EQ(f.labSum[2].caption(), "32.75");
      EXPECT_EQ(f.labSum[1].caption(), "1.75");
      EXPECT_TRUE(f.labNepoln.visible());
      EXPECT_EQ(f.labNepoln.caption(), "Итоги неполные");
      // The damaged note can be chosen; the conventional units name it no second time.
      uu.select(f.Combo1, static_cast<int>(at));
      EXPECT_EQ(base::trim(base::left(f.Combo1.list(f.Combo1.listIndex()), 6)), "BAD");
      EXPECT_EQ(f.Grid2.rows(), badLines + 2);  // every line shown
      EXPECT_EQ(f.Grid2.cell(badLines + 1, 8), core::kTotalBeyondRange);
      uu.menu(f.mnuDol);
      EXPECT_TRUE(f.labNepoln.visible());
      uu.menu(f.mnuRubl);
      // A filter that leaves it out gives whole totals.
      answerWwod("SALE");
      uu.menu(f.mnuNaklYesTow);
      EXPECT_EQ(lines(f.Combo1), std::vector<std::string>{"SALE"});
      EXPECT_EQ(f.labSum[2].caption(), "18.75");
      EXPECT_FALSE(f.labNepoln.visible());
    });
    EXPECT_EQ(s.journal().messages.size(), 1u);
  }
}

// A note's sums are zero or more: a note with a negative one, at the bottom of the money
// range or only 1.00 below zero, is damaged. It is listed with its mark and can be chosen,
// is left out of the totals and named once, as negative, whatever unit or filter follows.
TEST_F(WindowTest, ANoteWithANegativeSumIsMarkedLeftOutOfTheTotalsAndNamedOnce) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    void (*damage)(rec::NaklSha&);
  };
  const Case cases[] = {
      {"document sum at the bottom of the range", [](rec::NaklSha& h) { h.SumDok = rec::Cy::fromTicks(kMin + 1000); }},
      {"document sum at the very bottom", [](rec::NaklSha& h) { h.SumDok = rec::Cy::fromTicks(kMin); }},
      {"purchase sum 1.00 below zero", [](rec::NaklSha& h) { h.SumSeb = money(-1); }},
      {"supplier's sum 1.00 below zero", [](rec::NaklSha& h) { h.SumPost = money(-1); }},
      {"warehouse sum 0.01 below zero", [](rec::NaklSha& h) { h.SumSkl = money(-0.01); }},
  };
  std::vector<rec::NaklSha> heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  const std::string told = "Не удается вычислить числа записи файла " + db.path("012005/Rasx3.Sha") +
                           ": накладная № NEG от 06.01.2005 — в ней отрицательное число там, где его не может быть, "
                           "запись повреждена. Она отмечена в списке словом «повреждена» и не вошла в итоги: итоги "
                           "неполные.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::NaklSha neg = head(5, 1, d(1, 6), 1, "NEG", 1, 2, 2);
    c.damage(neg);
    std::vector<rec::NaklSha> withNeg = heads;
    withNeg.push_back(neg);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", withNeg);
    const std::string bytes = fixtures::Db::readBytes(db.path("\\012005\\Rasx3.Sha"));
    s.clearJournal();
    s.onMsgBox(ui::test::textIs(told) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      EXPECT_EQ(lines(f.Combo1), (std::vector<std::string>{"WO", "RET", "SALE", "CASH", "NEG"}));
      for (int i = 0; i < 5; ++i) EXPECT_EQ(base::right(f.Combo1.list(i), 12) == "  повреждена", i == 4) << i;
      // The four sound notes' totals, marked incomplete.
      EXPECT_EQ(f.labSum[0].caption(), "31.00");
      EXPECT_EQ(f.labSum[1].caption(), "1.75");
      EXPECT_EQ(f.labSum[2].caption(), "32.75");
      EXPECT_EQ(f.labNepoln.caption(), "Итоги неполные");
      EXPECT_TRUE(f.labNepoln.visible());
      uu.select(f.Combo1, 0);
      uu.select(f.Combo1, 4);
      EXPECT_EQ(base::trim(base::left(f.Combo1.list(f.Combo1.listIndex()), 6)), "NEG");
      uu.menu(f.mnuDol);
      EXPECT_TRUE(f.labNepoln.visible());
      uu.menu(f.mnuRubl);
      answerWwod("SALE");
      uu.menu(f.mnuNaklYesTow);
      EXPECT_EQ(f.labSum[2].caption(), "18.75");
      EXPECT_FALSE(f.labNepoln.visible());
      uu.menu(f.mnuNaklNoTow);
      EXPECT_EQ(f.labSum[2].caption(), "32.75");
    });
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("\\012005\\Rasx3.Sha")), bytes);
  }
}

// A line of a note whose amounts cannot be reckoned is shown, left out of the note's
// totals and named once in a loading of the period, however often its note is shown.
TEST_F(WindowTest, ADamagedLineIsNamedOnceAndLeftOutOfItsNotesTotals) {
  std::vector<rec::NaklSod> l = db.get<rec::NaklSod>("\\012005\\Rasx5.Sod");
  // Between the two lines of note SALE.
  l.insert(l.end() - 1, line(3, 1, 1e9, 1e9, 1e9, 1e9));
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
  const std::string bytes = fixtures::Db::readBytes(db.path("\\012005\\Rasx5.Sod"));
  const std::string told = "Не удается вычислить числа записи файла " + db.path("012005/Rasx5.Sod") +
                           ": строка 2 накладной № SALE от 04.01.2005 — они выходят за допустимые пределы, запись "
                           "повреждена. Она показана, но не вошла в итоги накладной: итоги неполные.";
  int warned = 0;
  s.onMsgBox(ui::test::textIs(told) && ui::test::titleIs("Внимание!"), [&](const ui::MsgBoxRequest&) {
    ++warned;
    return ui::MsgResult::Ok;
  });
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    EXPECT_EQ(warned, 0);  // the note shown first has no damaged line
    uu.select(f.Combo1, 2);
    EXPECT_EQ(warned, 1);
    ASSERT_EQ(f.Grid2.rows(), 5);
    EXPECT_EQ(f.KolStrNakl, 3);
    EXPECT_EQ(f.Grid2.cell(2, 2), "Чай Зеленый");
    EXPECT_EQ(f.Grid2.cell(2, 8), "");
    EXPECT_EQ(f.Grid2.cell(3, 8), "2.00");
    EXPECT_EQ(f.Grid2.cell(4, 6), "16.00");
    EXPECT_EQ(f.Grid2.cell(4, 8), "20.75");
    EXPECT_EQ(f.Grid2.cell(4, 9), "4.75");
    // Another note and back, the other unit and back: not named again.
    uu.select(f.Combo1, 1);
    uu.select(f.Combo1, 2);
    uu.menu(f.mnuDol);
    uu.select(f.Combo1, 2);
    uu.menu(f.mnuRubl);
    uu.select(f.Combo1, 2);
    EXPECT_EQ(f.Grid2.cell(4, 8), "20.75");
  });
  EXPECT_EQ(warned, 1);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("\\012005\\Rasx5.Sod")), bytes);
}

TEST_F(WindowTest, NonAdministratorSeesNoMarkedNotes) {
  core::g().UserKlass = 2;
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    EXPECT_EQ(lines(f.Combo1), (std::vector<std::string>{"WO", "RET", "SALE"}));
    EXPECT_FALSE(f.chkNeprow.visible());
    const int beeps = s.journal().beeps;
    uu.gridDblClick(f.Grid2, 1, 1);
    EXPECT_EQ(s.journal().beeps, beeps);
  });
  core::g().UserKlass = 1;
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    const int beeps = s.journal().beeps;
    uu.gridDblClick(f.Grid2, 1, 1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
  });
}

TEST_F(WindowTest, FullTableShowsTheMessageOnce) {
  std::vector<rec::NaklSha> heads;
  for (int i = 1; i <= kMaxNakl + 1; ++i) heads.push_back(head(static_cast<std::int16_t>(i), 1, d(1, 3), 1, "N", 1, 1));
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
  s.onMsgBox(ui::test::titleIs("Внимание!") &&
                 ui::test::textIs("Не хватает памяти для загрузки содержания всех накладных за выбранный период! \r"
                                  "Необходимо уменьшить временной интервал!"),
             ui::MsgResult::Ok);
  openJournal(1, [&](FrmDoc5& f, User&) {
    EXPECT_EQ(f.Combo1.listCount(), kMaxNakl);
    EXPECT_EQ(f.TekNakl, kMaxNakl);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

// A month file that is there but cannot be read is named with the reason, and the
// journal does not open as if it were complete; a missing file reads as empty.
TEST_F(WindowTest, AnUnreadableMonthFileIsNamedAndTheJournalDoesNotOpen) {
  const DamageCase cases[] = {
      {"headers refused", "012005/Rasx3.Sha", Damage::Refused, "012005/Rasx3.Sha: Отказано в доступе"},
      {"lines refused", "012005/Rasx5.Sod", Damage::Refused, "012005/Rasx5.Sod: Отказано в доступе"},
      {"month folder refused", "012005", Damage::Refused, "012005/Rasx3.Sha: Отказано в доступе"},
      {"a folder in place of the lines", "012005/Rasx5.Sod", Damage::FolderInPlace,
       "012005/Rasx5.Sod: Ошибка доступа к пути или файлу"},
      {"lines missing", "012005/Rasx5.Sod", Damage::Missing, nullptr},
  };
  const std::string lines = fixtures::Db::readBytes(db.path("012005/Rasx5.Sod"));
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::runUnprivileged(db.root(), [&] {
      const Damaged damaged(db.path(c.damaged), c.damage, lines);
      std::string told;
      if (c.told)
        s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
          EXPECT_EQ(r.title, "Внимание!");
          told = r.text;
          return ui::MsgResult::Ok;
        });
      bool opened = false;
      int notes = 0;
      openJournal(1, [&](FrmDoc5& f, User&) {
        opened = true;
        notes = f.Combo1.listCount();
      });
      s.forgetScripts();
      if (c.told) {
        EXPECT_EQ(told, "Не удается прочитать файл " + db.path(c.told));
        EXPECT_FALSE(opened);
      } else {
        EXPECT_EQ(told, "");
        EXPECT_TRUE(opened);
        EXPECT_EQ(notes, 4);
      }
      ui::discardAllForms();
    });
  }
}

}  // namespace
}  // namespace documents::test

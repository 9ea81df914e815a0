// The journal of operations window opened from the turnover sheet as its user opens it:
// the month, a day and a turnover cell; the selection panel, the currency view, the
// lines of a document and the printout through the list preview.
#include "core/damaged.h"
#include "core/files.h"
#include "core/records/printing09.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/reports/vurn_fixture.h"

namespace reports::test {
namespace {

using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

// Rows of the sheet: 1 (60), 2 (62), 3 (41), 4 (42), 6 (46), 11 (20); column 3 debit, 4 credit.
constexpr int kRow60 = 1, kRow62 = 2, kDebit = 3, kCredit = 4;

std::vector<rec::VurnOper> month() {
  return {op(0, 3, 41, 60, 1000, "Накл. 15 от Альфа", 1, 28, 1),
          op(0, 3, 41, 42, 300, " Торговая наценка", 1, 28, 1),
          op(11, 5, 50, 46, 130, "Продажа за нал.", 1, 28, 2),
          op(30, 5, 50, 62, 2800, "Выручка от Гамма", 0, 28, 7),
          op(40, 7, 60, 50, 500, "Оплата Альфа", 0, 28, 2),
          op(51, 9, 50, 51, 50, "В кассу", 0, 28, 1),
          op(18, 9, 0, 60, 20, "Сальдо", 0, 28, 1)};
}

TEST_F(VurnTest, OpensOnTheSheetsDayAndStartsAfreshEachTime) {
  putVurn(month());
  putUsers({{1, "Администратор"}, {2, "Петрова"}});
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.caption(), "Журнал операций за 03-2004");
    EXPECT_EQ(column(j.Grid1, 1), (std::vector<std::string>{"03.03", "03.03", "05.03", "05.03", "07.03", "09.03",
                                                             "09.03", "  "}));
    EXPECT_EQ(column(j.Grid1, 11),
              (std::vector<std::string>{"Администратор", "Администратор", "Петрова", "", "Петрова", "Администратор",
                                        "Администратор", "  "}));
    EXPECT_EQ(j.txtDat[0].text(), "1");
    EXPECT_EQ(j.txtDat[1].text(), "31");
    EXPECT_TRUE(j.mnuRub.checked());
    EXPECT_FALSE(j.mnuDol.checked());
    // Changes that the next opening forgets: the conventional view and an operation.
    ju.menu(j.mnuDol);
    EXPECT_EQ(j.Grid1.cell(4, 7), "100.00");
    ju.menu(j.mnuScet);
    ju.click(j.optOtbor1[30]);
    ju.click(j.cmdRun);
    EXPECT_EQ(j.Grid1.rows(), 3);
    ju.menu(j.mnuEnd);
  });
  journal(5, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(column(j.Grid1, 3), (std::vector<std::string>{"Отпущен товар за наличные", "Прием выручки от клиентов",
                                                             "                   ИТОГО:"}));
    EXPECT_EQ(j.txtDat[0].text(), "5");
    EXPECT_EQ(j.txtDat[1].text(), "5");
    EXPECT_TRUE(j.mnuRub.checked());
    EXPECT_TRUE(j.optOtbor1[100].value());
    EXPECT_EQ(j.Grid1.cell(2, 7), "2 800.00");
    EXPECT_EQ(j.Grid1.cell(3, 7), "2 930.00");
    ju.menu(j.mnuEnd);
  });
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.rows(), 9);
    EXPECT_EQ(j.OtborOper, -1);
    ju.menu(j.mnuEnd);
  });
}

TEST_F(VurnTest, LeavingDiscardsTheWindowsLists) {
  putVurn(month());
  putUsers({{1, "Администратор"}, {2, "Петрова"}});
  const FrmVurn1* left = nullptr;
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.MasVurn.size(), 7u);
    EXPECT_FALSE(j.MasUser.empty());
    left = &j;
    ju.menu(j.mnuEnd);
  });
  // The unloaded window's object lives on until it is collected between events (which
  // this test's window system never does); its lists are gone already.
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->isLoaded());
  EXPECT_TRUE(left->MasVurn.empty());
  EXPECT_EQ(left->MasVurn.capacity(), 0u);
  EXPECT_TRUE(left->MasUser.empty());
  EXPECT_TRUE(left->MasKat.empty());
  EXPECT_TRUE(left->TowBytes.empty());
}

TEST_F(VurnTest, ADoubleClickedTurnoverListsItsEntriesForTheMonthOrTheDay) {
  putVurn(month());
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.SchetOtb, 362);
    EXPECT_EQ(column(j.Grid1, 4)[0], "Выручка от Гамма            ");
    EXPECT_EQ(j.Grid1.rows(), 3);
    ju.menu(j.mnuEnd);
  }, kRow62, kCredit);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(column(j.Grid1, 12), (std::vector<std::string>{"5", "  "}));
    // "Начать отбор" with empty boxes: the panel alone chooses, the account is gone.
    ju.menu(j.mnuScet);
    ju.click(j.cmdRun);
    EXPECT_EQ(j.Grid1.rows(), 9);
    ju.menu(j.mnuEnd);
  }, kRow60, kDebit);
  journal(5, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(column(j.Grid1, 3), (std::vector<std::string>{"Отпущен товар за наличные", "                   ИТОГО:"}));
    ju.menu(j.mnuEnd);
  }, 6, kCredit);
}

TEST_F(VurnTest, TheSheetIsAsItWasWhenTheJournalCloses) {
  std::vector<rec::Oborot> rows(10);
  rows[0] = oborot({{62, 2, 2800}, {50, 1, 2800}});
  putDwig("032004", rows);
  putVurn(month());
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.select(f.cboDen, 0);
    const std::string cell = f.Grid.cell(kRow62, kCredit);
    h.onModal<FrmVurn1>([&](FrmVurn1& j, ui::test::User& ju) {
      // Posted elsewhere meanwhile: the sheet shows it only when it is computed again.
      rows[0] = oborot({{62, 2, 9999}, {50, 1, 9999}});
      putDwig("032004", rows);
      ju.menu(j.mnuEnd);
    });
    user.gridDblClick(f.Grid, kRow62, kCredit);
    EXPECT_EQ(f.Grid.cell(kRow62, kCredit), cell);
    EXPECT_EQ(f.cboDen.listIndex(), 0);
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
    user.menu(f.mnuEnd);
  });
}

TEST_F(VurnTest, TornMissingUnreadableAndLongJournals) {
  // Three whole records and a torn one: three entries.
  std::string bytes(3 * 64 + 30, '\0');
  const std::vector<rec::VurnOper> three = {op(30, 1, 50, 62, 1), op(30, 2, 50, 62, 2), op(30, 3, 50, 62, 3)};
  for (std::size_t i = 0; i < 3; ++i) three[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * 64);
  fixtures::Db::writeBytes(db.path("\\032004\\Vurn.vur"), bytes);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.rows(), 5);
    EXPECT_EQ(j.Grid1.cell(4, 7), "6.00");
    ju.menu(j.mnuEnd);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("\\032004\\Vurn.vur")), bytes);

  // No journal yet: an empty list, and no file is created.
  fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.rows(), 2);
    EXPECT_EQ(j.Grid1.cell(1, 7), "0.00");
    ju.menu(j.mnuEnd);
  });
  EXPECT_FALSE(fixtures::Db::exists(db.path("\\032004\\Vurn.vur")));

  // A journal that cannot be read is told by name, not shown as an empty one.
  fixtures::Db::makeDir(db.path("\\032004\\Vurn.vur"));
  h.onMsgBox(textHas("Vurn.vur"), ui::MsgResult::Ok);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) { ju.menu(j.mnuEnd); });
  EXPECT_EQ(h.journal().messages.size(), 1u);
  fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));

  // Goods that cannot be read are told by name; the journal is listed all the same.
  putVurn(three);
  fixtures::Db::makeDir(core::g().PathTowar);
  h.onMsgBox(textHas("Towar6.04"), ui::MsgResult::Ok);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.rows(), 5);
    ju.menu(j.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 2u);
  fixtures::Db::remove(core::g().PathTowar);

  // Past 32 767 entries every entry is listed.
  std::vector<rec::VurnOper> many(40000, op(30, 4, 50, 62, 1));
  putVurn(many);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.rows(), 40002);
    EXPECT_EQ(j.Grid1.cell(40000, 0), "40000");
    EXPECT_EQ(j.Grid1.cell(40001, 7), "40 000.00");
    ju.menu(j.mnuEnd);
  });
}

TEST_F(VurnTest, TheSelectionPanel) {
  putVurn(month());
  struct Step {
    const char* what;
    int option;  // -1: as left
    std::string den1, den2, oper, deb, kre, soder;
    std::vector<std::string> kept;  // column 12 of the rows kept
  } steps[] = {
      {"days 10 and 5", -1, "10", "5", "", "", "", "", {}},
      {"to the month's end", -1, "9", "31", "", "", "", "", {"6", "7"}},
      {"content in other case", -1, "1", "31", "", "", "", "продажа", {"3"}},
      {"blanks are no filter", -1, "1", "31", "", "", "", "   ", {"1", "2", "3", "4", "5", "6", "7"}},
      {"debit and credit", -1, "1", "31", "", "41", "60", "", {"1"}},
      {"operator", -1, "1", "31", "2", "", "", "", {"3", "5"}},
      {"goods receipt", 0, "1", "31", "", "", "", "", {"1", "2"}},
      {"money moved", 50, "1", "31", "", "", "", "", {"6"}},
      {"supplier saldo", 118, "1", "31", "", "", "", "", {"7"}},
      {"all again", 100, "1", "31", "", "", "", "", {"1", "2", "3", "4", "5", "6", "7"}},
  };
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      ju.menu(j.mnuScet);
      if (s.option >= 0) ju.click(j.optOtbor1[s.option]);
      retype(ju, j.txtDat[0], s.den1);
      retype(ju, j.txtDat[1], s.den2);
      retype(ju, j.Text1, s.oper);
      retype(ju, j.txtDeb, s.deb);
      retype(ju, j.txtKre, s.kre);
      retype(ju, j.txtSoder, s.soder);
      ju.click(j.cmdRun);
      EXPECT_FALSE(j.framOtb.visible());
      std::vector<std::string> kept = column(j.Grid1, 12);
      kept.pop_back();
      EXPECT_EQ(kept, s.kept);
    }
    // "Отказаться" after edits leaves the list exactly as it was.
    const std::vector<std::string> before = cells(j.Grid1);
    ju.menu(j.mnuScet);
    ju.click(j.optOtbor1[11]);
    retype(ju, j.txtDat[0], "9");
    ju.click(j.cmdClose);
    EXPECT_FALSE(j.framOtb.visible());
    EXPECT_EQ(cells(j.Grid1), before);
    ju.menu(j.mnuEnd);
  });
}

TEST_F(VurnTest, TheCurrencySwitchRedrawsFromMemory) {
  std::vector<rec::VurnOper> rows = {op(30, 1, 50, 62, 2800, "", 0, 28), op(30, 1, 50, 62, 1, "", 0, 3),
                                     op(30, 1, 50, 62, 1, "", 0, 3), op(30, 1, 50, 62, 1, "", 0, 3),
                                     op(30, 1, 50, 62, 7, "", 0, 0)};
  putVurn(rows);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    const std::string first = h.dump(j);
    // The file is gone: the view is drawn from the entries already read.
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    h.onMsgBox(ui::test::textHas(": запись № 5 — в ней нет курса условной единицы (0)."), ui::MsgResult::Ok);
    ju.menu(j.mnuDol);
    EXPECT_TRUE(j.mnuDol.checked());
    EXPECT_FALSE(j.mnuRub.checked());
    EXPECT_EQ(column(j.Grid1, 7), (std::vector<std::string>{"100.00", "0.3333", "0.3333", "0.3333", "", "100.9999"}));
    ju.menu(j.mnuDol);
    EXPECT_EQ(j.Grid1.cell(6, 7), "100.9999");
    EXPECT_EQ(base::trim(j.Grid1.cell(6, 3)), "ИТОГО (неполный):");
    ju.menu(j.mnuRub);
    EXPECT_EQ(h.dump(j), first);
    EXPECT_EQ(j.Grid1.cell(6, 7), "2 810.00");
    ju.menu(j.mnuEnd);
  });
}

// Rows are made from their records when first shown or read: whatever was read before,
// the grid holds exactly the list the formatter gives in the view chosen, totals row
// included, and the printout is that list.
TEST_F(VurnTest, RowsMadeWhenReadAreTheListOfTheViewChosen) {
  std::vector<rec::VurnOper> rows = month();
  rows.push_back(op(30, 10, 50, 62, 7, "Курс не задан", 0, 0, 2));       // no rate: empty in у.е.
  rows.push_back(op(62, 11, 50, 62, 12.3456, "Без имени", 0, 3, 9));     // no name, no user
  rows.push_back(op(30, 12, 50, 62, -500, "Сторно", 0, 28, 1));
  rows.push_back(op(30, 13, 50, 62, 600e12, "Крупная", 0, 1, 1));
  rows.push_back(op(30, 14, 50, 62, 600e12, "Сверх суммы", 0, 1, 1));  // sound; the total cannot hold it
  for (int i = 0; i < 40; ++i) rows.push_back(op(11, 15 + i % 10, 50, 46, 1.1 * i, "Продажа", i, 3, 2));
  putVurn(rows);
  putUsers({{1, "Администратор"}, {2, "Петрова"}});
  h.setNow(mar(9) + 0.5);
  // The entry the total cannot hold reads sound (its declaration admits the amount): named
  // nowhere; the total is not shown.
  h.clearJournal();
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    const auto expectList = [&j](bool conventional, const char* when) {
      const VurnList want = vurnList(j.MasVurn, j.MasUser, conventional);
      ASSERT_EQ(j.Grid1.rows(), static_cast<int>(want.rows.size()) + 1) << when;
      for (int r = 1; r < j.Grid1.rows(); ++r)
        for (int c = 0; c < 13; ++c)
          EXPECT_EQ(j.Grid1.cell(r, c), want.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)])
              << when << ": row " << r << ", column " << c;
    };
    const int n = static_cast<int>(rows.size());
    // Only the rows read are made; the others wait.
    EXPECT_EQ(j.Grid1.cell(n + 1, 7), core::kTotalBeyondRange);
    EXPECT_EQ(j.Grid1.cell(12, 7), "600 000 000 000 000.00");
    EXPECT_EQ(base::trim(j.Grid1.cell(n + 1, 3)), "ИТОГО:");
    EXPECT_EQ(j.Grid1.cell(2, 3), " Торговая наценка");
    EXPECT_GT(j.Grid1.waitingRows(), n - 5);
    // The view switched with some rows made: those made and those still waiting alike.
    // The entry of no rate, left out of the total in у.е., is named once.
    h.onMsgBox(textHas("в ней нет курса условной единицы (0)."), ui::MsgResult::Ok);
    ju.menu(j.mnuDol);
    EXPECT_EQ(j.Grid1.cell(1, 7), "35.7143");
    EXPECT_EQ(j.Grid1.cell(8, 7), "");
    expectList(true, "у.е. after a few rows");
    ju.menu(j.mnuRub);
    expectList(false, "roubles again");
    ju.menu(j.mnuDol);
    expectList(true, "у.е. again");
    // A selection is listed in the view chosen, from its first row.
    ju.menu(j.mnuScet);
    retype(ju, j.txtDat[0], "12");
    ju.click(j.cmdRun);
    EXPECT_EQ(j.Grid1.cell(1, 0), "1");
    EXPECT_EQ(j.Grid1.cell(1, 7), "-17.8571");
    expectList(true, "selection in у.е.");
    std::vector<std::string> printed;
    h.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, ui::test::User& pu) {
      for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
      pu.menu(p.mnuEnd);
    });
    ju.menu(j.mnuPrint1);
    EXPECT_EQ(printed, vurnPrintout(j.caption(), mar(9) + 0.5, vurnList(j.MasVurn, j.MasUser, true)));
    ju.menu(j.mnuEnd);
  });
  // Only the entry of no rate, left out of the total in у.е., is named, once.
  ASSERT_EQ(h.journal().messages.size(), 1u);
  EXPECT_EQ(h.journal().messages[0].text,
            "Не удается пересчитать в у.е. сумму записи файла " + db.path("032004\\Vurn.vur") + ": запись № " +
                std::to_string(month().size() + 1) +
                " — в ней нет курса условной единицы (0). Она показана в списке, но не вошла в итог: итог неполный.");
}

// Every entry left out of a total is named, once in an opening, in the words of why: one
// whose rate is below zero (damaged by its sign) in the negative-figure words, in either
// view; one of no rate (0, none set: sound) in conventional units only, as an amount that
// could not be converted, never as damaged. The total says it is incomplete.
TEST_F(VurnTest, EveryEntryLeftOutOfATotalIsNamedInTheWordsOfWhy) {
  putVurn({op(30, 1, 50, 62, 2800, "", 0, 28), op(30, 1, 50, 62, 1.82, "", 0, 0), op(30, 1, 50, 62, 10, "", 0, -5),
           op(30, 2, 50, 62, 28, "", 0, 28)});
  const std::string file = db.path("032004\\Vurn.vur");
  h.clearJournal();
  h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + file +
                              ": запись № 3 — в ней отрицательное число там, где его не может быть, запись повреждена. "
                              "Она показана в списке, но не вошла в итог: итог неполный."),
             ui::MsgResult::Ok);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.Grid1.cell(5, 7), "2 829.82");
    EXPECT_EQ(base::trim(j.Grid1.cell(5, 3)), "ИТОГО (неполный):");
    h.onMsgBox(ui::test::textIs("Не удается пересчитать в у.е. сумму записи файла " + file +
                                ": запись № 2 — в ней нет курса условной единицы (0). Она показана в списке, но не "
                                "вошла в итог: итог неполный."),
               ui::MsgResult::Ok);
    ju.menu(j.mnuDol);
    EXPECT_EQ(column(j.Grid1, 7), (std::vector<std::string>{"100.00", "", "повреждена", "1.00", "101.00"}));
    EXPECT_EQ(base::trim(j.Grid1.cell(5, 3)), "ИТОГО (неполный):");
    ju.menu(j.mnuRub);
    ju.menu(j.mnuDol);
    ju.menu(j.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 2u);
}

// ---- the lines of a document ----

class VurnContentsTest : public VurnTest {
 protected:
  void SetUp() override {
    VurnTest::SetUp();
    std::vector<rec::TowKat> kat(1);
    kat[0].Naz = "Чай";
    db.put<rec::TowKat>("\\Kateg.04", kat);
    std::vector<rec::Towar> tow(6);
    const char* names[] = {"Черный", "Зеленый", "Белый", "Красный", "Желтый", "Синий"};
    for (std::size_t i = 0; i < tow.size(); ++i) {
      tow[i].Kat = 1;
      tow[i].Naz = names[i];
    }
    db.put<rec::Towar>("\\Towar6.04", tow);
    db.put<rec::NaklSod>("\\032004\\Prix5.Sod", {line(1, 1, 10, 13, 5), line(2, 5, 1, 2, 1), line(1, 2, 1, 1.5, 2)});
    db.put<rec::NaklSod>("\\032004\\Rasx5.Sod", {line(1, 3, 10, 12, 1), line(2, 4, 1, 1, 1)});
    db.put<rec::AktSod>("\\032004\\Akt3.Sod", {aktLine(1, 4, 1, 1, 3)});
    db.put<rec::AktSod>("\\032004\\Ocen3.Sod", {aktLine(7, 1, 1.125, 1, 1), aktLine(1, 6, 1, 2, 1)});
  }
  static rec::NaklSod line(std::int32_t nom, std::int32_t tow, double zenPrix, double zenOtp, double kol) {
    rec::NaklSod l;
    l.NomDok = nom;
    l.Tow = tow;
    l.ZenPrix = money(zenPrix);
    l.ZenOtp = money(zenOtp);
    l.Kol = money(kol);
    return l;
  }
  static rec::AktSod aktLine(std::int16_t nom, std::int32_t tow, double zenStar, double zenNow, double kol) {
    rec::AktSod l;
    l.NomAkt = nom;
    l.Tow = tow;
    l.ZenStar = money(zenStar);
    l.ZenNow = money(zenNow);
    l.Kol = money(kol);
    return l;
  }
  static bool menusShown(const FrmVurn1& j) {
    return j.mnuScet.visible() && j.mnuWal.visible() && j.mnuPrint1.visible() && j.mnuEnd.visible();
  }
};

TEST_F(VurnContentsTest, EachCodeOpensItsLinesFileAndOthersNothing) {
  struct Case {
    rec::VurnOper e;
    std::vector<std::string> goods;  // column 0 of the lines; none: the panel stays closed
  } cases[] = {
      {op(0, 2, 41, 60, 1, "Накл. 15", 1), {"1", "2"}},
      {op(0, 2, 41, 42, 1, " Торговая наценка", 1), {"1", "2"}},
      {op(3, 2, 41, 62, 1, "Возврат", 2), {"5"}},
      {op(10, 2, 62, 46, 1, "", 1), {"3"}},
      {op(11, 2, 50, 46, 1, "", 2), {"4"}},
      {op(12, 2, 51, 46, 1, "", 1), {"3"}},
      {op(13, 2, 60, 41, 1, "", 2), {"4"}},
      {op(22, 2, 84, 41, 1, "", 1), {"3"}},
      {op(20, 2, 41, 41, 1, "", 1), {"4"}},
      {op(21, 2, 41, 42, 1, "", 1), {"6"}},
      {op(21, 2, 41, 42, 1, "", 7), {"1"}},
      {op(11, 2, 50, 46, 1, "", 9), {}},  // a note without lines
      {op(11, 2, 50, 46, 1, "", 0), {"-"}},
      {op(30, 2, 50, 62, 1, "", 1), {"-"}},
      {op(18, 2, 0, 60, 1, "", 1), {"-"}},
      {op(19, 2, 62, 0, 1, "", 1), {"-"}},
      {op(90, 2, 0, 60, 1, "", 1), {"-"}},
      {op(1, 2, 41, 60, 1, "", 1), {"-"}},
      {op(2, 2, 41, 62, 1, "", 1), {"-"}},
      {op(4, 2, 41, 60, 1, "", 1), {"-"}},
  };
  std::vector<rec::VurnOper> rows;
  for (const Case& c : cases) rows.push_back(c.e);
  putVurn(rows);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(i);
      ju.gridDblClick(j.Grid1, static_cast<int>(i) + 1, 3);
      if (c.goods == std::vector<std::string>{"-"}) {
        EXPECT_FALSE(j.Panel3D2.visible());
        EXPECT_TRUE(menusShown(j));
        continue;
      }
      ASSERT_TRUE(j.Panel3D2.visible());
      EXPECT_FALSE(menusShown(j));
      EXPECT_TRUE(j.mnuHelp.visible());
      std::vector<std::string> goods = column(j.Grid2, 0);
      goods.pop_back();
      EXPECT_EQ(goods, c.goods);
      ju.key(j.Grid2, ui::Key::Escape);
      EXPECT_FALSE(j.Panel3D2.visible());
      EXPECT_TRUE(menusShown(j));
      EXPECT_EQ(j.Grid1.row(), static_cast<int>(i) + 1);
    }
    // The totals row has no document.
    ju.gridDblClick(j.Grid1, j.Grid1.rows() - 1, 3);
    EXPECT_FALSE(j.Panel3D2.visible());
    ju.menu(j.mnuEnd);
  });
}

TEST_F(VurnContentsTest, TheLinesOfANoteUnderTheClickedEntrysTitle) {
  putVurn({op(0, 2, 41, 60, 10, "Накл. 15 от Альфа", 1), op(0, 2, 41, 42, 5, " Торговая наценка", 1),
           op(21, 2, 41, 42, 1, "Уценка", 7), op(22, 3, 84, 41, 1, "Списание", 3)});
  fixtures::Db::remove(db.path("\\032004\\Rasx5.Sod"));
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    ju.gridDblClick(j.Grid1, 1, 3);
    EXPECT_EQ(j.lab1.caption(), "Прием товаров: Накл. 15 от Альфа");
    const std::vector<std::string> goodsLines = cells(j.Grid2);
    EXPECT_EQ(j.Grid2.rows(), 4);
    EXPECT_EQ(j.Grid2.cell(1, 1), "Чай Черный" + std::string(34, ' '));
    EXPECT_EQ(j.Grid2.cell(1, 3), "5.");
    EXPECT_EQ(j.Grid2.cell(3, 1), "              ИТОГО:");
    EXPECT_EQ(j.Grid2.cell(3, 4), "52.00");
    EXPECT_EQ(j.Grid2.cell(3, 6), "68.00");
    EXPECT_EQ(j.Grid2.cell(3, 7), "16.00");
    ju.click(j.Command1);
    // The markup entry of the same receipt: the same lines under its own title.
    ju.gridDblClick(j.Grid1, 2, 3);
    EXPECT_EQ(j.lab1.caption(), " Торговая наценка: Торговая наценка");
    EXPECT_EQ(column(j.Grid2, 0), (std::vector<std::string>{"1", "2", ""}));
    ju.click(j.Command1);
    // A lowering revaluation: -0.125 shows as -0.12 beside sums of 1.13 and 1.00.
    ju.gridDblClick(j.Grid1, 3, 3);
    EXPECT_EQ(j.Grid2.cell(1, 4), "1.13");
    EXPECT_EQ(j.Grid2.cell(1, 6), "1.00");
    EXPECT_EQ(j.Grid2.cell(1, 7), "-0.12");
    EXPECT_EQ(j.Grid2.cell(2, 7), "-0.12");
    ju.click(j.Command1);
    // A lines file that is not there: the totals row of zeros, and nothing created.
    ju.gridDblClick(j.Grid1, 4, 3);
    EXPECT_EQ(j.Grid2.rows(), 2);
    EXPECT_EQ(j.Grid2.cell(1, 4), "0.00");
    EXPECT_EQ(j.Grid2.cell(1, 6), "0.00");
    EXPECT_EQ(j.Grid2.cell(1, 7), "0.00");
    ju.click(j.Command1);
    EXPECT_FALSE(fixtures::Db::exists(db.path("\\032004\\Rasx5.Sod")));
    // While the lines are shown only "?" is left; its advice is there too.
    ju.gridDblClick(j.Grid1, 1, 3);
    EXPECT_EQ(cells(j.Grid2), goodsLines);
    h.onMsgBox(textIs("Для просмотра содержания товарных документов сделайте двойной щелчок на нужной строке.") &&
                   titleIs("Полезный совет"),
               ui::MsgResult::Ok);
    ju.menu(j.mnuHelp);
    ju.click(j.Command1);
    ju.menu(j.mnuEnd);
  });
}

TEST_F(VurnContentsTest, UnknownGoodsBeepAndAnUnreadableFileIsTold) {
  db.put<rec::NaklSod>("\\032004\\Prix5.Sod", {line(1, 99, 1, 2, 1), line(1, 1, 1, 2, 1)});
  fixtures::Db::remove(db.path("\\032004\\Rasx5.Sod"));
  fixtures::Db::makeDir(db.path("\\032004\\Rasx5.Sod"));
  putVurn({op(0, 2, 41, 60, 10, "Накл. 15", 1), op(11, 2, 50, 46, 1, "", 1)});
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    const int beeps = h.journal().beeps;
    ju.gridDblClick(j.Grid1, 1, 3);
    EXPECT_EQ(h.journal().beeps, beeps + 1);
    EXPECT_EQ(j.Grid2.cell(1, 1), "");
    EXPECT_EQ(j.Grid2.cell(1, 4), "1.00");
    EXPECT_EQ(j.Grid2.cell(3, 6), "4.00");  // counted all the same
    ju.click(j.Command1);
    h.onMsgBox(textHas("Rasx5.Sod"), ui::MsgResult::Ok);
    ju.gridDblClick(j.Grid1, 2, 3);
    EXPECT_FALSE(j.Panel3D2.visible());
    EXPECT_TRUE(menusShown(j));
    ju.menu(j.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

// ---- the printout ----

TEST_F(VurnTest, PrintsTheListAsShownThroughThePreview) {
  putVurn(month());
  h.setNow(mar(9) + (10 * 60 + 30) / 1440.0);
  struct Run {
    float stored;  // size stored for kind 35 in Font.dat; 0 none
    double shown;
  } runs[] = {{0, 9.75}, {12, 12}};
  for (const Run& r : runs) {
    if (r.stored > 0) {
      std::string bytes(35 * rec::Shrift::kSize, '\0');
      rec::Shrift s;
      s.Razmer = r.stored;
      s.encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + 34 * rec::Shrift::kSize);
      fixtures::Db::writeBytes(db.appPath("Font.dat"), bytes);
    }
    std::vector<std::string> printed, expected;
    std::string kind;
    double size = 0;
    journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
      ju.menu(j.mnuDol);
      ju.menu(j.mnuScet);
      retype(ju, j.txtDat[0], "5");
      ju.click(j.cmdRun);
      h.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, ui::test::User& pu) {
        for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
        kind = p.List1.tag;
        size = p.List1.font().size;
        pu.menu(p.mnuEnd);
      });
      ju.menu(j.mnuPrint1);
      expected = vurnPrintout(j.caption(), mar(9) + (10 * 60 + 30) / 1440.0, vurnList(j.MasVurn, j.MasUser, true));
      ju.menu(j.mnuEnd);
    });
    EXPECT_EQ(kind, "35");
    EXPECT_EQ(size, r.shown);
    ASSERT_EQ(printed.size(), 12u);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(printed[0], std::string(36, ' ') + "Журнал операций за 03-2004");
    EXPECT_EQ(printed[1], std::string(40, ' ') + "09-03-04 10:30");
    EXPECT_EQ(printed[5], "  1 05.03 1     Отпущен товар за наличные Продажа за нал." + std::string(15, ' ') +
                              " 50 46       4.6429");
    EXPECT_EQ(printed[11], std::string(30, ' ') + "ИТОГО: 125.00");
  }
}

// A line of a document that cannot be reckoned with is not shown among its lines, and it
// is named once in the window's opening; the others are shown and totalled.
TEST_F(VurnContentsTest, ADamagedLineIsLeftOutAndNamedOnce) {
  std::vector<rec::NaklSod> lines = db.get<rec::NaklSod>("\\032004\\Rasx5.Sod");
  lines.push_back(line(1, 4, 1, 1, 1));
  lines.back().Kol = money(-5);
  db.put<rec::NaklSod>("\\032004\\Rasx5.Sod", lines);
  putVurn({op(10, 2, 62, 46, 1, "", 1)});
  h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("032004\\Rasx5.Sod") +
                              ": запись № 3 — в ней отрицательное число там, где его не может быть, запись повреждена. " +
                              std::string(core::kLeftOutOfList.one)),
             ui::MsgResult::Ok);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    for (int open = 0; open < 2; ++open) {
      ju.gridDblClick(j.Grid1, 1, 3);
      ASSERT_TRUE(j.Panel3D2.visible());
      EXPECT_EQ(column(j.Grid2, 0), (std::vector<std::string>{"3", ""}));
      EXPECT_EQ(j.Grid2.cell(2, 6), "12.00");
      ju.key(j.Grid2, ui::Key::Escape);
    }
    ju.menu(j.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace reports::test

// The turnover sheet window driven as its user drives it: the list of days, the month
// without folder, the money menus by the rights, hints and drill-down, the month's
// balance message, stale results, a day without its row, and the administrator's
// correction of an account with everything that must leave the files untouched.
#include <array>
#include <functional>
#include <limits>
#include <map>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/records/money_text.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/turnover.h"
#include "platform/fs/fault.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/reports/otcet_fixture.h"

namespace reports::test {
namespace {

using ui::MsgResult;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

class OtcetWindowTest : public OtcetTest {
 protected:
  // A balanced March: goods received 1 000.00 on credit (41/60), 12 345.67 paid in
  // by clients (51/62), cash of 10.00 brought in against 00. Days 1 to 9 stored but
  // day 5, day 9 with a credit of 60 of 100.00.
  void writeMarch() {
    std::vector<rec::Oborot> rows(10);
    rows[0] = oborot({{60, 2, 1000}, {41, 1, 1000}, {51, 1, 12345.67}, {62, 2, 12345.67}, {50, 0, 10}, {0, 0, 10}});
    for (int d = 1; d <= 9; ++d) rows[static_cast<std::size_t>(d)] = oborot({{50, 0, 10}, {0, 0, 10}});
    rows[5] = rec::Oborot{};
    rows[2] = oborot({{50, 0, 10}, {0, 0, 10}, {51, 1, 12345.67}, {62, 2, 12345.67}});
    rows[4] = oborot({{50, 0, 10}, {0, 0, 10}, {60, 2, 900}, {41, 1, 1000}});
    rows[9] = oborot({{50, 0, 10}, {0, 0, 10}, {60, 2, 100}});
    putDwig("032004", rows);
  }
  // The sheet shown, in `view`, with no figure on screen (a cell empty or its "X"), no
  // profit, and none in its printout.
  void expectNoFigure(FrmOtcet& f, ui::test::User& user, const char* view) {
    SCOPED_TRACE(view);
    for (int r = 1; r <= kTotalsRow; ++r)
      for (int col = 1; col < kSheetCols; ++col)
        EXPECT_TRUE(f.Grid.cell(r, col).empty() || f.Grid.cell(r, col).starts_with("X")) << r << ", " << col;
    EXPECT_EQ(f.L10[0].caption(), "");
    std::vector<std::string> printed;
    h.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, ui::test::User& pu) {
      for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
      pu.menu(p.mnuEnd);
    });
    user.menu(f.mnuPrint);
    ASSERT_EQ(printed.size(), 16u);
    for (std::size_t i = 4; i < printed.size(); ++i) {
      const std::string cells = printed[i].substr(printed[i].find('|'));
      EXPECT_EQ(cells.find_first_of("0123456789"), std::string::npos) << printed[i];
    }
  }
  // The sheet opened on day 2, carried from the month and day 1, that day chosen again:
  // no figure in either view, nor in its printouts; day 3, a row of its own (5.00 of cash),
  // shown; one box told in all.
  void expectDay2CarriedWithNoFigure() {
    open([&](FrmOtcet& f, ui::test::User& user) {
      user.select(f.cboDen, 2);
      expectNoFigure(f, user, "roubles");
      user.click(f.chkWal);
      expectNoFigure(f, user, "conventional units");
      user.click(f.chkWal);
      user.select(f.cboDen, 3);
      EXPECT_EQ(f.Grid.cell(8, 1), "5.00");
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), 1u);
  }
  // Enter on cell (r, c) as the administrator: the confirmation answered with
  // `confirm`, then the input dialog answered with `reply` (typed over the default;
  // nullopt: Cancel; "" the box emptied) when the correction gets that far.
  // `refusal`, when given, is the correction's refusal told once the value is given.
  void correct(FrmOtcet& f, ui::test::User& user, int r, int c, std::optional<std::string> reply,
               std::string* deflt = nullptr, bool unbalancedAfter = false,
               std::optional<std::string> refusal = std::nullopt) {
    user.gridClick(f.Grid, r, c);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
    h.onModal<core::FrmWwod1>([reply, deflt](core::FrmWwod1& w, ui::test::User& wu) {
      if (deflt) *deflt = w.Text1.text();
      if (!reply) {
        wu.click(w.Command2);
        return;
      }
      if (*reply != "=") {
        wu.key(w.Text1, ui::Key::Delete);
        if (!reply->empty()) wu.type(w.Text1, *reply);
      }
      wu.click(w.Command1);
    });
    if (refusal) h.onMsgBox(textIs(*refusal) && titleIs("Корректировка счета"), MsgResult::Ok);
    if (unbalancedAfter) expectUnbalanced();
    user.key(f.Grid, ui::Key::Enter);
  }
  void expectUnbalanced() { h.onMsgBox(textIs("Не сходится баланс! Скорректируйте необходимые счета."), MsgResult::Ok); }
};

TEST_F(OtcetWindowTest, ListOfDaysFollowsTheMonth) {
  const struct {
    int mes, god, days;
  } cases[] = {{3, 2004, 9}, {2, 2004, 29}, {2, 2003, 28}, {4, 2003, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mes) + "-" + std::to_string(c.god));
    param.mes = c.mes;
    param.god = c.god;
    fixtures::Db::makeDir(db.path("\\" + std::string(c.mes < 10 ? "0" : "") + std::to_string(c.mes) +
                                  std::to_string(c.god)));
    open([&](FrmOtcet& f, ui::test::User& user) {
      ASSERT_EQ(f.cboDen.listCount(), c.days + 1);
      EXPECT_EQ(f.cboDen.list(0), "За месяц");
      EXPECT_EQ(f.cboDen.list(1), "1");
      EXPECT_EQ(f.cboDen.list(c.days), std::to_string(c.days));
      EXPECT_EQ(f.cboDen.listIndex(), 0);
      EXPECT_EQ(f.caption(), "ОБОРОТНАЯ ВЕДОМОСТЬ за 0" + std::to_string(c.mes) + "-" + std::to_string(c.god));
      EXPECT_EQ(f.Grid.cell(0, 1), "     Дебет");
      EXPECT_EQ(f.Grid.cell(0, 6), "     Кредит");
      EXPECT_EQ(f.Grid.cell(12, 0), "        ИТОГО");
      user.menu(f.mnuEnd);
    });
  }
}

TEST_F(OtcetWindowTest, MonthWithoutFolder) {
  param.mes = 5;
  h.onMsgBox(textIs("В данном месяце операций не проводилось!") && titleIs("Сообщение"), MsgResult::Ok);
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.cboDen.listCount(), 1);
    EXPECT_EQ(f.cboDen.listIndex(), -1);
    EXPECT_EQ(f.Grid.cell(1, 0), "");
    EXPECT_EQ(f.Grid.cell(0, 1), "");
    // Enter on a cell does nothing: no sheet was computed.
    user.gridClick(f.Grid, 1, 2);
    user.key(f.Grid, ui::Key::Enter);
    user.menu(f.mnuEnd);
    EXPECT_FALSE(f.isShown());
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

TEST_F(OtcetWindowTest, MoneyMenusFollowTheRights) {
  const struct {
    bool balans, stat, kas, bank;
    bool sreds, kasShown, bankShown;
  } cases[] = {{true, true, true, true, true, true, true},
               {false, true, true, true, false, true, true},
               {true, false, true, true, false, true, true},
               {true, true, false, true, true, false, true},
               {true, true, true, false, true, true, false}};
  for (const auto& c : cases) {
    param.pravoBalans = c.balans;
    param.pravoStat = c.stat;
    param.pravoKas = c.kas;
    param.pravoBank = c.bank;
    std::vector<std::string> opened;
    otcetSlots().openKasOtc = [&](const std::string& tag) { opened.push_back(tag); };
    open([&](FrmOtcet& f, ui::test::User& user) {
      EXPECT_EQ(f.mnuSreds.visible(), c.sreds);
      EXPECT_EQ(f.mnuKas.visible(), c.kasShown);
      EXPECT_EQ(f.mnuBank.visible(), c.bankShown);
      EXPECT_TRUE(f.mnuPrint.visible());
      if (c.sreds && c.kasShown) user.menu(f.mnuKas);
      if (c.sreds && c.bankShown) user.menu(f.mnuBank);
      user.menu(f.mnuEnd);
    });
    std::vector<std::string> want;
    if (c.sreds && c.kasShown) want.push_back("50");
    if (c.sreds && c.bankShown) want.push_back("51");
    EXPECT_EQ(opened, want);
  }
}

TEST_F(OtcetWindowTest, HintsAndDrillDown) {
  writeMarch();
  std::vector<std::pair<int, std::string>> journal;
  setJournalOpener([&](FrmOtcet& f) { journal.emplace_back(f.cboDen.listIndex(), f.cboDen.tag); });
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.PanHelp.caption(), "Щелчок в ячейке - пояснение");
    user.gridClick(f.Grid, 10, 0);
    EXPECT_EQ(f.PanHelp.caption(), "Корректировочный счет для ввода начальных остатков по счетам и исправления ошибок");
    user.gridClick(f.Grid, 1, 0);
    EXPECT_EQ(f.PanHelp.caption(), "Корректировочный счет для ввода начальных остатков по счетам и исправления ошибок");
    user.gridClick(f.Grid, 8, 4);
    EXPECT_EQ(f.PanHelp.caption(), "Расход денежных средств из кассы");
    for (auto [r, c] : {std::pair{11, 3}, {11, 4}, {2, 4}, {10, 3}, {12, 4}, {1, 2}, {1, 6}, {1, 0}})
      user.gridDblClick(f.Grid, r, c);
    user.select(f.cboDen, 5);
    user.gridDblClick(f.Grid, 6, 3);
    user.menu(f.mnuVurn);
    user.menu(f.mnuEnd);
  });
  const std::vector<std::pair<int, std::string>> want = {{0, "520"}, {0, "420"}, {0, "362"}, {5, "246"}, {5, "0"}};
  EXPECT_EQ(journal, want);

  // Without the journal in the program its menu is disabled and a double click opens nothing.
  setJournalOpener(nullptr);
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_FALSE(f.mnuVurn.enabled());
    user.gridDblClick(f.Grid, 11, 3);
    user.menu(f.mnuEnd);
  });
}

TEST_F(OtcetWindowTest, MonthBalanceMessageAfterFillingDaysNever) {
  std::vector<rec::Oborot> rows(6);
  rows[0] = oborot({{62, 1, 300}, {46, 2, 299.99}, {46, 1, 200}, {41, 2, 200}});
  rows[5] = oborot({{62, 1, 300}, {46, 2, 1}});
  putDwig("032004", rows);
  h.onMsgBox(textIs("Не сходится баланс! Скорректируйте необходимые счета.") && titleIs("Внимание!"),
             [&](const ui::MsgBoxRequest&) {
               const FrmOtcet& f = ui::form<FrmOtcet>();
               EXPECT_EQ(f.Grid.cell(2, 3), "300.00");
               EXPECT_EQ(f.Grid.cell(12, 4), "499.99");
               EXPECT_EQ(f.L10[0].caption(), "99.99");
               return MsgResult::Ok;
             });
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.select(f.cboDen, 5);
    EXPECT_EQ(f.caption(), "ОБОРОТНАЯ ВЕДОМОСТЬ за 05-03-2004");
    EXPECT_EQ(f.Grid.cell(2, 3), "300.00");
    EXPECT_EQ(f.Grid.cell(6, 4), "1.00");
    EXPECT_EQ(f.Grid.row(), 12);
    EXPECT_EQ(f.Grid.col(), 6);
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

TEST_F(OtcetWindowTest, ConventionalUnitsUseTheRateAfterTheDay) {
  std::vector<rec::Oborot> rows(4);
  rows[0] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  rows[3] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  putDwig("032004", rows);
  db.put<rec::Kurs>("\\Curs.dat", {kurs(mar(1), 10), kurs(mar(4), 20), kurs(mar(15), 40)});
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.Grid.cell(8, 1), "1 000.00");
    user.click(f.chkWal);  // the month: its last listed day is the 9th → the rate of the 15th
    EXPECT_EQ(f.Grid.cell(8, 1), "25.00");
    user.select(f.cboDen, 3);  // the 3rd → the rate of the 4th
    EXPECT_EQ(f.Grid.cell(8, 1), "50.00");
    user.click(f.chkWal);
    EXPECT_EQ(f.Grid.cell(8, 1), "1 000.00");
    user.menu(f.mnuEnd);
  });
}

// A damaged rate (below zero, zero, or at either end of the money range: the rate
// record's declaration) is never divided by: the sheet in conventional units passes over
// it to the next rate of the list, or to the current one, names it once per opening and
// says which rate it took; the national view, which takes no rate, names nothing.
TEST_F(OtcetWindowTest, ADamagedRateIsNamedAndPassedOver) {
  std::vector<rec::Oborot> rows(4);
  rows[0] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  rows[3] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  putDwig("032004", rows);
  const struct {
    const char* what;
    std::vector<rec::Kurs> after;  // the rates after the damaged one
    std::string shown;             // 1 000.00 in units on the 3rd
    std::string told;
  } passes[] = {
      {"to the next rate", {kurs(mar(15), 40)}, "25.00",
       "Она не применена: суммы в у.е. пересчитаны по следующему курсу."},
      {"to the current rate", {}, "20.00", "Она не применена: суммы в у.е. пересчитаны по текущему курсу."},
  };
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass.what);
    for (const std::int64_t ticks : {std::int64_t{-50000}, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max(), std::int64_t{0}}) {
      SCOPED_TRACE(ticks);
      rec::Kurs bad = kurs(mar(4), 20);
      bad.Kurs = rec::Cy::fromTicks(ticks);
      std::vector<rec::Kurs> rates{kurs(mar(1), 10), bad};
      rates.insert(rates.end(), pass.after.begin(), pass.after.end());
      db.put<rec::Kurs>("\\Curs.dat", rates);
      core::g().TekKurs = kurs(mar(1), 50);
      h.clearJournal();
      open([&](FrmOtcet& f, ui::test::User& user) {
        user.select(f.cboDen, 3);  // the 3rd: the rate of the 4th is damaged → the one passed to
        EXPECT_EQ(f.Grid.cell(8, 1), "1 000.00");
        EXPECT_TRUE(h.journal().messages.empty());
        h.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Curs.dat") + ": запись № 2") &&
                       textHas(pass.told) && titleIs("Внимание!"),
                   MsgResult::Ok);
        user.click(f.chkWal);
        EXPECT_EQ(f.Grid.cell(8, 1), pass.shown);
        EXPECT_EQ(h.journal().beeps, 0);
        // Named once per opening.
        user.select(f.cboDen, 2);
        EXPECT_EQ(f.Grid.cell(8, 1), pass.shown);
        user.menu(f.mnuEnd);
      });
      EXPECT_EQ(h.journal().messages.size(), 1u);
    }
  }
}

// With no usable rate (none current, none sound after the day) there is no sheet in
// conventional units: the ticked box says so in a box, naming a damaged rate passed over,
// and is cleared, the sheet shown in national money; nothing beeps.
TEST_F(OtcetWindowTest, TheSheetInUnitsWithNoUsableRateSaysSo) {
  std::vector<rec::Oborot> rows(4);
  rows[0] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  rows[3] = oborot({{50, 0, 1000}, {0, 0, 1000}});
  putDwig("032004", rows);
  rec::Kurs bad = kurs(mar(15), 40);
  bad.Kurs = rec::Cy::fromTicks(-50000);
  const struct {
    const char* what;
    std::vector<rec::Kurs> rates;
    std::string told;
  } cases[] = {
      {"no rate after the day", {kurs(mar(1), 10)},
       "Нет курса валюты для пересчета в у.е.: ведомость показана в рублях."},
      {"a damaged rate after the day", {kurs(mar(1), 10), bad},
       "Не удается вычислить числа записи файла " + db.path("Curs.dat") +
           ": запись № 2 — в ней отрицательное число там, где его не может быть, запись повреждена. Она не "
           "применена, а другого курса нет: ведомость показана в рублях."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::Kurs>("\\Curs.dat", c.rates);
    core::g().TekKurs = {};
    h.clearJournal();
    open([&](FrmOtcet& f, ui::test::User& user) {
      h.onMsgBox(textIs(c.told) && titleIs("Внимание!"), MsgResult::Ok);
      user.click(f.chkWal);
      EXPECT_EQ(f.chkWal.value(), 0);
      EXPECT_EQ(f.Grid.cell(8, 1), "1 000.00");
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), 1u);
    EXPECT_EQ(h.journal().beeps, 0);
  }
}

TEST_F(OtcetWindowTest, StaleProfitabilityAndMarkupAreCleared) {
  std::vector<rec::Oborot> rows(4);
  rows[0] = oborot({{46, 1, 800}, {46, 2, 1000}, {44, 1, 50}, {80, 1, 30}, {80, 2, 10}, {62, 1, 1000},
                    {41, 2, 800}, {50, 2, 50}});
  rows[1] = oborot({{46, 1, 800}, {46, 2, 1000}, {44, 1, 50}, {80, 1, 30}, {80, 2, 10}});
  rows[2] = oborot({{50, 0, 5}});
  rows[3] = oborot({{50, 0, 6}});
  putDwig("032004", rows);
  expectUnbalanced();
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.L10[1].caption(), "185.71");
    EXPECT_EQ(f.txtPrib.text(), "25.00");
    user.select(f.cboDen, 2);
    EXPECT_EQ(f.L10[1].caption(), "");
    EXPECT_EQ(f.txtPrib.text(), "");
    user.select(f.cboDen, 1);
    EXPECT_EQ(f.txtPrib.text(), "25.00");
    // A markup the user typed stays until a computation finds one.
    f.txtPrib.selectAll();
    user.type(f.txtPrib, "30");
    user.select(f.cboDen, 3);
    EXPECT_EQ(f.txtPrib.text(), "30");
    user.type(f.txtZenPow, "10");
    EXPECT_EQ(f.labObSniv.caption(), "25.0");
    user.select(f.cboDen, 1);
    EXPECT_EQ(f.txtPrib.text(), "25.00");
    user.menu(f.mnuEnd);
  });
}

// The profit and the profitability are shown whole when their labels hold them, and a
// figure too wide for its label is cut where it no longer fits and marked "…", never
// cut with no mark.
TEST_F(OtcetWindowTest, AProfitTooWideForItsLabelIsMarkedWhereItIsCut) {
  struct Case {
    const char* name;
    double markup;  // realised markup (46 credit) against 41, costs of 44 at 10.00
    const char* profit;
    const char* rentab;
  } cases[] = {
      {"fits", 1010.00, "1 000.00", "10 000.00"},
      {"too wide", 600000398527.39, "600 000 398 517…", "6 000 003 985 1…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Oborot> rows(2);
    rows[0] = oborot({{46, 2, c.markup}, {41, 1, c.markup}, {44, 1, 10}, {50, 2, 10}});
    putDwig("032004", rows);
    open([&](FrmOtcet& f, ui::test::User& user) {
      EXPECT_EQ(f.L10[0].caption(), c.profit);
      EXPECT_EQ(f.L10[1].caption(), c.rentab);
      user.menu(f.mnuEnd);
    });
  }
}

TEST_F(OtcetWindowTest, DayWithoutItsRowOpensByTheCarry) {
  param.mes = 2;
  std::vector<rec::Oborot> rows(5);
  rows[0] = oborot({{50, 0, 1000}, {80, 0, 300}, {0, 0, 700}});
  rows[2] = oborot({{50, 0, 1000}, {80, 0, 300}, {0, 0, 1300}, {44, 1, 10}, {50, 2, 10}});
  rows[4] = oborot({{50, 0, 990}, {80, 0, 290}, {0, 0, 1300}, {62, 1, 30}, {46, 2, 30}, {46, 1, 20}, {41, 2, 20}});
  putDwig("022004", rows);
  open([&](FrmOtcet& f, ui::test::User& user) {
    ASSERT_EQ(f.cboDen.listCount(), 30);
    user.select(f.cboDen, 7);
    EXPECT_EQ(f.Grid.cell(8, 1), "990.00");   // 50
    EXPECT_EQ(f.Grid.cell(7, 2), "300.00");   // 80: 300 − 10 (44) + 10 (46)
    EXPECT_EQ(f.Grid.cell(2, 1), "30.00");    // 62
    EXPECT_EQ(f.Grid.cell(3, 1), "-20.00");   // 41
    EXPECT_EQ(f.Grid.cell(8, 3), "0.00");
    EXPECT_EQ(f.Grid.cell(10, 2), "700.00");
    user.menu(f.mnuEnd);
  });
}

// A row whose balances leave the money range shows no figure and is named once in the
// opening; the other rows are shown as they are.
TEST_F(OtcetWindowTest, ARowThatCannotBeReckonedWithShowsNoFigureAndIsNamed) {
  std::vector<rec::Oborot> rows(4);
  rows[0].Sch50 = {rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max()), money(1), money(0)};
  rows[3] = oborot({{50, 0, 5}});
  putDwig("032004", rows);
  h.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                    ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. "
                    "Оборотная ведомость по ней не показана.") &&
                 titleIs("Внимание!"),
             MsgResult::Ok);
  const int beeps = h.journal().beeps;
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.Grid.cell(8, 1), "");
    EXPECT_EQ(f.Grid.cell(12, 5), "");
    EXPECT_EQ(f.Grid.cell(8, 0), core::schetName(50));
    EXPECT_EQ(f.L10[0].caption(), "");
    user.select(f.cboDen, 3);
    EXPECT_EQ(f.Grid.cell(8, 1), "5.00");
    user.select(f.cboDen, 0);  // not named again
    EXPECT_EQ(f.Grid.cell(8, 1), "");
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 1u);
  EXPECT_EQ(h.journal().beeps, beeps);
}

// A month row sound by its declaration whose goods at the purchase price leave the money
// range (the markup base of 41 less 42) is shown and named nowhere: its amounts as they
// are, the markup cells with the words of a total beyond the range. The correction takes
// any of its cells, as of any sound row.
TEST_F(OtcetWindowTest, ARowWhoseMarkupBaseLeavesTheRangeIsShownNotNamed) {
  writeMarch();
  fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
  std::vector<rec::Oborot> rows = dwig();
  const rec::Cy half = money(500000000000000);
  // Balanced: the openings of 60 and 00 take what 41 and 42 put on either side.
  rows[0].Sch41[0] = rec::Cy{} - half;
  rows[0].Sch42[0] = half;
  rows[0].Sch60[0] = rec::Cy{} - half;
  rows[0].Sch00[0] = rows[0].Sch00[0] - half;
  ASSERT_FALSE(core::damageOf(rows[0]));
  putDwig("032004", rows);
  const std::string words = std::string(kMarker) + "\r" + std::string(core::kTotalBeyondRange);
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.Grid.cell(3, 1), "-500 000 000 000 000.00");
    EXPECT_EQ(f.Grid.cell(4, 2), "500 000 000 000 000.00");
    EXPECT_EQ(f.Grid.cell(3, 2), words);
    EXPECT_EQ(f.Grid.cell(3, 6), words);
    EXPECT_EQ(f.Grid.cell(8, 1), "10.00");
    correct(f, user, 10, 3, std::string("7.5"), nullptr, true);
    user.menu(f.mnuEnd);
  });
  // The correction's confirmation and the balance message alone: nothing named.
  ASSERT_EQ(h.journal().messages.size(), 2u);
  for (const auto& m : h.journal().messages) EXPECT_EQ(m.text.find("повреждена"), std::string::npos) << m.text;
  EXPECT_EQ(dwig()[0].Sch00[1], money(7.5));
  ASSERT_EQ(vurn().size(), 1u);
}

// A month row with cells at either end of the money range that the sheet's own sums
// happen to take (the bottom in both turnovers cancels in the balance) is as damaged to
// the sheet as to the correction and the carry: it shows no figure of it, no total
// reckoned with those cells, and names it once.
TEST_F(OtcetWindowTest, AMonthRowWithACellAtTheEndOfTheRangeShowsNoFigure) {
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  const struct {
    const char* what;
    int account;
    std::array<rec::Cy, 3> cells;
  } cases[] = {
      {"the sales at the bottom on both sides", 46, {rec::Cy{}, bottom, bottom}},
      {"the balancing account at the bottom", 0, {bottom, bottom, bottom}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::Oborot> rows(4);
    rows[0] = oborot({{50, 0, 1000}, {60, 2, 1000}, {62, 1, 7}, {46, 2, 7}});
    *rows[0].sch(static_cast<std::int16_t>(c.account)) = c.cells;
    putDwig("032004", rows);
    h.clearJournal();
    h.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                      ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. "
                      "Оборотная ведомость по ней не показана.") &&
                   titleIs("Внимание!"),
               MsgResult::Ok);
    open([&](FrmOtcet& f, ui::test::User& user) {
      for (int r = 1; r <= kTotalsRow; ++r)
        for (int col = 1; col < kSheetCols; ++col)
          EXPECT_TRUE(f.Grid.cell(r, col).empty() || f.Grid.cell(r, col).starts_with("X")) << r << ", " << col;
      EXPECT_EQ(f.Grid.cell(8, 0), core::schetName(50));
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), 1u);
  }
}

// A day with no row of its own is carried from the month's opening and the days before: a
// cell there at either end of the money range is no figure anything posted, so the day
// shows no figure, in national currency or in conventional units (where the division
// would hide it), and the row it stands in is named, not the day's.
TEST_F(OtcetWindowTest, ADayCarriedFromADamagedRowShowsNoFigureAndNamesThatRow) {
  const std::string file = core::dwigFile(core::monthFolderOf(3, 2004));
  const struct {
    const char* what;
    int row;       // of the file
    int account;
    int kind;      // 0 opening, 1 debit, 2 credit
    std::int64_t ticks;
    const char* named;
  } cases[] = {
      {"the month's opening at the top", 0, 50, 0, std::numeric_limits<std::int64_t>::max(), "итоги месяца (запись № 1)"},
      {"day 1's debit at the bottom", 1, 50, 1, std::numeric_limits<std::int64_t>::min(), "день 1 (запись № 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::Oborot> rows(4);
    rows[0] = oborot({{50, 0, 1000}, {0, 0, 1000}});
    rows[1] = oborot({{50, 1, 7}, {62, 2, 7}});
    rows[3] = oborot({{50, 0, 5}});
    (*rows[static_cast<std::size_t>(c.row)].sch(static_cast<std::int16_t>(c.account)))[static_cast<std::size_t>(c.kind)] =
        rec::Cy::fromTicks(c.ticks);
    putDwig("032004", rows);
    h.clearJournal();
    // A month row with a cell at an end of the range is damaged for the month's view too:
    // it is named as the window opens, once.
    h.onMsgBox(textHas("Не удается вычислить числа записи файла " + file + ": " + c.named) &&
                   textHas("Оборотная ведомость по ней не показана.") && titleIs("Внимание!"),
               MsgResult::Ok);
    open([&](FrmOtcet& f, ui::test::User& user) {
      user.select(f.cboDen, 2);  // carried from the month and day 1
      EXPECT_EQ(f.Grid.cell(8, 1), "");
      EXPECT_EQ(f.Grid.cell(12, 1), "");
      user.click(f.chkWal);
      EXPECT_EQ(f.Grid.cell(8, 1), "");
      EXPECT_EQ(f.Grid.cell(12, 1), "");
      user.click(f.chkWal);
      user.select(f.cboDen, 3);  // its own row
      EXPECT_EQ(f.Grid.cell(8, 1), "5.00");
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), 1u);
  }
}

// A damaged day row is named with how it is put right: a cell of the working day's
// turnover or any day's opening by the correction of the month's same cell (the value
// typed unchanged if need be), which reckons the day's cell anew; another day's turnover
// cell by no correction, its true figures being in a copy of the database.
TEST_F(OtcetWindowTest, ADamagedDayRowIsNamedWithHowToPutItRight) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const std::string remedy =
      "Исправить ее можно корректировкой счета в оборотной ведомости за месяц: введите значение ячейки ";
  const std::string reckoned = " итогов месяца (можно прежнее), и ячейка дня будет вычислена заново по итогам месяца.";
  const struct {
    const char* what;
    int day, kind;
    std::string told;
  } cases[] = {
      {"the working day's debit", 9, 1, remedy + "дебет счета (50) Касса" + reckoned},
      {"another day's opening", 4, 0, remedy + "начальное сальдо счета (50) Касса" + reckoned},
      {"another day's debit", 4, 1,
       "Исправить ее корректировкой счета нельзя; верные итоги дня можно взять из резервной копии базы данных."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    std::vector<rec::Oborot> rows = dwig();
    rows[static_cast<std::size_t>(c.day)].Sch50[static_cast<std::size_t>(c.kind)] = top;
    putDwig("032004", rows);
    h.clearJournal();
    open([&](FrmOtcet& f, ui::test::User& user) {
      h.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                        ": день " + std::to_string(c.day) + " (запись № " + std::to_string(c.day + 1) +
                        ") — они выходят за допустимые пределы, запись повреждена. Оборотная ведомость по ней не "
                        "показана. " +
                        c.told) &&
                     titleIs("Внимание!"),
                 MsgResult::Ok);
      user.select(f.cboDen, c.day);
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(h.journal().messages.size(), 1u);
  }
}

// A day with no row of its own is carried only from rows that reckon as a whole: a month
// row damaged in a cell the carry does not take (a turnover of 46 at either end of the
// money range) or by a balance beyond it, or a day row before damaged in its opening, is
// no row to carry from. The day shows no figure, in national currency and in conventional
// units, nor does its printout, and the row at fault is named as the month's sheet names
// it.
TEST_F(OtcetWindowTest, ADayCarriedFromARowDamagedAsAWholeShowsNoFigureAndNamesThatRow) {
  const std::string file = core::dwigFile(core::monthFolderOf(3, 2004));
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  const struct {
    const char* what;
    int row;  // of the file
    int account;
    int kind;  // 0 opening, 1 debit, 2 credit
    std::int64_t ticks;
    const char* named;
    std::string remedy = {};  // how a damaged day row is put right
  } cases[] = {
      {"the month's debit of 46 at the top", 0, 46, 1, kTop, "итоги месяца (запись № 1)"},
      {"the month's credit of 46 at the bottom", 0, 46, 2, kBottom, "итоги месяца (запись № 1)"},
      {"the month's cash balance beyond the top", 0, 50, 1, kTop - 5, "итоги месяца (запись № 1)"},
      {"day 1's opening at the top", 1, 41, 0, kTop, "день 1 (запись № 2)",
       " Исправить ее можно корректировкой счета в оборотной ведомости за месяц: введите значение ячейки "
       "начальное сальдо счета (41) Товары на складах итогов месяца (можно прежнее), и ячейка дня будет "
       "вычислена заново по итогам месяца."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::Oborot> rows(4);
    rows[0] = oborot({{50, 0, 5340}, {0, 0, 5340}, {62, 1, 7}, {46, 2, 7}});
    rows[1] = oborot({{50, 0, 5340}, {0, 0, 5340}, {50, 1, 7}, {62, 2, 7}});
    rows[3] = oborot({{50, 0, 5}});
    (*rows[static_cast<std::size_t>(c.row)].sch(static_cast<std::int16_t>(c.account)))[static_cast<std::size_t>(c.kind)] =
        rec::Cy::fromTicks(c.ticks);
    putDwig("032004", rows);
    h.clearJournal();
    h.onMsgBox(textIs("Не удается вычислить числа записи файла " + file + ": " + c.named +
                      " — они выходят за допустимые пределы, запись повреждена. "
                      "Оборотная ведомость по ней не показана." +
                      c.remedy) &&
                   titleIs("Внимание!"),
               MsgResult::Ok);
    expectDay2CarriedWithNoFigure();
  }
}

// A day carried from rows sound by their declarations whose carried balances would leave
// the money range (a cash opening of the month near the top, cash taken in on day 1) names
// none of them: the day shows no figure in either view, the total words are told once for
// the day, and a day with its own row is shown as before.
TEST_F(OtcetWindowTest, ADayCarriedFromSoundRowsBeyondTheRangeShowsNoFigureAndNamesNoRow) {
  const rec::Cy nearTop = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 1000);
  std::vector<rec::Oborot> rows(4);
  (*rows[0].sch(50))[0] = nearTop;
  (*rows[0].sch(0))[0] = nearTop;
  rows[1] = oborot({{50, 1, 7}, {62, 2, 7}});
  rows[3] = oborot({{50, 0, 5}});
  putDwig("032004", rows);
  h.clearJournal();
  // The window opens on the working day, day 2.
  h.onMsgBox(textIs(core::totalsBeyondText("Оборотная ведомость за этот день не показана.")) &&
                 titleIs("Внимание!"),
             MsgResult::Ok);
  expectDay2CarriedWithNoFigure();
}

// ---- the correction ----

// A correction that would take a stored sound row's figure out of the money range is
// refused by the value, naming the row, never calling it damaged, and writes nothing.
TEST_F(OtcetWindowTest, ACorrectionThatADamagedRowCannotTakeNamesTheRow) {
  std::vector<rec::Oborot> rows(4);
  rows[0] = oborot({{41, 0, 100}});
  rows[3] = oborot({{41, 0, 100}});
  rows[3].Sch41[0] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  putDwig("032004", rows);
  const std::string path = core::dwigFile(core::monthFolderOf(3, 2004));
  const std::string before = fixtures::Db::readBytes(path);
  KorrDoc doc;
  doc.pathOtc = core::monthFolderOf(3, 2004);
  doc.schet = 41;
  doc.kind = 0;
  doc.shown = money(100);
  const std::optional<core::Notice> told = postKorr(doc, money(200));
  ASSERT_TRUE(told);
  EXPECT_EQ(told->text, "Значение 200 не внесено в начальное сальдо счета (41) Товары на складах: с ним числа строки "
                        "день 3 (запись № 4) файла " +
                            path + " вышли бы за допустимые пределы. Корректировка не проведена.");
  EXPECT_EQ(fixtures::Db::readBytes(path), before);
}

// A correction of the working day's turnover, whose day has no row yet, carries the day
// from the month's opening and the earlier days: sound days whose debits carried leave
// the money range name none of them (the total words), a day damaged in a cell carried is
// named as that day, not as the working day; nothing is written either way.
TEST_F(OtcetWindowTest, ACarryOfSoundDaysBeyondTheRangeNamesNoRow) {
  const std::string path = core::dwigFile(core::monthFolderOf(3, 2004));
  const struct {
    const char* what;
    double day2;  // day 2's debit of account 50 besides day 1's 500 000 000 000 000
    bool atTheEnd;  // day 1's debit at the top of the range instead
    std::string told;
  } cases[] = {
      {"two sound days whose debits carried leave the range", 5e14, false,
       core::totalsBeyondText("Корректировка не проведена.")},
      {"day 1's debit at the top", 7, true, "день 1 (запись № 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::Oborot> rows(3);
    rows[0] = oborot({{50, 0, 1000}});
    rows[1] = oborot({{50, 1, 5e14}});
    rows[2] = oborot({{50, 1, c.day2}});
    if (c.atTheEnd) rows[1].Sch50[1] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
    putDwig("032004", rows);
    const std::string before = fixtures::Db::readBytes(path);
    KorrDoc doc;
    doc.pathOtc = core::monthFolderOf(3, 2004);
    doc.schet = 50;
    doc.kind = 1;
    doc.shown = money(0);
    const std::optional<core::Notice> told = postKorr(doc, money(10));
    ASSERT_TRUE(told);
    if (c.atTheEnd) {
      EXPECT_NE(told->text.find(c.told), std::string::npos) << told->text;
      EXPECT_EQ(told->text.find("запись № 10"), std::string::npos) << told->text;
    } else {
      EXPECT_EQ(told->text, c.told);
    }
    EXPECT_EQ(fixtures::Db::readBytes(path), before);
  }
}

// A month row whose balances cannot be reckoned with is corrected only in its damaged
// cell: the sheet names the row, and Enter on a sound cell names it again with the
// damaged cell as the correction's refusal, asks for no value and writes nothing.
TEST_F(OtcetWindowTest, AMonthRowThatCannotBeReckonedWithIsNotCorrected) {
  writeMarch();
  std::vector<rec::Oborot> rows = dwig();
  rows[0].Sch60[0] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  putDwig("032004", rows);
  const auto before = db.snapshot();
  const std::string named = "Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                            ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. ";
  h.onMsgBox(textIs(named + "Оборотная ведомость по ней не показана."), MsgResult::Ok);
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
    h.onMsgBox(textIs(named +
                      "Исправить в ней можно только поврежденную ячейку: начальное сальдо счета (60) Расчеты с "
                      "поставщиками. Корректировка не проведена.") &&
                   titleIs("Корректировка счета"),
               MsgResult::Ok);
    user.key(f.Grid, ui::Key::Enter);
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(h.journal().messages.size(), 3u);
  EXPECT_TRUE(h.journal().inputs.empty());
  EXPECT_EQ(db.snapshot(), before);
}

// A value typed that would take the month's balances or totals out of the money range is
// refused by the value and the cell, before anything is written: the sheet could not
// show the row it would leave.
TEST_F(OtcetWindowTest, AValueTheSheetCouldNotReckonWithIsRefused) {
  const struct {
    const char* what;
    int row, col;
    const char* typed;
    const char* told;
  } cases[] = {
      {"the cash desk's debit", 8, 3, "922337203685477.58",
       "Значение 922337203685477.58 не внесено в дебет счета (50) Касса: с ним остаток счета на конец месяца "
       "вышел бы за допустимые пределы. Корректировка не проведена."},
      {"the cash desk's credit at the bottom", 8, 4, "-922337203685477.58",
       "Значение -922337203685477.58 не внесено в кредит счета (50) Касса: с ним остаток счета на конец месяца "
       "вышел бы за допустимые пределы. Корректировка не проведена."},
      {"an opening the totals cannot take", 8, 1, "922337203685477",
       "Значение 922337203685477 не внесено в начальное сальдо счета (50) Касса: с ним итоги оборотной ведомости "
       "за месяц вышли бы за допустимые пределы. Корректировка не проведена."},
      // The difference with the sound figure replaced leaves the range before the value
      // is checked: the value is refused, the sound row is not called damaged.
      {"the bank's debit at the bottom", 9, 3, "-922337203685477.58",
       "Значение -922337203685477.58 не внесено в дебет счета (51) Расчетный счет: с ним его разница с прежним "
       "значением вышла бы за допустимые пределы. Корректировка не проведена."},
      {"the cash desk's opening at the bottom", 8, 1, "-922337203685477.58",
       "Значение -922337203685477.58 не внесено в начальное сальдо счета (50) Касса: с ним его разница с прежним "
       "значением вышла бы за допустимые пределы. Корректировка не проведена."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));
    const auto before = db.snapshot();
    open([&](FrmOtcet& f, ui::test::User& user) {
      correct(f, user, c.row, c.col, std::string(c.typed), nullptr, false, std::string(c.told));
      EXPECT_EQ(f.Grid.cell(8, 1), "10.00");  // the sheet shown again as it was
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_EQ(h.journal().messages.size(), 2u);  // the confirmation and the refusal
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    h.clearJournal();
  }
}

// The damaged cell of a month row is corrected: the value typed into it is stored when
// the row it leaves can be reckoned with, and nothing is reckoned from the damaged
// figure (no day row takes a difference, the journal takes no entry); the box says the
// row was put right and that no difference was posted. A value with which the row still
// cannot be reckoned is refused as any other.
TEST_F(OtcetWindowTest, TheDamagedCellOfAMonthRowIsCorrected) {
  const std::int64_t kBig = 9223372036854775800;  // 922 337 203 685 477.58
  const struct {
    const char* what;
    const char* typed;
    std::optional<const char*> refused;
  } cases[] = {
      {"back to a sound value", "290", std::nullopt},
      // A reply that reads as no amount ends the correction: nothing is written.
      {"a lone minus", "-", std::nullopt},
      {"to a value still out of range", "922337203685477",
       "Значение 922337203685477 не внесено в дебет счета (50) Касса: с ним остаток счета на конец месяца вышел бы "
       "за допустимые пределы. Корректировка не проведена."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));
    std::vector<rec::Oborot> rows = dwig();
    rows[0].Sch50[1] = rec::Cy::fromTicks(kBig);
    putDwig("032004", rows);
    const auto before = db.snapshot();
    const std::string named = "Не удается вычислить числа записи файла " +
                              core::dwigFile(core::monthFolderOf(3, 2004)) +
                              ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. ";
    h.onMsgBox(textIs(named + "Оборотная ведомость по ней не показана."), MsgResult::Ok);
    std::string deflt;
    const bool nothing = std::string(c.typed) == "-";
    const std::string putRight = "Запись файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                                 ": итоги месяца (запись № 1) исправлена: записано новое значение 290.00 в дебет счета "
                                 "(50) Касса; изменение от прежнего значения вычислить нельзя, и оно не проведено.";
    open([&](FrmOtcet& f, ui::test::User& user) {
      correct(f, user, 8, 3, std::string(c.typed), &deflt, !c.refused && !nothing,
              c.refused ? std::optional<std::string>(*c.refused)
                        : nothing ? std::nullopt : std::optional<std::string>(putRight));
      EXPECT_EQ(f.Grid.cell(8, 3), c.refused || nothing ? "" : "290.00");
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(deflt, "");  // no figure of the damaged row is offered
    if (c.refused || nothing) {
      EXPECT_EQ(db.snapshot(), before);
      EXPECT_TRUE(vurn().empty());
    } else {
      const std::vector<rec::Oborot> after = dwig();
      ASSERT_EQ(after.size(), rows.size());
      EXPECT_EQ(after[0].Sch50, (std::array<rec::Cy, 3>{money(10), money(290), money(0)}));
      rec::Oborot rest = after[0];
      rest.Sch50 = rows[0].Sch50;
      for (std::size_t k = 0; k < rec::Oborot::kCells; ++k) EXPECT_EQ(rest.cell(k), rows[0].cell(k)) << k;
      for (std::size_t d = 1; d < rows.size(); ++d) EXPECT_EQ(after[d].raw, rows[d].raw) << d;
      EXPECT_TRUE(vurn().empty());  // no entry of a difference none could reckon
    }
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    h.clearJournal();
  }
}

// A month row damaged in two cells is corrected one cell at a time: the first correction
// stores the value typed into its cell and keeps the other damaged cell as it was read,
// and says the row is still damaged; the next correction puts that one right and says
// so. Neither reckons a difference from them, nor writes a journal entry.
TEST_F(OtcetWindowTest, AMonthRowDamagedInTwoCellsIsCorrectedOneCellAtATime) {
  const rec::Cy big = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  writeMarch();
  fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
  ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));
  std::vector<rec::Oborot> rows = dwig();
  rows[0].Sch50[1] = big;
  rows[0].Sch00[2] = top;
  putDwig("032004", rows);
  const std::string named = "Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2004)) +
                            ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. ";
  h.onMsgBox(textIs(named + "Оборотная ведомость по ней не показана."), MsgResult::Ok);
  const std::string dwigPath = core::dwigFile(core::monthFolderOf(3, 2004));
  open([&](FrmOtcet& f, ui::test::User& user) {
    correct(f, user, 8, 3, std::string("290"), nullptr, false,
            "Записано новое значение 290.00 в дебет счета (50) Касса; изменение от прежнего значения вычислить "
            "нельзя, и оно не проведено.\r" +
                named + "Исправить в ней можно только поврежденную ячейку: кредит счета (00) Выравнивающий счет.");
    EXPECT_EQ(f.Grid.cell(8, 3), "");  // the row is still damaged: no figure of it shown
    user.menu(f.mnuEnd);
  });
  std::vector<rec::Oborot> after = dwig();
  EXPECT_EQ(after[0].Sch50, (std::array<rec::Cy, 3>{money(10), money(290), money(0)}));
  EXPECT_EQ(after[0].Sch00[2], top);
  for (std::size_t d = 1; d < rows.size(); ++d) EXPECT_EQ(after[d].raw, rows[d].raw) << d;

  h.onMsgBox(textIs(named + "Оборотная ведомость по ней не показана."), MsgResult::Ok);
  open([&](FrmOtcet& f, ui::test::User& user) {
    correct(f, user, 10, 4, std::string("0"), nullptr, true,
            "Запись файла " + dwigPath +
                ": итоги месяца (запись № 1) исправлена: записано новое значение 0.00 в кредит счета (00) "
                "Выравнивающий счет; изменение от прежнего значения вычислить нельзя, и оно не проведено.");
    EXPECT_EQ(f.Grid.cell(8, 3), "290.00");
    user.menu(f.mnuEnd);
  });
  after = dwig();
  EXPECT_EQ(after[0].Sch00, (std::array<rec::Cy, 3>{money(10), money(0), money(0)}));
  EXPECT_TRUE(core::reckons(after[0]));
  EXPECT_TRUE(vurn().empty());
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

// The working day's row damaged in a cell (the cash debit at the top, so every posting of
// the day would be refused) is corrected as the month row is: the correction of that cell
// reckons the day's figure anew from the month (the month's debit less the other days'),
// even with the month's value typed unchanged, and says so; a difference typed is posted
// as any other. A correction of another cell is refused naming the day row and the cell
// that may be corrected. Nothing else of the row changes.
TEST_F(OtcetWindowTest, TheDamagedCellOfTheWorkingDaysRowIsCorrected) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const struct {
    const char* what;
    int row, col;
    const char* typed;
    double debit;                 // the cash debit of the month and of day 9 afterwards
    std::optional<double> entry;  // the journal's entry
    bool refused;
  } cases[] = {
      {"the month's value typed unchanged", 8, 3, "0", 0, std::nullopt, false},
      {"a new value", 8, 3, "25", 25, 25, false},
      {"another cell of the row", 1, 4, "1100", 0, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));
    std::vector<rec::Oborot> rows = dwig();
    rows[9].Sch50[1] = top;
    putDwig("032004", rows);
    const auto before = db.snapshot();
    const std::string dwigPath = core::dwigFile(core::monthFolderOf(3, 2004));
    const std::string told =
        c.refused ? "Не удается вычислить числа записи файла " + dwigPath +
                        ": день 9 (запись № 10) — они выходят за допустимые пределы, запись повреждена. Исправить в ней "
                        "можно только поврежденную ячейку: дебет счета (50) Касса. Корректировка не проведена."
                  : "Запись файла " + dwigPath +
                        ": день 9 (запись № 10) исправлена: в ней заново вычислена по итогам месяца ячейка дебет счета "
                        "(50) Касса — " +
                        rec::amountInPattern(money(c.debit), "#,##0.00##") + ".";
    open([&](FrmOtcet& f, ui::test::User& user) {
      correct(f, user, c.row, c.col, std::string(c.typed), nullptr, c.debit != 0, told);
      user.menu(f.mnuEnd);
    });
    const std::vector<rec::Oborot> after = dwig();
    if (c.refused) {
      EXPECT_EQ(db.snapshot(), before);
    } else {
      EXPECT_TRUE(core::reckons(after[9]));  // the day's postings reckon with it again
      EXPECT_EQ(after[9].Sch50[1], money(c.debit));
      EXPECT_EQ(after[0].Sch50[1], money(c.debit));
      rec::Oborot rest = after[9];
      rest.Sch50[1] = rows[9].Sch50[1];
      for (std::size_t k = 0; k < rec::Oborot::kCells; ++k) EXPECT_EQ(rest.cell(k), rows[9].cell(k)) << k;
      const std::vector<rec::VurnOper> v = vurn();
      ASSERT_EQ(v.size(), c.entry ? 1u : 0u);
      if (c.entry) {
        EXPECT_EQ(v[0].Sum, money(*c.entry));
      }
    }
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    h.clearJournal();
  }
}

// A correction of a turnover when the working day has no row of its own carries the day
// from the days before: a day row before it that does not reckon (its opening at the top,
// a cell the carry does not take) carries nothing. The correction is refused naming that
// row, not the working day's, and writes nothing.
TEST_F(OtcetWindowTest, ACorrectionOverADayCarriedFromADamagedRowNamesThatRow) {
  writeMarch();
  fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
  std::vector<rec::Oborot> rows = dwig();
  rows.resize(9);  // the working day, the 9th, has no row of its own
  rows[2].Sch41[0] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  putDwig("032004", rows);
  const auto before = db.snapshot();
  const std::string dwigPath = core::dwigFile(core::monthFolderOf(3, 2004));
  open([&](FrmOtcet& f, ui::test::User& user) {
    correct(f, user, 8, 3, std::string("25"), nullptr, false,
            "Не удается вычислить числа записи файла " + dwigPath +
                ": день 2 (запись № 3) — они выходят за допустимые пределы, запись повреждена. "
                "Операция не проведена.");
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

TEST_F(OtcetWindowTest, CorrectionsPostTheDifference) {
  const struct {
    const char* what;
    int row, col;
    const char* typed;
    int schet, kind;
    double month, day9;  // the cell afterwards (day9: the working day's row; opening: every stored day)
    std::int16_t dt, kt;
    double sum;
    const char* sod;
  } cases[] = {
      {"credit of 60", 1, 4, "1500", 60, 2, 1500, 600, 0, 60, 500, "Корр. кредита счета 60"},
      {"opening of 62", 2, 1, "2000", 62, 0, 2000, 2000, 0, 0, 2000, "Корр.нач.сальдо счета 62"},
      {"debit of 00", 10, 3, "7.5", 0, 1, 7.5, 7.5, 0, 0, 7.5, "Корр.дебета счета 0"},
      {"debit of 20", 11, 3, "40", 20, 1, 40, 40, 20, 0, 40, "Корр.дебета счета 20"},
      {"lower credit of 60", 1, 4, "400", 60, 2, 400, -500, 0, 60, -600, "Корр. кредита счета 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));  // the working day opened as the start does
    const std::vector<rec::Oborot> before = dwig();
    std::string deflt;
    open([&](FrmOtcet& f, ui::test::User& user) {
      correct(f, user, c.row, c.col, std::string(c.typed), &deflt, true);
      user.menu(f.mnuEnd);
    });
    EXPECT_EQ(deflt, c.kind == 2 ? "1000.00" : "0.00");
    const std::vector<rec::Oborot> after = dwig();
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(cell(after[0], c.schet, c.kind), money(c.month));
    if (c.kind == 0) {
      for (std::size_t d = 1; d < after.size(); ++d)
        EXPECT_EQ(cell(after[d], c.schet, 0), d == 5 ? money(0) : cell(before[d], c.schet, 0) + money(c.sum)) << d;
    } else {
      EXPECT_EQ(cell(after[9], c.schet, c.kind), money(c.day9));
      for (std::size_t d = 1; d < 9; ++d) EXPECT_EQ(after[d].raw, before[d].raw) << d;
      // The working day's opening is what the day opening would write again.
      ASSERT_TRUE(core::OpenDayIn(db.path("\\032004"), 9));
      EXPECT_EQ(dwig()[9].raw, after[9].raw);
    }
    const std::vector<rec::VurnOper> v = vurn();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Nom, 1);
    EXPECT_EQ(v[0].Oper, 90);
    EXPECT_EQ(v[0].Data, mar(9));
    EXPECT_EQ(v[0].NomDok, 0);
    EXPECT_EQ(v[0].Dt, c.dt);
    EXPECT_EQ(v[0].Kt, c.kt);
    EXPECT_EQ(v[0].Sum, money(c.sum));
    EXPECT_EQ(v[0].Kurs, 12.0f);
    EXPECT_EQ(v[0].Sod, c.sod);
    EXPECT_EQ(v[0].Polz, 3);
    EXPECT_EQ(v[0].WidRasc, 0);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(OtcetWindowTest, CorrectionsThatWriteNothing) {
  const struct {
    const char* what;
    char sep;
    int row, col;
    std::optional<std::string> reply;  // "=" the default confirmed as offered
  } cases[] = {
      {"grouped amount, default kept, point", '.', 9, 3, "="},
      {"grouped amount, default kept, comma", ',', 9, 3, "="},
      {"equal value typed", '.', 1, 4, "1000.00"},
      {"cancel", '.', 1, 4, std::nullopt},
      {"emptied box", '.', 1, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    base::setDecimalSeparator(c.sep);
    core::TestRazdel();
    const auto before = db.snapshot();
    std::string deflt;
    open([&](FrmOtcet& f, ui::test::User& user) {
      correct(f, user, c.row, c.col, c.reply, &deflt);
      EXPECT_EQ(f.Grid.row(), 12);  // the sheet was computed again
      user.menu(f.mnuEnd);
    });
    if (c.row == 9) {
      EXPECT_EQ(deflt, c.sep == ',' ? "12345,67" : "12345.67");
    }
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    EXPECT_TRUE(h.journal().messages.size() == 1u) << h.journal().messages.size();  // the confirmation only
    h.clearJournal();
  }
}

TEST_F(OtcetWindowTest, EnterThatDoesNothing) {
  writeMarch();
  const auto before = db.snapshot();
  const struct {
    int row, col;
    int klass;
    int key;
  } cases[] = {{1, 1, 1, 13}, {1, 0, 1, 13}, {1, 5, 1, 13}, {1, 6, 1, 13}, {12, 3, 1, 13},
               {6, 1, 1, 13}, {1, 4, 2, 13}, {1, 4, 1, 'A'}};
  open([&](FrmOtcet& f, ui::test::User& user) {
    for (const auto& c : cases) {
      core::g().UserKlass = static_cast<std::int16_t>(c.klass);
      user.gridClick(f.Grid, c.row, c.col);
      if (c.key == 13) user.key(f.Grid, ui::Key::Enter);
      else user.type(f.Grid, "A");
    }
    user.menu(f.mnuEnd);
  });
  EXPECT_TRUE(h.journal().messages.empty());
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(OtcetWindowTest, CorrectionRefusals) {
  writeMarch();
  fixtures::Db::makeDir(db.path("\\022004"));
  const auto before = db.snapshot();
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.click(f.chkWal);
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(textIs("Для корректировки счета отключите режим просмотра в условных единицах!") &&
                   titleIs("Корректировка счета"),
               MsgResult::Ok);
    user.key(f.Grid, ui::Key::Enter);
    user.click(f.chkWal);
    user.select(f.cboDen, 4);
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(textIs("Корректировка счетов за день не влияет на результаты за месяц!"), MsgResult::Ok);
    user.key(f.Grid, ui::Key::Enter);
    EXPECT_EQ(f.cboDen.listIndex(), 0);
    EXPECT_EQ(f.caption(), "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004");
    // The confirmation cancelled.
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Cancel);
    user.key(f.Grid, ui::Key::Enter);
    user.menu(f.mnuEnd);
  });
  param.mes = 2;
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(textIs("Корректировать можно только счета текущего месяца."), MsgResult::Ok);
    user.key(f.Grid, ui::Key::Enter);
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(OtcetWindowTest, CorrectionAgainstAChangeElsewhereOrAMovedDate) {
  writeMarch();
  open([&](FrmOtcet& f, ui::test::User& user) {
    // Another workstation posts 50.00 more to the credit of 60 after the sheet was shown.
    auto rows = dwig();
    (*rows[0].sch(60))[2] += money(50);
    (*rows[9].sch(60))[2] += money(50);
    putDwig("032004", rows);
    const auto before = db.snapshot();
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
    h.onMsgBox(textIs(core::changedMeanwhileText("кредит счета (60) Расчеты с поставщиками, итоги месяца")), MsgResult::Ok);
    expectUnbalanced();
    user.key(f.Grid, ui::Key::Enter);
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_EQ(f.Grid.cell(1, 4), "1 050.00");
    // The next day opened elsewhere: refused before anything is written.
    setBazaDat(mar(10));
    const auto before2 = db.snapshot();
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
    h.onMsgBox(textHas("Рабочая дата базы данных изменилась"), MsgResult::Ok);
    expectUnbalanced();
    user.key(f.Grid, ui::Key::Enter);
    EXPECT_EQ(db.snapshot(), before2);
    user.menu(f.mnuEnd);
  });
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

// The new value is asked with the lock free, so other workstations post while the user
// types; what one of them did meanwhile is checked again under the lock and refuses the
// correction, nothing written.
TEST_F(OtcetWindowTest, TheValueIsAskedWithTheLockFreeAndCheckedAgainUnderIt) {
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    std::string told;
    bool unbalanced;  // the sheet computed again after it
  } cases[] = {
      {"the cell posted to",
       [&] {
         auto rows = dwig();
         (*rows[0].sch(60))[2] += money(50);
         (*rows[9].sch(60))[2] += money(50);
         putDwig("032004", rows);
       },
       core::changedMeanwhileText("кредит счета (60) Расчеты с поставщиками, итоги месяца"), true},
      {"the journal filled",
       [&] { db.put<rec::VurnOper>("\\032004\\Vurn.vur", std::vector<rec::VurnOper>(32767)); },
       "В журнале операций этого месяца уже 32767 записей. Корректировка не проведена.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    std::map<std::string, std::string> before;
    bool lockFree = false;
    open([&](FrmOtcet& f, ui::test::User& user) {
      user.gridClick(f.Grid, 1, 4);
      h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
      h.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, ui::test::User& wu) {
        lockFree = !core::PostingLock::heldByThisProgram();
        c.meanwhile();
        before = db.snapshot();
        wu.key(w.Text1, ui::Key::Delete);
        wu.type(w.Text1, "1500");
        wu.click(w.Command1);
      });
      h.onMsgBox(textIs(c.told) && titleIs("Корректировка счета") && ui::test::iconIs(ui::Icon::Warning),
                 MsgResult::Ok);
      if (c.unbalanced) expectUnbalanced();
      user.key(f.Grid, ui::Key::Enter);
      user.menu(f.mnuEnd);
    });
    EXPECT_TRUE(lockFree);
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// A month whose journal already holds 32 767 entries refuses the correction before its
// value is asked, with the journal's sentence.
TEST_F(OtcetWindowTest, AFullJournalRefusesTheCorrection) {
  writeMarch();
  db.put<rec::VurnOper>("\\032004\\Vurn.vur", std::vector<rec::VurnOper>(32767));
  const auto before = db.snapshot();
  open([&](FrmOtcet& f, ui::test::User& user) {
    user.gridClick(f.Grid, 1, 4);
    h.onMsgBox(titleIs("Корректировка счетов"), MsgResult::Ok);
    h.onMsgBox(textIs("В журнале операций этого месяца уже 32767 записей. Корректировка не проведена.") &&
                   titleIs("Корректировка счета") && ui::test::iconIs(ui::Icon::Warning),
               MsgResult::Ok);
    user.key(f.Grid, ui::Key::Enter);
    user.menu(f.mnuEnd);
  });
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

TEST_F(OtcetWindowTest, FailedWriteLeavesEveryFileAsItWas) {
  bool done = false;
  for (long k = 1; k < 40 && !done; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    writeMarch();
    fixtures::Db::remove(db.path("\\032004\\Vurn.vur"));
    const auto before = db.snapshot();
    open([&](FrmOtcet& f, ui::test::User& user) {
      user.gridClick(f.Grid, 1, 4);
      h.onMsgBox(titleIs("Корректировка счетов"), [&](const ui::MsgBoxRequest&) {
        fs::fault::failAt(k);
        return MsgResult::Ok;
      });
      h.onModal<core::FrmWwod1>([](core::FrmWwod1& w, ui::test::User& wu) {
        wu.key(w.Text1, ui::Key::Delete);
        wu.type(w.Text1, "1500");
        wu.click(w.Command1);
      });
      // The failure's message, or the balance message of the corrected sheet.
      h.onMsgBox(ui::test::anyBox(), MsgResult::Ok);
      user.key(f.Grid, ui::Key::Enter);
      const bool failed = fs::fault::writes() >= k;
      fs::fault::reset();
      h.forgetScripts();
      if (!failed) {
        done = true;
      } else {
        EXPECT_EQ(db.snapshot(), before);
        int errors = 0;
        for (const auto& m : h.journal().messages) errors += m.text.starts_with("Ошибка записи в базу данных!");
        EXPECT_EQ(errors, 1);
      }
      h.clearJournal();
      user.menu(f.mnuEnd);
    });
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(cell(dwig()[0], 60, 2), money(1500));
}

}  // namespace
}  // namespace reports::test

namespace reports::test {
namespace {

TEST_F(OtcetTest, UnreadableTurnoverFileIsToldAndShowsZeros) {
  fixtures::Db::makeDir(db.path("\\032004\\Dwig.dwg"));  // a folder where the file should be
  h.onMsgBox(textHas("Dwig.dwg"), MsgResult::Ok);
  open([&](FrmOtcet& f, ui::test::User& user) {
    EXPECT_EQ(f.Grid.cell(8, 1), "0.00");
    user.menu(f.mnuEnd);
  });
}

}  // namespace
}  // namespace reports::test

// The account journal of one counterpart and the summary table of a month, opened from
// the accounts window as their user opens them, and their printouts.
#include "parties/prosm_kli.h"

#include <limits>
#include "parties/prosm_kli2.h"
#include "parties/fill.h"

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "platform/base/number.h"
#include "core/records/receipt06.h"
#include "tests/parties/accounts_fixture.h"

namespace parties::test {
namespace {

using Row = std::vector<std::string>;
using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

double d(int day, int month) { return base::dateSerial(2024, month, day); }

rec::NaklSod line(std::int32_t nom, std::int32_t tow, double zenPrix, double zenOtp, double kol) {
  rec::NaklSod l;
  l.NomDok = nom;
  l.Tow = tow;
  l.ZenPrix = money(zenPrix);
  l.ZenOtp = money(zenOtp);
  l.Kol = money(kol);
  return l;
}

// A journal row: date, number, the eight amount columns from goods to bank refund, saldo,
// folder slot.
Row jrow(std::string date, std::string nom, std::vector<std::pair<int, std::string>> amounts, std::string saldo,
         std::string slot) {
  Row r(12);
  r[0] = std::move(date);
  r[1] = std::move(nom);
  for (auto& [col, text] : amounts) r[static_cast<std::size_t>(col)] = std::move(text);
  r[10] = std::move(saldo);
  r[11] = std::move(slot);
  return r;
}

class JournalTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    putCards(Party::Client, 2024, {cardSaldo(1, "  Клиент  ", 0), cardSaldo(2, "Другой", 0)});
    putKrt(Party::Client, 3, 2024,
           {krt(1, 0, 100, 0, d(1, 3)), krt(1, 1, 250, 12, d(5, 3)), krt(2, 1, 999, 13, d(5, 3)),
            krt(1, 3, 50, 7, d(6, 3)), krt(1, 7, 10, 8, d(7, 3)), krt(1, 8, 5, 9, d(8, 3)),
            krt(1, 9, 1000, 10, d(8, 3)),  // no kind of entry
            krt(1, 2, 30, 4, d(9, 3))});
    putKrt(Party::Client, 2, 2024, {krt(1, 0, 40, 0, d(1, 2)), krt(1, 1, 60, 3, d(10, 2))});
  }
  // Opens the journal of client `kod` from the accounts window of March.
  void journal(Party p, std::int32_t kod, std::function<void(FrmProsmKli2&, User&)> script) {
    accounts(p, 3, 2024, [&, kod, script](Klient3& w, User& u) {
      u.select(w.lstKli, rowOf(w.lstKli, kod));
      s.onModal<FrmProsmKli2>(script);
      u.click(w.cmdVurn);
      u.closeBox(w);
    });
  }
  void period(const std::string& reply) { answer(reply, "03"); }
};

TEST_F(JournalTest, MonthAndPeriodJournals) {
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    EXPECT_EQ(j.caption(), "Журнал операций с клиентом Клиент за 03-2024");
    EXPECT_EQ(j.windowState(), ui::WindowState::Maximized);
    EXPECT_FALSE(j.Panel3D2.visible());
    const ui::Grid& g = j.Grid;
    EXPECT_EQ(gridRow(g, 0), (Row{"Дата", " № документа", "Отпущен товар", "Возвращен товар", "Расчет наличными",
                                  "Расчет безналичными", "Увел.сальдо", "Умен.сальдо", "Возвр.нал", "Возвр.б/н",
                                  "   Сальдо", ""}));
    ASSERT_EQ(g.rows(), 8);
    // The opening row shows only the saldo; refunds raise the saldo.
    EXPECT_EQ(gridRow(g, 1), jrow("", "", {}, "100.00", ""));
    EXPECT_EQ(gridRow(g, 2), jrow("05-03", "12", {{2, "250.00"}}, "350.00", "0"));
    EXPECT_EQ(gridRow(g, 3), jrow("06-03", "7", {{4, "50.00"}}, "300.00", "0"));
    EXPECT_EQ(gridRow(g, 4), jrow("07-03", "8", {{8, "10.00"}}, "310.00", "0"));
    EXPECT_EQ(gridRow(g, 5), jrow("08-03", "9", {{9, "5.00"}}, "315.00", "0"));
    EXPECT_EQ(gridRow(g, 6), jrow("09-03", "4", {{3, "30.00"}}, "285.00", "0"));
    EXPECT_EQ(gridRow(g, 7), (Row{"ИТОГО:", "", "250.00", "30.00", "50.00", "0.00", "0.00", "0.00", "10.00", "5.00",
                                  "285.00", ""}));
    EXPECT_EQ(g.rowHeight(0), 400);
    EXPECT_EQ(g.rowHeight(6), 400);
    EXPECT_EQ(g.rowHeight(7), 500);
    EXPECT_EQ(g.colWidth(11), 5);
    EXPECT_EQ(g.colAlignment(1), ui::Align::Centre);
    EXPECT_EQ(g.colAlignment(10), ui::Align::Right);

    // From January (no folder) to March: each month restarts at its opening saldo.
    period("1");
    u.menu(j.mnuGod);
    EXPECT_EQ(j.caption(), "Журнал операций с клиентом Клиент за 03-2024");
    ASSERT_EQ(g.rows(), 10);
    EXPECT_EQ(gridRow(g, 1), jrow("01-02", "Сальдо", {}, "40.00", ""));
    EXPECT_EQ(gridRow(g, 2), jrow("10-02", "3", {{2, "60.00"}}, "100.00", "2"));
    EXPECT_EQ(gridRow(g, 3), jrow("01-03", "Сальдо", {}, "100.00", ""));
    EXPECT_EQ(gridRow(g, 4), jrow("05-03", "12", {{2, "250.00"}}, "350.00", "3"));
    EXPECT_EQ(gridRow(g, 9), (Row{"ИТОГО:", "", "310.00", "30.00", "50.00", "0.00", "0.00", "0.00", "10.00", "5.00",
                                  "285.00", ""}));
    // A first month later than the window's: March alone, laid out as a period.
    period("9");
    u.menu(j.mnuGod);
    ASSERT_EQ(g.rows(), 8);
    EXPECT_EQ(gridRow(g, 1), jrow("01-03", "Сальдо", {}, "100.00", ""));
    EXPECT_EQ(gridRow(g, 2), jrow("05-03", "12", {{2, "250.00"}}, "350.00", "3"));
    // Cancelled: unchanged.
    period("..");
    u.menu(j.mnuGod);
    EXPECT_EQ(g.rows(), 8);
    s.onMsgBox(textIs("Для просмотра товарной накладной сделайте двойной щелчок в нужной ячейке.") &&
                   titleIs("Полезный совет") && iconIs(ui::Icon::Info),
               ui::MsgResult::Ok);
    u.menu(j.mnuHelp);
    u.menu(j.mnuEnd);
  });
}

// An entry whose sum takes a total out of the money range reads sound (its declaration
// admits the sum): it is named by no window, stays listed in the journal with its own
// sum, and every total and saldo it takes out of the range is not shown: in the accounts
// window, the summary table and the journal.
TEST_F(JournalTest, AnEntryBeyondTheMoneyRangeIsLeftOutOfTheTotalsAndNamedOnce) {
  rec::KrtOper huge = krt(1, 1, 0, 13, d(6, 3));
  huge.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  putKrt(Party::Client, 3, 2024, {krt(1, 0, 100, 0, d(1, 3)), krt(1, 1, 250, 12, d(5, 3)), huge,
                                  krt(2, 1, 50, 14, d(7, 3))});
  const std::string notShown(core::kTotalBeyondRange);
  s.clearJournal();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    // The labels show the words cut to their width and marked.
    EXPECT_EQ(w.labSum1[1].caption(), "Итог не показа\u2026");
    EXPECT_EQ(w.labSum1[6].caption(), "Итог не показа\u2026");
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    EXPECT_EQ(w.labP0[1].caption(), "Итог не показан:\u2026");
    EXPECT_EQ(w.labP0[9].caption(), "Итог не показан:\u2026");

    s.onModal<FrmProsmKli>([&](FrmProsmKli& t, User& tu) {
      const ui::Grid& g = t.Grid;
      EXPECT_EQ(g.cell(2, 2), notShown);
      EXPECT_EQ(g.cell(g.rows() - 1, 2), notShown);
      EXPECT_EQ(g.cell(g.rows() - 1, 10), notShown);
      tu.menu(t.mnuEnd);
    });
    u.click(w.cmdOper);

    s.onModal<FrmProsmKli2>([&](FrmProsmKli2& j, User& ju) {
      const ui::Grid& g = j.Grid;
      ASSERT_EQ(g.rows(), 5);
      EXPECT_EQ(gridRow(g, 2), jrow("05-03", "12", {{2, "250.00"}}, "350.00", "0"));
      // Listed with its own sum; the saldo it takes out of the range is not shown.
      EXPECT_FALSE(g.cell(3, 2).empty());
      EXPECT_EQ(g.cell(3, 10), "");
      EXPECT_EQ(gridRow(g, 4), (Row{"ИТОГО:", "", notShown, "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                    notShown, ""}));
      period("3");
      ju.menu(j.mnuGod);
      EXPECT_EQ(g.cell(g.rows() - 1, 10), notShown);
      ju.menu(j.mnuEnd);
    });
    u.click(w.cmdVurn);
    u.closeBox(w);
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

// An entry within the money range on its own whose sum with another counterpart's takes
// the month's totals out of it reads sound (its declaration admits the sum): the journal
// of its own counterpart, whose sums stay in the range, shows it, sums it and names it
// nowhere.
TEST_F(JournalTest, AnEntryTheMonthsTotalsLeaveOutIsLeftOutOfTheJournalToo) {
  rec::KrtOper huge = krt(1, 1, 0, 13, d(6, 3));
  huge.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10000000);  // 1 000.00 below the top
  putKrt(Party::Client, 3, 2024,
         {krt(1, 0, 100, 0, d(1, 3)), huge, krt(1, 1, 250, 12, d(5, 3)), krt(2, 1, 5000, 14, d(7, 3))});
  s.clearJournal();
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& ju) {
    const ui::Grid& g = j.Grid;
    ASSERT_EQ(g.rows(), 5);
    EXPECT_EQ(g.cell(2, 10), "922 337 203 684 577.5807");
    EXPECT_EQ(gridRow(g, 4), (Row{"ИТОГО:", "", "922 337 203 684 727.5807", "0.00", "0.00", "0.00", "0.00", "0.00",
                                  "0.00", "0.00", "922 337 203 684 827.5807", ""}));
    // Its printout prints its amount.
    const std::vector<std::string> lines = j.PrintPartyJournal().lines;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[3].starts_with("06-03| 13|")) << lines[3];
    EXPECT_NE(lines[3].find("922"), std::string::npos) << lines[3];
    ju.menu(j.mnuEnd);
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

// An entry other than the opening holds its amount at zero or more: a payment of -100 is
// damaged, named once by each window that sums it and left out of its totals and saldo,
// while a negative opening saldo is sound.
TEST_F(JournalTest, ANegativePaymentIsLeftOutOfTheTotalsAndNamedOnce) {
  // The opening entry of a negative saldo, its amount at purchase prices the card's Sum359, 0.
  rec::KrtOper opening = krt(1, 0, -50, 0, d(1, 3));
  opening.SumSeb = rec::Cy{};
  rec::KrtOper payment = krt(1, 3, -100, 7, d(6, 3));
  payment.SumSeb = rec::Cy{};  // damaged by its amount alone
  putKrt(Party::Client, 3, 2024,
         {opening, krt(1, 1, 250, 12, d(5, 3)), payment, krt(1, 3, 40, 8, d(7, 3)), krt(2, 1, 50, 14, d(7, 3))});
  const auto named = ui::test::textHas(
                         "Kli.Krt: запись № 3 — в ней отрицательное число там, где его не может быть, запись "
                         "повреждена. Она показана в списке, но не вошла в итог: итог неполный.") &&
                     titleIs("Внимание!");
  s.onMsgBox(named, ui::MsgResult::Ok);
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.labSum1[0].caption(), "-50.00");
    EXPECT_EQ(w.labSum1[1].caption(), "300.00");
    EXPECT_EQ(w.labSum1[3].caption(), "40.00");
    EXPECT_EQ(w.labSum1[6].caption(), "210.00");
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    EXPECT_EQ(w.labP0[3].caption(), "40.00");
    EXPECT_EQ(w.labP0[9].caption(), "160.00");

    s.onMsgBox(named, ui::MsgResult::Ok);
    s.onModal<FrmProsmKli>([&](FrmProsmKli& t, User& tu) {
      const ui::Grid& g = t.Grid;
      EXPECT_EQ(g.cell(g.rows() - 1, 10), "210.00");
      tu.menu(t.mnuEnd);
    });
    u.click(w.cmdOper);

    s.onMsgBox(named, ui::MsgResult::Ok);
    s.onModal<FrmProsmKli2>([&](FrmProsmKli2& j, User& ju) {
      const ui::Grid& g = j.Grid;
      ASSERT_EQ(g.rows(), 6);
      EXPECT_EQ(gridRow(g, 1), jrow("", "", {}, "-50.00", ""));
      EXPECT_EQ(gridRow(g, 2), jrow("05-03", "12", {{2, "250.00"}}, "200.00", "0"));
      EXPECT_EQ(g.cell(3, 4), "-100.00");  // listed with its own sum, without a saldo
      EXPECT_EQ(g.cell(3, 10), "");
      EXPECT_EQ(gridRow(g, 4), jrow("07-03", "8", {{4, "40.00"}}, "160.00", "0"));
      EXPECT_EQ(gridRow(g, 5), (Row{"ИТОГО:", "", "250.00", "0.00", "40.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                    "160.00", ""}));
      ju.menu(j.mnuEnd);
    });
    u.click(w.cmdVurn);
    u.closeBox(w);
  });
}

TEST_F(JournalTest, NoEntriesGiveAnEmptyRowAndZeroTotals) {
  putKrt(Party::Client, 3, 2024, {});
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    ASSERT_EQ(j.Grid.rows(), 3);
    EXPECT_EQ(gridRow(j.Grid, 1), Row(12));
    EXPECT_EQ(gridRow(j.Grid, 2), (Row{"ИТОГО:", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                       "0.00", ""}));
    EXPECT_EQ(j.Grid.rowHeight(2), 500);
    u.menu(j.mnuEnd);
  });
}

struct DblClickCase {
  const char* name;
  Party party;
  int row, col;        // the cell double-clicked in the month journal
  const char* file;    // the lines file shown, "" when nothing opens
  std::int32_t nom;    // the note of those lines
};

class JournalDblClickTest : public JournalTest, public ::testing::WithParamInterface<DblClickCase> {};

TEST_P(JournalDblClickTest, OpensTheLinesBehindTheAmount) {
  const DblClickCase& c = GetParam();
  putCards(Party::Supplier, 2024, {cardSaldo(1, "Поставщик", 0)});
  putKrt(Party::Supplier, 3, 2024,
         {krt(1, 0, 100, 0, d(1, 3)), krt(1, 1, 250, 12, d(5, 3)), krt(1, 3, 50, 7, d(6, 3)),
          krt(1, 2, 30, 4, d(9, 3))});
  // Each file holds a note of the number asked for, told apart by its goods code.
  for (const char* f : {"Rasx5.Sod", "Prix5.Sod"}) {
    const std::int32_t tow = std::string(f) == "Rasx5.Sod" ? 1 : 2;
    db.put<rec::NaklSod>(std::string("\\032024\\") + f, {line(12, tow, 1, 2, 1), line(4, tow, 1, 2, 1)});
  }
  journal(c.party, 1, [&](FrmProsmKli2& j, User& u) {
    if (c.row < 0) {
      // The captions: the click leaves the current cell in the hidden slot column.
      u.gridDblClick(j.Grid, 0, c.col);
    } else {
      u.gridDblClick(j.Grid, c.row, c.col);
    }
    EXPECT_EQ(j.Panel3D2.visible(), std::string(c.file) != "");
    if (j.Panel3D2.visible()) {
      EXPECT_EQ(j.DocNom, c.nom);
      ASSERT_EQ(j.Grid2.rows(), 3);
      EXPECT_EQ(j.Grid2.cell(1, 0), std::string(c.file) == "Rasx5.Sod" ? "1" : "2");
      // Esc closes the panel.
      u.key(j.Grid2, ui::Key::Escape);
      EXPECT_FALSE(j.Panel3D2.visible());
    }
    u.menu(j.mnuEnd);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, JournalDblClickTest,
    ::testing::Values(DblClickCase{"ClientGoods", Party::Client, 2, 2, "Rasx5.Sod", 12},
                      DblClickCase{"ClientReturn", Party::Client, 6, 3, "Prix5.Sod", 4},
                      DblClickCase{"SupplierGoods", Party::Supplier, 2, 2, "Prix5.Sod", 12},
                      DblClickCase{"SupplierReturn", Party::Supplier, 4, 3, "Rasx5.Sod", 4},
                      // The totals row: the note of the row just above it.
                      DblClickCase{"ClientGoodsTotal", Party::Client, 7, 2, "Rasx5.Sod", 4},
                      DblClickCase{"SupplierReturnTotal", Party::Supplier, 5, 3, "Rasx5.Sod", 4},
                      DblClickCase{"CashColumn", Party::Client, 3, 4, "", 0},
                      DblClickCase{"NumberColumn", Party::Client, 2, 1, "", 0},
                      DblClickCase{"EmptyCell", Party::Client, 3, 2, "", 0},
                      DblClickCase{"OpeningRow", Party::Client, 1, 10, "", 0},
                      DblClickCase{"CaptionRow", Party::Client, -1, 2, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalTest, TheLinesOfANote) {
  rec::TowKat kat;
  kat.Kod = 1;
  kat.Naz = "  Напитки";
  db.put<rec::TowKat>("\\Kateg.24", {kat});
  rec::Towar sok, voda;
  sok.Kod = 1;
  sok.Kat = 1;
  sok.Naz = "Сок яблочный";
  voda.Kod = 2;
  voda.Kat = 5;  // beyond the categories
  voda.Naz = "Вода";
  db.put<rec::Towar>("\\Towar6.24", {sok, voda});
  db.put<rec::NaklSod>("\\032024\\Rasx5.Sod", {line(12, 1, 10, 12.5, 3), line(13, 1, 1, 1, 1), line(12, 2, 0.333, 0.5, 3),
                                              line(12, 77, 1, 1, 1) /* beyond the goods */});
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    u.gridDblClick(j.Grid, 2, 2);
    ASSERT_TRUE(j.Panel3D2.visible());
    const ui::Grid& g = j.Grid2;
    EXPECT_EQ(gridRow(g, 0), (Row{"Код_товара", "Наименование товара", "ЦенаПрихода", "Кол-во", "СуммаПрихода",
                                  "ЦенаОтпуска", "СуммаОтпуска", "СуммаНаценки"}));
    ASSERT_EQ(g.rows(), 5);
    EXPECT_EQ(gridRow(g, 1), (Row{"1", "Напитки Сок яблочный", "10.00", "3.", "30.00", "12.50", "37.50", "7.50"}));
    // Each amount rounded by itself: 0.999 → 1.00, 1.50, 0.501 → 0.50.
    EXPECT_EQ(gridRow(g, 2), (Row{"2", "", "0.333", "3.", "1.00", "0.50", "1.50", "0.50"}));
    EXPECT_EQ(gridRow(g, 3), (Row{"77", "", "1.00", "1.", "1.00", "1.00", "1.00", "0.00"}));
    EXPECT_EQ(gridRow(g, 4), (Row{"", "              ИТОГО:", "", "", "32.00", "", "40.00", "8.00"}));
    EXPECT_EQ(g.rowHeight(4), 450);
    // A note number with no lines: the captions and a totals row of zeros.
    u.click(j.Command1);
    u.gridDblClick(j.Grid, 3, 4);  // the cash column opens nothing
    EXPECT_FALSE(j.Panel3D2.visible());
    u.gridDblClick(j.Grid, 6, 3);  // return note 4: Prix5.Sod is missing
    ASSERT_TRUE(j.Panel3D2.visible());
    ASSERT_EQ(g.rows(), 2);
    EXPECT_EQ(gridRow(g, 1), (Row{"", "              ИТОГО:", "", "", "0.00", "", "0.00", "0.00"}));
    u.menu(j.mnuEnd);
  });
}

// A line of a note that cannot be reckoned with is listed without its sums, left out of
// the totals and named once while the journal is open.
TEST_F(JournalTest, ADamagedLineOfANoteIsLeftOutOfItsTotalsAndNamedOnce) {
  db.put<rec::NaklSod>("\\032024\\Rasx5.Sod", {line(12, 1, 10, 12.5, 3), line(12, 2, -1, 1, 1)});
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    s.onMsgBox(ui::test::textHas("Rasx5.Sod: строка 2 накладной № 12 — в ней отрицательное число там, где его не "
                                 "может быть, запись повреждена. Она показана в списке, но не вошла в итог: итог "
                                 "неполный.") &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.gridDblClick(j.Grid, 2, 2);
    const ui::Grid& g = j.Grid2;
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(gridRow(g, 2), (Row{"2", "", "-1.00", "1.", "", "1.00", "", ""}));
    EXPECT_EQ(gridRow(g, 3), (Row{"", "              ИТОГО:", "", "", "30.00", "", "37.50", "7.50"}));
    // Shown again: the same, named no more.
    u.click(j.Command1);
    u.gridDblClick(j.Grid, 2, 2);
    EXPECT_EQ(gridRow(g, 3), (Row{"", "              ИТОГО:", "", "", "30.00", "", "37.50", "7.50"}));
    u.menu(j.mnuEnd);
  });
}

// ---------------------------------------------------------------------------
// The summary table

class SummaryTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    putCards(Party::Client, 2024,
             {cardSaldo(1, "Альфа", 0), cardSaldo(2, "Бета", 0, d(15, 2)), cardSaldo(3, "Гамма", 0, d(10, 3)),
              cardSaldo(4, "Дельта", 0, d(5, 4))});
    putKrt(Party::Client, 3, 2024,
           {krt(0, 1, 7), krt(1, 0, 100), krt(1, 1, 50), krt(1, 5, 20), krt(1, 4, 0), krt(1, 4, 0), krt(1, 7, 3),
            krt(2, 1, 30),    // deleted before March: the totals only
            krt(9, 1, 1000),  // beyond N + 1: the totals only
            krt(-2, 3, 4),    // below 0: the totals only
            krt(1, 10, 999)});
  }
  void summary(std::function<void(FrmProsmKli&, User&)> script) {
    accounts(Party::Client, 3, 2024, [&, script](Klient3& w, User& u) {
      s.onModal<FrmProsmKli>(script);
      u.click(w.cmdOper);
      u.closeBox(w);
    });
  }
  static Row srow(const std::string& naz, std::vector<std::string> amounts, const std::string& kod) {
    Row r{base::padRight(naz, 35)};
    for (auto& a : amounts) r.push_back(std::move(a));
    r.push_back(kod);
    return r;
  }
};

TEST_F(SummaryTest, RowsTotalsAndTheJournalsItOpens) {
  summary([&](FrmProsmKli& t, User& u) {
    EXPECT_EQ(t.caption(), "Сводная таблица операций с клиентами за 03-2024");
    const ui::Grid& g = t.Grid;
    EXPECT_EQ(gridRow(g, 0), (Row{"Наименование", "Начальное сальдо", "Отпущен товар", "Возвращен товар",
                                  "Расчет наличными", "Расчет безналичными", "Увеличение сальдо", "Уменьшение сальдо",
                                  "Возврат сумм нал.", "Возврат сумм б\\н", "Конечное сальдо", "Код"}));
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(gridRow(g, 1), srow("Производство", {"0.00", "7.00", " ", " ", " ", " ", " ", " ", " ", "7.00"}, "0"));
    // Bank payments of 0.00 sum to a blank (a payment below zero is damaged).
    EXPECT_EQ(gridRow(g, 2),
              srow("Альфа", {"100.00", "50.00", " ", " ", " ", "20.00", " ", "3.00", " ", "173.00"}, "1"));
    EXPECT_EQ(gridRow(g, 3), srow("Гамма", {"0.00", " ", " ", " ", " ", " ", " ", " ", " ", "0.00"}, "3"));
    EXPECT_EQ(gridRow(g, 4), srow("Дельта", {"0.00", " ", " ", " ", " ", " ", " ", " ", " ", "0.00"}, "4"));
    EXPECT_EQ(gridRow(g, 5), (Row{"  ИТОГО:", "100.00", "1 087.00", "0.00", "4.00", "0.00", "20.00", "0.00", "3.00",
                                  "0.00", "1 206.00", ""}));
    EXPECT_EQ(g.rowHeight(4), 400);
    EXPECT_EQ(g.rowHeight(5), 500);
    EXPECT_TRUE(g.colHidden(11));

    // A row opens its counterpart's journal; the totals row the production's.
    s.onModal<FrmProsmKli2>([](FrmProsmKli2& j, User& u) {
      EXPECT_EQ(j.caption(), "Журнал операций с клиентом Альфа за 03-2024");
      u.menu(j.mnuEnd);
    });
    u.gridDblClick(t.Grid, 2, 0);
    s.onModal<FrmProsmKli2>([](FrmProsmKli2& j, User& u) {
      EXPECT_EQ(j.caption(), "Журнал операций с клиентом Производство за 03-2024");
      EXPECT_EQ(j.Grid.cell(1, 2), "7.00");
      u.menu(j.mnuEnd);
    });
    u.gridDblClick(t.Grid, 5, 3);
    // The captions open nothing.
    u.gridDblClick(t.Grid, 0, 4);
    s.onMsgBox(textIs("Для просмотра операций с конкретным клиентом сделайте двойной щелчок на нужной строке.\r") &&
                   titleIs("Дополнительные возможности"),
               ui::MsgResult::Ok);
    u.menu(t.mnuHelp);
    u.menu(t.mnuEnd);
  });
}

TEST_F(SummaryTest, AMonthWithoutEntries) {
  putKrt(Party::Client, 3, 2024, {});
  putCards(Party::Supplier, 2024, {cardSaldo(1, "Поставщик", 0)});
  accounts(Party::Supplier, 3, 2024, [&](Klient3& w, User& u) {
    s.onModal<FrmProsmKli>([](FrmProsmKli& t, User& u) {
      EXPECT_EQ(t.caption(), "Сводная таблица операций с поставщиками за 03-2024");
      EXPECT_EQ(t.Grid.cell(0, 2), "Принят товар");
      ASSERT_EQ(t.Grid.rows(), 4);
      EXPECT_EQ(gridRow(t.Grid, 2), srow("Поставщик", {"0.00", " ", " ", " ", " ", " ", " ", " ", " ", "0.00"}, "1"));
      EXPECT_EQ(gridRow(t.Grid, 3), (Row{"  ИТОГО:", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                         "0.00", "0.00", ""}));
      u.menu(t.mnuEnd);
    });
    u.click(w.cmdOper);
    u.closeBox(w);
  });
}

// ---------------------------------------------------------------------------
// Printouts

TEST_F(JournalTest, JournalPrintout) {
  putKrt(Party::Client, 3, 2024, {krt(1, 0, 100, 0, d(1, 3)), krt(1, 1, 250, 12, d(5, 3))});
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    const PrintList p = j.PrintPartyJournal();
    EXPECT_EQ(p.vidPech, 36);
    EXPECT_EQ(p.fontSize, 9);
    EXPECT_TRUE(p.fontUnderline);
    const std::string z = "     0.00|";
    EXPECT_EQ(p.lines,
              (std::vector<std::string>{
                  std::string(17, ' ') + "Журнал операций с клиентом Клиент за 03-2024",
                  "Дата | № |Отпущен тов|Возвраще|Расчет на|Расчет бе|Увел.саль|Умен.саль|Возвр.нал|Возвр.б/н|      Сальдо|",
                  "     |   |           |        |         |         |         |         |         |         |      100.00|",
                  "05-03| 12|     250.00|        |         |         |         |         |         |         |      350.00|",
                  "ИТОГО|   |     250.00|    0.00|" + z + z + z + z + z + z + "      350.00|"}));
    for (std::size_t i = 1; i < p.lines.size(); ++i) EXPECT_EQ(base::charCount(p.lines[i]), 104u) << i;
    // "Печать" hands the journal to the list preview.
    const Previewed shown = previewed([&] { u.menu(j.mnuPrint); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.kind, "36");
    EXPECT_EQ(shown.font.name, "Courier New Cyr");
    EXPECT_EQ(shown.font.size, 9);
    EXPECT_FALSE(shown.font.bold);
    EXPECT_TRUE(shown.font.underline);
    EXPECT_EQ(shown.lines, p.lines);
    EXPECT_FALSE(j.Panel3D2.visible());
    u.menu(j.mnuEnd);
  });
  // A number never loses digits: its column is widened for the whole printout.
  putKrt(Party::Client, 3, 2024, {krt(1, 3, 1234567.89, 1234, d(6, 3))});
  journal(Party::Client, 1, [&](FrmProsmKli2& j, User& u) {
    const PrintList p = j.PrintPartyJournal();
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(base::left(p.lines[1], 11), "Дата | № д|");
    EXPECT_EQ(p.lines[2], "06-03|1234|" + std::string(11, ' ') + "|" + std::string(8, ' ') + "|1234567.89|" +
                              rep(std::string(9, ' ') + "|", 5) + " -1234567.89|");
    for (std::size_t i = 1; i < p.lines.size(); ++i) EXPECT_EQ(base::charCount(p.lines[i]), 106u) << i;
    u.menu(j.mnuEnd);
  });
}

TEST_F(SummaryTest, SummaryPrintout) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Очень длинное название клиента", 0)});
  putKrt(Party::Client, 3, 2024, {krt(1, 0, 5), krt(1, 3, 2.5), krt(1, 6, 1)});
  summary([&](FrmProsmKli& t, User& u) {
    const PrintList p = t.PrintSummaryTable();
    EXPECT_EQ(p.vidPech, 37);
    EXPECT_EQ(p.fontSize, 8);
    EXPECT_TRUE(p.fontUnderline);
    EXPECT_EQ(p.lines, (std::vector<std::string>{
                           std::string(36, ' ') + "Сводная таблица операций с клиентами за 03-2024",
                           " Время распечатки: 15-01-24 09:00" + std::string(116, ' '),
                           "     КЛИЕНТ            НАЧ.САЛЬДО  ОТПУСК_ТОВАРА   ВОЗВРАТ  РАСЧЕТ_НАЛ. РАСЧЕТ_Б/Н  САЛЬДО "
                           "       ",
                           "Производство        |          0.00|           |           |           |           |          0.00",
                           "Очень длинное назван|          5.00|           |           |       2.50|           |          1.50",
                           "  ИТОГО:            |          5.00|       0.00|       0.00|       2.50|       0.00|          1.50"}));
    for (std::size_t i = 2; i < p.lines.size(); ++i) EXPECT_EQ(base::charCount(p.lines[i]), 98u) << i;
    // "Печать" hands the table to the list preview.
    const Previewed shown = previewed([&] { u.menu(t.mnuPrint); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.kind, "37");
    EXPECT_EQ(shown.font.name, "Courier New Cyr");
    EXPECT_NEAR(shown.font.size, 8, 0.5);  // the nearest size the font has
    EXPECT_FALSE(shown.font.bold);
    EXPECT_TRUE(shown.font.underline);
    EXPECT_EQ(shown.lines, p.lines);
    u.menu(t.mnuEnd);
  });
  putKrt(Party::Client, 3, 2024, {krt(1, 1, 1234567.89)});
  summary([&](FrmProsmKli& t, User& u) {
    const PrintList p = t.PrintSummaryTable();
    EXPECT_EQ(p.lines[2], "     КЛИЕНТ            НАЧ.САЛЬДО   ОТПУСК_ТОВАРА   ВОЗВРАТ  РАСЧЕТ_НАЛ. РАСЧЕТ_Б/Н  САЛЬДО        ");
    EXPECT_EQ(p.lines[4], "Очень длинное назван|          0.00|1 234 567.89|           |           |           |  1 234 567.89");
    for (std::size_t i = 2; i < p.lines.size(); ++i) EXPECT_EQ(base::charCount(p.lines[i]), 99u) << i;
    u.menu(t.mnuEnd);
  });
}

// The amounts of the accounts windows are written from their ticks: the same texts as the
// "#,##0.00##" format of their value gives, on both separators.
TEST(AmountText, SameAsTheFormatOfTheValue) {
  const std::int64_t ticks[] = {0,           1,           -1,          50,           99,
                                100,         12345,       -12345,      10000,        -10000,
                                1234567890,  -1234567890, 9999999,     100000000000, 999999999999999,
                                -999999999999999, 1000000000000000, -1000000000000000, 922337203685477580,
                                INT64_MIN + 1};
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const std::int64_t t : ticks) {
      const rec::Cy v = rec::Cy::fromTicks(t);
      // Past 15 significant digits the amount's own digits, which its double has lost.
      if (t >= 1'000'000'000'000'000 || t <= -1'000'000'000'000'000) continue;
      EXPECT_EQ(amountText(v), base::format(v.toDouble(), "#,##0.00##")) << t << " " << sep;
    }
  }
  base::setDecimalSeparator(',');
  EXPECT_EQ(amountText(rec::Cy::fromTicks(-12345678950)), "-1 234 567,895");
  EXPECT_EQ(amountText(rec::Cy::fromTicks(5)), "0,0005");
  base::resetDecimalSeparator();
}

}  // namespace
}  // namespace parties::test

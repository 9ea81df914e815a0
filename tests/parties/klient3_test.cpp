// The accounts window of a month: its list and month table, the period spinners,
// deletion and restoration of a counterpart, and the saldo corrections.
#include "parties/klient3.h"

#include <algorithm>
#include <limits>

#include "core/damaged.h"
#include "core/as_read.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/lock.h"
#include "core/turnover.h"
#include "parties/priem_post_window.h"
#include "platform/fs/path.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/parties/accounts_fixture.h"

namespace parties::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

std::vector<std::string> captions(const ui::ControlArray<ui::Label>& a) {
  std::vector<std::string> out;
  for (const ui::Label* l : a.elements()) out.push_back(l->caption());
  return out;
}

class Klient3Test : public AccountsTest {};

TEST_F(Klient3Test, ListAndMonthTable) {
  putCards(Party::Client, 2024,
           {cardSaldo(1, "Бета", 100), cardSaldo(2, "Альфа", 0, base::dateSerial(2024, 2, 1)),
            cardSaldo(3, "Гамма", 0.01)});
  putKrt(Party::Client, 3, 2024,
         {krt(1, 0, 50), krt(1, 1, 200), krt(1, 3, 30), krt(1, 7, 5),
          krt(0, 1, 999),         // production: not a client of this list
          krt(-4, 1, 999),        // a code below 1
          krt(5, 1, 77),          // beyond N + 1: the totals only
          krt(4, 2, 11),          // N + 1: no card, counted
          krt(1, 9, 1000), krt(1, 12, 1000), krt(1, -1, 1000),  // no kind of entry
          krt(3, 4, 2)});
  putKrt(Party::Client, 2, 2024, {krt(1, 0, 7), krt(1, 1, 3)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.caption(), "Просмотр операций с клиентами (счет 62)");
    EXPECT_EQ(w.LabMes.caption(), "03");
    EXPECT_EQ(w.LabGod.caption(), "2024");
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Альфа", "0.00", true), row("Бета", "100.00"),
                                                         row("Гамма", "0.01")}));
    EXPECT_EQ(w.labAllKol.caption(), "3");

    u.select(w.lstKli, rowOf(w.lstKli, 1));
    EXPECT_EQ(w.panKli.caption(), "Бета");
    EXPECT_EQ(w.LabKod.caption(), "1");
    EXPECT_EQ(w.labSaldo.caption(), "100.00");
    EXPECT_EQ(w.labSkid.caption(), "Скидки: Разовые Накопит.");
    EXPECT_EQ(captions(w.labP0), (std::vector<std::string>{"50.00", "200.00", "0.00", "30.00", "0.00", "0.00", "0.00",
                                                          "5.00", "0.00", "225.00"}));
    // Totals: opening, goods, returns, cash less cash refunds, bank less bank refunds,
    // increases less decreases, closing.
    EXPECT_EQ(captions(w.labSum1),
              (std::vector<std::string>{"50.00", "277.00", "11.00", "25.00", "2.00", "0.00", "289.00"}));
    EXPECT_FALSE(w.cmdDelPost.visible());  // a balance of 100

    u.select(w.lstKli, rowOf(w.lstKli, 3));
    EXPECT_FALSE(w.cmdDelPost.visible());  // 0.01 is a balance too
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    EXPECT_TRUE(w.cmdDelPost.visible());
    EXPECT_EQ(w.cmdDelPost.caption(), "Восстановить");
    EXPECT_EQ(w.labDat2.caption(), "01.02.2024");

    // A month step inside the year reads the month's entries but not the cards: the
    // saldo written meanwhile by another workstation shows only after a reload.
    putCards(Party::Client, 2024,
             {cardSaldo(1, "Бета", 555), cardSaldo(2, "Альфа", 0, base::dateSerial(2024, 2, 1)),
              cardSaldo(3, "Гамма", 0.01)});
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "02");
    EXPECT_EQ(w.labSaldo.caption(), "100.00");
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 1)), row("Бета", "100.00"));
    EXPECT_EQ(w.labP0[9].caption(), "10.00");
    EXPECT_EQ(w.labSum1[6].caption(), "10.00");

    // Ticking the box reloads without the deleted card.
    u.click(w.chkShowDel);
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Бета", "555.00"), row("Гамма", "0.01")}));
    EXPECT_EQ(w.labAllKol.caption(), "2");
    EXPECT_EQ(w.labSaldo.caption(), "555.00");  // the chosen client stays chosen
    s.onMsgBox(textIs("Общее количество клиентов в списке") && titleIs("Пояснение"), ui::MsgResult::Ok);
    u.click(w.labAllKol);
    u.closeBox(w);
  });
}

// A figure on a label is shown whole where the label holds it, otherwise its beginning
// with a mark where it is cut; the list's saldo takes the blanks of the name's column and
// shows the saldo just stored, also after another client was chosen.
TEST_F(Klient3Test, FiguresAreShownWholeOrMarkedAndTheListShowsTheSaldoStored) {
  putCards(Party::Client, 2024,
           {cardSaldo(1, "Бета", 1000), cardSaldo(2, "Альфа", 0), cardSaldo(3, "Гамма", 600002181724.67)});
  putKrt(Party::Client, 3, 2024, {krt(1, 1, 600002181724.67)});
  const std::string whole = "600 002 181 724.67";
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 3)), base::padRight("Гамма", 30) + whole);
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    const ui::FontMetrics& m = ui::app().metrics();
    struct Case {
      const char* label;
      const ui::Label& l;
    } cases[] = {{"Отпущен товар", w.labSum1[1]}, {"Сальдо на конец месяца", w.labSum1[6]}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      const std::string shown = c.l.caption();
      EXPECT_LE(m.textWidth(c.l.font(), shown), c.l.width()) << shown;
      ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
      const std::string kept = shown.substr(0, shown.size() - std::string("\u2026").size());
      EXPECT_TRUE(whole.starts_with(kept)) << shown;
      EXPECT_GE(base::charCount(kept), 3u) << shown;
    }
    EXPECT_EQ(w.labSum1[0].caption(), "0.00");  // a figure the label holds, whole

    s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
    answer("400");
    s.onMsgBox(textIs("Новое сальдо 400.00\rЗаписать?"), ui::MsgResult::Ok);
    u.click(w.cmdSaldo);
    EXPECT_EQ(w.labSaldo.caption(), "400.00");
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 1)), row("Бета", "400.00"));
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    EXPECT_EQ(w.labSaldo.caption(), "400.00");
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 1)), row("Бета", "400.00"));
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, money(400));
}

TEST_F(Klient3Test, SaldoCorrectedToZeroOffersTheDeletion) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Гамма", 0.01)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_FALSE(w.cmdDelPost.visible());
    s.onMsgBox(textHas("Изменить сальдо?") && titleIs("Внимание!"), ui::MsgResult::Yes);
    answer("0", "0.01");
    s.onMsgBox(textIs("Новое сальдо 0.00\rЗаписать?") && titleIs("Изменение сальдо"), ui::MsgResult::Ok);
    u.click(w.cmdSaldo);
    EXPECT_EQ(w.labSaldo.caption(), "0.00");
    EXPECT_TRUE(w.cmdDelPost.visible());
    EXPECT_EQ(w.cmdDelPost.caption(), "Удалить");
    EXPECT_EQ(w.labP0[6].caption(), "0.01");  // the decrease, in the working month shown
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, money(0));
}

// A saldo typed key by key into the input box is stored to the kopeck across the money
// range, a minus included, and the confirming box shows what is stored.
TEST_F(Klient3Test, TypedSaldoIsStoredAsTyped) {
  struct Case {
    std::string typed;
    std::int64_t ticks;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"128.62", 1286200, "128.62"},
      {"600000000000.06", 6000000000000600, "600 000 000 000.06"},
      {"-0.01", -100, "-0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    putCards(Party::Client, 2024, {cardSaldo(1, "Гамма", 0)});
    accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
      s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
      answer(c.typed, "0");
      s.onMsgBox(textIs("Новое сальдо " + c.shown + "\rЗаписать?"), ui::MsgResult::Ok);
      u.click(w.cmdSaldo);
      EXPECT_EQ(w.labSaldo.caption(), c.shown);
      u.closeBox(w);
    });
    EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, rec::Cy::fromTicks(c.ticks));
  }
}

TEST_F(Klient3Test, NoCardsAndNoMonthFolder) {
  s.onMsgBox(textIs("Нет поставщиков!") && iconIs(ui::Icon::Warning) && titleIs("Внимание!"), ui::MsgResult::Ok);
  accounts(Party::Supplier, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.caption(), "Просмотр операций с поставщиками (счет 60)");
    EXPECT_FALSE(w.labSkid.visible());
    EXPECT_EQ(w.labP0Title[1].caption(), "   Принят  товар");
    EXPECT_EQ(w.lstKli.listCount(), 0);
    EXPECT_FALSE(w.cmdEdit.visible());
    u.closeBox(w);
  });
  s.onMsgBox(textIs("За этот месяц данных нет!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  accounts(Party::Client, 4, 2023, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.lstKli.listCount(), 0);
    u.closeBox(w);
  });
  // A torn card file counts its whole cards only.
  putCards(Party::Client, 2024, {cardSaldo(1, "Один", 1), cardSaldo(2, "Два", 2)});
  fixtures::Db::writeBytes(db.path("Klient2.24"), fixtures::Db::readBytes(db.path("Klient2.24")).substr(0, 450 + 200));
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Один", "1.00")}));
    u.closeBox(w);
  });
}

TEST_F(Klient3Test, SearchAndEdit) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Бета", 100), cardSaldo(2, "Ёлка", 0), cardSaldo(3, "Гамма", 7.25)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    // The whole row is searched, letter case and Ё ignored, from the first row.
    answer("ёЛК", "");
    u.click(w.cmdFind);
    EXPECT_EQ(w.TekKod, 2);
    answer("7.25", "ёЛК");
    u.click(w.cmdFind);
    EXPECT_EQ(w.TekKod, 3);
    answer("Омега");
    const int beeps = s.journal().beeps;
    u.click(w.cmdFind);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_EQ(w.TekKod, 3);
    answer("..", "Омега");
    u.click(w.cmdFind);
    // The card window edits the chosen card; the list is read again.
    s.onModal<FrmPriemPost>([](FrmPriemPost& c, User& u) {
      EXPECT_EQ(c.caption(), "Редактирование данных клиента");
      c.Text1[0].setText("");
      u.type(c.Text1[0], "Гамма-2");
      u.click(c.cmdSave);
    });
    u.click(w.cmdEdit);
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 3)), row("Гамма-2", "7.25"));
    EXPECT_EQ(w.panKli.caption(), "Гамма-2");
    EXPECT_EQ(core::g().TekKli, 3);
    u.closeBox(w);
  });
}

TEST_F(Klient3Test, MonthSumsOfTornAndMissingFiles) {
  putKrt(Party::Client, 3, 2024, {krt(1, 1, 10), krt(2, 6, 4)});
  const std::string path = db.path("032024/Kli.Krt");
  fixtures::Db::writeBytes(path, fixtures::Db::readBytes(path) + std::string(20, '\x7f'));  // a torn tail
  core::DamagedRecords damaged;
  const MonthSums sums = SumKrt(path, 2, 1, damaged);
  EXPECT_EQ(sums.total[1], money(10));
  EXPECT_EQ(sums.total[9], money(6));
  EXPECT_EQ(sums.of(2)[9], money(-4));
  EXPECT_EQ(sums.of(3)[9], money(0));
  EXPECT_EQ(sums.of(-1)[9], money(0));
  const MonthSums none = SumKrt(db.path("032024/Post.Krt"), 2, 1, damaged);
  EXPECT_EQ(none.total, Slots{});
  EXPECT_FALSE(fixtures::Db::exists(db.path("032024/Post.Krt")));  // reading creates nothing
  EXPECT_TRUE(damaged.empty());
}

// An entry that cannot be reckoned with is left out of the totals and of its code's row
// alike and named by its record; sums the sound entries would take out of the money range
// are marked beyond in the totals and in the row, no entry named.
TEST_F(Klient3Test, MonthSumsLeaveOutTheDamagedAndMarkWhatLeavesTheRange) {
  const auto ticks = [](std::int32_t kontr, std::int16_t vid, std::int64_t t) {
    rec::KrtOper e = krt(kontr, vid, 0);
    e.Sum = rec::Cy::fromTicks(t);
    e.SumSeb = rec::Cy{};
    return e;
  };
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  putKrt(Party::Client, 3, 2024,
         {krt(1, 1, 10),           // 1: sound
          ticks(1, 3, -50000),     // 2: a payment below zero: damaged in sign
          ticks(2, 0, kBottom),    // 3: an opening at the bottom: no negative in money
          ticks(2, 1, kTop),       // 4: sound, at the top
          ticks(2, 1, kTop),       // 5: sound; with 4 beyond the range
          krt(1, 6, 4)});          // 6: sound
  core::DamagedRecords damaged;
  const MonthSums sums = SumKrt(db.path("032024/Kli.Krt"), 2, 1, damaged);
  EXPECT_EQ(damaged.names(), (std::vector<std::string>{core::recordName(2), core::recordName(3)}));
  EXPECT_TRUE(sums.totalBeyond[1]);
  EXPECT_TRUE(sums.kodBeyond[2][1]);
  EXPECT_TRUE(sums.totalBeyond[9]);
  EXPECT_EQ(sums.total[1], rec::Cy{});  // not shown
  EXPECT_FALSE(sums.kodBeyond[1][1]);
  EXPECT_EQ(sums.of(1)[1], money(10));
  EXPECT_EQ(sums.of(1)[3], money(0));   // the damaged payment is in no row
  EXPECT_EQ(sums.total[3], money(0));   // nor in the totals
  EXPECT_EQ(sums.of(1)[9], money(6));
  EXPECT_EQ(sums.total[6], money(4));
  EXPECT_FALSE(sums.totalBeyond[6]);
  EXPECT_EQ(sums.net[2], money(-4));
  EXPECT_FALSE(sums.netBeyond[2]);
  EXPECT_EQ(sums.of(2)[0], money(0));   // the opening at the bottom is left out of its row
}

// ---------------------------------------------------------------------------
// The period

struct PeriodCase {
  const char* name;
  int mes, god;            // shown when opened
  enum Spin { YearUp, YearDown, MonthUp, MonthDown } spin;
  int newMes, newGod;      // shown afterwards
  bool reload;             // the cards were read again
  bool folderMissing = false;
};

class PeriodTest : public AccountsTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTest, SpinnersMoveThePeriod) {
  const PeriodCase& c = GetParam();
  folder(c.mes, c.god);
  if (!c.folderMissing) folder(c.newMes, c.newGod);
  for (int y : {c.god, c.newGod}) putCards(Party::Client, y, {cardSaldo(1, "Клиент", 1)});
  accounts(Party::Client, c.mes, c.god, [&](Klient3& w, User& u) {
    ASSERT_EQ(w.lstKli.listCount(), 1);
    for (int y : {c.god, c.newGod}) putCards(Party::Client, y, {cardSaldo(1, "Клиент", 2)});
    if (c.folderMissing) s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    switch (c.spin) {
      case PeriodCase::YearUp: u.spinUp(w.spnGod); break;
      case PeriodCase::YearDown: u.spinDown(w.spnGod); break;
      case PeriodCase::MonthUp: u.spinUp(w.spnMes); break;
      case PeriodCase::MonthDown: u.spinDown(w.spnMes); break;
    }
    EXPECT_EQ(w.LabMes.caption(), mesText(c.newMes));
    EXPECT_EQ(w.LabGod.caption(), godText(c.newGod));
    EXPECT_EQ(w.lstKli.list(0), row("Клиент", c.reload ? "2.00" : "1.00"));
    EXPECT_TRUE(w.lstKli.hasFocus());
    u.closeBox(w);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, PeriodTest,
    ::testing::Values(PeriodCase{"YearUpIntoTheWorkingYearStopsAtItsMonth", 12, 2023, PeriodCase::YearUp, 3, 2024, true},
                      PeriodCase{"YearUpFromAnEarlierMonth", 2, 2023, PeriodCase::YearUp, 2, 2024, true},
                      PeriodCase{"YearUpInTheWorkingYearDoesNothing", 1, 2024, PeriodCase::YearUp, 1, 2024, false},
                      PeriodCase{"MonthDownFromJanuary", 1, 2024, PeriodCase::MonthDown, 12, 2023, true},
                      PeriodCase{"MonthDownInTheYear", 3, 2024, PeriodCase::MonthDown, 2, 2024, false},
                      PeriodCase{"YearDownBelow1997", 5, 1997, PeriodCase::YearDown, 12, 1997, true},
                      PeriodCase{"MonthUpAtTheWorkingMonthDoesNothing", 3, 2024, PeriodCase::MonthUp, 3, 2024, false},
                      PeriodCase{"MonthUpFromDecember", 12, 2023, PeriodCase::MonthUp, 1, 2024, true},
                      PeriodCase{"MonthUpInTheWorkingYear", 2, 2024, PeriodCase::MonthUp, 3, 2024, false},
                      // A month without data: the period moves, the list keeps what it showed.
                      PeriodCase{"MissingMonthMovesThePeriodAndKeepsTheList", 3, 2024, PeriodCase::MonthDown, 2, 2024,
                                 false, true},
                      PeriodCase{"MissingYearMovesThePeriodAndKeepsTheList", 1, 2024, PeriodCase::MonthDown, 12, 2023,
                                 false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The spinner steps past a month without data to the month before it, which shows its
// own month table.
TEST_F(AccountsTest, MonthSpinnerStepsPastAMonthWithoutData) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 0)});
  putKrt(Party::Client, 3, 2024, {krt(1, 1, 30)});
  putKrt(Party::Client, 1, 2024, {krt(1, 1, 10)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.labP0[1].caption(), "30.00");
    s.onMsgBox(textIs("За этот месяц данных нет!") && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "02");
    EXPECT_EQ(w.labP0[1].caption(), "30.00") << "the card keeps what it showed";
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "01");
    EXPECT_EQ(w.labP0[1].caption(), "10.00");
    // And back up through the missing month to the working one.
    s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    u.spinUp(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "02");
    u.spinUp(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "03");
    EXPECT_EQ(w.labP0[1].caption(), "30.00");
    u.closeBox(w);
  });
}

// Stepping from an earlier year into a working-year month without data leaves the
// earlier year's cards in the window: they offer neither deletion nor a correction.
TEST_F(AccountsTest, CardsOfAnEarlierYearUnderAWorkingYearPeriodAreNotWritten) {
  folder(12, 2023);
  putCards(Party::Client, 2023, {cardSaldo(1, "Старый", 0)});
  putCards(Party::Client, 2024, {cardSaldo(1, "Новый", 0)});
  const auto before = db.snapshot();
  accounts(Party::Client, 12, 2023, [&](Klient3& w, User& u) {
    EXPECT_FALSE(w.cmdDelPost.visible());
    EXPECT_FALSE(w.cmdSaldo.enabled());
    s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    u.spinUp(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "01");
    EXPECT_EQ(w.LabGod.caption(), "2024");
    EXPECT_EQ(w.panKli.caption(), "Старый");
    u.select(w.lstKli, 0);
    EXPECT_FALSE(w.cmdDelPost.visible());
    EXPECT_FALSE(w.cmdSaldo.enabled());
    u.closeBox(w);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// A step into another year through a month without data keeps the cards shown; the
// next month of that year, with data, shows that year's cards and saldo beside its own
// month table, whichever way the period went.
TEST_F(AccountsTest, TheNextMonthAfterAMissingOneShowsTheCardsOfItsOwnYear) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Новый", 2)});
  putCards(Party::Client, 2023, {cardSaldo(1, "Старый", 1)});
  putKrt(Party::Client, 1, 2024, {krt(1, 1, 10)});
  putKrt(Party::Client, 11, 2023, {krt(1, 1, 20)});
  accounts(Party::Client, 1, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.lstKli.list(0), row("Новый", "2.00"));
    s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.LabGod.caption(), "2023");
    EXPECT_EQ(w.lstKli.list(0), row("Новый", "2.00")) << "a month without data leaves the window as it was";
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.LabMes.caption(), "11");
    EXPECT_EQ(w.lstKli.list(0), row("Старый", "1.00"));
    EXPECT_EQ(w.panKli.caption(), "Старый");
    EXPECT_EQ(w.labSaldo.caption(), "1.00");
    EXPECT_EQ(w.labP0[1].caption(), "20.00");
    // Up again: into the year shown through December without data, and on to January.
    s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    u.spinUp(w.spnMes);
    u.spinUp(w.spnMes);
    EXPECT_EQ(w.LabGod.caption(), "2024");
    EXPECT_EQ(w.lstKli.list(0), row("Новый", "2.00"));
    u.closeBox(w);
  });
  // Down a year into December without data, then a month down to November.
  accounts(Party::Client, 1, 2024, [&](Klient3& w, User& u) {
    s.onMsgBox(textIs("За этот месяц данных нет!"), ui::MsgResult::Ok);
    u.spinDown(w.spnGod);
    EXPECT_EQ(w.LabMes.caption(), "12");
    EXPECT_EQ(w.lstKli.list(0), row("Новый", "2.00"));
    u.spinDown(w.spnMes);
    EXPECT_EQ(w.lstKli.list(0), row("Старый", "1.00"));
    EXPECT_EQ(w.labP0[1].caption(), "20.00");
    u.closeBox(w);
  });
}

// ---------------------------------------------------------------------------
// Deletion and restoration

class DeleteTest : public AccountsTest {
 protected:
  // A chain of three statistics rows of client 1: 1 → 3 → 2.
  void putChain() {
    std::vector<rec::StatTow> rows(3);
    const std::int32_t next[] = {3, 0, 2}, prev[] = {0, 3, 1}, tow[] = {10, 30, 20};
    for (int i = 0; i < 3; ++i) {
      rows[i].Nom = i + 1;
      rows[i].Kontr = 1;
      rows[i].Tow = tow[i];
      rows[i].Next = next[i];
      rows[i].Prev = prev[i];
    }
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
  }
  void deleteQuestion(const char* name) {
    s.onMsgBox(textIs("Внимание! Восстановить статистику покупок после удаления будет невозможно!\rУдалить клиента?") &&
                   titleIs(name),
               ui::MsgResult::Ok);
  }
};

TEST_F(DeleteTest, AnOrderOfTheClientForbidsTheDeletion) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0), cardSaldo(2, "Второй", 0)});
  rec::ZakSha counter, order;
  counter.Nom = 7;
  counter.Kontr = 1;  // the numbering record is no order
  order.Nom = 1;
  order.Kontr = 2;
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, order});
  const auto before = db.snapshot();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    s.onMsgBox(textIs("У клиента есть заказ, который сначала надо удалить!\r('Операции с товаром' -> 'Прочие' -> "
                      "'Заказы')") &&
                   iconIs(ui::Icon::Error) && titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.cmdDelPost.caption(), "Удалить");
    // The numbering record names client 1, which has no order.
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    deleteQuestion("Первый");
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.cmdDelPost.caption(), "Восстановить");
    u.closeBox(w);
  });
  EXPECT_NE(cards(Party::Client, 2024)[0].DataUdal, 0);
  EXPECT_EQ(cards(Party::Client, 2024)[1].DataUdal, 0);
}

TEST_F(DeleteTest, DeletionFreesTheWholeChainAndKeepsTheDeletionDate) {
  rec::Kontragent k = cardSaldo(1, "Первый", 0);
  k.StatHead = 1;
  putCards(Party::Client, 2024, {k, cardSaldo(2, "Второй", 0)});
  putChain();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    u.click(w.chkShowDel);
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    deleteQuestion("Первый");
    u.click(w.cmdDelPost);
    // With the box ticked the row goes at once.
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Второй", "0.00")}));
    EXPECT_EQ(w.labDat2.caption(), "15-03-2024");
    // Clear: the row stays as it was and the button restores.
    u.click(w.chkShowDel);
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    deleteQuestion("Второй");
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.lstKli.list(rowOf(w.lstKli, 2)), row("Второй", "0.00"));
    EXPECT_EQ(w.cmdDelPost.caption(), "Восстановить");
    EXPECT_TRUE(w.cmdDelPost.visible());
    u.closeBox(w);
  });
  const auto after = cards(Party::Client, 2024);
  EXPECT_EQ(after[0].DataUdal, base::dateSerial(2024, 3, 15));
  EXPECT_EQ(after[0].StatHead, 0);
  EXPECT_EQ(after[1].DataUdal, base::dateSerial(2024, 3, 15));
  for (const rec::StatTow& r : db.get<rec::StatTow>("\\Stat\\KliSta2.dat")) EXPECT_EQ(r.Tow, 0);
  std::vector<std::int32_t> freed;
  for (const rec::DelNom& d : db.get<rec::DelNom>("\\Stat\\KliSta2.Del")) freed.push_back(d.Nom);
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(freed, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(DeleteTest, ABalanceGivenElsewhereAfterTheReloadRefusesTheDeletion) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    ASSERT_TRUE(w.cmdDelPost.visible());
    putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 40)});  // another workstation's sale
    deleteQuestion("Первый");
    s.onMsgBox(textIs(core::changedMeanwhileText("клиент «Первый» (запись № 1)")) && titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(w.cmdDelPost);
    EXPECT_FALSE(w.cmdDelPost.visible());
    EXPECT_EQ(w.labSaldo.caption(), "40.00");
    // So does an order taken elsewhere while the question was open.
    putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0)});
    u.click(w.chkShowDel);  // reload
    ASSERT_TRUE(w.cmdDelPost.visible());
    s.onMsgBox(textHas("Удалить клиента?"), [&](const ui::MsgBoxRequest&) {
      rec::ZakSha counter, order;
      order.Nom = 1;
      order.Kontr = 1;
      db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, order});
      return ui::MsgResult::Ok;
    });
    s.onMsgBox(textHas("У клиента есть заказ"), ui::MsgResult::Ok);
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.cmdDelPost.caption(), "Удалить");
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].DataUdal, 0);
}

TEST_F(DeleteTest, AnotherWorkstationHoldingTheLockLeavesTheCard) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0)});
  const auto before = db.snapshot();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    deleteQuestion("Первый");
    {
      BusyDatabase busy(*this);
      u.click(w.cmdDelPost);
    }
    EXPECT_EQ(w.cmdDelPost.caption(), "Удалить");
    EXPECT_EQ(w.labDat2.caption(), "");
    u.closeBox(w);
  });
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(DeleteTest, RestoreWantsADate) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0, base::dateSerial(2024, 3, 1))});
  const auto before = db.snapshot();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    ASSERT_EQ(w.cmdDelPost.caption(), "Восстановить");
    const auto restoreQuestion = textIs(
        "Первый\rДатой ввода будет установлена текущая дата для предоставления возможности замены его новым. "
        "Восстановить?") && titleIs("Восстановление");
    // Not a date: a beep, and the card stays deleted.
    s.onMsgBox(restoreQuestion, ui::MsgResult::Ok);
    answer("31-02-2024", "15-03-2024");
    const int beeps = s.journal().beeps;
    u.click(w.cmdDelPost);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_EQ(db.snapshot(), before);
    // Cancelled questions write nothing either.
    s.onMsgBox(restoreQuestion, ui::MsgResult::Cancel);
    u.click(w.cmdDelPost);
    s.onMsgBox(restoreQuestion, ui::MsgResult::Ok);
    answer("..");
    u.click(w.cmdDelPost);
    EXPECT_EQ(db.snapshot(), before);
    // A date.
    s.onMsgBox(restoreQuestion, ui::MsgResult::Ok);
    answer("01-02-2024");
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.cmdDelPost.caption(), "Удалить");
    EXPECT_EQ(w.labDat2.caption(), "");
    EXPECT_EQ(w.labDat1.caption(), "01.02.2024");
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].DataUdal, 0);
  EXPECT_EQ(cards(Party::Client, 2024)[0].DataOper, base::dateSerial(2024, 2, 1));
}

// Another workstation's act put between the window's read of the card and the hold that
// deletes or restores it: the card is held to what the window read. Renamed, deleted or
// restored, or another card put under its code meanwhile: nothing is written, the other's
// card stays byte for byte, and the one refusal names the card as the window showed it.
TEST_F(DeleteTest, ADeletionOrRestoreOfACardChangedMeanwhileIsRefused) {
  const double deleted = base::dateSerial(2024, 3, 1);
  struct Case {
    const char* name;
    bool restore;  // else the deletion
    rec::Kontragent meanwhile;
  };
  const Case cases[] = {
      {"deletion: renamed", false, cardSaldo(1, "Первый и сыновья", 0)},
      {"deletion: deleted", false, cardSaldo(1, "Первый", 0, base::dateSerial(2024, 3, 10))},
      {"deletion: another card under its code", false, cardSaldo(1, "Другой", 0)},
      {"restore: renamed", true, cardSaldo(1, "Первый и сыновья", 0, deleted)},
      {"restore: restored", true, cardSaldo(1, "Первый", 0)},
      {"restore: another card under its code", true, cardSaldo(1, "Другой", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0, c.restore ? deleted : 0), cardSaldo(2, "Второй", 0)});
    std::map<std::string, std::string> theirs;
    accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
      u.select(w.lstKli, rowOf(w.lstKli, 1));
      ASSERT_EQ(w.cmdDelPost.caption(), c.restore ? "Восстановить" : "Удалить");
      const fixtures::Meanwhile other([&] {
        putCards(Party::Client, 2024, {c.meanwhile, cardSaldo(2, "Второй", 0)});
        theirs = db.snapshot();
      });
      if (c.restore) {
        s.onMsgBox(textHas("Восстановить?"), ui::MsgResult::Ok);
        answer("01-02-2024");
      } else {
        deleteQuestion("Первый");
      }
      s.onMsgBox(textIs(core::changedMeanwhileText("клиент «Первый» (запись № 1)")) && titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      u.click(w.cmdDelPost);
      EXPECT_TRUE(other.done());
      u.closeBox(w);
    });
    EXPECT_EQ(db.snapshot(), theirs);
    TearDown();
  }
}

// The card the window wrote itself is what it holds next: a card deleted here is restored
// here, then deleted again, with no other workstation between.
TEST_F(DeleteTest, ACardDeletedHereIsRestoredAndDeletedAgainHere) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Первый", 0)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    deleteQuestion("Первый");
    u.click(w.cmdDelPost);
    ASSERT_EQ(w.cmdDelPost.caption(), "Восстановить");
    s.onMsgBox(textHas("Восстановить?"), ui::MsgResult::Ok);
    answer("01-02-2024");
    u.click(w.cmdDelPost);
    ASSERT_EQ(w.cmdDelPost.caption(), "Удалить");
    EXPECT_EQ(cards(Party::Client, 2024)[0].DataUdal, 0);
    deleteQuestion("Первый");
    u.click(w.cmdDelPost);
    EXPECT_EQ(w.cmdDelPost.caption(), "Восстановить");
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].DataUdal, base::dateSerial(2024, 3, 15));
  EXPECT_EQ(cards(Party::Client, 2024)[0].DataOper, base::dateSerial(2024, 2, 1));
}

TEST_F(DeleteTest, AnEarlierYearOffersNeitherDeletionNorRestorationNorCorrection) {
  putCards(Party::Client, 2023, {cardSaldo(1, "Живой", 0), cardSaldo(2, "Удален", 0, base::dateSerial(2023, 6, 1))});
  folder(12, 2023);
  accounts(Party::Client, 12, 2023, [&](Klient3& w, User& u) {
    for (std::int32_t kod : {1, 2}) {
      u.select(w.lstKli, rowOf(w.lstKli, kod));
      EXPECT_FALSE(w.cmdDelPost.visible()) << kod;
      EXPECT_FALSE(w.cmdSaldo.enabled()) << kod;
      EXPECT_TRUE(w.cmdEdit.visible()) << kod;
    }
    u.closeBox(w);
  });
}

// ---------------------------------------------------------------------------
// Saldo corrections

struct CorrectionCase {
  const char* name;
  Party party;
  double stored, entered;
  std::int16_t vid;  // of the account-card entry
  double amount;
  std::int16_t debit, credit;  // the turnover cells added to
  std::int16_t dt, kt, oper;   // of the journal entry
};

class CorrectionTest : public AccountsTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CorrectionTest, PostsTheDifferenceInTheWorkingMonth) {
  const CorrectionCase& c = GetParam();
  // May shown while July is worked: the postings go to July.
  work(2024, 7, 18);
  folder(5, 2024);
  putCards(c.party, 2024, {cardSaldo(1, "Первый", 0), cardSaldo(2, "ООО \"Оченьдлинноеназвание фирмы\"", c.stored)});
  putKrt(c.party, 5, 2024, {krt(2, 0, c.stored)});
  accounts(c.party, 5, 2024, [&](Klient3& w, User& u) {
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    ASSERT_TRUE(w.cmdSaldo.enabled());
    const std::string stored = core::forms::moneyText(money(c.stored));
    const std::string entered = core::forms::moneyText(money(c.entered));
    if (c.party == Party::Client) {
      s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
      answer(entered, stored);
      s.onMsgBox(textIs("Новое сальдо " + base::format(c.entered, "#,##0.00##") + "\rЗаписать?"), ui::MsgResult::Ok);
      u.click(w.cmdSaldo);
    } else {
      u.click(w.cmdSaldo);
      ASSERT_TRUE(w.panSaldo.visible());
      EXPECT_EQ(u.whyUnreachable(w.cmdSaldo).empty(), false);  // the panel covers the card
      answer(entered, stored);
      s.onMsgBox(textIs("Новое сальдо " + base::format(c.entered, "#,##0.00##") + " Записать?") &&
                     titleIs("Изменение сальдо"),
                 ui::MsgResult::Ok);
      u.dblClick(w.Label2[0]);
      EXPECT_FALSE(w.panSaldo.visible());
    }
    EXPECT_EQ(w.labSaldo.caption(), base::format(c.entered, "#,##0.00##"));
    // The month shown is May: its table has not moved.
    EXPECT_EQ(w.labP0[5].caption(), "0.00");
    EXPECT_EQ(w.labP0[6].caption(), "0.00");
    u.closeBox(w);
  });
  EXPECT_EQ(cards(c.party, 2024)[1].Saldo, money(c.entered));
  EXPECT_EQ(krtFile(c.party, 5, 2024).size(), 1u);
  const auto e = krtFile(c.party, 7, 2024);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Kontr, 2);
  EXPECT_EQ(e[0].Vid, c.vid);
  EXPECT_EQ(e[0].Sum, money(c.amount));
  EXPECT_EQ(e[0].SumSeb, money(c.amount));
  EXPECT_EQ(e[0].NomDok, 0.0f);
  EXPECT_EQ(e[0].Data, base::dateSerial(2024, 7, 18));
  EXPECT_EQ(e[0].Kurs, 2.0f);
  const auto dwig = db.get<rec::Oborot>("\\072024\\Dwig.dwg");
  ASSERT_EQ(dwig.size(), 19u);
  for (std::size_t r : {std::size_t{0}, std::size_t{18}}) {
    EXPECT_EQ((*dwig[r].sch(c.debit))[rec::OborotCell::Debet], money(c.amount)) << r;
    EXPECT_EQ((*dwig[r].sch(c.credit))[rec::OborotCell::Kredit], money(c.amount)) << r;
  }
  const auto v = db.get<rec::VurnOper>("\\072024\\Vurn.vur");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Nom, 1);
  EXPECT_EQ(v[0].Oper, c.oper);
  EXPECT_EQ(v[0].Dt, c.dt);
  EXPECT_EQ(v[0].Kt, c.kt);
  EXPECT_EQ(v[0].Sum, money(c.amount));
  EXPECT_EQ(v[0].Sod, "ООО \"Оченьдлинноеназвание фи");
  EXPECT_EQ(v[0].Data, base::dateSerial(2024, 7, 18));
  EXPECT_EQ(v[0].Polz, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, CorrectionTest,
    ::testing::Values(CorrectionCase{"ClientLowered", Party::Client, 1000, 400, 6, 600, 80, 62, 80, 62, 19},
                      CorrectionCase{"ClientRaised", Party::Client, 100, 250.5, 5, 150.5, 62, 80, 62, 80, 19},
                      CorrectionCase{"SupplierRaised", Party::Supplier, 500, 800, 5, 300, 80, 60, 80, 60, 18},
                      CorrectionCase{"SupplierLowered", Party::Supplier, 500, 120, 6, 380, 60, 80, 60, 80, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// A saldo typed as it stands changes nothing: neither the client's nor the supplier's
// change asks to write it, and nothing is written (no account-card or journal entry of
// 0.00, no turnover, the card as it was), as the account correction writes nothing for a
// value unchanged.
TEST_F(AccountsTest, ASaldoTypedUnchangedWritesNothing) {
  for (const Party party : {Party::Client, Party::Supplier}) {
    SCOPED_TRACE(party == Party::Client ? "client" : "supplier");
    SetUp();
    work(2024, 7, 18);
    folder(7, 2024);
    putCards(party, 2024, {cardSaldo(1, "Первый", 1000)});
    putKrt(party, 7, 2024, {krt(1, 0, 1000)});
    const auto before = db.snapshot();
    s.clearJournal();
    accounts(party, 7, 2024, [&](Klient3& w, User& u) {
      if (party == Party::Client) {
        s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
        answer("1000", "1000");
        u.click(w.cmdSaldo);
      } else {
        u.click(w.cmdSaldo);
        ASSERT_TRUE(w.panSaldo.visible());
        answer("1000", "1000");
        u.dblClick(w.Label2[0]);
      }
      EXPECT_EQ(w.labSaldo.caption(), "1 000.00");
      u.closeBox(w);
    });
    EXPECT_EQ(s.journal().messages.size(), party == Party::Client ? 1u : 0u);  // no "Записать?"
    EXPECT_EQ(db.snapshot(), before);
    TearDown();
  }
}

// The saldo change of a card another workstation deleted, or replaced by another card
// under its number, while the user typed the new saldo (the saldo left as shown): refused
// naming the card as the window read it, nothing posted, the other's card kept byte for
// byte, and the user asked again from the card as it is now.
TEST_F(AccountsTest, ASaldoChangeOfACardDeletedOrReplacedMeanwhileIsRefused) {
  const struct {
    const char* name;
    rec::Kontragent meanwhile;
  } cases[] = {
      {"deleted", cardSaldo(1, "Клиент", 1000, base::dateSerial(2024, 3, 5))},
      {"another card under its number", cardSaldo(1, "Другой", 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 1000)});
    std::map<std::string, std::string> theirs;
    accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
      s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& fu) {
        putCards(Party::Client, 2024, {c.meanwhile});
        theirs = db.snapshot();
        fu.type(f.Text1, "400");
        fu.key(f.Text1, ui::Key::Enter);
      });
      s.onMsgBox(textIs("Новое сальдо 400.00\rЗаписать?"), ui::MsgResult::Ok);
      s.onMsgBox(textIs(core::changedMeanwhileText("клиент «Клиент» (запись № 1)")), ui::MsgResult::Ok);
      answer("..", "1000");
      u.click(w.cmdSaldo);
      u.closeBox(w);
    });
    EXPECT_EQ(db.snapshot(), theirs);
    TearDown();
  }
}

TEST_F(AccountsTest, ClientSaldoChangedElsewhereIsShownAndAskedAgain) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 1000)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(w.labSaldo.caption(), "1 000.00");
    // Another workstation posts while the window shows 1 000.
    s.onMsgBox(textHas("Изменить сальдо?"), [&](const ui::MsgBoxRequest&) {
      putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 900)});
      return ui::MsgResult::Yes;
    });
    answer("400", "1000");
    s.onMsgBox(textIs("Новое сальдо 400.00\rЗаписать?"), ui::MsgResult::Ok);
    s.onMsgBox(textIs(core::changedMeanwhileText("клиент «Клиент» (запись № 1)")), ui::MsgResult::Ok);
    answer("400", "900");
    s.onMsgBox(textIs("Новое сальдо 400.00\rЗаписать?"), ui::MsgResult::Ok);
    u.click(w.cmdSaldo);
    EXPECT_EQ(w.labSaldo.caption(), "400.00");
    // The warning is asked once per window; a number beyond the money range is refused.
    answer("10000000000000000");
    s.onMsgBox(textIs("Слишком большое число! Значение не записано."), ui::MsgResult::Ok);
    u.click(w.cmdSaldo);
    // Cancelled at the confirmation: nothing.
    answer("1");
    s.onMsgBox(textHas("Записать?"), ui::MsgResult::Cancel);
    u.click(w.cmdSaldo);
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, money(400));
  const auto e = krtFile(Party::Client, 3, 2024);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Vid, 6);
  EXPECT_EQ(e[0].Sum, money(500));
  const auto v = db.get<rec::VurnOper>("\\032024\\Vurn.vur");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Sum, money(500));
  // The card and its account card agree: 900 less the decrease of 500.
  EXPECT_EQ(money(900) - e[0].Sum, cards(Party::Client, 2024)[0].Saldo);
}

// A saldo typed with more digits than a double holds is stored as typed.
TEST_F(AccountsTest, ATypedSaldoKeepsEveryDigit) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 0)});
  const std::string sep(1, base::decimalSeparator());
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
    answer("123456789012345" + sep + "67");
    s.onMsgBox(textHas("Записать?"), ui::MsgResult::Ok);
    u.click(w.cmdSaldo);
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, rec::Cy::fromTicks(1234567890123456700));
  const auto e = krtFile(Party::Client, 3, 2024);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Sum, rec::Cy::fromTicks(1234567890123456700));
}

// A saldo typed at the top of the money range, whose change would take the month's sound
// turnover row out of the range, is refused in the words of what the user typed: the row
// is named with what the change would do to it, never as damaged; the box stands over the
// accounts window and nothing is written: neither the card nor an entry.
TEST_F(AccountsTest, ASaldoAtTheTopIsRefusedByWhatWasTyped) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 0)});
  // The month's goods of 100.00 sold to the client and paid.
  std::vector<rec::Oborot> rows(16);
  rows[0].Sch62[rec::OborotCell::Debet] = money(100);
  rows[0].Sch62[rec::OborotCell::Kredit] = money(100);
  rows[0].Sch50[rec::OborotCell::Debet] = money(100);
  rows[0].Sch41[rec::OborotCell::Kredit] = money(100);
  db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
  {
    core::PostingLock l;  // the lock file is part of what stays as it was
    ASSERT_TRUE(l.take());
    ASSERT_TRUE(l.release());
  }
  const auto before = db.snapshot();
  std::vector<std::string> refusals;
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
    answer("922337203685477.58", "0");
    s.onMsgBox(textIs("Новое сальдо 922 337 203 685 477.58\rЗаписать?"), ui::MsgResult::Ok);
    s.onMsgBox(titleIs("Внимание!") && iconIs(ui::Icon::Warning), [&](const ui::MsgBoxRequest& r) {
      refusals.push_back(r.text);
      EXPECT_TRUE(ui::app().modalStack().back() == &w && w.isShown()) << "the box is not over the accounts window";
      return ui::MsgResult::Ok;
    });
    u.click(w.cmdSaldo);
    EXPECT_EQ(w.labSaldo.caption(), "0.00");
    u.closeBox(w);
  });
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0], "С этой операцией числа записи файла " + core::dwigFile() + ": " + core::dwigRowName(1) +
                             " вышли бы за допустимые пределы. Операция не проведена.");
  EXPECT_EQ(refusals[0].find("повреждена"), std::string::npos);
  EXPECT_EQ(db.snapshot(), before);
}

// A card that cannot be reckoned with only by its saldo (at the bottom of the money range,
// where the saldo has no opposite) is put right where its saldo is typed: the box offers
// no figure of it, the saldo typed anew is written, no change is posted (none can be
// reckoned from the damaged saldo) and the card is named as put right. A card damaged besides, or
// another figure of it changed, is refused naming it; a typed saldo too large, or at the
// bottom of the range itself, is refused as too large a number. Nothing else is written.
TEST_F(AccountsTest, ASaldoAtTheBottomIsPutRightByANewSaldoAndNothingElse) {
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  const std::string tooLarge = "Слишком большое число! Значение не записано.";
  enum class Act { ClientSaldo, SupplierSaldo, SupplierPayable };
  struct Case {
    const char* name;
    Act act;
    rec::Cy saldo;           // the card's saldo as stored
    bool damagedBesides;     // a negative Sum359 besides
    std::string offered;     // what the box offers to type over
    std::string typed;
    std::string confirm;     // the confirmation's text, empty when none comes
    std::string told;        // the box that ends it; its tail after the card's name for a card named
    bool named;              // the card is named
    bool written;            // the new saldo is written
  };
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. ";
  const Case cases[] = {
      {"a client's saldo put right", Act::ClientSaldo, bottom, false, "", "400", "Новое сальдо 400.00\rЗаписать?",
       " исправлена: записано новое сальдо 400.00; изменение от прежнего сальдо вычислить нельзя, и оно не проведено.",
       true, true},
      {"a supplier's saldo put right", Act::SupplierSaldo, bottom, false, "", "400", "Новое сальдо 400.00 Записать?",
       " исправлена: записано новое сальдо 400.00; изменение от прежнего сальдо вычислить нельзя, и оно не проведено.",
       true, true},
      {"a client's card damaged besides its saldo", Act::ClientSaldo, bottom, true, "", "400",
       "Новое сальдо 400.00\rЗаписать?",
       " — в ней отрицательное число там, где его не может быть, запись повреждена. Операция не проведена.", true,
       false},
      {"a supplier's amount payable on a card damaged in its saldo", Act::SupplierPayable, bottom, false, "", "100",
       "Сумма: 100.00 Записать?", range + "Операция не проведена.", true, false},
      {"a typed saldo whose change is too large", Act::ClientSaldo, money(-500000000000000.0), false,
       "-500000000000000", "500000000000000", "Новое сальдо 500 000 000 000 000.00\rЗаписать?", tooLarge, false,
       false},
      {"a typed saldo at the bottom", Act::ClientSaldo, money(-100), false, "-100", "-922337203685477.5808", "",
       tooLarge, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Party party = c.act == Act::ClientSaldo ? Party::Client : Party::Supplier;
    rec::Kontragent k = cardSaldo(1, "Бета", 0);
    k.Saldo = c.saldo;
    if (c.damagedBesides) k.Sum359 = money(-5);
    putCards(party, 2024, {k});
    putKrt(party, 3, 2024, {});
    const auto before = db.snapshot();
    const std::string name = std::string(party == Party::Client ? "клиент" : "поставщик") + " «Бета» (запись № 1)";
    const std::string named = "Не удается вычислить числа записи файла " + kontrFile(party).path() + ": " + name;
    // A card put right is named as the record it was, not as damaged.
    const std::string told = c.written ? "Запись файла " + kontrFile(party).path() + ": " + name + c.told
                             : c.named ? named + c.told
                                       : c.told;
    // The list names the card as it opens.
    if (c.saldo == bottom)
      s.onMsgBox(textIs(named +
                        (c.damagedBesides ? " — в ней отрицательное число там, где его не может быть, запись повреждена. "
                                          : range) +
                        "Она показана в списке без сальдо.") &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    accounts(party, 3, 2024, [&](Klient3& w, User& u) {
      u.select(w.lstKli, rowOf(w.lstKli, 1));
      if (c.saldo == bottom) {
        EXPECT_EQ(w.labSaldo.caption(), "");  // no balance shown of it
        EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Бета", "")}));
      }
      if (c.act == Act::ClientSaldo) s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
      answer(c.typed, c.offered);
      if (!c.confirm.empty()) s.onMsgBox(textIs(c.confirm), ui::MsgResult::Ok);
      s.onMsgBox(textIs(told) && iconIs(c.written ? ui::Icon::Info : c.named ? ui::Icon::Warning : ui::Icon::Error) &&
                     titleIs(c.written ? "Изменение сальдо" : "Внимание!"),
                 ui::MsgResult::Ok);
      u.click(w.cmdSaldo);
      if (c.act != Act::ClientSaldo) {
        ASSERT_TRUE(w.panSaldo.visible());
        EXPECT_EQ(w.labSumErr.caption(), "");  // nothing reckoned from the damaged saldo
        u.dblClick(c.act == Act::SupplierSaldo ? w.Label2[0] : w.Label2[3]);
      }
      if (c.written || c.saldo == bottom) {
        EXPECT_EQ(w.labSaldo.caption(), c.written ? "400.00" : "");
        EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Бета", c.written ? "400.00" : "")}));
      }
      u.closeBox(w);
    });
    if (!c.written) {
      EXPECT_EQ(db.snapshot(), before);
      continue;
    }
    // The card alone is written, its saldo alone changed.
    rec::Kontragent want = k;
    want.Saldo = money(400);
    const std::vector<rec::Kontragent> now = cards(party, 2024);
    ASSERT_EQ(now.size(), 1u);
    std::uint8_t b[rec::Kontragent::kSize];
    want.encode(b);
    EXPECT_EQ(std::vector<std::uint8_t>(now[0].raw.begin(), now[0].raw.end()), std::vector<std::uint8_t>(b, b + sizeof b));
    auto after = db.snapshot();
    const std::string cardFile = party == Party::Client ? "Klient2.24" : "Post2.24";
    for (auto& [file, bytes] : after)
      if (file.ends_with(cardFile)) bytes = before.at(file);
    EXPECT_EQ(after, before);
  }
}

TEST_F(AccountsTest, SupplierPanelAndTheAmountPayable) {
  rec::Kontragent k = cardSaldo(2, "Поставщик", 500);
  k.SumProd = money(100);
  putCards(Party::Supplier, 2024, {cardSaldo(1, "Другой", 0), k});
  auto batch = [](std::int16_t post, double ostatok, double zenPrix) {
    rec::Partija p;
    p.Post = post;
    p.Ostatok = money(ostatok);
    p.ZenPrix = money(zenPrix);
    return p;
  };
  db.put<rec::Partija>("\\Sklad4.dat", {batch(2, 3, 10.25), batch(1, 100, 100), batch(2, 1.5, 3.333), batch(2, 0, 7)});
  const auto before = db.snapshot();
  accounts(Party::Supplier, 3, 2024, [&](Klient3& w, User& u) {
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    EXPECT_EQ(w.labWypl.caption(), "100.00");
    u.click(w.cmdSaldo);
    // 3 × 10.25 = 30.75 and 1.5 × 3.333 = 4.9995 → 5.00
    EXPECT_EQ(w.labTowOst.caption(), "35.75");
    EXPECT_EQ(w.Label2[0].caption(), "500.00");
    EXPECT_EQ(w.Label2[3].caption(), "100.00");
    EXPECT_EQ(w.labSumErr.caption(), "464.25");
    EXPECT_TRUE(w.labSumErr.visible());
    // Cancelled: the panel stays, nothing written.
    answer("..");
    u.dblClick(w.Label2[0]);
    EXPECT_TRUE(w.panSaldo.visible());
    EXPECT_EQ(db.snapshot(), before);
    // The amount payable: the card alone.
    answer("464.25", "464.25");
    s.onMsgBox(textIs("Сумма: 464.25 Записать?") && titleIs("Изменение суммы к выплате"), ui::MsgResult::Ok);
    u.dblClick(w.Label2[3]);
    EXPECT_FALSE(w.panSaldo.visible());
    EXPECT_EQ(w.labWypl.caption(), "464.25");
    u.click(w.cmdSaldo);
    EXPECT_FALSE(w.labSumErr.visible());
    // Choosing another supplier puts the panel away: its figures are not his.
    u.select(w.lstKli, rowOf(w.lstKli, 1));
    EXPECT_FALSE(w.panSaldo.visible());
    u.select(w.lstKli, rowOf(w.lstKli, 2));
    u.click(w.cmdSaldo);
    u.click(w.cmdHideSaldo);
    EXPECT_FALSE(w.panSaldo.visible());
    EXPECT_TRUE(w.lstKli.hasFocus());
    u.closeBox(w);
  });
  const auto after = cards(Party::Supplier, 2024);
  EXPECT_EQ(after[1].SumProd, money(464.25));
  EXPECT_EQ(after[1].Saldo, money(500));
  for (const char* f : {"032024/Post.Krt", "032024/Dwig.dwg", "032024/Vurn.vur"})
    EXPECT_FALSE(fixtures::Db::exists(db.path(f))) << f;
}

// A batch of the supplier that cannot be reckoned with (its value beyond the money range,
// or a negative remainder) is left out of the stock value and named once while the window
// is open; the others are counted. Sound batches whose sum only the stock value cannot
// hold are named nowhere, and the value is not shown.
TEST_F(AccountsTest, ADamagedBatchIsLeftOutOfTheSupplierStockValueAndNamedOnce) {
  putCards(Party::Supplier, 2024, {cardSaldo(1, "Поставщик", 500)});
  auto batch = [](double ostatok, double zenPrix) {
    rec::Partija p;
    p.Post = 1;
    p.Ostatok = money(ostatok);
    p.ZenPrix = money(zenPrix);
    return p;
  };
  const std::string named = "Не удается вычислить числа записи файла " + core::skladFile() + ": партия 2 — ";
  const std::string leftOut = "запись повреждена. Она не вошла в остатки товаров, остальные партии учтены.";
  struct Case {
    const char* name;
    std::vector<rec::Partija> stock;
    const char* value;
    std::string told;
  } cases[] = {
      {"a negative remainder", {batch(3, 10.25), batch(-5, 1)}, "30.75",
       named + "в ней отрицательное число там, где его не может быть, " + leftOut},
      {"a value beyond the money range", {batch(3, 10.25), batch(1e8, 1e8)}, "30.75",
       named + "они выходят за допустимые пределы, " + leftOut},
      // Both batches read sound: the value is not shown, its words cut to the label and marked.
      {"a sum beyond the money range", {batch(1, 5e14), batch(1, 5e14)}, "Итог не показа\u2026", ""},
      // A sound batch worth two kopecks below the top, reckoned exactly, is counted.
      {"a batch two kopecks below the top", {batch(1, 0), batch(1, 0.01)}, "922 337 203 685\u2026", ""},
  };
  cases[3].stock[0].ZenPrix = rec::Cy::fromTicks(9223372036854775600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<rec::Partija>("\\Sklad4.dat", c.stock);
    accounts(Party::Supplier, 3, 2024, [&](Klient3& w, User& u) {
      u.select(w.lstKli, rowOf(w.lstKli, 1));
      if (!c.told.empty()) s.onMsgBox(textIs(c.told) && titleIs("Внимание!"), ui::MsgResult::Ok);
      u.click(w.cmdSaldo);
      EXPECT_EQ(w.labTowOst.caption(), c.value);
      // Opened again in the same window: counted the same, named no more.
      u.click(w.cmdHideSaldo);
      u.click(w.cmdSaldo);
      EXPECT_EQ(w.labTowOst.caption(), c.value);
      u.closeBox(w);
    });
  }
}

// A supplier's questions are asked with the lock free, so other workstations post while
// the user thinks; a figure changed meanwhile is told, asked again from the card as it is
// now, and the difference posted is measured from it.
TEST_F(AccountsTest, SupplierQuestionsLeaveTheLockFreeAndAFigureChangedMeanwhileIsAskedAgain) {
  const struct {
    const char* name;
    int cell;
    const char* confirm;
    double saldo, sumProd;  // the card afterwards
  } cases[] = {
      {"saldo", 0, "Новое сальдо 800.00 Записать?", 800, 150},
      {"amount payable", 3, "Сумма: 800.00 Записать?", 600, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"032024/Post.Krt", "032024/Dwig.dwg", "032024/Vurn.vur"}) fixtures::Db::remove(db.path(f));
    rec::Kontragent k = cardSaldo(2, "Поставщик", 500);
    k.SumProd = money(100);
    putCards(Party::Supplier, 2024, {cardSaldo(1, "Другой", 0), k});
    std::vector<bool> lockFree;
    const auto held = [&] { lockFree.push_back(!core::PostingLock::heldByThisProgram()); };
    accounts(Party::Supplier, 3, 2024, [&](Klient3& w, User& u) {
      u.select(w.lstKli, rowOf(w.lstKli, 2));
      u.click(w.cmdSaldo);
      // While the first question is open another workstation posts to the card.
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& fu) {
        held();
        rec::Kontragent moved = k;
        moved.Saldo = money(600);
        moved.SumProd = money(150);
        putCards(Party::Supplier, 2024, {cardSaldo(1, "Другой", 0), moved});
        fu.type(f.Text1, "800");
        fu.key(f.Text1, ui::Key::Enter);
      });
      s.onMsgBox(textIs(c.confirm), [&](const ui::MsgBoxRequest&) {
        held();
        return ui::MsgResult::Ok;
      });
      s.onMsgBox(textIs(core::changedMeanwhileText("поставщик «Поставщик» (запись № 2)")) &&
                     ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      if (c.cell == 0)
        answer("800", core::forms::moneyText(money(600)));
      else
        answer("800");
      s.onMsgBox(textIs(c.confirm), ui::MsgResult::Ok);
      u.dblClick(w.Label2[c.cell]);
      EXPECT_FALSE(w.panSaldo.visible());
      u.closeBox(w);
    });
    EXPECT_EQ(lockFree, (std::vector<bool>{true, true}));
    const rec::Kontragent after = cards(Party::Supplier, 2024)[1];
    EXPECT_EQ(after.Saldo, money(c.saldo));
    EXPECT_EQ(after.SumProd, money(c.sumProd));
    if (c.cell == 0) {
      // Raised by 200 from the 600 it held when asked again.
      const auto e = krtFile(Party::Supplier, 3, 2024);
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0].Vid, 5);
      EXPECT_EQ(e[0].Sum, money(200));
      EXPECT_EQ(db.get<rec::VurnOper>("\\032024\\Vurn.vur").at(0).Sum, money(200));
    } else {
      EXPECT_FALSE(fixtures::Db::exists(db.path("032024/Post.Krt")));
    }
  }
}

// A write that fails anywhere in a correction undoes all of it and says so; the user can
// then correct again.
TEST_F(AccountsTest, AFailedWriteUndoesTheWholeCorrection) {
  putCards(Party::Client, 2024, {cardSaldo(1, "Клиент", 1000)});
  db.put<rec::KrtOper>("\\032024\\Kli.Krt", {krt(1, 0, 1000)});
  {
    core::PostingLock lock;  // the lock file exists from the first posting on
    ASSERT_TRUE(lock.take());
    ASSERT_TRUE(lock.release());
  }
  const auto before = db.snapshot();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    bool posted = false;
    for (long k = 1; k <= 40 && !posted; ++k) {
      bool failed = false;
      if (k == 1) s.onMsgBox(textHas("Изменить сальдо?"), ui::MsgResult::Yes);
      answer("400");
      s.onMsgBox(textHas("Записать?"), [&](const ui::MsgBoxRequest&) {
        fs::fault::failAt(k);
        return ui::MsgResult::Ok;
      });
      s.onMsgBox(textHas("Не удалось записать изменение сальдо"), [&](const ui::MsgBoxRequest&) {
        failed = true;
        return ui::MsgResult::Ok;
      });
      u.click(w.cmdSaldo);
      fs::fault::reset();
      s.forgetScripts();
      if (failed) {
        EXPECT_EQ(db.snapshot(), before) << "failing write " << k;
        EXPECT_EQ(w.labSaldo.caption(), "1 000.00");
      } else {
        posted = true;
        EXPECT_GT(k, 5);  // the card, the account card, two turnover rows and the journal
      }
    }
    EXPECT_TRUE(posted);
    u.closeBox(w);
  });
  EXPECT_EQ(cards(Party::Client, 2024)[0].Saldo, money(400));
  EXPECT_EQ(krtFile(Party::Client, 3, 2024).size(), 2u);
  EXPECT_EQ(db.get<rec::VurnOper>("\\032024\\Vurn.vur").size(), 1u);
}

TEST_F(AccountsTest, ListPrintout) {
  rec::Kontragent a = cardSaldo(1, "Альфа", 1234567.89);
  a.Adres = "  г. Москва, ул. Ленина, 1  ";
  putCards(Party::Client, 2024, {a, cardSaldo(2, "Бета", 0), cardSaldo(3, "Вега", -15.5)});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    // "Печать списка >>" hands the list to the list preview.
    const Previewed shown = previewed([&] { u.click(w.cmdPrint); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.kind, "34");
    EXPECT_EQ(shown.font.name, "Courier New Cyr");
    EXPECT_NEAR(shown.font.size, 10, 0.5);  // the nearest size the font has
    EXPECT_FALSE(shown.font.bold);
    EXPECT_FALSE(shown.font.underline);
    PrintList p = w.PrintPartyList();
    EXPECT_EQ(shown.lines, p.lines);
    EXPECT_EQ(p.vidPech, 34);
    EXPECT_EQ(p.fontName, "Courier New Cyr");
    EXPECT_EQ(p.fontSize, 10);
    const std::string rule = rep("\u2014", 70);
    EXPECT_EQ(p.lines, (std::vector<std::string>{
                           std::string(30, ' ') + "СПИСОК КЛИЕНТОВ", rule,
                           " №          НАИМЕНОВАНИЕ, АДРЕС                           САЛЬДО ", rule,
                           "1    " + base::padRight("Альфа", 45) + base::padLeft("1 234 567.89", 18),
                           "    г. Москва, ул. Ленина, 1",
                           "2    " + base::padRight("Бета", 45) + base::padLeft("0.00", 18), "    ",
                           "3    " + base::padRight("Вега", 45) + base::padLeft("-15.50", 18), "    ", rule,
                           std::string(20, ' ') + "Итого: " + base::padLeft("1 234 552.39", 18) + " руб.   "}));
    // "Сальдо<>0": only the printed counterparts are numbered and summed.
    u.click(w.chkSaldo);
    p = w.PrintPartyList();
    EXPECT_EQ(previewed([&] { u.click(w.cmdPrint); }).lines, p.lines);
    ASSERT_EQ(p.lines.size(), 10u);
    EXPECT_EQ(p.lines[6], "2    " + base::padRight("Вега", 45) + base::padLeft("-15.50", 18));
    EXPECT_EQ(p.lines[9], std::string(20, ' ') + "Итого: " + base::padLeft("1 234 552.39", 18) + " руб.   ");
    u.closeBox(w);
  });
  // A saldo wider than its column widens the column, the rules and the heading.
  rec::Kontragent wide = cardSaldo(1, "Альфа", 0);
  wide.Saldo = rec::Cy::fromTicks(123456789012345000);  // 12 345 678 901 234.50, every digit
  putCards(Party::Client, 2024, {wide});
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    const PrintList p = w.PrintPartyList();
    const std::string saldo = "12 345 678 901 234.50";
    ASSERT_EQ(saldo.size(), 21u);
    EXPECT_EQ(p.lines[1], rep("\u2014", 73));
    EXPECT_EQ(p.lines[2], " №          НАИМЕНОВАНИЕ, АДРЕС                              САЛЬДО ");
    EXPECT_EQ(p.lines[4], "1    " + base::padRight("Альфа", 45) + saldo);
    EXPECT_EQ(p.lines[7], std::string(20, ' ') + "Итого: " + saldo + " руб.   ");
    u.closeBox(w);
  });
}

// Saldos beyond the 15 digits a double holds print with every digit of their own, and so
// does their total.
// A card whose saldo would take the printed total out of the money range reads sound (its
// declaration admits the saldo): it is printed with its saldo, named nowhere, and the
// total is printed as not shown.
TEST_F(AccountsTest, ListPrintoutLeavesOutOfItsTotalASaldoBeyondTheMoneyRange) {
  rec::Kontragent alfa = cardSaldo(1, "Альфа", 0);
  alfa.Saldo = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  putCards(Party::Client, 2024, {alfa, cardSaldo(2, "Бета", 10)});
  s.clearJournal();
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    const std::vector<std::string> first = previewed([&] { u.click(w.cmdPrint); }).lines;
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.back().find("Итого: "), std::string::npos);
    EXPECT_NE(first.back().find(std::string(core::kTotalBeyondRange)), std::string::npos) << first.back();
    // Printed again: the same.
    EXPECT_EQ(previewed([&] { u.click(w.cmdPrint); }).lines, first);
    u.closeBox(w);
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

// A card that cannot be reckoned with (its saldo at the bottom of the money range, which
// has no opposite) is listed without its saldo and named once while the window is open;
// the printed list prints it without its saldo, leaves it out of its total and names it.
TEST_F(AccountsTest, ACardThatCannotBeReckonedWithIsListedAndPrintedWithoutItsSaldo) {
  rec::Kontragent alfa = cardSaldo(1, "Альфа", 0);
  alfa.Saldo = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  putCards(Party::Client, 2024, {alfa, cardSaldo(2, "Бета", 10)});
  const std::string named = "Не удается вычислить числа записи файла " + kontrFile(Party::Client).path() +
                            ": клиент «Альфа» (запись № 1) — они выходят за допустимые пределы, запись повреждена. ";
  s.onMsgBox(textIs(named + "Она показана в списке без сальдо.") && titleIs("Внимание!"), ui::MsgResult::Ok);
  accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Альфа", ""), row("Бета", "10.00")}));
    // Listed again: named no more.
    u.click(w.chkShowDel);
    EXPECT_EQ(lines(w.lstKli), (std::vector<std::string>{row("Альфа", ""), row("Бета", "10.00")}));
    s.onMsgBox(textIs(named + "Она показана в списке, но не вошла в итог: итог неполный.") && titleIs("Внимание!"),
               ui::MsgResult::Ok);
    const std::vector<std::string> printed = previewed([&] { u.click(w.cmdPrint); }).lines;
    ASSERT_EQ(printed.size(), 10u);
    EXPECT_EQ(base::rtrim(printed[4]), "1    Альфа");
    EXPECT_EQ(printed[9].find("Итого: "), 20u);
    EXPECT_NE(printed[9].find(" 10.00"), std::string::npos) << printed[9];
    u.closeBox(w);
  });
}

TEST_F(AccountsTest, ListPrintoutKeepsEveryDigitOfALargeSaldo) {
  const PrintList p = PartyListPrint(
      true, {{"Альфа", "", rec::Cy::fromTicks(1234567890123456789), {}}, {"Бета", "", rec::Cy::fromTicks(1), {}}},
      false, " руб.");
  ASSERT_EQ(p.lines.size(), 10u);
  EXPECT_EQ(p.lines[4], "1    " + base::padRight("Альфа", 45) + "123 456 789 012 345.6789");
  EXPECT_EQ(p.lines[6], "2    " + base::padRight("Бета", 45) + base::padLeft("0.0001", 24));
  EXPECT_EQ(p.lines[9], std::string(20, ' ') + "Итого: " + " 123 456 789 012 345.679" + " руб.   ");
}

}  // namespace
}  // namespace parties::test

namespace parties::test {
namespace {

// A card file or a month's account-card file that is there and cannot be read (a folder
// in its place) is told by name, never shown as no clients or as zero sums without a word.
TEST_F(Klient3Test, AnUnreadableCardOrAccountFileIsToldByName) {
  struct Case {
    const char* file;
    int listed;  // clients in the list
  } cases[] = {{"Klient2.24", 0}, {"032024/Kli.Krt", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    putCards(Party::Client, 2024, {cardSaldo(1, "Один", 1), cardSaldo(2, "Два", 2)});
    putKrt(Party::Client, 3, 2024, {krt(1, 1, 10)});
    fixtures::Db::remove(db.path(c.file));
    fixtures::Db::makeDir(db.path(c.file));
    s.onMsgBox(ui::test::textHas("Не удается прочитать файл ") && ui::test::textHas(c.file) && titleIs("Внимание!"),
               ui::MsgResult::Ok);
    if (c.listed == 0) s.onMsgBox(textIs("Нет клиентов!"), ui::MsgResult::Ok);
    accounts(Party::Client, 3, 2024, [&](Klient3& w, User& u) {
      EXPECT_EQ(w.lstKli.listCount(), c.listed);
      u.closeBox(w);
    });
    ui::collectUnloadedForms();
    fixtures::Db::remove(db.path(c.file));
  }
}

}  // namespace
}  // namespace parties::test

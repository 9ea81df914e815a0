#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/turnover.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using rec::Oborot;
using rec::Schet;
constexpr std::size_t N = rec::OborotCell::Nach, D = rec::OborotCell::Debet, K = rec::OborotCell::Kredit;

constexpr double kDay15 = 45366;  // 15 March 2024

class Turnover : public ::testing::Test {
 protected:
  void SetUp() override { db.connect(kDay15); }
  std::vector<Oborot> dwig() const { return db.get<Oborot>("032024/Dwig.dwg"); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

Oborot monthRow() {
  Oborot m;
  m.Sch41 = {money(500), money(300), money(100)};
  m.Sch42 = {money(50), money(10), money(40)};
  m.Sch60 = {money(200), money(70), money(20)};
  m.Sch44 = {money(0), money(1000), money(200)};
  m.Sch46 = {money(0), money(3000), money(4500)};
  m.Sch80 = {money(900), money(60), money(30)};
  m.Sch00 = {money(5), money(1), money(2)};
  return m;
}

TEST(Carry, ActivePassiveAnd80AbsorbingTheResults) {
  const Oborot c = core::CarryBalances(monthRow());
  EXPECT_EQ(c.Sch41[N], money(700));  // active: 500 + 300 - 100
  EXPECT_EQ(c.Sch42[N], money(80));   // passive: 50 + 40 - 10
  EXPECT_EQ(c.Sch60[N], money(150));
  EXPECT_EQ(c.Sch00[N], money(6));
  // 80: 900 + 30 + (4500 - 3000) - 60 - (1000 - 200)
  EXPECT_EQ(c.Sch80[N], money(900 + 30 + 1500 - 60 - 800));
  for (std::int16_t a : {Schet::Sch41, Schet::Sch42, Schet::Sch44, Schet::Sch46, Schet::Sch80, Schet::Sch60}) {
    EXPECT_EQ((*c.sch(a))[D], money(0)) << a;
    EXPECT_EQ((*c.sch(a))[K], money(0)) << a;
  }
  EXPECT_EQ(c.Sch44[N], money(0));
}

// A stored cell at either end of the money range is damage whichever side of a balance
// it stands on: the row is damaged and the carry is refused (base::VbError 6), also where
// the figure it would give lies in the range. The spare cells do not stop it.
TEST(Carry, ACellAtEitherEndOfTheRangeIsRefusedOnEitherSide) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  for (std::size_t k = 0; k < Oborot::kCells; ++k) {
    for (const rec::Cy end : {top, bottom}) {
      Oborot o = monthRow();
      o.cell(k) = end;
      const bool taken = k < 32;  // not the spare cells
      EXPECT_EQ(core::damageOf(o).has_value(), taken) << k;
      if (taken) {
        try {
          (void)core::CarryBalances(o);
          ADD_FAILURE() << "cell " << k << " at " << end.ticks << " carried";
        } catch (const base::VbError& e) {
          EXPECT_EQ(e.number(), 6) << k;
        }
      } else {
        EXPECT_NO_THROW((void)core::CarryBalances(o)) << k;
      }
    }
  }
  EXPECT_TRUE(core::atRangeEnd(top));
  EXPECT_TRUE(core::atRangeEnd(bottom));
  EXPECT_FALSE(core::atRangeEnd(rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 1)));
  EXPECT_FALSE(core::atRangeEnd(money(0)));
}

TEST_F(Turnover, DayOpeningMovesTheMonthOpeningByItsTurnover) {
  db.put<Oborot>("032024/Dwig.dwg", {monthRow()});
  core::OpenDay();
  const auto rows = dwig();
  ASSERT_EQ(rows.size(), 16u);  // the records before the day row hold zeros
  EXPECT_EQ(rows[15].Sch41[N], money(700));
  EXPECT_EQ(rows[15].Sch80[N], money(900 + 30 + 1500 - 60 - 800));
  EXPECT_EQ(rows[15].Sch41[D], money(0));
  EXPECT_EQ(rows[15].Sch46[K], money(0));
  EXPECT_EQ(rows[3].Sch41[N], money(0));
}

TEST_F(Turnover, EmptyFileGivesZeroOpenings) {
  db.put<Oborot>("032024/Dwig.dwg", {});
  core::OpenDay();
  const auto rows = dwig();
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[15].Sch80[N], money(0));
}

TEST_F(Turnover, OpeningTheDayAgainKeepsItsPostings) {
  db.put<Oborot>("032024/Dwig.dwg", {monthRow()});
  core::OpenDay();
  const Oborot before = dwig()[15];
  core::PostTurnover(Schet::Sch50, Schet::Sch62, money(120));
  core::PostTurnover(Schet::Sch46, Schet::Sch41, money(30));
  core::OpenDay();
  const auto rows = dwig();
  EXPECT_EQ(rows[15].Sch50[D], money(120));
  EXPECT_EQ(rows[15].Sch62[K], money(120));
  EXPECT_EQ(rows[15].Sch46[D], money(30));
  EXPECT_EQ(rows[15].Sch41[K], money(30));
  EXPECT_EQ(rows[15].Sch41[N], before.Sch41[N]);
  EXPECT_EQ(rows[15].Sch80[N], before.Sch80[N]);
  EXPECT_EQ(rows[0].Sch50[D], money(120));
  EXPECT_EQ(rows[0].Sch41[K], money(130));
}

TEST_F(Turnover, PostingRefusesANumberThatIsNoAccount) {
  db.put<Oborot>("032024/Dwig.dwg", {monthRow()});
  const std::string before = fixtures::Db::readBytes(db.path("032024/Dwig.dwg"));
  EXPECT_THROW(core::PostTurnover(45, Schet::Sch41, money(1)), std::invalid_argument);
  EXPECT_THROW(core::PostTurnover(Schet::Sch41, -1, money(1)), std::invalid_argument);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Dwig.dwg")), before);
}

// The figures a turnover row reckons of its own: every account's balance, 80's carry and
// the sheet's six totals must lie in the money range, each cell away from its ends; a
// row of large sound figures reckons.
TEST(Carry, ARowWhoseBalancesOrTotalsLeaveTheRangeIsDamaged) {
  const rec::Cy half = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2 + 1);
  struct Case {
    const char* name;
    void (*damage)(Oborot&, rec::Cy);
    bool damaged;
  } cases[] = {
      {"sound large figures", [](Oborot& o, rec::Cy h) { o.Sch41 = {h, money(1), money(1)}; }, false},
      {"a balance: opening + debit", [](Oborot& o, rec::Cy h) { o.Sch41 = {h, h, money(0)}; }, true},
      {"a passive balance: opening + credit", [](Oborot& o, rec::Cy h) { o.Sch60 = {h, money(0), h}; }, true},
      {"80's carry with 46", [](Oborot& o, rec::Cy h) { o.Sch80 = {h, money(0), money(0)}, o.Sch46 = {money(0), money(0), h}; },
       true},
      {"the debit total", [](Oborot& o, rec::Cy h) { o.Sch50[D] = h, o.Sch51[D] = h; }, true},
      {"the opening debit total", [](Oborot& o, rec::Cy h) { o.Sch50[N] = h, o.Sch62[N] = h; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Oborot o;
    c.damage(o, half);
    EXPECT_EQ(core::damageOf(o).has_value(), c.damaged);
    if (c.damaged)
      EXPECT_THROW((void)core::CarryBalances(o), base::VbError);
    else
      EXPECT_NO_THROW((void)core::CarryBalances(o));
  }
}

// A posting onto a row that cannot be reckoned with, wherever its damaged cell stands,
// or that its amount would take out of the money range (a cell, or a balance of cells each
// in range), names the file and the row it is in, the month's or the working day's, and
// nothing is written.
TEST_F(Turnover, ACellOutOfRangeNamesTheFileAndTheRow) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const rec::Cy half = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2 + 1);
  struct Case {
    const char* name;
    std::size_t row;  // 0 the month, 15 the working day
    bool cells;       // posted by PostTurnoverCells
    void (*damage)(Oborot&, rec::Cy top, rec::Cy half);
  } cases[] = {
      {"month row", 0, false, [](Oborot& o, rec::Cy t, rec::Cy) { o.Sch62[D] = t; }},
      {"day row", 15, false, [](Oborot& o, rec::Cy t, rec::Cy) { o.Sch62[D] = t; }},
      {"month row, cells", 0, true, [](Oborot& o, rec::Cy t, rec::Cy) { o.Sch62[D] = t; }},
      {"day row, cells", 15, true, [](Oborot& o, rec::Cy t, rec::Cy) { o.Sch62[D] = t; }},
      {"month row, a cell not posted", 0, false, [](Oborot& o, rec::Cy t, rec::Cy) { o.Sch00[K] = t; }},
      {"day row, a cell not posted", 15, true, [](Oborot& o, rec::Cy, rec::Cy t) { o.Sch20[N] = -t - t; }},
      {"month row, the balance the posting raises", 0, false,
       [](Oborot& o, rec::Cy, rec::Cy h) {
         o = Oborot{};
         o.Sch62 = {h, h - money(3), money(0)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Oborot> rows(16);
    rows[0] = monthRow();
    c.damage(rows[c.row], top, half);
    db.put<Oborot>("032024/Dwig.dwg", rows);
    const std::string before = fixtures::Db::readBytes(db.path("032024/Dwig.dwg"));
    try {
      if (c.cells)
        core::PostTurnoverCells({{Schet::Sch41, K, money(5)}, {Schet::Sch62, D, money(5)}});
      else
        core::PostTurnover(Schet::Sch62, Schet::Sch41, money(5));
      ADD_FAILURE() << "posted";
    } catch (const core::DamagedRecord& e) {
      EXPECT_EQ(e.text(), "Не удается вычислить числа записи файла " + core::dwigFile() + ": " +
                              (c.row == 0 ? "итоги месяца (запись № 1)" : "день 15 (запись № 16)") +
                              " — они выходят за допустимые пределы, запись повреждена.");
    } catch (const fs::DamagedWrite& e) {
      // A sound row the posting would take out of the range: the write it would be.
      EXPECT_EQ(std::string(c.name), "month row, the balance the posting raises");
      EXPECT_EQ(e.figure(), "SalKon62");
    }
    EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Dwig.dwg")), before);
  }
}

TEST(KrtSaldo, EntriesMoveTheSaldoByTheirType) {
  auto e = [](std::int32_t kontr, std::int16_t vid, double sum) {
    rec::KrtOper k;
    k.Kontr = kontr;
    k.Vid = vid;
    k.Sum = money(sum);
    return k;
  };
  const std::vector<rec::KrtOper> card = {e(5, 0, 150), e(5, 1, 100), e(6, 1, 999), e(5, 3, 80), e(5, 7, 20)};
  EXPECT_EQ(core::KrtSaldo(card, 5), money(190));
  EXPECT_EQ(core::KrtSaldo(card, 6), money(999));
}

// The names carry the system's own spellings (the double blank, the backslash); type 1
// is named by the side of the card.
TEST(Names, AccountsAndCardEntryTypes) {
  EXPECT_EQ(core::schetName(Schet::Sch42), "(42) Торговая наценка на  складах");
  EXPECT_EQ(core::schetName(Schet::Sch00), "(00) Выравнивающий счет");
  EXPECT_EQ(core::schetName(Schet::Sch80), "(80) Прибыли и убытки");
  EXPECT_EQ(core::schetName(45), "");
  EXPECT_EQ(core::krtOperTitle(rec::VidKrtOper::Towar, 1), "Отпущен товар");
  EXPECT_EQ(core::krtOperTitle(rec::VidKrtOper::Towar, 2), "Принят товар");
  EXPECT_EQ(core::krtOperTitle(rec::VidKrtOper::WozwratBeznal, 1), "Возврат сумм б\\н");
  EXPECT_EQ(core::krtOperTitle(9, 1), "");
  for (std::int16_t vid = 0; vid <= 8; ++vid) EXPECT_NE(core::krtOperTitle(vid, 2), "") << vid;
}

TEST(FreeList, QueueWithoutDuplicatesAndAtomicPop) {
  fixtures::Db db;
  const std::string stem = db.path("Stat/KliSta2");
  fixtures::Db::makeDir(db.path("Stat"));
  core::AddDelRec(stem, 5);
  core::AddDelRec(stem, 9);
  core::AddDelRec(stem, 5);
  core::AddDelRec(stem, 0);
  EXPECT_EQ(fixtures::Db::readBytes(stem + ".Del").size(), 8u);
  // A copy left behind by an interrupted pop holds more entries than the list.
  fixtures::Db::writeBytes(stem + ".De_", std::string(40, '\x07'));
  EXPECT_EQ(core::GetDelRec(stem), 5);
  EXPECT_EQ(core::GetDelRec(stem), 9);
  EXPECT_TRUE(fixtures::Db::exists(stem + ".Del"));
  EXPECT_EQ(fixtures::Db::readBytes(stem + ".Del").size(), 0u);
  EXPECT_FALSE(fixtures::Db::exists(stem + ".De_"));
  EXPECT_EQ(core::GetDelRec(stem), 0);
}

TEST(FreeList, ListNamedInAnotherCaseIsTheSameFile) {
  fixtures::Db db;
  fixtures::Db::writeBytes(db.path("PosSta2.del"), std::string("\x04\x00\x00\x00\x06\x00\x00", 7));  // torn tail
  EXPECT_EQ(core::GetDelRec(db.path("PosSta2")), 4);
  EXPECT_EQ(core::GetDelRec(db.path("PosSta2")), 0);
}

}  // namespace

// Records whose figures cannot be reckoned: the free quantity of a batch, sums that
// leave the damaged records out whatever their order, and the words that name them.
#include <gtest/gtest.h>

#include <limits>

#include "core/damaged.h"

namespace {

using rec::Cy;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Cy ticks(std::int64_t t) { return Cy::fromTicks(t); }

TEST(Damaged, FreeQuantityIsNoneOnlyWhenTheDifferenceLeavesTheRange) {
  struct Case {
    std::int64_t ostatok, rezerv;
    std::optional<std::int64_t> free;
  };
  const Case cases[] = {
      {50000, 20000, 30000},
      {0, 20000, -20000},
      {kMax, 0, kMax},
      {kMin + 1, 1, kMin},
      {50000, kMin + 1, std::nullopt},  // a reserve no document could hold
      {kMin, 1, std::nullopt},
      {-1, kMax, kMin},
  };
  for (const Case& c : cases) {
    rec::Partija p;
    p.Ostatok = ticks(c.ostatok);
    p.Rezerv = ticks(c.rezerv);
    const std::optional<Cy> free = core::freeQuantity(p);
    ASSERT_EQ(free.has_value(), c.free.has_value()) << c.ostatok << " - " << c.rezerv;
    if (free) EXPECT_EQ(free->ticks, *c.free);
  }
}

TEST(Damaged, SumsLeaveOutTheDamagedRecordWhereverItStands) {
  using Row = std::optional<std::array<Cy, 2>>;
  const Row huge = std::array<Cy, 2>{ticks(kMax - 10), ticks(1)};
  const Row a = std::array<Cy, 2>{ticks(100), ticks(7)}, b = std::array<Cy, 2>{ticks(-40), ticks(5)};
  struct Case {
    std::vector<Row> rows;
    std::vector<std::size_t> leftOut;
    std::int64_t sum0, sum1;
  };
  const std::vector<Case> cases = {
      {{a, b}, {}, 60, 12},
      {{huge, a, b}, {0}, 60, 12},      // first: the good ones after it are not blamed
      {{a, huge, b}, {1}, 60, 12},
      {{a, b, huge}, {2}, 60, 12},      // last: the one that tips the sum over
      {{a, std::nullopt, b}, {1}, 60, 12},  // no amounts at all
      {{huge, huge, a}, {0, 1}, 100, 7},
      {{huge}, {}, kMax - 10, 1},       // alone it is in range and counted
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const core::RangedSums<2> r = core::sumLeavingOut(cases[i].rows);
    EXPECT_EQ(r.leftOut, cases[i].leftOut) << "case " << i;
    EXPECT_EQ(r.sum[0].ticks, cases[i].sum0) << "case " << i;
    EXPECT_EQ(r.sum[1].ticks, cases[i].sum1) << "case " << i;
  }
}

TEST(Damaged, TheWarningNamesTheRecordsOnceForTheSameOnes) {
  core::DamagedRecords d;
  const core::DamagedRecords::Effect effect{"Одна.", "Несколько."};
  EXPECT_FALSE(d.news("/b/Sklad4.dat", effect, "Внимание!"));
  d.note(core::batchName(7));
  d.note(core::batchName(7));
  const std::optional<core::Notice> n = d.news("/b/Sklad4.dat", effect, "Внимание!");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->text,
            "Не удается вычислить числа записи файла /b/Sklad4.dat: партия 7 — они выходят за допустимые пределы, запись "
            "повреждена. Одна.");
  EXPECT_EQ(n->title, "Внимание!");
  EXPECT_EQ(n->icon, ui::Icon::Warning);
  // The same records read again are not told again; another one joins and all are told.
  d.clear();
  d.note(core::batchName(7));
  EXPECT_FALSE(d.news("/b/Sklad4.dat", effect, "Внимание!"));
  d.note(core::batchName(9));
  const std::optional<core::Notice> two = d.news({}, effect, "Внимание!");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->text,
            "Не удается вычислить числа записей: партия 7, партия 9 — они выходят за допустимые пределы, записи "
            "повреждены. Несколько.");
}

}  // namespace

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

// A batch is damaged when any figure a window reckons with it leaves the money range;
// large figures within it are sound.
TEST(Damaged, ABatchReckonsOnlyWhenEveryFigureItIsTakenByStaysInTheRange) {
  const auto batch = [](double ostatok, double zenOtp, double zenPrix) {
    rec::Partija p;
    p.Ostatok = Cy::fromDouble(ostatok);
    p.ZenOtp = Cy::fromDouble(zenOtp);
    p.ZenPrix = Cy::fromDouble(zenPrix);
    p.ZenOtpWal = static_cast<float>(zenOtp / 30);
    return p;
  };
  struct Case {
    const char* name;
    rec::Partija p;
    bool sound;
  };
  const auto with = [&](auto change) {
    rec::Partija p = batch(5, 10, 8);
    change(p);
    return p;
  };
  const Case cases[] = {
      {"plain", batch(5, 10, 8), true},
      {"large and sound", batch(100000, 9000000000, 8000000000), true},
      {"nothing bought for", batch(5, 10, 0), true},
      {"sold at a loss", batch(5, 8, 10), true},
      {"reserve", with([](rec::Partija& p) { p.Rezerv = ticks(kMin + 1); }), false},
      {"sale sum", with([](rec::Partija& p) { p.ZenOtp = ticks(kMax - 7); }), false},
      {"purchase sum", with([](rec::Partija& p) { p.ZenPrix = ticks(kMin + 3); }), false},
      {"markup sum", with([](rec::Partija& p) {
         p.Ostatok = ticks(10000);
         p.ZenOtp = ticks(kMax / 2 + 2);  // each sum in range, their difference not
         p.ZenPrix = ticks(kMin / 2 + 1);
       }), false},
      {"markup percent", with([](rec::Partija& p) {
         p.Ostatok = ticks(1);
         p.ZenPrix = ticks(1);
         p.ZenOtp = Cy::fromDouble(100000000000);
       }), false},
      {"price in conventional units", with([](rec::Partija& p) { p.ZenOtpWal = 1e30f; }), false},
      {"price in conventional units not a number",
       with([](rec::Partija& p) { p.ZenOtpWal = std::numeric_limits<float>::quiet_NaN(); }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(core::batchReckons(c.p, 30), c.sound) << c.name;
}

// A sum out of the range met while reckoning with a record names the innermost record;
// other errors and results within the range pass as they are.
TEST(Damaged, ReckoningWithARecordNamesItWhenASumLeavesTheRange) {
  EXPECT_EQ(core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { return ticks(5) + ticks(6); }), ticks(11));
  const std::string text =
      "Не удается вычислить числа записи файла /b/Sklad4.dat: партия 2 — они выходят за допустимые пределы, запись "
      "повреждена.";
  try {
    core::reckonWith("/b/Klient2.24", core::recordName(4), [] {
      core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { return ticks(kMax) + ticks(1); });
    });
    ADD_FAILURE() << "no overflow";
  } catch (const core::DamagedRecord& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.text(), text);
    EXPECT_EQ(std::string(e.what()), base::errorText(6) + ": " + text);
  }
  try {
    core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { throw base::VbError(57, "/b/Sklad4.dat"); });
    ADD_FAILURE() << "no error";
  } catch (const core::DamagedRecord&) {
    ADD_FAILURE() << "an I/O error named as damage";
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 57);
  }
  EXPECT_EQ(core::recordName(4), "запись № 4");
}

}  // namespace

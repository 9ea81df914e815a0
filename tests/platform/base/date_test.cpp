/*
 * Checks dates held as a double, with whole days counted from 30 December 1899 and the time of day
 * as the fraction. The tests cover the way to calendar dates and back, month arithmetic, reading
 * typed dates and writing them by pattern. The last test swaps the program-wide clock for a fixed
 * one and must put the system's back before it ends.
 */
#include "platform/base/date.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Date, SerialsAndCalendarDates) {
  // Weekdays run from 1 for Sunday to 7 for Saturday. 1 March 1900 is 61, that is 2 for 1 January
  // plus 31 and 28 days: February 1900 has no 29th.
  struct Case {
    int y, m, d;
    double serial;
    int weekday;
  } cases[] = {
      {1899, 12, 30, 0, 7}, {1899, 12, 31, 1, 1}, {1900, 1, 1, 2, 2}, {1900, 3, 1, 61, 5},
      {2000, 2, 29, 36585, 3}, {2026, 12, 13, 46369, 1}, {1899, 12, 29, -1, 6}, {9999, 12, 31, 2958465, 6},
  };
  // Below zero the day is cut toward zero and not rounded down: -1.75 is still 29 December 1899,
  // where rounding down would give the 28th.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(base::dateSerial(c.y, c.m, c.d), c.serial);
    EXPECT_EQ(base::toYmd(c.serial), (base::Ymd{c.y, c.m, c.d}));
    // The fraction is the time of day on either side of day 0.
    EXPECT_EQ(base::toYmd(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75), (base::Ymd{c.y, c.m, c.d}));
    EXPECT_EQ(base::weekday(c.serial), c.weekday);
  }
  // Month and day overflow as DateSerial does.
  EXPECT_EQ(base::dateSerial(2026, 13, 1), base::dateSerial(2027, 1, 1));
  // Month 0 is the December before, and in the next line day 0 is the last day of the month
  // before.
  EXPECT_EQ(base::dateSerial(2026, 0, 1), base::dateSerial(2025, 12, 1));
  EXPECT_EQ(base::dateSerial(2026, 3, 0), base::dateSerial(2026, 2, 28));
  // Counting back from month 0, December 2025, month -11 is January 2025 and month -12 is already
  // December 2024, so these two lines stand on either side of a change of year.
  EXPECT_EQ(base::dateSerial(2026, -11, 1), base::dateSerial(2025, 1, 1));
  EXPECT_EQ(base::dateSerial(2026, -12, 1), base::dateSerial(2024, 12, 1));
  EXPECT_EQ(base::dateSerial(2026, 2, 31), base::dateSerial(2026, 3, 3));
}

TEST(Date, DamagedValuesDoNotBreakTheArithmetic) {
  // None of these fits an integer day count, so they have to be caught before any conversion. The
  // text keeps the ten characters of dd.mm.yyyy, unlike day 0, which is written as empty text.
  for (double v : {1e300, -1e300, std::nan(""), HUGE_VAL}) {
    const base::Ymd ymd = base::toYmd(v);
    EXPECT_GE(ymd.y, 100);
    EXPECT_LE(ymd.y, 9999);
    EXPECT_EQ(base::shortDate(v).size(), 10u);
  }
}

TEST(Date, AddMonthsClampsTheDay) {
  struct Case {
    base::Ymd from;
    int months;
    base::Ymd want;
  } cases[] = {
      {{2026, 1, 31}, 1, {2026, 2, 28}}, {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2026, 3, 31}, -1, {2026, 2, 28}},
      {{2026, 12, 15}, 1, {2027, 1, 15}}, {{2026, 1, 15}, -13, {2024, 12, 15}}, {{2026, 5, 31}, 0, {2026, 5, 31}},
  };
  for (const Case& c : cases) {
    const double d = base::dateSerial(c.from.y, c.from.m, c.from.d);
    EXPECT_EQ(base::toYmd(base::addMonths(d, c.months)), c.want);
  }
  // The day is clamped from 31 to 28 while the half day, noon, is carried over unchanged.
  const double withTime = base::dateSerial(2026, 1, 31) + 0.5;
  EXPECT_DOUBLE_EQ(base::addMonths(withTime, 1), base::dateSerial(2026, 2, 28) + 0.5);
}

TEST(Date, ParseDate) {
  // Two-digit years up to 29 fall in the 2000s and from 30 in the 1900s; years of three or five
  // digits are refused. A day the month lacks is refused too, not carried into the next month as
  // dateSerial does.
  struct Case {
    const char* text;
    std::optional<base::Ymd> want;
  } cases[] = {
      {"13.12.2026", base::Ymd{2026, 12, 13}}, {"1.2.2026", base::Ymd{2026, 2, 1}}, {"01.02.26", base::Ymd{2026, 2, 1}},
      {"01.02.29", base::Ymd{2029, 2, 1}},     {"01.02.30", base::Ymd{1930, 2, 1}}, {" 29.02.2024 ", base::Ymd{2024, 2, 29}},
      {"29.02.2026", std::nullopt},            {"31.04.2026", std::nullopt},        {"0.1.2026", std::nullopt},
      {"1.13.2026", std::nullopt},             {"1.1", std::nullopt},               {"1..2026", std::nullopt},
      {"a.b.c", std::nullopt},                 {"", std::nullopt},                  {"1.1.2026.", std::nullopt},
      {"1.1.202", std::nullopt},               {"1.1.99999", std::nullopt},         {"1-1.2026", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = base::parseDate(c.text);
    // Stops the test on a mismatch, so that c.want holds a date whenever d does below.
    ASSERT_EQ(d.has_value(), c.want.has_value());
    if (d) {
      EXPECT_EQ(base::toYmd(*d), *c.want);
    }
  }
}

TEST(Date, Texts) {
  const double d = base::dateSerial(2026, 3, 7) + base::timeSerial(9, 5, 3);
  // After hh, mm means minutes, elsewhere the month: "dd-mm-yy hh:mm" gives 03 first and then 05.
  // A slash in the pattern comes out as a point, while a hyphen stays.
  struct Case {
    const char* pattern;
    const char* want;
  } cases[] = {
      {"dd-mm-yyyy", "07-03-2026"}, {"dd-mm-yy", "07-03-26"}, {"dd-mm-yy hh:mm", "07-03-26 09:05"},
      {"dd/mm/yyyy", "07.03.2026"}, {"mmyyyy", "032026"},     {"yyyymm", "202603"},
      {"hh:mm:ss", "09:05:03"},     {"d.m", "7.3"},           {"dd-mm", "07-03"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::formatDate(d, c.pattern), c.want) << c.pattern;
  EXPECT_EQ(base::shortDate(d), "07.03.2026");
  EXPECT_EQ(base::shortDate(0), "");
  EXPECT_EQ(base::longTime(d), "09:05:03");
  // The fraction is 86399.999 seconds. Rounded to whole seconds it would reach midnight, so the
  // seconds are cut off.
  EXPECT_EQ(base::longTime(base::dateSerial(2026, 1, 1) + 0.99999999), "23:59:59");
  EXPECT_EQ(base::daysInMonth(2100, 2), 28);
  EXPECT_EQ(base::daysInMonth(2000, 2), 29);
}

// Gives only the two basic readings; today() and timer() come from the base class and follow the
// value set here.
class FixedClock : public base::Clock {
 public:
  double value = 0;
  double now() const override { return value; }
  std::int64_t monotonicMs() const override { return 42; }
};

TEST(Date, ClockCanBeReplaced) {
  FixedClock fixed;
  fixed.value = base::dateSerial(2026, 12, 13) + base::timeSerial(12, 0, 30);
  // The clock is held by address, so it must be taken out again before the local object goes.
  base::setClock(&fixed);
  EXPECT_EQ(base::clock().today(), base::dateSerial(2026, 12, 13));
  EXPECT_NEAR(base::clock().timer(), 12 * 3600 + 30, 1e-6);
  EXPECT_EQ(base::clock().monotonicMs(), 42);
  // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
  // fails.
  base::setClock(nullptr);
  EXPECT_GT(base::clock().today(), base::dateSerial(2020, 1, 1));
  const auto t0 = base::clock().monotonicMs();
  EXPECT_GE(base::clock().monotonicMs(), t0);
}

}  // namespace

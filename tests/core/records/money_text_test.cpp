// The one writer of amounts as text: the same text as the general number formatter for
// every pattern in use, both decimal separators, and the edges of rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/records/money_text.h"
#include "platform/base/number.h"

namespace {

using rec::Cy;

struct SeparatorGuard {
  explicit SeparatorGuard(char sep) { base::setDecimalSeparator(sep); }
  ~SeparatorGuard() { base::resetDecimalSeparator(); }
};

// Ticks of the amounts: the halves at every decimal a pattern cuts, the carries into the
// whole part, negatives, and amounts up to and past 15 significant digits.
std::vector<std::int64_t> amounts() {
  const std::vector<std::int64_t> base = {
      0,       1,        4,         5,         6,        49,           50,           51,
      499,     500,      501,       10049,     10050,    10051,        9950,         9999,
      29950,   29999,    5000,      123456789, 1'000'000, 12'345'678'9049, 12'345'678'9050, 12'345'678'9051,
      9'999'999'999'9950, 99'999'999'999'9999,  // 15 significant digits
      100'000'000'000'0000,                       // 10^11: 16 digits
      1'000'000'000'000'0000,                     // 10^12
      10'000'000'000'000'0000,                    // 10^13
      10'000'000'000'000'0049, 10'000'000'000'000'0050, 10'000'000'000'000'0051, 10'000'000'000'000'9999,
  };
  std::vector<std::int64_t> all;
  for (std::int64_t t : base) {
    all.push_back(t);
    all.push_back(-t);
  }
  all.push_back(std::numeric_limits<std::int64_t>::max());
  all.push_back(std::numeric_limits<std::int64_t>::min());
  return all;
}

const char* const kPatterns[] = {
    "0.00",  "#,##0.00##", "0.00##", "#,##0.00", "0.###",  "0",       "0.0",   "0000",     "#,##0.###",
    "00",    "0.####",     "#,##0",  "0.#",      "###0.###", "00.00", "0.000000", "0.000", "0.00#",
    "###0.00", "#####",    "#",      "0.0##",    "0.##",   ".00",     "##0.00", "###,##0.00", "Fixed",
    "Standard", "Percent", "0.00;(0.00)", "0.00;-0.00;\"—\"", "#,##0.00\" р.\"",
};

TEST(MoneyText, EveryPatternInUseWritesWhatTheGeneralFormatterWrites) {
  const std::vector<std::int64_t> ticks = amounts();
  for (char sep : {',', '.'}) {
    SeparatorGuard guard(sep);
    for (const char* pattern : kPatterns) {
      const rec::MoneyFormat writer(pattern);
      for (std::int64_t t : ticks) {
        const Cy v = Cy::fromTicks(t);
        // Past 15 significant digits the double of the amount has lost digits.
        if (t >= 1'000'000'000'000'000 || t <= -1'000'000'000'000'000) continue;
        const std::string expected = base::format(v.toDouble(), pattern);
        EXPECT_EQ(writer(v), expected) << "pattern " << pattern << ", ticks " << t << ", separator " << sep;
        EXPECT_EQ(rec::amountInPattern(v, pattern), expected) << "pattern " << pattern << ", ticks " << t;
        std::string line = "x";
        writer.append(line, v);
        EXPECT_EQ(line, "x" + expected);
      }
    }
  }
}

TEST(MoneyText, RoundsHalvesAwayFromZeroAndCarriesIntoTheWholePart) {
  SeparatorGuard guard(',');
  struct Case {
    const char* pattern;
    std::int64_t ticks;
    const char* text;
  };
  const Case cases[] = {
      {"0.00", 9960, "1,00"},
      {"0.00", 9950, "1,00"},
      {"0.00", 9949, "0,99"},
      {"0.00", -9950, "-1,00"},
      {"0.00", -49, "0,00"},  // shows as zero: no minus sign
      {"0.00", 12'345'678'9050, "12345678,91"},
      {"#,##0.00##", 12'345'678'9049, "12 345 678,9049"},
      {"#,##0.00##", 10'000'000'000'000'0000, "10 000 000 000 000,00"},
      {"0.###", 5, "0,001"},
      {"0.###", 4, "0,"},
      {"0.00##", -10000, "-1,00"},
      {"#,##0", 9'999'999'5000, "10 000 000"},
      // Past 15 significant digits every digit of the amount counts.
      {"0.00", 10'000'000'000'000'0050, "10000000000000,01"},
      {"0.00", 10'000'000'000'000'0049, "10000000000000,00"},
      {"#,##0.00##", 9'223'372'036'854'775'807, "922 337 203 685 477,5807"},
      {"0.00", -9'223'372'036'854'775'807 - 1, "-922337203685477,58"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rec::MoneyFormat(c.pattern)(Cy::fromTicks(c.ticks)), c.text) << c.pattern << " " << c.ticks;
  }
}

TEST(MoneyText, GeneralPatternWritesEveryDigit) {
  struct Case {
    std::int64_t ticks;
    const char* comma;
    const char* point;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {120000, "12", "12"},
      {5000, "0,5", "0.5"},
      {-30001, "-3,0001", "-3.0001"},
      {1, "0,0001", "0.0001"},
      // Past 15 significant digits the amount's own digits, not its double's.
      {1'234'567'890'123'4567, "1234567890123,4567", "1234567890123.4567"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807", "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808", "-922337203685477.5808"},
  };
  for (char sep : {',', '.'}) {
    SeparatorGuard guard(sep);
    const rec::MoneyFormat general("");
    const rec::MoneyFormat named("General Number");
    for (const Case& c : cases) {
      const std::string expected = sep == ',' ? c.comma : c.point;
      EXPECT_EQ(general(Cy::fromTicks(c.ticks)), expected) << c.ticks;
      EXPECT_EQ(named(Cy::fromTicks(c.ticks)), expected) << c.ticks;
    }
  }
}

}  // namespace

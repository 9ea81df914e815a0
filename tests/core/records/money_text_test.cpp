// The one writer of amounts as text: the amount's own digits in every pattern in use,
// both decimal separators, and the edges of rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/records/money_text.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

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
      1'234'567'890'123'4567, 99'999'999'999'999'9950,  // 10^14 and past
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

// One section of a pattern as its reader sees it, taken apart by hand.
struct Look {
  int intZeros;       // digits always written before the separator
  bool group;         // a blank between groups of three whole digits
  int fracZeros;      // decimals always written
  int fracMax;        // decimals written at most (the amount rounds there)
  bool point;         // the separator is written, even with no decimal after it
  std::string prefix = {}, suffix = {};
  int shift = 0;      // places the value is scaled up by (a percent: 2)
};

// The text of an amount in one section, worked on the amount's decimal digits alone:
// rounded at the last decimal shown, halves away from zero; a minus sign (when the
// section writes one) only for an amount that does not show as zero.
std::string written(std::int64_t ticks, const Look& k, bool sign, char sep) {
  using U = unsigned __int128;
  const bool negative = ticks < 0;
  U m = negative ? U(0) - U(static_cast<__int128>(ticks)) : U(ticks);
  auto pow10 = [](int n) {
    U p = 1;
    while (n-- > 0) p *= 10;
    return p;
  };
  const int decimals = 4 - k.shift;  // ten-thousandths, scaled
  U q;
  if (k.fracMax >= decimals) {
    q = m * pow10(k.fracMax - decimals);
  } else {
    const U div = pow10(decimals - k.fracMax);
    q = m / div + (m % div * 2 >= div ? 1 : 0);
  }
  auto digits = [](U v) {
    std::string d;
    for (; v != 0; v /= 10) d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    return d;
  };
  std::string whole = digits(q / pow10(k.fracMax));
  std::string frac = digits(q % pow10(k.fracMax));
  frac.insert(0, static_cast<std::size_t>(k.fracMax) - frac.size(), '0');
  while (static_cast<int>(frac.size()) > k.fracZeros && frac.back() == '0') frac.pop_back();
  if (static_cast<int>(whole.size()) < k.intZeros) whole.insert(0, static_cast<std::size_t>(k.intZeros) - whole.size(), '0');
  if (k.group)
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), " ");
  std::string out = sign && negative && q != 0 ? "-" : "";
  out += k.prefix + whole;
  if (k.point) out += sep + frac;
  return out + k.suffix;
}

// Every pattern in use with its sections taken apart: the positive (and only) section,
// then a section of its own for negative amounts and a text for a zero amount.
struct PatternRow {
  const char* pattern;
  Look positive;
  std::optional<Look> negative = std::nullopt;
  std::optional<std::string> zero = std::nullopt;
};
const Look kTwo{1, false, 2, 2, true};
const Look kGroupedTwo{1, true, 2, 2, true};
const PatternRow kPatterns[] = {
    {"0.00", kTwo},
    {"#,##0.00##", {1, true, 2, 4, true}},
    {"0.00##", {1, false, 2, 4, true}},
    {"#,##0.00", kGroupedTwo},
    {"0.###", {1, false, 0, 3, true}},
    {"0", {1, false, 0, 0, false}},
    {"0.0", {1, false, 1, 1, true}},
    {"0000", {4, false, 0, 0, false}},
    {"#,##0.###", {1, true, 0, 3, true}},
    {"00", {2, false, 0, 0, false}},
    {"0.####", {1, false, 0, 4, true}},
    {"#,##0", {1, true, 0, 0, false}},
    {"0.#", {1, false, 0, 1, true}},
    {"###0.###", {1, false, 0, 3, true}},
    {"00.00", {2, false, 2, 2, true}},
    {"0.000000", {1, false, 6, 6, true}},
    {"0.000", {1, false, 3, 3, true}},
    {"0.00#", {1, false, 2, 3, true}},
    {"###0.00", kTwo},
    {"#####", {0, false, 0, 0, false}},
    {"#", {0, false, 0, 0, false}},
    {"0.0##", {1, false, 1, 3, true}},
    {"0.##", {1, false, 0, 2, true}},
    {".00", {0, false, 2, 2, true}},
    {"##0.00", kTwo},
    {"###,##0.00", kGroupedTwo},
    {"Fixed", kTwo},
    {"Standard", kGroupedTwo},
    {"Percent", {1, false, 2, 2, true, "", "%", 2}},
    {"0.00;(0.00)", kTwo, Look{1, false, 2, 2, true, "(", ")"}},
    {"0.00;-0.00;\"—\"", kTwo, Look{1, false, 2, 2, true, "-"}, "—"},
    {"#,##0.00\" р.\"", {1, true, 2, 2, true, "", " р."}},
};

// The writer against the amount's own digits, for every amount up to the ends of the
// money range; the general formatter, which works on the amount's double, agrees up to
// 15 significant digits.
TEST(MoneyText, EveryPatternInUseWritesTheAmountsOwnDigits) {
  const std::vector<std::int64_t> ticks = amounts();
  for (char sep : {',', '.'}) {
    SeparatorGuard guard(sep);
    for (const PatternRow& row : kPatterns) {
      const rec::MoneyFormat writer(row.pattern);
      for (std::int64_t t : ticks) {
        SCOPED_TRACE(std::string("pattern ") + row.pattern + ", ticks " + std::to_string(t) + ", separator " + sep);
        const Cy v = Cy::fromTicks(t);
        const std::string expected = t == 0 && row.zero ? *row.zero
                                     : t < 0 && row.negative ? written(t, *row.negative, false, sep)
                                                             : written(t, row.positive, true, sep);
        EXPECT_EQ(writer(v), expected);
        EXPECT_EQ(rec::amountInPattern(v, row.pattern), expected);
        std::string line = "x";
        writer.append(line, v);
        EXPECT_EQ(line, "x" + expected);
        if (t < 1'000'000'000'000'000 && t > -1'000'000'000'000'000) {
          EXPECT_EQ(base::format(v.toDouble(), row.pattern), expected);
        }
      }
    }
  }
}

// An amount written into its column of a list line lays out as the line's figure
// writer lays out the amount's text: right-aligned in a column it fits, shown whole in
// the blanks the line ends with when there is room, cut and marked otherwise; the text
// before the line's start never gives room.
TEST(MoneyText, AnAmountInItsColumnAsTheFigureWriterLaysItsTextOut) {
  const std::vector<std::int64_t> ticks = amounts();
  // Text before the line (the list's earlier lines), then the line so far.
  const std::pair<const char*, const char*> lines[] = {
      {"", "   Сок......"}, {"earlier line   ", "  5 Сок     "}, {"earlier   ", ""}, {"", "   "}, {"x", "Рис   "}};
  for (char sep : {',', '.'}) {
    SeparatorGuard guard(sep);
    for (const PatternRow& row : kPatterns) {
      const rec::MoneyFormat writer(row.pattern);
      for (const std::size_t n : {std::size_t{1}, std::size_t{5}, std::size_t{10}, std::size_t{12}, std::size_t{25}}) {
        for (const auto& [before, line] : lines) {
          for (std::int64_t t : ticks) {
            SCOPED_TRACE(std::string("pattern ") + row.pattern + ", ticks " + std::to_string(t) + ", column " +
                         std::to_string(n) + ", line '" + line + "', separator " + sep);
            const Cy v = Cy::fromTicks(t);
            const std::string start = std::string(before) + line;
            std::string expected = start;
            base::appendFigure(expected, std::strlen(before), writer(v), n);
            std::string got = start;
            writer.appendFigure(got, std::strlen(before), v, n);
            ASSERT_EQ(got, expected);
          }
        }
      }
    }
  }
}

// An amount put into a column of blanks already in the line (a line written in place)
// reads as the figure writer lays it out there; where the amount does not fit, or the
// pattern is not written from the digits, nothing is written and the caller lays it out.
// The patterns of the list columns put every amount that fits.
TEST(MoneyText, AnAmountPutIntoItsBlankColumnAsTheFigureWriterLaysItOut) {
  const std::vector<std::int64_t> ticks = amounts();
  const auto check = [&](auto width) {
    constexpr std::size_t n = decltype(width)::value;
    for (char sep : {',', '.'}) {
      SeparatorGuard guard(sep);
      for (const char* pattern : {"", "0", "0.00##"}) {
        const rec::MoneyFormat writer(pattern);
        for (std::int64_t t : ticks) {
          SCOPED_TRACE(std::string("pattern '") + pattern + "', ticks " + std::to_string(t) + ", column " +
                       std::to_string(n) + ", separator " + sep);
          const Cy v = Cy::fromTicks(t);
          std::string line = "x" + std::string(n, ' ') + "y";
          const bool put = writer.putFigure<n>(line.data() + 1 + n, v);
          EXPECT_EQ(put, writer(v).size() < n);
          std::string expected = "x";
          if (put) writer.appendFigure(expected, 0, v, n);
          else expected += std::string(n, ' ');
          ASSERT_EQ(line, expected + "y");
        }
      }
      for (const PatternRow& row : kPatterns) {
        const rec::MoneyFormat writer(row.pattern);
        for (std::int64_t t : ticks) {
          SCOPED_TRACE(std::string("pattern ") + row.pattern + ", ticks " + std::to_string(t) + ", column " +
                       std::to_string(n) + ", separator " + sep);
          const Cy v = Cy::fromTicks(t);
          std::string line = "x" + std::string(n, ' ') + "y";
          std::string expected = "x";
          if (writer.putFigure<n>(line.data() + 1 + n, v)) writer.appendFigure(expected, 0, v, n);
          else expected += std::string(n, ' ');
          ASSERT_EQ(line, expected + "y");
        }
      }
    }
  };
  check(std::integral_constant<std::size_t, 1>{});
  check(std::integral_constant<std::size_t, 5>{});
  check(std::integral_constant<std::size_t, 10>{});
  check(std::integral_constant<std::size_t, 12>{});
  check(std::integral_constant<std::size_t, 16>{});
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

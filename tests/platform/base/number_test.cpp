/*
 * Checks how numbers are read, rounded and written under the program's decimal separator, which is
 * shared state: tests set it to a comma or a point and must leave it reset. format, parseNumber
 * and the decimal functions follow the separator, while val and str use a point regardless.
 * Rounding differs as well: format and decimalText take halves away from zero, cint, clng and
 * roundHalfEven take them to the even neighbour. The last test holds the digit writer
 * NumberPattern to the text that format gives for the same figure.
 */
#include "platform/base/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/base/error.h"

namespace {

// Tests that change the separator use this fixture because TearDown also runs after a failed
// ASSERT, so a setting cannot leak into the next test.
class Separator : public ::testing::Test {
 protected:
  void TearDown() override { base::resetDecimalSeparator(); }
};

struct FormatCase {
  double value;
  const char* pattern;
  const char* comma;  // as a workstation with a decimal comma shows it
};

// The point workstation shows the same text with '.' in place of ','.
std::string withPoint(std::string s) {
  // Every comma can be replaced because the groups of thousands are parted by a blank, so a comma
  // in an expected text is the decimal mark.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

TEST_F(Separator, FormatPatternsOnCommaAndPointWorkstations) {
  // Halves are judged on the decimal digits and go away from zero: 2.675 gives 2,68 although the
  // nearest double lies just below it. A negative that rounds to zero loses its sign. The decimal
  // mark of a pattern is written even when no optional digit follows, so 5 under "0.###" is "5,".
  // With two sections, the second writes the negatives and supplies their signs, here the
  // brackets.
  const FormatCase cases[] = {
      {1234.5, "0.00", "1234,50"},
      {2.675, "0.00", "2,68"},
      {-2.675, "0.00", "-2,68"},
      {0.125, "0.00", "0,13"},
      {-0.001, "0.00", "0,00"},
      {1234567.891, "#,##0.00", "1 234 567,89"},
      {999.999, "#,##0.00", "1 000,00"},
      {-1234.5, "#,##0.00", "-1 234,50"},
      {1234.5, "#,##0.00##", "1 234,50"},
      {1234.56789, "#,##0.00##", "1 234,5679"},
      {12.3, "0.###", "12,3"},
      {5, "0.###", "5,"},
      {5, "#,##0.####", "5,"},
      {0.0005, "0.###", "0,001"},
      {1.5, "0.000000", "1,500000"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.4, "0", "0"},
      {7, "00", "07"},
      {42, "000000", "000042"},
      {0.5, ".00", ",50"},
      {0, "#", ""},
      {123, "###", "123"},
      {5, "-0.0", "-5,0"},
      {5, "-0", "-5"},
      {0.256, "0.0%", "25,6%"},
      {3.14159, "0.00##", "3,1416"},
      {3, "0.00##", "3,00"},
      {12345.6, "###,##0.###", "12 345,6"},
      {1e15, "0", "1000000000000000"},
      {std::nan(""), "0.00", "0,00"},
      {-3, "0.00;(0.00)", "(3,00)"},
      {1234.5, "Standard", "1 234,50"},
  };
  for (char sep : {',', '.'}) {
    // Only the output changes: in the patterns a point is the decimal mark and a comma asks for
    // grouping under both settings.
    base::setDecimalSeparator(sep);
    for (const FormatCase& c : cases) {
      SCOPED_TRACE(std::string(c.pattern) + " sep " + sep);
      EXPECT_EQ(base::format(c.value, c.pattern), sep == ',' ? std::string(c.comma) : withPoint(c.comma));
    }
  }
}

TEST_F(Separator, TheSeparatorComesFromTheDesktopLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied at once, since setenv may invalidate the pointer getenv returned. Afterwards saved is
  // only tested for null.
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* locale;
    char want;
  } cases[] = {{"ru_RU.UTF-8", ','}, {"uk_UA.UTF-8", ','}, {"C", '.'}, {"POSIX", '.'}, {"en_US.UTF-8", '.'}};
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    // Has to come after LC_ALL is changed, so that the separator is taken from the new locale.
    base::resetDecimalSeparator();
    EXPECT_EQ(base::decimalSeparator(), c.want) << c.locale;
  }
  // The environment is put back before TearDown resets the separator, so the tests that follow see
  // the machine's own setting.
  if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

TEST_F(Separator, ParseNumberUsesTheWorkstationSeparator) {
  // The whole text has to be a number: trailing letters, grouping blanks and the other
  // workstation's decimal mark are refused, not cut off. A value too large for a double, 1e999,
  // also gives nothing and not infinity.
  struct Case {
    const char* text;
    std::optional<double> comma, point;
  } cases[] = {
      {"12,5", 12.5, std::nullopt},
      {"12.5", std::nullopt, 12.5},
      {" -3 ", -3.0, -3.0},
      {"+7", 7.0, 7.0},
      {",5", 0.5, std::nullopt},
      {"5,", 5.0, std::nullopt},
      {"1e3", 1000.0, 1000.0},
      {"1 000", std::nullopt, std::nullopt},
      {"1,000.5", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {",", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"1e", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    base::setDecimalSeparator(',');
    EXPECT_EQ(base::parseNumber(c.text), c.comma);
    base::setDecimalSeparator('.');
    EXPECT_EQ(base::parseNumber(c.text), c.point);
  }
}

TEST_F(Separator, ValReadsTheLeadingNumberWithAPointWhateverTheWorkstation) {
  // Reading stops at the first character that does not fit, so "12,5" gives 12 and "1e" gives 1.
  // Blanks, tabs and line ends are skipped even between digits: "1 2 3" is 123. Four hexadecimal
  // digits are taken as a signed 16-bit number, so &HFFFF is -1, and d marks an exponent just as e
  // does.
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"12.5abc", 12.5}, {"12,5", 12}, {"abc", 0}, {" -3", -3}, {"1e3", 1000}, {"&H10", 16}, {"&HFFFF", -1},
      {"&O17", 15},      {"1 2 3", 123}, {"\t4\n2", 42}, {"", 0}, {"-", 0}, {".5", 0.5}, {"5.", 5},
      {"1e", 1},         {"2d2", 200}, {"+8", 8}, {"--8", 0}, {"1e-400", 0}, {"Ёж", 0},
  };
  for (char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_DOUBLE_EQ(base::val(c.text), c.want);
    }
  }
  try {
    // Too large a number raises error 6 here, where parseNumber returns nothing; one too small,
    // 1e-400 above, quietly becomes 0.
    base::val("1e400");
    FAIL() << "no overflow";
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

TEST(Number, WholeNumbersRoundHalvesToEvenWithRangeCheck) {
  // The range is checked after rounding: -32768.5 goes to the even -32768 and is accepted, while
  // 32767.5 goes to 32768 and overflows in the list below.
  struct Case {
    double v;
    int want;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
               {32767.4, 32767}, {-32768.5, -32768}, {-32767.6, -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(base::cint(c.v), c.want);
    EXPECT_EQ(base::clng(c.v), c.want);
  }
  // Infinity and NaN have no whole number and are reported as the same overflow.
  for (double bad : {32767.5, 32768.0, -32768.6, 1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(bad);
    try {
      base::cint(bad);
      FAIL() << "no overflow";
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
  // The same edge for 32 bits: .4 rounds down into the range, .5 goes to the even 2147483648, one
  // past it.
  EXPECT_EQ(base::clng(2147483647.4), 2147483647);
  EXPECT_THROW(base::clng(2147483647.5), base::VbError);
}

TEST(Number, RoundHalfEvenAtDecimals) {
  // A tie is a tie of decimal digits, not of the stored binary value. 2.675 lies between 2.67 and
  // 2.68 and takes the even 8, 2.665 takes the even 6. For 0.125 this gives 0.12, where format
  // writes 0,13.
  struct Case {
    double v;
    int d;
    double want;
  } cases[] = {{2.675, 2, 2.68}, {2.665, 2, 2.66}, {0.125, 2, 0.12}, {-0.125, 2, -0.12}, {1.23455, 4, 1.2346},
               {1.23445, 4, 1.2344}, {2.5, 0, 2}, {3.5, 0, 4}, {0.00004, 4, 0}, {999.99995, 4, 1000}, {7, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_DOUBLE_EQ(base::roundHalfEven(c.v, c.d), c.want);
  }
}

TEST(Number, StrWritesAPointAndALeadingBlank) {
  // The blank stands where a minus would, and the zero before the point is dropped. Fifteen
  // significant digits are kept, which turns 0.1 + 0.2 into .3. Fifteen whole digits are still
  // written out, while 1e15 and 1e-5 go over to an exponent.
  struct Case {
    double v;
    const char* want;
  } cases[] = {{5, " 5"}, {-5, "-5"}, {0, " 0"}, {0.5, " .5"}, {-0.25, "-.25"}, {12.75, " 12.75"},
               {0.1 + 0.2, " .3"}, {123456789012345, " 123456789012345"}, {1e15, " 1E+15"}, {1e-5, " 1E-05"},
               {0.0001, " .0001"}, {-1.5e20, "-1.5E+20"}};
  // A comma is set to show that str ignores it. This test has no fixture, so it resets the
  // separator itself at the end.
  base::setDecimalSeparator(',');
  for (const Case& c : cases) EXPECT_EQ(base::str(c.v), c.want);
  base::resetDecimalSeparator();
}

}  // namespace

namespace {

// Typed numbers kept as their digits, and written back plainly with at most n decimals.
TEST_F(Separator, DecimalsAreReadAndWrittenOnTheirDigits) {
  // Work on the digits keeps figures a double would round: 123456789012345678,9 carries into its
  // last digit exactly. Zeros at either end are dropped, so -007,250 becomes -7,25. A carry may
  // lengthen the number, as 999,96 to one decimal gives 1000, and a negative rounded to zero loses
  // its sign.
  struct Case {
    const char* text;  // with ',' as the decimal mark
    int decimals;
    const char* plain;  // "" when the text is not a number
  };
  const Case cases[] = {
      {"-007,250", 2, "-7,25"},
      {"0,004", 2, "0"},
      {"-0,004", 2, "0"},
      {"-0,005", 2, "-0,01"},
      {"1,995", 2, "2"},
      {"999,96", 1, "1000"},
      {",5", 0, "1"},
      {"5,", 3, "5"},
      {"123456789012345678,9", 0, "123456789012345679"},
      {"123456789012345,67", 4, "123456789012345,67"},
      {"1,5e3", 2, "1500"},
      {"25e-4", 4, "0,0025"},
      {"1e-80", 4, "0"},
      {"", 2, ""},
      {"1 2", 2, ""},
      {"-", 2, ""},
  };
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const Case& c : cases) {
      std::string text = c.text, plain = c.plain;
      for (std::string* s : {&text, &plain})
        for (char& ch : *s)
          if (ch == ',') ch = sep;
      SCOPED_TRACE(text);
      const auto d = base::parseDecimal(text);
      // An empty expected text marks input that must be refused. Stopping here also avoids reading
      // a value that is not there.
      ASSERT_EQ(d.has_value(), !plain.empty());
      if (d) {
        EXPECT_EQ(base::decimalText(*d, c.decimals), plain);
      }
    }
  }
  base::setDecimalSeparator(',');
  // The value is 1250 times 10^-2. The trailing zero survives reading and is dropped only when the
  // number is written.
  const auto d = base::parseDecimal(" -12,50 ");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->negative);
  EXPECT_EQ(d->digits, "1250");
  EXPECT_EQ(d->exponent, -2);
}

}  // namespace

namespace {

// A figure held as whole units of 10^-decimals and written from its own digits gives the
// text the general formatter gives of its value, for the patterns of the list columns
// (one section of digits alone) at every count of decimals a figure is held with: zero,
// negatives that show as zero, halves at the last decimal shown, carries into the whole
// part, and the longest figures of 15 significant digits.
TEST_F(Separator, DigitsPatternsWriteHeldFiguresAsTheGeneralFormatter) {
  struct Pattern {
    const char* text;
    int places;  // the decimals it shows at most
  };
  const Pattern patterns[] = {{"0", 0},   {"0.00", 2}, {"0.00##", 4}, {"0.###", 3}, {"0.#", 1},       {"0.0##", 3},
                              {"#.##", 2}, {"#", 0},    {".00", 2},    {"0.", 0},    {"###0.###", 3}};
  std::vector<std::int64_t> units = {0, 1, 4, 5, 6, 9, 10, 49, 50, 51, 95, 99, 149, 150, 151, 499, 500, 501, 999, 1000,
                                     9995, 9999, 10000, 12345, 99995, 123456789, 999'999'999'999'999, 100'000'000'000'000,
                                     123'456'789'012'345, 500'000'000'000'005};
  std::uint64_t x = 0x9E3779B97F4A7C15u;  // a fixed sequence of figures of every size up to 15 digits
  // The seed is not zero, and this shift and xor sequence never reaches zero from there, so it
  // does not get stuck. Being fixed, it repeats the same figures on every run.
  for (int i = 0; i < 400; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder keeps the figure below 10^15, which a double holds exactly. The shift then
    // varies its size: by 47 bits at most 7 units are left.
    units.push_back(static_cast<std::int64_t>(x % 1'000'000'000'000'000u) >> (i % 48));
  }
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const Pattern& pattern : patterns) {
      const base::NumberPattern writer(pattern.text);
      for (int decimals = 0; decimals <= 6; ++decimals) {
        for (const std::int64_t u : units) {
          for (const std::int64_t v : {u, -u}) {
            SCOPED_TRACE(std::string(pattern.text) + ", " + std::to_string(v) + " units of 10^-" + std::to_string(decimals) +
                         ", separator " + sep);
            const double value = static_cast<double>(v) / std::pow(10.0, decimals);
            // The "x" ahead shows that the writer appends to the line, and that it leaves the line
            // untouched when it declines.
            std::string line = "x";
            // Up to three decimals more than the figure holds are written as zeros; beyond
            // that nothing is written and the caller writes the double.
            const bool written = writer.appendExact(line, v, decimals);
            // "0.00##" shows up to 4 decimals: a figure held with 1 needs three more and is
            // written, one held with 0 needs four and is declined. No other pattern here shows
            // more than 3, so that is the only refusal.
            ASSERT_EQ(written, pattern.places - decimals <= 3);
            if (!written) {
              ASSERT_EQ(line, "x");
              continue;
            }
            // For example, 5 units at 3 decimals are 0.005, and under "0.00" both ways must give
            // "0,01" with a comma set.
            ASSERT_EQ(line, "x" + base::format(value, pattern.text));
          }
        }
      }
    }
  }
}

}  // namespace

// Money, rounding, little-endian numbers and the text rules of the record codec.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/records/money_text.h"
#include "core/records/records.h"
#include "platform/base/error.h"
#include "platform/base/number.h"

namespace rec {
namespace {

TEST(LittleEndian, NumbersAreReadAndWrittenLowByteFirstAtAnyOffset) {
  // Offset 1 on purpose: fields in the files sit off natural alignment.
  std::uint8_t b[12] = {};
  putI16(b + 1, 0x1234);
  EXPECT_EQ(b[1], 0x34);
  EXPECT_EQ(b[2], 0x12);
  putI16(b + 1, -2);
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(getI16(b + 1), -2);

  putI32(b + 1, 0x12345678);
  EXPECT_EQ((std::vector<int>{b[1], b[2], b[3], b[4]}), (std::vector<int>{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(getI32(b + 1), 0x12345678);

  putF32(b + 1, 1.0f);
  EXPECT_EQ((std::vector<int>{b[1], b[2], b[3], b[4]}), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(getF32(b + 1), 1.0f);

  putF64(b + 1, 2.0);
  EXPECT_EQ(b[8], 0x40);
  EXPECT_EQ(b[7], 0x00);
  EXPECT_EQ(getF64(b + 1), 2.0);

  putI64(b + 1, -10000);  // money -1.0000
  EXPECT_EQ((std::vector<int>{b[1], b[2], b[3], b[8]}), (std::vector<int>{0xF0, 0xD8, 0xFF, 0xFF}));
  EXPECT_EQ(getI64(b + 1), -10000);
}

TEST(Money, FromDoubleRoundsToFourDecimalsHalvesToEven) {
  // 1/32 and 3/32 are exact doubles whose ten-thousandths end in exactly one half.
  struct Case {
    double value;
    std::int64_t ticks;
  } cases[] = {
      {0.03125, 312},     // 312.5 → even 312
      {0.09375, 938},     // 937.5 → even 938
      {-0.03125, -312},
      {-0.09375, -938},
      {12.3456, 123456},
      {1.23456, 12346},
      {-1.23454, -12345},
      {0.0, 0},
      {100000000000000.0, 1000000000000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Cy::fromDouble(c.value).ticks, c.ticks);
  }
}

TEST(Money, OutOfRangeOrNotANumberIsAnOverflow) {
  for (double v : {1e15, -1e15, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(Cy::tryFromDouble(v).has_value());
    try {
      Cy::fromDouble(v);
      ADD_FAILURE() << "no error";
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
}

// Typed money keeps every digit a double would lose; it rounds to four decimals halves to
// even and refuses what the money type cannot hold, on either workstation.
TEST(Money, TypedTextIsConvertedExactly) {
  struct Case {
    const char* text;  // with ',' as the decimal mark
    bool number;
    std::optional<std::int64_t> ticks;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {
      {"0", true, 0},
      {" 12,5 ", true, 125000},
      {"-3", true, -30000},
      {"+7,", true, 70000},
      {",25", true, 2500},
      {"-0,00001", true, 0},
      // Sixteen and more digits, where a double rounds.
      {"123456789012345,67", true, 1234567890123456700},
      {"922337203685477,5807", true, kMax},
      {"-922337203685477,5808", true, kMin},
      {"922337203685477,5808", true, std::nullopt},
      {"-922337203685477,5809", true, std::nullopt},
      {"99999999999999999999999", true, std::nullopt},
      {"0,00000000000000000000000000001", true, 0},
      // Halves to even at the fourth decimal.
      {"1,00005", true, 10000},
      {"1,00015", true, 10002},
      {"1,000050000001", true, 10001},
      {"-1,00015", true, -10002},
      {"0,00005", true, 0},
      {"0,000051", true, 1},
      // Exponents.
      {"1,5e3", true, 15000000},
      {"25E-2", true, 2500},
      {"1e15", true, std::nullopt},
      {"1e999999999999999999999", true, std::nullopt},
      {"1e-999999999999999999999", true, 0},
      {"0e999999999", true, 0},
      // Not numbers.
      {"", false, std::nullopt},
      {"-", false, std::nullopt},
      {",", false, std::nullopt},
      {"1 000", false, std::nullopt},
      {"12abc", false, std::nullopt},
      {"1e", false, std::nullopt},
      {"1,2,3", false, std::nullopt},
  };
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const Case& c : cases) {
      std::string text = c.text;
      for (char& ch : text)
        if (ch == ',') ch = sep;
      SCOPED_TRACE(text);
      const rec::TypedCy t = rec::cyFromText(text);
      EXPECT_EQ(t.number, c.number);
      ASSERT_EQ(t.value.has_value(), c.ticks.has_value());
      if (c.ticks) {
        EXPECT_EQ(t.value->ticks, *c.ticks);
      }
      EXPECT_EQ(rec::tryCyFromText(text), t.value);
    }
  }
  // The other workstation's mark is not a decimal mark.
  base::setDecimalSeparator(',');
  EXPECT_FALSE(rec::cyFromText("1.5").number);
  base::resetDecimalSeparator();
}

TEST(Money, ToDoubleIsTheNearestDouble) {
  EXPECT_EQ(Cy::fromTicks(123456).toDouble(), 12.3456);
  EXPECT_EQ(Cy::fromTicks(-50).toDouble(), -0.005);
  EXPECT_EQ(Cy::fromTicks(std::numeric_limits<std::int64_t>::min()).toDouble(), -922337203685477.5808);
  EXPECT_EQ(Cy::fromTicks(1) + Cy::fromTicks(2), Cy::fromTicks(3));
  EXPECT_LT(Cy::fromTicks(-1), Cy{});
}

TEST(OkrugCy, RoundsHalfUpInWholeTicks) {
  struct Case {
    double value;
    std::int16_t n;
    double expected;
  } cases[] = {
      {0.125, 2, 0.13},
      {2.345, 2, 2.35},
      {1.005, 2, 1.01},  // a double holds it just below the half: still up
      {0.285, 2, 0.29},
      {5.025, 2, 5.03},
      {-2.345, 2, -2.34},  // halves go towards plus infinity
      {1234.565, 2, 1234.57},
      {1.255, 2, 1.26},
      {-1.255, 2, -1.25},
      {-0.125, 2, -0.12},
      {-0.005, 2, 0},
      {0.005, 2, 0.01},
      {-0.0051, 2, -0.01},
      {10.5, 0, 11},
      {-10.5, 0, -10},
      {0.05, 1, 0.1},
      {2.0005, 3, 2.001},
      {7.1234, 4, 7.1234},
      {0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " n=" << c.n);
    EXPECT_EQ(OkrugCy(Cy::fromDouble(c.value), c.n), Cy::fromDouble(c.expected));
  }
}

// An amount already in kopecks comes back as it is at every size, the ends of the money
// range included; the rounding of the last ticks at the ends stays in the range.
TEST(OkrugCy, AnAmountInKopecksComesBackAsItIsAcrossTheRange) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t ticks, expected;
  } cases[] = {
      {6000000000000600, 6000000000000600},        // 600 000 000 000.06
      {5000000000000100, 5000000000000100},        // 500 000 000 000.01
      {9223372036854769700, 9223372036854769700},  // 922 337 203 685 476.97
      {9223372036854775800, 9223372036854775800},  // 922 337 203 685 477.58, the largest in kopecks
      {-9223372036854775800, -9223372036854775800},
      {kMax, 9223372036854775800},   // .5807 → .58
      {kMin, -9223372036854775800},  // -.5808 → -.58
      {9223372036854769650, 9223372036854769700},  // .965 → .97
      {-9223372036854769650, -9223372036854769600},  // -.965 → -.96
      {6000000000000649, 6000000000000600},
      {6000000000000650, 6000000000000700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(rec::round2(Cy::fromTicks(c.ticks)).ticks, c.expected);
    EXPECT_EQ(rec::round2Checked(Cy::fromTicks(c.ticks)).ticks, c.expected);
  }
}

TEST(OkrugCy, AResultOutsideTheMoneyRangeGivesZero) {
  const Cy max = Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(OkrugCy(max, 0), Cy{});  // 922 337 203 685 478 is beyond the range
  EXPECT_EQ(OkrugCy(Cy::fromDouble(123.456), 2), Cy::fromDouble(123.46));
}

// A sum kept or shown is rounded to kopecks; where a rounding leaves the money range it
// is the overflow error, never 0; amounts within half a kopeck of 0 are 0.
TEST(Round2Checked, RoundsAsRound2AndOverflowsWhereTheRoundingGivesZero) {
  for (const Cy v : {Cy::fromDouble(123.456), Cy::fromDouble(-2.345), Cy::fromTicks(49), Cy::fromTicks(50),
                     Cy::fromTicks(-50), Cy::fromTicks(-51), Cy{}, Cy::fromTicks(9223372036854769700)})  // 922 337 203 685 476.97
    EXPECT_EQ(rec::round2Checked(v), rec::round2(v)) << v.ticks;
}

// The printouts' sums reckoned in doubles: to money at four decimals, then half up to
// kopecks; a value the money type cannot hold gives nothing, or the overflow error.
TEST(Round2, ADoubleGoesToMoneyThenHalfUpToKopecksAndNothingOutsideTheRange) {
  struct Case {
    double value;
    double expected;
  } cases[] = {{2.345, 2.35}, {1.005, 1.01}, {-0.125, -0.12}, {100.0 / 3, 33.33}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tryRound2(c.value), Cy::fromDouble(c.expected));
    EXPECT_EQ(round2(c.value), Cy::fromDouble(c.expected));
  }
  for (double bad : {1e20, -1e20, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(tryRound2(bad).has_value());
    try {
      (void)round2(bad);
      ADD_FAILURE() << "no error";
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
}

TEST(Bool16, StoresMinusOneAndKeepsWhatWasRead) {
  EXPECT_EQ(Bool16(true).v, -1);
  EXPECT_EQ(Bool16(false).v, 0);
  const Bool16 one = Bool16::fromRaw(1);  // written by something else
  EXPECT_TRUE(static_cast<bool>(one));
  EXPECT_FALSE(one.isTrue());
  EXPECT_TRUE(Bool16(true).isTrue());
}

// The text rules, on one 6-byte field (NaklSha.NomDokTxt at byte 14).
std::string stored(const NaklSha& r) {
  std::uint8_t b[NaklSha::kSize];
  r.encode(b);
  return std::string(reinterpret_cast<const char*>(b) + 14, 6);
}

TEST(Text, PaddedWithBlanksAndCutAtTheWidth) {
  struct Case {
    const char* value;
    std::string bytes;  // Windows-1251
  } cases[] = {
      {"AB", "AB    "},
      {"ABCDEFGH", "ABCDEF"},
      {"  AB", "  AB  "},  // leading blanks typed by the user stay
      {"шт", std::string("\xF8\xF2    ")},
      {"ВРЕМЕННАЯ", "\xC2\xD0\xC5\xCC\xC5\xCD"},  // cut after six whole letters
      {"", "      "},
      {"日本", "??    "},  // no Windows-1251 form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    NaklSha r;
    r.raw.fill(0x41);  // any earlier content is overwritten
    r.NomDokTxt = c.value;
    EXPECT_EQ(stored(r), c.bytes);
  }
}

TEST(Text, ShtIsBytes248And242) {
  SprNaz ed;
  ed.Kod = 1;
  ed.Naz = "шт";
  std::uint8_t b[SprNaz::kSize];
  ed.encode(b);
  EXPECT_EQ(b[2], 248);
  EXPECT_EQ(b[3], 242);
  for (int i = 4; i < 32; ++i) EXPECT_EQ(b[i], ' ');
  EXPECT_EQ(SprNaz::decode(b).Naz, "шт");
}

TEST(Text, DecodeDropsTrailingBlanksAndNulsOnly) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"  AB  ", "  AB"},
      {std::string("AB\0\0\0\0", 6), "AB"},
      {std::string("AB \0 \0", 6), "AB"},
      {std::string("\0\0\0\0\0\0", 6), ""},
      {"      ", ""},
      {std::string("A\0B   ", 6), std::string("A\0B", 3)},  // a NUL inside stays
      {"\xC4\xE0 \x98  ", "Да \xEF\xBF\xBD"},  // 0x98 has no character: U+FFFD
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b(NaklSha::kSize, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + 14);
    EXPECT_EQ(NaklSha::decode(b.data()).NomDokTxt, c.text);
  }
}

// A wide field (a batch's customs declaration, 25 bytes) ends its text at any byte:
// blanks and NULs are dropped from the right end only, in any mixture and however many;
// a byte that merely shares bits with them (a no-break space 0xA0, '`' 0x60, 0x01)
// stays, and so do the letters beyond the first eight bytes.
TEST(Text, AWideFieldDropsTrailingBlanksAndNulsWhereverItsTextEnds) {
  struct Case {
    std::string bytes;  // the field's first bytes, NULs after them
    std::string text;
  } cases[] = {
      {"", ""},
      {std::string(25, ' '), ""},
      {std::string("   \0 \0  \0\0 ", 12), ""},
      {"A", "A"},
      {"ABCDEFG", "ABCDEFG"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHI", "ABCDEFGHI"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {"ABCDEFGHIJKLMNOPQ        ", "ABCDEFGHIJKLMNOPQ"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"                        Y", "                        Y"},
      {std::string("A \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0", 25), "A"},
      {"A\xA0", "A\xC2\xA0"},
      {"A`        ", "A`"},
      {std::string("A\x01\0\0\0\0\0\0\0\0", 10), "A\x01"},
      {"\xC4\xE5\xEA\xEB\xE0\xF0\xE0\xF6\xE8\xFF 10005", "Декларация 10005"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b(Partija::kSize, 0);
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + 118);
    EXPECT_EQ(Partija::decode(b.data()).TamDekl, c.text) << c.bytes;
  }
}

TEST(Text, AnUnchangedTextKeepsItsStoredBytesAChangedOneIsRewritten) {
  std::vector<std::uint8_t> b(NaklSha::kSize, 0);  // a field never filled: NULs
  NaklSha r = NaklSha::decode(b.data());
  EXPECT_EQ(stored(r), std::string(6, '\0'));
  r.NomDokTxt = "12";
  EXPECT_EQ(stored(r), "12    ");

  // "AB" stored with NULs after it reads as "AB" and is written back as stored.
  const char tail[] = {'A', 'B', 0, 0, ' ', 0};
  std::copy(tail, tail + 6, b.begin() + 14);
  r = NaklSha::decode(b.data());
  EXPECT_EQ(stored(r), std::string(tail, 6));
  r.NomDokTxt = "AB ";  // a trailing blank of its own is a change
  EXPECT_EQ(stored(r), "AB    ");
}

}  // namespace
}  // namespace rec

namespace rec {
namespace {

// Writers of typed texts store an empty text as blanks: in a record made in memory and
// in one read from a field never filled alike; other texts and numbers are untouched.
TEST(Text, EmptyTextsOfAWriterAreStoredAsBlanks) {
  SprNaz fresh;
  fresh.Kod = 4;
  std::uint8_t b[SprNaz::kSize];
  fresh.encode(b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b) + 2, 30), std::string(30, '\0'));  // as made: untouched
  blankEmptyTexts(fresh);
  fresh.encode(b);
  EXPECT_EQ(getI16(b), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b) + 2, 30), std::string(30, ' '));
  EXPECT_EQ(SprNaz::decode(b).Naz, "");

  Polzovatel u = Polzovatel::decode(std::vector<std::uint8_t>(Polzovatel::kSize, 0).data());
  u.Imja = "\x90";
  blankEmptyTexts(u);
  std::vector<std::uint8_t> out(Polzovatel::kSize);
  u.encode(out.data());
  EXPECT_EQ(std::string(out.begin() + 2, out.begin() + 17), "\x90" + std::string(14, ' '));
  EXPECT_EQ(std::string(out.begin() + 17, out.begin() + 30), std::string(13, ' '));  // the empty password field
}

}  // namespace
}  // namespace rec

namespace rec {
namespace {

TEST(CyArithmetic, ProductAndQuotientExactToFourDecimalsHalvesToEven) {
  struct Case {
    std::int64_t a, b;  // ticks
    std::int64_t mul, div;
  } cases[] = {
      {10000 * 3, 10000 * 2, 60000, 15000},            // 3 × 2 = 6; 3 ÷ 2 = 1.5
      {1, 5000, 0, 2},                                 // 0.0001 × 0.5 = 0.00005 → 0; ÷ 0.5 = 0.0002
      {3, 5000, 2, 6},                                 // 0.00015 → 0.0002 (even)
      {-3, 5000, -2, -6},                              // symmetric below zero
      {10000, 30000, 30000, 3333},                         // 1 ÷ 3 → 0.3333
      {20000, 30000, 60000, 6667},                         // 2 ÷ 3 → 0.6667
      {3505, 300000, 105150, 117},                      // 0.3505 × 30 = 10.515 exactly
      {5, 10000, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " , " + std::to_string(c.b));
    EXPECT_EQ(mulCy(Cy{c.a}, Cy{c.b}).ticks, c.mul);
    EXPECT_EQ(divCy(Cy{c.a}, Cy{c.b}).ticks, c.div);
  }
  // 0.00025 → 0.0002 and 0.00035 → 0.0004: ties to the even last digit.
  EXPECT_EQ(mulCy(Cy{5}, Cy{5000}).ticks, 2);  // 0.0005 × 0.5 = 0.00025
  EXPECT_EQ(mulCy(Cy{7}, Cy{5000}).ticks, 4);  // 0.00035
  try {
    divCy(Cy{10000}, Cy{0});
    ADD_FAILURE() << "no error";
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 11);
  }
  try {
    mulCy(Cy{std::numeric_limits<std::int64_t>::max()}, Cy{20000});
    ADD_FAILURE() << "no error";
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

// Products whose ticks just fit 64 bits and just do not, and amounts a unit away from the
// ends of the range and nearer: the product and the rounding are the same exact figures
// on either side, ties and negative amounts included.
TEST(CyArithmetic, ProductsAndRoundingsAtTheEdgeOf64BitsAreExact) {
  struct Product {
    std::int64_t a, b, mul;
  } products[] = {
      {3037000499, 3037000499, 922337203092625},               // 9 223 372 030 926 249 001 ticks² fit
      {3037000500, 3037000500, 922337203700025},               // 9 223 372 037 000 250 000 do not
      {-3037000500, 3037000500, -922337203700025},
      {4611686018427382500, 2, 922337203685476},               // a tie that fits: stays even
      {4611686018427392500, 2, 922337203685478},               // a tie that does not: stays even
      {4611686018427397500, 2, 922337203685480},               // a tie that does not: up to even
      {-4611686018427387904, 2, -922337203685478},             // -2^63 fits: -922 337 203 685.4775808
      {-4611686018427387905, 2, -922337203685478},             // just below: -922 337 203 685.477581
  };
  for (const Product& c : products) {
    SCOPED_TRACE(std::to_string(c.a) + " × " + std::to_string(c.b));
    EXPECT_EQ(mulCy(Cy{c.a}, Cy{c.b}).ticks, c.mul);
    EXPECT_EQ(mulCy(Cy{c.b}, Cy{c.a}).ticks, c.mul);
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Rounding {
    std::int64_t ticks;
    std::int16_t n;
    std::int64_t expected;
  } roundings[] = {
      {kMax - 101, 2, 9223372036854775700},  // …75.5706: a unit and more away from the end
      {kMax - 100, 2, 9223372036854775700},  // …75.5707
      {kMax - 157, 2, 9223372036854775700},  // …75.5650: a tie, up
      {kMax - 57, 2, 9223372036854775800},   // …75.5750: a tie, up
      {-kMax + 101, 2, -9223372036854775700},
      {-kMax + 100, 2, -9223372036854775700},
      {-kMax + 157, 2, -9223372036854775600},  // …75.5650 below zero: a tie, up towards zero
      {-kMax + 57, 2, -9223372036854775700},
      {kMax - 10001, 0, 9223372036854770000},
      {kMax - 10000, 0, 9223372036854770000},
      {-kMax + 10001, 0, -9223372036854770000},
      {-kMax + 10000, 0, -9223372036854770000},
      {kMax - 11, 3, 9223372036854775800},
      {kMax - 10, 3, 9223372036854775800},
  };
  for (const Rounding& c : roundings) {
    SCOPED_TRACE(std::to_string(c.ticks) + " n=" + std::to_string(c.n));
    EXPECT_EQ(OkrugCy(Cy{c.ticks}, c.n).ticks, c.expected);
    if (c.n == 2) {
      EXPECT_EQ(round2Checked(Cy{c.ticks}).ticks, c.expected);
    }
  }
}

}  // namespace
}  // namespace rec

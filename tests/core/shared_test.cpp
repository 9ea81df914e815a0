/*
 * Checks the sorts that reorder row numbers along with their keys, the reversible scrambling of a
 * string, and the spelling of money amounts in words. Sort data is one-based throughout: slot 0 of
 * keys and index is filler, and rows run from 1 to n. Small sort cases state the expected order by
 * hand, while the larger ones sort the same generated keys with a plain Shell sort and compare the
 * resulting row numbers, so that equal keys are checked too. The spelling tests connect a fixture
 * database first, because the rouble wording depends on firm requisites held in the globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/propis.h"
#include "core/shared.h"
#include "platform/base/text.h"
#include "tests/fixtures/db.h"

namespace {

using core::SortKey;
using fixtures::money;

// Puts a filler 0.0 in slot 0, so the first key given lands at position 1, where the sorts begin.
std::vector<SortKey> keysOf(std::initializer_list<SortKey> k) {
  std::vector<SortKey> v{SortKey{0.0}};
  v.insert(v.end(), k);
  return v;
}
// Gives n + 1 elements with v[i] = i. After a sort, index[i] therefore tells which original row
// now stands at position i.
std::vector<std::int32_t> identity(std::size_t n) {
  std::vector<std::int32_t> v(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) v[i] = static_cast<std::int32_t>(i);
  return v;
}

TEST(Sorts, CarryTheIndexInBothDirections) {
  struct Case {
    const char* name;
    std::vector<SortKey> keys;
    std::int32_t n;
    bool down;
    std::vector<std::int32_t> index;  // expected positions 1..n
  };
  // In the first case the keys 3 1 2 become 1 2 3, which came from rows 2, 3 and 1, hence the
  // index {2, 3, 1}. Downwards the same keys become 3 2 1, from rows 1, 3 and 2.
  const std::vector<Case> cases = {
      {"up 3 1 2", keysOf({3.0, 1.0, 2.0}), 3, false, {2, 3, 1}},
      {"down 3 1 2", keysOf({3.0, 1.0, 2.0}), 3, true, {1, 3, 2}},
      {"n = 0 changes nothing", keysOf({3.0, 1.0}), 0, false, {1, 2}},
      {"n = 1 changes nothing", keysOf({3.0, 1.0}), 1, true, {1, 2}},
      // Character codes: every capital Latin letter before every small one.
      {"strings by codes", keysOf({std::string("b"), std::string("B"), std::string("a")}), 3, false, {2, 3, 1}},
      // Cyrillic after Latin, in Windows-1251 order.
      {"Cyrillic after Latin", keysOf({std::string("я"), std::string("z"), std::string("А")}), 3, false, {2, 3, 1}},
      {"number before string", keysOf({std::string("1"), 5.0}), 2, false, {2, 1}},
      {"n beyond the arrays is clamped", keysOf({2.0, 1.0}), 10, false, {2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<SortKey> keys = c.keys;
    // The index is sized from the keys and not from c.n, so the case with n = 10 really passes a
    // count larger than its two rows.
    std::vector<std::int32_t> index = identity(keys.size() - 1);
    if (c.down)
      core::SortVarDown(keys, c.n, index);
    else
      core::SortVarUp(keys, c.n, index);
    // Slot 0 is skipped, and as many positions are read as the case expects, not c.n: with n = 0
    // both rows are still checked to be untouched.
    const std::vector<std::int32_t> got(index.begin() + 1, index.begin() + 1 + static_cast<long>(c.index.size()));
    EXPECT_EQ(got, c.index) << c.name;
  }
}

TEST(Sorts, LargeInputEndsOrdered) {
  const std::int32_t n = 1000;
  std::vector<SortKey> keys(n + 1, SortKey{0.0});
  // 1009 is prime and does not divide 7919, so for i up to 1000 the remainders are all different
  // and there are no ties. The largest product, 7919000, fits in 32 bits.
  for (std::int32_t i = 1; i <= n; ++i) keys[i] = static_cast<double>((i * 7919) % 1009);
  std::vector<std::int32_t> index = identity(n);
  const std::vector<SortKey> original = keys;
  core::SortVarDown(keys, n, index);
  for (std::int32_t i = 1; i < n; ++i) ASSERT_GE(std::get<double>(keys[i]), std::get<double>(keys[i + 1]));
  // Ordered keys alone would not show that the index followed them. Each sorted key must equal the
  // original key of the row its index names.
  for (std::int32_t i = 1; i <= n; ++i) ASSERT_EQ(keys[i], original[index[i]]);
  EXPECT_FALSE(core::sortRunning());
}

// The Shell sort as the workstation runs it, comparing the keys themselves at every
// step: the order it leaves, ties included, is the order the windows show.
void referenceShellSort(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index, bool down) {
  // Returns -1, 0 or 1. Any number goes before any string, and strings compare by character codes.
  // A NaN is neither less nor greater than another number, so it counts as equal to every number.
  auto cmp = [](const SortKey& a, const SortKey& b) {
    const bool an = std::holds_alternative<double>(a), bn = std::holds_alternative<double>(b);
    if (an && bn) {
      const double x = std::get<double>(a), y = std::get<double>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (an != bn) return an ? -1 : 1;
    return base::compareBinary(std::get<std::string>(a), std::get<std::string>(b));
  };
  std::int32_t gap = n / 2;
  // For n = 3 the half is 1.5 and the gap becomes 2; for n = 17 it is 8.5 and the gap stays 8. The
  // starting gap decides which rows are compared first, and so where equal keys end up.
  if (n % 2 != 0 && gap % 2 != 0) ++gap;  // n / 2 to the nearest, halves to even
  // The sort is not stable. Keys 2 2 1 sorted up start with gap 2, which swaps positions 1 and 3;
  // gap 1 then changes nothing, leaving the index 3 2 1 with the two equal rows reversed.
  for (; gap > 0; gap /= 2)
    for (std::int32_t i = 1; i <= n - gap; ++i)
      for (std::int32_t j = i; j >= 1; j -= gap) {
        const int c = cmp(keys[j], keys[j + gap]);
        // Equal keys stop the walk, so a direct comparison never swaps them. The same strict test
        // serves both directions, which is why sorting down is not simply sorting up read
        // backwards.
        if (!(down ? c < 0 : c > 0)) break;
        std::swap(keys[j], keys[j + gap]);
        std::swap(index[j], index[j + gap]);
      }
}

// Sorts `keys` (1..n) with the system's sort and a copy with the reference shell sort;
// the order of the row numbers must agree. Returns the reference's keys.
std::vector<SortKey> sortBoth(std::vector<SortKey>& keys, std::int32_t n, bool down) {
  // The copy has to be taken before the system's sort runs, because that sort reorders `keys` in
  // place.
  std::vector<SortKey> want = keys;
  std::vector<std::int32_t> wantIndex = identity(static_cast<std::size_t>(n));
  referenceShellSort(want, n, wantIndex, down);
  std::vector<std::int32_t> index = identity(static_cast<std::size_t>(n));
  if (down)
    core::SortVarDown(keys, n, index);
  else
    core::SortVarUp(keys, n, index);
  // A mismatch is recorded without leaving the function, so the caller still gets the reference
  // keys to compare.
  EXPECT_EQ(index, wantIndex);
  return want;
}

TEST(Sorts, DistinctKeysEndWhereTheShellSortPutsThem) {
  std::mt19937 rng(7);
  for (const std::int32_t n : {2, 3, 17, 1000}) {
    for (const bool down : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (down ? " down" : " up"));
      // Numbers and texts, no two alike, in a shuffled order.
      std::vector<SortKey> keys(static_cast<std::size_t>(n) + 1, SortKey{0.0});
      // Every third row gets a text and the others a number ending in .5, each built from its own
      // i, so no key repeats. With n = 2 there are numbers only.
      for (std::int32_t i = 1; i <= n; ++i) {
        if (i % 3 == 0)
          keys[i] = "Товар " + std::to_string(i);
        else
          keys[i] = static_cast<double>(i) - 0.5;
      }
      // Shuffling starts after slot 0, so the filler stays out of the sorted range. The fixed seed
      // makes the generator's sequence the same on every run.
      std::shuffle(keys.begin() + 1, keys.end(), rng);
      const std::vector<SortKey> want = sortBoth(keys, n, down);
      ASSERT_EQ(keys, want);
    }
  }
}

TEST(Sorts, LeaveEqualKeysWhereTheShellSortLeavesThem) {
  const std::vector<std::string> names = {"Товар", "товар", "Ёлка", "ёлка", "Елка", "abc", "ABC", "ab",
                                          "\xFF", "\xFE", "", " ", "10", "9", "я", "€"};
  std::mt19937 rng(42);
  for (const std::int32_t n : {2, 3, 17, 1000, 4096}) {
    for (const bool down : {false, true}) {
      for (const bool withNaN : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + (down ? " down" : " up") + (withNaN ? " with NaN" : ""));
        std::vector<SortKey> keys(static_cast<std::size_t>(n) + 1, SortKey{0.0});
        for (std::int32_t i = 1; i <= n; ++i) {
          // Values 0 to 15 pick one of the 16 names. The other 24 give a number from a small set,
          // so ties are plentiful: 18 and 39 both give 4.
          const unsigned r = rng() % 40;
          if (r < 16)
            keys[i] = names[r];
          else
            keys[i] = static_cast<double>(r % 7) - (r % 3 == 0 ? 0.0 : 2.5);
        }
        // The position is within 1..n even for n = 2, where it is 2. As the NaN ties with every
        // number, the comparison is no longer a consistent order, and the result depends on the
        // exact sequence of comparisons.
        if (withNaN) keys[static_cast<std::size_t>(n) / 2 + 1] = std::nan("");
        const std::vector<SortKey> want = sortBoth(keys, n, down);
        for (std::int32_t i = 1; i <= n; ++i) {
          // A NaN is unequal even to itself, so the two key arrays cannot be compared whole. Where
          // one side holds a NaN, the other must hold one at the same position.
          if (const double* d = std::get_if<double>(&keys[i]); d && std::isnan(*d)) {
            EXPECT_TRUE(std::isnan(std::get<double>(want[i])));
          } else {
            ASSERT_EQ(keys[i], want[i]) << i;
          }
        }
      }
    }
  }
}

// Keys already made as bytes (base::binaryKey of each text) sort the index exactly as
// the Shell sort leaves the texts themselves, equal ones included, both ways.
TEST(Sorts, ByteKeysLeaveTheIndexWhereTheShellSortLeavesTheTexts) {
  const std::vector<std::string> names = {"Товар", "товар", "Ёлка", "ёлка", "Елка", "abc", "ABC", "ab", "\xFF",
                                          "",      " ",     "10",   "9",    "я",    "€",   "a b", "a  b"};
  std::mt19937 rng(5);
  for (const std::int32_t n : {2, 3, 17, 1000}) {
    for (const bool down : {false, true}) {
      for (const bool ties : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + (down ? " down" : " up") + (ties ? " with ties" : ""));
        std::vector<SortKey> texts(static_cast<std::size_t>(n) + 1, SortKey{std::string()});
        // With ties the names are used bare, so 1000 rows drawn from 17 names must repeat some.
        // Otherwise the row number is appended to vary the texts.
        for (std::int32_t i = 1; i <= n; ++i)
          texts[i] = ties ? names[rng() % names.size()] : names[rng() % names.size()] + std::to_string(i);
        // The views point into these strings, so `keys` is given its full size beforehand and must
        // outlive the sort. Growing it after a view is taken could leave that view dangling.
        std::vector<std::string> keys(texts.size());
        std::vector<std::string_view> views(texts.size());
        for (std::int32_t i = 1; i <= n; ++i) {
          keys[i] = base::binaryKey(std::get<std::string>(texts[i]));
          views[i] = keys[i];
        }
        std::vector<std::int32_t> wantIndex = identity(static_cast<std::size_t>(n));
        // This reorders `texts` in place, so it has to come after the byte keys have been made
        // from them in their original row order.
        referenceShellSort(texts, n, wantIndex, down);
        std::vector<std::int32_t> index = identity(static_cast<std::size_t>(n));
        if (down)
          core::SortBytesDown(views, n, index);
        else
          core::SortBytesUp(views, n, index);
        EXPECT_EQ(index, wantIndex);
        EXPECT_FALSE(core::sortRunning());
      }
    }
  }
}

TEST(ShifrStr, TwiceGivesBackAndNeverMakesABlank) {
  for (std::string s : {std::string(), std::string("Администратор"), std::string("Пётр Ёлкин-2"), std::string("a b")}) {
    const std::string original = s;
    core::ShifrStr(s);
    // An empty string has no characters to change, so only the round trip is checked for it.
    if (!original.empty()) {
      EXPECT_NE(s, original);
    }
    // The first call changed `s` in place; this second call scrambles the scrambled text and must
    // return the original, inner blanks included.
    EXPECT_EQ(core::ShifrStr(s), original);
  }
  // No printable Windows-1251 character scrambles to a blank (trimming would lose it).
  for (int c = 0x21; c <= 0xFF; ++c) EXPECT_NE(c ^ core::kShifrMask, 0x20) << c;
}

TEST(SumPropis, WorkedResults) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(45000);
  struct Case {
    double amount;
    float rate;
    const char* text;
  };
  // A rate of 1 gives rouble wording, while 2.5 and 0 give conventional units with the cents as
  // digits. Thousands are feminine in Russian, so 21000 needs "одна тысяча" although 2021 ends in
  // "один". Amounts that reach 1000000000 give an empty text, and so does 999999999.996, because
  // it rounds up to that limit.
  const Case cases[] = {
      {0.50, 1, "Ноль руб. 50коп.    "},
      {12.34, 1, "Двенадцать руб. 34коп.    "},
      {2021, 1, "Две тысячи двадцать один руб. 00коп.    "},
      {11000, 1, "Одиннадцать тысяч руб. 00коп.    "},
      {21000, 1, "Двадцать одна тысяча руб. 00коп.    "},
      {1000001, 1, "Один миллион один руб. 00коп.    "},
      {2000500, 1, "Два миллиона пятьсот руб. 00коп.    "},
      {123456789.05, 1,
       "Сто двадцать три миллиона четыреста пятьдесят шесть тысяч семьсот восемьдесят девять руб. 05коп.    "},
      {-5.50, 1, "минус Пять руб. 50коп.    "},
      {123.45, 2.5f, "Сто двадцать три.45 у.е."},
      {0, 0, "Ноль.00 у.е."},
      {14000, 1, "Четырнадцать тысяч руб. 00коп.    "},
      {20000000, 1, "Двадцать миллионов руб. 00коп.    "},
      {999999999.99, 1,
       "Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять руб. "
       "99коп.    "},
      // Rounded once to kopecks: both parts come from 13.00.
      {12.999, 1, "Тринадцать руб. 00коп.    "},
      {1000000000, 1, ""},
      {999999999.996, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(core::SumPropis(money(c.amount), c.rate), c.text) << c.amount;
}

// The sign is taken first and the absolute value rounded: an amount and its negative
// give the same words and kopecks.
TEST(SumPropis, TheSignIsTakenBeforeRounding) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(45000);
  struct Case {
    std::int64_t ticks;
    const char* text;  // of the positive amount; the negative one has "минус " before it
  };
  // One tick is 0.0001. Both 5.505 and 105.005 lie exactly between two kopecks and go up, to 5.51
  // and 105.01; halves to even would give 5.50 and 105.00.
  const Case cases[] = {
      {55050, "Пять руб. 51коп.    "},      // 5.505
      {1050050, "Сто пять руб. 01коп.    "},  // 105.005
      {5, "Ноль руб. 00коп.    "},           // 0.0005: nothing to sign
      {125, "Ноль руб. 01коп.    "},         // 0.0125
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::SumPropis(rec::Cy::fromTicks(c.ticks), 1), c.text) << c.ticks;
    // Below 50 ticks, which is half a kopeck, the amount rounds to zero and takes no minus. So -5
    // ticks reads the same as 5, while -125 ticks rounds to 0.01 and is signed.
    const std::string negative = c.ticks < 50 ? c.text : std::string("минус ") + c.text;
    EXPECT_EQ(core::SumPropis(rec::Cy::fromTicks(-c.ticks), 1), negative) << -c.ticks;
  }
  // The lowest value has no positive counterpart in 64 bits, so its absolute value cannot be
  // formed. The expected answer is the empty text given for amounts out of range.
  EXPECT_EQ(core::SumPropis(rec::Cy::fromTicks(INT64_MIN), 1), "");
  EXPECT_EQ(core::SumPropis(rec::Cy::fromTicks(INT64_MAX), 1), "");
  // This is -999999999.9999, whose absolute value rounds to 1000000000.00 and so reaches the limit
  // from the negative side.
  EXPECT_EQ(core::SumPropis(rec::Cy::fromTicks(-9999999999999), 1), "");
}

TEST(SumPropis, CurrencyNamesOfTheMainFirm) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(45000);
  // The kopeck name is inserted exactly as stored, leading blank included: "00" followed by "
  // коп". The four trailing blanks are still there, so they do not belong to the name.
  core::g().FirmRekw[1].WalKop = " коп";
  EXPECT_EQ(core::SumPropis(money(1), 1), "Один руб. 00 коп    ");
  core::g().FirmRekw.clear();  // requisites not loaded
  EXPECT_EQ(core::SumPropis(money(1), 1), "");
  // Conventional units take nothing from the requisites, so this wording still works after they
  // are cleared, while the rouble wording comes out empty.
  EXPECT_EQ(core::SumPropis(money(1), 2), "Один.00 у.е.");
}

}  // namespace

#include "platform/base/text.h"

#include "platform/base/cp1251.h"
#include "platform/base/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Text, InvalidBytesDecodeToReplacementCharacters) {
  EXPECT_EQ(base::toU32("a\xFF" "b"), U"a\uFFFDb");
  EXPECT_EQ(base::toU32("\xD0"), U"\uFFFD");              // cut in the middle
  EXPECT_EQ(base::toU32("\xC0\xAF"), U"\uFFFD\uFFFD");    // overlong form
  EXPECT_EQ(base::toU32("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(base::toU32("Ёж"), U"Ёж");
  EXPECT_EQ(base::fromU32(U"Ёж€"), "Ёж€");
  EXPECT_EQ(base::charCount("Ёжик"), 4u);
  EXPECT_EQ(base::charCount("\xFF\xFF"), 2u);
}

TEST(Text, StringFunctionsCountCharacters) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {base::left("Привет", 3), "При"},
      {base::left("Привет", 10), "Привет"},
      {base::mid("Привет", 2, 3), "рив"},
      {base::mid("Привет", 4), "вет"},
      {base::mid("Привет", 9, 2), ""},
      {base::right("Привет", 2), "ет"},
      {base::right("Привет", 20), "Привет"},
      {base::fitWidth("Ёлка", 6), "Ёлка  "},
      {base::fitWidth("Ёлочка", 3), "Ёло"},
      {base::padRight("Ёлочка", 3), "Ёлочка"},
      {base::padLeft("12", 5), "   12"},
      {base::trim("  а б  "), "а б"},
      {base::ltrim("  а "), "а "},
      {base::rtrim("  а "), "  а"},
      {base::trim("\tа\t"), "\tа\t"},
      {base::trim("    "), ""},
      {std::string(base::trimView("  Ёж   ")), "Ёж"},
      {std::string(base::trimView("   ")), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A figure in a list column: whole with a blank before it, or cut and marked, never
// run into the column on its left, always exactly the column's width.
TEST(Text, FigureColumnKeepsItsNeighbourApart) {
  struct Case {
    std::string_view figure;
    std::size_t width;
    std::string_view shown;
  };
  const Case cases[] = {
      {"128.62", 10, "    128.62"},
      {"128.62", 7, " 128.62"},
      {"", 4, "    "},
      {"1 234,50", 9, " 1 234,50"},
      {"128.62", 6, "  128\u2026"},
      {"600000000000.06", 10, " 60000000\u2026"},
      {"600000000000.06", 15, "  600000000000\u2026"},
      {"1 234 567,5", 7, " 1 234\u2026"},
      {"600000000000.06", 16, " 600000000000.06"},
      {"−0,01", 5, "  −0\u2026"},
      {"12", 2, " \u2026"},
      {"1", 1, "\u2026"},
      {"", 1, " "},
      {"1", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " in " + std::to_string(c.width));
    const std::string shown = base::figureColumn(c.figure, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(base::charCount(shown), c.width);
  }
}

// Appended to a line, a wide figure takes the blanks the line ends with when they leave
// room for it and one blank before it; the line ends where the column ends.
TEST(Text, AppendedFigureUsesTheBlanksBeforeIt) {
  struct Case {
    std::string_view line, figure;
    std::size_t width;
    std::string_view shown;
  };
  const Case cases[] = {
      {"Чай  ", "Д=20", 4, "Чай  Д=20"},
      {"Чай ", "Д=20", 4, "Чай Д=20"},
      {"Чай", "Д=20", 4, "Чай Д=\u2026"},
      {"Чай  ", "Д=5", 4, "Чай   Д=5"},
      {"", "1234", 4, "1234"},
      {"Чай", "", 3, "Чай   "},
      {"  ", "123456", 4, "123456"},
      {"Вода      ", "600000000000.06", 10, "Вода 600000000000.06"},
      {"Вода  ", "600000000000.06", 10, "Вода   60000000\u2026"},
      {"      1.", "600000000000.06", 10, "      1. 60000000\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + "|" + std::string(c.figure));
    std::string line(c.line);
    base::appendFigure(line, c.figure, c.width);
    EXPECT_EQ(line, c.shown);
    EXPECT_EQ(base::charCount(line), base::charCount(c.line) + c.width);
    // Written at the end of a buffer of lines, after a line that ends in a figure or in
    // blanks, the line is laid out as on its own and the line before is kept.
    for (const std::string_view before : {"Итого 5", "Итого    "}) {
      base::TextLines lines{before};
      lines.text() += c.line;
      base::appendFigure(lines.text(), lines.lineStart(), c.figure, c.width);
      lines.endLine();
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], before);
      EXPECT_EQ(lines[1], c.shown);
      // The figure written at the line's end first and then fitted into its column
      // there: the same line.
      base::TextLines written{before};
      written.text() += c.line;
      const std::size_t at = written.text().size();
      written.text() += c.figure;
      written.fitFigure(at, c.width);
      written.endLine();
      ASSERT_EQ(written.size(), 2u);
      EXPECT_EQ(written[0], before);
      EXPECT_EQ(written[1], c.shown);
    }
  }
}

// In a framed cell the bar parts a figure from its neighbour: a figure as wide as the
// cell fills it, a wider one is cut and marked.
TEST(Text, FramedFigureFillsItsCellOrIsCutWithAMark) {
  struct Case {
    std::string_view figure;
    std::size_t width;
    std::string_view shown;
  };
  const Case cases[] = {
      {"1234,50", 11, "    1234,50"},
      {"12345678,90", 11, "12345678,90"},
      {"123456789,90", 11, " 123456789\u2026"},
      {"922337203685477,58", 11, "9223372036\u2026"},
      {"922337203685477,58", 14, "9223372036854\u2026"},
      {"12,5", 3, "12\u2026"},
      {"5", 1, "5"},
      {"12", 1, "\u2026"},
      {"12", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " in " + std::to_string(c.width));
    const std::string shown = base::framedFigure(c.figure, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(base::charCount(shown), c.width);
  }
}

// A figure in a room measured by its caller (a label's width): whole when it fits,
// otherwise the longest beginning that fits with the mark after it, never ending in a
// decimal mark or group blank.
TEST(Text, FittedFigureIsWholeOrCutWithAMark) {
  struct Case {
    std::string_view figure;
    std::size_t room;  // characters that fit
    std::string_view shown;
  };
  const Case cases[] = {
      {"600 002 181 724.67", 18, "600 002 181 724.67"},
      {"600 002 181 724.67", 17, "600 002 181 724\u2026"},
      {"600 002 181 724.67", 16, "600 002 181 724\u2026"},
      {"600 002 181 724.67", 15, "600 002 181 72\u2026"},
      {"600 002 181 724.67", 13, "600 002 181\u2026"},
      {"600 002 181 724.67", 12, "600 002 181\u2026"},
      {"600 002 181 724.67", 11, "600 002 18\u2026"},
      {"-5.00", 3, "-5\u2026"},
      {"128", 1, "\u2026"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " in " + std::to_string(c.room));
    const std::string shown =
        base::fittedFigure(c.figure, [&](std::string_view t) { return base::charCount(t) <= c.room; });
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(Text, CaseMappingOfRussianAndLatin) {
  EXPECT_EQ(base::ucase("ёжик Ivan абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
            "ЁЖИК IVAN АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_EQ(base::lcase("ЁЖИК IVAN АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
            "ёжик ivan абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  EXPECT_EQ(base::ucase("1-№ ß"), "1-№ ß");
  EXPECT_TRUE(base::equalNoCase("Ёлка", "ёЛКА"));
  EXPECT_FALSE(base::equalNoCase("Елка", "Ёлка"));
  EXPECT_FALSE(base::equalNoCase("Ёлка", "Ёлки"));
}

TEST(Text, SortedListOrder) {
  std::vector<std::string> items = {"яблоко", "Ёж", "ель", "Жук", "apple", "Banana", "10", "2", " пробел",
                                    "", "-минус", "еж", "Ель", "ЯБЛОКО", "zebra", "Юла"};
  std::sort(items.begin(), items.end(), base::CollateLess{});
  const std::vector<std::string> want = {"", " пробел", "-минус", "10", "2", "apple", "Banana", "zebra",
                                         "еж", "Ель", "ель", "Ёж", "Жук", "Юла", "ЯБЛОКО", "яблоко"};
  EXPECT_EQ(items, want);
}

TEST(Text, CollationIsATotalOrder) {
  const std::vector<std::string> words = {"а", "А", "ё", "Ё", "е", "Е", "a", "A", " ", "", "1", "\xFF", "?"};
  for (const auto& a : words) {
    for (const auto& b : words) {
      SCOPED_TRACE(a + "|" + b);
      EXPECT_EQ(base::collate(a, b), -base::collate(b, a));
      EXPECT_EQ(base::collate(a, b) == 0, a == b);
      if (base::compareNoCase(a, b) != 0) {
        EXPECT_EQ(base::compareNoCase(a, b), base::collate(a, b));
      }
    }
  }
}

TEST(Text, BinaryComparisonFollowsWindows1251Bytes) {
  // Ё (0xA8) comes before А (0xC0) and ё (0xB8) before а (0xE0) in byte order.
  EXPECT_LT(base::compareBinary("Ё", "А"), 0);
  EXPECT_LT(base::compareBinary("ё", "а"), 0);
  EXPECT_LT(base::compareBinary("Я", "а"), 0);
  EXPECT_LT(base::compareBinary("Z", "a"), 0);
  EXPECT_LT(base::compareBinary("ab", "abc"), 0);
  EXPECT_EQ(base::compareBinary("Ёж", "Ёж"), 0);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int keyOrder(const std::string& a, const std::string& b) {
  return sign(base::collationKey(a).compare(base::collationKey(b)));
}

int binaryKeyOrder(const std::string& a, const std::string& b) {
  return sign(base::binaryKey(a).compare(base::binaryKey(b)));
}

TEST(CollationKey, OrdersTrickyPairsAsCollate) {
  using namespace std::string_literals;
  struct Case {
    std::string a, b;
    int want;  // collate(a, b) and the keys' order
  } cases[] = {
      {"а", "А", 1},                 // same letter: the capital first
      {"Аб", "аБ", -1},              // case decided at the first differing letter
      {"аБ", "аб", -1},
      {"Е", "ё", -1},                // Ё is a letter of its own after Е
      {"ё", "Ё", 1},
      {"Ёж", "ежа", 1},
      {"ёлка", "жук", -1},           // ... and before Ж
      {"ель", "Ёлка", -1},
      {"z", "а", -1},                // Latin before Cyrillic
      {"Z", "a", 1},                 // letter first, case second
      {"9", "10", 1},                // digits one by one
      {"", " ", -1},
      {" я", "а", -1},               // blanks first
      {"-", "0", -1},                // punctuation before digits
      {"№", "1", -1},
      {"a\t", "a ", 1},              // a tab is punctuation, after the blank
      {"абв", "аб", 1},              // a text after its own beginning
      {"аб", "аб", 0},
      {"ґ", "я", 1},                 // Cyrillic letters outside the alphabet after я
      {"Ґ", "ґ", -1},
      {"ѐ", "ё", 1},
      {"\xFF", "я", -1},             // an invalid byte is punctuation
      {"\xFF", "z", -1},
      {"ab", "a\xFF", 1},
      {"a\xFF", "a\xFE", 1},         // invalid bytes alike as characters: their bytes decide
      {"a\xEF\xBF\xBD", "a\xFF", -1},  // U+FFFD written out against an invalid byte
      {"\xD0", "\xD0\xB0", -1},      // a cut-off character
      {"x\0y"s, "x", 1},             // a NUL character counts
      {"x\0y"s, "x y", 1},          // ... as punctuation, after the blank
      {"Товар 10", "товар 9", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(sign(base::collate(c.a, c.b)), c.want);
    EXPECT_EQ(keyOrder(c.a, c.b), c.want);
    EXPECT_EQ(keyOrder(c.b, c.a), -c.want);
  }
}

// Random names over the characters where the order has its rules.
std::vector<std::string> randomNames(std::size_t n, unsigned seed) {
  const std::vector<std::string> pieces = {"а", "А", "е", "Е", "ё", "Ё", "ж", "Ж", "я", "Я", "ґ", "Ґ", "ѐ",
                                           "a", "A", "z", "Z", "0", "1", "9", " ", "  ", "-", ".", "№", "\t",
                                           "\xFF", "\xD0", "\xEF\xBF\xBD", "€", "ß", "Товар ", "товар "};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> len(0, 8), pick(0, pieces.size() - 1);
  std::vector<std::string> names(n);
  for (std::string& s : names)
    for (std::size_t k = len(rng); k > 0; --k) s += pieces[pick(rng)];
  return names;
}

TEST(CollationKey, RandomNamesSortAlikeByKeyAndByCollate) {
  std::vector<std::string> names = randomNames(10000, 13);
  std::vector<std::string> byCollate = names;
  std::stable_sort(byCollate.begin(), byCollate.end(), base::CollateLess{});
  std::vector<std::string> byKey;
  for (std::uint32_t k : base::collationOrder(names)) byKey.push_back(names[k]);
  ASSERT_EQ(byKey, byCollate);
  // Pairs at random, equal and unequal, compare alike one by one.
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
  for (int k = 0; k < 20000; ++k) {
    const std::string& a = names[pick(rng)];
    const std::string& b = names[pick(rng)];
    ASSERT_EQ(keyOrder(a, b), sign(base::collate(a, b))) << a << " | " << b;
    ASSERT_EQ(binaryKeyOrder(a, b), sign(base::compareBinary(a, b))) << a << " | " << b;
  }
}

// Keys of few different bytes (zero among them, so that a key and the same key with
// zeros after it differ only in length), long runs of equal keys, lists short and
// long: the order is the keys' order as bytes, equal keys in their given order.
TEST(KeyOrder, OrdersAsBytesEqualKeysInTheirOrder) {
  std::mt19937 rng(5);
  const unsigned char bytes[] = {0, 1, 2, 0x7F, 0xFF};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(bytes) - 1);
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{200}, std::size_t{5000}}) {
    for (const std::size_t maxLen : {std::size_t{3}, std::size_t{20}}) {
      SCOPED_TRACE(std::to_string(n) + " keys up to " + std::to_string(maxLen) + " bytes");
      std::uniform_int_distribution<std::size_t> len(0, maxLen);
      std::vector<std::string> keys(n);
      for (std::string& k : keys)
        for (std::size_t i = len(rng); i > 0; --i) k.push_back(static_cast<char>(bytes[pick(rng)]));
      const std::vector<std::string_view> views(keys.begin(), keys.end());
      std::vector<std::uint32_t> want(n);
      for (std::uint32_t k = 0; k < n; ++k) want[k] = k;
      std::stable_sort(want.begin(), want.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
      EXPECT_EQ(base::keyOrder(views), want);
    }
  }
}

TEST(CollationKey, EqualTextsKeepTheirOrder) {
  const std::vector<std::string> names = {"б", "а", "б", "А", "а"};
  EXPECT_EQ(base::collationOrder(names), (std::vector<std::uint32_t>{3, 1, 4, 0, 2}));
}

TEST(BinaryKey, OrdersAsWindows1251Bytes) {
  struct Case {
    std::string a, b;
    int want;
  } cases[] = {
      {"Ё", "А", -1}, {"ё", "а", -1}, {"Я", "а", -1}, {"Z", "a", -1}, {"ab", "abc", -1},
      {"Ёж", "Ёж", 0}, {"я", "\xFF", -1},   // я is byte 0xFF; a character with no byte comes after it
      {"€", "я", -1},                        // € is byte 0x88
      {"ß", "ґ", 1},                         // no byte: by code point after the bytes
      {"\xFF", "\xFE", 0},                   // invalid bytes compare as one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(sign(base::compareBinary(c.a, c.b)), c.want);
    EXPECT_EQ(binaryKeyOrder(c.a, c.b), c.want);
  }
}

}  // namespace


namespace {

TEST(Like, PatternsOfTheSearches) {
  struct Case {
    const char* text;
    const char* pattern;
    bool want;
  } cases[] = {
      {"Молоко пастеризованное", "*Молоко*", true},
      {"Молоко пастеризованное", "*молоко*", false},  // letter case respected
      {"Кефир", "*к?*", false},                       // only a lowercase к followed by one more character
      {"Сок вишнёвый", "*к?*", true},
      {"Сок", "*к?*", false},                         // к at the end has no character after it
      {"Вода 5 л", "*#*", true},
      {"Вода", "*#*", false},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"abd", "a*c", false},
      {"", "*", true},
      {"", "?", false},
      {"б", "[а-я]", true},
      {"Б", "[а-я]", false},
      {"ё", "[а-я]", false},                          // ё lies outside а–я by its code
      {"ё", "[!а-я]", true},
      {"ж", "[!а-я]", false},
      {"x", "[xyz]", true},
      {"[", "[[]", true},
      {"*", "[*]", true},
      {"a", "[*]", false},
      {"Молоко [1", "*[*", false},                    // an unclosed "[" never matches
      {"abc", "[a", false},
      {"abc", "abc[", false},
      {"a-b", "a[-]b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
    EXPECT_EQ(base::like(c.text, c.pattern), c.want);
  }
}

// The keys made straight from Windows-1251 bytes against the keys and comparisons of
// the decoded texts: every byte, every pair of bytes, and random texts of the bytes.
std::string bytesOf(std::initializer_list<unsigned> bs) {
  std::string s;
  for (const unsigned b : bs) s.push_back(static_cast<char>(b));
  return s;
}
std::string key1251(void (*append)(std::string&, std::string_view), std::string_view bytes) {
  std::string k = "lead";  // appended after what the buffer holds
  append(k, bytes);
  EXPECT_EQ(k.substr(0, 4), "lead");
  return k.substr(4);
}
int codePointOrder(const std::string& a, const std::string& b) { return sign(a.compare(b)); }

// Random texts of Windows-1251 bytes, most of them letters, blanks and digits, and now
// and then any byte (NUL, controls and the byte of no character included).
std::vector<std::string> randomBytes1251(std::size_t n, unsigned seed) {
  const std::string common = bytesOf({0x20, 0x20, 0x30, 0x39, 0x41, 0x5A, 0x61, 0x7A, 0xA8, 0xB8, 0xC0, 0xC5, 0xC6,
                                      0xDF, 0xE0, 0xE5, 0xE6, 0xFF, 0x2D, 0x2E, 0xB9, 0xA5, 0xB4, 0x80, 0x88, 0x98});
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> len(0, 7), pick(0, common.size() - 1);
  std::uniform_int_distribution<int> any(0, 255), coin(0, 5);
  std::vector<std::string> out(n);
  for (std::string& s : out)
    for (std::size_t k = len(rng); k > 0; --k)
      s.push_back(coin(rng) == 0 ? static_cast<char>(any(rng)) : common[pick(rng)]);
  return out;
}

TEST(Keys1251, TheCollationKeyIsTheKeyOfTheDecodedText) {
  std::string one(1, '\0'), two(2, '\0');
  for (unsigned a = 0; a < 256; ++a) {
    one[0] = static_cast<char>(a);
    ASSERT_EQ(key1251(base::appendCollationKey1251, one), base::collationKey(base::cp1251ToUtf8(one))) << a;
    for (unsigned b = 0; b < 256; ++b) {
      two[0] = static_cast<char>(a);
      two[1] = static_cast<char>(b);
      ASSERT_EQ(key1251(base::appendCollationKey1251, two), base::collationKey(base::cp1251ToUtf8(two))) << a << " " << b;
    }
  }
  const std::vector<std::string> texts = randomBytes1251(20000, 5);
  for (const std::string& t : texts)
    ASSERT_EQ(key1251(base::appendCollationKey1251, t), base::collationKey(base::cp1251ToUtf8(t)));
  // Texts as long as a list's lines and longer: their case bits fill several bytes.
  std::size_t at = 0;
  for (const std::size_t n : std::initializer_list<std::size_t>{8, 9, 57, 63, 64, 65, 200})
    for (int k = 0; k < 100; ++k) {
      std::string t;
      while (t.size() < n) t += texts[at++ % texts.size()];
      t.resize(n);
      ASSERT_EQ(key1251(base::appendCollationKey1251, t), base::collationKey(base::cp1251ToUtf8(t))) << n;
    }
  // So the keys sort as collate sorts the decoded texts, equal texts alike.
  std::mt19937 rng(3);
  std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
  for (int k = 0; k < 20000; ++k) {
    const std::string& a = texts[pick(rng)];
    const std::string& b = texts[k % 2 == 0 ? pick(rng) : pick(rng) % 64];
    ASSERT_EQ(sign(key1251(base::appendCollationKey1251, a).compare(key1251(base::appendCollationKey1251, b))),
              sign(base::collate(base::cp1251ToUtf8(a), base::cp1251ToUtf8(b))));
  }
}

TEST(Keys1251, OneByteKeysCompareAsTheDecodedTexts) {
  struct Order {
    const char* name;
    void (*append)(std::string&, std::string_view);
    int (*compare)(const std::string&, const std::string&);  // of the decoded texts
  } orders[] = {
      {"code point", base::appendCodePointKey1251, codePointOrder},
      {"binary", base::appendBinaryKey1251,
       [](const std::string& a, const std::string& b) { return sign(base::compareBinary(a, b)); }},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    // Every pair of single bytes, and of a byte against two.
    for (unsigned a = 0; a < 256; ++a) {
      const std::string x(1, static_cast<char>(a));
      const std::string kx = key1251(o.append, x);
      ASSERT_EQ(kx.size(), 1u);
      for (unsigned b = 0; b < 256; ++b) {
        const std::string y(1, static_cast<char>(b)), yz = y + "\xE0";
        ASSERT_EQ(sign(kx.compare(key1251(o.append, y))), o.compare(base::cp1251ToUtf8(x), base::cp1251ToUtf8(y)))
            << a << " " << b;
        ASSERT_EQ(sign(kx.compare(key1251(o.append, yz))), o.compare(base::cp1251ToUtf8(x), base::cp1251ToUtf8(yz)))
            << a << " " << b;
      }
    }
    const std::vector<std::string> texts = randomBytes1251(20000, 9);
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    for (int k = 0; k < 40000; ++k) {
      const std::string& a = texts[pick(rng)];
      const std::string& b = texts[k % 2 == 0 ? pick(rng) : pick(rng) % 64];
      ASSERT_EQ(sign(key1251(o.append, a).compare(key1251(o.append, b))),
                o.compare(base::cp1251ToUtf8(a), base::cp1251ToUtf8(b)));
    }
  }
  // The places of a few bytes: Ё (0xA8) after every Latin letter and before А by code
  // point, but right where its byte stands by bytes; the byte of no character last.
  EXPECT_LT(base::codePointRank1251(0x7A), base::codePointRank1251(0xA8));
  EXPECT_LT(base::codePointRank1251(0xA8), base::codePointRank1251(0xC0));
  EXPECT_GT(base::codePointRank1251(0xB8), base::codePointRank1251(0xFF));  // ё after я
  EXPECT_EQ(base::binaryRank1251(0xA8), 0xA7);
  EXPECT_EQ(base::binaryRank1251(0x98), 0xFF);
  EXPECT_EQ(base::codePointRank1251(0x98), 0xFF);
  EXPECT_EQ(base::codePointRank1251('A'), 'A');
}

}  // namespace

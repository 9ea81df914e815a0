#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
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

}  // namespace

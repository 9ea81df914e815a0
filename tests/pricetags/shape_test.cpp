// The tag price read back and shaped the same way on comma and point workstations,
// and the first word of a goods name moved onto the category line.
#include <gtest/gtest.h>

#include "platform/base/number.h"
#include "pricetags/shape.h"

namespace pricetags::test {
namespace {

class ShapeTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { base::setDecimalSeparator(GetParam()); }
  void TearDown() override { base::resetDecimalSeparator(); }
};

TEST_P(ShapeTest, PricesShapeAlike) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case c : {Case{"150.00", "150"}, {"100.00", "100-00"}, {"12.50", "12-50"}, {"1500.50", "1500-50"},
                       {"150-50", "150-50"}, {"150-00", "150"}, {"150,00", "150"}, {"99,00", "99-00"},
                       {"101,00", "101"}, {"", ""}, {"12", "12"}})
    EXPECT_EQ(tagPrice(c.in, false, 25), c.out) << c.in;
}

TEST_P(ShapeTest, ConventionalUnitsReadEveryMark) {
  for (const char* in : {"100.00", "100,00", "100-00"}) EXPECT_EQ(tagPrice(in, true, 25), "4-00") << in;
  EXPECT_EQ(tagPrice("2500.00", true, 25), "100-00");
  // Unreadable texts and a rate of 0 leave the price unconverted.
  EXPECT_EQ(tagPrice("дорого", true, 25), "дор-го");
  EXPECT_EQ(tagPrice("100.00", true, 0), "100-00");
  EXPECT_EQ(tagPrice("", true, 25), "");
  // The non-standard tag writes a readable price with two decimals first.
  EXPECT_EQ(tagPrice("1234,5", false, 25, true), "1234-50");
  EXPECT_EQ(tagPrice("7", false, 25, true), "7-00");
}

INSTANTIATE_TEST_SUITE_P(Separators, ShapeTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? std::string("Comma") : std::string("Point"); });

TEST(ReadTagPrice, TakesOneMarkOfThree) {
  EXPECT_EQ(readTagPrice(" 12-50 "), 12.5);
  EXPECT_EQ(readTagPrice("12,5"), 12.5);
  EXPECT_EQ(readTagPrice("12.05"), 12.05);
  EXPECT_EQ(readTagPrice("-3"), -3);
  for (const char* bad : {"", " ", "1.2.3", "12 руб", "-", "1,2,"}) EXPECT_FALSE(readTagPrice(bad)) << bad;
}

TEST(SplitFirstWord, MovesTheFirstWord) {
  std::string first, name = "Сок яблочный";
  SplitFirstWord(name, first, name);
  EXPECT_EQ(first, "Сок");
  EXPECT_EQ(name, "яблочный");
  name = "Сок";
  first = "x";
  SplitFirstWord(name, first, name);
  EXPECT_EQ(first, "");
  EXPECT_EQ(name, "Сок");
  name = "  Сок  апельсиновый свежий ";
  SplitFirstWord(name, first, name);
  EXPECT_EQ(first, "");  // the first blank stands before any word
  EXPECT_EQ(name, "Сок  апельсиновый свежий");
}

}  // namespace
}  // namespace pricetags::test

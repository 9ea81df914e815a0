// Fitting names into a text column of ten characters.
#include <gtest/gtest.h>

#include <string>

#include "printing/preview/split_name.h"

namespace printing::test {
namespace {

struct SplitCase {
  std::string text;
  std::string first, second;  // the lines after the call
  std::string rest;           // the text after the call
};

TEST(SplitName, FitsCutsAtTheLastBlankOrHardAndKeepsLinesTenWide) {
  const std::string blanks(10, ' ');
  const SplitCase cases[] = {
      {"ABCD", "ABCD......", blanks, "ABCD"},
      {"ABCDEFGHIJ", "ABCDEFGHIJ", blanks, "ABCDEFGHIJ"},
      {"", "..........", blanks, ""},
      {"ABCDE FGHIJ", "ABCDE     ", "FGHIJ.....", "FGHIJ"},
      // Blanks at columns 5 and 11: the cut is at 5 though two words fill the column.
      {"ABCD EFGHI JKL", "ABCD      ", "EFGHI JKL.", "EFGHI JKL"},
      {"ABCDEFGHI  ", "ABCDEFGHI ", "..........", ""},
      {" ABCDEFGHIJ", blanks, "ABCDEFGHIJ", "ABCDEFGHIJ"},
      // No blank among the first ten characters: cut hard after them.
      {"ABCDEFGHIJKL", "ABCDEFGHIJ", "KL........", "KL"},
      // A rest longer than the column keeps its first ten characters.
      {"AB CDEFGHIJKLMN", "AB        ", "CDEFGHIJKL", "CDEFGHIJKLMN"},
      // Characters, not bytes, are counted.
      {"Вино красное", "Вино      ", "красное...", "красное"},
      {"Шампанское", "Шампанское", blanks, "Шампанское"},
  };
  for (const SplitCase& c : cases) {
    std::string text = c.text;
    std::string first = "previous  ";  // the caller does not empty the first line
    std::string second = blanks;       // but blanks the second before each call
    SplitName(text, first, second, 10);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(SplitName, ANameThatFitsLeavesTheSecondLineAsTheCallerPassedIt) {
  std::string text = "Сок";
  std::string first(30, ' '), second = "continuation of another name ";
  SplitName(text, first, second, 30);
  EXPECT_EQ(first, "Сок" + std::string(27, '.'));
  EXPECT_EQ(second, "continuation of another name ");
}

}  // namespace
}  // namespace printing::test

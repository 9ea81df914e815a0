// The note in memory: totals of rounded line sums kept by adding and subtracting, and
// the rows of the line list in their three format sets.
#include "receipt/nakl.h"

#include <gtest/gtest.h>

#include "platform/base/number.h"
#include "platform/base/text.h"
#include "tests/receipt/support.h"

namespace receipt_test {
namespace {

using receipt::PriemNakl;
using receipt::RowFormat;

// The separator is global state that the expected texts rely on: it is set to a point for each
// test and restored afterwards.
class NaklTest : public ::testing::Test {
 protected:
  void SetUp() override { base::setDecimalSeparator('.'); }
  void TearDown() override { base::resetDecimalSeparator(); }
};

// Each line is rounded before it is added. Three lines of 0.333 at 0.10 give 0.03 each, so 0.09,
// while rounding the sum 0.0999 would give 0.10.
TEST_F(NaklTest, TotalsAreSumsOfRoundedLineSums) {
  struct Case {
    const char* what;
    std::vector<receipt::PriemStr> lines;
    // The order differs from line(), whose arguments after the quantity are purchase, sale and
    // supplier price.
    double sumPost, sumPrix, sumOtp;
  };
  const std::vector<Case> cases = {
      {"three lines of 0.333 at 0.10", {line(1, 0.333, 0.1, 0.1, 0.1), line(2, 0.333, 0.1, 0.1, 0.1), line(3, 0.333, 0.1, 0.1, 0.1)},
       0.09, 0.09, 0.09},
      {"2 x 3.333 and 1 x 5.00", {line(1, 2, 3.333, 4, 3), line(2, 1, 5, 6.5, 4.5)}, 10.5, 11.67, 14.5},
      {"a half rounds up", {line(1, 1, 0.125, 0.135, 0.005)}, 0.01, 0.13, 0.14},
      {"quantity with three decimals at a four-decimal price", {line(1, 1.005, 1.0005, 2.0001, 0.9999)}, 1.0, 1.01, 2.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PriemNakl n;
    for (const auto& l : c.lines) n.addLine(l);
    EXPECT_EQ(n.SumPost, money(c.sumPost));
    EXPECT_EQ(n.SumPrix, money(c.sumPrix));
    EXPECT_EQ(n.SumOtp, money(c.sumOtp));
    // The markup is the difference of two rounded totals, for example 14.50 - 11.67 = 2.83.
    EXPECT_EQ(n.Nacen, money(c.sumOtp - c.sumPrix));
  }
}

TEST_F(NaklTest, EditAndDeleteMoveOnlyTheirOwnRoundedSums) {
  PriemNakl n;
  n.addLine(line(1, 0.333, 0.1, 0.1, 0.1));
  n.addLine(line(2, 2, 3.333, 4, 3));
  n.addLine(line(3, 0.333, 0.1, 0.1, 0.1));
  // 0.03 + 6.67 + 0.03.
  EXPECT_EQ(n.SumPrix, money(6.73));
  n.changeLine(2, line(2, 1, 3.333, 4, 3));  // 6.67 out, 3.33 in
  EXPECT_EQ(n.SumPrix, money(3.39));
  // The sale sums are 0.03, 4.00 and 0.03 after the change.
  EXPECT_EQ(n.SumOtp, money(4.06));
  n.deleteLine(1);
  EXPECT_EQ(n.KolStr(), 2);
  EXPECT_EQ(n.line(1).Tow, 2);
  EXPECT_EQ(n.SumPrix, money(3.36));
  // 4.03 - 3.36: the deleted line took its 0.03 out of both totals.
  EXPECT_EQ(n.Nacen, money(0.67));
  n.clear();
  EXPECT_EQ(n.KolStr(), 0);
  EXPECT_EQ(n.SumPrix, money(0));
  EXPECT_EQ(n.SumPost, money(0));
}

TEST_F(NaklTest, ListRowsInTheirThreeFormats) {
  const auto l = line(5, 2, 3.333, 4, 3);
  struct Case {
    RowFormat f;
    const char* price;
    const char* sum;
    const char* total;
  };
  const std::vector<Case> cases = {
      {RowFormat::Added, "3.33", "6.67", "1 234.50"},
      {RowFormat::Edited, "3.333", "6.67", "1 234.50"},
      {RowFormat::Rebuilt, "3.33", "6.67", "1 234.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    const std::string row = receipt::ListPrinRow(12, l, "  Чай ", "Зеленый  ", c.f);
    // The names are trimmed and joined by one blank. A whole quantity keeps its separator, hence
    // "2.", and the four columns make 32 + 8 + 10 + 15 = 65 characters.
    EXPECT_EQ(row, base::padRight("12 Чай Зеленый", 32) + base::padLeft("2.", 8) + base::padLeft(c.price, 10) +
                       base::padLeft(c.sum, 15));
    EXPECT_EQ(base::charCount(row), receipt::kListPrinWidth);
    EXPECT_EQ(receipt::totalText(money(1234.5), c.f), c.total);
  }
  // Four decimals show where the set allows them.
  const auto fine = line(5, 1.5, 0.1234, 1, 1);  // sum round2(0.1851) = 0.19
  // The byte offset 40 skips the name and quantity columns; that works because empty names leave
  // only single-byte characters there.
  EXPECT_EQ(receipt::ListPrinRow(1, fine, "", "", RowFormat::Added).substr(40), base::padLeft("0.12", 10) + base::padLeft("0.19", 15));
  EXPECT_EQ(receipt::ListPrinRow(1, fine, "", "", RowFormat::Edited).substr(40), base::padLeft("0.1234", 10) + base::padLeft("0.19", 15));
  // Price and total don't follow the same rule: Added cuts the price to two decimals but lets the
  // total show four.
  EXPECT_EQ(receipt::totalText(money(0.1234), RowFormat::Added), "0.1234");
  EXPECT_EQ(receipt::totalText(money(0.1234), RowFormat::Rebuilt), "0.12");
}

// A figure too wide for its column keeps its leftmost digits, is marked where it is
// cut and stays apart from the column before it.
TEST_F(NaklTest, WideValuesAreCutMarkedAndKeptApart) {
  const std::string longName = "Очень длинное название товара для проверки";
  const auto l = line(1, 10000000, 12345678.9, 1, 1);
  const std::string row = receipt::ListPrinRow(3, l, "Категория", longName, RowFormat::Rebuilt);
  EXPECT_EQ(base::charCount(row), receipt::kListPrinWidth);
  EXPECT_EQ(base::left(row, 32), base::left("3 Категория " + longName, 32));
  // Eight columns hold a blank, six digits and the ellipsis, so 10000000 loses its last two
  // digits. The blank keeps it apart from the name.
  EXPECT_EQ(base::mid(row, 33, 8), " 100000\u2026");
  EXPECT_EQ(base::mid(row, 41, 10), " 12345678\u2026");
  // The product is 123456789000000; 13 of its 15 digits fit between the blank and the mark.
  EXPECT_EQ(base::mid(row, 51, 15), " 1234567890000\u2026");
}

TEST_F(NaklTest, RowNamesComeFromTheCatalogueAndCodesOutsideItShowNone) {
  const receipt::Spravka sp = spravka();
  EXPECT_EQ(base::left(receipt::ListPrinRow(1, line(1, 1, 1, 1, 1), sp, RowFormat::Added), 32),
            base::padRight("1 Кофе Товар 1", 32));
  // Goods 99 are not in the catalogue: both names are empty, leaving the line number and the
  // joining blanks.
  EXPECT_EQ(base::left(receipt::ListPrinRow(2, line(99, 1, 1, 1, 1), sp, RowFormat::Added), 32), base::padRight("2  ", 32));
}

}  // namespace
}  // namespace receipt_test

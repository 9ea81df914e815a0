// The turnover sheet as a pure computation: cells, markers and markup percents,
// profit and profitability in both units, the rate of a day, the drill-down
// selectors and hints, the printout lines and the price-regulation calculator.
#include <functional>
#include <limits>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "tests/reports/otcet_fixture.h"

namespace reports::test {
namespace {

const std::string X = kMarker;
std::string withPercent(const std::string& p) { return X + "\r[" + p + "%]    "; }

class SheetTest : public ::testing::Test {
 protected:
  // The decimal separator is shared by the whole program, so each test starts from the point and
  // the teardown undoes what a test has set.
  void SetUp() override { base::setDecimalSeparator('.'); }
  void TearDown() override { base::resetDecimalSeparator(); }
};

TEST_F(SheetTest, CellsPercentsAndResults) {
  struct Case {
    const char* what;
    rec::Oborot row;
    // Divides the amounts and leaves the percents alone: with 25 the gross 200.00 reads 8.00 while
    // the markup stays 25.00.
    double k;
    std::vector<std::tuple<int, int, std::string>> cells;  // row, column, text
    std::optional<std::string> prib, rentab;
    std::string profit;
    // Counts the figures left out because their divisor is zero. Goods of 200 less a markup of 200
    // leave nothing to divide by at the start and at the end, hence 2.
    int beeps;
  };
  // Account 46 leaves 1000 − 800 = 200, a markup of 200 / 800 = 25 %. Costs are 50 on 44 and 30 −
  // 10 = 20 on 80, so the profit is 200 − 70 = 130 and the profitability 130 / 70 = 185.71 %.
  const rec::Oborot sales = oborot({{46, 1, 800}, {46, 2, 1000}, {44, 1, 50}, {80, 1, 30}, {80, 2, 10}});
  const std::vector<Case> cases = {
      {"negative debit-side balance", oborot({{62, 0, 100}, {62, 2, 300}}), 1,
       {{2, 5, "-200.00"}, {2, 6, X}, {2, 1, "100.00"}, {2, 2, X}, {1, 1, X}, {1, 2, "0.00"}},
       std::nullopt, std::nullopt, "0.00", 0},
      {"opening markup", oborot({{41, 0, 1200}, {42, 0, 200}}), 1,
       {{3, 1, "1 200.00"}, {3, 2, withPercent("20.00")}, {3, 6, withPercent("20.00")}, {4, 2, "200.00"}},
       std::nullopt, std::nullopt, "0.00", 0},
      {"no markup on the goods", oborot({{41, 0, 1200}, {42, 0, -5}}), 1, {{3, 2, X}, {3, 6, X}}, std::nullopt,
       std::nullopt, "0.00", 0},
      {"goods all markup: zero divisor", oborot({{41, 0, 200}, {42, 0, 200}}), 1, {{3, 2, X}, {3, 6, X}},
       std::nullopt, std::nullopt, "0.00", 2},
      {"sales and costs", sales, 1,
       {{6, 5, withPercent("25.00")}, {6, 6, "200.00"}, {5, 5, "50.00"}, {5, 6, X}, {6, 1, X}, {6, 2, X},
        {7, 6, "-20.00"}, {12, 3, "880.00"}, {12, 4, "1 010.00"}},
       "25.00", "185.71", "130.00", 0},
      {"sales in conventional units", sales, 25,
       {{6, 5, withPercent("25.00")}, {6, 4, "40.00"}, {6, 6, "8.00"}, {5, 5, "2.00"}}, "25.00", "185.71", "5.20", 0},
      {"credit of 46 without its debit", oborot({{46, 2, 100}}), 1, {{6, 5, X}, {6, 6, "100.00"}}, std::nullopt,
       std::nullopt, "100.00", 2},
      {"costs that cancel out", oborot({{44, 1, 50}, {80, 2, 50}}), 1, {{5, 5, "50.00"}}, std::nullopt,
       std::nullopt, "0.00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sheet s = computeSheet(c.row, c.k);
    for (const auto& [r, col, text] : c.cells)
      EXPECT_EQ(s.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)].text, text) << r << "," << col;
    EXPECT_EQ(s.prib, c.prib);
    EXPECT_EQ(s.rentab, c.rentab);
    EXPECT_EQ(s.profit, c.profit);
    EXPECT_EQ(s.beeps, c.beeps);
    // Every cell is searched, since a division by zero done in floating point would give an
    // infinity and print it as text.
    for (const auto& row : s.cells)
      for (const SheetCell& cell : row) EXPECT_EQ(cell.text.find("inf"), std::string::npos) << cell.text;
  }
  // Captions in the fixed order, the totals row last.
  const Sheet s = computeSheet(sales, 1);
  EXPECT_EQ(s.cells[1][0].text, "(60) Расчеты с поставщиками");
  EXPECT_EQ(s.cells[4][0].text, "(42) Торговая наценка на  складах");
  EXPECT_EQ(s.cells[11][0].text, "(20) Производство");
  EXPECT_EQ(s.cells[12][0].text, "        ИТОГО");
  EXPECT_EQ(s.c.SalKon46, money(200));
}

TEST_F(SheetTest, BalanceCheckComparesTheNationalTotals) {
  // Opening 50 1 000 against 00; a sale 62 → 46 of 300.
  const rec::Oborot ok = oborot({{50, 0, 1000}, {0, 0, 1000}, {62, 1, 300}, {46, 2, 300}});
  EXPECT_TRUE(closingsOf(ok).balanced());
  // The divisor 7 makes no difference to the check, which rests on the amounts before conversion.
  EXPECT_TRUE(computeSheet(ok, 7).c.balanced());
  const rec::Oborot off = oborot({{50, 0, 1000}, {0, 0, 1000}, {62, 1, 300}, {46, 2, 299.99}});
  EXPECT_FALSE(closingsOf(off).balanced());
}

TEST_F(SheetTest, RateIsTheFirstSetAfterTheChosenDay) {
  const std::vector<rec::Kurs> rates = {kurs(mar(1), 10), kurs(mar(15), 12)};
  const struct {
    double day;
    // The search is strict: a rate dated the 15th serves the 14th but not the 15th, which has no
    // later one and falls back on the 11.5 passed in as the current rate.
    float rate;
  } cases[] = {{base::dateSerial(2004, 2, 28), 10.0f}, {base::dateSerial(2004, 2, 29), 10.0f},
               {mar(10), 12.0f}, {mar(14), 12.0f}, {mar(15), 11.5f}};
  for (const auto& c : cases) EXPECT_EQ(kursFor(rates, c.day, 11.5f), c.rate) << base::formatDate(c.day, "dd-mm-yyyy");
  EXPECT_EQ(kursFor({}, mar(3), 11.5f), 11.5f);
}

TEST_F(SheetTest, DayWithoutItsRowGetsItsOpeningsByTheCarry) {
  std::vector<rec::Oborot> file(7);
  // The 999 turnovers in the month's record must not be carried, only its openings. Taking the
  // debit of 50 as well would give day 5 an opening of 2 099 instead of 1 100.
  file[0] = oborot({{50, 0, 1000}, {80, 0, 300}, {41, 0, 500}, {50, 1, 999}, {44, 1, 999}});
  file[2] = oborot({{50, 0, 1000}, {44, 1, 10}});
  file[3] = oborot({{50, 0, 1000}, {50, 1, 100}, {62, 2, 100}});
  file[4] = oborot({{50, 0, 1100}, {46, 1, 20}, {46, 2, 30}, {41, 2, 30}});
  file[5] = rec::Oborot{};  // a day the program was not started
  file[6] = oborot({{41, 2, 5}});
  struct Case {
    int day;
    // Day 5 by the carry: 50 is 1000 + 100; 80 is 300 less the 10 of costs on 44 plus 30 − 20 from
    // 46, again 300; 41 is 500 − 30; 62 is 0 − 100. Day 8 also takes the 5 from day 6, so 41 falls
    // to 465.
    double o50, o80, o41, o62, d50;
  } cases[] = {
      {3, 1000, 290, 500, 0, 100},   // stored: as stored
      {5, 1100, 300, 470, -100, 0},  // all zero: carried over days 1-4
      {8, 1100, 300, 465, -100, 0},  // beyond the file: over days 1-7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    const rec::Oborot r = sheetRow(file, c.day);
    if (c.day == 3) {
      EXPECT_EQ(cell(r, 50, 0), money(1000));
      EXPECT_EQ(cell(r, 50, 1), money(100));
      continue;
    }
    EXPECT_EQ(cell(r, 50, 0), money(c.o50));
    EXPECT_EQ(cell(r, 80, 0), money(c.o80));
    EXPECT_EQ(cell(r, 41, 0), money(c.o41));
    EXPECT_EQ(cell(r, 62, 0), money(c.o62));
    EXPECT_EQ(cell(r, 50, 1), money(c.d50));
    EXPECT_EQ(cell(r, 44, 1), money(0));
  }
  // Day 0 is the month's own record, returned as stored, and an empty file gives zeros.
  EXPECT_EQ(cell(sheetRow(file, 0), 50, 1), money(999));
  EXPECT_TRUE(allZero(sheetRow({}, 4)));
}

TEST_F(SheetTest, SelectorsAndHints) {
  const struct {
    int row, col;
    // A leading digit for the side and then the account: 2 for debit and 3 for credit, so row 1
    // gives 260 and 360. Account 20 in row 11 takes 5 and 4 instead. Columns other than the two
    // turnovers, the headings, account 00 and the totals row open nothing.
    std::optional<std::string> sel;
  } cases[] = {{1, 3, "260"}, {1, 4, "360"}, {2, 4, "362"}, {5, 3, "244"}, {6, 4, "346"}, {9, 3, "251"},
               {11, 3, "520"}, {11, 4, "420"}, {10, 3, std::nullopt}, {10, 4, std::nullopt}, {12, 3, std::nullopt},
               {0, 3, std::nullopt}, {3, 0, std::nullopt}, {3, 1, std::nullopt}, {3, 2, std::nullopt},
               {3, 5, std::nullopt}, {3, 6, std::nullopt}, {11, 6, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(drillSelector(c.row, c.col), c.sel) << c.row << "," << c.col;

  const std::string k00 = "Корректировочный счет для ввода начальных остатков по счетам и исправления ошибок";
  // The row of account 00 has one hint for its caption and its amounts, whereas the caption of row
  // 1 has none.
  EXPECT_EQ(cellHint(10, 0), k00);
  EXPECT_EQ(cellHint(10, 5), k00);
  EXPECT_EQ(cellHint(1, 0), std::nullopt);
  EXPECT_EQ(cellHint(0, 3), std::nullopt);
  EXPECT_EQ(cellHint(12, 3), std::nullopt);
  EXPECT_EQ(cellHint(3, 2), "Средняя торговая наценка на складах на начало переиода");
  EXPECT_EQ(cellHint(3, 1), "Остаток товаров на складах по цене продажи на начало периода");
  EXPECT_EQ(cellHint(1, 6), "Остаток долга поставщикам на конец периода");
  EXPECT_EQ(cellHint(6, 6), "Валовая прибыль (реализованная наценка)");
  EXPECT_EQ(cellHint(11, 4), "Принято готовой продукции");
}

TEST_F(SheetTest, PrintoutLines) {
  const rec::Oborot row = oborot({{60, 0, 1000}, {60, 2, 500}, {41, 0, 1200}, {42, 0, 200}, {0, 0, 0}});
  const Sheet s = computeSheet(row, 1);
  const double when = mar(9) + (14 * 60 + 5) / 1440.0;
  const std::vector<std::string> lines = sheetPrintout(s, "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004", when);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], std::string(26, ' ') + "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004" + std::string(39, ' '));
  EXPECT_EQ(lines[1], std::string(31, ' ') + "09-03-2004 14:05" + std::string(48, ' '));
  EXPECT_EQ(lines[2], "СЧЕТ|      НАЧАЛЬНОЕ САЛЬДО       |           ОБОРОТ            |       КОНЕЧНОЕ САЛЬДО       |");
  EXPECT_EQ(lines[3], "    |         Дебет|        Кредит|         Дебет|        Кредит|         Дебет|        Кредит|");
  EXPECT_EQ(lines[4], "(60)|             X|      1 000.00|          0.00|        500.00|             X|      1 500.00|");
  // Row 3 carries markup percents in columns 2 and 6: printed as "X" alone.
  EXPECT_EQ(lines[6], "(41)|      1 200.00|             X|          0.00|          0.00|      1 200.00|             X|");
  EXPECT_TRUE(lines[15].starts_with("ИТОГ|"));
  // The width is 4 for the account, its bar, and six columns of 14 with a bar: 5 + 6 × 15 = 95.
  // Characters are counted and not bytes, as a Cyrillic letter takes two bytes in UTF-8.
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(base::charCount(lines[i]), 95u) << lines[i];

  // An amount wider than 14 characters widens its column on every line.
  const Sheet wide = computeSheet(oborot({{50, 0, 123456789012.5}}), 1);
  const std::vector<std::string> w = sheetPrintout(wide, "ОБОРОТНАЯ ВЕДОМОСТЬ за 03-2004", when);
  EXPECT_EQ(w[11], "(50)|123 456 789 012.50|             X|          0.00|          0.00|123 456 789 012.50|             X|");
  // The amount takes 18 characters, four more than the usual 14, in the opening and the closing
  // debit: 95 + 2 × 4 = 103. The other columns keep their width.
  for (std::size_t i = 2; i < w.size(); ++i) EXPECT_EQ(base::charCount(w[i]), 103u) << w[i];
}

TEST_F(SheetTest, PriceRegulationCalculator) {
  const struct {
    char sep;
    const char* prib;
    const char* input;
    const char* rise;
    const char* cut;
  } cases[] = {
      {'.', "25.00", "10", "28.6", "66.7"},
      {'.', "", "10", "100.0", "-100.0"},
      {',', "25,50", "10", "28,2", "64,5"},
      {',', "25.50", "10", "28,2", "64,5"},
      {'.', "25", "25", "50.0", ""},      // the cut leaves no margin
      {'.', "10", "-10", "", "-50.0"},    // M + p = 0
      {'.', "", "", "", "0"},             // nothing planned
      {'.', "0", "", "", ""},             // texts differ, both zero
      {'.', "abc", "x", "", ""},           // no numbers count as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prib) + " / " + c.input);
    base::setDecimalSeparator(c.sep);
    // With markup M and input p the rise is p / (M + p): 10 / 35 = 28.6 %. The cut is p / (M − p):
    // 10 / 15 = 66.7 %. A zero divisor gives an empty text, as M = 25 with p = 25 does for the
    // cut.
    EXPECT_EQ(priceRise(c.prib, c.input), c.rise);
    EXPECT_EQ(priceCut(c.prib, c.input), c.cut);
  }
}

}  // namespace
}  // namespace reports::test

namespace reports::test {
namespace {

TEST_F(SheetTest, FiguresBeyondTheMoneyRangeAreRefusedNotWrapped) {
  rec::Oborot torn;
  // The opening is inside the range, five ticks below its top; adding the credit of 100 ticks for
  // the closing balance is what leaves it.
  torn.Sch60[0] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 5);
  torn.Sch60[2] = rec::Cy::fromTicks(100);
  EXPECT_THROW(closingsOf(torn), base::VbError);
  EXPECT_THROW(computeSheet(torn, 1), base::VbError);
  std::vector<rec::Oborot> file = {torn, torn};
  file[1] = rec::Oborot{};
  file.push_back(torn);
  // Three records reach day 2 only, so day 3 is carried, and the credit of day 2 pushes the
  // opening of 60 past the top.
  EXPECT_THROW(sheetRow(file, 3), base::VbError);
}

// A row sound by its declaration whose markup base (the goods at the purchase price) or
// costs leave the money range is no damaged row: the sheet shows it, with the words of a
// total beyond the range in place of the figure it cannot reckon. A row damaged by its
// declaration is still no sheet.
TEST_F(SheetTest, AFigureOnlyTheSheetReckonsBeyondTheRangeDamagesNoRow) {
  // One such amount fits in the money range, two do not: −half on 41 less half on 42 is −10^15,
  // beyond the bottom near −9.22 × 10^14.
  const rec::Cy half = money(500000000000000);
  const std::string words = X + "\r" + std::string(core::kTotalBeyondRange);
  struct Case {
    const char* what;
    std::function<void(rec::Oborot&)> fill;
    std::string open41, close41;  // the markup cells of goods at the start and at the end
    std::optional<std::string> rentab;
  };
  const Case cases[] = {
      {"the markup base of the openings",
       [&](rec::Oborot& o) {
         o.Sch41[0] = rec::Cy{} - half;
         o.Sch42[0] = half;
       },
       words, words, std::nullopt},
      {"the costs",
       [&](rec::Oborot& o) {
         o.Sch44 = {rec::Cy{} - half, half, rec::Cy{} - half};
         o.Sch80 = {rec::Cy{}, rec::Cy{} - half, rec::Cy{}};
       },
       X, X, std::string(core::kTotalBeyondRange)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::Oborot o;
    c.fill(o);
    EXPECT_FALSE(core::damageOf(o));
    EXPECT_TRUE(rowReckons(o));
    const Sheet s = computeSheet(o, 1);
    EXPECT_EQ(s.cells[3][2].text, c.open41);
    EXPECT_EQ(s.cells[3][6].text, c.close41);
    EXPECT_EQ(s.rentab, c.rentab);
    // A figure beyond the range is told in words and not counted as a beep, unlike a zero divisor.
    EXPECT_EQ(s.beeps, 0);
    // The printout shows the marker alone in a markup cell, as it does of any sheet.
    const std::vector<std::string> lines = sheetPrintout(s, "ВЕДОМОСТЬ", 38000);
    for (const std::string& l : lines) EXPECT_EQ(l.find("Итог не показан"), std::string::npos) << l;
  }
  rec::Oborot damaged;
  // The end of the range counts as damage by itself, though nothing is added to this cell.
  damaged.Sch41[0] = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(core::damageOf(damaged));
  EXPECT_FALSE(rowReckons(damaged));
  EXPECT_THROW(computeSheet(damaged, 1), base::VbError);
}

}  // namespace
}  // namespace reports::test

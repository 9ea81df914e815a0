#include "platform/automation/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/automation/odt.h"
#include "tests/platform/automation/fixture.h"

using office::CellFormat;
using office::HAlign;
using office::Range;
using office::Sheet;
using office::test::TempDir;

namespace {

using Rows = std::vector<std::vector<std::string>>;

const Rows kPrice = {
    {"ПРАЙС-ЛИСТ"},
    {"ООО \"Ромашка\" г. Тверь, ул. Советская, 1"},
    {"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."},
    {"", "      ------ЧАЙ------"},
    {"", "ЧАЙ ЗЕЛЕНЫЙ       "},
    {"   12", "Чай \"Тест\" 100 г                        ", "      150.00", "      10", "     1500.00"},
    {"", "КОФЕ              "},
    {"      ", "Кофе без кода"},
    {"   13", "Кофе молотый", "      250.50"},
    {""},
    {"", "после пустой строки"},
};

bool bold(const Sheet& s, int r, int c) { return s.cellFormat(r, c).bold.value_or(false); }

}  // namespace

TEST(PriceSheet, HeaderTitlesAndNumberColumnsAreFormatted) {
  Sheet s = office::priceSheet(kPrice, false);
  EXPECT_EQ(s.text(6, 2), "Чай \"Тест\" 100 г                        ");
  EXPECT_EQ(s.text(8, 1), "      ");  // blanks are a value, not an empty cell
  for (int c = 1; c <= 5; ++c) {
    CellFormat h = s.cellFormat(3, c);
    EXPECT_TRUE(h.bold.value_or(false));
    EXPECT_TRUE(h.thinBorder.value_or(false));
    EXPECT_TRUE(h.wrap.value_or(false));
    EXPECT_EQ(h.fill.value_or(0), 0xC0C0C0u);
    EXPECT_EQ(h.horizontal, HAlign::Center);
  }
  EXPECT_TRUE(bold(s, 1, 1));
  EXPECT_EQ(s.cellFormat(1, 1).fontSize.value_or(0), 12.0);
  EXPECT_FALSE(bold(s, 2, 1));
  EXPECT_TRUE(s.cellFormat(2, 1).shrink.value_or(false));
  EXPECT_FALSE(s.cellFormat(1, 1).shrink.value_or(false));
  EXPECT_EQ(s.merges(), (std::vector<Range>{{1, 1, 1, 5}, {2, 1, 2, 5}}));
  // The number columns are formatted in the rows the list fills, and no further.
  for (auto [r, c, numeric] : {std::tuple{4, 3, true}, {11, 5, true}, {12, 3, false}, {5912, 5, false},
                               {5913, 3, false}, {4, 2, false}, {3, 3, false}}) {
    EXPECT_EQ(s.cellFormat(r, c).numberFormat.has_value(), numeric) << r << "," << c;
  }
  // Widths come from the longest text of each column below the merged titles.
  ASSERT_TRUE(s.columnWidth(2));
  ASSERT_TRUE(s.columnWidth(3));
  EXPECT_GT(*s.columnWidth(2), *s.columnWidth(3));
  EXPECT_GT(*s.columnWidth(2), 20.0);  // at least the bold capitals of the header
  EXPECT_LT(*s.columnWidth(2), 50.0);
  ASSERT_TRUE(s.columnWidth(1));
  EXPECT_LT(*s.columnWidth(1), 10.0);
  for (int r = 4; r <= 11; ++r) EXPECT_FALSE(bold(s, r, 2)) << r;
}

TEST(PriceSheet, BoldPassMarksRowsWithoutCodeUntilColumnBIsEmpty) {
  Sheet s = office::priceSheet(kPrice, true);
  struct Case {
    int row;
    bool bold;
  } cases[] = {{4, true}, {5, true}, {6, false}, {7, true}, {8, false}, {9, false}, {10, true}, {11, false}};
  for (const auto& c : cases) EXPECT_EQ(bold(s, c.row, 2), c.bold) << c.row;
}

TEST(PriceSheet, StockListWithHeaderInRow4StillFormatsRow3) {
  Rows stock = {{"ТОВАРНЫЕ ОСТАТКИ"}, {"Все склады   01-02-25 10:00"}, {"Поставщик: ООО Чай"},
                {" Код тов.", "НАИМЕНОВАНИЕ ТОВАРА", "ЦЕНА", "В упак.", "Упак.", "Остаток"}};
  Sheet s = office::priceSheet(stock, true);
  EXPECT_TRUE(s.cellFormat(3, 1).thinBorder.value_or(false));
  EXPECT_FALSE(s.cellFormat(4, 1).thinBorder.value_or(false));
  EXPECT_FALSE(bold(s, 4, 2));  // its column A holds a caption
}

TEST(SheetRegion, CurrentRegionGrowsOverTouchingCells) {
  Sheet s;
  s.setText(3, 1, "a");
  s.setText(4, 2, "b");  // diagonal neighbour
  s.setText(5, 3, "c");
  s.setText(8, 1, "far");
  EXPECT_EQ(s.currentRegion(3, 1), (Range{3, 1, 5, 3}));
  Sheet empty;
  EXPECT_EQ(empty.currentRegion(3, 1), (Range{3, 1, 3, 1}));
}

TEST(PriceSheet, WorkbookCarriesTheFormatsAndPageSetup) {
  TempDir dir;
  office::priceSheet(kPrice, true).save(dir / "Price.xlsx");
  std::string sheetXml = office::test::zipEntry(dir / "Price.xlsx", "xl/worksheets/sheet1.xml");
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_string(sheetXml.c_str()));
  auto ws = sheet.child("worksheet");
  std::vector<std::string> merges;
  for (auto m : ws.child("mergeCells").children("mergeCell")) merges.push_back(m.attribute("ref").value());
  EXPECT_EQ(merges, (std::vector<std::string>{"A1:E1", "A2:E2"}));
  EXPECT_STREQ(ws.child("headerFooter").child("oddHeader").text().get(), "&CСтраница &P из &N");
  EXPECT_STREQ(ws.child("printOptions").attribute("gridLines").value(), "1");
  EXPECT_STREQ(ws.child("printOptions").attribute("horizontalCentered").value(), "1");
  EXPECT_STREQ(ws.child("sheetViews").child("sheetView").child("selection").attribute("sqref").value(), "A2:E2");
  EXPECT_TRUE(ws.child("cols").child("col"));
  // The sheet ends with the list: no row below it is formatted, so none prints.
  int lastRow = 0;
  for (auto row : ws.child("sheetData").children("row")) lastRow = row.attribute("r").as_int();
  EXPECT_EQ(lastRow, static_cast<int>(kPrice.size()));

  std::string workbook = office::test::zipEntry(dir / "Price.xlsx", "xl/workbook.xml");
  EXPECT_NE(workbook.find("_xlnm.Print_Titles"), std::string::npos);
  EXPECT_NE(workbook.find("$3:$3"), std::string::npos);

  std::string styles = office::test::zipEntry(dir / "Price.xlsx", "xl/styles.xml");
  EXPECT_NE(styles.find("#,##0.00"), std::string::npos);
  EXPECT_NE(styles.find("C0C0C0"), std::string::npos);
  EXPECT_NE(styles.find("shrinkToFit=\"1\""), std::string::npos);

  // Texts are in their cells, blanks kept; the figures of the goods rows are number
  // cells with the number format of their column; codes, names and headings stay text.
  std::map<std::string, std::string> numbers, texts;
  for (auto row : ws.child("sheetData").children("row"))
    for (auto c : row.children("c")) {
      const std::string type = c.attribute("t").value();
      if (type == "inlineStr") texts[c.attribute("r").value()] = c.child("is").child("t").text().get();
      else if (c.child("v")) numbers[c.attribute("r").value()] = c.child("v").text().get();
      EXPECT_TRUE(type.empty() || type == "inlineStr") << type;
    }
  EXPECT_EQ(texts["A2"], kPrice[1][0]);
  EXPECT_EQ(texts["A6"], "   12");
  EXPECT_EQ(texts["B6"], "Чай \"Тест\" 100 г                        ");
  EXPECT_EQ(texts["B4"], "      ------ЧАЙ------");
  EXPECT_EQ(texts["C3"], "Цена за ед.");
  EXPECT_EQ(texts.count("B2"), 0u);  // inside the merged title
  EXPECT_EQ(numbers, (std::map<std::string, std::string>{{"C6", "150"}, {"D6", "10"}, {"E6", "1500"}, {"C9", "250.5"}}));
  for (const char* ref : {"A6", "B6", "A8", "C3"}) EXPECT_FALSE(numbers.count(ref)) << ref;
}

TEST(PriceSheet, FiguresAreNumbersAndEverythingElseText) {
  // A figure shows as written: as many decimals as the file gives it, no grouping; a
  // text cell of the number columns keeps the columns' format.
  struct Case {
    const char* field;
    std::optional<double> value;
    const char* format;
  } cases[] = {{"      150.00", 150.0, "0.00"},
               {"   10", 10.0, "0"},
               {"89,90", 89.9, "0.00"},
               {"-1,5", -1.5, "0.0"},
               {"0", 0.0, "0"},
               {"12,3456", 12.3456, "0.0000"},
               {"0,5", 0.5, "0.0"},
               {"12.", std::nullopt, "#,##0.00"},
               {",5", std::nullopt, "#,##0.00"},
               {"1 234,50", std::nullopt, "#,##0.00"},
               {"=1+1", std::nullopt, "#,##0.00"},
               {"02-05-06", std::nullopt, "#,##0.00"},
               {"1e5", std::nullopt, "#,##0.00"},
               {"", std::nullopt, "#,##0.00"},
               {"-", std::nullopt, "#,##0.00"},
               {"+5", std::nullopt, "#,##0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(office::plainNumber(c.field), c.value);
    Rows rows = kPrice;
    rows[5][2] = c.field;
    Sheet s = office::priceSheet(rows, false);
    EXPECT_EQ(s.number(6, 3), c.field[0] ? c.value : std::nullopt);
    EXPECT_EQ(s.text(6, 3), c.field);
    EXPECT_EQ(s.cellFormat(6, 3).numberFormat.value_or(""), c.format);
    EXPECT_EQ(s.cellFormat(6, 3).horizontal, HAlign::Right);
  }
  // Above the goods rows and in the code and name columns a figure stays text.
  Rows rows = kPrice;
  rows[5][1] = "100";
  rows[2][2] = "5";
  Sheet s = office::priceSheet(rows, false);
  EXPECT_FALSE(s.number(6, 1));
  EXPECT_FALSE(s.number(6, 2));
  EXPECT_FALSE(s.number(3, 3));
}

TEST(PriceSheet, AFigureIsTheDoubleItsTextReadsAs) {
  // Every figure the file can hold, short or long, whole or with up to many decimals, with
  // a comma or a point, signed, padded or with leading zeros: the number is the double
  // that reading its text (the comma taken for a point) gives, to the last bit.
  std::vector<std::string> figures = {"0",         "-0",         "00012,50",          "9007199254740993",
                                      "0.1",       "-0,3",       "999999999999999",   "1234567890123456",
                                      "0.000001",  "  42  ",     "12345678901234567890.5", "4.35",
                                      "0,0000000000000000000000001"};
  std::uint64_t x = 12345;
  for (int i = 0; i < 3000; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const int digits = 1 + static_cast<int>(x >> 60);  // 1 to 16
    std::string whole = std::to_string((x >> 8) % 10000000000000000ull).substr(0, static_cast<std::size_t>(digits));
    const int decimals = static_cast<int>((x >> 4) % 8);
    std::string figure = (x & 1 ? "-" : "") + whole;
    if (decimals)
      figure += (x & 2 ? "," : ".") +
                std::to_string(x % 100000000ull + 100000000ull).substr(1, static_cast<std::size_t>(decimals));
    figures.push_back(figure);
  }
  for (const std::string& figure : figures) {
    SCOPED_TRACE(figure);
    std::string read = figure.substr(figure.find_first_not_of(' '));
    read.erase(read.find_last_not_of(' ') + 1);
    std::replace(read.begin(), read.end(), ',', '.');
    double expected = 0;
    ASSERT_EQ(std::from_chars(read.data(), read.data() + read.size(), expected).ec, std::errc());
    const auto v = office::plainNumber(figure);
    ASSERT_TRUE(v);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*v), std::bit_cast<std::uint64_t>(expected));
  }
}

TEST(PriceSheet, TextsFarLongerWrittenThanStoredAreWrittenWhole) {
  // Markup characters grow five- and sixfold when written: a sheet of them is written
  // whole, every cell's text as it was, however far beyond its stored length it grows.
  Rows rows(kPrice.begin(), kPrice.begin() + 3);
  for (int i = 1; i <= 300; ++i)
    rows.push_back({std::to_string(i), std::string(static_cast<std::size_t>(i * 37), i % 2 ? '&' : '"') + "<" +
                                           std::to_string(i) + ">"});
  TempDir dir;
  office::priceSheet(rows, false).save(dir / "Price.xlsx");

  const std::string sheetXml = office::test::zipEntry(dir / "Price.xlsx", "xl/worksheets/sheet1.xml");
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_buffer(sheetXml.data(), sheetXml.size()));
  int count = 0;
  for (auto row : sheet.child("worksheet").child("sheetData").children("row")) {
    const int r = row.attribute("r").as_int();
    ASSERT_EQ(r, ++count);
    if (r < 4) continue;
    auto name = row.first_child().next_sibling();
    EXPECT_EQ(std::string(name.child("is").child("t").text().get()), rows[static_cast<std::size_t>(r - 1)][1]) << r;
  }
  EXPECT_EQ(count, 303);
  EXPECT_NE(sheetXml.find("</worksheet>"), std::string::npos);
}

TEST(PriceSheet, UnwritableTargetGivesAMessage) {
  TempDir dir;
  EXPECT_THROW(office::priceSheet(kPrice, false).save(dir / "no-such-folder/Price.xlsx"), office::DocError);
}

TEST(PriceSheet, ALargeWorkbookIsWrittenWhole) {
  // Many blocks of the sheet part, deflated while the rows are written.
  Rows rows(kPrice.begin(), kPrice.begin() + 3);
  const int goods = 20000;
  for (int i = 1; i <= goods; ++i)
    rows.push_back({std::to_string(i), "Товар <" + std::to_string(i) + "> & Co", std::to_string(i % 1000) + ".25", "10"});
  TempDir dir;
  office::priceSheet(rows, false).save(dir / "Price.xlsx");

  const std::string sheetXml = office::test::zipEntry(dir / "Price.xlsx", "xl/worksheets/sheet1.xml");
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_buffer(sheetXml.data(), sheetXml.size()));

  int count = 0;
  for (auto row : sheet.child("worksheet").child("sheetData").children("row")) {
    const int r = row.attribute("r").as_int();
    ASSERT_EQ(r, ++count);
    if (r < 4) continue;
    const auto cells = row.children("c");
    std::vector<pugi::xml_node> c(cells.begin(), cells.end());
    ASSERT_GE(c.size(), 4u) << r;  // column E is formatted down to row 5912
    const int i = r - 3;
    EXPECT_EQ(std::string(c[0].attribute("r").value()), "A" + std::to_string(r));
    ASSERT_STREQ(c[1].attribute("t").value(), "inlineStr");
    EXPECT_EQ(std::string(c[1].child("is").child("t").text().get()), "Товар <" + std::to_string(i) + "> & Co");
    EXPECT_STREQ(c[2].attribute("t").value(), "");  // a number cell
    EXPECT_DOUBLE_EQ(c[2].child("v").text().as_double(), i % 1000 + 0.25);
  }
  EXPECT_EQ(count, goods + 3);
  // Compressed for real: the package is a fraction of its sheet's text.
  EXPECT_LT(std::filesystem::file_size(dir / "Price.xlsx") * 4, sheetXml.size());
}

TEST(SheetWidths, AColumnIsAsWideAsItsWidestText) {
  // A digit is 1, a capital 1.2, narrow punctuation 0.6, plus 1.5 of padding.
  struct Case {
    std::vector<std::string> texts;  // down one column
    double width;
  } cases[] = {
      {{"Ab 1"}, 1.2 + 1.0 + 0.6 + 0.6 + 1.5},
      {{"Ёж", "я"}, 1.2 + 1.0 + 1.5},
      {{"ЖЖЖЖЖ", "ab"}, 6.0 + 1.5},        // a short text after a wide one
      {{"iiiii", "WWW", "WW"}, 3.6 + 1.5},  // as wide as the narrow one before it
      {{"iiiii", "WWWW"}, 4.8 + 1.5},       // wider than everything before it
      {{"\xFF" "x"}, 2.0 + 1.5},            // a stray byte counts as a character
  };
  for (const Case& c : cases) {
    Sheet s;
    for (std::size_t r = 0; r < c.texts.size(); ++r) s.setText(static_cast<int>(r + 1), 1, c.texts[r]);
    s.autofitColumns({1, 1, static_cast<int>(c.texts.size()), 1});
    ASSERT_TRUE(s.columnWidth(1)) << c.texts[0];
    EXPECT_NEAR(*s.columnWidth(1), c.width, 1e-9) << c.texts[0];
  }
}

/*
 * Pins down two text formats byte by byte: the value list of SodText and the tab-separated price
 * list of PriceText. Tests build a file through the writer and compare its Windows-1251 bytes, or
 * feed raw bytes to the parser and compare the UTF-8 result. The write test and the price layout
 * test join both halves, so a writer change the parser can't follow shows there.
 */
#include "platform/automation/exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/platform/automation/fixture.h"

using office::PriceText;
using office::SodText;
using office::test::TempDir;

namespace {

// One line of Sod.txt: a value, or a table column of cells.
struct Item {
  bool column;
  std::vector<std::string> cells;
};
Item V(std::string v) { return {false, {std::move(v)}}; }
Item Col(std::vector<std::string> cells) { return {true, std::move(cells)}; }

}  // namespace

// CR LF inside a value becomes two blanks, one per character, so a value can't split its line. The
// control-character case passes its length, 5, because the NUL after x would otherwise end the
// string.
TEST(SodText, ValuesBecomeWindows1251LinesWithCrLf) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    // True adds one more CR LF after the last line: two empty values then give three line ends.
    bool finalEmptyLine;
    std::string bytes;
  } cases[] = {
      {"unit is two bytes", {V("шт")}, true, "\xF8\xF2\r\n\r\n"},
      {"no final line", {V("a"), V("b")}, false, "a\r\nb\r\n"},
      {"tilde stays in its line", {V("a~b"), V("c")}, true, "a~b\r\nc\r\n\r\n"},
      {"line breaks and tabs become blanks", {V("a\r\nb\tc\nd")}, false, "a  b c d\r\n"},
      {"grave accent becomes apostrophe", {V("Д`Ар")}, false, "\xC4'\xC0\xF0\r\n"},
      {"control characters dropped", {V(std::string("x\0y\x01\x7F", 5))}, false, "xy\r\n"},
      {"blanks kept", {V("  a  ")}, false, "  a  \r\n"},
      {"empty value", {V(""), V("")}, true, "\r\n\r\n\r\n"},
      {"unmappable character", {V("漢")}, false, "?\r\n"},
      {"columns", {V("only"), Col({"x", "y", "z"}), Col({"one"})}, false, "only\r\nx`y`z\r\none\r\n"},
      {"grave inside a cell", {Col({"a`b", "c"})}, false, "a'b`c\r\n"},
      {"empty column keeps its line", {V("v"), Col({}), V("w")}, true, "v\r\n\r\nw\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SodText sod;
    for (const auto& item : c.items) {
      if (item.column)
        sod.column(item.cells);
      else
        sod.value(item.cells[0]);
    }
    EXPECT_EQ(sod.bytes(c.finalEmptyLine), c.bytes) << c.name;
  }
}

TEST(SodText, ThreeLineColumnHasExactlyTwoSeparators) {
  SodText sod;
  sod.column({"1", "2", "3"});
  sod.column({"only"});
  ASSERT_EQ(sod.lines().size(), 2u);
  EXPECT_EQ(std::count(sod.lines()[0].begin(), sod.lines()[0].end(), '`'), 2);
  EXPECT_EQ(std::count(sod.lines()[1].begin(), sod.lines()[1].end(), '`'), 0);
}

TEST(SodText, WrittenAtomicallyReplacingAReadOnlyFileAndReadBack) {
  TempDir dir;
  std::string path = dir / "Sod.txt";
  std::ofstream(path) << "old";
  // With the old file read-only, write can't count on opening it for output and has to put a new
  // file in its place.
  chmod(path.c_str(), 0444);
  SodText sod;
  sod.value("Счет № 5");
  sod.value("");
  sod.value("a~b");
  sod.write(path, true);
  EXPECT_EQ(office::test::readBytes(path).substr(0, 4), "\xD1\xF7\xE5\xF2");
  auto back = office::readSod(path);
  ASSERT_TRUE(back);
  // The fourth, empty entry is the final empty line that the true passed to write asked for.
  EXPECT_EQ(*back, (std::vector<std::string>{"Счет № 5", "", "a~b", ""}));
  EXPECT_FALSE(office::readSod(dir / "missing.txt"));
}

// CR LF, a lone LF and a lone CR each end a line, but an ending at the very end opens no further
// line. The grave accent between column cells stays in the text.
TEST(SodParse, LinesAsTheCompanionReadsThem) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"\xF8\xF2`x", {"шт`x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(office::parseSod(c.bytes), c.lines) << c.bytes;
}

TEST(PriceText, LinesKeepTheirTabLayout) {
  PriceText price;
  price.title("ПРАЙС-ЛИСТ");
  price.title("\"Ромашка\" ООО\tул. Ленина");
  price.row({"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."});
  // A heading goes into the second column, so it reads back behind an empty first cell.
  price.heading("      ----------------------------ЧАЙ----------------------------");
  price.row({"   12", "Чай\r\nзеленый", "      150.00"});
  std::string bytes = price.bytes();
  EXPECT_EQ(bytes.substr(0, 12), "\xCF\xD0\xC0\xC9\xD1-\xCB\xC8\xD1\xD2\r\n");
  auto rows = office::parsePriceText(bytes);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"\"Ромашка\" ООО ул. Ленина"}));
  EXPECT_EQ(rows[2].size(), 5u);
  EXPECT_EQ(rows[3], (std::vector<std::string>{"", "      ----------------------------ЧАЙ----------------------------"}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"   12", "Чай  зеленый", "      150.00"}));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Five lines, five line feeds: the break inside the product name was turned into blanks.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5);
}

// A tab closes a cell, so the last one in a row adds no empty cell, while two together leave one
// between them. Quotes don't shield a tab.
TEST(PriceParse, TabsOnlyAndQuotesLiteral) {
  struct Case {
    std::string bytes;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"a\tb\t\r\n", {{"a", "b"}}},
      {"\tX\r\n", {{"", "X"}}},
      {"\"a\tb\"\tc\t\r\n", {{"\"a", "b\"", "c"}}},
      {"a,b;c\r\n", {{"a,b;c"}}},
      {"a\t\tc\t\r\n", {{"a", "", "c"}}},
      {"x\r\ny", {{"x"}, {"y"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(office::parsePriceText(c.bytes), c.rows) << c.bytes;
}

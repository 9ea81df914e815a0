// Price: Price.txt of the program folder as a workbook, read back from the file written.
#include "office/price/price.h"

#include <gtest/gtest.h>

#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

using office::test::Workstation;
using ui::test::iconIs;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

namespace {

// Compared as a whole, so the lone \r between the two sentences is part of the expected text.
const char* const kQuestion =
    "Выделять полужирным шрифтом наименования групп и категорий товаров?\r"
    "(При большом количестве товаров это может занять несколько минут)";

ui::test::Match question() {
  return textIs(kQuestion) && titleIs("Печать прайс-листа") && iconIs(ui::Icon::Question);
}

// Rows of Price.txt: cells joined by tabs, as the main program writes them.
const std::vector<std::string> kPriceText = {
    "ПРАЙС-ЛИСТ",
    "\"Ромашка\" ООО",
    "Код\tНАИМЕНОВАНИЕ ТОВАРА\tЦена за ед.\tВ упак.\tЦена упаков.\t",
    "\t------ЧАЙ------",                    // row 4: a heading
    "\tЧай без кода\t150.00\t",             // row 5: goods without a code
    "12\t\"Ромашка\" ООО\t=1+1\t10\t1500.00\t",  // row 6: goods
    "\t\t",                                 // row 7: A and B empty: the last bold row
    "\t------КОФЕ------",                   // row 8: after the stop
};

// The cells of the workbook's sheet: text and whether its font is bold, by reference.
struct Cell {
  std::string text;
  bool bold = false;
  bool formula = false;
  // True only for a stored plain value, so a figure written as a string is told apart from a real
  // number with the same text.
  bool number = false;
  std::string format;  // the number format's code ("General" for the built-in one)
};
// The tests read both maps with [], which yields an empty Cell or false for a reference the sheet
// lacks. A check that something is not a number therefore needs a check of the text beside it.
struct Book {
  std::map<std::string, Cell> cells;
  std::map<int, bool> boldRows;  // rows whose own format is bold
};

// The parts of the workbook refer to each other by index: a cell to a shared string and to a
// cellXfs entry, and that entry to a font and a number format. The lookup tables are therefore
// built first and in file order, and the sheet is walked last.
Book readBook(const std::string& xlsx) {
  Book book;
  pugi::xml_document strings, styles, sheet;
  const std::string s1 = office::test::zipEntry(xlsx, "xl/sharedStrings.xml");
  const std::string s2 = office::test::zipEntry(xlsx, "xl/styles.xml");
  const std::string s3 = office::test::zipEntry(xlsx, "xl/worksheets/sheet1.xml");
  // parse_ws_pcdata keeps text made only of blanks, which pugixml drops by default; such a cell
  // would otherwise read as empty.
  strings.load_buffer(s1.data(), s1.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  styles.load_buffer(s2.data(), s2.size());
  EXPECT_TRUE(sheet.load_buffer(s3.data(), s3.size(), pugi::parse_default | pugi::parse_ws_pcdata));
  std::vector<std::string> shared;
  for (auto si : strings.child("sst").children("si")) shared.push_back(office::test::nodeText(si.child("t")));
  std::vector<bool> boldFont;
  for (auto f : styles.child("styleSheet").child("fonts").children("font")) boldFont.push_back(static_cast<bool>(f.child("b")));
  // Number format 0 is built in and has no numFmt element, so its code is entered by hand. Any
  // other id without an element reads as an empty code.
  std::map<int, std::string> codes{{0, "General"}};
  for (auto f : styles.child("styleSheet").child("numFmts").children("numFmt"))
    codes[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
  std::vector<bool> boldXf;
  std::vector<std::string> formatXf;
  for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
    auto id = static_cast<std::size_t>(xf.attribute("fontId").as_int());
    boldXf.push_back(id < boldFont.size() && boldFont[id]);
    formatXf.push_back(codes[xf.attribute("numFmtId").as_int()]);
  }
  // A row or cell without an s attribute is not bold, even if entry 0 were: as_int() gives 0 for a
  // missing attribute, so its presence is tested separately.
  auto isBold = [&](const pugi::xml_node& n) {
    auto s = static_cast<std::size_t>(n.attribute("s").as_int());
    return n.attribute("s") && s < boldXf.size() && boldXf[s];
  };
  for (auto row : sheet.child("worksheet").child("sheetData").children("row")) {
    book.boldRows[row.attribute("r").as_int()] = isBold(row);
    for (auto c : row.children("c")) {
      Cell cell;
      cell.bold = isBold(c);
      cell.formula = static_cast<bool>(c.child("f"));
      const auto xf = static_cast<std::size_t>(c.attribute("s").as_int());
      cell.format = xf < formatXf.size() ? formatXf[xf] : "";
      std::string t = c.attribute("t").value();
      // For type "s" the value is an index into the shared strings and not the text itself.
      // Reading it directly would show the text of a cell as a number.
      if (t == "s") {
        auto i = static_cast<std::size_t>(c.child("v").text().as_int());
        if (i < shared.size()) cell.text = shared[i];
      } else if (t == "inlineStr") {
        cell.text = office::test::nodeText(c.child("is").child("t"));
      } else {
        cell.text = c.child("v").text().get();
        // A missing type means a number by the format's default. The test for v leaves out cells
        // that carry only a style.
        cell.number = (t.empty() || t == "n") && c.child("v");
      }
      book.cells[c.attribute("r").value()] = cell;
    }
  }
  return book;
}

}  // namespace

TEST(Price, AnswerDecidesTheBoldRowsAndFiguresAreNumbers) {
  // With Yes, the rows without a code in column A turn bold: 4 and 5, but not 6 with its code
  // "12". Row 7, empty in A and B, is still made bold and ends the pass, so row 8 stays plain
  // although it looks like row 4.
  struct Case {
    ui::MsgResult answer;
    std::map<int, bool> bold;  // row → bold
  } cases[] = {
      {ui::MsgResult::Yes, {{4, true}, {5, true}, {6, false}, {7, true}, {8, false}}},
      {ui::MsgResult::No, {{4, false}, {5, false}, {6, false}, {7, false}, {8, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::toString(c.answer));
    Workstation w;
    office::test::writeBytes(w.app + "/Price.txt", office::test::sodBytes(kPriceText));
    {
      ui::test::Harness h;
      h.onMsgBox(question(), c.answer);
      // price takes no path argument; it finds Price.txt in the program folder.
      office::price(w.run({}));
    }
    ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Price.xlsx"});
    Book book = readBook(w.opened[0]);
    for (auto [row, bold] : c.bold) {
      // A row is bold as a whole: its own format, and the cells it has.
      EXPECT_EQ(book.boldRows[row], bold) << "row " << row;
      for (const char* col : {"A", "B"}) {
        // find and not [], because [] would add an empty, plain cell for a reference the sheet
        // lacks, and the bold check would then fail on it.
        auto it = book.cells.find(col + std::to_string(row));
        if (it != book.cells.end()) {
          EXPECT_EQ(it->second.bold, bold) << col << row;
        }
      }
    }
    EXPECT_EQ(book.cells["A2"].text, "\"Ромашка\" ООО");
    EXPECT_EQ(book.cells["B6"].text, "\"Ромашка\" ООО");
    // Text that starts with "=" must arrive as typed. As a formula it would show 2 in place of
    // "=1+1".
    EXPECT_EQ(book.cells["C6"].text, "=1+1");
    EXPECT_FALSE(book.cells["C6"].formula);
    EXPECT_FALSE(book.cells["C6"].number);
    // Prices, quantities and sums are numbers the user can sum and sort; codes stay text.
    for (auto [ref, value] : {std::pair{"C5", "150"}, {"D6", "10"}, {"E6", "1500"}}) {
      EXPECT_TRUE(book.cells[ref].number) << ref;
      EXPECT_EQ(book.cells[ref].text, value) << ref;
    }
    // A code stored as a number would lose leading zeros.
    EXPECT_FALSE(book.cells["A6"].number);
    EXPECT_EQ(book.cells["A6"].text, "12");
    EXPECT_EQ(book.cells["B8"].text, "------КОФЕ------");
  }
}

// The figures of a stock list stay numbers the user can sum, shown as the file writes
// them; the totals stay text as written.
TEST(Price, FiguresShowAsTheFileWritesThem) {
  // Figures here are padded with blanks and use a decimal comma, unlike the points in kPriceText.
  // Both forms have to become numbers.
  const std::vector<std::string> stock = {
      "ТОВАРНЫЕ ОСТАТКИ",
      "Все склады   15-05-06 09:05",
      " Код тов.\tНАИМЕНОВАНИЕ ТОВАРА\tЦЕНА\tВ упак.\tУпак.\tОстаток\t",
      "    1\tЧай\t     12,3456\t  0,5\t    6\t         3\t",
      "    2\tКофе\t      110,00\t   12\t    0\t    -1,125\t",
      "\tВсего по цене продажи на сумму 1 234,50руб.",
  };
  Workstation w;
  office::test::writeBytes(w.app + "/Price.txt", office::test::sodBytes(stock));
  {
    ui::test::Harness h;
    h.onMsgBox(question(), ui::MsgResult::No);
    office::price(w.run({}));
  }
  ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Price.xlsx"});
  Book book = readBook(w.opened[0]);
  // The format has as many decimals as the file wrote: "110,00" is stored as 110 with "0.00" and
  // so still shows two places, and "-1,125" becomes -1.125 with "0.000".
  struct Case {
    const char* ref;
    const char* value;
    const char* format;
  } cases[] = {{"C4", "12.3456", "0.0000"}, {"D4", "0.5", "0.0"}, {"E4", "6", "0"},   {"F4", "3", "0"},
               {"C5", "110", "0.00"},       {"D5", "12", "0"},  {"E5", "0", "0"}, {"F5", "-1.125", "0.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    EXPECT_TRUE(book.cells[c.ref].number);
    EXPECT_EQ(book.cells[c.ref].text, c.value);
    EXPECT_EQ(book.cells[c.ref].format, c.format);
  }
  // The total holds "1 234,50" inside a sentence, so the cell must not be taken for a figure.
  EXPECT_FALSE(book.cells["B6"].number);
  EXPECT_EQ(book.cells["B6"].text, "Всего по цене продажи на сумму 1 234,50руб.");
}

TEST(Price, MissingPriceTextGivesTheErrorAndNoWorkbook) {
  Workstation w;
  {
    ui::test::Harness h;
    h.onMsgBox(question(), ui::MsgResult::No);
    // The program must stop after this box: the checks below want no opened file and no empty
    // workbook left behind.
    h.onMsgBox(textIs("Файл не найден: " + w.app + "/Price.txt") && iconIs(ui::Icon::None), ui::MsgResult::Ok);
    office::price(w.run({}));
  }
  EXPECT_TRUE(w.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(w.app + "/Price.xlsx"));
}

TEST(Price, WorkbookHeldOpenByTheOfficeSuiteIsNotOverwritten) {
  Workstation w;
  office::test::writeBytes(w.app + "/Price.txt", office::test::sodBytes(kPriceText));
  // These bytes are no workbook, so any write to the file would show in the comparison below.
  office::test::writeBytes(w.app + "/Price.xlsx", "open in the office suite");
  // LibreOffice puts a file named like this beside a document while it has it open. The program
  // has to heed it and move on to Price1.xlsx.
  office::test::writeBytes(w.app + "/.~lock.Price.xlsx#", "lock");
  {
    ui::test::Harness h;
    h.onMsgBox(question(), ui::MsgResult::No);
    office::price(w.run({}));
  }
  EXPECT_EQ(w.opened, std::vector<std::string>{w.app + "/Price1.xlsx"});
  EXPECT_EQ(office::test::readBytes(w.app + "/Price.xlsx"), "open in the office suite");
  EXPECT_EQ(readBook(w.opened[0]).cells["A1"].text, "ПРАЙС-ЛИСТ");
}

TEST(Price, WorkbookThatCannotBeWrittenOrOpenedIsReported) {
  Workstation w;
  office::test::writeBytes(w.app + "/Price.txt", office::test::sodBytes(kPriceText));
  // A folder with something in it can be neither overwritten by a file nor removed as an empty
  // folder, so the write is bound to fail.
  std::filesystem::create_directories(w.app + "/Price.xlsx/x");
  {
    ui::test::Harness h;
    h.onMsgBox(question(), ui::MsgResult::No);
    // Only the file name is required of the text, so the reason given for the failure may be
    // worded freely.
    h.onMsgBox(textHas("Price.xlsx"), ui::MsgResult::Ok);
    office::price(w.run({}));
  }
  EXPECT_TRUE(w.opened.empty());

  // A second workstation, because the folder in the first one would stop the write before the
  // opener is reached.
  Workstation w2;
  office::test::writeBytes(w2.app + "/Price.txt", office::test::sodBytes(kPriceText));
  w2.openerWorks = false;
  {
    ui::test::Harness h;
    h.onMsgBox(question(), ui::MsgResult::No);
    // The message names Price.xlsx itself, so the workbook was written and only the opening
    // failed.
    h.onMsgBox(textIs("Не удается открыть документ " + w2.app + "/Price.xlsx: не найдена программа для его открытия."),
               ui::MsgResult::Ok);
    office::price(w2.run({}));
  }
}

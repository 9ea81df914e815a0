/*
 * Holds the document templates in VANTOREL_TEMPLATE_DIR to what the code that fills them relies
 * on: how many markers they carry and in what order, how wide their columns are, which named
 * frames they contain. Some tests ask TextDocument, some read the content XML directly, and the
 * invoice test does both, filling and saving a document and then parsing the result. Each test
 * opens its own documents and writes only into a TempDir, so the order of the tests does not
 * matter. The last one covers how templates reach a program directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/automation/odt.h"
#include "platform/print/font_metrics.h"
#include "tests/fixtures/paths.h"
#include "tests/platform/automation/fixture.h"

using office::TextDocument;
using office::test::TempDir;

namespace {

std::string tpl(const std::string& name) { return std::string(VANTOREL_TEMPLATE_DIR) + "/" + name; }

}  // namespace

TEST(Templates, MarkerTemplatesHoldTheMarkersTheirExportsWrite) {
  struct Case {
    const char* name;
    std::size_t markers;
  } cases[] = {{"ScetFak.odt", 25}, {"Nakladn8.odt", 32}, {"Scet2.odt", 25}, {"Zakaz.odt", 30}};
  // A marker added to or dropped from a template has to be matched here. The next test hands
  // ScetFak.odt 25 values, one for each of its markers.
  for (const auto& c : cases) EXPECT_EQ(TextDocument::open(tpl(c.name)).markerCount(), c.markers) << c.name;
}

TEST(Templates, GoodsColumnsOfTheInvoiceSitAloneInTheirCells) {
  // Values 11-20 are the ten columns of the goods table: numbering the markers with
  // their order shows where each lands.
  auto doc = TextDocument::open(tpl("ScetFak.odt"));
  std::vector<std::string> values;
  // Each value is its own position, "#1" to "#25", so a cell's text tells which marker was filled
  // there.
  for (int i = 1; i <= 25; ++i) values.push_back("#" + std::to_string(i));
  doc.fillMarkers(values, true);
  TempDir dir;
  doc.save(dir / "out.odt");
  pugi::xml_document xml;
  ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
  // Index 1 is the second row of the whole document. A row or table put ahead of it in the
  // template would make this read the wrong cells.
  auto row = xml.select_nodes("//table:table-row")[1].node();
  int col = 11;
  // The whole text of the cell is compared, so a second marker or a stray word beside the value
  // fails as well as a value in the wrong column.
  for (auto cell : row.children("table:table-cell"))
    EXPECT_EQ(std::string(cell.child("text:p").text().get()), "#" + std::to_string(col++));
  // Ten cells take the counter from 11 to 21. Without this check a row with no cells would pass,
  // as the loop would compare nothing.
  EXPECT_EQ(col, 21);
}

// The headings of the templates' tables stand in their columns with no word broken: the
// widest word of each, in its bold 8 pt serif, fits its column inside the cell's padding
// with a little room to spare.
TEST(Templates, TableHeadingsBreakNoWord) {
  const print::StandardMetrics& m = print::StandardMetrics::printer();  // one dot a twip
  const ui::Font head{"Times New Roman", 8, true};  // the serif the templates name, by its metrics
  // 1440 twips to the inch and 2.54 cm to the inch give about 567 twips a centimetre, the unit the
  // printer metrics measure in.
  constexpr double kTwipsPerCm = 1440 / 2.54;
  constexpr double kPadding = 0.05;  // cm each side
  constexpr double kSlack = 0.15;    // cm the word processors' own spacing may take
  for (const char* name : {"ScetFak.odt", "Nakladn8.odt", "Scet2.odt", "Zakaz.odt", "Koltrin7.odt"}) {
    SCOPED_TRACE(name);
    pugi::xml_document xml;
    ASSERT_TRUE(office::test::loadContent(tpl(name), xml));
    // A table's columns name a style and not a width, so the widths are gathered by style name
    // first.
    std::map<std::string, double> columnCm;
    for (const auto& n : xml.select_nodes("//style:style[@style:family='table-column']")) {
      const pugi::xml_node st = n.node();
      // atof stops at the unit, so "2.5cm" gives 2.5. The widths must therefore be written in
      // centimetres in the templates.
      columnCm[st.attribute("style:name").value()] =
          std::atof(st.child("style:table-column-properties").attribute("style:column-width").value());
    }
    for (const auto& tn : xml.select_nodes("//table:table")) {
      const pugi::xml_node t = tn.node();
      std::vector<double> widths;
      // A style name that was not gathered gives 0, which makes the room below negative, so a
      // heading in that column fails instead of slipping through.
      for (const auto& c : t.children("table:table-column")) widths.push_back(columnCm[c.attribute("table:style-name").value()]);
      for (const auto& row : t.children("table:table-row")) {
        std::size_t col = 0;
        for (const auto& cell : row.children("table:table-cell")) {
          for (const auto& p : cell.children("text:p")) {
            // Only paragraphs in the "Head" style are measured. The check on col keeps the index
            // into widths in range when a row has more cells than the table has columns.
            if (std::string(p.attribute("text:style-name").value()) != "Head" || col >= widths.size()) continue;
            // A 2 cm column leaves 2 - 0.1 - 0.15 = 1.75 cm, about 992 twips.
            const double room = (widths[col] - 2 * kPadding - kSlack) * kTwipsPerCm;
            std::istringstream words(p.text().get());
            // A line may break at the blanks between words, so each word is measured alone and not
            // the heading as a whole.
            for (std::string w; words >> w;)
              EXPECT_LE(m.textWidth(head, w), room) << "\"" << w << "\" in column " << col + 1 << " of "
                                                     << t.attribute("table:name").value();
          }
          ++col;
        }
      }
    }
  }
}

TEST(Templates, PriceTagTemplatesHaveOneTagAndNCellsInRow1) {
  for (int n = 1; n <= 8; ++n) {
    std::string name = "Zennik" + std::to_string(n) + ".odt";
    // The count stays 9 however many cells the row has: the markers are those of one tag, not of n
    // tags.
    EXPECT_EQ(TextDocument::open(tpl(name)).markerCount(), 9u) << name;
    pugi::xml_document xml;
    ASSERT_TRUE(office::test::loadContent(tpl(name), xml));
    auto row = xml.select_node("//table:table-row").node();
    // The paths are relative to the first row found, so cells of later rows are not counted. In
    // XPath, cell[1] is the first cell.
    EXPECT_EQ(row.select_nodes("table:table-cell").size(), static_cast<std::size_t>(n)) << name;
    EXPECT_EQ(row.select_nodes("table:table-cell[1]/text:p").size(), 9u) << name;
    // The document begins with the table.
    EXPECT_STREQ(xml.select_node("//office:text/*[1]").node().name(), "table:table") << name;
  }
}

TEST(Templates, VoucherFramesTakeTheirValueInTheRightWord) {
  auto doc = TextDocument::open(tpl("Vessbo.odt"));
  const char* boxes[] = {"Text Box 57", "Text Box 58", "Text Box 59", "Text Box 81", "Text Box 61",
                         "Text Box 80", "Text Box 62", "Text Box 78", "Text Box 82", "Text Box 63",
                         "Text Box 65", "Text Box 64", "Text Box 83", "Text Box 67", "Text Box 84",
                         "Text Box 71", "Text Box 79", "Text Box 85", "Text Box 66", "Text Box 73",
                         "Text Box 86", "Text Box 75", "Text Box 76", "Text Box 74", "Text Box 87"};
  for (const char* box : boxes) {
    std::string name = box;
    // Two boxes hold a set phrase whose third word is the number of kopecks; in the others the
    // value takes the place of the first word.
    int k = name == "Text Box 78" || name == "Text Box 79" ? 3 : 1;
    // "50 " brings its own trailing blank, and the text expected below has exactly one between the
    // number and the word after it.
    std::string value = k == 3 ? "50 " : "V";
    EXPECT_TRUE(doc.replaceFrameWord(box, k, value)) << box;
    std::string text = doc.frameText(box);
    if (k == 3)
      EXPECT_EQ(text, "(прописью) руб. 50 коп.");
    else
      EXPECT_EQ(text, "V") << box;
  }
  // Counted once all the boxes have been filled in the same document.
  EXPECT_EQ(doc.markerCount(), 0u);
}

TEST(Templates, PaymentOrderHasItsEmptyNamedFramesAndRectangles) {
  auto doc = TextDocument::open(tpl("Koltrin7.odt"));
  std::vector<std::string> names;
  for (int n : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 70, 71, 72, 73, 74, 75, 76, 77, 78})
    names.push_back("Text Box " + std::to_string(n));
  for (int n : {97, 88, 89, 90, 99, 92, 100, 83}) names.push_back("Rectangle " + std::to_string(n));
  // 26 text boxes and 8 rectangles. The check catches a number lost from the lists above, which
  // the loop would not notice.
  ASSERT_EQ(names.size(), 34u);
  for (const auto& name : names) {
    EXPECT_TRUE(doc.hasFrame(name)) << name;
    // Read before the frame is set, so this is the template's own text, and the check after
    // setting shows that the new value went in.
    EXPECT_EQ(doc.frameText(name), "") << name;
    EXPECT_TRUE(doc.setFrameText(name, "значение")) << name;
    EXPECT_EQ(doc.frameText(name), "значение") << name;
  }
}

TEST(Templates, MissingTemplatesAreCopiedAndUserCopiesKept) {
  TempDir program;
  // The name differs in case from ScetFak.odt, so the user's copy has to be found whatever its
  // case. The stream is a temporary, closed at the end of the statement, so the text is in the
  // file before the templates are copied.
  std::ofstream(program / "scetfak.odt") << "restyled by the user";
  auto copied = office::ensureTemplates(program.path(), VANTOREL_TEMPLATE_DIR);
  EXPECT_EQ(copied.size(), office::templateNames().size());  // all but ScetFak, plus the README
  EXPECT_EQ(std::count(copied.begin(), copied.end(), "ScetFak.odt"), 0);
  EXPECT_EQ(office::test::readBytes(program / "scetfak.odt"), "restyled by the user");
  EXPECT_EQ(office::test::readBytes(program / "Zennik3.odt"), office::test::readBytes(tpl("Zennik3.odt")));
  EXPECT_TRUE(std::filesystem::exists(program / "README.txt"));
  // A second run finds each file in place and copies nothing.
  EXPECT_TRUE(office::ensureTemplates(program.path(), VANTOREL_TEMPLATE_DIR).empty());
}

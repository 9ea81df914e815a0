/*
 * Drives TextDocument through files: small packages are written, opened, changed by marker
 * filling, frame edits or the tag grid, saved, and then examined again. Saved results are judged
 * by the plain text TextDocument reads back, by XML parsed separately, and by raw entry text where
 * the exact spelling matters. Where a grid is used, buildTagGrid comes before fillMarkers, since
 * it multiplies the markers that values are handed out to in document order. Tests share only
 * constant template strings; each works in a temporary folder of its own.
 */
#include "platform/automation/odt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "tests/platform/automation/fixture.h"

using office::DocError;
using office::TextDocument;
using office::test::TempDir;

namespace {

// The marker is the three characters <Z>, escaped for XML. It stands at the end, at the start and
// in the middle of a paragraph, so text on either side of it must survive a fill.
const std::string kThreeMarkers =
    "<text:p text:style-name=\"P1\">A&lt;Z&gt;</text:p>"
    "<text:p text:style-name=\"P2\">&lt;Z&gt;B</text:p>"
    "<text:p text:style-name=\"P3\">C &lt;Z&gt; D</text:p>";

// Returns the text of the saved file, not of the document in memory. Both t.odt and out.odt are
// overwritten on each call, and out.odt stays in the folder so a caller can look at its XML
// afterwards.
std::string fillAndReread(const TempDir& dir, const std::string& body, const std::vector<std::string>& values,
                          bool grave = false) {
  office::test::writeOdt(dir / "t.odt", body);
  auto doc = TextDocument::open(dir / "t.odt");
  doc.fillMarkers(values, grave);
  doc.save(dir / "out.odt");
  return TextDocument::open(dir / "out.odt").plainText();
}

}  // namespace

// Each value uses up one marker, even an empty one, and the result is the smaller of the two
// counts: two values fill two markers and leave <Z> in the third, four values still return 3. A
// value that reads <Z> is not taken for a marker again, so "second" lands in the next paragraph.
// In the last case the control characters vanish and CR LF turns into one line break.
TEST(OdtFill, ValuesGoIntoMarkersInDocumentOrder) {
  struct Case {
    std::vector<std::string> values;
    std::string text;
    std::size_t filled;
  } cases[] = {
      {{"x", "y"}, "Ax\nyB\nC <Z> D", 2},
      {{"x", "y", "z"}, "Ax\nyB\nC z D", 3},
      {{"x", "y", "z", "w"}, "Ax\nyB\nC z D", 3},
      {{"", "y", ""}, "A\nyB\nC  D", 3},
      {{"<Z>", "second", "third"}, "A<Z>\nsecondB\nC third D", 3},
      {{"&<>\"'", "y", "z"}, "A&<>\"'\nyB\nC z D", 3},
      {{"  12", "3  ", "a  b"}, "A  12\n3  B\nC a  b D", 3},
      {{"t\tab", std::string("nu\0l\x01\x1f", 6), "cr\r\nlf"}, "At\tab\nnulB\nC cr\nlf D", 3},
  };
  TempDir dir;
  for (const auto& c : cases) {
    office::test::writeOdt(dir / "t.odt", kThreeMarkers);
    auto doc = TextDocument::open(dir / "t.odt");
    EXPECT_EQ(doc.markerCount(), 3u);
    EXPECT_EQ(doc.fillMarkers(c.values, false), c.filled);
    doc.save(dir / "out.odt");
    EXPECT_EQ(TextDocument::open(dir / "out.odt").plainText(), c.text) << c.values[0];
  }
}

// OpenDocument readers collapse runs of blanks in text, so a run of two or more, or a blank at the
// edge of a value, has to be written as a text:s element with a count.
TEST(OdtFill, BlanksThatAWordProcessorWouldCollapseAreWrittenAsSpaceElements) {
  TempDir dir;
  office::test::writeOdt(dir / "t.odt", kThreeMarkers);
  auto doc = TextDocument::open(dir / "t.odt");
  doc.fillMarkers({"   7", "a b", "x  "}, false);
  doc.save(dir / "out.odt");
  pugi::xml_document xml;
  ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
  auto paras = xml.select_nodes("//text:p");
  ASSERT_EQ(paras.size(), 3u);
  auto first = paras[0].node();
  // The leading run of "   7" goes into one element as a whole, hence a count of 3.
  EXPECT_STREQ(first.child("text:s").attribute("text:c").value(), "3");
  // A single blank between two characters stays a plain blank.
  EXPECT_FALSE(paras[1].node().child("text:s"));
  // The two blanks at the end of "x  " become an element although the template's own blank follows
  // the marker.
  EXPECT_STREQ(paras[2].node().child("text:s").attribute("text:c").value(), "2");
}

// The three characters of the marker lie in three text nodes: one in span T1, one in T2 and one
// directly in the paragraph. The search therefore has to run over the paragraph's joined text.
TEST(OdtFill, MarkerSplitOverSpansIsFoundAndTakesTheFirstSpansFormat) {
  TempDir dir;
  std::string body =
      "<text:p>P<text:span text:style-name=\"T1\">&lt;</text:span><text:span text:style-name=\"T2\">Z</text:span>"
      "&gt;Q</text:p>";
  office::test::writeOdt(dir / "t.odt", body);
  auto doc = TextDocument::open(dir / "t.odt");
  EXPECT_EQ(doc.markerCount(), 1u);
  doc.fillMarkers({"val"}, false);
  doc.save(dir / "out.odt");
  EXPECT_EQ(TextDocument::open(dir / "out.odt").plainText(), "PvalQ");
  pugi::xml_document xml;
  ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
  // The value stands where the marker's first character stood, so it inherits T1.
  EXPECT_STREQ(xml.select_node("//text:span[@text:style-name='T1']").node().text().get(), "val");
}

TEST(OdtFill, GraveAccentStartsParagraphsOfTheSameStyleOnlyWhenAsked) {
  TempDir dir;
  std::string body = "<text:p text:style-name=\"Cell\"><text:span text:style-name=\"T1\">[&lt;Z&gt;]</text:span></text:p>";
  // Text before the marker stays with the first part and text after it moves to the last: "["
  // precedes a and "]" follows c.
  EXPECT_EQ(fillAndReread(dir, body, {"a`b`c"}, true), "[a\nb\nc]");
  EXPECT_EQ(fillAndReread(dir, body, {"a`b"}, false), "[a`b]");
  pugi::xml_document xml;
  // Called for the out.odt it leaves behind; the returned text isn't needed.
  fillAndReread(dir, body, {"1`2"}, true);
  ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
  // The path asks for the span as well as the paragraph style, so a new paragraph must repeat the
  // character formatting around the marker too.
  auto paras = xml.select_nodes("//text:p[@text:style-name='Cell']/text:span[@text:style-name='T1']");
  EXPECT_EQ(paras.size(), 2u);
}

TEST(OdtFill, TemplateFileIsNeverChanged) {
  TempDir dir;
  office::test::writeOdt(dir / "t.odt", kThreeMarkers);
  // Taken before opening, so a change made by open, by filling or by save would show in the
  // comparison.
  std::string before = office::test::readBytes(dir / "t.odt");
  auto doc = TextDocument::open(dir / "t.odt");
  doc.fillMarkers({"1", "2", "3"}, true);
  doc.save(dir / "out.odt");
  EXPECT_EQ(office::test::readBytes(dir / "t.odt"), before);
}

TEST(OdtPackage, SavedDocumentIsAPlainTextDocumentWithoutMacros) {
  TempDir dir;
  // The source is a template package with a macro module and a styles part. Saving must change the
  // type and leave the module out, yet carry the styles over unchanged.
  office::test::writeOdt(dir / "t.ott", kThreeMarkers, "",
                         {{"Basic/Standard/Module1.xml", "<script/>"}, {"styles.xml", "<x/>"}},
                         "application/vnd.oasis.opendocument.text-template");
  TextDocument::open(dir / "t.ott").save(dir / "out.odt");
  auto entries = office::test::zipEntries(dir / "out.odt");
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].first, "mimetype");
  EXPECT_EQ(entries[0].second, "application/vnd.oasis.opendocument.text");
  int err = 0;
  zip_t* za = zip_open((dir / "out.odt").c_str(), ZIP_RDONLY, &err);
  zip_stat_t st;
  zip_stat_index(za, 0, 0, &st);
  // The type entry must be stored uncompressed as well as first, which lets other programs
  // recognise the file from its leading bytes.
  EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
  zip_discard(za);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (auto& [name, data] : entries) EXPECT_EQ(name.rfind("Basic/", 0), std::string::npos);
  // The closing quote belongs to the search text: without it the template type, which goes on with
  // "-template", would match as well.
  EXPECT_NE(office::test::zipEntry(dir / "out.odt", "META-INF/manifest.xml").find("opendocument.text\""),
            std::string::npos);
  EXPECT_EQ(office::test::zipEntry(dir / "out.odt", "styles.xml"), "<x/>");
}

// Four ways to fail on opening: no such file, not a ZIP archive, a package of another type, and
// content.xml that isn't well formed. All must end in DocError, the one exception type caught
// here.
TEST(OdtPackage, BrokenOrMissingTemplatesGiveAMessageNotACrash) {
  TempDir dir;
  std::ofstream(dir / "text.odt") << "not a zip";
  office::test::writeOdt(dir / "sheet.odt", kThreeMarkers, "", {}, "application/vnd.oasis.opendocument.spreadsheet");
  office::test::writeOdt(dir / "broken.odt", "<text:p>unclosed");
  for (const char* name : {"missing.odt", "text.odt", "sheet.odt", "broken.odt"}) {
    try {
      TextDocument::open(dir / name);
      // Reached only if open returned without throwing.
      ADD_FAILURE() << name;
    } catch (const DocError& e) {
      // The message has to name the full path, so that a user can tell which file is meant.
      EXPECT_NE(std::string(e.what()).find(dir / name), std::string::npos) << e.what();
    }
  }
  office::test::writeOdt(dir / "t.odt", kThreeMarkers);
  // Opening succeeds here; it is save that must report the folder that doesn't exist.
  EXPECT_THROW(TextDocument::open(dir / "t.odt").save(dir / "no-such-folder/out.odt"), DocError);
}

namespace {

// The shapes differ on purpose for the frame tests: three words and more in one paragraph, a
// single word, words parted by a text:s element, formatted text followed by a second paragraph,
// and a rectangle whose paragraph has no text-box around it. The last paragraph lies outside any
// shape.
const std::string kFrames =
    "<draw:frame draw:name=\"Text Box 78\"><draw:text-box><text:p text:style-name=\"F\">"
    "(прописью) руб. ХХ коп.</text:p></draw:text-box></draw:frame>"
    "<draw:frame draw:name=\"Text Box 61\"><draw:text-box><text:p>Сумма</text:p></draw:text-box></draw:frame>"
    "<draw:frame draw:name=\"Text Box 57\"><draw:text-box><text:p>Один<text:s text:c=\"3\"/>Два</text:p>"
    "</draw:text-box></draw:frame>"
    "<draw:frame draw:name=\"Text Box 3\"><draw:text-box><text:p text:style-name=\"F\">"
    "<text:span text:style-name=\"T9\">old</text:span></text:p><text:p>second</text:p></draw:text-box></draw:frame>"
    "<draw:rect draw:name=\"Rectangle 97\"><text:p/></draw:rect>"
    "<text:p>body</text:p>";

}  // namespace

// A word is replaced together with the blanks behind it, so the value must bring its own. "50 "
// keeps the gap before the next word, while "X" for word 1 of "Text Box 57" also swallows the
// three blanks of the text:s element and gives "XДва".
TEST(OdtFrames, WordKOfANamedFrameIsReplacedWithItsTrailingBlanks) {
  struct Case {
    const char* frame;
    // Words count from 1. A number past the last word returns false and leaves the text alone; an
    // unknown frame returns false too and reads as empty text.
    int k;
    std::string value;
    bool ok;
    std::string text;
  } cases[] = {
      {"Text Box 78", 3, "50 ", true, "(прописью) руб. 50 коп."},
      {"Text Box 78", 3, " ", true, "(прописью) руб.  коп."},
      {"Text Box 61", 1, "1234=50", true, "1234=50"},
      {"Text Box 61", 1, "", true, ""},
      {"Text Box 57", 1, "X", true, "XДва"},
      {"Text Box 57", 2, "<b>&", true, "Один   <b>&"},
      {"Text Box 61", 2, "x", false, "Сумма"},
      {"Text Box 99", 1, "x", false, ""},
  };
  TempDir dir;
  office::test::writeOdt(dir / "t.odt", kFrames);
  for (const auto& c : cases) {
    // Opened afresh for each case, since a replacement changes the document in memory.
    auto doc = TextDocument::open(dir / "t.odt");
    EXPECT_EQ(doc.replaceFrameWord(c.frame, c.k, c.value), c.ok) << c.frame << " " << c.k;
    doc.save(dir / "out.odt");
    EXPECT_EQ(TextDocument::open(dir / "out.odt").frameText(c.frame), c.text) << c.frame << " " << c.k;
  }
}

TEST(OdtFrames, FrameAndRectangleTextIsSetWithLineBreaks) {
  TempDir dir;
  office::test::writeOdt(dir / "t.odt", kFrames);
  auto doc = TextDocument::open(dir / "t.odt");
  // The frame starts with two paragraphs, the first one formatted by a span. The CR LF in the
  // value must come out as a single break, and the <Z> in it as ordinary text.
  EXPECT_TRUE(doc.setFrameText("Text Box 3", "ООО \"Ромашка\"\r\n<Z> & Co"));
  EXPECT_TRUE(doc.setFrameText("Rectangle 97", "18210101"));
  EXPECT_TRUE(doc.setFrameText("Text Box 61", ""));  // nothing typed: the frame keeps its text
  EXPECT_FALSE(doc.setFrameText("Text Box 1000", "x"));
  doc.save(dir / "out.odt");
  auto out = TextDocument::open(dir / "out.odt");
  EXPECT_EQ(out.frameText("Text Box 3"), "ООО \"Ромашка\"\n<Z> & Co");
  EXPECT_EQ(out.frameText("Rectangle 97"), "18210101");
  EXPECT_EQ(out.frameText("Text Box 61"), "Сумма");
  pugi::xml_document xml;
  ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
  auto box = xml.select_node("//draw:frame[@draw:name='Text Box 3']/draw:text-box").node();
  // The new text replaces the whole content, so the paragraph "second" is gone.
  EXPECT_EQ(box.select_nodes("text:p").size(), 1u);
  // The break sits inside span T9, which shows that the old formatting covers both lines.
  EXPECT_TRUE(box.select_node("text:p/text:span[@text:style-name='T9']/text:line-break"));
}

namespace {

// A tag table with `cells` cells in row 1; the first holds nine markers.
std::string tagTable(int cells) {
  std::string tag;
  for (int i = 0; i < 9; ++i) tag += "<text:p text:style-name=\"Tag\">&lt;Z&gt;</text:p>";
  // The column count is written as one repeated column. Only the first cell carries a tag; the
  // others hold an empty paragraph.
  std::string body = "<table:table table:name=\"Tags\" table:style-name=\"Tags\">"
                     "<table:table-column table:number-columns-repeated=\"" + std::to_string(cells) + "\"/>"
                     "<table:table-row><table:table-cell>" + tag + "</table:table-cell>";
  for (int i = 1; i < cells; ++i) body += "<table:table-cell><text:p/></table:table-cell>";
  return body + "</table:table-row></table:table><text:p/>";
}

// Starts with the alignment "margins", under which a table fills the space between the margins
// whatever its width says. The grid test expects to find "left" after building.
const std::string kTableStyle =
    "<style:style style:name=\"Tags\" style:family=\"table\"><style:table-properties style:width=\"19cm\" "
    "table:align=\"margins\"/></style:style>";

}  // namespace

// The number of rows is tags divided by columns, rounded up: 7 tags in 3 columns need 3 rows of 3,
// 3 and 1 cells, and 5 tags in 8 columns need one row of 5. Each case runs with and without the
// fold paragraphs and with and without a count before filling.
TEST(OdtTagGrid, TagsAreLaidOutInRowsWithSpareCellsDeleted) {
  struct Case {
    int tags, columns, rows;
    std::vector<int> cellsOfRow;  // the last row holds its tags alone
  } cases[] = {{7, 3, 3, {3, 3, 1}}, {6, 3, 2, {3, 3}}, {1, 1, 1, {1}}, {3, 1, 3, {1, 1, 1}}, {5, 8, 1, {5}},
               {8, 3, 3, {3, 3, 2}}};
  TempDir dir;
  for (const auto& c : cases) {
    // Counted before filling, the rows are looked into first; otherwise filled straight away.
    for (auto [fold, count] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      office::test::writeOdt(dir / "t.odt", tagTable(c.columns), kTableStyle);
      auto doc = TextDocument::open(dir / "t.odt");
      doc.buildTagGrid(c.tags, c.columns, fold);
      if (count) {
        EXPECT_EQ(doc.markerCount(), static_cast<std::size_t>(9 * c.tags)) << c.tags << "/" << c.columns;
      }
      std::vector<std::string> values;
      for (int t = 1; t <= c.tags; ++t)
        for (int line = 1; line <= 9; ++line) values.push_back(std::to_string(t) + "." + std::to_string(line));
      values.push_back("");  // the empty last line of the exchange file
      // One value more than there are markers is supplied, so the result stays at nine per tag: 63
      // for 7 tags, not 64.
      EXPECT_EQ(doc.fillMarkers(values, false), static_cast<std::size_t>(9 * c.tags));
      doc.save(dir / "out.odt");

      pugi::xml_document xml;
      ASSERT_TRUE(office::test::loadContent(dir / "out.odt", xml));
      auto rows = xml.select_nodes("//table:table-row");
      ASSERT_EQ(static_cast<int>(rows.size()), c.rows) << c.tags << "/" << c.columns;
      int filled = 0, empty = 0;
      std::vector<int> cellsOfRow;
      for (auto row : rows) {
        auto cells = row.node().select_nodes("table:table-cell");
        cellsOfRow.push_back(static_cast<int>(cells.size()));
        EXPECT_STREQ(row.node().attribute("table:style-name").value(), "VantorelTagRow");
        for (auto cell : cells) {
          auto paras = cell.node().select_nodes("text:p");
          std::string first = paras.size() ? paras.first().node().text().get() : "";
          // Nine paragraphs or more mark a tag cell, as the template tag has nine; a leftover
          // blank cell would have fewer and be counted as empty.
          if (paras.size() >= 9) {
            ++filled;
            // Tags keep their order: the cell's tag number is the running count.
            auto offset = fold ? 5u : 0u;
            // Fold puts five empty paragraphs ahead of the tag, which makes at least 14. This must
            // be asserted before paras[offset] is read.
            ASSERT_GE(paras.size(), 9u + offset);
            // The counter was just raised, so the third tag cell met must begin with "3.1"; this
            // proves order across rows and not just the totals.
            EXPECT_EQ(std::string(paras[offset].node().text().get()), std::to_string(filled) + ".1");
            for (unsigned i = 0; i < offset; ++i) EXPECT_STREQ(paras[i].node().text().get(), "");
          } else {
            ++empty;
            EXPECT_EQ(first, "");
          }
        }
      }
      EXPECT_EQ(cellsOfRow, c.cellsOfRow) << c.tags << "/" << c.columns;
      EXPECT_EQ(filled, c.tags);
      EXPECT_EQ(empty, 0);
      // Rows take their height from their content and must not be split over two pages.
      EXPECT_TRUE(xml.select_node("//style:style[@style:name='VantorelTagRow']/style:table-row-properties"
                                  "[@style:use-optimal-row-height='true'][@fo:keep-together='always']"));
      EXPECT_TRUE(xml.select_node("//style:style[@style:name='Tags']/style:table-properties[@table:align='left']"));
    }
  }
}

namespace {

// The document's content as a canonical text: parsed and written again.
std::string canonicalContent(const std::string& odt) {
  pugi::xml_document xml;
  if (!office::test::loadContent(odt, xml)) return "unreadable";
  std::ostringstream out;
  // Parsing and raw output level out differences in spelling, such as an empty element written
  // with one tag or with two, and add no indentation. Differences in structure or text remain.
  xml.save(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

// Fills the same grid twice, once directly and once after markerCount, and demands equal counts,
// text and XML. The two routes may work differently inside but must not differ in their result.
TEST(OdtTagGrid, RowsFilledStraightAwayComeOutAsRowsLookedIntoFirst) {
  // A tag whose markers sit in text, in spans and split over spans; markers before the
  // table, in a second row of the template and after the table.
  std::string tag =
      "<text:p text:style-name=\"Tag\">&lt;Z&gt;</text:p>"
      "<text:p text:style-name=\"Tag\">Цена: <text:span text:style-name=\"T1\">&lt;Z&gt;</text:span> руб.</text:p>"
      "<text:p text:style-name=\"Tag\"><text:span text:style-name=\"T1\">&lt;</text:span>"
      "<text:span text:style-name=\"T2\">Z&gt;</text:span>!</text:p>"
      "<text:p text:style-name=\"Tag\">&lt;Z&gt;<text:tab/>&lt;Z&gt;<text:s text:c=\"2\"/>end</text:p>";
  // The tag holds five markers, and the head, the foot row and the last paragraph add three, so a
  // grid has 3 + 5 * tags markers: 38 for 7 tags.
  auto body = [&](int cells) {
    std::string b = "<text:p>Head &lt;Z&gt;</text:p><table:table table:name=\"Tags\" table:style-name=\"Tags\">"
                    "<table:table-column table:number-columns-repeated=\"" + std::to_string(cells) + "\"/>"
                    "<table:table-row><table:table-cell table:style-name=\"C\">" + tag + "</table:table-cell>";
    for (int i = 1; i < cells; ++i) b += "<table:table-cell><text:p/></table:table-cell>";
    b += "<table:covered-table-cell/></table:table-row>"
         "<table:table-row><table:table-cell><text:p>Foot &lt;Z&gt;</text:p></table:table-cell></table:table-row>"
         "</table:table><text:p>&lt;Z&gt; after</text:p>";
    return b;
  };
  // The literal "\x01" is kept apart from "ctl" because a hex escape would otherwise take the c as
  // a further digit.
  const std::vector<std::string> kinds = {"a<b", "x & y", "  lead", "two  blanks", "tab\there", "line\r\nbreak",
                                          "<Z>", "", "Чай «Тест» \"100 г\"", "trail ", "\x01" "ctl", " "};
  // A thousand values exceed the markers of every case here. With 20 values for 7 tags, the head
  // takes one, three tags take 15 and the fourth gets 4, so filling stops inside a tag.
  struct Case {
    int tags, columns;
    bool fold;
    int values;  // how many values: fewer than the markers leaves markers
  } cases[] = {{7, 3, false, 1000}, {8, 3, true, 1000}, {7, 3, false, 20}, {2, 1, true, 1000}, {5, 2, false, 3},
               {4, 4, false, 1000}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tags) + "/" + std::to_string(c.columns));
    office::test::writeOdt(dir / "t.odt", body(c.columns), kTableStyle);
    std::vector<std::string> values;
    // The index in front makes each value unique and tells which marker it was meant for: value 13
    // is "13x & y", as 13 modulo 12 picks the second kind.
    for (int i = 0; i < c.values; ++i) values.push_back(std::to_string(i) + kinds[static_cast<std::size_t>(i) % kinds.size()]);
    // Both arrays are indexed by looked: 0 for filling straight away, 1 for counting first.
    std::size_t filled[2];
    std::string text[2];
    for (int looked : {0, 1}) {
      auto doc = TextDocument::open(dir / "t.odt");
      doc.buildTagGrid(c.tags, c.columns, c.fold);
      if (looked) {
        EXPECT_EQ(doc.markerCount(), static_cast<std::size_t>(3 + 5 * c.tags));
      }
      filled[looked] = doc.fillMarkers(values, false);
      text[looked] = doc.plainText();
      doc.save(dir / (std::to_string(looked) + ".odt"));
      // The text in memory must equal the text read from the saved file, so plainText has to
      // reflect the fill before anything is saved.
      EXPECT_EQ(TextDocument::open(dir / (std::to_string(looked) + ".odt")).plainText(), text[looked]);
    }
    EXPECT_EQ(filled[0], filled[1]);
    EXPECT_EQ(filled[0], std::min<std::size_t>(values.size(), 3 + 5 * c.tags));
    EXPECT_EQ(text[0], text[1]);
    EXPECT_EQ(canonicalContent(dir / "0.odt"), canonicalContent(dir / "1.odt"));
    // Values land in document order: the head first, the foot and the last paragraph last.
    if (c.values == 1000) {
      EXPECT_EQ(text[0].rfind("Head 0a<b", 0), 0u) << text[0];
      // Value 0 goes to the head and the next 5 * tags to the grid, so with 7 tags the foot gets
      // value 36.
      const std::string foot = "Foot " + std::to_string(1 + 5 * c.tags);
      const auto at = text[0].find(foot);
      ASSERT_NE(at, std::string::npos) << text[0];
      // Without this check "Foot 36" would also be found at the start of a longer number such as
      // 360.
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text[0][at + foot.size()])));
    } else {
      // With too few values the markers at the end are the ones left over.
      EXPECT_NE(text[0].find("<Z> after"), std::string::npos);
    }
  }
}

namespace {

// The written XML of every table cell of a saved document, in document order.
std::vector<std::string> cellXml(const std::string& odt) {
  // Searches the raw text instead of parsing it, because the test compares escaping and empty
  // elements as they are spelled. It relies on cells that aren't nested and that have a closing
  // tag.
  const std::string xml = office::test::zipEntry(odt, "content.xml");
  std::vector<std::string> cells;
  // Starting one character further on keeps find from returning the same cell again.
  for (std::size_t at = xml.find("<table:table-cell"); at != std::string::npos;
       at = xml.find("<table:table-cell", at + 1)) {
    const std::size_t end = xml.find("</table:table-cell>", at);
    if (end == std::string::npos) break;
    cells.push_back(xml.substr(at, end + std::strlen("</table:table-cell>") - at));
  }
  return cells;
}

}  // namespace

TEST(OdtTagGrid, EachTagIsWrittenWithItsValuesEscapedInPlaceOfItsMarkers) {
  // A tag of three markers: at the start of a paragraph, at its end, and split over two
  // spans (the value takes the first span's formatting, the second span stays empty).
  const std::string tag =
      "<text:p text:style-name=\"T\">&lt;Z&gt; start</text:p>"
      "<text:p text:style-name=\"T\">end &lt;Z&gt;</text:p>"
      "<text:p text:style-name=\"T\"><text:span text:style-name=\"S1\">&lt;Z</text:span>"
      "<text:span text:style-name=\"S2\">&gt;</text:span>!</text:p>";
  // The template row has a single cell, even for the cases with two or three columns, so the grid
  // has to add the cells it lacks.
  const std::string body = "<table:table table:name=\"Tags\" table:style-name=\"Tags\">"
                           "<table:table-column/><table:table-row><table:table-cell>" + tag +
                           "</table:table-cell></table:table-row></table:table>";
  // What a cell holds with its three values (nullptr: no value, the marker stays).
  auto cell = [](bool fold, const char* a, const char* b, const char* c) {
    std::string x = "<table:table-cell>";
    // The fold paragraphs take the style of the tag's own paragraphs.
    if (fold)
      for (int i = 0; i < 5; ++i) x += "<text:p text:style-name=\"T\"/>";
    x += std::string("<text:p text:style-name=\"T\">") + (a ? a : "&lt;Z&gt;") + " start</text:p>";
    x += std::string("<text:p text:style-name=\"T\">end ") + (b ? b : "&lt;Z&gt;") + "</text:p>";
    // The marker that was split over S1 and S2 is expected whole in S1, even when it gets no
    // value, and S2 stays behind as an empty pair of tags.
    x += std::string("<text:p text:style-name=\"T\"><text:span text:style-name=\"S1\">") + (c ? c : "&lt;Z&gt;") +
         "</text:span><text:span text:style-name=\"S2\"></text:span>!</text:p>";
    return x + "</table:table-cell>";
  };
  // Three values per tag. Four tags have 12 markers for these 11 values, so the last marker
  // remains; three tags use nine and leave "x" and "y" over.
  const std::vector<std::string> values = {
      "&<>\"' Чай «Ёж»", "", "<Z>",                 // special characters, an empty value, a marker as a value
      "Цена", "12 & 50 > 0", "Код 1",              // markup characters in plain text
      "a  b", " lead", "tab\there",                // blanks a word processor would collapse, a tab
      "x", "y",                                    // the last marker has no value
  };
  // In element text only the ampersand and the angle brackets are escaped; quotes and the
  // apostrophe stay as they are. A value <Z> is thus spelled just like a marker left unfilled.
  const std::string special = "&amp;&lt;&gt;\"' Чай «Ёж»";
  struct Case {
    int tags, columns;
    bool fold;
    std::vector<std::string> cells;
  } cases[] = {
      {4, 2, true,
       {cell(true, special.c_str(), "", "&lt;Z&gt;"), cell(true, "Цена", "12 &amp; 50 &gt; 0", "Код 1"),
        cell(true, "a<text:s text:c=\"2\"/>b", "<text:s/>lead", "tab<text:tab/>here"), cell(true, "x", "y", nullptr)}},
      {4, 3, false,
       {cell(false, special.c_str(), "", "&lt;Z&gt;"), cell(false, "Цена", "12 &amp; 50 &gt; 0", "Код 1"),
        cell(false, "a<text:s text:c=\"2\"/>b", "<text:s/>lead", "tab<text:tab/>here"), cell(false, "x", "y", nullptr)}},
      {3, 1, true,
       {cell(true, special.c_str(), "", "&lt;Z&gt;"), cell(true, "Цена", "12 &amp; 50 &gt; 0", "Код 1"),
        cell(true, "a<text:s text:c=\"2\"/>b", "<text:s/>lead", "tab<text:tab/>here")}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tags) + "/" + std::to_string(c.columns));
    office::test::writeOdt(dir / "t.odt", body, kTableStyle);
    auto doc = TextDocument::open(dir / "t.odt");
    doc.buildTagGrid(c.tags, c.columns, c.fold);
    doc.fillMarkers(values, false);
    doc.save(dir / "out.odt");
    // Comparing the whole list checks order and number too: a spare cell left in the last row
    // would make it longer.
    EXPECT_EQ(cellXml(dir / "out.odt"), c.cells);
  }
}

TEST(OdtTagGrid, TemplateWithoutTableOrZeroColumnsIsRefused) {
  TempDir dir;
  office::test::writeOdt(dir / "plain.odt", "<text:p>&lt;Z&gt;</text:p>");
  EXPECT_THROW(TextDocument::open(dir / "plain.odt").buildTagGrid(3, 3, false), DocError);
  // A table is present this time, so the column count of 0 is what gets tested.
  office::test::writeOdt(dir / "t.odt", tagTable(3));
  EXPECT_THROW(TextDocument::open(dir / "t.odt").buildTagGrid(3, 0, false), DocError);
}

// A name counts as taken when its lock file exists, not when the document does. With Temp and
// Temp1 locked the answer is Temp2.
TEST(OdtOutput, LockedTempDocumentGetsTheNextFreeName) {
  TempDir dir;
  EXPECT_EQ(office::freeOutputPath(dir.path()), dir / "Temp.odt");
  std::ofstream(dir / "Temp.odt") << "x";  // an unlocked earlier result is simply replaced
  EXPECT_EQ(office::freeOutputPath(dir.path()), dir / "Temp.odt");
  std::ofstream(dir / ".~lock.Temp.odt#") << "user";
  EXPECT_EQ(office::freeOutputPath(dir.path()), dir / "Temp1.odt");
  std::ofstream(dir / ".~lock.Temp1.odt#") << "user";
  // A folder given with a trailing slash must not lead to a doubled one in the result.
  EXPECT_EQ(office::freeOutputPath(dir.path() + "/"), dir / "Temp2.odt");
}

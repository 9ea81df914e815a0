/*
 * Checks the page logic shared by printing code, using a printer that records drawing operations
 * instead of sending them to a device. Printing starts a document by itself; text moves the
 * current point and turns pages, and endDoc, killDoc or a failure closes the document with a
 * state. The tests then read the recorded documents back as text runs with page and position. A
 * recording canvas is checked in the same way, except that clearing it hides what was drawn
 * before. Expected positions are in twips, and one character of Courier at 10 points is 120 of
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/date.h"
#include "platform/print/recording.h"

namespace {

using print::DrawOp;
using print::Orientation;
using print::PrintedDocument;
using print::PrinterError;
using print::RecordingPrinter;

ui::Font courier(double size, bool underline = false) {
  ui::Font f;
  f.name = "Courier New Cyr";
  f.size = size;
  f.underline = underline;
  return f;
}

// A page that holds exactly `lines` lines of Courier 10.
RecordingPrinter pageOfLines(int lines) {
  const ui::Twips h = print::StandardMetrics::printer().textHeight(courier(10));
  // The extra half line absorbs rounding: the last of the wanted lines fits, and one more does
  // not.
  return RecordingPrinter(11000, h * lines + h / 2);
}

TEST(Printer, PrintingWithLineEndsTurnsFullPages) {
  auto p = pageOfLines(3);
  p.setFont(courier(10));
  const ui::Twips h = p.textHeight();
  p.setCurrentX(200);
  p.print("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");  // the whole text in one call
  p.print("8");
  p.endDoc();

  ASSERT_EQ(p.documents().size(), 1u);
  const PrintedDocument& d = p.documents()[0];
  EXPECT_EQ(d.state, PrintedDocument::State::Ended);
  // Eight lines at three to a page make pages of 3, 3 and 2.
  EXPECT_EQ(d.pages, 3);
  const auto runs = print::textRuns(d.ops);
  ASSERT_EQ(runs.size(), 8u);
  // Lines within one call all start at the x where the call began, on a new page too. Ending the
  // call's last line sets x back to 0, which is why "8" starts there.
  const struct {
    int page;
    ui::Twips x, y;
  } want[] = {{1, 200, 0}, {1, 200, h}, {1, 200, 2 * h}, {2, 200, 0},
              {2, 200, h}, {2, 200, 2 * h}, {3, 200, 0}, {3, 0, h}};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, std::to_string(i + 1));
    EXPECT_EQ(runs[i].page, want[i].page) << i;
    EXPECT_EQ(runs[i].x1, want[i].x) << i;
    EXPECT_EQ(runs[i].y1, want[i].y) << i;
  }
  EXPECT_EQ(print::joinedText(d.ops, 2), "4\n5\n6");
}

TEST(Printer, PrintWithoutLineEndStaysOnTheLineAndNeverTurnsThePage) {
  auto p = pageOfLines(1);
  p.setFont(courier(10));
  // Only 10 twips remain below this point, far less than a line needs.
  p.setCurrentY(p.pageHeight() - 10);  // below the last line that fits
  p.setCurrentX(1000);
  p.print("руб.", false);
  // Four characters advance x by 480, so the next run starts at 1480.
  EXPECT_EQ(p.currentX(), 1000 + 4 * 120);
  EXPECT_EQ(p.currentY(), p.pageHeight() - 10);
  p.print("125", false);
  EXPECT_EQ(p.page(), 1);
  p.print("");  // a line end where the page is full: the next line goes over
  EXPECT_EQ(p.page(), 2);
  EXPECT_EQ(p.currentX(), 0);
  // The page is turned first and the empty line is then placed at the top of the new one, so y is
  // already one line down.
  EXPECT_EQ(p.currentY(), p.textHeight());
  const auto runs = print::textRuns(p.documents()[0].ops);
  // The empty print counts as a run of its own, on page 2.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].x1, 1480);
  EXPECT_EQ(runs[1].page, 1);
  EXPECT_EQ(runs[2].page, 2);
}

TEST(Printer, ALineTallerThanThePageIsPrintedRatherThanLoopingOverEmptyPages) {
  // A line at 40 points is about 900 twips high and can never fit a page of 100. Each line gets a
  // page to itself: "A" the first and "B" the second.
  RecordingPrinter p(5000, 100);
  p.setFont(courier(40));
  p.print("A");
  p.print("B");
  p.endDoc();
  EXPECT_EQ(p.documents()[0].pages, 2);
}

TEST(Printer, UnderlineFontAndSizeReachThePageWithTrailingBlanks) {
  RecordingPrinter p(11000, 15000);
  p.setFont(courier(8, true));
  p.print("ПРИХОД          ");
  ui::Font bold = courier(11.25);
  bold.bold = true;
  p.setFont(bold);
  p.setForeColor(0x0000FF);
  p.print("Итого");
  p.endDoc();
  const auto runs = print::textRuns(p.documents()[0].ops);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "ПРИХОД          ");
  EXPECT_TRUE(runs[0].font.underline);
  EXPECT_DOUBLE_EQ(runs[0].font.size, 8);
  // The run (and so its rule) spans the blanks: 16 characters of 0.6 em at 8 points.
  EXPECT_EQ(runs[0].x2 - runs[0].x1, 16 * 96);
  EXPECT_TRUE(runs[1].font.bold);
  EXPECT_FALSE(runs[1].font.underline);
  EXPECT_EQ(runs[1].color, 0x0000FFu);
  EXPECT_GT(runs[1].y2 - runs[1].y1, runs[0].y2 - runs[0].y1);
}

TEST(Printer, APrintoutIsNamedByItsKindNumberAndDate) {
  const double day = base::dateSerial(2026, 12, 13);
  struct Case {
    const char* what;
    std::string kind, number;
    double date;
    std::string name;
  } cases[] = {
      {"all three", "НАКЛАДНАЯ", "15", day, "НАКЛАДНАЯ № 15 от 13.12.2026"},
      {"blanks of the stored fields dropped", " НАКЛАДНАЯ  ", "15    ", day, "НАКЛАДНАЯ № 15 от 13.12.2026"},
      {"no number", "Ценники", "", day, "Ценники от 13.12.2026"},
      {"a number of blanks only", "Ценники", "   ", day, "Ценники от 13.12.2026"},
      {"no date", "Акт выполненных работ по заказу", "7", 0, "Акт выполненных работ по заказу № 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A blank number drops its "№" as well, and a date of 0 drops "от" with it, so no label is
    // left without a value.
    EXPECT_EQ(print::documentTitle(c.kind, c.number, c.date), c.name);
  }
}

TEST(Printer, DocumentsPagesAndOrientation) {
  RecordingPrinter p(11000, 16000);
  EXPECT_EQ(p.scaleWidth(), 11000);
  p.setOrientation(Orientation::Landscape);
  EXPECT_EQ(p.pageWidth(), 16000);
  EXPECT_EQ(p.pageHeight(), 11000);
  p.setDocumentName("Накладная");
  p.print("копия 1");
  p.setOrientation(Orientation::Portrait);  // for the next document only
  // The document under way keeps its 16000 wide page; the change takes effect once endDoc has
  // closed it.
  EXPECT_EQ(p.pageWidth(), 16000);
  p.newPage();
  EXPECT_EQ(p.currentY(), 0);
  p.print("копия 2");
  p.endDoc();
  EXPECT_FALSE(p.inDocument());
  EXPECT_EQ(p.pageWidth(), 11000);
  p.endDoc();  // nothing printed: an empty document is ended, nothing sent

  ASSERT_EQ(p.documents().size(), 2u);
  const auto& d = p.documents()[0];
  EXPECT_EQ(d.name, "Накладная");
  EXPECT_EQ(d.orientation, Orientation::Landscape);
  EXPECT_EQ(d.pages, 2);
  EXPECT_EQ(print::joinedText(d.ops, 1), "копия 1");
  EXPECT_EQ(print::joinedText(d.ops, 2), "копия 2");
  // The second endDoc had no output to close, yet it leaves a record with no pages.
  EXPECT_EQ(p.documents()[1].pages, 0);
  EXPECT_EQ(p.documents()[1].state, PrintedDocument::State::Ended);
}

TEST(Printer, TheCurrentPointSetBeforeTheFirstOutputIsKept) {
  RecordingPrinter p(11000, 16000);
  p.setFont(courier(10));
  // Starting a document must not reset a point that was set before it, so the first run is
  // expected exactly here.
  p.setCurrentX(150);
  p.setCurrentY(300);
  p.print("a");
  const auto run = print::textRuns(p.documents()[0].ops).at(0);
  EXPECT_EQ(run.x1, 150);
  EXPECT_EQ(run.y1, 300);
}

TEST(Printer, LinesAndBoxesMoveTheCurrentPoint) {
  RecordingPrinter p(11000, 16000);
  p.line(100, 0, 100, 5000);
  EXPECT_EQ(p.currentX(), 100);
  EXPECT_EQ(p.currentY(), 5000);
  p.box(0, 0, 3600, 2000, true);
  p.clear();  // paper is not erased
  // Clearing still moves the current point back to the top.
  EXPECT_EQ(p.currentY(), 0);
  p.endDoc();
  const auto& ops = p.documents()[0].ops;
  // The line and the box are the two operations; clear records none on a printer.
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::Line);
  EXPECT_EQ(ops[1].kind, DrawOp::Kind::Box);
  EXPECT_TRUE(ops[1].filled);
}

TEST(Printer, AFailureAbortsTheDocumentAndReachesTheCaller) {
  using Fault = RecordingPrinter::Fault;
  // The same sequence runs for each kind of fault, and whichever step is hit has to throw out of
  // the block. The fault is armed for one failure, so the printing afterwards goes through.
  for (Fault f : {Fault::Start, Fault::Text, Fault::NewPage, Fault::End}) {
    RecordingPrinter p(11000, 16000);
    p.setFont(courier(10));
    p.failNext(f);
    EXPECT_THROW(
        {
          p.print("one");
          p.newPage();
          p.print("two");
          p.endDoc();
        },
        PrinterError);
    EXPECT_FALSE(p.inDocument());
    EXPECT_EQ(p.currentY(), 0);
    // The loop also passes when no document was recorded at all.
    for (const auto& d : p.documents()) EXPECT_EQ(d.state, PrintedDocument::State::Aborted);
    // The printer works again for the next document.
    p.print("again");
    p.endDoc();
    EXPECT_EQ(p.documents().back().state, PrintedDocument::State::Ended);
    EXPECT_EQ(print::joinedText(p.documents().back().ops), "again");
  }
}

TEST(Printer, KillDocAbandonsTheDocumentUnderWay) {
  RecordingPrinter p(11000, 16000);
  p.killDoc();  // nothing under way: nothing happens
  EXPECT_TRUE(p.documents().empty());
  p.print("half");
  p.killDoc();
  EXPECT_FALSE(p.inDocument());
  ASSERT_EQ(p.documents().size(), 1u);
  // An abandoned document stays in the list and can be told apart by its state.
  EXPECT_EQ(p.documents()[0].state, PrintedDocument::State::Aborted);
}

TEST(RecordingCanvas, RecordsCallsAndWhatRemainsVisible) {
  print::RecordingCanvas c(3255, 2000);
  c.setFont(courier(9));
  // Two CR LF make three lines, and the height is that many single lines.
  EXPECT_EQ(c.textHeight("a\r\nb\r\nc"), 3 * c.textHeight());
  c.print("старое");
  c.clear();
  EXPECT_EQ(c.currentX(), 0);
  c.setCurrentX(100);
  c.print("Цена ", false);
  c.print("12.50");
  c.line(0, 500, 3255, 500);
  // Three prints, one clear and one line are recorded; setting the font or the current point is
  // not an operation.
  EXPECT_EQ(c.ops().size(), 5u);
  const auto visible = c.visibleOps();
  ASSERT_EQ(visible.size(), 3u);
  // Runs on the same line are also joined with a line feed, since the first was printed without a
  // line end.
  EXPECT_EQ(print::joinedText(visible), "Цена \n12.50");
  EXPECT_EQ(visible[1].x1, 100 + c.textWidth("Цена "));
  EXPECT_EQ(visible[2].kind, DrawOp::Kind::Line);
  EXPECT_EQ(c.scaleWidth(), 3255);
}

}  // namespace

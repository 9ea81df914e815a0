// Printing from the two previews: the number of copies, the positions on the page, the
// printer font, and the printer failing.
#include <string>
#include <vector>

#include "core/records/printing09.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;
using Doc = print::PrintedDocument;

// Selects which preview a pass drives; the expected lines, font size and underline in the checks
// follow from it.
enum class Window { Text, List };

// What the user types into the copies box, and the copies printed (-1: the printer
// error).
struct CopiesCase {
  // Typed as it stands, so it may be fractional, carry trailing text, or be empty.
  std::string typed;
  int copies;
};
// A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Leading digits count and the
// rest is dropped, so "2 шт" is 2. Empty, non-numeric, zero and negative input all mean 0 copies,
// which still starts and ends a document, just without pages. 40000 is refused with the message
// box.
const CopiesCase kCopies[] = {{"1", 1},   {"2.5", 2}, {"3.5", 4},  {"2 шт", 2}, {"", 0},
                              {"abc", 0}, {"0", 0},   {"-3", 0},   {"40000", -1}};

// The CR LF pair separates the two lines and must not reach the paper: the first test expects two
// runs without it.
const std::string kText = "ПЕРВАЯ СТРОКА\r\nвторая строка";
const std::vector<std::string> kLines = {"Строка 1", "Строка 2", "Строка 3"};

// Opens the print panel, puts `typed` into the copies box and prints: with the
// panel's button (text preview) or Enter in the box (list preview).
void printWith(ui::test::User& u, PreviewForm& f, ui::Menu& mnuPrint, const std::string& typed, bool byEnter) {
  u.menu(mnuPrint);
  EXPECT_TRUE(f.panPrint.visible());
  EXPECT_TRUE(f.txtCopy.hasFocus());
  EXPECT_EQ(f.txtCopy.selLength(), 1);  // "1" selected: typing replaces it
  // Removes the selected "1" even when nothing is typed afterwards; without this the empty case
  // would print the preset single copy instead of 0.
  u.key(f.txtCopy, ui::Key::Back);
  u.type(f.txtCopy, typed);
  if (byEnter)
    u.key(f.txtCopy, ui::Key::Enter);
  else
    u.click(f.cmdPrint);
}

TEST_F(PrintingTest, CopiesOfBothPreviewsAndWhereTheLinesGo) {
  for (Window w : {Window::Text, Window::List}) {
    for (const CopiesCase& c : kCopies) {
      SCOPED_TRACE((w == Window::Text ? "text, " : "list, ") + std::string("\"") + c.typed + "\"");
      // The printer keeps the documents of earlier passes, so each pass compares against the count
      // it started with.
      const std::size_t before = printer.documents().size();
      // Registered before the window opens, because the message appears while the show call below
      // is still running.
      if (c.copies < 0)
        s.onMsgBox(textIs("Ошибка принтера!") && titleIs("Внимание!") && iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
      // The checks inside the script count only if it ran; this flag proves that the window really
      // opened.
      bool shown = false;
      if (w == Window::Text) {
        // The script has to be in place before the show call, which returns only once the script
        // has closed the window through mnuEnd.
        s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
          shown = true;
          printWith(u, f, f.mnuPrint, c.typed, false);
          EXPECT_FALSE(f.panPrint.visible());
          EXPECT_TRUE(f.isShown());
          EXPECT_EQ(f.Text1.text(), kText);
          u.menu(f.mnuEnd);
        });
        // 11.25 is expected on paper unchanged, whereas the list's 10 below comes out as 9.75.
        EXPECT_TRUE(showTextPreview(rec::VidPech::Nakl, "Документ", kText, 11.25, true));
      } else {
        s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
          shown = true;
          // The producer named another font; a line is selected: neither matters.
          f.List1.setFontName("Arial");
          u.select(f.List1, 1);
          printWith(u, f, f.mnuPrint, c.typed, true);
          EXPECT_FALSE(f.panPrint.visible());
          EXPECT_TRUE(f.isShown());
          EXPECT_EQ(f.List1.listCount(), 3);
          u.menu(f.mnuEnd);
        });
        showListPreview(rec::VidPech::NaklList, "Документ", kLines, 10);
      }
      EXPECT_TRUE(shown);
      EXPECT_FALSE(printer.inDocument());
      const auto& docs = printer.documents();
      if (c.copies < 0) {
        EXPECT_EQ(docs.size(), before);  // the copies were refused before anything started
        continue;
      }
      // Stops the test here if no document was added, since back() would then give an earlier
      // pass's document or none at all.
      ASSERT_EQ(docs.size(), before + 1);
      const Doc& d = docs.back();
      EXPECT_EQ(d.state, Doc::State::Ended);
      EXPECT_EQ(d.orientation, print::Orientation::Portrait);
      EXPECT_EQ(d.pages, c.copies);  // an ended empty document has no page
      const auto runs = print::textRuns(d.ops);
      const std::vector<std::string> copy =
          w == Window::Text ? std::vector<std::string>{"ПЕРВАЯ СТРОКА", "вторая строка"} : kLines;
      // With 0 copies this demands no runs at all, and the loop below does nothing. Otherwise
      // every copy repeats all lines: 2 copies of the list make 6 runs.
      ASSERT_EQ(runs.size(), copy.size() * static_cast<std::size_t>(c.copies));
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, copy[i % copy.size()]);
        EXPECT_EQ(runs[i].x1, 200);
        // For the three-line list, run 2 is on page 2 / 3 + 1 = 1 and run 3 on page 3 / 3 + 1 = 2,
        // where the text starts over with copy[0].
        EXPECT_EQ(runs[i].page, static_cast<int>(i / copy.size()) + 1);  // a new page only between copies
        EXPECT_EQ(runs[i].font.name, "Courier New Cyr");
        EXPECT_EQ(runs[i].font.size, w == Window::Text ? 11.25 : 9.75);
        EXPECT_EQ(runs[i].font.underline, w == Window::Text);
        EXPECT_FALSE(runs[i].font.bold);
      }
    }
  }
}

TEST_F(PrintingTest, APageTurnFailingBetweenCopiesAbortsTheDocumentAndTheWindowStays) {
  for (Window w : {Window::Text, Window::List}) {
    // Armed anew for each window. The fault hits the page turn after the first copy, which is why
    // the script asks for 2 copies first.
    printer.failNext(print::RecordingPrinter::Fault::NewPage);
    s.onMsgBox(textIs("Ошибка принтера!") && titleIs("Внимание!") && iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    // One script serves both windows through their common base; the menus are passed in by the
    // caller.
    auto script = [&](PreviewForm& f, ui::Menu& print, ui::Menu& end) {
      printWith(u, f, print, "2", false);
      EXPECT_FALSE(f.panPrint.visible());
      EXPECT_TRUE(f.isShown());
      // The user tries again: the printer answers now.
      printWith(u, f, print, "1", false);
      u.menu(end);
    };
    if (w == Window::Text) {
      s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User&) { script(f, f.mnuPrint, f.mnuEnd); });
      showTextPreview(rec::VidPech::ScetFakt, "Документ", kText, 7);
    } else {
      s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User&) { script(f, f.mnuPrint, f.mnuEnd); });
      showListPreview(rec::VidPech::Ostatki, "Документ", kLines, 7);
    }
    const auto& docs = printer.documents();
    // Guards the size() - 2 below, which is unsigned and would wrap. It is not an equality because
    // the second window's pass adds to the first one's documents.
    ASSERT_GE(docs.size(), 2u);
    // Each pass leaves two documents, the aborted one and then the successful retry, so the failed
    // one is next to last.
    const Doc& failed = docs[docs.size() - 2];
    EXPECT_EQ(failed.state, Doc::State::Aborted);
    // The first copy was already on its page when the turn to the second failed.
    EXPECT_EQ(failed.pages, 1);
    EXPECT_EQ(docs.back().state, Doc::State::Ended);
    EXPECT_FALSE(printer.inDocument());
  }
}

TEST_F(PrintingTest, NoPrinterInstalledIsThePrinterError) {
  // Must be set before the window prints, and is put back at the end so that the null printer does
  // not outlast the test.
  print::setProgramPrinter(nullptr);
  s.onMsgBox(textIs("Ошибка принтера!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    // Enter in the copies box prints from the text preview too, not just its button.
    printWith(u, f, f.mnuPrint, "1", true);
    EXPECT_TRUE(f.isShown());
    u.closeBox(f);
  });
  showTextPreview(rec::VidPech::Nakl, "Документ", kText, 10);
  print::setProgramPrinter(&printer);
}

TEST_F(PrintingTest, LandscapeAndBoldReachThePrinterAndTheEditedTextIsPrinted) {
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    u.menu(f.mnuSrift);
    u.click(f.chkBold);
    EXPECT_TRUE(f.Text1.font().bold);
    u.click(f.cmdClose);
    EXPECT_FALSE(f.framFont.visible());
    // Moves the caret behind the text, so the typed mark gives "Итого!" rather than landing
    // elsewhere.
    u.key(f.Text1, ui::Key::End);
    u.type(f.Text1, "!");
    u.menu(f.mnuPrint);
    // Option 2 is landscape and option 1 portrait. The page picture changes size and position with
    // the choice, becoming wider than tall here.
    u.click(f.optOrient[2]);
    EXPECT_EQ(f.Picture1.width(), 675);
    EXPECT_EQ(f.Picture1.height(), 485);
    EXPECT_EQ(f.Picture1.top(), 600);
    u.click(f.cmdPrint);
    u.menu(f.mnuPrint);
    // Switching back after printing and then cancelling must neither print again nor alter the
    // finished document, hence the single landscape document expected below.
    u.click(f.optOrient[1]);
    EXPECT_EQ(f.Picture1.width(), 495);
    EXPECT_EQ(f.Picture1.height(), 555);
    EXPECT_EQ(f.Picture1.top(), 540);
    u.click(f.cmdCancel);
    EXPECT_FALSE(f.panPrint.visible());
    u.menu(f.mnuEnd);
  });
  showTextPreview(rec::VidPech::Nakl, "Документ", "Итого", 10);
  ASSERT_EQ(printer.documents().size(), 1u);
  const Doc& d = printer.documents()[0];
  EXPECT_EQ(d.orientation, print::Orientation::Landscape);
  const auto runs = print::textRuns(d.ops);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "Итого!");
  EXPECT_TRUE(runs[0].font.bold);
}

TEST_F(PrintingTest, TheFontFrameLiesBehindTheTextUntilShrift) {
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    // visible() is true even while the text covers the frame, so only whyUnreachable tells the two
    // states apart; an empty answer means the control can be used.
    EXPECT_TRUE(f.framFont.visible());
    EXPECT_NE(u.whyUnreachable(f.Command1), "");
    EXPECT_FALSE(f.mnuEdit.visible());
    u.menu(f.mnuSrift);
    EXPECT_EQ(u.whyUnreachable(f.Command1), "");
    // The requested 10 becomes 9.75, shown with a decimal comma.
    EXPECT_EQ(f.labSize.caption(), "9,75");
    u.menu(f.mnuEnd);
  });
  showTextPreview(rec::VidPech::TowChek, "Документ", "Чек", 10);
}

TEST_F(PrintingTest, ATextLongerThanThePreviewHoldsIsRefusedAndNothingShows) {
  // Exactly at the limit, which must still be accepted; the refusal starts one character later.
  const std::string longest(kTextPreviewCapacity, 'x');
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1.text().size(), kTextPreviewCapacity);
    u.menu(f.mnuEnd);
  });
  EXPECT_TRUE(showTextPreview(rec::VidPech::TowOtcRazw, "Документ", longest, 8, true));
  // One character more (a Cyrillic one: characters are counted, not bytes).
  EXPECT_FALSE(showTextPreview(rec::VidPech::TowOtcRazw, "Документ", longest + "я", 8, true));
  EXPECT_FALSE(ui::isLoaded<FrmPrNak>());
  // The accepted showing asked for 8 and 8.25 was stored.
  EXPECT_EQ(storedSize(rec::VidPech::TowOtcRazw), 8.25f);  // the refused showing stored nothing new
}

TEST_F(PrintingTest, EditOffersTheContractEditorAndClosesThePreviewAfterIt) {
  // The trailing blanks are there to be trimmed: the editor must get the name without them and
  // with a comma appended.
  core::g().FirmRekw[2].NazPodr = "Магазин на Садовой   ";
  // Selects entry 2 of FirmRekw, the one filled above, as the source of the firm label.
  core::g().TekFirm = 2;
  std::string firmLabel, clientLabel;
  setContractEditor([&](const std::string& a, const std::string& b) {
    firmLabel = a;
    clientLabel = b;
  });
  // The script never closes the window itself: choosing the edit menu must do that once the editor
  // returns, as the isLoaded check below confirms.
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    EXPECT_TRUE(f.mnuEdit.visible());
    u.menu(f.mnuEdit);
  });
  // The client name in the last argument is what makes the edit menu appear; the second showing
  // leaves it out.
  showTextPreview(rec::VidPech::Dogovor, "Документ", "ДОГОВОР", 10, false, "ООО Ромашка");
  EXPECT_EQ(firmLabel, "Магазин на Садовой,");
  EXPECT_EQ(clientLabel, "ООО Ромашка,");
  EXPECT_FALSE(ui::isLoaded<FrmPrNak>());
  EXPECT_EQ(storedSize(rec::VidPech::Dogovor), 9.75f);

  // Other printouts of the same kind carry no client: no menu.
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    EXPECT_FALSE(f.mnuEdit.visible());
    u.menu(f.mnuEnd);
  });
  showTextPreview(rec::VidPech::Dogovor, "Документ", "СЧЕТ", 9);
}

TEST_F(PrintingTest, ListHelpShowsTheFourLines) {
  // The whole text is compared, including the single CR between lines and the doubled one before
  // the last.
  s.onMsgBox(textIs("- Для редактирования сделайте двойной щелчок на нужной строке.\r"
                    "- Для выделения нескольких строк держите нажатой клавишу Shift или Ctrl.\r"
                    "- Для удаления выделенных строк нажмите клавишу Delete.\r\r"
                    "Внесенные изменения не сохраняются после печати!") &&
                 titleIs("Дополнительные возможности") && iconIs(ui::Icon::Info),
             ui::MsgResult::Ok);
  s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
    u.menu(f.mnuHelp);
    u.closeBox(f);
  });
  // Set before the showing, so that the check at the end proves the preview restored the default
  // pointer.
  ui::app().setMousePointer(ui::Pointer::Hourglass);  // the producer's hourglass
  showListPreview(rec::VidPech::Deficit, "Документ", kLines, 10);
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
}

}  // namespace
}  // namespace printing::test

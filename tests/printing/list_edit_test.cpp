// Editing and deleting lines of the list preview before printing.
#include <optional>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "core/records/printing09.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

const std::vector<std::string> kLines = {"Альфа   ", "Бета", "Гамма", "Дельта  "};

std::vector<std::string> linesOf(const ui::ListBox& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.listCount(); ++i) v.push_back(l.list(i));
  return v;
}

// One edit of line `line` (opened by double click, or by Enter): what the user leaves
// in the dialog (nullopt: the text shown is confirmed as it stands), the answer to the
// delete question when one comes, and the lines afterwards.
struct EditCase {
  const char* what;
  int line;
  bool byEnter;
  std::optional<std::string> reply;
  std::optional<ui::MsgResult> deleteAnswer;
  std::vector<std::string> after;
};

TEST_F(PrintingTest, EditingALineThroughTheInputDialog) {
  const EditCase cases[] = {
      {"confirmed unchanged", 0, false, std::nullopt, std::nullopt, {"Альфа", "Бета", "Гамма", "Дельта  "}},
      {"new text", 1, true, "Бета 2  ", std::nullopt, {"Альфа   ", "Бета 2  ", "Гамма", "Дельта  "}},
      {"cancel mark", 3, false, "..", std::nullopt, kLines},
      {"emptied, kept", 3, false, "", ui::MsgResult::No, kLines},
      {"emptied, removed", 2, true, "", ui::MsgResult::Yes, {"Альфа   ", "Бета", "Дельта  "}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& d, ui::test::User& du) {
        EXPECT_EQ(d.caption(), "Редактирование");
        EXPECT_EQ(d.Label1.caption(), "Отредактируйте строку и нажмите Ок:");
        EXPECT_EQ(d.Text1.text(), base::rtrim(kLines[static_cast<std::size_t>(c.line)]));
        if (c.reply) {
          du.key(d.Text1, ui::Key::Back);  // the text is selected: it goes
          du.type(d.Text1, *c.reply);
        }
        du.click(d.Command1);
      });
      if (c.deleteAnswer)
        s.onMsgBox(textIs("Удалить строку из списка?") && titleIs("Редактирование") && iconIs(ui::Icon::Question),
                   *c.deleteAnswer);
      u.select(f.List1, c.line);
      if (c.byEnter)
        u.key(f.List1, ui::Key::Enter);
      else
        u.dblClick(f.List1);
      EXPECT_EQ(linesOf(f.List1), c.after);
      u.menu(f.mnuEnd);
    });
    showListPreview(rec::VidPech::SertList, "Документ", kLines, 9);
  }
}

TEST_F(PrintingTest, DeleteRemovesTheSelectedLinesWithoutAQuestion) {
  s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
    u.key(f.List1, ui::Key::Delete);  // nothing selected
    EXPECT_EQ(linesOf(f.List1), kLines);
    u.select(f.List1, 0);
    u.select(f.List1, 2, ui::ShiftMask::Ctrl);
    u.key(f.List1, ui::Key::Delete);
    EXPECT_EQ(linesOf(f.List1), (std::vector<std::string>{"Бета", "Дельта  "}));
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
    // A double click with no current line does nothing.
    u.dblClick(f.List1);
    // What is left is what prints.
    u.menu(f.mnuPrint);
    u.click(f.cmdPrint);
    u.menu(f.mnuEnd);
  });
  showListPreview(rec::VidPech::SertList, "Документ", kLines, 9);
  ASSERT_EQ(printer.documents().size(), 1u);
  EXPECT_EQ(print::joinedText(printer.documents()[0].ops), "Бета\nДельта  ");
}

// A line written over keeps its new text wherever the deletion of others moves it, and
// its new text is what prints.
TEST_F(PrintingTest, AnEditedLineKeepsItsTextWhenOthersAreDeleted) {
  s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
    s.onModal<core::FrmWwod1>([&](core::FrmWwod1& d, ui::test::User& du) {
      du.key(d.Text1, ui::Key::Back);
      du.type(d.Text1, "Гамма 3");
      du.click(d.Command1);
    });
    u.select(f.List1, 2);
    u.key(f.List1, ui::Key::Enter);
    u.select(f.List1, 0);
    u.select(f.List1, 1, ui::ShiftMask::Ctrl);
    u.key(f.List1, ui::Key::Delete);
    EXPECT_EQ(linesOf(f.List1), (std::vector<std::string>{"Гамма 3", "Дельта  "}));
    u.menu(f.mnuPrint);
    u.click(f.cmdPrint);
    u.menu(f.mnuEnd);
  });
  showListPreview(rec::VidPech::SertList, "Документ", kLines, 9);
  ASSERT_EQ(printer.documents().size(), 1u);
  EXPECT_EQ(print::joinedText(printer.documents()[0].ops), "Гамма 3\nДельта  ");
}

TEST_F(PrintingTest, AListWithoutLinesPrintsOnlyThePageBreaksBetweenCopies) {
  s.onModal<FPrnLst>([&](FPrnLst& f, ui::test::User& u) {
    u.menu(f.mnuPrint);
    u.type(f.txtCopy, "3\r");
    u.menu(f.mnuEnd);
  });
  showListPreview(rec::VidPech::SertList, "Документ", {}, 9);
  ASSERT_EQ(printer.documents().size(), 1u);
  const auto& d = printer.documents()[0];
  EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
  EXPECT_EQ(d.pages, 3);
  EXPECT_TRUE(print::textRuns(d.ops).empty());
}

}  // namespace
}  // namespace printing::test

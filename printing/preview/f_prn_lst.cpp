/*
 * Shows a document as a list whose rows the user can edit or delete before printing. The texts
 * live in lines_, while each row of List1 carries only an index into it, which the line-text
 * callback turns back into text. An edit appends the new text and points the row at it; a deletion
 * drops the row and leaves lines_ alone. Printing walks the rows, so the paper follows the list as
 * it stands at that moment.
 */
#include "printing/preview/f_prn_lst.h"

#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"

namespace printing {

FPrnLst::FPrnLst() : PreviewForm("fPrnLst", 1) {
  List1.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  // An index outside lines_ yields an empty text instead of a read past the end.
  List1.setLineText([this](std::int32_t k) {
    return k >= 0 && static_cast<std::size_t>(k) < lines_.size() ? std::string(lines_[static_cast<std::size_t>(k)])
                                                                 : std::string();
  });
  ui::Font f;
  f.name = "Courier New";
  f.size = 8.25;
  List1.setFont(f);
  List1.move(0, 0, scaleWidth(), scaleHeight());

  Resize = [this] { layout(); };
  mnuHelp.Click = [] {
    ui::msgBox(std::string("- Для редактирования сделайте двойной щелчок на нужной строке.\r") +
                   "- Для выделения нескольких строк держите нажатой клавишу Shift или Ctrl.\r" +
                   "- Для удаления выделенных строк нажмите клавишу Delete.\r" + "\r" +
                   "Внесенные изменения не сохраняются после печати!",
               ui::Buttons::Ok, ui::Icon::Info, "Дополнительные возможности");
  };
  mnuPrint.Click = [this] { showPrintPanel(); };
  mnuShrift.Click = [this] { showFontFrame(); };
  mnuEnd.Click = [this] {
    List1.clear();
    unload();
  };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  List1.DblClick = [this] { editLine(); };
  List1.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    editLine();
  };
  List1.KeyUp = [this](int& k, int) {
    if (k == ui::Key::Delete) deleteSelected();
  };
}

// Rows are numbered from 0, so at first row k stands for line k. lines_ is filled before the rows
// because the line-text callback reads it whenever List1 needs a text.
void FPrnLst::setLines(base::TextLines lines) {
  lines_ = std::move(lines);
  std::vector<std::int32_t> rows(lines_.size());
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = static_cast<std::int32_t>(k);
  List1.setRows(std::move(rows));
}

void FPrnLst::layout() {
  List1.move(0, 0, scaleWidth(), scaleHeight());
  centrePanels();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FPrnLst::afterFontChange() {
  // The list shortens itself to whole lines when its font changes.
  List1.setHeight(scaleHeight());
}

ui::Font FPrnLst::printerFont() {
  ui::Font f = List1.font();
  f.name = kPrintFont;
  f.italic = false;
  return f;
}

// Prints all rows, selected or not, and sets the left offset of 200 again before each one.
void FPrnLst::printCopy(print::Printer& p) {
  const int count = List1.listCount();
  for (int i = 0; i < count; ++i) {
    p.setCurrentX(200);
    p.print(List1.list(i));
  }
}

// The reply decides between three outcomes: ".." leaves the row as it was, a text replaces it, and
// an empty reply removes it once the user confirms. Trailing blanks are cut before the line is
// offered for editing.
void FPrnLst::editLine() {
  const int i = List1.listIndex();
  if (i < 0 || i >= List1.listCount()) return;
  const std::string line = base::rtrim(List1.list(i));
  const std::string reply = core::WwodText("Редактирование", "Отредактируйте строку и нажмите Ок:", line, 0, 0);
  if (reply == "..") return;
  if (!reply.empty()) {
    // The line written over takes its place; the document's own line stays behind it.
    lines_.push(reply);
    // The reply is now the last entry of lines_: in a document of 40 lines, an edit of row 5
    // stores index 40 in that row, and rows 4 and 6 keep theirs.
    List1.setItemData(i, static_cast<std::int32_t>(lines_.size() - 1));
    List1.lineChanged(i);
    return;
  }
  if (ui::msgBox("Удалить строку из списка?", ui::Buttons::YesNo, ui::Icon::Question, "Редактирование") ==
      ui::MsgResult::Yes)
    List1.removeItem(i);
}

void FPrnLst::deleteSelected() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // The selected lines go; the others are put back in one change of the list.
  std::vector<std::int32_t> kept;
  const int count = List1.listCount();
  kept.reserve(static_cast<std::size_t>(count));
  // Item data is collected, not the row position, because the two differ after an edit or an
  // earlier deletion. With data 0, 40, 2 and the first row selected, kept becomes 40, 2.
  for (int i = 0; i < count; ++i)
    if (!List1.selected(i)) kept.push_back(List1.itemData(i));
  // Equal counts mean nothing was selected, and the list is then left untouched.
  if (static_cast<int>(kept.size()) != count) List1.setRows(std::move(kept));
  ui::app().setMousePointer(ui::Pointer::Default);
}

}  // namespace printing

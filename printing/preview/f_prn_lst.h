#pragma once
// The list preview fPrnLst ("Печать"): a producer hands its document over as its lines
// (setLines), with the print kind in List1's Tag, and shows the window modally
// (showListPreview does all of it). List1 holds each line's number in the document,
// in order, and makes a line's text when it is painted, printed, searched or copied.
// Besides what the text preview offers, the user edits a line (double click or Enter)
// and deletes the selected lines (Delete) before printing; such changes last as long
// as the window.
#include <string>

#include "platform/base/lines.h"

#include "printing/preview/preview_form.h"

namespace printing {

class FPrnLst : public PreviewForm {
 public:
  FPrnLst();

  // The document, one item a printed line; its Tag: the print kind.
  ui::ListBox List1{*this, "List1"};

  // Shows `lines` as the document, in place of what List1 showed.
  void setLines(base::TextLines lines);

  ui::Menu mnuHelp{*this, "mnuHelp", std::string("?")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuShrift{*this, "mnuShrift", std::string("Шрифт")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};

  // Prints every item of the list (every copy, then the document is ended).
  void PrintList() { printDocument(); }

 protected:
  ui::Control& document() override { return List1; }
  ui::Font printerFont() override;
  void printCopy(print::Printer& p) override;
  void afterFontChange() override;

 private:
  void layout();
  void editLine();
  void deleteSelected();
  // The document's lines, and after them the lines the user wrote over others.
  base::TextLines lines_;
};

}  // namespace printing

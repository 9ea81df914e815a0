#pragma once
// The text preview frmPrNak ("Печать"): a producer writes its whole document into
// Text1 as one fixed-pitch text, with the print kind in Text1's Tag, and shows the
// window modally (showTextPreview does all of it). The user reads and edits the text,
// sets the font size and bold, the number of copies and the orientation, and prints.
// The size is kept per print kind in Font.dat.
#include <string>

#include "printing/preview/param_pech.h"
#include "printing/preview/preview_form.h"

namespace printing {

class FrmPrNak : public PreviewForm {
 public:
  // The most characters Text1 holds; a longer text is refused by the box.
  static constexpr int kCapacity = static_cast<int>(kTextPreviewCapacity);

  FrmPrNak();

  // The document; its Tag: the print kind. The window's own Tag (the client of a
  // contract printout) shows "Редактировать".
  ui::TextBox Text1{*this, "Text1"};

  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuEdit{*this, "mnuEdit", std::string("Редактировать")};
  ui::Menu mnuSrift{*this, "mnuSrift", std::string("Шрифт")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};

  // Prints the text (every copy, then the document is ended).
  void PrintText() { printDocument(); }

 protected:
  ui::Control& document() override { return Text1; }
  ui::Font printerFont() override;
  void printCopy(print::Printer& p) override;

 private:
  void layout();
  void editContract();
};

}  // namespace printing

#pragma once
// The part the text preview frmPrNak and the list preview fPrnLst share: the print
// panel (copies, orientation, "Печать", "Закрыть"), the font frame ("Уменьшить",
// the size, "Увеличить", "Полужирный", "Закрыть"), the size of the print kind kept
// in Font.dat, and printing the document on the program's printer. Each window adds
// its document control (whose Tag carries the print kind), its menus and its layout.
#include <string>

#include "platform/print/printer.h"
#include "platform/ui/ui.h"

namespace printing {

class PreviewForm : public ui::Form {
 public:
  // ---- the font frame (behind the document until "Шрифт" brings it forward) ----
  ui::Frame framFont{*this, "framFont"};
  ui::Button cmdDown{framFont, "cmdDown"};
  ui::Label labSize{framFont, "labSize"};
  ui::Button Command1{framFont, "Command1"};
  ui::CheckBox chkBold{framFont, "chkBold"};
  ui::Button cmdClose{framFont, "cmdClose"};
  // ---- the print panel (hidden until "Печать") ----
  ui::Panel panPrint{*this, "panPrint"};
  ui::Image Image1{panPrint, "Image1"};
  ui::Label Label1{panPrint, "Label1"};
  ui::TextBox txtCopy{panPrint, "txtCopy"};
  ui::ControlArray<ui::OptionButton> optOrient{panPrint, "optOrient", {1, 2}};
  ui::PictureBox Picture1{panPrint, "Picture1"};
  ui::Button cmdPrint{panPrint, "cmdPrint"};
  ui::Button cmdCancel{panPrint, "cmdCancel"};

  // The name the printout is queued and filed under (its kind, number and date).
  std::string printName;

  // Applies the size stored in Font.dat for the print kind of the document control.
  void LoadShrift();
  // Stores the size the document control reports under its print kind.
  void SaveShrift();

 protected:
  // `smallest`: "Уменьшить" does nothing while the size is below it.
  PreviewForm(std::string name, double smallest);

  // The control that holds the document and carries the print kind in its Tag.
  virtual ui::Control& document() = 0;
  // The font the printer takes.
  virtual ui::Font printerFont() = 0;
  // Prints one copy of the document.
  virtual void printCopy(print::Printer& p) = 0;
  // After the document control's font changed.
  virtual void afterFontChange() {}

  // Prints every copy the copies box asks for, then ends the document; any failure
  // shows "Ошибка принтера!" (the printer has aborted its document by then).
  void printDocument();
  // The menu "Печать": the print panel in front, the focus in the copies box.
  void showPrintPanel();
  // The menu "Шрифт": the size shown, the font frame in front.
  void showFontFrame();
  // Places the font frame over the middle of the client area, the print panel above it.
  void centrePanels();

 private:
  void printFromPanel();
  void changeSize(bool up);
  double smallest_;
};

}  // namespace printing

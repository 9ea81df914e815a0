/*
 * Runs what the preview windows have in common: the print panel, the font frame, the remembered
 * size and the print loop. Derived windows supply the document control, the printer font and the
 * output of one copy through virtual methods, and this class decides when to call them. The
 * document control's tag ties a window to its stored size, which is applied on Activate and saved
 * on Unload.
 */
#include "printing/preview/preview_form.h"

#include <algorithm>

#include "core/forms/common.h"
#include "platform/base/error.h"
#include "platform/print/program_printer.h"
#include "printing/preview/font_memory.h"

namespace printing {

PreviewForm::PreviewForm(std::string name, double smallest) : ui::Form(std::move(name)), smallest_(smallest) {
  setCaption("Печать");
  setMinButton(false);
  setWindowState(ui::WindowState::Maximized);
  setClientSize(11880, 8400);

  framFont.setCaption("Размер шрифта");
  framFont.move(4320, 3000, 3240, 1380);
  cmdDown.move(120, 300, 1000, 375);
  cmdDown.setCaption("Уменьшить");
  labSize.move(1200, 345, 840, 285);
  labSize.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labSize.setAlignment(ui::Align::Centre);
  labSize.setCaption("");
  Command1.move(2120, 300, 1000, 375);
  Command1.setCaption("Увеличить");
  chkBold.move(120, 870, 1800, 255);
  chkBold.setCaption("Полужирный");
  cmdClose.move(2120, 810, 1000, 375);
  cmdClose.setCaption("Закрыть");

  // The panel's caption stands in its middle, between the copies and the orientation.
  panPrint.setCaption("Настройка печати");
  panPrint.setAlignment(ui::Align::Centre);
  panPrint.move(4140, 2460, 3600, 2520);
  panPrint.setVisible(false);
  Image1.move(180, 240, 480, 480);
  Label1.move(780, 360, 1200, 255);
  Label1.setCaption("Число копий:");
  txtCopy.move(2040, 330, 600, 285);
  txtCopy.setAlignment(ui::Align::Centre);
  txtCopy.setText("1");
  optOrient[1].move(240, 1440, 1500, 255);
  optOrient[1].setCaption("Портрет");
  optOrient[1].setValue(true);
  optOrient[2].move(240, 1710, 1500, 255);
  optOrient[2].setCaption("Ландшафт");
  Picture1.move(2760, 540, 495, 555);
  Picture1.setBackColor(ui::Colors::White);
  cmdPrint.move(240, 2040, 1455, 375);
  cmdPrint.setCaption("Печать");
  cmdCancel.move(1905, 2040, 1455, 375);
  cmdCancel.setCaption("Закрыть");

  // document() is pure virtual and must not be called while this constructor runs; the calls sit
  // inside handlers for that reason.
  Activate = [this] {
    if (!document().tag.empty()) LoadShrift();
  };
  // Clearing the tag after the save makes a repeated Unload do nothing. An opener that clears it
  // beforehand prevents the save.
  Unload = [this](bool&) {
    if (document().tag.empty()) return;
    SaveShrift();
    document().tag.clear();
  };

  Command1.Click = [this] { changeSize(true); };
  cmdDown.Click = [this] { changeSize(false); };
  chkBold.Click = [this] {
    document().setFontBold(chkBold.checked());
    afterFontChange();
  };
  cmdClose.Click = [this] { framFont.setVisible(false); };

  // The sample page is taller than wide for portrait (495 by 555) and wider than tall for
  // landscape (675 by 485); its left edge stays put.
  optOrient.Click = [this](int i) {
    if (i == 1)
      Picture1.move(Picture1.left(), 540, 495, 555);
    else
      Picture1.move(Picture1.left(), 600, 675, 485);
  };
  txtCopy.GotFocus = [this] { txtCopy.selectAll(); };
  txtCopy.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    printFromPanel();
  };
  cmdPrint.Click = [this] { printFromPanel(); };
  cmdCancel.Click = [this] { panPrint.setVisible(false); };
}

// The size set by the opener stays in force when the tag is not a valid kind or no acceptable size
// is stored.
void PreviewForm::LoadShrift() {
  const auto kind = kindOfTag(document().tag);
  if (!kind) return;
  if (const auto size = storedFontSize(*kind)) {
    document().setFontSize(*size);
    afterFontChange();
  }
}

void PreviewForm::SaveShrift() {
  if (const auto kind = kindOfTag(document().tag)) storeFontSize(*kind, document().font().size);
}

// The limit is tested before the step, not after it: with smallest_ at 2, a size of 2 can still go
// down to about 1.95, and the next press is refused.
void PreviewForm::changeSize(bool up) {
  if (!up && document().font().size < smallest_) return;
  if (!stepFontSize(document(), up)) return;
  labSize.setCaption(sizeText(document().font().size));
  afterFontChange();
}

void PreviewForm::printDocument() {
  print::Printer* printer = nullptr;
  try {
    // The copies are read before the printer is fetched, so a number such as 40000 throws while
    // the pointer is still null and there is no document to kill.
    const std::int16_t copies = copiesOf(txtCopy.text());
    printer = &print::programPrinter();
    printer->setDocumentName(printName);
    printer->setFont(printerFont());
    printer->setOrientation(optOrient[1].value() ? print::Orientation::Portrait : print::Orientation::Landscape);
    // All copies form one printer document with a page break between them: 3 copies call printCopy
    // three times and newPage twice. Zero or a negative number skips the loop and goes straight to
    // endDoc.
    for (int k = 1; k <= copies; ++k) {
      printCopy(*printer);
      if (k < copies) printer->newPage();
    }
    printer->endDoc();
  } catch (const print::PrinterError&) {
    // The printer has already aborted its document here, so killDoc is left to the other handler.
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  } catch (const base::VbError&) {
    // A number of copies beyond 16 bits, or a step of the window that failed: no
    // half document stays behind.
    if (printer) printer->killDoc();
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  }
}

// Printer and number errors are handled inside printDocument, so the panel closes after those
// failures too.
void PreviewForm::printFromPanel() {
  printDocument();
  panPrint.setVisible(false);
}

void PreviewForm::showPrintPanel() {
  panPrint.setVisible(true);
  panPrint.zorder(0);
  core::forms::tryFocus(txtCopy);
}

// LoadShrift changes the font without touching the label, so the size is read afresh each time the
// frame opens.
void PreviewForm::showFontFrame() {
  labSize.setCaption(sizeText(document().font().size));
  framFont.setVisible(true);
  framFont.zorder(0);
}

void PreviewForm::centrePanels() {
  // The font frame in the middle, the print panel above it where there is room.
  framFont.move(std::max(0, (scaleWidth() - framFont.width()) / 2), std::max(0, (scaleHeight() - framFont.height()) / 2));
  // The font frame must be moved first, since its new top sets the panel's place. In a client area
  // of 11880 by 8400 the frame's top is 3510 and the panel's is 3510 - 120 - 2520 = 870. In a low
  // window the result is held at 0, and the two may overlap.
  panPrint.move(std::max(0, (scaleWidth() - panPrint.width()) / 2),
                std::max(0, framFont.top() - 120 - panPrint.height()));
}

}  // namespace printing

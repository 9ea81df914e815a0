/*
 * Shows a document as one editable text and prints what the box holds at that moment, the user's
 * changes included. Two tags steer it: the one on Text1 carries the print kind used for the stored
 * font size, and the window's own names a contract client.
 */
#include "printing/preview/frm_pr_nak.h"

#include "core/globals.h"
#include "platform/base/text.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"

namespace printing {

FrmPrNak::FrmPrNak() : PreviewForm("frmPrNak", 2) {
  Text1.setMultiLine(true);
  Text1.setScrollBars(ui::TextBox::ScrollBars::Both);
  Text1.setMaxLength(kCapacity);
  ui::Font f;
  f.name = "Courier New";
  f.size = 8.25;
  Text1.setFont(f);
  Text1.move(0, 0, scaleWidth(), scaleHeight());
  mnuEdit.setVisible(false);

  Resize = [this] { layout(); };
  mnuPrint.Click = [this] { showPrintPanel(); };
  mnuSrift.Click = [this] { showFontFrame(); };
  mnuEdit.Click = [this] { editContract(); };
  mnuEnd.Click = [this] {
    Text1.setText("");
    unload();
  };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmPrNak::layout() {
  Text1.move(0, 0, scaleWidth(), scaleHeight());
  centrePanels();
  // The constructor hides this menu and only this line shows it, so the tag and the editor must
  // both be set before a Resize.
  if (!tag.empty() && contractEditor()) mnuEdit.setVisible(true);
}

ui::Font FrmPrNak::printerFont() {
  ui::Font f = Text1.font();
  f.italic = false;
  return f;
}

void FrmPrNak::printCopy(print::Printer& p) {
  // Every line of the text starts 200 twips in from the printable area's edge.
  p.setCurrentX(200);
  p.print(Text1.text());
}

void FrmPrNak::editContract() {
  const ContractEditor& editor = contractEditor();
  if (!editor) return;
  const auto& s = core::g();
  std::string department;
  // Entry 0 is not accepted as the current firm; an index outside the table leaves the department
  // empty and the label a lone comma.
  if (s.TekFirm >= 1 && static_cast<std::size_t>(s.TekFirm) < s.FirmRekw.size())
    department = base::trim(s.FirmRekw[static_cast<std::size_t>(s.TekFirm)].NazPodr);
  editor(department + ",", tag + ",");
  unload();
}

}  // namespace printing

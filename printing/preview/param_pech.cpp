/*
 * Opens either preview as a fresh modal window and holds the one registered contract editor. The
 * print kind and font are set before the window is shown, because its activation looks up a stored
 * size by that kind and lets it replace the size given here.
 */
#include "printing/preview/param_pech.h"

#include "platform/base/text.h"
#include "platform/ui/error.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"

namespace printing {
namespace {

// The local static is built on first use, so an editor can be registered at any stage of start-up;
// until then the slot is empty and tests false.
ContractEditor& editorSlot() {
  static ContractEditor editor;
  return editor;
}

ui::Font documentFont(double size, bool underline) {
  ui::Font f;
  f.name = kPrintFont;
  f.size = size;
  f.bold = false;
  f.underline = underline;
  return f;
}

}  // namespace

void setContractEditor(ContractEditor editor) { editorSlot() = std::move(editor); }
const ContractEditor& contractEditor() { return editorSlot(); }

bool showTextPreview(std::int16_t kind, const std::string& name, const std::string& text, double size, bool underline,
                     const std::string& contractClient, print::Orientation orientation) {
  // Characters are counted, not bytes; a text of exactly 65000 still passes.
  if (base::charCount(text) > kTextPreviewCapacity) return false;
  // Every showing is a fresh window.
  ui::unload<FrmPrNak>();
  FrmPrNak& w = ui::form<FrmPrNak>();
  w.Text1.setText("");
  w.Text1.tag = std::to_string(kind);
  w.Text1.setFont(documentFont(size, underline));
  w.tag = contractClient;
  w.printName = name;
  // Portrait is already chosen by the window's constructor, so only landscape needs setting.
  if (orientation == print::Orientation::Landscape) w.optOrient[2].setValue(true);
  try {
    w.Text1.setText(text);
  } catch (const ui::UiError&) {
    w.Text1.tag.clear();  // nothing was shown: no size to keep
    w.unload();
    return false;
  }
  w.showModal();
  return true;
}

void showListPreview(std::int16_t kind, const std::string& name, base::TextLines lines, double size, bool underline) {
  ui::unload<FPrnLst>();
  FPrnLst& w = ui::form<FPrnLst>();
  w.List1.tag = std::to_string(kind);
  w.printName = name;
  w.List1.setFont(documentFont(size, underline));
  w.setLines(std::move(lines));
  w.showModal();
}

}  // namespace printing

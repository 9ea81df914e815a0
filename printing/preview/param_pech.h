#pragma once
// How a producer hands a document to a preview window: a fresh window, the print kind
// in the Tag of its document control, the font ("Courier New Cyr", the kind's default
// size, not bold, underlined for some kinds), the document, and a modal showing.
// Nothing is read back. The print kinds are rec::VidPech (core/records/printing09.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/lines.h"
#include "platform/print/printer.h"

namespace printing {

// The font of every printed document.
inline constexpr char kPrintFont[] = "Courier New Cyr";
// The most characters the text preview holds.
inline constexpr std::size_t kTextPreviewCapacity = 65000;

// Shows `text` (lines separated by CR LF) in the text preview as a document of print
// kind `kind` named `name` (its kind, number and date: print::documentTitle; the name it
// is queued and filed under), at `size` points unless Font.dat holds a size for the kind, underlined
// when asked. `contractClient` (the client's full name, trimmed) is given by the
// contract printout only: it makes "Редактировать" available. Returns false, showing
// nothing, when the text is longer than the preview holds (kTextPreviewCapacity
// characters): the producer then tells the user, never printing a cut document. The
// print panel offers `orientation` chosen: a document laid out wider than a portrait page
// (the VAT invoice) opens with "Ландшафт", so that it prints within its page as the
// preview shows it; the user may choose the other.
bool showTextPreview(std::int16_t kind, const std::string& name, const std::string& text, double size, bool underline = false,
                     const std::string& contractClient = {},
                     print::Orientation orientation = print::Orientation::Portrait);

// Shows `lines` (one printed line each, without line breaks) in the list preview as a
// document of print kind `kind` named `name`, as showTextPreview does.
void showListPreview(std::int16_t kind, const std::string& name, base::TextLines lines, double size, bool underline = false);

// The contract-text editor that "Редактировать" of the text preview opens: it shows
// the editor modally with its two labels set to `firmLabel` (the printing firm's
// department and ",") and `clientLabel` (the client and ","). Registered by the order
// and cash document printing; without one the menu is never offered.
using ContractEditor = std::function<void(const std::string& firmLabel, const std::string& clientLabel)>;
void setContractEditor(ContractEditor editor);
const ContractEditor& contractEditor();

}  // namespace printing

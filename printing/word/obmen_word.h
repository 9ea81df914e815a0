#pragma once
// Handing a finished document to an office companion: the document's values go into
// Sod.txt of the program folder, one value a line, and the companion is started with
// the template's full path as its one argument. Nothing comes back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/exchange.h"
#include "platform/ui/msgbox.h"

namespace printing {

// Starts companion `name` (beside the main program) with `args`; throws
// base::VbError (53 missing, 70 not executable) when it cannot.
using CompanionStarter = std::function<void(std::string_view name, const std::vector<std::string>& args)>;
// Installs the starter every export uses; an empty one restores proc::startCompanion.
void setCompanionStarter(CompanionStarter starter);
// Starts companion `name` through the installed starter (proc::startCompanion when none
// is installed); throws base::VbError as the starter does.
void startCompanion(std::string_view name, const std::vector<std::string>& args);

// True when the template companion Dorvix8 is installed beside the main program:
// the callers enable their Word commands only then.
bool wordExportAvailable();
// True when companion `name` is installed beside the main program and can be run.
bool companionAvailable(std::string_view name);

struct ExportMessage {
  std::string text;
  ui::Icon icon = ui::Icon::None;
  std::string title;  // empty: the program's title
};

// One kind of export: its template, its companion and its two failure messages.
struct WordExport {
  std::string templateName;  // a file of the program folder, e.g. "ScetFak.odt"
  std::string companion = "Dorvix8";
  // The message for a missing template, given the template path.
  std::function<ExportMessage(const std::string& templatePath)> templateMissing;
  // The message when the companion cannot be started; nullopt shows nothing.
  std::optional<ExportMessage> startFailed;
  // Whether Sod.txt ends with one more, empty line after the last value (the trade
  // documents' companion reads it as one more value; the voucher's has none).
  bool finalEmptyLine = true;
};

// The exports of the trade documents.
WordExport scetFakExport(const std::string& templateName);  // VAT invoice ("ScetFak.odt" or a user's copy)
WordExport nakladnExport();                                 // goods waybill, "Nakladn8.odt"
WordExport scetExport();                                    // invoice for payment, "Scet2.odt"

// Runs an export: checks the template (a regular file of that name in the program
// folder, letter case ignored), composes Sod.txt with `compose`, writes it whole (a
// refused write is tried once more after clearing the file's read-only mark), lets
// pending window events run once and starts the companion. A missing template, a
// Sod.txt that cannot be written (nothing is started then) or a companion that cannot
// be started gives its message. Returns true when the companion was started.
bool runWordExport(const WordExport& e, const std::function<void(office::SodText&)>& compose);

}  // namespace printing

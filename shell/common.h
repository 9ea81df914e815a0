#pragma once
// Helpers shared by the main window and the settings windows: file names in the
// database and program folders, the rate as the workstation shows it, and the
// dialog font.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/common.h"
#include "core/posting.h"
#include "core/globals.h"
#include "core/records/codec.h"

namespace ui {
class Form;
}  // namespace ui

namespace shell {

// File names in the program folder are those of every window.
using core::appFile;

// Money as the windows show it.
using core::forms::moneyText;

// The guards of steps that may fail, the message of a failed save and the check of
// storable text are those of all windows.
using core::forms::reportSaveFailure;
using core::forms::storableOrWarn;
using core::forms::tryOrBeep;
using core::forms::trySilently;

// How a store of a settings file (warehouses, rates) ended: Stored; Refused when the
// file no longer holds what the window showed; NoLock when the user gave up waiting for
// the lock; Failed with the words to tell — the system's name of the error that stopped
// a write, or the failed commit's reason.
struct StoreResult {
  core::PostingOutcome::Kind kind = core::PostingOutcome::Kind::Failed;
  std::string words;
  std::string reason;  // Failed: why, with the file (core::PostingOutcome::reason)
  // Refused by a write with its own words (core::Refused: what the window read changed
  // meanwhile); none when `stillSo` refused.
  std::optional<core::Notice> notice;
  bool stored() const { return kind == core::PostingOutcome::Kind::Stored; }
};

// Runs a store as one posting with the lock taken here (core::runPosting), so that two
// workstations never store at the same moment: `stillSo` reads under the lock and
// answers whether the window's view still holds (false: Refused, nothing written; none
// to check when empty), `writes` re-reads what it changes under the lock and writes.
StoreResult storeInFrame(const std::function<bool()>& stillSo, const std::function<void()>& writes);

// "MS Sans Serif" 8.25 bold on the form and every control on it, as these windows are
// designed.
void applyDialogFont(ui::Form& f);

}  // namespace shell

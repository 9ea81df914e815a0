#pragma once
// Helpers shared by the main window and the settings windows: file names in the
// database and program folders, the rate as the workstation shows it, and the
// dialog font.
#include <string>
#include <string_view>

#include "core/forms/common.h"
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

// "MS Sans Serif" 8.25 bold on the form and every control on it, as these windows are
// designed.
void applyDialogFont(ui::Form& f);

}  // namespace shell

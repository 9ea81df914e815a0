#pragma once
// Small helpers shared by the start-up windows.
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace core::forms {

// The font of these windows: "MS Sans Serif" 8.25 bold, put on the form and on every
// control it holds (as the windows are designed).
void applyDialogFont(ui::Form& f);

// Moves the focus to `c` when it can take it now (a hidden window cannot).
void tryFocus(ui::Control& c);

// Rewrites Baza.set in the program folder with `folder` as its single line. A refused
// write clears the file's read-only state and is tried once more; a second failure is
// passed over (false).
bool writeBazaSet(const std::string& folder);

// True for a full path of a folder ("/…", or a "\…" name of the data files).
bool isFullPath(std::string_view path);

// True when every character of `text` can be stored in the data files (Windows-1251);
// otherwise tells the user so and returns false.
bool storableOrWarn(std::string_view text);

}  // namespace core::forms

#pragma once
// Helpers shared by the main window and the settings windows: file names in the
// database and program folders, the rate as the workstation shows it, the guards
// of steps that may fail, and the message shown when a save could not be written.
#include <functional>
#include <string>
#include <string_view>

#include "core/records/codec.h"

namespace ui {
class Form;
}  // namespace ui

namespace shell {

// A name of the database folder ("\Curs.dat") as a path on disk, matched without
// regard to letter case.
std::string dbFile(std::string_view name);
// The same in the program folder.
std::string appFile(std::string_view name);

// The default text of a money value: no trailing zero decimals, the workstation's
// decimal separator ("30,5", "31", "-0,0001").
std::string moneyText(rec::Cy value);

// Runs a step; a window-system or file error is swallowed and reported as false.
bool trySilently(const std::function<void()>& step);
// As trySilently, with a beep when the step fails.
bool tryOrBeep(const std::function<void()>& step);

// Tells the user that `what` could not be written, with the system's reason.
void reportSaveFailure(std::string_view what, const std::string& reason);

// True when every character of the text has a Windows-1251 form; otherwise tells the
// user which field holds a character that cannot be stored.
bool checkStorable(std::string_view text, std::string_view field);

// "MS Sans Serif" 8.25 bold on the form and every control on it, as these windows are
// designed.
void applyDialogFont(ui::Form& f);

}  // namespace shell

#pragma once
// Small helpers shared by the windows of the system: the dialog font, guards of steps
// that may fail, the messages of a failed save and of a file that cannot be read, and
// the check of storable text.
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/step.h"
#include "platform/fs/read_list.h"
#include "platform/ui/controls.h"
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
// Tells that Baza.set could not be written, naming it and the program folder.
void warnBazaSetNotWritten();

// The database list PathDire.dat by record number (element 0 unused), read once for the
// window that shows it. A list that is missing or empty gets its first entry, "База" for
// `folder`, written at once (a failed write keeps it in the list only); not when the
// folder is empty or its name cannot be stored, and never over the bytes of a damaged
// list (one there that cannot be read, or a folder in its place), which reads as empty.
// `made` tells whether the first entry was made.
std::vector<rec::BazaPath> readBazaList(const std::string& folder, bool& made);

// Ends the program, after telling why, when it cannot go on with its database
// (core::WorkDateRefusal): the folder is gone or another working day began.
void checkWorkDate();

// True for a full path of a folder ("/…", or a "\…" name of the data files).
bool isFullPath(std::string_view path);

// Runs a step; a window-system or file error (or an index out of range) passes it over
// and is reported as false, the step and its error written to the program's log
// (core::skipFailing).
inline bool trySilently(const std::function<void()>& step, std::source_location at = std::source_location::current()) {
  return skipFailing(step, Skippable::WorkstationOrIndex, OnSkip::Nothing, at);
}
// As trySilently, with a beep when the step fails.
inline bool tryOrBeep(const std::function<void()>& step, std::source_location at = std::source_location::current()) {
  return skipFailing(step, Skippable::WorkstationOrIndex, OnSkip::Beep, at);
}

// Tells the user that a file that is there could not be read ("Не удается прочитать
// файл <path>: <reason>"), so that what the window shows is not taken for the whole
// file.
void tellUnreadable(const std::string& message, const std::string& title = "Внимание!");
inline void tellUnreadable(const fs::Unreadable& e, const std::string& title = "Внимание!") {
  tellUnreadable(e.message(), title);
}
// A window's list read by fs::readList, a file there that cannot be read told at once
// (tellUnreadable) and read as the `lead` empty elements alone.
template <class T>
std::vector<T> readListOrTell(const std::string& path, std::size_t lead = 0) {
  std::string note;
  std::vector<T> rows = fs::readListNoting<T>(path, note, lead);
  if (!note.empty()) tellUnreadable(note);
  return rows;
}
// As trySilently; a file the step finds there and cannot read (fs::Unreadable) is told
// first.
inline bool tryOrTell(const std::function<void()>& step, std::source_location at = std::source_location::current()) {
  return trySilently(
      [&] {
        try {
          step();
        } catch (const fs::Unreadable& e) {
          tellUnreadable(e.message());
          throw;
        }
      },
      at);
}

// Tells the user that `what` could not be written, with the system's reason (left out
// when empty), and that the changes were not saved.
void reportSaveFailure(std::string_view what, const std::string& reason);
// The text reportSaveFailure shows (under "Внимание!" with the error icon), for a
// posting that returns it to tell.
std::string saveFailureText(std::string_view what, const std::string& reason);

// Tells the user that a text holds characters the data files cannot store; names the
// field when `field` is given.
void warnNotStorable(std::string_view field = {});

// The caption of the main window for firm 1 or 2 (any other number: 1): the program,
// the firm's name and the database folder.
std::string mainCaption(int firm = 1);
// Puts mainCaption(TekFirm) on the main window when it is loaded (after the firm
// printed on documents changed).
void refreshMainCaption();

// True when every character of `text` can be stored in the data files (Windows-1251);
// otherwise warns as warnNotStorable(field) and returns false.
bool storableOrWarn(std::string_view text, std::string_view field = {});

// A money value as the windows show it in a text box: no grouping, no trailing zero
// decimals, the workstation's decimal separator ("30,5", "31", "-0,0001").
std::string moneyText(rec::Cy value);

// A figure on a label: whole when the label's width holds it in its font, otherwise its
// longest beginning that fits, marked "…" where it is cut (base::fittedFigure).
void showFigure(ui::Label& label, std::string_view figure);

}  // namespace core::forms

#pragma once
// What a posting has to tell the user: its refusal, its failure, or a word after it was
// saved. A posting shows nothing itself; it returns its notice and the window that ran
// it shows it (show()), with the text, caption and icon the posting chose.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/msgbox.h"

namespace core {

struct Notice {
  std::string text;
  ui::Icon icon = ui::Icon::None;
  std::string title;  // empty: the program's title
  bool beep = false;  // a failure sounds before its message
};

// Shows the notice as a message with the OK button (after the beep it asks for).
void show(const Notice& n);
// Shows each notice in turn, in the order the posting met them.
void show(const std::vector<Notice>& told);

// The message of a posting that was not saved: the system's sentence, then on a line
// of its own the reason as the error names it, with its file ("Диск заполнен: …").
inline constexpr char kNotSaved[] = "Ошибка записи в базу данных! Изменения не сохранены.";
std::string notSavedText(const std::string& reason);
// A posting that was not saved: notSavedText(reason) with the error icon under `title`.
Notice notSaved(const std::string& reason, const std::string& title = "Сообщение");
// Shows notSaved(reason, title).
void reportNotSaved(const std::string& reason, const std::string& title = "Сообщение");
// A save that failed, naming what was not written: "Не удалось записать <what>.", the
// reason and "Изменения не сохранены." on lines of their own; the error icon under
// "Внимание!".
Notice saveFailure(std::string_view what, const std::string& reason);

}  // namespace core

#pragma once
// The window that sets a password (frmParolWwod, WwodParol): the password is typed twice,
// into two boxes that show a "*" for every character, and taken only when both say the
// same. Also the check the users window makes of its own two password boxes.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace core {

class FrmParolWwod : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};  // the prompt
  ui::Label Label2{*this, "Label2"};  // "Пароль:"
  ui::TextBox Text1{*this, "Text1"};  // the password
  ui::Label Label3{*this, "Label3"};  // "Повторите пароль:"
  ui::TextBox Text2{*this, "Text2"};  // the password again
  ui::Line Line1{*this, "Line1"};
  ui::Button Command1{*this, "Command1"};  // "Ок"
  ui::Button Command2{*this, "Command2"};  // "Отмена", Esc

  FrmParolWwod();

  // Set by "Ок" once both boxes say the same.
  bool accepted = false;

 private:
  void ok();
};

// Asks for a new password. nullopt when the user cancelled; otherwise the password as
// typed (not trimmed, may be empty), the same in both boxes. A prompt may break lines
// with "\r".
std::optional<std::string> WwodParol(const std::string& title, const std::string& prompt);

// True when a password and its repeat are the same password (as stored: trimmed);
// otherwise says so (a warning titled "Внимание!").
bool samePasswordOrWarn(std::string_view password, std::string_view repeat);

}  // namespace core

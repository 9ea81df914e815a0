#pragma once
// What a posting has to tell the user: its refusal, its failure, or a word after it was
// saved. A posting shows nothing itself; it returns its notice and the window that ran
// it shows it (show()), with the text, caption and icon the posting chose.
#include <string>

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

}  // namespace core

#pragma once
// Message boxes and the plain input box. They return the answer to the calling
// code; nesting is plain recursion. They raise no Activate, GotFocus or LostFocus
// events in any window when they close. This part does not need forms.
#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Info, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MsgBoxRequest {
  std::string text;   // lines may be separated by a lone "\r" or by "\r\n"
  std::string title;  // already resolved: never empty when shown (the program title stands in)
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
};

struct InputBoxRequest {
  std::string prompt;
  std::string title;  // resolved as for message boxes
  std::string deflt;  // shown selected
};

// Shows a message box; an empty title means the program's title.
// A backend answer that is not one of the box's buttons throws UiError(5).
MsgResult msgBox(std::string_view text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                 std::string_view title = {});

// The plain input box: the reply, or nullopt when the user cancelled.
std::optional<std::string> inputBox(std::string_view prompt, std::string_view title = {},
                                    std::string_view deflt = {});

// True when `r` is one of the answers `b` offers.
bool offers(Buttons b, MsgResult r);
const char* toString(Buttons b);
const char* toString(Icon i);
const char* toString(MsgResult r);

}  // namespace ui

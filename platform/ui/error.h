#pragma once
// The two ways a window operation leaves the normal path.
//
// UiError: the window system refused an operation (5 invalid call, 380 invalid
// property value, 381 invalid index, 7 out of memory, 340 no such array element,
// 400 form already shown, 68 device unavailable). The windows' "skip the failing
// step" guards catch it (it is a base::VbError).
//
// ProgramEnd: thrown by ui::app().end(). It unwinds every modal loop and every
// handler with no Unload events and is caught only in main (and by tests). It is
// deliberately not a std::exception, so no guard written for errors swallows it.
#include <string>

#include "platform/base/error.h"

namespace ui {

class UiError : public base::VbError {
 public:
  explicit UiError(int number, const std::string& detail = {}) : base::VbError(number, detail) {}
};

struct ProgramEnd {};

// Error numbers the toolkit raises.
namespace Err {
inline constexpr int OutOfMemory = 7, InvalidCall = 5, DeviceUnavailable = 68, NoArrayElement = 340,
                     InvalidValue = 380, InvalidIndex = 381, FormAlreadyShown = 400;
}  // namespace Err

}  // namespace ui

#pragma once
// The operation windows the hub's start button shows. Each subsystem that owns an
// operation window registers it here by the window's name when the program starts
// (the receipt registers "NastrPri" and "PriemTow", the dispatch "frmOtpuskTow", and
// so on); the hub shows a registered window modal and goes on when it is closed. An
// operation whose windows are not all registered cannot be started: the hub keeps its
// start button disabled for it.
//
// A window's opener gets the hub: it reads the operation's parameters (Param, TekOper,
// the chosen row of cboPost, labSkl, the cash and bank options) from it and returns
// when the window has been closed. "NaklScet" is never shown: its opener performs the
// dispatch of the chosen client order.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace operations {

class XozOper;

using OperWindow = std::function<void(XozOper& hub)>;

// Registers (or replaces) the opener of window `name`.
void registerOperWindow(std::string name, OperWindow open);
// The opener of window `name`; nullptr when none is registered.
const OperWindow* findOperWindow(std::string_view name);

// The windows operation `kodOper` shows one after the other, in that order; empty for
// an operation the hub performs itself (32, 44) or one without a window.
std::vector<std::string_view> operWindowsFor(int kodOper);
// Whether the start button can start operation `kodOper`: the hub's own operations
// always, the others when each of their windows is registered; never code 25.
bool operationAvailable(int kodOper);

// For tests and for a hub without the real windows: while it lives, the registry
// holds only what is registered through it; the previous registry comes back after.
class ScopedOperWindows {
 public:
  ScopedOperWindows();
  ~ScopedOperWindows();
  ScopedOperWindows(const ScopedOperWindows&) = delete;
  ScopedOperWindows& operator=(const ScopedOperWindows&) = delete;

 private:
  std::map<std::string, OperWindow, std::less<>> saved_;
};

}  // namespace operations

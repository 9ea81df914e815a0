#pragma once
// The operation windows the operations hub's start button shows. Each subsystem that
// owns an operation window registers it here by the window's name when the program
// starts (the receipt registers "NastrPri" and "PriemTow", the dispatch "frmOtpuskTow",
// and so on); the hub shows a registered window modal and goes on when it is closed. An
// operation whose windows are not all registered cannot be started: the hub keeps its
// start button disabled for it.
//
// A window's opener gets what the hub has chosen (OperHubView) and returns when the
// window has been closed; it never sees the hub window itself. "NaklScet" is never
// shown: its opener performs the dispatch of the chosen client order.
//
// The control and analysis hub, which the main window's cmdViev opens, is installed
// here the same way (setAnalysisHub), so the analysis windows and the main window never
// include each other.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/param_oper.h"

namespace core {

// What the hub has chosen when it opens an operation window, as values, and the
// operation's parameters, which the window's dialog writes its answers into.
struct OperHubView {
  explicit OperHubView(ParamOper& p) : param(p) {}
  // The parameters the hub owns (XozOper::Param); they outlive the opener.
  ParamOper& param;
  // The chosen row of the hub's list (cboPost): whether one is chosen, its text and its
  // item data (a client or supplier code, an unfinished note's number, a date row's
  // number); "" and 0 when none is chosen.
  bool rowChosen = false;
  std::string rowText;
  std::int32_t rowData = 0;
  // The warehouse the warehouse operations work on (labSkl).
  std::int16_t sklad = 0;
  // The item data of the supplier filter's chosen entry (cboOtborPostTow): 0 every
  // supplier, or none chosen.
  std::int32_t supplierFilter = 0;
  // The cash and bank options: "В кассу" (optWidRascPrix 0), "Из кассы" (optWidRascRasx
  // 0), and whether the list shows the settlement-due dates (chkDatRasc).
  bool prixCash = true;
  bool rasxCash = true;
  bool datRasc = false;
};

using OperWindow = std::function<void(OperHubView& hub)>;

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

// The control and analysis hub: its opening (the main window's cmdViev) and its closing
// (when the operations hub is opened instead). The analysis library installs it when the
// program starts; while nothing is installed cmdViev stays unavailable.
struct AnalysisHub {
  std::function<void()> show;
  std::function<void()> unload;
};
// Installs (or replaces) the hub; an empty one takes it away again.
void setAnalysisHub(AnalysisHub hub);
// The hub installed now; empty functions when none is.
const AnalysisHub& analysisHub();

}  // namespace core

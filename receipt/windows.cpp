#include "receipt/windows.h"

#include "core/oper_windows.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"

namespace receipt {

// The chosen row of the hub's list gives the supplier (its text and code), or for code 4
// the number of the stored unfinished receipt.
void registerOperWindows() {
  core::registerOperWindow("NastrPri", [](core::OperHubView& hub) { runNastrPri(hub.param, hub.rowText, hub.rowData); });
  const auto priem = [](core::OperHubView& hub) { runPriemTow(hub.param, hub.rowData); };
  core::registerOperWindow("PriemTow", priem);
  // The receipt against a supplier order: the same window, which takes the order number
  // from the hub's parameters and starts with the order's lines.
  core::registerOperWindow("PriemTowZak", priem);
}

}  // namespace receipt

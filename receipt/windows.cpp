#include "receipt/windows.h"

#include "operations/registry.h"
#include "operations/xoz_oper.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"

namespace receipt {
namespace {

// The chosen row of the hub's list: its text and item data (the supplier, or for
// code 4 the number of the stored unfinished receipt).
struct HubRow {
  std::string text;
  std::int32_t data = 0;
};

HubRow chosenRow(operations::XozOper& hub) {
  HubRow r;
  const int i = hub.cboPost.listIndex();
  if (i >= 0) {
    r.text = hub.cboPost.list(i);
    r.data = hub.cboPost.itemData(i);
  }
  return r;
}

}  // namespace

void registerOperWindows() {
  operations::registerOperWindow("NastrPri", [](operations::XozOper& hub) {
    const HubRow r = chosenRow(hub);
    runNastrPri(hub.Param, r.text, r.data);
  });
  const auto priem = [](operations::XozOper& hub) { runPriemTow(hub.Param, chosenRow(hub).data); };
  operations::registerOperWindow("PriemTow", priem);
  // The receipt against a supplier order: the same window, which takes the order number
  // from the hub's parameters and starts with the order's lines.
  operations::registerOperWindow("PriemTowZak", priem);
}

}  // namespace receipt

#include "receipt/windows.h"

#include "core/globals.h"
#include "core/records/hub05.h"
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
    // The receipt against a supplier order comes with the loading of the order: until
    // then it is never started, and the hub goes on as after a cancelled dialog.
    if (core::g().TekOper == rec::KodOper::PriemZakaz) {
      hub.Param.cancelReceipt();
      return;
    }
    const HubRow r = chosenRow(hub);
    runNastrPri(hub.Param, r.text, r.data);
  });
  operations::registerOperWindow("PriemTow", [](operations::XozOper& hub) {
    runPriemTow(hub.Param, chosenRow(hub).data);
  });
}

}  // namespace receipt

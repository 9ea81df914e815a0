/*
 * Ties the order windows to the operations hub; the dispatch callback reads the hub's parameters
 * when it is run.
 */
#include "orders/register.h"

#include "core/oper_windows.h"
#include "orders/dispatch_order.h"
#include "orders/frm_zakaz.h"

namespace orders {

void registerOperWindows() {
  core::registerOperWindow("NaklScet", [](core::OperHubView& hub) {
    NaklScet(hub.param.cmdPrintScetTag, hub.param.cmdProsmScetTag, hub.param.cmdPrintScetRead);
  });
  registerOrdersWindow();
}

}  // namespace orders

#include "orders/register.h"

#include "operations/registry.h"
#include "operations/xoz_oper.h"
#include "orders/dispatch_order.h"
#include "orders/frm_zakaz.h"

namespace orders {

void registerOperWindows() {
  operations::registerOperWindow("NaklScet", [](operations::XozOper& hub) {
    NaklScet(hub.Param.cmdPrintScetTag, hub.Param.cmdProsmScetTag);
  });
  registerOrdersWindow();
}

}  // namespace orders

#include "warehouse/register.h"

#include "operations/registry.h"
#include "warehouse/pereocen.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse {

void registerOperWindows() {
  operations::registerOperWindow("Pereocen", [](operations::XozOper& hub) { showPereocen(paramFromHub(hub)); });
  operations::registerOperWindow("WozwPost", [](operations::XozOper& hub) { showWozwPost(wozwFromHub(hub)); });
}

}  // namespace warehouse

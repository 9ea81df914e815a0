/*
 * Binds two hub window names to callbacks that turn the hub's current state into parameters and
 * open the matching window.
 */
#include "warehouse/register.h"

#include "core/oper_windows.h"
#include "warehouse/pereocen.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse {

void registerOperWindows() {
  core::registerOperWindow("Pereocen", [](core::OperHubView& hub) { showPereocen(paramFromHub(hub)); });
  core::registerOperWindow("WozwPost", [](core::OperHubView& hub) { showWozwPost(wozwFromHub(hub)); });
}

}  // namespace warehouse

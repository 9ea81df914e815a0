#include "warehouse/register.h"

#include "operations/registry.h"
#include "warehouse/pereocen.h"

namespace warehouse {

void registerOperWindows() {
  operations::registerOperWindow("Pereocen", [](operations::XozOper& hub) { showPereocen(paramFromHub(hub)); });
}

}  // namespace warehouse

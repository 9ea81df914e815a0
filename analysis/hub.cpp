/*
 * Hands the core two callbacks, one showing Prosm4 and one unloading it.
 */
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/oper_windows.h"

namespace analysis {

void registerAnalysisHub() {
  core::setAnalysisHub({[] { ui::form<Prosm4>().show(); }, [] { ui::unload<Prosm4>(); }});
}

}  // namespace analysis

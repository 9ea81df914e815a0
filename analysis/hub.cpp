#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "shell/mdi_form1.h"

namespace analysis {

void registerAnalysisHub() {
  shell::setAnalysisHub({[] { ui::form<Prosm4>().show(); }, [] { ui::unload<Prosm4>(); }});
}

}  // namespace analysis

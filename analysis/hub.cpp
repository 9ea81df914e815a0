#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "shell/analysis_hub.h"

namespace analysis {

void registerAnalysisHub() {
  shell::setAnalysisHub({[] { ui::form<Prosm4>().show(); }, [] { ui::unload<Prosm4>(); }});
}

}  // namespace analysis

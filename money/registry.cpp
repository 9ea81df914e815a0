#include "money/registry.h"

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "money/kas_otc.h"

#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "money/window_common.h"
#include "money/wyr_priem.h"
#include "operations/registry.h"
#include "operations/xoz_oper.h"

namespace money {
namespace {

// Opens a money window with the hub's choices of the moment.
template <void (*Open)()>
void opener(operations::XozOper& hub) {
  ScopedHubChoice choice(choiceOf(hub));
  Open();
}

}  // namespace

void registerOperWindows() {
  operations::registerOperWindow("frmWyrPriem", opener<OpenWyrPriem>);
  operations::registerOperWindow("frmRascetPost", opener<OpenRascetPost>);
  operations::registerOperWindow("frmPrixSr", opener<OpenPrixSr>);
  operations::registerOperWindow("frmPeremesh", opener<OpenPeremesh>);
  operations::registerOperWindow("frmRasxSr", opener<OpenRasxSr>);
}

void registerReportWindows() {
  analysis::registerReportWindow("frmProsmKasOtc", [](analysis::Prosm4& hub) {
    const analysis::ParamProsm p = hub.param();
    OpenProsmKasOtc(p.moneyReport, p.mes, p.god);
  });
}

}  // namespace money

#include "money/registry.h"

#include "analysis/registry.h"
#include "core/oper_windows.h"
#include "money/kas_otc.h"

#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "money/window_common.h"
#include "money/wyr_priem.h"
#include "parties/klient3.h"

namespace money {
namespace {

// Opens a money window with the hub's choices of the moment.
template <void (*Open)()>
void opener(core::OperHubView& hub) {
  ScopedHubChoice choice(choiceOf(hub));
  Open();
}

}  // namespace

void registerOperWindows() {
  core::registerOperWindow("frmWyrPriem", opener<OpenWyrPriem>);
  core::registerOperWindow("frmRascetPost", opener<OpenRascetPost>);
  core::registerOperWindow("frmPrixSr", opener<OpenPrixSr>);
  core::registerOperWindow("frmPeremesh", opener<OpenPeremesh>);
  core::registerOperWindow("frmRasxSr", opener<OpenRasxSr>);
}

void registerReportWindows() {
  analysis::registerReportWindow("frmProsmKasOtc", [](const core::ParamProsm& p) {
    OpenProsmKasOtc(p.moneyReport, p.mes, p.god);
  });
  // The accounts of the clients ("K") or the suppliers of the hub's report month: both
  // the hub's registry and the accounts window are at hand in this library.
  analysis::registerReportWindow("Klient3", [](const core::ParamProsm& p) {
    parties::OpenKlient3(p.accountsKind == "K" ? parties::Party::Client : parties::Party::Supplier, p.mes, p.god);
  });
}

}  // namespace money

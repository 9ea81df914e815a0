#pragma once
// The report windows the control and analysis hub Prosm4 opens from its buttons.
//
// Each subsystem that owns a window the hub opens registers an opener for it here by
// the window's name when the program starts (the stock list registers "frmPrais", the
// note journal "frmDoc5", and so on). The hub keeps a button disabled while the window
// it opens has no opener; such a button is not counted as a refusal of the user's
// rights, so the tabs follow the rights alone.
//
// The names and the buttons that open them:
//   "frmPrais"        cmdPrais, cmdSrok, cmdNacen (stock list; mode in ParamProsm::srokMode)
//   "Marketing"       cmdMarketing (marketing grid of goods)
//   "frmArhiv"        cmdArh (sales archive of a month)
//   "frmDoc5"         cmdProsmDoc(0), cmdProsmDoc(1) (note journal; family in ParamProsm::journalFamily)
//   "frmDocAkt"       cmdProsmDoc(2) (act journal)
//   "frmOtcet"        cmdOtc(0) (turnover sheet)
//   "frmProsmKasOtc"  cmdOtc(1), cmdOtc(2) (bank and cash report; ParamProsm::moneyReport)
//   "TowOtc2"         cmdOtc(3) (goods report)
//   "Klient3"         cmdOtc(4), cmdOtc(5) (supplier and client accounts; ParamProsm::accountsKind)
//   "Balans"          cmdOtc(6) (yearly balance)
//   "frmStat"         cmdOtc(7) (sales analysis; registered by this library)
//   "Kniga"           cmdOtc(8), cmdOtc(9) (sales and purchase books; ParamProsm::bookKind)
// The deficit list (cmdDeficit) is the hub's own and needs no opener.
//
// Protocol: before calling an opener the hub sets the mode or kind Tags the button
// writes (on its controls, as ParamProsm reads them) and the mouse pointer, and hands
// the opener the report parameters as they stand then (ParamProsm); the opener shows
// its window modal over the hub and returns when the window has been closed; it hands
// nothing back. Afterwards the hub resets what the button resets (the stock list's mode
// goes back to "0") and leaves the other Tags as they are.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/param_prosm.h"

namespace analysis {

using ReportWindow = std::function<void(const core::ParamProsm& param)>;

// Registers (or replaces) the opener of window `name`.
void registerReportWindow(std::string name, ReportWindow open);
// The opener of window `name`; nullptr when none is registered.
const ReportWindow* findReportWindow(std::string_view name);

// Registers the windows of this library ("frmStat", "Marketing", "frmArhiv").
void registerReportWindows();

// For tests: while it lives, the registry holds only what is registered through it;
// the previous registry comes back after.
class ScopedReportWindows {
 public:
  ScopedReportWindows();
  ~ScopedReportWindows();
  ScopedReportWindows(const ScopedReportWindows&) = delete;
  ScopedReportWindows& operator=(const ScopedReportWindows&) = delete;

 private:
  std::map<std::string, ReportWindow, std::less<>> saved_;
};

// Makes the main window's toolbar button "cmdViev" open the hub (and the operations
// hub's button close it): called once by the program when it starts.
void registerAnalysisHub();

}  // namespace analysis

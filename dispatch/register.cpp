#include "dispatch/register.h"

#include "core/globals.h"
#include "core/oper_windows.h"
#include "core/records/hub05.h"
#include "dispatch/nastr_otp.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"

namespace dispatch {

void registerOperWindows() {
  core::registerOperWindow("frmNastrOtp", [](core::OperHubView& hub) { runNastrOtp(hub.param, hub.rowText); });
  core::registerOperWindow("frmOtpuskTow", [](core::OperHubView& hub) {
    OtpuskVhod& in = otpuskVhod();
    in.frmNSklOtp = hub.param.frmNSklOtp;
    in.lineNalOtp = hub.param.lineNalOtp;
    in.lineDatRascKli = hub.param.lineDatRascKli;
    in.wremNom = 0;
    // Operation 15 continues the stored note chosen in the hub's list (its number is
    // the row's item data); it always continues as a dispatch on consignment.
    if (core::g().TekOper == rec::KodOper::OtpuskOtlozh) {
      if (!hub.rowChosen) return;
      in.wremNom = static_cast<int>(hub.rowData);
      in.lineNalOtp = false;
      in.lineDatRascKli.clear();
    }
    ui::form<frmOtpuskTow>().showModal();
    if (in.wremNom > 0) hub.param.lineNalOtp = false;
  });
  // Operation 3: the return of the client the hub set in TekKli.
  core::registerOperWindow("WozwKli", [](core::OperHubView&) { runWozwKli(); });
}

}  // namespace dispatch

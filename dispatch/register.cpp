#include "dispatch/register.h"

#include "core/globals.h"
#include "core/records/hub05.h"
#include "dispatch/nastr_otp.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"
#include "operations/registry.h"
#include "operations/xoz_oper.h"

namespace dispatch {

void registerOperWindows() {
  operations::registerOperWindow("frmNastrOtp", [](operations::XozOper& hub) {
    const int i = hub.cboPost.listIndex();
    runNastrOtp(hub.Param, i >= 0 ? hub.cboPost.list(i) : std::string());
  });
  operations::registerOperWindow("frmOtpuskTow", [](operations::XozOper& hub) {
    OtpuskVhod& in = otpuskVhod();
    in.frmNSklOtp = hub.Param.frmNSklOtp;
    in.lineNalOtp = hub.Param.lineNalOtp;
    in.lineDatRascKli = hub.Param.lineDatRascKli;
    in.wremNom = 0;
    // Operation 15 continues the stored note chosen in the hub's list (its number is
    // the row's item data); it always continues as a dispatch on consignment.
    if (core::g().TekOper == rec::KodOper::OtpuskOtlozh) {
      const int i = hub.cboPost.listIndex();
      if (i < 0) return;
      in.wremNom = static_cast<int>(hub.cboPost.itemData(i));
      in.lineNalOtp = false;
      in.lineDatRascKli.clear();
    }
    ui::form<frmOtpuskTow>().showModal();
    if (in.wremNom > 0) hub.Param.lineNalOtp = false;
  });
  // Operation 3: the return of the client the hub set in TekKli.
  operations::registerOperWindow("WozwKli", [](operations::XozOper&) { runWozwKli(); });
}

}  // namespace dispatch

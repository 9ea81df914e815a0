#include "dispatch/register.h"

#include "dispatch/nastr_otp.h"
#include "dispatch/otpusk.h"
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
    ui::form<frmOtpuskTow>().showModal();
  });
}

}  // namespace dispatch

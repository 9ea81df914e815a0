#include "dispatch/register.h"

#include "dispatch/otpusk.h"
#include "operations/registry.h"
#include "operations/xoz_oper.h"

namespace dispatch {

void registerOperWindows() {
  operations::registerOperWindow("frmOtpuskTow", [](operations::XozOper& hub) {
    OtpuskVhod& in = otpuskVhod();
    in.frmNSklOtp = hub.Param.frmNSklOtp;
    in.lineNalOtp = hub.Param.lineNalOtp;
    ui::form<frmOtpuskTow>().showModal();
  });
}

}  // namespace dispatch

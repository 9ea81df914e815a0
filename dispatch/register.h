#pragma once
// The operation windows of the goods dispatch, registered with the operations hub.

namespace dispatch {

// Registers "frmNastrOtp", "frmOtpuskTow" and "WozwKli" with the hub's start button: the dialog
// answers in the hub's parameters, and the window opens for the warehouse and the kind
// of sale the dialog left there.
void registerOperWindows();

}  // namespace dispatch

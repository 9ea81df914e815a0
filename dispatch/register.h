#pragma once
// The operation windows of the goods dispatch, registered with the operations hub.

namespace dispatch {

// Registers "frmOtpuskTow" with the hub's start button: the window opens for the
// warehouse and the kind of sale the dispatch dialog left in the hub's parameters.
void registerOperWindows();

}  // namespace dispatch

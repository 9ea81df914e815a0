#pragma once
// The money windows of the operations hub.
namespace money {

// Registers frmWyrPriem (30), frmRascetPost (31, 40, 41), frmPrixSr (33) and
// frmPeremesh (50, 51) with the hub's start button.
void registerOperWindows();

}  // namespace money

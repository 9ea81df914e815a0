#pragma once
// The operation windows of the goods receipt, registered with the operations hub: the
// parameters dialog "NastrPri" and the receipt window "PriemTow" (also as "PriemTowZak",
// the receipt against a supplier order).
namespace receipt {

// Registers the windows (called once when the program starts).
void registerOperWindows();

}  // namespace receipt

#pragma once
// The money windows of the operations hub and the report of the control and analysis hub.
namespace money {

// Registers frmWyrPriem (30), frmRascetPost (31, 40, 41), frmPrixSr (33) and
// frmRasxSr (42, 43), frmPeremesh (50, 51) with the hub's start button.
void registerOperWindows();

// Registers the cash and bank report frmProsmKasOtc and the accounts of the clients and
// the suppliers Klient3 with the control and analysis hub.
void registerReportWindows();

}  // namespace money

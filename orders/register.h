#pragma once
// The operation windows of the orders, registered with the operations hub.

namespace orders {

// Registers "NaklScet" (operation 62): its opener dispatches the client order whose number
// and warehouse the hub's start button left in its parameters; and the orders window
// "frmZakaz" (operations 23 and 24, and the marketing grid's "Заказы" menus).
void registerOperWindows();

}  // namespace orders

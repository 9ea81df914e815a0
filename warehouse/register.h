#pragma once
// The operation windows of the warehouse operations, for the hub's start button.
namespace warehouse {

// Registers "Pereocen" (operations 20, 21 and 22) and "WozwPost" (operation 13).
void registerOperWindows();

}  // namespace warehouse

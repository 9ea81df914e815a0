#pragma once
// The start-up of the main program: working date, database folder, login, then the
// main window.
#include <functional>

namespace core {

// Runs the start-up: WorkDate := today, the program folder (created when missing),
// ConnectBaza with the database list window, the login window; after a successful
// login `openMainWindow` shows the main window. Ends the program (ui::ProgramEnd)
// when the user gives up on the way.
void Main(const std::function<void()>& openMainWindow);

}  // namespace core

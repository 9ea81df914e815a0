// The main program: the Qt window system, then the start-up (working date, database
// folder, login) and the main window.
#include "core/forms/startup.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/qt/qt_ui.h"
#include "shell/mdi_form1.h"

int main(int argc, char** argv) {
  ui::qt::Session session(argc, argv);
  ui::app().setTitle("Vantorel");
  try {
    core::Main(shell::showMainWindow);
    return ui::qt::exec();
  } catch (const ui::ProgramEnd&) {
    return 0;
  }
}

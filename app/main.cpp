// The main program: the Qt window system, then the start-up (working date, database
// folder, login) and the main window.
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/forms/startup.h"
#include "core/globals.h"
#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/proc/proc.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/qt/qt_ui.h"
#include "shell/mdi_form1.h"

namespace {

// The office templates installed with the program go into the program folder when it
// has none of that name; the users may restyle their copies there.
void copyTemplates() {
  const std::string exe = proc::executableFolder();
  for (const std::string& dir : {exe + "/../templates", exe + "/../share/vantorel/templates"}) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    const std::string home = core::programFolder();
    std::filesystem::create_directories(home, ec);
    try {
      office::ensureTemplates(home, dir);
    } catch (const base::VbError&) {
      // A template that could not be copied is reported when a document needs it.
    }
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ui::qt::Session session(argc, argv);
  ui::app().setTitle("Vantorel");
  copyTemplates();
  try {
    core::Main(shell::showMainWindow);
    return ui::qt::exec();
  } catch (const ui::ProgramEnd&) {
    return 0;
  } catch (const std::exception&) {
    // No error ends the program without a word.
    try {
      ui::msgBox("Программа остановлена из-за непредвиденной ошибки. Изменения, которые не были сохранены, "
                 "потеряны.",
                 ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    } catch (...) {
    }
    return 1;
  }
}

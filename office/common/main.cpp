#include "office/common/main.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/proc/proc.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/qt/qt_ui.h"

namespace office {

int companionMain(int argc, char** argv, const char* title, void (*work)(const Run&), Opener opener) {
  // Taken before the window system sees the command line, so no part of a path is
  // mistaken for one of its options.
  std::vector<std::string> args(argv + 1, argv + argc);
  ui::qt::Session session(argc, argv);
  ui::app().setTitle(title);
  try {
    work(Run{std::move(args), proc::programFolder(), std::move(opener)});
  } catch (const ui::ProgramEnd&) {
  } catch (const std::exception& e) {
    reportPrintFailure(e.what());
    return 1;
  }
  return 0;
}

}  // namespace office

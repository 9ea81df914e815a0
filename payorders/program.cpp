/*
 * Starts the payment-order program and holds its replaceable setup. start() reads the folder from
 * setup(), takes the lock there, and only then copies templates and shows the form, so a refused
 * second copy does neither. The setup is one static object, built at first use and overwritten in
 * place by resetSetup().
 */
#include "payorders/program.h"

#include <filesystem>
#include <system_error>

#include "core/globals.h"
#include "payorders/form1.h"
#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/ui/ui.h"

namespace payorders {
namespace {

Setup defaults() {
  return Setup{core::programFolder(), [](const std::string& path) {
                 // The inner callback copies path because it can run after this call has returned,
                 // when the caller's string may be gone.
                 return office::openDocument(path, [path] {
                   ui::later([path] { ui::msgBox(unopenedText(path), ui::Buttons::Ok, ui::Icon::Error, "Внимание!"); });
                 });
               }};
}

}  // namespace

std::string unopenedText(const std::string& path) {
  return "Не удалось открыть документ " + path + ": не найдена программа для его просмотра.";
}

Setup& setup() {
  static Setup s = defaults();
  return s;
}

void resetSetup() { setup() = defaults(); }

bool Program::start() {
  const std::string& folder = setup().folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (const int rc = lock_.take(folder, kLockName); rc != 0) {
    if (rc == 70)
      ui::msgBox(core::kProgramAlreadyRunning, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    else
      ui::msgBox("Не удается открыть папку программы " + folder + ": " + base::errorText(rc), ui::Buttons::Ok,
                 ui::Icon::Error, "Внимание!");
    return false;
  }
  office::copyInstalledTemplates(folder);
  ui::form<Form1>().show();
  return true;
}

}  // namespace payorders

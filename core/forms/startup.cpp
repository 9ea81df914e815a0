#include "core/forms/startup.h"

#include <filesystem>
#include <system_error>

#include "core/connect.h"
#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/globals.h"
#include "core/journal.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"

namespace core {

namespace {
// Held for the rest of the run: one running program per program folder.
ProgramFolderLock gProgramLock;
}  // namespace

void Main(const std::function<void()>& openMainWindow) {
  Globals& s = g();
  if (s.PathApp.empty()) s.PathApp = programFolder();
  std::error_code ec;
  std::filesystem::create_directories(s.PathApp, ec);
  gProgramLock.release();
  if (const int rc = gProgramLock.take(s.PathApp); rc != 0) {
    if (rc == 70)
      ui::msgBox(kProgramAlreadyRunning, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    else
      ui::msgBox("Не удается открыть папку программы " + s.PathApp + ": " + base::errorText(rc), ui::Buttons::Ok,
                 ui::Icon::Error, "Внимание!");
    ui::app().end();
  }
  s.WorkDate = base::clock().today();

  setDatabaseListHook([](DatabaseListCall call) {
    if (call == DatabaseListCall::AfterUnreadable) {
      // Shown and only hidden: a later showing in the same pass continues with it.
      BazaConnect& f = ui::form<BazaConnect>();
      f.showModal();
      return f.isLoaded() && f.cmdOk.tag == "True";
    }
    return showDatabaseList();
  });
  const bool connected = ConnectBaza();
  ui::unload<BazaConnect>();
  if (!connected) ui::app().end();

  // UserKlass is set only by a successful login.
  s.UserKlass = 0;
  ui::form<Parol>().showModal();
  ui::unload<Parol>();
  if (s.UserKlass == 0) ui::app().end();
  if (openMainWindow) openMainWindow();
}

}  // namespace core

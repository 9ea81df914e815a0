// The main program: the Qt window system, then the start-up (working date, database
// folder, login) and the main window.
#include <exception>

#include "analysis/registry.h"
#include "app/memory.h"
#include "app/warm_up.h"
#include "core/forms/startup.h"
#include "core/globals.h"
#include "dispatch/register.h"
#include "documents/register.h"
#include "money/registry.h"
#include "orders/register.h"
#include "platform/automation/odt.h"
#include "platform/print/program_printer.h"
#include "platform/print/qt/qt_printer.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/qt/qt_ui.h"
#include "pricetags/register.h"
#include "receipt/windows.h"
#include "reports/frm_vurn1.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "shell/mdi_form1.h"
#include "stock/frm_prais.h"
#include "warehouse/register.h"

int main(int argc, char** argv) {
  // Tables a window frees stay with the program for its next opening (app/memory.h).
  app::keepFreedTables();
  ui::qt::Session session(argc, argv);
  ui::app().setTitle("Vantorel");
  // The office templates installed with the program go into the program folder when it
  // has none of that name; the users may restyle their copies there.
  office::copyInstalledTemplates(core::programFolder());
  // Documents go to the default printer, or to a PDF in the program folder when the
  // workstation has none.
  print::QtPrinter printer;
  printer.setProgramFolder(core::programFolder());
  print::ScopedProgramPrinter installed(printer);
  // The operation windows the hub's start button opens.
  receipt::registerOperWindows();
  dispatch::registerOperWindows();
  orders::registerOperWindows();
  warehouse::registerOperWindows();
  money::registerOperWindows();
  // The control and analysis hub and the windows it opens.
  analysis::registerReportWindows();
  money::registerReportWindows();
  documents::registerReportWindows();
  documents::registerActJournal();
  reports::registerReportWindows();
  reports::registerOtcetWindow();
  reports::registerJournalWindow();
  stock::registerReportWindows();
  pricetags::registerPriceTags();
  analysis::registerAnalysisHub();
  // What the first opening of each window would pay is paid in idle time once the first
  // window (the start-up's) is on screen.
  app::warmUpAfterFirstPaint();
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

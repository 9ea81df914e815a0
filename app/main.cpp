// The main program: the Qt window system, then the start-up (working date, database
// folder, login) and the main window.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <vector>

#include "analysis/registry.h"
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

namespace {

// The program's heap policy. The busiest windows take some 32 MB of heap at their first
// opening (a stock window over 20 000 batches, a goods chooser over 30 000 goods), and
// the system fills every fresh page of it with zeros at its first touch, which the user
// waits for at that opening. So the heap is grown to that size once, before the first
// window, every page of it touched, and kept: blocks of up to 16 MB come from the heap
// rather than from pages of their own, and freed memory stays with the program up to
// 48 MB instead of going back to the system. Timed click to paint, a first opening of
// those windows is a third to a half shorter with it; the price is that memory, held
// for the program's life.
void keepHeapForTheWindows() {
  constexpr std::size_t kHeap = std::size_t{32} << 20;
  constexpr std::size_t kStep = std::size_t{4} << 20;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(4 * kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeap + kHeap / 2));
  std::vector<void*> blocks;
  for (std::size_t grown = 0; grown < kHeap; grown += kStep) {
    auto* b = static_cast<volatile char*>(std::malloc(kStep));
    if (!b) break;
    for (std::size_t i = 0; i < kStep; i += 4096) b[i] = 0;
    blocks.push_back(const_cast<char*>(b));
  }
  // Freed together, the blocks stay in the heap for the windows.
  for (void* b : blocks) std::free(b);
}

}  // namespace

int main(int argc, char** argv) {
  keepHeapForTheWindows();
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
  ui::qt::warmUpAfterFirstPaint();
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

#pragma once
// The printer the program's documents go to. The program's main installs the real
// printer, tests install a recording one; the windows that print ask for it here
// instead of making one of their own.
#include "platform/print/printer.h"

namespace print {

// The installed printer; PrinterError when none is installed (a document then fails
// as on a workstation without a printer).
Printer& programPrinter();
bool hasProgramPrinter();
// Installs `p` (nullptr: none) and returns the one installed before. The caller keeps
// the printer alive while it is installed.
Printer* setProgramPrinter(Printer* p);

// Installs a printer for the life of a scope and puts the previous one back.
class ScopedProgramPrinter {
 public:
  explicit ScopedProgramPrinter(Printer& p) : previous_(setProgramPrinter(&p)) {}
  ~ScopedProgramPrinter() { setProgramPrinter(previous_); }
  ScopedProgramPrinter(const ScopedProgramPrinter&) = delete;
  ScopedProgramPrinter& operator=(const ScopedProgramPrinter&) = delete;

 private:
  Printer* previous_;
};

}  // namespace print

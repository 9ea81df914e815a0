/*
 * Holds one process-wide pointer to the printer in use; nothing here owns it, and asking for it
 * while unset throws.
 */
#include "platform/print/program_printer.h"

namespace print {
namespace {
Printer* installed = nullptr;
}  // namespace

Printer& programPrinter() {
  if (!installed) throw PrinterError("принтер не установлен");
  return *installed;
}

bool hasProgramPrinter() { return installed != nullptr; }

Printer* setProgramPrinter(Printer* p) {
  Printer* previous = installed;
  installed = p;
  return previous;
}

}  // namespace print

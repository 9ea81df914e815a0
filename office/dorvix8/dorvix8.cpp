#include "office/dorvix8/dorvix8.h"

#include <utility>

#include "platform/automation/odt.h"

namespace office {

void dorvix8(const Run& run) {
  const std::string path = pathArgument(run.args);
  if (!checkPath(path)) return;
  auto values = readExchangeFile(run.programFolder, kSodMissing);
  if (!values) return;
  try {
    TextDocument doc = TextDocument::open(path);
    // A grave accent inside a value starts a new paragraph (the cells of a column).
    doc.fillMarkers(std::move(*values), true);
    saveAndOpen(doc, run, path);
  } catch (const DocError& e) {
    reportPrintFailure(e.what());
  }
}

}  // namespace office

#include "office/vessbo/vessbo.h"

#include <algorithm>

#include "platform/automation/odt.h"

namespace office {

void vessbo(const Run& run) {
  const std::string path = pathArgument(run.args);
  if (!checkPath(path)) return;
  auto lines = readExchangeFile(run.programFolder, "Не найден файл содержания счет-фактуры ");
  if (!lines) return;
  try {
    TextDocument doc = TextDocument::open(path);
    std::vector<std::string> missing;
    for (const VoucherField& f : kVoucherFields) {
      if (!doc.hasFrame(f.frame)) {
        // The value of a frame the template lacks is dropped, never put elsewhere.
        if (std::find(missing.begin(), missing.end(), f.frame) == missing.end()) missing.emplace_back(f.frame);
        continue;
      }
      // A line that Sod.txt does not have leaves the frame's text as the template has it.
      if (static_cast<std::size_t>(f.line) > lines->size()) continue;
      std::string word((*lines)[static_cast<std::size_t>(f.line - 1)]);
      // The kopecks (line 7) stand before "коп." in their frames: their word keeps a
      // blank after it.
      if (f.line == 7) word += ' ';
      doc.replaceFrameWord(f.frame, f.word, word);
    }
    if (!saveAndOpen(doc, run, path)) return;
    if (!missing.empty()) {
      std::string names;
      for (const auto& m : missing) names += (names.empty() ? "" : ", ") + ("\"" + m + "\"");
      reportPrintFailure("В шаблоне " + path + " нет полей " + names + ": их значения в документ не вставлены.");
    }
  } catch (const DocError& e) {
    reportPrintFailure(e.what());
  }
}

}  // namespace office

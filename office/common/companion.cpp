/*
 * Joins the arguments into a path, checks it, reads the exchange file, and saves and opens
 * finished documents. The failures handled here end in a message plus a false or empty result, so
 * a caller only has to stop. saveAndOpen chains outputPath, the save and openForUser in that
 * order, and no state is kept between calls.
 */
#include "office/common/companion.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/automation/exchange.h"
#include "platform/automation/odt.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/msgbox.h"

namespace office {

namespace {

void printMessage(const std::string& text) { ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Error, kPrintTitle); }

// An error, such as a path that does not exist yet, counts as a different file, so a fresh output
// name is accepted.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

// "My" and "tag.odt" give "My tag.odt"; no arguments give an empty string, which checkPath
// refuses.
std::string pathArgument(const std::vector<std::string>& args) {
  std::string path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) path += ' ';
    path += args[i];
  }
  return path;
}

bool checkPath(const std::string& path) {
  if (base::trim(path).empty()) {
    printMessage("Не указано имя файла шаблона!");
    return false;
  }
  // The size of the file named exactly so; a folder or a file that cannot be reached
  // has none, and a file of no bytes counts as missing.
  struct stat st {};
  // The order matters: st holds the file's data only once stat has succeeded.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    printMessage("Не найден файл шаблона " + path);
    return false;
  }
  return true;
}

void reportPrintFailure(const std::string& text) { printMessage(text); }

std::string sodPath(const std::string& programFolder) { return fs::join(programFolder, "Sod.txt"); }

std::optional<std::vector<std::string>> readExchangeFile(const std::string& programFolder, std::string_view missingText) {
  const std::string path = sodPath(programFolder);
  auto lines = readSod(fs::resolve(path));
  if (!lines) printMessage(std::string(missingText) + path);
  return lines;
}

std::string outputPath(const std::string& programFolder, std::string_view name, const std::string& sourcePath) {
  std::string out = freeOutputPath(programFolder, name);
  if (!sameFile(out, sourcePath)) return out;
  // The document was filled from a file of that name: the next numbered name that is
  // neither locked nor that file.
  const std::string n(name);
  const auto dot = n.rfind('.');
  const std::string stem = dot == std::string::npos ? n : n.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : n.substr(dot);
  // For "Temp.odt" the candidates are "Temp1.odt", "Temp2.odt" and so on.
  for (int i = 1;; ++i) {
    const std::string candidate = stem + std::to_string(i) + ext;
    out = freeOutputPath(programFolder, candidate);
    // An answer under another name means the candidate itself was not available, so the count
    // moves on.
    if (std::filesystem::path(out).filename() == candidate && !sameFile(out, sourcePath)) return out;
  }
}

bool openForUser(const Run& run, const std::string& path) {
  // The opener is tested first because calling an empty std::function throws.
  if (run.open && run.open(path)) return true;
  printMessage("Не удается открыть документ " + path + ": не найдена программа для его открытия.");
  return false;
}

void openNamedFile(const Run& run) {
  const std::string path = pathArgument(run.args);
  if (checkPath(path)) openForUser(run, path);
}

std::optional<std::string> saveAndOpen(const TextDocument& doc, const Run& run, const std::string& templatePath) {
  const std::string out = outputPath(run.programFolder, "Temp.odt", templatePath);
  try {
    doc.save(out);
  } catch (const DocError& e) {
    printMessage(e.what());
    return std::nullopt;
  }
  // The saved file stays on disk even when nothing could open it.
  if (!openForUser(run, out)) return std::nullopt;
  return out;
}

}  // namespace office

#include "office/lumeva/lumeva.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "core/program_files.h"
#include "core/records/pricetags17.h"
#include "platform/automation/odt.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"

namespace office {

namespace {

// The message of a database that cannot be reached; the run ends with it.
void networkMessage() {
  ui::msgBox("База данных недоступна. Проверьте локальную сеть!", ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
}

// The database folder named by the first line of Baza.set in the program folder, when
// that line names a folder that can be reached.
std::optional<std::string> databaseFolder(const std::string& programFolder) {
  const auto lines = fs::readTextLines(fs::resolve(fs::join(programFolder, core::program::kBazaSet)));
  if (!lines || lines->empty() || base::trim(lines->front()).empty()) return std::nullopt;
  const std::string& folder = lines->front();
  if (!fs::isDirectory(folder)) return std::nullopt;
  return folder;
}

// Record 1 of Konfig3.dat in the database folder, read only: a missing file reads as
// zeros (and stays missing), a short one is filled up with zeros; nullopt when the
// file is there but cannot be read.
std::optional<rec::KonfigZen> tagSettings(const std::string& db) {
  std::uint8_t raw[rec::KonfigZen::kSize] = {};
  const std::string file = fs::resolve(fs::join(db, "\\Konfig3.dat"));
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return rec::KonfigZen::decode(raw);
    return std::nullopt;
  }
  const auto bytes = fs::readFile(file);
  if (!bytes) return std::nullopt;
  std::memcpy(raw, bytes->data(), std::min(bytes->size(), sizeof raw));
  return rec::KonfigZen::decode(raw);
}

}  // namespace

Form1::Form1() : ui::Form("Form1") {
  setCaption("Формирование ценников");
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(2625, 750);
  Label1.move(540, 180, 495, 315);
  Label1.setCaption("0");
  Label3.move(1200, 240, 255, 255);
  Label3.setCaption("из");
  Label2.move(1560, 180, 495, 315);
  Label2.setCaption("0");
  Load = [this] { centre(); };
}

int tagCount(std::size_t lines) {
  if (lines == 0) return 0;
  // (lines − 1) / 9 is never a half, so rounding to the nearest is plain rounding.
  return static_cast<int>((lines - 1 + 4) / 9);
}

int tagsPerRow(int setting, const std::string& templatePath) {
  if (setting >= 1 && setting <= 8) return setting;
  std::string name = templatePath.substr(templatePath.rfind('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (!name.empty() && name.back() >= '1' && name.back() <= '8' &&
      (name.size() == 1 || name[name.size() - 2] < '0' || name[name.size() - 2] > '9'))
    return name.back() - '0';
  return 1;
}

void lumeva(const Run& run) {
  const std::string path = pathArgument(run.args);
  if (!checkPath(path)) return;

  // The database comes before the tags, so an unreachable one is reported even when
  // Sod.txt is missing.
  const auto db = databaseFolder(run.programFolder);
  if (!db) return networkMessage();
  const auto settings = tagSettings(*db);
  if (!settings) return networkMessage();

  auto lines = readExchangeFile(run.programFolder, kSodMissing);
  if (!lines) return;
  const int tags = tagCount(lines->size());
  if (tags < 1) {
    reportPrintFailure(std::string(kSodMissing) + sodPath(run.programFolder));
    return;
  }
  const int columns = tagsPerRow(settings->Kolonok, path);

  Form1& progress = ui::form<Form1>();
  struct Closer {
    ~Closer() { ui::unload<Form1>(); }
  } closer;
  progress.show();
  progress.Label2.setCaption(std::to_string(tags));
  ui::app().doEvents();

  try {
    TextDocument doc = TextDocument::open(path);
    try {
      doc.buildTagGrid(tags, columns, settings->Otstup.isTrue());
    } catch (const DocError& e) {
      // A template without the table of a tag: the message names it.
      throw DocError(std::string(e.what()) + ": " + path);
    }
    // The markers are filled in document order: row by row, left to right, nine a tag.
    doc.fillMarkers(std::move(*lines), false);
    progress.Label1.setCaption(std::to_string(tags));
    ui::app().doEvents();
    saveAndOpen(doc, run, path);
  } catch (const DocError& e) {
    reportPrintFailure(e.what());
  }
}

}  // namespace office

#include "core/connect.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace core {
namespace {

namespace stdfs = std::filesystem;

DatabaseListHook gListHook;

// Folder names compared as the same folder: separators unified, "." and ".." folded and
// a trailing separator ignored.
std::string normalFolder(std::string_view p) {
  std::string s(p);
  for (char& c : s)
    if (c == '\\') c = '/';
  std::string n = stdfs::path(s).lexically_normal().generic_string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n;
}

bool sameFolder(std::string_view a, std::string_view b) { return normalFolder(a) == normalFolder(b); }

// The database the journal belongs to, as ZapWrem noted it; nullopt when not noted.
std::optional<std::string> journalOwner() {
  auto bytes = fs::readFile(appFile(kWremOwnerFile));
  if (!bytes) return std::nullopt;
  std::string s = *bytes;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// a + b without overflow (saturating at the limits of the type).
std::int64_t addSat(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return r;
}

}  // namespace

void setDatabaseListHook(DatabaseListHook hook) { gListHook = std::move(hook); }

std::int16_t TestPath(const std::string& folder) {
  // An empty or relative name would probe wherever the program happens to run.
  if (folder.empty() || (folder[0] != '/' && folder[0] != '\\')) return 76;
  // The probe file has a name of its own, made exclusively: a file of the folder is never
  // opened, let alone deleted, by the probe.
  return static_cast<std::int16_t>(fs::probeFolder(fs::resolve(folder)));
}

bool ConnectBaza() {
  Globals& s = g();
  if (s.PathApp.empty()) s.PathApp = programFolder();
  for (;;) {
    s.PathBaza = s.PathApp;
    const std::string setFile = appFile("\\Baza.set");
    if (fs::exists(setFile)) {
      const auto lines = fs::readTextLines(setFile);
      if (lines && !lines->empty() && !base::trim(lines->front()).empty()) {
        s.PathBaza = lines->front();
      } else {
        ui::msgBox("Не найдена база данных!", ui::Buttons::Ok, ui::Icon::Info, "Внимание!");
        if (gListHook) gListHook(DatabaseListCall::AfterUnreadable);
      }
      if (TestPath(s.PathBaza) == 0) return RecoverReservations();
      ui::msgBox(
          "Не удется найти компьютер или сетевое имя. \rПроверьте правильность набора и повторите попытку.",
          ui::Buttons::Ok, ui::Icon::Error, "Ошибка при подключении к " + s.PathBaza);
    }
    if (!gListHook || !gListHook(DatabaseListCall::Choose)) return false;
  }
}

bool RecoverReservations() {
  Globals& s = g();
  const std::string wrem = appFile(kWremFile);
  if (!fs::exists(wrem)) return true;

  // A journal written while working in another database stays for that database.
  if (const auto owner = journalOwner(); owner && !sameFolder(*owner, s.PathBaza)) {
    ui::msgBox("Предыдущий сеанс работы с программой был завершен аварийно при работе с базой данных " + *owner +
                   ".\rРезервы товаров этой базы будут восстановлены при следующем подключении к ней.",
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return true;
  }

  PostingLock lock;
  if (!lock.take()) return false;

  const fs::RecordFile<rec::WremRezerv> journal(wrem, fs::Count::Floor);
  // Rows of one batch are summed first, so a reservation and its release cancel out
  // before the floor at zero applies.
  std::map<std::int32_t, std::int64_t> perBatch;
  try {
    for (const rec::WremRezerv& r : journal.readAll())
      if (r.Part >= 1) perBatch[r.Part] = addSat(perBatch[r.Part], r.Kol.ticks);
  } catch (const base::VbError&) {
    ui::app().beep();
    return true;  // the journal stays for the next start
  }

  const fs::RecordFile<rec::Partija> sklad(fs::resolve(fs::join(s.PathBaza, "\\Sklad4.dat")), fs::Count::Floor);
  bool complete = true;
  try {
    const std::int64_t batches = sklad.count();
    for (auto it = perBatch.begin(); it != perBatch.end();) {
      const auto [batch, sum] = *it;
      if (batch > batches || sum == 0) {  // beyond the stock file, or nothing to take back
        it = perBatch.erase(it);
        continue;
      }
      rec::Partija p = sklad.read(batch);
      std::int64_t left;
      if (__builtin_sub_overflow(p.Rezerv.ticks, sum, &left)) left = sum > 0 ? 0 : std::numeric_limits<std::int64_t>::max();
      p.Rezerv = rec::Cy::fromTicks(left < 0 ? 0 : left);
      sklad.write(batch, p);
      it = perBatch.erase(it);
    }
  } catch (const base::VbError&) {
    complete = false;
  }

  if (complete) {
    try {
      fs::removeFile(wrem);
      if (fs::exists(appFile(kWremOwnerFile))) fs::removeFile(appFile(kWremOwnerFile));
    } catch (const base::VbError&) {
      ui::app().beep();
    }
  } else {
    // Keep only what has not been taken back yet, one row per batch, so the next start
    // finishes the work without taking anything back twice.
    std::vector<rec::WremRezerv> rest;
    for (const auto& [batch, sum] : perBatch) {
      rec::WremRezerv r;
      r.Part = batch;
      r.Kol = rec::Cy::fromTicks(sum);
      rest.push_back(r);
    }
    try {
      journal.rewrite(rest);
    } catch (const base::VbError&) {
    }
  }
  lock.release();
  if (!complete) {
    ui::app().beep();
    return true;
  }
  ui::msgBox("Предыдущий сеанс работы с программой был завершен аварийно!\rБаза данных восстановлена!",
             ui::Buttons::Ok, ui::Icon::Warning, "Информация");
  return true;
}

bool ZapWrem(std::int32_t batch, rec::Cy quantity) {
  const Globals& s = g();
  try {
    const fs::RecordFile<rec::WremRezerv> journal(appFile(kWremFile), fs::Count::Floor);
    const auto owner = journalOwner();
    if (journal.count() > 0) {
      if (owner && !sameFolder(*owner, s.PathBaza)) return false;
      if (!owner) fs::writeFileAtomic(appFile(kWremOwnerFile), s.PathBaza + "\n");
    } else if (!owner || !sameFolder(*owner, s.PathBaza)) {
      fs::writeFileAtomic(appFile(kWremOwnerFile), s.PathBaza + "\n");
    }
    rec::WremRezerv row;
    row.Part = batch;
    row.Kol = quantity;
    journal.write(journal.count() + 1, row);
    return true;
  } catch (const base::VbError&) {
    return false;
  }
}

}  // namespace core

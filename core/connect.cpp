#include "core/connect.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "core/remainder.h"
#include "core/reserve.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/atomic_file.h"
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
    const std::string setFile = bazaSetFile();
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

namespace {

// ---- the reservation journal ------------------------------------------------------

constexpr std::size_t kIdentityDigits = 16;

// What WremBaza.set says of a journal.
struct Owner {
  std::string db;  // the first line: the journal's database
  enum class Id { None, Valid, Junk } id = Id::None;
  std::string identity;  // when Valid
  std::map<std::int32_t, BatchMark> marks;  // from the third line on
};

// A batch's mark as a line of WremBaza.set: "<batch> <goods> <supplier> <note bits>
// <date bits>", the bits in hexadecimal.
std::string markLine(std::int32_t batch, const BatchMark& m) {
  char b[96];
  std::snprintf(b, sizeof b, "%d %d %d %08X %016llX", static_cast<int>(batch), static_cast<int>(m.tow),
                static_cast<int>(m.post), static_cast<unsigned>(m.nomDok), static_cast<unsigned long long>(m.dataPrix));
  return b;
}

// A line that is no mark gives none: the batch is then given back as journalled.
std::optional<std::pair<std::int32_t, BatchMark>> parseMark(const std::string& line) {
  long long batch = 0, tow = 0, post = 0;
  unsigned long long nomDok = 0, dataPrix = 0;
  char tail = 0;
  if (std::sscanf(line.c_str(), "%lld %lld %lld %llx %llx %c", &batch, &tow, &post, &nomDok, &dataPrix, &tail) != 5)
    return std::nullopt;
  if (batch < 1 || batch > std::numeric_limits<std::int32_t>::max() || tow < std::numeric_limits<std::int32_t>::min() ||
      tow > std::numeric_limits<std::int32_t>::max() || post < std::numeric_limits<std::int16_t>::min() ||
      post > std::numeric_limits<std::int16_t>::max() || nomDok > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  BatchMark m;
  m.tow = static_cast<std::int32_t>(tow);
  m.post = static_cast<std::int16_t>(post);
  m.nomDok = static_cast<std::uint32_t>(nomDok);
  m.dataPrix = dataPrix;
  return std::pair{static_cast<std::int32_t>(batch), m};
}

bool isIdentity(std::string_view s) {
  if (s.size() != kIdentityDigits) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      std::string line = bytes.substr(start, i - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (i < bytes.size() || !line.empty()) lines.push_back(std::move(line));
      start = i + 1;
    }
  }
  return lines;
}

std::optional<Owner> readOwner(const std::string& setPath) {
  const auto bytes = fs::readFile(setPath);
  if (!bytes) return std::nullopt;
  const std::vector<std::string> lines = linesOf(*bytes);
  Owner o;
  if (!lines.empty()) o.db = lines[0];
  if (lines.size() >= 2 && !lines[1].empty()) {
    if (isIdentity(lines[1])) {
      o.id = Owner::Id::Valid;
      o.identity = lines[1];
    } else {
      o.id = Owner::Id::Junk;
    }
  }
  for (std::size_t i = 2; i < lines.size(); ++i)
    if (const auto m = parseMark(lines[i])) o.marks[m->first] = m->second;
  return o;
}

// The database the journal in place belongs to: the first line of WremBaza.set alone.
std::optional<std::string> journalOwner() {
  const auto o = readOwner(appFile(kWremOwnerFile));
  if (!o) return std::nullopt;
  return o->db;
}

std::string ownerText(std::string_view db, std::string_view identity,
                      const std::map<std::int32_t, BatchMark>& marks = {}) {
  std::string t(db);
  t += "\n";
  if (!identity.empty()) {
    t += identity;
    t += "\n";
    for (const auto& [batch, m] : marks) {
      t += markLine(batch, m);
      t += "\n";
    }
  }
  return t;
}

std::string newIdentity() {
  std::random_device rd;
  const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char b[kIdentityDigits + 1];
  std::snprintf(b, sizeof b, "%016llX", static_cast<unsigned long long>(v));
  return b;
}

// A text read from a file, fit for a message: undecodable bytes and control characters
// shown as "?", at most 260 characters.
std::string shown(std::string_view text) {
  std::u32string u = base::toU32(text);
  if (u.size() > 260) u.resize(260);
  for (char32_t& c : u)
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) c = U'?';
  return base::fromU32(u);
}

// ---- the count of committed rows ----------------------------------------------------

std::string countPath(const std::string& identity) {
  return rezervCountFile(identity);
}

struct Count {
  enum class State { Missing, Valid, Junk } state = State::Missing;
  std::int32_t value = 0;
};

// The count as the hold in progress sees it: a file of exactly 4 bytes holding a number
// not below 0; anything else cannot be trusted.
Count readCount(const std::string& identity) {
  const std::string p = countPath(identity);
  Count c;
  if (!fs::exists(p)) return c;
  const fs::RawRecordFile f(p, 4);
  std::uint8_t b[4];
  if (fs::isDirectory(p) || f.length() != 4) {
    c.state = Count::State::Junk;
    return c;
  }
  f.read(1, b);
  const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  c.state = v < 0 ? Count::State::Junk : Count::State::Valid;
  c.value = v;
  return c;
}

// Sets the count inside the hold's frame (the folder made when missing).
void writeCount(const std::string& identity, std::int32_t value) {
  const std::string dir = rezervFolder();
  if (!fs::isDirectory(dir)) fs::makeDirectory(dir);
  const auto u = static_cast<std::uint32_t>(value);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  fs::RawRecordFile(countPath(identity), 4).write(1, b);
}

// ---- journals in place and set aside ------------------------------------------------

// One journal: its rows file and the file naming its database and identity.
struct Journal {
  std::string rows;      // Wrem.dat, or Wrem\<name>.dat
  std::string ownerSet;  // WremBaza.set, or Wrem\<name>.set
  std::optional<Owner> owner;
  bool inPlace = false;
  std::string name;  // <name> of a journal set aside
};

std::string asideFolder() { return appFile(kWremAsideFolder); }

// Moves journal `j` aside under `name`. The owner file is copied first and the rows
// moved after it, so a journal set aside is never without the file that names its
// database (an owner file left without its rows is removed at the next start). A
// journal without an owner file was written for the database in use.
Journal asideUnder(const Journal& j, const std::string& name) {
  const auto bytes = fs::readFile(j.ownerSet);
  const std::string dir = asideFolder();
  if (!fs::isDirectory(dir)) fs::makeDirectory(dir);
  Journal moved{fs::join(dir, "\\" + name + ".dat"), fs::join(dir, "\\" + name + ".set"), std::nullopt, false, name};
  fs::writeFileAtomic(moved.ownerSet, bytes ? *bytes : ownerText(g().PathBaza, ""));
  fs::renameOver(j.rows, moved.rows);
  if (fs::exists(j.ownerSet)) fs::removeFile(j.ownerSet);
  moved.owner = readOwner(moved.ownerSet);
  return moved;
}

// Moves the journal in place aside under its identity (a fresh name when it has none
// or a damaged one), so that a new journal can begin while this one waits for its
// database; answers where its rows now lie ("" when there was no journal).
std::string setAside() {
  const std::string rows = appFile(kWremFile), set = appFile(kWremOwnerFile);
  if (!fs::exists(rows)) return {};
  const auto owner = readOwner(set);
  const std::string name = owner && owner->id == Owner::Id::Valid ? owner->identity : newIdentity();
  return asideUnder(Journal{rows, set, owner, true, {}}, name).rows;
}

// The journals of this database waiting to be given back: the one in place (unless it
// is another database's) and those set aside for this database. Owner files left
// without their rows (a journal deleted half-way) are removed.
std::vector<Journal> journalsOfThisDatabase() {
  std::vector<Journal> out;
  const std::string rows = appFile(kWremFile);
  if (fs::exists(rows)) {
    Journal j{rows, appFile(kWremOwnerFile), readOwner(appFile(kWremOwnerFile)), true, {}};
    if (!j.owner || sameFolder(j.owner->db, g().PathBaza)) out.push_back(std::move(j));
  }
  const std::string dir = asideFolder();
  if (!fs::isDirectory(dir)) return out;
  std::vector<std::string> names;
  try {
    names = fs::listDirectory(dir);
  } catch (const base::VbError&) {
    return out;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (n.size() <= 4 || base::lcase(n.substr(n.size() - 4)) != ".set") continue;
    const std::string stem = n.substr(0, n.size() - 4);
    const std::string set = fs::join(dir, "\\" + n);
    const std::string dat = fs::resolve(fs::join(dir, "\\" + stem + ".dat"));
    if (!fs::exists(dat)) {
      try {
        fs::removeFile(set);
      } catch (const base::VbError&) {
      }
      continue;
    }
    Journal j{dat, set, readOwner(set), false, stem};
    if (j.owner && sameFolder(j.owner->db, g().PathBaza)) out.push_back(std::move(j));
  }
  return out;
}

void removeJournal(const Journal& j) {
  try {
    if (fs::exists(j.rows)) fs::removeFile(j.rows);
    if (fs::exists(j.ownerSet)) fs::removeFile(j.ownerSet);
  } catch (const base::VbError&) {
    // Left behind: without its count the journal gives nothing back.
  }
}

// Whether journal rows still hold a reservation: the rows of some batch do not sum to
// nothing. Rows that sum to nothing for every batch give nothing back.
bool holdsAny(const std::vector<rec::WremRezerv>& rows) {
  std::map<std::int32_t, std::int64_t> perBatch;
  for (const rec::WremRezerv& r : rows) {
    std::int64_t& sum = perBatch[r.Part];
    if (__builtin_add_overflow(sum, r.Kol.ticks, &sum)) return true;
  }
  for (const auto& [batch, sum] : perBatch)
    if (sum != 0) return true;
  return false;
}

// Removes the count of journal `identity` inside the hold's frame and, once the hold has
// committed, the journal in place if it is still that one (a journal begun later in the
// same hold stays).
void settle(const std::string& identity) {
  const std::string count = countPath(identity);
  if (fs::exists(count)) fs::removeFile(count);
  PostingLock::afterCommit([identity] {
    const auto now = readOwner(appFile(kWremOwnerFile));
    if (!now || now->id != Owner::Id::Valid || now->identity != identity) return;
    removeJournal(Journal{appFile(kWremFile), appFile(kWremOwnerFile), now, true, {}});
  });
}

// What recovery makes of one journal.
struct Plan {
  enum class Kind { Replay, Drop, Untrusted } kind = Kind::Drop;
  std::string file;                   // the journal's rows, as its warning names them
  std::vector<rec::WremRezerv> rows;  // the rows to give back
  std::map<std::int32_t, BatchMark> marks;  // the batches they were journalled on
  bool removeCount = false;            // its count file goes in the same hold
};

Plan planFor(const Journal& j) {
  Plan p;
  p.file = j.rows;
  std::vector<rec::WremRezerv> all;
  try {
    all = fs::RecordFile<rec::WremRezerv>(j.rows).readAll();  // a torn last row is no row
  } catch (const base::VbError&) {
    p.kind = Plan::Kind::Untrusted;
    return p;
  }
  if (!j.owner || j.owner->id != Owner::Id::Valid) {
    p.kind = Plan::Kind::Untrusted;
    return p;
  }
  Count c;
  try {
    c = readCount(j.owner->identity);
  } catch (const base::VbError&) {
    p.kind = Plan::Kind::Untrusted;
    return p;
  }
  switch (c.state) {
    case Count::State::Missing:
      p.kind = Plan::Kind::Drop;  // settled, or nothing of it ever committed
      return p;
    case Count::State::Junk:
      p.kind = Plan::Kind::Untrusted;
      return p;
    case Count::State::Valid:
      break;
  }
  // Every committed row was flushed before its count: fewer rows than the count means
  // the journal was damaged, and a missing release could be given back twice.
  if (static_cast<std::size_t>(c.value) > all.size()) {
    p.kind = Plan::Kind::Untrusted;
    return p;
  }
  all.resize(static_cast<std::size_t>(c.value));  // rows of holds that never committed go
  p.kind = Plan::Kind::Replay;
  p.rows = std::move(all);
  p.marks = j.owner->marks;
  p.removeCount = true;
  return p;
}

// The rows of a journal that its batches cannot give back, by journal file: each named
// by its row and batch ("запись № 3 (партия 5)"); and under the stock file, the batches
// whose own figures cannot be reckoned with ("партия 5").
using RefusedRows = std::map<std::string, DamagedRecords>;

// What the give-back did not give back as its rows say: the rows and batches it left,
// and the batches whose reservation was already lowered on their card (they gave back
// what they still held).
struct GivenBack {
  RefusedRows refused;
  std::vector<std::int32_t> cleared;
};

// Gives back the per-batch sums of the plans' rows under the lock: Rezerv -= sum, never
// below 0, and a remainder below the least quantity left unreserved is none
// (dropRemainderBelowLeast); batches below 1 or beyond Sklad4.dat are passed over, and
// so are the rows of a journal on a batch whose record holds another batch now than the
// journal's mark names. A batch whose figures cannot be reckoned with (damageOf) is
// returned by its name under the stock file and left as it is. A row that releases more
// than the rows before it reserved (the sum so far goes below zero), or whose sum leaves
// the money range, is returned by its file, row and batch, and that batch is left as it
// is. A sum above what the batch holds in reserve is no damage: the administrator may
// lower a batch's reservation on its card; the batch gives back what it holds and is
// returned among the cleared ones. The rest are given back.
GivenBack giveBack(const std::vector<const Plan*>& journals) {
  const fs::RecordFile<rec::Partija> sklad(skladFile());
  const std::int64_t batches = sklad.count();
  std::map<std::int32_t, rec::Partija> now;  // the batches as they stand
  // Rows of one batch are summed first, so a reservation and its release cancel out;
  // the row that left the sum so far below zero or out of the money range is the one
  // named.
  struct Rows {
    std::int64_t sum = 0;
    std::optional<std::pair<std::string, std::int64_t>> negative, overflow;  // file and row number
  };
  std::map<std::int32_t, Rows> perBatch;
  for (const Plan* j : journals)
    for (std::size_t i = 0; i < j->rows.size(); ++i) {
      const rec::WremRezerv& r = j->rows[i];
      if (r.Part < 1 || r.Part > batches) continue;
      auto it = now.find(r.Part);
      if (it == now.end()) it = now.emplace(r.Part, sklad.read(r.Part)).first;
      const auto mark = j->marks.find(r.Part);
      if (mark != j->marks.end() && mark->second != markOf(it->second)) continue;
      Rows& b = perBatch[r.Part];
      if (b.negative || b.overflow) continue;
      const std::pair<std::string, std::int64_t> at{j->file, static_cast<std::int64_t>(i) + 1};
      if (__builtin_add_overflow(b.sum, r.Kol.ticks, &b.sum))
        b.overflow = at;
      else if (b.sum < 0)
        b.negative = at;
    }
  GivenBack out;
  for (const auto& [batch, rows] : perBatch) {
    if (rows.sum == 0 && !rows.negative && !rows.overflow) continue;  // nothing to give back
    rec::Partija p = now.at(batch);
    // A batch whose own figures cannot be reckoned with is named by itself in the stock
    // file and left as it is; the journal's rows on it are not what is wrong.
    const std::optional<Damage> batchDamage = damageOf(p);
    if (batchDamage) out.refused[skladFile()].note(batchName(batch), *batchDamage);
    if (rows.negative)
      out.refused[rows.negative->first].note(recordName(rows.negative->second) + " (" + batchName(batch) + ")",
                                             Damage::Negative);
    else if (rows.overflow)
      out.refused[rows.overflow->first].note(recordName(rows.overflow->second) + " (" + batchName(batch) + ")",
                                             Damage::Range);
    // The batch stays as it is: the row, or the batch, is for the administrator to mend.
    if (rows.negative || rows.overflow || batchDamage) continue;
    const rec::Cy sum = rec::Cy::fromTicks(rows.sum);
    if (ReserveRows::clearedOnCard(p, sum)) out.cleared.push_back(batch);
    p.Rezerv = std::max(rec::Cy{}, rec::Cy::fromTicks(p.Rezerv.ticks - rows.sum));
    dropRemainderBelowLeast(p);
    sklad.write(batch, p);
  }
  return out;
}

// What the give-back says of the rows it left.
constexpr DamagedRecords::Effect kRowsLeft{"Резерв этой партии не снят, остальные резервы сняты.",
                                           "Резервы этих партий не сняты, остальные резервы сняты."};

// Names the rows of the journals and the batches that were left, one warning per file,
// then the batches whose reservation was already lowered on their card.
void warnRefused(const GivenBack& given) {
  for (const auto& [file, rows] : given.refused)
    ui::msgBox(rows.text(file, kRowsLeft), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  if (!given.cleared.empty())
    ui::msgBox(clearedOnCardText(given.cleared), ui::Buttons::Ok, ui::Icon::Info, "Информация");
}

// Removes what a run of this program that was killed left of its reservation journal
// in the program folder: temporary copies of Wrem.dat and WremBaza.set (and of the
// journals set aside), and a WremBaza.set whose Wrem.dat is gone (a journal deleted
// half-way names nothing to give back). The program folder is this program's alone
// while it runs (the program folder lock), so these are its own; nothing in the
// database folder, where the other workstations keep their counts, is touched.
// Whatever cannot be removed stays for the next start.
void removeLeftovers() {
  const auto removeCopies = [](const std::string& dir, const std::function<bool(const std::string&)>& isCopy) {
    std::vector<std::string> names;
    try {
      names = fs::listDirectory(dir);
    } catch (const base::VbError&) {
      return;
    }
    for (const std::string& n : names) {
      if (!isCopy(n)) continue;
      try {
        const std::string p = fs::join(dir, "\\" + n);
        if (!fs::isDirectory(p)) fs::removeFile(p);
      } catch (const base::VbError&) {
      }
    }
  };
  removeCopies(fs::resolve(g().PathApp), [](const std::string& n) {
    return fs::isTemporaryCopyOf(n, kWremFile + 1) || fs::isTemporaryCopyOf(n, kWremOwnerFile + 1);
  });
  const std::string aside = asideFolder();
  if (fs::isDirectory(aside))
    removeCopies(fs::resolve(aside), [](const std::string& n) {
      const std::size_t mark = n.rfind(".tmp");
      if (n.empty() || n[0] != '.' || mark == std::string::npos || mark < 5) return false;
      const std::string name = n.substr(1, mark - 1);  // "<identity>.set" or "<identity>.dat"
      const std::string ext = name.substr(name.size() - 4);
      return (base::equalNoCase(ext, ".set") || base::equalNoCase(ext, ".dat")) && fs::isTemporaryCopyOf(n, name);
    });
  const std::string set = appFile(kWremOwnerFile);
  try {
    if (!fs::exists(appFile(kWremFile)) && fs::exists(set) && !fs::isDirectory(set)) fs::removeFile(set);
  } catch (const base::VbError&) {
  }
}

const char kRestored[] = "Предыдущий сеанс работы с программой был завершен аварийно!\rБаза данных восстановлена!";

void warnOtherDatabase(const std::string& db) {
  ui::msgBox("Предыдущий сеанс работы с программой был завершен аварийно при работе с базой данных " + shown(db) +
                 ".\rРезервы товаров этой базы будут восстановлены при следующем подключении к ней.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

void warnUntrusted(const std::string& file) {
  ui::msgBox("Предыдущий сеанс работы с программой был завершен аварийно!\rЖурнал резервов товаров " + shown(file) +
                 " поврежден: резервы товаров по нему не сняты. Журнал сохранен, обратитесь к администратору.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

void warnNotRestored(const std::string& reason) {
  ui::msgBox("Предыдущий сеанс работы с программой был завершен аварийно!\rРезервы товаров восстановить не удалось" +
                 (reason.empty() ? std::string() : ": " + shown(reason)) +
                 ".\rОни будут восстановлены при следующем запуске программы.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

}  // namespace

bool RecoverReservations() {
  Globals& s = g();
  removeLeftovers();

  // A journal written while working in another database waits aside for that database,
  // so that it never blocks this one.
  if (fs::exists(appFile(kWremFile))) {
    if (const auto owner = journalOwner(); owner && !sameFolder(*owner, s.PathBaza)) {
      try {
        setAside();
      } catch (const base::VbError&) {
        ui::app().beep();  // ZapWrem tries again before it begins a journal
      }
      warnOtherDatabase(*owner);
    }
  }

  std::vector<Journal> journals = journalsOfThisDatabase();
  if (journals.empty()) return true;

  // Nothing is given back unless it all is: the journals stay for the next start, the
  // one in place aside, so that new reservations can be journalled meanwhile.
  auto notRestored = [](const std::string& reason) {
    try {
      setAside();
    } catch (const base::VbError&) {
    }
    warnNotRestored(reason);
    return true;
  };

  // A journal written before journals had an identity is first given one, with the
  // count of all its rows committed in a hold of its own; from then on it is given back
  // like any other, and a crash at any point gives nothing back twice. The identity is
  // fixed before its count can exist: the journal is set aside under it (its owner file
  // still naming none), and only once the count is committed does the owner file name
  // it. A run killed between the two leaves a journal whose name gives the same identity
  // again, so the next start writes over that count instead of leaving it in the
  // database folder for good.
  std::vector<std::size_t> legacy;
  for (std::size_t i = 0; i < journals.size(); ++i)
    if (!journals[i].owner || journals[i].owner->id == Owner::Id::None) legacy.push_back(i);
  if (!legacy.empty()) {
    {
      PostingLock lock;
      try {
        if (!lock.take()) return false;
        for (const std::size_t i : legacy) {
          Journal& j = journals[i];
          if (!isIdentity(j.name)) j = asideUnder(j, newIdentity());
        }
        for (const std::size_t i : legacy) {
          const auto rows = fs::RecordFile<rec::WremRezerv>(journals[i].rows).readAll();
          writeCount(journals[i].name, static_cast<std::int32_t>(std::min<std::size_t>(
                                           rows.size(), std::numeric_limits<std::int32_t>::max())));
        }
      } catch (const base::VbError& e) {
        lock.abandon();
        return notRestored(e.what());
      }
      if (!lock.release()) return notRestored(lock.error());
    }
    try {
      for (const std::size_t i : legacy) {
        Journal& j = journals[i];
        fs::writeFileAtomic(j.ownerSet, ownerText(j.owner ? j.owner->db : s.PathBaza, j.name));
        j.owner = readOwner(j.ownerSet);
      }
    } catch (const base::VbError& e) {
      return notRestored(e.what());
    }
  }

  PostingLock lock;
  try {
    if (!lock.take()) return false;
  } catch (const base::VbError& e) {
    return notRestored(e.what());
  }

  // Counts are read under the lock, after a dead writer's hold has been rolled back.
  std::vector<Plan> plans;
  plans.reserve(journals.size());
  for (const Journal& j : journals) plans.push_back(planFor(j));

  GivenBack refused;
  try {
    std::vector<const Plan*> replay;
    for (const Plan& p : plans) {
      if (p.kind != Plan::Kind::Replay) continue;
      replay.push_back(&p);
    }
    refused = giveBack(replay);
    for (std::size_t i = 0; i < journals.size(); ++i)
      if (plans[i].removeCount) fs::removeFile(countPath(journals[i].owner->identity));
  } catch (const base::VbError& e) {
    lock.abandon();
    return notRestored(e.what());
  }
  if (!lock.release()) return notRestored(lock.error());

  // Committed: the journals given back go. A journal that cannot be trusted stays aside.
  for (std::size_t i = 0; i < journals.size(); ++i) {
    if (plans[i].kind != Plan::Kind::Untrusted) {
      removeJournal(journals[i]);
      continue;
    }
    std::string kept = journals[i].rows;
    if (journals[i].inPlace) {
      try {
        kept = setAside();
      } catch (const base::VbError&) {
      }
    }
    warnUntrusted(kept);
  }
  // Reservations committed and never settled mean the previous run ended while a
  // document held them: that is told. A journal whose rows hold nothing (every batch's
  // rows sum to nothing, or none committed) was left by no document and is removed
  // without a word.
  bool held = false;
  for (const Plan& p : plans) held = held || (p.kind == Plan::Kind::Replay && holdsAny(p.rows));
  if (held) ui::msgBox(kRestored, ui::Buttons::Ok, ui::Icon::Warning, "Информация");
  warnRefused(refused);
  return true;
}

bool SettleWremAtEnd() {
  const Globals& s = g();
  const std::string rows = appFile(kWremFile), set = appFile(kWremOwnerFile);
  if (!fs::exists(rows)) return true;
  // Another database's journal, or one without an identity, is the next start's.
  const Journal j{rows, set, readOwner(set), true, {}};
  if (!j.owner || j.owner->id != Owner::Id::Valid || !sameFolder(j.owner->db, s.PathBaza)) return false;
  PostingLock lock;
  Plan p;
  GivenBack refused;
  try {
    if (!lock.take()) return false;
    // The count as this hold sees it, after a dead writer's hold has been rolled back.
    p = planFor(j);
    if (p.kind == Plan::Kind::Untrusted) {
      lock.abandon();
      return false;
    }
    if (p.kind == Plan::Kind::Replay) {
      refused = giveBack({&p});
      fs::removeFile(countPath(j.owner->identity));
    }
  } catch (const base::VbError&) {
    lock.abandon();
    return false;
  }
  if (!lock.release()) return false;
  removeJournal(j);
  warnRefused(refused);
  return true;
}

BatchMark markOf(const rec::Partija& batch) {
  BatchMark m;
  m.tow = batch.Tow;
  m.post = batch.Post;
  m.nomDok = std::bit_cast<std::uint32_t>(batch.NomDok);
  m.dataPrix = std::bit_cast<std::uint64_t>(batch.DataPrix);
  return m;
}

std::map<std::int32_t, BatchMark> JournalMarks() {
  const auto owner = readOwner(appFile(kWremOwnerFile));
  if (!owner || !sameFolder(owner->db, g().PathBaza) || owner->id != Owner::Id::Valid) return {};
  if (!fs::exists(appFile(kWremFile))) return {};
  return owner->marks;
}

void ZapWrem(std::int32_t batch, rec::Cy quantity) { ZapWrem(std::vector<WremRow>{{batch, quantity}}); }

void ZapWrem(const std::vector<WremRow>& changes) {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("резерв записан вне проводки");
  if (changes.empty()) return;
  const Globals& s = g();
  const std::string rowsPath = appFile(kWremFile), setPath = appFile(kWremOwnerFile);
  std::optional<Owner> owner = readOwner(setPath);
  const std::int64_t rows = fs::RecordFile<rec::WremRezerv>(rowsPath).count();
  std::optional<std::int32_t> count;
  bool settled = rows == 0;  // nothing to keep of the journal in place
  if (owner && sameFolder(owner->db, s.PathBaza) && owner->id == Owner::Id::Valid) {
    const Count c = readCount(owner->identity);
    if (c.state == Count::State::Valid && c.value <= rows) count = c.value;
    // Settled, or none of its rows ever committed.
    if (c.state == Count::State::Missing) settled = true;
  }
  // Rows that leave the journal holding nothing (for every batch its committed rows and
  // these sum to nothing: every reservation given back) settle it in this hold instead,
  // and none begins for them: the recovery would have nothing of it to give back.
  std::vector<rec::WremRezerv> after;
  if (count) {
    after = fs::RecordFile<rec::WremRezerv>(rowsPath).readAll();
    after.resize(static_cast<std::size_t>(*count));
  }
  for (const WremRow& c : changes) {
    rec::WremRezerv row;
    row.Part = c.batch;
    row.Kol = c.quantity;
    after.push_back(row);
  }
  if (!holdsAny(after)) {
    if (count) settle(owner->identity);
    return;
  }
  // The marks of the batches these rows change, the last one of a batch kept.
  std::map<std::int32_t, BatchMark> marks;
  if (count) marks = owner->marks;
  bool marked = false;
  for (const WremRow& c : changes) {
    if (!c.mark) continue;
    const auto [it, added] = marks.try_emplace(c.batch, *c.mark);
    if (added || it->second != *c.mark) {
      it->second = *c.mark;
      marked = true;
    }
  }
  std::string identity;
  if (count) {
    identity = owner->identity;
    if (marked) fs::writeFileAtomic(setPath, ownerText(s.PathBaza, identity, marks));
  } else {
    // A new journal. One that may still hold reservations to give back (another
    // database's, one without an identity, one that cannot be trusted) waits aside.
    if (!settled) setAside();
    identity = newIdentity();
    fs::writeFileAtomic(rowsPath, "");
    fs::writeFileAtomic(setPath, ownerText(s.PathBaza, identity, marks));
    count = 0;
  }
  if (static_cast<std::int64_t>(*count) + static_cast<std::int64_t>(changes.size()) >
      std::numeric_limits<std::int32_t>::max())
    throw base::VbError(6, rowsPath);  // no row number left for them
  const fs::RecordFile<rec::WremRezerv> journal(rowsPath);
  std::int32_t n = *count;
  for (const WremRow& c : changes) {
    rec::WremRezerv row;
    row.Part = c.batch;
    row.Kol = c.quantity;
    journal.write(++n, row);
  }
  journal.sync();  // the rows are on disk before their count can commit
  writeCount(identity, n);
}

void SettleWrem() {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("резерв закрыт вне проводки");
  const auto owner = readOwner(appFile(kWremOwnerFile));
  if (!owner || !sameFolder(owner->db, g().PathBaza) || owner->id != Owner::Id::Valid) return;
  settle(owner->identity);
}

bool WremInPlace() { return fs::exists(appFile(kWremFile)); }

}  // namespace core

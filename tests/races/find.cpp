// The race points of a reader: its sound run driven once with every read, write and take
// of the lock recorded, each read and write with the hold it was made in.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/lock_hook.h"
#include "core/records/settings02.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/write_observer.h"
#include "shell/curs.h"
#include "shell/rekvisit.h"
#include "shell/sklad_nam.h"
#include "tests/damage/files.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

struct Access {
  std::string file;
  std::size_t size = 0;
  std::int64_t first = 1, count = 0;  // records from 1
  fs::WriteKind kind = fs::WriteKind::Records;
  int take = 0;       // takes of the lock before it
  bool held = false;  // made while this program held the lock (in hold `take`)
};

struct Log {
  std::string baza;
  damage_test::Day* day = nullptr;
  int takes = 0;
  std::vector<Access> reads, writes;
  std::map<int, Files> beforeTake;
};

Log& log() {
  static Log l;
  return l;
}

std::string nameIn(const std::string& path) { return nameInFolder(log().baza, path); }

void onRead(const std::string& path, std::size_t size, std::int64_t first, std::int64_t count, bool) {
  Log& l = log();
  if (std::string f = nameIn(path); dataFile(f))
    l.reads.push_back({std::move(f), size, first, count, fs::WriteKind::Records, l.takes,
                       core::PostingLock::heldByThisProgram()});
}

void onWrite(const std::string& path, std::size_t size, std::int64_t first, std::int64_t count, fs::WriteKind kind) {
  Log& l = log();
  if (std::string f = nameIn(path); dataFile(f))
    l.writes.push_back({std::move(f), size, first, count, kind, l.takes, core::PostingLock::heldByThisProgram()});
}

void onTake() {
  Log& l = log();
  ++l.takes;
  if (l.day) l.beforeTake[l.takes] = l.day->data();
}

// A free slot its file's program leaves with more than zeros in it: a certificate's goods
// link freed keeps its own number, its certificate code 0. A window that fills a free slot
// looks for one afresh under its hold; what it read of the slot before is nothing it keeps.
struct FreeMark {
  const char* file;
  const char* field;  // zero in a free slot
};
constexpr FreeMark kFreeMarks[] = {{"TowSert2.dat", "Sert"}};

bool freeSlot(const DataFile& t, const std::string& file, std::string_view bytes) {
  for (const FreeMark& m : kFreeMarks) {
    if (file != m.file) continue;
    for (const rec::FieldInfo& f : t.fields)
      if (f.name == m.field && f.offset + f.width <= bytes.size()) {
        const std::string_view mark = bytes.substr(f.offset, f.width);
        return std::all_of(mark.begin(), mark.end(), [](char c) { return c == 0; });
      }
  }
  return false;
}

// The record holds data: not all zero, nor a free slot as its file's program leaves one.
bool holdsData(const Files& files, const std::string& file, std::size_t record, const DataFile& t) {
  const std::size_t size = t.recordSize;
  const auto it = files.find("baza/" + file);
  if (it == files.end() || record * size > it->second.size()) return false;
  const std::string_view rec = std::string_view(it->second).substr((record - 1) * size, size);
  return std::any_of(rec.begin(), rec.end(), [](char c) { return c != 0; }) && !freeSlot(t, file, rec);
}

// Whether record `record` of `file` in `a` is nowhere in the file in `b` (at a record's
// place): the write between them changed it, wherever the write put the others.
bool changed(const Files& a, const Files& b, const std::string& file, std::size_t record, std::size_t size) {
  const auto ia = a.find("baza/" + file);
  if (ia == a.end() || record * size > ia->second.size()) return false;
  const auto ib = b.find("baza/" + file);
  if (ib == b.end()) return true;
  for (std::size_t at = 0; at + size <= ib->second.size(); at += size)
    if (ib->second.compare(at, size, ia->second, (record - 1) * size, size) == 0) return false;
  return true;
}

}  // namespace

void startWorkstation(damage_test::Day& day) {
  // The database holds the requisites the day's workstation is connected with.
  if (!fixtures::Db::exists(day.path("Rekw2.dat"))) {
    const auto& firms = core::g().FirmRekw;
    day.db.put<rec::Rekvisit>("Rekw2.dat", {firms[1], firms[2]});
  }
  // As the start reads them, in its order: the requisites, the current rate, the
  // warehouses (a warehouse file that cannot be read is the start's to tell).
  shell::loadRequisites();
  shell::takeCurrentRate();
  try {
    shell::loadWarehouses();
  } catch (const base::VbError&) {
  }
}

std::string withoutFolder(const damage_test::Day& day, std::string text) {
  const std::string& root = day.db.root();
  for (std::size_t at; !root.empty() && (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "<>");
  return text;
}

std::string nameOf(const Point& p) {
  return "hold " + std::to_string(p.hold) + ", " + p.file + " record " + std::to_string(p.record) +
         (p.whole ? " (the file replaced or removed whole)" : "") + (p.holdsData ? "" : " (an empty slot)");
}

const std::vector<LastWriterWins>& lastWriterWins() {
  static const std::vector<LastWriterWins> all = {
      {"Konfig2.dat",
       "the non-standard price tag window's place and size on the screen, stored as its user last left it on "
       "any workstation: nothing read from it is written into another record, and a place written over loses "
       "no data"},
  };
  return all;
}

bool isLastWriterWins(const std::string& file) {
  for (const LastWriterWins& l : lastWriterWins()) {
    const std::string_view name = l.file;
    if (file == name || (name.back() == '.' && file.rfind(name, 0) == 0)) return true;
  }
  return false;
}

Sound findRaces(const Reader& r) {
  Sound out;
  {
    damage_test::Day day;
    if (r.prepare) r.prepare(day);
    damage_test::Shown shown;
    damage_test::Driving d(day, shown);
    Log& l = log();
    l = {};
    l.baza = fs::resolve(day.db.baza());
    l.day = &day;
    fs::setReadObserver(onRead);
    fs::setWriteObserver(onWrite);
    core::setTakeHook(onTake);
    startWorkstation(day);
    damage_test::run(r, d);
    core::setTakeHook(nullptr);
    fs::setWriteObserver(nullptr);
    fs::setReadObserver(nullptr);
    l.day = nullptr;
    out.takes = l.takes;
    out.beforeTake = std::move(l.beforeTake);
    out.after = day.data();
    for (const std::string& m : shown.messages) out.messages.push_back(withoutFolder(day, m));
    out.escaped = shown.escaped;
  }
  const Log& l = log();
  // A write of the database folder with the lock not held: another workstation may write
  // the same file at the same time, whatever the window read. A fault by itself, unless the
  // file is one a window may write last-writer-wins.
  for (const Access& w : l.writes) {
    if (w.held || isLastWriterWins(w.file)) continue;
    const std::string what = w.file + (w.kind == fs::WriteKind::Removed    ? " removed"
                                       : w.kind == fs::WriteKind::Replaced ? " replaced whole"
                                       : w.kind == fs::WriteKind::Created  ? " created"
                                                                           : " record " + std::to_string(w.first)) +
                             " after take " + std::to_string(w.take);
    if (std::find(out.unheld.begin(), out.unheld.end(), what) == out.unheld.end()) out.unheld.push_back(what);
  }
  // Every record written in a hold and read before its take, by hold and file (a write
  // outside any hold is a fault of its own, above).
  struct Found {
    std::vector<std::int64_t> records;
    bool whole = false;
    std::size_t size = 0;
    std::set<std::int64_t> inPlace;  // written by record, where they stand
  };
  std::map<std::pair<int, std::string>, Found> found;
  for (const Access& w : l.writes) {
    // (A file or folder created holds nothing read before: what is written into it is.)
    if (!w.held || w.take < 1 || w.kind == fs::WriteKind::Created) continue;
    const int k = w.take;
    std::vector<const Access*> before;
    for (const Access& rd : l.reads)
      if (rd.file == w.file && rd.take < k) before.push_back(&rd);
    if (before.empty()) continue;
    const DataFile* t = damage_test::files::typeOf(w.file);
    // A whole-file read of bytes (record size 0) read every record of the file there was.
    const auto sizeOf = [&](const Access& a) { return a.size != 0 ? a.size : t ? t->recordSize : w.size; };
    const auto records = [&](const Access& a) {
      return a.size != 0 ? a.count : static_cast<std::int64_t>(a.count / std::max<std::size_t>(1, sizeOf(a)));
    };
    Found& f = found[{k, w.file}];
    if (w.kind == fs::WriteKind::Records) {
      f.size = w.size;
      for (std::int64_t n = w.first; n < w.first + w.count; ++n)
        if (std::any_of(before.begin(), before.end(),
                        [&](const Access* a) { return n >= a->first && n < a->first + records(*a); })) {
          f.records.push_back(n);
          f.inPlace.insert(n);
        }
    } else {
      // A file replaced or removed whole: every record read of it before. A record file
      // rewritten whole writes its records (those the window did not change as it read
      // them under the hold); a file removed, or replaced by another (a stored note's),
      // is the file itself.
      f.whole = f.whole || w.kind == fs::WriteKind::Removed || w.size == 0;
      for (const Access* a : before) {
        f.size = sizeOf(*a);
        for (std::int64_t n = a->first; n < a->first + records(*a); ++n) f.records.push_back(n);
      }
    }
  }
  for (auto& [key, f] : found) {
    const auto& [k, file] = key;
    if (f.records.empty()) continue;
    const DataFile* t = damage_test::files::typeOf(file);
    if (!t || t->recordSize != f.size) {
      out.unknown.push_back(file + " (records of " + std::to_string(f.size) + " bytes" +
                            (t ? ", its type's of " + std::to_string(t->recordSize) : std::string()) + "), hold " +
                            std::to_string(k));
      continue;
    }
    std::sort(f.records.begin(), f.records.end());
    f.records.erase(std::unique(f.records.begin(), f.records.end()), f.records.end());
    const Files& before = out.beforeTake[k];
    // The records: every one holding data that the write carries from what the window read
    // (each record it writes in place, each record of a file it rewrites whole), the sound
    // run's change of it or none; where none holds data, the first (an empty slot the
    // window fills).
    std::vector<Point> chosen;
    for (const std::int64_t n : f.records) {
      const auto rec = static_cast<std::size_t>(n);
      if (rec <= t->header || !holdsData(before, file, rec, *t)) continue;
      const bool acted = changed(before, out.after, file, rec, t->recordSize) || f.inPlace.count(n) > 0;
      chosen.push_back(Point{k, file, t, rec, f.whole, true, acted});
    }
    if (chosen.empty()) chosen.push_back(Point{k, file, t, static_cast<std::size_t>(f.records.front()), f.whole, false,
                                               false});
    for (Point& p : chosen) out.points.push_back(std::move(p));
  }
  return out;
}

std::string nameInFolder(const std::string& root, const std::string& path) {
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return {};
}

bool dataFile(const std::string& name) {
  return !name.empty() && name != "basa.out" && name.rfind("basa.jrn", 0) != 0 && name.rfind("Rezerv", 0) != 0;
}

}  // namespace races_test

// Beside the table of races: histories of several workstations on one database folder. In
// each round one workstation (A) is driven through a window that writes, picked at random
// (a fixed seed), and the writes of two others (B and C), each driven alone through another
// such window over the same day, are committed into A's folder at the start of a take of
// A's chosen at random: as though B and C had held the lock, written and given it back
// between two holds of A's. A's every read and write is recorded with the hold it was made
// in. A write of A's that stands at the end of its run over a record B or C committed after
// A read it (A's last read of it came before their commit) is a fault, unless it was
// refused (the record is left as they committed it); so is a record A wrote after their
// commit with a field they changed standing as it was before it, even where A read the
// record again in between (written from its first read). Every third round B is A's own
// window, driven on another workstation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/lock.h"
#include "core/lock_hook.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "platform/fs/path.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/write_observer.h"
#include "tests/damage/files.h"
#include "tests/damage/known_faults.h"
#include "tests/races/races.h"

namespace races_test::history {
namespace {

constexpr std::uint64_t kSeed = 20240115;
constexpr int kRounds = 48;

// A small generator of its own: the same histories on every library.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

// What one workstation committed: each file's records by number (from 1) with their bytes,
// or the file whole (its bytes, none for a file removed) where it is of no record type the
// table knows or did not keep its length.
struct Commit {
  std::string by;
  int atTake = 0;  // put in at the start of A's take
  std::map<std::string, std::map<std::size_t, std::string>> records;
  // Each record committed as it was before the commit, in the committing workstation's own
  // day, and in A's folder when the commit is put in.
  std::map<std::string, std::map<std::size_t, std::string>> prior, inA;
  std::map<std::string, std::optional<std::string>> whole;
  std::size_t sizeOf(const std::string& file) const {
    const DataFile* t = damage_test::files::typeOf(file);
    return t ? t->recordSize : 0;
  }
};

// A file of the database folder another workstation's commit carries: not the counts of its
// own journal's reservations (Rezerv/), which are its own.
bool dataName(const std::string& name) { return name.rfind("baza/", 0) == 0 && name.rfind("baza/Rezerv/", 0) != 0; }

// The writes of reader `r` driven alone over its day.
Commit commitOf(const Reader& r) {
  damage_test::Day day;
  if (r.prepare) r.prepare(day);
  damage_test::Shown shown;
  damage_test::Driving d(day, shown);
  startWorkstation(day);
  const Files before = day.data();
  damage_test::run(r, d);
  const Files after = day.data();
  Commit c;
  c.by = r.id;
  std::set<std::string> names;
  for (const Files* f : {&before, &after})
    for (const auto& [name, bytes] : *f)
      if (dataName(name) && bytes != "<dir>") names.insert(name);
  for (const std::string& name : names) {
    const auto b = before.find(name), a = after.find(name);
    if (b != before.end() && a != after.end() && b->second == a->second) continue;
    const std::string file = name.substr(5);
    const std::size_t size = c.sizeOf(file);
    if (b == before.end() || a == after.end() || size == 0 || b->second.size() > a->second.size() ||
        a->second.size() % size != 0) {
      c.whole[file] = a == after.end() ? std::nullopt : std::optional<std::string>(a->second);
      continue;
    }
    for (std::size_t n = 1; n * size <= a->second.size(); ++n) {
      const std::size_t at = (n - 1) * size;
      if (at + size <= b->second.size() && b->second.compare(at, size, a->second, at, size) == 0) continue;
      c.records[file][n] = a->second.substr(at, size);
      c.prior[file][n] = at + size <= b->second.size() ? b->second.substr(at, size) : std::string();
    }
  }
  return c;
}

struct Access {
  std::string file;
  std::size_t size = 0;
  std::int64_t first = 1, count = 0;
  fs::WriteKind kind = fs::WriteKind::Records;
  int take = 0;
  std::size_t seq = 0;
};

struct Log {
  std::string baza;
  damage_test::Day* day = nullptr;
  int takes = 0;
  std::size_t seq = 0;
  std::vector<Access> reads, writes;
  std::vector<Commit>* commits = nullptr;
};

Log& log() {
  static Log l;
  return l;
}

std::string nameIn(const std::string& path) { return nameInFolder(log().baza, path); }

void onRead(const std::string& path, std::size_t size, std::int64_t first, std::int64_t count, bool) {
  Log& l = log();
  if (std::string f = nameIn(path); dataFile(f))
    l.reads.push_back({std::move(f), size, first, count, fs::WriteKind::Records, l.takes, l.seq++});
}

void onWrite(const std::string& path, std::size_t size, std::int64_t first, std::int64_t count, fs::WriteKind kind) {
  Log& l = log();
  if (std::string f = nameIn(path); dataFile(f))
    l.writes.push_back({std::move(f), size, first, count, kind, l.takes, l.seq++});
}

// At the start of each take, the commits of the other workstations due then, written raw
// into the database folder as another program would.
void putIn(Commit& c, damage_test::Day& day) {
  for (const auto& [file, bytes] : c.whole) {
    if (bytes) {
      fixtures::Db::writeBytes(day.path(file), *bytes);
    } else {
      std::error_code ec;
      std::filesystem::remove(day.path(file), ec);
    }
  }
  for (const auto& [file, records] : c.records) {
    std::string now = fixtures::Db::readBytes(day.path(file));
    const std::size_t size = c.sizeOf(file);
    for (const auto& [n, bytes] : records) {
      c.inA[file][n] = now.size() >= n * size ? now.substr((n - 1) * size, size) : std::string();
      if (now.size() < n * size) now.resize(n * size, '\0');
      now.replace((n - 1) * size, size, bytes);
    }
    fixtures::Db::writeBytes(day.path(file), now);
  }
}

void onTake() {
  Log& l = log();
  ++l.takes;
  if (!l.commits || !l.day) return;
  for (Commit& c : *l.commits)
    if (c.atTake == l.takes) putIn(c, *l.day);
}

// A's run with the commits put in; the database folder after it.
Files runWith(const Reader& a, std::vector<Commit>* commits) {
  damage_test::Day day;
  if (a.prepare) a.prepare(day);
  damage_test::Shown shown;
  damage_test::Driving d(day, shown);
  Log& l = log();
  l = {};
  l.baza = fs::resolve(day.db.baza());
  l.day = &day;
  l.commits = commits;
  // A commit due at take 0 is made before the workstation starts: A runs over it from the
  // start.
  if (commits)
    for (Commit& c : *commits)
      if (c.atTake == 0) putIn(c, day);
  fs::setReadObserver(onRead);
  fs::setWriteObserver(onWrite);
  core::setTakeHook(onTake);
  startWorkstation(day);
  damage_test::run(a, d);
  core::setTakeHook(nullptr);
  fs::setWriteObserver(nullptr);
  fs::setReadObserver(nullptr);
  l.day = nullptr;
  l.commits = nullptr;
  return day.data();
}

// Whether a write or read covers record `n` (from 1; 0 the file whole) of records of `size`
// bytes: a file written or read whole as bytes, replaced or removed covers every record.
bool coversRecord(const Access& a, std::size_t n, std::size_t size) {
  if (n == 0) return true;  // the file whole
  if (a.kind != fs::WriteKind::Records || a.size == 0) return true;  // whole
  const std::int64_t count = a.size == size ? a.count : a.count * static_cast<std::int64_t>(a.size) /
                                                            static_cast<std::int64_t>(std::max<std::size_t>(1, size));
  return static_cast<std::int64_t>(n) >= a.first && static_cast<std::int64_t>(n) < a.first + count;
}

std::vector<const Reader*> writers() {
  std::vector<const Reader*> out;
  for (const Reader* r : tableReaders())
    if (r->kind == damage_test::Kind::Posting) out.push_back(r);
  return out;
}

// Whether commit `c` wrote a record A read before a take (a commit A may race with).
bool touchesWhatARead(const Commit& c, const Log& l) {
  for (const Access& r : l.reads) {
    if (r.take >= l.takes) continue;
    if (c.whole.count(r.file)) return true;
    if (const auto it = c.records.find(r.file); it != c.records.end())
      for (const auto& [n, bytes] : it->second)
        if (coversRecord(r, n, c.sizeOf(r.file))) return true;
  }
  return false;
}

// Whether field `field` of `file` is a figure the user sets in window `a` (usersOwnFigures).
bool usersOwn(const Reader& a, const std::string& file, std::string_view field) {
  const std::string own = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  for (const UsersOwnFigure& f : usersOwnFigures()) {
    const std::string_view declared = f.file;
    if (std::string_view(a.id) == f.reader && field == f.field &&
        (own == declared || (declared.back() == '.' && own.rfind(declared, 0) == 0)))
      return true;
  }
  return false;
}

// A's run with `commits` put in, and every write of it that stands over a record one of
// them committed after A read it (A's last read of it before the commit), told.
// `alone`: the database folder after A's run with no commit put in, where it was driven
// so already.
std::vector<std::string> historyFaults(const Reader& a, std::vector<Commit>& commits, const Files* alone = nullptr) {
  const Files solo = alone ? *alone : runWith(a, nullptr);
  const Files after = runWith(a, &commits);
  const Log l = log();  // kept: a run from the start below starts a log of its own
  std::string story = std::string(a.id) + ", with";
  for (const Commit& c : commits) story += " " + c.by + " committed at take " + std::to_string(c.atTake);
  const auto finalBytes = [&](const std::string& file) -> std::optional<std::string> {
    const auto it = after.find("baza/" + file);
    return it == after.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  std::vector<std::string> out;
  for (const Access& w : l.writes)
    for (const Commit& c : commits) {
      if (c.atTake > w.take || w.kind == fs::WriteKind::Created) continue;
      // A read of the record before the commit, and none after it before the write.
      const auto readBefore = [&](std::size_t n, std::size_t size) {
        bool before = false, since = false;
        for (const Access& r : l.reads) {
          if (r.file != w.file || r.seq > w.seq || !coversRecord(r, n, size)) continue;
          (r.take < c.atTake ? before : since) = true;
        }
        return before && !since;
      };
      std::string fault;
      if (const auto whole = c.whole.find(w.file); whole != c.whole.end()) {
        if (readBefore(0, 0) && finalBytes(w.file) != whole->second)
          fault = w.file + " (written whole by " + c.by + ")";
      } else if (const auto recs = c.records.find(w.file); recs != c.records.end()) {
        const std::size_t size = c.sizeOf(w.file);
        const std::optional<std::string> now = finalBytes(w.file);
        for (const auto& [n, bytes] : recs->second) {
          if (!coversRecord(w, n, size) || !readBefore(n, size)) continue;
          const bool kept = now && now->size() >= n * size && now->compare((n - 1) * size, size, bytes) == 0;
          if (!kept) {
            fault = w.file + " record " + std::to_string(n) + " (committed by " + c.by + ")";
            break;
          }
        }
      }
      if (fault.empty()) continue;
      fault = story + ": " + a.id + " wrote in hold " + std::to_string(w.take) + " over " + fault +
              ", which it had read before the commit and not since";
      if (std::find(out.begin(), out.end(), fault) == out.end()) out.push_back(fault);
    }
  // A write made from a value read before another's commit, whether or not the record was
  // read again since: in a record A wrote after the commit, a field the commit changed
  // stands at the end as it was before the commit (as A read it first), or as A's run with
  // no commit leaves it (A wrote it as though the commit had not been made: paired with
  // itself, a window that writes from its first read writes what the other did, and the
  // other's write is lost in it). A figure the user sets in the window (usersOwnFigures) is
  // the window's own.
  std::optional<Files> fromTheStart;
  for (const Commit& c : commits)
    for (const auto& [file, records] : c.records) {
      const DataFile* t = damage_test::files::typeOf(file);
      const std::optional<std::string> now = finalBytes(file);
      if (!t || !now) continue;
      const std::size_t size = t->recordSize;
      for (const auto& [n, committed] : records) {
        const auto prior = c.prior.find(file), inA = c.inA.find(file);
        if (prior == c.prior.end() || inA == c.inA.end() || !prior->second.count(n) || !inA->second.count(n)) continue;
        const std::string& before = prior->second.at(n);
        if (before.size() != size || inA->second.at(n) != before || now->size() < n * size) continue;
        const std::string last = now->substr((n - 1) * size, size);
        const bool writtenSince = std::any_of(l.writes.begin(), l.writes.end(), [&](const Access& w) {
          return w.file == file && w.take >= c.atTake && w.kind != fs::WriteKind::Created && coversRecord(w, n, size);
        });
        if (!writtenSince) continue;
        const auto soloFile = solo.find("baza/" + file);
        const std::string alone1 = soloFile != solo.end() && soloFile->second.size() >= n * size
                                       ? soloFile->second.substr((n - 1) * size, size)
                                       : std::string();
        for (const rec::FieldInfo& f : t->fields) {
          if (f.name.empty() || f.offset + f.width > size || usersOwn(a, file, f.name)) continue;
          const bool changedByCommit = before.compare(f.offset, f.width, committed, f.offset, f.width) != 0;
          const bool asBefore = last.compare(f.offset, f.width, before, f.offset, f.width) == 0;
          const bool asAlone = alone1.size() == size && last.compare(f.offset, f.width, alone1, f.offset, f.width) == 0;
          if (!changedByCommit || (!asBefore && !asAlone)) continue;
          // As A's run over the commit from the start writes it, the field is A's rule over
          // the other's data (a flag set that the other set too), not a lost write.
          if (!fromTheStart) {
            std::vector<Commit> atStart = commits;
            for (Commit& s : atStart) s.atTake = 0;
            fromTheStart = runWith(a, &atStart);
          }
          const auto early = fromTheStart->find("baza/" + file);
          if (early != fromTheStart->end() && early->second.size() >= n * size &&
              early->second.compare((n - 1) * size + f.offset, f.width, last, f.offset, f.width) == 0)
            continue;
          const std::string fault = story + ": " + a.id + " wrote " + file + " record " + std::to_string(n) + " with " +
                                    std::string(f.name) + " as it was before " + c.by +
                                    "'s commit: written from a value read before the commit";
          if (std::find(out.begin(), out.end(), fault) == out.end()) out.push_back(fault);
          break;
        }
      }
    }
  return out;
}

class History : public ::testing::TestWithParam<int> {};

TEST_P(History, NoWriteStandsOverWhatAnotherWorkstationCommittedAfterItWasRead) {
  const std::vector<const Reader*> all = writers();
  ASSERT_GE(all.size(), 3u);
  Random rnd{kSeed + static_cast<std::uint64_t>(GetParam()) * 7919};
  for (int i = 0; i < 3; ++i) rnd.next();
  // A: a window that takes the lock at least once.
  const Reader* a = nullptr;
  int takes = 0;
  Files aloneAfter;
  for (int tries = 0; tries < 8 && !a; ++tries) {
    const Reader* r = all[rnd.below(all.size())];
    aloneAfter = runWith(*r, nullptr);
    if (log().takes >= 1) {
      a = r;
      takes = log().takes;
    }
  }
  ASSERT_NE(a, nullptr) << "no window of the round takes the lock";
  const Log alone = log();
  // B and C: windows of other workstations, those that write what A read before a take of
  // its sought first among a few drawn.
  // Every third round the first of them is A's own window on another workstation.
  std::vector<Commit> commits;
  if (GetParam() % 3 == 0) {
    Commit c = commitOf(*a);
    c.atTake = 1 + static_cast<int>(rnd.below(static_cast<std::size_t>(takes)));
    commits.push_back(std::move(c));
  }
  for (int tries = 0; commits.size() < 2 && tries < 12; ++tries) {
    const Reader* o = all[rnd.below(all.size())];
    if (!commits.empty() && commits.front().by == o->id) continue;
    Commit c = commitOf(*o);
    if (tries < 8 && !touchesWhatARead(c, alone)) continue;
    c.atTake = 1 + static_cast<int>(rnd.below(static_cast<std::size_t>(takes)));
    commits.push_back(std::move(c));
  }
  ASSERT_FALSE(commits.empty());
  const std::vector<std::string> faults = historyFaults(*a, commits, &aloneAfter);
  std::cout << "history " << GetParam() << ": " << a->id << ", with";
  for (const Commit& c : commits) std::cout << " " << c.by << " committed at take " << c.atTake;
  std::cout << "\n";
  for (const std::string& f : faults) damage_test::tellFault("history", a->id, f);
}

// The history's judgement tried: batch 1 read with no hold and written from what was read,
// its sale price raised by 5.00, in a later hold; the batch card of another workstation
// saved meanwhile, or the same window on another workstation. Built wrong it stands over
// the other's commit: with no read under its hold, or reading the batch again there with
// no check and writing from its first read. Built right (the batch read again under the
// hold and refused, as read, where it changed) it does not.
enum class Reread { Compares, NotAtAll, WithNoCheck };

Reader batchPriceRaised(Reread how) {
  return {"Batch", "Карточка партии", damage_test::Kind::Posting, [how](damage_test::Driving& d) {
            const fs::RecordFile<rec::Partija> file(d.day.path("Sklad4.dat"));
            rec::Partija read = file.read(1);
            core::PostingLock lock;
            if (!lock.take()) return;
            if (how != Reread::NotAtAll) {
              const rec::Partija now = file.read(1);
              if (how == Reread::Compares && now.raw != read.raw) {
                lock.abandon();
                return;
              }
            }
            read.ZenOtp = read.ZenOtp + fixtures::money(5);
            file.write(1, read);
            if (!lock.release()) ui::msgBox(lock.error());
          }};
}

TEST(HistoryJudge, AWriteOverAnotherWorkstationsCommitFails) {
  const Reader* card = nullptr;
  for (const Reader* r : tableReaders())
    if (std::string(r->id) == "BatchCardSave") card = r;
  ASSERT_NE(card, nullptr);
  for (const Reread how : {Reread::Compares, Reread::NotAtAll, Reread::WithNoCheck}) {
    const Reader a = batchPriceRaised(how);
    // The batch card saved meanwhile, and the same window on another workstation.
    for (const bool itself : {false, true}) {
      std::vector<Commit> commits{commitOf(itself ? a : *card)};
      commits[0].atTake = 1;
      ASSERT_TRUE(commits[0].records.count("Sklad4.dat"));
      const std::vector<std::string> faults = historyFaults(a, commits);
      EXPECT_EQ(faults.empty(), how == Reread::Compares)
          << static_cast<int>(how) << (itself ? " with itself: " : " with the card: ")
          << (faults.empty() ? "no fault" : faults.front());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, History, ::testing::Range(0, kRounds));

}  // namespace
}  // namespace races_test::history

// What each reader reads: its sound run driven once with the file layer telling every
// record read, and of each file read the record the table damages (table.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/record_file.h"
#include "tests/damage/files.h"
#include "tests/damage/table.h"

namespace damage_test {
namespace {

// One report from the file layer. The records run from first up to but not including first +
// count, and size is the length of one record in bytes. The phase is copied in when the report
// comes, so a later setPhase leaves it as it was.
struct Seen {
  std::string file;
  std::size_t size;
  std::int64_t first, count;  // records from 1
  bool whole;
  Phase phase;
};

// What observe writes to and findReads takes from. The observer is a plain function with no
// context argument, so this state has to be reachable without one. Both roots must be set before
// the observer is, as nameOf matches paths against them.
struct Log {
  std::string baza, app;
  Phase phase = Phase::Window;
  std::vector<Seen> seen;
};

Log& log() {
  static Log l;
  return l;
}

// A file of the database folder by its name there, one of the program folder as
// "app/<name>"; empty for one of neither.
std::string nameOf(const std::string& path) {
  const Log& l = log();
  // With a root of "/t/db", "/t/db/a.dat" gives "a.dat", while "/t/db2/a.dat" fails on the check
  // for a slash right after the root. The database folder is tried first, so its name wins where
  // both roots match.
  for (const auto& [root, prefix] : {std::pair{l.baza, ""}, std::pair{l.app, "app/"}})
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
      return prefix + path.substr(root.size() + 1);
  return {};
}

void observe(const std::string& path, std::size_t size, std::int64_t first, std::int64_t count, bool whole) {
  Log& l = log();
  // A whole-file read of bytes (size 0) reads no record the table damages.
  if (size == 0) return;
  // Files outside both folders get an empty name and are dropped here.
  if (std::string f = nameOf(path); !f.empty()) l.seen.push_back({std::move(f), size, first, count, whole, l.phase});
}

// Whether record k, counted from 0, is worth damaging. The first t.header records are refused, as
// is a record cut off by the end of the file: at 100 bytes a record and 250 bytes in all, k = 1
// fits and k = 2 does not. A record of zero bytes alone counts as empty.
bool holdsData(const std::string& bytes, std::size_t k, const DataFile& t) {
  if (k < t.header || (k + 1) * t.recordSize > bytes.size()) return false;
  const auto rec = bytes.begin() + static_cast<std::ptrdiff_t>(k * t.recordSize);
  return std::any_of(rec, rec + static_cast<std::ptrdiff_t>(t.recordSize), [](char c) { return c != 0; });
}

// k counts from 0 and the reports from 1: with first 3 and count 3, k = 4 is record 5 and is
// covered, k = 5 is not.
bool covers(const Seen& s, std::size_t k) {
  const auto n = static_cast<std::int64_t>(k) + 1;
  return n >= s.first && n < s.first + s.count;
}

}  // namespace

void setPhase(Phase p) { log().phase = p; }

// A rebuild changes the size or the time, and so makes the kept reads stale. An empty stamp, when
// stat fails, turns keeping off in readsOf.
std::string programStamp() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return {};
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::string programPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// FNV-1a over 64 bits, wrapping on overflow. Passing an earlier result as h chains several strings
// into one hash, and an empty string returns h unchanged. The bytes are taken as unsigned so that
// those above 0x7F are not sign-extended.
std::uint64_t fnv(std::string_view s, std::uint64_t h) {
  for (const unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

std::uint64_t textsHash(const Day& day, const Shown& shown) {
  std::uint64_t h = fnv("");
  const std::string& root = day.db.root();
  for (std::string t : shown.texts) {
    // The day's root folder becomes "<>", so the hash does not depend on where that folder lies.
    // An empty root must be skipped: find would match it at 0 each time and the loop would not
    // end.
    for (std::size_t at; !root.empty() && (at = t.find(root)) != std::string::npos;) t.replace(at, root.size(), "<>");
    // The newline hashed ahead of each text keeps the boundaries: "ab", "c" and "a", "bc" give
    // different hashes.
    h = fnv(t, fnv("\n", h));
  }
  return h;
}

// Hashes the figures with their numbers blurred, so that a changed value keeps the shape and a
// changed word breaks it. "Total: 1 234,50 kg" and "Total: 7 kg" both become "Total:#kg", the
// blanks around the number going into its run.
std::uint64_t figureShape(const Day& day, const Shown& shown) {
  std::uint64_t h = fnv("");
  const std::string& root = day.db.root();
  for (std::string t : shown.figures) {
    for (std::size_t at; !root.empty() && (at = t.find(root)) != std::string::npos;) t.replace(at, root.size(), "<>");
    // Each run of digits, points, minuses and blanks that holds a digit as one mark.
    std::string words, run;
    bool digit = false;
    const auto endRun = [&] {
      words += digit ? std::string("#") : run;
      run.clear();
      digit = false;
    };
    for (const char c : t) {
      const bool isDigit = c >= '0' && c <= '9';
      // The bytes C2 A0 are the no-break space in UTF-8, so a number grouped with it stays one
      // run.
      if (isDigit || c == '.' || c == ',' || c == '-' || c == ' ' || c == '\xA0' || c == '\xC2') {
        run += c;
        digit = digit || isDigit;
      } else {
        endRun();
        words += c;
      }
    }
    // Without this a text that ends in a number would lose it.
    endRun();
    h = fnv(words, fnv("\n", h));
  }
  return h;
}

std::map<std::string, std::uint64_t> filesHash(const std::map<std::string, std::string>& data) {
  std::map<std::string, std::uint64_t> out;
  for (const auto& [name, bytes] : data) out.emplace(name, fnv(bytes));
  return out;
}

std::map<std::string, std::uint64_t> filesHash(const Day& day) { return filesHash(day.data()); }

namespace {

// Drives the reader on one sound day to log its reads and keep its results, then chooses for each
// file one record to damage. A file gets no entry in reads if its type is unknown, its record size
// differs, it has no field to damage or no record with data was read.
Found findReads(const Reader& r) {
  std::vector<Seen> seen;
  std::uint64_t soundTexts = 0;
  std::map<std::string, std::uint64_t> soundFiles, soundSettings;
  Numbers soundNumbers, soundCells, soundTotals;
  std::uint64_t shape = 0;
  {
    Day day;
    // Runs before the observer is set, so the reads of the preparation are not logged as the
    // reader's.
    if (r.prepare) r.prepare(day);
    Shown shown;
    Driving d(day, shown);
    Log& l = log();
    // Drops what an earlier reader left and puts the phase back to Window.
    l = {};
    l.baza = fs::resolve(day.db.baza());
    l.app = fs::resolve(day.db.app());
    fs::setReadObserver(observe);
    run(r, d);
    // Taken off before the results are hashed, so that reading the files for that adds nothing to
    // the log.
    fs::setReadObserver(nullptr);
    seen = std::move(l.seen);
    soundTexts = textsHash(day, shown);
    soundFiles = filesHash(day);
    soundSettings = filesHash(day.settings());
    soundNumbers = numbersOf(day, shown);
    soundCells = cellNumbersOf(day, shown);
    Shown figures;
    // numbersOf is given the figures as texts, so the totals hold the numbers of the figures
    // alone.
    figures.texts = shown.figures;
    soundTotals = numbersOf(day, figures);
    shape = figureShape(day, shown);
  }
  // The files as the sound day holds them before the reader runs.
  Day fresh;
  // The run may have changed the first day's files, so the record is chosen from a second day,
  // prepared alike but not run.
  if (r.prepare) r.prepare(fresh);

  Found out;
  out.texts = soundTexts;
  out.files = std::move(soundFiles);
  out.settings = std::move(soundSettings);
  out.numbers = std::move(soundNumbers);
  out.cells = std::move(soundCells);
  out.totals = std::move(soundTotals);
  out.figureShape = shape;
  std::vector<std::string> files;
  for (const Seen& s : seen)
    if (std::find(files.begin(), files.end(), s.file) == files.end()) files.push_back(s.file);
  for (const std::string& file : files) {
    const DataFile* t = files::typeOf(file);
    std::size_t size = 0;
    for (const Seen& s : seen)
      if (s.file == file) size = s.size;
    if (!t || t->recordSize != size) {
      out.unknown.push_back(file + " (records of " + std::to_string(size) + " bytes" +
                            (t ? ", its type's of " + std::to_string(t->recordSize) : std::string()) + ")");
      continue;
    }
    if (std::none_of(t->fields.begin(), t->fields.end(), damagedFigure)) continue;
    const std::string bytes = fixtures::Db::readBytes(fresh.path(file));
    std::optional<std::size_t> chosen;
    // Picks count records from 1. A pick is taken as it stands, without holdsData, and the last
    // one for a file wins.
    for (const Pick& p : r.picks)
      if (file == p.file) chosen = p.record - 1;
    // The first pass skips whole-file reads, the second takes only those. If a file was read whole
    // and record 7 also by itself, 7 is chosen when it holds data, ahead of the first filled
    // record of the whole read.
    for (const bool one : {true, false})
      for (const Seen& s : seen) {
        if (chosen) break;
        if (s.file != file || s.whole == one) continue;
        for (std::int64_t n = s.first; n < s.first + s.count && !chosen; ++n)
          if (holdsData(bytes, static_cast<std::size_t>(n - 1), *t)) chosen = static_cast<std::size_t>(n - 1);
      }
    if (!chosen) continue;
    bool window = false, underLock = false;
    for (const Seen& s : seen) {
      if (s.file != file) continue;
      // The window needs the chosen record itself read in Phase::Window, but under Phase::Ok a
      // read of any record of the file is enough.
      window = window || (s.phase == Phase::Window && covers(s, *chosen));
      underLock = underLock || s.phase == Phase::Ok;
    }
    out.reads.push_back({file, t, *chosen, window && underLock});
  }
  return out;
}

// What the readers read is found once per build of the test program: the first shard
// that finds it keeps it beside the program (<program>.reads, stamped with the program's
// size and time), and the other shards read it from there.
std::string keptReadsPath() {
  const std::string exe = programPath();
  return exe.empty() ? std::string() : exe + ".reads";
}

// The kept reads: "reader <id>", then "read <record> <window> <file>", "unknown <text>",
// "texts <hash>", "file <hash> <name>", "setting <hash> <name>", "number <n> <value>",
// "cell <n> <value>", "total <n> <value>" and "shape <hash>" lines of it.
std::map<std::string, Found> readKept(const std::string& path, const std::string& stamp) {
  std::map<std::string, Found> out;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != stamp) return {};
  Found* f = nullptr;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string what;
    l >> what;
    if (what == "reader") {
      std::string id;
      l >> id;
      // Map nodes do not move on insertion, so the pointer stays good while more readers are
      // added.
      f = &out[id];
    } else if (what == "read" && f) {
      Read r;
      int window = 0;
      l >> r.record >> window;
      // Skips the one blank before the name, which getline would otherwise keep.
      l.get();
      std::getline(l, r.file);
      r.type = files::typeOf(r.file);
      r.window = window != 0;
      if (!r.type) return {};
      f->reads.push_back(std::move(r));
    } else if (what == "unknown" && f) {
      l.get();
      std::string u;
      std::getline(l, u);
      f->unknown.push_back(std::move(u));
    } else if (what == "number" && f) {
      int n = 0;
      std::string value;
      l >> n >> value;
      f->numbers[value] = n;
    } else if (what == "cell" && f) {
      int n = 0;
      std::string value;
      l >> n >> value;
      f->cells[value] = n;
    } else if (what == "total" && f) {
      int n = 0;
      std::string value;
      l >> n >> value;
      f->totals[value] = n;
    } else if (what == "shape" && f) {
      l >> f->figureShape;
    } else if (what == "texts" && f) {
      l >> f->texts;
    } else if (what == "file" && f) {
      std::uint64_t h = 0;
      l >> h;
      l.get();
      std::string name;
      std::getline(l, name);
      f->files[name] = h;
    } else if (what == "setting" && f) {
      std::uint64_t h = 0;
      l >> h;
      l.get();
      std::string name;
      std::getline(l, name);
      f->settings[name] = h;
    } else if (what == "end") {
      return out;
    }
  }
  return {};  // cut short: found again
}

// Writes to a name of this process's own and renames it into place, so the final path never shows
// a half-written file. The inner block closes the stream first, so everything is flushed before
// the rename.
void keep(const std::string& path, const std::string& stamp, const std::map<std::string, Found>& all) {
  const std::string tmp = path + "." + std::to_string(::getpid());
  {
    std::ofstream out(tmp);
    out << stamp << "\n";
    for (const auto& [id, f] : all) {
      out << "reader " << id << "\n";
      for (const Read& r : f.reads) out << "read " << r.record << " " << (r.window ? 1 : 0) << " " << r.file << "\n";
      for (const std::string& u : f.unknown) out << "unknown " << u << "\n";
      out << "texts " << f.texts << "\n";
      for (const auto& [name, h] : f.files) out << "file " << h << " " << name << "\n";
      for (const auto& [name, h] : f.settings) out << "setting " << h << " " << name << "\n";
      for (const auto& [value, n] : f.numbers) out << "number " << n << " " << value << "\n";
      for (const auto& [value, n] : f.cells) out << "cell " << n << " " << value << "\n";
      for (const auto& [value, n] : f.totals) out << "total " << n << " " << value << "\n";
      out << "shape " << f.figureShape << "\n";
    }
    out << "end\n";
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace

// The table is built once per process, on the first call. A reader whose id is not in it is driven
// again on each call.
Found readsOf(const Reader& r) {
  static const std::map<std::string, Found> all = [] {
    const std::string path = keptReadsPath(), stamp = programStamp();
    const bool keeping = !path.empty() && !stamp.empty();
    // The shards start together: the first to take the lock finds the reads, the others
    // wait for it and read what it kept, rather than each driving every reader again.
    int lock = -1;
    if (keeping) {
      // If the lock file cannot be opened, lock stays -1 and the work goes on without waiting.
      // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
      // lock.
      lock = ::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
      if (lock >= 0) ::flock(lock, LOCK_EX);
    }
    std::map<std::string, Found> found;
    if (keeping) found = readKept(path, stamp);
    // A count that differs from the readers' discards the kept reads whole and finds them all
    // again.
    if (found.size() != readers().size()) {
      found.clear();
      for (const Reader& each : readers()) found[each.id] = findReads(each);
      if (keeping) keep(path, stamp, found);
    }
    // Comes after keep, so a waiting shard finds the finished file when it gets the lock.
    if (lock >= 0) ::close(lock);  // and with it the lock
    return found;
  }();
  const auto it = all.find(r.id);
  return it == all.end() ? findReads(r) : it->second;
}

}  // namespace damage_test

#include "platform/fs/frame.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/spread_read.h"

namespace fs {
namespace detail {

FrameState* gFrame = nullptr;

namespace {

// A journal may name files up to this length; anything longer is impossible.
constexpr std::int64_t kMaxFileLength = std::int64_t{1} << 50;

// Replacements waiting for the commit at most; more are put in place by batches.
constexpr std::size_t kMaxStaged = 64;

// The write-back of a file's records is started after every so many of its ranges
// written (when they lie apart), for whole pages of this size.
constexpr std::size_t kWriteBackEvery = 32;
constexpr std::int64_t kPage = 4096;

std::string baseName(const std::string& p) {
  const std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string child(const std::string& dir, const std::string& name) {
  std::string out = dir;
  if (out != "/") out.push_back('/');
  out += name;
  return out;
}

std::optional<std::string> realPath(const std::string& p) {
  char buf[PATH_MAX];
  if (::realpath(p.c_str(), buf) == nullptr) return std::nullopt;
  return std::string(buf);
}

bool within(const std::string& path, const std::string& root) {
  return path == root || path.starts_with(root == "/" ? root : root + "/");
}

// Absolute form of `p` with "", "." and ".." components folded, without asking the disk.
std::string normalise(const std::string& p) {
  std::string s = p;
  if (s.empty() || s[0] != '/') {
    char buf[PATH_MAX];
    std::string abs = ::getcwd(buf, sizeof buf) ? buf : "/";
    abs.push_back('/');
    abs += s;
    s = std::move(abs);
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t e = s.find('/', i);
    if (e == std::string::npos) e = s.size();
    std::string comp = s.substr(i, e - i);
    i = e + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(comp));
  }
  std::string out;
  for (const std::string& c : parts) {
    out.push_back('/');
    out += c;
  }
  return out.empty() ? "/" : out;
}

bool lstatOk(const std::string& p, struct stat& st) { return ::lstat(p.c_str(), &st) == 0; }

// lstatOk, answered by the resolve hold when it knows the name (missing, or no link):
// the kind of the file and its size only.
bool lstatHeld(const std::string& p, struct stat& st) {
  const auto held = heldLinkStatus(p);
  if (!held) return lstatOk(p, st);
  if (held->err != 0) {
    errno = held->err;
    return false;
  }
  st = {};
  st.st_mode = held->mode;
  st.st_size = static_cast<off_t>(held->size);
  return true;
}

void fdatasyncOrThrow(int fd, const std::string& p) {
  fault::noteSync();
  if (::fdatasync(fd) != 0 && errno != EINVAL) throwErrno(errno, p);
}

// Sets disjoint byte ranges [start, end).
class Ranges {
 public:
  // The parts of [a, b) not yet in the set, in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> missing(std::int64_t a, std::int64_t b) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    auto it = r_.upper_bound(a);
    if (it != r_.begin()) --it;
    std::int64_t at = a;
    for (; it != r_.end() && it->first < b; ++it) {
      if (it->second <= at) continue;
      if (it->first > at) out.emplace_back(at, it->first);
      at = std::max(at, it->second);
      if (at >= b) break;
    }
    if (at < b) out.emplace_back(at, b);
    return out;
  }
  void add(std::int64_t a, std::int64_t b) {
    if (a >= b) return;
    auto it = r_.upper_bound(a);
    if (it != r_.begin() && std::prev(it)->second >= a) --it;
    while (it != r_.end() && it->first <= b) {
      a = std::min(a, it->first);
      b = std::max(b, it->second);
      it = r_.erase(it);
    }
    r_.emplace(a, b);
  }

 private:
  std::map<std::int64_t, std::int64_t> r_;
};

// Byte ranges of a file with their bytes, disjoint: `put` merges a range with every one it
// overlaps or touches, its own bytes over theirs.
using Spans = std::map<std::int64_t, std::string>;

void put(Spans& spans, std::int64_t offset, const std::uint8_t* data, std::size_t n) {
  std::int64_t start = offset;
  std::int64_t end = offset + static_cast<std::int64_t>(n);
  auto it = spans.upper_bound(start);
  if (it != spans.begin()) {
    auto prev = std::prev(it);
    if (prev->first + static_cast<std::int64_t>(prev->second.size()) >= start) it = prev;
  }
  std::vector<std::pair<std::int64_t, std::string>> merged;
  while (it != spans.end() && it->first <= end) {
    start = std::min(start, it->first);
    end = std::max(end, it->first + static_cast<std::int64_t>(it->second.size()));
    merged.emplace_back(it->first, std::move(it->second));
    it = spans.erase(it);
  }
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  for (const auto& [s, b] : merged) std::memcpy(bytes.data() + (s - start), b.data(), b.size());
  std::memcpy(bytes.data() + (offset - start), data, n);
  spans.emplace(start, std::move(bytes));
}

// The bytes [a, a + n) when one span holds them all.
bool take(const Spans& spans, std::int64_t a, std::size_t n, char* out) {
  auto it = spans.upper_bound(a);
  if (it == spans.begin()) return false;
  --it;
  if (it->first + static_cast<std::int64_t>(it->second.size()) < a + static_cast<std::int64_t>(n)) return false;
  std::memcpy(out, it->second.data() + (a - it->first), n);
  return true;
}

// One file the posting writes records to.
struct Tracked {
  std::string rel;
  bool whole = false;          // its old self is kept whole or it was created: no images
  bool lengthLogged = false;   // its old length is in the journal
  std::int64_t origLen = 0;    // length when the posting first wrote it
  std::int64_t diskLen = 0;    // length on disk now
  std::int64_t len = 0;        // length as the posting sees it
  Ranges imaged;               // ranges whose before-image is in the journal
  Spans chunks;                // writes held back
};

struct Loc {
  std::string key;  // absolute path under the real folder
  std::string rel;  // relative to the folder
};

// A file written whole under a temporary name, to take the place of its target at the
// commit. Its target's old state is in the journal (kept or created).
struct Staged {
  std::string target;  // the path as the posting named it
  std::string tmp;
  Fd fd;
};

}  // namespace

struct FrameState {
  std::string root;       // the folder, real path
  std::string rootGiven;  // the folder as given, normalised
  std::string journalName;
  std::string journalPath;
  Fd journal;
  std::int64_t journalLen = 0;
  bool journalUnflushed = false;  // journal bytes written since its last fdatasync
  bool rootUnflushed = false;     // names made in the folder (the journal, kept files) not yet flushed
  int keptCount = 0;
  std::vector<std::string> keptFiles;     // absolute, in the order kept
  std::map<std::string, Tracked> files;   // by key
  std::set<std::string> preserved;        // keys whose old state the journal restores whole
  std::map<std::string, Fd> dirty;        // files written, to be flushed at the commit
  std::map<std::string, Fd> made;         // files the posting made, open for their records
  std::vector<Fd> retired;                // written files since replaced, removed or renamed
  std::set<std::string> dirtyDirs;        // folders whose entries changed
  std::map<std::string, Staged> staged;   // by key: replacements waiting for their rename
  // Records read from the disk by the posting, by key (frameSeen). A range of a file that
  // the posting has not written to the disk (not yet imaged) holds on the disk what it
  // held when the posting began, and so what was read from it: its before-image is taken
  // from here rather than read again. A file replaced, removed or renamed forgets them.
  std::map<std::string, Spans> seen;
  bool failed = false;
  // The error of the first failed write: the later writes and the commit of the failed
  // posting give it again, so that the user is told the reason and the file.
  std::optional<base::VbError> firstError;
  bool held = false;                      // the frame holds writes in memory

  // Marks the frame failed; called in a handler, keeps the error being handled when it
  // is the first.
  void noteFailure();

  std::optional<Loc> locate(const std::string& p) const;
  void checkUsable() const;
  void append(const std::vector<journal::Entry>& entries);
  void barrier();
  Tracked& track(const Loc& loc, const std::string& p);
  Tracked& track(const Loc& loc, std::int64_t length);
  void flush();
  void unstage(const std::string& key);
  void create(const Loc& loc, const std::string& p);
  std::string keptName();
  void keepFile(const std::string& p, const std::string& keptAbs, bool copy);
  void retire(const std::string& key);
  void commit();
  void discard();
};

namespace {

// Copies a file's bytes to a new file (the kept copy of a file changed in place or on
// a file system without hard links), fsync'd.
void copyBytes(const std::string& from, const std::string& to) {
  Fd src = openOrThrow(from, O_RDONLY);
  struct stat st {};
  if (::fstat(src.get(), &st) != 0) throwErrno(errno, from);
  Fd dst = openOrThrow(to, O_WRONLY | O_CREAT | O_EXCL, true);
  copyContents(src.get(), dst.get(), from, to);
  ::fchmod(dst.get(), st.st_mode & 07777);
  fault::noteSync();
  if (::fsync(dst.get()) != 0) throwErrno(errno, to);
  dst.close();
}

bool isKeptName(const std::string& name, const std::string& journalName) {
  const std::string prefix = journalName + ".";
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 9) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Kept files are numbered from 1 and always removed from the highest down, so the
// first one exists whenever any is left over.
void removeStrayKept(const std::string& root, const std::string& journalName) {
  struct stat st {};
  if (!lstatOk(child(root, journalName + ".1"), st)) return;
  std::vector<std::string> names = listDirectory(root);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
  });
  for (const std::string& n : names)
    if (isKeptName(n, journalName)) {
      heldNameGone(child(root, n));
      ::unlink(child(root, n).c_str());
    }
}

// Temporary copies of an atomic rewrite of `p` left by a writer that died.
void removeStrayTemps(const std::string& p) {
  const std::string dir = parentOf(p);
  std::string prefix = ".";
  prefix += baseName(p);
  prefix += ".tmp";
  for (const std::string& n : listDirectory(dir))
    if (n.starts_with(prefix)) {
      heldNameGone(child(dir, n));
      ::unlink(child(dir, n).c_str());
    }
}

}  // namespace

std::optional<Loc> FrameState::locate(const std::string& p) const {
  const std::string abs = normalise(p);
  std::string rel;
  if (abs.size() > root.size() && within(abs, root)) {
    rel = abs.substr(root == "/" ? 1 : root.size() + 1);
  } else if (abs.size() > rootGiven.size() && within(abs, rootGiven)) {
    rel = abs.substr(rootGiven == "/" ? 1 : rootGiven.size() + 1);
  } else {
    // Another spelling of the folder (a link on the way): ask the disk.
    const auto dir = realPath(parentOf(abs));
    if (!dir || !within(*dir, root)) return std::nullopt;
    rel = *dir == root ? baseName(abs) : dir->substr(root == "/" ? 1 : root.size() + 1) + "/" + baseName(abs);
  }
  // The frame's own files are not the posting's.
  if (rel == journalName || isKeptName(rel, journalName)) return std::nullopt;
  return Loc{child(root, rel), rel};
}

void FrameState::checkUsable() const {
  if (!failed) return;
  if (firstError) throw *firstError;
  throw base::VbError(57, "запись уже не удалась, она отменяется");
}

void FrameState::noteFailure() {
  failed = true;
  if (firstError) return;
  try {
    throw;
  } catch (const base::VbError& e) {
    firstError = e;
  } catch (...) {
  }
}

void FrameState::append(const std::vector<journal::Entry>& entries) {
  if (entries.empty()) return;
  try {
    fault::beforeWrite();
    std::string bytes;
    bool created = false;
    if (!journal.ok()) {
      journal = openOrThrow(journalPath, O_RDWR | O_CREAT | O_EXCL, true);
      bytes = journal::header();
      created = true;
    }
    for (const journal::Entry& e : entries) bytes += journal::encode(e);
    pwriteAll(journal.get(), bytes.data(), bytes.size(), journalLen, journalPath);
    journalLen += static_cast<std::int64_t>(bytes.size());
    journalUnflushed = true;
    if (created) rootUnflushed = true;
  } catch (...) {
    noteFailure();
    throw;
  }
}

// Makes the journal and the names made beside it (the journal itself, the kept old files)
// durable: one fdatasync and one flush of the folder for all that was appended since the
// last time. Runs before anything the journal protects is changed on the disk.
void FrameState::barrier() {
  try {
    if (journalUnflushed) {
      fdatasyncOrThrow(journal.get(), journalPath);
      journalUnflushed = false;
    }
    if (rootUnflushed) {
      fsyncDirectory(root);
      rootUnflushed = false;
    }
  } catch (...) {
    noteFailure();
    throw;
  }
}

Tracked& FrameState::track(const Loc& loc, const std::string& p) {
  auto it = files.find(loc.key);
  if (it != files.end()) return it->second;
  const HeldStatus st = statusOf(p);
  if (st.err != 0) throwErrno(st.err, p);
  if (S_ISDIR(st.mode)) throw base::VbError(75, p);
  return track(loc, st.size);
}

// Begins to follow a file of `length` bytes on the disk (known by the caller).
Tracked& FrameState::track(const Loc& loc, std::int64_t length) {
  auto it = files.find(loc.key);
  if (it != files.end()) return it->second;
  Tracked t;
  t.rel = loc.rel;
  t.whole = preserved.count(loc.key) != 0;
  t.origLen = t.diskLen = t.len = length;
  return files.emplace(loc.key, std::move(t)).first->second;
}

void FrameState::create(const Loc& loc, const std::string& p) {
  if (preserved.count(loc.key) == 0) {
    append({journal::Entry{journal::Kind::Created, loc.rel, {}, 0, {}}});
    preserved.insert(loc.key);
  }
  // The "created" entry durable before the name is made. The records held stay held: a
  // posting given up writes none of them, and another workstation never reads them.
  barrier();
  // Kept open for the records written to it: the flush opens it no second time.
  made[loc.key] = openOrThrow(p, O_RDWR | O_CREAT, true);
  dirtyDirs.insert(parentOf(loc.key));
}

// Writes everything the frame holds, in the order that keeps the posting undoable at
// every step: the before-images of the held records appended to the journal, the journal
// and the kept names made durable (barrier), the records written, and then each staged
// replacement (records written to it included) flushed and renamed over its target. The
// folders of the renames are flushed once each at the commit.
void FrameState::flush() {
  if (!held && staged.empty()) return;
  // Before-images and old lengths first, in one append.
  std::vector<journal::Entry> entries;
  for (auto& [key, t] : files) {
    if (t.chunks.empty() || staged.count(key)) continue;
    Fd& fd = dirty[key];
    if (!fd.ok()) {
      const auto m = made.find(key);
      if (m != made.end()) {
        fd = std::move(m->second);
        made.erase(m);
      } else {
        fd = openOrThrow(key, O_RDWR);
      }
    }
    if (t.whole) continue;
    if (!t.lengthLogged) {
      entries.push_back({journal::Kind::Length, t.rel, {}, t.origLen, {}});
      t.lengthLogged = true;
    }
    const auto known = seen.find(key);
    // The images not among the bytes read before are read from the disk, all in one go.
    std::vector<std::size_t> unread;
    const std::size_t ofFile = entries.size();
    for (const auto& [start, bytes] : t.chunks) {
      const std::int64_t end = std::min(start + static_cast<std::int64_t>(bytes.size()), t.origLen);
      for (auto [a, b] : t.imaged.missing(start, end)) {
        while (a < b) {
          const std::int64_t n = std::min<std::int64_t>(b - a, journal::kMaxImage);
          journal::Entry e{journal::Kind::Image, t.rel, {}, a, std::string(static_cast<std::size_t>(n), '\0')};
          if (!(known != seen.end() && take(known->second, a, e.bytes.size(), e.bytes.data())))
            unread.push_back(entries.size());
          entries.push_back(std::move(e));
          a += n;
        }
      }
      if (start < end) t.imaged.add(start, end);
    }
    if (!unread.empty()) {
      std::vector<Range> ranges;
      for (const std::size_t i : unread)
        ranges.push_back({entries[i].value, reinterpret_cast<std::uint8_t*>(entries[i].bytes.data()), entries[i].bytes.size()});
      const std::int64_t fileEnd = ranges.front().offset + readRanges(fd.get(), ranges, key);
      // What lies past the file's end has no image.
      for (const std::size_t i : unread)
        entries[i].bytes.resize(static_cast<std::size_t>(
            std::clamp<std::int64_t>(fileEnd - entries[i].value, 0, static_cast<std::int64_t>(entries[i].bytes.size()))));
      entries.erase(std::remove_if(entries.begin() + static_cast<std::ptrdiff_t>(ofFile), entries.end(),
                                   [](const journal::Entry& e) { return e.bytes.empty() && e.kind == journal::Kind::Image; }),
                    entries.end());
    }
  }
  append(entries);
  barrier();
  // Then the records: the file of the most scattered ranges first, so that the disk
  // writes its many pages back while the others are written.
  std::vector<std::pair<const std::string*, Tracked*>> order;
  for (auto& [key, t] : files)
    if (!t.chunks.empty()) order.emplace_back(&key, &t);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->chunks.size() > b.second->chunks.size(); });
  try {
    for (const auto& [keyAt, tAt] : order) {
      const std::string& key = *keyAt;
      Tracked& t = *tAt;
      const auto st = staged.find(key);
      const int fd = st != staged.end() ? st->second.fd.get() : dirty[key].get();
      const std::string& at = st != staged.end() ? st->second.tmp : key;
      // The write-back is started as the records are written, so that the disk writes
      // the first pages while the later ones are written and the commit's fsyncs come:
      // every so many ranges lying more than a page apart from each other (each page its
      // own write on the disk anyway), for the pages below the next range, which no later
      // write of the flush touches again. Ranges closer together go in one start at the
      // end, for the disk to write their pages in one.
      std::int64_t started = 0;
      std::size_t since = 0;
      for (auto it = t.chunks.begin(); it != t.chunks.end(); ++it) {
        fault::beforeWrite();
        pwriteAll(fd, it->second.data(), it->second.size(), it->first, at);
        const auto next = std::next(it);
        if (++since < kWriteBackEvery || next == t.chunks.end()) continue;
        const std::int64_t below = next->first / kPage * kPage;
        if (below - started <= static_cast<std::int64_t>(since) * kPage) continue;
        ::sync_file_range(fd, started, below - started, SYNC_FILE_RANGE_WRITE);
        started = below;
        since = 0;
      }
      ::sync_file_range(fd, started, 0, SYNC_FILE_RANGE_WRITE);
      t.chunks.clear();
      t.diskLen = t.len;
    }
    held = false;
    // The staged replacements: each made durable under its temporary name, then renamed
    // into place. A stop between two renames leaves the journal to undo them all.
    for (auto& [key, s] : staged) {
      fault::noteSync();
      if (::fsync(s.fd.get()) != 0) throwErrno(errno, s.tmp);
    }
    while (!staged.empty()) {
      auto it = staged.begin();
      fault::beforeWrite();
      it->second.fd.close();
      if (::rename(it->second.tmp.c_str(), it->second.target.c_str()) != 0) throwErrno(errno, it->second.target);
      dirtyDirs.insert(parentOf(it->first));
      // Another file is under the name now: what the resolve hold knew of it goes.
      heldNameGone(it->second.tmp);
      heldNameMade(it->second.target);
      // Later writes of the name start afresh on the file now in place.
      files.erase(it->first);
      seen.erase(it->first);
      staged.erase(it);
    }
  } catch (...) {
    noteFailure();
    throw;
  }
}

// Gives up the staged replacement of `key`, if any: its temporary file goes.
void FrameState::unstage(const std::string& key) {
  const auto it = staged.find(key);
  if (it == staged.end()) return;
  heldNameGone(it->second.tmp);
  ::unlink(it->second.tmp.c_str());
  staged.erase(it);
}

// A file whose name is about to be replaced, removed or renamed: what was written to it
// is still flushed at the commit, and the next write of the name starts afresh.
void FrameState::retire(const std::string& key) {
  unstage(key);
  files.erase(key);
  seen.erase(key);
  made.erase(key);
  const auto it = dirty.find(key);
  if (it != dirty.end()) {
    retired.push_back(std::move(it->second));
    dirty.erase(it);
  }
  dirtyDirs.insert(parentOf(key));
}

std::string FrameState::keptName() { return journalName + "." + std::to_string(++keptCount); }

void FrameState::keepFile(const std::string& p, const std::string& keptAbs, bool copy) {
  heldNameMade(keptAbs);
  if (!copy && ::link(p.c_str(), keptAbs.c_str()) == 0) {
    keptFiles.push_back(keptAbs);
    rootUnflushed = true;  // made durable by the barrier before the name is replaced
    return;
  }
  if (!copy && errno != EXDEV && errno != EPERM && errno != ENOTSUP && errno != EMLINK && errno != ENOSYS)
    throwErrno(errno, keptAbs);
  copyBytes(p, keptAbs);
  keptFiles.push_back(keptAbs);
  rootUnflushed = true;
}

// The journal once, the files written in place and the replacements (each once), the
// renames, each folder whose names changed once, then the journal's removal: the commit
// point, made durable by the last flush of the folder.
void FrameState::commit() {
  flush();
  for (auto& [key, fd] : dirty) fdatasyncOrThrow(fd.get(), key);
  for (Fd& fd : retired) fdatasyncOrThrow(fd.get(), root);
  // A folder removed since (a folder made and given up) has nothing to sync.
  for (const std::string& d : dirtyDirs) syncFolder(d, true);
  if (!journal.ok()) return;
  fault::beforeWrite();
  journal.close();
  heldNameGone(journalPath);
  if (::unlink(journalPath.c_str()) != 0) throwErrno(errno, journalPath);
  // Committed. A folder that cannot be synced changes nothing of that.
  try {
    fsyncDirectory(root);
  } catch (const base::VbError&) {
  }
}

void FrameState::discard() {
  while (!staged.empty()) unstage(staged.begin()->first);
  files.clear();
  seen.clear();
  made.clear();
  dirty.clear();
  retired.clear();
  held = false;
  if (journal.ok()) {
    try {
      journal.close();
    } catch (...) {
    }
  }
}

// ---- the hooks -------------------------------------------------------------------

std::optional<std::int64_t> frameOpenForWriteImpl(const std::string& p) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  if (!loc) return std::nullopt;
  f.checkUsable();
  auto it = f.files.find(loc->key);
  if (it != f.files.end()) return it->second.len;
  // One look at the file (the resolve hold's answer when it has one).
  const HeldStatus st = statusOf(p);
  if (st.err != 0) {
    if (st.err != ENOENT) throwErrno(st.err, p, true);
    // Made now, under the lock: empty.
    f.create(*loc, p);
    return f.track(*loc, 0).len;
  }
  if (S_ISDIR(st.mode)) throw base::VbError(75, p);
  return f.track(*loc, st.size).len;
}

void frameWriteAtImpl(const std::string& p, std::int64_t offset, const std::uint8_t* data, std::size_t n) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  Tracked& t = f.track(*loc, p);
  put(t.chunks, offset, data, n);
  t.len = std::max(t.len, offset + static_cast<std::int64_t>(n));
  f.held = true;
}

void frameSeenImpl(const std::string& p, std::size_t size, const std::int64_t* records, std::size_t n,
                   const std::uint8_t* bytes) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  // A file whose old self the journal keeps whole needs no before-images.
  if (!loc || f.preserved.count(loc->key)) return;
  Spans& spans = f.seen[loc->key];
  const auto s = static_cast<std::int64_t>(size);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && records[j] == records[j - 1] + 1) ++j;
    put(spans, (records[i] - 1) * s, bytes + i * size, (j - i) * size);
    i = j;
  }
}

namespace {
// What the frame holds for `p`: records not yet written, or a staged replacement (its
// bytes then stand in the temporary file). `disk` is where its written bytes stand.
const Tracked* heldFor(const std::string& p, const std::string** disk = nullptr) {
  const FrameState& f = *gFrame;
  if (!f.held && f.staged.empty()) return nullptr;
  const auto loc = f.locate(p);
  if (!loc) return nullptr;
  const auto it = f.files.find(loc->key);
  if (it == f.files.end()) return nullptr;
  const auto st = f.staged.find(loc->key);
  if (it->second.chunks.empty() && st == f.staged.end()) return nullptr;
  if (disk != nullptr) *disk = st != f.staged.end() ? &st->second.tmp : &p;
  return &it->second;
}

void readHeld(const Tracked& t, const std::string& p, std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (n == 0) return;  // an empty file staged
  std::memset(out, 0, n);
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  const std::int64_t diskEnd = std::min(end, t.diskLen);
  if (diskEnd > offset) {
    Fd fd = openOrThrow(p, O_RDONLY);
    preadAll(fd.get(), out, static_cast<std::size_t>(diskEnd - offset), offset, p);
  }
  auto it = t.chunks.upper_bound(offset);
  if (it != t.chunks.begin()) --it;
  for (; it != t.chunks.end() && it->first < end; ++it) {
    const std::int64_t a = std::max(offset, it->first);
    const std::int64_t b = std::min(end, it->first + static_cast<std::int64_t>(it->second.size()));
    if (a < b) std::memcpy(out + (a - offset), it->second.data() + (a - it->first), static_cast<std::size_t>(b - a));
  }
  // Bytes past the length as the posting sees it read as zeros.
  if (end > t.len) std::memset(out + std::max<std::int64_t>(0, t.len - offset), 0, static_cast<std::size_t>(end - std::max(offset, t.len)));
}
}  // namespace

std::optional<std::int64_t> frameLengthImpl(const std::string& p) {
  const Tracked* t = heldFor(p);
  if (!t) return std::nullopt;
  return t->len;
}

bool frameReadImpl(const std::string& p, std::int64_t offset, std::uint8_t* out, std::size_t n) {
  const std::string* disk = nullptr;
  const Tracked* t = heldFor(p, &disk);
  if (!t) return false;
  readHeld(*t, *disk, offset, out, n);
  return true;
}

std::optional<std::vector<std::uint8_t>> frameReadAllImpl(const std::string& p) {
  const std::string* disk = nullptr;
  const Tracked* t = heldFor(p, &disk);
  if (!t) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(t->len));
  readHeld(*t, *disk, 0, bytes.data(), bytes.size());
  return bytes;
}

void frameBeforeCreateImpl(const std::string& p) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  if (!loc) return;
  // Journalled even in a failed posting: a read creates the file, and the rollback
  // removes it again.
  struct stat st {};
  if (lstatHeld(p, st)) return;
  if (f.preserved.count(loc->key) == 0) {
    f.append({journal::Entry{journal::Kind::Created, loc->rel, {}, 0, {}}});
    f.preserved.insert(loc->key);
  }
  f.dirtyDirs.insert(parentOf(loc->key));
  f.barrier();
}

// A replacement through a temporary file waits for the commit (frameStageImpl): its old
// state goes into the journal now, made durable with the rest before the rename. A
// replacement in place (truncating the file) changes it at once: durable first.
void frameBeforeReplaceImpl(const std::string& p, bool inPlace) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  if (!loc) return;
  f.checkUsable();
  if (inPlace) f.flush();
  f.retire(loc->key);
  if (f.preserved.count(loc->key)) return;
  struct stat st {};
  if (!lstatHeld(p, st)) {
    if (errno != ENOENT) return;  // the operation itself reports it
    f.append({journal::Entry{journal::Kind::Created, loc->rel, {}, 0, {}}});
    f.preserved.insert(loc->key);
    return;
  }
  if (S_ISDIR(st.st_mode)) return;  // the operation fails on a folder
  const std::string kept = f.keptName();
  f.append({journal::Entry{journal::Kind::Kept, loc->rel, kept, 0, {}}});
  f.preserved.insert(loc->key);
  f.keepFile(p, child(f.root, kept), inPlace);
  if (inPlace) f.barrier();
}

void frameBeforeRemoveImpl(const std::string& p) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  if (!loc) return;
  f.checkUsable();
  f.flush();
  struct stat st {};
  if (!lstatHeld(p, st) || S_ISDIR(st.st_mode)) return;  // the removal itself reports it
  f.retire(loc->key);
  if (!f.preserved.count(loc->key)) {
    const std::string kept = f.keptName();
    f.append({journal::Entry{journal::Kind::Kept, loc->rel, kept, 0, {}}});
    f.preserved.insert(loc->key);
    f.keepFile(p, child(f.root, kept), false);
  }
  f.barrier();
}

void frameBeforeRenameImpl(const std::string& from, const std::string& to) {
  FrameState& f = *gFrame;
  const auto lf = f.locate(from);
  const auto lt = f.locate(to);
  if (!lf && !lt) return;
  f.checkUsable();
  f.flush();
  struct stat sf {};
  if (!lstatHeld(from, sf)) return;  // the rename itself reports it
  if (S_ISDIR(sf.st_mode)) {
    // A folder built under a temporary name and renamed into place: only onto a name
    // that is free, and only inside the folder, so that undoing it is a rename back.
    struct stat st {};
    if (!lf || !lt || lstatHeld(to, st)) throw base::VbError(75, "папку нельзя переименовать поверх другого имени во время записи: " + from);
    const std::string prefix = lf->key + "/";
    for (auto it = f.files.begin(); it != f.files.end();) {
      const std::string key = (it++)->first;
      if (key.starts_with(prefix)) f.retire(key);
    }
    f.append({journal::Entry{journal::Kind::MovedDir, lf->rel, lt->rel, 0, {}}});
    f.dirtyDirs.insert(parentOf(lf->key));
    f.dirtyDirs.insert(parentOf(lt->key));
    f.barrier();
    return;
  }
  std::vector<journal::Entry> entries;
  std::vector<std::pair<std::string, std::string>> links;  // file, kept path
  auto keep = [&](const Loc& loc, const std::string& p) {
    const std::string kept = f.keptName();
    entries.push_back({journal::Kind::Kept, loc.rel, kept, 0, {}});
    links.emplace_back(p, child(f.root, kept));
    f.preserved.insert(loc.key);
  };
  if (lf) {
    f.retire(lf->key);
    if (!f.preserved.count(lf->key)) keep(*lf, from);
  }
  if (lt) {
    f.retire(lt->key);
    struct stat st {};
    if (!f.preserved.count(lt->key)) {
      if (!lstatHeld(to, st)) {
        entries.push_back({journal::Kind::Created, lt->rel, {}, 0, {}});
        f.preserved.insert(lt->key);
      } else if (!S_ISDIR(st.st_mode)) {
        keep(*lt, to);
      }
    }
  }
  f.append(entries);
  for (const auto& [p, kept] : links) f.keepFile(p, kept, false);
  f.barrier();
}

void frameBeforeMakeDirectoryImpl(const std::string& p) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(p);
  if (!loc) return;
  f.checkUsable();
  struct stat st {};
  if (lstatHeld(p, st)) return;
  if (!f.preserved.count(loc->key)) {
    f.append({journal::Entry{journal::Kind::MadeDir, loc->rel, {}, 0, {}}});
    f.preserved.insert(loc->key);
  }
  f.dirtyDirs.insert(parentOf(loc->key));
  f.barrier();
}

void frameFlushImpl() { gFrame->flush(); }

bool frameCoversImpl(const std::string& p) { return gFrame->locate(p).has_value(); }

bool frameStageImpl(const std::string& target, const std::string& tmp, Fd& fd) {
  FrameState& f = *gFrame;
  const auto loc = f.locate(target);
  // Only a name whose old state the journal holds waits: the others (a folder in the
  // way, a name that could not be looked at) are renamed by the caller, which reports.
  if (!loc || f.failed || !f.preserved.count(loc->key)) return false;
  const HeldStatus there = statusOf(target);  // the hold's answer: asked before the replacement
  if (there.err == 0 && S_ISDIR(there.mode)) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;
  f.retire(loc->key);
  Tracked t;
  t.rel = loc->rel;
  t.whole = true;
  t.lengthLogged = true;
  t.origLen = t.diskLen = t.len = static_cast<std::int64_t>(st.st_size);
  f.files.emplace(loc->key, std::move(t));
  f.staged.emplace(loc->key, Staged{target, tmp, std::move(fd)});
  f.dirtyDirs.insert(parentOf(loc->key));
  // Each waiting file holds a descriptor: a posting that replaces a great many (a folder
  // copied) puts them in place by batches, within the process's limit of open files.
  if (f.staged.size() >= kMaxStaged) f.flush();
  return true;
}

const std::string& frameRootImpl() { return gFrame->root; }

const std::string& frameOnDiskImpl(const std::string& p) {
  const FrameState& f = *gFrame;
  if (f.staged.empty()) return p;
  const auto loc = f.locate(p);
  if (!loc) return p;
  const auto it = f.staged.find(loc->key);
  return it == f.staged.end() ? p : it->second.tmp;
}

void frameBeforeListImpl() {
  FrameState& f = *gFrame;
  if (f.staged.empty() || f.failed) return;
  try {
    f.flush();
  } catch (const base::VbError&) {
    // The posting is failed (flush marked it): its commit undoes it and tells why.
  }
}

namespace {
thread_local std::optional<base::VbError> gLastRaised;
}

void noteRaised(const base::VbError& e) { gLastRaised = e; }
void forgetRaised() { gLastRaised.reset(); }

void frameFailedImpl(const std::string& p) {
  bool mark = true;
  try {
    mark = gFrame->locate(p).has_value();
  } catch (...) {
  }
  if (!mark) return;
  gFrame->failed = true;
  if (!gFrame->firstError && gLastRaised) gFrame->firstError = gLastRaised;
}

// ---- replaying a journal -----------------------------------------------------------

namespace {

struct Replay {
  std::string root;
  std::string journalName;
  std::map<std::string, Fd> files;
  std::set<std::string> dirs;

  // The absolute path of a journal name, refusing one that leads out of the folder.
  std::string place(const std::string& rel, bool follow) const {
    journal::checkRelative(rel);
    const std::string abs = child(root, rel);
    // The deepest folder on the way that exists must lie inside the folder.
    std::string dir = parentOf(abs);
    std::optional<std::string> real;
    while (!(real = realPath(dir))) {
      if (dir == root || dir.size() <= root.size()) break;
      dir = parentOf(dir);
    }
    if (!real || !within(*real, root)) throw JournalError("журнал называет файл вне своей папки: " + rel);
    struct stat st {};
    if (follow && lstatOk(abs, st) && S_ISLNK(st.st_mode)) {
      const auto target = realPath(abs);
      if (target && !within(*target, root)) throw JournalError("журнал называет файл вне своей папки: " + rel);
    }
    return abs;
  }

  void validate(const std::vector<journal::Entry>& entries) const {
    std::map<std::string, std::int64_t> lengths;
    for (const journal::Entry& e : entries) {
      switch (e.kind) {
        case journal::Kind::Length:
          place(e.path, true);
          if (e.value < 0 || e.value > kMaxFileLength) throw JournalError("журнал дает невозможную длину файла " + e.path);
          lengths[e.path] = e.value;
          break;
        case journal::Kind::Image: {
          place(e.path, true);
          const auto it = lengths.find(e.path);
          const auto n = static_cast<std::int64_t>(e.bytes.size());
          if (it == lengths.end() || e.value < 0 || n == 0 || e.value > it->second || n > it->second - e.value)
            throw JournalError("журнал дает невозможное смещение в файле " + e.path);
          break;
        }
        case journal::Kind::Kept:
          place(e.path, false);
          if (!isKeptName(e.kept, journalName)) throw JournalError("журнал называет чужую сохраненную копию: " + e.kept);
          break;
        case journal::Kind::Created:
        case journal::Kind::MadeDir:
          place(e.path, false);
          break;
        case journal::Kind::MovedDir:
          place(e.path, false);
          place(e.kept, false);
          break;
      }
    }
  }

  int open(const std::string& abs) {
    auto it = files.find(abs);
    if (it != files.end()) return it->second.get();
    const int fd = ::open(abs.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return -1;
      throwErrno(errno, abs);
    }
    return files.emplace(abs, Fd(fd)).first->second.get();
  }

  void undo(const journal::Entry& e) {
    const std::string abs = child(root, e.path);
    switch (e.kind) {
      case journal::Kind::Image: {
        const int fd = open(abs);
        if (fd >= 0) pwriteAll(fd, e.bytes.data(), e.bytes.size(), e.value, abs);
        break;
      }
      case journal::Kind::Length: {
        const int fd = open(abs);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > e.value && ::ftruncate(fd, e.value) != 0)
          throwErrno(errno, abs);
        break;
      }
      case journal::Kind::Created:
        files.erase(abs);
        if (::unlink(abs.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) throwErrno(errno, abs);
        removeStrayTemps(abs);
        dirs.insert(parentOf(abs));
        break;
      case journal::Kind::Kept: {
        const std::string kept = child(root, e.kept);
        struct stat st {};
        if (lstatOk(kept, st)) {
          files.erase(abs);
          if (::rename(kept.c_str(), abs.c_str()) != 0) throwErrno(errno, abs);
          // A rename between two names of one file leaves both.
          if (lstatOk(kept, st)) ::unlink(kept.c_str());
        }
        removeStrayTemps(abs);
        dirs.insert(parentOf(abs));
        dirs.insert(root);
        break;
      }
      case journal::Kind::MadeDir:
        ::rmdir(abs.c_str());
        dirs.insert(parentOf(abs));
        break;
      case journal::Kind::MovedDir: {
        const std::string moved = child(root, e.kept);
        struct stat st {};
        if (lstatOk(moved, st) && !lstatOk(abs, st)) {
          for (auto it = files.begin(); it != files.end();) it = it->first.starts_with(moved + "/") ? files.erase(it) : std::next(it);
          if (::rename(moved.c_str(), abs.c_str()) != 0) throwErrno(errno, abs);
        }
        dirs.insert(parentOf(abs));
        dirs.insert(parentOf(moved));
        break;
      }
    }
  }

  void finish(const std::string& journalPath) {
    // Files were put back, cut, removed or renamed: what the resolve hold knew goes.
    heldForgetAll();
    for (auto& [p, fd] : files) fdatasyncOrThrow(fd.get(), p);
    for (const std::string& d : dirs) {
      struct stat st {};
      if (::stat(d.c_str(), &st) == 0) fsyncDirectory(d);
    }
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT) throwErrno(errno, journalPath);
    fsyncDirectory(root);
    removeStrayKept(root, journalName);
  }
};

// The real path of a folder resolved already; error 76 when it is no folder.
std::string realFolder(const std::string& resolved, const std::string& folder) {
  const auto r = realPath(resolved);
  if (!r) throw base::VbError(76, folder);
  const HeldStatus st = statusOf(resolved);
  if (st.err != 0 || !S_ISDIR(st.mode)) throw base::VbError(76, folder);
  return *r;
}

bool replayJournal(const std::string& root, const std::string& journalName) {
  const std::string journalPath = child(root, journalName);
  const int raw = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (raw < 0) {
    if (errno != ENOENT) throwErrno(errno, journalPath);
    removeStrayKept(root, journalName);
    return false;
  }
  Fd fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throwErrno(errno, journalPath);
  if (!S_ISREG(st.st_mode)) throw JournalError("журнал записи не является файлом: " + journalPath);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  bytes.resize(preadAll(fd.get(), bytes.data(), bytes.size(), 0, journalPath));
  fd.close();
  const journal::Parsed parsed = journal::parse(bytes);
  Replay r{root, journalName, {}, {}};
  r.validate(parsed.entries);
  for (auto it = parsed.entries.rbegin(); it != parsed.entries.rend(); ++it) r.undo(*it);
  r.finish(journalPath);
  return true;
}

}  // namespace
}  // namespace detail

// ---- Frame -------------------------------------------------------------------------

Frame::Frame(const std::string& folder, const std::string& journalName) {
  if (detail::gFrame != nullptr) throw std::logic_error("журнал записи уже ведется");
  if (journalName.empty() || journalName.find('/') != std::string::npos) throw std::invalid_argument("неверное имя журнала записи");
  auto s = std::make_unique<detail::FrameState>();
  const std::string resolved = resolve(folder);
  s->root = detail::realFolder(resolved, folder);
  s->rootGiven = detail::normalise(resolved);
  s->journalName = journalName;
  s->journalPath = detail::child(s->root, journalName);
  detail::replayJournal(s->root, journalName);
  state_ = std::move(s);
  detail::gFrame = state_.get();
}

Frame::~Frame() {
  if (!active()) return;
  try {
    rollback();
  } catch (...) {
    // The journal stays for the next taker of the lock.
  }
}

bool Frame::active() const { return state_ && detail::gFrame == state_.get(); }

bool Frame::failed() const { return state_ && state_->failed; }

void Frame::commit() {
  if (!active()) throw std::logic_error("сохранение без журнала записи");
  detail::FrameState& s = *state_;
  if (s.failed) {
    const std::optional<base::VbError> first = s.firstError;
    rollback();
    if (first) throw *first;
    throw base::VbError(57, "запись не удалась и отменена");
  }
  try {
    s.commit();
  } catch (...) {
    rollback();
    throw;
  }
  // Committed: the kept old files go, the highest number first.
  detail::gFrame = nullptr;
  for (auto it = s.keptFiles.rbegin(); it != s.keptFiles.rend(); ++it) {
    try {
      fault::beforeWrite();
      detail::heldNameGone(*it);
      ::unlink(it->c_str());
    } catch (const base::VbError&) {
      break;  // left over; the next taker removes them
    }
  }
  state_.reset();
}

void Frame::rollback() {
  if (!active()) return;
  detail::FrameState& s = *state_;
  detail::gFrame = nullptr;
  s.discard();
  const std::string root = s.root;
  const std::string name = s.journalName;
  state_.reset();
  // What the posting made, replaced or removed is undone: the resolve hold forgets it all.
  detail::heldForgetAll();
  detail::replayJournal(root, name);
}

bool recoverJournal(const std::string& folder, const std::string& journalName) {
  if (detail::gFrame != nullptr) throw std::logic_error("восстановление во время ведения журнала записи");
  return detail::replayJournal(detail::realFolder(resolve(folder), folder), journalName);
}

}  // namespace fs

#include "platform/fs/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/write_observer.h"

namespace fs {
namespace {

std::string slashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

std::vector<std::string> listNames(std::string_view dir);

// Whether `to` holds the bytes of the open file `src` (of status `st`) already, with its
// permissions: a copy made before and nothing changed since.
bool holdsCopy(int src, const struct stat& st, const std::string& from, const std::string& to) {
  const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const detail::Fd dst(fd);
  struct stat dt {};
  if (::fstat(fd, &dt) != 0 || !S_ISREG(dt.st_mode) || dt.st_size != st.st_size ||
      (dt.st_mode & 07777) != (st.st_mode & 07777))
    return false;
  try {
    return detail::sameContents(src, fd, st.st_size, from, to);
  } catch (const base::VbError&) {
    return false;  // a copy that cannot be read is made anew (reading `from` fails again there)
  }
}

}  // namespace

detail::HeldStatus detail::statusOf(const std::string& path) {
  if (const auto held = heldStatus(path)) return *held;
  struct stat st {};
  if (!statPath(path, st)) return HeldStatus{errno, 0, 0};
  return HeldStatus{0, st.st_mode, static_cast<std::int64_t>(st.st_size)};
}

std::string join(std::string_view folder, std::string_view name) {
  std::string f = slashes(folder);
  std::string n = slashes(name);
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::size_t b = n.find_first_not_of('/');
  n = b == std::string::npos ? std::string() : n.substr(b);
  if (f.empty()) return n;
  if (n.empty()) return f;
  if (f == "/") return "/" + n;
  return f + "/" + n;
}

std::string resolve(std::string_view path) {
  const std::string p = slashes(path);
  if (p.empty()) return p;
  if (auto held = detail::heldResolve(p)) return std::move(*held);
  return detail::resolveOnDisk(p);
}

std::string detail::resolveOnDisk(std::string_view path) {
  const std::string p = slashes(path);
  if (p.empty()) return p;
  std::string out = p[0] == '/' ? "/" : "";
  std::size_t i = p[0] == '/' ? 1 : 0;
  // A path that is there as written needs one call; its components are looked at one
  // by one, and a folder listed, only when it is not.
  {
    std::string plain = out;
    for (std::size_t j = i; j <= p.size();) {
      std::size_t e = p.find('/', j);
      if (e == std::string::npos) e = p.size();
      if (e > j) {
        if (!plain.empty() && plain.back() != '/') plain.push_back('/');
        plain.append(p, j, e - j);
      }
      j = e + 1;
    }
    if (plain.empty()) return ".";
    struct stat st {};
    if (::lstat(plain.c_str(), &st) == 0) return plain;
    // A file missing, or spelt otherwise, in a folder that is there as written: only its
    // own name is looked for.
    const std::size_t slash = plain.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? std::string() : plain.substr(slash + 1);
    if (slash != std::string::npos && slash > 0 && leaf != "." && leaf != "..") {
      const std::string dir = plain.substr(0, slash);
      if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::vector<std::string> names = listNames(dir);
        std::sort(names.begin(), names.end());
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const std::string& n) { return base::equalNoCase(n, leaf); });
        return it != names.end() ? dir + "/" + *it : plain;
      }
    }
  }
  bool missing = false;  // once a component is missing, the rest are kept as given
  while (i <= p.size()) {
    std::size_t e = p.find('/', i);
    if (e == std::string::npos) e = p.size();
    std::string comp = p.substr(i, e - i);
    i = e + 1;
    if (comp.empty()) continue;
    const std::string dir = out.empty() ? "." : out;
    if (!missing && comp != "." && comp != "..") {
      std::string probe = out.empty() || out.back() == '/' ? out + comp : out + "/" + comp;
      struct stat st {};
      if (::lstat(probe.c_str(), &st) != 0) {
        std::vector<std::string> names = listNames(dir);
        std::sort(names.begin(), names.end());
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const std::string& n) { return base::equalNoCase(n, comp); });
        if (it != names.end()) comp = *it;
        else missing = true;
      }
    }
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += comp;
  }
  if (out.empty()) return ".";
  return out;
}

bool exists(std::string_view path) { return detail::statusOf(detail::frameOnDisk(resolve(path))).err == 0; }

bool isDirectory(std::string_view path) {
  const detail::HeldStatus st = detail::statusOf(resolve(path));
  return st.err == 0 && S_ISDIR(st.mode);
}

std::int64_t fileLength(std::string_view path) {
  const std::string p = resolve(path);
  if (const auto held = detail::frameLength(p)) return *held;
  const detail::HeldStatus st = detail::statusOf(p);
  if (st.err != 0 || S_ISDIR(st.mode)) return -1;
  return st.size;
}

double modificationDate(std::string_view path) {
  struct stat st {};
  const std::string p = resolve(path);
  if (!statPath(detail::frameOnDisk(p), st)) return 0;
  std::tm tm{};
  const std::time_t t = st.st_mtim.tv_sec;
  localtime_r(&t, &tm);
  return base::dateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         base::timeSerial(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void removeFile(std::string_view path) {
  const std::string p = resolve(path);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  detail::frameBeforeRemove(p);
  detail::tellWrite(p, 0, 1, 0, WriteKind::Removed);
  detail::heldNameGone(p);
  if (::unlink(p.c_str()) != 0) {
    if (errno == ENOENT) mark.dismiss();
    if (errno == EISDIR) throw base::VbError(75, p);
    detail::throwErrno(errno, p);
  }
}

void renameOver(std::string_view from, std::string_view to) {
  const std::string f = resolve(from);
  const std::string t = resolve(to);
  detail::FrameFailureMark markFrom(f);
  detail::FrameFailureMark markTo(t);
  fault::beforeWrite();
  detail::frameBeforeRename(f, t);
  detail::tellWrite(f, 0, 1, 0, WriteKind::Removed);
  detail::tellWrite(t, 0, 1, 0, WriteKind::Replaced);
  detail::heldNameGone(f);
  detail::heldNameMade(t);
  if (::rename(f.c_str(), t.c_str()) != 0) {
    if (errno == ENOENT) {
      markFrom.dismiss();
      markTo.dismiss();
    }
    detail::throwErrno(errno, f);
  }
  // Inside a posting frame its commit flushes the folder, once for all its renames.
  if (!detail::frameCovers(t)) fsyncDirectory(detail::parentOf(t));
}

void makeDirectory(std::string_view path) {
  const std::string p = resolve(path);
  detail::FrameFailureMark mark(p);
  detail::frameBeforeMakeDirectory(p);
  if (::mkdir(p.c_str(), 0777) == 0) {
    detail::tellWrite(p, 0, 1, 0, WriteKind::Created);
    detail::heldNameMade(p);
    return;
  }
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && statPath(p, st) && S_ISDIR(st.st_mode)) return;
  if (err == EEXIST) throw base::VbError(75, p);
  detail::throwErrno(err, p, true);
}

void copyFile(std::string_view from, std::string_view to) {
  const std::string t = resolve(to);
  detail::FrameFailureMark mark(t);
  fault::beforeWrite();
  detail::frameFlush();  // the copy reads `from` as a posting has written it
  const std::string f = resolve(from);
  detail::Fd src = detail::openOrThrow(f, O_RDONLY);
  struct stat st {};
  if (::fstat(src.get(), &st) != 0) detail::throwErrno(errno, f);
  if (S_ISDIR(st.st_mode)) throw base::VbError(75, f);
  detail::tellRead(f, 0, 1, static_cast<std::int64_t>(st.st_size), true);
  // A copy standing already is left as it is: nothing is written, nothing waits for the disk.
  if (holdsCopy(src.get(), st, f, t)) return;
  detail::frameBeforeReplace(t);
  detail::tellWrite(t, 0, 1, 0, WriteKind::Replaced);
  // Into a temporary file beside `to`, renamed over it once on disk: a copy cut short
  // never stands in the place of `to`.
  detail::TempFile tmp(t);
  detail::copyContents(src.get(), tmp.fd(), f, tmp.path());
  ::fchmod(tmp.fd(), st.st_mode & 07777);
  tmp.commit();
}

void clearReadOnly(std::string_view path) {
  const std::string p = resolve(path);
  struct stat st {};
  if (!statPath(p, st)) detail::throwErrno(errno, p);
  detail::heldBytesChanged(p);
  if ((st.st_mode & S_IWUSR) == 0 && ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) detail::throwErrno(errno, p);
}

void fsyncDirectory(std::string_view dir) { detail::syncFolder(dir, false); }

bool detail::syncFolder(std::string_view dir, bool missingOk) {
  const std::string d = dir.empty() ? std::string(".") : std::string(dir);
  // A folder the resolve hold keeps open is synced through its descriptor.
  int openErr = 0;
  const std::optional<int> held = heldFolder(d, openErr);
  const int fd = held ? *held : ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = held ? openErr : errno;
    if (missingOk && (err == ENOENT || err == ENOTDIR)) return false;
    detail::throwErrno(err, d, true);
  }
  fault::noteSync();
  const int r = ::fsync(fd);
  const int err = errno;
  if (!held) ::close(fd);
  // Some file systems (network shares among them) cannot sync a folder; the rename is done.
  if (r != 0 && err != EINVAL && err != EROFS && err != ENOTSUP) detail::throwErrno(err, d);
  return true;
}

namespace {

std::vector<std::string> listNames(std::string_view dir) {
  std::vector<std::string> names;
  const std::string d = dir.empty() ? std::string(".") : std::string(dir);
  DIR* h = ::opendir(d.c_str());
  if (h == nullptr) return names;
  while (const dirent* e = ::readdir(h)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(h);
  return names;
}

}  // namespace

std::vector<std::string> listDirectory(std::string_view dir) {
  detail::frameBeforeList();
  return listNames(dir);
}

int probeFolder(std::string_view dir) {
  static std::atomic<unsigned> counter{0};
  const std::string d = resolve(dir);
  struct stat st {};
  if (!statPath(d, st)) return errno == ENOENT || errno == ENOTDIR ? 76 : base::errorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return 76;
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Lower-case hex digits and a leading dot: a name no user file of the system has.
    char name[64];
    std::snprintf(name, sizeof name, "/.probe%d_%u_%08x", static_cast<int>(::getpid()), counter.fetch_add(1),
                  static_cast<unsigned>(rd()));
    const std::string p = (d == "/" ? std::string() : d) + name;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return errno == ENOENT ? 76 : base::errorFromErrno(errno);
    }
    const int closed = ::close(fd);
    const int closeErr = errno;
    if (::unlink(p.c_str()) != 0) return base::errorFromErrno(errno);
    if (closed != 0) return base::errorFromErrno(closeErr);
    return 0;
  }
  return 58;
}

}  // namespace fs

#include "platform/fs/tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/write_observer.h"

namespace fs {
namespace {

std::string child(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

std::string canonical(const std::string& p) {
  char buf[PATH_MAX];
  if (::realpath(p.c_str(), buf) == nullptr) return p;
  return buf;
}

// Copies one regular file without following a link at its place: into a temporary file
// beside `to`, which then replaces `to` in one rename, so a copy that fails half-way
// leaves the earlier copy of the file whole. With `keepTimes` the copy takes the
// original's modification time.
void copyRegular(const std::string& from, const std::string& to, const struct stat& st, bool keepTimes) {
  detail::FrameFailureMark mark(to);
  fault::beforeWrite();
  detail::frameBeforeReplace(to);
  detail::Fd src = detail::openOrThrow(from, O_RDONLY | O_NOFOLLOW);
  detail::TempFile tmp(to);
  std::string buf(1 << 16, '\0');
  std::int64_t offset = 0;
  for (;;) {
    const std::size_t n = detail::preadAll(src.get(), buf.data(), buf.size(), offset, from);
    if (n == 0) break;
    tmp.write(buf.data(), n);
    offset += static_cast<std::int64_t>(n);
  }
  detail::tellRead(from, 0, 1, offset, true);
  detail::tellWrite(to, 0, 1, 0, WriteKind::Replaced);
  ::fchmod(tmp.fd(), st.st_mode & 07777);
  if (keepTimes) {
    // A file system that keeps no such times leaves the copy's own, later time: the
    // file is then copied again only once the original changes.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(tmp.fd(), times);
  }
  tmp.commit();
}

// True when `to` is a regular file at least as new as the original.
bool upToDate(const std::string& to, const struct stat& original) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return st.st_mtim.tv_sec > original.st_mtim.tv_sec ||
         (st.st_mtim.tv_sec == original.st_mtim.tv_sec && st.st_mtim.tv_nsec >= original.st_mtim.tv_nsec);
}

void copyDir(const std::string& from, const std::string& toGiven, const std::function<void()>& progress,
             CopyMode mode) {
  // An entry already in the target under another letter case is the one replaced.
  const std::string to = resolve(toGiven);
  makeDirectory(to);
  for (const std::string& name : listDirectory(from)) {
    const std::string src = child(from, name);
    const std::string dst = resolve(child(to, name));
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) detail::throwErrno(errno, src);
    if (S_ISDIR(st.st_mode)) {
      copyDir(src, dst, progress, mode);
    } else if (S_ISREG(st.st_mode) && !(mode == CopyMode::Newer && upToDate(dst, st))) {
      copyRegular(src, dst, st, mode == CopyMode::Newer);
    }
    // Symbolic links, devices, pipes and sockets are not copied.
    if (progress) progress();
  }
}

std::int64_t sizeOf(const std::string& dir, const std::function<void()>& progress) {
  std::int64_t total = 0;
  for (const std::string& name : listDirectory(dir)) {
    const std::string p = child(dir, name);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) total += sizeOf(p, progress);
    else if (S_ISREG(st.st_mode)) total += static_cast<std::int64_t>(st.st_size);
    if (progress) progress();
  }
  return total;
}

}  // namespace

void copyTree(std::string_view from, std::string_view to, const std::function<void()>& progress, CopyMode mode) {
  const std::string f = resolve(from);
  const std::string t = resolve(to);
  detail::frameFlush();  // the copy reads the files as a posting has written them
  struct stat st {};
  if (::lstat(f.c_str(), &st) != 0) detail::throwErrno(errno, f, true);
  if (!S_ISDIR(st.st_mode)) throw base::VbError(76, f);
  // A copy into the folder itself would copy its own copy without end.
  const std::string cf = canonical(f);
  const std::string ct = canonical(detail::parentOf(t)) + "/" + t.substr(t.find_last_of('/') + 1);
  if (ct == cf || ct.starts_with(cf == "/" ? cf : cf + "/")) throw base::VbError(75, t);
  copyDir(f, t, progress, mode);
  // One sync for the whole copy instead of one per file.
  detail::Fd d = detail::openOrThrow(t, O_RDONLY | O_DIRECTORY);
  ::syncfs(d.get());
}

std::int64_t treeSize(std::string_view dir, const std::function<void()>& progress) {
  const std::string d = resolve(dir);
  struct stat st {};
  if (::lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw base::VbError(76, d);
  return sizeOf(d, progress);
}

std::int64_t freeSpace(std::string_view dir) {
  struct statvfs sv {};
  if (::statvfs(resolve(dir).c_str(), &sv) != 0) return -1;
  return static_cast<std::int64_t>(sv.f_bavail) * static_cast<std::int64_t>(sv.f_frsize);
}

}  // namespace fs

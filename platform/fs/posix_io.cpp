/*
 * Turns POSIX file calls into helpers that report failure by throwing base::VbError through
 * throwErrno. Reads, writes and copies name their offsets, so none depends on a descriptor's
 * current position. Changes to bytes and names are also told to the held-file hooks, which can
 * answer a later read-only open. TempFile builds on these helpers: it is constructed beside its
 * target, filled front to back by write(), then put in place by commit(); without a commit its
 * destructor deletes the file.
 */
#include "platform/fs/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"

namespace fs::detail {

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void Fd::close() {
  if (fd_ < 0) return;
  const int r = ::close(fd_);
  // Cleared before the throw, so the destructor cannot close the same number a second time.
  fd_ = -1;
  if (r != 0 && errno != EINTR) throwErrno(errno, "");
}

void throwErrno(int err, std::string_view path, bool creating) {
  int number = base::errorFromErrno(err);
  if (creating && err == ENOENT) number = 76;
  const base::VbError e(number, std::string(path));
  noteRaised(e);
  throw e;
}

Fd openOrThrow(const std::string& path, int flags, bool creating) {
  // Only a plain O_RDONLY open may be answered by heldOpenRead. An empty result falls through to
  // the real open; a negative descriptor is a failure whose errno is in err.
  if (flags == O_RDONLY) {
    int err = 0;
    if (const auto held = heldOpenRead(path, err)) {
      if (*held < 0) throwErrno(err, path, creating);
      return Fd(*held);
    }
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throwErrno(errno, path, creating);
  if ((flags & O_CREAT) != 0) heldNameMade(path);
  if ((flags & O_TRUNC) != 0) heldBytesChanged(path);
  return Fd(fd);
}

std::size_t preadAll(int fd, void* buf, std::size_t n, std::int64_t offset, std::string_view path) {
  std::size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, path);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

void pwriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset, std::string_view path) {
  // Told before the first byte goes out, so a write that fails halfway has been announced too.
  heldBytesChanged(path);
  std::size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    const ssize_t r = ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, path);
    }
    done += static_cast<std::size_t>(r);
  }
}

std::int64_t copyContents(int src, int dst, std::string_view from, std::string_view to) {
  heldBytesChanged(to);
  loff_t in = 0, out = 0;
  for (;;) {
    const ssize_t r = ::copy_file_range(src, &in, dst, &out, std::size_t{1} << 30, 0);
    if (r > 0) continue;
    // The call advances `in` and `out` itself, so a partial copy simply goes round again. Zero
    // after some progress is the end of the source.
    if (r == 0 && out > 0) return out;
    if (r == 0) break;  // nothing copied: an empty file, or one whose length the kernel does not know
    if (errno == EINTR) continue;
    // No copy inside the kernel between these two files: the bytes go through here.
    if (out == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF ||
                     errno == EPERM))
      break;
    const int err = errno;
    // Running out of space, quota or file size concerns the file being written; other errors are
    // reported under the source's name.
    throwErrno(err, err == ENOSPC || err == EDQUOT || err == EFBIG ? to : from);
  }
  std::string buf(std::size_t{1} << 16, '\0');
  // Starting from 0 loses and repeats nothing, because both ways into this loop require out == 0.
  std::int64_t offset = 0;
  for (;;) {
    const std::size_t n = preadAll(src, buf.data(), buf.size(), offset, from);
    if (n == 0) return offset;
    pwriteAll(dst, buf.data(), n, offset, to);
    offset += static_cast<std::int64_t>(n);
  }
}

bool sameContents(int a, int b, std::int64_t length, std::string_view pathA, std::string_view pathB) {
  constexpr std::size_t kChunk = std::size_t{1} << 18;
  std::string x(kChunk, '\0'), y(kChunk, '\0');
  for (std::int64_t offset = 0; offset < length;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(length - offset, kChunk));
    const std::size_t n = preadAll(a, x.data(), want, offset, pathA);
    // A file that ends before `length` counts as different. With length 300000 the rounds compare
    // 262144 and then 37856 bytes; bytes beyond `length` are not looked at.
    if (preadAll(b, y.data(), want, offset, pathB) != n || n != want) return false;
    if (std::memcmp(x.data(), y.data(), n) != 0) return false;
    offset += static_cast<std::int64_t>(n);
  }
  return true;
}

std::string parentOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

namespace {
std::atomic<unsigned> tempCounter{0};
}

TempFile::TempFile(const std::string& target, mode_t mode) : target_(target) {
  const std::string dir = parentOf(target);
  const std::size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    // For "/d/x.dat" this gives "/d/.x.dat.tmp<pid>_<counter>". Staying in the target's folder
    // keeps the later rename within one directory, and O_EXCL below refuses a name already in use.
    const std::string candidate = (dir == "/" ? "" : dir) + "/." + name + ".tmp" + std::to_string(::getpid()) + "_" +
                                  std::to_string(tempCounter.fetch_add(1));
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      tmp_ = candidate;
      fd_ = Fd(fd);
      heldNameMade(tmp_);
      return;
    }
    // A taken name is retried with the next counter value; the limit keeps a folder full of such
    // names from looping forever.
    if (errno == EEXIST && attempt < 100) continue;
    if (errno == EINTR) continue;
    throwErrno(errno, candidate, true);
  }
}

TempFile::~TempFile() {
  if (done_ || tmp_.empty()) return;
  heldNameGone(tmp_);
  ::unlink(tmp_.c_str());
}

void TempFile::write(const void* data, std::size_t n) {
  pwriteAll(fd_.get(), data, n, written_, tmp_);
  written_ += static_cast<std::int64_t>(n);
}

void TempFile::commit() {
  // Inside a posting frame the frame renames it into place with the posting's other
  // files, at its commit (or when the posting looks at the folder): staged, not done here.
  if (frameStage(target_, tmp_, fd_)) {
    // The temporary file now belongs to the frame, so the destructor must leave it alone.
    done_ = true;
    return;
  }
  fault::noteSync();
  // The bytes must be on disk, and the close must have succeeded, before the rename. A failure up
  // to here leaves the old target in place and the destructor removes the temporary file.
  if (::fsync(fd_.get()) != 0) throwErrno(errno, tmp_);
  fd_.close();
  // Another file is under the name from now on; the temporary name is gone.
  heldNameGone(tmp_);
  heldNameMade(target_);
  if (::rename(tmp_.c_str(), target_.c_str()) != 0) throwErrno(errno, target_);
  // Set before the folder is synced: if that sync throws, the target has already been replaced and
  // there is no temporary name left to unlink.
  done_ = true;
  fsyncDirectory(parentOf(target_));
}

}  // namespace fs::detail

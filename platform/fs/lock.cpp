#include "platform/fs/lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fs {

ExclusiveLock::~ExclusiveLock() { unlock(); }

ExclusiveLock::ExclusiveLock(ExclusiveLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }

ExclusiveLock& ExclusiveLock::operator=(ExclusiveLock&& o) noexcept {
  if (this != &o) {
    unlock();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

int ExclusiveLock::tryLock(const std::string& path) {
  // A second try on a held object keeps what it holds rather than dropping it
  // for a moment; callers release with unlock() first to take another file.
  if (fd_ >= 0) return 0;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return 76;
    return 75;
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int err = errno;
    ::close(fd);
    return err == EAGAIN || err == EACCES ? 70 : 75;
  }
  fd_ = fd;
  return 0;
}

void ExclusiveLock::unlock() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file description releases its lock.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace fs

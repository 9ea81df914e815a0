#include "platform/fs/atomic_file.h"

#include <sys/stat.h>

#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"

namespace fs {

namespace {

// The written temporary file takes the place of `p`, with the permissions of the file it
// replaces: fsynced, renamed over it, the folder fsynced.
void replaceWith(detail::TempFile& tmp, const std::string& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) ::fchmod(tmp.fd(), st.st_mode & 07777);
  tmp.commit();
}

}  // namespace

void writeFileAtomic(std::string_view path, std::string_view bytes) {
  const std::string p = resolve(path);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  detail::frameBeforeReplace(p);
  detail::TempFile tmp(p);
  tmp.write(bytes.data(), bytes.size());
  replaceWith(tmp, p);
}

AtomicFile::AtomicFile(std::string_view path) : path_(resolve(path)), tmp_(std::make_unique<detail::TempFile>(path_)) {}

AtomicFile::~AtomicFile() = default;

void AtomicFile::writeAt(std::int64_t offset, const void* data, std::size_t n) {
  detail::pwriteAll(tmp_->fd(), data, n, offset, tmp_->path());
}

void AtomicFile::commit() {
  detail::FrameFailureMark mark(path_);
  fault::beforeWrite();
  detail::frameBeforeReplace(path_);
  replaceWith(*tmp_, path_);
}

}  // namespace fs

/*
 * Replaces a file whole by way of a temporary copy beside it, and clears away copies that a
 * stopped writer left. Both ways of replacing end in replaceWith; one takes all the bytes at once,
 * the other collects pieces until commit(). Each passes the fault check and tells the posting
 * frame before the target's name is touched, so an error raised there leaves the old file in
 * place.
 */
#include "platform/fs/atomic_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/text.h"

#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/write_observer.h"

namespace fs {

namespace {

// The written temporary file takes the place of `p`, with the permissions of the file it
// replaces: fsynced, renamed over it, the folder fsynced.
void replaceWith(detail::TempFile& tmp, const std::string& p) {
  // The mode is read before commit() puts the new file under the name. With no old file to ask,
  // the temporary file keeps its own mode.
  const detail::HeldStatus st = detail::statusOf(p);
  if (st.err == 0) ::fchmod(tmp.fd(), st.mode & 07777);
  tmp.commit();
}

}  // namespace

bool isTemporaryCopyOf(std::string_view entry, std::string_view name) {
  const std::string prefix = "." + std::string(name) + ".tmp";
  if (entry.size() <= prefix.size() || !base::equalNoCase(entry.substr(0, prefix.size()), prefix)) return false;
  const std::string_view tail = entry.substr(prefix.size());
  const std::size_t bar = tail.find('_');
  // Digits are needed on both sides of the bar: "412_7" passes, "_7" and "412_" do not, and a
  // second "_" fails the digit check below.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (i != bar && (tail[i] < '0' || tail[i] > '9')) return false;
  return true;
}

void removeLeftoverCopies(std::string_view path) {
  const std::string p = resolve(path);
  const std::string dir = detail::parentOf(p);
  const std::size_t slash = p.find_last_of('/');
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  std::vector<std::string> entries;
  try {
    entries = listDirectory(dir);
  } catch (const base::VbError&) {
    return;
  }
  for (const std::string& e : entries) {
    if (!isTemporaryCopyOf(e, name)) continue;
    try {
      // For the root folder the separator alone is enough, which avoids "//name".
      const std::string copy = (dir == "/" ? "" : dir) + "/" + e;
      if (!isDirectory(copy)) removeFile(copy);
    } catch (const base::VbError&) {
      // Left for a later call.
    }
  }
}

void writeFileAtomic(std::string_view path, std::string_view bytes) {
  const std::string p = resolve(path);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  detail::frameBeforeReplace(p);
  detail::tellWrite(p, 0, 1, 0, WriteKind::Replaced);
  detail::TempFile tmp(p);
  tmp.write(bytes.data(), bytes.size());
  replaceWith(tmp, p);
}

AtomicFile::AtomicFile(std::string_view path) : path_(resolve(path)), tmp_(std::make_unique<detail::TempFile>(path_)) {}

// Defined here because unique_ptr needs the complete TempFile to destroy it, and the header only
// declares that class.
AtomicFile::~AtomicFile() = default;

void AtomicFile::writeAt(std::int64_t offset, const void* data, std::size_t n) {
  detail::pwriteAll(tmp_->fd(), data, n, offset, tmp_->path());
}

void AtomicFile::commit() {
  detail::FrameFailureMark mark(path_);
  fault::beforeWrite();
  detail::frameBeforeReplace(path_);
  detail::tellWrite(path_, 0, 1, 0, WriteKind::Replaced);
  replaceWith(*tmp_, path_);
}

}  // namespace fs

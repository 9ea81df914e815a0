#pragma once
// Files replaced whole through a temporary file in the same folder that takes the old
// file's place only once it is durable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fs {

// Writes exact bytes through a temporary file renamed into place (fsync'd).
void writeFileAtomic(std::string_view path, std::string_view bytes);

// Whether `entry`, a name in a folder, is a temporary copy that a replacement of the file
// named `name` in that folder makes (writeFileAtomic, AtomicFile, copyFile, a record
// file's rewrite): "." + name + ".tmp" + <process> + "_" + <number>, the name matched
// without regard to case. Such a copy outlives its replacement only when the writer
// stopped before the rename (a kill, a power cut).
bool isTemporaryCopyOf(std::string_view entry, std::string_view name);

// Removes the temporary copies of `path` (isTemporaryCopyOf) left beside it. Only for a
// file whose every writer holds what the caller holds (the folder's posting lock): a
// copy there then belongs to no running writer. A copy that cannot be removed stays for
// a later call; nothing is thrown.
void removeLeftoverCopies(std::string_view path);

namespace detail {
class TempFile;
}

// A file written anew in pieces (at any offsets) that takes the place of `path` only
// when commit() has made it durable: the bytes go to a temporary file in the same
// folder, which commit() fsyncs, gives the old file's permissions, renames over `path`
// and then fsyncs the folder, so that after a power cut the file is the old one or the
// new one whole, never one named but empty. Until then the old file stays as it was; a
// file given up (destroyed before commit) removes its temporary file. writeFileAtomic
// is the same for bytes held whole. Inside a posting frame's folder the frame does the
// fsyncs and the rename at its commit, with the posting's other files (frame.h). Throws base::VbError: the constructor when the
// temporary file cannot be made there (a missing or refusing folder).
class AtomicFile {
 public:
  explicit AtomicFile(std::string_view path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& path() const { return path_; }  // resolved
  void writeAt(std::int64_t offset, const void* data, std::size_t n);
  void commit();

 private:
  std::string path_;
  std::unique_ptr<detail::TempFile> tmp_;
};

}  // namespace fs

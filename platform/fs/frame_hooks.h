#pragma once
// What the fs operations ask the active posting frame (platform/fs/frame.h). Each
// check is one pointer test when no frame is active. Paths are resolved paths.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace base {
class VbError;
}

namespace fs::detail {

class Fd;
struct FrameState;
extern FrameState* gFrame;

std::optional<std::int64_t> frameOpenForWriteImpl(const std::string& p);
void frameWriteAtImpl(const std::string& p, std::int64_t offset, const std::uint8_t* data, std::size_t n);
std::optional<std::int64_t> frameLengthImpl(const std::string& p);
bool frameReadImpl(const std::string& p, std::int64_t offset, std::uint8_t* out, std::size_t n);
std::optional<std::vector<std::uint8_t>> frameReadAllImpl(const std::string& p);
void frameSeenImpl(const std::string& p, std::size_t size, const std::int64_t* records, std::size_t n,
                   const std::uint8_t* bytes);
void frameBeforeCreateImpl(const std::string& p);
void frameBeforeReplaceImpl(const std::string& p, bool inPlace);
void frameBeforeRemoveImpl(const std::string& p);
void frameBeforeRenameImpl(const std::string& from, const std::string& to);
void frameBeforeMakeDirectoryImpl(const std::string& p);
void frameFlushImpl();
void frameFailedImpl(const std::string& p);
// The file layer's error about to be thrown: a frame that an operation leaving by it
// marks failed keeps it as its first error, to give it again to the later writes and
// the commit.
void noteRaised(const base::VbError& e);
// Forgets the error noted last (an operation guarded by FrameFailureMark begins).
void forgetRaised();
bool frameCoversImpl(const std::string& p);
const std::string& frameOnDiskImpl(const std::string& p);
void frameBeforeListImpl();
bool frameStageImpl(const std::string& target, const std::string& tmp, Fd& fd);
const std::string& frameRootImpl();

// A record file inside the frame's folder, about to be written: creates it (journalled)
// when missing and answers its length as the posting sees it; nullopt outside the frame.
inline std::optional<std::int64_t> frameOpenForWrite(const std::string& p) {
  return gFrame ? frameOpenForWriteImpl(p) : std::nullopt;
}
// Holds a write of a file for which frameOpenForWrite answered a length.
inline void frameWriteAt(const std::string& p, std::int64_t offset, const std::uint8_t* data, std::size_t n) {
  frameWriteAtImpl(p, offset, data, n);
}
// The length of a file that the frame holds writes for.
inline std::optional<std::int64_t> frameLength(const std::string& p) {
  return gFrame ? frameLengthImpl(p) : std::nullopt;
}
// Reads n bytes at offset as the posting sees them (zeros past the end); false when
// the frame holds nothing for the file.
inline bool frameRead(const std::string& p, std::int64_t offset, std::uint8_t* out, std::size_t n) {
  return gFrame && frameReadImpl(p, offset, out, n);
}
inline std::optional<std::vector<std::uint8_t>> frameReadAll(const std::string& p) {
  return gFrame ? frameReadAllImpl(p) : std::nullopt;
}
// Records of `size` bytes numbered `records[0..n)` (from 1) were just read from the disk
// (the frame holding no writes for the file), their bytes one after another in `bytes`:
// the frame keeps them, for the before-images of the ones the posting writes later.
inline void frameSeen(const std::string& p, std::size_t size, const std::int64_t* records, std::size_t n,
                      const std::uint8_t* bytes) {
  if (gFrame && n > 0) frameSeenImpl(p, size, records, n, bytes);
}
// A missing file is about to be created (opening a missing data file creates it).
inline void frameBeforeCreate(const std::string& p) {
  if (gFrame) frameBeforeCreateImpl(p);
}
// `p` is about to be replaced whole: by a rename over it, or (inPlace) by truncating it.
inline void frameBeforeReplace(const std::string& p, bool inPlace = false) {
  if (gFrame) frameBeforeReplaceImpl(p, inPlace);
}
inline void frameBeforeRemove(const std::string& p) {
  if (gFrame) frameBeforeRemoveImpl(p);
}
inline void frameBeforeRename(const std::string& from, const std::string& to) {
  if (gFrame) frameBeforeRenameImpl(from, to);
}
inline void frameBeforeMakeDirectory(const std::string& p) {
  if (gFrame) frameBeforeMakeDirectoryImpl(p);
}
// True when `p` lies in the active frame's folder: its writes are made durable by the
// frame's commit.
inline bool frameCovers(const std::string& p) { return gFrame && frameCoversImpl(p); }
// Writes what the frame holds (journalled first), before a reader of whole files.
inline void frameFlush() {
  if (gFrame) frameFlushImpl();
}
// A whole file written to `tmp` (open as `fd`), to take the place of `target`: inside
// the frame's folder the frame takes both and renames the file into place with the
// posting's other files (true); false outside it, or where the journal does not cover
// `target`, for the caller to put it in place itself.
inline bool frameStage(const std::string& target, const std::string& tmp, Fd& fd) {
  return gFrame && frameStageImpl(target, tmp, fd);
}
// Where the bytes of `p` stand on the disk now: the temporary file of a replacement the
// frame holds staged, else `p` itself. For a look at a file's status (is it there, when
// was it written).
inline const std::string& frameOnDisk(const std::string& p) { return gFrame ? frameOnDiskImpl(p) : p; }
// A folder is about to be listed: the staged replacements are put in place first, so that
// the listing shows the names the posting made and none of its temporary files.
inline void frameBeforeList() {
  if (gFrame) frameBeforeListImpl();
}

// The active frame's folder as it names its files (its real path); nullptr without one.
inline const std::string* frameRoot() { return gFrame ? &frameRootImpl() : nullptr; }

// Marks the frame failed when the data-changing operation on `p` it guards leaves by
// an exception and `p` lies in the frame's folder.
class FrameFailureMark {
 public:
  explicit FrameFailureMark(const std::string& p)
      : path_(gFrame ? &p : nullptr), exceptions_(gFrame ? std::uncaught_exceptions() : 0) {
    if (gFrame) forgetRaised();
  }
  ~FrameFailureMark() {
    if (path_ != nullptr && gFrame != nullptr && std::uncaught_exceptions() > exceptions_) frameFailedImpl(*path_);
  }
  // The operation failed without changing anything the posting relies on (a removal
  // of a file that is not there).
  void dismiss() { path_ = nullptr; }
  FrameFailureMark(const FrameFailureMark&) = delete;
  FrameFailureMark& operator=(const FrameFailureMark&) = delete;

 private:
  const std::string* path_;
  int exceptions_;
};

}  // namespace fs::detail

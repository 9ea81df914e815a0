#pragma once
// What the fs operations ask the resolve hold (platform/fs/hold.h), and what they tell
// it. Each call is one pointer test when no hold is active. Paths use "/" separators.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fs::detail {

struct HoldState;
extern HoldState* gHold;

// A file's status as stat tells it: err 0 and its mode and size, or the errno.
struct HeldStatus {
  int err = 0;
  mode_t mode = 0;
  std::int64_t size = 0;
};

std::optional<std::string> heldResolveImpl(const std::string& slashed);
std::optional<HeldStatus> heldStatusImpl(const std::string& resolved);
std::optional<int> heldOpenReadImpl(const std::string& resolved, int& err);
std::optional<HeldStatus> heldLinkStatusImpl(const std::string& resolved);
std::optional<int> heldFolderImpl(const std::string& resolved, int& err);
void heldNameMadeImpl(std::string_view path);
void heldNameGoneImpl(std::string_view path);
void heldBytesChangedImpl(std::string_view path);
void heldForgetAllImpl();

// `slashed` resolved as fs::resolve would, when the hold covers it.
inline std::optional<std::string> heldResolve(const std::string& slashed) {
  return gHold ? heldResolveImpl(slashed) : std::nullopt;
}
// The status of a resolved path the hold covers (following a link).
inline std::optional<HeldStatus> heldStatus(const std::string& resolved) {
  return gHold ? heldStatusImpl(resolved) : std::nullopt;
}
// The status of a resolved path as lstat tells it (not following a link), when the hold
// knows the name is missing or is no link.
inline std::optional<HeldStatus> heldLinkStatus(const std::string& resolved) {
  return gHold ? heldLinkStatusImpl(resolved) : std::nullopt;
}
// A resolved path the hold covers, opened for reading: a descriptor of its own (the
// caller closes it; reads go by offset), or -1 with `err` set to the errno of the open.
inline std::optional<int> heldOpenRead(const std::string& resolved, int& err) {
  return gHold ? heldOpenReadImpl(resolved, err) : std::nullopt;
}
// A resolved folder the hold covers, opened once for the time of the hold: a descriptor
// the hold keeps (the caller neither closes nor reads it; a sync of the folder goes
// through it), or -1 with `err` set to the errno of the open.
inline std::optional<int> heldFolder(const std::string& resolved, int& err) {
  return gHold ? heldFolderImpl(resolved, err) : std::nullopt;
}
// The status of a resolved path: the hold's when it covers the path, asked otherwise.
HeldStatus statusOf(const std::string& resolved);
// fs::resolve as without a hold: asks the disk.
std::string resolveOnDisk(std::string_view path);

// A name may have come to be at `path` (a file created or renamed or put there in
// place of another, a folder made): the answers it can make wrong are dropped (those of
// the names at `path` or under it, and of every name of its folder that matches it
// without regard to case), and a listing of its folder gets it.
inline void heldNameMade(std::string_view path) {
  if (gHold) heldNameMadeImpl(path);
}
// The name at `path` is gone (removed, or renamed to another): the answers of it and of
// names under it are dropped, and a listing of its folder loses it.
inline void heldNameGone(std::string_view path) {
  if (gHold) heldNameGoneImpl(path);
}
// Bytes of the file at `path` were written or its mode changed: its status goes.
inline void heldBytesChanged(std::string_view path) {
  if (gHold) heldBytesChangedImpl(path);
}
// Names were changed in ways not told one by one (a journal undone): every answer goes.
inline void heldForgetAll() {
  if (gHold) heldForgetAllImpl();
}

}  // namespace fs::detail

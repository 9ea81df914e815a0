#pragma once
// What the fs operations ask the resolve hold (platform/fs/hold.h), and what they tell
// it. Each call is one pointer test when no hold is active. Paths use "/" separators.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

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
void heldNamesMadeImpl(const std::string& path);
void heldNamesChangedImpl();
void heldBytesChangedImpl();

// `slashed` resolved as fs::resolve would, when the hold covers it.
inline std::optional<std::string> heldResolve(const std::string& slashed) {
  return gHold ? heldResolveImpl(slashed) : std::nullopt;
}
// The status of a resolved path the hold covers (following a link).
inline std::optional<HeldStatus> heldStatus(const std::string& resolved) {
  return gHold ? heldStatusImpl(resolved) : std::nullopt;
}
// A resolved path the hold covers, opened for reading: a descriptor of its own (the
// caller closes it; reads go by offset), or -1 with `err` set to the errno of the open.
inline std::optional<int> heldOpenRead(const std::string& resolved, int& err) {
  return gHold ? heldOpenReadImpl(resolved, err) : std::nullopt;
}
// The status of a resolved path: the hold's when it covers the path, asked otherwise.
HeldStatus statusOf(const std::string& resolved);

// A name may have been made at `path` (a file created, a folder made): answers of names
// not found are dropped, and the name joins a listing of its folder.
inline void heldNamesMade(const std::string& path) {
  if (gHold) heldNamesMadeImpl(path);
}
// A name was removed or renamed: every answer is dropped.
inline void heldNamesChanged() {
  if (gHold) heldNamesChangedImpl();
}
// Bytes were written or a file's mode changed: statuses (lengths) are dropped.
inline void heldBytesChanged() {
  if (gHold) heldBytesChangedImpl();
}

}  // namespace fs::detail

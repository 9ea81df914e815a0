#pragma once
// Names of one folder resolved once for the time of a hold.
//
// Outside a hold every operation resolves its path anew against the disk (fs::resolve).
// While a ResolveHold on a folder lives, as the posting lock's hold of the database
// folder, the files inside that folder are resolved once each, relative to a descriptor
// of the folder opened when the hold begins: a name found as written costs one status
// call, a folder is listed only when a name is not found as written, and the answer (the
// name on disk, the file's status, a descriptor open for reading) is kept until the hold
// ends. Nobody else changes the folder while the lock is held; what this program changes
// in it meanwhile drops only the answers that change could make wrong: a file written
// loses its status, a name removed or renamed its answers, and a name made the answers
// of the names of its folder that match it without regard to case (so a file made in
// the hold is found at once, under any spelling). Every other answer stays. A hold never
// outlives the lock: a name another workstation makes, renames or removes between two
// holds is looked up again by the next.
//
// A second folder that only this program changes while it holds the lock (its program
// folder, with the reservation journal) may be held alike; it is reached at the first
// name looked up in it, so a hold that never looks there costs nothing.
//
// One hold at a time, on the thread that posts (as the posting lock). Files outside the
// folders are resolved as without a hold.
#include <memory>
#include <string_view>

namespace fs {

namespace detail {
struct HoldState;
}

class ResolveHold {
 public:
  explicit ResolveHold(std::string_view folder, std::string_view alsoFolder = {});
  ~ResolveHold();
  ResolveHold(const ResolveHold&) = delete;
  ResolveHold& operator=(const ResolveHold&) = delete;

 private:
  std::unique_ptr<detail::HoldState> state_;
};

}  // namespace fs

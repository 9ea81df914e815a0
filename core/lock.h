#pragma once
// The posting lock of the database folder (basa.out) and the free-record lists.
//
// Every multi-file write runs while a PostingLock is held, and is saved only by an
// explicit release() that answers true. A posting does not handle the lock itself: it
// runs in the one posting frame, core::runPosting (core/posting.h), which takes the lock
// or is handed the one its window took, and commits or undoes:
//
//   core::PostingLock lock;
//   if (!lock.take()) return;              // the user gave up waiting: write nothing
//   const core::PostingOutcome out = core::runPosting(lock, title, preflight, writes);
//   if (out.notice) core::show(*out.notice);  // the window tells it
//
// A posting is never committed by accident: leaving the scope without release() (an
// early return, an exception) undoes everything it wrote. A posting in
// which a write failed can no longer be committed: release() undoes it and answers false.
//
// take() is the system's LockBaza with 1, release() LockBaza with 0.
// The lock is not re-entrant: taking it while this program already holds it is a
// programming error and throws std::logic_error.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/journal.h"
#include "platform/fs/lock.h"

namespace core {

class PostingLock {
 public:
  PostingLock() = default;
  // Gives the lock back. A posting neither released nor abandoned is undone first:
  // only release() commits.
  ~PostingLock();
  PostingLock(const PostingLock&) = delete;
  PostingLock& operator=(const PostingLock&) = delete;

  // Takes the lock on PathBaza + "\basa.out" with the retry rules of the system:
  // tries are paced a few milliseconds apart; from the 6th failed try an unreachable
  // folder ends the program with "База данных недоступна. Проверьте локальную сеть!";
  // every 101st failed try in a row asks Retry/Cancel. Returns false when the user
  // chose Cancel (the caller then writes nothing).
  // Once held, a posting is open: a posting that a program which died half-way left
  // in the folder is undone first, and from then on every write to the database folder
  // is all-or-nothing until the lock is given back.
  bool take();
  // Commits the posting and gives the lock back. True when the posting is saved (also
  // when the lock was not held: nothing to save). False when it is not: a write of the
  // posting had failed, or the commit itself failed; everything it wrote is then undone
  // (or, when even that fails, left for the next taker of the lock to undo), the lock is
  // given back and error() tells why. Nothing is shown: the caller reports.
  [[nodiscard]] bool release();
  // Undoes everything the posting wrote and gives the lock back (a later step was
  // refused or failed). Never throws a file error: an undo that fails is left for the
  // next taker of the lock.
  void abandon();
  // Commits the posting so far and keeps the lock: what is written after it, until the
  // lock is given back, goes to the files directly, outside any posting (steps whose
  // failure is passed over and must not undo what was committed). Throws
  // base::VbError when the commit fails: the posting is then undone and the lock given
  // back.
  void commitKeepingLock();
  // True once a write of the posting has failed: it can no longer be committed.
  bool failed() const { return frame_.failed(); }
  bool held() const { return lock_.held(); }
  // Why the last release() answered false (the system's text of the error,
  // with the file); empty otherwise.
  const std::string& error() const { return error_; }

  // Runs `action` once the posting now held has been committed (after its commit, while
  // the lock is still held), and never when it is undone. For files outside the
  // database folder that must follow the commit, such as deleting Wrem.dat after a
  // posting settled its reservations. An action that throws is passed over. Throws
  // std::logic_error when this program holds no posting lock.
  static void afterCommit(std::function<void()> action);

  // True while any PostingLock of this program holds the lock.
  static bool heldByThisProgram();

 private:
  void unlock();

  fs::ExclusiveLock lock_;
  PostingFrame frame_;
  // Runs the actions registered by afterCommit(), once.
  void runAfterCommit();
  std::vector<std::function<void()>> afterCommit_;
  std::string error_;
};


// The pause between two tries of the lock, in milliseconds.
inline constexpr int kLockRetryPauseMs = 20;

// The wait used between lock tries and by Pauza; tests make it instant or let it
// advance a fake clock. An empty function restores the real sleep.
void setSleepHook(std::function<void(int ms)> hook);
void sleepMs(int ms);

// Free-record lists: <stem>.Del beside a data file, a queue of free record numbers.
// `stem` is the data file's path without its extension.
void AddDelRec(const std::string& stem, std::int32_t nom);
// Takes the front entry; 0 when the list is empty. The rest of the list is written to
// <stem>.De_ (replacing any stale copy) and renamed over the list in one step.
std::int32_t GetDelRec(const std::string& stem);

}  // namespace core

#pragma once
// The posting lock of the database folder (basa.out) and the free-record lists.
//
// Every multi-file write runs while a PostingLock is held:
//
//   core::PostingLock lock;
//   if (!lock.take()) return;   // the user gave up waiting: write nothing
//   ... writes through platform/fs ...
//   lock.release();             // commit; the destructor commits too, or undoes the
//                               // writes when an exception leaves the scope
//
// take() is the system's LockBaza with 1, release() LockBaza with 0.
// The lock is not re-entrant: taking it while this program already holds it is a
// programming error and throws std::logic_error.
#include <cstdint>
#include <functional>
#include <string>

#include "core/journal.h"
#include "platform/fs/lock.h"

namespace core {

class PostingLock {
 public:
  PostingLock() = default;
  // Gives the lock back. A posting still open is committed, unless the scope is left
  // by an exception: then everything it wrote is undone first.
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
  // Commits the posting and gives the lock back; nothing happens when it is not held.
  // When a write of the posting failed (and the caller is handling that failure) the
  // posting is undone instead. Throws base::VbError when the commit itself fails: the
  // posting is then undone and the lock given back.
  void release();
  // Undoes everything the posting wrote and gives the lock back (a later step was
  // cancelled or failed).
  void abandon();
  // Commits the posting and gives the lock back, for postings whose steps pass over a
  // failed write and go on: when a write failed, or the commit fails, everything the
  // posting wrote is undone, "Ошибка записи в базу данных! Изменения не сохранены." is
  // shown and the answer is false.
  bool finish();
  // Commits the posting so far and keeps the lock: what is written after it, until the
  // lock is given back, goes to the files directly, outside any posting (steps whose
  // failure is passed over and must not undo what was committed). Throws
  // base::VbError when the commit fails: the posting is then undone and the lock given
  // back.
  void commitKeepingLock();
  // True once a write of the posting has failed.
  bool failed() const { return frame_.failed(); }
  bool held() const { return lock_.held(); }

  // True while any PostingLock of this program holds the lock.
  static bool heldByThisProgram();

 private:
  void unlock();

  fs::ExclusiveLock lock_;
  PostingFrame frame_;
  int unwinding_ = 0;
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

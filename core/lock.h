#pragma once
// The posting lock of the database folder (basa.out) and the free-record lists.
//
// Every multi-file write runs while a PostingLock is held:
//
//   core::PostingLock lock;
//   if (!lock.take()) return;   // the user gave up waiting: write nothing
//   ... writes through platform/fs ...
//                               // released by the destructor on every path
//
// take() is the system's LockBaza with 1, release() LockBaza with 0.
// The lock is not re-entrant: taking it while this program already holds it is a
// programming error and throws std::logic_error.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/fs/lock.h"

namespace core {

class PostingLock {
 public:
  PostingLock() = default;
  ~PostingLock();
  PostingLock(const PostingLock&) = delete;
  PostingLock& operator=(const PostingLock&) = delete;

  // Takes the lock on PathBaza + "\basa.out" with the retry rules of the system:
  // tries are paced a few milliseconds apart; from the 6th failed try an unreachable
  // folder ends the program with "База данных недоступна. Проверьте локальную сеть!";
  // every 101st failed try in a row asks Retry/Cancel. Returns false when the user
  // chose Cancel (the caller then writes nothing).
  bool take();
  // Gives the lock back; nothing happens when it is not held.
  void release();
  bool held() const { return lock_.held(); }

  // True while any PostingLock of this program holds the lock.
  static bool heldByThisProgram();

 private:
  fs::ExclusiveLock lock_;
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

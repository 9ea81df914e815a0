/*
 * Counts the writes and flushes of fs and lets a test make a chosen write throw or stop the
 * process. The setters and the armed path of beforeWrite share the targets under one mutex, while
 * an unarmed write touches only atomics.
 */
#include "platform/fs/fault.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include "platform/base/error.h"
#include "platform/fs/frame_hooks.h"

namespace fs::fault {
namespace {

// Non-zero while a failure or a stop is armed; the only thing a write looks at otherwise.
std::atomic<int> armed{0};
std::atomic<long> count{0};
std::atomic<long> syncCount{0};
std::mutex mu;
// With 5 writes counted, failAt(2) stores 7, so the second write from then on throws.
long failAtWrite = 0;  // absolute write numbers, 0 = not set
long killAtWrite = 0;
std::function<void()> stopHandler;

void rearm() { armed.store(failAtWrite != 0 || killAtWrite != 0, std::memory_order_relaxed); }

}  // namespace

void failAt(long k) {
  std::lock_guard g(mu);
  failAtWrite = k > 0 ? count.load() + k : 0;
  rearm();
}

void killAt(long k) {
  std::lock_guard g(mu);
  killAtWrite = k > 0 ? count.load() + k : 0;
  rearm();
}

void setStopHandler(std::function<void()> handler) {
  std::lock_guard g(mu);
  stopHandler = std::move(handler);
}

// The stop handler survives a reset.
void reset() {
  std::lock_guard g(mu);
  failAtWrite = killAtWrite = 0;
  count.store(0);
  syncCount.store(0);
  rearm();
}

long writes() { return count.load(); }

long syncs() { return syncCount.load(); }

void noteSync() { syncCount.fetch_add(1, std::memory_order_relaxed); }

void beforeWrite() {
  if (armed.load(std::memory_order_relaxed) == 0) {
    count.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // The action is chosen under the lock but run after it is released, so a handler may call back
  // into these functions without deadlocking on the mutex.
  std::function<void()> stop;
  bool fail = false;
  {
    std::lock_guard g(mu);
    const long n = count.fetch_add(1) + 1;
    if (n == killAtWrite) {
      // Each target fires once; clearing it lets rearm() restore the quick path when nothing else
      // is set.
      killAtWrite = 0;
      stop = stopHandler;
      if (!stop) stop = [] { std::raise(SIGKILL); };
    } else if (n == failAtWrite) {
      failAtWrite = 0;
      fail = true;
    }
    rearm();
  }
  if (stop) {
    try {
      stop();
    } catch (const base::VbError& e) {
      // Noted so that a frame marked failed can give this error as its first.
      detail::noteRaised(e);
      throw;
    }
  }
  if (fail) {
    const base::VbError e(57, "сбой записи, вызванный проверкой");
    detail::noteRaised(e);
    throw e;
  }
}

}  // namespace fs::fault

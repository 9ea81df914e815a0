#include "receipt/commit.h"

#include "platform/base/error.h"

namespace receipt {

void commitHold(core::PostingLock& lock) {
  if (lock.failed()) throw base::VbError(57);
  lock.release();
}

void abandonHold(core::PostingLock& lock) {
  try {
    lock.abandon();
  } catch (const base::VbError&) {
    // Left in the rollback journal: the next taker of the lock undoes it.
  }
}

}  // namespace receipt

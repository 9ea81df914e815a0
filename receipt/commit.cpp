#include "receipt/commit.h"

#include "platform/base/error.h"

namespace receipt {

void commitHold(core::PostingLock& lock) {
  if (!lock.release()) throw base::VbError(57, lock.error());
}

void abandonHold(core::PostingLock& lock) {
  // An undo that fails stays in the rollback journal for the next taker of the lock.
  lock.abandon();
}

}  // namespace receipt

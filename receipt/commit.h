#pragma once
// Ending the posting lock's hold for the receipt's postings and stores.
#include "core/lock.h"

namespace receipt {

// Commits the hold. Throws base::VbError when a write of the posting failed or the
// commit itself fails: everything is then undone and the lock given back.
void commitHold(core::PostingLock& lock);

// Undoes the hold and gives the lock back; an undo that fails stays in the rollback
// journal for the next taker of the lock.
void abandonHold(core::PostingLock& lock);

}  // namespace receipt

#pragma once
// The deletion of one row of a counterpart's purchase or delivery statistics from the
// orders window: one posting under the posting lock the window has taken. The row as
// stored now must still be the row shown, linked where it was (another workstation may
// have deleted it, or freed and reused its record, meanwhile); the lock is given back in
// every case. Nothing is shown: what the user is told comes back as a core::Notice.
#include <optional>

#include "core/lock.h"
#include "core/notice.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"

namespace orders {

enum class StatDel {
  Done,
  Stale,   // the row changed since it was shown: nothing written
  Failed,  // a write failed: everything undone
};

struct StatDelResult {
  StatDel what = StatDel::Failed;
  std::optional<core::Notice> notice;
  rec::Kontragent card;  // the counterpart's card after the deletion (its chain's head)
};

// Deletes `loaded` from the statistics of `card` (a client's when `clients`).
StatDelResult PostDelStat(core::PostingLock& lock, bool clients, const rec::Kontragent& card,
                          const rec::StatTow& loaded);

}  // namespace orders

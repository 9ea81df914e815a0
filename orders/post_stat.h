#pragma once
// The deletion of one row of a counterpart's purchase or delivery statistics from the
// orders window: one posting under the posting lock the window has taken. The row is
// held to what the window read (core::changedMeanwhile): another workstation may have
// deleted it, or freed and reused its record, meanwhile; the lock is given back in every
// case. Nothing is shown: what the user is told comes back as a core::Notice.
#include <optional>
#include <string>

#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"

namespace orders {

// Keeps in `read` statistics row `r` of the statistics file `file` as a window read it,
// named `what`: what the row is (its number and goods, bytes 0-7, and its owner, bytes
// 50-51) is held to it; its quantities, dates and chain links are the postings' to move.
// With `priced` its order price (bytes 16-23) is held too, where a posting sets it anew.
void keepStatRow(core::AsRead& read, const std::string& file, const rec::StatTow& r, std::string what,
                 bool priced = false);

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

// Deletes `loaded` from the statistics of `card` (a client's when `clients`). `read` holds
// the row as the window read it (keepStatRow); changed meanwhile, the deletion is refused
// in the one wording of core::changedMeanwhile and nothing is written.
StatDelResult PostDelStat(core::PostingLock& lock, bool clients, const rec::Kontragent& card,
                          const rec::StatTow& loaded, const core::AsRead& read);

}  // namespace orders

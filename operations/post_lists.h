#pragma once
// The deletions of the hub's lists: a settlement-due row and an unfinished note (with the
// reservations a dispatch note holds given back). Each is one posting under the posting
// lock the window has taken: the record is read again and changed only while it still
// holds what the list showed; the lock is given back in every case. Nothing is shown:
// what the user is told comes back as a core::Notice.
#include <optional>
#include <string>

#include "core/lock.h"
#include "core/notes.h"
#include "core/notice.h"
#include "core/records/hub05.h"
#include "core/records/receipt06.h"

namespace operations {

// How many unfinished notes of one kind the database folder holds at most.
inline constexpr int kMaxOtlNakl = 99;

// The header and lines files of unfinished note n.
std::string otlHeadFile(bool receipt, int n);
std::string otlLinesFile(bool receipt, int n);
// The settlement file of the clients or of the suppliers.
std::string rascFile(bool clients);

enum class ListPost {
  Done,
  Stale,   // the record changed since the list showed it: nothing written
  Failed,  // a write failed: everything undone
};

struct ListPostResult {
  ListPost what = ListPost::Failed;
  std::optional<core::Notice> notice;
};

// Frees settlement row `k` of the clients' or the suppliers' file while it still holds
// `shown`.
ListPostResult PostDelRasc(core::PostingLock& lock, bool clients, std::int32_t k, const rec::RascSrok& shown);

// Deletes unfinished note `n` (a receipt note, or a dispatch note whose lines give their
// reservations back) while it reads byte for byte as `listed`, header and lines
// (core::readStoredNote, read when it was listed), and its header as `shown`: a note
// changed, deleted or stored anew under the number since is left as it is and the user
// told in the one wording of a change made meanwhile (core::changedMeanwhile). `title` is
// the title of its other messages. A damaged note is deleted too: a damaged header goes
// with it; a line damaged only in a price gives back the reserve of its sound quantity;
// a line of a damaged batch and one its batch cannot give back (a negative quantity)
// give nothing back; the deletion names each, with what it did and, for a reserve left,
// where to clear it ("Накладная удалена." and the records on lines of their own). A batch whose reservation was lowered
// on its card gives back what it still holds, and the deletion tells it
// (core::clearedOnCardText).
ListPostResult PostDelOtlNakl(core::PostingLock& lock, bool receipt, int n, const rec::NaklSha& shown,
                              const core::StoredNote& listed, const std::string& title);

}  // namespace operations

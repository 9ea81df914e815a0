#pragma once
// The posting of a return of goods to a supplier (EndWozw): the batches written off,
// the turnover, the return note (header and lines), the journal, the supplier's card
// and account card, and the returned quantities on the receipt lines the goods came in
// with. It runs in the posting frame (core/posting.h): every line's batch re-read and
// checked before the first write (a refusal names the line and writes nothing), then the
// writes and the settling of the workstation's reservation journal, then the commit; a
// failed write undoes all of it. Shows nothing: the outcome says what the window is to
// tell.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/records/receipt06.h"

namespace warehouse {

// The return as the window hands it to the posting.
struct WozwDoc {
  std::int16_t skl = 0;   // the warehouse the goods leave
  std::int16_t post = 0;  // the supplier; below 1: production
  std::string postNaz;    // the supplier's short name as stored (the journal's text)
  std::vector<rec::NaklSod> lines;  // NomDok holds the batch code
  // "category goods" by goods code, as the window lists them: a refusal names its line so.
  std::map<std::int32_t, std::string> names;
};

// What the posting answers: posted with the note's number, or nothing stored and
// `notice` tells why (a refusal with the warning icon, a failed write with the error
// icon, both under "Операции на складах"). `told` holds what the writes met before
// that (the sales archive's errors), in order. A return from production sounds once the
// posting reaches the supplier's card (`beep`), after `told` and before any notice.
struct WozwOutcome {
  bool posted = false;
  std::int16_t nomDok = 0;
  std::vector<core::Notice> told;
  bool beep = false;
  std::optional<core::Notice> notice;
};

// Posts `doc` under `lock`, which the caller has taken; the lock is given back in every
// case (committed or undone).
WozwOutcome PostWozw(core::PostingLock& lock, const WozwDoc& doc);

// What the receipt write-back needs of a returned batch.
struct PrixStr {
  std::int16_t Post = 0;
  std::int32_t Tow = 0;
  rec::Cy ZenPrix;
  rec::Cy Kol;
  double DataPrix = 0;
  std::int32_t NomDok = 0;  // the batch's receipt note
};

// Adds each returned quantity to its receipt line in Prix5.Sod of the batch's receipt
// month: the first line of the batch's own receipt note with the same goods, supplier
// and purchase price, else the first such line of the month; a month without the file
// is passed over. Reads each month's file once and writes only the lines it changes.
// Runs inside the caller's hold; throws base::VbError when a write fails, and
// core::DamagedRecord naming a receipt line that cannot be reckoned with, as stored or
// with the quantity added, and a damaged line of the batch's own receipt note with its
// goods and supplier met before the batch's line (its price may be what was damaged);
// the posting's pre-flight refuses such a line first.
void ZapKolWozw(const std::vector<PrixStr>& mas);

}  // namespace warehouse

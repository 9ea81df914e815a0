#pragma once
// The posting of a client return (ZapWozw): the dispatch note a return is posted
// against, the quantities that come back, and what the posting wrote. The window
// WozwKli (dispatch/wozw_kli.h) fills the note, asks its question, takes the posting
// lock and shows what the posting tells; the posting shows nothing.
//
// The posting runs in the one posting frame (core::runPosting) under the lock the
// window took:
//   1. a pre-flight under the lock reads the dispatch note's header and lines again and
//      refuses, naming the line and what remains, when a quantity would take back more
//      than was dispatched less what earlier returns took (another workstation may have
//      returned against the same note meanwhile), and naming the record when the header
//      or a returned line cannot be reckoned (core::damageOf); it also refuses a rate of 0 or below, a working
//      date the database no longer holds and a number that would pass 32 767;
//   2. the writes: the returned quantities of the dispatch note's lines (in the note's
//      own month folder), the receipt note of kind 2 with its lines and a new batch per
//      line, the suppliers' counters, the revaluation act when goods come back at a
//      price other than their warehouse price, the client's account-card entries, the
//      cash or bank expense order of a cash or cashless sale, the client's saldo of a
//      consignment sale, the turnover, two journal entries and the markup counters of
//      groups, goods and categories;
//   3. the commit. The first write that fails undoes everything: nothing is written,
//      the notice names the error and the window stays open with its quantities.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/records/receipt06.h"

namespace dispatch {

// The dispatch note a return is posted against, and the quantities that come back.
struct WozwNakl {
  std::int16_t kli = 0;               // TekKli; 0 or below is production
  std::string nazKr;                  // the client's short name as stored
  std::string papkaMes;               // the note's month folder (PathBaza\MMYYYY)
  rec::NaklSha sha;                   // the note's header as loaded
  std::vector<rec::NaklSod> sod;      // SodNakl: the note's lines as loaded
  std::vector<std::int64_t> recNo;    // each line's record number in Rasx5.Sod
  std::vector<rec::Cy> wozw;          // MasWozw: the quantity to return of each line
};

// What a posted return wrote.
struct WozwProvod {
  std::int16_t NomPrix = 0;           // the return's receipt note
  std::array<rec::Cy, 4> SumWozw{};   // at ZenPost, ZenPrix, ZenOtp, ZenSkl
  std::int16_t NomOcen = 0;           // the revaluation act, 0 = none
  std::int16_t NomKasOrder = 0;       // the expense order, 0 = none
  std::vector<std::int64_t> batches;  // the batch code of each returned line
};

enum class WozwResult {
  Posted,   // committed
  Refused,  // the pre-flight refused; nothing written
  Failed,   // a write failed; nothing written
};

// What ZapWozw answers: what happened and, for a refusal or a failure, the message the
// window shows ("Внимание!" with the warning icon; "Ошибка!" with the error icon after
// a beep).
struct WozwOutcome {
  WozwResult what = WozwResult::Failed;
  std::optional<core::Notice> notice;
};

// The four totals of a return: each line's price times its quantity, rounded half up to
// two decimals before it is added. Throws base::VbError(6) when one leaves the money
// range.
std::array<rec::Cy, 4> sumWozw(const WozwNakl& n);

// The message of a return that was not saved ("Ошибка!", the error icon, after a beep):
// the one ZapWozw answers when a write fails, and the window's when the totals of the
// quantities entered leave the money range before its question can be asked.
core::Notice wozwNotSaved(const std::string& reason);

// The refusal of the return by the client's card, which the window tells before it asks
// its question: a card that cannot be reckoned with, or, for a consignment sale, a saldo
// that the return of `sum` (the total at client prices) would take out of the money
// range. In the words the posting refuses it in (its pre-flight checks the same under the
// lock); none when the card takes it, for production and when the card cannot be read
// now (the posting tells that).
std::optional<core::Notice> wozwCardRefusal(const WozwNakl& n, rec::Cy sum);

// The question asked before the posting; empty for a kind other than 4, 5 and 6.
std::string wozwQuestion(std::int16_t vid, rec::Cy sum, const std::string& walRub);

// Posts the return under `lock`, which the caller has taken; the lock is given back in
// every case (committed or undone). Shows nothing.
WozwOutcome ZapWozw(core::PostingLock& lock, const WozwNakl& n, WozwProvod& out);

}  // namespace dispatch

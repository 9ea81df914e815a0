#pragma once
// Reservations of stock batches (Sklad4.dat `Rezerv`), the one place that changes them
// for an open document: the dispatch window's lines, the typical waybill's load, the
// warehouse operations and the supplier return.
//
// Each change is one hold of the posting lock, run in the posting frame (core/posting.h):
// the batch re-read under the lock, checked against what the window showed (goods,
// warehouse, for a supplier return the supplier) and whether its figures can be
// reckoned, its reservation changed with the overflow check and written, and the change journalled in the workstation's
// reservation journal (ZapWrem, core/connect.h) with the batch's mark in the same hold.
// When less is free than was asked, the window's question is asked through a callback
// while the lock is held: the other workstations wait for the answer. A reservation is
// kept to its last ten-thousandth, however small: what one document holds is never
// cleared by another's change. A release gives back only while the batch's record still
// holds the batch the journal reserved on. Nothing is shown here: the caller reports
// what happened, a failure with notSavedText(reason) (core/notice.h).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/connect.h"
#include "core/damaged.h"
#include "core/notice.h"
#include "core/remainder.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"

namespace core {

// A posted document took `q` of the batch and used up `reserved` of the reservation it
// held on it (none when it held none): the remainder Ostatok lowered by q and the
// reservation Rezerv by `reserved`, never below 0 (what other documents hold stays
// theirs), then dropRemainderBelowLeast. Throws core::DamagedRecord naming the batch when
// a difference leaves the money range (a damaged batch).
void takeStock(rec::Partija& batch, rec::Cy q, rec::Cy reserved);

// A posted document took `q` of the batch it had reserved: takeStock(batch, q, q).
void takeReserved(rec::Partija& batch, rec::Cy q);

// A posted document used up `q` of the reservation it held on the batch without taking
// any of its remainder (a transfer or revaluation of the whole batch in place): Rezerv
// lowered by q, never below 0. What other documents hold stays theirs.
void useUpReserve(rec::Partija& batch, rec::Cy q);

// A quantity as a refusal names it: every digit it has and no trailing separator
// ("1", "0,9995", "2,5" on a comma workstation).
std::string quantityText(rec::Cy q);

// The refusal's words for a line asking more than its batch holds: "в партии <b>
// осталось только <remainder>." (quantityText).
std::string onlyLeftText(std::int64_t batch, rec::Cy remainder);

// The batch a change is for: its record number in the stock file and what the window
// showed of it, which the batch must still hold.
struct BatchRef {
  std::int32_t batch = 0;
  std::int32_t tow = 0;
  std::int16_t skl = 0;
  std::optional<std::int32_t> post;  // checked when given (a supplier return)
};

enum class Reserved {
  Done,         // the quantity asked for
  Partial,      // less was free; the callback took what was
  Declined,     // less was free; the callback declined: nothing changed
  NothingFree,  // nothing was free (the reservations hold the whole remainder): kOperedili
  Changed,      // the batch holds other goods, another warehouse or another supplier now
  Damaged,      // the batch's figures cannot be reckoned (core::batchReckons): nothing changed
  Failed,       // a read or write failed or the hold could not be committed: nothing changed
  NoLock,       // the user gave up waiting for the posting lock: nothing changed
};

struct ReserveResult {
  Reserved what = Reserved::Failed;
  // The batch as read under the lock; for Done and Partial as written. Empty when it
  // could not be read (Failed, NoLock).
  std::optional<rec::Partija> batch;
  // Done and Partial: the quantity the document holds of the batch now.
  rec::Cy quantity;
  // Failed: why, as the error names it, with its file.
  std::string reason;
  bool ok() const { return what == Reserved::Done || what == Reserved::Partial; }
};

// Asked under the lock when less than wanted is free: `free` is what can be had; true
// takes it.
using AskRemainder = std::function<bool(rec::Cy free)>;

// Whether a free quantity below the least one is offered by the question (the dispatch
// and the warehouse operations) or is nothing free (the supplier return: NothingFree,
// no question).
enum class BelowLeast { Offered, Nothing };

// Reserves q of the batch (journal row (b, +q)).
ReserveResult reserveBatch(const BatchRef& ref, rec::Cy q, const AskRemainder& ask,
                           BelowLeast belowLeast = BelowLeast::Offered);

// Changes the document's `held` of the batch to q in one hold: the old quantity given
// back and the new one taken (journal rows (b, -held) and (b, +q)). What other documents
// hold stays theirs. Changed when the record holds another batch now than the journal
// reserved on.
ReserveResult changeReserve(const BatchRef& ref, rec::Cy held, rec::Cy q, const AskRemainder& ask);

// Gives back the document's `held` of batch b (journal row (b, -held)), never below 0,
// then dropRemainderBelowLeast,
// while the record still holds the batch this workstation's journal reserved on (Done
// with nothing changed and no row when it holds another batch now: the reservation went
// with its batch). Nothing to do (Done, no hold taken) for a quantity of none. The
// release of the last reservation the journal holds settles it in the same hold
// (ZapWrem): a window emptied line by line leaves no journal behind.
ReserveResult releaseBatch(std::int32_t b, rec::Cy held);

// Several releases of one document in one hold, with their journal rows; rows of batches
// the stock file does not hold, or whose record holds another batch now, are passed
// over. `written` gets the batches as written, with their record numbers. Nothing to do
// (Done, no hold taken) when no row has a quantity.
struct ReleaseResult {
  Reserved what = Reserved::Failed;  // Done, Failed or NoLock
  std::vector<std::pair<std::int32_t, rec::Partija>> written;
  std::string reason;
  // leaveBatches: the batches whose reservation could not be reckoned (a damaged batch),
  // left as they are, each once, in the order of the rows; `damages` says how each is
  // damaged (core::damageOf), one each.
  std::vector<std::int32_t> damaged;
  std::vector<Damage> damages;
};
ReleaseResult releaseBatches(const std::vector<WremRow>& held);

// A document left without saving: its releases and the settling of the journal
// (SettleWrem) in one hold, no journal rows. A batch whose reservation less the
// document's leaves the money range (a damaged batch) is left as it is and noted in
// `damaged`; every other batch is given back, so that the user can always leave. The
// journal is settled all the same: the damaged batch's record is for the administrator
// to mend, and the next start has nothing of this document to give back. Every way out
// of a reserving window that does not post or store its document leaves it so, an empty
// window too (`held` empty): a journal still in place is settled, and without one no
// hold is taken.
ReleaseResult leaveBatches(const std::vector<WremRow>& held);

// What a document left says of the batches leaveBatches left as they were.
inline constexpr DamagedRecords::Effect kReserveKept{
    "Резерв документа в ней не снят, остальные резервы документа сняты.",
    "Резервы документа в них не сняты, остальные резервы документа сняты."};

// The warning naming those batches of the stock file, each told as it is damaged (a
// negative reservation as a negative figure), under `title`; none when there are none.
std::optional<Notice> damagedLeft(const ReleaseResult& r, const std::string& title);

// What a give-back tells of the batches whose reservation was already lowered on their
// card below what the document or journal gave back (they were given back what they
// still held): "Резерв партии 16 уже снят на её карточке." or "Резервы партий 16, 17
// уже сняты на их карточках."; empty when there are none.
std::string clearedOnCardText(const std::vector<std::int32_t>& batches);

// The changes of a hold the caller holds itself (the typical waybill's load, a resumed
// note, the deletion of a stored note): each batch written at once, their journal rows
// kept until journal() writes them together (a stored note's reservations are in no
// journal: its deletion does not call it). Every call throws base::VbError with the
// reason and the file when a read or write fails or a sum leaves the money range; the
// caller then abandons the hold.
class ReserveRows {
 public:
  // Whether `q`, what a row of a document gives back of `batch` (a line of a stored note,
  // the sum of a journal's rows for the batch), can be given back: none when it can; how
  // the row is damaged when it cannot. A negative quantity would raise the reservation
  // (Negative), and a batch whose figures cannot be reckoned (core::reckons) cannot be
  // given back to (Range). Such a row is named and its batch left as it is. A quantity
  // above what the batch holds in reserve is no damage: the administrator may lower a
  // batch's reservation on its card (clearedOnCard), and the batch gives back what it
  // still holds, never going below 0.
  static std::optional<Damage> refusal(const rec::Partija& batch, rec::Cy q);
  // Whether giving back `q` of `batch` finds less reserved than that: its reservation was
  // lowered on its card.
  static bool clearedOnCard(const rec::Partija& batch, rec::Cy q) { return q > batch.Rezerv; }

  ReserveRows();
  const fs::RecordFile<rec::Partija>& stock() const { return stock_; }
  // Raises the batch's reservation by q and writes it.
  void take(std::int32_t b, rec::Partija& batch, rec::Cy q);
  // Lowers the batch's reservation by q, never below 0, drops a remainder below the
  // least quantity left unreserved (dropRemainderBelowLeast) and writes it; false (nothing
  // changed, no row) when the record holds another batch now than this workstation's
  // journal reserved on. A negative q, which would raise the reservation, or a batch
  // whose figures cannot be reckoned with (damageOf) throws core::DamagedRecord naming
  // the batch before anything is written.
  bool give(std::int32_t b, rec::Partija& batch, rec::Cy q);
  // A row for a reservation the stock file already holds (a resumed note's line), with
  // the mark of the batch as the record holds it now.
  void keep(std::int32_t b, rec::Cy q);
  // The same for a change this hold has just written to `batch`.
  void keep(std::int32_t b, const rec::Partija& batch, rec::Cy q);
  // Whether the record holds the batch this workstation's journal reserved on (true
  // when the journal names none for it).
  bool stillHolds(std::int32_t b, const rec::Partija& batch);
  // Journals the rows kept so far (ZapWrem) and forgets them.
  void journal();

 private:
  fs::RecordFile<rec::Partija> stock_;
  std::vector<WremRow> rows_;
  std::optional<std::map<std::int32_t, BatchMark>> marks_;  // the journal's, read once
};

}  // namespace core

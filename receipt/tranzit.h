#pragma once
// The transit sale of a receipt (Tranzit): goods received with "Транзит клиенту" are
// sold on at once, on consignment, to the client chosen in the parameters dialog, and
// never enter stock. Inside the receipt's posting (one hold of the posting lock, after
// the receipt's own journal entries) it writes:
//   - the issued-invoice counter FakturR.YY + 1 (not for "Непроводная");
//   - the sale's note by the one writer of a sale (core::WriteSaleNote): a dispatch note
//     of kind 4 in Rasx3.Sha / Rasx5.Sod of the month, dated with the receipt's document
//     date, its lines with batch code 0; the markup in conventional units of each line's
//     goods, category and group, each record read afresh from its file (so what other
//     workstations wrote stays, and codes added after the window opened are found;
//     codes beyond the files are passed over); the supplier's card (nothing for
//     production); the client's card (saldo, markup, date of operation) and its entry
//     in Kli.Krt;
//   - one sales-archive row per line (dated with the working date);
//   - the turnover of a sale: 62 D and 41 C the sale total, 42 D the markup, 46 D the
//     purchase total and 46 C the sale total;
//   - two journal entries of operation 10 (62/41): the purchase total, then the markup;
//   - the client's purchase statistics.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/notes.h"
#include "receipt/nakl.h"

namespace receipt {

using core::rasx3File;
using core::rasx5File;

// The numbers a transit sale takes, decided by the posting's pre-flight.
struct TranzitPlan {
  std::int16_t N = 0;  // the dispatch note's number
  std::int16_t F = 0;  // the issued-invoice number, 0 for "Непроводная"
  std::optional<core::Notice> fRestored;  // the issued-invoice counter was restored from the notes
};

// What keeps a transit sale from being posted, read under the lock: empty when it can
// be; otherwise the reason. Fills `plan`.
std::string planTranzit(const PriemNakl& w, bool neprow, TranzitPlan& plan);

// Writes the transit sale of the posted receipt `w`. Throws base::VbError when a write
// fails (the posting is then undone whole). Leaves in `w` the dispatch header (Sha) and
// the client's and supplier's cards as written. Adds to `told` what the writes met (the
// sales archive's errors), in order, for the window to tell.
void Tranzit(PriemNakl& w, bool neprow, const TranzitPlan& plan, std::vector<core::Notice>& told,
             const core::PostingLock& lock);

}  // namespace receipt

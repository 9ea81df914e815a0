#pragma once
// The postings of the warehouse operations: the cancel (every line's reservation
// released) and the posting of a transfer (20), a revaluation (21) or a write-off (22).
// Each takes the operation as the window filled it, shows nothing and returns what the
// window is to tell. The posting runs in the posting frame (core/posting.h): every batch
// it posts is re-read and checked before the first write (a refusal names the line and
// writes nothing) and held to the prices the line took from it, which its act or note
// states (a price set on the batch meanwhile: refused in the one wording of
// core::changedMeanwhile), then the writes, then the commit; a failed write undoes all of
// it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/damaged.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/dispatch07.h"
#include "core/records/receipt06.h"

namespace warehouse {

// What the warehouse windows say of a batch the user chose from the list that is found
// damaged when it is taken: it was listed, it is not taken and leaves the list.
inline constexpr core::DamagedRecords::Effect kNoLongerOffered{"Она не взята и больше не предлагается.",
                                                              "Они не взяты и больше не предлагаются."};

// One chosen line: the record the posting stores (the batch code in its first field
// until then) and the quantity the window reserved for it in its batch.
struct StrOper {
  rec::AktSod akt;    // transfer, revaluation
  rec::NaklSod spis;  // write-off
  rec::Cy reserved;
  // A line of the revaluation of all listed goods: it reserved nothing and takes the
  // batch's whole remainder as the posting finds it.
  bool whole = false;
  std::int32_t batch() const;
  rec::Cy kol() const;
  std::int32_t tow() const;
};

// The amount of a line of operation `oper` in the operation sum (rounded to kopecks).
rec::Cy lineSum(std::int16_t oper, const StrOper& s);

// The operation as the window hands it to the posting.
struct OperDoc {
  std::int16_t oper = 0;     // 20 transfer, 21 revaluation, 22 write-off
  std::int16_t skl = 0;      // the warehouse of the batches
  std::int16_t sklNazn = 0;  // the target warehouse of a transfer
  std::vector<StrOper> lines;
  // "category goods" by goods code, as the window lists them: a refusal names its line so.
  std::map<std::int32_t, std::string> names;
};

// What the posting answers. Posted: the lines as stored (a write-off completes them with
// their batches), the document's number and the operation sum. Otherwise nothing was
// stored and `notice` tells why: a refusal with the warning icon, a failed write with
// the error icon, both under "Операции на складах".
struct OperOutcome {
  bool posted = false;
  std::int16_t nomDok = 0;
  rec::Cy sum;
  std::vector<StrOper> lines;
  std::vector<core::Notice> told;  // what the writes met (the sales archive's errors), shown first
  std::optional<core::Notice> notice;
};

// Posts `doc` under `lock`, which the caller has taken; the lock is given back in every
// case (committed or undone). Settles the workstation's reservation journal with the
// posting. Shows nothing.
OperOutcome PostOperation(core::PostingLock& lock, const OperDoc& doc);

// What the cancel answers: done, with the batches as written (by record number); or not
// (the lock refused, or the hold not stored: `notice` then tells why) and the
// reservations stay.
struct ReleaseOutcome {
  bool done = false;
  std::vector<std::pair<std::int32_t, rec::Partija>> written;
  std::optional<core::Notice> notice;
};

// Releases the reservation of every line and settles the workstation's reservation
// journal in one hold of the posting lock (Wrem.dat goes once the hold is stored).
// Shows nothing.
ReleaseOutcome releaseAll(const std::vector<StrOper>& lines);

// The journal texts of the documents.
std::string peremTxt(std::int16_t from, std::int16_t to);  // "с 1 на 2"

// The title the warehouse postings tell under.
inline constexpr char kOperTitle[] = "Операции на складах";

// How a refusal of a warehouse posting names line i (from 0) of goods `tow`:
// "Строка <i + 1> (<category goods>): ", the name from `names`.
std::string lineName(const std::map<std::int32_t, std::string>& names, std::int32_t tow, int i);

}  // namespace warehouse

#pragma once
// The posting of a dispatch waybill (EndOtp with the documents ZapDokOtp) and the
// one-time discount offered before it.
//
// A posting runs in the one posting frame (core::runPosting) under the lock the finish
// button took:
//   1. a pre-flight reads what the posting changes (Sklad4.dat in one read) and may
//      refuse, naming the line or the reason: nothing is written, the waybill and its
//      reservations stay in the window;
//   2. the writes in their order: the batches written off (with a sales-archive row for
//      every batch emptied), the reservation journal settled, the revaluation act, then
//      the documents: the invoice counter, the sale's note (core::WriteSaleNote: header,
//      merged lines, the markup of goods, categories and groups, the suppliers' and the
//      client's cards with its account-card entry), the cash order of a cash sale,
//      statistics, the sale's journal entries and turnover, the settlement row. The
//      first write that fails ends the posting: everything is undone and the frame's
//      not-saved notice with the error is returned for the window to show;
//   3. the commit; only then is Wrem.dat deleted.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/posting.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/waybill_line.h"

namespace dispatch {

// ---- the one-time discount ----

// The step of the one-time discount table reached by `total`: scanning from the last
// row back, the first whose threshold is not above the total. None when the card
// excludes one-time discounts, the table is empty or no threshold is reached.
struct SkidOffer {
  rec::Cy porog;  // the threshold T
  rec::Cy proc;   // the percent d
};
std::optional<SkidOffer> skidROffer(const std::vector<rec::SkidPorog>& tab, bool bezSkidR, rec::Cy total);
// The text of the offer to client `nazKr` (as stored), `walRub` the firm's currency
// name as stored (8 characters).
std::string skidROfferText(const std::string& nazKr, const SkidOffer& o, rec::Cy total, const std::string& walRub);
// A price after a discount of `d` percent: round2(p0 - d x p0 / 100).
rec::Cy skidPrice(rec::Cy p0, rec::Cy d);

// What the posting reckons of a line of quantity `q` sold at price `p` from batch `b`:
// its sum, its markup over the batch's purchase price and its revaluation over the
// batch's sale price, each rounded to kopecks. base::VbError 6 where one leaves the
// money range.
struct SaleLine {
  rec::Cy sum, markup, pereoc;
};
SaleLine saleLine(rec::Cy q, rec::Cy p, const rec::Partija& b);

// ---- the posting ----

// What the window hands to the posting.
struct OtpVhod {
  std::vector<OtpStr> lines;  // the waybill's lines in grid order
  std::int16_t tekOper = 10;  // 10 consignment, 111 (or 11) cash sale
  std::int16_t kli = 0;       // TekKli
  std::int16_t skl = 0;       // SklOtp
  bool neprow = false;        // "Непроводная"
  std::string datRasc;        // the client's settlement date as typed, "" = none
  rec::Cy d;                  // the one-time discount percent accepted, 0 = none
};

// What a posting leaves for printing.
struct OtpProvod {
  std::int16_t NomNakl = 0;
  rec::NaklSha ShaOtp;
  std::vector<rec::NaklSod> SodOtp;  // the lines as written (merged)
  std::array<rec::Cy, 4> Itog{};
  rec::Cy SumPereoc;
  std::int16_t NomAkt = 0;           // 0 when no revaluation act was written
  std::int16_t NomKasOrder = 0;      // 0 for a consignment dispatch
  rec::KasOrder KasOtp;
  rec::Kontragent KartKli;           // the client's card as written
};

enum class EndOtpResult {
  Posted,   // committed
  Empty,    // no line had a quantity: only the journal was settled (committed)
  Refused,  // the pre-flight refused; nothing written
  Failed,   // a write failed; nothing written
};

// What EndOtp answers: what happened and, for a refusal or a failure, the message the
// window shows ("Внимание!" with the warning icon; "Отпуск товаров" with the error icon
// after a beep). `told` holds what the writes met on the way (the sales archive's
// errors), in order; the window shows them before `notice`.
struct EndOtpOutcome {
  EndOtpResult what = EndOtpResult::Failed;
  std::optional<core::Notice> notice;
  std::vector<core::Notice> told;
};

// Posts `in` under `lock`, which the caller has taken; the lock is given back in every
// case (committed or undone). Shows nothing.
EndOtpOutcome EndOtp(core::PostingLock& lock, const OtpVhod& in, OtpProvod& out);

// The posting of `in` run inside the caller's posting frame, which the caller undoes: a
// dry run through the posting's own pre-flight and writes, which tells whether the
// posting could go through. A refusal of the pre-flight (its text ending in `notDone`)
// is thrown as core::Refused; a damaged record the writes meet, a figure leaving the
// money range or a failed read or write is thrown as in the posting.
void dryRunOtp(const OtpVhod& in, const std::string& notDone, const core::PostingLock& lock);

// The lines merged as the documents store them: lines of one goods item at one client
// price, from one supplier at one purchase and one warehouse price, become the first of
// them with the summed quantity, as long as the merged line's amounts rounded to
// kopecks equal the sums of the lines' rounded amounts (so the header's totals stay the
// sums of the stored lines). The others keep quantity 0.
void mergeLines(std::vector<rec::NaklSod>& lines);

// The title of the dispatch's messages.
inline constexpr char kOtpTitle[] = "Отпуск товаров";

// How a dispatch posting tells a failure: the frame's not-saved notice (the reason on a
// line of its own) under `title`, after a beep.
core::FailureNotice notSavedAfterBeep(std::string title);

}  // namespace dispatch

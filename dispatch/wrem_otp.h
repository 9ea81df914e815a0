#pragma once
// Unfinished dispatch notes: a waybill stored for later (EndOtpWrem) under the first
// number n from 1 to 99 whose header file does not exist, as RasxTemp.h<n> (one NaklSha
// header) and RasxTmp2.S<n> (its NaklSod lines) in the database folder, its goods kept
// reserved; and the taking over of such a note by the dispatch window (ZagrWrem).
//
// Both hand the reservations over in their own hold of the posting lock: the store
// settles this workstation's reservation journal in the hold that writes the note, the
// resume journals every line again with core::ZapWrem in the hold that deletes the
// note's files. A store or resume that fails writes nothing and keeps everything as it
// was.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/records/receipt06.h"
#include "dispatch/post.h"

namespace dispatch {

inline constexpr int kMaxWremOtp = 99;
// The first number from 1 to 99 whose header file (core::rasxTempFile) does not exist; 0 when none is free.
int freeWremOtpNom();

enum class WremOtpResult { Stored, NoNumber, Damaged, Failed };

// What EndOtpWrem answers: what happened and, when the note was not stored, the message
// the window shows (NoNumber: "Внимание! Число незакрытых накладных превышает максимум
// (99 шт.)" under "Сохранение временной накладной"; Damaged: the line whose batch, as the
// window holds it, cannot be reckoned (core::damageOf), named; Failed: the error after a
// beep).
struct WremOtpOutcome {
  WremOtpResult what = WremOtpResult::Failed;
  std::optional<core::Notice> notice;
};

// The window's copy of batch `kod`; null for a code it does not hold.
using HeldBatch = std::function<const rec::Partija*(std::int32_t kod)>;
// Stores `in` (its lines with the window's copies of their batches, `batchOf`) under
// `lock`, which the caller has taken; the lock is given back in every case. `nom` gets
// the number taken. Shows nothing.
WremOtpOutcome EndOtpWrem(core::PostingLock& lock, const OtpVhod& in, const HeldBatch& batchOf, int& nom);

// A stored note taken over.
struct WremOtp {
  rec::NaklSha sha;
  std::vector<rec::NaklSod> lines;
  // The window's totals of the lines: the sums of round2(quantity x price) at ZenPost,
  // ZenPrix, ZenOtp and ZenSkl.
  std::array<rec::Cy, 4> itog{};
};

enum class ZagrWremResult {
  Resumed,  // the note's lines are this window's now, its files deleted
  Gone,     // the note no longer exists (taken over or deleted elsewhere): nothing taken
  Failed,   // damaged files or a failed write: nothing changed
};

// What ZagrWrem answers: what happened and, for a failure, the message the window shows
// (a damaged note under "Внимание!" with the warning icon; a failed write under "Отпуск
// товаров" with the error icon after a beep).
struct ZagrWremOutcome {
  ZagrWremResult what = ZagrWremResult::Failed;
  std::optional<core::Notice> notice;
};

// Under `lock`, which the caller has taken (a refused lock leaves the window without a
// waybill and calls nothing): reads note `n` (core::readStoredNote), reckons every
// figure the window makes of its lines (each line's sums, the grid's unrounded sum, the
// totals and the quantities of all lines together), and runs the note's posting through
// as the finish button would (dryRunOtp: its batches, cards, markups, turnover), undoing
// it; then, under the lock taken again and only while the note reads byte for byte as
// that first hold read it, journals every line and deletes both files. A note taken
// over or deleted elsewhere meanwhile is gone: nothing is taken, and the notice says so
// in the one wording of core::changedMeanwhileNotice (the window opens no waybill for it,
// and the hub lists its stored notes again); another note stored under its number since is
// left as it is and the user told. A batch that holds less in reserve
// than the note's lines on it (its reservation lowered on its card) is told plainly:
// the note cannot be continued, and may be deleted from the hub's list. A header or a line that cannot be reckoned (core::damageOf: a
// negative figure, or one beyond the money range), a line of no batch or no quantity, a
// line whose sale the posting cannot reckon (its markup and revaluation, or its batch's
// sold sum and markup taking them where the line's figure is the larger: saleLine,
// core::sellFromBatch) are damaged: the note is refused naming its file and record. Sound
// lines whose totals would leave the money range refuse the note naming none
// (core::totalsBeyondText). A note its posting would refuse (a damaged
// batch, card or turnover row named by its file) is refused with the posting's words.
// Either way the note stays stored as it is, with its reservations: leaving the window
// would delete a note taken over. The lock is given back in every case. Shows nothing.
ZagrWremOutcome ZagrWrem(core::PostingLock& lock, int n, WremOtp& out);

}  // namespace dispatch

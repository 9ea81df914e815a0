#pragma once
// Unfinished receipts: a note stored under a number from 1 to 99 (PrixTemp.h<N> holds
// its header, PrixTmp2.S<N> its lines) and loaded back into the receipt window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "receipt/nakl.h"
#include "receipt/post.h"

namespace receipt {

// How a store of an unfinished receipt ended.
enum class WremStoreResult {
  Stored,    // committed
  Changed,   // a continued receipt changed or removed meanwhile: refused, still held to what was read
  NoNumber,  // all 99 numbers are taken
  Failed,    // a write failed: nothing written
};

// What EndPriemWrem answers: what happened and, when nothing was stored, the message
// the window shows: the refusal of a changed receipt ("Внимание!" with the warning
// icon), "Внимание! Число незакрытых накладных превышает максимум (99 шт.)" under
// "Сохранение накладной", or "Ошибка в модуле EndPriemWrem. Err=... Сообщите
// программисту!" after a beep, with no icon and the program's title.
struct WremStoreOutcome {
  WremStoreResult what = WremStoreResult::Failed;
  std::optional<core::Notice> notice;
  explicit operator bool() const { return what == WremStoreResult::Stored; }
};

// Stores the note as an unfinished receipt under `lock`, which the caller has taken
// and which EndPriemWrem gives back (committed when stored, undone otherwise). A
// continued receipt keeps its number K, even when a lower one is free, and its two
// files are replaced; any other note takes the first free number. The line file is
// written whole (no stale tail stays), then the header, both in the lock's posting. On
// success the note's Sha holds the header as stored. A store that is not committed
// keeps the note; a continued receipt changed or removed meanwhile on another
// workstation is refused, and the note stays held to the receipt as it was read: a
// store or a posting tried again is refused the same way, and the user opens the stored
// receipt again. Shows nothing.
WremStoreOutcome EndPriemWrem(core::PostingLock& lock, PriemNakl& nakl, const PriemParam& par);

// What the receipt window shows after a load.
struct WremLoad {
  bool chkNeprow = false;             // "Непроводная" as stored
  std::vector<std::string> ListPrin;  // one row per line added, in file order
  std::string labSumPrix_;
  std::string labSumProd_;
  // A receipt whose lines cannot be reckoned: the warning naming them; a receipt gone
  // (posted or deleted on another workstation since the hub listed it): the one wording
  // of what changed meanwhile. Nothing was loaded and the window does not open.
  std::optional<core::Notice> refused;
};

// Loads unfinished receipt `n` into the note (TekOper 4, item data of the hub's chosen
// row): its header into Sha, its lines after the lines already there (batch code 0,
// warehouse price as stored, shelf life from the day number kept in KolWozw, pack size
// from the catalogue now), the totals grown by the rounded line sums. The note then
// remembers its files whole as it read them, so that the posting and the store write
// only while they are unchanged.
// Takes no lock and creates nothing; a missing or unreadable file beeps and the load
// goes on, but a receipt whose header file is gone loads nothing and is `refused`. The "+НДС" state and the dialog's values are not taken from the header.
// Every figure the note makes of the stored lines is reckoned before one is added (each
// line's sums, the note's totals and their markup): a line that cannot be reckoned is
// damaged; then nothing is loaded, the note is no continued receipt, and `refused` names
// the lines file and its lines. Sound lines whose totals would leave the money range
// load nothing either, and `refused` names no line (core::totalsBeyondText). The stored receipt stays as it is.
WremLoad ZagrPriemWrem(PriemNakl& nakl, std::int16_t n, const Spravka& sp);

// Under the posting lock, before anything is written: the refusal when stored receipt
// w.Nom no longer reads byte for byte as it was loaded or last stored here (its header
// and every line, a field no total holds too: another workstation continued it and
// stored it again, or posted or deleted it), naming it and its first changed line
// (core::changedMeanwhile); none while it does.
std::optional<core::Notice> wremChanged(const WremIstok& w);

}  // namespace receipt

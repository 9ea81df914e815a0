#pragma once
// The posting of a receipt note (EndPriem with ZapPartija and the payment at once).
// The receipt window's finishing (receipt/priem_tow.h, FinishPriem) asks how to
// finish, takes the posting lock, runs it and shows what it returns.
//
// A posting is one hold of the posting lock, from the note number to the last write, in
// the posting frame (core::runPosting):
//   1. a pre-flight reads what the posting changes (Sklad4.dat in one read, which also
//      gives the batch slots) and may refuse with a message naming the reason (a payment
//      at once from the cash desk that holds less: "Сумма превышает остаток!", as an
//      expense): nothing is written and the note stays as it was. A file it cannot
//      read (the stock, an invoice counter, a note header file of the year) ends it
//      with the not-saved notice naming the file (core::notSaved);
//   2. the writes in the order of the posting; the first that fails ends it: everything
//      is undone, the message "Возникает ошибка в модуле EndPriem. Err=... Сообщите
//      программисту!" is returned and the note stays as it was;
//   3. the commit. Only then does the note take its batch codes and header.
// The posting shows nothing: the finishing of the window shows what it returns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "receipt/nakl.h"

namespace receipt {

// What the parameters dialog and the receipt window hand to the posting and the store.
struct PriemParam {
  std::int16_t lineScetOpl = 0;  // payment way P: 0 consignment, 1 cash, 2 bank transfer
  std::string lineNDok;          // the supplier's document number (first 6 characters kept)
  bool lineRascet = false;       // paid at once
  std::string lineDatOpl;        // payment document date, as typed; "" = none
  std::string linePrimecOpl;     // payment document text
  std::string lineDatRascPost;   // settlement date, as typed; "" = none
  bool chkNeprow = false;        // "Непроводная"
  bool PlusNds = false;          // "+НДС" of the line panel (kept with an unfinished note only)
};

// The message of a failed posting.
std::string endPriemError(const std::string& err);

// What EndPriem answers: whether the note was posted, and what the window is to show:
// the refusal or the failure of a note not posted ("Внимание!" with the warning icon,
// or the error message after a beep), or after a posting against a supplier order
// closed meanwhile on another workstation, that its files were left as they were.
// `told` holds what the writes met on the way (the sales archive's errors of a transit
// sale), in order; the window shows them before `notice`.
struct EndPriemResult {
  bool posted = false;
  std::vector<core::Notice> told;
  std::optional<core::Notice> notice;
  explicit operator bool() const { return posted; }
};

// Posts the note under `lock`, which the caller has taken and which EndPriem gives
// back: committed when the answer is posted, undone otherwise (with its notice). On
// success the note's lines carry their batch codes, Sha holds the header as posted,
// PostRec the supplier's card as written, and a continued unfinished receipt's files
// are gone. A refused or failed posting leaves the note as it was. A continued receipt
// changed or removed meanwhile on another workstation stays held to what was read: a
// posting or a store tried again is refused the same way (the user opens the stored
// receipt again), so its goods are never received twice.
EndPriemResult EndPriem(core::PostingLock& lock, PriemNakl& nakl, const PriemParam& par);

}  // namespace receipt

#pragma once
// The money posting: one cash or bank order in the month's Ord.Dat with its turnover,
// journal entry and, where a counterpart takes part, its yearly card, its account-card
// entry and the settlement-due row chosen in the hub, or the paid sum of the client
// order paid or refunded. One routine for the eleven money operations (30, 31, 32, 33,
// 40, 41, 42, 43, 44, 50, 51), driven by a table of what each code writes.
//
// The window takes the posting lock and hands it over with the document; the posting
// checks under it (nothing written on a refusal), writes, commits and gives the lock
// back in every case. It shows nothing: what the user is to be told comes back as a
// core::Notice for the window to show.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"

namespace money {

// What a money window hands to the posting.
struct MoneyDoc {
  std::int16_t oper = 0;     // the operation code (rec::KodOper)
  rec::Cy sum;               // the amount, above zero
  std::int16_t kasBank = 1;  // 1 cash desk (50), 2 bank account (51); a transfer ignores it
  double data = 0;           // the date typed in the window (30, 31, 33, 40, 41)
  std::int16_t kontr = 0;    // the counterpart's code (30, 31, 32, 40, 41, 44)
  // Its short name as the window read it: trimmed (30, 31, 40, 41), as stored (32, 44).
  std::string nazKr;
  std::string prim;          // the note: trimmed (30, 31, 40, 41), as typed (50, 51)
  std::string statNaz;       // the article's name (33, 42, 43)
  // The settlement-due row chosen in the hub's date list (30 and 40 only); 0 none.
  std::int16_t rascNom = 0;
  // That row as the hub's list read it (its bytes; empty: not known). A row still of the
  // counterpart whose number, counterpart or date changed meanwhile (another row put under
  // its number) refuses the posting; what is still due is reckoned as it reads now.
  std::vector<std::uint8_t> rascRead;
  // The itemised lines of an expense order (42, 43): text and amount; only lines above
  // zero are written.
  std::vector<std::pair<std::string, rec::Cy>> lines;
  // The client order paid (32) or refunded (44). A payment is refused (Changed, nothing
  // told: the window asks again) when it exceeds what the order still owes as read under
  // the lock, a figure the payments move. A refund gives back the paid sum the window
  // showed and the user confirmed (the amount): the order as the window showed it
  // (`zakRead`, core::keepShownOrderAsRead) is held to that under the lock, and a refund
  // without it is a fault of its caller (std::logic_error).
  std::int16_t zakNom = 0;
  core::AsRead zakRead;
};

enum class Outcome {
  Posted,   // everything written and committed
  Refused,  // a check under the lock refused it: nothing written
  Failed,   // a write failed: everything undone
  Gone,     // 32, 44: the client order is no longer in the file (told); nothing written
  Changed,  // 32: the order's debt changed elsewhere; 44: the order changed elsewhere (told); nothing written
};

struct PostResult {
  Outcome outcome = Outcome::Failed;
  std::int16_t orderNom = 0;  // the order's number when posted
  bool rascLeft = false;      // the settlement row had changed and was left as it was
  // What the window tells: the refusal or the failure, or after a posting the word that
  // the settlement row was left.
  std::optional<core::Notice> notice;
  rec::ZakSha zakaz;     // 32, 44: the order header as read under the lock (as written when posted)
  rec::Kontragent card;  // the counterpart's card as written when posted
};

// The whole posting under `lock`, which the caller has taken. Before any write it
// refuses a posting into a working date another workstation has carried on, one that
// would take the month's orders, journal entries or itemised lines past 32 767 records,
// a counterpart without a card and, for a transfer, an amount the account it leaves no
// longer holds. The settlement row is re-read under the lock and settled only while it
// is still a live row of the same counterpart; otherwise the money is posted, the row
// left and the user told so.
PostResult MoneyPosting(core::PostingLock& lock, const MoneyDoc& doc);

// The titles of the order payment and of its refund.
inline constexpr char kOplZakazTitle[] = "Оплата заказа";
inline constexpr char kWozwOplZakazTitle[] = "Возврат оплаты заказа";

// The document date the posting stores for `oper`: the typed date for 30, 31, 33, 40,
// 41, the working date for the others.
double docDate(const MoneyDoc& doc);

// The texts of a posting: the order's (34 characters at most) and the journal's (28).
std::string orderText(const MoneyDoc& doc);
std::string journalText(const MoneyDoc& doc);

// The direction texts of a transfer.
inline constexpr char kKassaBankText[] = "Из кассы на р/счет";
inline constexpr char kBankKassaText[] = "С р/счета в кассу";

// The messages of a transfer the account it leaves does not cover.
inline constexpr char kNetKassa[] = "Сумма превышает остаток в кассе!";
inline constexpr char kNetBank[] = "Сумма превышает остаток на р/счете!";
// The message of an expense the cash desk or the bank account does not cover.
inline constexpr char kNetOstatka[] = "Сумма превышает остаток!";

// The balance of account 50 or 51 in a month row: opening + debit - credit. Throws
// core::DamagedRecord naming the working month's row ("итоги месяца (запись № 1)" of
// Dwig.dwg) when the balance leaves the money range: the row cannot be reckoned with.
rec::Cy balance(const rec::Oborot& month, std::int16_t schet);
// Record 1 of the working month's Dwig.dwg; an empty row when the file holds none.
rec::Oborot monthRow();

// Money paid out of the cash desk (50) or the bank account (51) is paid out of what the
// account holds now, as the month row of Dwig.dwg stands under the posting lock: the
// refusal "Сумма превышает остаток!" (no icon, "Внимание!") when `sum` is more than
// that; nothing when the account covers it. Throws core::DamagedRecord as balance does.
std::optional<core::Notice> notCovered(std::int16_t schet, rec::Cy sum);


}  // namespace money

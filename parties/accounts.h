#pragma once
// The accounts of clients and suppliers in a month, without windows: the files of a shown
// period, the month's sums of the account cards by counterpart and kind of entry, one
// counterpart's entries, the lines of a goods note, the stock value of a supplier, the
// order check before a deletion, and the postings of a saldo correction.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/files.h"
#include "core/posting.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "parties/kontr.h"

namespace parties {

// "K" for clients; any other kind text means suppliers.
inline Party partyOf(std::string_view kind) { return kind == "K" ? Party::Client : Party::Supplier; }
inline const char* kindText(Party p) { return p == Party::Client ? "K" : "P"; }

// The month as two digits ("05"), the year as four ("2024").
std::string mesText(int mes);
std::string godText(int god);

// The month folder of a period: PathBaza + "\" + MM + YYYY, resolved.
// The counterpart file of the year whose last two digits end `god`: Klient2.YY or
// Post2.YY.
std::string kontrFileOfYear(Party p, std::string_view god);
// The account-card file of the kind in a month folder ("\Kli.Krt", "\Post.Krt").
std::string krtFileIn(Party p, const std::string& monthFolder);

// Every card of a counterpart file in one read, index = code (element 0 is an empty card);
// a torn last record is left out; a missing file reads as no cards.
std::vector<rec::Kontragent> loadCards(const std::string& path);

// What the summary table needs of a card: its name and its deletion date.
struct CardName {
  std::string NazKr;  // as stored, trailing blanks removed
  double DataUdal = 0;
};
// The names and deletion dates of every card of a counterpart file in one read, index =
// code (element 0 empty); the other fields are not decoded.
std::vector<CardName> loadCardNames(const std::string& path);

// Slots of a month's sums: 0 to 8 the sums of the entry types (VidKrtOper), 9 the closing
// saldo (types 0, 1, 5, 7, 8 add, 2, 3, 4, 6 subtract).
inline constexpr int kSlots = 10;
using Slots = std::array<rec::Cy, kSlots>;

struct MonthSums {
  std::vector<Slots> kod;  // codes 0 .. n + 1
  Slots total{};
  // Of the totals, slot 3 less slot 7, slot 4 less slot 8 and slot 5 less slot 6, summed
  // entry by entry with them.
  std::array<rec::Cy, 3> net{};
  // The slots of code `k`; an empty row for a code without one.
  const Slots& of(std::int64_t k) const;
  // The sums that the sound entries would take out of the money range: not shown
  // (core::kTotalBeyondRange in place of the figure, which is 0), no entry left out.
  using Beyond = std::array<bool, kSlots>;
  Beyond totalBeyond{};
  std::array<bool, 3> netBeyond{};
  std::vector<Beyond> kodBeyond;  // of kod, one each
  // Of the slots of code `k`.
  const Beyond& beyondOf(std::int64_t k) const;
};
// The text of a sum of MonthSums: format(v), or core::kTotalBeyondRange where `beyond`.
template <class Format>
std::string sumText(rec::Cy v, bool beyond, Format&& format) {
  return core::shownTotal(beyond ? std::nullopt : std::optional<rec::Cy>(v), format);
}

// Sums the account-card file at `krtPath` (one read; a missing file gives zeros) for the
// codes 0 .. n + 1. Entries of a type outside 0 to 8 are ignored; entries whose code lies
// below `lowest` are ignored; entries whose code lies outside 0 .. n + 1 count in the
// totals only. An entry that cannot be reckoned with is left out of them
// (core::sumLeavingOut) and noted in `damaged` by its record ("запись № 7"); a sum the
// sound entries would take out of the money range is marked beyond, no entry left out.
MonthSums SumKrt(const std::string& krtPath, std::int64_t n, std::int32_t lowest, core::DamagedRecords& damaged);

// The entries of counterpart `kontr` in an account-card file, in file order (one read; a
// missing file gives none); with `records`, their record numbers there, one each; with
// `totalsInRange`, whether SumKrt over the same file can leave out an entry only for
// failing its own check: the sizes of all its amounts add up within the money range, so
// no total or code's row can leave it (told from the same read).
std::vector<rec::KrtOper> krtEntriesOf(const std::string& krtPath, std::int32_t kontr,
                                       std::vector<std::int64_t>* records = nullptr, bool* totalsInRange = nullptr);

// The lines of note `nomDok` in a lines file (Rasx5.Sod, Prix5.Sod), in file order (one
// read; a missing file gives none).
std::vector<rec::NaklSod> noteLines(const std::string& path, double nomDok);

// The stock of supplier `kod` at purchase prices: over every batch of the stock file
// (core::skladFile()) whose supplier is `kod`, the sum of Ostatok × ZenPrix reckoned
// exactly and rounded half up to 2 decimals (round2Checked). A batch that cannot be reckoned with (core::damageOf), or
// whose own amount leaves the money range, adds nothing and is noted in `damaged` by its
// name ("партия 17", batch b being record b). None when the sum of the others would leave
// the money range.
std::optional<rec::Cy> SupplierStockValue(std::int32_t kod, core::DamagedRecords& damaged);

// True when the order file of the kind (ZakazKli.Sha, ZakazPos.Sha of the database folder)
// holds an order of counterpart `kod` (records 2 on; record 1 is the numbering counter).
bool hasOrder(Party p, std::int32_t kod);

// The deletion of counterpart `kod` from the accounts window, one posting with the lock
// taken there. With `asRead` (the card as the window read it, in an earlier hold) the
// card must still read so (cardChangedMeanwhile: its saldo and the other figures postings
// write taken as now), or the deletion is refused as Changed with the one refusal of
// core::changedMeanwhile naming the card in posting.notice. The card's saldo and the
// orders are looked at again under the lock (another workstation may have given the
// counterpart a balance or an order since the list was read): a card deleted already,
// with a saldo or with an order is refused (Refused, no notice: the window tells it by
// `what`); otherwise the card takes the working date as its deletion date and its
// statistics chain is freed. A failure is told as "Не удалось записать удаление." with
// the reason.
enum class Removal { Deleted, AlreadyDeleted, HasSaldo, HasOrder, Changed };
struct RemovalOutcome {
  core::PostingOutcome posting;
  Removal what = Removal::Deleted;
  rec::Kontragent card;  // as written, or as read under the lock
};
RemovalOutcome DeleteKontr(Party p, std::int16_t kod, const CardAsRead& asRead);

// A saldo correction as the accounts window hands it over: the saldo of a client or a
// supplier, or the amount payable for sold goods of a supplier, set to `value`, which
// the user entered against the figure the window showed (`shown`).
enum class SaldoField { Saldo, SumProd };
struct SaldoCorrection {
  Party party = Party::Client;
  std::int16_t kod = 0;
  SaldoField field = SaldoField::Saldo;
  rec::Cy shown;
  rec::Cy value;
};

struct SaldoOutcome {
  // Stored; NoLock (the user gave up waiting for the lock); Refused when the card changed
  // on another workstation since it was shown (`moved` while the file still holds it; the
  // one refusal of core::changedMeanwhile names the card); Failed ("Не удалось записать изменение сальдо." or "... сумму к
  // выплате." with the reason). Nothing is written unless stored.
  core::PostingOutcome posting;
  bool moved = false;
  // The card as written, or as read under the lock when the figure had moved.
  rec::Kontragent card;
};

// Posts a saldo correction as one posting (the lock taken there): the card is read again
// under the lock and refused when its figure is no longer the one shown; otherwise the
// figure is set and, for a saldo, the difference (value - shown) is posted in the working
// month: the account-card entry (type 5 above 0, else 6), the turnover of 62 (clients) or
// 60 (suppliers) against 80 in the month's and the working day's rows, and the journal
// entry (code 19 clients, 18 suppliers; its own record number). A card that cannot be
// reckoned with is refused naming it ("… Операция не проведена."), but for one damaged
// only in its saldo (at the bottom of the money range), which is put right here: the new
// saldo is written and no change is posted, none being reckoned from the damaged saldo;
// the notice names the card and says so.
//
// `asRead` is the card as the window read it, whose figure it showed: the card but for
// what postings move of it (rec::ownHold), and that figure, must still read so, or the
// correction is refused by core::changedMeanwhile naming the card (`moved` while the file
// holds it).
SaldoOutcome PostSaldoCorrection(const SaldoCorrection& doc, const rec::Kontragent& asRead);

}  // namespace parties

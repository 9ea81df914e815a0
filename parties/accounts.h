#pragma once
// The accounts of clients and suppliers in a month, without windows: the files of a shown
// period, the month's sums of the account cards by counterpart and kind of entry, one
// counterpart's entries, the lines of a goods note, the stock value of a supplier, the
// order check before a deletion, and the postings of a saldo correction.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files.h"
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
  // The slots of code `k`; an empty row for a code without one.
  const Slots& of(std::int64_t k) const;
};

// Sums the account-card file at `krtPath` (one read; a missing file gives zeros) for the
// codes 0 .. n + 1. Entries of a type outside 0 to 8 are ignored; entries whose code lies
// below `lowest` are ignored; entries whose code lies outside 0 .. n + 1 count in the
// totals only. Sums are kept to the money range.
MonthSums SumKrt(const std::string& krtPath, std::int64_t n, std::int32_t lowest);

// The entries of counterpart `kontr` in an account-card file, in file order (one read; a
// missing file gives none).
std::vector<rec::KrtOper> krtEntriesOf(const std::string& krtPath, std::int32_t kontr);

// The lines of note `nomDok` in a lines file (Rasx5.Sod, Prix5.Sod), in file order (one
// read; a missing file gives none).
std::vector<rec::NaklSod> noteLines(const std::string& path, double nomDok);

// The stock of supplier `kod` at purchase prices: over every batch of the stock file
// (core::skladFile()) whose supplier is `kod`, the sum of Ostatok × ZenPrix rounded half
// up to 2 decimals (OkrugCy). A batch whose amount does not fit the money type adds
// nothing.
rec::Cy SupplierStockValue(std::int32_t kod);

// True when the order file of the kind (ZakazKli.Sha, ZakazPos.Sha of the database folder)
// holds an order of counterpart `kod` (records 2 on; record 1 is the numbering counter).
bool hasOrder(Party p, std::int32_t kod);

// Inside the caller's posting lock: posts the saldo correction of `card` by `diff` (the
// new saldo less the old) in the working month: its account-card entry (type 5 above 0,
// else 6), the turnover of 62 (clients) or 60 (suppliers) against 80 in the month's and
// the working day's rows, and the journal entry (code 19 clients, 18 suppliers). The card
// itself is written by the caller. Throws base::VbError when a write fails.
void PostSaldoCorrection(Party p, const rec::Kontragent& card, rec::Cy diff);

}  // namespace parties

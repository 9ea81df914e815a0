#pragma once
// The note of a sale, written by one writer for every posting that sells: the dispatch,
// the dispatch of a client order and the transit sale of a receipt.
//
// The posting decides the note (its number, kind, date, client, invoice number and
// lines, taken from batches or from a receipt) and writes what is its own (the batches,
// the revaluation act, the journal and turnover of the sale, the statistics); the
// writer then writes, inside the posting, what every sale writes alike:
//   - the header at record `nom` of the working month's Rasx3.Sha, its four sums those
//     of the lines (saleSums), its number as text in NomDokTxt;
//   - the lines after the last whole line of the month's Rasx5.Sod;
//   - the markup in conventional units of each line's goods item, category and group
//     (core::AddMarkup);
//   - the suppliers' cards: what their goods sold for at purchase prices (SumProd) and
//     the markup earned on them in conventional units (NacenWal);
//   - the client's card (its saldo for a sale on credit, its markup in conventional
//     units, the date of its last operation) and its account-card entry of the goods
//     dispatched.
// Every amount is a sum of the lines' amounts rounded half up to kopecks; money goes to
// conventional units by core::inWal, each line's markup by core::markupWal. The cards'
// markup in conventional units is reckoned as the note's WalMarkup says.
#include <cstdint>
#include <map>
#include <vector>

#include "core/lock.h"
#include "core/notice.h"
#include "core/records/codec.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"

namespace core {

// A note line's amount at `price`: quantity x price, half up to kopecks.
rec::Cy lineAmount(rec::Cy kol, rec::Cy price);

// The note's sums, each the sum of its lines' amounts: at NaklSod.ZenPost (post), at
// purchase prices (seb), at sale prices (dok), at warehouse prices (skl), and the
// markup summed from the lines' rounded markups (markup).
struct SaleSums {
  rec::Cy post, seb, dok, skl, markup;
};
SaleSums saleSums(const std::vector<rec::NaklSod>& lines);

// How a sale adds its markup in conventional units to the suppliers' and the client's
// cards.
enum class WalMarkup {
  // A dispatch: each supplier gets its lines' quotients each rounded to kopecks, the
  // client the quotient of the note's markup (sale total less purchase total); a supplier
  // whose goods sold for nothing at purchase prices is not written.
  Rounded,
  // The transit sale: the supplier and the client each get the sum of the lines'
  // quotients to four decimals, the figure the goods, categories and groups get; the
  // supplier's card is written whatever its goods sold for.
  LineQuotients,
};

// A sale's note as its posting decided it.
struct SaleNote {
  std::int16_t nom = 0;        // its number: its record in the month's Rasx3.Sha
  std::int16_t vid = 0;        // rec::VidNakl
  rec::VbDate data = 0;        // its date, which its account-card entry carries too
  std::int16_t kontr = 0;      // the client; 0 or below is production, which has no card
  std::int16_t skl = 0;        // the warehouse
  bool neprow = false;         // "Непроводная"
  std::int16_t nomFaktur = 0;  // its VAT invoice number; 0 = none
  bool onCredit = true;        // the client owes the sum (not paid at once): its saldo grows
  WalMarkup walMarkup = WalMarkup::Rounded;
  std::vector<rec::NaklSod> lines;  // as they are stored, in order (NomDok is set here)
};

// What the writer wrote, for the posting's other steps and its printing.
struct SaleWritten {
  rec::NaklSha header;
  SaleSums sums;
  rec::Kontragent client;  // the client's card as written; empty for production
  std::map<std::int16_t, rec::Kontragent> suppliers;  // the suppliers' cards as written, by code
};

// Writes the note inside the caller's posting (see above). Throws base::VbError when a
// file cannot be read or written, when the client has no card (63), or when a sum
// leaves the money range (6): the posting is then undone whole.
SaleWritten WriteSaleNote(const SaleNote& note);

// A batch's figures after `q` of it was sold at `p`: the date of its last sale, its
// sales sum and its markup realised, each line's amount rounded half up to kopecks.
void sellFromBatch(rec::Partija& b, rec::Cy q, rec::Cy p);

// Appends a batch sold out to the month's sales archive (core::AppendArhiv) and adds
// what the archive tells to `told`. A row that could not be written ends the posting
// at once (base::VbError naming the archive): it could not be committed anyway.
void archiveSoldOut(const rec::Partija& b, std::vector<Notice>& told, const PostingLock& lock);

}  // namespace core

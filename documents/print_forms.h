#pragma once
// The note journal's own printed forms of the chosen note, as the fixed-pitch texts the
// text preview shows: the sales receipt, the write-off act, the note for the client and
// the note of a return to a supplier. They read the journal's tables and the firm
// requisites only; every line ends with CR LF unless the form says otherwise.
//
// Amounts are always national: the journal's currency view plays no part. A code
// without a card, goods item or category gives an empty name (the line's own code where
// the form prints one), never another line's or note's data.
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "documents/journal.h"

namespace documents {

// The sales receipt "ТОВАРНЫЙ ЧЕК" of note `n` with its lines `lines` (the chosen note's
// lines, elements 1..; element 0 unused) as the note view shows them: the quantity
// rounded to three decimals and the national document price to four.
std::string towChekText(const JournalTables& t, const NaklSpis& n, const std::vector<NaklStr>& lines,
                        const core::Globals& g);

// The write-off act "АКТ СПИСАНИЯ" of note `n` (its lines found by its key).
std::string spisAktText(const JournalTables& t, const NaklSpis& n, const core::Globals& g);

// The note with the requisites of both parties: the receipt head ("От кого:" the
// operation text `nazOper`) or the dispatch head with the main firm and the buyer's card.
std::string naklKlientText(const JournalTables& t, const NaklSpis& n, std::int16_t vidJurn, const std::string& nazOper,
                           const core::Globals& g);

// The note of a return of goods to a supplier, at purchase prices.
std::string naklWozwrText(const JournalTables& t, const NaklSpis& n, const core::Globals& g);

// The amount rule of the forms' totals: the whole part grouped ("#,##0"), the currency
// word without its trailing blanks, then the two kopeck digits; a negative amount is "-"
// and the text of its absolute value. `kopSep` stands between the word and the digits.
std::string rubKop(rec::Cy amount, const std::string& walRub, const std::string& kopSep);

}  // namespace documents

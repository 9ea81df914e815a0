#pragma once
// "Накладная с наценкой": the chosen note printed for the firm's own use with its
// purchase and new prices, the VAT in the purchase total, the total at the new prices
// and the trade markup; a write-off prints as an act with its total in words. While the
// goods-search result is on screen the menu entry prints that result instead.
#include <cstdint>
#include <string>

#include "core/records/settings02.h"
#include "documents/journal.h"

namespace documents {

class FrmDoc5;

// An amount with the currency words: R + rouble word + K + " " + kopek word (8), where R
// is the whole part with digit grouping and K its two kopek digits; a negative amount
// is "-" and the words of its absolute value.
std::string amountText(Cy amount, const rec::Rekvisit& firm);

// The text of the note `n` (an index into t.MasNakl) of the journal family `tipJur`;
// `nazKontr` is the counterpart column of its list line (29), `firm` the main firm.
std::string naklNacenText(const JournalTables& t, std::int32_t n, std::int16_t tipJur, const std::string& nazKontr,
                          const rec::Rekvisit& firm);

// Shows the note with markup of the current note in the text preview (print kind 4);
// a text beyond the preview's capacity is refused with a message.
void PrintNaklNacen(FrmDoc5& f);

inline constexpr char kNaklNacenTooLong[] = "Документ не помещается в окно печати (более 65000 знаков).";

// The menu entry "Накладная с наценкой" (frmDoc5 calls this once).
void attachMarkupNote(FrmDoc5& f);

}  // namespace documents

#pragma once
// The VAT invoice of one receipt or dispatch note as a 149-column text in the text
// preview (print kind 22).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"

namespace printing {

struct ScetFaktArgs {
  std::int16_t vatMode = 1;   // 1 each goods item's rate; any other value ("Без НДС") rate 0
  std::int16_t direction = 0; // 0 receipt note (the firm buys), otherwise dispatch note
  rec::NaklSha header;
  std::int32_t key = 0;       // lines whose NomDok equals it are printed
  std::span<const rec::NaklSod> lines;
  // Indexed by goods code. An item with unit 0 is set to unit 1 here (the caller's copy).
  std::span<rec::Towar> goods;
  std::span<const rec::TowKat> categories;  // indexed by category code
  rec::Kontragent supplierCard;  // seller of a receipt (kind not 2); buyer of a return to the supplier
  rec::Kontragent clientCard;    // seller of a client's return; buyer of any other dispatch
  bool netOfReturns = false;
};

struct ScetFaktDoc {
  // Set when the note or one of its lines is damaged (damagedNote): the message names
  // them, nothing else holds.
  std::optional<std::string> refused;
  std::vector<std::string> lines;  // without line ends
  std::vector<std::int32_t> missingGoods;  // goods codes whose lookups failed
};

// The number the VAT invoice of a note carries: its invoice number (NaklSha.NomFaktur 1
// or more), which a sale draws from the counter or the note journal gives. A note
// without one (a return, a write-off, a note marked "Непроводная") is no invoice and
// carries none: empty here, and on the form (invoiceNumberOnForm) the blank of an
// unfilled field, never the note's own number, which may be another invoice's.
std::string invoiceNumber(const rec::NaklSha& note);
std::string invoiceNumberOnForm(const rec::NaklSha& note);
inline constexpr char kNoInvoiceNumber[] = "_______";

// Builds the invoice from the unit and country tables given (indexed by code,
// element 0 unused); a damaged note or line refuses it.
ScetFaktDoc buildScetFakt(const ScetFaktArgs& a, const std::vector<rec::SprNaz>& units,
                          const std::vector<rec::SprNaz>& countries);

inline constexpr char kScetFaktTooLong[] =
    "Счет-фактура не помещается в окно печати (более 65000 знаков). Подготовьте ее во внешнем редакторе.";

// Reads EdIzm.dat (writing the unit "шт" into an empty one) and Stran.dat of the
// database folder, builds the invoice and shows it; returns when the preview closes,
// or after its message when the invoice is too long for the preview.
void PrintScetFakt(const ScetFaktArgs& a);

// Stran.dat of the database folder indexed by code (element 0 empty); a missing file
// reads as no country and is not created; a file that cannot be read throws
// fs::Unreadable.
std::vector<rec::SprNaz> loadStran();

}  // namespace printing

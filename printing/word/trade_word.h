#pragma once
// The trade documents of a note or a client order prepared in the word processor: the
// VAT invoice, the goods waybill and the invoice for payment. Each composes its values
// in the order of its template's markers and hands them over through runWordExport.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/automation/exchange.h"

namespace printing {

// ---- the line values of the VAT invoice and the goods waybill ----

// One note line as both documents compute it. Prices on the note include VAT; the VAT
// is split out of the line sum at the rate of the goods card.
struct NoteLineValues {
  int rate = 0;  // VAT percent: the goods item's with VAT mode 1, otherwise 0
  rec::Cy q;     // quantity, net of returns in the returns mode
  rec::Cy S;     // line sum with VAT: q x price, rounded to kopecks
  rec::Cy B;     // line sum without VAT
  rec::Cy V;     // line VAT, S - B
  rec::Cy P;     // price without VAT, B / q (0 when q is 0)
};

// `item` is the line's goods item, null when its code has no row (rate 0 then). The
// price is NaklSod.ZenPrix for a receipt note (direction 0), NaklSod.ZenOtp otherwise.
NoteLineValues noteLineValues(const rec::NaklSod& line, const rec::Towar* item, std::int16_t vatMode,
                              std::int16_t direction, bool netOfReturns);

// ---- VAT invoice ----

// The templates the document journal offers for the VAT invoice: the standard one and
// the users' restyled copies.
const std::vector<std::string>& scetFakTemplates();

struct ScetFaktWordArgs {
  std::int16_t vatMode = 1;    // 1 each goods item's rate; any other value ("Без НДС") rate 0
  std::int16_t direction = 0;  // 0 receipt note (the firm buys), otherwise dispatch note
  rec::NaklSha header;
  std::span<const rec::NaklSod> lines;  // the note's lines in the caller's order
  // Indexed by goods code. An item with unit 0 is given unit 1 here (the caller's copy).
  std::span<rec::Towar> goods;
  std::span<const rec::TowKat> categories;  // indexed by category code
  rec::Kontragent sellerCard;  // the supplier of a receipt note
  rec::Kontragent buyerCard;   // the client of a dispatch note
  bool netOfReturns = false;
  std::string templateName = "ScetFak.odt";
};

// The 25 values, from the unit and country tables given (indexed by code, element 0 unused).
void composeScetFaktWord(const ScetFaktWordArgs& a, const std::vector<rec::SprNaz>& units,
                         const std::vector<rec::SprNaz>& countries, office::SodText& out);
// Checks the template, reads EdIzm.dat (writing the unit "шт" into an empty one) and
// Stran.dat, writes Sod.txt and starts the template companion. True when started.
bool PrintScetFaktWord(const ScetFaktWordArgs& a);

// ---- goods waybill ----

struct TowNaklWordArgs {
  std::int16_t vatMode = 1;
  std::int16_t direction = 0;
  rec::NaklSha header;
  std::span<const rec::NaklSod> lines;
  std::span<rec::Towar> goods;  // an item with unit 0 is given unit 1 here
  std::span<const rec::TowKat> categories;
  rec::Kontragent receiptCard;   // the counterpart of a receipt note
  rec::Kontragent dispatchCard;  // the counterpart of a dispatch note
  bool netOfReturns = false;
};

void composeTowNaklWord(const TowNaklWordArgs& a, const std::vector<rec::SprNaz>& units, office::SodText& out);
// Template "Nakladn8.odt". True when the companion was started.
bool PrintTowNaklWord(const TowNaklWordArgs& a);

// ---- invoice for payment ----

// One line of the invoice: goods code, quantity and price with VAT.
struct ScetLine {
  std::int32_t tow = 0;
  rec::Cy kol;
  rec::Cy zen;
};

struct ScetWordArgs {
  bool order = false;  // a client order (quantity "0.###"), else a sales note ("0.0##")
  std::string number;  // value 12 as written
  double date = 0;
  std::vector<ScetLine> lines;
  std::span<const rec::Towar> goods;
  std::span<const rec::TowKat> categories;
  rec::Kontragent buyer;
};

void composeScetWord(const ScetWordArgs& a, const std::vector<rec::SprNaz>& units, office::SodText& out);

// The lines of client order `nom` in ZakKli3.Sod of the database folder, in file order.
// A missing file has no lines and is not created; a file that cannot be read throws
// fs::Unreadable.
std::vector<ScetLine> loadOrderLines(std::int16_t nom);

// The invoice for payment of a client order; its lines are read from ZakKli3.Sod. An
// order whose header or a line cannot be reckoned with (core::requireOrderReckons), or
// whose lines' total leaves the money range, is told and nothing is handed over (false).
bool PrintScetZakazWord(const rec::Kontragent& buyer, std::span<const rec::TowKat> categories,
                        std::span<const rec::Towar> goods, const rec::ZakSha& order);
// The invoice for payment of a sales note with its lines 1 to the line count.
bool PrintScetDocWord(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                      std::span<const rec::TowKat> categories, const rec::Kontragent& buyer);

}  // namespace printing

#pragma once
// The receipt note in memory: PriemNakl with its lines PriemStr, the running totals
// of rounded line sums, and the 65-character rows of the line list ListPrin.
//
// A total is the sum over the lines of round2(quantity x price) with the price of
// that total; it is kept up to date by adding and subtracting those rounded line sums
// and never summed anew, so three lines of 0.333 at 0.10 give 0.09.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"

namespace receipt {

using rec::Cy;

// The product of two amounts (exact, four decimals, halves to even).
using rec::mulCy;
// round2(kol x price): the line sum every total and every row is made of; base::VbError(6)
// when it leaves the money range (its rounding included).
Cy lineSum(Cy kol, Cy price);
// The sums the note makes of one line: at the supplier's, the receipt and the sale price,
// and its markup (the sale sum less the receipt sum). None when one leaves the money range.
std::optional<std::array<Cy, 4>> lineAmounts(Cy kol, Cy zenPost, Cy zenPrix, Cy zenOtp);

// One line of the note.
struct PriemStr {
  std::int16_t Part = 0;  // batch code; 0 until the posting writes the batch
  std::int32_t Tow = 0;
  Cy Kol;                 // quantity (at most three decimals)
  Cy KolUpak;             // pack size when the line was entered, 0 = no packs
  Cy ZenPost;             // supplier price
  Cy ZenPrix;             // receipt price
  Cy ZenOtp;              // sale price
  Cy ZenSkl;              // warehouse sale price; 0 for a line entered in the panel
  std::int16_t Stran = 0;
  std::int16_t Stel = 0;
  std::int16_t Pol = 0;
  std::int16_t Mest = 0;
  rec::VbDate SrokGodn = 0;  // end of shelf life, 0 = none
  std::string TamDekl;       // customs declaration, 25 characters
};

// What the load of a stored unfinished receipt remembered of it, so that the posting
// and the store write only while it is still the receipt that was loaded.
struct WremIstok {
  std::int16_t Nom = 0;  // its number K; 0 = the note is no continued receipt
  // Its header and lines files whole as loaded, or as this window last stored them: the
  // posting and the store compare them under their hold (core::changedMeanwhile).
  core::AsRead read;
};

// The receipt note of the receipt window.
struct PriemNakl {
  rec::NaklSha Sha;        // the header as last posted, stored or loaded
  rec::VbDate DataDok = 0;
  std::int16_t Post = 0;   // supplier code in Post2.YY, 0 = production
  rec::Kontragent PostRec;
  std::int16_t Tranzit = 0;
  std::int16_t Kli = 0;
  rec::Kontragent KliRec;
  std::int16_t Skl = 1;
  std::int16_t Zakaz = 0;  // supplier order being received, 0 = none
  // That order as the window loaded it (its header and lines): the posting that closes it
  // holds it to that under its hold (core::changedMeanwhile).
  core::AsRead ZakazRead;
  bool BezNacen = false;
  std::vector<PriemStr> Str;  // line i (from 1) at Str[i - 1], in the order of ListPrin
  std::int16_t RedStr = 0;
  Cy SumPost;  // total at supplier prices
  Cy SumPrix;  // total at receipt prices
  Cy SumOtp;   // total at sale prices
  Cy Nacen;    // SumOtp - SumPrix
  WremIstok Wrem;

  int KolStr() const { return static_cast<int>(Str.size()); }
  PriemStr& line(int i) { return Str.at(static_cast<std::size_t>(i - 1)); }
  const PriemStr& line(int i) const { return Str.at(static_cast<std::size_t>(i - 1)); }

  // Adds a line at the end and its rounded line sums to the totals; returns its index.
  int addLine(const PriemStr& s);
  // Replaces line i: its old rounded sums leave the totals, the new ones join.
  void changeLine(int i, const PriemStr& s);
  // Deletes line i (the later lines move up) with its rounded sums.
  void deleteLine(int i);
  // No lines and no totals (PriemNakl.KolStr := 0).
  void clear();

 private:
  void account(const PriemStr& s, int sign);
};

// The window's copy of the catalogue: goods and categories by code (code k at element
// k - 1, as read). Look-ups of codes outside the copy answer nullptr.
struct Spravka {
  std::vector<rec::Towar> TowMas;
  std::vector<rec::TowKat> KatMas;
  const rec::Towar* tow(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
};

// The three format sets of the price and sum columns and of the total labels: a row
// added for a new line, rows rebuilt after an edit, rows rebuilt after a deletion or
// filled by a load.
enum class RowFormat { Added, Edited, Rebuilt };

// Row i of ListPrin, 65 characters: 32 left-aligned (the index and a blank, the
// category name, a blank, the goods name), the quantity in 8, the receipt price in 10
// and round2(quantity x receipt price) in 15, right-aligned; a value wider than its
// column keeps its leftmost characters.
std::string ListPrinRow(int i, const PriemStr& s, std::string_view katNaz, std::string_view towNaz, RowFormat f);
// The same with the names taken from the catalogue (empty for codes outside it).
std::string ListPrinRow(int i, const PriemStr& s, const Spravka& sp, RowFormat f);
// A total as labSumPrix_ and labSumProd_ show it in the format set.
std::string totalText(Cy total, RowFormat f);

inline constexpr std::size_t kListPrinWidth = 65;

}  // namespace receipt

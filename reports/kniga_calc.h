#pragma once
// The purchase book ("КНИГА ПОКУПОК") and the sales book ("КНИГА ПРОДАЖ") of one month
// as fixed-width text listings, one line per goods note: with the VAT breakdown of the
// note's lines or with its markup. One function builds all four listings; the window
// Kniga shows, trims, recounts and prints what it returns.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/codec.h"

namespace reports {

enum class KnigaBook { Pok, Prod };       // purchase book (receipt notes), sales book (dispatch notes)
enum class KnigaLayout { Nds, Nacen };    // VAT breakdown, markup

// The print kind of a book and layout (41 to 44), the record of its size in Font.dat.
std::int16_t knigaPrintKind(KnigaBook book, KnigaLayout layout);
// The layout a print kind stands for; nullopt for a kind that is not a book's.
std::optional<KnigaLayout> knigaLayoutOfKind(std::int16_t kind);

// What the window hands the builder.
struct KnigaInput {
  KnigaBook book = KnigaBook::Prod;
  KnigaLayout layout = KnigaLayout::Nacen;
  std::string pathMes;     // the month folder
  std::string pathTowar;   // the goods file of the period's year (VAT layouts)
  std::string pathKontr;   // Klient2.YY (sales book) or Post2.YY (purchase book)
  std::string PeriodKnigi; // " за март 2004 г."
  std::array<bool, 7> FiltrVid{};  // by note kind 0..6
  std::int32_t SklKnigi = 0;       // 0 = every warehouse
  bool BezNds = false;             // "Без расчета НДС": every item at rate 0
  std::string firmNaz;             // the printing firm's name
  double monthStart = 0;           // the first day of the book's month (its general VAT rate)
};

// The money values of one listed note, in the order of its money columns: VAT layouts
// SumVsego, Sum18, Nds18, Sum10, Nds10, Sum0; markup layouts SumPokup, SumProdaz,
// SumNacen, 0, 0, 0.
using KnigaSums = std::array<rec::Cy, 6>;

// The widths a data line gave its number field NomPP and its field DataNom ("dd-mm"
// and the note number): 4 and 10, wider when a number needs more.
struct KnigaWidths {
  std::size_t nomPP = 4;
  std::size_t dataNom = 10;
};

struct KnigaListing {
  std::vector<std::string> lines;
  std::vector<std::int32_t> itemData;  // 0 for header and trailer lines, i for note i
  std::vector<KnigaSums> SumNakl;      // rows 0..k; row 0 stays zero
  std::vector<KnigaWidths> widths;     // rows 0..k, as SumNakl
  // The width of the INN/KPP column: 15, or the longest INN/KPP of the listed counterparts
  // (every INN/KPP stands whole; the headings, rules and totals widen with it).
  std::size_t innWidth = 15;
};

// Builds the listing of `in`'s book and layout from the month's files. A file that is
// missing counts as empty; one that is there and cannot be read throws fs::Unreadable.
KnigaListing buildKniga(const KnigaInput& in);

// The totals line of a layout: 40 blanks (more by as much as the INN/KPP column of
// `innWidth` is wider than 15), "ВСЕГО    " and one money cell per column (six in the VAT
// layouts, three in the markup layouts), each a number with its sign, under the cells of
// the data lines.
std::string knigaTotalsLine(const KnigaSums& totals, KnigaLayout layout, std::size_t innWidth = 15);

// A money cell: "0.00" right-aligned in 10 characters, wider when the number is.
std::string knigaMoneyCell(rec::Cy v);

// The period of the title: " за " + the month's name in lower case + " " + year + " г.".
std::string knigaPeriod(int mes, int god);
// The book's name as its title gives it: "КНИГА ПРОДАЖ" or "КНИГА ПОКУПОК".
std::string knigaName(KnigaBook book);

}  // namespace reports

namespace reports {
// Column-wise sum of two rows of money values; a sum beyond the money range stays at
// the range's end.
KnigaSums knigaAdd(const KnigaSums& a, const KnigaSums& b);
}  // namespace reports

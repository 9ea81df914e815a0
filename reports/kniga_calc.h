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

#include "core/damaged.h"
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

// The widths of a listing's columns, in characters. Each column has the width of the
// book's form and widens for what the listing holds, the headings, rules and totals
// line with it, so that every value stands whole under its heading and at least one
// blank stands between any two columns:
struct KnigaColumns {
  // The row's position, right-aligned; a blank always follows it.
  std::size_t nomPP = 4;
  // "dd-mm", a blank and the number, left-aligned, with a blank after the longest (and
  // after any position a renumbering recount may write there).
  std::size_t dataNom = 10;
  // The counterpart's name (its first 19 characters), with a blank after the longest.
  std::size_t naz = 19;
  // The whole INN/KPP.
  std::size_t inn = 15;
  // The money cells, right-aligned, with a blank before every value that a row or a
  // total of any choice of rows can give, so that the recount's totals fit too.
  std::array<std::size_t, 6> money{10, 10, 10, 10, 10, 10};
};

struct KnigaListing {
  std::vector<std::string> lines;
  std::vector<std::int32_t> itemData;  // 0 for header and trailer lines, i for note i
  std::vector<KnigaSums> SumNakl;      // rows 0..k; row 0 stays zero
  // Of each row, the cells whose sum leaves the money range (0 in SumNakl): not shown, the
  // row ending with core::kTotalBeyondRange; a total of such a cell's column is not shown.
  std::vector<std::array<bool, 6>> beyondNakl;
  KnigaColumns columns;                // the widths the lines were laid out in
  // The lines after the last note: the rule, the totals, the line naming the notes left
  // out (only when some were) and "Главный бухгалтер".
  std::size_t trailer = 3;
};

// The records a book could not reckon with, by file: a note whose header (the header
// file) or a line (the lines file) fails core::damageOf, or a line whose own value leaves
// the money range, is left out of the book whole. A note of sound lines whose sum leaves
// the range is sound: it stays in the book, that sum not shown.
struct KnigaDamaged {
  core::DamagedRecords headers, lines;
};

// What the window says of the notes left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfBook{"Она не вошла в книгу: книга неполная.",
                                                            "Они не вошли в книгу: книга неполная."};
inline constexpr core::DamagedRecords::Effect kLineLeftOutOfBook{
    "Ее накладная не вошла в книгу: книга неполная.", "Их накладные не вошли в книгу: книга неполная."};

// The header and lines files of a book of the month folder `pathMes`.
std::string knigaHeaderFile(KnigaBook book, const std::string& pathMes);
std::string knigaLineFile(KnigaBook book, const std::string& pathMes);

// Builds the listing of `in`'s book and layout from the month's files. A file that is
// missing counts as empty; one that is there and cannot be read throws fs::Unreadable.
// A note that cannot be reckoned with is left out whole and noted in `damaged` (cleared
// first), and the listing says, after its totals, which notes it left out.
KnigaListing buildKniga(const KnigaInput& in, KnigaDamaged& damaged);
KnigaListing buildKniga(const KnigaInput& in);

// The totals line of a layout: 40 blanks (more by as much as the columns before the
// money are wider than the form's), "ВСЕГО    " and one money cell per column (six in
// the VAT layouts, three in the markup layouts), each a number with its sign, under the
// cells of the data lines. A total marked `beyond` (its notes' sum would leave the money
// range) is a blank cell, and the line ends with core::kTotalBeyondRange.
std::string knigaTotalsLine(const KnigaSums& totals, KnigaLayout layout, const KnigaColumns& columns = {},
                            const std::array<bool, 6>& beyond = {});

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

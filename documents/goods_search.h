#pragma once
// The goods search over the loaded note lines of the journal (panel "Отбор товаров"),
// its result view (Panel3D2, Grid1, by line or summed per goods item) and the two
// printouts of that view. The search reads no file and writes nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/journal.h"

namespace ui {
class Grid;
}

namespace documents {

class FrmDoc5;

// What a pass searches: the option (0 group, 1 category, 2 goods item, 3 supplier,
// 4 client, 5 goods code, 6 batch code), the code of the chosen list entry (nullopt
// when none is chosen) and the typed text.
struct SearchCriterion {
  int option = 0;
  std::optional<std::int32_t> code;
  std::string text;
  bool sum = false;
};

struct SearchResult {
  std::vector<NaklStr> SpisOtbor{1};  // lines 1..KolOtbor, or one element per goods code
  std::vector<std::int32_t> StrOtbor{0};  // by line: the index in MasStr of each line of SpisOtbor
  std::int32_t KolOtbor = 0;          // lines that matched (in both modes)
  int beeps = 0;                      // one per pass that met a line it could not test
  // Summed per goods item: the lines (indices into MasStr, ascending) left out of the
  // sums, each damaged as read (NaklStr::damage).
  std::vector<std::int32_t> damaged;
  // Summed per goods item, by goods code: the quantity, the sums at the purchase and at
  // the document price and their difference of each sound line of that goods item, which
  // the summed view adds up (core::sumLeavingOut); SpisOtbor holds those sums that stay
  // in the money range.
  std::vector<std::vector<std::optional<std::array<Cy, 4>>>> goodsLines;
};

SearchResult FindTow(const JournalTables& t, std::int16_t vidJurn, const SearchCriterion& c);

// A money value or quantity in "#,##0.00##" or "#,##0.###", as base::format writes it,
// computed from the value's ticks.
std::string formatMoney(Cy v);
std::string formatQty(Cy v);

// A number typed for the goods or batch code: blanks skipped, a point as separator,
// reading stops at the first character that cannot continue it.
double readCode(const std::string& text);

// One row of the result view, kept as its values; its cell texts are made when the
// row is shown or printed (foundCells).
struct FoundRow {
  bool total = false;
  std::int32_t pos = 0;  // line view: the list number; summed view: the goods code
  std::string nomDokTxt;
  rec::VbDate data = 0;
  std::int32_t tow = 0;
  std::int16_t vid = 0, kontr = 0, post = 0;  // of the line's note
  Cy zen1, kol, sum1, zen2, sum2, nac;
  bool nacShown = true;  // the markup cell holds a value
  // Left out of the totals: a damaged line. Its sum cells stay empty.
  bool damaged = false;
  std::int32_t str = 0;  // line view: the index of its line in MasStr
  // Of the totals row's, and of a goods item's row of the summed view, kol, sum1, sum2
  // and nac: a sum the sound lines would take out of the money range, not shown
  // (core::kTotalBeyondRange in its place; the printouts leave its cell blank and end the
  // line with those words).
  std::array<bool, 4> beyond{};
};

struct FoundView {
  bool summed = false;
  std::int16_t vidJurn = 0;
  std::vector<FoundRow> rows;  // data rows, then the total row
  // The goods, categories, clients and suppliers the texts name, as they were at the
  // search (a copy: the journal may load its tables again while the view is shown).
  std::shared_ptr<const JournalTables> names;
  // The lines (indices into MasStr, ascending) left out of the totals, to be named.
  std::vector<std::int32_t> damaged;
  // Their names as the journal names them ("строка 1 накладной № 1 от 10.01.2024"), for
  // the printouts, which no longer see the journal's lines.
  std::vector<std::string> damagedNames;
  bool complete() const { return damaged.empty(); }
};

// The result views; their totals leave out the damaged lines (core::sumLeavingOut).
FoundView ShowFoundLines(const JournalTables& t, std::int16_t vidJurn, const SearchResult& r);
FoundView ShowFoundSums(const JournalTables& t, const SearchResult& r);

// The cell texts of row i of the view (line view: 13 cells, summed view: 6).
std::vector<std::string> foundCells(const FoundView& v, std::size_t i);

// Lays out `g` as the line or summed view and gives it the rows of `v`, whose texts are
// made as the rows are shown.
void fillFoundGrid(ui::Grid& g, std::shared_ptr<const FoundView> v);

// The printouts of the view on screen: list lines for the list preview, the title
// taking the search text and the present time `now`.
std::vector<std::string> PrintFoundList(const FoundView& v, const std::string& txtFind, double now);
std::vector<std::string> PrintFoundSums(const FoundView& v, const std::string& txtFind, double now);

// The most lines a search printout can hold; a longer one is refused with kListTooLong.
inline constexpr std::size_t kListPrintCapacity = 65535;
inline constexpr char kListTooLong[] =
    "Не хватает памяти для вывода всего списка на печать! Установите более точно фильтр отбора.";

// The panel, the result view and their commands (frmDoc5 calls this once).
void attachGoodsSearch(FrmDoc5& f);
// Prints the result on screen as the button "Печать" does.
void printFound(FrmDoc5& f);

}  // namespace documents

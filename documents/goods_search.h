#pragma once
// The goods search over the loaded note lines of the journal (panel "Отбор товаров"),
// its result view (Panel3D2, Grid1, by line or summed per goods item) and the two
// printouts of that view. The search reads no file and writes nothing.
#include <cstdint>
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
  std::int32_t KolOtbor = 0;          // lines that matched (in both modes)
  int beeps = 0;                      // one per pass that met a line it could not test
};

SearchResult FindTow(const JournalTables& t, std::int16_t vidJurn, const SearchCriterion& c);

// A money value or quantity in "#,##0.00##" or "#,##0.###", as base::format writes it,
// computed from the value's ticks.
std::string formatMoney(Cy v);
std::string formatQty(Cy v);

// A number typed for the goods or batch code: blanks skipped, a point as separator,
// reading stops at the first character that cannot continue it.
double readCode(const std::string& text);

// One row of the result view with the values behind its cells (line view: 13 cells,
// summed view: 6).
struct FoundRow {
  std::vector<std::string> cells;
  bool total = false;
  // The texts are those of the cells; the date and the figures are kept as values.
  rec::VbDate data = 0;
  std::int32_t tow = 0;
  Cy zen1, kol, sum1, zen2, sum2, nac;
  bool nacShown = true;  // the markup cell holds a value
};

struct FoundView {
  bool summed = false;
  std::vector<FoundRow> rows;  // data rows, then the total row
};

FoundView ShowFoundLines(const JournalTables& t, std::int16_t vidJurn, const SearchResult& r);
FoundView ShowFoundSums(const JournalTables& t, const SearchResult& r);

// Lays out `g` as the line or summed view and writes the rows of `v` into it.
void fillFoundGrid(ui::Grid& g, const FoundView& v);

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

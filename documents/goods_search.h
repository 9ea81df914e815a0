#pragma once
// The goods search over the loaded note lines of the journal (panel "Отбор товаров"),
// its result view (Panel3D2, Grid1, by line or summed per goods item) and the two
// printouts of that view. The search reads no file and writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "documents/journal.h"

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

// A number typed for the goods or batch code: blanks skipped, a point as separator,
// reading stops at the first character that cannot continue it.
double readCode(const std::string& text);

// One row of the result view with the values behind its cells.
struct FoundRow {
  std::vector<std::string> cells;
  bool total = false;
  // Line view: document (as stored), date, goods text, operation, supplier.
  std::string doc, name, oper, supplier;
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

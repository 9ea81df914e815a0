#pragma once
// The row model of the goods-movement reports and the fixed-width fields of their
// printouts. A report keeps, for every row it shows, the values themselves (kind,
// record number, document-number text, date, name, amounts as money); its grid and
// every printout are rendered from them, never read back from the grid's text (a
// grouped "1 234,50" does not read back as a number). The turnover sheet, the journal
// of operations and the purchase and sales books build on the same pieces.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/codec.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"

namespace reports {

// The kind of the document behind a report row, as the grids' hidden column 11 holds it.
enum class DocKind : std::int16_t { None = 0, PrixNakl = 1, RasxNakl = 2, Akt = 3, Ocen = 4 };

// One row of a report grid: a document (or the totals row). `sums` are the money
// columns 4..10 of the goods report (markup, five account columns, document total);
// an empty optional is an empty cell.
struct ReportRow {
  DocKind kind = DocKind::None;
  std::int32_t nom = 0;       // record number of the document (hidden column 12)
  std::string nomTxt;         // document-number text as stored
  double date = 0;            // document date; 0 for none
  std::string name;           // counterpart or operation
  std::array<std::optional<rec::Cy>, 7> sums{};
  bool total = false;         // the totals row
  // Of the totals row: a sum the sound documents would take out of the money range; of a
  // document's row, a sum of its sound lines beyond it (a transfer's markup). Not shown
  // (core::kTotalBeyondRange in its place).
  std::array<bool, 7> beyond{};
};

// ---- fixed-width fields, counted in characters ----

// Left- and right-aligned fields: base::fitWidth and base::fitWidthRight.
// A number right-aligned in `width`: padded on the left, never cut (a wider number
// keeps every digit; the caller widens its column).
std::string fieldNumber(std::string_view s, std::size_t width);

// A money amount in a display pattern ("#,##0.00##", "0.00##") with the workstation's
// separator.
std::string moneyText(rec::Cy v, std::string_view pattern);
// The document number as the printouts show it: a text of digits only without its
// leading zeros (nothing for zero), any other text trimmed, as stored.
std::string docNumberText(std::string_view stored);
// Day and month of a date ("dd-mm"); "" for no date.
std::string dayMonth(double date);

// ---- reading the data files of a report ----
// The files are read by fs::readList (platform/fs/read_list.h): a missing file reads as
// empty, a file that is there and cannot be read throws fs::Unreadable naming it.

// Element k of a table read with an empty element 0 (fs::readList(path, 1)), or nullptr
// when k lies outside it.
template <class T>
const T* entry(const std::vector<T>& table, std::int64_t k) {
  return k >= 0 && k < static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace reports

#pragma once
// The journal of business operations of one month (the month folder's Vurn.vur) as the
// journal window frmVurn1 shows it: the drill-down from a turnover cell of the sheet,
// the selection of its panel, the operation names, the rows of its list with their
// totals, the lines of the goods document behind an entry and the printout.
//
// The entries are read into memory once per load; the list, the currency view and the
// printout are rendered from them (never read back from the grid's texts).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "reports/rows.h"

namespace reports {

// What the turnover sheet hands to the journal: the day of its list of days (0 the
// whole month, d the day d), the drill-down selector of its Tag ("0" every entry,
// "2"/"3" and an account for its debit or credit turnover, "520"/"420" for account 20)
// and the hub's month.
struct ParamSchet {
  int den = 0;
  int selector = 0;
  int mes = 0, god = 0;
};

// The drill-down: whether an entry makes up the turnover the selector names (the day
// range aside). Selectors without a load (200, 300, 400, any other) keep nothing.
bool drillLoads(int selector);
bool drillKeeps(int selector, const rec::VurnOper& e);

// The selection of the panel: operation (-1 every one), day range, accounts (0 any),
// content text (empty any; letter case ignored), operator (0 any).
struct Otbor {
  std::int16_t oper = -1;
  int denS = 1, denPo = 31;
  int kt = 0, dt = 0;
  std::string soder;  // blanks trimmed
  int polz = 0;
};
bool otborKeeps(const Otbor& o, const rec::VurnOper& e);
// The same test made once for a whole load: the content text lowered once, the day of
// a date that repeats taken once.
class OtborTest {
 public:
  explicit OtborTest(Otbor o);
  bool operator()(const rec::VurnOper& e);

 private:
  Otbor o_;
  std::string needle_;  // the content text in lower case
  std::string lowered_;
  double date_ = 0;
  int day_ = 0;
  bool dateKnown_ = false;
};
// The operation code an option of the panel selects (-1 every operation).
std::int16_t optionOper(int index);
// Whether the chosen operation filter keeps the code: money movements between the
// cash desk and the bank are posted as 50 and 51, and the one option keeps both.
bool operKept(std::int16_t oper, std::int16_t code);

// The value of a box of the panel: the number its text begins with, whole (halves to
// even); an empty or non-numeric text is 0.
int boxNumber(const std::string& text);

// The name of an operation as the list shows it ("" where it has none).
std::string operName(std::int16_t code, std::int16_t kt);
std::string_view operNameView(std::int16_t code, std::int16_t kt);

// One entry in memory: the record and its record number in Vurn.vur (from 1).
struct VurnEntry {
  rec::VurnOper op;
  std::int64_t nomZap = 0;
};

// Every entry of Vurn.vur in `folder` the test keeps, with its record number. A
// missing file reads as empty (nothing is created); any other read failure throws
// fs::Unreadable naming the file.
template <class Keep>
std::vector<VurnEntry> loadVurn(const std::string& folder, Keep keep);
std::vector<rec::VurnOper> readVurn(const std::string& folder);
std::string vurnPath(const std::string& folder);

// A money amount as "#,##0.00##" shows it, from its exact value (the formatting of the
// national amounts and the totals, done once per cell of a list of tens of thousands).
std::string amountText(rec::Cy v);

// Cell texts side by side, as a grid takes a block of them at once: cell k ends at
// ends[k] and begins where cell k − 1 ends.
struct CellTexts {
  std::string text;
  std::vector<std::uint32_t> ends;
  void clear() {
    text.clear();
    ends.clear();
  }
  // Closes the cell written last.
  void endCell() { ends.push_back(static_cast<std::uint32_t>(text.size())); }
  std::string_view cell(std::size_t k) const {
    const std::uint32_t b = k == 0 ? 0 : ends[k - 1];
    return std::string_view(text).substr(b, ends[k] - b);
  }
};

// Writes the rows of the list in one view: the cells of every entry row and of the
// totals row, the way vurnRow and vurnTotalRow give them. A month's dates and rates
// repeat from entry to entry; their texts are made once.
class VurnRowWriter {
 public:
  // users: element k is the name of user code k. `conventional`: amounts divided by
  // each entry's own stored rate; a rate of 0 leaves the cell empty and adds nothing.
  VurnRowWriter(const std::vector<std::string>& users, bool conventional) : users_(users), conventional_(conventional) {}
  // The 13 cells of the entry at list position `pos` (from 1); its amount in the view
  // added to `total`; the amount, none when it cannot be converted.
  std::optional<rec::Cy> row(CellTexts& out, const VurnEntry& e, std::size_t pos, rec::Cy& total);
  // The same 13 cells with the total kept elsewhere: the amount cell holds the amount
  // when `summed` (it was added to the list's total), else the word "повреждена".
  void cells(CellTexts& out, const VurnEntry& e, std::size_t pos, bool summed);
  // Whether the view can convert an entry's amount at all: in conventional units its
  // rate must be a number other than 0.
  bool converts(const rec::VurnOper& e) const;
  // The amount of an entry in the view; none when it cannot be converted.
  std::optional<rec::Cy> value(const rec::VurnOper& e) const;
  // The text of the amount cell of an entry whose amount was added to the total.
  void amountCell(std::string& out, const rec::VurnOper& e) const;
  // The 13 cells of the totals row.
  // The totals row; an incomplete total says so: "ИТОГО (неполный):".
  static void totalRow(CellTexts& out, std::optional<rec::Cy> total, bool complete = true);

 private:
  const std::vector<std::string>& users_;
  bool conventional_;
  double date_ = 0;
  bool dateKnown_ = false;
  char dateText_[5] = {};
  std::size_t dateLen_ = 0;
  std::uint32_t kursBits_ = 0;
  bool kursKnown_ = false;
  std::string kursText_;
};

// The total of a list in one view and the positions (from 0) of the entries that cannot
// be reckoned with: an entry its declarations call damaged (core::reckons), an amount that
// leaves the money range in the view. A total the others would take out of the money
// range is none (core::sumLeavingOut). Their amount cells hold the word "повреждена"; the
// total, without them, says it is incomplete. An entry of a rate of 0 (none set: sound by
// its declaration) has no amount in conventional units: its cell stays empty, and the
// conventional total, without it, says it is incomplete too.
struct VurnTotal {
  std::optional<rec::Cy> total = rec::Cy{};  // none beyond the money range (core::kTotalBeyondRange)
  std::vector<std::uint32_t> unsummed;  // ascending
  std::vector<std::uint32_t> noRate;    // ascending: the entries of no rate the conventional view left out
  // Whether the amount of entry k shows (given that it converts).
  bool summed(std::size_t k) const;
  bool complete() const { return unsummed.empty() && noRate.empty(); }
};
// What a list says of the entries of no rate it left out of its conventional total:
// "Не удается пересчитать в у.е. суммы записей файла <file>: запись № 3 — в ней нет курса
// условной единицы (0). Она показана в списке, но не вошла в итог: итог неполный." The
// entries are named, not called damaged.
std::string noRateText(const std::string& file, const std::vector<std::string>& names);
// The word in place of a damaged entry's amount.
inline constexpr char kVurnDamaged[] = "повреждена";
VurnTotal vurnTotal(const std::vector<VurnEntry>& entries, bool conventional);

// A money amount as "#,##0.00##" shows it, appended: from a money value exactly, or
// from a double as base::format gives it (15 significant digits, halves away from zero).
void appendAmount(std::string& out, rec::Cy v);
void appendAmount(std::string& out, double v);

// The list as shown: one row of 13 cells per entry and the totals row.
struct VurnList {
  std::vector<std::array<std::string, 13>> rows;  // entry rows, then the totals row
  std::vector<std::optional<rec::Cy>> amounts;    // the amount of each entry row in the view
  std::optional<rec::Cy> total = rec::Cy{};        // none beyond the money range
  bool complete = true;  // no entry was left out of the total
};
// The cells of one entry row into `c` (its strings reused) at list position `pos`
// (from 1), its amount in the view added to `total`; the amount, none when it cannot be
// converted.
using VurnCells = std::array<std::string, 13>;
std::optional<rec::Cy> vurnRow(VurnCells& c, const VurnEntry& e, std::size_t pos, const std::vector<std::string>& users,
                               bool conventional, rec::Cy& total);
// The totals row.
void vurnTotalRow(VurnCells& c, rec::Cy total);
// users: element k is the name of user code k. `conventional`: amounts divided by each
// entry's own stored rate; a rate of 0 leaves the cell empty and adds nothing.
VurnList vurnList(const std::vector<VurnEntry>& entries, const std::vector<std::string>& users, bool conventional);

// The printout of the list under the window's caption, printed at `when`. Names are
// cut to their fields; a row number or amount wider than its field widens its column
// (heading and rules with it) for the whole printout.
std::vector<std::string> vurnPrintout(const std::string& caption, double when, const VurnList& list);

// The goods document behind an entry: its lines file in a month folder (Prix5.Sod,
// Rasx5.Sod, Akt3.Sod, Ocen3.Sod, as core/files.h names them) and whether its lines are
// act lines; none for other codes.
struct SodFile {
  std::string (*file)(std::string_view month) = nullptr;
  bool akt = false;
};
std::optional<SodFile> sodFile(std::int16_t code);

// One line of a document: goods code, the two prices and the quantity.
struct SodLine {
  std::int32_t tow = 0;
  rec::Cy price1, price2, kol;
};
// The lines of document `nom` in the lines file at `path`, in file order. A line that
// cannot be reckoned with (core::damageOf) is left out and noted in `damaged` by its
// record number (cleared first).
std::vector<SodLine> readSodLines(const std::string& path, bool akt, std::int32_t nom, core::DamagedRecords& damaged);

// The cells of the contents grid: one row of 8 per line and the totals row. `tow` is
// the goods file as stored (fs::readRawList): item k's record at bytes (k − 1)·size,
// decoded only for a line that shows it. A goods code beyond the goods file, or whose
// category lies beyond the category table, has an empty name (`unknown` counts them).
struct SodGrid {
  std::vector<std::array<std::string, 8>> rows;
  int unknown = 0;
};
SodGrid sodGrid(const std::vector<SodLine>& lines, bool akt, std::span<const std::uint8_t> tow,
                const std::vector<rec::TowKat>& kat);

// ---- template ----

template <class Keep>
std::vector<VurnEntry> loadVurn(const std::string& folder, Keep keep) {
  const std::vector<std::uint8_t> bytes = fs::readRawList(vurnPath(folder), rec::VurnOper::kSize);
  std::vector<VurnEntry> out;
  out.reserve(bytes.size() / rec::VurnOper::kSize);
  std::int64_t nom = 0;
  for (std::size_t off = 0; off + rec::VurnOper::kSize <= bytes.size(); off += rec::VurnOper::kSize) {
    ++nom;
    rec::VurnOper e = rec::VurnOper::decode(bytes.data() + off);
    if (keep(e)) out.push_back({std::move(e), nom});
  }
  return out;
}

}  // namespace reports

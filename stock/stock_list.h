#pragma once
// The stock window's tables and the work done over them without the window: the
// yearly files of the shown year, the batch list of a mode with its totals, the sort
// of the display order and the texts of a grid page.
//
// Names: the window's state keeps the names of the stock window (MasPart, KolPart,
// IndPart, VidSort, VidWal, the Itog… totals); the batch-list procedures are ZagrPart
// (the first fill by mode), SortPart (the display order) and ZagrStr (the grid page).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/pricetags17.h"
#include "core/records/receipt06.h"
#include "stock/year_files.h"

namespace stock {

// The mode of the window: the stock, batches whose sell-by date is near, batches whose
// markup is low.
enum : std::int16_t { kRegimSklad = 0, kRegimSrok = 1, kRegimNacen = 2 };

// The totals of the rows, money with four decimals.
struct Itogi {
  rec::Cy ItogKolPrix, ItogSumPrix, ItogOst, ItogSumOst, ItogSumOstPrix, ItogNacenOst, ItogSumOtp, ItogNacenReal,
      ItogProcNac;
  // The totals whose sum over the sound batches would leave the money range: shown as
  // core::kTotalBeyondRange, their figure 0 above. By the columns of sumTotals.
  std::array<bool, 8> ItogBeyond{};
  enum Column : std::size_t { SumPrix, KolPrix, Ost, SumOst, NacenOst, SumOstPrix, SumOtp, NacenReal };
  // The text of total `c`: format(figure), or core::kTotalBeyondRange.
  template <class Format>
  std::string itogText(Column c, rec::Cy figure, Format&& format) const {
    return ItogBeyond[c] ? std::string(core::kTotalBeyondRange) : std::string(format(figure));
  }
};

// The window-level state of the stock window: dictionaries, mode, filters, paths, the
// stock table with its display order and the totals. The window reads the supplier cards
// (MasPost) for their figures and short names (NazKr) alone: nothing of it shows or
// prints another text of a supplier.
struct StockState : YearFiles, Itogi {
  std::vector<rec::SprNaz> MasEdIzm{1};
  std::vector<rec::SprNaz> MasStran{1};
  std::vector<std::int16_t> OtborKat{0};  // -1 = category ticked in the selection panel
  rec::KonfigZen KonfZen;
  std::int32_t KolTow = 0;
  std::int16_t KolGrup = 0, KolKat = 0, KolPost = 0;

  std::int16_t RegimPrais = kRegimSklad;
  std::int16_t Porog = 0;  // days (mode 1) or percent (mode 2)
  std::int16_t FiltrSkl = 0, FiltrGrup = 0, FiltrKat = 0, FiltrPost = 0;
  std::string PathSklad;  // the stock file shown (Sklad4.dat, or a month's copy of it)
  float VidWal = 1;       // 1 national currency, 2 conventional units

  std::vector<rec::Partija> MasPart{1};    // rows 1..KolPart
  std::int32_t KolPart = 0;
  std::vector<std::int32_t> IndPart{0};    // display position → row of MasPart
  std::int16_t VidSort = 0;                // sort key in force, 0..10
  bool SortDesc = false;                   // "По убыванию"

  double WorkDate = 0;  // the working date the mode tests count from
  float Kurs = 0;       // the current rate of the conventional unit

  // The goods' ranks by category and name (the sort by name) with the names' keys they
  // were made from: a sort over goods and categories of the same names takes them as
  // they are instead of ordering the names again.
  struct GoodsRanks {
    std::string keys;
    std::vector<std::size_t> ends;
    std::vector<std::uint32_t> rank;
  } TowRanks;

  // The rows left out of the totals by the last summing: their figures cannot be
  // reckoned (totalsReckon) or took a total out of the money range. They stay listed.
  core::DamagedRecords Damaged;
};

// The period of the window by its mode and the hub's month: the stock file, the yearly
// files and the caption's ending.
struct Period {
  std::string PathSklad;
  YearFiles files;  // paths only
  std::string captionTail;
};
Period periodOf(std::int16_t regim, int mes, int god, double workDate);

// The caption's beginning for warehouse `skl` of `sklady` (0 = every warehouse).
std::string captionOf(std::int16_t skl, const std::vector<rec::SprNaz>& sklady);

// Whether a batch is kept by the mode's test and the hub's filters. `beep` is set when
// the batch gives a value that cannot be computed (a code outside its table under a
// non-zero filter, a purchase price or a rate of 0 in mode 2).
bool keepBatch(const StockState& s, const rec::Partija& p, bool& beep);

// The test of the window's mode alone (the sell-by date of mode 1, the markup of mode
// 2 at the rates, unrounded); the first fill and every selection apply it alike.
bool modeTest(const StockState& s, const rec::Partija& p, bool& beep);

// The markup percent of mode 2: the sale price at the current rate against the
// purchase price at the batch's own rate, as a 32-bit float; nullopt-like NaN when
// it cannot be computed.
float markupUe(const rec::Partija& p, float kurs);

// Reads the stock file of s.PathSklad and fills MasPart, KolPart and the totals (in
// the national view) by the mode and filters; a missing folder or file gives an empty
// table. Returns the number of batches that beeped. A stock file that is there and
// cannot be read leaves the table empty (with its totals) and throws fs::Unreadable
// for the window to tell. The display order is left to SortPart.
int ZagrPart(StockState& s);

// Whether the totals can take a batch: it is sound by its own declaration
// (core::batchReckons at rate `kurs`). One that fails is damaged: listed with its own
// figures, left out of the totals and named. A sum the window reckons of a sound batch
// beyond the money range (its receipt at its purchase price) names no batch: the cell
// and its column's total show core::kTotalBeyondRange.
bool totalsReckon(const rec::Partija& p, float kurs);

// Adds (or sums again) the totals of every row in the currency view `vidWal`, leaving
// out the damaged rows (totalsReckon), noted in s.Damaged by the batch code; a total the
// sound rows would take out of the money range is marked in ItogBeyond.
void sumTotals(StockState& s, float vidWal);

// The totals of sumTotals summed as the rows are taken into the table, one pass over
// each batch while it is at hand: add each row in its order (row 1 first), then done()
// sets the totals of the table and notes its rows left out, as sumTotals would over the
// same rows.
class RowTotals {
 public:
  // In the currency view `vidWal` at the current rate `kurs` (StockState::Kurs).
  RowTotals(float vidWal, float kurs) : vidWal_(vidWal), kurs_(kurs) {}
  // The next row of the table.
  void add(const rec::Partija& p);
  // Sets the totals of `s`, whose rows 1..KolPart are the rows added, and notes the
  // damaged ones in s.Damaged.
  void done(StockState& s) const;

 private:
  float vidWal_, kurs_;
  // The columns in which a figure of a sound batch left the money range.
  std::array<bool, 8> figureBeyond_{};
  core::SumsLeavingOut<8> sums_;
};

// Orders IndPart by key 0..10, descending or ascending: stable on (key, row); a row
// whose key cannot be computed stands first ascending and last descending. Returns
// the number of such rows.
int SortPart(StockState& s, std::int16_t key, bool descending);

// The sort key text of the storage place (rack, shelf, place: each right-aligned in two
// characters).
std::string placeKey(std::int16_t stel, std::int16_t pol, std::int16_t mest);

// The texts of the grid's 29 columns for display position `j`; `beeps` counts the
// cells that could not be computed (left empty).
constexpr int kCols = 29;
using RowCells = std::array<std::string, kCols>;
RowCells rowCells(const StockState& s, std::int32_t j, int& beeps);
// The totals row.
RowCells totalsCells(const StockState& s);

// The grid's column headers and widths (column 18 at width 1 for a user other than
// the administrator).
extern const char* const kHeaders[kCols];
int colWidth(int c, std::int16_t userKlass);

}  // namespace stock

#pragma once
// The turnover sheet of one month or one day (the window frmOtcet renders it): the
// opening balance, the debit and credit turnover and the closing balance of the
// eleven accounts with their totals, the markup percents of the goods and of the
// sales, the net profit and profitability, in national currency or divided by the
// rate of the conventional unit. Also the pieces around it that need no window: the
// rate of a day, a day's row when the file holds none, the drill-down selector of a
// cell, the printout lines and the price-regulation calculator.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/records/core01.h"
#include "core/records/settings02.h"
#include "reports/closings.h"

namespace reports {

inline constexpr int kSheetRows = 13;  // header, eleven accounts, totals
inline constexpr int kSheetCols = 7;   // account, opening Dt/Kt, turnover Dt/Kt, closing Dt/Kt
inline constexpr int kTotalsRow = 12;

// The cell that does not apply to its account: "X" and nine blanks.
inline constexpr char kMarker[] = "X         ";

// The account of grid row r (1..11), as stored in the journal (00 is 0); -1 otherwise.
std::int16_t sheetAccount(int row);

// One cell as the sheet holds it: an amount (already divided by the display divisor),
// the marker (with a markup percent line when `percent` is set), or the row caption.
struct SheetCell {
  std::optional<double> amount;
  bool marker = false;
  std::optional<double> percent;  // the bracketed markup line under the marker
  std::string text;               // as the grid shows it
};

struct Sheet {
  std::array<std::array<SheetCell, kSheetCols>, kSheetRows> cells{};
  Closings c;
  std::string profit;                // L10(0), "#,##0.00"
  std::optional<std::string> rentab; // L10(1); none: the label is cleared
  std::optional<std::string> prib;   // txtPrib, "0.00"; none: cleared (unless typed by the user)
  int beeps = 0;                     // failed percents (a zero divisor)
};

// The sheet of row `o` shown with the display divisor k (1 in national currency, the
// rate in conventional units; k > 0). Percents and profitability use the national
// amounts whatever k is. Throws base::VbError(6) when the row is damaged (rowReckons
// false); a markup or the profitability that cannot be reckoned of a sound row shows the
// words of a total beyond the range instead.
Sheet computeSheet(const rec::Oborot& o, double k);

// Whether row `o` is sound by its declaration (core::damageOf): every balance and total
// the sheet and the balance carry reckon lies in the money range and no cell stands at
// either end of it. A row that is not is damaged: the sheet shows no figure of it, a
// correction sets only its damaged cells. A figure the sheet alone reckons of a sound row
// (a markup's base, the profitability) that leaves the range damages nothing: the sheet
// shows it as a total beyond the range (core::kTotalBeyondRange).
bool rowReckons(const rec::Oborot& o);

// The rate of the conventional unit for the chosen date: the first record of
// Curs.dat (in file order) dated after that day; none such → `current`. A damaged
// record (core::reckons: a rate below zero, of zero or at an end of the money range) is
// passed over: noted in `damaged`, when given, by its number in the file. `usedCurrent`,
// when given, says whether the rate is `current` (no sound record after the day).
float kursFor(const std::vector<rec::Kurs>& rates, double chosenDate, float current,
              core::DamagedRecords* damaged = nullptr, bool* usedCurrent = nullptr);

// The row of day `day` of a month's Dwig.dwg read whole (`file[0]` is the month row,
// `file[d]` day d). A stored row is returned as stored; a row all zero or beyond the
// file gets the openings carried from the month's opening and the turnover of the
// earlier day rows (80 taking in 44 and 46) and no turnover. Day 0 is the month row
// (zeros when the file is empty). Throws base::VbError(6) when a row it would be carried
// from does not reckon as a whole (rowReckons), whichever of its cells the carry takes, or
// a balance leaves the money range; `fault`, when given, then holds the row of the file at
// fault (0 the month row, d day d).
rec::Oborot sheetRow(const std::vector<rec::Oborot>& file, int day, std::size_t* fault = nullptr);
bool allZero(const rec::Oborot& o);

// The journal selector of a double click on grid cell (row, col): "2"/"3" + the
// account for the debit/credit turnover of rows 1 to 9, "520"/"420" for account 20;
// none for any other cell (openings, closings, account 00, totals, header).
std::optional<std::string> drillSelector(int row, int col);

// The hint of a click on grid cell (row, col); none where the panel keeps its text.
std::optional<std::string> cellHint(int row, int col);

// The printout of the sheet under `caption`, printed at `when`: the caption line, the
// date line, the column groups, the header and the twelve rows. Amounts are formatted
// from their values; an amount wider than 14 characters widens its column (and the
// group heading over it) for the whole printout.
std::vector<std::string> sheetPrintout(const Sheet& s, const std::string& caption, double when);

// The price-regulation calculator. The percents are read with the workstation's
// decimal separator, a point too; a text without a number counts as 0. Each answers
// the label's new text ("" clears it: a zero divisor).
double percentOf(std::string_view text);
std::string priceRise(std::string_view prib, std::string_view rise);
std::string priceCut(std::string_view prib, std::string_view cut);

}  // namespace reports

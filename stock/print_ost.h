#pragma once
// The stock list and the price list of the stock window, as lines for the list preview
// (print kinds 28 and 29) or as Price.txt for the spreadsheet companion Price.
//
// The builders read only the window's tables (StockState), the globals Sklady and
// FirmRekw and the clock; they open no data file. A batch the window's totals left out
// (StockState::Damaged: its figures cannot be reckoned, named by the window) is left
// out of the stock lists too: no line and no figure of it is printed, and a line after
// the totals says the list is incomplete and names them. A batch of a damaged goods card
// (core::damageOf) is printed with its pack columns empty, nothing reckoned from the card;
// the builders note such cards in `damaged` by their names (goods::towarName), in the
// order of their first printed batch in the table, and the window names them before the
// list is shown. PrintOstAlf, PrintOstTabl and
// PrintPriceList hand their lines to the list preview; PrintOstExcel and
// PrintPriceExcel write Price.txt of the program folder whole (through a temporary
// file renamed into place) and start Price (ObmenPrais).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/exchange.h"
#include "platform/base/lines.h"
#include "stock/stock_list.h"

namespace stock {

// The options of the stock-list frame Frame3D1.
struct OstOptions {
  std::int16_t VidOst = 1;  // 1 pack and remainder columns, + 2 the purchase price
  bool kodTow = true;       // optKod(1): the goods code, else the position in the list
  bool dat = false;         // chkDat: the receipt date (printed with VidOst 3)
  bool summ = false;        // Chk(2): identical goods at one price merged into one line
};

// The alphabetical stock list: title lines, rules, header, group and category headings,
// item lines and, for VidOst 1 and 3, the totals. `now` is the date and time printed.
base::TextLines ostAlfLines(const StockState& s, const OstOptions& o, double now, core::DamagedRecords& damaged);
// The stock list in the grid's display order with the storage place and the sale total.
base::TextLines ostTablLines(const StockState& s, double now, core::DamagedRecords& damaged);
// The alphabetical stock list as the lines of Price.txt.
office::PriceText ostExcelText(const StockState& s, const OstOptions& o, double now, core::DamagedRecords& damaged);

// The price list: the goods marked for it, not deleted, in a ticked category whose
// group exists, sorted by group, category and name. nullopt when no item qualifies. A
// goods card whose figures cannot be reckoned (core::damageOf, or its pack's price out
// of the money range) is left out and noted in `damaged` by its name (goods::towarName).
std::optional<std::vector<std::string>> priceListLines(const StockState& s, core::DamagedRecords& damaged);
std::optional<office::PriceText> priceExcelText(const StockState& s, core::DamagedRecords& damaged);

// An amount as the stock list prints its prices: two to four decimals, the
// workstation's separator, no grouping ("1234.5" → "1234.50", "0.1235" → "0.1235").
std::string moneyText4(rec::Cy v);

// The font size of the list preview for the stock list.
inline double ostAlfSize(std::int16_t vidOst) { return vidOst == 3 ? 10 : 11; }

// The path of Price.txt in the program folder.
std::string priceTxtPath();
// Writes `text` to Price.txt and starts Price without arguments. A failed write tells
// the user (naming the file) and starts nothing; a failed start beeps and tells
// "Не найден файл 'Price.exe'". Returns true when Price was started.
bool ObmenPrais(const office::PriceText& text);

// The window's procedures: they read the window's options and state.
class FrmPrais;
void PrintOstAlf(FrmPrais& f, std::int16_t VidOst);
void PrintOstExcel(FrmPrais& f, std::int16_t VidOst);
void PrintOstTabl(FrmPrais& f);
void PrintPriceList(FrmPrais& f);
void PrintPriceExcel(FrmPrais& f);

}  // namespace stock

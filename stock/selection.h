#pragma once
// The goods selection of the stock window ("Начать отбор"): the stock file read again
// from its first record and the batch list rebuilt by the warehouses, suppliers and
// categories chosen in the selection panel and by the window's mode.
#include <cstdint>
#include <vector>

#include "stock/stock_list.h"

namespace stock {

// The marks of one selection; -1 (or any non-zero) = taken.
struct Otbor {
  std::vector<std::int16_t> OtbSkl{0};   // 0..KolSklad
  std::vector<std::int16_t> OtbPost{0};  // 0..KolPost; element 0 = own production
  bool PokazNul = false;                 // batches whose remainder is 0 or less too
};

// Rebuilds MasPart, KolPart, IndPart (stock-file order) and the totals in the window's
// currency view from the stock file of s.PathSklad, taking the categories marked -1
// in s.OtborKat. A batch whose warehouse, supplier, goods or category lies outside the
// tables is passed over and counted; returns that count (one beep each). A stock file
// that is there and cannot be read leaves no rows and throws fs::Unreadable.
int OtborPart(StockState& s, const Otbor& o);

}  // namespace stock

#pragma once
// The markup in conventional units: how money goes to conventional units, and the yearly
// markup of the goods, their categories and groups (NacenWal of Towar6.YY, Kateg.YY and
// Grup.YY) that every sale adds and every client return takes back.
//
// Money goes to conventional units by one rule everywhere: the exact quotient by the
// rate, brought to four decimals with halves to even (rec::divCy). A sale and a whole
// return of its lines at the same rate therefore add and take back the very same
// figures, and the markup comes back to exactly what it was.
#include <cstdint>
#include <vector>

#include "core/records/codec.h"

namespace core {

// `amount` in conventional units at `rate`. Throws base::VbError(11) for a rate of 0 and
// base::VbError(6) when the result leaves the money range.
rec::Cy inWal(rec::Cy amount, rec::Cy rate);

// The markup of a note line in conventional units: (sale price - purchase price) x
// quantity, in conventional units at `rate` (four decimals, not rounded to kopecks).
rec::Cy markupWal(rec::Cy zenOtp, rec::Cy zenPrix, rec::Cy kol, rec::Cy rate);

// One line's markup in conventional units for goods item `tow`: positive for a sale,
// negative for a return.
struct GoodsMarkup {
  std::int32_t tow = 0;
  rec::Cy wal;
};

// Adds each line's markup to NacenWal of its goods item, of the goods' category and of
// the category's group, inside the caller's posting. The records are read as stored now
// (what other workstations wrote stays) and the codes followed from them: goods →
// Towar.Kat → TowKat.Grup. A goods code outside the goods file adds nothing; a category
// outside the category file adds to the goods item alone; a group outside the group file
// to the goods item and its category. Each record is read and written once, with the sum
// of its lines, and not written when that sum is 0; every record is reckoned before the
// first is written. A card whose markup the sum takes out of the money range is damaged:
// core::DamagedRecord names it (its file and "запись № <code>"). Throws base::VbError
// when a file cannot be read or written or the lines' own sums leave the money range.
void AddMarkup(const std::vector<GoodsMarkup>& lines);

}  // namespace core

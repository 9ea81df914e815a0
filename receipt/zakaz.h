#pragma once
// The receipt against a supplier order: the order's lines loaded into the note
// (ZagrZakPost) and the close-out of the order at the posting (ZakrZakPost).
//
// The order files of the database folder: ZakazPos.Sha (record 1 the last order number,
// the headers from record 2) and ZakPos3.Sod (the lines, in no particular order).
// The close-out is planned by the posting's pre-flight, under the posting lock, from the
// files as they stand then (core::OrderFiles), and written inside the posting's frame:
// each order file is replaced whole through a temporary copy (the order gone, a partly
// received order re-filed at the end with what is still to come), so a crash leaves
// either the old orders or the complete close-out. An order another workstation changed,
// received or deleted since the window loaded it is not closed: the posting is refused
// (PriemNakl::ZakazRead). When no header carried the order number at the load either,
// the order files stay as they are and the posting goes on; the user is told afterwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/notice.h"
#include "core/records/orders14.h"
#include "core/order_files.h"
#include "receipt/nakl.h"

namespace receipt {

std::string zakazShaFile();  // ZakazPos.Sha of the database folder
std::string zakazSodFile();  // ZakPos3.Sod of the database folder

// The lines of order `zakaz` as note lines, in file order: quantity and order price
// (as supplier and receipt price), the sale price of the goods as the catalogue copy
// holds it (0 for goods outside it); the order's records as read into `records` when
// given. Reads without the lock.
std::vector<PriemStr> ZakazLines(std::int16_t zakaz, const Spravka& sp, std::vector<rec::ZakSod>* records = nullptr);
// The warning naming the lines of supplier order `zakaz` the note cannot reckon: a line
// whose record cannot be reckoned with (core::damageOf of `records`, the order's lines
// as ZakazLines read them) or a line sum out of the money range; sound lines whose note
// totals would leave it are told naming none (core::totalsBeyondText). None when every
// line can be reckoned; otherwise none is to be loaded and the order stays as it is.
std::optional<core::Notice> zakazUnreckoned(const std::vector<rec::ZakSod>& records,
                                            const std::vector<PriemStr>& lines, std::int16_t zakaz);

// What the close-out of order `zakaz` will write.
struct ZakrPlan {
  std::int16_t zakaz = 0;
  bool found = false;              // a header carries the order number
  core::OrderFiles files;        // the supplier order files as the close-out leaves them
  // The quantities on order to take off the supplier's statistics: one copy per order
  // line of which something was received, with Kol = min(received, ordered).
  std::vector<rec::ZakSod> covered;
};

// Plans the close-out of order `zakaz` for the note lines `lines` from the order files
// as they stand. Reads only. Throws core::DamagedRecord naming the order's header or
// the first of its lines that cannot be reckoned with (core::requireOrderReckons).
ZakrPlan planZakr(std::int16_t zakaz, const std::vector<PriemStr>& lines);

// Writes a found plan: both order files replaced whole. Nothing for a plan not found.
void writeZakr(const ZakrPlan& plan);

// What the user is told when the order was no longer open at the posting.
std::string zakazClosedText(std::int16_t zakaz);

}  // namespace receipt

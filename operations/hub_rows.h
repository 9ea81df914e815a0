#pragma once
// Helpers the hub's lists share: the rows of the lists (filled in one pass by
// parties::fillSortedList), the cards, and the money patterns of the list panel.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/money_text.h"
#include "core/records/parties04.h"
#include "parties/kontr.h"
#include "platform/fs/read_list.h"
#include "platform/ui/controls.h"

namespace operations::detail {

using Row = std::pair<std::string, std::int32_t>;  // text and item value

// Money with the patterns of the panel: "0.00##" and "#,##0.00##".
inline const rec::MoneyFormat kSumText("0.00##");
inline const rec::MoneyFormat kSaldoText("#,##0.00##");

// What a list of the hub says of the damaged records it left out of its total, and
// that total (core::totalLeavingOut).
using core::kLeftOutOfTotal;
using core::totalLeavingOut;

// The name a card is told by: "код 5 (Волков)".
std::string cardName(const rec::Kontragent& k);
// The name an order is told by: "заказ № 5".
std::string orderName(std::int32_t nom);

// The total of amountOf(record) over `records`, leaving out the damaged ones: a record
// its own declarations say cannot be reckoned with (core::damageOf), and one whose
// amount cannot be had. Each record left out is noted in `damaged` as nameOf(record),
// in the order of `records`. None when the sound records' total would leave the money
// range (core::kTotalBeyondRange).
template <class T, class Amount, class Name>
std::optional<rec::Cy> recordsTotal(const std::vector<const T*>& records, Amount amountOf, Name nameOf,
                     core::DamagedRecords& damaged) {
  std::vector<std::optional<core::Damage>> damage(records.size());
  std::vector<std::optional<std::array<rec::Cy, 1>>> amounts(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    damage[i] = core::damageOf(*records[i]);
    if (!damage[i]) amounts[i] = std::array<rec::Cy, 1>{amountOf(*records[i])};
  }
  const core::RangedSums<1> sums = core::sumLeavingOut(amounts);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (damage[i]) damaged.note(nameOf(*records[i]), *damage[i]);
  return sums.total(0);
}

// Saldo summed over the cards (only those not deleted when `listedOnly`), leaving out
// the cards that cannot be reckoned with (core::damageOf), which are noted in `damaged`.
// None when the total would leave the money range.
std::optional<rec::Cy> saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly, core::DamagedRecords& damaged);

}  // namespace operations::detail

namespace operations::detail {

// The operations whose list is of suppliers, and those whose list is of clients.
bool supplierOper(std::int16_t op);
bool clientOper(std::int16_t op);
// The operations that list the client orders.
bool clientOrderOper(std::int16_t op);

}  // namespace operations::detail

#pragma once
// Helpers the hub's lists share: the rows of the lists (filled in one pass by
// parties::fillSortedList), the cards, and the money patterns of the list panel.
#include <cstdint>
#include <functional>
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

// Saldo summed over the cards (only those not deleted when `listedOnly`), leaving out
// the cards whose saldo takes the total out of the money range; those are noted in
// `damaged`.
rec::Cy saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly, core::DamagedRecords& damaged);

}  // namespace operations::detail

namespace operations::detail {

// The operations whose list is of suppliers, and those whose list is of clients.
bool supplierOper(std::int16_t op);
bool clientOper(std::int16_t op);
// The operations that list the client orders.
bool clientOrderOper(std::int16_t op);

}  // namespace operations::detail

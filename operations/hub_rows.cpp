/*
 * Builds the names by which messages refer to cards and orders, totals the Saldo of a list of
 * cards, and sorts operation codes into supplier, client and client-order groups. Damaged cards
 * stay out of the total and are noted in the caller's DamagedRecords. No code is in two groups,
 * and a code may be in none.
 */
#include "operations/hub_rows.h"

#include <algorithm>

#include "core/order_files.h"
#include "core/records/parties04.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/msgbox.h"

namespace operations::detail {

std::string cardName(const rec::Kontragent& k) {
  return "код " + std::to_string(k.Kod) + " (" + base::trim(k.NazKr) + ")";
}

std::string orderName(std::int32_t nom) { return core::orderName(nom); }

std::optional<rec::Cy> saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly, core::DamagedRecords& damaged) {
  std::vector<const rec::Kontragent*> counted;
  std::vector<std::optional<core::Damage>> damage;
  std::vector<std::optional<std::array<rec::Cy, 1>>> amounts;
  counted.reserve(cards.size());
  for (const rec::Kontragent& k : cards) {
    // Skipped before anything is pushed, so the three vectors stay in step: index i is the same
    // card in each, which the naming loop below relies on.
    if (listedOnly && k.DataUdal != 0) continue;
    counted.push_back(&k);
    const std::optional<core::Damage> d = core::damageOf(k);
    damage.push_back(d);
    amounts.push_back(d ? std::nullopt : std::optional{std::array<rec::Cy, 1>{k.Saldo}});
  }
  const core::RangedSums<1> sums = core::sumLeavingOut(amounts);
  for (std::size_t i = 0; i < counted.size(); ++i)
    if (damage[i]) damaged.note(cardName(*counted[i]), *damage[i]);
  return sums.total(0);
}

}  // namespace operations::detail

namespace operations::detail {

bool supplierOper(std::int16_t op) { return op == 0 || op == 13 || op == 24 || op == 31 || op == 40; }
bool clientOper(std::int16_t op) { return op == 3 || op == 10 || op == 14 || op == 23 || op == 30 || op == 41; }
bool clientOrderOper(std::int16_t op) { return op == 12 || op == 32 || op == 44 || op == 62; }

}  // namespace operations::detail

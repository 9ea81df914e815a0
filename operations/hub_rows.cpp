#include "operations/hub_rows.h"

#include <algorithm>

#include "core/records/parties04.h"
#include "core/vat.h"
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

rec::Cy saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly, core::DamagedRecords& damaged) {
  std::vector<rec::Cy> amounts;
  std::vector<const rec::Kontragent*> counted;
  amounts.reserve(cards.size());
  counted.reserve(cards.size());
  for (const rec::Kontragent& k : cards) {
    if (listedOnly && k.DataUdal != 0) continue;
    amounts.push_back(k.Saldo);
    counted.push_back(&k);
  }
  return totalLeavingOut(amounts, [&](std::size_t i) { return cardName(*counted[i]); }, damaged);
}

}  // namespace operations::detail

namespace operations::detail {

bool supplierOper(std::int16_t op) { return op == 0 || op == 13 || op == 24 || op == 31 || op == 40; }
bool clientOper(std::int16_t op) { return op == 3 || op == 10 || op == 14 || op == 23 || op == 30 || op == 41; }
bool clientOrderOper(std::int16_t op) { return op == 12 || op == 32 || op == 44 || op == 62; }

}  // namespace operations::detail

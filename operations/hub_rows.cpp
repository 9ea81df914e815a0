#include "operations/hub_rows.h"

#include <algorithm>

#include "core/records/parties04.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/msgbox.h"

namespace operations::detail {

rec::Cy saldoTotal(const std::vector<rec::Kontragent>& cards, bool listedOnly) {
  rec::Cy total;
  for (const rec::Kontragent& k : cards) {
    if (listedOnly && k.DataUdal != 0) continue;
    total += k.Saldo;  // base::VbError(6) out of the money range
  }
  return total;
}

}  // namespace operations::detail

namespace operations::detail {

bool supplierOper(std::int16_t op) { return op == 0 || op == 13 || op == 24 || op == 31 || op == 40; }
bool clientOper(std::int16_t op) { return op == 3 || op == 10 || op == 14 || op == 23 || op == 30 || op == 41; }
bool clientOrderOper(std::int16_t op) { return op == 12 || op == 32 || op == 44 || op == 62; }

}  // namespace operations::detail

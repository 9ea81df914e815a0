#pragma once
// Amounts as the dispatch and the client return compute and show them.
#include <string>

#include "core/records/codec.h"
#include "platform/base/error.h"
#include "platform/base/number.h"

namespace dispatch {

// Half up to two decimals.
using rec::round2;
// Half up to two decimals, checked: the rounding is reckoned in doubles, and an amount
// so near the end of the money range that its rounding gives no amount back throws
// base::VbError(6) instead of reading as 0.
inline rec::Cy round2Checked(rec::Cy v) {
  const rec::Cy r = round2(v);
  if (r.ticks == 0 && (v.ticks >= 50 || v.ticks < -50)) throw base::VbError(6);
  return r;
}
// A line's sum: quantity x price, half up to two decimals; base::VbError(6) when it
// leaves the money range.
inline rec::Cy sum2(rec::Cy q, rec::Cy p) { return round2Checked(rec::mulCy(q, p)); }

}  // namespace dispatch

#pragma once
// Amounts as the dispatch and the client return compute and show them.
#include <string>

#include "core/records/codec.h"
#include "platform/base/number.h"

namespace dispatch {

// Half up to two decimals.
using rec::round2;
// A line's sum: quantity x price, half up to two decimals; base::VbError(6) when it
// leaves the money range.
inline rec::Cy sum2(rec::Cy q, rec::Cy p) { return rec::round2Checked(rec::mulCy(q, p)); }

}  // namespace dispatch

#pragma once
// Packs of a goods item (its Towar.KolUpak pieces each) as the receipt and the dispatch
// windows count them.
#include <cstdint>

#include "core/records/codec.h"

namespace goods {

// The whole packs in a quantity: the quantity and the pack size each rounded to a whole
// number (halves to even), the quotient truncated; -1 when the pack size rounds to 0.
std::int64_t wholePacks(rec::Cy quantity, rec::Cy packSize);

}  // namespace goods

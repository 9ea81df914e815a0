#pragma once
// The prepayment question of a new cash client order, asked by the forming screen
// before the order is stored.
#include <string>

#include "core/records/codec.h"

namespace orders {

// The prepayment question of a new cash order ("Предоплата за заказ"): asks again on a
// reply below 0, above the sum or with more than two decimals; 0 when cancelled.
rec::Cy AskPrepayment(rec::Cy sum);
// The default reply: the sum rounded to a whole number (halves to even), halved, the
// fraction dropped.
std::string defaultPrepayment(rec::Cy sum);

}  // namespace orders

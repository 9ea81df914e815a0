#pragma once
// The number of the price-tag list entry that the settings window draws as its sample
// and that the non-standard tag shows (0: none). Its openers set it and show the
// window modally.
#include <cstdint>

namespace pricetags {

std::int32_t paramZen();
void setParamZen(std::int32_t n);

}  // namespace pricetags

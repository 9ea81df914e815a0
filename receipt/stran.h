#pragma once
// The country dictionary as the receipt window uses it: the one of the goods catalogue.
#include "goods/stran.h"

namespace receipt {
using goods::addStran;
using goods::renameStran;
using goods::StranItog;
using goods::StranOtvet;
using goods::tellStran;
}  // namespace receipt

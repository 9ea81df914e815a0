#pragma once
// Hooks the price-tag windows and printing into the windows built below this library
// (the goods catalogue's price-tag panel). Called once at program start.
namespace pricetags {

void registerPriceTags();

}  // namespace pricetags

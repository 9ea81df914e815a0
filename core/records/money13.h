#pragma once
// Records of the money operations: the itemised lines of an expense order and the VAT
// stated by a cash receipt order.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Ord.Sod (month folder): one line of an expense order of Ord.Dat.
struct OrdSod {
  static constexpr std::size_t kSize = 49;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;       // = record number
  std::int16_t NomOrder = 0;  // KasOrder.Nom
  std::string Sod;            // 37
  Cy Sum;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &OrdSod::Nom), num("NomOrder", 2, &OrdSod::NomOrder),
                      text("Sod", 4, 37, &OrdSod::Sod), num("Sum", 41, &OrdSod::Sum, Sign::NotNegative)};
  }
  VANTOREL_RECORD_CODEC(OrdSod)
};

// Ord.Nds (month folder): the VAT of one rate that a cash receipt order states for the
// goods it is paid for, kept as the order was posted; an order has one record per rate,
// appended together. An order without records states the general rate of its day.
struct OrdNds {
  static constexpr std::size_t kSize = 12;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t NomOrder = 0;  // KasOrder.Nom
  std::int16_t Stavka = 0;    // the rate, in percent
  Cy Nds;                     // the VAT of that rate, in kopecks

  static constexpr auto layout() {
    return std::tuple{num("NomOrder", 0, &OrdNds::NomOrder), num("Stavka", 2, &OrdNds::Stavka),
                      num("Nds", 4, &OrdNds::Nds)};
  }
  VANTOREL_RECORD_CODEC(OrdNds)
};

static_assert(layoutIsContiguous<OrdSod>());
static_assert(layoutIsContiguous<OrdNds>());

}  // namespace rec

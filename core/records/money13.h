#pragma once
// Records of the money operations: the itemised lines of an expense order.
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
                      text("Sod", 4, 37, &OrdSod::Sod), num("Sum", 41, &OrdSod::Sum)};
  }
  VANTOREL_RECORD_CODEC(OrdSod)
};

static_assert(layoutIsContiguous<OrdSod>());

}  // namespace rec

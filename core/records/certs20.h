#pragma once
// Records of the certificates: certificates and their links to goods.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Sertif2.dat: one certificate; a Nom of blanks marks a free record.
struct Sertif {
  static constexpr std::size_t kSize = 56;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Kod = 0;  // = record number
  std::int16_t Post = 0;
  std::string NomList;  // 10
  std::int16_t Zawod = 0;
  std::string Nom;  // 20
  std::int16_t Organ = 0;
  VbDate DataWyd = 0;
  VbDate DataSrok = 0;

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &Sertif::Kod),           num("Post", 4, &Sertif::Post),
                      text("NomList", 6, 10, &Sertif::NomList), num("Zawod", 16, &Sertif::Zawod),
                      text("Nom", 18, 20, &Sertif::Nom),      num("Organ", 38, &Sertif::Organ),
                      num("DataWyd", 40, &Sertif::DataWyd),   num("DataSrok", 48, &Sertif::DataSrok)};
  }
  VANTOREL_RECORD_CODEC(Sertif)
};

// TowSert2.dat: one link between a certificate and a goods item.
struct TowSert {
  static constexpr std::size_t kSize = 12;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Nom = 0;   // = record number
  std::int32_t Sert = 0;  // 0 = free slot
  std::int32_t Tow = 0;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &TowSert::Nom), num("Sert", 4, &TowSert::Sert), num("Tow", 8, &TowSert::Tow)};
  }
  VANTOREL_RECORD_CODEC(TowSert)
};

static_assert(layoutIsContiguous<Sertif>());
static_assert(layoutIsContiguous<TowSert>());

}  // namespace rec

#pragma once
// Records of the payment-order program: payers and payees, banks, and the register
// of payment orders (files in that program's folder).
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// PlatelN.dat (payers), PolucN.dat (payees): one organisation.
struct OrgRekv {
  static constexpr std::size_t kSize = 164;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // = record number; 0 = deleted
  std::string Naz;       // 100
  std::string Inn;       // 20
  std::string Kpp;       // 20
  std::int16_t Bank = 0;  // record of Bank1.dat; 0 = none
  std::string RSchet;     // 20

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &OrgRekv::Kod),      text("Naz", 2, 100, &OrgRekv::Naz),
                      text("Inn", 102, 20, &OrgRekv::Inn), text("Kpp", 122, 20, &OrgRekv::Kpp),
                      num("Bank", 142, &OrgRekv::Bank),  text("RSchet", 144, 20, &OrgRekv::RSchet)};
  }
  VANTOREL_RECORD_CODEC(OrgRekv)
};

// Bank1.dat: one bank. Naz may hold line breaks.
struct BankRekv {
  static constexpr std::size_t kSize = 123;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // = record number
  std::string Naz;       // 92
  std::string Bik;       // 9
  std::string KorSchet;  // 20

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &BankRekv::Kod), text("Naz", 2, 92, &BankRekv::Naz),
                      text("Bik", 94, 9, &BankRekv::Bik), text("KorSchet", 103, 20, &BankRekv::KorSchet)};
  }
  VANTOREL_RECORD_CODEC(BankRekv)
};

// Reestr6.dat: one payment order of the register.
struct ReestrPlat {
  static constexpr std::size_t kSize = 452;
  std::array<std::uint8_t, kSize> raw{};
  std::string Nom;  // 10
  VbDate Data = 0;
  std::int16_t VidPlat = 0;  // 0 post, 1 telegraph, 2 electronic, -1 other text
  std::int16_t Platel = 0;
  std::int16_t Poluc = 0;
  Cy Summa;
  std::string Naznach;              // 200
  std::array<std::string, 6> Rekv;  // 6 x 10
  std::array<std::string, 8> Budg;  // 8 x 20

  static constexpr auto layout() {
    return std::tuple{text("Nom", 0, 10, &ReestrPlat::Nom),         num("Data", 10, &ReestrPlat::Data),
                      num("VidPlat", 18, &ReestrPlat::VidPlat),     num("Platel", 20, &ReestrPlat::Platel),
                      num("Poluc", 22, &ReestrPlat::Poluc),         num("Summa", 24, &ReestrPlat::Summa, Sign::NotNegative),
                      text("Naznach", 32, 200, &ReestrPlat::Naznach), texts("Rekv", 232, 10, &ReestrPlat::Rekv),
                      texts("Budg", 292, 20, &ReestrPlat::Budg)};
  }
  VANTOREL_RECORD_CODEC(ReestrPlat)
};

static_assert(layoutIsContiguous<OrgRekv>());
static_assert(layoutIsContiguous<BankRekv>());
static_assert(layoutIsContiguous<ReestrPlat>());

}  // namespace rec

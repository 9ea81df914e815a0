#pragma once
// Records of the goods catalogue: groups, categories, goods, compositions and the
// goods card's window position.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Grup.YY: one goods group.
struct TowGrup {
  static constexpr std::size_t kSize = 32;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // = record number
  std::string Naz;       // 22
  Cy NacenWal;  // moved by the markup postings (core::AddMarkup; rec::ownHold)

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &TowGrup::Kod), text("Naz", 2, 22, &TowGrup::Naz),
                      ownHold(num("NacenWal", 24, &TowGrup::NacenWal))};
  }
  VANTOREL_RECORD_CODEC(TowGrup)
};

// Kateg.YY: one goods category; a name beginning with "*" marks a deleted one.
struct TowKat {
  static constexpr std::size_t kSize = 32;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // = record number
  std::int16_t Grup = 0;
  std::string Naz;  // 18
  Cy NacenWal;  // moved by the markup postings (core::AddMarkup; rec::ownHold)
  std::int16_t Zapas = 0;  // not interpreted; carried by every rewrite

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &TowKat::Kod), num("Grup", 2, &TowKat::Grup), text("Naz", 4, 18, &TowKat::Naz),
                      ownHold(num("NacenWal", 22, &TowKat::NacenWal)), num("Zapas", 30, &TowKat::Zapas)};
  }
  VANTOREL_RECORD_CODEC(TowKat)
};

// Towar6.YY: one goods item; a name beginning with "*" marks a deleted one.
// Bytes 64-67 are reserved and written back as read.
struct Towar {
  static constexpr std::size_t kSize = 100;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Kod = 0;  // = record number
  std::int16_t EdIzm = 0;  // unit (record of EdIzm.dat); readers take 0 as 1
  std::int16_t Kat = 0;
  std::string Naz;  // 40
  Cy NacenWal;
  Cy KolUpak;
  Cy ZenPrix;
  Cy ZenOtp;
  std::int16_t Limit = 0;
  std::int16_t Otxod = 0;
  std::int16_t Nds = 0;
  Bool16 Price;
  std::int16_t Stel = 0;
  std::int16_t Pol = 0;
  std::int16_t Mest = 0;
  Bool16 Sost;

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &Towar::Kod),        num("EdIzm", 4, &Towar::EdIzm),
                      num("Kat", 6, &Towar::Kat),        text("Naz", 8, 40, &Towar::Naz),
                      ownHold(num("NacenWal", 48, &Towar::NacenWal)), num("KolUpak", 56, &Towar::KolUpak, Sign::NotNegative),
                      reserved(64, 4),                   ownHold(num("ZenPrix", 68, &Towar::ZenPrix, Sign::NotNegative)),
                      num("ZenOtp", 76, &Towar::ZenOtp, Sign::NotNegative), num("Limit", 84, &Towar::Limit),
                      num("Otxod", 86, &Towar::Otxod),   num("Nds", 88, &Towar::Nds),
                      num("Price", 90, &Towar::Price),   num("Stel", 92, &Towar::Stel),
                      num("Pol", 94, &Towar::Pol),       num("Mest", 96, &Towar::Mest),
                      num("Sost", 98, &Towar::Sost)};
  }
  VANTOREL_RECORD_CODEC(Towar)
};

// WwodTow.cnf (program folder): record 1 the goods card's Top, record 2 its Left,
// in twips; the last four bytes are not used.
struct WwodTowPos {
  static constexpr std::size_t kSize = 8;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Znach = 0;

  static constexpr auto layout() { return std::tuple{num("Znach", 0, &WwodTowPos::Znach), reserved(4, 4)}; }
  VANTOREL_RECORD_CODEC(WwodTowPos)
};

// Sostaw4.dat: one composition row (ingredient of a composite goods item).
struct Sostaw {
  static constexpr std::size_t kSize = 20;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Nom = 0;   // slot number = record number
  std::int32_t Tow = 0;   // the product; 0 = free slot
  std::int32_t Ingr = 0;  // the ingredient
  double Kol = 0;         // quantity per unit of the product

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &Sostaw::Nom), num("Tow", 4, &Sostaw::Tow), num("Ingr", 8, &Sostaw::Ingr),
                      num("Kol", 12, &Sostaw::Kol, Sign::NotNegative)};
  }
  VANTOREL_RECORD_CODEC(Sostaw)
};

static_assert(layoutIsContiguous<TowGrup>());
static_assert(layoutIsContiguous<TowKat>());
static_assert(layoutIsContiguous<Towar>());
static_assert(layoutIsContiguous<WwodTowPos>());
static_assert(layoutIsContiguous<Sostaw>());

}  // namespace rec

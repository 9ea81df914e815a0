#pragma once
// Records of the client and supplier orders.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// ZakazKli.Sha, ZakazPos.Sha: an order header. Record 1 is the numbering counter
// (only its Nom means something); orders begin at record 2.
struct ZakSha {
  static constexpr std::size_t kSize = 32;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;
  VbDate Data = 0;
  std::int16_t Kontr = 0;
  Cy Sum;  // reckoned anew from its lines by every posting that changes them (rec::ownHold)
  Cy Opl;  // the paid sum, moved by the payments of the hub (rec::ownHold)
  std::int16_t Flag = 0;  // client: 1 cash, 0 non-cash; supplier: 0 preliminary, 1 sent
  std::int16_t Rez = 0;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &ZakSha::Nom),   num("Data", 2, &ZakSha::Data), num("Kontr", 10, &ZakSha::Kontr),
                      ownHold(num("Sum", 12, &ZakSha::Sum, Sign::NotNegative)),  ownHold(num("Opl", 20, &ZakSha::Opl, Sign::NotNegative)),  num("Flag", 28, &ZakSha::Flag),
                      num("Rez", 30, &ZakSha::Rez)};
  }
  VANTOREL_RECORD_CODEC(ZakSha)
};

// ZakKli3.Sod, ZakPos3.Sod: an order line.
struct ZakSod {
  static constexpr std::size_t kSize = 28;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t NomZak = 0;
  std::int32_t Tow = 0;
  Cy Kol;  // a client order's posting adds to a preliminary order's line (rec::ownHold)
  Cy Zen;
  std::int16_t Flag = 0;
  std::int16_t Post = 0;
  std::int16_t Kontr = 0;

  static constexpr auto layout() {
    return std::tuple{num("NomZak", 0, &ZakSod::NomZak), num("Tow", 2, &ZakSod::Tow),   ownHold(num("Kol", 6, &ZakSod::Kol, Sign::NotNegative)),
                      num("Zen", 14, &ZakSod::Zen, Sign::NotNegative),      num("Flag", 22, &ZakSod::Flag), num("Post", 24, &ZakSod::Post),
                      num("Kontr", 26, &ZakSod::Kontr)};
  }
  VANTOREL_RECORD_CODEC(ZakSod)
  // The line's sum.
  static constexpr auto reckoned() {
    return std::array<Reckoned<ZakSod>, 1>{
        {{"Kol * Zen", [](const ZakSod& l) { return sumAtPrice(l.Kol, l.Zen); }, Sign::NotNegative,
          [](const ZakSod& l) { return sumAtPricePlainlyNotNegative(l.Kol, l.Zen); }}}};
  }
};

static_assert(layoutIsContiguous<ZakSha>());
static_assert(layoutIsContiguous<ZakSod>());

}  // namespace rec

#pragma once
// Records of the dispatch and the warehouse acts: act headers and lines, and the
// contents of a typical waybill.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Ocen2.Sha (revaluation acts), Akt2.Sha (transfer acts), month folder: a header.
struct AktSha {
  static constexpr std::size_t kSize = 34;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;  // act number = record number
  std::int16_t Kontr = 0;
  VbDate Data = 0;
  float NomDok = 0;
  Cy Sum;
  std::string Txt;  // 10

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &AktSha::Nom),       num("Kontr", 2, &AktSha::Kontr),
                      num("Data", 4, &AktSha::Data),     num("NomDok", 12, &AktSha::NomDok),
                      num("Sum", 16, &AktSha::Sum),      text("Txt", 24, 10, &AktSha::Txt)};
  }
  VANTOREL_RECORD_CODEC(AktSha)
};

// Ocen3.Sod, Akt3.Sod (month folder): an act line.
struct AktSod {
  static constexpr std::size_t kSize = 46;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t NomAkt = 0;
  std::int16_t VidAkt = 0;  // 2 revaluation, 3 transfer
  std::int16_t Post = 0;
  Cy ZenNowWal;
  Cy ZenStar;
  Cy ZenNow;
  Cy Kol;
  std::int16_t Skl = 0;
  std::int16_t Skl2 = 0;
  std::int32_t Tow = 0;

  static constexpr auto layout() {
    return std::tuple{num("NomAkt", 0, &AktSod::NomAkt),     num("VidAkt", 2, &AktSod::VidAkt),
                      num("Post", 4, &AktSod::Post),         num("ZenNowWal", 6, &AktSod::ZenNowWal, Sign::NotNegative),
                      num("ZenStar", 14, &AktSod::ZenStar, Sign::NotNegative),  num("ZenNow", 22, &AktSod::ZenNow, Sign::NotNegative),
                      num("Kol", 30, &AktSod::Kol, Sign::NotNegative),          num("Skl", 38, &AktSod::Skl),
                      num("Skl2", 40, &AktSod::Skl2),        num("Tow", 42, &AktSod::Tow)};
  }
  VANTOREL_RECORD_CODEC(AktSod)
  // The line's sums at the old and the new price and their difference.
  static constexpr auto reckoned() {
    return std::array<Reckoned<AktSod>, 3>{{
        {"Kol * ZenStar", [](const AktSod& l) { return sumAtPrice(l.Kol, l.ZenStar); }, Sign::NotNegative,
         [](const AktSod& l) { return sumAtPricePlainlyNotNegative(l.Kol, l.ZenStar); }},
        {"Kol * ZenNow", [](const AktSod& l) { return sumAtPrice(l.Kol, l.ZenNow); }, Sign::NotNegative,
         [](const AktSod& l) { return sumAtPricePlainlyNotNegative(l.Kol, l.ZenNow); }},
        {"Kol * ZenNow - Kol * ZenStar",
         [](const AktSod& l) { return sumAtPrice(l.Kol, l.ZenNow) - sumAtPrice(l.Kol, l.ZenStar); }, Sign::Either,
         [](const AktSod& l) { return sumsAtPricesPlainlyDifferInRange(l.Kol, l.ZenNow, l.ZenStar); }},
    }};
  }
};

// TipNakl.<c> (database folder): one goods of typical waybill c.
struct TipNaklSod {
  static constexpr std::size_t kSize = 12;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Tow = 0;
  Cy Kol;

  static constexpr auto layout() {
    return std::tuple{num("Tow", 0, &TipNaklSod::Tow), num("Kol", 4, &TipNaklSod::Kol, Sign::NotNegative)};
  }
  VANTOREL_RECORD_CODEC(TipNaklSod)
};

static_assert(layoutIsContiguous<AktSha>());
static_assert(layoutIsContiguous<AktSod>());
static_assert(layoutIsContiguous<TipNaklSod>());

}  // namespace rec

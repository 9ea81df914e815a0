#pragma once
// Records of the price tags: the tag settings and the place of the non-standard
// tag window.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Konfig3.dat (database folder), record 1: 34 slots of 16 bits, slot k at byte 2k.
struct KonfigZen {
  static constexpr std::size_t kSize = 68;
  std::array<std::uint8_t, kSize> raw{};
  std::array<Bool16, 9> Pech{};          // slots 0-8: print the item (-1)
  std::array<std::int16_t, 7> Razm{};    // slots 9-15: font size of line 0-6
  std::array<Bool16, 7> Zhirn{};         // slots 16-22: bold (non-zero)
  std::array<Bool16, 7> Cherta{};        // slots 23-29: underline (non-zero)
  Bool16 Otstup;                         // slot 30
  Bool16 ZenaUe;                         // slot 31
  Bool16 StranaSert;                     // slot 32
  std::int16_t Kolonok = 0;              // slot 33: tags per row

  static constexpr auto layout() {
    return std::tuple{arr("Pech", 0, &KonfigZen::Pech),          arr("Razm", 18, &KonfigZen::Razm),
                      arr("Zhirn", 32, &KonfigZen::Zhirn),       arr("Cherta", 46, &KonfigZen::Cherta),
                      num("Otstup", 60, &KonfigZen::Otstup),     num("ZenaUe", 62, &KonfigZen::ZenaUe),
                      num("StranaSert", 64, &KonfigZen::StranaSert), num("Kolonok", 66, &KonfigZen::Kolonok)};
  }
  VANTOREL_RECORD_CODEC(KonfigZen)
};

// Konfig2.dat (database folder), record 1: the place of the non-standard tag window.
// Bytes 0-1 and 18-43 are not used and written back as read.
struct KonfigOkno {
  static constexpr std::size_t kSize = 44;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Top = 0;
  std::int32_t Left = 0;
  std::int32_t Height = 0;  // 0 or less: no place saved
  std::int32_t Width = 0;

  static constexpr auto layout() {
    return std::tuple{reserved(0, 2),
                      num("Top", 2, &KonfigOkno::Top),
                      num("Left", 6, &KonfigOkno::Left),
                      num("Height", 10, &KonfigOkno::Height),
                      num("Width", 14, &KonfigOkno::Width),
                      reserved(18, 26)};
  }
  VANTOREL_RECORD_CODEC(KonfigOkno)
};

static_assert(layoutIsContiguous<KonfigZen>());
static_assert(layoutIsContiguous<KonfigOkno>());

}  // namespace rec

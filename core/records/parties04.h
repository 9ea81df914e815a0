#pragma once
// Records of clients and suppliers: the counterpart card, the discount steps and
// the journal of operations.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Klient2.YY, Post2.YY: one counterpart card. DataUdal > 0 marks a deleted card.
struct Kontragent {
  static constexpr std::size_t kSize = 450;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // = record number
  std::string NazKr;     // 35
  std::string NazPoln;   // 100
  std::string Adres;     // 63
  std::string RSchet;    // 20
  std::string Bik;       // 15
  std::string Bank;      // 40
  std::string Inn;       // 30
  std::string Okonh;     // 15
  std::string Okpo;      // 15
  VbDate DataOper = 0;
  VbDate DataUdal = 0;
  Cy Sum351;  // reserved, always 0
  Cy Sum359;  // always 0; carried into the month's opening entry as its SumSeb
  Cy SumProd;
  Cy Saldo;
  Cy NacenWal;
  std::string KorSchet;  // 20
  std::string Prim;      // 30
  std::uint8_t Rez441 = 0;  // reserved, always the zero byte
  std::int32_t StatHead = 0;
  Bool16 BezSkidR;
  Bool16 BezSkidG;

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &Kontragent::Kod),
                      text("NazKr", 2, 35, &Kontragent::NazKr),
                      text("NazPoln", 37, 100, &Kontragent::NazPoln),
                      text("Adres", 137, 63, &Kontragent::Adres),
                      text("RSchet", 200, 20, &Kontragent::RSchet),
                      text("Bik", 220, 15, &Kontragent::Bik),
                      text("Bank", 235, 40, &Kontragent::Bank),
                      text("Inn", 275, 30, &Kontragent::Inn),
                      text("Okonh", 305, 15, &Kontragent::Okonh),
                      text("Okpo", 320, 15, &Kontragent::Okpo),
                      ownHold(num("DataOper", 335, &Kontragent::DataOper)),
                      num("DataUdal", 343, &Kontragent::DataUdal),
                      num("Sum351", 351, &Kontragent::Sum351, Sign::NotNegative),
                      ownHold(num("Sum359", 359, &Kontragent::Sum359, Sign::NotNegative)),
                      ownHold(num("SumProd", 367, &Kontragent::SumProd)),
                      ownHold(num("Saldo", 375, &Kontragent::Saldo)),
                      ownHold(num("NacenWal", 383, &Kontragent::NacenWal)),
                      text("KorSchet", 391, 20, &Kontragent::KorSchet),
                      text("Prim", 411, 30, &Kontragent::Prim),
                      num("Rez441", 441, &Kontragent::Rez441),
                      ownHold(num("StatHead", 442, &Kontragent::StatHead)),
                      num("BezSkidR", 446, &Kontragent::BezSkidR),
                      num("BezSkidG", 448, &Kontragent::BezSkidG)};
  }
  VANTOREL_RECORD_CODEC(Kontragent)
  // The saldo's opposite, as the other side of the settlements reckons it (a payment, a
  // correction, the amount shown): a saldo may take either sign, but one at the bottom of
  // the money range has no opposite, and nothing can be reckoned from it.
  static constexpr auto reckoned() {
    return std::array<Reckoned<Kontragent>, 1>{{{"-Saldo", [](const Kontragent& k) { return -k.Saldo; }}}};
  }
};

// SkidG.dat (cumulative), SkidR.dat (one-time): one discount step.
struct SkidPorog {
  static constexpr std::size_t kSize = 14;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;  // = record number; 0 (or below 1) = free slot
  Cy Porog;
  float Proc = 0;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &SkidPorog::Nom), num("Porog", 2, &SkidPorog::Porog, Sign::NotNegative),
                      num("Proc", 10, &SkidPorog::Proc)};
  }
  VANTOREL_RECORD_CODEC(SkidPorog)
};

// Vurn.vur (month folder): one entry of the journal of operations.
struct VurnOper {
  static constexpr std::size_t kSize = 64;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;
  std::int16_t Oper = 0;  // KodOper
  VbDate Data = 0;
  float NomDok = 0;
  std::int16_t Dt = 0;  // Schet
  std::int16_t Kt = 0;  // Schet
  Cy Sum;
  float Kurs = 0;  // the rate when written (rec::rate); 0: none was set
  std::string Sod;  // 28
  std::int16_t Polz = 0;
  std::int16_t WidRasc = 0;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &VurnOper::Nom),       num("Oper", 2, &VurnOper::Oper),
                      num("Data", 4, &VurnOper::Data),     num("NomDok", 12, &VurnOper::NomDok),
                      num("Dt", 16, &VurnOper::Dt),        num("Kt", 18, &VurnOper::Kt),
                      num("Sum", 20, &VurnOper::Sum),      rate("Kurs", 28, &VurnOper::Kurs, ZeroRate::None),
                      text("Sod", 32, 28, &VurnOper::Sod), num("Polz", 60, &VurnOper::Polz),
                      num("WidRasc", 62, &VurnOper::WidRasc)};
  }
  VANTOREL_RECORD_CODEC(VurnOper)
};

static_assert(layoutIsContiguous<Kontragent>());
static_assert(layoutIsContiguous<SkidPorog>());
static_assert(layoutIsContiguous<VurnOper>());

}  // namespace rec

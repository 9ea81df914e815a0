#pragma once
// Records of the main window's settings: firm requisites, currency rates, backup.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Rekw2.dat: record 1 the main firm, record 2 the additional firm.
struct Rekvisit {
  static constexpr std::size_t kSize = 659;
  std::array<std::uint8_t, kSize> raw{};
  Bool16 NdsPlat;
  std::string Naz;  // 100; a first stored byte 0 marks a record never written
  std::string Adres;  // 100
  std::int16_t ProcNacen = 0;
  std::string WalRub;  // 8, stored with a leading blank (" руб.")
  std::string WalKop;  // 8
  std::string Bank;    // 70
  std::string Bik;     // 13
  std::string RSchet;  // 20
  std::string Ruk;     // 20
  std::string GlBuh;   // 20
  std::string Inn;     // 13
  std::string Okonh;   // 12
  std::string Okpo;    // 12
  std::string KorSchet;  // 20
  std::string NazPodr;   // 100
  std::int16_t RegZakr = 0;  // 0 automatic month closing, 1 with a prompt
  // Neither is the requisites window's: the reserved word is kept as read, the minimum
  // markup is set by the discounts window under a hold of its own (rec::ownHold).
  std::int16_t Rezerv = 0;
  std::int16_t ProcMin = 0;
  std::string AdresPodr;  // 100
  std::string Kassir;     // 20
  std::string Kpp;        // 13

  static constexpr auto layout() {
    return std::tuple{num("NdsPlat", 0, &Rekvisit::NdsPlat),
                      text("Naz", 2, 100, &Rekvisit::Naz),
                      text("Adres", 102, 100, &Rekvisit::Adres),
                      num("ProcNacen", 202, &Rekvisit::ProcNacen),
                      text("WalRub", 204, 8, &Rekvisit::WalRub),
                      text("WalKop", 212, 8, &Rekvisit::WalKop),
                      text("Bank", 220, 70, &Rekvisit::Bank),
                      text("Bik", 290, 13, &Rekvisit::Bik),
                      text("RSchet", 303, 20, &Rekvisit::RSchet),
                      text("Ruk", 323, 20, &Rekvisit::Ruk),
                      text("GlBuh", 343, 20, &Rekvisit::GlBuh),
                      text("Inn", 363, 13, &Rekvisit::Inn),
                      text("Okonh", 376, 12, &Rekvisit::Okonh),
                      text("Okpo", 388, 12, &Rekvisit::Okpo),
                      text("KorSchet", 400, 20, &Rekvisit::KorSchet),
                      text("NazPodr", 420, 100, &Rekvisit::NazPodr),
                      num("RegZakr", 520, &Rekvisit::RegZakr),
                      ownHold(num("Rezerv", 522, &Rekvisit::Rezerv)),
                      ownHold(num("ProcMin", 524, &Rekvisit::ProcMin)),
                      text("AdresPodr", 526, 100, &Rekvisit::AdresPodr),
                      text("Kassir", 626, 20, &Rekvisit::Kassir),
                      text("Kpp", 646, 13, &Rekvisit::Kpp)};
  }
  VANTOREL_RECORD_CODEC(Rekvisit)

  // True when the stored bytes this record was read from begin a field with byte 0:
  // the record was never written (Naz), the currency word was never set (WalRub,
  // WalKop), no address line is printed (Adres). `field` is one of the names above.
  bool storedFirstByteZero(std::string_view field) const;
};

// Curs.dat: one rate of the conventional unit; the last record is the current rate.
struct Kurs {
  static constexpr std::size_t kSize = 16;
  std::array<std::uint8_t, kSize> raw{};
  VbDate Data = 0;
  Cy Kurs;  // units of national currency for one conventional unit

  // The rate's declaration (rec::rate): above zero and short of the top of the money
  // range. The history holds only rates set, so a rate of zero is damaged here. The one
  // rule of a usable rate, for the start, the rate window, the openings and the sheet in
  // conventional units alike.
  static constexpr auto layout() {
    return std::tuple{num("Data", 0, &Kurs::Data), rate("Kurs", 8, &Kurs::Kurs, ZeroRate::Damaged)};
  }
  VANTOREL_RECORD_CODEC(Kurs)
};

// CopyBaze.dat (program folder), record 1: the backup settings.
struct NastrCopy {
  static constexpr std::size_t kSize = 254;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Avto = 0;  // 1 = back up at every start
  std::int16_t Rezerv = 0;
  std::string Disk;   // 2, as "C:"
  std::string Papka;  // 248

  static constexpr auto layout() {
    return std::tuple{num("Avto", 0, &NastrCopy::Avto), num("Rezerv", 2, &NastrCopy::Rezerv),
                      text("Disk", 4, 2, &NastrCopy::Disk), text("Papka", 6, 248, &NastrCopy::Papka)};
  }
  VANTOREL_RECORD_CODEC(NastrCopy)
};

static_assert(layoutIsContiguous<Rekvisit>());
static_assert(layoutIsContiguous<Kurs>());
static_assert(layoutIsContiguous<NastrCopy>());

}  // namespace rec

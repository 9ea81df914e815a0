#pragma once
// Records of the database core: the crash journal, the free-record lists, the
// database list, the code-and-name dictionaries, the turnover rows and accounts,
// the account cards, the users, the goods statistics chains and the sales archive.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Wrem.dat (program folder): one reservation change of a stock batch.
struct WremRezerv {
  static constexpr std::size_t kSize = 12;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Part = 0;  // batch code (record of Sklad4.dat)
  Cy Kol;                 // change of the reserved quantity: + reservation, - release

  static constexpr auto layout() {
    return std::tuple{num("Part", 0, &WremRezerv::Part), num("Kol", 4, &WremRezerv::Kol)};
  }
  VANTOREL_RECORD_CODEC(WremRezerv)
};

// <stem>.Del: one free record number of a data file.
struct DelNom {
  static constexpr std::size_t kSize = 4;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Nom = 0;

  static constexpr auto layout() { return std::tuple{num("Nom", 0, &DelNom::Nom)}; }
  VANTOREL_RECORD_CODEC(DelNom)
};

// PathDire.dat (program folder): one entry of the database list.
struct BazaPath {
  static constexpr std::size_t kSize = 200;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // entry number = record number; 0 = deleted entry
  std::string Naz;       // 48
  std::string Path;      // 150

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &BazaPath::Kod), text("Naz", 2, 48, &BazaPath::Naz),
                      text("Path", 50, 150, &BazaPath::Path)};
  }
  VANTOREL_RECORD_CODEC(BazaPath)
};

// One row of a code-and-name dictionary (EdIzm.dat, Otd.dat, Stran.dat, Zawod.ser,
// Post.ser, Organ.ser, SredsPri.Dat, SredsRas.Dat, TipNakl.dat).
struct SprNaz {
  static constexpr std::size_t kSize = 32;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // code = record number (0 = free record in TipNakl.dat)
  std::string Naz;       // 30

  static constexpr auto layout() { return std::tuple{num("Kod", 0, &SprNaz::Kod), text("Naz", 2, 30, &SprNaz::Naz)}; }
  VANTOREL_RECORD_CODEC(SprNaz)
};

// The accounts, as stored in VurnOper.Dt/Kt and KasOrder.Dt/Kt (account 00 is 0).
struct Schet {
  enum : std::int16_t {
    Sch00 = 0,
    Sch20 = 20,
    Sch41 = 41,
    Sch42 = 42,
    Sch44 = 44,
    Sch46 = 46,
    Sch50 = 50,
    Sch51 = 51,
    Sch60 = 60,
    Sch62 = 62,
    Sch80 = 80,
  };
};

// The cells of an account's array in an Oborot row.
struct OborotCell {
  enum : std::size_t { Nach = 0, Debet = 1, Kredit = 2 };
};

// The balances of a turnover row's account (opening, debit, credit), as the turnover
// sheet shows them at the end of the row and the month opening carries them. A cell at
// either end of the money range cannot be reckoned with (throws base::VbError 6): no
// posting writes one, since its sums would leave the range, so on the side a balance
// subtracts it would give a figure in range but a false one.
namespace turnover {
using Cells = std::array<Cy, 3>;
constexpr Cy reckonable(Cy v) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  if (v.ticks == kTop || v.ticks == -kTop - 1) throw base::VbError(6, "ячейка оборота на краю допустимых пределов");
  return v;
}
// An active account's balance (41, 62, 44, 50, 51, 20): opening + debit - credit.
constexpr Cy debitSide(const Cells& s) { return (reckonable(s[0]) + reckonable(s[1])) - reckonable(s[2]); }
// A passive account's balance (60, 42, 80, 00): opening + credit - debit.
constexpr Cy creditSide(const Cells& s) { return (reckonable(s[0]) + reckonable(s[2])) - reckonable(s[1]); }
}  // namespace turnover

// Dwig.dwg (month folder): record 1 = the month, record d + 1 = day d. Every
// field is an array indexed 0 opening, 1 debit, 2 credit; Sch46 has no opening
// cell (element 0 is held in memory, never stored, and stays 0).
struct Oborot {
  static constexpr std::size_t kSize = 280;
  static constexpr std::size_t kCells = 35;
  std::array<std::uint8_t, kSize> raw{};
  std::array<Cy, 3> Sch60{};
  std::array<Cy, 3> Sch62{};
  std::array<Cy, 3> Sch44{};
  std::array<Cy, 3> Sch41{};
  std::array<Cy, 3> Sch42{};
  std::array<Cy, 3> Sch50{};
  std::array<Cy, 3> Sch51{};
  std::array<Cy, 3> Sch46{};  // [1] debit, [2] credit
  std::array<Cy, 3> Sch80{};
  std::array<Cy, 3> Sch00{};
  std::array<Cy, 3> Sch20{};
  std::array<Cy, 3> Rez{};  // spare, always zero

  static constexpr auto layout() {
    return std::tuple{arr("Sch60", 0, &Oborot::Sch60),   arr("Sch62", 24, &Oborot::Sch62),
                      arr("Sch44", 48, &Oborot::Sch44),  arr("Sch41", 72, &Oborot::Sch41),
                      arr("Sch42", 96, &Oborot::Sch42),  arr("Sch50", 120, &Oborot::Sch50),
                      arr("Sch51", 144, &Oborot::Sch51), arr("Sch46", 168, &Oborot::Sch46, 1),
                      arr("Sch80", 184, &Oborot::Sch80), arr("Sch00", 208, &Oborot::Sch00),
                      arr("Sch20", 232, &Oborot::Sch20), arr("Rez", 256, &Oborot::Rez)};
  }
  VANTOREL_RECORD_CODEC(Oborot)

  // The balance 80 carries into the next month: its own, with the realised markup of 46
  // as profit and the costs of 44 as loss.
  static constexpr Cy carry80(const Oborot& o) {
    constexpr std::size_t D = 1, K = 2;
    const Cy profit = (o.Sch80[K] + o.Sch46[K]) - o.Sch46[D];
    const Cy loss = (o.Sch80[D] + o.Sch44[D]) - o.Sch44[K];
    return (o.Sch80[0] + profit) - loss;
  }

  // The figures the turnover sheet and the balance carry reckon of a row: every account's
  // balance at the end of the row (its cells each reckonable), the realised markup of 46,
  // the balance 80 carries into the next month with the results of 44 and 46, and the
  // sheet's six totals. A row where one of them leaves the money range is damaged: the
  // sheet does not show it, no opening carries it and no posting writes to it.
  static constexpr auto reckoned() {
    using turnover::creditSide;
    using turnover::debitSide;
    using turnover::reckonable;
    using R = Reckoned<Oborot>;
    constexpr std::size_t D = 1, K = 2;
    return std::array<R, 18>{{
        {"SalKon60", [](const Oborot& o) { return creditSide(o.Sch60); }},
        {"SalKon62", [](const Oborot& o) { return debitSide(o.Sch62); }},
        {"SalKon41", [](const Oborot& o) { return debitSide(o.Sch41); }},
        {"SalKon42", [](const Oborot& o) { return creditSide(o.Sch42); }},
        {"SalKon44", [](const Oborot& o) { return debitSide(o.Sch44); }},
        {"SalKon46", [](const Oborot& o) { return reckonable(o.Sch46[K]) - reckonable(o.Sch46[D]); }},
        {"SalKon80", [](const Oborot& o) { return creditSide(o.Sch80); }},
        {"SalKon50", [](const Oborot& o) { return debitSide(o.Sch50); }},
        {"SalKon51", [](const Oborot& o) { return debitSide(o.Sch51); }},
        {"SalKon00", [](const Oborot& o) { return creditSide(o.Sch00); }},
        {"SalKon20", [](const Oborot& o) { return debitSide(o.Sch20); }},
        {"Perenos80", &carry80},
        {"ItogNachDt",
         [](const Oborot& o) { return Cy{} + o.Sch62[0] + o.Sch41[0] + o.Sch50[0] + o.Sch51[0] + o.Sch20[0]; }},
        {"ItogNachKt", [](const Oborot& o) { return Cy{} + o.Sch60[0] + o.Sch80[0] + o.Sch42[0] + o.Sch00[0]; }},
        {"ItogDt",
         [](const Oborot& o) {
           Cy t;
           for (const auto a : {&Oborot::Sch60, &Oborot::Sch62, &Oborot::Sch41, &Oborot::Sch42, &Oborot::Sch44,
                                &Oborot::Sch46, &Oborot::Sch80, &Oborot::Sch50, &Oborot::Sch51, &Oborot::Sch00,
                                &Oborot::Sch20})
             t += (o.*a)[D];
           return t;
         }},
        {"ItogKt",
         [](const Oborot& o) {
           Cy t;
           for (const auto a : {&Oborot::Sch60, &Oborot::Sch62, &Oborot::Sch41, &Oborot::Sch42, &Oborot::Sch44,
                                &Oborot::Sch46, &Oborot::Sch80, &Oborot::Sch50, &Oborot::Sch51, &Oborot::Sch00,
                                &Oborot::Sch20})
             t += (o.*a)[K];
           return t;
         }},
        {"ItogKonDt",
         [](const Oborot& o) {
           return Cy{} + debitSide(o.Sch62) + debitSide(o.Sch41) + debitSide(o.Sch50) + debitSide(o.Sch51) +
                  debitSide(o.Sch44) + debitSide(o.Sch20);
         }},
        {"ItogKonKt",
         [](const Oborot& o) {
           return Cy{} + creditSide(o.Sch60) + (o.Sch46[K] - o.Sch46[D]) + creditSide(o.Sch80) +
                  creditSide(o.Sch42) + creditSide(o.Sch00);
         }},
    }};
  }

  // The array of an account (a Schet value); nullptr for a number that is no account.
  std::array<Cy, 3>* sch(std::int16_t schet);
  const std::array<Cy, 3>* sch(std::int16_t schet) const;
  // Money cell k (0..34) in the order of the row: Sch60 0-2, Sch62 3-5, Sch44 6-8,
  // Sch41 9-11, Sch42 12-14, Sch50 15-17, Sch51 18-20, Sch46 21-22 (debit, credit),
  // Sch80 23-25, Sch00 26-28, Sch20 29-31, Rez 32-34.
  Cy& cell(std::size_t k);
  const Cy& cell(std::size_t k) const;
};

// KrtOper.Vid, the kind of an account-card entry.
struct VidKrtOper {
  enum : std::int16_t {
    NachSaldo = 0,       // "Начальное сальдо": opening saldo of the month
    Towar = 1,           // goods dispatched to the client / received from the supplier
    WozwratTowara = 2,   // goods returned
    RascetNal = 3,       // payment in cash
    RascetBeznal = 4,    // payment by bank transfer
    UwelSaldo = 5,       // saldo raised by hand
    UmenSaldo = 6,       // saldo lowered by hand
    WozwratNal = 7,      // money refunded in cash
    WozwratBeznal = 8,   // money refunded by bank transfer
  };
};

// Kli.Krt, Post.Krt (month folder): one entry of a counterpart's account.
struct KrtOper {
  static constexpr std::size_t kSize = 38;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Kontr = 0;
  float NomDok = 0;
  VbDate Data = 0;
  std::int16_t Vid = 0;  // VidKrtOper
  Cy SumSeb;
  Cy Sum;
  float Kurs = 0;  // the rate when written (rec::rate); 0: none was set

  static constexpr auto layout() {
    return std::tuple{num("Kontr", 0, &KrtOper::Kontr), num("NomDok", 4, &KrtOper::NomDok),
                      num("Data", 8, &KrtOper::Data),   num("Vid", 16, &KrtOper::Vid),
                      num("SumSeb", 18, &KrtOper::SumSeb, Sign::NotNegative), num("Sum", 26, &KrtOper::Sum),
                      rate("Kurs", 34, &KrtOper::Kurs, ZeroRate::None)};
  }
  VANTOREL_RECORD_CODEC(KrtOper)
  // The amount that moves the saldo, of an entry that is no opening: zero or more, its
  // type saying which way it moves. Only the opening entry (type NachSaldo) carries a
  // saldo, which may take either sign; so Sum is declared either sign above and held to
  // zero or more here, by the entry's type.
  static constexpr auto reckoned() {
    return std::array<Reckoned<KrtOper>, 1>{
        {{"Sum", [](const KrtOper& e) { return e.Vid == VidKrtOper::NachSaldo ? Cy{} : e.Sum; }, Sign::NotNegative}}};
  }
};

// User2.dat: one user. Imja and Parol hold the scrambled Windows-1251 bytes exactly
// as stored (full width, blanks included); readers trim the blanks, then unscramble.
struct Polzovatel {
  static constexpr std::size_t kSize = 114;
  static constexpr std::size_t kPrava = 42;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // user code = record number; 0 = free slot; 1 = administrator
  std::string Imja;      // 15 bytes
  std::string Parol;     // 13 bytes
  std::array<Bool16, 3> TPrix{};
  std::array<Bool16, 4> TRasx{};
  std::array<Bool16, 5> TOper{};
  std::array<Bool16, 4> DPrix{};
  std::array<Bool16, 5> DRasx{};
  std::array<Bool16, 4> DOper{};
  std::array<Bool16, 5> PrTow{};
  std::array<Bool16, 4> PrDoc{};
  std::array<Bool16, 8> PrOtc{};

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &Polzovatel::Kod),         bytes("Imja", 2, 15, &Polzovatel::Imja),
                      bytes("Parol", 17, 13, &Polzovatel::Parol), arr("TPrix", 30, &Polzovatel::TPrix),
                      arr("TRasx", 36, &Polzovatel::TRasx),     arr("TOper", 44, &Polzovatel::TOper),
                      arr("DPrix", 54, &Polzovatel::DPrix),     arr("DRasx", 62, &Polzovatel::DRasx),
                      arr("DOper", 72, &Polzovatel::DOper),     arr("PrTow", 80, &Polzovatel::PrTow),
                      arr("PrDoc", 90, &Polzovatel::PrDoc),     arr("PrOtc", 98, &Polzovatel::PrOtc)};
  }
  VANTOREL_RECORD_CODEC(Polzovatel)

  // Flag k (0..41) of Prava, the 42 flags in record order (TPrix 0 first, PrOtc 7 last).
  Bool16& prava(std::size_t k);
  const Bool16& prava(std::size_t k) const;
};

// Stat\KliSta2.dat, Stat\PosSta2.dat: one row of a counterpart's goods statistics chain.
struct StatTow {
  static constexpr std::size_t kSize = 60;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t Nom = 0;
  std::int32_t Tow = 0;  // 0 in a freed record
  VbDate DataZak = 0;
  Cy ZenZak;
  VbDate DataPosl = 0;
  std::int16_t Period = 0;
  Cy KolObsh;
  Cy KolZak;
  std::int16_t Kontr = 0;
  std::int32_t Next = 0;
  std::int32_t Prev = 0;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &StatTow::Nom),          num("Tow", 4, &StatTow::Tow),
                      num("DataZak", 8, &StatTow::DataZak),  num("ZenZak", 16, &StatTow::ZenZak, Sign::NotNegative),
                      num("DataPosl", 24, &StatTow::DataPosl), num("Period", 32, &StatTow::Period),
                      num("KolObsh", 34, &StatTow::KolObsh, Sign::NotNegative), num("KolZak", 42, &StatTow::KolZak, Sign::NotNegative),
                      num("Kontr", 50, &StatTow::Kontr),     num("Next", 52, &StatTow::Next),
                      num("Prev", 56, &StatTow::Prev)};
  }
  VANTOREL_RECORD_CODEC(StatTow)
};

// Skl2.Arh (month folder): one sold-out batch.
struct ArhProd {
  static constexpr std::size_t kSize = 86;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;
  std::int16_t Skl = 0;
  std::int32_t Tow = 0;
  std::int16_t Post = 0;
  float NomDok = 0;
  VbDate DataPrix = 0;
  VbDate DataOtp = 0;
  Cy ZenPrix;
  Cy ZenPrix2;
  Cy ZenOtp;
  Cy KolPrix;
  Cy NacenReal;
  Cy SumOtp;
  std::int16_t Part = 0;
  float KursPrix = 0;  // the batch's rate of receipt (Partija.KursPrix), 0 for none

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &ArhProd::Nom),           num("Skl", 2, &ArhProd::Skl),
                      reserved(4, 2),                         num("Tow", 6, &ArhProd::Tow),
                      num("Post", 10, &ArhProd::Post),        num("NomDok", 12, &ArhProd::NomDok),
                      num("DataPrix", 16, &ArhProd::DataPrix), num("DataOtp", 24, &ArhProd::DataOtp),
                      num("ZenPrix", 32, &ArhProd::ZenPrix, Sign::NotNegative),  num("ZenPrix2", 40, &ArhProd::ZenPrix2, Sign::NotNegative),
                      num("ZenOtp", 48, &ArhProd::ZenOtp, Sign::NotNegative),    num("KolPrix", 56, &ArhProd::KolPrix, Sign::NotNegative),
                      num("NacenReal", 64, &ArhProd::NacenReal), num("SumOtp", 72, &ArhProd::SumOtp, Sign::NotNegative),
                      num("Part", 80, &ArhProd::Part),        rate("KursPrix", 82, &ArhProd::KursPrix, ZeroRate::None)};
  }
  VANTOREL_RECORD_CODEC(ArhProd)
};

static_assert(layoutIsContiguous<WremRezerv>());
static_assert(layoutIsContiguous<DelNom>());
static_assert(layoutIsContiguous<BazaPath>());
static_assert(layoutIsContiguous<SprNaz>());
static_assert(layoutIsContiguous<Oborot>());
static_assert(layoutIsContiguous<KrtOper>());
static_assert(layoutIsContiguous<Polzovatel>());
static_assert(layoutIsContiguous<StatTow>());
static_assert(layoutIsContiguous<ArhProd>());

}  // namespace rec

#pragma once
// Records of the goods receipt, read by every later subsystem: the stock batch,
// the goods note header and line, the settlement-due row and the invoice counter.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// Sklad4.dat (database folder, and its month-end copy in every month folder): one
// stock batch. Bytes 26-33 and 143-144 are reserved and written back as read.
struct Partija {
  static constexpr std::size_t kSize = 145;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Kod = 0;  // batch code = record number
  std::int16_t Stran = 0;
  std::int16_t Skl = 0;
  std::int16_t Stel = 0;
  std::int32_t Tow = 0;
  std::int16_t Post = 0;  // 0 = production
  float NomDok = 0;
  VbDate DataPrix = 0;
  Cy ZenPrix;
  Cy ZenOtp;
  Cy KolPrix;  // lowered by a partial transfer or revaluation (rec::ownHold)
  Cy Ostatok;
  VbDate DataOtp = 0;
  Cy NacenReal;
  Cy SumOtp;
  std::int16_t Pol = 0;
  float KursPrix = 0;  // the rate at receipt (rec::rate); 0: none was set
  Cy Rezerv;  // quantity reserved by documents in progress
  float ZenOtpWal = 0;
  std::int16_t Mest = 0;
  VbDate SrokGodn = 0;
  std::string TamDekl;  // 25

  static constexpr auto layout() {
    return std::tuple{num("Kod", 0, &Partija::Kod),          num("Stran", 2, &Partija::Stran),
                      num("Skl", 4, &Partija::Skl),          num("Stel", 6, &Partija::Stel),
                      num("Tow", 8, &Partija::Tow),          num("Post", 12, &Partija::Post),
                      num("NomDok", 14, &Partija::NomDok),   num("DataPrix", 18, &Partija::DataPrix),
                      reserved(26, 8),                       num("ZenPrix", 34, &Partija::ZenPrix, Sign::NotNegative),
                      num("ZenOtp", 42, &Partija::ZenOtp, Sign::NotNegative),   ownHold(num("KolPrix", 50, &Partija::KolPrix, Sign::NotNegative)),
                      ownHold(num("Ostatok", 58, &Partija::Ostatok, Sign::NotNegative)), ownHold(num("DataOtp", 66, &Partija::DataOtp)),
                      ownHold(num("NacenReal", 74, &Partija::NacenReal)), ownHold(num("SumOtp", 82, &Partija::SumOtp, Sign::NotNegative)),
                      num("Pol", 90, &Partija::Pol),         rate("KursPrix", 92, &Partija::KursPrix, ZeroRate::None),
                      ownHold(num("Rezerv", 96, &Partija::Rezerv, Sign::NotNegative)),   num("ZenOtpWal", 104, &Partija::ZenOtpWal, Sign::NotNegative),
                      num("Mest", 108, &Partija::Mest),      num("SrokGodn", 110, &Partija::SrokGodn),
                      text("TamDekl", 118, 25, &Partija::TamDekl), reserved(143, 2)};
  }
  VANTOREL_RECORD_CODEC(Partija)
  // The figures a batch reckons of its own: its free quantity, the sums of its whole
  // remainder at its sale and purchase prices and their difference, and its markup
  // over the purchase price in percent.
  static constexpr auto reckoned() {
    return std::array<Reckoned<Partija>, 5>{{
        {"Ostatok - Rezerv", [](const Partija& p) { return p.Ostatok - p.Rezerv; }},
        {"Ostatok * ZenOtp", [](const Partija& p) { return sumAtPrice(p.Ostatok, p.ZenOtp); }, Sign::NotNegative,
         [](const Partija& p) { return sumAtPricePlainlyNotNegative(p.Ostatok, p.ZenOtp); }},
        {"Ostatok * ZenPrix", [](const Partija& p) { return sumAtPrice(p.Ostatok, p.ZenPrix); }, Sign::NotNegative,
         [](const Partija& p) { return sumAtPricePlainlyNotNegative(p.Ostatok, p.ZenPrix); }},
        // Two prices of zero or more differ within the money range.
        {"Ostatok * (ZenOtp - ZenPrix)", [](const Partija& p) { return sumAtPrice(p.Ostatok, p.ZenOtp - p.ZenPrix); },
         Sign::Either,
         [](const Partija& p) {
           return p.ZenOtp.ticks >= 0 && p.ZenPrix.ticks >= 0 &&
                  sumAtPricePlainlyInRange(p.Ostatok, Cy::fromTicks(p.ZenOtp.ticks - p.ZenPrix.ticks));
         }},
        {"ZenOtp / ZenPrix", [](const Partija& p) { return markupPercent(p.ZenOtp, p.ZenPrix); }, Sign::Either,
         [](const Partija& p) { return markupPercentPlainlyInRange(p.ZenOtp, p.ZenPrix); }},
    }};
  }
  // Which record a new batch may take is core::slotIsFree's (core/notes.h).
};

// NaklSha.Vid, the kind of a posted note (Prix3.Sha / Rasx3.Sha).
struct VidNakl {
  enum : std::int16_t {
    Prostaja = 1,  // plain note / plain dispatch
    Wozwrat = 2,   // return from a client / return to a supplier
    Spisanie = 3,  // write-off (dispatch file only)
    Realiz = 4,    // on consignment (receipt: payment way 0)
    Nal = 5,       // for cash (receipt: payment way 1) / cash sale
    Beznal = 6,    // by bank transfer (receipt: payment way 2) / non-cash sale
  };
};

// Prix3.Sha, Rasx3.Sha (month folder), PrixTemp.h<N>, RasxTemp.h<N>: a note header.
struct NaklSha {
  static constexpr std::size_t kSize = 62;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;
  std::int16_t Vid = 0;  // VidNakl
  VbDate Data = 0;
  std::int16_t Kontr = 0;  // 0 production; 30000 and above internal (30002 write-off)
  std::string NomDokTxt;   // 6
  Bool16 Neprow;
  std::int16_t NomFaktur = 0;
  Cy SumPost;
  Cy SumSeb;
  Cy SumDok;
  Cy SumSkl;
  std::int16_t Skl = 0;
  float Kurs = 0;  // the rate when written (rec::rate); 0: none was set

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &NaklSha::Nom),         num("Vid", 2, &NaklSha::Vid),
                      num("Data", 4, &NaklSha::Data),       num("Kontr", 12, &NaklSha::Kontr),
                      text("NomDokTxt", 14, 6, &NaklSha::NomDokTxt), num("Neprow", 20, &NaklSha::Neprow),
                      num("NomFaktur", 22, &NaklSha::NomFaktur), num("SumPost", 24, &NaklSha::SumPost, Sign::NotNegative),
                      num("SumSeb", 32, &NaklSha::SumSeb, Sign::NotNegative),  num("SumDok", 40, &NaklSha::SumDok, Sign::NotNegative),
                      num("SumSkl", 48, &NaklSha::SumSkl, Sign::NotNegative),  num("Skl", 56, &NaklSha::Skl),
                      rate("Kurs", 58, &NaklSha::Kurs, ZeroRate::None)};
  }
  VANTOREL_RECORD_CODEC(NaklSha)

  // The four sums as one array (0 SumPost, 1 SumSeb, 2 SumDok, 3 SumSkl), in the
  // order of the four prices of a line.
  Cy& sum(std::size_t i);
  const Cy& sum(std::size_t i) const;
};

// Prix5.Sod, Rasx5.Sod (month folder), PrixTmp2.S<N>, RasxTmp2.S<N>: a note line.
// Bytes 93-94 are reserved.
struct NaklSod {
  static constexpr std::size_t kSize = 95;
  std::array<std::uint8_t, kSize> raw{};
  std::int32_t NomDok = 0;
  std::int16_t Part = 0;  // 0 when the line made no batch
  std::int16_t Post = 0;
  std::int32_t Tow = 0;
  Cy ZenPost;
  Cy ZenPrix;
  Cy ZenOtp;
  Cy ZenSkl;
  Cy Kol;
  Cy KolWozw;  // in an unfinished receipt: the shelf-life date held in a Currency
  std::int16_t Stel = 0;
  std::int16_t Pol = 0;
  std::int16_t Mest = 0;
  std::int16_t Stran = 0;
  std::string TamDekl;  // 25

  static constexpr auto layout() {
    return std::tuple{num("NomDok", 0, &NaklSod::NomDok),  num("Part", 4, &NaklSod::Part),
                      num("Post", 6, &NaklSod::Post),      num("Tow", 8, &NaklSod::Tow),
                      num("ZenPost", 12, &NaklSod::ZenPost, Sign::NotNegative), num("ZenPrix", 20, &NaklSod::ZenPrix, Sign::NotNegative),
                      num("ZenOtp", 28, &NaklSod::ZenOtp, Sign::NotNegative), num("ZenSkl", 36, &NaklSod::ZenSkl, Sign::NotNegative),
                      num("Kol", 44, &NaklSod::Kol, Sign::NotNegative),       num("KolWozw", 52, &NaklSod::KolWozw, Sign::NotNegative),
                      num("Stel", 60, &NaklSod::Stel),     num("Pol", 62, &NaklSod::Pol),
                      num("Mest", 64, &NaklSod::Mest),     num("Stran", 66, &NaklSod::Stran),
                      text("TamDekl", 68, 25, &NaklSod::TamDekl), reserved(93, 2)};
  }
  VANTOREL_RECORD_CODEC(NaklSod)
  // The sums of the line at its four prices and its markup (sale less purchase).
  static constexpr auto reckoned() {
    return std::array<Reckoned<NaklSod>, 5>{{
        {"Kol * ZenPost", [](const NaklSod& d) { return sumAtPrice(d.Kol, d.ZenPost); }, Sign::NotNegative,
         [](const NaklSod& d) { return sumAtPricePlainlyNotNegative(d.Kol, d.ZenPost); }},
        {"Kol * ZenPrix", [](const NaklSod& d) { return sumAtPrice(d.Kol, d.ZenPrix); }, Sign::NotNegative,
         [](const NaklSod& d) { return sumAtPricePlainlyNotNegative(d.Kol, d.ZenPrix); }},
        {"Kol * ZenOtp", [](const NaklSod& d) { return sumAtPrice(d.Kol, d.ZenOtp); }, Sign::NotNegative,
         [](const NaklSod& d) { return sumAtPricePlainlyNotNegative(d.Kol, d.ZenOtp); }},
        {"Kol * ZenSkl", [](const NaklSod& d) { return sumAtPrice(d.Kol, d.ZenSkl); }, Sign::NotNegative,
         [](const NaklSod& d) { return sumAtPricePlainlyNotNegative(d.Kol, d.ZenSkl); }},
        {"Kol * ZenOtp - Kol * ZenPrix",
         [](const NaklSod& d) { return sumAtPrice(d.Kol, d.ZenOtp) - sumAtPrice(d.Kol, d.ZenPrix); }, Sign::Either,
         [](const NaklSod& d) { return sumsAtPricesPlainlyDifferInRange(d.Kol, d.ZenOtp, d.ZenPrix); }},
    }};
  }

  // The four prices as one array (0 ZenPost, 1 ZenPrix, 2 ZenOtp, 3 ZenSkl).
  Cy& zen(std::size_t i);
  const Cy& zen(std::size_t i) const;
};

// RascKli.dat, RascPost.dat: one settlement-due row.
struct RascSrok {
  static constexpr std::size_t kSize = 20;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;  // = record number; 0 = free slot
  std::int16_t Kontr = 0;
  VbDate Data = 0;
  Cy Sum;

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &RascSrok::Nom), num("Kontr", 2, &RascSrok::Kontr),
                      num("Data", 4, &RascSrok::Data), num("Sum", 12, &RascSrok::Sum, Sign::NotNegative)};
  }
  VANTOREL_RECORD_CODEC(RascSrok)
};

// FakturP.YY, FakturR.YY, record 1: the last invoice number of the year.
struct FakturNom {
  static constexpr std::size_t kSize = 2;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;

  static constexpr auto layout() { return std::tuple{num("Nom", 0, &FakturNom::Nom)}; }
  VANTOREL_RECORD_CODEC(FakturNom)
};

static_assert(layoutIsContiguous<Partija>());
static_assert(layoutIsContiguous<NaklSha>());
static_assert(layoutIsContiguous<NaklSod>());
static_assert(layoutIsContiguous<RascSrok>());
static_assert(layoutIsContiguous<FakturNom>());

}  // namespace rec

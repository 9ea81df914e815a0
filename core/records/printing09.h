#pragma once
// Records of printing: the print kinds, their font sizes and the waybill settings.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// VidPech, the kind of a printed document: the Tag of a preview's text area and the
// record number of its font size in Font.dat. 23 and 39 name no document.
struct VidPech {
  enum : std::int16_t {
    TowChek = 1,          // sales receipt "ТОВАРНЫЙ ЧЕК"
    SpisAkt = 2,          // write-off act
    NaklKlient = 3,       // note with the requisites of both parties
    NaklNacen = 4,        // note with markup and new prices
    NaklWozwr = 5,        // note of goods returned to the supplier
    FoundList = 6,        // goods-search result by note line
    FoundSums = 7,        // goods-search result summed per goods item
    SertList = 8,         // certificates of the goods of a note
    Deficit = 9,          // deficit list
    NaklWremen = 10,      // unfinished receipt or dispatch note
    SpisKontr = 11,       // the hub's list of counterparts, fewer than 500 entries
    SpisKontrList = 12,   // the same list, 500 entries or more
    AktPerem = 13,        // warehouse transfer act
    AktPereoc = 14,       // revaluation act
    TowOtcRazw = 15,      // goods report, expanded
    TowOtcSvern = 16,     // goods report, collapsed
    Zakaz = 17,           // order text
    Statistika = 18,      // purchase statistics of a counterpart
    AktZakaz = 19,        // act of completed works for a client order
    AktDoc = 20,          // act of completed works for a sales note
    Nakl = 21,            // waybill
    ScetFakt = 22,        // VAT invoice
    Dogovor = 24,         // contract, invoice or order document of an order
    PrixOrder = 25,       // cash receipt order
    RasxOrder = 26,       // cash payment order
    NaklList = 27,        // waybill, line by line
    Ostatki = 28,         // stock list
    Prais = 29,           // price list
    Sertif = 30,          // certificates of conformity
    KasOtc = 31,          // cash or bank report
    OborotSchet = 32,     // turnover sheet by account
    ProsmSr = 33,         // money operations of a month
    SpisKli = 34,         // clients or suppliers with their saldo
    Vurn = 35,            // journal of business operations
    VurnKontr = 36,       // journal of operations of one counterpart
    SvodKontr = 37,       // summary table of operations with counterparts
    Analiz = 38,          // goods list for analysis
    Arhiv = 40,           // sales archive
    KnigaPokNds = 41,     // purchase book, VAT variant
    KnigaPokNacen = 42,   // purchase book, markup variant
    KnigaProdNds = 43,    // sales book, VAT variant
    KnigaProdNacen = 44,  // sales book, markup variant
  };
};

// Font.dat (program folder), record number = VidPech: the font size in points;
// 0 or less means no size is stored.
struct Shrift {
  static constexpr std::size_t kSize = 4;
  std::array<std::uint8_t, kSize> raw{};
  float Razmer = 0;

  static constexpr auto layout() { return std::tuple{num("Razmer", 0, &Shrift::Razmer)}; }
  VANTOREL_RECORD_CODEC(Shrift)
};

// PrintPri.con (receipts), PrintRas.con (dispatches), program folder, record 1:
// the waybill settings. X0, X33 and X41 are read by nobody and written back as read.
struct NastrNakl {
  static constexpr std::size_t kSize = 535;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t X0 = 0;
  std::string NamDoc;  // 23
  Bool16 Wnutr;
  Bool16 DocN;
  Bool16 Post;  // with Kli and X33 one array of three
  Bool16 Kli;
  std::int16_t X33 = 0;
  Bool16 Kod;
  Bool16 Zen1;  // with Zen2 and X41 one array of three
  Bool16 Zen2;
  std::int16_t X41 = 0;
  std::array<Bool16, 5> Itogo{};
  std::array<std::string, 4> Podpis;  // 4 x 25
  std::array<Bool16, 5> Sum{};
  Bool16 Ruk;
  Bool16 Otp;
  std::string Itog1;  // 30
  std::string Itog2;  // 30
  Bool16 Mest;
  std::int16_t Sert = 0;  // 0 certificate's supplier, 1 the line's supplier, 2 none
  Bool16 Upak;
  Bool16 Sort;
  std::string Mem;  // 300

  static constexpr auto layout() {
    return std::tuple{num("X0", 0, &NastrNakl::X0),
                      text("NamDoc", 2, 23, &NastrNakl::NamDoc),
                      num("Wnutr", 25, &NastrNakl::Wnutr),
                      num("DocN", 27, &NastrNakl::DocN),
                      num("Post", 29, &NastrNakl::Post),
                      num("Kli", 31, &NastrNakl::Kli),
                      num("X33", 33, &NastrNakl::X33),
                      num("Kod", 35, &NastrNakl::Kod),
                      num("Zen1", 37, &NastrNakl::Zen1),
                      num("Zen2", 39, &NastrNakl::Zen2),
                      num("X41", 41, &NastrNakl::X41),
                      arr("Itogo", 43, &NastrNakl::Itogo),
                      texts("Podpis", 53, 25, &NastrNakl::Podpis),
                      arr("Sum", 153, &NastrNakl::Sum),
                      num("Ruk", 163, &NastrNakl::Ruk),
                      num("Otp", 165, &NastrNakl::Otp),
                      text("Itog1", 167, 30, &NastrNakl::Itog1),
                      text("Itog2", 197, 30, &NastrNakl::Itog2),
                      num("Mest", 227, &NastrNakl::Mest),
                      num("Sert", 229, &NastrNakl::Sert),
                      num("Upak", 231, &NastrNakl::Upak),
                      num("Sort", 233, &NastrNakl::Sort),
                      text("Mem", 235, 300, &NastrNakl::Mem)};
  }
  VANTOREL_RECORD_CODEC(NastrNakl)
};

static_assert(layoutIsContiguous<Shrift>());
static_assert(layoutIsContiguous<NastrNakl>());

}  // namespace rec

#pragma once
// Records and codes of the operations hub: operation codes, the per-workstation
// options of Mem.dat, and the cash and bank orders.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/layout.h"

namespace rec {

// KodOper, the operation code held in TekOper and stored in VurnOper.Oper.
struct KodOper {
  enum : std::int16_t {
    PriemPost = 0,          // receipt of goods from a supplier ("Прием товаров")
    PriemZakaz = 1,         // receipt against a supplier order
    WozwKliJurn = 2,        // a client return as the journal also names it
    WozwKli = 3,            // return of goods from a client
    PriemOtlozh = 4,        // continuation of an unfinished receipt
    Otpusk = 10,            // dispatch on consignment or for cash
    OtpuskNal = 11,         // a sale for cash
    OtpuskBeznal = 12,      // goods dispatched by bank transfer (journal only)
    WozwPost = 13,          // return of goods to a supplier
    OtpuskOtlozh = 15,      // continuation of a saved dispatch note
    SaldoPost = 18,         // supplier saldo changed
    SaldoKli = 19,          // client saldo changed
    Peremesh = 20,          // transfer between warehouses
    Pereocen = 21,          // revaluation
    Spisanie = 22,          // write-off
    ZakazKli = 23,          // client orders
    ZakazPost = 24,         // supplier orders
    Kalkul = 25,            // production costing
    WyrKli = 30,            // takings from a client
    WozwSumPost = 31,       // money returned by a supplier
    OplZakaz = 32,          // payment of a client order
    PrixSr = 33,            // services and other income
    RascetPost = 40,        // payment to a supplier
    WozwSumKli = 41,        // money returned to a client
    Izderzhki = 42,         // expenses of circulation (account 44)
    RasxSr = 43,            // other expenses (account 80)
    WozwOplZakaz = 44,      // refund of an order's payment
    KassaBank = 50,         // money moved from the cash desk to the bank account
    BankKassa = 51,         // money moved from the bank account to the cash desk
    OtpuskZakaz = 62,       // dispatch of a whole client order
    KorrSchet = 90,         // correction of an account in the turnover sheet
    OtpuskNalRab = 111,     // working value while the dispatch window sells for cash
  };
};

// NomMem, the record numbers of Mem.dat and the windows that own them.
struct NomMem {
  enum : std::int16_t {
    chkMem = 1,         // operations hub: "Помнить выбранного"
    optRed = 5,         // document journal: -1 internal invoice editor, 0 external
    chkNDS = 6,         // document journal: "Без НДС" of the invoice
    chkWozwrat = 7,     // document journal: "Печать накладных с учетом возвратов"
    chkStr = 8,         // receipt window: country panel stays open
    PanPart = 9,        // dispatch window: batch panel opened
    chkOkrug = 12,      // orders window: "Округлять до целых"
    chkNDSTowNakl = 13, // document journal: "Без НДС" of the goods waybill
  };
};

// Mem.dat (program folder): one option, record number = NomMem; -1 set, 0 clear.
struct MemFlag {
  static constexpr std::size_t kSize = 2;
  std::array<std::uint8_t, kSize> raw{};
  Bool16 Znach;

  static constexpr auto layout() { return std::tuple{num("Znach", 0, &MemFlag::Znach)}; }
  VANTOREL_RECORD_CODEC(MemFlag)
};

// KasOrder.Vid, the kind of a cash or bank order.
struct VidOrder {
  enum : std::int16_t {
    Prixod = 1,  // income: Dt 50 or 51
    Rasxod = 2,  // expense: Kt 50 or 51
    Peremesh = 3,  // transfer between the cash desk and the bank
  };
};

// Ord.Dat (month folder): one cash or bank order.
struct KasOrder {
  static constexpr std::size_t kSize = 64;
  std::array<std::uint8_t, kSize> raw{};
  std::int16_t Nom = 0;  // = record number
  std::int16_t Vid = 0;  // VidOrder
  VbDate Data = 0;
  std::int16_t Dt = 0;  // Schet
  std::int16_t Kt = 0;  // Schet
  Cy Sum;
  std::int16_t KasBank = 0;  // 1 cash desk, 2 bank account, 0 transfer
  float Kurs = 0;   // the current rate when posted, 0 for an order posted without one
  std::string Sod;  // 34

  static constexpr auto layout() {
    return std::tuple{num("Nom", 0, &KasOrder::Nom),   num("Vid", 2, &KasOrder::Vid),
                      num("Data", 4, &KasOrder::Data), num("Dt", 12, &KasOrder::Dt),
                      num("Kt", 14, &KasOrder::Kt),    num("Sum", 16, &KasOrder::Sum, Sign::NotNegative),
                      num("KasBank", 24, &KasOrder::KasBank), rate("Kurs", 26, &KasOrder::Kurs, ZeroRate::None),
                      text("Sod", 30, 34, &KasOrder::Sod)};
  }
  VANTOREL_RECORD_CODEC(KasOrder)
};

static_assert(layoutIsContiguous<MemFlag>());
static_assert(layoutIsContiguous<KasOrder>());

}  // namespace rec

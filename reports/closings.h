#pragma once
// The closing balances and totals of one turnover row (Dwig.dwg, rec::Oborot), as the
// turnover sheet and the yearly balance show them. Each account keeps its side: a
// debit-side account's balance stays in the closing debit column and a credit-side
// account's in the closing credit column, negative when it has gone over.
#include "core/records/core01.h"

namespace reports {

struct Closings {
  // Closing balances (SalKon60 … SalKon20).
  rec::Cy SalKon60, SalKon62, SalKon41, SalKon42, SalKon44, SalKon46, SalKon80, SalKon50, SalKon51, SalKon00,
      SalKon20;
  // Totals of the opening, turnover and closing columns.
  rec::Cy ItogNachDt, ItogNachKt, ItogDt, ItogKt, ItogKonDt, ItogKonKt;

  // The three pairs of totals agree exactly (the sheet's balance check).
  bool balanced() const { return ItogNachDt == ItogNachKt && ItogDt == ItogKt && ItogKonDt == ItogKonKt; }
};

// The closing balances and totals of row `o`, in money arithmetic. Credit side: 60, 42
// (opening - debit + credit), 80, 00 (opening + credit - debit) and 46 (credit - debit,
// the realised markup); debit side: 62, 41, 44, 50, 51, 20 (opening + debit - credit).
// Exact in the money type; a row whose figures leave the money range (a torn file)
// throws base::VbError(6).
Closings closingsOf(const rec::Oborot& o);

}  // namespace reports

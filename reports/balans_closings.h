#pragma once
// The closing balances of the eleven accounts of one row of a month's turnover file
// Dwig.dwg, and the two totals of the balance: assets (41, 44, 62, 50, 51, 20) and
// liabilities (80, 60, 46, 00, 42). Debit accounts close at opening + debit − credit,
// credit accounts at opening − debit + credit, 46 (no opening) at credit − debit.
#include "core/records/codec.h"
#include "core/records/core01.h"

namespace reports {

struct BalansClosings {
  rec::Cy s41, s42, s44, s60, s62, s46, s50, s00, s51, s80, s20;
  rec::Cy aktiv, passiv;
};

// Exact in the money type. A row whose figures leave the money range (a torn file)
// throws base::VbError(6).
BalansClosings balansClosings(const rec::Oborot& row);

}  // namespace reports

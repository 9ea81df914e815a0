#include "reports/balans_closings.h"

namespace reports {
namespace {

using rec::Cy;

Cy debitClosing(const std::array<Cy, 3>& a) { return rec::subChecked(rec::addChecked(a[0], a[1]), a[2]); }
Cy creditClosing(const std::array<Cy, 3>& a) { return rec::addChecked(rec::subChecked(a[0], a[1]), a[2]); }

}  // namespace

BalansClosings balansClosings(const rec::Oborot& row) {
  BalansClosings c;
  c.s41 = debitClosing(row.Sch41);
  c.s44 = debitClosing(row.Sch44);
  c.s62 = debitClosing(row.Sch62);
  c.s50 = debitClosing(row.Sch50);
  c.s51 = debitClosing(row.Sch51);
  c.s20 = debitClosing(row.Sch20);
  c.s42 = creditClosing(row.Sch42);
  c.s60 = creditClosing(row.Sch60);
  c.s80 = creditClosing(row.Sch80);
  c.s00 = creditClosing(row.Sch00);
  c.s46 = rec::subChecked(row.Sch46[2], row.Sch46[1]);
  Cy a = c.s41;
  for (Cy v : {c.s44, c.s62, c.s50, c.s51, c.s20}) a = rec::addChecked(a, v);
  Cy p = c.s80;
  for (Cy v : {c.s60, c.s46, c.s00, c.s42}) p = rec::addChecked(p, v);
  c.aktiv = a;
  c.passiv = p;
  return c;
}

}  // namespace reports

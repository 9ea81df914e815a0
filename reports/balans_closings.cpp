#include "reports/balans_closings.h"

#include "reports/closings.h"

namespace reports {

BalansClosings balansClosings(const rec::Oborot& row) {
  // A row that cannot be reckoned with (rec::Oborot::reckoned) has no balance.
  if (const std::optional<rec::WrongFigure> w = rec::wrongFigure(row)) throw base::VbError(6, std::string(w->name));
  const Closings k = closingsOf(row);
  BalansClosings c;
  c.s41 = k.SalKon41;
  c.s44 = k.SalKon44;
  c.s62 = k.SalKon62;
  c.s50 = k.SalKon50;
  c.s51 = k.SalKon51;
  c.s20 = k.SalKon20;
  c.s42 = k.SalKon42;
  c.s60 = k.SalKon60;
  c.s80 = k.SalKon80;
  c.s00 = k.SalKon00;
  c.s46 = k.SalKon46;
  c.aktiv = k.ItogKonDt;
  c.passiv = k.ItogKonKt;
  return c;
}

}  // namespace reports

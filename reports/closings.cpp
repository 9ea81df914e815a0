/*
 * Takes the eleven closing balances of one turnover row first, then adds up the opening, turnover
 * and closing columns. The closing totals are summed from the balances just stored, so those
 * assignments have to stay above them.
 */
#include "reports/closings.h"

namespace reports {

namespace {
constexpr std::size_t N = rec::OborotCell::Nach, D = rec::OborotCell::Debet, K = rec::OborotCell::Kredit;
using rec::turnover::creditSide;
using rec::turnover::debitSide;
rec::Cy sum(std::initializer_list<rec::Cy> v) {
  rec::Cy t;
  for (rec::Cy x : v) t += x;
  return t;
}
}  // namespace

Closings closingsOf(const rec::Oborot& o) {
  Closings c;
  c.SalKon60 = creditSide(o.Sch60);
  c.SalKon62 = debitSide(o.Sch62);
  c.SalKon41 = debitSide(o.Sch41);
  c.SalKon42 = creditSide(o.Sch42);
  c.SalKon44 = debitSide(o.Sch44);
  // With a debit of 300 and a credit of 450 this gives 150; a larger debit makes it negative.
  c.SalKon46 = o.Sch46[K] - o.Sch46[D];
  c.SalKon80 = creditSide(o.Sch80);
  c.SalKon50 = debitSide(o.Sch50);
  c.SalKon51 = debitSide(o.Sch51);
  c.SalKon00 = creditSide(o.Sch00);
  c.SalKon20 = debitSide(o.Sch20);

  c.ItogNachDt = sum({o.Sch62[N], o.Sch41[N], o.Sch50[N], o.Sch51[N], o.Sch20[N]});
  c.ItogNachKt = sum({o.Sch60[N], o.Sch80[N], o.Sch42[N], o.Sch00[N]});
  // Both turnovers of an account count here whatever its side, unlike the opening and closing
  // totals.
  for (const auto* s : {&o.Sch60, &o.Sch62, &o.Sch41, &o.Sch42, &o.Sch44, &o.Sch46, &o.Sch80, &o.Sch50, &o.Sch51,
                        &o.Sch00, &o.Sch20}) {
    c.ItogDt += (*s)[D];
    c.ItogKt += (*s)[K];
  }
  c.ItogKonDt = sum({c.SalKon62, c.SalKon41, c.SalKon50, c.SalKon51, c.SalKon44, c.SalKon20});
  c.ItogKonKt = sum({c.SalKon60, c.SalKon46, c.SalKon80, c.SalKon42, c.SalKon00});
  return c;
}

}  // namespace reports

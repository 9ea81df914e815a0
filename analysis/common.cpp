/*
 * Steps a report month and year in place, bounded by the working date's month and year, and writes
 * a month number with a leading zero.
 */
#include "analysis/common.h"

#include <algorithm>

#include "platform/base/date.h"
#include "platform/base/text.h"

namespace analysis {

void stepReportMonth(int& mes, int& god, MonthStep step, double workDate) {
  const int wMes = base::month(workDate);
  const int wGod = base::year(workDate);
  switch (step) {
    case MonthStep::MesDown:
      if (--mes < 1) {
        mes = 12;
        --god;
      }
      break;
    case MonthStep::MesUp:
      // A year already past the working year matches neither branch, so the month then stays as it
      // is.
      if (god == wGod) {
        if (mes < wMes) ++mes;
      } else if (god < wGod) {
        if (++mes > 12) {
          mes = 1;
          ++god;
        }
      }
      break;
    case MonthStep::GodDown:
      god = std::max(god - 1, 1997);
      break;
    case MonthStep::GodUp:
      god = std::min(god + 1, wGod);
      if (god == wGod && mes > wMes) mes = wMes;
      break;
  }
}

std::string twoDigits(int mes) { return mes < 10 && mes >= 0 ? "0" + std::to_string(mes) : std::to_string(mes); }

}  // namespace analysis

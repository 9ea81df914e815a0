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

std::string fieldLeft(std::string_view s, std::size_t n) { return base::fitWidth(s, n); }

std::string fieldRight(std::string_view s, std::size_t n) {
  if (base::charCount(s) >= n) return base::left(s, n);
  return base::padLeft(s, n);
}

std::int32_t PagedView::clampStart(std::int32_t p) const { return std::clamp(p, 1, scrollMax()); }

std::int32_t PagedView::rowsFrom(std::int32_t p) const {
  const std::int32_t start = clampStart(p);
  return std::max(0, std::min(pageLen, count - start + 1));
}

}  // namespace analysis

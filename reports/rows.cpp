/*
 * Formats report values as text without shared state, so the functions can be called in any order.
 */
#include "reports/rows.h"

#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace reports {

std::string fieldNumber(std::string_view s, std::size_t width) { return base::padLeft(s, width); }

std::string moneyText(rec::Cy v, std::string_view pattern) { return rec::amountInPattern(v, pattern); }

std::string docNumberText(std::string_view stored) {
  const std::string t = base::trim(stored);
  if (t.empty()) return t;
  // One non-digit keeps the leading zeros: "007-A" stays whole.
  for (char c : t)
    if (c < '0' || c > '9') return t;
  // "00120" gives "120"; "000" finds no such digit and gives an empty text.
  const std::size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? std::string{} : t.substr(first);
}

std::string dayMonth(double date) { return date == 0 ? std::string{} : base::formatDate(date, "dd-mm"); }

}  // namespace reports

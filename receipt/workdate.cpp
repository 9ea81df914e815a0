#include "receipt/workdate.h"

#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/period.h"
#include "platform/base/text.h"
#include "platform/fs/text_file.h"

namespace receipt {

bool WorkDateCurrent() {
  // The first word of the first line holds the working date as a day number.
  const auto lines = fs::readTextLines(core::dbFile(core::kBazaDatFile));
  if (!lines || lines->empty()) return false;
  std::string t = base::trim(lines->front());
  t = t.substr(0, t.find(' '));
  if (t.empty() || t.size() > 12) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return std::stod(t) == std::floor(core::g().WorkDate);
}

}  // namespace receipt

#include "goods/spr_common.h"

#include <cstdint>
#include <optional>

#include "core/globals.h"
#include "core/records/money_text.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

namespace goods {

std::string resolved(const std::string& path) { return fs::resolve(path); }

namespace {

// Either mark is read as the decimal separator of this workstation.
std::string withOwnMark(std::string_view text) {
  std::string t = base::trim(text);
  const char sep = base::decimalSeparator();
  for (char& c : t)
    if (c == '.' || c == ',') c = sep;
  return t;
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
  const std::string t = withOwnMark(text);
  if (t.empty()) return std::nullopt;
  return base::parseNumber(t);
}

std::optional<rec::Cy> readMoney(std::string_view text) { return rec::tryCyFromText(withOwnMark(text)); }

}  // namespace goods

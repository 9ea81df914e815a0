#include "goods/spr_common.h"

#include <cstdint>
#include <optional>

#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

namespace goods {

std::string resolved(const std::string& path) { return fs::resolve(path); }

std::optional<double> readNumber(std::string_view text) {
  std::string t = base::trim(text);
  if (t.empty()) return std::nullopt;
  // Either mark is read as the decimal separator of this workstation.
  const char sep = base::decimalSeparator();
  for (char& c : t)
    if (c == '.' || c == ',') c = sep;
  return base::parseNumber(t);
}

}  // namespace goods

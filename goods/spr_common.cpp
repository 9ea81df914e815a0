#include "goods/spr_common.h"

#include <cstdint>
#include <optional>

#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

namespace goods {

std::string resolved(const std::string& path) { return fs::resolve(path); }

std::string plainMoney(rec::Cy value) {
  const bool negative = value.ticks < 0;
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value.ticks) : static_cast<std::uint64_t>(value.ticks);
  const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(rec::Cy::kScale);
  std::uint64_t frac = magnitude % static_cast<std::uint64_t>(rec::Cy::kScale);
  std::string out = negative ? "-" : "";
  out += std::to_string(whole);
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    digits.insert(0, 4 - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += base::decimalSeparator();
    out += digits;
  }
  return out;
}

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

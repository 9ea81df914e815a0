#pragma once
// Helpers of the receipt window's source files: number texts as the window writes and
// reads them, and the keys its number boxes let through.
#include <cstdint>
#include <optional>
#include <string>

#include "core/forms/common.h"
#include "core/records/codec.h"
#include "core/records/money_text.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/ui.h"
#include "receipt/nakl.h"

namespace receipt::priem {

using rec::Cy;

inline void setEnabledTo(ui::Button& b, bool on) { b.setEnabled(on); }

// The number's shortest decimal form with the workstation's separator.
inline std::string plain(Cy v) { return core::forms::moneyText(v); }
using rec::round2;

// A text written by this window or by FiltrNum as a number (workstation separator).
inline Cy numCy(const std::string& text) { return rec::tryCyFromText(text).value_or(Cy{}); }

inline Cy mulOr0(Cy a, Cy b) {
  try {
    return rec::mulCy(a, b);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

// The line sum (receipt::lineSum), nothing when it is beyond what the data files hold.
inline std::optional<Cy> storableSum(Cy kol, Cy price) {
  try {
    return receipt::lineSum(kol, price);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}
// The line sum in `pattern`; empty when it cannot be stored: no false sum is shown.
inline std::string sumText(Cy kol, Cy price, const char* pattern) {
  const std::optional<Cy> v = storableSum(kol, price);
  return v ? rec::amountInPattern(*v, pattern) : std::string();
}

inline bool numberKey(int k, bool minus) {
  return k == ui::Key::Back || (k >= '0' && k <= '9') || k == ',' || k == '.' || k == '/' || (minus && k == '-');
}

inline bool startsWithStar(const std::string& s) { return !s.empty() && s[0] == '*'; }

// A whole number of a box, or nullopt when it does not fit a 16-bit field.
inline std::optional<std::int16_t> whole16(const std::string& text) {
  try {
    return base::cint(base::val(text));
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

}  // namespace receipt::priem

/*
 * Resolves catalogue paths, reads typed numbers and money with either decimal mark, and supplies
 * and checks the VAT rate of a goods card.
 */
#include "goods/spr_common.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/globals.h"
#include "core/records/money_text.h"
#include "core/vat.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/msgbox.h"

namespace goods {

std::string resolved(const std::string& path) { return fs::resolve(path); }

namespace {

// Either mark is read as the decimal separator of this workstation.
std::string withOwnMark(std::string_view text) {
  // With a comma as the workstation's mark, " 1.5 " becomes "1,5"; readNumber and readMoney both
  // rely on this.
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

int newItemNds() { return core::VatRateOn(core::g().WorkDate); }

bool ndsOrWarn(double rate) {
  // Rounded halves to even, as the card stores the rate.
  const double whole = std::nearbyint(rate);
  // The rounded value is what counts: 99.4 rounds to 99 and passes, 99.5 rounds to 100 and is
  // refused.
  if (std::isfinite(rate) && whole >= 0 && whole <= 99) return true;
  ui::msgBox("Недопустимая ставка НДС! Введите целое число от 0 до 99.", ui::Buttons::Ok, ui::Icon::Error,
             "Внимание!");
  return false;
}

}  // namespace goods

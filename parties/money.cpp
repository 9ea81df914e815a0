#include "parties/money.h"

#include "platform/ui/msgbox.h"

namespace parties {

std::optional<rec::Cy> typedMoney(double v) {
  if (auto c = rec::Cy::tryFromDouble(v)) return c;
  ui::msgBox("Слишком большое число! Значение не записано.", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  return std::nullopt;
}

}  // namespace parties

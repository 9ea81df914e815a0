/*
 * Turns typed numbers and texts into money; a value beyond the money range brings one shared
 * message box and nullopt.
 */
#include "parties/money.h"

#include "core/records/money_text.h"
#include "platform/ui/msgbox.h"

namespace parties {

void tellTooLarge() {
  ui::msgBox("Слишком большое число! Значение не записано.", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

namespace {

std::optional<rec::Cy> tooLarge() {
  tellTooLarge();
  return std::nullopt;
}

}  // namespace

std::optional<rec::Cy> typedMoney(double v) {
  if (auto c = rec::Cy::tryFromDouble(v)) return c;
  return tooLarge();
}

std::optional<rec::Cy> typedMoney(std::string_view text) {
  const rec::TypedCy t = rec::cyFromText(text);
  // Tested before the value, so a text that is no number gives zero without any message.
  if (!t.number) return rec::Cy{};
  if (t.value) return t.value;
  return tooLarge();
}

}  // namespace parties

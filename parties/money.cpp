#include "parties/money.h"

#include "core/records/money_text.h"
#include "platform/ui/msgbox.h"

namespace parties {

namespace {

std::optional<rec::Cy> tooLarge() {
  ui::msgBox("Слишком большое число! Значение не записано.", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  return std::nullopt;
}

}  // namespace

std::optional<rec::Cy> typedMoney(double v) {
  if (auto c = rec::Cy::tryFromDouble(v)) return c;
  return tooLarge();
}

std::optional<rec::Cy> typedMoney(std::string_view text) {
  const rec::TypedCy t = rec::cyFromText(text);
  if (!t.number) return rec::Cy{};
  if (t.value) return t.value;
  return tooLarge();
}

}  // namespace parties

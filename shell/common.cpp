#include "shell/common.h"

#include <cstdlib>

#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/ui/form.h"

namespace shell {

std::string moneyText(rec::Cy value) {
  const bool negative = value.ticks < 0;
  // Work on the magnitude as unsigned so the most negative value cannot overflow.
  const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(value.ticks) : static_cast<std::uint64_t>(value.ticks);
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

void applyDialogFont(ui::Form& f) {
  ui::Font font;
  font.name = "MS Sans Serif";
  font.size = 8.25;
  font.bold = true;
  f.setFont(font);
  for (ui::Control* c : f.descendants())
    if (c->kind() != ui::Kind::Menu && c->kind() != ui::Kind::Timer) c->setFont(font);
}

}  // namespace shell

#include "shell/common.h"

#include <cstdlib>

#include "core/globals.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"

namespace shell {

std::string dbFile(std::string_view name) { return fs::resolve(fs::join(core::g().PathBaza, name)); }

std::string appFile(std::string_view name) { return fs::resolve(fs::join(core::g().PathApp, name)); }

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

bool trySilently(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const base::VbError&) {
    return false;
  }
}

bool tryOrBeep(const std::function<void()>& step) {
  if (trySilently(step)) return true;
  ui::app().beep();
  return false;
}

void reportSaveFailure(std::string_view what, const std::string& reason) {
  ui::msgBox("Не удалось записать " + std::string(what) + ".\r" + reason + "\rИзменения не сохранены.",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

bool checkStorable(std::string_view text, std::string_view field) {
  if (base::encodableCp1251(text)) return true;
  ui::msgBox("Поле \"" + std::string(field) + "\" содержит символы, которые нельзя сохранить в базе данных.",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  return false;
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

#include "core/forms/common.h"

#include "core/globals.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "platform/ui/error.h"
#include "platform/ui/msgbox.h"

namespace core::forms {

void applyDialogFont(ui::Form& f) {
  ui::Font font;
  font.name = "MS Sans Serif";
  font.size = 8.25;
  font.bold = true;
  f.setFont(font);
  for (ui::Control* c : f.descendants()) c->setFont(font);
}

void tryFocus(ui::Control& c) {
  try {
    c.setFocus();
  } catch (const ui::UiError&) {
  }
}

bool writeBazaSet(const std::string& folder) {
  const std::string file = fs::resolve(fs::join(g().PathApp, "\\Baza.set"));
  try {
    fs::writeTextLines(file, {folder});
    return true;
  } catch (const base::VbError& e) {
    if (e.number() != 70 && e.number() != 75) return false;
  }
  try {
    if (fs::exists(file)) fs::clearReadOnly(file);
    fs::writeTextLines(file, {folder});
    return true;
  } catch (const base::VbError&) {
    return false;
  }
}

bool isFullPath(std::string_view path) { return !path.empty() && (path.front() == '/' || path.front() == '\\'); }

bool storableOrWarn(std::string_view text) {
  if (base::encodableCp1251(text)) return true;
  ui::msgBox("Текст содержит знаки, которые нельзя сохранить. Исправьте его и повторите попытку.", ui::Buttons::Ok,
             ui::Icon::Warning, "Внимание!");
  return false;
}

}  // namespace core::forms

#include "core/forms/common.h"

#include <cstdint>
#include <stdexcept>

#include "core/globals.h"
#include "core/records/money_text.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "platform/ui/app.h"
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

void warnBazaSetNotWritten() {
  ui::msgBox("Не удается записать файл " + fs::resolve(fs::join(g().PathApp, "\\Baza.set")) +
                 " с расположением базы данных. Проверьте доступ к папке программы " + g().PathApp + ".",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

bool isFullPath(std::string_view path) { return !path.empty() && (path.front() == '/' || path.front() == '\\'); }

void tellUnreadable(const std::string& message, const std::string& title) {
  ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, title);
}

std::string saveFailureText(std::string_view what, const std::string& reason) {
  std::string text = "Не удалось записать " + std::string(what) + ".";
  if (!reason.empty()) text += "\r" + reason;
  return text + "\rИзменения не сохранены.";
}

void reportSaveFailure(std::string_view what, const std::string& reason) {
  ui::msgBox(saveFailureText(what, reason), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

void warnNotStorable(std::string_view field) {
  if (field.empty())
    ui::msgBox("Текст содержит знаки, которые нельзя сохранить. Исправьте его и повторите попытку.", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
  else
    ui::msgBox("Поле \"" + std::string(field) + "\" содержит символы, которые нельзя сохранить в базе данных.",
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

bool storableOrWarn(std::string_view text, std::string_view field) {
  if (base::encodableCp1251(text)) return true;
  warnNotStorable(field);
  return false;
}

std::string moneyText(rec::Cy value) {
  static const rec::MoneyFormat kPlain("");
  return kPlain(value);
}

std::string mainCaption(int firm) {
  auto& f = g().FirmRekw;
  if (f.size() < 3) f.resize(3);
  const rec::Rekvisit& r = firm == 2 ? f[2] : f[1];
  return "ТРЕМО \"ВАНТОРЕЛ\": " + base::trim(r.Naz) + " - " + base::lcase(g().PathBaza);
}

void refreshMainCaption() {
  for (ui::Form* f : ui::app().loadedForms())
    if (f->name() == "MDIForm1" && f->isLoaded()) f->setCaption(mainCaption(g().TekFirm));
}

}  // namespace core::forms

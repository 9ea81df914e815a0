/*
 * Carries the steps that several windows would otherwise repeat: reading the database list,
 * rewriting the file that names the database folder, and telling the user about failures. File
 * errors are caught here and turned into return values, so a caller learns of them from a false
 * result or a shortened list and decides itself whether to show a message. The caption and the
 * work date check draw on the shared globals, so PathBaza, FirmRekw and TekFirm must be set before
 * they are used.
 */
#include "core/forms/common.h"

#include <cstdint>
#include <stdexcept>

#include "core/files.h"
#include "core/globals.h"
#include "core/notice.h"
#include "core/period.h"
#include "core/records/money_text.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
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
  const std::string file = bazaSetFile();
  try {
    fs::writeTextLines(file, {folder});
    return true;
  } catch (const base::VbError& e) {
    // Only errors 70 (permission denied) and 75 (path/file access error) go on to the second
    // attempt, since clearing the read-only state can help with those; any other error returns
    // false at once.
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
  ui::msgBox("Не удается записать файл " + bazaSetFile() +
                 " с расположением базы данных. Проверьте доступ к папке программы " + g().PathApp + ".",
             ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
}

// The emptiness test must come first, because front() on an empty view is undefined. A drive path
// such as "C:\Base" gives false.
bool isFullPath(std::string_view path) { return !path.empty() && (path.front() == '/' || path.front() == '\\'); }

void tellUnreadable(const std::string& message, const std::string& title) {
  ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, title);
}

void checkWorkDate() {
  if (const std::optional<Notice> n = WorkDateRefusal()) {
    show(*n);
    ui::app().end();
  }
}

std::vector<rec::BazaPath> readBazaList(const std::string& folder, bool& made) {
  const std::string path = pathDireFile();
  const fs::RecordFile<rec::BazaPath> file(path);
  std::vector<rec::BazaPath> list(1);
  bool readable = true;
  try {
    file.appendAll(list);
  } catch (const base::VbError&) {
    // Drops records appended before the error, so a partly read list is not shown as the whole;
    // element 0 stays, keeping index equal to record number.
    list.resize(1);
    readable = false;
  }
  // Size 1 means that no record was read. A file with bytes but no record also gives size 1, yet
  // its positive length keeps `made` false and its contents untouched.
  made = list.size() == 1 && readable && fs::fileLength(path) <= 0 && !fs::isDirectory(path) && !folder.empty() &&
         base::encodableCp1251(folder);
  if (made) {
    rec::BazaPath b;
    b.Kod = 1;
    b.Naz = "База";
    b.Path = folder;
    list.push_back(b);
    try {
      file.write(1, b);
    } catch (const base::VbError&) {
    }
  }
  return list;
}

std::string saveFailureText(std::string_view what, const std::string& reason) {
  return saveFailure(what, reason).text;
}

void reportSaveFailure(std::string_view what, const std::string& reason) { show(saveFailure(what, reason)); }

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

void showFigure(ui::Label& label, std::string_view figure) {
  const ui::FontMetrics& m = ui::app().metrics();
  const ui::Font& font = label.font();
  // Two pixels kept for the rounding of the text's width, and the border's where drawn.
  const ui::Twips room =
      label.width() - 30 - (label.borderStyle() == ui::Label::BorderStyle::FixedSingle ? 30 : 0);
  // For example, a bordered label 1500 twips wide leaves 1500 - 30 - 30 = 1440 for the text.
  label.setCaption(base::fittedFigure(figure, [&](std::string_view t) { return m.textWidth(font, t) <= room; }));
}

std::string mainCaption(int firm) {
  auto& f = g().FirmRekw;
  // Guarantees that indexes 1 and 2 exist before the reference below is taken; added elements are
  // default records.
  if (f.size() < 3) f.resize(3);
  const rec::Rekvisit& r = firm == 2 ? f[2] : f[1];
  return "ТРЕМО \"ВАНТОРЕЛ\": " + base::trim(r.Naz) + " - " + base::lcase(g().PathBaza);
}

void refreshMainCaption() {
  for (ui::Form* f : ui::app().loadedForms())
    if (f->name() == "MDIForm1" && f->isLoaded()) f->setCaption(mainCaption(g().TekFirm));
}

}  // namespace core::forms

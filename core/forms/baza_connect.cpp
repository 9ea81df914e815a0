#include "core/forms/baza_connect.h"

#include <optional>
#include <string>

#include "core/connect.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"

namespace core {
namespace {

const char kAdminWarning[] = "Внимание! Данную операцию должен выполнять сетевой администратор!";

// The use of the list window loaded next (showDatabaseList sets it for its showing).
DatabaseListUse gNextUse = DatabaseListUse::Connect;

std::string pathDire() { return pathDireFile(); }

// A folder path the user typed: refused (with a message) when it is not a full path.
bool fullPathOrWarn(const std::string& path) {
  if (forms::isFullPath(base::trim(path))) return true;
  ui::msgBox("Укажите полный путь к папке базы данных (он начинается со знака «/»).", ui::Buttons::Ok,
             ui::Icon::Warning, "Внимание!");
  return false;
}

// The width of a path in PathDire.dat: a longer one would be stored cut, and the cut
// name would then be the folder created and used.
constexpr std::size_t kPathLen = 150;

// A path the user typed, as it is stored: refused (with a message) when it does not
// fit the list's record; blanks around it are dropped when only they are too many.
std::optional<std::string> storedPathOrWarn(const std::string& path) {
  if (base::charCount(path) <= kPathLen) return path;
  if (base::charCount(base::trim(path)) <= kPathLen) return base::trim(path);
  ui::msgBox("Путь к базе данных длиннее " + std::to_string(kPathLen) +
                 " знаков и не может быть сохранен в списке баз данных. Укажите более короткий путь.",
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return std::nullopt;
}

// A folder is created one level at a time, inside a folder that exists: when the
// folder holding `path` is missing, a line naming it (to add to the message that the
// folder could not be created); empty otherwise.
std::string missingParentLine(const std::string& path) {
  std::string p = base::trim(path);
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  const std::size_t cut = p.find_last_of("/\\");
  if (cut == std::string::npos) return {};
  const std::string parent = cut == 0 ? p.substr(0, 1) : p.substr(0, cut);
  if (fs::isDirectory(fs::resolve(parent))) return {};
  return "\rПапка ''" + parent + "'' не найдена: новая папка создается только в существующей.";
}

}  // namespace

BazaConnect::BazaConnect() : ui::Form("BazaConnect"), use_(gNextUse) {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setCaption("Выбор базы данных");
  setSize(6165, 2115);

  Label1.move(90, 150, 1335, 255);
  Label1.setCaption("Наименование:");
  labName.move(1470, 105, 3075, 315);
  labName.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  cmdEditName.move(4620, 90, 1395, 345);
  cmdEditName.setCaption("Редактировать");
  Label2.move(90, 615, 1335, 255);
  Label2.setCaption("Путь к базе:");
  cboPath.move(1470, 570, 3075, 315);
  cboPath.setStyle(ui::ComboBox::Style::DropDownList);
  cmdEditPatch.move(4620, 555, 1395, 345);
  cmdEditPatch.setCaption("Редактировать");
  cmdAdd.move(90, 1200, 1380, 420);
  cmdAdd.setCaption("Добавить");
  cmdDel.move(1590, 1200, 1380, 420);
  cmdDel.setCaption("Удалить");
  cmdOk.move(3090, 1200, 1380, 420);
  cmdOk.setCaption("Ок");
  cmdOk.setEnabled(false);
  cmdCancel.move(4605, 1200, 1380, 420);
  cmdCancel.setCaption("Закрыть");
  forms::applyDialogFont(*this);

  Load = [this] { loadWindow(); };
  cboPath.Click = [this] { chooseLine(); };
  cmdAdd.Click = [this] { addEntry(); };
  cmdDel.Click = [this] { deleteEntry(); };
  cmdEditName.Click = [this] { editName(); };
  cmdEditPatch.Click = [this] { editPath(); };
  cmdOk.Click = [this] { ProwBaza(); };
  cmdCancel.Click = [this] {
    cmdOk.tag = "False";
    hide();
  };
  cmdCancel.setCancel(true);  // Esc
}

int BazaConnect::chosenEntry() const {
  const int i = cboPath.listIndex();
  if (i < 0) return 0;
  const int n = cboPath.itemData(i);
  return n >= 1 && n < static_cast<int>(entries.size()) ? n : 0;
}

void BazaConnect::loadWindow() {
  CenterForm(*this);
  Globals& s = g();
  const std::string setFile = bazaSetFile();
  // The program folder is the default database only when the files can store its name
  // (Windows-1251): otherwise that is said, and the user adds a database of another folder.
  const bool appStorable = base::encodableCp1251(s.PathApp);
  if (use_ == DatabaseListUse::NextStart) {
    // The running program's database is the one shown; nothing is read into PathBaza
    // or written to Baza.set until "Ок".
  } else if (!fs::exists(setFile)) {
    s.PathBaza = s.PathApp;
    if (appStorable) {
      forms::writeBazaSet(s.PathBaza);
    } else {
      s.PathBaza.clear();
      ui::msgBox("Путь к папке программы " + s.PathApp +
                     " содержит знаки, которые нельзя записать в файлы базы данных. Добавьте базу данных в "
                     "другой папке кнопкой \"Добавить\".",
                 ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    }
  } else if (const auto lines = fs::readTextLines(setFile); lines && !lines->empty() &&
                                                            !base::trim(lines->front()).empty()) {
    s.PathBaza = lines->front();
  }

  bool made = false;
  entries = core::forms::readBazaList(s.PathBaza, made);
  KolBaz = static_cast<int>(entries.size()) - 1;
  if (made) TekBaza = 1;
  for (int n = 1; n <= KolBaz; ++n) {
    if (entries[n].Kod < 1) continue;
    const std::string path = base::trim(entries[n].Path);
    cboPath.addItem(path);
    cboPath.setItemData(cboPath.newIndex(), n);
    if (!made && base::equalNoCase(path, s.PathBaza)) TekBaza = n;
  }
  for (int i = 0; i < cboPath.listCount(); ++i) {
    if (cboPath.itemData(i) == TekBaza) {
      cboPath.setListIndex(i);
      break;
    }
  }
}

void BazaConnect::chooseLine() {
  cmdOk.setEnabled(false);
  const int n = chosenEntry();
  if (n == 0) return;
  TekBaza = n;
  labName.setCaption(base::trim(entries[n].Naz));
  ui::app().doEvents();
  TekPath = base::trim(cboPath.list(cboPath.listIndex()));
  if (!forms::isFullPath(TekPath)) {
    fullPathOrWarn(TekPath);
    return;
  }
  if (TestPath(TekPath) == 0) {
    cmdOk.setEnabled(true);
    return;
  }
  if (ui::msgBox("Папка ''" + TekPath + "'' не найдена! Создать папку для новой базы?", ui::Buttons::YesNo,
                 ui::Icon::Question, "Создание новой базы..") != ui::MsgResult::Yes)
    return;
  try {
    fs::makeDirectory(fs::resolve(TekPath));
  } catch (const base::VbError&) {
    ui::msgBox("Не удается создать папку. Проверьте правильность набора и повторите попытку." +
                   missingParentLine(TekPath),
               ui::Buttons::Ok, ui::Icon::Error, "Ошибка при создании папки " + TekPath);
    return;
  }
  cmdOk.setEnabled(true);
}

bool BazaConnect::ZapBazaPath() {
  try {
    fs::RecordFile<rec::BazaPath>(pathDire()).write(TekBaza, entries[TekBaza]);
    return true;
  } catch (const base::VbError& e) {
    ui::msgBox("Не удается записать список баз данных " + pathDire() + ": " + base::errorText(e.number()),
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
}

void BazaConnect::addEntry() {
  const std::string name = WwodText("Ввод новой базы данных",
                                    std::string(kAdminWarning) + "\rВведите наименование базы данных:", "", 0, 0);
  if (name == ".." || base::trim(name).empty()) {
    ui::app().beep();
    return;
  }
  if (!forms::storableOrWarn(name)) return;
  const std::string reply = WwodText("Ввод новой базы данных", "Введите путь к базе:", "", 0, 0);
  if (reply == ".." || base::trim(reply).empty()) {
    ui::app().beep();
    return;
  }
  if (!forms::storableOrWarn(reply) || !fullPathOrWarn(reply)) return;
  const std::optional<std::string> stored = storedPathOrWarn(reply);
  if (!stored) return;
  const std::string& path = *stored;

  int n = 0;
  for (int k = 1; k <= KolBaz && n == 0; ++k)
    if (entries[k].Kod == 0) n = k;
  if (n == 0) {
    if (KolBaz >= 32767) {
      ui::msgBox("Список баз данных заполнен.", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      return;
    }
    n = KolBaz + 1;
  }
  rec::BazaPath b;
  b.Kod = static_cast<std::int16_t>(n);
  b.Naz = base::left(name, 48);
  b.Path = path;
  if (n >= static_cast<int>(entries.size())) entries.resize(static_cast<std::size_t>(n) + 1);
  const rec::BazaPath before = entries[n];
  const int tekBefore = TekBaza;
  entries[n] = b;
  TekBaza = n;
  if (!ZapBazaPath()) {
    entries[n] = before;
    TekBaza = tekBefore;
    return;
  }
  if (n > KolBaz) KolBaz = n;
  TekPath = path;
  cboPath.addItem(path);
  cboPath.setItemData(cboPath.newIndex(), n);
  cboPath.setListIndex(cboPath.newIndex());
}

void BazaConnect::deleteEntry() {
  const int n = chosenEntry();
  if (n == 0) {
    ui::app().beep();
    return;
  }
  if (ui::msgBox("Удалить наименование и путь к базе?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  TekBaza = n;
  entries[n].Kod = 0;
  if (!ZapBazaPath()) {
    entries[n].Kod = static_cast<std::int16_t>(n);
    return;
  }
  cboPath.removeItem(cboPath.listIndex());
  cboPath.setListIndex(-1);
  labName.setCaption("");
  cmdOk.setEnabled(false);
}

void BazaConnect::editName() {
  const int n = chosenEntry();
  if (n == 0) {
    ui::app().beep();
    return;
  }
  const std::string reply =
      WwodText("Наименование базы", "Введите новое наименование базы данных:", base::trim(entries[n].Naz), 0, 0);
  if (reply == ".." || !forms::storableOrWarn(reply)) return;
  TekBaza = n;
  const std::string before = entries[n].Naz;
  entries[n].Naz = base::left(reply, 48);
  if (!ZapBazaPath()) {
    entries[n].Naz = before;
    return;
  }
  labName.setCaption(reply);
}

void BazaConnect::editPath() {
  const int n = chosenEntry();
  if (n == 0) {
    ui::app().beep();
    return;
  }
  const std::string reply = WwodText("Расположение базы данных",
                                     std::string(kAdminWarning) + "\rВведите путь к базе данных:",
                                     cboPath.list(cboPath.listIndex()), 0, 0);
  if (reply == ".." || !forms::storableOrWarn(reply) || !fullPathOrWarn(reply)) return;
  const std::optional<std::string> path = storedPathOrWarn(reply);
  if (!path) return;
  TekBaza = n;
  const std::string before = entries[n].Path;
  entries[n].Path = *path;
  if (!ZapBazaPath()) {
    entries[n].Path = before;
    return;
  }
  cboPath.setList(cboPath.listIndex(), *path);
  chooseLine();
}

void BazaConnect::ProwBaza() {
  if (chosenEntry() == 0) {
    ui::app().beep();
    return;
  }
  ui::app().doEvents();
  TekPath = base::trim(cboPath.list(cboPath.listIndex()));
  if (!forms::isFullPath(TekPath)) {
    fullPathOrWarn(TekPath);
    return;
  }
  if (TestPath(TekPath) != 0) {
    try {
      fs::makeDirectory(fs::resolve(TekPath));
    } catch (const base::VbError&) {
      ui::msgBox("Невозможно создать папку" + missingParentLine(TekPath));
    }
  }
  // The choice holds only once Baza.set names it: otherwise the next start would not
  // find it, and the start-up would ask again and again.
  if (!forms::writeBazaSet(TekPath)) {
    forms::warnBazaSetNotWritten();
    return;
  }
  if (use_ == DatabaseListUse::Connect) g().PathBaza = TekPath;
  cmdOk.tag = "True";
  hide();
}

bool showDatabaseList(DatabaseListUse use) {
  // A window loaded for another use is not shown again for this one.
  if (ui::isLoaded<BazaConnect>() && ui::form<BazaConnect>().use() != use) ui::unload<BazaConnect>();
  struct Use {
    explicit Use(DatabaseListUse u) { gNextUse = u; }
    ~Use() { gNextUse = DatabaseListUse::Connect; }
  } loading(use);
  BazaConnect& f = ui::form<BazaConnect>();
  f.showModal();
  const bool confirmed = f.isLoaded() && f.cmdOk.tag == "True";
  ui::unload<BazaConnect>();
  return confirmed;
}

}  // namespace core

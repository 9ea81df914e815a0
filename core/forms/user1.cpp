#include "core/forms/user1.h"

#include <optional>
#include <string>

#include "core/as_read.h"
#include "core/forms/common.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/passwords.h"
#include "core/forms/wwod.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/shared.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

struct Group {
  ui::ControlArray<ui::CheckBox> User1::*boxes;
  ui::Frame User1::*frame;
  const char* caption;
  std::vector<const char*> captions;
  ui::Twips left, width;
  int row;
};

const std::vector<Group>& groups() {
  static const std::vector<Group> g = {
      {&User1::TPrix, &User1::fraTPrix, "Приход",
       {"Прием от поставщиков", "Прием по заказам", "Возврат от покупателей"}, 90, 2760, 0},
      {&User1::TRasx, &User1::fraTRasx, "Расход",
       {"Отпуск за наличный расчет", "Отпуск на реализацию", "Отпуск по заказам", "Возврат поставщикам"}, 2910, 2940, 0},
      {&User1::TOper, &User1::fraTOper, "Прочие операции",
       {"Перемещение между складами", "Переоценка", "Списание", "Прием заказов от клиентов",
        "Формирование заказов поставщикам"},
       5910, 3660, 0},
      {&User1::DPrix, &User1::fraDPrix, "Приход",
       {"Прием выручки от клиентов", "Возврат сумм от поставщиков", "Прием оплаты за заказ", "Прочие доходы"}, 90,
       3090, 1},
      {&User1::DRasx, &User1::fraDRasx, "Расход",
       {"Расчеты с поставщиками", "Возврат прочих сумм клие", "Издержки обращения", "Прочие расходы",
        "Возврат оплаты заказов"},
       3240, 2790, 1},
      {&User1::DOper, &User1::fraDOper, "Прочие операции",
       {"Перемещение между кассой и р/сч.", "Смена курса у.е.", "Разрешить операции с кассой",
        "Разрешить операции с р\\счетом"},
       6090, 3480, 1},
      {&User1::PrTow, &User1::fraPrTow, "Товары на складах",
       {"Анализ товарных остатков", "Контроль по сроку реализации", "Контроль наценки при изменении курса у.е.",
        "Формирование списка дефицита", "Маркетинг"},
       90, 3660, 2},
      {&User1::PrDoc, &User1::fraPrDoc, "Товарные документы", {"Приходные", "Расходные", "Акты", "Архив продаж"},
       3810, 1980, 2},
      {&User1::PrOtc, &User1::fraPrOtc, "Отчеты и результаты",
       {"Оборот", "Отчет по банку", "Кассовый отчет", "Товарные отчеты", "Поставщики", "Клиенты", "Результаты",
        "Статистика "},
       5850, 3720, 2},
  };
  return g;
}

constexpr ui::Twips kRowTop = 960, kRowStep = 1800, kFrameHeight = 1500, kBoxStep = 240;
constexpr ui::Twips kReportsLeftColumn = 1890;

// A user name must come back as typed: the scramble of User2.dat turns "<" into a zero
// byte, which reads back as a blank, so a name holding it is refused with a message.
bool nameScramblesOrWarn(const std::string& name) {
  if (name.find(static_cast<char>(kShifrMask)) == std::string::npos) return true;
  ui::msgBox("Знак \"<\" в имени пользователя недопустим. Введите имя без этого знака.", ui::Buttons::Ok,
             ui::Icon::Warning, "Внимание!");
  return false;
}

}  // namespace

User1::User1() : ui::Form("User1") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setCaption("Ввод пользователей");
  setSize(9750, 7200);

  cmdEdit.move(90, 90, 1335, 345);
  cmdEdit.setCaption("Изменить");
  cmdDel.move(90, 480, 1335, 345);
  cmdDel.setCaption("Удалить");
  Label1.move(1545, 90, 3255, 240);
  Label1.setCaption("Пользователь");
  cboUser.move(1545, 375, 3255, 315);
  cboUser.setStyle(ui::ComboBox::Style::DropDownList);
  cboUser.setSorted(true);
  Label2.move(4920, 90, 735, 240);
  Label2.setCaption("Код");
  labUser.move(4920, 375, 735, 315);
  labUser.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labUser.setBackColor(ui::rgb(192, 192, 192));
  labUser.setAlignment(ui::Align::Centre);
  // A password shows as "*" while it is typed, and is typed twice.
  Label3.move(5775, 90, 1035, 240);
  Label3.setCaption("Пароль");
  Text2.move(5775, 375, 1035, 315);
  Text2.setPasswordChar("*");
  Label7.move(6915, 90, 1035, 240);
  Label7.setCaption("Повтор");
  Text3.move(6915, 375, 1035, 315);
  Text3.setPasswordChar("*");
  cmdNew.move(8070, 90, 1500, 735);
  cmdNew.setCaption("Ввод нового");
  Line1.setPoints(90, 900, 9570, 900);

  ui::Label* headings[] = {&Label4, &Label5, &Label6};
  const char* headingCaptions[] = {"Операции с товаром", "Операции с денежными средствами",
                                   "Контроль и анализ хозяйственной деятельности"};
  for (int r = 0; r < 3; ++r) {
    headings[r]->move(90, kRowTop + r * kRowStep, 9480, 255);
    headings[r]->setCaption(headingCaptions[r]);
    headings[r]->setAlignment(ui::Align::Centre);
    headings[r]->setBackStyle(ui::Label::BackStyle::Transparent);
  }
  for (const Group& gr : groups()) {
    ui::Frame& fr = this->*gr.frame;
    ui::ControlArray<ui::CheckBox>& boxes = this->*gr.boxes;
    // "Контроль наценки при изменении курса у.е." takes two lines; its frame reaches
    // lower (nothing stands under it).
    const bool twoLines = &boxes == &PrTow;
    fr.move(gr.left, kRowTop + gr.row * kRowStep + 270, gr.width, kFrameHeight + (twoLines ? kBoxStep : 0));
    fr.setCaption(gr.caption);
    const bool twoColumns = &boxes == &PrOtc;
    // The reports stand in two columns, the left one (the longer captions) wider.
    const ui::Twips leftColumn = twoColumns ? kReportsLeftColumn : gr.width - 150;
    const ui::Twips rightColumn = gr.width - 150 - leftColumn;
    ui::Twips top = 240;
    for (int i = 0; i < boxes.count(); ++i) {
      // The reports: 0, 2, 3, 4, 6 on the left, 1, 5, 7 on the right.
      static const int kColumn[] = {0, 1, 0, 0, 0, 1, 0, 1};
      static const int kLine[] = {0, 0, 1, 2, 3, 1, 4, 2};
      const int column = twoColumns ? kColumn[i] : 0;
      const ui::Twips height = twoLines && i == 2 ? 225 + kBoxStep : 225;
      if (twoColumns) top = 240 + kLine[i] * kBoxStep;
      boxes[i].move(90 + column * leftColumn, top, (column == 0 ? leftColumn : rightColumn) - 30, height);
      boxes[i].setCaption(gr.captions[static_cast<std::size_t>(i)]);
      top += height - 225 + kBoxStep;
    }
    boxes.Click = [this, &boxes](int i) {
      cmdSave.setEnabled(true);
      if (&boxes != &DOper || loadingUser_) return;
      // The money rights are coupled: moving money between cash and bank needs both.
      if (i == 0 && DOper[0].checked()) {
        if (!DOper[2].checked()) DOper[2].setChecked(true);
        if (!DOper[3].checked()) DOper[3].setChecked(true);
      } else if ((i == 2 || i == 3) && !DOper[i].checked()) {
        if (DOper[0].checked()) DOper[0].setChecked(false);
      }
    };
  }
  cmdSave.move(5880, 6360, 1755, 405);
  cmdSave.setCaption("Записать");
  cmdClose.move(7815, 6360, 1755, 405);
  cmdClose.setCaption("Закрыть");

  forms::applyDialogFont(*this);
  for (ui::Label* h : headings) {
    h->setForeColor(ui::rgb(128, 0, 0));
    h->setFontSize(9.75);
  }

  Load = [this] { loadWindow(); };
  cboUser.Click = [this] { chooseUser(); };
  cmdNew.Click = [this] { newUser(); };
  cmdEdit.Click = [this] { renameUser(); };
  cmdDel.Click = [this] { deleteUser(); };
  cmdSave.Click = [this] { saveUser(); };
  cmdClose.Click = [this] { hide(); };
  cmdClose.setCancel(true);  // Esc
  Text2.Change = [this] { cmdSave.setEnabled(true); };
  Text2.GotFocus = [this] { Text2.selectAll(); };
  Text2.KeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    forms::tryFocus(Text3);
  };
  Text3.Change = [this] { cmdSave.setEnabled(true); };
  Text3.GotFocus = [this] { Text3.selectAll(); };
  Text3.KeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    forms::tryFocus(TPrix[0]);
  };
  Text2.LostFocus = [this] {
    // A user without a password must get one; for the others an empty box keeps it.
    if (!base::trim(Text2.text()).empty()) return;
    if (TekKod < 1 || TekKod >= static_cast<int>(SpisUser.size()) || hasPassword(SpisUser[TekKod])) return;
    ui::msgBox("Введите пароль для пользователя!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    forms::tryFocus(Text2);
  };
}

ui::CheckBox& User1::prava(int k) const {
  for (const Group& gr : groups()) {
    const ui::ControlArray<ui::CheckBox>& boxes = this->*gr.boxes;
    if (k < boxes.count()) return boxes[k];
    k -= boxes.count();
  }
  throw ui::UiError(ui::Err::NoArrayElement, "нет права " + std::to_string(k));
}

void User1::growTo(int kod) {
  if (static_cast<int>(SpisUser.size()) < kod + 2) SpisUser.resize(static_cast<std::size_t>(kod) + 2);
  if (static_cast<int>(isNew_.size()) < kod + 2) isNew_.resize(static_cast<std::size_t>(kod) + 2, false);
}

void User1::loadWindow() {
  CenterForm(*this);
  TekKod = 0;
  cmdSave.setEnabled(false);
  std::vector<rec::Polzovatel> records;
  try {
    records = readUsers(g().PathBaza);
  } catch (const base::VbError& e) {
    // Nothing is created over a file that cannot be read.
    ui::msgBox("Не удается прочитать список пользователей " + userFile() + ": " + base::errorText(e.number()),
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  // A password file that cannot be read holds nothing this window could lose: a store of a
  // password over it fails, and one readable by then finds what it holds meanwhile.
  passwords_ = passwordLines(g().PathBaza).value_or(std::map<int, std::string>{});
  MaxUser = static_cast<int>(records.size());
  SpisUser.assign(static_cast<std::size_t>(MaxUser) + 2, rec::Polzovatel{});
  isNew_.assign(SpisUser.size(), false);
  for (int n = 1; n <= MaxUser; ++n) {
    SpisUser[n] = records[static_cast<std::size_t>(n) - 1];
    // The line carries the record number, which is the user's code.
    if (SpisUser[n].Kod >= 1) {
      cboUser.addItem(userName(SpisUser[n]));
      cboUser.setItemData(cboUser.newIndex(), n);
    }
  }
  if (cboUser.listCount() > 0) {
    cboUser.setListIndex(cboUser.listCount() - 1);
    return;
  }
  // The first administrator only for a database without users: a file that holds bytes
  // but no user is damaged, and nothing is written over it.
  if (!usersMayBeCreated(g().PathBaza)) {
    warnNoUsers(g().PathBaza);
    return;
  }
  createAdministrator();
}

void User1::createAdministrator() {
  // Typed twice and shown as "*"; hashed, so a password of any length is kept whole.
  const std::optional<std::string> reply = WwodParol(
      "Ввод пароля Администратора",
      "Внимание! Только администратор может вводить новых пользователей и назначать им пароли и уровни "
      "доступа!\rВведите пароль администратора (позже его можно сменить):");
  if (!reply || base::trim(*reply).empty()) ui::app().end();
  cboUser.addItem(kAdminName);
  cboUser.setItemData(cboUser.newIndex(), 1);
  MaxUser = 1;
  SpisUser.assign(3, rec::Polzovatel{});
  isNew_.assign(3, false);
  SpisUser[1].Kod = 1;
  isNew_[1] = true;
  cboUser.setListIndex(cboUser.newIndex());
  Text2.setText(base::trim(*reply));
  Text3.setText(base::trim(*reply));
  for (int k = 0; k < static_cast<int>(rec::Polzovatel::kPrava); ++k) prava(k).setChecked(true);
  cmdSave.setEnabled(true);
  saveUser();
}

void User1::chooseUser() {
  const int i = cboUser.listIndex();
  if (i < 0) return;
  TekKod = cboUser.itemData(i);
  growTo(TekKod);
  const bool admin = cboUser.list(i) == kAdminName && TekKod == 1;
  cmdEdit.setEnabled(!admin);
  cmdDel.setEnabled(!admin);
  ZagrUser();
  forms::tryFocus(Text2);
  cmdSave.setEnabled(false);
}

void User1::ZagrUser() {
  labUser.setCaption(std::to_string(TekKod));
  const rec::Polzovatel& u = SpisUser[TekKod];
  loadingUser_ = true;
  for (int k = 0; k < static_cast<int>(rec::Polzovatel::kPrava); ++k)
    prava(k).setChecked(static_cast<bool>(u.prava(static_cast<std::size_t>(k))));
  loadingUser_ = false;
  // A stored password is never shown: the empty boxes mean "unchanged".
  Text2.setText("");
  Text3.setText("");
}

AsRead User1::asRead(int kod, bool password) const {
  AsRead read;
  const std::string name = userName(SpisUser[static_cast<std::size_t>(kod)]);
  read.record(userFile(), kod, SpisUser[static_cast<std::size_t>(kod)], "пользователь «" + name + "»");
  if (password) {
    const auto it = passwords_.find(kod);
    holdPassword(read, g().PathBaza, static_cast<std::int16_t>(kod),
                 it == passwords_.end() ? std::nullopt : std::optional<std::string>(it->second),
                 "пароль пользователя «" + name + "»");
  }
  return read;
}

void User1::newUser() {
  const std::string reply = WwodText("Ввод нового пользователя", "Введите имя пользователя:", "", 0, 15);
  const std::string name = base::trim(reply);
  if (name == "..") return;
  if (!forms::storableOrWarn(reply) || !nameScramblesOrWarn(reply)) return;
  for (int i = 0; i < cboUser.listCount(); ++i) {
    if (cboUser.list(i) == name) {
      ui::msgBox("Внимание! Имена пользователей должны различаться.", ui::Buttons::Ok, ui::Icon::Warning,
                 "Сообщение");
      return;
    }
  }
  int kod = 0;
  for (int n = 1; n <= MaxUser && kod == 0; ++n)
    if (SpisUser[n].Kod == 0 && !isNew_[n]) kod = n;
  if (kod == 0) {
    if (MaxUser >= 32767) {
      ui::msgBox("Список пользователей заполнен.", ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
      return;
    }
    kod = ++MaxUser;
  }
  growTo(kod);
  TekKod = kod;
  labUser.setCaption(std::to_string(kod));
  loadingUser_ = true;
  for (int k = 0; k < static_cast<int>(rec::Polzovatel::kPrava); ++k) prava(k).setChecked(false);
  loadingUser_ = false;
  Text2.setText("");
  Text3.setText("");
  cmdSave.setEnabled(true);
  cmdNew.setEnabled(false);
  rec::Polzovatel fresh;
  fresh.Kod = static_cast<std::int16_t>(kod);
  setUserName(fresh, name);
  SpisUser[kod] = fresh;
  isNew_[kod] = true;
  // The list shows the reply as typed; the name is stored trimmed by "Записать".
  cboUser.addItem(reply);
  cboUser.setItemData(cboUser.newIndex(), kod);
  cboUser.setListIndex(cboUser.newIndex());
  forms::tryFocus(Text2);
}

void User1::renameUser() {
  const int i = cboUser.listIndex();
  if (i < 0) return;
  const std::string reply = WwodText("Редактирование", "Введите имя пользователя:", cboUser.list(i), 0, 15);
  const std::string name = base::trim(reply);
  if (name == "..") return;
  if (!forms::storableOrWarn(reply) || !nameScramblesOrWarn(reply)) return;
  const std::int32_t kod = cboUser.itemData(i);
  cboUser.removeItem(i);
  cboUser.addItem(base::left(reply, 15));
  cboUser.setItemData(cboUser.newIndex(), kod);
  cboUser.setListIndex(cboUser.newIndex());
  cmdSave.setEnabled(true);
}

void User1::deleteUser() {
  const int i = cboUser.listIndex();
  if (i < 0) return;
  if (ui::msgBox("Удалить этого пользователя?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  const int kod = cboUser.itemData(i);
  growTo(kod);
  if (!isNew_[kod]) {
    // The record as it is on disk loses its code (name, password and rights stay), only
    // while it reads as this window read it.
    std::string failure;
    std::optional<Notice> refusal;
    try {
      UserFileLock userLock(g().PathBaza);
      PostingLock lock;
      if (!lock.take()) return;
      if (!userLock.take()) throw base::VbError(70, "файл пользователей занят");
      refusal = changedMeanwhile(asRead(kod, false));
      if (refusal) {
        lock.abandon();
      } else {
        const fs::RecordFile<rec::Polzovatel> file(userFile());
        rec::Polzovatel current = file.read(kod);
        current.Kod = 0;
        file.write(kod, current);
        if (!lock.release()) failure = lock.error();
      }
    } catch (const base::VbError& e) {
      failure = base::errorText(e.number());
    }
    if (refusal) {
      core::show(*refusal);
      return;
    }
    if (!failure.empty()) {
      ui::msgBox("Не удается удалить пользователя: " + failure, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      return;
    }
  }
  SpisUser[kod].Kod = 0;
  isNew_[kod] = false;
  cboUser.removeItem(i);
  if (cboUser.listCount() > 0) cboUser.setListIndex(0);
}

bool User1::saveUser() {
  const int i = cboUser.listIndex();
  if (i < 0 || TekKod < 1) return false;
  // A new password is set only when its repeat says the same.
  if (!samePasswordOrWarn(Text2.text(), Text3.text())) {
    Text2.setText("");
    Text3.setText("");
    forms::tryFocus(Text2);
    return false;
  }
  cmdSave.setEnabled(false);
  cmdNew.setEnabled(true);
  int kod = TekKod;
  growTo(kod);
  rec::Polzovatel u = SpisUser[kod];
  setUserName(u, cboUser.list(i));
  for (int k = 0; k < static_cast<int>(rec::Polzovatel::kPrava); ++k)
    u.prava(static_cast<std::size_t>(k)) = prava(k).checked();
  const std::string password = base::trim(Text2.text());

  const std::string folder = g().PathBaza;
  std::string failure;
  std::optional<Notice> refusal;
  std::optional<rec::Polzovatel> stored;  // the record as written
  std::optional<std::string> storedLine;   // and the user's password line then
  try {
    // The posting lock makes the record and the password one write, all or nothing, and
    // holds it to what this window read; the user-file lock, taken inside it and given
    // back after the commit, keeps out the login's conversion of an old password.
    UserFileLock userLock(folder);
    PostingLock lock;
    if (!lock.take()) {
      cmdSave.setEnabled(true);
      return false;
    }
    if (!userLock.take()) throw base::VbError(70, "файл пользователей занят");
    const fs::RecordFile<rec::Polzovatel> file(userFile());
    if (isNew_[kod]) {
      // Another workstation may have taken this slot meanwhile: then take the lowest
      // free slot of the file as it is now.
      if (kod <= file.count() && file.read(kod).Kod != 0) {
        const std::vector<rec::Polzovatel> now = readUsers(folder);
        int free = 0;
        for (std::size_t n = 1; n <= now.size() && free == 0; ++n) {
          const int cand = static_cast<int>(n);
          if (now[n - 1].Kod == 0 && !(cand < static_cast<int>(isNew_.size()) && isNew_[cand] && cand != kod))
            free = cand;
        }
        if (free == 0) free = static_cast<int>(now.size()) + 1;
        if (free > 32767) throw base::VbError(6, "нет свободного кода пользователя");
        kod = free;
      }
    } else {
      // A user changed, deleted or put in its place on another workstation since this
      // window read it is not written over; nor is a password set there meanwhile by a new
      // one typed here.
      refusal = changedMeanwhile(asRead(kod, !password.empty()));
    }
    if (refusal) {
      lock.abandon();
    } else {
      u.Kod = static_cast<std::int16_t>(kod);
      // An empty name or password is stored as blanks, as every typed text is.
      rec::blankEmptyTexts(u);
      if (!password.empty()) storePassword(folder, static_cast<std::int16_t>(kod), password, u);
      file.write(kod, u);
      stored = file.read(kod);
      if (const auto lines = passwordLines(folder)) {
        if (const auto it = lines->find(kod); it != lines->end()) storedLine = it->second;
      }
      if (!lock.release()) failure = lock.error();
    }
  } catch (const base::VbError& e) {
    failure = base::errorText(e.number());
  }
  if (refusal) {
    cmdSave.setEnabled(true);
    core::show(*refusal);
    return false;
  }
  if (!failure.empty()) {
    cmdSave.setEnabled(true);
    ui::msgBox("Не удается записать пользователя в " + userFile() + ": " + failure, ui::Buttons::Ok,
               ui::Icon::Error, "Внимание!");
    return false;
  }
  if (kod != TekKod) {
    isNew_[TekKod] = false;
    SpisUser[TekKod] = rec::Polzovatel{};
    growTo(kod);
    if (kod > MaxUser) MaxUser = kod;
    TekKod = kod;
    cboUser.setItemData(i, kod);
    labUser.setCaption(std::to_string(kod));
  }
  SpisUser[kod] = stored.value_or(u);
  if (storedLine)
    passwords_[kod] = *storedLine;
  else
    passwords_.erase(kod);
  isNew_[kod] = false;
  return true;
}

}  // namespace core

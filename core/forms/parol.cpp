#include "core/forms/parol.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/connect.h"
#include "core/forms/baza_connect.h"
#include "core/forms/common.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

namespace {

// The database folder as the window shows it under "Расположение базы:", on the lines of
// its label: each line as long as the label is wide, broken after a '/' (or a blank) in
// reach. A folder too long for the lines keeps its end whole, the database's own folder
// that tells it from the others, and "…" stands for the beginning left out.
std::string folderShown(const ui::Label& label, const std::string& folder) {
  const ui::FontMetrics& m = ui::app().metrics();
  const ui::Font& font = label.font();
  // Two pixels kept from the label's width for the rounding of the text's width.
  const ui::Twips room = label.width() - 30;
  const std::size_t lines = static_cast<std::size_t>(std::max(1, label.height() / std::max(1, m.textHeight(font))));
  const std::u32string text = base::toU32(folder);
  const auto fits = [&](const std::u32string& s) { return m.textWidth(font, base::fromU32(s)) <= room; };
  const auto breaksAfter = [&](std::size_t k) { return text[k - 1] == U'/' || text[k - 1] == U' '; };
  std::vector<std::u32string> shown;
  // From the start, each line as full as a break after a '/' or a blank lets it be (or
  // quite full, `atBreaks` false): the whole folder when the lines hold it.
  const auto fromStart = [&](bool atBreaks) {
    shown.clear();
    for (std::size_t from = 0; from < text.size() && shown.size() <= lines;) {
      std::size_t to = from + 1;  // a character a line at the least
      while (to < text.size() && fits(text.substr(from, to + 1 - from))) ++to;
      if (atBreaks && to < text.size())
        for (std::size_t k = to; k > from + 1; --k)
          if (breaksAfter(k)) {
            to = k;
            break;
          }
      shown.push_back(text.substr(from, to - from));
      from = to;
    }
    return shown.size() <= lines;
  };
  if (!fromStart(true) && !fromStart(false)) {
    // Too long: from the end, the last lines begun after a '/' or a blank where one is
    // in reach, the first with "…" before what it holds.
    shown.clear();
    const std::u32string cut = U"…";
    for (std::size_t end = text.size(); end > 0;) {
      std::size_t from = end;
      if (shown.size() + 1 == lines) {
        while (from > 0 && fits(cut + text.substr(from - 1, end + 1 - from))) --from;
        shown.insert(shown.begin(), cut + text.substr(from, end - from));
        break;
      }
      while (from > 0 && fits(text.substr(from - 1, end + 1 - from))) --from;
      if (from == end) --from;
      if (from > 0 && !breaksAfter(from))
        for (std::size_t k = from + 1; k < end; ++k)
          if (breaksAfter(k)) {
            from = k;
            break;
          }
      shown.insert(shown.begin(), text.substr(from, end - from));
      end = from;
    }
  }
  std::string out;
  for (const std::u32string& line : shown) {
    if (!out.empty()) out += '\n';
    out += base::fromU32(line);
  }
  return out;
}

}  // namespace

Parol::Parol() : ui::Form("parol") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setKeyPreview(true);
  setSize(4260, 3300);

  // The shadow (white) behind, the name (black) in front, slightly offset.
  Label1[3].move(150, 90, 3930, 615);
  Label1[3].setForeColor(ui::Colors::White);
  Label1[1].move(120, 60, 3930, 615);
  Label1[1].setForeColor(ui::Colors::Black);
  for (int i : {1, 3}) {
    Label1[i].setCaption("ВАНТОРЕЛ");
    Label1[i].setAlignment(ui::Align::Centre);
    Label1[i].setBackStyle(ui::Label::BackStyle::Transparent);
  }
  lstBaza.move(120, 780, 1860, 1380);
  Combo1.move(2100, 780, 1950, 315);
  Combo1.setStyle(ui::ComboBox::Style::DropDownList);
  Combo1.setSorted(true);
  Text1.move(2100, 1260, 1950, 315);
  Text1.setPasswordChar("*");
  Text1.setForeColor(ui::Colors::Blue);
  Command3D1.move(2100, 1740, 915, 420);
  Command3D1.setCaption("Открыть");
  Command3D1.setStyle(ui::Button::Style::Threed);
  Command3D2.move(3135, 1740, 915, 420);
  Command3D2.setCaption("Выход");
  Command3D2.setStyle(ui::Button::Style::Threed);
  Label5.move(120, 2280, 3930, 240);
  Label5.setCaption("Расположение базы:");
  Label3.move(120, 2550, 3930, 480);
  Label3.setAlignment(ui::Align::Centre);
  Label3.setWordWrap(true);
  forms::applyDialogFont(*this);
  for (int i : {1, 3}) Label1[i].setFontSize(24);

  Load = [this] { loadWindow(); };
  // The user chosen as the window loaded could not take the focus then (the window was
  // not shown yet): the password is typed at once.
  Activate = [this] {
    if (userChosen_ && Text1.visible()) forms::tryFocus(Text1);
  };
  lstBaza.Click = [this] { ZagrBaza(); };
  Combo1.Click = [this] { chooseUser(); };
  Command3D1.Click = [this] { ProwParol(); };
  Command3D2.Click = [] { ui::app().end(); };
  // The window sees every key first: Enter logs in (once), Esc ends the program.
  KeyDown = [this](int& key, int) {
    if (key == ui::Key::Enter) {
      key = 0;
      ProwParol();
    } else if (key == ui::Key::Escape) {
      ui::app().end();
    }
  };
  KeyPress = [](int& k) {
    if (k == 13 || k == 27) k = 0;
  };
}

void Parol::loadWindow() {
  CenterForm(*this);
  fillBases();
  // No database to show (the list of databases is damaged or holds none that is in
  // use): the user chooses one in the database list.
  if (lstBaza.listCount() == 0 && showDatabaseList()) fillBases();
  for (int i = 0; i < lstBaza.listCount(); ++i) {
    if (lstBaza.itemData(i) == TekBaza) {
      lstBaza.setListIndex(i);
      break;
    }
  }
}

void Parol::fillBases() {
  Globals& s = g();
  lstBaza.clear();
  TekBaza = 0;
  bool made = false;
  bases = forms::readBazaList(s.PathBaza, made);
  KolBaz = static_cast<int>(bases.size()) - 1;
  for (int n = 1; n <= KolBaz; ++n) {
    const rec::BazaPath& b = bases[n];
    if (b.Kod < 1) continue;
    lstBaza.addItem(base::trim(b.Naz));
    lstBaza.setItemData(lstBaza.newIndex(), n);
    if (made || base::equalNoCase(base::trim(b.Path), s.PathBaza)) {
      TekBaza = n;
      if (!made) s.PathBaza = base::trim(b.Path);
    }
  }
}

bool Parol::loadUsers() {
  users.clear();
  std::vector<rec::Polzovatel> records;
  try {
    records = readUsers(g().PathBaza);
  } catch (const base::VbError& e) {
    ui::msgBox("Не удается прочитать файл пользователей " + userFile() + " (" +
                   base::errorText(e.number()) + "). Вход в программу невозможен. Обратитесь к администратору.",
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return false;
  }
  users.assign(records.size() + 1, rec::Polzovatel{});
  for (std::size_t n = 1; n <= records.size(); ++n) {
    users[n] = records[n - 1];
    if (users[n].Kod > 0) {
      Combo1.addItem(userName(users[n]));
      Combo1.setItemData(Combo1.newIndex(), static_cast<std::int32_t>(n));
    }
  }
  return true;
}

void Parol::ZagrBaza() {
  Globals& s = g();
  const int line = lstBaza.listIndex();
  if (line < 0) return;
  const int n = lstBaza.itemData(line);
  if (n < 1 || n >= static_cast<int>(bases.size())) return;
  // A new database: no user is chosen until one of its own list is.
  userChosen_ = false;
  s.TekUser = rec::Polzovatel{};
  TekBaza = n;
  s.PathBaza = base::trim(bases[n].Path);
  bool administratorAsked = false;
  for (;;) {
    Combo1.clear();
    Label3.setCaption(folderShown(Label3, s.PathBaza));
    if (TestPath(s.PathBaza) == 0) {
      ui::app().doEvents();
      // The next start opens the database last chosen here; when Baza.set cannot say so,
      // the user is told (this run works on the chosen one all the same).
      if (!forms::writeBazaSet(s.PathBaza)) forms::warnBazaSetNotWritten();
    } else {
      ui::msgBox("Не удется найти компьютер или сетевое имя. Проверьте правильность набора и повторите попытку.",
                 ui::Buttons::Ok, ui::Icon::Error, "Ошибка при подключении к " + s.PathBaza);
      const bool confirmed = showDatabaseList();
      if (confirmed) continue;
      return;
    }
    if (!loadUsers()) return;
    if (Combo1.listCount() > 0) {
      Combo1.setListIndex(0);
      return;
    }
    // No user yet: the users window creates the administrator as it loads (or ends
    // the program). Only for a file that is missing or empty: one that holds bytes but
    // no user is damaged, and no new administrator is offered over it. Asked once; a
    // failed write leaves the list empty.
    if (!usersMayBeCreated(s.PathBaza)) {
      warnNoUsers(s.PathBaza);
      return;
    }
    if (administratorAsked) return;
    administratorAsked = true;
    ui::form<User1>();
    ui::unload<User1>();
  }
}

void Parol::chooseUser() {
  const int i = Combo1.listIndex();
  if (i < 0) return;
  const int kod = Combo1.itemData(i);
  if (kod < 1 || kod >= static_cast<int>(users.size())) return;
  g().TekUser = users[static_cast<std::size_t>(kod)];
  userChosen_ = true;
  if (Text1.visible()) forms::tryFocus(Text1);
}

void Parol::ProwParol() {
  Globals& s = g();
  if (!userChosen_ || Combo1.listIndex() < 0) {
    ui::app().beep();
    forms::tryFocus(Combo1);
    return;
  }
  // The check of the password takes a noticeable moment: the hourglass shows from the
  // click, and stays on a login until the main window is up.
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const std::string typed = base::trim(Text1.text());
  const std::int16_t kod = static_cast<std::int16_t>(Combo1.itemData(Combo1.listIndex()));
  // A password file that cannot check this user's password is named; the try does not
  // count as a wrong password.
  if (const std::string damaged = damagedPasswordFile(s.PathBaza, kod, s.TekUser); !damaged.empty()) {
    ui::app().setMousePointer(ui::Pointer::Default);
    warnDamagedPasswords(damaged);
    Text1.setText("");
    forms::tryFocus(Text1);
    return;
  }
  bool accepted = false;
  try {
    accepted = checkPassword(s.PathBaza, kod, s.TekUser, typed);
  } catch (const base::VbError&) {
    accepted = false;
  }
  if (accepted) {
    if (kod >= 1 && kod < static_cast<int>(users.size())) users[static_cast<std::size_t>(kod)] = s.TekUser;
    s.UserKlass = userName(s.TekUser) == kAdminName ? 1 : 2;
    unload();
    return;
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  ++failures;
  ui::app().beep();
  forms::tryFocus(Text1);
  if (failures >= 16) ui::app().end();
  Text1.setText("");
}

}  // namespace core

#include "shell/mdi_form1.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "certificates/spr_sert.h"
#include "core/connect.h"
#include "core/forms/baza_connect.h"
#include "core/forms/common.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/oper_windows.h"
#include "core/period.h"
#include "core/shared.h"
#include "goods/sprtow.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "shell/backup.h"
#include "shell/common.h"
#include "shell/curs.h"
#include "shell/icons.h"
#include "shell/rekvisit.h"
#include "shell/sklad_nam.h"

namespace shell {
namespace {

// A time of day "h:mm" or "h:mm:ss" as a fraction of a day.
std::optional<double> parseTime(std::string_view t) {
  int parts[3] = {0, 0, 0};
  int count = 0, digits = 0;
  for (char c : t) {
    if (c == ':') {
      if (digits == 0 || ++count > 2) return std::nullopt;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 2) return std::nullopt;
      parts[count] = parts[count] * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  if (count == 0 || digits == 0) return std::nullopt;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return base::timeSerial(parts[0], parts[1], parts[2]);
}

bool anyGranted(const auto& flags) {
  for (const auto& f : flags)
    if (f.isTrue()) return true;
  return false;
}

const rec::Rekvisit& mainFirm() {
  auto& f = core::g().FirmRekw;
  if (f.size() < 3) f.resize(3);
  return f[1];
}

}  // namespace

std::optional<double> parseAlarmTime(std::string_view text) {
  std::vector<std::string> tokens;
  std::string cur;
  for (char c : text) {
    if (c == ' ') {
      if (!cur.empty()) tokens.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) tokens.push_back(std::move(cur));
  if (tokens.size() == 1) {
    if (tokens[0].find(':') != std::string::npos) return parseTime(tokens[0]);
    return base::parseDate(tokens[0]);
  }
  if (tokens.size() == 2) {
    const auto d = base::parseDate(tokens[0]);
    const auto t = parseTime(tokens[1]);
    if (d && t) return *d + *t;
  }
  return std::nullopt;
}

std::string MDIForm1::mainCaption(int firm) { return core::forms::mainCaption(firm); }

MDIForm1::MDIForm1() : ui::MdiForm("MDIForm1") {
  setClientSize(12060, 825);

  Panel3D2.setAlign(ui::Panel::AlignMode::Top);
  Panel3D2.setHeight(615);
  Panel3D2.setCaption("");
  const std::pair<ui::Button*, ui::Twips> buttons[] = {{&cmdRekv, 60}, {&cmdProdav, 540}, {&cmdViev, 1020}, {&cmdEnd, 11400}};
  for (const auto& [b, x] : buttons) {
    b->move(x, 60, 495, 495);
    b->setStyle(ui::Button::Style::Picture);
  }
  for (ui::Label* l : {&panData, &Panel3D3, &panKurs}) {
    l->setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    l->setAlignment(ui::Align::Centre);
  }
  panData.move(4140, 180, 1035, 255);
  Panel3D3.move(5160, 180, 735, 255);
  panKurs.move(6420, 180, 1035, 255);
  Help1.setAlign(ui::Panel::AlignMode::Top);
  Help1.setHeight(210);
  Help1.setBevel(2);
  Help1.setAlignment(ui::Align::Left);
  Timer1.setInterval(1000);
  mnuMDI.setVisible(false);
  mnuUser.setVisible(false);
  // The analysis hub is available once the program has handed it over.
  cmdViev.setEnabled(static_cast<bool>(core::analysisHub().show));

  hint(cmdRekv, "Справочники и настройки");
  hint(cmdProdav, "Хозяйственные операции");
  hint(cmdViev, "Просмотр и анализ хозяйственных операций, документов, финансовых результатов...");
  hint(cmdEnd, "Выход из программы");
  hint(panData, "Текущая дата");
  hint(Panel3D3, "Текущее время, установка будильника");
  hint(panKurs, "Установка нового курса валюты");
  Panel3D2.MouseMove = [this](int, int, ui::Twips, ui::Twips) { Help1.setCaption(base::trim(mainFirm().Naz)); };

  Load = [this] { onLoad(); };
  Activate = [this] { onActivate(); };
  Resize = [this] { cmdEnd.setLeft(width() - (cmdEnd.width() + 200)); };
  QueryUnload = [this](bool& cancel, ui::CloseReason reason) {
    if (reason == ui::CloseReason::Code) return;
    cancel = true;
    exitQuestion();
  };
  cmdRekv.Click = [this] { popupMenu(mnuMDI); };
  // The two hubs; only one of them is open at a time.
  cmdProdav.Click = [this] {
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
    trySilently([this] { sizeForHub(); });
    trySilently([] {
      if (core::analysisHub().unload) core::analysisHub().unload();
    });
    trySilently([] { ui::form<operations::XozOper>().show(); });
    trySilently([this] { sizeForHub(); });
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  };
  cmdViev.Click = [this] {
    if (!core::analysisHub().show) return;
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
    trySilently([this] { sizeForHub(); });
    trySilently([] { ui::unload<operations::XozOper>(); });
    trySilently([] { core::analysisHub().show(); });
    trySilently([this] { sizeForHub(); });
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  };
  cmdEnd.Click = [this] { exitQuestion(); };
  Panel3D3.Click = [this] { setAlarm(); };
  panKurs.Click = [] { ui::form<FrmVievCurs>().showModal(); };
  Timer1.Tick = [this] { tick(); };

  mnuSprTow.Click = [] { goods::showSprTow(); };
  mnuSert.Click = [] { certificates::showSprSert(); };
  mnuOtd.Click = [] { ui::form<SkladNam>().showModal(); };
  mnuRekw.Click = [] { ui::form<FrmRekvisit>().showModal(); };
  mnuUser.Click = [] {
    ui::form<core::User1>().showModal();
    ui::unload<core::User1>();
  };
  mnuPath.Click = [this] {
    // The database of this run stays while it runs: a database chosen in the list is
    // the next start's, and the program ends as at the exit.
    if (core::showDatabaseList(core::DatabaseListUse::NextStart)) endProgram();
  };
  mnuCopy.Click = [] { ui::form<FileCopyReserv>().showModal(); };
  mnuAbout.Click = [] { ui::form<About>().showModal(); };
}

void MDIForm1::sizeForHub() {
  if (windowState() != ui::WindowState::Normal) return;
  // The hub shown in the client area below the toolbar and the status line must fit
  // whole; a size the user gave the window that is larger already stays.
  const ui::Rect area = clientArea();
  ui::Twips needW = 0, needH = 0;
  for (const ui::Form* f : ui::app().loadedForms()) {
    if (!f->mdiChild() || !f->isShown() || f->windowState() != ui::WindowState::Normal) continue;
    needW = std::max(needW, std::max<ui::Twips>(0, f->left()) + f->width());
    needH = std::max(needH, std::max<ui::Twips>(0, f->top()) + f->height());
  }
  const ui::Twips w = std::max({width(), kHubWidth, needW + (width() - area.width)});
  const ui::Twips h = std::max({height(), kHubHeight, needH + (height() - area.height)});
  if (w == width() && h == height()) return;  // the window stays where the user put it
  // A window that grows stays where it is, drawn back only as far as it must to keep
  // on the screen.
  const ui::Twips x = std::max<ui::Twips>(0, std::min(left(), ui::app().screenWidth() - w));
  const ui::Twips y = std::max<ui::Twips>(0, std::min(top(), ui::app().screenHeight() - h));
  move(x, y, w, h);
}

void MDIForm1::hint(ui::Control& c, std::string text) {
  c.MouseMove = [this, t = std::move(text)](int, int, ui::Twips, ui::Twips) { Help1.setCaption(t); };
}

void MDIForm1::onLoad() {
  auto& s = core::g();
  move(0, 0);
  AlarmTime.reset();
  AlarmRung = false;
  trySilently([] { core::TestRazdel(); });

  // Steps that fail are passed over silently up to the period opening.
  if (s.TekFirm == 0) s.TekFirm = 1;
  if (s.PathApp.empty()) s.PathApp = core::programFolder();
  ui::app().setTitle(ui::app().title() + " " + s.PathApp);
  if (s.UserKlass == 1) mnuUser.setVisible(true);
  s.TekDen = static_cast<std::int16_t>(base::day(s.WorkDate));
  s.PathMes = core::monthFolderOf(base::month(s.WorkDate), base::year(s.WorkDate));

  // The firms' requisites; a record never written gets the defaults, and the window for
  // the user to fill them in.
  const bool defaults = loadRequisites();
  if (defaults) trySilently([] { ui::form<FrmRekvisit>().showModal(); });

  const std::optional<core::Notice> rateMoved = core::OpenPeriod();
  ui::app().setMousePointer(ui::Pointer::Default);
  if (rateMoved) core::show(*rateMoved);
  trySilently([&] {
    const std::string stat = core::statFolder();
    if (core::TestPath(stat) != 0) fs::makeDirectory(stat);
  });

  // From here a step that fails sounds a beep and the load goes on.
  takeCurrentRate();
  panKurs.setCaption(moneyText(s.TekKurs.Kurs));

  const std::string yy = base::right(std::to_string(base::year(s.WorkDate)), 2);
  s.PathGrup = core::grupFile(yy);
  s.PathTowar = core::towarFile(yy);
  s.PathKateg = core::katFile(yy);
  s.PathPost = core::postFile(yy);
  s.PathKli = core::klientFile(yy);
  s.PathKliSta = core::kliStaFile();
  s.PathPosSta = core::posStaFile();
  s.PathTowSert = core::towSertFile();

  // A warehouse file that cannot be read is told; any other failure sounds.
  tryOrBeep([] {
    try {
      loadWarehouses();
    } catch (const fs::Unreadable& e) {
      core::forms::tellUnreadable(e);
    }
  });

  panData.setCaption(base::formatDate(s.WorkDate, "dd-mm-yyyy"));
  if (base::clock().today() != std::floor(s.WorkDate)) panData.setForeColor(ui::rgb(255, 0, 0));
  setCaption(mainCaption());

  const auto& u = s.TekUser;
  cmdViev.setVisible(anyGranted(u.PrTow) || anyGranted(u.PrDoc) || anyGranted(u.PrOtc));
  panKurs.setEnabled(u.DOper[1].isTrue());
  ui::app().setMousePointer(ui::Pointer::Default);

  cmdRekv.setPicture(toolbarPicture("rekv"));
  cmdProdav.setPicture(toolbarPicture("prodav"));
  cmdViev.setPicture(toolbarPicture("viev"));
  cmdEnd.setPicture(toolbarPicture("end"));

  // The automatic backup of this workstation.
  tryOrBeep([&] {
    bool exists = false;
    s.NastrCopy = readBackupSettings(&exists);
    if (exists && s.NastrCopy.Avto == 1) CopyBaza(s.PathBaza, backupTarget(s.NastrCopy));
  });
}

void MDIForm1::onActivate() {
  Panel3D3.setCaption(base::longTime(base::clock().now()));
  Help1.setCaption(base::trim(mainFirm().Naz));
  core::forms::checkWorkDate();
}

void MDIForm1::tick() {
  const double now = base::clock().now();
  if (Panel3D3.caption() == base::longTime(now)) return;
  // Compared in whole seconds, so a clock value a hair below a full second still
  // counts as that second.
  const long long timeOfDay = std::llround((now - std::floor(now)) * 86400.0);
  const long long alarm = AlarmTime ? std::llround(*AlarmTime * 86400.0) : 0;
  if (AlarmTime && !AlarmRung && timeOfDay >= alarm) {
    // The flag goes up before the message, so ticks while it is open do not ring again.
    AlarmRung = true;
    ui::app().beep();
    ui::msgBox("Время " + base::formatDate(now, "hh:mm"), ui::Buttons::Ok, ui::Icon::Warning, "Будильник");
  } else if (AlarmTime && timeOfDay < alarm) {
    AlarmRung = false;
  }
  Panel3D3.setCaption(base::formatDate(now, "hh:mm:ss"));
}

void MDIForm1::setAlarm() {
  const std::string reply = core::WwodText(
      "Установка будильника", std::string("Введите время подачи сигнала.") + "\r" + "Формат ввода - ЧЧ:ММ", "", 0, 0);
  if (base::trim(reply) == "..") return;
  if (const auto t = parseAlarmTime(base::trim(reply))) {
    AlarmTime = *t;
    return;
  }
  ui::msgBox("Неверный формат времени!", ui::Buttons::Ok, ui::Icon::Warning, "Будильник");
}

void MDIForm1::exitQuestion() {
  if (ui::msgBox("Закончить работу с программой?", ui::Buttons::OkCancel, ui::Icon::Question, "ТРЕМО ''Ванторел''") !=
      ui::MsgResult::Ok)
    return;
  endProgram();
}

void MDIForm1::endProgram() {
  // No document window is open at the end: a reservation journal still in place holds
  // what no document holds. It is given back and settled here, so that the next start
  // does not take this end for a crash; one that cannot be is the next start's.
  trySilently([] { core::SettleWremAtEnd(); });
  // Period.dat keeps the other workstations out while this run works in an earlier
  // period; only the run that made it takes it away. It lies in the database folder: it
  // is taken away under the posting lock. When the user gives up waiting for the lock, it
  // is left, as after a run that stopped, and the next start says how to remove it.
  if (core::g().PeriodCreated) {
    trySilently([] {
      storeInFrame({}, [] {
        const std::string p = core::periodFile();
        if (fs::exists(p)) fs::removeFile(p);
      });
    });
  }
  ui::app().end();
}

// ---- About ----

About::About() : ui::Form("About") {
  setCaption("Автор ТРЕМО \"Ванторел\"");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  // The picture and the text panel under it fill the window: its client area is made
  // to hold both whole (a window 3450 × 4320 outside would cut the panel's line).
  setClientSize(3435, 3555 + 675);
  setBackColor(ui::Colors::ButtonFace);
  Picture1.move(0, 0, 3435, 3555);
  Picture1.setBorderStyle(0);
  SSPanel1.move(0, 3555, 3435, 675);
  SSPanel1.setCaption("Учет торговой фирмы");
  applyDialogFont(*this);
  Load = [this] {
    centre();
    draw();
  };
}

void About::draw() {
  auto& c = Picture1.canvas();
  c.clear();
  c.setForeColor(ui::rgb(0, 0, 128));
  c.box(240, 240, 3195, 3315);
  c.box(360, 360, 3075, 3195);
  ui::Font big;
  big.name = "Times New Roman";
  big.size = 20;
  big.bold = true;
  c.setFont(big);
  const std::string name = "Ванторел";
  c.setCurrentX((3435 - c.textWidth(name)) / 2);
  c.setCurrentY(1320);
  c.print(name);
  for (int i = 0; i < 5; ++i) {
    const ui::Twips h = 300 + 250 * i;
    c.setForeColor(ui::rgb(32 + 40 * i, 96, 160));
    c.box(720 + 400 * i, 2880 - h / 2, 1020 + 400 * i, 2880, true);
  }
}

void showMainWindow() { ui::form<MDIForm1>().show(); }

}  // namespace shell

// Every window of the start-up, the main window and the goods catalogue rendered by the
// Qt window system: no caption is wider or taller than its control, and none is drawn
// under another control. Panels and frames shown only now and then (behind another
// panel, hidden, beyond the edge of a narrow window) are brought into view and checked
// too, as are buttons shown only in some states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "goods/findpost.h"
#include "goods/sprtow.h"
#include "goods/wwodtow.h"
#include "goods/wwodtow2.h"
#include "goods/wybtowar.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/ui/qt/qt_ui.h"
#include "shell/backup.h"
#include "shell/curs.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "shell/sklad_nam.h"
#include "tests/fixtures/db.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool isAncestor(const ui::Control* a, const ui::Control* c) {
  for (const ui::Control* p = c->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// True when `d` is drawn in front of `c`: inside it, or in front at the level where
// their containers part (a window in front of a lightweight control whatever the order).
bool inFrontOf(const ui::Control* d, const ui::Control* c) {
  if (isAncestor(c, d)) return true;
  for (const ui::Control* cb = c; cb->parent(); cb = cb->parent()) {
    const ui::Container* a = cb->parent();
    const ui::Control* db = d;
    while (db->parent() && db->parent() != a) db = db->parent();
    if (db->parent() != a) continue;  // not under this container
    if (!ui::isWindowed(cb->kind())) return ui::isWindowed(db->kind());
    const auto& kids = a->children();
    return std::find(kids.begin(), kids.end(), db) > std::find(kids.begin(), kids.end(), cb);
  }
  return false;
}

// Where a caption's text is drawn inside its widget, and whether it fits there.
struct Caption {
  QString text;
  QRect room;  // where the control can draw it (widget coordinates)
  QRect drawn; // the text's own rectangle (widget coordinates)
};

QRect windowRect(QWidget* w, const QRect& r) {
  return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

// The caption of `c` as its widget draws it; nullopt when it shows none.
std::optional<Caption> captionOf(const ui::Control& c) {
  QWidget* w = ui::qt::widgetOf(c);
  if (!w) return std::nullopt;
  Caption cap;
  switch (c.kind()) {
    case ui::Kind::Label: {
      auto* l = static_cast<QLabel*>(w);
      cap.text = l->text();
      cap.room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
      if (l->frameWidth() > 0 && l->indent() < 0) {
        const int indent = QFontMetrics(l->font()).horizontalAdvance(QLatin1Char('x')) / 2;
        if (l->alignment() & Qt::AlignLeft) cap.room.adjust(indent, 0, 0, 0);
        if (l->alignment() & Qt::AlignRight) cap.room.adjust(0, 0, -indent, 0);
      }
      const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
      cap.drawn = QFontMetrics(l->font()).boundingRect(cap.room, flags, cap.text);
      break;
    }
    case ui::Kind::Panel: {
      auto* l = qobject_cast<QLabel*>(ui::qt::captionOf(c));
      if (!l) return std::nullopt;
      cap.text = l->text();
      const QRect inLabel = l->contentsRect();
      const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect br = QFontMetrics(l->font()).boundingRect(inLabel, flags, cap.text);
      // In the panel's coordinates.
      cap.room = QRect(l->mapTo(w, inLabel.topLeft()), inLabel.size());
      cap.drawn = QRect(l->mapTo(w, br.topLeft()), br.size());
      break;
    }
    case ui::Kind::Button: {
      auto* b = static_cast<QPushButton*>(w);
      cap.text = b->text();
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      opt.rect = b->rect();
      cap.room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
      cap.drawn = QFontMetrics(b->font()).boundingRect(cap.room, Qt::AlignCenter, cap.text);
      break;
    }
    case ui::Kind::CheckBox:
    case ui::Kind::OptionButton: {
      // The caption wraps beside the indicator when the control is tall enough.
      auto* b = static_cast<QAbstractButton*>(w);
      cap.text = b->text();
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = cap.text;
      opt.rect = b->rect();
      const bool check = c.kind() == ui::Kind::CheckBox;
      cap.room = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                            &opt, b);
      cap.drawn = QFontMetrics(b->font()).boundingRect(cap.room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                                       cap.text);
      break;
    }
    case ui::Kind::Frame: {
      auto* g = static_cast<QGroupBox*>(w);
      cap.text = g->title();
      QStyleOptionGroupBox opt;
      opt.initFrom(g);
      opt.text = g->title();
      opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      opt.textAlignment = g->alignment();
      opt.lineWidth = 1;
      opt.rect = g->rect();
      cap.drawn = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
      cap.room = g->rect();
      break;
    }
    default: return std::nullopt;
  }
  if (cap.text.trimmed().isEmpty()) return std::nullopt;
  return cap;
}

// What is wrong with the caption of `c` as the window shows it now ("" when nothing).
std::string captionFault(const ui::Form& f, const ui::Control& c) {
  if (!c.effectiveVisible()) return {};
  const auto cap = captionOf(c);
  if (!cap) return {};
  const std::string who = f.name() + "." + c.fullName() + " \"" + cap->text.toStdString() + "\"";
  QWidget* w = ui::qt::widgetOf(c);
  if (!c.inSight()) {
    // A label whose container is seen but which lies behind a window of it.
    if (c.kind() == ui::Kind::Label && c.parent() && c.parent()->inSight() && !c.outOfView())
      if (const ui::Control* by = c.coveredBy()) return who + ": hidden behind " + by->fullName();
    return {};
  }
  const QRect& drawn = cap->drawn;
  if (drawn.width() > cap->room.width() || drawn.height() > cap->room.height() || drawn.left() < cap->room.left() ||
      drawn.right() > cap->room.right())
    return who + ": needs " + std::to_string(drawn.width()) + "×" + std::to_string(drawn.height()) + " px (" +
           std::to_string(QFontMetrics(w->font()).horizontalAdvance(cap->text)) + " px on one line), has " +
           std::to_string(cap->room.width()) + "×" + std::to_string(cap->room.height());
  // Cut off by a container it sticks out of.
  const QRect text = windowRect(w, drawn.intersected(cap->room));
  for (const ui::Control* p = c.parent(); p && p->parent(); p = p->parent()) {
    QWidget* pw = ui::qt::widgetOf(*p);
    if (!pw) continue;
    const QRect inside = windowRect(pw, pw->rect());
    if (!inside.contains(text)) return who + ": cut off by " + p->fullName();
  }
  if (QWidget* client = ui::qt::clientOf(f); client && !windowRect(client, client->rect()).contains(text))
    return who + ": cut off by the window's edge";
  // Drawn under (or over) another control: a window in front of it, or a child of
  // its own (a panel's or frame's caption).
  for (const ui::Control* d : f.descendants()) {
    if (d == &c || !ui::isWindowed(d->kind()) || !inFrontOf(d, &c) || !d->effectiveVisible() || !d->inSight()) continue;
    if (d->kind() == ui::Kind::Timer || d->kind() == ui::Kind::Menu) continue;
    QWidget* dw = ui::qt::widgetOf(*d);
    if (!dw || !dw->isVisible()) continue;
    const QRect r = windowRect(dw, dw->rect());
    if (r.intersects(text.adjusted(1, 1, -1, -1))) return who + ": drawn under " + d->fullName();
  }
  // And on the screen: the widget that paints the text is not obscured there.
  QWidget* painter = c.kind() == ui::Kind::Panel ? ui::qt::captionOf(c) : w;
  const QRect own(painter->mapFrom(painter->window(), text.topLeft()), text.size());
  const QRegion hidden = QRegion(own.adjusted(1, 1, -1, -1)) - painter->visibleRegion();
  if (!hidden.isEmpty()) return who + ": obscured on the screen";
  return {};
}

// The faults of the captions of `part` (the whole window when null) and its controls.
std::vector<std::string> captionFaults(const ui::Form& f, const ui::Control* part = nullptr) {
  ui::qt::flush();
  std::vector<std::string> out;
  for (const ui::Control* c : f.descendants()) {
    if (part && c != part && !isAncestor(part, c)) continue;
    std::string why = captionFault(f, *c);
    if (!why.empty()) out.push_back(why);
  }
  return out;
}

// Labels that carry values between windows and are never shown.
bool neverShown(const ui::Control& c) {
  static const std::set<std::string> names = {"FrmWwod1.Label2", "FrmWwod1.Label3", "frmWwod1.Label2",
                                              "frmWwod1.Label3"};
  return names.count(c.form().name() + "." + c.fullName()) > 0;
}

// Every caption of `f` in the states its parts are shown in: as it is now, then each
// container kept behind another, hidden or cut off brought into view on its own, then
// each hidden captioned control shown on its own.
std::vector<std::string> allCaptionFaults(ui::Form& f) {
  std::vector<std::string> out = captionFaults(f);
  auto add = [&](const std::vector<std::string>& v) {
    for (const auto& s : v)
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  const auto all = f.descendants();
  for (ui::Control* c : all) {
    const bool container = c->kind() == ui::Kind::Panel || c->kind() == ui::Kind::Frame ||
                           c->kind() == ui::Kind::PictureBox;
    if (!container || (c->visible() && c->inSight())) continue;
    if (c->parent() && !c->parent()->effectiveVisible()) continue;
    const bool wasVisible = c->visible();
    c->setVisible(true);
    c->zorder(0);
    if (c->inSight()) {
      add(captionFaults(f, c));
      // VANTOREL_SHOT_DIR: a picture of each state for a person to look at.
      if (const char* dir = std::getenv("VANTOREL_SHOT_DIR"))
        if (QWidget* w = ui::qt::widgetOf(f))
          w->grab().save(QString::fromUtf8(dir) + "/" + qs(f.name() + "_" + c->fullName()) + ".png");
    }
    c->zorder(1);
    c->setVisible(wasVisible);
  }
  for (ui::Control* c : all) {
    if (c->visible() || neverShown(*c)) continue;
    const ui::Kind k = c->kind();
    if (k != ui::Kind::Label && k != ui::Kind::Button && k != ui::Kind::CheckBox && k != ui::Kind::OptionButton)
      continue;
    if (c->parent() && !c->parent()->effectiveVisible()) continue;
    c->setVisible(true);
    ui::qt::flush();
    const std::string why = captionFault(f, *c);
    if (!why.empty()) add({why});
    c->setVisible(false);
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

// A message box or input box that comes up unasked would wait for ever: it is noted
// and closed.
class BoxWatch {
 public:
  BoxWatch() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
          seen.push_back(box->text().toStdString());
          box->reject();
        } else if (auto* d = qobject_cast<QDialog*>(m)) {
          seen.push_back(d->windowTitle().toStdString());
          d->reject();
        }
      }
    });
    timer_.start();
  }
  std::vector<std::string> seen;

 private:
  QTimer timer_;
};

class CaptionsQt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_qt_test";
    static char* argv[] = {name, nullptr};
    ui::qt::install(argc, argv);
  }
  static void TearDownTestSuite() { ui::qt::shutdown(); }

  void SetUp() override {
    const double today = base::clock().today();
    db.connect(today);
    db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
    rec::Kurs k;
    k.Data = today;
    k.Kurs = fixtures::money(92.5);
    db.put<rec::Kurs>("\\Curs.dat", {k});
    core::g().TekKurs = k;
    rec::SprNaz otd;
    otd.Kod = 1;
    otd.Naz = "Центральный";
    db.put<rec::SprNaz>("\\Otd.dat", {otd});
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    db.put<rec::SprNaz>("\\EdIzm.dat", {sht});
    rec::Polzovatel admin;
    admin.Kod = 1;
    core::setUserName(admin, "Администратор");
    db.put<rec::Polzovatel>("\\User2.dat", {admin});
    fixtures::Db::writeText(db.appPath("Baza.set"), {db.baza()});
    core::g().TekUser = admin;
    core::g().UserKlass = 1;
    for (auto& r : core::g().TekUser.TOper) r = true;

    char yy[8];
    std::snprintf(yy, sizeof yy, "%02d", base::year(today) % 100);
    rec::TowGrup g;
    g.Kod = 1;
    g.Naz = "Напитки";
    rec::TowKat kat;
    kat.Kod = 1;
    kat.Grup = 1;
    kat.Naz = "Вино";
    rec::Towar t;
    t.Kod = 1;
    t.Kat = 1;
    t.EdIzm = 1;
    t.Naz = "Красное сухое";
    t.ZenOtp = fixtures::money(100);
    rec::Towar pie = t;
    pie.Kod = 2;
    pie.Naz = "Пирог";
    pie.Sost = true;  // opens the card widened, with its composition frame
    db.put<rec::TowGrup>(std::string("\\Grup.") + yy, {g});
    db.put<rec::TowKat>(std::string("\\Kateg.") + yy, {kat});
    db.put<rec::Towar>(std::string("\\Towar6.") + yy, {t, pie});
  }
  void TearDown() override { ui::discardAllForms(); }

  // Shows F (built by `prepare` when given), checks every caption, unloads it.
  template <class F>
  void check(std::function<void(F&)> prepare = {}) {
    BoxWatch watch;
    F& f = ui::form<F>();
    if (prepare) prepare(f);
    if (!f.isLoaded()) {
      ADD_FAILURE() << typeid(F).name() << " unloaded itself";
      return;
    }
    f.show();
    ui::qt::flush();
    QApplication::processEvents();
    const auto faults = allCaptionFaults(f);
    EXPECT_TRUE(faults.empty()) << f.name() << ":" << joined(faults);
    EXPECT_TRUE(watch.seen.empty()) << f.name() << " showed: " << joined(watch.seen);
    if (const char* dir = std::getenv("VANTOREL_SHOT_DIR")) {
      if (QWidget* w = ui::qt::widgetOf(f))
        w->grab().save(QString::fromUtf8(dir) + "/" + qs(f.name()) + ".png");
    }
    ui::unload<F>();
  }

  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(CaptionsQt, StartUpWindows) {
  check<core::Parol>();
  check<core::BazaConnect>();
  check<core::User1>();
  // The input dialog with the longest prompts the start-up asks.
  check<core::FrmWwod1>([](core::FrmWwod1& f) {
    f.setCaption("Ввод новой базы данных");
    f.Label1.setCaption(
        "Внимание! Данную операцию должен выполнять сетевой администратор!\rВведите наименование базы данных:");
  });
  check<core::FrmWwod1>([](core::FrmWwod1& f) {
    f.setCaption("Ввод пароля Администратора");
    f.Label1.setCaption(
        "Внимание! Только администратор может вводить новых пользователей и назначать им пароли и уровни "
        "доступа!\rВведите пароль администратора (позже его можно сменить):");
  });
}

TEST_F(CaptionsQt, MainWindowAndSettings) {
  check<shell::MDIForm1>();
  check<shell::About>();
  check<shell::FrmRekvisit>();
  check<shell::SkladNam>();
  check<shell::FrmVievCurs>();
  check<shell::FileCopyReserv>();
}

TEST_F(CaptionsQt, GoodsCatalogue) {
  check<goods::SprTow>();
  check<goods::WybTowar>();
  goods::kartTowSlots() = {};
  goods::kartTowSlots().labTowCaption = "-1";  // a new item in category 1
  check<goods::WwodTow>();
  goods::kartTowSlots().labTowCaption = "2";  // the composite item: the card widened
  goods::kartTowSlots().labTowTag = "-1";
  check<goods::WwodTow>();
  ui::form<goods::WybTowar>().labTow.setCaption("-1");
  check<goods::WwodTow2>();
  ui::form<goods::WybTowar>().labTow.setCaption("1");
  check<goods::WwodTow2>();
  check<goods::FindPostTowarow>([](goods::FindPostTowarow& f) {
    f.tag = "1";
    f.labTow.setCaption("Вино Красное сухое");
  });
}

}  // namespace

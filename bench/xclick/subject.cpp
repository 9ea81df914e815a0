// The program the click timer clicks in: one window of the benchmarks on screen over its
// database (bench/uiqt/screens.h), opened from a launcher window's button as its user
// opens it, and closed again a while after each click so the next click opens it anew.
//
//   xclick_subject WINDOW [--close-after MS] [--scale N]
//   xclick_subject login | login-month
//
// WINDOW is one of the names listed by `xclick_subject --list`. With --scale N the window
// opens over the growth benchmark's firm of N times a busy firm instead of its own
// database (`xclick_subject --list --scale N` lists the windows that can). Once the launcher is on
// screen the program prints "button X Y", the point of its button on the screen, for
// the click timer (xclick_timer X Y). The window opened closes --close-after ms (default
// 1500) after the click. Not a test and not part of CI.
//
// It starts as the program does: the C library told to keep the tables windows free
// (app/memory.h), the warm-up after the launcher's first paint (XCLICK_NO_WARM_UP=1
// leaves it out).
//
// "login" shows the login window instead, over the stock firm with a user whose password
// is typed in already; its "Открыть" is the button to click, once: the password checked,
// then the main window opened as the program opens it, with the working day already
// stored ("login") or the month before it stored, so that the start opens this month
// ("login-month").
//
// XCLICK_LOG=1 logs what the windows get after each click (EventLog below).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/memory.h"
#include "app/warm_up.h"
#include "bench/uiqt/screens.h"
#include "core/files.h"
#include "core/forms/parol.h"
#include "core/forms/passwords.h"
#include "platform/base/date.h"
#include "platform/fs/text_file.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"

namespace {

class Launcher : public ui::Form {
 public:
  Launcher() : ui::Form("frmLauncher") {
    setCaption("Пуск");
    setClientSize(3000, 1200);
    cmdOpen.setCaption("Открыть");
    cmdOpen.move(300, 300, 2400, 600);
  }
  ui::Button cmdOpen{*this, "cmdOpen"};
};

// With XCLICK_LOG=1 in the environment, what the windows get after each click, on
// standard error, in ms from the click's release: their showing, sizing, activation,
// focus, deferred layouts and calls, and their paints (a paint and a repaint timed
// whole, "end ... after"): where a window's paints after its first come from.
class EventLog : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::MouseButtonRelease) clock_.restart();
    if (!clock_.isValid() || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const char* what = nullptr;
    switch (t) {
      case QEvent::Paint: what = "paint"; break;
      case QEvent::UpdateRequest: what = "repaint"; break;
      case QEvent::Resize: what = "resize"; break;
      case QEvent::Move: what = w->isWindow() ? "move" : nullptr; break;
      case QEvent::Show: what = "show"; break;
      case QEvent::Hide: what = "hide"; break;
      case QEvent::WindowStateChange: what = "state"; break;
      case QEvent::ActivationChange: what = "activation"; break;
      case QEvent::FocusIn: what = "focus in"; break;
      case QEvent::FocusOut: what = "focus out"; break;
      case QEvent::LayoutRequest: what = "layout"; break;
      case QEvent::MetaCall: what = "queued call"; break;
      case QEvent::Timer: what = "timer"; break;
      default: break;
    }
    if (!what) return false;
    const double start = now();
    QRect r;
    if (t == QEvent::Paint) r = static_cast<QPaintEvent*>(e)->rect();
    if (t == QEvent::Resize) r = QRect(QPoint(), static_cast<QResizeEvent*>(e)->size());
    std::fprintf(stderr, "%8.1f %-11s %s/%s [%s] %dx%d+%d+%d\n", start, what, w->metaObject()->className(),
                 w->objectName().toUtf8().constData(), w->window()->windowTitle().left(24).toUtf8().constData(), r.width(),
                 r.height(), r.x(), r.y());
    if ((t != QEvent::Paint && t != QEvent::UpdateRequest) || inRepaint_) return false;
    // Handled here, to log its end.
    inRepaint_ = t == QEvent::UpdateRequest;
    static_cast<QObject*>(w)->event(e);
    inRepaint_ = false;
    std::fprintf(stderr, "%8.1f   end %s after %.1f ms\n", now(), what, now() - start);
    return true;
  }

 private:
  double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
  QElapsedTimer clock_;
  bool inRepaint_ = false;  // the paints inside a repaint are counted in it
};

constexpr char kPassword[] = "пароль-кладовщика";

// The stock firm with user 1 of every right and a password, the working day stored in
// BazaDat.ini, and that day's month folder with its turnover; for `newMonth` the month
// before it, this month's folder not made yet.
struct LoginFirm : bench_qt::Firm {
  explicit LoginFirm(bool newMonth) {
    rec::Polzovatel u;
    u.Kod = 1;
    core::setUserName(u, "Кладовщик");
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) u.prava(k) = true;
    core::storePassword(db.baza(), 1, kPassword, u);
    db.put<rec::Polzovatel>("\\User2.dat", {u});
    double stored = base::clock().today();
    if (newMonth) {
      fixtures::Db::remove(core::g().PathMes);
      stored = base::dateSerial(base::year(stored), base::month(stored), 1) - 1;
    }
    char month[16];
    std::snprintf(month, sizeof month, "%02d%04d", base::month(stored), base::year(stored));
    db.put<rec::Oborot>("\\" + std::string(month) + "\\Dwig.dwg", std::vector<rec::Oborot>(32));
    fs::writeTextLines(core::bazaDatFile(), {std::to_string(static_cast<long>(stored))});
  }
};

// The login window shown modal as the program shows it, the user chosen and the password
// typed; once it is left by "Открыть", the main window.
int login(bool newMonth) {
  core::ScopedGlobals globals;
  LoginFirm firm(newMonth);
  if (!std::getenv("XCLICK_NO_WARM_UP")) app::warmUpAfterFirstPaint();
  QTimer::singleShot(300, [] {
    core::Parol& f = ui::form<core::Parol>();
    f.Text1.setText(kPassword);
    QWidget* b = ui::qt::widgetOf(f.Command3D1);
    const QPoint p = b->mapToGlobal(b->rect().center());
    std::printf("button %d %d\n", p.x(), p.y());
    std::fflush(stdout);
  });
  // As the program starts: the login window modal before the event loop, then the main window.
  core::g().UserKlass = 0;
  ui::form<core::Parol>().showModal();
  ui::unload<core::Parol>();
  if (core::g().UserKlass == 0) return 1;
  shell::showMainWindow();
  return ui::qt::exec();
}

}  // namespace

int main(int argc, char** argv) {
  app::keepFreedTables();  // as the program's start does
  int closeAfter = 1500;
  int scale = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--close-after") {
      closeAfter = std::atoi(argv[i + 1]);
    } else if (option == "--scale" && std::atoi(argv[i + 1]) > 0) {
      scale = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (argc >= 2 && std::string(argv[1]) == "--list") {
    for (const std::string& n : scale > 0 ? bench_qt::grownScreenNames() : bench_qt::screenNames())
      std::printf("%s\n", n.c_str());
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WINDOW [--close-after MS] [--scale N] | --list [--scale N]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  int qtArgc = 1;
  ui::qt::Session session(qtArgc, argv);
  EventLog eventLog;  // XCLICK_LOG=1
  if (std::getenv("XCLICK_LOG")) qApp->installEventFilter(&eventLog);
  if (name == "login" || name == "login-month") return login(name == "login-month");
  std::unique_ptr<bench_qt::Screen> screen = bench_qt::makeScreen(name, scale);
  if (!screen) {
    std::fprintf(stderr, "no window %s%s (see --list)\n", name.c_str(), scale > 0 ? " over a grown firm" : "");
    return 2;
  }
  const bench_qt::Opening& w = screen->opening;
  // A window whose closing discards every form takes the launcher with it: the launcher
  // is shown again, at the same place.
  std::function<void()> showLauncher;
  showLauncher = [&w, closeAfter, &showLauncher] {
    Launcher& launcher = ui::form<Launcher>();
    launcher.cmdOpen.Click = [&w, closeAfter, &showLauncher] {
      QTimer::singleShot(closeAfter, [&w, &showLauncher] {
        w.close();
        bench_qt::settle();
        if (!ui::isLoaded<Launcher>()) showLauncher();
      });
      w.open();
    };
    launcher.show();
    ui::qt::flush();
    // Over every window, the one its opener has open (a maximised stock window under the
    // stock list) and the one it opened, so that its button is always there to click.
    QWidget* lw = ui::qt::widgetOf(launcher);
    if (!(lw->windowFlags() & Qt::WindowStaysOnTopHint)) {
      lw->setWindowFlag(Qt::WindowStaysOnTopHint, true);
      lw->show();
    }
    lw->raise();
  };
  // As the program does: the warm-up once the launcher was painted (XCLICK_NO_WARM_UP=1
  // leaves it out, to time what a first opening costs without it).
  if (!std::getenv("XCLICK_NO_WARM_UP")) app::warmUpAfterFirstPaint();
  showLauncher();
  QTimer::singleShot(300, [] {
    QWidget* b = ui::qt::widgetOf(ui::form<Launcher>().cmdOpen);
    const QPoint p = b->mapToGlobal(b->rect().center());
    std::printf("button %d %d\n", p.x(), p.y());
    std::fflush(stdout);
  });
  return ui::qt::exec();
}

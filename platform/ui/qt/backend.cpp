// The Qt window system of the program: the pointer and the screen, and the program's
// one backend installed, flushed and taken down (qt_ui.h).
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/qt/qt_ui.h"

namespace ui::qt {

using namespace detail;

namespace detail {

void QtBackend::setPointer(Pointer p) {
  const bool wait = p == Pointer::Hourglass, arrow = p == Pointer::Arrow;
  if (wait == waitCursor_ && arrow == arrowCursor_) return;
  const bool had = waitCursor_ || arrowCursor_;
  waitCursor_ = wait;
  arrowCursor_ = arrow;
  if (!wait && !arrow) {
    if (had) QGuiApplication::restoreOverrideCursor();
    return;
  }
  const QCursor cursor(wait ? Qt::WaitCursor : Qt::ArrowCursor);
  if (had)
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}

Size QtBackend::screenSize() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {12000, 9000};
  const QRect g = s->geometry();
  return {twips(g.width()), twips(g.height())};
}

}  // namespace detail

// ---- the program's instance ----

namespace {

struct State {
  std::unique_ptr<QApplication> qapp;
  std::unique_ptr<QtBackend> backend;
  Backend* previous = nullptr;
  bool installed = false;
  ~State() {
    // Reached only when shutdown() was not called: at exit Qt's own globals may be gone
    // already, so the application object is left to the operating system.
    if (installed) app().setBackend(previous);
    static QtBackend* keptBackend = backend.release();
    static QApplication* keptApp = qapp.release();
    (void)keptBackend;
    (void)keptApp;
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void install(int& argc, char** argv) {
  State& s = state();
  if (s.installed) return;
  if (!QApplication::instance()) {
    // The program's loop is the toolkit's own, not GLib's: GLib's loop writes to its
    // wake-up descriptor for every event posted, a system call for each widget made,
    // shown or laid out while a window opens, where the toolkit's loop wakes once a
    // turn. The choice is read as the application object is made; the environment the
    // program's children inherit stays as it was.
    const char* const kNoGlib = "QT_NO_GLIB";
    const char* before = std::getenv(kNoGlib);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv(kNoGlib, "1", 1);
    s.qapp = std::make_unique<QApplication>(argc, argv);
    if (saved)
      ::setenv(kNoGlib, saved->c_str(), 1);
    else
      ::unsetenv(kNoGlib);
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the model decides when the program ends
  // Buttons and boxes in the controls' own default colours take them from the
  // application's palette, which the style gives them (Style::polish, pushColors).
  if (!dynamic_cast<detail::Style*>(QApplication::style())) QApplication::setStyle(new detail::Style);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const double dpi = screen->logicalDotsPerInch();
    if (dpi > 0) gPxPerTwip = dpi / 1440.0;
  }
  if (!s.backend) s.backend = std::make_unique<QtBackend>();
  s.previous = app().hasBackend() ? &app().backend() : nullptr;
  app().setBackend(s.backend.get());
  // What another thread hands over runs in the window system's loop.
  setLater([](std::function<void()> f) {
    if (QCoreApplication* qa = QCoreApplication::instance())
      QMetaObject::invokeMethod(qa, std::move(f), Qt::QueuedConnection);
  });
  s.installed = true;
}

void uninstall() {
  State& s = state();
  if (!s.installed) return;
  setLater({});
  discardAllForms();
  s.backend->flush();
  app().setBackend(s.previous);
  s.installed = false;
  // Widgets waiting for deletion go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool installed() { return state().installed; }

void shutdown() {
  State& s = state();
  uninstall();
  s.backend.reset();
  s.qapp.reset();
}

Backend& backend() { return *state().backend; }

int exec() { return state().backend->exec(); }

void flush() {
  if (state().backend) state().backend->flush();
}

QWidget* widgetOf(const Control& c) { return state().backend ? state().backend->widgetOf(c) : nullptr; }
QWidget* clientOf(const Control& form) { return state().backend ? state().backend->clientOf(form) : nullptr; }
QWidget* captionOf(const Control& panel) { return state().backend ? state().backend->captionOf(panel) : nullptr; }

double pixelsPerTwip() { return gPxPerTwip; }
int toPixels(Twips t) { return px(t); }
Twips toTwips(int p) { return twips(p); }

}  // namespace ui::qt

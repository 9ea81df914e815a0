// The loops the backend runs (modal windows, pop-up menus, DoEvents, the main loop)
// and how a failure inside one is kept and unwinds them all.
#include "platform/ui/qt/qt_backend.h"

#include <QCursor>
#include <QEventLoop>
#include <chrono>

#include "platform/ui/error.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"

namespace ui::qt::detail {

void QtBackend::fail(std::exception_ptr e) {
  std::string message;
  try {
    std::rethrow_exception(e);
  } catch (const base::VbError& err) {
    message = "Ошибка " + std::to_string(err.number()) + ": " + err.what();
  } catch (const std::exception& err) {
    message = std::string("Ошибка: ") + err.what();
  } catch (...) {
    // A program end or a test failure: every loop is left.
    pending_ = e;
    for (Loop* l : loops_) l->quit();
    return;
  }
  // An error no handler caught: the user is told and the program goes on.
  qWarning("%s", message.c_str());
  if (reportingError_) return;
  reportingError_ = true;
  try {
    MsgBoxRequest r;
    r.text = message;
    r.title = app().title();
    r.icon = Icon::Error;
    messageBox(r);
  } catch (...) {
    reportingError_ = false;
    fail(std::current_exception());
    return;
  }
  reportingError_ = false;
}

void QtBackend::rethrowPending() {
  if (!pending_) return;
  std::exception_ptr e = pending_;
  pending_ = nullptr;  // the guard above (if any) takes it again
  std::rethrow_exception(e);
}

void QtBackend::betweenEvents() {
  if (pending_ || app().eventDepth() != 0 || modalDepth_ != 0) return;
  collectUnloadedForms();
  if (mainLoop_ && app().loadedForms().empty()) mainLoop_->quit();
}

// ---- modal loops, boxes, menus ----

void QtBackend::runModal(Form& f) {
  flush();
  Node* n = find(&f);
  if (!n || !n->w) return;
  if (n->w->windowModality() != Qt::ApplicationModal && !n->sub) {
    PushScope push(*this);
    const bool shown = n->w->isVisible();
    if (shown) n->w->hide();
    n->w->setWindowModality(Qt::ApplicationModal);
    if (shown) n->w->show();
  }
  QEventLoop loop;
  Loop l{[&loop] { loop.quit(); }, &f};
  ++modalDepth_;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{modalDepth_};
  runLoop(l, [&] {
    while (!pending_ && f.isLoaded() && f.isShown()) loop.exec();
  });
  if (Node* still = find(&f); still && still->w && !f.isShown()) {
    PushScope push(*this);
    still->w->setWindowModality(Qt::NonModal);
  }
  rethrowPending();
}

Menu* QtBackend::popupMenu(Form& f, Menu& menu, Twips x, Twips y) {
  flush();
  Node* mn = find(&menu);
  if (!mn || !mn->menu) return nullptr;
  QPoint at = QCursor::pos();
  if (x >= 0 && y >= 0)
    if (Node* fn = find(&f); fn && fn->inner) at = fn->inner->mapToGlobal(QPoint(px(x), px(y)));
  QMenu* qm = mn->menu;
  ++popupDepth_;
  QAction* chosen = nullptr;
  Loop l{[qm] {
    if (qm) qm->close();
  }};
  runLoop(l, [&] { chosen = qm->exec(at); });
  --popupDepth_;
  rethrowPending();
  if (!chosen) return nullptr;
  auto it = actions_.find(chosen);
  Menu* m = it == actions_.end() ? nullptr : it->second;
  if (m) {
    if (Node* n = find(m)) pushMenu(*n);  // undo a check mark Qt toggled itself
  }
  return m && m->items().empty() ? m : nullptr;
}

void QtBackend::doEvents() {
  flush();
  // A long piece of work lets the window live every few hundred records, a turn every
  // few dozen microseconds. The program's own posted events (paints, layouts, calls
  // handed over) are sent at every turn; the window system's input and the timers are
  // asked for at most once in kInputLook, which no user can tell from every turn: the
  // asking is a system call even when nothing came.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastInputLook_ < kInputLook) {
    QCoreApplication::sendPostedEvents();
  } else {
    lastInputLook_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  rethrowPending();
}

int QtBackend::exec() {
  flush();
  QEventLoop loop;
  Loop l{[&loop] { loop.quit(); }};
  mainLoop_ = &l;
  struct Reset {
    Loop*& m;
    ~Reset() { m = nullptr; }
  } reset{mainLoop_};
  runLoop(l, [&] {
    while (!pending_ && !app().loadedForms().empty()) loop.exec();
  });
  rethrowPending();
  return 0;
}

}  // namespace ui::qt::detail

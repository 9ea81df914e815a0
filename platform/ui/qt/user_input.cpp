// User input: the keys, clicks, wheel turns and scroll bar actions the widgets get are
// fed into the model (ui/input.h); a window the user moved, resized or closed tells it.
#include "platform/ui/qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/qt/keys.h"

namespace ui::qt::detail {

// ---- user input ----

Control* QtBackend::keyTarget(Control& c) const {
  Form& f = c.form();
  return f.activeControl() ? f.activeControl() : &f;
}

bool QtBackend::onKey(Control& c, QKeyEvent* e) {
  if (!c.form().isLoaded()) return true;
  if (e->type() == QEvent::KeyPress && !keyboardFocus_) {
    keyboardFocus_ = true;
    if (QWidget* w = QApplication::focusWidget()) {
      w->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
      w->update();
    }
  }
  Control* target = keyTarget(c);
  const KeyStroke k = translateKey(*e);
  if (e->type() == QEvent::KeyRelease) {
    if (!e->isAutoRepeat() && (k.keyCode != 0 || k.ch != 0))
      guarded([target, k] { input::keyUp(*target, k.keyCode, k.shift); });
    return true;
  }
  if (k.keyCode == 0 && k.ch == 0) return true;
  guarded([target, k] { input::keyDown(*target, k.keyCode, k.shift, k.ch); });
  if (!alive(target) || pending_) return true;
  // Copying and pasting in a text box: a paste is typed, so the box's key rules apply.
  if (target->kind() == Kind::TextBox && (k.shift & ShiftMask::Ctrl)) {
    auto* t = static_cast<TextBox*>(target);
    if (k.keyCode == 'C' && t->passwordChar().empty() && !t->selText().empty()) {
      QGuiApplication::clipboard()->setText(qs(t->selText()));
    } else if (k.keyCode == 'V') {
      const std::u32string paste = base::toU32(ss(QGuiApplication::clipboard()->text()));
      const input::PasteScope pasting(*t);
      for (char32_t ch : paste) {
        if (ch == U'\n' || ch == U'\r') {
          if (!t->multiLine()) break;
          ch = U'\r';
        }
        if (!alive(target) || pending_ || !t->hasFocus()) break;
        guarded([t, ch] { input::keyStroke(*t, input::keyOfChar(ch), 0, ch); });
      }
    }
  }
  // Lines up and down in a multi-line box move the caret natively; the model learns it.
  if (target->kind() == Kind::TextBox && static_cast<TextBox*>(target)->multiLine() &&
      (k.keyCode == Key::Up || k.keyCode == Key::Down || k.keyCode == Key::PageUp || k.keyCode == Key::PageDown)) {
    if (Node* tn = find(target); tn && tn->w) {
      if (auto* pe = qobject_cast<QPlainTextEdit*>(tn->w.data())) {
        const QTextCursor::MoveOperation op = k.keyCode == Key::Up || k.keyCode == Key::PageUp ? QTextCursor::Up
                                                                                               : QTextCursor::Down;
        pe->moveCursor(op, (k.shift & ShiftMask::Shift) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        syncTextSelection(*target);
      }
    }
  }
  // The drop-down of a combo opens with F4 or Alt+Down, as on the desktop.
  if ((target->kind() == Kind::ComboBox || target->kind() == Kind::DriveList) &&
      (k.keyCode == Key::F4 || (k.keyCode == Key::Down && (k.shift & ShiftMask::Alt)))) {
    if (Node* tn = find(target); tn && tn->w) static_cast<QComboBox*>(tn->w.data())->showPopup();
  }
  return true;
}

void QtBackend::syncTextSelection(Control& c) {
  Node* n = find(&c);
  if (!n || !n->w) return;
  // The widget's anchor and caret, in characters: a drag to the left leaves the caret
  // before the anchor, and Shift and the arrows go on from the caret.
  int anchor = 0, caret = 0;
  auto fromLine = [&anchor, &caret](const QLineEdit* e) {
    const QString& s = e->text();
    caret = toChars(s, e->cursorPosition());
    anchor = caret;
    if (e->hasSelectedText()) {
      const int start = toChars(s, e->selectionStart()), end = toChars(s, e->selectionEnd());
      anchor = caret == start ? end : start;
    }
  };
  auto same = [&anchor, &caret](int selStart, int selLength, bool caretAtStart) {
    const int start = std::min(anchor, caret), length = std::abs(caret - anchor);
    return start == selStart && length == selLength && (length == 0 || caretAtStart == (caret < anchor));
  };
  if (c.kind() == Kind::TextBox) {
    auto& t = static_cast<TextBox&>(c);
    if (auto* e = qobject_cast<QLineEdit*>(n->w.data())) {
      fromLine(e);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n->w.data())) {
      const QTextCursor cur = pe->textCursor();
      anchor = docToModelPos(t.text(), cur.anchor());
      caret = docToModelPos(t.text(), cur.position());
    }
    if (same(t.selStart(), t.selLength(), t.caretAtSelStart())) return;
    guarded([&t, anchor, caret] { t.setSelection(anchor, caret); });
  } else if (c.kind() == Kind::ComboBox) {
    auto& cb = static_cast<ComboBox&>(c);
    auto* q = static_cast<QComboBox*>(n->w.data());
    if (!cb.editable() || !q->lineEdit()) return;
    fromLine(q->lineEdit());
    if (same(cb.selStart(), cb.selLength(), cb.caretAtSelStart())) return;
    guarded([&cb, anchor, caret] { cb.setSelection(anchor, caret); });
  }
}

namespace {

// The length of the selected text of a text box or an editable combo (0 for others).
int selectionLength(const Control& c) {
  if (c.kind() == Kind::TextBox) return static_cast<const TextBox&>(c).selLength();
  if (c.kind() == Kind::ComboBox) return static_cast<const ComboBox&>(c).selLength();
  return 0;
}

}  // namespace

bool QtBackend::onMouse(Control& c, QObject* o, QMouseEvent* e) {
  Node* n = find(&c);
  if (!n || !n->w) return true;
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    keyboardFocus_ = false;
    n->w->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
  }
  // Positions are in twips from the control's own top-left corner.
  QWidget* from = qobject_cast<QWidget*>(o);
  QWidget* base = c.kind() == Kind::Form ? n->inner.data() : n->w.data();
  QPoint local = e->position().toPoint();
  if (from && base && from != base) local = from->mapTo(base->window(), local) - base->mapTo(base->window(), QPoint());
  const Twips x = twips(local.x()), y = twips(local.y());
  const int shift = shiftOf(e->modifiers());
  const int button = e->button() == Qt::LeftButton    ? Mouse::Left
                     : e->button() == Qt::RightButton ? Mouse::Right
                     : e->button() == Qt::MiddleButton ? Mouse::Middle
                                                      : Mouse::None;
  Control* cp = &c;
  const Kind kind = c.kind();
  const bool editable = kind == Kind::TextBox || (kind == Kind::ComboBox && static_cast<ComboBox&>(c).editable());
  const bool native = editable || kind == Kind::ComboBox || kind == Kind::DriveList || kind == Kind::ScrollBar ||
                      kind == Kind::SpinButton;

  // A press that gave a box the focus and left its text selected keeps the selection:
  // neither the press nor a drag of it places the caret (see below).
  const bool keptSelection = selectingPress_ == cp && (e->buttons() & Qt::LeftButton);
  if (e->type() == QEvent::MouseMove) {
    int buttons = 0;
    if (e->buttons() & Qt::LeftButton) buttons |= Mouse::Left;
    if (e->buttons() & Qt::RightButton) buttons |= Mouse::Right;
    if (e->buttons() & Qt::MiddleButton) buttons |= Mouse::Middle;
    guarded([cp, buttons, shift, x, y] { input::mouseMove(*cp, buttons, shift, x, y); });
    return !native || keptSelection;
  }

  // Other buttons than the left one: MouseDown and MouseUp only.
  if (button != Mouse::Left) {
    if (button == Mouse::None) return true;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
      guarded([cp, button, shift, x, y] { input::mouseDown(*cp, button, shift, x, y); });
    else if (e->type() == QEvent::MouseButtonRelease)
      guarded([cp, button, shift, x, y] { input::mouseUp(*cp, button, shift, x, y); });
    return true;
  }

  const bool press = e->type() == QEvent::MouseButtonPress;
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  const bool release = e->type() == QEvent::MouseButtonRelease;

  switch (kind) {
    case Kind::TextBox:
    case Kind::ComboBox:
    case Kind::DriveList:
      if (press || dbl) {
        const bool hadFocus = cp->hasFocus();
        guarded([cp] { input::focus(*cp); });
        pressed_ = cp;
        selectingPress_ = nullptr;
        // A box that selects its text when it takes the focus does so for a click as
        // for Tab: the press that brought the focus is not handed to the widget, which
        // would place the caret at the pointer and drop the selection, so typing
        // replaces the text as after Tab.
        if (press && editable && !hadFocus && alive(cp) && cp->hasFocus() && selectionLength(*cp) > 0) {
          selectingPress_ = cp;
          return true;
        }
      }
      if (release) selectingPress_ = nullptr;
      if (dbl && editable) guarded([cp] {
          if (cp->effectiveEnabled() && cp->effectiveVisible()) cp->raiseDblClick();
        });
      if (release && editable && pressed_ == cp) {
        pressed_ = nullptr;
        QObject* ctx = n->ctx;  // the node may be gone once the Click handler returns
        guarded([cp] { input::click(*cp); });
        // The caret and selection the press and drag made are the model's now.
        if (alive(cp))
          QMetaObject::invokeMethod(
              ctx, [this, cp] { if (alive(cp)) syncTextSelection(*cp); }, Qt::QueuedConnection);
      }
      return !alive(cp) || pending_;  // the widget places the caret, opens the list
    case Kind::ScrollBar:
    case Kind::SpinButton:
      return false;  // their own signals carry the actions
    case Kind::ListBox: {
      auto* view = static_cast<detail::ListView*>(n->w.data());
      const QPoint vp = from == view->viewport() ? e->position().toPoint() : view->viewport()->mapFrom(from, e->position().toPoint());
      const QModelIndex idx = view->indexAt(vp);
      auto* l = static_cast<ListBox*>(cp);
      if (press) {
        if (idx.isValid())
          guarded([l, i = idx.row(), shift] {
            if (i < l->listCount()) input::selectLine(*l, i, shift);
          });
        else
          guarded([l] { input::focus(*l); });
      } else if (dbl && idx.isValid()) {
        guarded([l] {
          if (l->effectiveEnabled() && l->effectiveVisible()) l->raiseDblClick();
        });
      }
      return true;
    }
    case Kind::Grid: {
      QTableView* view = n->table;
      auto* g = static_cast<Grid*>(cp);
      const int head = n->grid ? n->grid->headerRows() : 0;
      int r = -1, col = -1;
      if (from == view->viewport()) {
        const QModelIndex idx = view->indexAt(e->position().toPoint());
        if (idx.isValid()) r = idx.row() + head, col = idx.column();
      } else if (from == view->horizontalHeader()->viewport() || from == view->horizontalHeader()) {
        const int li = view->horizontalHeader()->logicalIndexAt(e->position().toPoint());
        if (li >= 0 && head > 0) r = 0, col = li;
      }
      if (press) {
        pressedRow_ = r, pressedCol_ = col;
        pressed_ = cp;
        pressedDouble_ = false;
        if (r < 0) guarded([g] { input::focus(*g); });
      } else if (dbl) {
        // The first click of a double click already clicked the cell.
        pressed_ = cp;
        pressedDouble_ = true;
        if (r >= 0) guarded([g] {
            if (g->effectiveEnabled() && g->effectiveVisible()) g->raiseDblClick();
          });
      } else if (release && pressed_ == cp) {
        pressed_ = nullptr;
        if (!pressedDouble_ && r >= 0 && r == pressedRow_ && col == pressedCol_)
          guarded([g, r, col] {
            if (r < g->rows() && col < g->cols()) input::gridClick(*g, r, col);
          });
        pressedDouble_ = false;
      }
      return true;
    }
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::OptionButton: {
      // Pressed twice quickly, a button is clicked twice.
      if (press || dbl) {
        pressed_ = cp;
        if (auto* b = qobject_cast<QAbstractButton*>(n->w.data())) b->setDown(true);
      } else if (release) {
        if (auto* b = qobject_cast<QAbstractButton*>(n->w.data())) b->setDown(false);
        const bool inside = n->w->rect().contains(e->position().toPoint());
        if (pressed_ == cp && inside) guarded([cp] { input::click(*cp); });
        pressed_ = nullptr;
        if (Node* nn = find(cp)) {
          pushValue(*nn);  // the box shows the model's state
          // A clicked button that keeps the focus shows it (the press hid the frame).
          if (kind == Kind::Button && cp->hasFocus() && nn->w) {
            nn->w->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
            nn->w->update();
          }
        }
      }
      return true;
    }
    default: {
      // Labels, panels, frames, picture boxes and the form itself.
      if (press) {
        pressed_ = cp;
        pressedDouble_ = false;
      } else if (dbl) {
        pressed_ = cp;
        pressedDouble_ = true;
        guarded([cp] {
          if (cp->effectiveEnabled() && cp->effectiveVisible()) cp->raiseDblClick();
        });
      } else if (release) {
        QWidget* area = kind == Kind::Form ? n->inner.data() : n->w.data();
        const bool inside = area && area->rect().contains(local);
        if (pressed_ == cp && inside && !pressedDouble_) guarded([cp] { input::click(*cp); });
        pressed_ = nullptr;
        pressedDouble_ = false;
      }
      return true;
    }
  }
}

bool QtBackend::onWheel(Control& c, QWheelEvent* e) {
  if (c.kind() != Kind::ScrollBar) return false;  // lists and grids scroll their view
  auto& s = static_cast<ScrollBar&>(c);
  const int notches = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  if (notches == 0) return true;
  // Turning the wheel away from the user moves towards Min.
  int delta = notches > 0 ? -s.smallChange() : s.smallChange();
  if (s.min() > s.max()) delta = -delta;
  ScrollBar* sp = &s;
  guarded([sp, delta] { input::scrollStep(*sp, delta); });
  return true;
}

void QtBackend::onScrollAction(ScrollBar& s, QScrollBar* bar, int action) {
  if (!alive(&s) || pushing_) return;
  ScrollBar* sp = &s;
  const int dir = s.min() <= s.max() ? 1 : -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: guarded([sp, dir] { input::scrollStep(*sp, dir * sp->smallChange()); }); break;
    case QAbstractSlider::SliderSingleStepSub: guarded([sp, dir] { input::scrollStep(*sp, -dir * sp->smallChange()); }); break;
    case QAbstractSlider::SliderPageStepAdd: guarded([sp, dir] { input::scrollStep(*sp, dir * sp->largeChange()); }); break;
    case QAbstractSlider::SliderPageStepSub: guarded([sp, dir] { input::scrollStep(*sp, -dir * sp->largeChange()); }); break;
    case QAbstractSlider::SliderMove: {
      const int v = qtScroll(s, bar->sliderPosition());
      const bool dragging = bar->isSliderDown();
      guarded([sp, v, dragging] {
        input::dragThumb(*sp, v);
        if (!dragging) input::releaseThumb(*sp);
      });
      break;
    }
    default: break;
  }
  // The bar stands where the model says, before Qt takes the slider's position as its value.
  if (alive(&s)) {
    const QSignalBlocker block(bar);
    bar->setSliderPosition(qtScroll(s, s.value()));
  }
}

void QtBackend::feedBackSize(Form& f) {
  Node* n = find(&f);
  if (!n || !n->w || !n->inner || pushing_ || !f.isShown()) return;
  const QSize have = n->inner->size();
  if (have.width() == px(f.scaleWidth()) && have.height() == px(f.scaleHeight())) return;
  const Twips w = twips(have.width()) + (f.width() - f.scaleWidth());
  const Twips h = twips(have.height()) + (f.height() - f.scaleHeight());
  Form* fp = &f;
  guarded([fp, w, h] { input::resized(*fp, w, h); });
}

namespace {
// What the toolkit leaves to the event loop's next turn in a window whose size changed,
// done now: the queued calls of its lists and grids (their scroll bars), the layout
// requests of its widgets, and the lists' and grids' own zero-delay timers (a grid lays
// out the rows and columns resized while it was filled, and repaints them, on such a
// timer). Twice: what the first round posts is done by the second.
void settleSizes(QWidget& window) {
  const QList<QWidget*> all = window.findChildren<QWidget*>();
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance(window.thread());
  for (int round = 0; round < 2; ++round) {
    for (QWidget* w : all)
      if (qobject_cast<QAbstractScrollArea*>(w)) QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&window, QEvent::LayoutRequest);
    for (QWidget* w : all) QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
    if (!dispatcher) continue;
    for (QWidget* w : all) {
      if (!qobject_cast<QAbstractItemView*>(w)) continue;
      for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(w)) {
        if (t.interval != 0) continue;
        QTimerEvent due(t.timerId);
        QCoreApplication::sendEvent(w, &due);
      }
    }
  }
}
}  // namespace

bool QtBackend::eventFilter(QObject* o, QEvent* e) {
  auto it = watched_.find(o);
  if (it == watched_.end()) return false;
  Control* c = it->second;
  if (!alive(c)) return false;
  Node* n = find(c);
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return onKey(*c, static_cast<QKeyEvent*>(e));
    case QEvent::ShortcutOverride:
      // Every key is the model's, also those Qt would take as shortcuts.
      e->accept();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return onMouse(*c, o, static_cast<QMouseEvent*>(e));
    case QEvent::Wheel: return onWheel(*c, static_cast<QWheelEvent*>(e));
    case QEvent::ContextMenu: return true;
    default: break;
  }
  if (c->kind() != Kind::Form || !n) return false;
  Form& f = static_cast<Form&>(*c);
  if (o == n->w.data()) {
    switch (e->type()) {
      case QEvent::Close:
        // The close box asks the model; the window goes when the form unloads.
        e->ignore();
        if (!pushing_) guarded([&f] { input::closeBox(f); });
        return true;
      case QEvent::WindowActivate:
        if (!pushing_ && f.isLoaded() && f.isShown() && app().activeForm() != &f) {
          const auto& modal = app().modalStack();
          if (modal.empty() || modal.back() == &f) guarded([&f] { input::activate(f); });
        }
        return false;
      case QEvent::Resize:
        placeChildrenOfWindow(*n);
        return false;
      case QEvent::Move:
        if (!pushing_ && !n->sub && f.isShown() && f.windowState() == WindowState::Normal) {
          const QPoint at = n->w->pos();
          if (at.x() != px(f.left()) || at.y() != px(f.top())) {
            PushScope push(*this);
            f.move(twips(at.x()), twips(at.y()));
          }
        }
        return false;
      case QEvent::WindowStateChange:
        if (!pushing_ && !n->sub) {
          const Qt::WindowStates s = n->w->windowState();
          const WindowState want = s & Qt::WindowMinimized   ? WindowState::Minimized
                                   : s & Qt::WindowMaximized ? WindowState::Maximized
                                                             : WindowState::Normal;
          if (want != f.windowState()) guarded([&f, want] { f.setWindowState(want); });
        }
        return false;
      default: return false;
    }
  }
  if (o == n->inner.data() && e->type() == QEvent::Resize) {
    // A size the user or the window system gave the window becomes the form's (with its
    // Resize event) at once, so that the form places its controls before the window is
    // painted: a window opened maximized is painted once, at its size, not once as the
    // form was and again after its controls moved. A size that comes while the model's
    // own change is pushed is taken over after it. What is left to the next turn after
    // new sizes is done now too, before the paint that comes with the size: the grids the
    // form's Resize changed, the scroll bars the lists and grids call for (a stale bar is
    // not painted first and painted over after), and the layouts of the lists, grids and
    // frames whose size changed. The window system often sends the size and the window's exposure
    // together; left to the next turn, those layouts come after the paint and the grid is
    // painted a second time, whole.
    if (!pushing_) {
      feedBackSize(static_cast<Form&>(*c));
      if (Node* still = find(c); still && still->w) {  // the form may have gone in its Resize
        flush();  // the grids its Resize changed
        settleSizes(*still->w);
      }
    } else
      QMetaObject::invokeMethod(
          n->ctx, [this, c] { if (alive(c)) feedBackSize(static_cast<Form&>(*c)); }, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace ui::qt::detail

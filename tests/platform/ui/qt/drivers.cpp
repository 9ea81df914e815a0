/*
 * Turns a person's actions on model controls into Qt events for the widgets behind them. Mouse
 * actions find the widget and a point in it, then go through clickAt or dblClickAt down to
 * mouse(). Keyboard actions go through focused(), which checks that the control has the focus, and
 * then keyEvents(). Events are sent and not posted, so their handlers have run by the time a
 * helper returns. A scroll bar arrow is the exception: it triggers a slider action instead of a
 * click.
 */
#include "tests/platform/ui/qt/drivers.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include "platform/base/text.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/qt/widgets.h"

namespace uiqt_test {

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // ASSERT_NE returns from this helper alone, so after a null widget the caller goes on and its
  // next event fails here too.
  ASSERT_NE(w, nullptr);
  // Qt's buttons() is the state after the event: the left button is still down on a press or
  // double-click and already up on a release, while button() names it each time.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, mods);
  // sendEvent does not take ownership, so the event can live on the stack.
  QApplication::sendEvent(w, &e);
}

void clickAt(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  mouse(w, QEvent::MouseButtonPress, at, mods);
  mouse(w, QEvent::MouseButtonRelease, at, mods);
}

// Qt's order for a double-click: press, release, then a double-click event in place of the second
// press, then the last release.
void dblClickAt(QWidget* w, QPoint at) {
  clickAt(w, at);
  mouse(w, QEvent::MouseButtonDblClick, at);
  mouse(w, QEvent::MouseButtonRelease, at);
}

Qt::KeyboardModifiers modsOf(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & ui::ShiftMask::Shift) m |= Qt::ShiftModifier;
  if (shift & ui::ShiftMask::Ctrl) m |= Qt::ControlModifier;
  if (shift & ui::ShiftMask::Alt) m |= Qt::AltModifier;
  return m;
}

// The release goes to the same widget as the press, even if the press moved the focus elsewhere,
// as Tab does.
void keyEvents(QWidget* w, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  ASSERT_NE(w, nullptr);
  QKeyEvent down(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &up);
}

// The widget of the control that has the focus in the form of `c`; it must be `c`.
QWidget* focused(ui::Control& c) {
  ui::Form& f = c.form();
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. After
  // a mismatch the keys go to the control that really has the focus, or to the form if there is
  // none.
  EXPECT_EQ(f.activeControl(), &c) << "the focus is not on " << c.fullName();
  ui::Control* target = f.activeControl() ? f.activeControl() : &f;
  return ui::qt::widgetOf(*target);
}

int qtKeyOfCode(int code) {
  switch (code) {
    case ui::Key::Enter: return Qt::Key_Return;
    case ui::Key::Escape: return Qt::Key_Escape;
    case ui::Key::Tab: return Qt::Key_Tab;
    case ui::Key::Back: return Qt::Key_Backspace;
    case ui::Key::Space: return Qt::Key_Space;
    case ui::Key::PageUp: return Qt::Key_PageUp;
    case ui::Key::PageDown: return Qt::Key_PageDown;
    case ui::Key::End: return Qt::Key_End;
    case ui::Key::Home: return Qt::Key_Home;
    case ui::Key::Left: return Qt::Key_Left;
    case ui::Key::Up: return Qt::Key_Up;
    case ui::Key::Right: return Qt::Key_Right;
    case ui::Key::Down: return Qt::Key_Down;
    case ui::Key::Insert: return Qt::Key_Insert;
    case ui::Key::Delete: return Qt::Key_Delete;
    default: break;
  }
  // The function keys run without gaps on both sides, so F5 becomes Qt::Key_F1 + 4, which is
  // Qt::Key_F5.
  if (code >= ui::Key::F1 && code <= ui::Key::F12) return Qt::Key_F1 + (code - ui::Key::F1);
  return code;  // letters and digits are the same codes
}

}  // namespace

QWidget* mouseTarget(const ui::Control& c) {
  // A form is clicked on its client area; its outer window widget is what closeBox() uses.
  if (c.kind() == ui::Kind::Form) return ui::qt::clientOf(c);
  QWidget* w = ui::qt::widgetOf(c);
  // Scroll areas receive mouse events through their viewport, so points must be in viewport
  // coordinates.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
  return w;
}

void QtDriver::click(ui::Control& c) {
  QWidget* w = mouseTarget(c);
  ASSERT_NE(w, nullptr) << c.fullName();
  clickAt(w, w->rect().center());
}

void QtDriver::dblClick(ui::Control& c) {
  QWidget* w = mouseTarget(c);
  ASSERT_NE(w, nullptr) << c.fullName();
  dblClickAt(w, w->rect().center());
}

void QtDriver::type(ui::Control& c, std::string_view text) {
  for (char32_t ch : base::toU32(text)) {
    // Looked up again for each character, since a handler may have moved the focus after the one
    // before.
    QWidget* w = focused(c);
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString t = QString::fromUcs4(&ch, 1);
    if (ch >= U'a' && ch <= U'z') {
      // Qt has one key code per letter, whatever its case: 'c' gives Key_A + 2, and the case is
      // carried by the text and the Shift modifier.
      key = Qt::Key_A + static_cast<int>(ch - U'a');
    } else if (ch >= U'A' && ch <= U'Z') {
      key = Qt::Key_A + static_cast<int>(ch - U'A');
      mods = Qt::ShiftModifier;
    } else if (ch == U'\r' || ch == U'\n') {
      key = Qt::Key_Return;
      // Both line endings are sent as a carriage return, the text key() sends for Enter.
      t = QStringLiteral("\r");
    } else if (ch == U'\t') {
      key = Qt::Key_Tab;
      t = QStringLiteral("\t");
    } else if (ch == 8) {
      key = Qt::Key_Backspace;
    } else {
      key = static_cast<int>(QChar::toUpper(static_cast<char32_t>(ch)));  // Qt's key for a character
    }
    keyEvents(w, key, mods, t);
  }
}

void QtDriver::key(ui::Control& c, int keyCode, int shift) {
  QWidget* w = focused(c);
  QString text;
  // With Ctrl held the text stays empty, so Ctrl+A arrives as a command and not as a typed letter.
  // Otherwise 'A' without Shift sends "a", and keys not listed here, such as the arrows, send no
  // text.
  if (!(shift & ui::ShiftMask::Ctrl)) {
    if (keyCode >= 'A' && keyCode <= 'Z')
      text = QChar((shift & ui::ShiftMask::Shift) ? keyCode : keyCode - 'A' + 'a');
    else if (keyCode >= '0' && keyCode <= '9')
      text = QChar(keyCode);
    else if (keyCode == ui::Key::Enter)
      text = QStringLiteral("\r");
    else if (keyCode == ui::Key::Escape)
      text = QChar(27);
    else if (keyCode == ui::Key::Back)
      text = QChar(8);
    else if (keyCode == ui::Key::Space)
      text = QStringLiteral(" ");
  }
  keyEvents(w, qtKeyOfCode(keyCode), modsOf(shift), text);
}

void QtDriver::select(ui::ListBox& l, int i, int shift) {
  ui::qt::flush();
  auto* view = qobject_cast<QAbstractItemView*>(ui::qt::widgetOf(l));
  ASSERT_NE(view, nullptr);
  ASSERT_LT(i, view->model()->rowCount());
  const QModelIndex line = view->model()->index(i, 0);
  // Scroll first: the rectangle of a line out of view lies outside the viewport, and the click
  // would miss it.
  view->scrollTo(line);
  clickAt(view->viewport(), view->visualRect(line).center(), modsOf(shift));
}

namespace {
// Finds the widget and point for a grid cell. If the view is missing, `w` keeps the null its
// callers gave it, and mouse() then fails without sending anything.
void cellAt(ui::Grid& g, int r, int c, QWidget*& w, QPoint& at) {
  ui::qt::flush();
  auto* view = qobject_cast<QTableView*>(ui::qt::widgetOf(g));
  ASSERT_NE(view, nullptr);
  // When the grid has fixed rows, row 0 is the Qt header and is not in the view's model. Grid row
  // 3 is then model row 2.
  const int head = g.fixedRows() > 0 ? 1 : 0;
  if (r < head) {
    w = view->horizontalHeader()->viewport();
    at = QPoint(view->horizontalHeader()->sectionViewportPosition(c) + view->horizontalHeader()->sectionSize(c) / 2,
                w->height() / 2);
    return;
  }
  const QModelIndex idx = view->model()->index(r - head, c);
  view->scrollTo(idx);
  w = view->viewport();
  at = view->visualRect(idx).center();
}
}  // namespace

void QtDriver::gridClick(ui::Grid& g, int r, int c) {
  QWidget* w = nullptr;
  QPoint at;
  cellAt(g, r, c, w, at);
  clickAt(w, at);
}

void QtDriver::gridDblClick(ui::Grid& g, int r, int c) {
  QWidget* w = nullptr;
  QPoint at;
  cellAt(g, r, c, w, at);
  dblClickAt(w, at);
}

void QtDriver::spinUp(ui::SpinButton& s) {
  auto* sw = dynamic_cast<ui::qt::detail::SpinWidget*>(ui::qt::widgetOf(s));
  ASSERT_NE(sw, nullptr);
  clickAt(sw->up(), sw->up()->rect().center());
}

void QtDriver::spinDown(ui::SpinButton& s) {
  auto* sw = dynamic_cast<ui::qt::detail::SpinWidget*>(ui::qt::widgetOf(s));
  ASSERT_NE(sw, nullptr);
  clickAt(sw->down(), sw->down()->rect().center());
}

void QtDriver::arrow(ui::ScrollBar& s, int direction) {
  auto* bar = qobject_cast<QScrollBar*>(ui::qt::widgetOf(s));
  ASSERT_NE(bar, nullptr);
  // Towards Max means adding only while Min is not above Max. For 1 to 10, +1 steps up; for a bar
  // running from 10 down to 1, +1 steps down and -1 steps up.
  const bool up = (direction > 0) == (s.min() <= s.max());
  bar->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

// A refusal is not reported back; the caller has to look at the form to see whether it closed.
void QtDriver::closeBox(ui::Form& f) {
  QWidget* w = ui::qt::widgetOf(f);
  ASSERT_NE(w, nullptr);
  QCloseEvent e;
  QApplication::sendEvent(w, &e);
}

}  // namespace uiqt_test

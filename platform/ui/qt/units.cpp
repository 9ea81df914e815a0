#include "platform/ui/qt/units.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/print/qt/qt_painting.h"

namespace ui::qt::detail {

double gPxPerTwip = 1.0 / 15.0;

int px(Twips t) { return static_cast<int>(std::lround(t * gPxPerTwip)); }
Twips twips(int p) { return static_cast<Twips>(std::lround(p / gPxPerTwip)); }

namespace {
// The frame the window manager put round a window (title bar and borders): none while
// it has not framed the window yet.
QMargins frameOf(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}
}  // namespace

QMargins expectedFrame(const QWidget& w, const QWidget* like) {
  QMargins m = frameOf(w);
  if (!m.isNull()) return m;
  // Not framed yet: the same manager frames it as it framed the window it belongs to,
  // or any other window of the program.
  if (like && like->isVisible()) m = frameOf(*like);
  if (!m.isNull()) return m;
  for (QWidget* o : QApplication::topLevelWidgets())
    if (o != &w && o->isVisible() && !frameOf(*o).isNull()) return frameOf(*o);
  return m;
}

void moveFrame(QWidget& w, QPoint at) {
  w.move(at);  // framed: the toolkit knows the frame and puts it there
  if (!frameOf(w).isNull() || !w.testAttribute(Qt::WA_WState_Created)) return;
  // Not framed yet: the window manager is told that the place is its frame's, whatever
  // frame it puts round it (the toolkit would take it for the inside's). A window not
  // created yet is told so when it is created.
  if (QWindow* h = w.windowHandle()) h->setFramePosition(at);
}

QPoint middleOf(const QWidget& owner, const QWidget& w) {
  QRect at(QPoint(0, 0), w.size().grownBy(expectedFrame(w, &owner)));
  at.moveCenter(owner.frameGeometry().center());
  if (QScreen* s = owner.screen()) {
    const QRect room = s->availableGeometry();
    at.moveLeft(std::clamp(at.left(), room.left(), std::max(room.left(), room.right() - at.width() + 1)));
    at.moveTop(std::clamp(at.top(), room.top(), std::max(room.top(), room.bottom() - at.height() + 1)));
  }
  return at.topLeft();
}

void centreOn(QWidget& box, QWidget* owner) {
  QWidget* over = owner && owner->isVisible() ? owner : nullptr;
  if (over) {
    moveFrame(box, middleOf(*over, box));
    return;
  }
  // Owned by no window shown: in the middle of the screen.
  QScreen* s = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect room = s->availableGeometry();
  QRect at(QPoint(0, 0), box.size().grownBy(expectedFrame(box, nullptr)));
  at.moveCenter(room.center());
  at.moveLeft(std::max(at.left(), room.left()));
  at.moveTop(std::max(at.top(), room.top()));
  moveFrame(box, at.topLeft());
}
QRect pxRect(const Rect& r) {
  const int l = px(r.left), t = px(r.top);
  return QRect(l, t, std::max(0, px(r.left + r.width) - l), std::max(0, px(r.top + r.height) - t));
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }
QColor qcolor(std::uint32_t bgr) { return print::fromBgr(bgr); }

int toQtPos(const QString& s, int chars) {
  int pos = 0;
  for (int i = 0; i < chars && pos < s.size(); ++i) pos += s.at(pos).isHighSurrogate() && pos + 1 < s.size() ? 2 : 1;
  return pos;
}
int toChars(const QString& s, int pos) {
  int chars = 0;
  for (int i = 0; i < pos && i < s.size(); ++i)
    if (!s.at(i).isLowSurrogate()) ++chars;
  return chars;
}

int modelToDocPos(const std::string& text, int chars) {
  std::u32string u = base::toU32(text);
  int doc = 0;
  for (int i = 0; i < chars && i < static_cast<int>(u.size()); ++i) {
    if (u[i] == U'\r' && i + 1 < static_cast<int>(u.size()) && u[i + 1] == U'\n') continue;
    doc += u[i] > 0xFFFF ? 2 : 1;
  }
  return doc;
}
int docToModelPos(const std::string& text, int doc) {
  std::u32string u = base::toU32(text);
  int seen = 0, i = 0;
  for (; i < static_cast<int>(u.size()) && seen < doc; ++i) {
    if (u[i] == U'\r' && i + 1 < static_cast<int>(u.size()) && u[i + 1] == U'\n') continue;
    seen += u[i] > 0xFFFF ? 2 : 1;
  }
  return i;
}

Qt::Alignment qtAlign(Align a, Qt::Alignment vertical) {
  switch (a) {
    case Align::Right: return Qt::AlignRight | vertical;
    case Align::Centre: return Qt::AlignHCenter | vertical;
    case Align::Left: break;
  }
  return Qt::AlignLeft | vertical;
}

int qtScroll(const ScrollBar& s, int v) { return s.min() <= s.max() ? v : s.min() + s.max() - v; }

}  // namespace ui::qt::detail

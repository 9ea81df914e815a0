#include "platform/ui/qt/units.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#ifdef VANTOREL_X11_FRAMES
#include <xcb/xcb.h>
#endif

#include "platform/base/text.h"
#include "platform/print/qt/qt_painting.h"
#include "platform/ui/qt/measured.h"

namespace ui::qt::detail {

double gPxPerTwip = 1.0 / 15.0;

int px(Twips t) { return static_cast<int>(std::lround(t * gPxPerTwip)); }
Twips twips(int p) { return static_cast<Twips>(std::lround(p / gPxPerTwip)); }

namespace {
// The frame the window manager put round a window (title bar and borders), as the
// toolkit knows it: none while it has not framed the window yet. The toolkit learns of a
// frame from the window system's events, a while after the manager put it there (on a
// loaded machine, after the user has seen the window and clicked in it).
QMargins frameOf(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The frame round top-level window `w` on the screen and its sides, as the window system
// itself tells them now.
struct Framed {
  QRect frame;
  QMargins sides;
};

#ifdef VANTOREL_X11_FRAMES
template <class T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

// On an X server: the window's ancestor right under the root window is the frame the
// manager put round it, none while the manager has not framed (reparented) it. Its sides
// are the ones the manager states for the window (_NET_FRAME_EXTENTS): they hold while
// the window is resized, when the window and its frame may stand at different sizes for
// a moment.
std::optional<Framed> framedNow(const QWidget& w) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !w.isVisible() || !w.testAttribute(Qt::WA_WState_Created) || w.devicePixelRatioF() != 1.0)
    return std::nullopt;
  const auto client = static_cast<xcb_window_t>(w.internalWinId());
  if (client == XCB_WINDOW_NONE) return std::nullopt;
  xcb_window_t top = client;
  for (;;) {
    XReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr), &std::free);
    if (!t) return std::nullopt;
    if (t->parent == t->root || t->parent == XCB_WINDOW_NONE) break;
    top = t->parent;
  }
  if (top == client) return std::nullopt;
  static constexpr char kExtents[] = "_NET_FRAME_EXTENTS";
  XReply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kExtents - 1, kExtents), nullptr), &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  XReply<xcb_get_property_reply_t> extents(
      xcb_get_property_reply(c, xcb_get_property(c, 0, client, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
      &std::free);
  if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) < 16) return std::nullopt;
  const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));  // left, right, top, bottom
  XReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr), &std::free);
  if (!g) return std::nullopt;
  return Framed{QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width),
                QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3]))};
}
#else
std::optional<Framed> framedNow(const QWidget&) { return std::nullopt; }
#endif

// The sides of the frame round `w`, as the window system tells them now, else as the
// toolkit knows them: none while `w` is not framed.
QMargins sidesOf(const QWidget& w) {
  if (const std::optional<Framed> f = framedNow(w)) return f->sides;
  return frameOf(w);
}
}  // namespace

QMargins expectedFrame(const QWidget& w, const QWidget* like) {
  QMargins m = sidesOf(w);
  if (!m.isNull()) return m;
  // Not framed yet: the same manager frames it as it framed the window it belongs to,
  // or any other window of the program.
  if (like && like->isVisible()) m = sidesOf(*like);
  if (!m.isNull()) return m;
  for (QWidget* o : QApplication::topLevelWidgets())
    if (o != &w && o->isVisible() && !(m = sidesOf(*o)).isNull()) return m;
  return m;
}

QRect frameRect(const QWidget& w) {
  if (const std::optional<Framed> f = framedNow(w)) return f->frame;
  if (!frameOf(w).isNull()) return w.frameGeometry();
  // Not framed yet (or the toolkit has not learnt of its frame): the program put its
  // frame where the window is (moveFrame), and the manager frames it as the others.
  return QRect(w.geometry().topLeft(), w.size().grownBy(expectedFrame(w, nullptr)));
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
  at.moveCenter(frameRect(owner).center());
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
int widthForTitle(const QWidget& w, const QString& title, const QWidget* like) {
  if (title.isEmpty()) return 0;
  // Window managers draw titles in a bold face of the desktop's font (openbox: sans, 8 pt,
  // bold): the wider of the toolkit's title-bar font and the program's font, made bold.
  // A window's title is measured as it is placed and again as it is shown, each time it
  // opens: the widths measured are kept by title and fonts (a few hundred titles at most).
  const QFont barFont = QApplication::font("QMdiSubWindowTitleBar"), ownFont = QApplication::font(&w);
  struct Key {
    QString title;
    QFont bar, own;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return qHashMulti(0, k.title, k.bar, k.own); }
  };
  static Measured<Key, int, KeyHash> widths(512);
  const int text = widths(Key{title, barFont, ownFont}, [&] {
    int widest = 0;
    for (QFont f : {barFont, ownFont}) {
      f.setBold(true);
      widest = std::max(widest, QFontMetrics(f).horizontalAdvance(title));
    }
    return widest;
  });
  // Besides the title, the bar carries up to three buttons on one side of it (minimise,
  // maximise, close), each about as wide as the bar is high, and a manager that centres
  // the title keeps as much room on the other side (openbox: 52 px a side on a bar 19 px
  // high): six heights of the bar. Its height is that of the frame's top less its side
  // border (the bottom may carry a handle for resizing); before any window is framed, a
  // line of the title's font and its room.
  const QMargins frame = expectedFrame(w, like);
  int bar = frame.top() - frame.left();
  if (bar <= 0) bar = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).height() + 8;
  return text + 6 * bar;
}

int widestBox(const QWidget& box, const QWidget* owner) {
  const QScreen* s = owner && owner->screen() ? owner->screen() : box.screen();
  if (!s) s = QGuiApplication::primaryScreen();
  if (!s) return QWIDGETSIZE_MAX;
  const QRect area = s->availableGeometry();
  const int room = area.width() - 40;
  // The toolkit's own message box never grows wider than the screen less 480 px, and
  // never past 1000 px.
  const int toolkit = std::min(area.width() - 480, 1000);
  // Lines a reader's eye can follow back to the next one: no box grows past the widest
  // the toolkit's own box grows on a screen of the usual size, however wide its window
  // (a warning over a full-screen window was one line along the whole screen).
  constexpr int kReadable = 1000;
  int widest = std::min(room, kReadable);  // over the screen
  if (owner && owner->isVisible()) {
    // As wide as its window; wider only as far as a box in the middle of the window
    // stays on the screen (a window at the screen's edge keeps its boxes to its width).
    const QRect over = frameRect(*owner);
    const int middle = over.center().x();
    const int centred = 2 * std::min(middle - area.left(), area.right() - middle) + 1;
    widest = std::min({room, kReadable, std::max(over.width(), std::min(toolkit, centred))});
  }
  // All of them the width of the box's frame; the inside is less the frame's sides.
  const QMargins frame = expectedFrame(box, owner);
  return std::max(1, widest - frame.left() - frame.right());
}

namespace {
// One line of breakLongRuns.
QString breakLongPieces(const QString& line, const QFontMetrics& fm, int width) {
  QString out;
  out.reserve(line.size() + 8);
  // The places a line may end (after a blank, after a '/' that a letter follows, ...),
  // as the label wraps the text: only a piece between two of them that is wider than
  // `width` is cut.
  QTextBoundaryFinder ends(QTextBoundaryFinder::Line, line);
  qsizetype from = 0;
  for (qsizetype next = ends.toNextBoundary(); next != -1; next = ends.toNextBoundary()) {
    qsizetype end = next;
    while (end > from && line.at(end - 1).isSpace()) --end;  // the blanks after it hang
    while (fm.horizontalAdvance(line.mid(from, end - from)) > width) {
      qsizetype fit = from + 1;  // at least one character a line
      while (fit < end && fm.horizontalAdvance(line.mid(from, fit + 1 - from)) <= width) ++fit;
      if (fit < end && line.at(fit).isLowSurrogate()) --fit;  // a character is never split
      if (fit <= from) fit = std::min(end, from + 2);
      qsizetype cut = fit;
      for (qsizetype k = fit; k > from + 1; --k)
        if (line.at(k - 1) == QLatin1Char('/') || line.at(k - 1) == QLatin1Char('\\')) {
          cut = k;
          break;
        }
      out += line.mid(from, cut - from);
      out += QLatin1Char('\n');
      from = cut;
    }
    out += line.mid(from, next - from);
    from = next;
  }
  out += line.mid(from);
  return out;
}
}  // namespace

QString breakLongRuns(const QString& text, const QFontMetrics& fm, int width) {
  if (width <= 0) return text;
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (fm.horizontalAdvance(line) > width) line = breakLongPieces(line, fm, width);
  return lines.join(QLatin1Char('\n'));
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

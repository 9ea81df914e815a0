// The Qt 6 Widgets backend: every loaded form and control is mirrored by a widget,
// what the user does is fed back into the model through ui/input.h, and the model's
// answers come back as updates pushed into the widgets with their signals blocked.
//
// Keys and clicks never act on the widgets directly: the model routes them (KeyPreview,
// Default and Cancel buttons, KeyAscii rewriting, focus and LostFocus) and the widget
// shows the result, so the program behaves as under the test driver.
//
// No exception may cross Qt's event dispatching. Every call from Qt into the model runs
// inside guarded(): a program end (or a test failure) is kept, every loop the backend
// runs is told to quit, and each loop rethrows it once it returned, so it unwinds the
// C++ stack level by level up to exec() or the caller of a modal window. An error of the
// program that no handler caught is shown in a message box and the program goes on.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/print/font_metrics.h"
#include "platform/print/qt/qt_painting.h"
#include "platform/ui/controls.h"
#include "platform/ui/error.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt/keys.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/qt/widgets.h"

namespace ui::qt {

namespace {

using detail::displayText;

// ---- units ----

double gPxPerTwip = 1.0 / 15.0;

int px(Twips t) { return static_cast<int>(std::lround(t * gPxPerTwip)); }
Twips twips(int p) { return static_cast<Twips>(std::lround(p / gPxPerTwip)); }

// Where a window of `size` (with its frame) stands in the middle of `owner`, kept inside
// the screen the owner is on.
QPoint middleOf(const QWidget& owner, QSize size) {
  QRect at(QPoint(0, 0), size);
  at.moveCenter(owner.frameGeometry().center());
  if (QScreen* s = owner.screen()) {
    const QRect room = s->availableGeometry();
    at.moveLeft(std::clamp(at.left(), room.left(), std::max(room.left(), room.right() - at.width() + 1)));
    at.moveTop(std::clamp(at.top(), room.top(), std::max(room.top(), room.bottom() - at.height() + 1)));
  }
  return at.topLeft();
}
void centreOn(QWidget& box, QWidget* owner) {
  if (owner && owner->isVisible()) box.move(middleOf(*owner, box.frameGeometry().size()));
}
// Edges are rounded, not sizes, so that controls that touch in twips touch on screen.
QRect pxRect(const Rect& r) {
  const int l = px(r.left), t = px(r.top);
  return QRect(l, t, std::max(0, px(r.left + r.width) - l), std::max(0, px(r.top + r.height) - t));
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }
QColor qcolor(std::uint32_t bgr) { return print::fromBgr(bgr); }

// Characters of the model (code points) <-> positions in a QString (UTF-16).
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

// A multi-line box shows "\r\n" as one line end; the model counts two characters.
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

// ---- the mirror of one control ----

struct Node {
  Control* c = nullptr;
  QPointer<QWidget> w;       // the widget (a form: its window)
  QPointer<QWidget> inner;   // where child controls go
  QPointer<QMdiSubWindow> sub;
  QPointer<QMdiArea> mdi;
  QPointer<QMenuBar> menuBar;
  QPointer<QLabel> caption;  // a panel's caption
  QPointer<QAction> action;  // a menu
  QPointer<QMenu> menu;      // a menu with items
  QPointer<QTimer> timer;
  QPointer<detail::GridModel> grid;
  QPointer<QTableView> table;
  QObject* ctx = nullptr;    // owns the connections and the timer
  std::vector<QObject*> watched;
  QPixmap picture;
  // grid state taken over at the next flush
  bool gridLayout = false, gridCells = false, gridCursor = false;
  int pushedTopRow = -1;
  std::vector<int> rowPx;
  bool shownOnce = false;    // a form's window was shown
};

// A loop the backend runs (modal form, message box, menu, main loop) and how to end it.
struct Loop {
  std::function<void()> quit;
  Form* form = nullptr;  // the modal form whose showing the loop is
};

class QtBackend final : public QObject, public Backend {
 public:
  QtBackend() = default;
  ~QtBackend() override {
    for (auto& [c, n] : nodes_)
      if (n->ctx) delete n->ctx;
  }

  // ---- Backend ----
  void attach(Control& c) override;
  void update(Control& c, Prop p) override;
  void detach(Control& c) override;
  void runModal(Form& f) override;
  MsgResult messageBox(const MsgBoxRequest& r) override;
  std::optional<std::string> inputBox(const InputBoxRequest& r) override;
  // The window a box belongs to: the modal window that waits, else the active form's,
  // else the program's window the window system has in front (the top-level window for a
  // window inside the main one); nullptr when none is shown.
  QWidget* boxOwner() const;
  Menu* popupMenu(Form& f, Menu& menu, Twips x, Twips y) override;
  void doEvents() override;
  void beep() override;
  void setPointer(Pointer p) override;
  Size screenSize() const override;
  const FontMetrics& metrics() const override { return print::StandardMetrics::screen(); }
  int doubleClickInterval() const override { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

  int exec();
  void flush();
  QWidget* widgetOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->w.data();
  }
  QWidget* clientOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->inner.data();
  }
  QWidget* captionOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->caption.data();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct PushScope {
    explicit PushScope(QtBackend& b) : b_(b) { ++b_.pushing_; }
    ~PushScope() { --b_.pushing_; }
    QtBackend& b_;
  };

  Node* find(const Control* c) const {
    auto it = nodes_.find(c);
    return it == nodes_.end() ? nullptr : it->second.get();
  }
  bool alive(const Control* c) const { return nodes_.count(c) != 0; }

  template <class F>
  void guarded(F&& f);
  void fail(std::exception_ptr e);
  void rethrowPending();
  void betweenEvents();
  template <class F>
  void runLoop(Loop& l, F&& run);

  void watch(Node& n, QObject* o);
  QWidget* parentWidget(const Control& c) const;
  void makeForm(Node& n, Form& f);
  void makeMenu(Node& n, Menu& m);
  QMenuBar* menuBarOf(Node& n);
  void makeTimer(Node& n, Timer& t);
  void makeControl(Node& n);
  void pushAll(Node& n);

  void pushGeometry(Node& n);
  void placeCaption(Node& n);
  void pushFormGeometry(Node& n, Form& f);
  void placeChildrenOfWindow(Node& n);
  void placeMdiArea(Form& f);
  void pushVisible(Node& n);
  void pushFormVisible(Node& n, Form& f);
  void pushFormLook(Node& n, Form& f);
  void pushEnabled(Node& n);
  void pushZOrder(Node& n);
  void pushFont(Node& n);
  void pushColors(Node& n);
  void pushLook(Node& n);
  void pushCaption(Node& n);
  void pushText(Node& n);
  void pushSelection(Node& n);
  void pushValue(Node& n);
  void pushItems(Node& n);
  void pushListIndex(Node& n);
  void pushFocus(Form& f);
  void pushMenu(Node& n);
  void pushTimer(Node& n);
  void pushActive(Node& n);
  void markGrid(Node& n, Prop p);
  void applyGrid(Node& n);
  void loadPicture(Node& n, const std::string& path);
  QPixmap pictureOf(const std::string& path);

  // user input
  bool onKey(Control& c, QKeyEvent* e);
  bool onMouse(Control& c, QObject* o, QMouseEvent* e);
  bool onWheel(Control& c, QWheelEvent* e);
  void onScrollAction(ScrollBar& s, QScrollBar* bar, int action);
  void syncTextSelection(Control& c);
  Control* keyTarget(Control& c) const;
  void feedBackSize(Form& f);

  std::unordered_map<const Control*, std::shared_ptr<Node>> nodes_;
  std::unordered_map<QObject*, Control*> watched_;
  std::unordered_map<QAction*, Menu*> actions_;
  // The pictures decoded, by their file's path: a window opened again shows them without
  // decoding its files anew. The file as it was decoded (its identity, size and times of
  // its last change) goes with each: a file replaced or rewritten since, or one whose
  // permissions changed (a picture that could not be read before), is decoded again.
  struct DecodedPicture {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    QPixmap picture;
  };
  std::unordered_map<std::string, DecodedPicture> pictures_;
  std::vector<Loop*> loops_;
  Loop* mainLoop_ = nullptr;
  int modalDepth_ = 0;
  int popupDepth_ = 0;
  int pushing_ = 0;
  bool reportingError_ = false;
  std::exception_ptr pending_;
  std::vector<const Control*> dirtyGrids_;
  bool flushQueued_ = false;
  Control* pressed_ = nullptr;      // the control the left button went down on
  Control* selectingPress_ = nullptr;  // the box whose press kept the selection it took with the focus
  bool pressedDouble_ = false;      // the press was the second of a double click
  int pressedRow_ = -1, pressedCol_ = -1;
  bool waitCursor_ = false, arrowCursor_ = false;
  bool keyboardFocus_ = true;  // the last input was a key (or none yet): the focus is drawn
};

// ---- guarding the calls from Qt into the model ----

template <class F>
void QtBackend::guarded(F&& f) {
  if (pending_) return;  // unwinding: nothing more runs
  try {
    f();
  } catch (...) {
    fail(std::current_exception());
  }
  betweenEvents();
}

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

template <class F>
void QtBackend::runLoop(Loop& l, F&& run) {
  loops_.push_back(&l);
  struct Pop {
    QtBackend& b;
    ~Pop() { b.loops_.pop_back(); }
  } pop{*this};
  run();
}

// ---- building the mirror ----

void QtBackend::watch(Node& n, QObject* o) {
  if (!o) return;
  o->installEventFilter(this);
  watched_[o] = n.c;
  n.watched.push_back(o);
  if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setFocusPolicy(Qt::NoFocus);        // the model decides where the focus is
    w->setContextMenuPolicy(Qt::NoContextMenu);
    w->setMouseTracking(true);
  }
}

QWidget* QtBackend::parentWidget(const Control& c) const {
  const Node* p = find(c.parent());
  return p ? p->inner.data() : nullptr;
}

void QtBackend::attach(Control& c) {
  if (alive(&c)) return;
  auto node = std::make_shared<Node>();
  node->c = &c;
  node->ctx = new QObject;
  nodes_.emplace(&c, node);
  Node& n = *node;
  PushScope push(*this);
  switch (c.kind()) {
    case Kind::Form: makeForm(n, static_cast<Form&>(c)); break;
    case Kind::Menu: makeMenu(n, static_cast<Menu&>(c)); break;
    case Kind::Timer: makeTimer(n, static_cast<Timer&>(c)); break;
    default: makeControl(n); break;
  }
  // A lightweight control (label, line, shape, image) is drawn on its container,
  // behind every window of it, whatever their order.
  if (c.parent() && n.w && !isWindowed(c.kind()) && c.kind() != Kind::Menu && c.kind() != Kind::Timer) {
    for (Control* s : c.parent()->children()) {
      if (s == &c || !isWindowed(s->kind())) continue;
      if (Node* sn = find(s); sn && sn->w && sn->w->parentWidget() == n.w->parentWidget()) {
        n.w->stackUnder(sn->w);
        break;
      }
    }
  }
  pushAll(n);
}

void QtBackend::makeForm(Node& n, Form& f) {
  auto* client = new detail::PaintedWidget;
  client->paint = [this, &f, client](QPainter& p) {
    p.fillRect(client->rect(), qcolor(f.backColor()));
    detail::paintCanvas(p, f.canvas().ops(), gPxPerTwip);
  };
  n.inner = client;
  QWidget* window = nullptr;
  if (dynamic_cast<MdiForm*>(&f)) {
    auto* mw = new QMainWindow;
    mw->setCentralWidget(client);
    auto* area = new QMdiArea(client);
    area->lower();
    n.mdi = area;
    QObject::connect(area, &QMdiArea::subWindowActivated, n.ctx, [this](QMdiSubWindow* sub) {
      if (pushing_ || !sub) return;
      for (auto& [c, node] : nodes_)
        if (node->sub == sub) {
          Form* child = static_cast<Form*>(node->c);
          if (app().activeForm() != child) guarded([child] { input::activate(*child); });
          return;
        }
    });
    window = mw;
  } else {
    window = new QWidget;
    client->setParent(window);
  }
  n.w = window;
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  watch(n, window);
  watch(n, client);
  // An MDI child lives in the MDI parent's area, framed by nothing.
  if (f.mdiChild()) {
    for (Form* other : app().loadedForms()) {
      Node* pn = find(other);
      if (pn && pn->mdi) {
        n.sub = pn->mdi->addSubWindow(window, Qt::FramelessWindowHint);
        n.sub->setAttribute(Qt::WA_DeleteOnClose, false);
        n.sub->hide();
        break;
      }
    }
  }
}

// A form's menu bar is made with its first menu: most windows have none, and a bar
// costs the making of its icons.
QMenuBar* QtBackend::menuBarOf(Node& n) {
  if (n.menuBar || !n.w) return n.menuBar;
  auto* bar = new QMenuBar;
  bar->setNativeMenuBar(false);
  n.menuBar = bar;
  if (auto* mw = qobject_cast<QMainWindow*>(n.w.data()))
    mw->setMenuBar(bar);
  else
    bar->setParent(n.w);
  pushFormGeometry(n, static_cast<Form&>(*n.c));
  return bar;
}

void QtBackend::makeMenu(Node& n, Menu& m) {
  Node* pn = find(m.parent());
  if (!pn) return;
  const bool hasItems = !m.items().empty();
  QMenuBar* bar = m.parent()->kind() == Kind::Form ? menuBarOf(*pn) : nullptr;
  if (m.parent()->kind() == Kind::Form && !hasItems && bar) {
    // A title without items drops nothing down: choosing it is its Click. As a menu it
    // would open an empty list that takes the next click, wherever it lands, to close.
    n.action = new QAction(bar);
    bar->addAction(n.action);
  } else if (m.parent()->kind() == Kind::Form) {
    auto* qm = new QMenu(bar);
    if (bar) bar->addMenu(qm);
    n.menu = qm;
    n.action = qm->menuAction();
  } else {
    if (!pn->menu) return;
    if (hasItems) {
      auto* qm = new QMenu(pn->menu);
      n.menu = qm;
      n.action = qm->menuAction();
      pn->menu->addAction(n.action);
    } else {
      n.action = new QAction(pn->menu);
      pn->menu->addAction(n.action);
    }
  }
  actions_[n.action] = &m;
  Menu* mp = &m;
  QObject::connect(n.action, &QAction::triggered, n.ctx, [this, mp] {
    if (popupDepth_ || !alive(mp)) return;
    guarded([mp] { input::menuClick(*mp); });
    if (Node* nn = find(mp)) pushMenu(*nn);  // a checkable item toggled itself: the model decides
  });
  if (n.menu) {
    // Opening a menu is its Click, as the program expects before it shows the items.
    QObject::connect(n.menu, &QMenu::aboutToShow, n.ctx, [this, mp] {
      if (popupDepth_ || !alive(mp)) return;
      guarded([mp] { input::menuClick(*mp); });
    });
  }
}

void QtBackend::makeTimer(Node& n, Timer& t) {
  auto* timer = new QTimer(n.ctx);
  n.timer = timer;
  Timer* tp = &t;
  QObject::connect(timer, &QTimer::timeout, n.ctx, [this, tp] {
    if (!alive(tp)) return;
    guarded([tp] { tp->tick(); });
  });
}

void QtBackend::makeControl(Node& n) {
  Control& c = *n.c;
  QWidget* parent = parentWidget(c);
  QWidget* w = nullptr;
  switch (c.kind()) {
    case Kind::Label: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case Kind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      if (t.multiLine()) {
        auto* e = new QPlainTextEdit(parent);
        e->setUndoRedoEnabled(false);
        w = e;
        watch(n, e->viewport());
      } else {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(1 << 20);  // the model limits typing; Qt must never cut a text
        w = e;
      }
      break;
    }
    case Kind::Button: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      w = b;
      break;
    }
    case Kind::CheckBox: w = new detail::CheckBox(parent); break;
    case Kind::OptionButton: {
      auto* r = new detail::OptionButton(parent);
      r->setAutoExclusive(false);  // the model switches the others off
      w = r;
      break;
    }
    case Kind::Frame: {
      w = new QGroupBox(parent);
      n.inner = w;
      break;
    }
    case Kind::Panel: {
      auto* f = new QFrame(parent);
      auto* cap = new QLabel(f);
      cap->setTextFormat(Qt::PlainText);
      cap->setWordWrap(true);
      cap->setAttribute(Qt::WA_TransparentForMouseEvents);
      n.caption = cap;
      w = f;
      n.inner = w;
      break;
    }
    case Kind::PictureBox: {
      auto* p = new detail::PaintedWidget(parent);
      auto* pb = static_cast<PictureBox*>(&c);
      Node* np = &n;
      p->paint = [pb, p, np](QPainter& painter) {
        painter.fillRect(p->rect(), qcolor(pb->backColor()));
        if (!np->picture.isNull()) painter.drawPixmap(0, 0, np->picture);
        detail::paintCanvas(painter, pb->canvas().ops(), gPxPerTwip);
        if (pb->borderStyle() != 0) {
          painter.setPen(QColor(0x80, 0x80, 0x80));
          painter.drawRect(p->rect().adjusted(0, 0, -1, -1));
        }
      };
      w = p;
      n.inner = w;
      break;
    }
    case Kind::Image: {
      auto* l = new QLabel(parent);
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      w = l;
      break;
    }
    case Kind::Line: {
      auto* p = new detail::PaintedWidget(parent);
      p->setAttribute(Qt::WA_TransparentForMouseEvents);
      auto* line = static_cast<Line*>(&c);
      p->paint = [line, p](QPainter& painter) {
        QPen pen(qcolor(line->borderColor()), std::max(1, line->borderWidth()));
        pen.setStyle(line->borderStyle() == Line::Style::Dash  ? Qt::DashLine
                     : line->borderStyle() == Line::Style::Dot ? Qt::DotLine
                                                               : Qt::SolidLine);
        painter.setPen(pen);
        const int m = std::max(1, line->borderWidth());
        const Rect r = line->rect();
        const auto at = [&](Twips x, Twips y) {
          return QPointF((x - r.left) * gPxPerTwip + m, (y - r.top) * gPxPerTwip + m);
        };
        painter.drawLine(at(line->x1(), line->y1()), at(line->x2(), line->y2()));
        (void)p;
      };
      w = p;
      break;
    }
    case Kind::Shape: {
      auto* p = new detail::PaintedWidget(parent);
      p->setAttribute(Qt::WA_TransparentForMouseEvents);
      auto* s = static_cast<Shape*>(&c);
      p->paint = [s, p](QPainter& painter) {
        QRectF r = QRectF(p->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const auto type = s->shape();
        if (type == Shape::Type::Square || type == Shape::Type::Circle || type == Shape::Type::RoundedSquare) {
          const double side = std::min(r.width(), r.height());
          r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        }
        painter.setRenderHint(QPainter::Antialiasing, type != Shape::Type::Rectangle && type != Shape::Type::Square);
        painter.setPen(qcolor(s->borderColor()));
        painter.setBrush(s->filled() ? QBrush(qcolor(s->fillColor())) : QBrush(Qt::NoBrush));
        switch (type) {
          case Shape::Type::Oval:
          case Shape::Type::Circle: painter.drawEllipse(r); break;
          case Shape::Type::RoundedRectangle:
          case Shape::Type::RoundedSquare: {
            const double radius = std::min(r.width(), r.height()) / 6;
            painter.drawRoundedRect(r, radius, radius);
            break;
          }
          default: painter.drawRect(r); break;
        }
      };
      w = p;
      break;
    }
    case Kind::ListBox: {
      auto* l = new detail::ListView(static_cast<ListLike&>(c), parent);
      w = l;
      watch(n, l->viewport());
      break;
    }
    case Kind::ComboBox:
    case Kind::DriveList: {
      auto* cb = new QComboBox(parent);
      // The combo and its drop-down list read the lines from the control.
      cb->setModel(new detail::ListModel(static_cast<ListLike&>(c), cb));
      cb->setInsertPolicy(QComboBox::NoInsert);
      cb->setMaxVisibleItems(16);
      if (c.kind() == Kind::ComboBox && static_cast<ComboBox&>(c).editable()) {
        cb->setEditable(true);
        cb->lineEdit()->setMaxLength(1 << 20);
        cb->setCompleter(nullptr);
        watch(n, cb->lineEdit());
      }
      auto* lp = static_cast<ListLike*>(&c);
      QObject::connect(cb, qOverload<int>(&QComboBox::activated), n.ctx, [this, lp](int i) {
        if (!alive(lp) || i < 0) return;
        guarded([lp, i] {
          if (i < lp->listCount()) input::selectLine(*lp, i);
        });
        if (Node* nn = find(lp)) {
          pushListIndex(*nn);
          pushText(*nn);
        }
      });
      w = cb;
      break;
    }
    case Kind::ScrollBar: {
      auto& s = static_cast<ScrollBar&>(c);
      auto* bar = new QScrollBar(s.orientation() == ScrollBar::Orientation::Vertical ? Qt::Vertical : Qt::Horizontal,
                                 parent);
      ScrollBar* sp = &s;
      QObject::connect(bar, &QAbstractSlider::actionTriggered, n.ctx,
                       [this, sp, bar](int action) { onScrollAction(*sp, bar, action); });
      QObject::connect(bar, &QAbstractSlider::sliderReleased, n.ctx, [this, sp] {
        if (!alive(sp)) return;
        guarded([sp] { input::releaseThumb(*sp); });
        if (Node* nn = find(sp)) pushValue(*nn);
      });
      w = bar;
      break;
    }
    case Kind::SpinButton: {
      auto* sw = new detail::SpinWidget(parent);
      auto* sp = static_cast<SpinButton*>(&c);
      QObject::connect(sw->up(), &QToolButton::clicked, n.ctx, [this, sp] {
        if (alive(sp)) guarded([sp] { input::spinUp(*sp); });
      });
      QObject::connect(sw->down(), &QToolButton::clicked, n.ctx, [this, sp] {
        if (alive(sp)) guarded([sp] { input::spinDown(*sp); });
      });
      sw->up()->setContextMenuPolicy(Qt::NoContextMenu);
      sw->down()->setContextMenuPolicy(Qt::NoContextMenu);
      w = sw;
      break;
    }
    case Kind::Grid: {
      auto& g = static_cast<Grid&>(c);
      auto* view = new QTableView(parent);
      auto* model = new detail::GridModel(g, view);
      view->setModel(model);
      view->setEditTriggers(QAbstractItemView::NoEditTriggers);
      view->setSelectionMode(QAbstractItemView::NoSelection);  // the model selects
      view->setSelectionBehavior(QAbstractItemView::SelectItems);
      view->setAutoScroll(false);
      view->setTabKeyNavigation(false);
      view->setWordWrap(true);
      view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
      view->verticalHeader()->hide();
      view->verticalHeader()->setMinimumSectionSize(1);
      view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      view->verticalHeader()->setDefaultSectionSize(std::max(1, px(Grid::kDefaultRowHeight)));
      view->horizontalHeader()->setMinimumSectionSize(1);
      view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      view->horizontalHeader()->setDefaultSectionSize(std::max(1, px(Grid::kDefaultColWidth)));
      view->horizontalHeader()->setHighlightSections(false);
      view->horizontalHeader()->setSectionsClickable(false);
      view->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
      n.grid = model;
      n.table = view;
      watch(n, view->viewport());
      watch(n, view->horizontalHeader()->viewport());
      watch(n, view->horizontalHeader());
      n.gridLayout = n.gridCells = n.gridCursor = true;
      w = view;
      break;
    }
    default: w = new QWidget(parent); break;
  }
  n.w = w;
  watch(n, w);
}

void QtBackend::pushAll(Node& n) {
  Control& c = *n.c;
  switch (c.kind()) {
    case Kind::Timer: pushTimer(n); return;
    case Kind::Menu: pushMenu(n); return;
    case Kind::Form: {
      Form& f = static_cast<Form&>(c);
      pushFormLook(n, f);
      pushCaption(n);
      pushFont(n);
      pushColors(n);
      pushFormGeometry(n, f);
      pushEnabled(n);
      pushFormVisible(n, f);
      return;
    }
    default: break;
  }
  pushLook(n);
  pushCaption(n);
  pushFont(n);
  pushColors(n);
  pushGeometry(n);
  pushItems(n);
  pushText(n);
  pushValue(n);
  pushListIndex(n);
  pushSelection(n);
  pushEnabled(n);
  pushVisible(n);
  if (c.kind() == Kind::Grid) applyGrid(n);
}

// ---- pushing the model into the widgets ----

void QtBackend::update(Control& c, Prop p) {
  Node* n = find(&c);
  if (!n) return;
  PushScope push(*this);
  if (c.kind() == Kind::Form && p != Prop::Focus && p != Prop::Active && p != Prop::Canvas && p != Prop::ZOrder &&
      p != Prop::FormOrder) {
    Form& f = static_cast<Form&>(c);
    switch (p) {
      case Prop::Caption: pushCaption(*n); break;
      case Prop::Geometry: pushFormGeometry(*n, f); break;
      case Prop::Visible: pushFormVisible(*n, f); break;
      case Prop::Enabled: pushEnabled(*n); break;
      case Prop::Font: pushFont(*n); break;
      case Prop::Colors:
        if (n->inner) n->inner->update();
        break;
      case Prop::Look: pushFormLook(*n, f); break;
      default: break;
    }
    return;
  }
  switch (p) {
    case Prop::Caption: pushCaption(*n); break;
    case Prop::Text: pushText(*n); break;
    case Prop::Selection: pushSelection(*n); break;
    case Prop::Geometry: pushGeometry(*n); break;
    case Prop::Visible: pushVisible(*n); break;
    case Prop::Enabled: pushEnabled(*n); break;
    case Prop::ZOrder: pushZOrder(*n); break;  // a form's controls restacked too
    case Prop::FormOrder:
      if (c.kind() == Kind::Form) {
        // Sent for the form itself and when one of its own controls changed place.
        // The form's own children are restacked: a panel lying on the form comes in
        // front of, or goes behind, its siblings.
        const Form& f = static_cast<Form&>(c);
        pushZOrder(*n);
        if (f.isShown()) (n->sub ? static_cast<QWidget*>(n->sub.data()) : n->w.data())->raise();
      }
      break;
    case Prop::Font: pushFont(*n); break;
    case Prop::Colors: pushColors(*n); break;
    case Prop::Look: pushLook(*n); break;
    case Prop::Value: pushValue(*n); break;
    case Prop::Items: pushItems(*n); break;
    case Prop::ListIndex: pushListIndex(*n); break;
    case Prop::Cells:
    case Prop::GridLayout:
    case Prop::GridCursor: markGrid(*n, p); break;
    case Prop::Canvas:
      if (c.kind() == Kind::Form) {
        if (n->inner) n->inner->update();
      } else if (n->w) {
        n->w->update();
      }
      break;
    case Prop::Focus:
      if (c.kind() == Kind::Form) pushFocus(static_cast<Form&>(c));
      break;
    case Prop::Menu: pushMenu(*n); break;
    case Prop::Timer: pushTimer(*n); break;
    case Prop::Active: pushActive(*n); break;
  }
  // The MDI area lies below the panels aligned to the MDI form's top.
  if (c.parent() && c.parent()->kind() == Kind::Form && (p == Prop::Geometry || p == Prop::Visible)) {
    if (Node* pn = find(c.parent()); pn && pn->mdi) placeMdiArea(static_cast<Form&>(*c.parent()));
  }
}

void QtBackend::pushGeometry(Node& n) {
  Control& c = *n.c;
  if (c.kind() == Kind::Menu || c.kind() == Kind::Timer || !n.w) return;
  QRect r = pxRect(c.rect());
  if (c.kind() == Kind::Line) {
    // The widget spans the line's box with room for the pen on every side.
    const int m = std::max(1, static_cast<Line&>(c).borderWidth());
    r.adjust(-m, -m, m, m);
  }
  n.w->setGeometry(r);
  if (n.caption) placeCaption(n);
  if (c.kind() == Kind::Grid) markGrid(n, Prop::GridCursor);  // the rows shown depend on the height
}

// A panel's caption: a heading along its top edge when the panel holds controls (so
// they do not cover it), otherwise in its middle. A panel too low for the insets
// (a status line) gives the text its whole height.
void QtBackend::placeCaption(Node& n) {
  if (!n.caption || !n.w) return;
  const auto& p = static_cast<const Panel&>(*n.c);
  const bool heading = !p.children().empty();
  const QRect r(QPoint(0, 0), n.w->size());
  const Qt::Alignment align = qtAlign(p.alignment(), heading ? Qt::AlignTop : Qt::AlignVCenter);
  const QRect room = r.adjusted(2, 0, -2, 0);
  const int textHeight =
      n.caption->fontMetrics().boundingRect(room, static_cast<int>(align) | Qt::TextWordWrap, n.caption->text()).height();
  const int v = std::clamp((r.height() - textHeight) / 2, 0, 2);
  n.caption->setGeometry(room.adjusted(0, v, 0, -v));
  n.caption->setAlignment(align);
}

void QtBackend::placeChildrenOfWindow(Node& n) {
  if (!n.w || n.mdi || !n.inner) return;  // the main window's layout places its own
  const int mbh = (n.menuBar && !n.menuBar->isHidden()) ? n.menuBar->sizeHint().height() : 0;
  if (n.menuBar) n.menuBar->setGeometry(0, 0, n.w->width(), mbh);
  n.inner->setGeometry(0, mbh, n.w->width(), std::max(0, n.w->height() - mbh));
}

void QtBackend::pushFormGeometry(Node& n, Form& f) {
  if (!n.w) return;
  const bool menus = f.hasMenuBar();
  if (n.menuBar) n.menuBar->setVisible(menus);
  const int mbh = menus && n.menuBar ? n.menuBar->sizeHint().height() : 0;
  const QSize client(px(f.scaleWidth()), px(f.scaleHeight()));
  const QSize outer(client.width(), client.height() + mbh);
  const bool fixed = f.border() != Border::Sizable && !n.sub;
  if (n.sub) {
    n.sub->setGeometry(QRect(QPoint(px(f.left()), px(f.top())), outer));
  } else if (f.windowState() == WindowState::Normal || !n.w->isVisible()) {
    if (fixed) {
      n.w->setFixedSize(outer);
    } else {
      n.w->setMinimumSize(0, 0);
      n.w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      n.w->resize(outer);
    }
    n.w->move(px(f.left()), px(f.top()));
  }
  if (n.w->isVisible() && !n.sub) {
    const Qt::WindowStates want = f.windowState() == WindowState::Maximized   ? Qt::WindowMaximized
                                  : f.windowState() == WindowState::Minimized ? Qt::WindowMinimized
                                                                              : Qt::WindowNoState;
    if ((n.w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) != want) n.w->setWindowState(want);
  }
  placeChildrenOfWindow(n);
  if (n.mdi) placeMdiArea(f);
}

void QtBackend::placeMdiArea(Form& f) {
  Node* n = find(&f);
  auto* mdiForm = dynamic_cast<MdiForm*>(&f);
  if (!n || !n->mdi || !mdiForm) return;
  n->mdi->setGeometry(pxRect(mdiForm->clientArea()));
  n->mdi->lower();
}

void QtBackend::pushFormLook(Node& n, Form& f) {
  if (!n.w || n.sub) return;
  Qt::WindowFlags flags = f.showInTaskbar() ? Qt::Window : Qt::Dialog;
  if (f.border() == Border::None) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (f.controlBox()) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (f.border() != Border::FixedDialog) {
        if (f.minButton()) flags |= Qt::WindowMinimizeButtonHint;
        if (f.maxButton()) flags |= Qt::WindowMaximizeButtonHint;
      }
    }
  }
  if (n.w->windowFlags() != flags) {
    const bool shown = n.w->isVisible();
    n.w->setWindowFlags(flags);  // hides the window
    if (shown) n.w->show();
  }
  pushFormGeometry(n, f);
}

void QtBackend::pushFormVisible(Node& n, Form& f) {
  if (!n.w) return;
  const bool show = f.isLoaded() && f.isShown();
  if (n.sub) {
    n.w->setVisible(show);
    n.sub->setVisible(show);
    if (show) n.sub->raise();
  } else if (show) {
    if (f.isModal() && n.w->windowModality() != Qt::ApplicationModal) {
      n.w->hide();
      n.w->setWindowModality(Qt::ApplicationModal);
    }
    if (!f.isModal() && n.w->windowModality() != Qt::NonModal && !n.w->isVisible())
      n.w->setWindowModality(Qt::NonModal);
    // A dialog stays over the main window without being owned by it.
    if (!f.showInTaskbar()) {
      n.w->winId();
      for (Form* other : app().loadedForms())
        if (Node* on = find(other); on && on != &n && on->mdi && on->w && on->w->windowHandle())
          n.w->windowHandle()->setTransientParent(on->w->windowHandle());
    }
    // A window that has no place of its own (the model's corner) opens in the middle
    // of the window it is opened from, wherever that one was moved.
    if (!n.shownOnce && !n.mdi && f.windowState() == WindowState::Normal && f.left() == 0 && f.top() == 0)
      if (QWidget* owner = boxOwner(); owner && owner != n.w) {
        const QPoint at = middleOf(*owner, n.w->frameGeometry().size());
        f.move(twips(at.x()), twips(at.y()));
      }
    n.shownOnce = true;
    if (f.windowState() == WindowState::Maximized)
      n.w->showMaximized();
    else
      n.w->show();
    n.w->raise();
  } else {
    n.w->hide();
  }
  if (!show) {
    for (Loop* l : loops_)
      if (l->form == &f) l->quit();
  } else {
    pushFocus(f);
  }
}

void QtBackend::pushVisible(Node& n) {
  if (n.c->kind() == Kind::Menu) {
    pushMenu(n);
    return;
  }
  if (!n.w) return;
  n.w->setVisible(n.c->visible());
}

void QtBackend::pushEnabled(Node& n) {
  if (n.c->kind() == Kind::Menu) {
    pushMenu(n);
    return;
  }
  if (n.c->kind() == Kind::Timer) {
    pushTimer(n);
    return;
  }
  if (n.w) n.w->setEnabled(n.c->enabled());
}

void QtBackend::pushZOrder(Node& n) {
  auto* k = dynamic_cast<Container*>(n.c);
  if (!k) return;
  if (k->kind() == Kind::Menu) return;
  // Children back to front: raising each in turn leaves the last in front. The
  // lightweight ones first: they lie behind every window of the container.
  for (bool windowed : {false, true})
    for (Control* child : k->children())
      if (Node* cn = find(child); cn && cn->w && child->kind() != Kind::Menu && isWindowed(child->kind()) == windowed)
        cn->w->raise();
  if (n.caption) n.caption->lower();
  if (n.mdi) n.mdi->lower();
}

void QtBackend::pushFont(Node& n) {
  if (!n.w) return;
  const QFont f = print::toQFontPoints(n.c->font());
  QWidget* target = n.c->kind() == Kind::Form ? n.inner.data() : n.w.data();
  if (!target) return;
  // A control whose font is the one its container gives it is left to inherit it:
  // setting it again costs a relayout, and a combo box builds its drop-down list for it.
  if (target->font() != f) {
    target->setFont(f);
    // The controls inside that took their font from this one keep their own.
    if (n.inner)
      for (auto& [c, cn] : nodes_)
        if (cn.get() != &n && cn->w && n.inner->isAncestorOf(cn->w)) pushFont(*cn);
  }
  if (n.c->kind() == Kind::Form) return;
  if (n.table) n.table->horizontalHeader()->setFont(f);
  if (n.caption) placeCaption(n);
}

// A colour the program gives a control's text applies while the control can be used.
// A disabled control draws its text half way between that colour and its back colour,
// as the desktop's grey text: dimmed, yet readable on any back colour (the style's own
// disabled grey all but vanishes on the program's grey faces). Back colours apply in
// every group.
void setTextColor(QPalette& pal, QPalette::ColorRole role, const QColor& c, const QColor& back) {
  pal.setColor(QPalette::Active, role, c);
  pal.setColor(QPalette::Inactive, role, c);
  pal.setColor(QPalette::Disabled, role,
               QColor((c.red() + back.red()) / 2, (c.green() + back.green()) / 2, (c.blue() + back.blue()) / 2));
}

// The roles `a` and `b` give alike in every group.
bool sameRoles(const QPalette& a, const QPalette& b, std::initializer_list<QPalette::ColorRole> roles) {
  for (const QPalette::ColorRole r : roles)
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      if (a.brush(g, r) != b.brush(g, r)) return false;
  return true;
}

void QtBackend::pushColors(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  const QColor fore = qcolor(c.foreColor()), back = qcolor(c.backColor());
  QPalette pal = n.w->palette();
  // A button, box, list or grid in the colours the application's palette gives its
  // kind keeps that palette, shared: the style draws its face once for every control
  // of a size and reuses the picture (a palette of its own is a picture of its own,
  // drawn anew in every window). No container sets these roles, so what the control
  // inherits is always the application's.
  const auto own = [&](std::initializer_list<QPalette::ColorRole> roles) {
    if (!sameRoles(pal, QApplication::palette(n.w), roles)) {
      n.w->setPalette(pal);
    } else if (n.w->testAttribute(Qt::WA_SetPalette)) {
      n.w->setPalette(QPalette());
    }
  };
  switch (c.kind()) {
    case Kind::Form:
      if (n.inner) n.inner->update();
      return;
    case Kind::Label: {
      setTextColor(pal, QPalette::WindowText, fore, back);
      pal.setColor(QPalette::Window, back);
      n.w->setAutoFillBackground(static_cast<Label&>(c).backStyle() == Label::BackStyle::Opaque);
      break;
    }
    case Kind::TextBox:
    case Kind::ListBox:
    case Kind::ComboBox:
    case Kind::DriveList:
    case Kind::Grid:
      setTextColor(pal, QPalette::Text, fore, back);
      pal.setColor(QPalette::Base, back);
      own({QPalette::Text, QPalette::Base});
      return;
    case Kind::Button:
      setTextColor(pal, QPalette::ButtonText, fore, back);
      pal.setColor(QPalette::Button, back);
      own({QPalette::ButtonText, QPalette::Button});
      return;
    case Kind::CheckBox:
    case Kind::OptionButton:
      // A button's background is filled in the Button role.
      pal.setColor(QPalette::Button, back);
      [[fallthrough]];
    case Kind::Frame:
    case Kind::Panel:
      setTextColor(pal, QPalette::WindowText, fore, back);
      pal.setColor(QPalette::Window, back);
      n.w->setAutoFillBackground(true);
      break;
    default:
      n.w->update();
      return;
  }
  n.w->setPalette(pal);
}

void QtBackend::loadPicture(Node& n, const std::string& path) { n.picture = pictureOf(path); }

QPixmap QtBackend::pictureOf(const std::string& path) {
  if (path.empty()) return QPixmap();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    pictures_.erase(path);
    return QPixmap();
  }
  auto it = pictures_.find(path);
  if (it != pictures_.end()) {
    const DecodedPicture& d = it->second;
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (d.dev == st.st_dev && d.ino == st.st_ino && d.size == st.st_size && same(d.mtime, st.st_mtim) &&
        same(d.ctime, st.st_ctim))
      return d.picture;
  }
  // Decoded from the file itself: Qt's own cache of pictures knows a file by its name,
  // size and time to the second only, and would give back a file of the same size
  // replaced within the same second as it was.
  DecodedPicture d{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, QPixmap::fromImage(QImage(qs(path)))};
  QPixmap picture = d.picture;
  pictures_[path] = std::move(d);
  return picture;
}

void QtBackend::pushLook(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  n.w->setToolTip(qs(c.toolTipText()));
  switch (c.kind()) {
    case Kind::Label: {
      auto& l = static_cast<Label&>(c);
      auto* q = static_cast<QLabel*>(n.w.data());
      q->setAlignment(qtAlign(l.alignment(), Qt::AlignTop));
      q->setFrameShape(l.borderStyle() == Label::BorderStyle::FixedSingle ? QFrame::Box : QFrame::NoFrame);
      q->setAutoFillBackground(l.backStyle() == Label::BackStyle::Opaque);
      break;
    }
    case Kind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      if (auto* e = qobject_cast<QLineEdit*>(n.w.data())) {
        e->setEchoMode(t.passwordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
        if (!t.passwordChar().empty()) {
          const uint ch = qs(t.passwordChar()).toUcs4().value(0, '*');
          e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(ch));
        } else {
          e->setStyleSheet(QString());
        }
        e->setReadOnly(t.locked());
        e->setAlignment(qtAlign(t.alignment(), Qt::AlignVCenter));
        e->setFrame(t.borderStyle() != 0);
      } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n.w.data())) {
        using SB = TextBox::ScrollBars;
        const SB sb = t.scrollBars();
        pe->setReadOnly(t.locked());
        pe->setHorizontalScrollBarPolicy(sb == SB::Horizontal || sb == SB::Both ? Qt::ScrollBarAlwaysOn
                                                                                 : Qt::ScrollBarAlwaysOff);
        pe->setVerticalScrollBarPolicy(sb == SB::Vertical || sb == SB::Both ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
        // Without a horizontal bar lines wrap at the box's width.
        pe->setLineWrapMode(sb == SB::Horizontal || sb == SB::Both ? QPlainTextEdit::NoWrap
                                                                    : QPlainTextEdit::WidgetWidth);
        pe->setFrameShape(t.borderStyle() != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
      }
      break;
    }
    case Kind::Button: {
      auto& b = static_cast<Button&>(c);
      auto* q = static_cast<QPushButton*>(n.w.data());
      loadPicture(n, b.picture());
      q->setIcon(n.picture.isNull() ? QIcon() : QIcon(n.picture));
      if (!n.picture.isNull()) q->setIconSize(n.picture.size());
      q->setDefault(b.isDefault());
      break;
    }
    case Kind::Panel: {
      auto& p = static_cast<Panel&>(c);
      auto* f = static_cast<QFrame*>(n.w.data());
      f->setFrameShape(p.bevel() == 0 ? QFrame::NoFrame : QFrame::Panel);
      f->setFrameShadow(p.bevel() == 2 ? QFrame::Sunken : QFrame::Raised);
      f->setLineWidth(1);
      if (n.caption) placeCaption(n);
      break;
    }
    case Kind::PictureBox:
      loadPicture(n, static_cast<PictureBox&>(c).picture());
      n.w->update();
      break;
    case Kind::Image: {
      auto& im = static_cast<Image&>(c);
      auto* q = static_cast<QLabel*>(n.w.data());
      loadPicture(n, im.picture());
      q->setPixmap(n.picture);
      q->setScaledContents(im.stretch());
      break;
    }
    case Kind::Line:
      pushGeometry(n);
      n.w->update();
      break;
    case Kind::Shape: n.w->update(); break;
    case Kind::ListBox: {
      auto& l = static_cast<ListBox&>(c);
      auto* q = static_cast<detail::ListView*>(n.w.data());
      q->setSelectionMode(l.multiSelect() == ListBox::MultiSelect::None ? QAbstractItemView::SingleSelection
                                                                        : QAbstractItemView::MultiSelection);
      break;
    }
    case Kind::ScrollBar: {
      auto& s = static_cast<ScrollBar&>(c);
      static_cast<QScrollBar*>(n.w.data())
          ->setOrientation(s.orientation() == ScrollBar::Orientation::Vertical ? Qt::Vertical : Qt::Horizontal);
      break;
    }
    default: break;
  }
}

void QtBackend::pushCaption(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  switch (c.kind()) {
    case Kind::Form: {
      const QString title = qs(static_cast<Form&>(c).caption());
      n.w->setWindowTitle(title);
      if (n.sub) n.sub->setWindowTitle(title);
      break;
    }
    case Kind::Label: static_cast<QLabel*>(n.w.data())->setText(displayText(static_cast<Label&>(c).caption())); break;
    case Kind::Button:
      static_cast<QPushButton*>(n.w.data())->setText(displayText(static_cast<Button&>(c).caption()));
      break;
    case Kind::CheckBox:
      static_cast<QCheckBox*>(n.w.data())->setText(displayText(static_cast<CheckBox&>(c).caption()));
      break;
    case Kind::OptionButton:
      static_cast<QRadioButton*>(n.w.data())->setText(displayText(static_cast<OptionButton&>(c).caption()));
      break;
    case Kind::Frame:
      static_cast<QGroupBox*>(n.w.data())->setTitle(displayText(static_cast<Frame&>(c).caption()));
      break;
    case Kind::Panel:
      if (n.caption) {
        n.caption->setText(displayText(static_cast<Panel&>(c).caption()));
        placeCaption(n);
      }
      break;
    default: break;
  }
}

void QtBackend::pushText(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  const QSignalBlocker block(n.w.data());
  if (c.kind() == Kind::TextBox) {
    auto& t = static_cast<TextBox&>(c);
    if (auto* e = qobject_cast<QLineEdit*>(n.w.data())) {
      const QString text = qs(t.text());
      if (e->text() != text) e->setText(text);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n.w.data())) {
      const QString text = displayText(t.text());
      if (pe->toPlainText() != text) pe->setPlainText(text);
    }
    pushSelection(n);
  } else if (c.kind() == Kind::ComboBox) {
    auto& cb = static_cast<ComboBox&>(c);
    auto* q = static_cast<QComboBox*>(n.w.data());
    if (cb.editable() && q->lineEdit()) {
      const QSignalBlocker blockEdit(q->lineEdit());
      const QString text = qs(cb.text());
      if (q->lineEdit()->text() != text) q->lineEdit()->setText(text);
      pushSelection(n);
    }
  } else if (c.kind() == Kind::DriveList) {
    pushListIndex(n);
  }
}

void QtBackend::pushSelection(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  if (c.kind() == Kind::TextBox) {
    auto& t = static_cast<TextBox&>(c);
    const QSignalBlocker block(n.w.data());
    if (auto* e = qobject_cast<QLineEdit*>(n.w.data())) {
      const QString& s = e->text();
      const int start = toQtPos(s, t.selStart()), end = toQtPos(s, t.selStart() + t.selLength());
      // The caret stands where Shift and the arrows left it.
      if (end > start && t.caretAtSelStart())
        e->setSelection(end, start - end);
      else if (end > start)
        e->setSelection(start, end - start);
      else {
        e->deselect();
        e->setCursorPosition(start);
      }
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(n.w.data())) {
      QTextCursor cur = pe->textCursor();
      const int last = pe->document()->characterCount() - 1;
      const int start = std::min(last, modelToDocPos(t.text(), t.selStart()));
      const int end = std::min(last, modelToDocPos(t.text(), t.selStart() + t.selLength()));
      const bool caretAtStart = t.selLength() > 0 && t.caretAtSelStart();
      cur.setPosition(caretAtStart ? end : start);
      cur.setPosition(caretAtStart ? start : end, QTextCursor::KeepAnchor);
      pe->setTextCursor(cur);
    }
  } else if (c.kind() == Kind::ComboBox) {
    auto& cb = static_cast<ComboBox&>(c);
    auto* q = static_cast<QComboBox*>(n.w.data());
    if (cb.editable() && q->lineEdit()) {
      const QSignalBlocker block(q->lineEdit());
      const QString& s = q->lineEdit()->text();
      const int start = toQtPos(s, cb.selStart()), end = toQtPos(s, cb.selStart() + cb.selLength());
      if (end > start && cb.caretAtSelStart())
        q->lineEdit()->setSelection(end, start - end);
      else if (end > start)
        q->lineEdit()->setSelection(start, end - start);
      else
        q->lineEdit()->setCursorPosition(start);
    }
  }
}

int qtScroll(const ScrollBar& s, int v) { return s.min() <= s.max() ? v : s.min() + s.max() - v; }

void QtBackend::pushValue(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  const QSignalBlocker block(n.w.data());
  switch (c.kind()) {
    case Kind::CheckBox: {
      auto& cb = static_cast<CheckBox&>(c);
      auto* q = static_cast<QCheckBox*>(n.w.data());
      q->setTristate(cb.grayed());
      q->setCheckState(cb.grayed() ? Qt::PartiallyChecked : cb.checked() ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case Kind::OptionButton:
      static_cast<QRadioButton*>(n.w.data())->setChecked(static_cast<OptionButton&>(c).value());
      break;
    case Kind::ScrollBar: {
      auto& s = static_cast<ScrollBar&>(c);
      auto* q = static_cast<QScrollBar*>(n.w.data());
      // Min is at the top (left) end whichever of Min and Max is larger.
      q->setRange(std::min(s.min(), s.max()), std::max(s.min(), s.max()));
      q->setSingleStep(s.smallChange());
      q->setPageStep(s.largeChange());
      q->setSliderPosition(qtScroll(s, s.value()));
      q->setValue(qtScroll(s, s.value()));
      break;
    }
    default: break;
  }
}

void QtBackend::pushItems(Node& n) {
  if (!n.w) return;
  detail::ListModel* lines = detail::linesOf(n.w.data());
  if (!lines) return;
  // The widget reads the lines from the control; it is told what changed. A combo box
  // sets its own current line and text as its lines change: the model's are put back.
  const QSignalBlocker block(n.w.data());
  auto* combo = qobject_cast<QComboBox*>(n.w.data());
  const QString edit = combo && combo->isEditable() && combo->lineEdit() ? combo->lineEdit()->text() : QString();
  lines->sync();
  if (combo && combo->isEditable() && combo->lineEdit()) combo->lineEdit()->setText(edit);
  pushListIndex(n);
}

void QtBackend::pushListIndex(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  auto* l = dynamic_cast<ListLike*>(&c);
  if (!l) return;
  const QSignalBlocker block(n.w.data());
  if (auto* q = dynamic_cast<detail::ListView*>(n.w.data())) {
    auto& lb = static_cast<ListBox&>(c);
    detail::ListModel* lines = q->lines();
    if (lines->rowCount() != lb.listCount()) return;  // the lines follow
    QItemSelectionModel* sel = q->selectionModel();
    const QModelIndex current = lb.listIndex() >= 0 ? lines->index(lb.listIndex()) : QModelIndex();
    if (lb.multiSelect() == ListBox::MultiSelect::None) {
      if (current.isValid())
        sel->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
      else
        sel->clear();
    } else {
      // The selected lines as runs, told to the view at once.
      QItemSelection runs;
      for (int i = 0, count = lb.listCount(); i < count; ++i) {
        if (!lb.selected(i)) continue;
        int last = i;
        while (last + 1 < count && lb.selected(last + 1)) ++last;
        runs.select(lines->index(i), lines->index(last));
        i = last;
      }
      sel->select(runs, QItemSelectionModel::ClearAndSelect);
      if (current.isValid())
        sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
      else
        sel->clearCurrentIndex();
    }
    if (current.isValid()) q->scrollTo(current);
  } else if (auto* q = qobject_cast<QComboBox*>(n.w.data())) {
    if (q->count() != l->listCount()) return;
    if (q->currentIndex() != l->listIndex()) {
      const QString edit = q->isEditable() && q->lineEdit() ? q->lineEdit()->text() : QString();
      q->setCurrentIndex(l->listIndex());
      // An editable combo shows the model's text, which may differ from the line.
      if (q->isEditable() && q->lineEdit()) {
        const QSignalBlocker blockEdit(q->lineEdit());
        q->lineEdit()->setText(c.kind() == Kind::ComboBox ? qs(static_cast<ComboBox&>(c).text()) : edit);
      }
    }
  }
}

void QtBackend::pushFocus(Form& f) {
  Node* fn = find(&f);
  if (!fn || !fn->w || !f.isShown()) return;
  Control* target = f.activeControl();
  Node* tn = target ? find(target) : nullptr;
  QWidget* w = tn && tn->w ? tn->w.data() : fn->inner.data();
  if (!w) return;
  // The focus is drawn (a focus frame) while the user works with the keys, as the
  // desktop does: from a window's opening and after any key, not after a click. A
  // button shows its focus always: Enter and Space act on it, so the user must see it.
  w->window()->setAttribute(Qt::WA_KeyboardFocusChange, keyboardFocus_ || (target && target->kind() == Kind::Button));
  w->setFocus(keyboardFocus_ ? Qt::TabFocusReason : Qt::MouseFocusReason);
  w->update();
  // A line edit drops its selection when it loses the focus: show the model's again.
  if (tn && (target->kind() == Kind::TextBox || target->kind() == Kind::ComboBox)) pushSelection(*tn);
}

void QtBackend::pushMenu(Node& n) {
  auto* m = dynamic_cast<Menu*>(n.c);
  if (!m || !n.action) return;
  const QSignalBlocker block(n.action.data());
  // A top-level menu shown or hidden changes the menu bar and the client area; so does
  // the caption of the only captioned item on the bar (an empty bar is only as high as
  // its margins). Beside other captions a caption or state changed keeps the bar's
  // height: the window is not placed again for it.
  Node* fn = m->isTopLevel() ? find(&m->form()) : nullptr;
  bool replace = false;
  if (fn) {
    replace = n.action->isVisible() != m->visible();
    if (!replace && fn->menuBar) {
      const QList<QAction*> items = fn->menuBar->actions();
      replace = std::none_of(items.begin(), items.end(), [&](const QAction* a) {
        return a != n.action && a->isVisible() && !a->text().isEmpty();
      });
    }
  }
  // A separator has no text: some styles would draw its "-" beside the line.
  n.action->setText(m->isSeparator() ? QString() : displayText(m->caption()));
  n.action->setSeparator(m->isSeparator());
  n.action->setVisible(m->visible());
  n.action->setEnabled(m->enabled());
  n.action->setCheckable(m->checked());
  n.action->setChecked(m->checked());
  if (replace) pushFormGeometry(*fn, m->form());
}

void QtBackend::pushTimer(Node& n) {
  auto* t = dynamic_cast<Timer*>(n.c);
  if (!t || !n.timer) return;
  if (t->enabled() && t->interval() > 0) {
    if (!n.timer->isActive() || n.timer->interval() != t->interval()) n.timer->start(t->interval());
  } else {
    n.timer->stop();
  }
}

void QtBackend::pushActive(Node& n) {
  if (!n.w) return;
  if (n.sub) {
    if (QMdiArea* area = n.sub->mdiArea()) area->setActiveSubWindow(n.sub);
    return;
  }
  // A window the window system has just made active is not asked again: two windows
  // each asking after the other's activation would hand it to each other for ever.
  if (n.w->isVisible() && QApplication::activeWindow() != n.w->window()) {
    n.w->raise();
    n.w->activateWindow();
  }
}

// ---- grids ----

void QtBackend::markGrid(Node& n, Prop p) {
  if (p == Prop::Cells) n.gridCells = true;
  if (p == Prop::GridLayout) n.gridLayout = true;
  if (p == Prop::GridCursor) n.gridCursor = true;
  if (std::find(dirtyGrids_.begin(), dirtyGrids_.end(), n.c) == dirtyGrids_.end()) dirtyGrids_.push_back(n.c);
  if (!flushQueued_) {
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          flushQueued_ = false;
          flush();
        },
        Qt::QueuedConnection);
  }
}

void QtBackend::flush() {
  std::vector<const Control*> grids;
  grids.swap(dirtyGrids_);
  for (const Control* c : grids)
    if (Node* n = find(c)) applyGrid(*n);
}

// Up to this many rows, rows of another height than the header's are resized one by one.
constexpr int kRowsResizedOneByOne = 256;

void QtBackend::applyGrid(Node& n) {
  if (!n.grid || !n.table) return;
  PushScope push(*this);
  auto& g = static_cast<Grid&>(*n.c);
  QTableView* v = n.table;
  detail::GridModel* m = n.grid;
  const bool reset = m->sync();
  const int head = m->headerRows();
  if (reset || n.gridLayout) {
    QHeaderView* hh = v->horizontalHeader();
    QHeaderView* vh = v->verticalHeader();
    hh->setVisible(head > 0);
    if (head > 0) hh->setFixedHeight(std::max(1, px(g.rowHeight(0))));
    for (int c = 0; c < g.cols(); ++c) {
      const bool hidden = g.colHidden(c);
      if (v->isColumnHidden(c) != hidden) v->setColumnHidden(c, hidden);
      if (!hidden) {
        const int w = std::max(1, px(g.colWidth(c)));
        if (hh->sectionSize(c) != w) hh->resizeSection(c, w);
      }
    }
    const int rows = m->rowCount();
    if (reset && rows > kRowsResizedOneByOne) {
      // A long grid whose rows share a height other than the header's takes it as the
      // header's default in one step: thousands of rows resized one by one cost a
      // relayout each.
      std::map<int, int> heights;
      for (int r = 0; r < rows; ++r) ++heights[std::max(1, px(g.rowHeight(r + head)))];
      const auto common = std::max_element(heights.begin(), heights.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
      if (common->first != vh->defaultSectionSize()) vh->setDefaultSectionSize(common->first);
    }
    const int deflt = vh->defaultSectionSize();
    if (reset) n.rowPx.assign(rows, deflt);
    n.rowPx.resize(rows, deflt);
    for (int r = 0; r < rows; ++r) {
      const int h = std::max(1, px(g.rowHeight(r + head)));
      if (n.rowPx[r] != h) {
        vh->resizeSection(r, h);
        n.rowPx[r] = h;
      }
    }
  }
  if (n.gridCells && !reset) m->cellsChanged();
  if (reset || n.gridLayout || n.gridCursor) {
    QItemSelectionModel* sm = v->selectionModel();
    const QSignalBlocker block(sm);
    const int r = g.row(), c = g.col();
    const QModelIndex cur = r >= head && r - head < m->rowCount() && c < m->columnCount() ? m->index(r - head, c)
                                                                                         : QModelIndex();
    sm->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    if (g.highlight()) {
      const Grid::Sel s = g.selection();
      const int r1 = std::max(std::min(s.startRow, s.endRow), head) - head;
      const int r2 = std::max(s.startRow, s.endRow) - head;
      const int c1 = std::min(s.startCol, s.endCol), c2 = std::max(s.startCol, s.endCol);
      if (r2 >= r1 && r2 < m->rowCount() && c2 < m->columnCount() && c1 >= 0)
        sm->select(QItemSelection(m->index(r1, c1), m->index(r2, c2)), QItemSelectionModel::ClearAndSelect);
      else
        sm->clearSelection();
    } else {
      sm->clearSelection();
    }
    if (reset || g.topRow() != n.pushedTopRow) {
      n.pushedTopRow = g.topRow();
      v->doItemsLayout();  // the scroll range follows the rows before the top row is set
      const int top = std::max(0, g.topRow() - head);
      if (top < m->rowCount()) v->verticalScrollBar()->setValue(top);
    }
    v->viewport()->update();
  }
  n.gridLayout = n.gridCells = n.gridCursor = false;
}

// ---- detaching ----

void QtBackend::detach(Control& c) {
  auto it = nodes_.find(&c);
  if (it == nodes_.end()) return;
  std::shared_ptr<Node> n = it->second;
  nodes_.erase(it);
  PushScope push(*this);
  for (QObject* o : n->watched) {
    watched_.erase(o);
    o->removeEventFilter(this);
  }
  if (pressed_ == &c) pressed_ = nullptr;
  if (selectingPress_ == &c) selectingPress_ = nullptr;
  if (n->timer) n->timer->stop();
  // The connections and the timer go with their context, once the event in hand is done.
  n->ctx->deleteLater();
  n->ctx = nullptr;
  if (n->action) actions_.erase(n->action);
  if (n->grid) n->grid->forget();
  if (detail::ListModel* lines = detail::linesOf(n->w.data())) lines->forget();
  if (auto* pw = dynamic_cast<detail::PaintedWidget*>(n->w.data())) pw->paint = nullptr;
  if (auto* pw = dynamic_cast<detail::PaintedWidget*>(n->inner.data())) pw->paint = nullptr;
  switch (c.kind()) {
    case Kind::Form: {
      for (Loop* l : loops_)
        if (l->form == &c) l->quit();
      if (n->sub) {
        n->sub->hide();
        n->sub->deleteLater();
      } else if (n->w) {
        n->w->hide();
        n->w->deleteLater();
      }
      break;
    }
    case Kind::Menu:
      if (n->action) n->action->setVisible(false);
      if (n->menu)
        n->menu->deleteLater();
      else if (n->action)
        n->action->deleteLater();
      break;
    case Kind::Timer: break;
    default:
      if (n->w) {
        n->w->hide();
        n->w->deleteLater();
      }
      break;
  }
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

// A box belongs to the window `owner`: the window system keeps it in front of that
// window alone (a dialog with its frame, leaving the order of the other windows as it
// was), and it stands in the middle of that window (centreOn). The box is not the
// owner's child, so a window closed while the box waits does not take it along.
void ownBy(QWidget& box, QWidget* owner) {
  if (!owner || !owner->windowHandle()) return;
  box.winId();
  if (QWindow* w = box.windowHandle()) w->setTransientParent(owner->windowHandle());
}

// The message box of the program: as wide as its longest line (up to the screen's
// width), so no line is wrapped inside or cut at the edge of a box narrower than it, and
// its focused button always shows its focus.
class MessageBox : public QMessageBox {
 public:
  explicit MessageBox(QWidget* owner) : owner_(owner) {
    ownBy(*this, owner);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (!now || now->window() != this) return;
      setAttribute(Qt::WA_KeyboardFocusChange);
      now->update();
    });
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);  // sizes the box by the toolkit's own limits
    fitText();
    centreOn(*this, owner_);
  }

 private:
  QPointer<QWidget> owner_;

  void fitText() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout()) return;
    layout()->activate();
    const QFontMetrics fm(label->font());
    int longest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
      longest = std::max(longest, fm.horizontalAdvance(line) + 2 * label->margin() + 2);
    const int room = label->contentsRect().width();
    if (longest <= room) return;
    int want = width() + (longest - room);
    if (QScreen* s = screen()) want = std::min(want, s->availableGeometry().width() - 40);
    if (want <= width()) return;
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(want)
                                                      : layout()->totalMinimumSize().height();
    setFixedSize(want, height);
    layout()->activate();
  }
};

// The desktop's bell, and the same refusal seen: the control with the focus (or the
// active window) flashes briefly, so a beep is noticed where the bell is off or muted.
void QtBackend::beep() {
  QApplication::beep();
  QWidget* w = QApplication::focusWidget();
  if (!w) w = QApplication::activeWindow();
  if (!w || !w->isVisible()) return;
  // A box's inner line edit flashes with its combo.
  if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) w = combo;
  QWidget* host = w->isWindow() ? w : w->parentWidget();
  auto* flash = new detail::PaintedWidget(host);
  flash->setObjectName(QStringLiteral("beepFlash"));
  flash->setAttribute(Qt::WA_TransparentForMouseEvents);
  flash->setFocusPolicy(Qt::NoFocus);
  flash->setGeometry(w->isWindow() ? w->rect() : w->geometry());
  flash->paint = [flash](QPainter& p) {
    QColor fill = flash->palette().color(QPalette::Highlight);
    fill.setAlpha(90);
    p.fillRect(flash->rect(), fill);
    p.setPen(QPen(flash->palette().color(QPalette::Highlight), 2));
    p.drawRect(flash->rect().adjusted(1, 1, -1, -1));
  };
  flash->show();
  flash->raise();
  QTimer::singleShot(180, flash, [flash] { flash->deleteLater(); });
}

QWidget* QtBackend::boxOwner() const {
  const auto shownWindow = [this](Form* f) -> QWidget* {
    Node* n = f ? find(f) : nullptr;
    return n && n->w && n->w->isVisible() ? n->w->window() : nullptr;
  };
  for (auto it = app().modalStack().rbegin(); it != app().modalStack().rend(); ++it)
    if (QWidget* w = shownWindow(*it)) return w;
  if (QWidget* w = shownWindow(app().activeForm())) return w;
  // Else the window the window system has in front, when it is one of the program's.
  if (QWidget* w = QApplication::activeWindow(); w && w->isVisible())
    for (Form* f : app().loadedForms())
      if (shownWindow(f) == w) return w;
  return nullptr;
}

MsgResult QtBackend::messageBox(const MsgBoxRequest& r) {
  flush();
  MessageBox box(boxOwner());
  box.setWindowTitle(qs(r.title));
  box.setTextFormat(Qt::PlainText);
  box.setText(displayText(r.text));
  switch (r.icon) {
    case Icon::Info: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    const char* text;
    MsgResult result;
  };
  std::vector<Choice> choices;
  switch (r.buttons) {
    case Buttons::Ok: choices = {{QMessageBox::Ok, "ОК", MsgResult::Ok}}; break;
    case Buttons::OkCancel:
      choices = {{QMessageBox::Ok, "ОК", MsgResult::Ok}, {QMessageBox::Cancel, "Отмена", MsgResult::Cancel}};
      break;
    case Buttons::YesNo:
      choices = {{QMessageBox::Yes, "Да", MsgResult::Yes}, {QMessageBox::No, "Нет", MsgResult::No}};
      break;
    case Buttons::YesNoCancel:
      choices = {{QMessageBox::Yes, "Да", MsgResult::Yes},
                 {QMessageBox::No, "Нет", MsgResult::No},
                 {QMessageBox::Cancel, "Отмена", MsgResult::Cancel}};
      break;
    case Buttons::RetryCancel:
      choices = {{QMessageBox::Retry, "Повтор", MsgResult::Retry}, {QMessageBox::Cancel, "Отмена", MsgResult::Cancel}};
      break;
  }
  QMessageBox::StandardButtons set;
  for (const Choice& ch : choices) set |= ch.button;
  box.setStandardButtons(set);
  for (const Choice& ch : choices) box.button(ch.button)->setText(QString::fromUtf8(ch.text));
  box.setDefaultButton(choices.front().button);  // the first button answers Enter
  box.setWindowModality(Qt::ApplicationModal);
  Loop l{[&box] { box.done(0); }};
  runLoop(l, [&] { box.exec(); });
  rethrowPending();
  QAbstractButton* clicked = box.clickedButton();
  for (const Choice& ch : choices)
    if (clicked && clicked == box.button(ch.button)) return ch.result;
  // Closed without a button (only possible where Esc has a meaning): the cancelling answer.
  for (const Choice& ch : choices)
    if (ch.result == MsgResult::Cancel) return ch.result;
  return choices.size() == 1 ? choices.front().result : MsgResult::No;
}

std::optional<std::string> QtBackend::inputBox(const InputBoxRequest& r) {
  flush();
  QInputDialog dlg;
  QPointer<QWidget> owner = boxOwner();
  ownBy(dlg, owner);
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(qs(r.title));
  dlg.setLabelText(displayText(r.prompt));
  dlg.setTextValue(qs(r.deflt));
  dlg.setOkButtonText(QStringLiteral("ОК"));
  dlg.setCancelButtonText(QStringLiteral("Отмена"));
  dlg.setWindowModality(Qt::ApplicationModal);
  // The default answer is shown selected, so typing replaces it.
  QTimer::singleShot(0, &dlg, [&dlg, owner] {
    if (auto* e = dlg.findChild<QLineEdit*>()) e->selectAll();
    centreOn(dlg, owner);
  });
  int result = QDialog::Rejected;
  Loop l{[&dlg] { dlg.done(QDialog::Rejected); }};
  runLoop(l, [&] { result = dlg.exec(); });
  rethrowPending();
  if (result != QDialog::Accepted) return std::nullopt;
  return ss(dlg.textValue());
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
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  rethrowPending();
}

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

// The length of the selected text of a text box or an editable combo (0 for others).
int selectionLength(const Control& c) {
  if (c.kind() == Kind::TextBox) return static_cast<const TextBox&>(c).selLength();
  if (c.kind() == Kind::ComboBox) return static_cast<const ComboBox&>(c).selLength();
  return 0;
}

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
    // A size the user gave the window becomes the form's (with its Resize event).
    QMetaObject::invokeMethod(
        n->ctx, [this, c] { if (alive(c)) feedBackSize(static_cast<Form&>(*c)); }, Qt::QueuedConnection);
  }
  return false;
}

// ---- the program's instance ----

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
    s.qapp = std::make_unique<QApplication>(argc, argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the model decides when the program ends
  if (!dynamic_cast<detail::Style*>(QApplication::style())) QApplication::setStyle(new detail::Style);
  // Buttons and boxes in the controls' own default colours take them from the
  // application's palette (see pushColors).
  QPalette pal = QApplication::palette();
  const QColor face = qcolor(Colors::ButtonFace), window = qcolor(Colors::Window), text = qcolor(Colors::WindowText);
  pal.setColor(QPalette::Button, face);
  setTextColor(pal, QPalette::ButtonText, text, face);
  pal.setColor(QPalette::Base, window);
  setTextColor(pal, QPalette::Text, text, window);
  if (pal != QApplication::palette()) QApplication::setPalette(pal);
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

// Building the mirror: the widget, menu or timer made for each control the model
// attaches, with its first state pushed.
#include "platform/ui/qt/qt_backend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"

namespace ui::qt::detail {

// ---- building the mirror ----

void QtBackend::watch(Node& n, QObject* o) {
  if (!o) return;
  // The backend filters the events of the object itself, and watched_ leads from that object back
  // to its control. A control may own several watched objects, such as a text box and its
  // viewport.
  o->installEventFilter(this);
  watched_[o] = n.c;
  n.watched.push_back(o);
  if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setFocusPolicy(Qt::NoFocus);        // the model decides where the focus is
    w->setContextMenuPolicy(Qt::NoContextMenu);
    // Without tracking, Qt sends mouse moves only while a button is held.
    w->setMouseTracking(true);
  }
}

// Children are put on the parent's inner widget: for a form that is its client area and not the
// window. The parent must be attached first, since a widget made with a null parent would be a
// window of its own.
QWidget* QtBackend::parentWidget(const Control& c) const {
  const Node* p = find(c.parent());
  return p ? p->inner.data() : nullptr;
}

namespace {

bool isContainer(Kind k) { return k == Kind::Panel || k == Kind::Frame || k == Kind::PictureBox; }

// Whether a panel in front of `k` among its siblings hides it whole on the screen: a
// panel fills its whole rectangle, and the windowed controls of a container stack in
// the order of its children (the last in front).
bool behindPanel(const Control& k) {
  const Container* parent = k.parent();
  if (!parent) return false;
  const auto& siblings = parent->children();
  auto it = std::find(siblings.begin(), siblings.end(), &k);
  if (it == siblings.end()) return false;
  // The rectangles are compared in pixels, as the screen shows them. One panel alone must cover
  // the whole rectangle: two panels that each hide half of it do not count.
  const QRect r = pxRect(k.rect());
  for (++it; it != siblings.end(); ++it)
    if ((*it)->kind() == Kind::Panel && (*it)->visible() && pxRect((*it)->rect()).contains(r)) return true;
  return false;
}

}  // namespace

// Walks up the containers below the form. The control's own visible state plays no part: a hidden
// button on a visible panel is still made, while a visible button on a hidden panel waits.
bool QtBackend::inHiddenContainer(const Control& c) {
  if (c.kind() == Kind::Menu || c.kind() == Kind::Timer) return false;  // a timer runs hidden
  for (const Container* p = c.parent(); p && p->kind() != Kind::Form; p = p->parent())
    if (isContainer(p->kind()) && (!p->visible() || behindPanel(*p))) return true;
  return false;
}

// The controls of `container` that waited and may be seen now, in the order the form's
// loading attaches them (parents before children, back to front), so that they stack
// as they would have had they been made with the form.
void QtBackend::makeShownChildren(const Control& container) {
  if (waiting_.empty()) return;
  const auto* k = dynamic_cast<const Container*>(&container);
  if (!k) return;
  for (Control* d : k->descendants())
    if (waiting_.count(d) && !inHiddenContainer(*d)) {
      // Taken out before attaching, because attach ends in pushVisible, which may call this method
      // again for a container just made. The inner call may then make deeper descendants, and the
      // outer loop passes over them as no longer waiting.
      waiting_.erase(d);
      attach(*d);
    }
}

void QtBackend::attach(Control& c) {
  if (alive(&c)) return;
  if (inHiddenContainer(c)) {
    // A waiting control has no node, so update drops its changes. Nothing is lost by that: when it
    // is attached at last, pushAll reads its whole state from the model.
    waiting_.insert(&c);
    return;
  }
  auto node = std::make_shared<Node>();
  node->c = &c;
  // The connections made below name ctx as their context object, so destroying it cuts them all.
  node->ctx = new QObject;
  nodes_.emplace(&c, node);
  // The node lives on the heap and keeps its address while nodes_ grows. The paint function of a
  // picture box relies on this, as it keeps a pointer to the node.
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
    // The children run back to front, so the first windowed sibling with a widget on the same
    // parent is the rearmost, and going under it is enough. With the children button A, label,
    // button B, the label goes under A and so under B too.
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
  // The colour and the drawing are read from the form at each paint, so a change of either needs
  // no more than an update() of the client area. The form must outlive this widget's paints.
  client->paint = [this, &f, client](QPainter& p) {
    p.fillRect(client->rect(), qcolor(f.backColor()));
    detail::paintCanvas(p, f.canvas().ops(), gPxPerTwip);
  };
  // The client area paints its whole rectangle in the form's colour: the window under it
  // then fills only what the client leaves (a menu bar's strip), not its whole area
  // again before the client covers it.
  client->setAttribute(Qt::WA_OpaquePaintEvent);
  n.inner = client;
  QWidget* window = nullptr;
  if (dynamic_cast<MdiForm*>(&f)) {
    auto* mw = new QMainWindow;
    mw->setCentralWidget(client);
    // The area is a child of the client area and not the central widget itself, so that panels on
    // the form are its siblings and can lie in front of it. placeMdiArea gives it its place.
    auto* area = new QMdiArea(client);
    area->lower();
    n.mdi = area;
    QObject::connect(area, &QMdiArea::subWindowActivated, n.ctx, [this](QMdiSubWindow* sub) {
      // Qt sends a null subwindow when none is active any more. Activations that arrive while
      // pushing_ is set are not passed on to the model.
      if (pushing_ || !sub) return;
      for (auto& [c, node] : nodes_)
        if (node->sub == sub) {
          Form* child = static_cast<Form*>(node->c);
          if (app().activeForm() != child) guarded([child] { input::activate(*child); });
          // Activating a form runs the model's code, which may change nodes_, so the loop must not
          // go on after it.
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
    // The first loaded form with an MDI area takes the child, so that form has to be attached
    // before it. If none is found, the child stays a window of its own and its sub remains null.
    for (Form* other : app().loadedForms()) {
      Node* pn = find(other);
      if (pn && pn->mdi) {
        n.sub = pn->mdi->addSubWindow(window, Qt::FramelessWindowHint);
        // The subwindow that addSubWindow creates is set to delete itself on closing, and would
        // take the form's window with it.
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
  // The bar stays inside the window on every platform, because the window's height is reckoned
  // with it.
  bar->setNativeMenuBar(false);
  n.menuBar = bar;
  if (auto* mw = qobject_cast<QMainWindow*>(n.w.data()))
    mw->setMenuBar(bar);
  else
    bar->setParent(n.w);
  // The window grows by the bar so that the client area keeps its size: 300 pixels of client under
  // a bar of 22 make 322. The bar must be stored in the node before this, and it is still empty
  // here; pushMenu places the window again once the first title has its caption.
  pushFormGeometry(n, static_cast<Form&>(*n.c));
  return bar;
}

void QtBackend::makeMenu(Node& n, Menu& m) {
  Node* pn = find(m.parent());
  if (!pn) return;
  // Read once, here: whether the entry becomes a plain action or a menu depends on the items it
  // has when it is attached.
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
    // A parent made as a plain action cannot hold items. The entry then gets no action, and
    // pushMenu passes over it.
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
    // The handlers keep the control's pointer and not its node, and ask whether it is alive first.
    // After the click they look the node up again, since the program's code may have removed the
    // menu meanwhile.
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
  // The timer is not started here: pushTimer does that, if the control is enabled and its interval
  // is above zero.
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
      // Left to itself, QLabel guesses the format, and a caption such as "<b>x</b>" would lose its
      // tags and turn bold.
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case Kind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      if (t.multiLine()) {
        auto* e = new QPlainTextEdit(parent);
        // The model holds the text, and Qt's own undo would change the widget behind its back.
        e->setUndoRedoEnabled(false);
        w = e;
        // A scrolling widget receives its mouse events on the viewport, so watching the widget
        // alone would miss them.
        watch(n, e->viewport());
      } else {
        auto* e = new QLineEdit(parent);
        // A QLineEdit holds 32767 characters unless told otherwise; 1 << 20 raises that to
        // 1048576.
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
      // Qt also refuses to uncheck the checked button of an exclusive set, so a pushed value of
      // false would have no effect.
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
      // Clicks on the caption must reach the panel beneath it.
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
          // A one-pixel pen draws the right and bottom edges just outside the rectangle's size.
          // For a widget of 100 by 50 the rectangle is 99 by 49, and the edges fall on the last
          // column and row.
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
        // This margin must equal the one pushGeometry adds around the line's box. With a border
        // width of 3 the widget begins 3 pixels left of the box, and a point on the box's left
        // edge is drawn at x = 3. A width of 0 counts as 1.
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
        // The half pixel keeps the whole outline inside the widget. A widget of 40 by 20 gives a
        // rectangle of 39 by 19; a circle in it takes the smaller side, 19, and is centred with
        // its left edge at 10.5.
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
        // Must follow setEditable, which installs a completer that would finish the user's typing
        // without the model.
        cb->setCompleter(nullptr);
        watch(n, cb->lineEdit());
      }
      auto* lp = static_cast<ListLike*>(&c);
      // Qt sends activated for a choice by the user, even of the line already current, and not for
      // an index set by the program.
      QObject::connect(cb, qOverload<int>(&QComboBox::activated), n.ctx, [this, lp](int i) {
        if (!alive(lp) || i < 0) return;
        guarded([lp, i] {
          if (i < lp->listCount()) input::selectLine(*lp, i);
        });
        if (Node* nn = find(lp)) {
          // The combo has already moved to the chosen line, but the model may have settled on
          // another, so its line and text are pushed back.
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
      // Qt sends this signal after the slider position has moved but before the value follows.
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
      // Only the spin widget itself is passed to watch, so its two buttons get their menu policy
      // here.
      sw->up()->setContextMenuPolicy(Qt::NoContextMenu);
      sw->down()->setContextMenuPolicy(Qt::NoContextMenu);
      w = sw;
      break;
    }
    case Kind::Grid: {
      auto& g = static_cast<Grid&>(c);
      auto* view = new detail::TableView(parent);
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
      // Qt's own minimum would keep very low rows from having their height.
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
      // Everything about the grid counts as changed at first; pushAll ends with applyGrid.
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
      // The look goes first because new window flags hide the window. Visibility goes last, so
      // that the window opens with its caption, font and size in place.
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
  // The lines come before the index, since pushListIndex gives up while the widget's line count
  // differs from the model's. The text comes before the selection, whose positions are counted in
  // it.
  pushItems(n);
  pushText(n);
  pushValue(n);
  pushListIndex(n);
  pushSelection(n);
  pushEnabled(n);
  // For a visible container this also makes the children that waited for it, before the container
  // itself is shown.
  pushVisible(n);
  if (c.kind() == Kind::Grid) applyGrid(n);
}

}  // namespace ui::qt::detail

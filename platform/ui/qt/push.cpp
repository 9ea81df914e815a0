// Pushing the model into the widgets: place, size, visibility, window state, text,
// selection, values, lines, focus, menus and timers, with the widgets' signals blocked.
#include "platform/ui/qt/qt_backend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/menu.h"
#include "platform/ui/qt/measured.h"

namespace ui::qt::detail {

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
  // A panel moved, shown, hidden or restacked may uncover a container that waited
  // behind it.
  if (!waiting_.empty()) {
    if (p == Prop::ZOrder)
      makeShownChildren(c);
    else if ((p == Prop::Geometry || p == Prop::Visible) && c.parent() &&
             (c.kind() == Kind::Panel || c.kind() == Kind::Frame || c.kind() == Kind::PictureBox))
      makeShownChildren(*c.parent());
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

namespace {

// The height the text of `label` takes in its font, wrapped in the width of `room`. A
// panel's caption is placed by it as the panel is made, as it takes its caption and as
// it takes its font, each time its window opens: the heights measured are kept by text,
// font, width and alignment (a few thousand captions at most).
int wrappedHeight(const QLabel& label, const QRect& room, int flags) {
  struct Key {
    QString text;
    QFont font;
    int width = 0, flags = 0;
    bool operator==(const Key& o) const {
      return width == o.width && flags == o.flags && text == o.text && font == o.font;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font, k.width, k.flags); }
  };
  static Measured<Key, int, KeyHash> heights(4096);
  return heights(Key{label.text(), label.font(), room.width(), flags},
                 [&] { return label.fontMetrics().boundingRect(room, flags, label.text()).height(); });
}

}  // namespace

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
  const int textHeight = wrappedHeight(*n.caption, room, static_cast<int>(align) | Qt::TextWordWrap);
  const int v = std::clamp((r.height() - textHeight) / 2, 0, 2);
  n.caption->setGeometry(room.adjusted(0, v, 0, -v));
  n.caption->setAlignment(align);
}

void QtBackend::placeChildrenOfWindow(Node& n) {
  if (!n.w || n.mdi || !n.inner) return;  // the main window's layout places its own
  const int mbh = (n.menuBar && !n.menuBar->isHidden()) ? n.menuBar->sizeHint().height() : 0;
  if (n.menuBar) n.menuBar->setGeometry(0, 0, n.w->width(), mbh);
  // A dialog box widened for its title keeps its contents as they were, in its middle,
  // on the form's own colour from edge to edge.
  int width = n.w->width(), left = 0;
  auto* margin = n.w->findChild<PaintedWidget*>(QStringLiteral("titleRoom"), Qt::FindDirectChildrenOnly);
  if (auto* f = dynamic_cast<Form*>(n.c); f && f->border() == Border::FixedDialog) {
    const int client = px(f->scaleWidth());
    if (client > 0 && client < width) {
      left = (width - client) / 2;
      width = client;
      if (!margin) {
        margin = new PaintedWidget(n.w);
        margin->setObjectName(QStringLiteral("titleRoom"));
        margin->setAttribute(Qt::WA_TransparentForMouseEvents);
        margin->setFocusPolicy(Qt::NoFocus);
        margin->paint = [f, margin](QPainter& p) { p.fillRect(margin->rect(), qcolor(f->backColor())); };
        margin->show();
      }
    }
  }
  if (margin) {
    margin->setVisible(left > 0);
    margin->setGeometry(0, mbh, n.w->width(), std::max(0, n.w->height() - mbh));
    margin->lower();
  }
  n.inner->setGeometry(left, mbh, width, std::max(0, n.w->height() - mbh));
}

void QtBackend::pushFormGeometry(Node& n, Form& f) {
  if (!n.w) return;
  const bool menus = f.hasMenuBar();
  if (n.menuBar) n.menuBar->setVisible(menus);
  const int mbh = menus && n.menuBar ? n.menuBar->sizeHint().height() : 0;
  const QSize client(px(f.scaleWidth()), px(f.scaleHeight()));
  QSize outer(client.width(), client.height() + mbh);
  const bool fixed = f.border() != Border::Sizable && !n.sub;
  // A dialog box (a question, an input box) is as wide as the window manager needs to
  // show its title whole, as far as a box over the window it is opened from may be wide.
  if (!n.sub && !n.mdi && f.border() == Border::FixedDialog) {
    const QWidget* opener = boxOwner(n.w);
    outer.setWidth(std::max(outer.width(),
                            std::min(widestBox(*n.w, opener), widthForTitle(*n.w, qs(f.caption()), opener))));
  }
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
    moveFrame(*n.w, QPoint(px(f.left()), px(f.top())));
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

namespace {
// The form stands in the middle of the screen, as the program centres a window there (to
// a twip of rounding).
bool inMiddleOfScreen(const Form& f) {
  const Twips left = (app().screenWidth() - f.width()) / 2, top = (app().screenHeight() - f.height()) / 2;
  return std::abs(f.left() - left) <= 1 && std::abs(f.top() - top) <= 1;
}
}  // namespace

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
    // Its size as it is now (a title given since may have changed it) before it is placed.
    if (!n.w->isVisible()) pushFormGeometry(n, f);
    // The window it is opened from: the modal window that waits, else the active one.
    QWidget* const opener = boxOwner(n.w);
    // A window that has no place of its own (the model's corner), or that puts itself in
    // the middle of the screen, opens in the middle of the window it is opened from,
    // wherever that one was moved: that is where its user looks.
    if (!n.shownOnce && !n.mdi && f.windowState() == WindowState::Normal && opener &&
        ((f.left() == 0 && f.top() == 0) || inMiddleOfScreen(f))) {
      const QPoint at = middleOf(*opener, *n.w);
      f.move(twips(at.x()), twips(at.y()));
    }
    // A dialog belongs to that window, as a box does: in front of it, with the other
    // windows left where they stand (owned by the main window, it would bring the main
    // window up over the document window the user works in). Opened from no window, it
    // stays over the main window. Given once it stands where it opens.
    if (!f.showInTaskbar()) {
      QWidget* owner = opener;
      for (Form* other : app().loadedForms())
        if (Node* on = find(other); !owner && on && on != &n && on->mdi) owner = on->w;
      ownBy(*n.w, owner);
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
  if (n.c->visible() && n.inner) makeShownChildren(*n.c);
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

void QtBackend::pushValue(Node& n) {
  Control& c = *n.c;
  if (!n.w) return;
  const QSignalBlocker block(n.w.data());
  switch (c.kind()) {
    case Kind::CheckBox: {
      auto& cb = static_cast<ui::CheckBox&>(c);
      auto* q = static_cast<QCheckBox*>(n.w.data());
      q->setTristate(cb.grayed());
      q->setCheckState(cb.grayed() ? Qt::PartiallyChecked : cb.checked() ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case Kind::OptionButton:
      static_cast<QRadioButton*>(n.w.data())->setChecked(static_cast<ui::OptionButton&>(c).value());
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
    // While the program holds the activation, the window system hands it on to the
    // window the program activates: the window takes it now, so that its first paint
    // shows it active, the focus drawn. Its word comes once the window was painted;
    // taken then, every control that shows the focus would be painted a second time.
    // (Marked deprecated by later Qt releases, which keep it: no other call makes a
    // window active within the program without waiting for the window manager.)
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (QApplication::activeWindow()) QApplication::setActiveWindow(n.w->window());
    QT_WARNING_POP
  }
}

}  // namespace ui::qt::detail

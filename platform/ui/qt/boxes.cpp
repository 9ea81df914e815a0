// Message boxes, input boxes and the beep: each box belongs to the window it is shown
// over.
#include "platform/ui/qt/qt_backend.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "platform/ui/app.h"

namespace ui::qt::detail {

void ownBy(QWidget& box, QWidget* owner) {
  QWindow* parent = owner ? owner->windowHandle() : nullptr;
  if (!parent && !box.windowHandle()) return;  // owned by none, and never was
  box.winId();
  if (QWindow* w = box.windowHandle()) w->setTransientParent(parent);
}

namespace {

// The message box of the program: as wide as its longest line, so no line is wrapped
// inside or cut at the edge of a box narrower than it, up to the width a box over its
// window keeps (widestBox). A longer line is broken to that width where a line may end
// (at a blank, after a '/' in a file's path), and a piece no line end may split (a path
// whose folders begin with digits) is cut after a '/' (breakLongRuns). Its title is seen
// whole in the window manager's title bar, and its focused button always shows its
// focus.
//
// It is sized, placed over its window and given to that window before it is shown, and
// keeps that size and place: the window system maps it once, where it belongs. (The
// toolkit's message box sizes itself by its own limits when it is shown and whenever its
// layout asks again; a box sized or moved after it is shown is seen first where it was
// not meant to be, and where the window system has not caught up with an earlier size,
// it ends up off its window, even off the screen.)
class MessageBox : public QMessageBox {
 public:
  MessageBox() {
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (!now || now->window() != this) return;
      setAttribute(Qt::WA_KeyboardFocusChange);
      now->update();
    });
  }

  // Done once its text, icon and buttons are set.
  void prepare(QWidget* owner) {
    owner_ = owner;
    // The width is reckoned once, with the frame the box is expected to get: the frame it
    // then gets may differ by a pixel, and a box resized to it once shown is moved too.
    widest_ = widestBox(*this, owner_);
    breakRuns();
    fitSize();
    centreOn(*this, owner);
    // What the toolkit does as it shows a message box (its buttons made ready, the one
    // that answers Esc and the close box chosen) is done now: while the box is not shown
    // it leaves the size alone.
    QShowEvent showing;
    QMessageBox::showEvent(&showing);
    ownBy(*this, owner);
  }

 protected:
  void showEvent(QShowEvent* e) override { QDialog::showEvent(e); }  // placed: it stays
  bool event(QEvent* e) override {
    if (e->type() != QEvent::LayoutRequest) return QMessageBox::event(e);
    const bool done = QDialog::event(e);
    fitSize();  // the same size again, never the toolkit's
    return done;
  }

 private:
  QPointer<QWidget> owner_;
  int widest_ = QWIDGETSIZE_MAX;  // the widest it may stand, fixed as it is placed

  QLabel* label() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

  // The box's width with each line on one line of its own.
  int naturalWidth(QLabel& label) {
    ensurePolished();
    label.setWordWrap(false);
    layout()->activate();
    return layout()->totalMinimumSize().width();
  }

  // A piece of a line that no line end may split and that the widest box cannot hold
  // on one line is cut into pieces that fit, once, before the box is sized.
  void breakRuns() {
    QLabel* text = label();
    if (!text || !layout()) return;
    const int natural = naturalWidth(*text);
    const int widest = widest_;
    if (natural <= widest) return;
    const QFontMetrics fm = text->fontMetrics();
    int longest = 0;
    for (const QString& line : text->text().split(QLatin1Char('\n')))
      longest = std::max(longest, fm.horizontalAdvance(line));
    // What the rest of the box and the label's own margins take stays as it is.
    const int labelNow = text->minimumSizeHint().width();
    const int room = widest - (natural - labelNow) - (labelNow - longest);
    const QString broken = breakLongRuns(text->text(), fm, room);
    if (broken != text->text()) text->setText(broken);
  }

  void fitSize() {
    QLabel* text = label();
    QLayout* l = layout();
    if (!text || !l) return;
    const int natural = naturalWidth(*text);
    const int widest = widest_;
    // The title is seen whole too, as far as the box may be wide.
    int want = std::max(natural, std::min(widest, widthForTitle(*this, windowTitle(), owner_)));
    if (natural > widest) {
      text->setWordWrap(true);  // a line longer than that is broken where a line may end
      want = widest;
    }
    l->activate();
    const int height = l->hasHeightForWidth() ? l->totalHeightForWidth(want) : l->totalMinimumSize().height();
    setFixedSize(want, height);
  }
};

}  // namespace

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

QWidget* QtBackend::boxOwner(const QWidget* except) const {
  const auto shownWindow = [this, except](Form* f) -> QWidget* {
    Node* n = f ? find(f) : nullptr;
    QWidget* w = n && n->w && n->w->isVisible() ? n->w->window() : nullptr;
    return w == except ? nullptr : w;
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
  MessageBox box;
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
  box.prepare(boxOwner());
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
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(qs(r.title));
  dlg.setLabelText(displayText(r.prompt));
  dlg.setTextValue(qs(r.deflt));
  dlg.setOkButtonText(QStringLiteral("ОК"));
  dlg.setCancelButtonText(QStringLiteral("Отмена"));
  dlg.setWindowModality(Qt::ApplicationModal);
  // Sized, placed over its window and given to it before it is shown, as a message box.
  dlg.ensurePolished();
  dlg.adjustSize();
  QWidget* const owner = boxOwner();
  // Wide enough for the window manager to show its title whole.
  const int title = std::min(widestBox(dlg, owner), widthForTitle(dlg, dlg.windowTitle(), owner));
  if (dlg.width() < title) dlg.resize(title, dlg.height());
  centreOn(dlg, owner);
  ownBy(dlg, owner);
  // The default answer is shown selected, so typing replaces it.
  QTimer::singleShot(0, &dlg, [&dlg] {
    if (auto* e = dlg.findChild<QLineEdit*>()) e->selectAll();
  });
  int result = QDialog::Rejected;
  Loop l{[&dlg] { dlg.done(QDialog::Rejected); }};
  runLoop(l, [&] { result = dlg.exec(); });
  rethrowPending();
  if (result != QDialog::Accepted) return std::nullopt;
  return ss(dlg.textValue());
}

}  // namespace ui::qt::detail

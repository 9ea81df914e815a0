// Message boxes, input boxes and the beep: each box belongs to the window it is shown
// over.
#include "platform/ui/qt/qt_backend.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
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

}  // namespace ui::qt::detail

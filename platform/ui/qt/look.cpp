// How a control looks: its font, colours, pictures, frame and caption.
#include "platform/ui/qt/qt_backend.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "platform/print/qt/qt_painting.h"
#include "platform/ui/qt/measured.h"

namespace ui::qt::detail {

namespace {

// The toolkit's font for a control's font. Every control of a window takes its font as it
// is made, most of them the same few: the fonts made are kept (a few dozen at most).
QFont screenFont(const ui::Font& font) {
  struct FontHash {
    std::size_t operator()(const ui::Font& f) const {
      return qHashMulti(0, QByteArrayView(f.name.data(), static_cast<qsizetype>(f.name.size())), f.size, f.bold,
                        f.italic, f.underline);
    }
  };
  static Measured<ui::Font, QFont, FontHash> made(64);
  return made(font, [&] { return print::toQFontPoints(font); });
}

}  // namespace

void QtBackend::pushFont(Node& n) {
  if (!n.w) return;
  const QFont f = screenFont(n.c->font());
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

// The colours of buttons and boxes in the controls' own defaults go into the style's
// base palette rather than into a palette set on the application. An application palette
// with colours of its own is copied anew for every widget (each copy a palette of its own
// to the style), so that the faces the style draws and keeps for a palette were drawn again
// in every window opened and kept with the others, never used again. The base palette is
// the application's palette with no colour of its own: every widget in the defaults shares
// it, and a face is drawn once for all windows.
void Style::polish(QPalette& pal) {
  QProxyStyle::polish(pal);
  const QColor face = qcolor(Colors::ButtonFace), window = qcolor(Colors::Window), text = qcolor(Colors::WindowText);
  pal.setColor(QPalette::Button, face);
  setTextColor(pal, QPalette::ButtonText, text, face);
  pal.setColor(QPalette::Base, window);
  setTextColor(pal, QPalette::Text, text, window);
}

namespace {

// The roles `a` and `b` give alike in every group.
bool sameRoles(const QPalette& a, const QPalette& b, std::initializer_list<QPalette::ColorRole> roles) {
  for (const QPalette::ColorRole r : roles)
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      if (a.brush(g, r) != b.brush(g, r)) return false;
  return true;
}

}  // namespace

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
      if (n.w) n.w->update();  // and the room a dialog box was widened by for its title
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
      static_cast<QCheckBox*>(n.w.data())->setText(displayText(static_cast<ui::CheckBox&>(c).caption()));
      break;
    case Kind::OptionButton:
      static_cast<QRadioButton*>(n.w.data())->setText(displayText(static_cast<ui::OptionButton&>(c).caption()));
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

}  // namespace ui::qt::detail

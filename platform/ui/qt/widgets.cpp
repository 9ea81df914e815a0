#include "platform/ui/qt/widgets.h"

#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QBrush>
#include <QComboBox>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "platform/print/font_metrics.h"
#include "platform/print/qt/qt_painting.h"
#include "platform/ui/qt/measured.h"
#include "platform/ui/qt/units.h"

namespace ui::qt::detail {

QString displayText(std::string_view s) {
  QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (q.contains(QLatin1Char('\r'))) {
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  }
  return q;
}

void PaintedWidget::paintEvent(QPaintEvent*) {
  if (!paint) return;
  QPainter p(this);
  paint(p);
}

namespace {

bool isCheckBox(const QAbstractButton& b) { return qobject_cast<const QCheckBox*>(&b) != nullptr; }

QStyleOptionButton buttonOption(const QAbstractButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.text = b.text();
  opt.icon = b.icon();
  opt.iconSize = b.iconSize();
  if (b.isDown()) opt.state |= QStyle::State_Sunken;
  if (const auto* c = qobject_cast<const QCheckBox*>(&b)) {
    opt.state |= c->checkState() == Qt::Checked          ? QStyle::State_On
                 : c->checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
  } else {
    opt.state |= b.isChecked() ? QStyle::State_On : QStyle::State_Off;
  }
  return opt;
}

constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// The indicator as the style draws it, then the caption wrapped in the room beside it.
void paintWrapping(QAbstractButton& b) {
  QStylePainter p(&b);
  QStyleOptionButton opt = buttonOption(b);
  const QString text = opt.text;
  const bool focusShown = (opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_KeyboardFocusChange);
  opt.text.clear();
  opt.state &= ~QStyle::State_HasFocus;
  p.drawControl(isCheckBox(b) ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, opt);
  const QRect room = captionRoom(b);
  p.drawItemText(room, kCaptionFlags, opt.palette, b.isEnabled(), text, QPalette::WindowText);
  if (focusShown && !text.isEmpty()) {
    QStyleOptionFocusRect fr;
    fr.initFrom(&b);
    fr.rect = captionRect(b).adjusted(-1, 0, 1, 0).intersected(b.rect());
    fr.backgroundColor = opt.palette.color(QPalette::Window);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
  }
}

}  // namespace

QRect captionRoom(const QAbstractButton& b) {
  QStyleOptionButton opt = buttonOption(b);
  return b.style()->subElementRect(isCheckBox(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                   &opt, &b);
}

QRect captionRect(const QAbstractButton& b) {
  return b.fontMetrics().boundingRect(captionRoom(b), kCaptionFlags, b.text());
}

void CheckBox::paintEvent(QPaintEvent*) { paintWrapping(*this); }
void OptionButton::paintEvent(QPaintEvent*) { paintWrapping(*this); }

SpinWidget::SpinWidget(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
}

void SpinWidget::resizeEvent(QResizeEvent* e) {
  const QSize s = e->size();
  // Taller than wide: up above down; otherwise left (down) and right (up).
  if (s.height() >= s.width()) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setGeometry(0, 0, s.width(), s.height() / 2);
    down_->setGeometry(0, s.height() / 2, s.width(), s.height() - s.height() / 2);
  } else {
    up_->setArrowType(Qt::RightArrow);
    down_->setArrowType(Qt::LeftArrow);
    down_->setGeometry(0, 0, s.width() / 2, s.height());
    up_->setGeometry(s.width() / 2, 0, s.width() - s.width() / 2, s.height());
  }
}

// ---- the style ----

namespace {

// `a` over `b` at `percent` of its strength: the style's half-transparent colours made
// solid over the face they lie on.
QColor mixed(const QColor& a, const QColor& b, int percent) {
  const auto m = [percent](int x, int y) { return (x * percent + y * (100 - percent)) / 100; };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()));
}

// A filled arrow pointing `to`, centred in `r`, drawn row by row.
void drawArrow(QPainter& p, const QRect& r, Qt::ArrowType to, const QColor& c) {
  const int half = std::max(2, std::min(r.width(), r.height()) / 4);
  const QPoint mid = r.center();
  for (int i = 0; i <= half; ++i) {
    switch (to) {
      case Qt::UpArrow: p.fillRect(mid.x() - i, mid.y() - half / 2 + i, 2 * i + 1, 1, c); break;
      case Qt::DownArrow: p.fillRect(mid.x() - i, mid.y() + half / 2 - i, 2 * i + 1, 1, c); break;
      case Qt::LeftArrow: p.fillRect(mid.x() - half / 2 + i, mid.y() - i, 1, 2 * i + 1, c); break;
      default: p.fillRect(mid.x() + half / 2 - i, mid.y() - i, 1, 2 * i + 1, c); break;
    }
  }
}

}  // namespace

QPalette Style::keptPalette(const QPalette& pal) const {
  for (const QPalette& k : palettes_)
    if (k.cacheKey() == pal.cacheKey()) return k;
  for (const QPalette& k : palettes_)
    if (k == pal) {
      QPalette same = k;
      same.setCurrentColorGroup(pal.currentColorGroup());
      return same;
    }
  // A few dozen palettes: the colours of every control in sight, many times over.
  if (palettes_.size() >= 64) palettes_.clear();
  palettes_.push_back(pal);
  return pal;
}

template <class Option>
bool Style::withKeptPalette(const QStyleOption* opt, const std::function<void(const QStyleOption*)>& draw) const {
  const auto* o = qstyleoption_cast<const Option*>(opt);
  if (!o) return false;
  const QPalette kept = keptPalette(o->palette);
  if (kept.cacheKey() == o->palette.cacheKey()) return false;
  Option same(*o);
  same.palette = kept;
  draw(&same);
  return true;
}

void Style::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                               const QWidget* w) const {
  if (cc == CC_ScrollBar && p)
    if (const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
      drawScrollBar(*o, *p, w);
      return;
    }
  // The base style keeps the picture of a combo box's face by the palette's identity:
  // drawn with the palette of the same colours met first, a face is drawn once.
  if (cc == CC_ComboBox && p && withKeptPalette<QStyleOptionComboBox>(opt, [&](const QStyleOption* same) {
        QProxyStyle::drawComplexControl(cc, static_cast<const QStyleOptionComplex*>(same), p, w);
      }))
    return;
  QProxyStyle::drawComplexControl(cc, opt, p, w);
}

void Style::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
  if (ce == CE_ItemViewItem && p)
    if (const auto* o = qstyleoption_cast<const QStyleOptionViewItem*>(opt); o && drawPlainCell(*o, *p, w)) return;
  if (ce == CE_HeaderSection && p)
    if (const auto* o = qstyleoption_cast<const QStyleOptionHeader*>(opt)) {
      // The face, a line below and one between sections.
      const QColor face = o->palette.color(QPalette::Button);
      const QColor edge = o->palette.color(QPalette::Window).darker(140);
      const QRect& r = o->rect;
      p->fillRect(r, o->state & State_Sunken ? face.darker(110) : face);
      p->fillRect(r.left(), r.bottom(), r.width(), 1, edge);
      if (o->orientation == Qt::Horizontal && o->position != QStyleOptionHeader::End &&
          o->position != QStyleOptionHeader::OnlyOneSection)
        p->fillRect(r.right(), r.top(), 1, r.height() - 1, mixed(Qt::black, face, 16));
      else if (o->orientation == Qt::Vertical)
        p->fillRect(r.right(), r.top(), 1, r.height(), edge);
      return;
    }
  QProxyStyle::drawControl(ce, opt, p, w);
}

QIcon Style::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const {
  if (opt) return QProxyStyle::standardIcon(sp, opt, w);  // an icon for a state of its own
  const int key = static_cast<int>(sp) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
  auto it = icons_.find(key);
  if (it == icons_.end()) it = icons_.emplace(key, QProxyStyle::standardIcon(sp, nullptr, w)).first;
  return it->second;
}

void Style::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
  // The back of a grid's cell and row and of a list's line, drawn twice for each cell:
  // the base style leaves them to the common drawing, after working out the colours of
  // its own frames and outlines at every call.
  if (pe == PE_PanelItemViewItem || pe == PE_PanelItemViewRow) {
    QCommonStyle::drawPrimitive(pe, opt, p, w);
    return;
  }
  // The base style keeps the picture of a button's face by the palette's identity, and
  // every control has a palette of its own, made anew in every window opened: drawn with
  // the palette of the same colours met first, a face is drawn once for all windows.
  // Only a button's option or a plain one is copied: the face of a tool button goes by
  // its own option, kept whole.
  if (pe == PE_PanelButtonCommand && p && opt) {
    const auto draw = [&](const QStyleOption* same) { QProxyStyle::drawPrimitive(pe, same, p, w); };
    if (opt->type == QStyleOption::SO_Button && withKeptPalette<QStyleOptionButton>(opt, draw)) return;
    if (opt->type == QStyleOption::SO_Default && withKeptPalette<QStyleOption>(opt, draw)) return;
  }
  if (pe == PE_FrameGroupBox && p && opt) {
    // An etched line round the frame, below the title's line as the base style
    // leaves it.
    constexpr int kTopMargin = 3;
    const auto* box = qobject_cast<const QGroupBox*>(w);
    const int top = box && !box->isCheckable() && box->title().isEmpty()
                        ? kTopMargin
                        : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, opt, w), opt->fontMetrics.height()) +
                              kTopMargin;
    const QRect r = opt->rect.adjusted(0, top, 0, 0);
    if (r.width() < 2 || r.height() < 2) return;
    const QColor window = opt->palette.color(QPalette::Window);
    const QColor dark = mixed(window.darker(140), window, 60), light = window.lighter(112);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setBrush(Qt::NoBrush);
    p->setPen(light);
    p->drawRect(r.adjusted(1, 1, -1, -1));
    p->setPen(dark);
    p->drawRect(r.adjusted(0, 0, -2, -2));
    p->restore();
    return;
  }
  QProxyStyle::drawPrimitive(pe, opt, p, w);
}

// The groove, the two arrow buttons and the slider, in the base style's places; a part
// the user holds down is drawn darker.
void Style::drawScrollBar(const QStyleOptionSlider& o, QPainter& p, const QWidget* w) const {
  const QPalette& pal = o.palette;
  const bool horizontal = o.orientation == Qt::Horizontal;
  const QColor face = pal.color(QPalette::Button);
  const QColor groove = face.darker(105);
  const QColor edge = mixed(pal.color(QPalette::Window).darker(140), groove, 70);
  const QColor arrow = mixed(pal.color(QPalette::WindowText), face, 63);
  const bool sunken = o.state & State_Sunken;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.fillRect(o.rect, groove);
  p.setPen(edge);
  if (horizontal)
    p.drawLine(o.rect.topLeft(), o.rect.topRight());
  else
    p.drawLine(o.rect.topLeft(), o.rect.bottomLeft());
  const auto box = [&](SubControl part) {
    const QRect r = subControlRect(CC_ScrollBar, &o, part, w);
    if (!(o.subControls & part) || !r.isValid()) return QRect();
    const bool down = sunken && (o.activeSubControls & part);
    p.fillRect(r, down ? face.darker(112) : face.lighter(104));
    p.setPen(edge);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return r;
  };
  const bool rtl = o.direction == Qt::RightToLeft;
  if (const QRect r = box(SC_ScrollBarSubLine); r.isValid())
    drawArrow(p, r, horizontal ? (rtl ? Qt::RightArrow : Qt::LeftArrow) : Qt::UpArrow, arrow);
  if (const QRect r = box(SC_ScrollBarAddLine); r.isValid())
    drawArrow(p, r, horizontal ? (rtl ? Qt::LeftArrow : Qt::RightArrow) : Qt::DownArrow, arrow);
  box(SC_ScrollBarSlider);
  p.restore();
}

// A cell of text alone (no check box, no icon) whose text fits its room: the background
// and selection as the base style fills them, the text laid out once where the base
// style would place it, and the focus frame. False, with nothing drawn, for any other.
bool Style::drawPlainCell(const QStyleOptionViewItem& o, QPainter& p, const QWidget* w) const {
  if (o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) return false;
  if (o.state & State_Editing) return false;
  // The text's room: the cell without the focus frame's margin at either side.
  const int margin = pixelMetric(PM_FocusFrameHMargin, &o, w) + 1;
  const QRect room = o.rect.adjusted(margin, 0, -margin, 0);
  const CellLayout* text = o.text.isEmpty() ? nullptr : &cellLayout(o, room.width());
  if (text && (!text->fits || text->height > room.height())) return false;
  QPalette::ColorGroup group = o.state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(o.state & State_Active)) group = QPalette::Inactive;
  drawPrimitive(PE_PanelItemViewItem, &o, &p, w);
  if (text) {
    const QPen pen = p.pen();
    p.setPen(o.palette.color(group, o.state & State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect block = QStyle::alignedRect(o.direction, o.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(room.width(), static_cast<int>(text->height)), room);
    drawCellText(*text, QPoint(room.x(), block.y()), o, p, w);
    p.setPen(pen);
  }
  if (o.state & State_HasFocus) {
    QStyleOptionFocusRect f;
    f.QStyleOption::operator=(o);
    f.rect = subElementRect(SE_ItemViewItemFocusRect, &o, w);
    f.state |= State_KeyboardFocusChange | State_Item;
    f.backgroundColor = o.palette.color(group, o.state & State_Selected ? QPalette::Highlight : QPalette::Window);
    drawPrimitive(PE_FrameFocusRect, &f, &p, w);
  }
  return true;
}

namespace {

// The one colour behind a cell's text before it is drawn: the cell's own back, else its
// view's; none when the cell is selected, on an alternate row or on a back of more than
// one colour.
std::optional<QRgb> plainBack(const QStyleOptionViewItem& o, const QWidget* w) {
  if ((o.state & QStyle::State_Selected) || (o.features & QStyleOptionViewItem::Alternate)) return std::nullopt;
  QBrush back = o.backgroundBrush;
  if (back.style() == Qt::NoBrush) {
    const auto* view = qobject_cast<const QAbstractScrollArea*>(w);
    const QWidget* area = view ? view->viewport() : nullptr;
    if (!area || !area->autoFillBackground() || area->testAttribute(Qt::WA_StyledBackground)) return std::nullopt;
    back = area->palette().brush(area->backgroundRole());
  }
  if (back.style() != Qt::SolidPattern || back.color().alpha() != 255) return std::nullopt;
  return back.color().rgba();
}

// Every pixel of the picture's edge has the colour behind (`back`, opaque): nothing but
// the text was drawn there. The picture's pixels are 32-bit, opaque ones stored as `back` is.
bool edgeIs(const QImage& img, QRgb back) {
  const int w = img.width(), h = img.height();
  const auto* top = reinterpret_cast<const QRgb*>(img.constScanLine(0));
  const auto* bottom = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1));
  for (int x = 0; x < w; ++x)
    if (top[x] != back || bottom[x] != back) return false;
  for (int y = 1; y < h - 1; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    if (line[0] != back || line[w - 1] != back) return false;
  }
  return true;
}

// The image of 32-bit pixels the painter draws on, when it moves its drawing by whole
// pixels only and lays it over what is there: a picture copied from it shows the same
// pixels wherever it is copied back. Null otherwise.
const QImage* copyableSurface(QPainter& p) {
  const QTransform& t = p.deviceTransform();
  QPaintEngine* engine = p.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()) ||
      p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver || !device ||
      device->devType() != QInternal::Image)
    return nullptr;
  const auto* surface = static_cast<const QImage*>(device);
  if (surface->format() != QImage::Format_RGB32 && surface->format() != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  return surface;
}

// The pixels of `place` (the painter's coordinates) as drawn on `surface`; null when the
// painter could not draw on every one of them (outside the surface or the clip).
QImage drawnPixels(QPainter& p, const QImage& surface, const QRect& place) {
  const QTransform& t = p.deviceTransform();
  const QRect onSurface = place.translated(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  const QRegion clip = p.paintEngine()->systemClip();
  if (!surface.rect().contains(onSurface) || (!clip.isEmpty() && (clip & onSurface) != QRegion(onSurface)) ||
      (p.hasClipping() && (p.clipRegion() & place) != QRegion(place)))
    return {};
  QImage picture = surface.copy(onSurface);
  picture.setDevicePixelRatio(1);
  return picture;
}

}  // namespace

void Style::drawCellText(const CellLayout& text, QPoint at, const QStyleOptionViewItem& o, QPainter& p,
                         const QWidget* w) const {
  const auto direct = [&] { text.layout->draw(&p, at); };
  // A text is pictured from its second drawing on: the texts of a page shown once (a long
  // list scrolled, a window opened once) cost no picture.
  if (text.drawings < 2) ++text.drawings;
  const QImage* surface = text.drawings > 1 ? copyableSurface(p) : nullptr;
  const std::optional<QRgb> back = surface ? plainBack(o, w) : std::nullopt;
  if (!back || o.font.underline() || o.font.strikeOut() || o.font.overline()) {
    direct();
    return;
  }
  if (text.ink.isEmpty()) {
    QRectF glyphs;
    for (const QGlyphRun& run : text.layout->glyphRuns()) glyphs |= run.boundingRect();
    // A pixel more at every side: the edge the picture is checked by (see edgeIs).
    text.ink = glyphs.toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  const QRect place = text.ink.translated(at);
  const QRgb ink = p.pen().color().rgba();
  const int hints = static_cast<int>(p.renderHints());
  // Not wholly inside the cell (a glyph reaching beyond it), or larger than a cell's text
  // is: drawn as it is.
  if (!o.rect.contains(place) || place.width() * place.height() > kPictureMost) {
    direct();
    return;
  }
  if (!text.picture.isNull() && text.picture.format() == surface->format() && text.pictureInk == ink &&
      text.pictureBack == *back && text.pictureHints == hints) {
    p.drawImage(place.topLeft(), text.picture);
    return;
  }
  direct();
  // The pictures kept are a few megabytes at most; beyond, texts are drawn as they are
  // until the texts kept are dropped.
  const std::size_t pixels = static_cast<std::size_t>(place.width()) * static_cast<std::size_t>(place.height());
  if (text.picture.isNull() && picturePixels_ + pixels > kPicturesMost) return;
  QImage picture = drawnPixels(p, *surface, place);
  if (picture.isNull() || !edgeIs(picture, *back)) return;
  if (text.picture.isNull()) picturePixels_ += pixels;
  text.picture = std::move(picture);
  text.pictureInk = ink;
  text.pictureBack = *back;
  text.pictureHints = hints;
}

const Style::CellLayout& Style::cellLayout(const QStyleOptionViewItem& o, int width) const {
  const bool wrap = o.features & QStyleOptionViewItem::WrapText;
  const Qt::Alignment align = QStyle::visualAlignment(o.direction, o.displayAlignment);
  const int flags = static_cast<int>(align) | (wrap ? 1 << 30 : 0) | (o.direction == Qt::RightToLeft ? 1 << 29 : 0);
  CellKey key{o.text, o.font, width, flags};
  if (auto it = cells_.find(key); it != cells_.end()) return it->second;
  // A few thousand texts: a page of every grid and list in sight, many times over.
  if (cells_.size() >= 2048) {
    cells_.clear();
    picturePixels_ = 0;
  }
  CellLayout c;
  c.layout = std::make_unique<QTextLayout>(o.text, o.font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
  option.setTextDirection(o.direction);
  option.setAlignment(align);
  c.layout->setTextOption(option);
  c.layout->setCacheEnabled(true);
  c.fits = true;
  c.layout->beginLayout();
  for (QTextLine line = c.layout->createLine(); line.isValid(); line = c.layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, c.height));
    c.height += line.height();
    if (line.naturalTextWidth() > width) c.fits = false;
  }
  c.layout->endLayout();
  return cells_.emplace(std::move(key), std::move(c)).first->second;
}

// ---- grid ----

TableView::TableView(QWidget* parent) : QTableView(parent) { setGridStyle(Qt::NoPen); }

void TableView::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  const QHeaderView* vh = verticalHeader();
  const QHeaderView* hh = horizontalHeader();
  if (!showGrid() || gridStyle() != Qt::NoPen || hh->count() == 0 || vh->count() == 0 || !itemDelegate()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QColor color =
      QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  const bool leftTop = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
  const bool rtl = isRightToLeft();
  // The last pixel of the sections, as the base view bounds each dirty rectangle.
  const int x = hh->length() - hh->offset() - (rtl ? 0 : 1);
  const int y = vh->length() - vh->offset() - 1;
  QPainter p(viewport());
  for (QRect dirty : e->region()) {
    dirty.setBottom(std::min(dirty.bottom(), y));
    if (rtl)
      dirty.setLeft(std::max(dirty.left(), viewport()->width() - x));
    else
      dirty.setRight(std::min(dirty.right(), x));
    if (!dirty.isValid()) continue;
    int left = hh->visualIndexAt(dirty.left()), right = hh->visualIndexAt(dirty.right());
    if (rtl) std::swap(left, right);
    if (left == -1) left = 0;
    if (right == -1) right = hh->count() - 1;
    int bottom = vh->visualIndexAt(dirty.bottom());
    if (bottom == -1) bottom = vh->count() - 1;
    int top = 0;
    if (alternatingRowColors() && vh->sectionsHidden()) {
      for (int at = 0; (at += vh->sectionSize(top)) <= vh->offset() && top < bottom;) ++top;
    } else {
      top = vh->visualIndexAt(dirty.top());
    }
    if (top == -1 || top > bottom) continue;
    while (vh->isSectionHidden(vh->logicalIndex(bottom))) --bottom;
    for (int v = top; v <= bottom; ++v) {
      const int row = vh->logicalIndex(v);
      if (!vh->isSectionHidden(row))
        p.fillRect(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1), color);
    }
    for (int h = left; h <= right; ++h) {
      const int col = hh->logicalIndex(h);
      if (!hh->isSectionHidden(col))
        p.fillRect(QRect(columnViewportPosition(col) + (rtl ? 0 : columnWidth(col) - 1), dirty.top(), 1,
                         dirty.height()),
                   color);
    }
    if (leftTop && hh->isHidden()) {
      const int row = vh->logicalIndex(top);
      if (!vh->isSectionHidden(row) && rowViewportPosition(row) == dirty.top())
        p.fillRect(QRect(dirty.left(), dirty.top(), dirty.width(), 1), color);
    }
    if (leftTop && vh->isHidden()) {
      const int col = hh->logicalIndex(left);
      if (!hh->isSectionHidden(col)) {
        const int at = columnViewportPosition(col) + (rtl ? columnWidth(left) - 1 : 0);
        if (at == (rtl ? dirty.right() : dirty.left())) p.fillRect(QRect(at, dirty.top(), 1, dirty.height()), color);
      }
    }
  }
}


int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

bool GridModel::fixedCell(int r, int c) const { return r < g_->fixedRows() || c < g_->fixedCols(); }

namespace {
Qt::Alignment qtAlign(ui::Align a) {
  switch (a) {
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ui::Align::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ui::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!g_ || !index.isValid()) return {};
  const int r = index.row() + head_, c = index.column();
  // The grid may have changed since the last sync; the view is told at the next one.
  if (r >= g_->rows() || c >= g_->cols()) return {};
  switch (role) {
    case Qt::DisplayRole: return displayText(g_->cellView(r, c));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(qtAlign(fixedCell(r, c) ? g_->fixedAlignment(c) : g_->colAlignment(c)));
    case Qt::BackgroundRole:
      if (fixedCell(r, c)) return QBrush(QColor(0xC0, 0xC0, 0xC0));
      return {};
    default: return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (!g_ || o != Qt::Horizontal || head_ == 0 || section >= g_->cols() || g_->rows() == 0) return {};
  switch (role) {
    case Qt::DisplayRole: return displayText(g_->cellView(0, section));
    case Qt::TextAlignmentRole:
      // Header captions break onto a second line when the header row is tall enough.
      return QVariant::fromValue(Qt::Alignment(qtAlign(g_->fixedAlignment(section)) | Qt::TextWordWrap));
    case Qt::SizeHintRole:
      // A column's header is as wide as the column is declared and as high as the header
      // row, which is what the header is given: the table asks for the header's size
      // whenever it places it, and the header would lay each caption out to measure it.
      return QSize(std::max(1, px(g_->colWidth(section))), std::max(1, px(g_->rowHeight(0))));
    default: return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GridModel::sync() {
  if (!g_) return false;
  const int head = g_->fixedRows() > 0 ? 1 : 0;
  const int rows = std::max(0, g_->rows() - head), cols = g_->cols();
  if (head == head_ && rows == rows_ && cols == cols_) return false;
  beginResetModel();
  head_ = head;
  rows_ = rows;
  cols_ = cols;
  endResetModel();
  return true;
}

void GridModel::cellsChanged() {
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

void GridModel::forget() {
  beginResetModel();
  g_ = nullptr;
  rows_ = cols_ = head_ = 0;
  endResetModel();
}

// ---- list box ----

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || row >= rows_ || column != 0 || parent.isValid()) return {};
  return createIndex(row, column);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // An editable combo box reads its lines in the edit role.
  if (!l_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  // The control may have changed since the last sync; the view is told at the next one.
  if (index.row() >= l_->listCount()) return {};
  const std::string& text = l_->list(index.row());
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ListModel::sync() {
  if (!l_) return;
  const int have = rows_, want = l_->listCount();
  const int added = l_->newIndex();
  if (want == have + 1 && added >= 0 && added < want) {
    beginInsertRows(QModelIndex(), added, added);
    rows_ = want;
    endInsertRows();
  } else if (want > have && have > 0 && !l_->sorted()) {
    // An unsorted list takes lines at its end.
    beginInsertRows(QModelIndex(), have, want - 1);
    rows_ = want;
    endInsertRows();
  } else if (want == have) {
    if (want > 0) emit dataChanged(index(0), index(want - 1), {Qt::DisplayRole, Qt::EditRole});
  } else {
    beginResetModel();
    rows_ = want;
    endResetModel();
  }
}

void ListModel::forget() {
  beginResetModel();
  l_ = nullptr;
  rows_ = 0;
  endResetModel();
}

ListModel* linesOf(QWidget* w) {
  if (auto* list = dynamic_cast<ListView*>(w)) return list->lines();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return dynamic_cast<ListModel*>(combo->model());
  return nullptr;
}

ListView::ListView(const ui::ListLike& l, QWidget* parent) : QAbstractItemView(parent), lines_(new ListModel(l, this)) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setModel(lines_);
  // Lines removed: the scroll ranges follow once they are gone.
  connect(lines_, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleDelayedItemsLayout(); });
}

namespace {

// The size the delegate gives the line at `index` (a line of a list box is its text
// alone) in the view's option: a list is measured by its last line each time it is laid
// out, the same line each time its window opens. The sizes measured are kept by text,
// font and option (a few hundred at most).
QSize lineSize(const QAbstractItemDelegate& delegate, const QStyleOptionViewItem& o, const QModelIndex& index) {
  // Only the toolkit's own delegate is known to measure a line by its text alone.
  if (typeid(delegate) != typeid(QStyledItemDelegate) || !o.widget) return delegate.sizeHint(o, index);
  struct Key {
    const QStyle* style = nullptr;
    QString text;
    QFont font;
    int features = 0, alignment = 0, direction = 0, elide = 0;
    QSize decoration;
    bool operator==(const Key& k) const {
      return style == k.style && features == k.features && alignment == k.alignment && direction == k.direction &&
             elide == k.elide && decoration == k.decoration && text == k.text && font == k.font;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font, k.features, k.alignment); }
  };
  static Measured<Key, QSize, KeyHash> sizes(512);
  return sizes(Key{o.widget->style(), index.data(Qt::DisplayRole).toString(), o.font, static_cast<int>(o.features),
                   static_cast<int>(o.displayAlignment), static_cast<int>(o.direction),
                   static_cast<int>(o.textElideMode), o.decorationSize},
               [&] { return delegate.sizeHint(o, index); });
}

}  // namespace

void ListView::doItemsLayout() {
  // A plain list of lines of one size takes every line's size from the last line.
  if (const int n = rows(); n > 0) {
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    line_ = lineSize(*itemDelegate(), o, lines_->index(n - 1));
  } else {
    line_ = QSize();
  }
  QAbstractItemView::doItemsLayout();
}

int ListView::top() const { return verticalScrollBar()->value(); }

int ListView::page() const {
  const int h = std::max(1, line_.height());
  return std::max(1, viewport()->height() / h);
}

int ListView::lineAtY(int y) const {
  if (y < 0 || line_.height() <= 0) return -1;
  return top() + y / line_.height();
}

int ListView::horizontalOffset() const {
  return isRightToLeft() ? -horizontalScrollBar()->value() : horizontalScrollBar()->value();
}

int ListView::verticalOffset() const {
  const int t = top();
  return t < rows() ? t * line_.height() : 0;
}

QRect ListView::visualRect(const QModelIndex& index) const {
  // Asked for a place, the view lays out first what it has been told of, as item views do.
  const_cast<ListView*>(this)->executeDelayedItemsLayout();
  if (!index.isValid() || index.model() != lines_ || index.row() >= rows() || !line_.isValid()) return {};
  const int width = std::max(line_.width(), viewport()->width());
  const int x = isRightToLeft() ? viewport()->width() - width - horizontalOffset() : -horizontalOffset();
  return QRect(x, index.row() * line_.height() - verticalOffset(), width, line_.height());
}

QModelIndex ListView::indexAt(const QPoint& p) const {
  const_cast<ListView*>(this)->executeDelayedItemsLayout();
  const int row = lineAtY(p.y());
  if (row < 0 || row >= rows()) return {};
  const QModelIndex index = lines_->index(row);
  return visualRect(index).contains(p) ? index : QModelIndex();
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // The lines measured first, and the scroll bars the measure brought or took away shown
  // or hidden now (the scroll area does it on the event loop's next turn): a wide last
  // line takes a line of the view's height for the horizontal bar.
  executeDelayedItemsLayout();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  const QRect rect = visualRect(index);
  if (!rect.isValid()) return;
  const QRect area = viewport()->rect();
  if (hint == EnsureVisible && area.contains(rect)) {
    viewport()->update(rect);
    return;
  }
  // Only the top line moves, as in a list of lines one below the other.
  if (hint == EnsureVisible) {
    if (rect.top() < area.top())
      hint = PositionAtTop;
    else if (rect.bottom() > area.bottom())
      hint = PositionAtBottom;
    else
      return;
  }
  const int row = index.row();
  const int fromBottom = std::max(0, row - page() + 1);
  switch (hint) {
    case PositionAtTop: verticalScrollBar()->setValue(row); break;
    case PositionAtBottom: verticalScrollBar()->setValue(fromBottom); break;
    case PositionAtCenter: verticalScrollBar()->setValue((row + fromBottom) / 2); break;
    default: break;
  }
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int n = rows();
  if (n == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  int row = current;
  switch (action) {
    case MoveUp:
    case MovePrevious: row = current < 0 ? 0 : std::max(0, current - 1); break;
    case MoveDown:
    case MoveNext: row = std::min(n - 1, current + 1); break;
    case MovePageUp: row = std::max(0, current - page()); break;
    case MovePageDown: row = std::min(n - 1, std::max(0, current) + page()); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = n - 1; break;
    default: break;
  }
  return row >= 0 ? lines_->index(row) : QModelIndex();
}

void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // The lines the rectangle reaches down from the top of the view.
  const QRect r = rect.normalized();
  const int n = rows();
  QItemSelection lines;
  if (n > 0 && line_.isValid() && r.bottom() >= 0) {
    const int first = lineAtY(std::max(0, r.top()));
    const int last = std::min(n - 1, lineAtY(r.bottom()));
    if (first < n) lines.select(lines_->index(first), lines_->index(last));
  }
  selectionModel()->select(lines, command);
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const QRect area = viewport()->rect();
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.model() != lines_) continue;
    const int first = std::max(range.top(), top());
    const int last = std::min({range.bottom(), top() + page(), rows() - 1});
    if (first > last) continue;
    region += visualRect(lines_->index(first)).united(visualRect(lines_->index(last))).intersected(area);
  }
  return region;
}

void ListView::updateGeometries() {
  const int n = rows();
  if (n == 0 || geometry().isEmpty() || !line_.isValid()) {
    // Nothing to scroll; the steps stay as they were, as in a plain list.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
  } else {
    // Sideways by pixels, a step the width of a line.
    QScrollBar* h = horizontalScrollBar();
    h->setSingleStep(line_.width());
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, line_.width() - viewport()->width()));
    // Up and down by lines; with every line in view a page is one more than the lines.
    QScrollBar* v = verticalScrollBar();
    const int inView = static_cast<long long>(n) * line_.height() <= viewport()->height() ? n + 1 : page();
    v->setSingleStep(1);
    v->setPageStep(inView);
    v->setRange(0, std::max(0, n - inView));
  }
  QAbstractItemView::updateGeometries();
}

void ListView::scrollContentsBy(int dx, int dy) {
  // The vertical bar counts lines.
  viewport()->scroll(isRightToLeft() ? -dx : dx, dy * line_.height());
}

void ListView::paintEvent(QPaintEvent* e) {
  const int n = rows();
  if (n == 0 || !line_.isValid()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QPainter painter(viewport());
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QStyle::State state = option.state;
  const bool enabled = (state & QStyle::State_Enabled) != 0;
  const QRect area = e->rect();
  const int first = std::max(0, lineAtY(std::max(0, area.top())));
  const int last = std::min(n - 1, lineAtY(std::max(0, area.bottom())));
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = lines_->index(row);
    option.rect = visualRect(index);
    option.state = state;
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (enabled) {
      QPalette::ColorGroup group = QPalette::Normal;
      if (!(lines_->flags(index) & Qt::ItemIsEnabled)) {
        option.state &= ~QStyle::State_Enabled;
        group = QPalette::Disabled;
      }
      option.palette.setCurrentColorGroup(group);
    }
    if (focus && current == index) option.state |= QStyle::State_HasFocus;
    option.state.setFlag(QStyle::State_MouseOver, index == hover_);
    itemDelegate()->paint(&painter, option, index);
  }
}

bool ListView::viewportEvent(QEvent* e) {
  // The line under the pointer is drawn as such, as in the item views.
  switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
      const QModelIndex now =
          e->type() == QEvent::HoverLeave ? QModelIndex() : indexAt(static_cast<QHoverEvent*>(e)->position().toPoint());
      if (now != hover_) {
        if (hover_.isValid()) viewport()->update(visualRect(hover_));
        hover_ = now;
        if (hover_.isValid()) viewport()->update(visualRect(hover_));
      }
      break;
    }
    default: break;
  }
  return QAbstractItemView::viewportEvent(e);
}

void ListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  scheduleDelayedItemsLayout();
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
  scheduleDelayedItemsLayout();
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
  // The last line rewritten may change the size of every line.
  if (const int n = rows(); n > 0 && bottomRight.row() >= n - 1) scheduleDelayedItemsLayout();
}

void ListView::focusInEvent(QFocusEvent* e) {
  // The item view would make the first line current when none is; the frame and the
  // lines are drawn anew for the focus.
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();
}

// ---- canvas ----

void paintCanvas(QPainter& p, const std::vector<ui::CanvasOp>& ops, double pixelsPerTwip) {
  if (ops.empty()) return;
  const print::StandardMetrics& metrics = print::StandardMetrics::screen();
  p.save();
  print::useTwips(p, pixelsPerTwip * 1440.0);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const auto tw = [](double v) { return static_cast<ui::Twips>(v < 0 ? v - 0.5 : v + 0.5); };
  for (const ui::CanvasOp& op : ops) {
    switch (op.kind) {
      case ui::CanvasOp::Kind::Text:
        print::paintText(p, metrics, op.font, op.color, tw(op.x1), tw(op.y1), op.text);
        break;
      case ui::CanvasOp::Kind::Line:
        print::paintLine(p, op.color, tw(op.x1), tw(op.y1), tw(op.x2), tw(op.y2));
        break;
      case ui::CanvasOp::Kind::Box:
        print::paintBox(p, op.color, tw(op.x1), tw(op.y1), tw(op.x2), tw(op.y2), op.filled);
        break;
      case ui::CanvasOp::Kind::Clear:
        break;  // the owner's background is already painted
    }
  }
  p.restore();
}

}  // namespace ui::qt::detail

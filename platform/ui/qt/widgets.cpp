#include "platform/ui/qt/widgets.h"

#include <QBrush>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

#include "platform/print/font_metrics.h"
#include "platform/print/qt/qt_painting.h"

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

// ---- grid ----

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

#pragma once
// The widgets the Qt backend builds beyond the stock ones: surfaces painted from the
// model (form client areas, picture boxes, lines, shapes), the spin button, the thin
// list model of list and combo boxes with the list box's view, and the thin table model
// over a grid.
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTableView>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/recording_canvas.h"

namespace ui::qt::detail {

// A widget whose look comes from the model: `paint` draws it and is cleared when the
// control goes away, so a widget waiting for deletion never reads a dead control.
class PaintedWidget : public QWidget {
 public:
  explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  std::function<void(QPainter&)> paint;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// Two arrow buttons; their clicks are the spin button's SpinUp and SpinDown.
class SpinWidget : public QWidget {
 public:
  explicit SpinWidget(QWidget* parent = nullptr);
  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

// Check boxes and option buttons whose caption wraps at word boundaries when it is
// wider than the room beside the indicator and the control is tall enough for more
// lines, as the desktop's do. The caption stays the button's text(); the focus frame
// is drawn around the caption when the focus came from the keyboard.
class CheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
class OptionButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The room a check box or option button gives its caption (widget coordinates), and
// the rectangle its caption is drawn in there.
QRect captionRoom(const QAbstractButton& b);
QRect captionRect(const QAbstractButton& b);

// The lines of a list box or a combo box as a list: a line's text is read from the
// control when it is drawn, so a long list costs no object per line and filling it
// converts no text. The line count is taken over in sync() only, once for each change of
// the control's lines, so the view never sees a half-made change.
class ListModel : public QAbstractListModel {
 public:
  explicit ListModel(const ui::ListLike& l, QObject* parent = nullptr) : QAbstractListModel(parent), l_(&l) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // A line's index without asking the counts through the model's virtual calls: the
  // view lays a long list out by asking it for every line.
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Takes over one change of the control's lines: a line added where the control says
  // it went, lines appended to an unsorted list, or lines rewritten in place, are told
  // as such; anything else (a line removed, the list cleared, a sorted fill) as one
  // reset.
  void sync();
  // The control is going away.
  void forget();

 private:
  const ui::ListLike* l_;
  int rows_ = 0;
};

// The lines a list box or combo box widget shows, nullptr for other widgets.
ListModel* linesOf(QWidget* w);

// A list box: a view over its ListModel, lines of one size one below the other. Every
// line is as high as the last line and as wide as the last line or the view, whichever is
// wider; the vertical scroll bar counts lines (its value is the top line), the
// horizontal one pixels. A line is placed, hit and painted by its number alone and the
// scroll ranges come from the count: nothing walks the lines, where a list view keeps
// the place of every line. Lines, scrolling and hits are a plain list view's. The
// program finds lines itself from typed characters; the list adds no search.
class ListView : public QAbstractItemView {
 public:
  explicit ListView(const ui::ListLike& l, QWidget* parent = nullptr);
  ListModel* lines() const { return lines_; }
  void keyboardSearch(const QString&) override {}
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& p) const override;
  // Measures the last line, then sets the scroll bars by its size.
  void doItemsLayout() override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  // The current line is the control's: taking the focus makes no line current.
  void focusInEvent(QFocusEvent* e) override;

 private:
  int rows() const { return lines_->rowCount(); }
  int top() const;  // the top line
  // Whole lines the view has room for (at least one).
  int page() const;
  // The line at a height of the view, or past the lines (-1 above the first).
  int lineAtY(int y) const;
  ListModel* lines_;
  QSize line_;                  // every line's size: the last line's
  QPersistentModelIndex hover_;  // the line under the pointer
};

// A grid as a table: the first fixed row (when there is one) becomes the horizontal
// header, every other row a table row. Cell texts are read from the grid when drawn;
// the counts are taken over in sync() only, so the view never sees a half-made change.
class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(ui::Grid& g, QObject* parent = nullptr) : QAbstractTableModel(parent), g_(&g) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Takes over the grid's row and column counts (a reset when they changed).
  // Returns true when the model was reset.
  bool sync();
  // Every cell may have changed.
  void cellsChanged();
  // The grid is going away.
  void forget();

  int headerRows() const { return head_; }
  ui::Grid* grid() const { return g_; }

 private:
  bool fixedCell(int r, int c) const;
  ui::Grid* g_;
  int rows_ = 0, cols_ = 0, head_ = 0;
};

// A grid's table view: the lines between the cells lie where the base view draws them,
// in its colour and after the cells, but each is filled as one rectangle, where the base
// view strokes it one pixel at a time (the lines of a grid of figures cost as much as
// the figures). Only solid lines are drawn so: the base view's own pen draws nothing,
// and with another grid style set, the base view strokes the lines itself.
class TableView : public QTableView {
 public:
  explicit TableView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The application's style with the drawing of the parts every window repeats made
// cheap: scroll bars, grid headers and frames flat in solid colours (the style's
// gradients and half-transparent lines and pictures are filled by a pool of threads the
// painter waits for, and a frame's picture is looked up as a file at every paint), and
// a plain text cell of a grid or list laid out once, where the style lays its text out
// three times (its size, its place and its drawing). Sizes, places and hit areas stay
// the base style's; a cell whose text does not fit is drawn by the base style, which
// elides it. The last cell texts laid out are kept: a grid repainted, scrolled back or
// opened again shows them without laying them out anew. A text drawn again over a plain
// colour keeps the pixels its glyphs gave there, and is copied from them the next time it
// is drawn over that colour in that ink, where its glyphs would be blended one by one.
class Style : public QProxyStyle {
 public:
  Style() = default;
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w = nullptr) const override;
  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w = nullptr) const override;
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
  // The style's own icons (the extension button of every menu bar among them), decoded
  // once and shared: the base style decodes its picture files anew for each widget.
  QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt = nullptr, const QWidget* w = nullptr) const override;
  // The program's own colours of buttons and boxes in the palette every widget starts from.
  using QProxyStyle::polish;
  void polish(QPalette& pal) override;

 private:
  void drawScrollBar(const QStyleOptionSlider& o, QPainter& p, const QWidget* w) const;
  // The palette met first with the colours of `pal` (in its colour group): the pictures
  // the base style keeps of the faces it draws go by a palette's identity.
  QPalette keptPalette(const QPalette& pal) const;
  // `draw` called with a copy of `opt` (an `Option`) in its kept palette, where that is
  // another palette than its own; false, with nothing drawn, otherwise.
  template <class Option>
  bool withKeptPalette(const QStyleOption* opt, const std::function<void(const QStyleOption*)>& draw) const;
  mutable std::vector<QPalette> palettes_;
  bool drawPlainCell(const QStyleOptionViewItem& o, QPainter& p, const QWidget* w) const;

  // A cell text laid out in a room of a width, with its alignment, wrapping and direction.
  struct CellKey {
    QString text;
    QFont font;
    int width = 0;
    int flags = 0;
    bool operator==(const CellKey& o) const {
      return width == o.width && flags == o.flags && text == o.text && font == o.font;
    }
  };
  struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const { return qHashMulti(0, k.text, k.font, k.width, k.flags); }
  };
  struct CellLayout {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    bool fits = false;  // every line within the width
    mutable int drawings = 0;  // drawn once, or more (2)
    // The pixels the glyphs may colour, from the layout's origin (empty: not known yet).
    mutable QRect ink;
    // The pixels of `ink` as the text was drawn there last, and what they came of: the
    // ink, the colour behind, the painter's hints and the pixel format of the surface.
    mutable QImage picture;
    mutable QRgb pictureInk = 0, pictureBack = 0;
    mutable int pictureHints = 0;
  };
  const CellLayout& cellLayout(const QStyleOptionViewItem& o, int width) const;
  // Draws `text` with its origin at `at` in the painter's pen; from its picture where
  // that shows the same pixels.
  void drawCellText(const CellLayout& text, QPoint at, const QStyleOptionViewItem& o, QPainter& p,
                    const QWidget* w) const;
  mutable std::unordered_map<CellKey, CellLayout, CellKeyHash> cells_;
  // The pixels of the pictures of the texts kept, and the most of one picture and of all.
  mutable std::size_t picturePixels_ = 0;
  static constexpr int kPictureMost = 16 * 1024;
  static constexpr std::size_t kPicturesMost = 2 * 1024 * 1024;
  mutable std::unordered_map<int, QIcon> icons_;  // by icon and direction
};

// Draws what a canvas recorded (text runs, lines, boxes) with the painter in twips.
void paintCanvas(QPainter& p, const std::vector<ui::CanvasOp>& ops, double pixelsPerTwip);

// The text of a caption or cell as the desktop shows it: "\r\n" and a lone "\r" end lines.
QString displayText(std::string_view s);

}  // namespace ui::qt::detail

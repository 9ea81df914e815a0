// Grids: the changes of a grid are collected and applied to its table view in one go.
#include "platform/ui/qt/qt_backend.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <map>

#include "platform/ui/grid.h"

namespace ui::qt::detail {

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

}  // namespace ui::qt::detail

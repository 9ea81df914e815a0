#pragma once
// The cell grid: a plain, non-editable table driven through a current cell.
// Code sets Row and Col, then reads or writes Text; writing and reading cells by
// Row/Col/Text raise no events. cell()/setCell() reach a cell directly without
// moving the current cell. Cells hold exactly the text written (line ends included).
//
// Limits: at most kMaxRows rows (a 16-bit row number addresses 32 768 of them; the
// largest journal needs one more, so one more is allowed); growing past it is
// UiError(380). Row/Col/cells out of range are UiError(381).
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Grid : public Control {
 public:
  static constexpr int kMaxRows = 32769;
  static constexpr int kMaxCols = 1000;
  static constexpr Twips kDefaultColWidth = 600;
  static constexpr Twips kDefaultRowHeight = 240;

  struct Sel {
    int startRow = 0, startCol = 0, endRow = 0, endCol = 0;
    friend bool operator==(const Sel&, const Sel&) = default;
  };

  Grid(Container& parent, std::string name, int index = -1);

  int rows() const { return static_cast<int>(cells_.size()); }
  // Shrinking drops the rows below; growing adds empty rows. Must stay above the
  // fixed rows (UiError(380)). The current row moves up when it was dropped.
  void setRows(int n);
  int cols() const { return cols_; }
  void setCols(int n);
  int fixedRows() const { return fixedRows_; }
  void setFixedRows(int n);  // 0 .. rows-1, else UiError(380)
  int fixedCols() const { return fixedCols_; }
  void setFixedCols(int n);  // 0 .. cols-1, else UiError(380)

  // The current cell. Setting Row or Col collapses the selection to the current cell.
  int row() const { return row_; }
  void setRow(int r);  // 0 .. rows-1, else UiError(381)
  int col() const { return col_; }
  void setCol(int c);  // 0 .. cols-1, else UiError(381)
  const std::string& text() const;  // the current cell
  void setText(std::string t);

  const std::string& cell(int r, int c) const;  // UiError(381) out of range
  void setCell(int r, int c, std::string t);

  Twips colWidth(int c) const;
  void setColWidth(int c, Twips w);  // 1 or 2 twips hide the column; negative: UiError(380)
  bool colHidden(int c) const { return colWidth(c) <= 2; }
  Twips rowHeight(int r) const;
  void setRowHeight(int r, Twips h);
  Align colAlignment(int c) const;
  void setColAlignment(int c, Align a);
  // Alignment of the fixed cells of a column (header cells, fixed-column cells).
  Align fixedAlignment(int c) const;
  void setFixedAlignment(int c, Align a);

  bool highlight() const { return highlight_; }
  void setHighlight(bool v);
  Sel selection() const { return sel_; }
  // r1..r2 × c1..c2 (in any order); out of range: UiError(381).
  void setSelection(int r1, int c1, int r2, int c2);

  // The first non-fixed row shown. A row that cannot become the top row (a fixed
  // row, past the end, or so near the end that the rows below it do not fill the
  // grid) is UiError(380) and the top row stays.
  int topRow() const { return topRow_; }
  void setTopRow(int r);
  // The largest row that can be the top row at the grid's height.
  int maxTopRow() const;
  // Rows shown at once below the fixed rows, counting from the top row.
  int visibleRows() const;

  // Removes row r (UiError(381) out of range, UiError(5) for a fixed row or the last
  // non-fixed row).
  void removeRow(int r);

  // ---- user input ----
  // A click on cell (r, c): a non-fixed cell becomes current and the selection;
  // then Click.
  void userClick(int r, int c);
  // Arrow keys move the current cell within the non-fixed cells (the key routing's
  // default action).
  void moveCursor(int keyCode);

 private:
  void checkCell(int r, int c) const;
  std::vector<std::vector<std::string>> cells_;  // rows of cols_ strings
  int cols_ = 2;
  int fixedRows_ = 1, fixedCols_ = 1;
  int row_ = 1, col_ = 1;
  int topRow_ = 1;
  std::vector<Twips> colWidth_;
  std::vector<Twips> rowHeight_;
  std::vector<Align> colAlign_;
  std::vector<Align> fixedAlign_;
  bool highlight_ = true;
  Sel sel_{1, 1, 1, 1};
};

}  // namespace ui

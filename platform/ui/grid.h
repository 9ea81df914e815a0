#pragma once
// The cell grid: a plain, non-editable table driven through a current cell.
// Code sets Row and Col, then reads or writes Text; writing and reading cells by
// Row/Col/Text raise no events. cell()/setCell() reach a cell directly without
// moving the current cell. Cells hold exactly the text written (line ends included).
//
// Rows: as many as code gives it, unless the window sets a limit of its own
// (setMaxRows); growing past the limit is UiError(380). Row/Col/cells out of range
// are UiError(381). The cell texts live side by side in one buffer of the grid (an
// empty cell costs 8 bytes, a written one 8 bytes and its text), so a grid of
// 200 000 rows of a dozen columns stays a few tens of megabytes.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Grid : public Control {
 public:
  // The row limit of the classic grid (a 16-bit row number and one more row), for
  // windows whose listing keeps to it: setMaxRows(Grid::kMaxRows).
  static constexpr int kMaxRows = 32769;
  static constexpr int kNoRowLimit = std::numeric_limits<int>::max();
  static constexpr int kMaxCols = 1000;
  static constexpr Twips kDefaultColWidth = 600;
  static constexpr Twips kDefaultRowHeight = 240;

  struct Sel {
    int startRow = 0, startCol = 0, endRow = 0, endCol = 0;
    friend bool operator==(const Sel&, const Sel&) = default;
  };

  Grid(Container& parent, std::string name, int index = -1);

  int rows() const { return rows_; }
  // Shrinking drops the rows below; growing adds empty rows. Must stay above the
  // fixed rows and within maxRows (UiError(380); UiError(7) when memory runs out).
  // The current row moves up when it was dropped.
  void setRows(int n);
  int maxRows() const { return maxRows_; }
  // The window's own row limit (kNoRowLimit: none). Below the present rows or not
  // above the fixed rows: UiError(380).
  void setMaxRows(int n);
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
  std::string text() const;  // the current cell
  void setText(std::string_view t);

  std::string cell(int r, int c) const;  // UiError(381) out of range
  // The text of a cell without a copy; valid until the grid next changes.
  std::string_view cellView(int r, int c) const;
  void setCell(int r, int c, std::string_view t);
  // Writes cells r × firstCol, firstCol + 1, … in one step (a row filled at once);
  // any cell out of range: UiError(381) and nothing is written.
  void setCells(int r, int firstCol, std::span<const std::string_view> texts);
  void setCells(int r, int firstCol, std::initializer_list<std::string_view> texts) {
    setCells(r, firstCol, std::span<const std::string_view>(texts.begin(), texts.size()));
  }

  // Writes a block of cells in one step: `cols` cells of row r from firstCol, then the
  // same cells of row r + 1, and so on, ends.size() cells in all (a whole number of
  // rows). The texts lie side by side in `texts`; cell k ends at ends[k] and begins
  // where cell k − 1 ends (the first at 0). Any cell out of range: UiError(381); ends
  // that go back or past the texts: UiError(5); either way nothing is written.
  void setBlock(int r, int firstCol, int cols, std::string_view texts, std::span<const std::uint32_t> ends);

  // The texts of one row's cells side by side, as a row source gives them.
  class RowTexts {
   public:
    // Appends the next cell's text.
    void add(std::string_view t) {
      text_.append(t);
      end();
    }
    // The text being written: append to it, then end() closes the cell.
    std::string& text() { return text_; }
    void end() { ends_.push_back(static_cast<std::uint32_t>(text_.size())); }
    std::size_t size() const { return ends_.size(); }
    std::string_view cell(std::size_t k) const {
      const std::uint32_t b = k == 0 ? 0 : ends_[k - 1];
      return std::string_view(text_).substr(b, ends_[k] - b);
    }
    void clear() {
      text_.clear();
      ends_.clear();
    }

   private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
  };
  // Gives the cells of item k of a row source, from column 0.
  using RowSource = std::function<void(std::size_t k, RowTexts& out)>;

  // Rows first .. first + count − 1 become rows written when first needed: their cells
  // are emptied, and the first time a cell of row first + k is read (or one of its
  // cells written) source(k, out) gives the texts of that row's cells from column 0
  // (cells beyond the grid's columns are left out). A long listing thus formats only
  // the rows shown or read, and its rows stay with the window as records. Rows dropped
  // or removed are never asked for; rows that move up keep their item. Setting a source
  // again first writes the rows still waiting for the one before. Reading a waiting
  // row writes it: a cellView taken before may then be no longer valid. Rows out of
  // range: UiError(381).
  void setRowSource(int first, int count, RowSource source);
  // Rows still waiting for their texts.
  int waitingRows() const { return waiting_; }

  Twips colWidth(int c) const;
  void setColWidth(int c, Twips w);  // 1 or 2 twips hide the column; negative: UiError(380)
  // The room a cell keeps beside its text on the screen: the grid line and a margin at
  // either side.
  static constexpr Twips kCellPadding = 120;
  // The column width that shows `text` whole in the grid's font, each of its lines on
  // one line (with room for the screen's rounding of each letter to whole pixels).
  Twips widthFor(std::string_view text) const;
  // Widens each shown column that is too narrow for its cell in row r (a total that
  // outgrows the column's width is still seen whole); hidden columns stay hidden.
  // Row out of range: UiError(381).
  void widenFor(int r);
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
  // A cell's text: `len` bytes at `off` in text_.
  struct CellRef {
    std::uint32_t off = 0, len = 0;
  };
  void checkCell(int r, int c) const;
  CellRef& ref(int r, int c) { return cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)]; }
  const CellRef& ref(int r, int c) const {
    return cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)];
  }
  void store(CellRef& cell, std::string_view t);
  void release(std::size_t firstCell, std::size_t count);  // texts of those cells become unused
  void compactIfWasteful();
  void compact();
  // Writes row r from the row source when it still waits for it.
  void settle(int r) {
    if (waiting_ > 0 && static_cast<std::size_t>(r) < item_.size() && item_[static_cast<std::size_t>(r)] >= 0)
      writeFromSource(r);
  }
  void writeFromSource(int r);
  void dropWaiting(std::size_t fromRow, std::size_t count);

  // Storage of a large grid asks the system for large pages: filling 200 000 rows
  // then takes a few dozen page faults instead of tens of thousands.
  template <class T>
  struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) = default;
  };

  std::vector<CellRef, LargeAllocator<CellRef>> cells_;  // rows_ × cols_, row by row
  std::basic_string<char, std::char_traits<char>, LargeAllocator<char>> text_;  // every cell text side by side
  std::size_t unused_ = 0;      // bytes of text_ that no cell uses any more
  // Rows waiting for the row source: item_[r] is row r's item, -1 for a written row
  // (empty while no row waits).
  std::vector<std::int32_t> item_;
  int waiting_ = 0;
  RowSource source_;
  RowTexts sourced_;
  int rows_ = 2;
  int maxRows_ = kNoRowLimit;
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

/*
 * Keeps a table of cell texts in one shared character buffer, each cell holding only an offset and
 * a length into it. A text that outgrows its cell is appended at the end and the old bytes are
 * counted as unused, until compaction rebuilds the buffer and moves the offsets. Rows may also
 * wait for a row source: reading a cell, or writing one directly, first settles its row, which
 * pulls that row's texts through the same storing path. Whatever drops or resizes rows and columns
 * has to keep cells, waiting items, unused bytes, cursor, selection and top row in step. Layout,
 * cursor and text changes are then announced through changed().
 */
#include "platform/ui/grid.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/base/memory.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"

namespace ui {

namespace {
constexpr Twips kBorder = 60;  // two pixels each side
// Offsets and lengths are 32-bit, so the shared buffer may not grow past what they can address.
constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();
// Unused text is given back once it passes both this size and half the buffer.
constexpr std::size_t kCompactFrom = std::size_t{1} << 20;

// Widened before multiplying: 3 000 000 rows of 1000 columns are 3 000 000 000 cells, more than an
// int holds.
std::size_t cellCount(int rows, int cols) { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols); }
}  // namespace

template <class T>
T* Grid::LargeAllocator<T>::allocate(std::size_t n) {
  T* p = std::allocator<T>().allocate(n);
  base::adviseLargePages(p, n * sizeof(T));
  return p;
}
// The header only declares allocate(), so these instantiations provide the bodies for code
// elsewhere that calls it. A container with another element type needs its own line here.
template struct Grid::LargeAllocator<Grid::CellRef>;
template struct Grid::LargeAllocator<char>;

Grid::Grid(Container& parent, std::string name, int index)
    : Control(Kind::Grid, &parent, std::move(name), index) {
  setBackColor(Colors::Window);
  move(0, 0, 2400, 1200);
  cells_.assign(cellCount(rows_, cols_), CellRef{});
  colWidth_.assign(static_cast<std::size_t>(cols_), kDefaultColWidth);
  // The 2 has to match the initial value of rows_, as rowHeight_ holds one entry per row.
  rowHeight_.assign(2, kDefaultRowHeight);
  colAlign_.assign(static_cast<std::size_t>(cols_), Align::Left);
  fixedAlign_.assign(static_cast<std::size_t>(cols_), Align::Left);
}

// Row 0 exists in any grid, because setRows() demands more rows than the fixed ones. The column
// methods rely on that when they pass row 0 to check a column alone.
void Grid::checkCell(int r, int c) const {
  if (r < 0 || r >= rows() || c < 0 || c >= cols_)
    throw UiError(Err::InvalidIndex, fullName() + ": нет ячейки (" + std::to_string(r) + ", " + std::to_string(c) + ")");
}

void Grid::setRows(int n) {
  // At least one non-fixed row has to remain; the clamp of topRow_ below needs fixedRows_ <= n -
  // 1.
  if (n <= fixedRows_ || n > maxRows_)
    throw UiError(Err::InvalidValue, fullName() + ": строк " + std::to_string(n));
  if (n == rows_) return;
  if (n > rows_) {
    try {
      rowHeight_.resize(static_cast<std::size_t>(n), kDefaultRowHeight);
      cells_.resize(cellCount(n, cols_));
      // New rows get item -1, so they count as written and are not asked of the source.
      if (waiting_ > 0) item_.resize(static_cast<std::size_t>(n), -1);
    } catch (const std::bad_alloc&) {
      rowHeight_.resize(static_cast<std::size_t>(rows_));
      throw UiError(Err::OutOfMemory, fullName() + ": строк " + std::to_string(n));
    } catch (const std::length_error&) {
      // resize() reports a count beyond the vector's maximum size as length_error rather than
      // bad_alloc; callers see the same out-of-memory error for both.
      rowHeight_.resize(static_cast<std::size_t>(rows_));
      throw UiError(Err::OutOfMemory, fullName() + ": строк " + std::to_string(n));
    }
  } else {
    dropWaiting(static_cast<std::size_t>(n), static_cast<std::size_t>(rows_ - n));
    // The lengths are read from the cells, so this comes before the resize that drops them.
    // Compaction in turn comes after it: it copies whatever cells_ still holds and sets unused_ to
    // zero, so dropped cells would be brought back to life.
    release(cellCount(n, cols_), cellCount(rows_ - n, cols_));
    cells_.resize(cellCount(n, cols_));
    rowHeight_.resize(static_cast<std::size_t>(n));
    compactIfWasteful();  // the cells keep their room for the next fill
  }
  rows_ = n;
  row_ = std::min(row_, n - 1);
  topRow_ = std::clamp(topRow_, fixedRows_, n - 1);
  sel_.startRow = std::min(sel_.startRow, n - 1);
  sel_.endRow = std::min(sel_.endRow, n - 1);
  changed(Prop::GridLayout);
}

void Grid::setMaxRows(int n) {
  if (n <= fixedRows_ || n < rows_) throw UiError(Err::InvalidValue, fullName() + ": row limit " + std::to_string(n));
  maxRows_ = n;
}

void Grid::setCols(int n) {
  if (n <= fixedCols_ || n > kMaxCols) throw UiError(Err::InvalidValue, fullName() + ": столбцов " + std::to_string(n));
  if (n == cols_) return;
  // The cells lie row by row, so another column count moves nearly all of them. They are rebuilt
  // in a second vector, and running out of memory there leaves the grid untouched.
  decltype(cells_) next;
  try {
    next.resize(cellCount(rows_, n));
  } catch (const std::bad_alloc&) {
    throw UiError(Err::OutOfMemory, fullName() + ": столбцов " + std::to_string(n));
  }
  const int keep = std::min(cols_, n);
  for (int r = 0; r < rows_; ++r) {
    // Only offset and length are copied; the texts stay where they are. Going from 3 to 5 columns,
    // cell (2, 1) moves from index 7 to index 11.
    for (int c = 0; c < keep; ++c) next[cellCount(r, n) + static_cast<std::size_t>(c)] = ref(r, c);
    for (int c = keep; c < cols_; ++c) unused_ += ref(r, c).len;
  }
  cells_ = std::move(next);
  cols_ = n;
  // Has to follow the move into cells_: compaction rewrites the offsets in cells_ only, and those
  // in a separate vector would go stale. Rows still waiting are not touched here; they take as
  // many texts as there are columns when they are written.
  compactIfWasteful();
  colWidth_.resize(static_cast<std::size_t>(n), kDefaultColWidth);
  colAlign_.resize(static_cast<std::size_t>(n), Align::Left);
  fixedAlign_.resize(static_cast<std::size_t>(n), Align::Left);
  col_ = std::min(col_, n - 1);
  sel_.startCol = std::min(sel_.startCol, n - 1);
  sel_.endCol = std::min(sel_.endCol, n - 1);
  changed(Prop::GridLayout);
}

void Grid::setFixedRows(int n) {
  if (n < 0 || n >= rows()) throw UiError(Err::InvalidValue, fullName() + ": FixedRows " + std::to_string(n));
  fixedRows_ = n;
  // Only the top row is pushed below the fixed rows; the current cell and the selection stay, even
  // if they now lie in a fixed row.
  topRow_ = std::max(topRow_, n);
  changed(Prop::GridLayout);
}

void Grid::setFixedCols(int n) {
  if (n < 0 || n >= cols_) throw UiError(Err::InvalidValue, fullName() + ": FixedCols " + std::to_string(n));
  fixedCols_ = n;
  changed(Prop::GridLayout);
}

void Grid::setRow(int r) {
  if (r < 0 || r >= rows()) throw UiError(Err::InvalidIndex, fullName() + ": строка " + std::to_string(r));
  // Fixed rows are accepted as well, and the grid does not scroll to the new row.
  row_ = r;
  sel_ = {row_, col_, row_, col_};
  changed(Prop::GridCursor);
}

void Grid::setCol(int c) {
  if (c < 0 || c >= cols_) throw UiError(Err::InvalidIndex, fullName() + ": столбец " + std::to_string(c));
  col_ = c;
  sel_ = {row_, col_, row_, col_};
  changed(Prop::GridCursor);
}

// ---- cell texts ----

void Grid::store(CellRef& cell, std::string_view t) {
  // cell.len is the only record of a cell's room. Putting 3 bytes over 6 keeps the offset and adds
  // 3 to unused_; a later text of 5 bytes no longer fits and is appended.
  if (t.size() <= cell.len) {
    // The new text fits where the old one was.
    if (!t.empty()) std::memmove(text_.data() + cell.off, t.data(), t.size());
    unused_ += cell.len - t.size();
    cell.len = static_cast<std::uint32_t>(t.size());
    return;
  }
  // A text taken from this grid's own cells is copied first: the buffer may move.
  std::string copy;
  if (!text_.empty() && t.data() >= text_.data() && t.data() < text_.data() + text_.size()) {
    copy.assign(t);
    t = copy;
  }
  // Compaction is tried before giving up, as unused bytes count towards the limit. It may replace
  // the buffer, which is why a text from the grid itself was copied above.
  if (text_.size() + t.size() > kMaxText) compact();
  if (text_.size() + t.size() > kMaxText) throw UiError(Err::OutOfMemory, fullName() + ": тексты ячеек");
  const std::size_t off = text_.size();
  try {
    text_.append(t);
  } catch (const std::bad_alloc&) {
    throw UiError(Err::OutOfMemory, fullName() + ": тексты ячеек");
  }
  // The old text is given up only once the append has succeeded, so a failed write leaves the cell
  // as it was. The offset and length change together from here.
  unused_ += cell.len;
  cell.off = static_cast<std::uint32_t>(off);
  cell.len = static_cast<std::uint32_t>(t.size());
}

// Only counts the bytes. The caller has to clear, overwrite or drop the cells afterwards, or their
// texts would be counted twice.
void Grid::release(std::size_t firstCell, std::size_t count) {
  for (std::size_t k = firstCell; k < firstCell + count; ++k) unused_ += cells_[k].len;
}

void Grid::compactIfWasteful() {
  // With 3 MiB in the buffer, 1 MiB unused is left alone, while 1.5 MiB triggers a rebuild. Asking
  // for half the buffer keeps small edits to a large grid from copying all its texts again and
  // again.
  if (unused_ >= kCompactFrom && unused_ * 2 >= text_.size()) compact();
}

void Grid::compact() {
  decltype(text_) next;
  // The live size is reserved before any offset changes, so a failed allocation leaves cells and
  // buffer consistent. This relies on unused_ being exact.
  next.reserve(text_.size() - unused_);
  for (CellRef& cell : cells_) {
    // An empty cell keeps its old offset, which is harmless: reads return before using it, and a
    // non-empty text does not fit in length 0 and gets a new one.
    if (cell.len == 0) continue;
    const std::size_t off = next.size();
    next.append(text_, cell.off, cell.len);
    cell.off = static_cast<std::uint32_t>(off);
  }
  text_ = std::move(next);
  unused_ = 0;
}

std::string Grid::text() const { return std::string(cellView(row_, col_)); }

void Grid::setText(std::string_view t) {
  setCell(row_, col_, t);
}

std::string Grid::cell(int r, int c) const { return std::string(cellView(r, c)); }

std::string_view Grid::cellView(int r, int c) const {
  checkCell(r, c);
  // A row still waiting for its texts is written now; the grid is never a const object
  // itself (a window's control), only seen through a const reference.
  const_cast<Grid*>(this)->settle(r);
  // Fetched after settling, since that may have given the cell its offset and moved the buffer.
  const CellRef& cell = ref(r, c);
  if (cell.len == 0) return {};
  return std::string_view(text_.data() + cell.off, cell.len);
}

void Grid::setCell(int r, int c, std::string_view t) {
  checkCell(r, c);
  std::string copy;
  if (waiting_ > 0) {
    // The row's other cells keep their texts: the row is written first (a text taken
    // from this grid is copied before, the buffer may move).
    if (!text_.empty() && t.data() >= text_.data() && t.data() < text_.data() + text_.size()) {
      copy.assign(t);
      t = copy;
    }
    // Settling after the store would let the source overwrite the new text.
    settle(r);
  }
  store(ref(r, c), t);
  compactIfWasteful();
  changed(Prop::Cells);
}

void Grid::setCells(int r, int firstCol, std::span<const std::string_view> texts) {
  if (texts.empty()) return;
  checkCell(r, firstCol);
  // The cells are consecutive in one row, so checking both ends covers those between, before
  // anything is written.
  checkCell(r, firstCol + static_cast<int>(texts.size()) - 1);
  // Texts taken from this grid's own cells are copied first: the buffer may move.
  std::vector<std::string> copies;
  std::vector<std::string_view> own;
  std::span<const std::string_view> in = texts;
  for (std::string_view t : texts) {
    if (!text_.empty() && t.data() >= text_.data() && t.data() < text_.data() + text_.size()) {
      // One text from the grid is enough to copy them all. The strings are all in place before
      // views of them are taken, because a growing vector would move short strings and leave the
      // views dangling.
      copies.assign(texts.begin(), texts.end());
      own.assign(copies.begin(), copies.end());
      in = own;
      break;
    }
  }
  settle(r);  // the row's other cells keep their texts
  for (std::size_t k = 0; k < in.size(); ++k) store(ref(r, firstCol + static_cast<int>(k)), in[k]);
  compactIfWasteful();
  changed(Prop::Cells);
}

// Checks the whole block first, then appends all texts in one go and points the cells into the new
// stretch. Unlike store(), it does not reuse a cell's old room even when the new text would fit.
void Grid::setBlock(int r, int firstCol, int cols, std::string_view texts, std::span<const std::uint32_t> ends) {
  if (ends.empty()) return;
  if (cols <= 0 || ends.size() % static_cast<std::size_t>(cols) != 0)
    throw UiError(Err::InvalidCall, fullName() + ": блок из " + std::to_string(ends.size()) + " ячеек в строках по " +
                                        std::to_string(cols));
  const std::size_t n = ends.size() / static_cast<std::size_t>(cols);
  checkCell(r, firstCol);
  // Compared by subtraction, so a huge block cannot overflow r + n.
  if (n > static_cast<std::size_t>(rows_ - r) || cols > cols_ - firstCol)
    throw UiError(Err::InvalidIndex, fullName() + ": нет ячейки (" + std::to_string(r + static_cast<long long>(n) - 1) +
                                         ", " + std::to_string(firstCol + static_cast<long long>(cols) - 1) + ")");
  std::uint32_t prev = 0;
  for (std::uint32_t e : ends) {
    if (e < prev || e > texts.size()) throw UiError(Err::InvalidCall, fullName() + ": тексты ячеек не по порядку");
    prev = e;
  }
  // Bytes after the last end belong to no cell; storing them would leave waste that unused_ does
  // not count.
  texts = texts.substr(0, prev);
  // Texts taken from this grid's own cells are copied first: the buffer may move.
  std::string copy;
  if (!text_.empty() && texts.data() >= text_.data() && texts.data() < text_.data() + text_.size()) {
    copy.assign(texts);
    texts = copy;
  }
  for (std::size_t row = 0; waiting_ > 0 && row < n; ++row) settle(r + static_cast<int>(row));
  if (text_.size() + texts.size() > kMaxText) compact();
  if (text_.size() + texts.size() > kMaxText) throw UiError(Err::OutOfMemory, fullName() + ": тексты ячеек");
  // Taken after settling and compaction, since both can change the buffer's size.
  const std::size_t base = text_.size();
  try {
    text_.append(texts);
  } catch (const std::bad_alloc&) {
    throw UiError(Err::OutOfMemory, fullName() + ": тексты ячеек");
  }
  std::size_t k = 0;
  std::uint32_t begin = 0;
  for (std::size_t row = 0; row < n; ++row) {
    CellRef* cell = &ref(r + static_cast<int>(row), firstCol);
    // With base 100 and ends 3, 3, 8 the cells become (100, 3), (103, 0) and (103, 5) as offset
    // and length. k and begin run on across rows, while the cell pointer is fetched anew for each
    // row.
    for (int c = 0; c < cols; ++c, ++k) {
      unused_ += cell[c].len;
      cell[c].off = static_cast<std::uint32_t>(base + begin);
      cell[c].len = ends[k] - begin;
      begin = ends[k];
    }
  }
  compactIfWasteful();
  changed(Prop::Cells);
}

void Grid::setRowSource(int first, int count, RowSource source) {
  if (count <= 0) return;
  checkCell(first, 0);
  checkCell(first + count - 1, 0);
  // Rows still waiting for the source before are written by it first.
  for (int r = 0; waiting_ > 0 && r < rows_; ++r) settle(r);
  // No row waits any more at this point, so the item list can be rebuilt from scratch. The old
  // lengths are counted before the fill resets them to zero.
  release(cellCount(first, cols_), cellCount(count, cols_));
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(cellCount(first, cols_)),
            cells_.begin() + static_cast<std::ptrdiff_t>(cellCount(first + count, cols_)), CellRef{});
  item_.assign(static_cast<std::size_t>(rows_), -1);
  // In a grid of 5 rows, first 1 and count 3 give the items -1, 0, 1, 2, -1.
  for (int k = 0; k < count; ++k) item_[static_cast<std::size_t>(first + k)] = k;
  waiting_ = count;
  source_ = std::move(source);
  compactIfWasteful();
  changed(Prop::Cells);
}

// Asks the source for one waiting row and stores its texts. The caller, settle(), has checked that
// the row does wait, so its item is not negative.
void Grid::writeFromSource(int r) {
  std::int32_t& item = item_[static_cast<std::size_t>(r)];
  const std::size_t k = static_cast<std::size_t>(item);
  // Marked as written before the source runs, so a source that reads this same row finds it
  // settled instead of recursing.
  item = -1;
  sourced_.clear();
  const RowSource source = source_;  // kept alive while it writes
  // The last waiting row releases the list and the source, along with whatever the source
  // captured. The item reference above must not be used after this.
  if (--waiting_ == 0) {
    item_.clear();
    source_ = nullptr;
  }
  source(k, sourced_);
  // Surplus texts are left out; when the source gives too few, the remaining cells stay empty, as
  // setRowSource() left them.
  const std::size_t n = std::min(sourced_.size(), static_cast<std::size_t>(cols_));
  for (std::size_t c = 0; c < n; ++c) store(ref(r, static_cast<int>(c)), sourced_.cell(c));
}

// Cancels the wait of rows about to disappear, without asking the source. It marks items and cuts
// the list only when the range reaches its end; taking a row out of the middle is left to
// removeRow().
void Grid::dropWaiting(std::size_t fromRow, std::size_t count) {
  if (waiting_ == 0) return;
  for (std::size_t r = fromRow; r < fromRow + count && r < item_.size(); ++r)
    if (item_[r] >= 0) {
      item_[r] = -1;
      --waiting_;
    }
  if (waiting_ == 0) {
    item_.clear();
    source_ = nullptr;
  } else if (fromRow + count >= item_.size()) {
    item_.resize(std::min(item_.size(), fromRow));
  }
}

Twips Grid::colWidth(int c) const {
  checkCell(0, c);
  return colWidth_[static_cast<std::size_t>(c)];
}

void Grid::setColWidth(int c, Twips w) {
  checkCell(0, c);
  if (w < -1) throw UiError(Err::InvalidValue, fullName() + ": ColWidth " + std::to_string(w));
  // -1 restores the default width; 0 is accepted and hides the column, as colHidden() counts
  // widths up to 2.
  colWidth_[static_cast<std::size_t>(c)] = w == -1 ? kDefaultColWidth : w;
  changed(Prop::GridLayout);
}

Twips Grid::widthFor(std::string_view text) const {
  // The metrics measure a text of several lines by its widest line, each letter at its
  // exact advance; the screen may round each letter up to a whole pixel, so half a pixel
  // a letter is allowed beside the cell's padding.
  std::size_t letters = 0;
  // Finds the longest line in letters. "ab\r\ncde" gives 2, then 0 for the empty piece between the
  // two line-end characters, then 3. The loop also runs once for an empty text.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", from), text.size());
    letters = std::max(letters, base::charCount(text.substr(from, end - from)));
    from = end + 1;
  }
  // Half a pixel is 7.5 twips, rounded up to 8. A longest line of 3 letters thus adds 24 twips to
  // the measured width and the padding.
  return app().metrics().textWidth(font(), text) + kCellPadding + static_cast<Twips>(letters) * 8;
}

// Only widens, so calling it for several rows leaves each shown column fitting the widest of those
// cells. Reading the cells also settles the row if it was waiting.
void Grid::widenFor(int r) {
  checkCell(r, 0);
  for (int c = 0; c < cols_; ++c) {
    if (colHidden(c)) continue;
    const std::string_view t = cellView(r, c);
    // Cells that are empty or hold only spaces ask for no room.
    if (t.find_first_not_of(' ') == std::string_view::npos) continue;
    const Twips need = widthFor(t);
    if (need > colWidth(c)) setColWidth(c, need);
  }
}

Twips Grid::rowHeight(int r) const {
  checkCell(r, 0);
  return rowHeight_[static_cast<std::size_t>(r)];
}

void Grid::setRowHeight(int r, Twips h) {
  checkCell(r, 0);
  if (h < -1) throw UiError(Err::InvalidValue, fullName() + ": RowHeight " + std::to_string(h));
  rowHeight_[static_cast<std::size_t>(r)] = h == -1 ? kDefaultRowHeight : h;
  changed(Prop::GridLayout);
}

Align Grid::colAlignment(int c) const {
  checkCell(0, c);
  return colAlign_[static_cast<std::size_t>(c)];
}

void Grid::setColAlignment(int c, Align a) {
  checkCell(0, c);
  colAlign_[static_cast<std::size_t>(c)] = a;
  changed(Prop::GridLayout);
}

Align Grid::fixedAlignment(int c) const {
  checkCell(0, c);
  return fixedAlign_[static_cast<std::size_t>(c)];
}

void Grid::setFixedAlignment(int c, Align a) {
  checkCell(0, c);
  fixedAlign_[static_cast<std::size_t>(c)] = a;
  changed(Prop::GridLayout);
}

void Grid::setHighlight(bool v) {
  highlight_ = v;
  changed(Prop::GridCursor);
}

void Grid::setSelection(int r1, int c1, int r2, int c2) {
  checkCell(r1, c1);
  checkCell(r2, c2);
  // Stored with the upper left corner first, whatever order the corners came in. The current cell
  // does not move.
  sel_ = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  changed(Prop::GridCursor);
}

// Adds up row heights from the last row upwards until the space below the fixed rows is used up.
// At height 1200 with one fixed row, 900 twips remain; rows of 240 fit three times, so with 10
// rows the answer is 7.
int Grid::maxTopRow() const {
  Twips avail = height() - kBorder;
  for (int r = 0; r < fixedRows_; ++r) avail -= rowHeight_[static_cast<std::size_t>(r)];
  Twips sum = 0;
  int top = rows();
  for (int r = rows() - 1; r >= fixedRows_; --r) {
    sum += rowHeight_[static_cast<std::size_t>(r)];
    if (sum > avail) break;
    top = r;
  }
  // When not even the last row fits, it can still be the top row.
  if (top == rows()) top = rows() - 1;
  return std::max(top, fixedRows_);
}

// Counts only rows that fit whole, so it can be 0 in a very low grid; moveCursor() raises that to
// 1 for its page size.
int Grid::visibleRows() const {
  Twips avail = height() - kBorder;
  for (int r = 0; r < fixedRows_; ++r) avail -= rowHeight_[static_cast<std::size_t>(r)];
  int n = 0;
  Twips sum = 0;
  for (int r = topRow_; r < rows(); ++r) {
    sum += rowHeight_[static_cast<std::size_t>(r)];
    if (sum > avail) break;
    ++n;
  }
  return n;
}

void Grid::setTopRow(int r) {
  if (r < fixedRows_ || r >= rows() || r > maxTopRow())
    throw UiError(Err::InvalidValue, fullName() + ": TopRow " + std::to_string(r));
  topRow_ = r;
  changed(Prop::GridCursor);
}

void Grid::removeRow(int r) {
  checkCell(r, 0);
  if (r < fixedRows_ || rows() <= fixedRows_ + 1)
    throw UiError(Err::InvalidCall, fullName() + ": нельзя удалить строку " + std::to_string(r));
  const std::size_t first = cellCount(r, cols_);
  if (waiting_ > 0) {
    dropWaiting(static_cast<std::size_t>(r), 1);
    // The list may already be shorter: it is empty when no row waits any more, and cut off at r
    // when r was the last row. Otherwise the entry is erased, so the rows below move up with their
    // items.
    if (static_cast<std::size_t>(r) < item_.size()) item_.erase(item_.begin() + r);
  }
  release(first, static_cast<std::size_t>(cols_));
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(first),
               cells_.begin() + static_cast<std::ptrdiff_t>(first + static_cast<std::size_t>(cols_)));
  rowHeight_.erase(rowHeight_.begin() + r);
  --rows_;
  // Runs after the erase, so that compaction does not copy the removed row's texts.
  compactIfWasteful();
  const int n = rows_;
  // The cursor keeps its row number, so after removing a row above it, it stands on the following
  // row's content. It moves only when that number no longer exists.
  row_ = std::min(row_, n - 1);
  topRow_ = std::clamp(topRow_, fixedRows_, n - 1);
  sel_.startRow = std::min(sel_.startRow, n - 1);
  sel_.endRow = std::min(sel_.endRow, n - 1);
  changed(Prop::GridLayout);
  changed(Prop::Cells);
}

void Grid::userClick(int r, int c) {
  checkCell(r, c);
  if (r >= fixedRows_ && c >= fixedCols_) {
    row_ = r;
    col_ = c;
    sel_ = {r, c, r, c};
    changed(Prop::GridCursor);
  }
  // Raised for fixed cells too, where the cursor stays; a handler cannot take row() and col() as
  // the place of the click.
  raiseClick();
}

void Grid::moveCursor(int keyCode) {
  int r = row_, c = col_;
  int page = std::max(1, visibleRows());
  switch (keyCode) {
    case Key::Up: r = std::max(fixedRows_, r - 1); break;
    case Key::Down: r = std::min(rows() - 1, r + 1); break;
    case Key::Left: c = std::max(fixedCols_, c - 1); break;
    case Key::Right: c = std::min(cols_ - 1, c + 1); break;
    case Key::PageUp: r = std::max(fixedRows_, r - page); break;
    case Key::PageDown: r = std::min(rows() - 1, r + page); break;
    default: return;
  }
  // At an edge nothing changes, so nothing is announced.
  if (r == row_ && c == col_) return;
  row_ = r;
  col_ = c;
  sel_ = {r, c, r, c};
  if (row_ < topRow_) topRow_ = row_;
  // Scrolls just far enough to make the new row the last one shown. With 3 rows to a page and top
  // row 1, moving down to row 4 gives top row 2, showing rows 2 to 4. The limit keeps the top row
  // within what setTopRow() would accept.
  if (row_ >= topRow_ + page) topRow_ = std::min(maxTopRow(), row_ - page + 1);
  changed(Prop::GridCursor);
}

}  // namespace ui

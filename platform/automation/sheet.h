#pragma once
// Spreadsheets: the stand-in for the spreadsheet program that the price-list companion
// drives. A sheet is built in memory with the range operations the companion uses
// (formats applied to the cells of a range, later settings over earlier ones), then
// written once as an .xlsx workbook. A cell holds a text or a number.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

// Format properties; an unset property leaves what the cell already has.
struct CellFormat {
  std::optional<bool> bold;
  std::optional<double> fontSize;
  std::optional<HAlign> horizontal;
  std::optional<VAlign> vertical;
  std::optional<bool> wrap;
  std::optional<bool> shrink;
  std::optional<bool> thinBorder;        // thin lines on all four edges of the cell
  std::optional<std::uint32_t> fill;     // solid fill, 0xRRGGBB
  std::optional<std::string> numberFormat;

  void apply(const CellFormat& over);  // copies the properties set in `over`
  bool operator==(const CellFormat&) const = default;
};

// A block of cells, rows and columns counted from 1, both ends included.
struct Range {
  int firstRow, firstCol, lastRow, lastCol;
  bool contains(int r, int c) const { return r >= firstRow && r <= lastRow && c >= firstCol && c <= lastCol; }
  bool operator==(const Range&) const = default;
};

class Sheet {
 public:
  // Text of a cell; an empty text leaves the cell empty.
  void setText(int row, int col, std::string text);
  // A number cell: `value` is what the workbook stores, `text` what the fit of the column
  // widths and the lookups of the sheet see (the text it was read from).
  void setNumber(int row, int col, double value, std::string text);
  // The number of a number cell, nothing for a text or empty cell.
  std::optional<double> number(int row, int col) const;
  // The text of a cell ("" when empty).
  const std::string& text(int row, int col) const;
  bool isEmpty(int row, int col) const { return text(row, col).empty(); }
  // Room for `rows` rows, so that filling them moves nothing.
  void reserveRows(int rows) { rows_.reserve(static_cast<std::size_t>(std::max(rows, 0))); }
  // The last row and column that hold text (0 when the sheet is empty).
  int lastRow() const;
  int lastCol() const;

  // Applies `format` to every cell of the range, empty ones included.
  void format(const Range& range, const CellFormat& format);
  // Applies `format` to a whole row: its cells and the row's own format.
  void formatRow(int row, const CellFormat& format);
  // The format a cell ends up with (row format, then the cell's own).
  CellFormat cellFormat(int row, int col) const;

  // Merges a range into one cell (its first cell's text and format); `merged = false`
  // undoes a merge that covers exactly this range.
  void merge(const Range& range, bool merged = true);
  const std::vector<Range>& merges() const { return merges_; }

  // The block of filled cells around a cell, grown while any cell next to it
  // (diagonals included) holds text.
  Range currentRegion(int row, int col) const;
  // Sets each column of the range as wide as its longest text in the range (merged
  // cells do not count), in character units, as the spreadsheet's own fit does.
  void autofitColumns(const Range& range);
  std::optional<double> columnWidth(int col) const;

  // Page setup and view.
  void setRepeatRows(int first, int last) { repeatRows_ = {first, last}; }
  void setPrintGridlines(bool on) { gridlines_ = on; }
  void setHeader(std::string_view header) { header_ = header; }
  void setCenterHorizontally(bool on) { centerH_ = on; }
  void select(const Range& range) { selection_ = range; }

  // Writes the workbook (one sheet) through a temporary file renamed into place.
  // Throws DocError.
  void save(std::string_view path) const;

 private:
  // Cells by row and column, both from 1; a format is an index into formats_ (0 = none),
  // as a sheet holds many cells and few distinct formats.
  struct Cell {
    std::string text;
    std::optional<double> number;
    std::uint32_t format = 0;
    bool exists = false;  // written with its format even when it holds nothing
  };
  struct Row {
    std::vector<Cell> cells;
    std::uint32_t format = 0;
    bool hasFormat = false;
  };
  Cell& cell(int row, int col);
  const Cell* find(int row, int col) const;
  const Range* mergeAt(int row, int col) const;
  std::uint32_t intern(const CellFormat& f);
  // The format `old` with `over` applied; `memo` keeps the answers of one operation.
  std::uint32_t applied(std::uint32_t old, const CellFormat& over,
                        std::vector<std::pair<std::uint32_t, std::uint32_t>>& memo);

  // The place in memos_ of the answers of `applied` for the properties `over`.
  std::size_t memoFor(const CellFormat& over);

  // The price list formats its figures cell by cell, straight in its rows.
  friend Sheet priceSheet(std::vector<std::vector<std::string>> rows, bool boldHeadings);

  std::vector<Row> rows_;
  std::vector<CellFormat> formats_{CellFormat{}};
  // The answers of `applied` by the properties applied: a sheet is formatted with few
  // distinct ones, each over many cells (a figure's own decimals, cell by cell).
  std::vector<std::pair<CellFormat, std::vector<std::pair<std::uint32_t, std::uint32_t>>>> memos_;
  std::map<int, double> widths_;
  std::vector<Range> merges_;
  std::optional<std::pair<int, int>> repeatRows_;
  bool gridlines_ = false;
  std::string header_;
  bool centerH_ = false;
  std::optional<Range> selection_;
};

// The value of a figure as the main program writes it into Price.txt: blanks around an
// optional minus, digits and at most one decimal separator ("." or ",") followed by
// digits; nothing for any other text (codes with letters, dates, formulas, names).
std::optional<double> plainNumber(std::string_view text);

// The number format that shows a figure of Price.txt as it is written: as many decimals
// as it has ("0.0000" for "12,3456", "0.0" for "0,5", "0" for "3"), no grouping.
std::string writtenFormat(std::string_view figure);

// The price or stock list of Price.txt as the price-list companion lays it out: rows in
// file order, every non-empty field a cell: from row 4 on, a figure (plainNumber) in
// column C or further right is a number cell, every other field a text cell; row 3 formatted as the column header
// (centred, bordered, bold, wrapped, grey); row 1 bold at 12 points; rows 1 and 2
// merged and centred over A to E (row 2 shrinking its text to fit); columns fitted to
// the block around A3; the header row repeated on every page, gridlines printed, the
// header "Страница &P из &N", the sheet centred; C to E of the rows filled from row 4
// on (to row 5912 at most) as "#,##0.00" aligned right, except that every number cell
// shows its figure as written (writtenFormat).
// With `boldHeadings`, from row 4 on every row whose column A is empty is bold, until
// the first row whose column B is empty. A2:E2 is left selected.
// The fields' texts are taken into the sheet's cells.
Sheet priceSheet(std::vector<std::vector<std::string>> rows, bool boldHeadings);

}  // namespace office

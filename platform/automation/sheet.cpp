#include "platform/automation/sheet.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/automation/doc_error.h"
#include "platform/automation/package.h"
#include "platform/automation/text_clean.h"

namespace office {

namespace {

// The width of a text in the sheet's character units (the width of a digit of the
// default font): capital letters are wider than a digit, narrow punctuation narrower.
// Counted in fifths of a digit, so that long texts add up exactly.
double textWidth(std::string_view s) {
  // Fifths of a digit for each ASCII character.
  static constexpr auto kAscii = [] {
    std::array<unsigned char, 128> w{};
    for (int c = 0; c < 128; ++c) {
      const bool capital = c >= 'A' && c <= 'Z';
      const bool narrow = c == ' ' || c == '.' || c == ',' || c == '-' || c == 'i' || c == 'l' || c == '1';
      w[static_cast<std::size_t>(c)] = capital ? 6 : narrow ? 3 : 5;
    }
    return w;
  }();
  long fifths = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      fifths += kAscii[b];
      ++pos;
    } else if ((b == 0xD0 || b == 0xD1) && pos + 1 < s.size() && (static_cast<unsigned char>(s[pos + 1]) & 0xC0) == 0x80) {
      // Cyrillic, most of the text of a price list: А to Я and Ё are capitals.
      const auto b1 = static_cast<unsigned char>(s[pos + 1]);
      fifths += b == 0xD0 && ((b1 >= 0x90 && b1 <= 0xAF) || b1 == 0x81) ? 6 : 5;
      pos += 2;
    } else {
      const char32_t cp = detail::nextCodePoint(s, pos);
      fifths += (cp >= 0x410 && cp <= 0x42F) || cp == 0x401 ? 6 : 5;
    }
  }
  return static_cast<double>(fifths) / 5.0;
}

const std::string kEmpty;

}  // namespace

namespace {

// ---- the workbook package, written directly ----
// One sheet of SpreadsheetML in a zip package: the parts a spreadsheet program needs
// and nothing more. The sheet is written in one pass over the cells (they are kept in
// row order) into one text that the package deflates whole; texts are written in their
// cells.

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
constexpr const char* kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
constexpr const char* kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Writes `s` at `p` as XML character data: the five markup characters escaped and the
// characters XML cannot carry (controls other than tab and line ends) left out. `p` has
// room for kEscapedRoom characters a byte of `s`; returns the end of what it wrote.
constexpr std::size_t kEscapedRoom = 6;
char* putEscaped(char* p, std::string_view s) {
  if (s.empty()) return p;  // an empty view may have no characters to point at
  std::size_t run = 0;  // start of the characters not yet written
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (u > '>') continue;  // letters, most digits and all of UTF-8 beyond ASCII
    std::string_view entity;
    switch (s[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default:
        if (u >= 0x20 || s[i] == '\t' || s[i] == '\n' || s[i] == '\r') continue;
    }
    std::memcpy(p, s.data() + run, i - run);
    p += i - run;
    std::memcpy(p, entity.data(), entity.size());
    p += entity.size();
    run = i + 1;
  }
  std::memcpy(p, s.data() + run, s.size() - run);
  return p + (s.size() - run);
}

// Whether two blanks follow each other in `s`: one look at each byte, as the texts are
// short and a general search costs more to start than to run.
bool hasDoubleBlank(std::string_view s) {
  bool blank = false;
  for (const char c : s) {
    if (c == ' ' && blank) return true;
    blank = c == ' ';
  }
  return false;
}

// Appends `s` as XML character data (putEscaped).
void appendEscaped(std::string& out, std::string_view s) {
  const std::size_t at = out.size();
  out.resize(at + kEscapedRoom * s.size());
  out.resize(static_cast<std::size_t>(putEscaped(out.data() + at, s) - out.data()));
}

// "A", "B", … "Z", "AA", …: the letters of a column counted from 1.
void appendColumn(std::string& out, int col) {
  char buf[8];
  int n = 0;
  for (int c = col; c > 0; c = (c - 1) / 26) buf[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out += buf[--n];
}

void appendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Writes at `p` a text that reads back as the same double: most figures are whole or in
// hundredths, written from their count of hundredths when that is exact (the division is
// rounded just as reading the text is); any other value as the shortest text for it.
// `p` has room for 32 characters; returns the end of the text.
char* putDouble(char* p, double v) {
  if (std::abs(v) < 1e13 && !(v == 0 && std::signbit(v))) {
    const double hundredths = std::nearbyint(v * 100.0);
    if (hundredths / 100.0 == v) {
      auto n = static_cast<long long>(hundredths);
      if (n < 0) {
        *p++ = '-';
        n = -n;
      }
      p = std::to_chars(p, p + 24, n / 100).ptr;
      if (const long long fraction = n % 100) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10) *p++ = static_cast<char>('0' + fraction % 10);
      }
      return p;
    }
  }
  return std::to_chars(p, p + 32, v).ptr;
}

void appendDouble(std::string& out, double v) {
  char buf[32];
  out.append(buf, putDouble(buf, v));
}

// The sheet's text written in place, figures formatted and texts escaped straight into
// the one buffer that the package deflates: a sheet has many cells, and neither an append
// per piece nor a second copy of the whole text is paid for. The buffer is taken without
// filling it first and grows, should the estimate fall short, by doubling.
class Gather {
 public:
  explicit Gather(std::size_t about)
      : capacity_(std::max<std::size_t>(about, 1024)),
        buf_(std::make_unique_for_overwrite<char[]>(capacity_)),
        p_(buf_.get()) {}
  Gather(const Gather&) = delete;
  Gather& operator=(const Gather&) = delete;

  // Room for `n` more characters.
  void room(std::size_t n) {
    const std::size_t used = size();
    if (n <= capacity_ - used) return;
    const std::size_t capacity = std::max(2 * capacity_, used + n);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(grown.get(), buf_.get(), used);
    buf_ = std::move(grown);
    capacity_ = capacity;
    p_ = buf_.get() + used;
  }
  // These write into the room made for them.
  void put(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void put(char c) { *p_++ = c; }
  void putInt(long long v) { p_ = std::to_chars(p_, p_ + 24, v).ptr; }
  void putDouble(double v) { p_ = office::putDouble(p_, v); }
  // These make their own room.
  void putText(std::string_view s) {
    room(s.size());
    put(s);
  }
  void putEscaped(std::string_view s) {
    room(kEscapedRoom * s.size());
    p_ = office::putEscaped(p_, s);
  }

  std::size_t size() const { return static_cast<std::size_t>(p_ - buf_.get()); }
  std::string_view text() const { return {buf_.get(), size()}; }

  // The room a cell's or a row's markup around its text takes at most: a reference, a
  // style, a number and the tags around them.
  static constexpr std::size_t kMarkup = 160;

 private:
  std::size_t capacity_;
  std::unique_ptr<char[]> buf_;
  char* p_;
};

void appendRef(std::string& out, int row, int col) {
  appendColumn(out, col);
  appendInt(out, row);
}

std::string rangeRef(const Range& r) {
  std::string s;
  appendRef(s, r.firstRow, r.firstCol);
  s += ':';
  appendRef(s, r.lastRow, r.lastCol);
  return s;
}

// The formats of the workbook: each distinct cell format once, with the fonts, fills,
// borders and number formats it needs.
class StyleTable {
 public:
  // The index of the cell format (0 = the default).
  int index(const CellFormat& f) {
    if (f == CellFormat{}) return 0;
    for (std::size_t i = 0; i < xfs_.size(); ++i)
      if (xfs_[i] == f) return static_cast<int>(i) + 1;
    xfs_.push_back(f);
    return static_cast<int>(xfs_.size());
  }

  std::string xml() const {
    std::vector<std::pair<bool, double>> fonts = {{false, 11.0}};
    std::vector<std::uint32_t> fills;  // solid fills after the two built-in ones
    std::vector<std::string> numFmts;
    auto find = [](auto& v, const auto& x) {
      auto it = std::find(v.begin(), v.end(), x);
      if (it != v.end()) return static_cast<int>(it - v.begin());
      v.push_back(x);
      return static_cast<int>(v.size()) - 1;
    };
    struct Xf {
      int font, fill, border, numFmt;
    };
    std::vector<Xf> ids;
    for (const CellFormat& f : xfs_) {
      Xf x{};
      x.font = find(fonts, std::pair{f.bold.value_or(false), f.fontSize.value_or(11.0)});
      x.fill = f.fill ? 2 + find(fills, *f.fill) : 0;
      x.border = f.thinBorder.value_or(false) ? 1 : 0;
      x.numFmt = f.numberFormat ? 164 + find(numFmts, *f.numberFormat) : 0;
      ids.push_back(x);
    }

    std::string s = kXmlHead;
    s += "<styleSheet xmlns=\"";
    s += kMainNs;
    s += "\">";
    if (!numFmts.empty()) {
      s += "<numFmts count=\"" + std::to_string(numFmts.size()) + "\">";
      for (std::size_t i = 0; i < numFmts.size(); ++i) {
        s += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"";
        appendEscaped(s, numFmts[i]);
        s += "\"/>";
      }
      s += "</numFmts>";
    }
    s += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
    for (const auto& [bold, size] : fonts) {
      s += "<font>";
      if (bold) s += "<b/>";
      s += "<sz val=\"";
      appendDouble(s, size);
      s += "\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>";
    }
    s += "</fonts><fills count=\"" + std::to_string(2 + fills.size()) + "\">";
    s += "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (std::uint32_t rgb : fills) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "FF%06X", rgb & 0xFFFFFFu);
      s += std::string("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"") + hex +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }
    s += "</fills><borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border><border>";
    for (const char* edge : {"left", "right", "top", "bottom"})
      s += std::string("<") + edge + " style=\"thin\"><color auto=\"1\"/></" + edge + ">";
    s += "<diagonal/></border></borders>";
    s += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    s += "<cellXfs count=\"" + std::to_string(1 + xfs_.size()) + "\">";
    s += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (std::size_t i = 0; i < xfs_.size(); ++i) {
      const CellFormat& f = xfs_[i];
      const Xf& x = ids[i];
      s += "<xf numFmtId=\"" + std::to_string(x.numFmt) + "\" fontId=\"" + std::to_string(x.font) + "\" fillId=\"" +
           std::to_string(x.fill) + "\" borderId=\"" + std::to_string(x.border) + "\" xfId=\"0\"";
      if (x.numFmt) s += " applyNumberFormat=\"1\"";
      if (x.font) s += " applyFont=\"1\"";
      if (x.fill) s += " applyFill=\"1\"";
      if (x.border) s += " applyBorder=\"1\"";
      std::string align;
      if (f.horizontal && *f.horizontal != HAlign::General) {
        align += " horizontal=\"";
        align += *f.horizontal == HAlign::Left ? "left" : *f.horizontal == HAlign::Center ? "center" : "right";
        align += '"';
      }
      if (f.vertical && *f.vertical != VAlign::Bottom)
        align += *f.vertical == VAlign::Center ? " vertical=\"center\"" : " vertical=\"top\"";
      if (f.wrap.value_or(false)) align += " wrapText=\"1\"";
      if (f.shrink.value_or(false)) align += " shrinkToFit=\"1\"";
      if (align.empty()) {
        s += "/>";
      } else {
        s += " applyAlignment=\"1\"><alignment" + align + "/></xf>";
      }
    }
    s += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    s += "</styleSheet>";
    return s;
  }

 private:
  std::vector<CellFormat> xfs_;
};

}  // namespace

void CellFormat::apply(const CellFormat& over) {
  if (over.bold) bold = over.bold;
  if (over.fontSize) fontSize = over.fontSize;
  if (over.horizontal) horizontal = over.horizontal;
  if (over.vertical) vertical = over.vertical;
  if (over.wrap) wrap = over.wrap;
  if (over.shrink) shrink = over.shrink;
  if (over.thinBorder) thinBorder = over.thinBorder;
  if (over.fill) fill = over.fill;
  if (over.numberFormat) numberFormat = over.numberFormat;
}

std::uint32_t Sheet::intern(const CellFormat& f) {
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == f) return static_cast<std::uint32_t>(i);
  formats_.push_back(f);
  return static_cast<std::uint32_t>(formats_.size() - 1);
}

std::uint32_t Sheet::applied(std::uint32_t old, const CellFormat& over, std::vector<std::pair<std::uint32_t, std::uint32_t>>& memo) {
  for (const auto& [from, to] : memo)
    if (from == old) return to;
  CellFormat f = formats_[old];
  f.apply(over);
  const std::uint32_t to = intern(f);
  memo.emplace_back(old, to);
  return to;
}

const Sheet::Cell* Sheet::find(int row, int col) const {
  if (row < 1 || col < 1 || static_cast<std::size_t>(row) > rows_.size()) return nullptr;
  const Row& r = rows_[static_cast<std::size_t>(row - 1)];
  if (static_cast<std::size_t>(col) > r.cells.size()) return nullptr;
  const Cell& c = r.cells[static_cast<std::size_t>(col - 1)];
  return c.exists ? &c : nullptr;
}

Sheet::Cell& Sheet::cell(int row, int col) {
  if (row < 1 || col < 1) throw DocError("Неверная ячейка таблицы");
  if (static_cast<std::size_t>(row) > rows_.size()) rows_.resize(static_cast<std::size_t>(row));
  Row& r = rows_[static_cast<std::size_t>(row - 1)];
  if (static_cast<std::size_t>(col) > r.cells.size()) r.cells.resize(static_cast<std::size_t>(col));
  Cell& c = r.cells[static_cast<std::size_t>(col - 1)];
  if (!c.exists) {
    // A new cell takes the format of its row.
    c.exists = true;
    c.format = r.format;
  }
  return c;
}

void Sheet::setText(int row, int col, std::string text) {
  if (text.empty()) {
    if (const Cell* found = find(row, col)) {
      Cell& c = const_cast<Cell&>(*found);
      c.text.clear();
      c.number.reset();
    }
    return;
  }
  Cell& c = cell(row, col);
  c.text = std::move(text);
  c.number.reset();
}

void Sheet::setNumber(int row, int col, double value, std::string text) {
  Cell& c = cell(row, col);
  c.text = std::move(text);
  c.number = value;
}

std::optional<double> Sheet::number(int row, int col) const {
  const Cell* c = find(row, col);
  return c ? c->number : std::nullopt;
}

const std::string& Sheet::text(int row, int col) const {
  const Cell* c = find(row, col);
  return c ? c->text : kEmpty;
}

int Sheet::lastRow() const {
  for (std::size_t r = rows_.size(); r > 0; --r)
    for (const Cell& c : rows_[r - 1].cells)
      if (c.exists && !c.text.empty()) return static_cast<int>(r);
  return 0;
}

int Sheet::lastCol() const {
  int last = 0;
  for (const Row& r : rows_)
    for (std::size_t k = r.cells.size(); k > 0; --k)
      if (r.cells[k - 1].exists && !r.cells[k - 1].text.empty()) {
        last = std::max(last, static_cast<int>(k));
        break;
      }
  return last;
}

std::size_t Sheet::memoFor(const CellFormat& over) {
  // Formats are only ever added, so what a format became stays true for later operations
  // with the same properties (the bold of the group rows, one row at a time).
  for (std::size_t i = 0; i < memos_.size(); ++i)
    if (memos_[i].first == over) return i;
  memos_.emplace_back(over, std::vector<std::pair<std::uint32_t, std::uint32_t>>{});
  return memos_.size() - 1;
}

void Sheet::format(const Range& range, const CellFormat& f) {
  auto& memo = memos_[memoFor(f)].second;
  for (int r = range.firstRow; r <= range.lastRow; ++r)
    for (int c = range.firstCol; c <= range.lastCol; ++c) {
      Cell& x = cell(r, c);
      x.format = applied(x.format, f, memo);
    }
}

void Sheet::formatRow(int row, const CellFormat& f) {
  if (row < 1) throw DocError("Неверная строка таблицы");
  if (static_cast<std::size_t>(row) > rows_.size()) rows_.resize(static_cast<std::size_t>(row));
  auto& memo = memos_[memoFor(f)].second;
  Row& r = rows_[static_cast<std::size_t>(row - 1)];
  r.format = applied(r.format, f, memo);
  r.hasFormat = true;
  for (Cell& c : r.cells)
    if (c.exists) c.format = applied(c.format, f, memo);
}

CellFormat Sheet::cellFormat(int row, int col) const {
  if (const Cell* c = find(row, col)) return formats_[c->format];
  if (row >= 1 && static_cast<std::size_t>(row) <= rows_.size()) return formats_[rows_[static_cast<std::size_t>(row - 1)].format];
  return {};
}

void Sheet::merge(const Range& range, bool merged) {
  auto same = std::find(merges_.begin(), merges_.end(), range);
  if (!merged) {
    if (same != merges_.end()) merges_.erase(same);
    return;
  }
  if (same != merges_.end()) return;
  // A new merge replaces any merge it overlaps, as the spreadsheet program does.
  std::erase_if(merges_, [&](const Range& m) {
    return m.firstRow <= range.lastRow && range.firstRow <= m.lastRow && m.firstCol <= range.lastCol &&
           range.firstCol <= m.lastCol;
  });
  merges_.push_back(range);
}

const Range* Sheet::mergeAt(int row, int col) const {
  for (const auto& m : merges_)
    if (m.contains(row, col)) return &m;
  return nullptr;
}

Range Sheet::currentRegion(int row, int col) const {
  Range box{row, col, row, col};
  bool grown = true;
  while (grown) {
    grown = false;
    // Only the rows next to the box can add to it.
    // Only the rows next to the box can add to it; the box grows while the pass goes down.
    const int from = std::max(1, box.firstRow - 1);
    for (int r = from; r <= std::min(static_cast<int>(rows_.size()), box.lastRow + 1); ++r) {
      const Row& row_ = rows_[static_cast<std::size_t>(r - 1)];
      const int kFrom = std::max(1, box.firstCol - 1);
      const int kTo = std::min(static_cast<int>(row_.cells.size()), box.lastCol + 1);
      for (int k = kFrom; k <= kTo; ++k) {
        const Cell& c = row_.cells[static_cast<std::size_t>(k - 1)];
        if (!c.exists || c.text.empty() || box.contains(r, k)) continue;
        bool near = r >= box.firstRow - 1 && r <= box.lastRow + 1 && k >= box.firstCol - 1 && k <= box.lastCol + 1;
        if (!near) continue;
        box.firstRow = std::min(box.firstRow, r);
        box.lastRow = std::max(box.lastRow, r);
        box.firstCol = std::min(box.firstCol, k);
        box.lastCol = std::max(box.lastCol, k);
        grown = true;
      }
    }
  }
  return box;
}

void Sheet::autofitColumns(const Range& range) {
  const int firstCol = std::max(1, range.firstCol);
  std::vector<double> width;  // by column from firstCol; 0 = nothing seen
  // What each format makes of a text's width: bold and the font's size, worked out once
  // for the sheet's few formats rather than for each cell.
  struct Scale {
    bool bold;
    double size, bound;  // the font's size against the default, and both together
  };
  std::vector<Scale> scales;
  scales.reserve(formats_.size());
  for (const CellFormat& f : formats_) {
    const bool bold = f.bold.value_or(false);
    scales.push_back({bold, f.fontSize.value_or(11.0) / 11.0, (bold ? 1.1 : 1.0) * f.fontSize.value_or(11.0) / 11.0});
  }
  const int last = std::min(range.lastRow, static_cast<int>(rows_.size()));
  for (int r = std::max(1, range.firstRow); r <= last; ++r) {
    const Row& row = rows_[static_cast<std::size_t>(r - 1)];
    bool merged = false;  // merged cells do not count; few rows have any
    for (const Range& m : merges_) merged = merged || (r >= m.firstRow && r <= m.lastRow);
    const int kLast = std::min(range.lastCol, static_cast<int>(row.cells.size()));
    for (int k = firstCol; k <= kLast; ++k) {
      const Cell& c = row.cells[static_cast<std::size_t>(k - 1)];
      if (!c.exists || c.text.empty() || (merged && mergeAt(r, k))) continue;
      const Scale& scale = scales[c.format];
      const auto at = static_cast<std::size_t>(k - firstCol);
      if (at >= width.size()) width.resize(at + 1, 0.0);
      // No character is wider than 1.2 digits nor shorter than a byte: a text that cannot
      // be the widest of its column is not measured.
      if (1.2 * static_cast<double>(c.text.size()) * scale.bound + 1.5 + 1e-9 < width[at]) continue;
      double w = textWidth(c.text);
      if (scale.bold) w *= 1.1;
      w *= scale.size;
      width[at] = std::max(width[at], w + 1.5);
    }
  }
  for (std::size_t at = 0; at < width.size(); ++at)
    if (width[at] > 0) widths_[firstCol + static_cast<int>(at)] = std::min(width[at], 255.0);
}

std::optional<double> Sheet::columnWidth(int col) const {
  if (auto it = widths_.find(col); it != widths_.end()) return it->second;
  return std::nullopt;
}

void Sheet::save(std::string_view path) const {
  detail::PackageWriter package(std::string(path), "Не удается сохранить таблицу");

  StyleTable styles;
  // The style index of each of the sheet's formats.
  std::vector<int> style(formats_.size());
  for (std::size_t i = 0; i < formats_.size(); ++i) style[i] = styles.index(formats_[i]);

  package.addDeflated("[Content_Types].xml", kContentTypes);
  package.addDeflated("_rels/.rels", kRootRels);

  // The workbook around the sheet.
  std::string workbook = kXmlHead;
  workbook += std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
              "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
              "</sheets>";
  if (repeatRows_)
    workbook += "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$" +
                std::to_string(repeatRows_->first) + ":$" + std::to_string(repeatRows_->second) +
                "</definedName></definedNames>";
  workbook += "</workbook>";
  package.addDeflated("xl/workbook.xml", workbook);
  package.addDeflated("xl/_rels/workbook.xml.rels", kWorkbookRels);
  package.addDeflated("xl/styles.xml", styles.xml());

  int lastR = 0, lastC = 0;
  // The sheet part's size, about: its markup per row and cell and the cells' texts, so
  // that its text is made once rather than copied as it grows.
  std::size_t about = 4096;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    about += 48;
    for (std::size_t k = 0; k < rows_[r].cells.size(); ++k)
      if (rows_[r].cells[k].exists) {
        lastR = static_cast<int>(r + 1);
        lastC = std::max(lastC, static_cast<int>(k + 1));
        about += 64 + rows_[r].cells[k].text.size();
      }
  }
  // The sheet part: what comes before its rows, the rows, and what follows them.
  std::string ws;
  ws += kXmlHead;
  ws += "<worksheet xmlns=\"";
  ws += kMainNs;
  ws += "\" xmlns:r=\"";
  ws += kRelNs;
  ws += "\"><dimension ref=\"";
  if (lastR > 0) {
    ws += "A1:";
    appendRef(ws, lastR, lastC);
  } else {
    ws += "A1";
  }
  ws += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">";
  if (selection_) {
    ws += "<selection activeCell=\"";
    appendRef(ws, selection_->firstRow, selection_->firstCol);
    ws += "\" sqref=\"" + rangeRef(*selection_) + "\"/>";
  }
  ws += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!widths_.empty()) {
    ws += "<cols>";
    for (const auto& [col, w] : widths_) {
      ws += "<col min=\"" + std::to_string(col) + "\" max=\"" + std::to_string(col) + "\" width=\"";
      // The width of the characters and the padding a spreadsheet program adds to it.
      appendDouble(ws, w + 0.7109375);
      ws += "\" customWidth=\"1\"/>";
    }
    ws += "</cols>";
  }
  ws += "<sheetData>";
  Gather part(about + ws.size());
  part.putText(ws);
  ws.clear();
  // The letters of the columns in use, worked out once.
  std::vector<std::string> letters(static_cast<std::size_t>(lastC) + 1);
  for (int k = 1; k <= lastC; ++k) appendColumn(letters[static_cast<std::size_t>(k)], k);
  char number[16];
  for (std::size_t ri = 0; ri < rows_.size(); ++ri) {
    const Row& row = rows_[ri];
    bool any = row.hasFormat && style[row.format] != 0;
    for (const Cell& c : row.cells) any = any || c.exists;
    if (!any) continue;
    const int r = static_cast<int>(ri + 1);
    const auto digits = std::to_chars(number, number + sizeof number, r);
    const std::string_view rowNumber(number, static_cast<std::size_t>(digits.ptr - number));
    // Merged ranges that touch the row: few, so looked through per cell.
    bool merged = false;
    for (const Range& m : merges_) merged = merged || (r >= m.firstRow && r <= m.lastRow);
    part.room(Gather::kMarkup);
    part.put("<row r=\"");
    part.put(rowNumber);
    part.put('"');
    if (row.hasFormat && style[row.format] != 0) {
      part.put(" s=\"");
      part.putInt(style[row.format]);
      part.put("\" customFormat=\"1\"");
    }
    part.put('>');
    for (std::size_t ki = 0; ki < row.cells.size(); ++ki) {
      const Cell& c = row.cells[ki];
      if (!c.exists) continue;
      const int k = static_cast<int>(ki + 1);
      // A merged range shows the text of its first cell; the others are blank in its format.
      const Range* m = merged ? mergeAt(r, k) : nullptr;
      const bool first = m && m->firstRow == r && m->firstCol == k;
      int x = style[c.format];
      if (m && !first) {
        const Cell* head = find(m->firstRow, m->firstCol);
        x = head ? style[head->format] : 0;
      }
      const bool hasValue = (!m || first) && (c.number || !c.text.empty());
      if (!hasValue && x == 0 && !m) continue;
      part.room(Gather::kMarkup);
      part.put("<c r=\"");
      part.put(letters[ki + 1]);
      part.put(rowNumber);
      part.put('"');
      if (x) {
        part.put(" s=\"");
        part.putInt(x);
        part.put('"');
      }
      if (!hasValue) {
        part.put("/>");
      } else if (c.number) {
        part.put("><v>");
        part.putDouble(*c.number);
        part.put("</v></c>");
      } else {
        // The text in the cell itself: written in one pass, with nothing to look up.
        const std::string_view t = c.text;
        const bool keepBlanks = t.front() == ' ' || t.back() == ' ' || hasDoubleBlank(t);
        part.put(keepBlanks ? std::string_view(" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                               : std::string_view(" t=\"inlineStr\"><is><t>"));
        part.putEscaped(t);
        part.room(Gather::kMarkup);
        part.put("</t></is></c>");
      }
    }
    part.room(Gather::kMarkup);
    part.put("</row>");
  }
  ws += "</sheetData>";
  if (!merges_.empty()) {
    ws += "<mergeCells count=\"" + std::to_string(merges_.size()) + "\">";
    for (const Range& m : merges_) ws += "<mergeCell ref=\"" + rangeRef(m) + "\"/>";
    ws += "</mergeCells>";
  }
  if (gridlines_ || centerH_) {
    ws += "<printOptions";
    if (centerH_) ws += " horizontalCentered=\"1\"";
    if (gridlines_) ws += " gridLines=\"1\"";
    ws += "/>";
  }
  ws += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
  if (!header_.empty()) {
    ws += "<headerFooter><oddHeader>";
    appendEscaped(ws, header_);
    ws += "</oddHeader></headerFooter>";
  }
  ws += "</worksheet>";
  part.putText(ws);
  package.addDeflated("xl/worksheets/sheet1.xml", part.text());
  package.commit();
}

std::optional<double> plainNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::size_t i = b;
  if (i < e && text[i] == '-') ++i;
  std::size_t whole = 0, fraction = 0, comma = std::string_view::npos;
  for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i) ++whole;
  if (i < e && (text[i] == '.' || text[i] == ',')) {
    if (text[i] == ',') comma = i - b;
    for (++i; i < e && text[i] >= '0' && text[i] <= '9'; ++i) ++fraction;
    if (fraction == 0) return std::nullopt;
  }
  if (i != e || whole == 0) return std::nullopt;
  // Most figures have few digits: their digits are a whole number below 2^53 and a power of
  // ten up to 10^22 is exact, so the one rounding of the division gives the nearest double,
  // just as reading the text does.
  if (whole + fraction <= 15) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::int64_t digits = 0;
    for (std::size_t k = b; k < e; ++k)
      if (text[k] >= '0' && text[k] <= '9') digits = digits * 10 + (text[k] - '0');
    const double v = static_cast<double>(digits) / kPowers[fraction];
    return text[b] == '-' ? -v : v;
  }
  // The figure read as written, its decimal comma taken for a point.
  std::string figure(text.substr(b, e - b));
  if (comma != std::string_view::npos) figure[comma] = '.';
  double v = 0;
  const auto [end, ec] = std::from_chars(figure.data(), figure.data() + figure.size(), v);
  if (ec != std::errc() || end != figure.data() + figure.size()) return std::nullopt;
  return v;
}

namespace {

// The decimals of a figure as written, nothing when it has no decimal separator.
std::optional<std::size_t> writtenDecimals(std::string_view figure) {
  const std::size_t point = figure.find_first_of(".,");
  if (point == std::string_view::npos) return std::nullopt;
  std::size_t decimals = 0;
  for (std::size_t i = point + 1; i < figure.size() && figure[i] >= '0' && figure[i] <= '9'; ++i) ++decimals;
  return decimals;
}

}  // namespace

std::string writtenFormat(std::string_view figure) {
  const auto decimals = writtenDecimals(figure);
  return decimals ? "0." + std::string(*decimals, '0') : "0";
}

Sheet priceSheet(std::vector<std::vector<std::string>> rows, bool boldHeadings) {
  Sheet sheet;
  sheet.reserveRows(static_cast<int>(rows.size()));
  // Every field in the columns the tabs give: the figures of the goods rows (prices,
  // quantities, sums) as numbers, so that they can be summed and sorted; the rest as text.
  // Right to left: a row's cells are made room for at once.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = rows[r].size(); c-- > 0;) {
      const int row = static_cast<int>(r + 1), col = static_cast<int>(c + 1);
      std::string& field = rows[r][c];
      if (row >= 4 && col >= 3)
        if (const auto v = plainNumber(field)) {
          sheet.setNumber(row, col, *v, std::move(field));
          continue;
        }
      sheet.setText(row, col, std::move(field));
    }

  // The column header in row 3.
  CellFormat header;
  header.horizontal = HAlign::Center;
  header.vertical = VAlign::Center;
  header.thinBorder = true;
  header.bold = true;
  header.wrap = true;
  header.fill = 0xC0C0C0;
  sheet.format({3, 1, 3, 5}, header);

  CellFormat title;
  title.bold = true;
  title.fontSize = 12;
  sheet.formatRow(1, title);

  CellFormat titleLine;
  titleLine.vertical = VAlign::Bottom;
  titleLine.wrap = false;
  titleLine.shrink = false;
  titleLine.horizontal = HAlign::Center;
  sheet.format({1, 1, 1, 5}, titleLine);
  sheet.merge({1, 1, 1, 5});
  sheet.format({2, 1, 2, 5}, titleLine);
  sheet.merge({2, 1, 2, 5});

  sheet.autofitColumns(sheet.currentRegion(3, 1));

  sheet.setRepeatRows(3, 3);
  sheet.setPrintGridlines(true);
  sheet.setHeader("&CСтраница &P из &N");
  sheet.setCenterHorizontally(true);

  CellFormat numbers;
  numbers.numberFormat = "#,##0.00";
  numbers.horizontal = HAlign::Right;
  numbers.vertical = VAlign::Bottom;
  numbers.wrap = false;
  numbers.shrink = false;
  // Only the rows the list fills (to row 5912 at most): rows formatted beyond them would
  // be printed as empty pages of gridlines.
  const int lastRow = std::min(static_cast<int>(rows.size()), 5912);
  if (lastRow >= 4) sheet.format({4, 3, lastRow, 5}, numbers);
  // Each figure shows as the file writes it: its own count of decimals, no grouping. The
  // format of each count is made once: by the count and one, 0 for no decimal separator;
  // beside it, the place of its answers among the sheet's. The number cells are those of
  // the figures, from row 4 and column C on, taken row by row.
  struct Written {
    CellFormat format;
    std::size_t memo = 0;
  };
  std::vector<std::optional<Written>> written;
  for (std::size_t r = 3; r < sheet.rows_.size(); ++r) {
    std::vector<Sheet::Cell>& cells = sheet.rows_[r].cells;
    for (std::size_t c = 2; c < cells.size(); ++c) {
      Sheet::Cell& cell = cells[c];
      if (!cell.exists || !cell.number) continue;
      const auto decimals = writtenDecimals(cell.text);
      const std::size_t at = decimals ? *decimals + 1 : 0;
      if (at >= written.size()) written.resize(at + 1);
      if (!written[at]) {
        written[at].emplace();
        written[at]->format.numberFormat = writtenFormat(cell.text);
        written[at]->memo = sheet.memoFor(written[at]->format);
      }
      cell.format = sheet.applied(cell.format, written[at]->format, sheet.memos_[written[at]->memo].second);
    }
  }

  if (boldHeadings) {
    CellFormat bold;
    bold.bold = true;
    const int limit = 1048576;  // rows of a sheet
    for (int r = 4; r <= limit; ++r) {
      if (sheet.isEmpty(r, 1)) sheet.formatRow(r, bold);
      if (sheet.isEmpty(r, 2)) break;
    }
  }

  CellFormat second = titleLine;
  second.shrink = true;
  sheet.format({2, 1, 2, 5}, second);
  sheet.merge({2, 1, 2, 5});
  sheet.select({2, 1, 2, 5});
  return sheet;
}

}  // namespace office

#include "platform/automation/sheet.h"

#include <stdio.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/automation/odt.h"
#include "platform/automation/text_clean.h"

namespace office {

namespace {

// The width of a text in the sheet's character units (the width of a digit of the
// default font): capital letters are wider than a digit, narrow punctuation narrower.
double textWidth(std::string_view s) {
  double w = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp = detail::nextCodePoint(s, pos);
    bool capital = (cp >= U'A' && cp <= U'Z') || (cp >= 0x410 && cp <= 0x42F) || cp == 0x401;
    bool narrow = cp == U' ' || cp == U'.' || cp == U',' || cp == U'-' || cp == U'i' || cp == U'l' || cp == U'1';
    w += capital ? 1.2 : narrow ? 0.6 : 1.0;
  }
  return w;
}

const std::string kEmpty;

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

Sheet::Cell& Sheet::cell(int row, int col) {
  auto [it, inserted] = cells_.try_emplace({row, col});
  if (inserted) {
    if (auto rf = rowFormats_.find(row); rf != rowFormats_.end()) it->second.format = rf->second;
  }
  return it->second;
}

void Sheet::setText(int row, int col, std::string_view text) {
  if (text.empty()) {
    if (auto it = cells_.find({row, col}); it != cells_.end()) it->second.text.clear();
    return;
  }
  cell(row, col).text = std::string(text);
}

const std::string& Sheet::text(int row, int col) const {
  auto it = cells_.find({row, col});
  return it == cells_.end() ? kEmpty : it->second.text;
}

int Sheet::lastRow() const {
  int last = 0;
  for (const auto& [pos, c] : cells_)
    if (!c.text.empty()) last = std::max(last, pos.first);
  return last;
}

int Sheet::lastCol() const {
  int last = 0;
  for (const auto& [pos, c] : cells_)
    if (!c.text.empty()) last = std::max(last, pos.second);
  return last;
}

void Sheet::format(const Range& range, const CellFormat& f) {
  for (int r = range.firstRow; r <= range.lastRow; ++r)
    for (int c = range.firstCol; c <= range.lastCol; ++c) cell(r, c).format.apply(f);
}

void Sheet::formatRow(int row, const CellFormat& f) {
  rowFormats_[row].apply(f);
  for (auto it = cells_.lower_bound({row, 0}); it != cells_.end() && it->first.first == row; ++it)
    it->second.format.apply(f);
}

CellFormat Sheet::cellFormat(int row, int col) const {
  if (auto it = cells_.find({row, col}); it != cells_.end()) return it->second.format;
  if (auto rf = rowFormats_.find(row); rf != rowFormats_.end()) return rf->second;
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
    for (const auto& [pos, c] : cells_) {
      if (c.text.empty()) continue;
      auto [r, k] = pos;
      bool near = r >= box.firstRow - 1 && r <= box.lastRow + 1 && k >= box.firstCol - 1 && k <= box.lastCol + 1;
      if (!near || box.contains(r, k)) continue;
      box.firstRow = std::min(box.firstRow, r);
      box.lastRow = std::max(box.lastRow, r);
      box.firstCol = std::min(box.firstCol, k);
      box.lastCol = std::max(box.lastCol, k);
      grown = true;
    }
  }
  return box;
}

void Sheet::autofitColumns(const Range& range) {
  for (int c = range.firstCol; c <= range.lastCol; ++c) {
    double width = 0;
    bool any = false;
    for (auto it = cells_.lower_bound({range.firstRow, 0}); it != cells_.end() && it->first.first <= range.lastRow; ++it) {
      auto [r, k] = it->first;
      if (k != c || it->second.text.empty() || mergeAt(r, k)) continue;
      const CellFormat& f = it->second.format;
      double w = textWidth(it->second.text);
      if (f.bold.value_or(false)) w *= 1.1;
      w *= f.fontSize.value_or(11.0) / 11.0;
      width = std::max(width, w + 1.5);
      any = true;
    }
    if (any) widths_[c] = std::min(width, 255.0);
  }
}

std::optional<double> Sheet::columnWidth(int col) const {
  if (auto it = widths_.find(col); it != widths_.end()) return it->second;
  return std::nullopt;
}

void Sheet::save(std::string_view path) const {
  std::string target(path);
  std::string folder = ".";
  std::string base = target;
  if (auto slash = target.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : target.substr(0, slash);
    base = target.substr(slash + 1);
  }
  std::string tmp = folder + "/." + base + "." + std::to_string(getpid()) + ".tmp";
  lxw_workbook* wb = workbook_new(tmp.c_str());
  if (!wb) throw DocError("Не удается сохранить таблицу " + target);
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);

  std::vector<std::pair<CellFormat, lxw_format*>> cache;
  auto fmt = [&](const CellFormat& f) -> lxw_format* {
    if (f == CellFormat{}) return nullptr;
    for (const auto& [k, v] : cache)
      if (k == f) return v;
    lxw_format* x = workbook_add_format(wb);
    if (f.bold.value_or(false)) format_set_bold(x);
    if (f.fontSize) format_set_font_size(x, *f.fontSize);
    if (f.horizontal) {
      switch (*f.horizontal) {
        case HAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
        case HAlign::Center: format_set_align(x, LXW_ALIGN_CENTER); break;
        case HAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
        case HAlign::General: break;
      }
    }
    if (f.vertical) {
      switch (*f.vertical) {
        case VAlign::Bottom: format_set_align(x, LXW_ALIGN_VERTICAL_BOTTOM); break;
        case VAlign::Center: format_set_align(x, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: format_set_align(x, LXW_ALIGN_VERTICAL_TOP); break;
      }
    }
    if (f.wrap.value_or(false)) format_set_text_wrap(x);
    if (f.shrink.value_or(false)) format_set_shrink(x);
    if (f.thinBorder.value_or(false)) format_set_border(x, LXW_BORDER_THIN);
    if (f.fill) {
      format_set_pattern(x, LXW_PATTERN_SOLID);
      format_set_bg_color(x, *f.fill);
    }
    if (f.numberFormat) format_set_num_format(x, f.numberFormat->c_str());
    cache.emplace_back(f, x);
    return x;
  };

  lxw_error err = LXW_NO_ERROR;
  auto check = [&](lxw_error e) {
    if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
  };
  for (const auto& [row, f] : rowFormats_)
    if (lxw_format* x = fmt(f)) check(worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), LXW_DEF_ROW_HEIGHT, x));
  for (const auto& [col, w] : widths_)
    check(worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), w, nullptr));
  for (const auto& [pos, c] : cells_) {
    auto [r, k] = pos;
    if (mergeAt(r, k)) continue;
    auto row = static_cast<lxw_row_t>(r - 1);
    auto col = static_cast<lxw_col_t>(k - 1);
    if (!c.text.empty())
      check(worksheet_write_string(ws, row, col, c.text.c_str(), fmt(c.format)));
    else if (lxw_format* x = fmt(c.format))
      check(worksheet_write_blank(ws, row, col, x));
  }
  for (const auto& m : merges_) {
    CellFormat f = cellFormat(m.firstRow, m.firstCol);
    check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1), static_cast<lxw_col_t>(m.firstCol - 1),
                                static_cast<lxw_row_t>(m.lastRow - 1), static_cast<lxw_col_t>(m.lastCol - 1),
                                text(m.firstRow, m.firstCol).c_str(), fmt(f)));
  }
  if (repeatRows_)
    check(worksheet_repeat_rows(ws, static_cast<lxw_row_t>(repeatRows_->first - 1),
                                static_cast<lxw_row_t>(repeatRows_->second - 1)));
  if (gridlines_) worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
  if (!header_.empty()) check(worksheet_set_header(ws, header_.c_str()));
  if (centerH_) worksheet_center_horizontally(ws);
  if (selection_)
    worksheet_set_selection(ws, static_cast<lxw_row_t>(selection_->firstRow - 1),
                            static_cast<lxw_col_t>(selection_->firstCol - 1),
                            static_cast<lxw_row_t>(selection_->lastRow - 1),
                            static_cast<lxw_col_t>(selection_->lastCol - 1));
  lxw_error closed = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    unlink(tmp.c_str());
    throw DocError("Не удается сохранить таблицу " + target + ": " + lxw_strerror(err));
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    throw DocError("Не удается сохранить таблицу " + target + ": " + std::strerror(e));
  }
}

Sheet priceSheet(const std::vector<std::vector<std::string>>& rows, bool boldHeadings) {
  Sheet sheet;
  // Every field as text, in the columns the tabs give.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      sheet.setText(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);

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
  sheet.format({4, 3, 5912, 5}, numbers);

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

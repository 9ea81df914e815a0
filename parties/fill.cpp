#include "parties/fill.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "core/records/money_text.h"
#include "platform/base/text.h"

namespace parties {

std::string amountText(rec::Cy v) {
  static const rec::MoneyFormat kAmount("#,##0.00##");
  return kAmount(v);
}

void fillSortedList(ui::ListLike& list, std::vector<std::pair<std::string, std::int32_t>> rows) {
  list.clear();
  if (list.sorted()) {
    // The list puts them in its order itself, in one sort (equal lines in turn).
    std::vector<ui::ListLike::Line> lines;
    lines.reserve(rows.size());
    for (auto& [text, d] : rows) lines.push_back({std::move(text), d});
    list.addItems(std::move(lines));
    return;
  }
  // One collation key per line and one sort of the keys (equal lines keep their order),
  // instead of decoding both texts at every comparison.
  std::vector<std::string_view> texts;
  texts.reserve(rows.size());
  for (const auto& row : rows) texts.emplace_back(row.first);
  const std::vector<std::uint32_t> order = base::collationOrder(std::span<const std::string_view>(texts));
  std::vector<ui::ListLike::Line> lines;
  lines.reserve(rows.size());
  for (const std::uint32_t i : order) lines.push_back({std::move(rows[i].first), rows[i].second});
  // In order already: each line lands after the last, and the list changes once.
  list.addItems(std::move(lines));
}

void putGridRows(ui::Grid& grid, int firstRow, std::vector<std::vector<std::string>> rows, ui::Twips height) {
  int r = firstRow;
  std::vector<std::string_view> cells;
  for (const auto& row : rows) {
    // The row's cells in one step.
    const std::size_t cols = std::min(row.size(), static_cast<std::size_t>(grid.cols()));
    cells.assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(cols));
    grid.setCells(r, 0, cells);
    grid.setRowHeight(r, height);
    ++r;
  }
}

}  // namespace parties

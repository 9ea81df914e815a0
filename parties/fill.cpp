#include "parties/fill.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "platform/base/number.h"
#include "platform/base/text.h"

namespace parties {

std::string amountText(rec::Cy v) {
  const bool negative = v.ticks < 0;
  const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  // Up to 15 digits the double of an amount gives back every digit, so both ways agree;
  // larger amounts are formatted from the double as before.
  if (m >= 1'000'000'000'000'000ULL) return base::format(v.toDouble(), "#,##0.00##");
  const std::string whole = std::to_string(m / 10000);
  std::string out;
  out.reserve(whole.size() + whole.size() / 3 + 7);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(whole[i]);
  }
  out.push_back(base::decimalSeparator());
  std::uint64_t frac = m % 10000;
  char digits[4] = {static_cast<char>('0' + frac / 1000), static_cast<char>('0' + frac / 100 % 10),
                    static_cast<char>('0' + frac / 10 % 10), static_cast<char>('0' + frac % 10)};
  std::size_t n = 4;
  while (n > 2 && digits[n - 1] == '0') --n;
  out.append(digits, n);
  return out;
}

void fillSortedList(ui::ListBox& list, std::vector<std::pair<std::string, std::int32_t>> rows) {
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

#include "parties/fill.h"

#include <algorithm>

#include "platform/base/text.h"

namespace parties {

void fillSortedList(ui::ListBox& list, std::vector<std::pair<std::string, std::int32_t>> rows) {
  list.clear();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return base::collate(a.first, b.first) < 0; });
  std::vector<std::int32_t> data;
  std::vector<std::string> lines;
  data.reserve(rows.size());
  lines.reserve(rows.size());
  for (auto& [text, d] : rows) {
    lines.push_back(std::move(text));
    data.push_back(d);
  }
  // In order already: each line lands after the last, and the list changes once.
  list.addItems(std::move(lines));
  for (std::size_t i = 0; i < data.size(); ++i) list.setItemData(static_cast<int>(i), data[i]);
}

void putGridRows(ui::Grid& grid, int firstRow, std::vector<std::vector<std::string>> rows, ui::Twips height) {
  int r = firstRow;
  for (auto& row : rows) {
    const int cols = std::min(static_cast<int>(row.size()), grid.cols());
    for (int c = 0; c < cols; ++c) grid.setCell(r, c, std::move(row[static_cast<std::size_t>(c)]));
    grid.setRowHeight(r, height);
    ++r;
  }
}

}  // namespace parties

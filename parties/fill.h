#pragma once
// Filling the lists and grids of the accounts windows in one pass: the rows are made in
// memory first, a sorted list is put in order once, and a grid is sized once.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/records/codec.h"
#include "platform/ui/ui.h"

namespace parties {

// An amount as "#,##0.00##" shows it (grouped, two to four decimals), written from its
// ticks: the same text as formatting its double, without parsing the pattern per cell.
std::string amountText(rec::Cy v);

// Replaces the lines of the list or combo box `list` with `rows` (text, item data): sorted
// once in the list's order (lines that compare equal keep their order) and added in that
// order as one change.
void fillSortedList(ui::ListLike& list, std::vector<std::pair<std::string, std::int32_t>> rows);

// Writes `rows` into the grid from row `firstRow` on, every row `height` twips high; the
// grid already has the rows. A row may hold fewer cells than the grid has columns.
void putGridRows(ui::Grid& grid, int firstRow, std::vector<std::vector<std::string>> rows, ui::Twips height);

}  // namespace parties

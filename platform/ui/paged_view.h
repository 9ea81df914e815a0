#pragma once
// The page arithmetic of a long list shown a page at a time in a grid beside a scroll
// bar whose value is the first position shown (positions 1 .. count).
#include <algorithm>
#include <cstdint>

namespace ui {

struct PagedView {
  std::int32_t count = 0;    // rows in memory
  std::int32_t pageLen = 1;  // rows a page shows

  // Whether the scroll bar is needed, and its maximum (1 when it is not).
  bool scrolls() const { return count > pageLen; }
  std::int32_t scrollMax() const { return scrolls() ? count - pageLen + 1 : 1; }
  // A first position brought into 1 .. scrollMax().
  std::int32_t clampStart(std::int32_t p) const { return std::clamp(p, 1, scrollMax()); }
  // Rows shown from position p (after clamping).
  std::int32_t rowsFrom(std::int32_t p) const {
    const std::int32_t start = clampStart(p);
    return std::max(0, std::min(pageLen, count - start + 1));
  }
};

}  // namespace ui

#pragma once
// Small helpers shared by the files of the forming screen of the orders window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/codec.h"

namespace orders::forming {

inline constexpr std::int16_t kMemOkrug = 12;  // Mem.dat: "Округлять до целых"

// The element of `v` at `i`, nullptr outside it.
template <class T>
const T* at(const std::vector<T>& v, std::int64_t i) {
  return i >= 0 && static_cast<std::uint64_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// A money value written as a plain decimal number with the workstation's separator
// (no grouping, no trailing zeros, no separator after a whole number).
std::string plainNumber(rec::Cy v);
// The money value of a numeric box's tag ("0" when the box is empty); 0 when the tag
// holds no number or one outside the money range.
rec::Cy tagValue(const std::string& tag);
// The exact product, or nullopt when it leaves the money range.
std::optional<rec::Cy> product(rec::Cy a, rec::Cy b);
// A key of a numeric box: digits, comma, point, slash, Backspace, and the minus where
// `minus` allows it.
bool numberKey(int k, bool minus);

}  // namespace orders::forming

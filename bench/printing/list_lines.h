#pragma once
// The lines of a long list document: 30 000 items of 107 characters, as the goods list
// for analysis prints them (number, name, figures).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/text.h"

namespace bench_printing {

inline constexpr int kItems = 30000;
inline constexpr std::size_t kWidth = 107;

inline std::vector<std::string> listLines() {
  std::vector<std::string> lines;
  lines.reserve(kItems);
  for (int i = 1; i <= kItems; ++i) {
    char figures[64];
    std::snprintf(figures, sizeof figures, "%8d.00 %10d.50 %6d", i * 7 % 10000, i * 13 % 100000, i % 977);
    std::string line = std::to_string(i) + " Вино красное сухое «Долина» 0,75 л, категория " + std::to_string(i % 300);
    line = base::fitWidth(line, kWidth - std::string(figures).size()) + figures;
    lines.push_back(base::fitWidth(line, kWidth));
  }
  return lines;
}

}  // namespace bench_printing

#pragma once
// The saldo of a counterpart's account card in a month (Kli.Krt, Post.Krt).
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/core01.h"

namespace core {

// +1 for the entry types that raise the saldo (0, 1, 5, 7, 8), -1 for those that lower
// it (2, 3, 4, 6), 0 for a type that is none of them.
int krtSign(std::int16_t vid);

// The title of an entry type as the monthly summary of counterpart accounts heads its
// column; type 1 reads "Отпущен товар" for clients (kind 1) and "Принят товар" for
// suppliers (any other kind). Empty for a type that is none of 0 to 8.
std::string krtOperTitle(std::int16_t vid, std::int16_t kind);

// The saldo of counterpart `kontr` after all its entries, in file order: the type-0
// opening plus and minus the amounts of the other entries by their type. Throws
// base::VbError(6) when the sum leaves the money range (entries of a damaged file).
rec::Cy KrtSaldo(const std::vector<rec::KrtOper>& entries, std::int32_t kontr);

}  // namespace core

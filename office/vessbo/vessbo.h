#pragma once
// Vessbo, the bank cash-deposit voucher: writes the eight lines of Sod.txt into the
// 25 named frames of the voucher template (three parts of one sheet), saves the
// filled copy as Temp.odt in the program folder and opens it.
#include <string_view>

#include "office/common/companion.h"

namespace office {

// One row of the fill: the frame, the line of Sod.txt it takes (from 1) and the word
// of the frame's text that the line replaces.
struct VoucherField {
  std::string_view frame;
  int line;
  int word;
};
inline constexpr VoucherField kVoucherFields[] = {
    {"Text Box 57", 1, 1}, {"Text Box 58", 2, 1}, {"Text Box 59", 3, 1}, {"Text Box 81", 4, 1},
    {"Text Box 61", 5, 1}, {"Text Box 80", 2, 1}, {"Text Box 62", 6, 1}, {"Text Box 78", 7, 3},
    {"Text Box 82", 8, 1}, {"Text Box 63", 1, 1}, {"Text Box 65", 2, 1}, {"Text Box 64", 3, 1},
    {"Text Box 83", 4, 1}, {"Text Box 67", 5, 1}, {"Text Box 84", 2, 1}, {"Text Box 71", 6, 1},
    {"Text Box 79", 7, 3}, {"Text Box 85", 8, 1}, {"Text Box 66", 1, 1}, {"Text Box 73", 2, 1},
    {"Text Box 86", 4, 1}, {"Text Box 75", 5, 1}, {"Text Box 76", 3, 1}, {"Text Box 74", 2, 1},
    {"Text Box 87", 8, 1}};

void vessbo(const Run& run);

}  // namespace office

#pragma once
// Price, the price list: asks whether the headings of groups and categories are to be
// bold, lays the rows of Price.txt out as the formatted price or stock list, saves the
// workbook as Price.xlsx in the program folder and opens it. It takes no argument.
#include "office/common/companion.h"

namespace office {

void price(const Run& run);

}  // namespace office

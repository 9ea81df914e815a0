#pragma once
// Dorvix8, the template filler: puts the lines of Sod.txt, in order, into the "<Z>"
// markers of the template it is started with, saves the filled copy as Temp.odt in
// the program folder and opens it. The template itself never changes.
#include "office/common/companion.h"

namespace office {

void dorvix8(const Run& run);

}  // namespace office

#pragma once
// Quillet: opens the document it is started with in the office suite, editable.
#include "office/common/companion.h"

namespace office {

void quillet(const Run& run);

}  // namespace office

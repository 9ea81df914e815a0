#pragma once
// Morvane: opens the template it is started with (a price-tag template, from the tag
// settings) itself in the office suite for editing.
#include "office/common/companion.h"

namespace office {

void morvane(const Run& run);

}  // namespace office

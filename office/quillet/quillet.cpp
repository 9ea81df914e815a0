/*
 * Leaves path checks, opening and failure messages to openNamedFile.
 */
#include "office/quillet/quillet.h"

namespace office {

void quillet(const Run& run) { openNamedFile(run); }

}  // namespace office

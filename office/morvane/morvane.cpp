/*
 * Hands the whole run to openNamedFile, which reports its own failures.
 */
#include "office/morvane/morvane.h"

namespace office {

void morvane(const Run& run) { openNamedFile(run); }

}  // namespace office

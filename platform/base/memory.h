#pragma once
// Hints to the system about how the program's own memory is used.
#include <cstddef>

namespace base {

// Asks the system to back a large buffer about to be filled with large pages: a
// first fill of hundreds of megabytes (a report over a year's batches) then costs a
// few hundred page faults instead of tens of thousands. A hint only; small buffers
// and systems without large pages are left as they are.
void adviseLargePages(const void* data, std::size_t bytes) noexcept;

}  // namespace base

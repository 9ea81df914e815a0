#include "platform/base/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace base {

void adviseLargePages(const void* data, std::size_t bytes) noexcept {
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  if (data == nullptr || bytes < 2 * kLarge) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace base

/*
 * Passes the whole pages inside a buffer to madvise, ignoring its result.
 */
#include "platform/base/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace base {

namespace {

constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;

std::uintptr_t pageSize() {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

void adviseLargePages(const void* data, std::size_t bytes) noexcept {
  // From 4 MiB up, a buffer holds an aligned 2 MiB stretch wherever it begins.
  if (data == nullptr || bytes < 2 * kLarge) return;
  const std::uintptr_t page = pageSize();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // madvise needs a page-aligned start; rounding inward (5000 to 8192 with 4096-byte pages) leaves
  // neighbouring memory out.
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace base

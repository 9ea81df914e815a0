#include "platform/base/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace base {

namespace {

constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;

std::uintptr_t pageSize() {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

void adviseLargePages(const void* data, std::size_t bytes) noexcept {
  if (data == nullptr || bytes < 2 * kLarge) return;
  const std::uintptr_t page = pageSize();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

PageBuffer::PageBuffer(std::size_t bytes) : size_(bytes) {
  if (bytes == 0) return;
  const bool large = bytes >= kLargeFrom;
  const std::uintptr_t unit = large ? kLarge : pageSize();
  if (bytes > SIZE_MAX - 2 * unit) throw std::bad_alloc();
  const std::size_t length = (bytes + unit - 1) / unit * unit;
  // A large buffer is mapped a large page longer and cut to a large-page boundary at
  // both ends, so that every 2 MiB of it can be one large page.
  const std::size_t asked = large ? length + kLarge : length;
  void* p = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto begin = reinterpret_cast<std::uintptr_t>(p);
  if (large) {
    const std::uintptr_t aligned = (begin + kLarge - 1) / kLarge * kLarge;
    if (aligned > begin) ::munmap(p, aligned - begin);
    const std::uintptr_t tail = begin + asked - (aligned + length);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    begin = aligned;
    ::madvise(reinterpret_cast<void*>(begin), length, MADV_HUGEPAGE);
  }
  data_ = reinterpret_cast<char*>(begin);
  mapped_ = length;
}

PageBuffer::~PageBuffer() { release(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void PageBuffer::release() noexcept {
  if (data_ != nullptr) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

}  // namespace base

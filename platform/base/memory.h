#pragma once
// Hints to the system about how the program's own memory is used, and buffers of pages
// of their own.
#include <cstddef>

namespace base {

// Asks the system to back a large buffer about to be filled with large pages: a
// first fill of hundreds of megabytes (a report over a year's batches) then costs a
// few hundred page faults instead of tens of thousands. A hint only; small buffers
// and systems without large pages are left as they are.
void adviseLargePages(const void* data, std::size_t bytes) noexcept;

// A buffer of pages of its own, mapped when it is made and given back whole when it goes.
// Its first fill is what costs: every fresh page is a page fault, and a document's or an
// exchange file's working memory is hundreds of pages. A buffer of kLargeFrom bytes or
// more is therefore laid on large-page boundaries and backed by large pages where the
// system has them, which makes its first fill a fault per 2 MiB instead of one per 4 KiB
// (at the price of memory held in whole large pages while it lives). The pages read as
// zeros until written. Throws std::bad_alloc when the memory cannot be had.
class PageBuffer {
 public:
  static constexpr std::size_t kLargeFrom = 256 * 1024;

  PageBuffer() = default;
  explicit PageBuffer(std::size_t bytes);
  ~PageBuffer();
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }  // as asked; the mapping may be longer

 private:
  void release() noexcept;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

}  // namespace base

#include "platform/base/heap.h"

#include <unistd.h>

#include <utility>

namespace base {

bool HeapWarmUp::step() {
  if (done_) return true;
  if (held() + piece_ <= bytes_) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::unique_ptr<char[]> p(new char[piece_]);
    // One write a page: the system gives the page now, not at a table's first fill.
    volatile char* const touched = p.get();
    for (std::size_t k = 0; k < piece_; k += page) touched[k] = 0;
    touched[piece_ - 1] = 0;
    pieces_.push_back(std::move(p));
    if (held() + piece_ <= bytes_) return false;
  }
  // Handed back together, the pieces lie side by side in the heap as one free block.
  pieces_.clear();
  done_ = true;
  return true;
}

}  // namespace base

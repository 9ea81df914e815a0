#include "platform/base/heap.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace base {

namespace {

// Fills `bytes` at `p` by the system's read, as a file read into a table fills its
// buffer: on some systems (a virtual machine among them) the system's first write into
// a page of the program costs it again, apart from the program's own first write, and a
// file's read at a window's first opening would pay it page by page. Nothing is lost
// when the zero device cannot be read: the pages were taken already.
void fillBySystem(char* p, std::size_t bytes) {
  const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t got = ::read(fd, p + done, bytes - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
}

}  // namespace

bool HeapWarmUp::step() {
  if (done_) return true;
  if (held() + piece_ <= bytes_) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::unique_ptr<char[]> p(new char[piece_]);
    // One write a page: the system gives the page now, not at a table's first fill.
    volatile char* const touched = p.get();
    for (std::size_t k = 0; k < piece_; k += page) touched[k] = 0;
    touched[piece_ - 1] = 0;
    fillBySystem(p.get(), piece_);
    pieces_.push_back(std::move(p));
    if (held() + piece_ <= bytes_) return false;
  }
  // Handed back together, the pieces lie side by side in the heap as one free block.
  pieces_.clear();
  done_ = true;
  return true;
}

}  // namespace base

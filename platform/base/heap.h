#pragma once
// The program's heap grown once ahead of the tables a window's first opening reads.
#include <cstddef>
#include <memory>
#include <vector>

namespace base {

// `bytes` taken for the heap in pieces of `piece`, each piece's pages touched by one call
// of step(), by the program and by a read of the system into them, then every piece
// handed back to the heap at once. The C library keeps what is handed back when the
// program's start told it so (app/memory.h): the first opening's tables then take pages
// already there, instead of taking each page from the system, zeroed, while the user
// waits, and a file read into a table fills pages the system has written before. A
// piece at a time, so that no call holds the program up for more than a few
// milliseconds.
class HeapWarmUp {
 public:
  HeapWarmUp(std::size_t bytes, std::size_t piece) : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}
  // Takes and touches the next piece; with the last, hands them all back. True once done.
  bool step();
  // What is held now: the pieces not handed back yet.
  std::size_t held() const { return pieces_.size() * piece_; }

 private:
  std::size_t bytes_, piece_;
  std::vector<std::unique_ptr<char[]>> pieces_;
  bool done_ = false;
};

}  // namespace base

#include "platform/base/heap.h"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace base {

// The busiest windows take some 32 MB of heap at their first opening (a stock window
// over 20 000 batches, a goods chooser over 30 000 goods), and the system fills every
// fresh page of it with zeros at its first touch, which the user waits for at that
// opening. So the heap is grown to that size once, before the first window, every page
// of it touched, and kept: blocks of up to 16 MB come from the heap rather than from
// pages of their own, and freed memory stays with the program up to 48 MB instead of
// going back to the system. The price is that memory, held for the program's life.
// What it changes at a first opening is timed by bench/xclick/run_clicks.py --heap both
// (its subject starts without it with VANTOREL_NO_HEAP=1 in the environment).
void keepHeapForTheWindows() {
  constexpr std::size_t kHeap = std::size_t{32} << 20;
  constexpr std::size_t kStep = std::size_t{4} << 20;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(4 * kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeap + kHeap / 2));
  std::vector<void*> blocks;
  for (std::size_t grown = 0; grown < kHeap; grown += kStep) {
    auto* b = static_cast<volatile char*>(std::malloc(kStep));
    if (!b) break;
    for (std::size_t i = 0; i < kStep; i += 4096) b[i] = 0;
    blocks.push_back(const_cast<char*>(b));
  }
  // Freed together, the blocks stay in the heap for the windows.
  for (void* b : blocks) std::free(b);
}

}  // namespace base

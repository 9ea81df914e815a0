#pragma once
// What the program's start tells the C library about memory freed while it runs.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <functional>
#include <memory>

#include "platform/base/heap.h"

namespace app {

// The largest table kept in the program's heap when freed, and how much freed memory at
// the heap's top stays with the program. A window reads its files into tables of a few
// megabytes (a month's journal, a goods table, a stock) and frees them when it closes.
// Left to itself the C library hands such a table back to the system when it is freed
// (a large block mapped apart, or the heap's top trimmed once more than twice the last
// such block lies free there), and the next opening of the window takes every page of
// it again from the system, zeroed: a fifth to a quarter of an opening's time at a
// large firm. Kept, the freed pages serve the next opening as they are.
//
// Bounded: a block above kKeptBlock is still mapped apart and handed back when freed,
// and no more than kKeptTop of free memory is kept at the heap's top, so what the
// program holds is what its largest opening needs, not the sum of all its openings.
inline constexpr int kKeptBlock = 32 << 20;  // the most the C library allows on 64 bits
inline constexpr int kKeptTop = 64 << 20;

// Sets both; called once by the program's start before any window opens. Whether the
// C library took them (it refuses a value beyond its own limits).
inline bool keepFreedTables() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  const bool block = mallopt(M_MMAP_THRESHOLD, kKeptBlock) == 1;
  const bool top = mallopt(M_TRIM_THRESHOLD, kKeptTop) == 1;
  return block && top;
#else
  return false;  // a C library without these settings keeps its own ways
#endif
}

// What the program's heap is grown by in its idle time after its first window was
// painted (the warm-up, heapWarmUp): about what the largest first opening of a window at
// a large firm reads into tables (a stock list, a month's notes with their goods and
// clients), within what the heap keeps at its top (kKeptTop). Taken half a megabyte a
// step: a step takes each page from the system twice (base::HeapWarmUp), a few
// milliseconds a megabyte where taking a page is slow (a virtual machine).
inline constexpr std::size_t kWarmHeap = 32 << 20;
inline constexpr std::size_t kWarmHeapPiece = 512 << 10;
static_assert(kWarmHeap <= static_cast<std::size_t>(kKeptTop) && kWarmHeapPiece < static_cast<std::size_t>(kKeptBlock));

// The warm-up's step that grows the heap (base::HeapWarmUp): called until it answers true.
inline std::function<bool()> heapWarmUp() {
  auto heap = std::make_shared<base::HeapWarmUp>(kWarmHeap, kWarmHeapPiece);
  return [heap] { return heap->step(); };
}

}  // namespace app

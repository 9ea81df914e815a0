#include "platform/base/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kMb = std::size_t{1} << 20;

// The program's resident size (bytes), from the system's account of it.
std::size_t resident() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kb = 0;
  while (status >> key)
    if (key == "VmRSS:" && status >> kb) break;
  return kb * 1024;
}

TEST(HeapWarmUp, TakesAPiecePerCallThenHandsAllBack) {
  struct Case {
    std::size_t bytes, piece;
    int calls;  // until it answers done
    std::size_t most;  // the most held between calls
  } cases[] = {
      {4 * kMb, kMb, 4, 3 * kMb},              // the last piece taken and handed back with the others
      {4 * kMb + kMb / 2, kMb, 4, 3 * kMb},    // no part piece: what does not fill one is left
      {kMb, kMb, 1, 0},                        // one piece: taken and handed back at once
      {kMb / 2, kMb, 1, 0},                    // less than a piece: nothing taken
      {0, kMb, 1, 0},
  };
  for (const Case& c : cases) {
    base::HeapWarmUp heap(c.bytes, c.piece);
    int calls = 0;
    std::size_t most = 0;
    bool done = false;
    while (!done && calls < 100) {
      done = heap.step();
      ++calls;
      if (!done) most = std::max(most, heap.held());
    }
    EXPECT_EQ(calls, c.calls) << c.bytes;
    EXPECT_EQ(most, c.most) << c.bytes;
    EXPECT_EQ(heap.held(), 0u) << c.bytes;
    EXPECT_TRUE(heap.step()) << c.bytes;  // done stays done, taking nothing more
    EXPECT_EQ(heap.held(), 0u) << c.bytes;
  }
}

// A piece's pages are the program's once its call returns, not at their first use.
TEST(HeapWarmUp, APieceIsResidentWhenTaken) {
  constexpr std::size_t kPiece = 16 * kMb;
  base::HeapWarmUp heap(3 * kPiece, kPiece);
  const std::size_t before = resident();
  ASSERT_FALSE(heap.step());
  EXPECT_GE(resident(), before + kPiece * 3 / 4);
}

}  // namespace

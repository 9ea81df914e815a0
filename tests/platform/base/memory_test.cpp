#include "platform/base/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// Every size gives writable memory of at least that size that reads as zeros; a large
// one starts on a large-page boundary, or no 2 MiB of it could be a large page.
TEST(PageBuffer, GivesZeroedMemoryOfTheSizeAskedLaidOnLargePagesWhenLarge) {
  const std::size_t sizes[] = {1, 4095, 4096, 4097, base::PageBuffer::kLargeFrom - 1, base::PageBuffer::kLargeFrom,
                               (std::size_t{2} << 20) + 1, std::size_t{5} << 20};
  for (const std::size_t n : sizes) {
    SCOPED_TRACE(n);
    base::PageBuffer b(n);
    ASSERT_NE(b.data(), nullptr);
    EXPECT_EQ(b.size(), n);
    bool zero = true;
    for (std::size_t i = 0; i < n; i += 997) zero = zero && b.data()[i] == 0;
    EXPECT_TRUE(zero && b.data()[n - 1] == 0);
    b.data()[0] = 'a';
    b.data()[n - 1] = 'z';
    EXPECT_EQ(b.data()[0], n == 1 ? 'z' : 'a');
    EXPECT_EQ(b.data()[n - 1], 'z');
    if (n >= base::PageBuffer::kLargeFrom) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % (std::uintptr_t{2} << 20), 0u);
    }
  }
}

TEST(PageBuffer, AMovedBufferKeepsItsPagesAndLeavesTheOtherEmpty) {
  base::PageBuffer a(base::PageBuffer::kLargeFrom);
  a.data()[7] = 'x';
  char* const pages = a.data();
  base::PageBuffer b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b.data(), pages);
  EXPECT_EQ(b.data()[7], 'x');
  base::PageBuffer c(100);
  c = std::move(b);  // c's own pages go
  EXPECT_EQ(c.data(), pages);
  EXPECT_EQ(c.size(), base::PageBuffer::kLargeFrom);
  EXPECT_EQ(base::PageBuffer().data(), nullptr);
  EXPECT_EQ(base::PageBuffer(0).size(), 0u);
}

}  // namespace

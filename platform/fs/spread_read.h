#pragma once
// Reads of several ranges of one file at once: the records a posting names, spread over
// a large file, or the before-images of the records it writes, read in one call to the
// file system without passing the bytes between them through the program.
//
// Where the kernel offers a submission ring (io_uring), every range goes into the ring
// and one call submits them all and waits for them; ranges closer together than a page
// are read as one, the bytes between them into a small scratch buffer. Where it does not
// (an older kernel, a sandbox that forbids the ring), the whole span from the first range
// to the last is read by one preadv, the bytes between the ranges passing through the
// scratch buffer. Either way a file read from a network share costs one round trip, as
// a read of the span did.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fs::detail {

// `length` bytes of the file at `offset`, read into `into`.
struct Range {
  std::int64_t offset;
  std::uint8_t* into;
  std::size_t length;
};

// Reads `ranges` (ascending, none overlapping another, at least one) of the open file `fd`.
// Returns how many bytes from the first range's start the file held: up to the last
// range's end when it held them all, less when it ends before (a file cut short
// meanwhile; the ranges past its end hold what they held, or part of it). Errors throw
// base::VbError for `path`, as any read.
std::int64_t readRanges(int fd, const std::vector<Range>& ranges, std::string_view path);

// For tests: false makes readRanges read through the span as where there is no ring;
// true (the default) uses the ring when the kernel offers one.
void useRing(bool use);
// Whether this process's kernel offers the ring (tried once, kept).
bool ringOffered();

}  // namespace fs::detail

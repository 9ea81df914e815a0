#include "platform/fs/spread_read.h"

#include <limits.h>
#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/fs/posix_io.h"

namespace fs::detail {
namespace {

// Ranges closer together than this are read by one read, the bytes between them into the
// scratch buffer: copying a page costs less than a read of its own.
constexpr std::int64_t kJoin = 4096;
// Reads the ring takes at once; more are submitted by further calls.
constexpr unsigned kEntries = 256;
// The fallback reads the bytes between ranges through a buffer of at most this much.
constexpr std::int64_t kScratch = std::int64_t{256} << 10;

std::atomic<bool> ringWanted{true};

// Reads the file's bytes from `offset` into the buffers `iov` in turn, as many calls as
// the buffers need (one for up to IOV_MAX of them) or a short read asks; stops early only
// at the end of the file. The number of bytes read.
std::size_t preadvAll(int fd, std::vector<iovec>& iov, std::int64_t offset, std::string_view path) {
  std::size_t done = 0;
  std::size_t i = 0;
  while (i < iov.size()) {
    const int n = static_cast<int>(std::min<std::size_t>(iov.size() - i, IOV_MAX));
    const ssize_t r = ::preadv(fd, iov.data() + i, n, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, path);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
    // Past the buffers filled; a buffer filled in part goes on where the read stopped.
    for (auto left = static_cast<std::size_t>(r); left > 0;) {
      const std::size_t take = std::min(left, iov[i].iov_len);
      iov[i].iov_base = static_cast<char*>(iov[i].iov_base) + take;
      iov[i].iov_len -= take;
      left -= take;
      if (iov[i].iov_len == 0) ++i;
    }
    while (i < iov.size() && iov[i].iov_len == 0) ++i;
  }
  return done;
}

// The span from the first range to the last in one preadv: each range into its place,
// each gap between two into the one scratch buffer (in parts of its size when longer).
std::int64_t readSpan(int fd, const std::vector<Range>& ranges, std::string_view path) {
  std::int64_t widest = 0;
  for (std::size_t i = 1; i < ranges.size(); ++i)
    widest = std::max(widest, ranges[i].offset - (ranges[i - 1].offset + static_cast<std::int64_t>(ranges[i - 1].length)));
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(std::min(widest, kScratch)));
  std::vector<iovec> iov;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0)
      for (std::int64_t gap = ranges[i].offset - (ranges[i - 1].offset + static_cast<std::int64_t>(ranges[i - 1].length));
           gap > 0;) {
        const auto part = static_cast<std::size_t>(std::min<std::int64_t>(gap, static_cast<std::int64_t>(scratch.size())));
        iov.push_back({scratch.data(), part});
        gap -= static_cast<std::int64_t>(part);
      }
    iov.push_back({ranges[i].into, ranges[i].length});
  }
  return static_cast<std::int64_t>(preadvAll(fd, iov, ranges.front().offset, path));
}

// This thread's submission ring, made at its first use and kept: a posting's reads cost
// no setting up. A child made by fork() makes its own (the mapped ring is shared with the
// parent's).
class Ring {
 public:
  ~Ring() { drop(); }

  // Whether the ring is there (made now when it was not tried yet).
  bool ready() {
    if (tried_) return fd_ >= 0;
    tried_ = true;
    io_uring_params p{};
    const long fd = ::syscall(__NR_io_uring_setup, kEntries, &p);
    if (fd < 0) return false;  // no ring here: the span is read instead
    fd_ = static_cast<int>(fd);
    if ((p.features & IORING_FEAT_SINGLE_MMAP) == 0) {
      drop();
      return false;
    }
    const std::size_t ringBytes = std::max<std::size_t>(p.sq_off.array + p.sq_entries * sizeof(unsigned),
                                                        p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe));
    ring_ = static_cast<char*>(mapPart(ringBytes, IORING_OFF_SQ_RING));
    if (ring_ == nullptr) {
      drop();
      return false;
    }
    ringBytes_ = ringBytes;
    const std::size_t sqeBytes = p.sq_entries * sizeof(io_uring_sqe);
    sqes_ = static_cast<io_uring_sqe*>(mapPart(sqeBytes, IORING_OFF_SQES));
    if (sqes_ == nullptr) {
      drop();
      return false;
    }
    sqeBytes_ = sqeBytes;
    entries_ = p.sq_entries;
    sqTail_ = reinterpret_cast<unsigned*>(ring_ + p.sq_off.tail);
    sqMask_ = *reinterpret_cast<unsigned*>(ring_ + p.sq_off.ring_mask);
    sqArray_ = reinterpret_cast<unsigned*>(ring_ + p.sq_off.array);
    cqHead_ = reinterpret_cast<unsigned*>(ring_ + p.cq_off.head);
    cqTail_ = reinterpret_cast<unsigned*>(ring_ + p.cq_off.tail);
    cqMask_ = *reinterpret_cast<unsigned*>(ring_ + p.cq_off.ring_mask);
    cqes_ = reinterpret_cast<io_uring_cqe*>(ring_ + p.cq_off.cqes);
    static std::once_flag forkWatch;
    std::call_once(forkWatch, [] { ::pthread_atfork(nullptr, nullptr, [] { forked(); }); });
    return true;
  }

  unsigned entries() const { return entries_; }

  // One read of the iovec list `iov` (`count` buffers) at `offset`, tagged `tag`: queued.
  void queue(int fd, const iovec* iov, unsigned count, std::int64_t offset, std::uint64_t tag) {
    const unsigned tail = *sqTail_;  // written by this thread only
    const unsigned at = tail & sqMask_;
    io_uring_sqe& e = sqes_[at];
    std::memset(&e, 0, sizeof e);
    e.opcode = IORING_OP_READV;
    e.fd = fd;
    e.addr = reinterpret_cast<std::uint64_t>(iov);
    e.len = count;
    e.off = static_cast<std::uint64_t>(offset);
    e.user_data = tag;
    sqArray_[at] = at;
    __atomic_store_n(sqTail_, tail + 1, __ATOMIC_RELEASE);
  }

  // Submits the `queued` reads and waits for all of them: `done(tag, result)` for each
  // completed, the result being the bytes read or minus the errno. False when the ring
  // failed: the reads in the kernel's hands were waited for before their buffers go, the
  // others were not made (no `done` for them), and the ring is given up.
  template <class Done>
  bool run(unsigned queued, const Done& done) {
    unsigned waiting = queued;  // not yet taken by the kernel
    unsigned left = queued;     // not yet completed
    bool failed = false;
    for (;;) {
      unsigned head = *cqHead_;
      const unsigned tail = __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE);
      for (; head != tail; ++head, --left) {
        const io_uring_cqe& c = cqes_[head & cqMask_];
        done(c.user_data, c.res);
      }
      __atomic_store_n(cqHead_, head, __ATOMIC_RELEASE);
      const unsigned inFlight = left - waiting;
      if (left == 0 || (failed && inFlight == 0)) break;
      const long r = ::syscall(__NR_io_uring_enter, fd_, failed ? 0 : waiting, failed ? inFlight : left,
                               IORING_ENTER_GETEVENTS, nullptr, 0);
      if (r >= 0) {
        if (!failed) waiting -= static_cast<unsigned>(r);
      } else if (errno != EINTR) {
        if (failed) break;  // cannot even wait: closing the ring cancels what is left
        failed = true;
      }
    }
    if (failed) drop();
    return !failed;
  }

 private:
  static void forked();

  // `bytes` of the ring's part at `offset` mapped into this process; null when they cannot be.
  void* mapPart(std::size_t bytes, off_t offset) const {
    void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, offset);
    return m == MAP_FAILED ? nullptr : m;
  }

  void drop() {
    if (sqes_ != nullptr) ::munmap(sqes_, sqeBytes_);
    if (ring_ != nullptr) ::munmap(ring_, ringBytes_);
    if (fd_ >= 0) ::close(fd_);
    sqes_ = nullptr;
    ring_ = nullptr;
    fd_ = -1;
  }

  bool tried_ = false;
  int fd_ = -1;
  char* ring_ = nullptr;
  std::size_t ringBytes_ = 0;
  io_uring_sqe* sqes_ = nullptr;
  std::size_t sqeBytes_ = 0;
  unsigned entries_ = 0;
  unsigned* sqTail_ = nullptr;
  unsigned sqMask_ = 0;
  unsigned* sqArray_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
  unsigned cqMask_ = 0;
  io_uring_cqe* cqes_ = nullptr;
};

Ring& ring() {
  thread_local Ring r;
  return r;
}

void Ring::forked() {
  Ring& r = ring();
  r.drop();
  r.tried_ = false;
}

// One read of the ring: the buffers iov[first, first + count) from `offset`, `length`
// bytes in all.
struct Piece {
  std::int64_t offset;
  std::size_t first;
  unsigned count;
  std::size_t length;
  std::int64_t result = 0;  // bytes read, or minus the errno
};

// The ranges through the ring; nullopt when the ring failed before any read started.
std::optional<std::int64_t> readThroughRing(Ring& r, int fd, const std::vector<Range>& ranges, std::string_view path) {
  std::uint8_t scratch[kJoin];
  std::vector<iovec> iov;
  iov.reserve(ranges.size() * 2);
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const std::int64_t gap =
        i == 0 ? kJoin : ranges[i].offset - (ranges[i - 1].offset + static_cast<std::int64_t>(ranges[i - 1].length));
    if (gap >= kJoin || pieces.back().count + 2 > IOV_MAX) {
      pieces.push_back({ranges[i].offset, iov.size(), 0, 0});
    } else if (gap > 0) {
      iov.push_back({scratch, static_cast<std::size_t>(gap)});
      ++pieces.back().count;
      pieces.back().length += static_cast<std::size_t>(gap);
    }
    iov.push_back({ranges[i].into, ranges[i].length});
    ++pieces.back().count;
    pieces.back().length += ranges[i].length;
  }
  for (std::size_t at = 0; at < pieces.size();) {
    const auto batch = static_cast<unsigned>(std::min<std::size_t>(pieces.size() - at, r.entries()));
    for (unsigned k = 0; k < batch; ++k) {
      const Piece& p = pieces[at + k];
      r.queue(fd, iov.data() + p.first, p.count, p.offset, at + k);
    }
    // A ring that fails leaves the reads not made to be made one by one below (or,
    // when none was made yet, the span to be read as where there is no ring).
    if (!r.run(batch, [&](std::uint64_t tag, std::int32_t res) { pieces[tag].result = res; })) {
      if (at == 0) return std::nullopt;
      break;
    }
    at += batch;
  }
  // A read that came short (the file ends in it) or failed is finished here, each such
  // read on its own: the end of the file, or the error with its number.
  const std::int64_t first = ranges.front().offset;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    if (p.result == static_cast<std::int64_t>(p.length)) continue;
    const auto got = static_cast<std::size_t>(std::max<std::int64_t>(p.result, 0));
    std::vector<iovec> rest(iov.begin() + static_cast<std::ptrdiff_t>(p.first),
                            iov.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
    for (std::size_t skip = got; skip > 0;) {
      const std::size_t take = std::min(skip, rest.front().iov_len);
      rest.front().iov_base = static_cast<char*>(rest.front().iov_base) + take;
      rest.front().iov_len -= take;
      skip -= take;
      if (rest.front().iov_len == 0) rest.erase(rest.begin());
    }
    const std::size_t more = preadvAll(fd, rest, p.offset + static_cast<std::int64_t>(got), path);
    if (got + more == p.length) continue;
    // The file ends in this read, or (nothing of it read) somewhere between the read
    // before and this one: its length tells where.
    std::int64_t end = p.offset + static_cast<std::int64_t>(got + more);
    if (got + more == 0 && i > 0) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) throwErrno(errno, path);
      const std::int64_t before = pieces[i - 1].offset + static_cast<std::int64_t>(pieces[i - 1].length);
      end = std::clamp(static_cast<std::int64_t>(st.st_size), before, end);
    }
    return std::max<std::int64_t>(0, end - first);
  }
  return ranges.back().offset + static_cast<std::int64_t>(ranges.back().length) - first;
}

}  // namespace

std::int64_t readRanges(int fd, const std::vector<Range>& ranges, std::string_view path) {
  if (ringWanted.load(std::memory_order_relaxed) && ranges.size() > 1) {
    Ring& r = ring();
    if (r.ready())
      if (const auto got = readThroughRing(r, fd, ranges, path)) return *got;
  }
  return readSpan(fd, ranges, path);
}

void useRing(bool use) { ringWanted.store(use, std::memory_order_relaxed); }

bool ringOffered() { return ring().ready(); }

}  // namespace fs::detail

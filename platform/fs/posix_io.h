#pragma once
// Helpers shared by the fs sources: descriptors that close themselves, whole reads and
// writes, error numbers, and the temporary file of an atomic replace.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fs::detail {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes and reports a failed close (a write-back error on a network share) as an error.
  void close();

 private:
  int fd_ = -1;
};

// Throws base::VbError for the errno of a failed operation on `path`. With `creating`
// a missing component means the folder is missing (76), not the file (53).
[[noreturn]] void throwErrno(int err, std::string_view path, bool creating = false);

// Opens `path`; throws on failure.
Fd openOrThrow(const std::string& path, int flags, bool creating = false);

// Reads up to n bytes at offset (stops early only at the end of the file).
std::size_t preadAll(int fd, void* buf, std::size_t n, std::int64_t offset, std::string_view path);
void pwriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset, std::string_view path);

// Copies the bytes of `src` from its start to `dst` from its start, inside the kernel
// where the file systems allow it (no pass through the program's memory; a file system
// that shares blocks shares them, a network share that copies on its server moves no
// bytes over the network), by reads and writes otherwise. The number of bytes copied.
std::int64_t copyContents(int src, int dst, std::string_view from, std::string_view to);

// Whether the two files hold the same `length` bytes (both read from the start; stops
// at the first difference).
bool sameContents(int a, int b, std::int64_t length, std::string_view pathA, std::string_view pathB);

// The folder part of a path ("." when there is none).
std::string parentOf(std::string_view path);

// fsyncDirectory (path.h); with `missingOk` a folder that is not there (removed since)
// is no error and false is returned.
bool syncFolder(std::string_view dir, bool missingOk);

// A file created beside `target` under a unique name, removed on destruction unless
// committed. commit() fsyncs it, renames it over `target` and fsyncs the folder; inside a
// posting frame's folder it hands the file to the frame, which does so at its commit.
class TempFile {
 public:
  explicit TempFile(const std::string& target, mode_t mode = 0666);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fd_.get(); }
  const std::string& path() const { return tmp_; }
  void write(const void* data, std::size_t n);
  void commit();

 private:
  std::string target_;
  std::string tmp_;
  Fd fd_;
  std::int64_t written_ = 0;
  bool done_ = false;
};

}  // namespace fs::detail

/*
 * Reads and writes fixed-size records, numbered from 1, in files that may be under a posting
 * frame. Methods resolve the path first, and reads and writes then ask the frame hooks: if the
 * frame answers, its bytes are used and the disk path is skipped. Otherwise a descriptor is opened
 * for that one call, so no file stays open between calls. Writers set a FrameFailureMark before
 * changing anything, and rewrite() goes through a temporary file instead of writing in place. The
 * two observer pointers are shared by all record files.
 */
#include "platform/fs/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/base/error.h"
#include "platform/base/memory.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/spread_read.h"
#include "platform/fs/write_observer.h"

namespace fs {
namespace {

ReadObserver readObserver = nullptr;
WriteObserver writeObserver = nullptr;

// Integer division leaves out a torn trailing record: 250 bytes in records of 100 count as 2.
std::int64_t countOf(std::int64_t length, std::size_t size) { return length / static_cast<std::int64_t>(size); }

// Opens for reading only; an empty descriptor when the file is missing (nothing is
// created). A missing folder is an error (76): the database cannot be reached.
detail::Fd openForRead(const std::string& path) {
  int fd;
  int err = 0;
  // A held answer brings its errno in err, so the checks below treat it like a real open.
  if (const auto held = detail::heldOpenRead(path, err)) {
    fd = *held;
  } else {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    err = errno;
  }
  if (fd >= 0) return detail::Fd(fd);
  if (err != ENOENT) detail::throwErrno(err, path);
  // ENOENT alone does not tell a missing file from a missing folder, so the parent is looked up.
  // Callers see an empty descriptor only when the folder is there.
  const detail::HeldStatus dir = detail::statusOf(detail::parentOf(path));
  if (dir.err != 0 || !S_ISDIR(dir.mode)) throw base::VbError(76, path);
  return detail::Fd();
}

std::int64_t lengthOf(int fd, const std::string& path) {
  // Known already while the folder's names are held: no call.
  if (const auto held = detail::heldStatus(path); held && held->err == 0) {
    if (S_ISDIR(held->mode)) throw base::VbError(75, path);
    return held->size;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) detail::throwErrno(errno, path);
  if (S_ISDIR(st.st_mode)) throw base::VbError(75, path);
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace

void setReadObserver(ReadObserver observer) { readObserver = observer; }
void setWriteObserver(WriteObserver observer) { writeObserver = observer; }

void detail::tellRead(const std::string& path, std::size_t recordSize, std::int64_t first, std::int64_t count,
                      bool whole) {
  if (readObserver) readObserver(path, recordSize, first, count, whole);
}

void detail::tellWrite(const std::string& path, std::size_t recordSize, std::int64_t first, std::int64_t count,
                       WriteKind kind) {
  if (writeObserver) writeObserver(path, recordSize, first, count, kind);
}

namespace {

std::string damagedWriteText(const std::string& path, std::int64_t record, const std::string& figure, bool negative) {
  return "Запись № " + std::to_string(record) + " файла " + path + " не записана: число «" + figure + "» в ней " +
         (negative ? "было бы отрицательным там, где его не может быть" : "вышло бы за допустимые пределы") +
         ", запись была бы повреждена.";
}

}  // namespace

// The base class is initialised first, while path and figure still hold their text. text_ is built
// from the members because the parameters have been moved from by then.
DamagedWrite::DamagedWrite(std::string path, std::int64_t record, std::string figure, bool negative, AsRead asRead,
                           std::vector<std::uint8_t> bytes)
    : base::VbError(6, damagedWriteText(path, record, figure, negative)),
      path_(std::move(path)),
      record_(record),
      figure_(std::move(figure)),
      negative_(negative),
      asRead_(asRead),
      text_(damagedWriteText(path_, record_, figure_, negative_)),
      bytes_(std::move(bytes)) {}

// A record size of 0 becomes 1, since the size is used as a divisor throughout.
RawRecordFile::RawRecordFile(std::string path, std::size_t recordSize, Count)
    : path_(std::move(path)), size_(recordSize == 0 ? 1 : recordSize) {}

void RawRecordFile::create() const {
  const std::string p = resolve(path_);
  const detail::HeldStatus st = detail::statusOf(detail::frameOnDisk(p));
  if (st.err == 0) {
    if (S_ISDIR(st.mode)) throw base::VbError(75, p);
    return;  // there already; read-only is fine
  }
  if (st.err != ENOENT) detail::throwErrno(st.err, p, true);
  detail::FrameFailureMark mark(p);
  detail::frameBeforeCreate(p);
  detail::tellWrite(p, size_, 1, 0, WriteKind::Created);
  // Opened without O_TRUNC, so a file that appeared since the status check keeps its contents.
  detail::Fd fd = detail::openOrThrow(p, O_WRONLY | O_CREAT, true);
  lengthOf(fd.get(), p);
}

bool RawRecordFile::exists() const {
  const detail::HeldStatus st = detail::statusOf(detail::frameOnDisk(resolve(path_)));
  // Only a regular file counts; a folder under this name gives false.
  return st.err == 0 && S_ISREG(st.mode);
}

std::int64_t RawRecordFile::length() const {
  const std::int64_t n = fileLength(path_);  // sees the writes a posting frame holds
  return n < 0 ? 0 : n;
}

std::int64_t RawRecordFile::count() const { return countOf(length(), size_); }

namespace {
std::int64_t offsetOf(std::int64_t n, std::size_t size, const std::string& path) {
  const auto s = static_cast<std::int64_t>(size);
  // The bound leaves room for the whole record, not just its start: (n - 1) * s + s still fits in
  // 64 bits. Record 3 of size 100 starts at 200; record 0 or a number too large gives error 63.
  if (n < 1 || n - 1 > (std::numeric_limits<std::int64_t>::max() - s) / s) throw base::VbError(63, path);
  return (n - 1) * s;
}
}  // namespace

void RawRecordFile::read(std::int64_t n, std::uint8_t* out) const {
  const std::string p = resolve(path_);
  const std::int64_t offset = offsetOf(n, size_, p);
  // Told before the bytes are fetched, so a read that then fails has been observed as well.
  if (readObserver) readObserver(p, size_, n, 1, false);
  if (detail::frameRead(p, offset, out, size_)) return;
  detail::Fd fd = openForRead(p);
  const std::size_t got = fd.ok() ? detail::preadAll(fd.get(), out, size_, offset, p) : 0;
  // A record past the end, or in a missing file, reads as zeros, and a torn one is filled up:
  // record 3 of size 100 in a 250-byte file has 50 bytes from disk and 50 zeros. count() gives 2
  // for that file, so reading beyond the count is no error.
  std::memset(out + got, 0, size_ - got);
}

void RawRecordFile::write(std::int64_t n, const std::uint8_t* in) const {
  const std::string p = resolve(path_);
  const std::int64_t offset = offsetOf(n, size_, p);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  if (writeObserver) writeObserver(p, size_, n, 1, WriteKind::Records);
  if (detail::frameOpenForWrite(p)) {
    detail::frameWriteAt(p, offset, in, size_);
    return;
  }
  // No O_TRUNC here: the other records must survive. A missing file is created, but a missing
  // folder gives error 76.
  detail::Fd fd = detail::openOrThrow(p, O_WRONLY | O_CREAT, true);
  // A gap before the record reads back as zeros (POSIX fills holes with zeros).
  detail::pwriteAll(fd.get(), in, size_, offset, p);
  // Closed explicitly because the destructor would drop an error from close. The bytes are not
  // forced to disk here; sync() does that.
  fd.close();
}

std::int64_t RawRecordFile::append(const std::uint8_t* in) const {
  const std::string p = resolve(path_);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  if (const auto held = detail::frameOpenForWrite(p)) {
    // The new number follows the last whole record, so a torn tail is overwritten: 250 bytes in
    // records of 100 give n = 3, written at offset 200.
    const std::int64_t n = countOf(*held, size_) + 1;
    if (writeObserver) writeObserver(p, size_, n, 1, WriteKind::Records);
    detail::frameWriteAt(p, offsetOf(n, size_, p), in, size_);
    return n;
  }
  detail::Fd fd = detail::openOrThrow(p, O_WRONLY | O_CREAT, true);
  // Measured on the descriptor just opened, after O_CREAT, so a file made by this call has length
  // 0 and its first record is number 1.
  const std::int64_t n = countOf(lengthOf(fd.get(), p), size_) + 1;
  if (writeObserver) writeObserver(p, size_, n, 1, WriteKind::Records);
  detail::pwriteAll(fd.get(), in, size_, offsetOf(n, size_, p), p);
  fd.close();
  return n;
}

std::vector<std::uint8_t> RawRecordFile::readAll() const {
  const std::string p = resolve(path_);
  if (auto held = detail::frameReadAll(p)) {
    std::vector<std::uint8_t>& bytes = *held;
    const std::int64_t records = countOf(static_cast<std::int64_t>(bytes.size()), size_);
    bytes.resize(static_cast<std::size_t>(records) * size_);
    if (readObserver) readObserver(p, size_, 1, records, true);
    return std::move(bytes);
  }
  detail::Fd fd = openForRead(p);
  if (!fd.ok()) return {};
  const std::int64_t len = lengthOf(fd.get(), p);
  std::vector<std::uint8_t> bytes;
  // reserve provides the memory without filling it, so the advice is given before resize writes to
  // those pages.
  bytes.reserve(static_cast<std::size_t>(len));
  base::adviseLargePages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<std::size_t>(len));
  std::size_t got = detail::preadAll(fd.get(), bytes.data(), bytes.size(), 0, p);
  // The file may have grown since it was measured: take the rest too.
  std::uint8_t more[4096];
  for (std::size_t m; (m = detail::preadAll(fd.get(), more, sizeof more, static_cast<std::int64_t>(got), p)) > 0;) {
    // Cuts the buffer to the bytes really read before adding more, so zeros from the resize above
    // cannot end up between two parts of the file.
    bytes.resize(got);
    bytes.insert(bytes.end(), more, more + m);
    got += m;
  }
  // Needed when the first read came up short and the loop added nothing: the unread tail holds
  // only zeros, which would otherwise be counted as records.
  bytes.resize(got);
  const std::int64_t records = countOf(static_cast<std::int64_t>(got), size_);
  bytes.resize(static_cast<std::size_t>(records) * size_);
  if (readObserver) readObserver(p, size_, 1, records, true);
  return bytes;
}

RawRecordFile::Picked RawRecordFile::readPicked(const std::vector<std::int64_t>& wanted) const {
  const std::string p = resolve(path_);
  Picked out;
  const auto s = static_cast<std::int64_t>(size_);
  // The wanted records within `count`: a prefix, `wanted` being ascending.
  const auto within = [&](std::int64_t count) {
    // For wanted {2, 5, 9} and a count of 6 this gives 2: records 2 and 5 exist, 9 does not.
    return static_cast<std::size_t>(std::upper_bound(wanted.begin(), wanted.end(), count) - wanted.begin());
  };
  // Each run of neighbouring wanted records is told as one read.
  const auto tell = [&](std::size_t n) {
    if (!readObserver) return;
    // Records {3, 4, 5, 9} are told as two reads, three from 3 and one from 9.
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && wanted[j] == wanted[j - 1] + 1) ++j;
      readObserver(p, size_, wanted[i], static_cast<std::int64_t>(j - i), false);
      i = j;
    }
  };
  if (!wanted.empty() && wanted.front() < 1) throw base::VbError(63, p);
  // greater_equal also catches equal neighbours, so duplicates are refused along with descending
  // numbers. Together with the check of the first number this ensures that all are at least 1. The
  // exception is not a VbError, so readRawPicked lets it through.
  if (std::adjacent_find(wanted.begin(), wanted.end(), std::greater_equal<>()) != wanted.end())
    throw std::invalid_argument("записи для чтения не по возрастанию");
  if (auto held = detail::frameReadAll(p)) {
    out.count = countOf(static_cast<std::int64_t>(held->size()), size_);
    const std::size_t n = within(out.count);
    out.bytes.resize(n * size_);
    for (std::size_t i = 0; i < n; ++i)
      std::memcpy(out.bytes.data() + i * size_, held->data() + static_cast<std::size_t>((wanted[i] - 1) * s), size_);
    tell(n);
    return out;
  }
  detail::Fd fd = openForRead(p);
  if (!fd.ok()) return out;
  out.count = countOf(lengthOf(fd.get(), p), size_);
  std::size_t n = within(out.count);
  if (n == 0) return out;
  // Sized before the ranges are built, since they point into this buffer; it must not be resized
  // until readRanges has returned.
  out.bytes.resize(n * size_);
  // Each run of neighbouring wanted records is one range, read into its place.
  std::vector<detail::Range> ranges;
  for (std::size_t i = 0; i < n; ++i) {
    // With size 100, wanted {3, 4, 9} becomes two ranges: 200 bytes from offset 200 into the start
    // of the buffer, and 100 bytes from offset 800 into position 200.
    if (i > 0 && wanted[i] == wanted[i - 1] + 1)
      ranges.back().length += size_;
    else
      ranges.push_back({(wanted[i] - 1) * s, out.bytes.data() + i * size_, size_});
  }
  const std::int64_t first = ranges.front().offset;
  const std::int64_t got = detail::readRanges(fd.get(), ranges, p);
  // A file cut short meanwhile: what was read of it.
  if (got < (wanted[n - 1] * s) - first) {
    // `got` counts from the first range's offset. For wanted {3, 4, 9} of size 100, first is 200
    // and 700 is expected; if got is 250, the count becomes 450 / 100 = 4 and only records 3 and 4
    // are kept.
    out.count = countOf(first + got, size_);
    n = within(out.count);
    out.bytes.resize(n * size_);
  }
  tell(n);
  // Runs after the cut above, so the frame is shown only records that were really read.
  detail::frameSeen(p, size_, wanted.data(), n, out.bytes.data());
  return out;
}

void RawRecordFile::readEach(const Piece& piece, const std::function<void(std::size_t)>& sized) const {
  const std::string p = resolve(path_);
  if (auto held = detail::frameReadAll(p)) {
    const std::size_t records = held->size() / size_;
    // `sized` comes before the first piece, so a caller can reserve room. On the disk path below
    // it is an estimate: the loop reads to the real end, which may have moved since the file was
    // measured.
    if (sized) sized(records);
    if (readObserver) readObserver(p, size_, 1, static_cast<std::int64_t>(records), true);
    if (records > 0) piece(held->data(), records);
    return;
  }
  detail::Fd fd = openForRead(p);
  if (!fd.ok()) {
    if (sized) sized(0);
    return;
  }
  const auto length = static_cast<std::size_t>(lengthOf(fd.get(), p));
  if (sized) sized(length / size_);
  // A buffer of whole records, about 256 KiB (at least one record) or the file's records
  // and one more when it is smaller: a small file costs no large allocation. A record
  // split by the end of a read is completed by the next one.
  const std::size_t capacity =
      std::min(std::max<std::size_t>(1, (std::size_t{256} << 10) / size_), length / size_ + 1) * size_;
  // With records of 100 bytes, a 1000-byte file gets 11 records (1100 bytes) and a large one 2621
  // records (262100 bytes). A record larger than 256 KiB gets a buffer of exactly one.
  std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[capacity]);
  std::size_t held = 0;
  std::int64_t offset = 0;
  std::int64_t records = 0;
  for (;;) {
    // `held` is less than one record here and the capacity is at least one, so the request is
    // never for zero bytes and got == 0 can only mean the end of the file.
    const std::size_t got = detail::preadAll(fd.get(), buf.get() + held, capacity - held, offset, p);
    offset += static_cast<std::int64_t>(got);
    held += got;
    const std::size_t whole = held / size_;
    if (readObserver && whole > 0) readObserver(p, size_, records + 1, static_cast<std::int64_t>(whole), true);
    records += static_cast<std::int64_t>(whole);
    // The buffer is reused in the next round, so the callback must copy what it wants to keep.
    if (whole > 0) piece(buf.get(), whole);
    const std::size_t rest = held - whole * size_;
    // Moves the split record to the front, where the next read continues it. With no whole record
    // in the buffer it is there already.
    if (rest > 0 && whole > 0) std::memmove(buf.get(), buf.get() + whole * size_, rest);
    held = rest;
    if (got == 0) break;  // the end: a torn trailing record is dropped
  }
}

void RawRecordFile::sync() const {
  const std::string p = resolve(path_);
  // A file covered by the frame is not synced here, and its existence is not checked either.
  if (detail::frameCovers(p)) return;
  detail::Fd fd = openForRead(p);
  if (!fd.ok()) throw base::VbError(53, p);
  fault::noteSync();
  // EINVAL is how fsync reports a file that does not support syncing; it is not treated as a
  // failure.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) detail::throwErrno(errno, p);
}

void RawRecordFile::rewrite(const std::vector<std::uint8_t>& bytes) const {
  const std::string p = resolve(path_);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  detail::frameBeforeReplace(p);
  if (writeObserver)
    writeObserver(p, size_, 1, static_cast<std::int64_t>(bytes.size() / size_), WriteKind::Replaced);
  // Taken before the replacement, while the name still leads to the old file whose mode is to be
  // carried over.
  const detail::HeldStatus st = detail::statusOf(p);
  detail::TempFile tmp(p);
  tmp.write(bytes.data(), bytes.size());
  // The mask keeps the permission bits and drops the file type: 0100644 becomes 0644. Doing this
  // before commit() means the name does not show the new file with a different mode first. A file
  // that did not exist keeps TempFile's default mode.
  if (st.err == 0) ::fchmod(tmp.fd(), st.mode & 07777);
  // If anything above throws, the old file is still whole under its name and tmp deletes its own
  // file.
  tmp.commit();
}

}  // namespace fs

#pragma once
// Files of fixed-length records. A record type T provides
//   static constexpr std::size_t kSize;
//   static T decode(const std::uint8_t* bytes);  // reads kSize bytes, keeps them in T::raw
//   void encode(std::uint8_t* bytes) const;      // writes kSize bytes: raw, then the fields
// and may provide
//   std::optional<F> damagedFigure() const;      // the figure that cannot be reckoned with
//                                                // (F has `name` and `negative`), if any
// With it every write checks the record as it will be stored before any byte is written:
// a record whose figures cannot be reckoned with is refused (DamagedWrite), unless its
// bytes are the ones it was read from (T::raw): a record written back as read, such as
// an untouched one a whole-file rewrite carries, adds no damage and is written as it is.
// Records are numbered from 1, as the system numbers them. Failures throw base::VbError:
// 63 for a record number below 1 (or beyond any file), 76 when the folder is missing,
// 75 when a folder stands in place of the file, the errno's number otherwise.
//
// Counting: a file holds the floor of length / size records. A torn trailing record is
// never read as a record, and the next append overwrites it.
// Reading creates nothing: read, readAll, count and length of a missing file answer
// zeros, empty and 0 and leave the folder as it was; readers open the file read-only,
// so a file that may be read but not written reads like any other. Only the writers
// (write, append, rewrite, create) create a file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/memory.h"

namespace fs {

// A write refused because the record as it would be stored could not be reckoned with:
// a figure that may only be zero or more would be negative, or a figure would leave the
// money range (the one check every reader of the record makes). Nothing of the write
// (nor of a whole-file rewrite) is written. Its number is 6, the overflow's.
class DamagedWrite : public base::VbError {
 public:
  // The record as it was read (T::raw): sound, so that what is written would have
  // taken it out of its range, or damaged already, so that the write only carries the
  // damage on (a figure out of the range, or negative where it may not be).
  enum class AsRead : std::uint8_t { Sound, Range, Negative };
  DamagedWrite(std::string path, std::int64_t record, std::string figure, bool negative,
               AsRead asRead = AsRead::Sound, std::vector<std::uint8_t> bytes = {});
  const std::string& path() const { return path_; }
  std::int64_t record() const { return record_; }  // from 1
  const std::string& figure() const { return figure_; }
  bool negative() const { return negative_; }
  AsRead asRead() const { return asRead_; }
  // The record as the write would have stored it (empty when not given): what names it
  // to the user (its card's name) stays as it was read.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // What the write would have done to the record: "Запись № 3 файла <path> не записана:
  // число «Zena» в ней вышло бы за допустимые пределы, запись была бы повреждена." (for a
  // figure that may only be zero or more: "было бы отрицательным там, где его не может
  // быть"). The words of a record damaged already as read are the reader's
  // (core::writeRefusalText).
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  std::int64_t record_;
  std::string figure_;
  bool negative_;
  AsRead asRead_;
  std::string text_;
  std::vector<std::uint8_t> bytes_;
};

// How the number of records of a file is counted from its length: the floor of
// length / size, the one rule of every record file. Callers leave it out; the name
// stays only so that code naming the rule still compiles.
enum class Count { Floor };

// The byte level of a record file. Opening shared, one operation, closing: each call
// opens and closes the file (as the system does), unless the caller keeps the object.
class RawRecordFile {
 public:
  RawRecordFile(std::string path, std::size_t recordSize, Count = Count::Floor);
  const std::string& path() const { return path_; }
  std::size_t recordSize() const { return size_; }

  // Creates the file empty when missing; an existing file is left as it is (it need
  // not be writable).
  void create() const;
  bool exists() const;
  std::int64_t length() const;         // bytes; 0 when missing
  std::int64_t count() const;          // whole records (floor of length / size)
  // Reads record n (from 1); past the end, or the part past the end, reads as zeros,
  // and so does a missing file (nothing is created).
  void read(std::int64_t n, std::uint8_t* out) const;
  // Writes record n; a gap before it is filled with zeros. Creates the file.
  void write(std::int64_t n, const std::uint8_t* in) const;
  // Appends at count() + 1 and returns that number.
  std::int64_t append(const std::uint8_t* in) const;
  // The whole file in one read, whole records only (a torn trailing record is dropped);
  // empty for a missing file (nothing is created).
  std::vector<std::uint8_t> readAll() const;
  // The records numbered in `wanted` (from 1, ascending, each once) that the file holds,
  // read in one call (one more for each further 256 or so of them apart from each other;
  // see spread_read.h): the records between them are not kept. `count` is the number of
  // whole records the file holds (0 for a missing file; nothing is created); `bytes` holds
  // the wanted records within it, size() bytes each, in the order of `wanted` (those past
  // the end are left out, they being the last).
  struct Picked {
    std::int64_t count = 0;
    std::vector<std::uint8_t> bytes;
  };
  Picked readPicked(const std::vector<std::int64_t>& wanted) const;
  // The records readAll gives, handed over in order in pieces of whole records
  // (`records` points at `count` records) from one small buffer: a reader that keeps
  // only what it decodes never holds the file's bytes whole. `sized`, when given, is
  // called once first with the number of records the file holds as it is opened (for
  // reserving; 0 for a missing file; the file may still grow while it is read).
  using Piece = std::function<void(const std::uint8_t* records, std::size_t count)>;
  void readEach(const Piece& piece, const std::function<void(std::size_t records)>& sized = {}) const;
  // Makes the records written so far durable (fsync). Inside a posting frame's folder
  // the frame's commit does that, and this does nothing.
  void sync() const;
  // Replaces the whole file with `records` (count × size bytes) through a temporary
  // copy: write, fsync, rename over, fsync the folder.
  void rewrite(const std::vector<std::uint8_t>& bytes) const;

 private:
  std::string path_;
  std::size_t size_;
};

template <class T>
class RecordFile {
 public:
  explicit RecordFile(std::string path, Count = Count::Floor) : raw_(std::move(path), T::kSize) {}
  const std::string& path() const { return raw_.path(); }
  void create() const { raw_.create(); }
  bool exists() const { return raw_.exists(); }
  std::int64_t length() const { return raw_.length(); }
  std::int64_t count() const { return raw_.count(); }
  T read(std::int64_t n) const {
    std::uint8_t b[T::kSize];
    raw_.read(n, b);
    return T::decode(b);
  }
  // Record n when the file holds it (1 to count()); nothing for a number outside the
  // file, such as a code that names no record.
  std::optional<T> readIfHeld(std::int64_t n) const {
    if (n < 1 || n > count()) return std::nullopt;
    return read(n);
  }
  void write(std::int64_t n, const T& r) const {
    std::uint8_t b[T::kSize];
    r.encode(b);
    check([n] { return n; }, r, b);
    raw_.write(n, b);
  }
  // Writes record n as write does, but a figure that could not be reckoned with as the
  // record was read (T::raw) may stay so: for a window that puts a damaged record right
  // one figure at a time. A figure the write would damage anew is refused as by write.
  void writeDamagedAsRead(std::int64_t n, const T& r) const {
    std::uint8_t b[T::kSize];
    r.encode(b);
    if (!r.damagedOnlyAsRead()) check([n] { return n; }, r, b);
    raw_.write(n, b);
  }
  std::int64_t append(const T& r) const {
    std::uint8_t b[T::kSize];
    r.encode(b);
    check([&] { return raw_.count() + 1; }, r, b);
    return raw_.append(b);
  }
  std::vector<T> readAll() const {
    std::vector<T> out;
    appendAll(out);
    return out;
  }
  // Appends the file's records to `out`, decoded piece by piece as they are read.
  void appendAll(std::vector<T>& out) const {
    raw_.readEach(
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t i = 0; i < count; ++i) out.push_back(T::decode(records + i * T::kSize));
        },
        [&](std::size_t records) {
          out.reserve(out.size() + records);
          base::adviseLargePages(out.data(), out.capacity() * sizeof(T));
        });
  }
  void sync() const { raw_.sync(); }
  void rewrite(const std::vector<T>& records) const {
    std::vector<std::uint8_t> bytes(records.size() * T::kSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i].encode(bytes.data() + i * T::kSize);
      check([i] { return static_cast<std::int64_t>(i) + 1; }, records[i], bytes.data() + i * T::kSize);
    }
    raw_.rewrite(bytes);
  }
  const RawRecordFile& raw() const { return raw_; }

 private:
  // Refuses record `number()`, encoded as `bytes`, when it would be stored damaged: its
  // bytes are not the ones it was read from and one of its figures cannot be reckoned with.
  // The refusal says how the record stood as read (T::raw; a record never read, all
  // zeros, is sound): sound, or damaged already.
  template <class Number>
  void check(const Number& number, const T& r, const std::uint8_t* bytes) const {
    if constexpr (requires { r.damagedFigure(); }) {
      if (std::memcmp(bytes, r.raw.data(), T::kSize) == 0) return;
      if (const auto f = r.damagedFigure()) {
        DamagedWrite::AsRead asRead = DamagedWrite::AsRead::Sound;
        const bool neverRead = std::all_of(r.raw.begin(), r.raw.end(), [](std::uint8_t b) { return b == 0; });
        if (!neverRead)
          if (const auto was = T::decode(r.raw.data()).damagedFigure())
            asRead = was->negative ? DamagedWrite::AsRead::Negative : DamagedWrite::AsRead::Range;
        throw DamagedWrite(raw_.path(), number(), std::string(f->name), f->negative, asRead,
                           std::vector<std::uint8_t>(bytes, bytes + T::kSize));
      }
    }
  }

  RawRecordFile raw_;
};

}  // namespace fs

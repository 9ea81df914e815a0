#pragma once
// Files of fixed-length records. A record type T provides
//   static constexpr std::size_t kSize;
//   static T decode(const std::uint8_t* bytes);  // reads kSize bytes, keeps them in T::raw
//   void encode(std::uint8_t* bytes) const;      // writes kSize bytes: raw, then the fields
// Records are numbered from 1, as the system numbers them. Failures throw base::VbError:
// 63 for a record number below 1 (or beyond any file), 76 when the folder is missing,
// 75 when a folder stands in place of the file, the errno's number otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// How the number of records of a file is counted from its length: most files round
// length / size to the nearest whole number with halves to even; some take the floor.
enum class Count { Nearest, Floor };

// The byte level of a record file. Opening shared, one operation, closing: each call
// opens and closes the file (as the system does), unless the caller keeps the object.
class RawRecordFile {
 public:
  RawRecordFile(std::string path, std::size_t recordSize, Count count = Count::Nearest);
  const std::string& path() const { return path_; }
  std::size_t recordSize() const { return size_; }

  // Creates the file empty when missing (opening a missing data file creates it).
  void create() const;
  bool exists() const;
  std::int64_t length() const;         // bytes; 0 when missing
  std::int64_t count() const;          // records, by the counting rule
  // Reads record n (from 1); past the end, or the part past the end, reads as zeros.
  void read(std::int64_t n, std::uint8_t* out) const;
  // Writes record n; a gap before it is filled with zeros. Creates the file.
  void write(std::int64_t n, const std::uint8_t* in) const;
  // Appends at count() + 1 and returns that number.
  std::int64_t append(const std::uint8_t* in) const;
  // The whole file in one read (a torn trailing record is padded with zeros when the
  // counting rule counts it, dropped otherwise).
  std::vector<std::uint8_t> readAll() const;
  // Replaces the whole file with `records` (count × size bytes) through a temporary
  // copy: write, fsync, rename over, fsync the folder.
  void rewrite(const std::vector<std::uint8_t>& bytes) const;

 private:
  std::string path_;
  std::size_t size_;
  Count countRule_;
};

namespace detail {
// Asks the system to back a large buffer about to be filled with large pages: a
// first fill of hundreds of megabytes (a report over a year's batches) then costs a
// few hundred page faults instead of tens of thousands. A hint only; small buffers
// and systems without large pages are left as they are.
void adviseLargePages(const void* data, std::size_t bytes) noexcept;
}  // namespace detail

template <class T>
class RecordFile {
 public:
  explicit RecordFile(std::string path, Count count = Count::Nearest) : raw_(std::move(path), T::kSize, count) {}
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
  void write(std::int64_t n, const T& r) const {
    std::uint8_t b[T::kSize];
    r.encode(b);
    raw_.write(n, b);
  }
  std::int64_t append(const T& r) const {
    std::uint8_t b[T::kSize];
    r.encode(b);
    return raw_.append(b);
  }
  std::vector<T> readAll() const {
    const std::vector<std::uint8_t> bytes = raw_.readAll();
    std::vector<T> out;
    out.reserve(bytes.size() / T::kSize);
    detail::adviseLargePages(out.data(), out.capacity() * sizeof(T));
    for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize) out.push_back(T::decode(bytes.data() + off));
    return out;
  }
  void rewrite(const std::vector<T>& records) const {
    std::vector<std::uint8_t> bytes(records.size() * T::kSize);
    for (std::size_t i = 0; i < records.size(); ++i) records[i].encode(bytes.data() + i * T::kSize);
    raw_.rewrite(bytes);
  }
  const RawRecordFile& raw() const { return raw_; }

 private:
  RawRecordFile raw_;
};

}  // namespace fs

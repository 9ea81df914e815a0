#include "platform/automation/package.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <tuple>
#include <utility>

#include "platform/automation/doc_error.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"

namespace office::detail {

namespace {

// The fast level: a document's XML is large and repetitive, and the fast level keeps
// most of the gain at a fraction of the time of the higher ones. Its work space, the
// size the library advises for the level, is taken once per package.
constexpr int kLevel = 1;
constexpr std::size_t kLevelSpace = ISAL_DEF_LVL1_DEFAULT;
constexpr const char* kNoMemory = "недостаточно памяти";
constexpr const char* kNotPacked = "ошибка упаковки документа";

constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kFastFlags = 2 << 1;  // a deflated part, packed at a fast level
constexpr std::uint16_t kUtf8Name = 1 << 11;
// Made on Unix by zip 6.3; a plain file anyone may read and write (the umask of the one
// who unpacks it applies).
constexpr std::uint16_t kMadeBy = 3 << 8 | 63;
constexpr std::uint32_t kFileAttributes = 0100666u << 16;
// Sizes and offsets of plain headers are 32 bits, counts 16.
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::size_t kMax16 = 0xFFFF;

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The local time as zip stores it, in two-second steps from 1980 to 2107.
std::pair<std::uint16_t, std::uint16_t> dosTimeAndDate(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  if (t.tm_year < 80) {
    t = std::tm{};
    t.tm_year = 80;
    t.tm_mday = 1;
  } else if (t.tm_year > 207) {
    t = std::tm{};
    t.tm_year = 207;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
  }
  const auto time = static_cast<std::uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | std::min(t.tm_sec, 59) / 2);
  const auto date = static_cast<std::uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  return {time, date};
}

bool plainAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

PackageWriter::PackageWriter(std::string target, std::string failText)
    : target_(std::move(target)), failText_(std::move(failText)) {
  // A folder that refuses the document is known before the document is built.
  try {
    file_ = std::make_unique<fs::AtomicFile>(target_);
  } catch (const base::VbError& e) {
    fail(e.what());
  }
  try {
    levelSpace_ = std::make_unique_for_overwrite<std::uint8_t[]>(kLevelSpace);
  } catch (const std::bad_alloc&) {
    fail(kNoMemory);
  }
  std::tie(dosTime_, dosDate_) = dosTimeAndDate(std::time(nullptr));
  open_ = true;
}

PackageWriter::~PackageWriter() = default;

std::size_t PackageWriter::pack(std::string_view data, char* out, std::size_t room) {
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.level = kLevel;
  stream.level_buf = levelSpace_.get();
  stream.level_buf_size = kLevelSpace;
  stream.gzip_flag = IGZIP_DEFLATE;
  stream.end_of_stream = 1;
  stream.flush = NO_FLUSH;
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<std::uint32_t>(data.size());
  stream.next_out = reinterpret_cast<std::uint8_t*>(out);
  stream.avail_out = static_cast<std::uint32_t>(std::min<std::size_t>(room, kMax32));
  // No room (or any other refusal): the part is stored, which every reader takes.
  if (isal_deflate_stateless(&stream) != COMP_OK) return 0;
  return stream.total_out;
}

void PackageWriter::fail(const std::string& why) {
  open_ = false;
  throw DocError(failText_ + " " + target_ + (why.empty() ? "" : ": " + why));
}

void PackageWriter::add(std::string_view name, std::string_view data, bool deflate) {
  if (!open_) fail("");
  if (name.size() > kMax16 || data.size() > kMax32 || entries_.size() >= kMax16) fail(kNotPacked);
  try {
    Entry e;
    e.name.assign(name);
    e.size = static_cast<std::uint32_t>(data.size());
    e.crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    e.offset = static_cast<std::uint32_t>(bytes_.size());
    // Deflated straight into the package, behind the room its local header takes: into
    // room for a quarter of the text, as XML shrinks to, then, should that not do, into
    // room one byte short of the text: a part that does not fit is one deflate cannot
    // shrink, and is stored as it is. The room is asked for small first so that a large
    // part costs no memory it does not use.
    const std::size_t at = bytes_.size(), dataAt = at + 30 + name.size();
    std::size_t packed = 0;
    if (deflate && !data.empty()) {
      const std::size_t most = data.size() - 1;
      for (const std::size_t room : {std::min(data.size() / 4 + 1024, most), most}) {
        bytes_.resize(dataAt + room);
        packed = pack(data, bytes_.data() + dataAt, room);
        if (packed || room == most) break;
      }
    }
    e.method = packed ? kDeflated : kStored;
    e.needed = packed ? 20 : 10;
    e.flags = static_cast<std::uint16_t>((packed ? kFastFlags : 0) | (plainAscii(name) ? 0 : kUtf8Name));
    e.packedSize = packed ? static_cast<std::uint32_t>(packed) : e.size;
    if (dataAt + e.packedSize > kMax32) {
      bytes_.resize(at);
      fail(kNotPacked);
    }

    // The local header, written into its place before the data.
    std::string header;
    put32(header, 0x04034b50);
    putSharedFields(header, e);
    header += name;
    if (packed) {
      std::copy(header.begin(), header.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
      bytes_.resize(dataAt + packed);  // the deflated data is in place already
    } else {
      bytes_.resize(at);
      bytes_ += header;
      bytes_.append(data);
    }
    entries_.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    fail(kNoMemory);
  }
}

void PackageWriter::putSharedFields(std::string& out, const Entry& e) const {
  put16(out, e.needed);
  put16(out, e.flags);
  put16(out, e.method);
  put16(out, dosTime_);
  put16(out, dosDate_);
  put32(out, e.crc);
  put32(out, e.packedSize);
  put32(out, e.size);
  put16(out, static_cast<std::uint16_t>(e.name.size()));
  put16(out, 0);  // no extra field
}

void PackageWriter::addStored(std::string_view name, std::string_view data) { add(name, data, false); }

void PackageWriter::addDeflated(std::string_view name, std::string_view data) { add(name, data, true); }

void PackageWriter::commit() {
  if (!open_) fail("");
  try {
    // The central directory after the parts, then its end record.
    const std::size_t directoryAt = bytes_.size();
    for (const Entry& e : entries_) {
      put32(bytes_, 0x02014b50);
      put16(bytes_, kMadeBy);
      putSharedFields(bytes_, e);
      put16(bytes_, 0);  // comment
      put16(bytes_, 0);  // disk
      put16(bytes_, 0);  // internal attributes
      put32(bytes_, kFileAttributes);
      put32(bytes_, e.offset);
      bytes_ += e.name;
    }
    const std::size_t directorySize = bytes_.size() - directoryAt;
    if (bytes_.size() > kMax32) fail(kNotPacked);
    put32(bytes_, 0x06054b50);
    put16(bytes_, 0);  // this disk
    put16(bytes_, 0);  // the directory's disk
    put16(bytes_, static_cast<std::uint16_t>(entries_.size()));
    put16(bytes_, static_cast<std::uint16_t>(entries_.size()));
    put32(bytes_, static_cast<std::uint32_t>(directorySize));
    put32(bytes_, static_cast<std::uint32_t>(directoryAt));
    put16(bytes_, 0);  // comment
  } catch (const std::bad_alloc&) {
    fail(kNoMemory);
  }
  // Written whole, made durable, then given the document's name; a refused write is
  // told in the file layer's words.
  try {
    file_->writeAt(0, bytes_.data(), bytes_.size());
    file_->commit();
  } catch (const base::VbError& e) {
    fail(e.what());
  }
  open_ = false;
  bytes_ = std::string();
  entries_.clear();
}

}  // namespace office::detail

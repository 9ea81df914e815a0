/*
 * Turns journal entries into bytes and back. encode writes the kind, the path and the fields of
 * that kind, then puts the length and CRC in front; parse tests those two before a Reader takes
 * the payload apart in the same order. A bad length or CRC ends the reading quietly with torn set,
 * while a payload that passes its CRC and still makes no sense throws JournalError. parse does not
 * judge the paths it returns: that is the caller's step, through checkRelative.
 */
#include "platform/fs/journal_format.h"

#include <array>
#include <cstring>

namespace fs::journal {
namespace {

constexpr char kMagic[8] = {'V', 'N', 'T', 'R', 'L', 'B', 'K', '\0'};
constexpr std::uint32_t kVersion = 1;

// Entry i is byte i shifted eight times through the reflected CRC-32 polynomial: 128 becomes 1
// after seven shifts, and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kTable = makeTable();

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put64(std::string& out, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void putPath(std::string& out, const std::string& p) {
  // A longer size would lose its high bits in the two length bytes, and the reader would take the
  // fields after it from the wrong place.
  if (p.size() > 0xFFFF) throw base::VbError(52, "имя слишком длинное для журнала записи: " + p);
  out.push_back(static_cast<char>(p.size() & 0xFF));
  out.push_back(static_cast<char>(p.size() >> 8));
  out += p;
}

std::uint32_t get32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended over the bits already gathered.
  // The caller makes sure four bytes are there.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Reads the fields of a payload, refusing anything short or left over.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(b_[at_++]);
  }
  std::int64_t i64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b_[at_ + static_cast<std::size_t>(i)]);
    at_ += 8;
    return static_cast<std::int64_t>(v);
  }
  std::string path() {
    need(2);
    const std::size_t n = static_cast<std::uint8_t>(b_[at_]) | static_cast<std::size_t>(static_cast<std::uint8_t>(b_[at_ + 1])) << 8;
    at_ += 2;
    need(n);
    std::string p(b_.substr(at_, n));
    at_ += n;
    return p;
  }
  // Takes whatever is left, so it fits only a last field: an image carries no length of its own.
  std::string rest() {
    std::string r(b_.substr(at_));
    at_ = b_.size();
    return r;
  }
  void end() const {
    if (at_ != b_.size()) throw JournalError("в записи журнала лишние байты");
  }

 private:
  void need(std::size_t n) const {
    // at_ stays within b_, so the subtraction cannot wrap, as at_ + n might.
    if (b_.size() - at_ < n) throw JournalError("запись журнала слишком коротка");
  }
  std::string_view b_;
  std::size_t at_ = 0;
};

}  // namespace

std::uint32_t crc32(const void* data, std::size_t n, std::uint32_t crc) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Inverting on entry and exit lets calls chain: passing the result for one block as crc
  // continues the sum over the next.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string header() {
  // The size is given because the magic ends in a NUL, which a C-string constructor would drop.
  std::string h(kMagic, sizeof kMagic);
  put32(h, kVersion);
  put32(h, 0);
  return h;
}

std::string encode(const Entry& e) {
  std::string payload;
  payload.push_back(static_cast<char>(e.kind));
  putPath(payload, e.path);
  switch (e.kind) {
    case Kind::Length:
      put64(payload, e.value);
      break;
    case Kind::Image:
      put64(payload, e.value);
      payload += e.bytes;
      break;
    case Kind::Kept:
    case Kind::MovedDir:
      putPath(payload, e.kept);
      break;
    case Kind::Created:
    case Kind::MadeDir:
      break;
  }
  std::string out;
  out.reserve(kEntryHeadSize + payload.size());
  // The length leaves out the eight head bytes: Created with "a.txt" has a payload of 1 + 2 + 5 =
  // 8 and takes 16 bytes.
  put32(out, static_cast<std::uint32_t>(payload.size()));
  put32(out, crc32(payload.data(), payload.size()));
  out += payload;
  return out;
}

Parsed parse(std::string_view bytes) {
  Parsed out;
  if (bytes.size() < kHeaderSize) {
    out.torn = !bytes.empty();
    return out;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) throw JournalError("это не журнал записи");
  if (get32(bytes, 8) != kVersion) throw JournalError("журнал записи неизвестной версии");
  std::size_t at = kHeaderSize;
  while (at < bytes.size()) {
    if (bytes.size() - at < kEntryHeadSize) {
      out.torn = true;
      break;
    }
    const std::uint32_t len = get32(bytes, at);
    const std::uint32_t crc = get32(bytes, at + 4);
    // Zero length must be caught here: in a zero-filled tail the CRC of nothing, 0, would match,
    // and reading the kind would throw instead of ending the journal.
    if (len == 0 || len > kMaxPayload || bytes.size() - at - kEntryHeadSize < len) {
      out.torn = true;
      break;
    }
    const std::string_view payload = bytes.substr(at + kEntryHeadSize, len);
    if (crc32(payload.data(), payload.size()) != crc) {
      out.torn = true;
      break;
    }
    Reader r(payload);
    Entry e;
    const std::uint8_t kind = r.u8();
    if (kind < 1 || kind > 6) throw JournalError("запись журнала неизвестного вида");
    e.kind = static_cast<Kind>(kind);
    e.path = r.path();
    switch (e.kind) {
      case Kind::Length:
        e.value = r.i64();
        break;
      case Kind::Image:
        e.value = r.i64();
        e.bytes = r.rest();
        break;
      case Kind::Kept:
      case Kind::MovedDir:
        e.kept = r.path();
        break;
      case Kind::Created:
      case Kind::MadeDir:
        break;
    }
    r.end();
    // Added once the entry is fully decoded, so offsets and entries stay parallel.
    out.offsets.push_back(at);
    out.entries.push_back(std::move(e));
    at += kEntryHeadSize + len;
  }
  return out;
}

void checkRelative(std::string_view path) {
  if (path.empty()) throw JournalError("журнал называет пустой путь");
  if (path.front() == '/') throw JournalError("журнал называет абсолютный путь: " + std::string(path));
  if (path.find('\0') != std::string_view::npos) throw JournalError("журнал называет путь с нулевым символом");
  std::size_t i = 0;
  // The bound includes size() so that a trailing slash yields an empty last component: "a/" is
  // refused at i = 2.
  while (i <= path.size()) {
    std::size_t e = path.find('/', i);
    if (e == std::string_view::npos) e = path.size();
    const std::string_view comp = path.substr(i, e - i);
    if (comp.empty() || comp == "." || comp == "..")
      throw JournalError("журнал называет путь вне своей папки: " + std::string(path));
    i = e + 1;
  }
}

}  // namespace fs::journal

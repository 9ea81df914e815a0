#include "platform/base/cp1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/base/text.h"

namespace base {
namespace {

// Code points of the bytes 0x80..0xFF; 0xFFFD marks the one byte without a character.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Walks UTF-8 text, calling `each` with the 1251 byte of each character, or -1 for a
// character without one (invalid UTF-8 arrives as U+FFFD, which has none).
template <class F>
void encodeEach(std::string_view utf8, F each) {
  for (char32_t cp : toU32(utf8)) {
    const auto b = cp1251Byte(cp);
    each(b ? static_cast<int>(*b) : -1);
  }
}

}  // namespace

char32_t cp1251CodePoint(unsigned char b) {
  if (b < 0x80) return b;
  return kHigh[b - 0x80];
}

namespace {

// The 64 characters of the bytes 0x80..0xBF by code point, for a binary search.
struct HighByCodePoint {
  std::array<std::pair<char16_t, unsigned char>, 64> at{};
  constexpr HighByCodePoint() {
    for (std::size_t i = 0; i < 64; ++i) at[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
    for (std::size_t i = 1; i < 64; ++i)  // insertion sort (constexpr)
      for (std::size_t j = i; j > 0 && at[j].first < at[j - 1].first; --j) {
        const auto t = at[j];
        at[j] = at[j - 1];
        at[j - 1] = t;
      }
  }
};
constexpr HighByCodePoint kHighByCodePoint;

}  // namespace

std::optional<unsigned char> cp1251Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(cp - 0x0410 + 0xC0);
  if (cp == 0xFFFD || cp > 0xFFFF) return std::nullopt;
  const auto& at = kHighByCodePoint.at;
  const auto it = std::lower_bound(at.begin(), at.end(), static_cast<char16_t>(cp),
                                   [](const std::pair<char16_t, unsigned char>& e, char16_t c) { return e.first < c; });
  if (it != at.end() && it->first == cp) return it->second;
  return std::nullopt;
}

namespace {

// The UTF-8 form of every byte, worked out once: its bytes (padded to four) and its length.
struct Utf8Forms {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<unsigned char, 256> length{};
  constexpr Utf8Forms() {
    for (unsigned b = 0; b < 256; ++b) {
      const char32_t cp = b < 0x80 ? b : kHigh[b - 0x80];
      if (cp < 0x80) {
        bytes[b] = {static_cast<char>(cp)};
        length[b] = 1;
      } else if (cp < 0x800) {
        bytes[b] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        length[b] = 2;
      } else {
        bytes[b] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        length[b] = 3;
      }
    }
  }
  // Writes the UTF-8 form of `in` at `to`, which has room for it and 3 bytes more (each
  // form is copied padded to four bytes); returns the end of what was written.
  char* decode(std::string_view in, char* to) const {
    for (char c : in) {
      const auto b = static_cast<unsigned char>(c);
      std::memcpy(to, bytes[b].data(), 4);
      to += length[b];
    }
    return to;
  }
  // The size of the UTF-8 form of `in`: a byte from 0x80 up takes two bytes or more, and
  // the bytes of 0x80..0xBF are looked up only where the text has any (a loop that goes a
  // register's width at a time, where a lookup goes a byte at a time).
  std::size_t size(std::string_view in) const {
    std::size_t n = in.size();
    std::size_t mid = 0;
    // Counted in byte-wide sums over pieces short enough not to overflow them.
    for (std::size_t at = 0; at < in.size(); at += 255) {
      const std::string_view piece = in.substr(at, 255);
      unsigned char high = 0, inMid = 0;
      for (char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        high = static_cast<unsigned char>(high + (b >> 7));
        inMid = static_cast<unsigned char>(inMid + ((b & 0xC0) == 0x80));
      }
      n += high;
      mid += inMid;
    }
    if (mid != 0)
      for (char c : in) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) == 0x80) n += length[b] - 2u;
      }
    return n;
  }
};
constexpr Utf8Forms kUtf8;

}  // namespace

std::string cp1251ToUtf8(std::string_view bytes) {
  // A short text (a value, a cell) is decoded on the stack and kept in just the memory it
  // needs; a long one is measured first.
  constexpr std::size_t kShort = 80;
  if (bytes.size() <= kShort) {
    char buf[3 * kShort + 1];
    return std::string(buf, kUtf8.decode(bytes, buf));
  }
  std::string out(kUtf8.size(bytes) + 3, '\0');  // the last character's padding
  out.resize(static_cast<std::size_t>(kUtf8.decode(bytes, out.data()) - out.data()));
  return out;
}

void appendUtf8Of1251(std::string& out, std::string_view bytes) {
  // Decoded on the stack a piece at a time, and appended.
  constexpr std::size_t kPiece = 80;
  char buf[3 * kPiece + 1];
  for (std::size_t at = 0; at < bytes.size(); at += kPiece)
    out.append(buf, static_cast<std::size_t>(kUtf8.decode(bytes.substr(at, kPiece), buf) - buf));
}

std::optional<std::string> utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool ok = true;
  encodeEach(utf8, [&](int b) {
    if (b < 0) ok = false;
    else out.push_back(static_cast<char>(b));
  });
  if (!ok) return std::nullopt;
  return out;
}

bool encodableCp1251(std::string_view utf8) {
  bool ok = true;
  encodeEach(utf8, [&](int b) { ok = ok && b >= 0; });
  return ok;
}

std::string utf8ToCp1251Lossy(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  encodeEach(utf8, [&](int b) { out.push_back(b < 0 ? '?' : static_cast<char>(b)); });
  return out;
}

}  // namespace base

/*
 * Works on goods names in their stored Windows-1251 bytes by table lookup. One set of 256-entry
 * tables, filled on first use and only read afterwards, serves both the binary keys and the
 * capitals. Stored fields come in through trimmedField as views, while bytesOf turns UTF-8 text
 * into the same byte form.
 */
#include "goods/stored_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/base/cp1251.h"
#include "platform/base/text.h"

namespace goods {

namespace {

constexpr unsigned char kNoCharacter = 0x98;  // the one byte that decodes to U+FFFD

// What base makes of each byte's character, taken from base once: its binary key, its
// capital.
struct ByteTables {
  // A slot holds four bytes, so base's key for one character must not be longer: the constructor
  // copies it whole.
  std::array<std::array<unsigned char, 4>, 256> binary{};
  std::array<unsigned char, 256> binaryLen{};
  std::array<unsigned char, 256> upper{};

  ByteTables() {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const std::string text = base::cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
      const std::string bin = base::binaryKey(text);
      binaryLen[byte] = static_cast<unsigned char>(bin.size());
      std::memcpy(binary[byte].data(), bin.data(), bin.size());
      const char32_t up = base::upper(base::cp1251CodePoint(byte));
      const auto upByte = base::cp1251Byte(up);
      // Every capital of a Windows-1251 letter is one too; U+FFFD stays itself.
      upper[byte] = upByte ? *upByte : byte;
    }
  }
};

const ByteTables& tables() {
  static const ByteTables t;
  return t;
}

}  // namespace

std::string_view trimmedField(const std::uint8_t* p, std::size_t width) {
  const char* text = reinterpret_cast<const char*>(p);
  // The end is cut first and then bounds the start, so an all-blank field gives an empty view. The
  // six bytes ' ', 'a', 'b', ' ', NUL, NUL leave end = 3 and begin = 1, which is "ab". The view
  // points into the record and must not outlive it.
  std::size_t end = width, begin = 0;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  while (begin < end && text[begin] == ' ') ++begin;
  return {text + begin, end - begin};
}

void appendBinaryKeyOfBytes(std::string& out, std::string_view cp1251) {
  const ByteTables& t = tables();
  for (const char c : cp1251) {
    const auto b = static_cast<unsigned char>(c);
    // Adds to what `out` already holds, so a caller can put other key parts in front.
    out.append(reinterpret_cast<const char*>(t.binary[b].data()), t.binaryLen[b]);
  }
}

void upperBytes(std::string_view cp1251, std::string& out) {
  const ByteTables& t = tables();
  out.resize(cp1251.size());
  for (std::size_t i = 0; i < cp1251.size(); ++i)
    out[i] = static_cast<char>(t.upper[static_cast<unsigned char>(cp1251[i])]);
}

bool bytesOf(std::string_view utf8, std::string& out) {
  out.clear();
  // ASCII has the same bytes in both encodings, so such text is copied without decoding.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(utf8);
    return true;
  }
  const std::u32string cps = base::toU32(utf8);
  if (base::fromU32(cps) != utf8) return false;  // invalid bytes are no character
  for (const char32_t c : cps) {
    if (c == 0xFFFD) {
      out.push_back(static_cast<char>(kNoCharacter));
    } else if (const auto b = base::cp1251Byte(c)) {
      out.push_back(static_cast<char>(*b));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace goods

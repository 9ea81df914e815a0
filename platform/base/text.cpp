#include "platform/base/text.h"

#include <algorithm>

#include "platform/base/cp1251.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one character at s[i]; advances i. An invalid byte yields U+FFFD and is
// consumed alone, so the text after it is still read.
char32_t decodeOne(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

// Byte offset of the character with index `n` (0-based); size() when past the end.
std::size_t offsetOf(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    decodeOne(s, i);
    --n;
  }
  return i;
}

// Classes of the list order, lowest first.
enum Klass : int { kBlank = 0, kPunct = 1, kDigit = 2, kLatin = 3, kCyrillic = 4 };

// The Russian alphabet in order, Ё after Е.
constexpr char32_t kRussian[] = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

// Primary collation key of one character: class and rank, letter case folded.
std::uint64_t primaryKey(char32_t c) {
  const char32_t l = lower(c);
  auto key = [](int klass, std::uint32_t rank) { return (static_cast<std::uint64_t>(klass) << 32) | rank; };
  if (l == U' ') return key(kBlank, 0);
  if (l >= U'0' && l <= U'9') return key(kDigit, l);
  if (l >= U'a' && l <= U'z') return key(kLatin, l);
  if ((l >= 0x0430 && l <= 0x045F) || l == 0x0491) {
    for (std::uint32_t k = 0; k < std::size(kRussian) - 1; ++k)
      if (kRussian[k] == l) return key(kCyrillic, k);
    return key(kCyrillic, 0x1000 + l);  // other Cyrillic letters after я
  }
  return key(kPunct, l);
}

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

std::u32string toU32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(decodeOne(utf8, i));
  return out;
}

std::string fromU32(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

std::size_t charCount(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) decodeOne(utf8, i);
  return n;
}

std::string left(std::string_view s, std::size_t n) { return std::string(s.substr(0, offsetOf(s, n))); }

std::string mid(std::string_view s, std::size_t start1, long n) {
  if (start1 < 1) start1 = 1;
  const std::size_t b = offsetOf(s, start1 - 1);
  if (n < 0) return std::string(s.substr(b));
  const std::size_t e = b + offsetOf(s.substr(b), static_cast<std::size_t>(n));
  return std::string(s.substr(b, e - b));
}

std::string right(std::string_view s, std::size_t n) {
  const std::size_t count = charCount(s);
  if (n >= count) return std::string(s);
  return std::string(s.substr(offsetOf(s, count - n)));
}

std::string fitWidth(std::string_view s, std::size_t n) {
  std::string out = left(s, n);
  const std::size_t c = charCount(out);
  if (c < n) out.append(n - c, ' ');
  return out;
}

std::string padRight(std::string_view s, std::size_t n) {
  std::string out(s);
  const std::size_t c = charCount(s);
  if (c < n) out.append(n - c, ' ');
  return out;
}

std::string padLeft(std::string_view s, std::size_t n) {
  const std::size_t c = charCount(s);
  std::string out;
  if (c < n) out.assign(n - c, ' ');
  out.append(s);
  return out;
}

std::string ltrim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

char32_t upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;  // а..я
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;  // ѐ..џ, ё included
  if (c == 0x0491) return 0x0490;
  return c;
}

char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c == 0x0490) return 0x0491;
  return c;
}

std::string ucase(std::string_view s) {
  std::u32string u = toU32(s);
  for (char32_t& c : u) c = upper(c);
  return fromU32(u);
}

std::string lcase(std::string_view s) {
  std::u32string u = toU32(s);
  for (char32_t& c : u) c = lower(c);
  return fromU32(u);
}

int compareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::uint64_t ka = primaryKey(decodeOne(a, i));
    const std::uint64_t kb = primaryKey(decodeOne(b, j));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool equalNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

int collate(std::string_view a, std::string_view b) {
  if (const int c = compareNoCase(a, b); c != 0) return c;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = decodeOne(a, i);
    const char32_t cb = decodeOne(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Same characters apart from invalid bytes: fall back to the bytes for a total order.
  return sign(static_cast<long long>(a.compare(b)));
}

int compareBinary(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  auto weight = [](char32_t c) -> std::uint32_t {
    const auto byte = cp1251Byte(c);
    return byte ? *byte : 0x100 + c;
  };
  while (i < a.size() && j < b.size()) {
    const std::uint32_t wa = weight(decodeOne(a, i));
    const std::uint32_t wb = weight(decodeOne(b, j));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace base

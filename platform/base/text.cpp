#include "platform/base/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/base/cp1251.h"
#include "platform/base/lines.h"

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

// Moves i past one character as decodeOne does, quickly for one- and two-byte ones.
inline void skipOne(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
  } else if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
    i += 2;
  } else {
    decodeOne(s, i);
  }
}

// Byte offset of the character with index `n` (0-based); size() when past the end.
std::size_t offsetOf(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    skipOne(s, i);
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
  for (std::size_t i = 0; i < utf8.size(); ++n) skipOne(utf8, i);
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
  std::size_t i = 0, c = 0;
  for (; c < n && i < s.size(); ++c) skipOne(s, i);
  std::string out;
  out.reserve(i + (n - c));
  out.append(s.substr(0, i));
  out.append(n - c, ' ');
  return out;
}

std::string fitWidthRight(std::string_view s, std::size_t n) {
  if (charCount(s) >= n) return left(s, n);
  return padLeft(s, n);
}

std::string figureColumn(std::string_view s, std::size_t n) {
  const std::size_t count = charCount(s);
  if (count < n) return padLeft(s, n);
  static constexpr std::string_view kCut = "\u2026";
  if (n < 2) return std::string(kCut.substr(0, n == 0 ? 0 : kCut.size()));
  // What is kept does not end in a decimal mark or a group blank: the mark follows the
  // last digit kept.
  std::string kept = left(s, n - 2);
  while (!kept.empty() && (kept.back() == '.' || kept.back() == ',' || kept.back() == ' ')) kept.pop_back();
  std::string out = padLeft(kept, n - 1);
  out += kCut;
  return out;
}

std::string fittedFigure(std::string_view s, const std::function<bool(std::string_view)>& fits) {
  if (fits(s)) return std::string(s);
  static constexpr std::string_view kCut = "\u2026";
  for (std::size_t n = charCount(s); n-- > 0;) {
    std::string kept = left(s, n);
    while (!kept.empty() && (kept.back() == '.' || kept.back() == ',' || kept.back() == ' ')) kept.pop_back();
    if (kept.empty()) break;
    kept += kCut;
    if (fits(kept)) return kept;
  }
  return std::string(kCut);
}

void appendFigure(std::string& line, std::string_view s, std::size_t n) { appendFigure(line, 0, s, n); }

void appendFigure(std::string& text, std::size_t lineStart, std::string_view s, std::size_t n) {
  const std::size_t count = charCount(s);
  if (count >= n) {
    // The line's own characters after its last non-blank; none before the line's start.
    std::size_t kept = text.size();
    while (kept > lineStart && text[kept - 1] == ' ') --kept;
    const bool holds = kept > lineStart;  // false for a line of blanks only
    const std::size_t blanks = text.size() - kept;
    // One blank parts the figure from what the line holds before it.
    if (count + (holds ? 1 : 0) <= n + blanks) {
      // The blanks the line ends with make room for the figure: it ends the line
      // right-aligned in the column and those blanks.
      text.resize(kept);
      text.append(n + blanks - count, ' ');
      text += s;
      return;
    }
    text += figureColumn(s, n);
    return;
  }
  // A figure that fits its column, right-aligned in it, written in place.
  text.append(n - count, ' ');
  text += s;
}

void TextLines::fitFigure(std::size_t figureStart, std::size_t n) {
  const std::string_view s = std::string_view(text_).substr(figureStart);
  // Most figures are digits and a separator, a byte a character, shorter than their
  // column: the blanks before them put in front of them without counting characters.
  if (s.size() < n && std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    const std::size_t bytes = s.size(), pad = n - bytes;
    text_.append(pad, ' ');
    char* const figure = text_.data() + figureStart;
    std::memmove(figure + pad, figure, bytes);
    std::memset(figure, ' ', pad);
    return;
  }
  const std::size_t count = charCount(s);
  if (count < n) {
    // Fits its column: the blanks before it put in front of it.
    text_.insert(figureStart, n - count, ' ');
    return;
  }
  const std::string figure(s);
  text_.resize(figureStart);
  appendFigure(text_, lineStart(), figure, n);
}

std::string framedFigure(std::string_view s, std::size_t n) {
  if (charCount(s) <= n) return padLeft(s, n);
  if (n == 0) return std::string();
  // The figure column one wider, the bar standing for the blank it begins with.
  return figureColumn(s, n + 1).substr(1);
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

std::string_view trimView(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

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

namespace {

// Bytes of one character's primary weight in a collation key. Every code starts
// with a byte that tells its class and rank, is followed by a fixed number of bytes
// for that byte, and compares as bytes in the order of primaryKey; 0x00 (the end of
// the primary weights) is below every code.
constexpr unsigned char kKeyEnd = 0x00, kKeyBlank = 0x01, kKeyPunctAscii = 0x02, kKeyPunctWide = 0x82,
                        kKeyDigit = 0x83, kKeyLatin = 0x8D, kKeyRussian = 0xA7, kKeyCyrillicOther = 0xC8;
static_assert(kKeyPunctAscii + 0x7F < kKeyPunctWide && kKeyLatin + 25 < kKeyRussian &&
              kKeyRussian + 32 < kKeyCyrillicOther);

// Writes the code of primary weight of lower-case character l at p; returns the end.
constexpr unsigned char* putPrimary(unsigned char* p, char32_t l) {
  if (l == U' ') {
    *p++ = kKeyBlank;
  } else if (l >= U'0' && l <= U'9') {
    *p++ = static_cast<unsigned char>(kKeyDigit + (l - U'0'));
  } else if (l >= U'a' && l <= U'z') {
    *p++ = static_cast<unsigned char>(kKeyLatin + (l - U'a'));
  } else if (l >= 0x0430 && l <= 0x044F) {
    *p++ = static_cast<unsigned char>(kKeyRussian + (l - 0x0430) + (l >= 0x0436 ? 1 : 0));  // ё sits between е and ж
  } else if (l == 0x0451) {
    *p++ = kKeyRussian + 6;
  } else if ((l >= 0x0450 && l <= 0x045F) || l == 0x0491) {
    *p++ = kKeyCyrillicOther;  // other Cyrillic letters after я, by code point
    *p++ = static_cast<unsigned char>(l >> 8);
    *p++ = static_cast<unsigned char>(l & 0xFF);
  } else if (l < 0x80) {
    *p++ = static_cast<unsigned char>(kKeyPunctAscii + l);
  } else {
    *p++ = kKeyPunctWide;
    *p++ = static_cast<unsigned char>((l >> 16) & 0xFF);
    *p++ = static_cast<unsigned char>((l >> 8) & 0xFF);
    *p++ = static_cast<unsigned char>(l & 0xFF);
  }
  return p;
}

// The primary code and the capital-letter mark of each ASCII character.
struct AsciiKeys {
  unsigned char code[128];
  bool capital[128];
  constexpr AsciiKeys() : code{}, capital{} {
    for (char32_t c = 0; c < 128; ++c) {
      const char32_t l = (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
      capital[c] = l != c;
      unsigned char buf[4]{};
      putPrimary(buf, l);
      code[c] = buf[0];
    }
  }
};
constexpr AsciiKeys kAscii;

// The same for the characters U+0400..U+047F (two bytes, led by 0xD0 or 0xD1): the
// Cyrillic letters of the lists.
struct CyrillicKeys {
  unsigned char code[128][4];
  unsigned char len[128];
  bool capital[128];
  constexpr CyrillicKeys() : code{}, len{}, capital{} {
    for (char32_t k = 0; k < 128; ++k) {
      const char32_t c = 0x0400 + k;
      char32_t l = c;
      if (c >= 0x0410 && c <= 0x042F) l = c + 0x20;
      if (c >= 0x0400 && c <= 0x040F) l = c + 0x50;
      capital[k] = l != c;
      unsigned char* const end = putPrimary(code[k], l);
      len[k] = static_cast<unsigned char>(end - code[k]);
    }
  }
};
constexpr CyrillicKeys kCyrillicKeys;

}  // namespace

// The key: the primary weights and their end mark; then one bit a character, the
// first character in the highest bit, 0 for a capital letter and 1 otherwise (two
// texts of equal primary weights have as many characters, and where their code
// points first differ one has the capital, whose code point is the smaller); then,
// only for a text with U+FFFD in it (where invalid bytes may hide behind equal code
// points), the text's own bytes.
void appendCollationKey(std::string& out, std::string_view s) {
  // Made in a buffer kept for the next key, then appended: at most 4 bytes of primary
  // code per byte of text (an invalid byte: U+FFFD), the end mark and the case bits.
  thread_local std::vector<unsigned char> scratch;
  const std::size_t room = 4 * s.size() + 1 + (s.size() + 7) / 8;
  if (scratch.size() < room) scratch.resize(std::max(room, std::size_t{256}));
  unsigned char* const first = scratch.data();
  unsigned char* p = first;
  // The case bits are gathered on the side, one byte for 8 characters.
  unsigned char bitsLocal[64];
  std::string bitsHeap;
  unsigned char* bits = bitsLocal;
  if ((s.size() + 7) / 8 > sizeof bitsLocal) {
    bitsHeap.resize((s.size() + 7) / 8);
    bits = reinterpret_cast<unsigned char*>(bitsHeap.data());
  }
  std::size_t nbytes = 0;
  unsigned acc = 0;
  int nbits = 0;
  bool replacement = false;
  const auto* const text = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = text[i];
    bool capital;
    if (b < 0x80) {
      *p++ = kAscii.code[b];
      capital = kAscii.capital[b];
      ++i;
    } else if ((b == 0xD0 || b == 0xD1) && i + 1 < s.size() && (text[i + 1] & 0xC0) == 0x80) {
      const unsigned k = ((b & 1u) << 6) | (text[i + 1] & 0x3Fu);
      for (unsigned j = 0; j < kCyrillicKeys.len[k]; ++j) *p++ = kCyrillicKeys.code[k][j];
      capital = kCyrillicKeys.capital[k];
      i += 2;
    } else {
      const char32_t c = decodeOne(s, i);
      if (c == kReplacement) replacement = true;
      const char32_t l = lower(c);
      p = putPrimary(p, l);
      capital = l != c;
    }
    acc = (acc << 1) | (capital ? 0u : 1u);
    if (++nbits == 8) {
      bits[nbytes++] = static_cast<unsigned char>(acc);
      acc = 0;
      nbits = 0;
    }
  }
  if (nbits > 0) bits[nbytes++] = static_cast<unsigned char>(acc << (8 - nbits));
  *p++ = kKeyEnd;
  if (nbytes > 0) std::memcpy(p, bits, nbytes);
  p += nbytes;
  out.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(p - first));
  if (replacement) out.append(s);
}

std::string collationKey(std::string_view s) {
  std::string out;
  appendCollationKey(out, s);
  return out;
}

namespace {

// The key parts of each Windows-1251 byte, worked out once from its character: the
// code of its primary weight, whether it is a capital letter, and its places in the
// code-point and binary orders.
struct Keys1251 {
  unsigned char code[256][4];
  unsigned char len[256];
  bool capital[256];
  unsigned char codePointRank[256];
  unsigned char binaryRank[256];
  Keys1251() {
    std::array<std::pair<char32_t, unsigned>, 256> byCodePoint{}, byWeight{};
    for (unsigned b = 0; b < 256; ++b) {
      const char32_t c = cp1251CodePoint(static_cast<unsigned char>(b));
      const char32_t l = lower(c);
      len[b] = static_cast<unsigned char>(putPrimary(code[b], l) - code[b]);
      capital[b] = l != c;
      byCodePoint[b] = {c, b};
      // compareBinary weighs a character by its Windows-1251 byte; one without a byte
      // (U+FFFD, of the one byte without a character) above every byte.
      const auto back = cp1251Byte(c);
      byWeight[b] = {back ? *back : 0x100 + c, b};
    }
    std::sort(byCodePoint.begin(), byCodePoint.end());
    std::sort(byWeight.begin(), byWeight.end());
    for (unsigned k = 0; k < 256; ++k) {
      codePointRank[byCodePoint[k].second] = static_cast<unsigned char>(k);
      binaryRank[byWeight[k].second] = static_cast<unsigned char>(k);
    }
  }
};
const Keys1251& keys1251() {
  static const Keys1251 k;
  return k;
}

constexpr unsigned char kNoCharacter1251 = 0x98;  // decodes to U+FFFD

template <unsigned char (Keys1251::*Rank)[256]>
void appendRanked(std::string& out, std::string_view bytes) {
  const unsigned char* rank = keys1251().*Rank;
  const std::size_t at = out.size();
  out.resize(at + bytes.size());
  char* p = out.data() + at;
  for (const char c : bytes) *p++ = static_cast<char>(rank[static_cast<unsigned char>(c)]);
}

}  // namespace

void appendCollationKey1251(std::string& out, std::string_view bytes) {
  // A text with the byte of no character: its key ends in the decoded text's bytes.
  if (bytes.find(static_cast<char>(kNoCharacter1251)) != std::string_view::npos) {
    appendCollationKey(out, cp1251ToUtf8(bytes));
    return;
  }
  const Keys1251& k = keys1251();
  // The primary codes (at most 4 bytes a character), the end mark and one bit a
  // character, as appendCollationKey writes them, in one pass over the text: the bits
  // gathered past the room of the primary codes, moved behind the end mark once the
  // codes are written.
  const std::size_t at = out.size();
  const std::size_t bitBytes = (bytes.size() + 7) / 8;
  out.resize(at + 4 * bytes.size() + 1 + bitBytes + 8);
  auto* const first = reinterpret_cast<unsigned char*>(out.data() + at);
  unsigned char* p = first;
  unsigned char* const bitsAt = first + 4 * bytes.size() + 1;
  unsigned char* bits = bitsAt;
  unsigned acc = 0;
  int nbits = 0;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(p, k.code[b], 4);
    p += k.len[b];
    acc = (acc << 1) | (k.capital[b] ? 0u : 1u);
    if (++nbits == 8) {
      *bits++ = static_cast<unsigned char>(acc);
      acc = 0;
      nbits = 0;
    }
  }
  if (nbits > 0) *bits++ = static_cast<unsigned char>(acc << (8 - nbits));
  *p++ = kKeyEnd;
  // Moved 8 bytes at a time towards the front (each 8 read before they are written, the
  // last 8 reaching into the room's spare end).
  for (std::size_t i = 0; i < bitBytes; i += 8) {
    unsigned char eight[8];
    std::memcpy(eight, bitsAt + i, 8);
    std::memcpy(p + i, eight, 8);
  }
  p += bitBytes;
  out.resize(at + static_cast<std::size_t>(p - first));
}

void appendCodePointKey1251(std::string& out, std::string_view bytes) {
  appendRanked<&Keys1251::codePointRank>(out, bytes);
}
void appendBinaryKey1251(std::string& out, std::string_view bytes) { appendRanked<&Keys1251::binaryRank>(out, bytes); }
unsigned char codePointRank1251(unsigned char b) { return keys1251().codePointRank[b]; }
unsigned char binaryRank1251(unsigned char b) { return keys1251().binaryRank[b]; }

namespace {

// A key to sort: its bytes, its place in the input, and 8 of its bytes from the
// depth being sorted (zeros past the end) as a number.
struct KeyRef {
  std::uint64_t head;
  const unsigned char* p;
  std::uint32_t len, pos;
};

void setHead(KeyRef& k, std::size_t depth) {
  std::uint64_t h = 0;
  if (depth + 8 <= k.len) {
    for (std::size_t i = depth; i < depth + 8; ++i) h = (h << 8) | k.p[i];
  } else {
    for (std::size_t i = depth; i < depth + 8; ++i) h = (h << 8) | (i < k.len ? k.p[i] : 0u);
  }
  k.head = h;
}

// Sorts keys whose bytes before `depth` are equal, 8 bytes at a time: by the number
// of the next 8 bytes, then each run of equal numbers by the 8 after, and so on;
// keys that end within equal bytes go shortest first, equal keys in input order.
// Most comparisons are then comparisons of numbers in one compact array.
// Keys from this many on are put in the order of their numbers by their bytes (a radix
// sort, no comparisons); fewer by comparisons.
constexpr std::size_t kRadixFrom = 256;

// Puts a[0..n) in the order of their numbers: one count of each of the 8 bytes, then one
// stable pass for each byte that tells the keys apart, the lowest first.
void orderByHead(KeyRef* a, std::size_t n) {
  if (n < kRadixFrom) {
    std::sort(a, a + n, [](const KeyRef& x, const KeyRef& y) { return x.head < y.head; });
    return;
  }
  std::vector<std::array<std::uint32_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (std::size_t k = 0; k < n; ++k)
    for (unsigned b = 0; b < 8; ++b) ++counts[b][(a[k].head >> (8 * b)) & 0xFF];
  std::vector<KeyRef> other(n);
  KeyRef* from = a;
  KeyRef* to = other.data();
  for (unsigned b = 0; b < 8; ++b) {
    std::array<std::uint32_t, 256>& c = counts[b];
    // A byte every key has alike orders nothing.
    if (c[(from[0].head >> (8 * b)) & 0xFF] == n) continue;
    std::uint32_t at = 0;
    for (std::uint32_t& x : c) at += std::exchange(x, at);
    for (std::size_t k = 0; k < n; ++k) to[c[(from[k].head >> (8 * b)) & 0xFF]++] = from[k];
    std::swap(from, to);
  }
  if (from != a) std::copy(from, from + n, a);
}

// Keys lie wherever their caller made them: each one's bytes are asked for from memory
// a few keys ahead of their use.
constexpr std::size_t kFetchAhead = 8;

void sortByHeads(KeyRef* a, std::size_t n, std::size_t depth) {
  for (std::size_t k = 0; k < n; ++k) {
    if (k + kFetchAhead < n) __builtin_prefetch(a[k + kFetchAhead].p + depth);
    setHead(a[k], depth);
  }
  orderByHead(a, n);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && a[j].head == a[i].head) ++j;
    if (j - i > 1) {
      bool longer = false;
      for (std::size_t k = i; k < j && !longer; ++k) longer = a[k].len > depth + 8;
      if (longer) {
        sortByHeads(a + i, j - i, depth + 8);
      } else {
        std::sort(a + i, a + j, [](const KeyRef& x, const KeyRef& y) {
          return x.len != y.len ? x.len < y.len : x.pos < y.pos;
        });
      }
    }
    i = j;
  }
}

std::vector<std::uint32_t> orderOfRefs(std::vector<KeyRef>& refs) {
  if (refs.empty()) return {};
  // The bytes every key begins with tell no key from another: start after them.
  std::size_t common = refs[0].len;
  for (std::size_t at = 0; at < refs.size(); ++at) {
    const KeyRef& k = refs[at];
    if (at + kFetchAhead < refs.size()) __builtin_prefetch(refs[at + kFetchAhead].p);
    const std::size_t n = std::min<std::size_t>(common, k.len);
    std::size_t i = 0;
    while (i < n && k.p[i] == refs[0].p[i]) ++i;
    common = i;
    if (common == 0) break;
  }
  sortByHeads(refs.data(), refs.size(), common);
  std::vector<std::uint32_t> order;
  order.reserve(refs.size());
  for (const KeyRef& k : refs) order.push_back(k.pos);
  return order;
}

// The keys of one sort side by side, in a buffer each thread keeps for its next sort
// (a list refilled again and again then touches no fresh memory); a buffer grown
// past 32 MB by an unusually long list is given back.
template <class Text>
std::vector<std::uint32_t> orderOf(std::span<const Text> texts) {
  thread_local std::string arena;
  thread_local std::vector<std::size_t> ends;
  arena.clear();
  ends.clear();
  ends.reserve(texts.size());
  for (const Text& t : texts) {
    appendCollationKey(arena, t);
    ends.push_back(arena.size());
  }
  const auto* base = reinterpret_cast<const unsigned char*>(arena.data());
  std::vector<KeyRef> refs;
  refs.reserve(texts.size());
  std::size_t begin = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    refs.push_back({0, base + begin, static_cast<std::uint32_t>(ends[k] - begin), static_cast<std::uint32_t>(k)});
    begin = ends[k];
  }
  std::vector<std::uint32_t> order = orderOfRefs(refs);
  constexpr std::size_t kKeep = std::size_t{32} << 20;
  if (arena.capacity() > kKeep) std::string().swap(arena);
  if (ends.capacity() * sizeof(std::size_t) > kKeep) std::vector<std::size_t>().swap(ends);
  return order;
}

}  // namespace

std::vector<std::uint32_t> keyOrder(std::span<const std::string_view> keys) {
  std::vector<KeyRef> refs;
  refs.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k)
    refs.push_back({0, reinterpret_cast<const unsigned char*>(keys[k].data()), static_cast<std::uint32_t>(keys[k].size()),
                    static_cast<std::uint32_t>(k)});
  return orderOfRefs(refs);
}

std::vector<std::uint32_t> collationOrder(std::span<const std::string> texts) { return orderOf(texts); }
std::vector<std::uint32_t> collationOrder(std::span<const std::string_view> texts) { return orderOf(texts); }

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

// A weight below 0xFF is its own byte; the others are 0xFF and three bytes of the
// weight less 0xFF, so that every code compares as bytes in the order of weights.
void appendBinaryKey(std::string& out, std::string_view s) {
  // The weights of U+0400..U+047F, the characters led by the bytes 0xD0 and 0xD1.
  static const std::array<std::uint32_t, 128> kCyrillicWeights = [] {
    std::array<std::uint32_t, 128> w{};
    for (char32_t k = 0; k < 128; ++k) {
      const auto byte = cp1251Byte(0x0400 + k);
      w[k] = byte ? *byte : 0x100 + 0x0400 + static_cast<std::uint32_t>(k);
    }
    return w;
  }();
  // Made in a buffer kept for the next key (at most 4 bytes a byte of text), then appended.
  thread_local std::vector<unsigned char> scratch;
  if (scratch.size() < 4 * s.size()) scratch.resize(std::max(4 * s.size(), std::size_t{256}));
  unsigned char* const first = scratch.data();
  unsigned char* p = first;
  const auto* const text = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = text[i];
    std::uint32_t w;
    if (b < 0x80) {
      w = b;
      ++i;
    } else if ((b == 0xD0 || b == 0xD1) && i + 1 < s.size() && (text[i + 1] & 0xC0) == 0x80) {
      w = kCyrillicWeights[((b & 1u) << 6) | (text[i + 1] & 0x3Fu)];
      i += 2;
    } else {
      const char32_t c = decodeOne(s, i);
      const auto byte = cp1251Byte(c);
      w = byte ? *byte : 0x100 + static_cast<std::uint32_t>(c);
    }
    if (w < 0xFF) {
      *p++ = static_cast<unsigned char>(w);
    } else {
      const std::uint32_t v = w - 0xFF;
      *p++ = 0xFF;
      *p++ = static_cast<unsigned char>((v >> 16) & 0xFF);
      *p++ = static_cast<unsigned char>((v >> 8) & 0xFF);
      *p++ = static_cast<unsigned char>(v & 0xFF);
    }
  }
  out.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(p - first));
}

std::string binaryKey(std::string_view s) {
  std::string out;
  appendBinaryKey(out, s);
  return out;
}

}  // namespace base

namespace base {
namespace {

// A character's place in the range order: its Windows-1251 code, or above every
// byte for a character without one (so it falls in no range of storable letters).
std::uint32_t rangeCode(char32_t c) {
  const auto b = cp1251Byte(c);
  return b ? *b : 0x100u + static_cast<std::uint32_t>(c);
}

// Matches one class "[…]" beginning at p[i] == '['; sets `end` past its "]". False
// from `valid` when the class is not closed.
bool matchClass(const std::u32string& p, std::size_t i, char32_t c, std::size_t& end, bool& valid) {
  std::size_t j = i + 1;
  bool negate = false;
  if (j < p.size() && p[j] == U'!') {
    negate = true;
    ++j;
  }
  bool hit = false;
  bool first = true;
  while (j < p.size() && (p[j] != U']' || first)) {
    first = false;
    const char32_t lo = p[j];
    if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
      const char32_t hi = p[j + 2];
      const std::uint32_t x = rangeCode(c);
      if (x >= rangeCode(lo) && x <= rangeCode(hi)) hit = true;
      j += 3;
    } else {
      if (c == lo) hit = true;
      ++j;
    }
  }
  if (j >= p.size()) {
    valid = false;
    return false;
  }
  end = j + 1;
  return hit != negate;
}

bool validPattern(const std::u32string& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != U'[') continue;
    std::size_t j = i + 1;
    if (j < p.size() && p[j] == U'!') ++j;
    if (j < p.size()) ++j;  // the first character of a class may be "]"
    while (j < p.size() && p[j] != U']') ++j;
    if (j >= p.size()) return false;
    i = j;
  }
  return true;
}

}  // namespace

bool like(std::string_view text, std::string_view pattern) {
  const std::u32string t = toU32(text);
  const std::u32string p = toU32(pattern);
  if (!validPattern(p)) return false;
  // Iterative match with one backtrack point for the last "*" seen.
  std::size_t ti = 0, pi = 0;
  std::size_t starP = std::u32string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size()) {
      const char32_t pc = p[pi];
      if (pc == U'*') {
        starP = pi++;
        starT = ti;
        continue;
      }
      bool ok = false;
      std::size_t next = pi + 1;
      if (pc == U'?') {
        ok = true;
      } else if (pc == U'#') {
        ok = t[ti] >= U'0' && t[ti] <= U'9';
      } else if (pc == U'[') {
        bool valid = true;
        ok = matchClass(p, pi, t[ti], next, valid);
        if (!valid) return false;
      } else {
        ok = pc == t[ti];
      }
      if (ok) {
        pi = next;
        ++ti;
        continue;
      }
    }
    if (starP == std::u32string::npos) return false;
    pi = starP + 1;
    ti = ++starT;
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace base

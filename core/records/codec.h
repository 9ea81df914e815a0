#pragma once
// The scalar types of the data files and their byte codecs.
//
// Every record file of the system is packed: fields follow each other with no
// gaps and every number is little-endian, so a field is read and written at its
// explicit byte offset, never through the layout of a C++ struct.
//
//   i16, i32      two's complement integers (2 and 4 bytes)
//   f32, f64      IEEE single and double precision
//   Cy            money: a signed 64-bit integer holding the value times 10 000
//   VbDate        a double counting days since 30 December 1899, the fraction
//                 being the time of day; 0 means "no date"
//   Bool16        a 16-bit integer, -1 for true and 0 for false
//   text          exactly n bytes of Windows-1251, left-aligned, padded with blanks
//
// Texts. In memory a text field is UTF-8. Decoding gives the text with its
// trailing blanks and NUL bytes removed (the right end only; leading blanks typed
// by the user stay). A reader that needs the stored width pads again with
// base::padRight(text, width). Encoding converts to Windows-1251 (characters with
// no Windows-1251 form become '?': input is checked where it is typed), cuts at the
// width (one byte per character, so only whole characters are cut) and pads with
// blanks. A text whose stored bytes already decode to the value in memory is left
// exactly as stored, so reading a record and writing it back changes no byte, and
// an untouched text of a record never written keeps its NUL bytes (the "first byte
// 0" tests of the readers rely on that).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace rec {

// ---------------------------------------------------------------------------
// Little-endian loads and stores at any alignment.

inline std::uint16_t getU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t getU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t getU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(getU32(p)) | (static_cast<std::uint64_t>(getU32(p + 4)) << 32);
}
inline void putU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putU64(std::uint8_t* p, std::uint64_t v) {
  putU32(p, static_cast<std::uint32_t>(v));
  putU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

inline std::int16_t getI16(const std::uint8_t* p) { return static_cast<std::int16_t>(getU16(p)); }
inline std::int32_t getI32(const std::uint8_t* p) { return static_cast<std::int32_t>(getU32(p)); }
inline std::int64_t getI64(const std::uint8_t* p) { return static_cast<std::int64_t>(getU64(p)); }
inline void putI16(std::uint8_t* p, std::int16_t v) { putU16(p, static_cast<std::uint16_t>(v)); }
inline void putI32(std::uint8_t* p, std::int32_t v) { putU32(p, static_cast<std::uint32_t>(v)); }
inline void putI64(std::uint8_t* p, std::int64_t v) { putU64(p, static_cast<std::uint64_t>(v)); }

inline float getF32(const std::uint8_t* p) {
  const std::uint32_t bits = getU32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline double getF64(const std::uint8_t* p) {
  const std::uint64_t bits = getU64(p);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
inline void putF32(std::uint8_t* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putU32(p, bits);
}
inline void putF64(std::uint8_t* p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  putU64(p, bits);
}

// ---------------------------------------------------------------------------
// Money.

struct Cy {
  static constexpr std::int64_t kScale = 10000;
  std::int64_t ticks = 0;  // the value times 10 000

  static constexpr Cy fromTicks(std::int64_t t) { return Cy{t}; }
  // The value rounded to four decimals, halves to even (1.00005 → 1.0000,
  // 1.00015 → 1.0002). Throws base::VbError(6) "Overflow" when the value is not a
  // number or lies outside the range of the money type.
  static Cy fromDouble(double value);
  // As fromDouble, nullopt instead of the error.
  static std::optional<Cy> tryFromDouble(double value);
  // Whether tryFromDouble(value) gives an amount, told without rounding: the value times
  // 10 000 lies within the ticks' range. Rounding to whole ticks takes no value across
  // the ends of that range: a double of 2^52 or more is a whole number already.
  static constexpr bool holds(double value) {
    const double scaled = value * static_cast<double>(kScale);
    return scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0;
  }
  // The nearest double to the exact value.
  double toDouble() const;

  // Sums and differences are checked, since money values may come from a file (any
  // bits a damaged file holds): a result outside the money type throws
  // base::VbError(6) "Overflow" instead of wrapping.
  constexpr Cy operator-() const { return Cy{} - *this; }
  constexpr Cy& operator+=(Cy o) { return *this = *this + o; }
  constexpr Cy& operator-=(Cy o) { return *this = *this - o; }
  friend constexpr Cy operator+(Cy a, Cy b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.ticks, b.ticks, &r)) overflow();
    return Cy{r};
  }
  friend constexpr Cy operator-(Cy a, Cy b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.ticks, b.ticks, &r)) overflow();
    return Cy{r};
  }
  friend constexpr bool operator==(Cy, Cy) = default;
  friend constexpr auto operator<=>(Cy, Cy) = default;

 private:
  // Throws base::VbError(6) "Overflow".
  [[noreturn]] static void overflow();
};

// The exact product and quotient of two money values brought back to four decimals,
// halves to even (0.0001 × 0.5 → 0; 0.0003 × 0.5 → 0.0002; 1 ÷ 3 → 0.3333). Throws
// base::VbError(6) "Overflow" when the result leaves the money range and
// base::VbError(11) "Division by zero" for a quotient by 0.
Cy mulCy(Cy a, Cy b);
Cy divCy(Cy a, Cy b);

// Rounds a money value half up to n decimals, in whole ticks: halves go towards plus
// infinity (1.005 → 1.01, -0.005 → 0, -10.5 → -10 at n = 0), a value with no more
// than n decimals comes back as it is, across the whole money range. A result outside
// the money range gives 0.
Cy OkrugCy(Cy value, std::int16_t n);
namespace detail {
// t rounded half up to a whole number of units (unit > 0): t + unit/2 divided by unit,
// towards minus infinity, times unit. The caller sees that the result fits I.
template <class I>
constexpr I halfUpTo(I t, I unit) {
  const I shifted = t + unit / 2;
  I q = shifted / unit;
  if (shifted % unit < 0) q -= 1;
  return q * unit;
}
}  // namespace detail
// Half up to two decimals: the rounding of every sum in kopecks. An amount a kopeck and
// more away from the ends of the range is rounded here, in 64 bits, as OkrugCy rounds it.
inline Cy round2(Cy v) {
  constexpr std::int64_t kMax = 9223372036854775807;
  if (v.ticks < kMax - 100 && v.ticks > -kMax + 100) return Cy{detail::halfUpTo<std::int64_t>(v.ticks, 100)};
  return OkrugCy(v, 2);
}
// As round2 for a sum that is kept or shown, checked: where the rounding leaves the
// money range (round2 gives 0 for an amount so near its end), throws base::VbError(6)
// "Overflow".
Cy round2Checked(Cy v);
// A sum reckoned in double precision (the printouts' shares of VAT, prices without VAT)
// brought to money at four decimals, halves to even, then half up to two decimals;
// nullopt when the value is not a number or lies outside the money range.
std::optional<Cy> tryRound2(double v);
// As tryRound2; throws base::VbError(6) "Overflow" where that gives nothing.
Cy round2(double v);

// ---------------------------------------------------------------------------
// Dates: days since 30 December 1899 in a double; 0 = no date (see platform/base/date.h).
using VbDate = double;

// ---------------------------------------------------------------------------
// A 16-bit Boolean. Writers store only -1 (true) or 0 (false); the value read is
// kept as it was, so a record read and written back is unchanged, and a reader can
// test it the way its window does: as non-zero (if (b)) or as exactly -1 (isTrue()).
struct Bool16 {
  std::int16_t v = 0;

  constexpr Bool16() = default;
  constexpr Bool16(bool b) : v(b ? -1 : 0) {}  // NOLINT: set from a Boolean on purpose
  template <class T>
  Bool16(T) = delete;  // no silent integer-to-flag conversions; use fromRaw
  static constexpr Bool16 fromRaw(std::int16_t raw) {
    Bool16 b;
    b.v = raw;
    return b;
  }
  constexpr explicit operator bool() const { return v != 0; }
  constexpr bool isTrue() const { return v == -1; }
  friend constexpr bool operator==(Bool16, Bool16) = default;
};

// ---------------------------------------------------------------------------
// Texts (see the top of this file for the rules).

// The UTF-8 text of n bytes of Windows-1251 with trailing blanks and NULs removed.
// Bytes without a character decode to U+FFFD.
std::string getStr(const std::uint8_t* p, std::size_t n);
// Writes the text into n bytes: kept as stored when the stored bytes already decode
// to it, otherwise converted, cut at n and padded with blanks.
void putStr(std::uint8_t* p, std::size_t n, std::string_view utf8);

// Byte strings kept exactly as stored (the scrambled user names and passwords).
// getBytes gives all n bytes; putBytes leaves the stored bytes when they hold the
// same bytes up to trailing blanks and NULs, otherwise cuts at n and pads with blanks.
std::string getBytes(const std::uint8_t* p, std::size_t n);
void putBytes(std::uint8_t* p, std::size_t n, std::string_view bytes);

}  // namespace rec

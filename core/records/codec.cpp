#include "core/records/codec.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/records/money_overflow.h"
#include "core/records/money_text.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/decimal.h"

namespace rec {

namespace {

// Eight stored bytes as one word, in any order (the tests below look at every byte alike).
std::uint64_t word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool allAscii(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if ((word(p + i) & 0x8080808080808080u) != 0) return false;
  for (; i < n; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

// The length of the n stored bytes at `p` without their trailing blanks and NUL bytes,
// eight at a time from the end: a byte is a blank or a NUL when no bit but 0x20 is set.
std::size_t trimmedLength(const std::uint8_t* p, std::size_t n) {
  while (n >= 8 && (word(p + n - 8) & ~std::uint64_t{0x2020202020202020u}) == 0) n -= 8;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  return n;
}

bool allAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<Cy> Cy::tryFromDouble(double value) {
  if (!holds(value)) return std::nullopt;  // not a number, infinite or beyond the range
  // value * 10000 is rounded to a double first, then to a whole number of ticks
  // with halves to even (the default rounding mode of nearbyint).
  return Cy{static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(kScale)))};
}

std::string amountInPattern(Cy v, std::string_view pattern) {
  // The last few patterns taken apart are kept per thread.
  struct Kept {
    std::string pattern;
    std::optional<MoneyFormat> format;
  };
  thread_local Kept kept[8];
  thread_local std::size_t next = 0;
  for (const Kept& k : kept)
    if (k.format && k.pattern == pattern) return (*k.format)(v);
  Kept& k = kept[next];
  next = (next + 1) % std::size(kept);
  k.pattern.assign(pattern);
  k.format.emplace(pattern);
  return (*k.format)(v);
}

TypedCy cyFromText(std::string_view text) {
  const std::optional<base::DecimalDigits> d = base::parseDecimal(text);
  if (!d) return {};
  TypedCy out{true, std::nullopt};
  // The digits from the first significant one; ticks = digits × 10^shift.
  const std::string_view all = d->digits;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string_view::npos) {
    out.value = Cy{};
    return out;
  }
  const std::string_view digits = all.substr(first);
  const std::int64_t shift = d->exponent + 4;  // four decimals in a tick
  // Whole ticks and what is cut off below them.
  std::string_view whole = digits, cut;
  if (shift < 0) {
    const std::int64_t n = static_cast<std::int64_t>(digits.size()) + shift;
    whole = {};
    // n < 0: the first digit lies below a tenth of a tick, the value rounds to 0.
    if (n >= 0) {
      whole = digits.substr(0, static_cast<std::size_t>(n));
      cut = digits.substr(static_cast<std::size_t>(n));
    }
  }
  // 2^63 ticks: the largest magnitude (a negative value may reach it exactly).
  constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 63;
  const std::int64_t zeros = shift > 0 ? shift : 0;
  if (static_cast<std::int64_t>(whole.size()) + zeros > 20) return out;
  unsigned __int128 m = 0;
  for (char c : whole) m = m * 10 + static_cast<unsigned>(c - '0');
  for (std::int64_t i = 0; i < zeros; ++i) m *= 10;
  // Halves to even: above a half up, a half exactly up when the last kept digit is odd.
  if (!cut.empty()) {
    const bool moreThanHalf = cut[0] > '5' || (cut[0] == '5' && cut.find_first_not_of('0', 1) != std::string_view::npos);
    const bool half = cut[0] == '5' && !moreThanHalf;
    if (moreThanHalf || (half && (m & 1) != 0)) ++m;
  }
  if (m > kLimit || (m == kLimit && !d->negative)) return out;
  out.value = Cy{d->negative ? static_cast<std::int64_t>(-static_cast<__int128>(m)) : static_cast<std::int64_t>(m)};
  return out;
}

Cy Cy::fromDouble(double value) {
  if (auto c = tryFromDouble(value)) return *c;
  throw base::VbError(6);
}

double Cy::toDouble() const {
  constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (ticks > -kExact && ticks < kExact) return static_cast<double>(ticks) / static_cast<double>(kScale);
  return static_cast<double>(static_cast<long double>(ticks) / static_cast<long double>(kScale));
}

namespace {

// The one error of a sum, difference, product or quotient out of the money range.
const char kOutOfRange[] = "денежная сумма вне допустимого диапазона";

}  // namespace

void Cy::overflow() { throw MoneyOverflow(kOutOfRange); }

namespace {

// n / d rounded to the nearest whole number, halves to even (d > 0). Reckoned in 64 bits
// where the dividend fits them (the common case, and much the cheaper), in 128 otherwise:
// the same result either way.
template <class I>
I divHalfEven(I n, I d) {
  I q = n / d;
  I r = n % d;
  if (r < 0) {
    r += d;
    q -= 1;
  }
  // now n = q*d + r with 0 <= r < d
  const I twice = 2 * r;
  if (twice > d || (twice == d && (q & 1) != 0)) q += 1;
  return q;
}

Cy fromWide(__int128 t) {
  if (t > std::numeric_limits<std::int64_t>::max() || t < std::numeric_limits<std::int64_t>::min())
    throw MoneyOverflow(kOutOfRange);
  return Cy{static_cast<std::int64_t>(t)};
}

}  // namespace

Cy mulCy(Cy a, Cy b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a.ticks, b.ticks, &product)) return Cy{divHalfEven<std::int64_t>(product, Cy::kScale)};
  return fromWide(divHalfEven<__int128>(static_cast<__int128>(a.ticks) * b.ticks, Cy::kScale));
}

Cy divCy(Cy a, Cy b) {
  if (b.ticks == 0) throw base::VbError(11);
  __int128 n = static_cast<__int128>(a.ticks) * Cy::kScale;
  __int128 d = b.ticks;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return fromWide(divHalfEven<__int128>(n, d));
}

Cy OkrugCy(Cy value, std::int16_t n) {
  // Reckoned in whole ticks: the value rounded to n decimals is a whole number of
  // units of 10^(4-n) ticks, so an amount already in kopecks comes back as it is,
  // however large.
  if (n >= 4) return value;
  if (n < -20) return Cy{};  // a unit beyond the range rounds every amount to 0
  if (n >= 0) {
    // A unit of at most 10 000 ticks: an amount at least a unit away from the ends of
    // the range rounds within it, in 64 bits.
    constexpr std::int64_t kUnits[] = {10000, 1000, 100, 10};
    const std::int64_t unit = kUnits[n];
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (value.ticks < kMax - unit && value.ticks > -kMax + unit) return Cy{detail::halfUpTo(value.ticks, unit)};
  }
  __int128 unit = 1;
  for (int i = n; i < 4; ++i) unit *= 10;
  const __int128 r = detail::halfUpTo(static_cast<__int128>(value.ticks), unit);
  if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min()) return Cy{};
  return Cy{static_cast<std::int64_t>(r)};
}

Cy round2Checked(Cy v) {
  // An amount a kopeck and more away from the ends of the range rounds within it, and
  // to 0 only from within half a kopeck of 0: in 64 bits, by a constant.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (v.ticks < kMax - 100 && v.ticks > -kMax + 100) return Cy{detail::halfUpTo<std::int64_t>(v.ticks, 100)};
  const Cy r = round2(v);
  // Only an amount within half a kopeck of 0 rounds to 0 (-0.005 goes up to 0).
  if (r.ticks == 0 && (v.ticks >= 50 || v.ticks < -50)) throw MoneyOverflow();
  return r;
}

std::optional<Cy> tryRound2(double v) {
  const std::optional<Cy> c = Cy::tryFromDouble(v);
  if (!c) return std::nullopt;
  return OkrugCy(*c, 2);
}

Cy round2(double v) { return OkrugCy(Cy::fromDouble(v), 2); }

std::string getStr(const std::uint8_t* p, std::size_t n) {
  const std::size_t end = trimmedLength(p, n);
  if (allAscii(p, end)) return std::string(reinterpret_cast<const char*>(p), end);
  return base::cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(p), end));
}

void putStr(std::uint8_t* p, std::size_t n, std::string_view utf8) {
  if (getStr(p, n) == utf8) return;  // unchanged: keep the stored bytes
  std::string converted;
  std::string_view bytes = utf8;
  if (!allAscii(utf8)) {
    converted = base::utf8ToCp1251Lossy(utf8);
    bytes = converted;
  }
  const std::size_t len = bytes.size() < n ? bytes.size() : n;
  std::memcpy(p, bytes.data(), len);
  std::memset(p + len, ' ', n - len);
}

std::string getBytes(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

void putBytes(std::uint8_t* p, std::size_t n, std::string_view bytes) {
  // Unchanged up to trailing blanks and NULs: keep the stored bytes.
  const std::size_t stored = trimmedLength(p, n);
  std::size_t given = bytes.size();
  while (given > 0 && (bytes[given - 1] == ' ' || bytes[given - 1] == '\0')) --given;
  if (given == stored && std::memcmp(p, bytes.data(), given) == 0) return;
  const std::size_t len = bytes.size() < n ? bytes.size() : n;
  std::memcpy(p, bytes.data(), len);
  std::memset(p + len, ' ', n - len);
}

}  // namespace rec

#include "platform/base/number.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/base/error.h"
#include "platform/base/text.h"

namespace base {
namespace {

std::atomic<char> separator{0};

// The locale name the environment gives for numbers (LC_ALL, then LC_NUMERIC, then LANG).
std::string numericLocaleName() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return "C";
}

// Languages whose desktops write a decimal comma; used when the named locale is not
// installed on this machine and cannot be asked.
bool commaLanguage(std::string_view name) {
  static constexpr std::string_view kComma[] = {"ru", "uk", "be", "kk", "uz", "de", "fr", "es", "it", "pt", "pl",
                                                "cs", "sk", "bg", "sr", "hr", "sl", "ro", "hu", "fi", "sv", "nb",
                                                "nn", "no", "da", "nl", "tr", "el", "lt", "lv", "et"};
  const std::string_view lang = name.substr(0, name.find_first_of("_.@"));
  for (std::string_view c : kComma)
    if (lang == c) return true;
  return false;
}

char separatorFromEnvironment() {
  // Reads the desktop's numeric convention without touching the process locale.
  const std::string name = numericLocaleName();
  locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return commaLanguage(name) ? ',' : '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  const char sep = (radix != nullptr && std::strcmp(radix, ",") == 0) ? ',' : '.';
  freelocale(loc);
  return sep;
}

// A non-negative decimal number: digits with the decimal point after `point` of them
// (point may be negative or beyond the digits; missing digits are zeros).
struct Decimal {
  std::string digits;
  int point = 0;

  char at(long i) const { return i >= 0 && i < static_cast<long>(digits.size()) ? digits[i] : '0'; }
  bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// The magnitude of v with 15 significant digits, the precision the workstation shows,
// so that 2.675 counts as 2.675 and not as the binary value just below it.
Decimal toDecimal(double v) {
  Decimal d;
  v = std::fabs(v);
  if (v == 0 || !std::isfinite(v)) {
    d.digits = "0";
    d.point = 1;
    return d;
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  d.point = exp + 1;
  return d;
}

enum class Ties { AwayFromZero, ToEven };

// Rounds to `decimals` digits after the point; the result has exactly point + decimals
// digits (or none when that is negative).
Decimal roundDecimal(const Decimal& in, int decimals, Ties ties) {
  Decimal d = in;
  const long keep = static_cast<long>(d.point) + decimals;
  if (keep < 0) {
    d.digits.clear();
    return d;
  }
  const char next = d.at(keep);
  bool up = false;
  if (next > '5') {
    up = true;
  } else if (next == '5') {
    bool rest = false;
    for (long i = keep + 1; i < static_cast<long>(d.digits.size()); ++i) rest = rest || d.digits[i] != '0';
    up = ties == Ties::AwayFromZero || rest || ((d.at(keep - 1) - '0') % 2 == 1);
  }
  d.digits.resize(static_cast<std::size_t>(keep), '0');
  if (up) {
    long i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[i] == '9') {
        d.digits[i] = '0';
      } else {
        ++d.digits[i];
        break;
      }
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  return d;
}

double toDouble(const Decimal& d, bool negative) {
  std::string s = d.digits.empty() ? "0" : d.digits;
  s += "e" + std::to_string(d.point - static_cast<int>(d.digits.size()));
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return negative ? -v : v;
}

// One section of a number pattern, taken apart.
struct Pattern {
  std::string prefix, suffix;
  int intZeros = 0;      // forced integer digits
  bool group = false;    // thousands grouping
  int scale = 0;         // commas right before the point: each divides by 1000
  bool point = false;
  int fracZeros = 0;     // forced decimals
  int fracMax = 0;       // all decimal placeholders
  bool percent = false;
  bool hasDigits = false;
};

Pattern parsePattern(std::string_view p) {
  Pattern pat;
  enum { Prefix, Int, Frac, Suffix } where = Prefix;
  int pendingCommas = 0;
  auto literal = [&](std::string_view s) {
    if (where == Prefix) pat.prefix += s;
    else {
      where = Suffix;
      pat.suffix += s;
    }
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '"') {
      const std::size_t e = p.find('"', i + 1);
      literal(p.substr(i + 1, (e == std::string_view::npos ? p.size() : e) - i - 1));
      i = e == std::string_view::npos ? p.size() : e;
    } else if (c == '\\' && i + 1 < p.size()) {
      literal(p.substr(++i, 1));
    } else if ((c == '0' || c == '#') && (where == Prefix || where == Int)) {
      where = Int;
      pat.hasDigits = true;
      if (pendingCommas > 0) pat.group = true;
      pendingCommas = 0;
      if (c == '0') ++pat.intZeros;
    } else if (c == ',' && where == Int) {
      ++pendingCommas;
    } else if (c == '.' && (where == Prefix || where == Int)) {
      where = Frac;
      pat.point = true;
      pat.scale += pendingCommas;
      pendingCommas = 0;
    } else if ((c == '0' || c == '#') && where == Frac) {
      pat.hasDigits = true;
      ++pat.fracMax;
      if (c == '0') pat.fracZeros = pat.fracMax;
    } else {
      if (c == '%') pat.percent = true;
      if (where == Int) {
        pat.scale += pendingCommas;
        pendingCommas = 0;
      }
      literal(p.substr(i, 1));
    }
  }
  if (where == Int) pat.scale += pendingCommas;
  return pat;
}

// Splits a pattern into its sections (positive; negative; zero), quotes respected.
std::vector<std::string_view> sections(std::string_view p) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '"') quoted = !quoted;
    else if (p[i] == '\\') ++i;
    else if (p[i] == ';' && !quoted) {
      out.push_back(p.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(p.substr(std::min(start, p.size())));
  return out;
}

// A format pattern split into its sections (positive; negative; zero) and parsed. A list
// formats the same few patterns for every row: the last ones parsed are kept per thread.
struct ParsedFormat {
  std::string text;
  std::size_t sections = 0;
  bool given[3] = {};
  Pattern pat[3];
};

ParsedFormat parseFormat(std::string_view p) {
  ParsedFormat f;
  const auto parts = sections(p);
  f.text = std::string(p);
  f.sections = parts.size();
  for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) {
    f.given[i] = !parts[i].empty();
    f.pat[i] = parsePattern(parts[i]);
  }
  return f;
}

const ParsedFormat& parsedFormat(std::string_view p) {
  thread_local std::array<ParsedFormat, 8> kept;
  thread_local std::size_t next = 0;
  for (const ParsedFormat& f : kept)
    if (f.sections > 0 && f.text == p) return f;
  ParsedFormat& f = kept[next];
  next = (next + 1) % kept.size();
  f = parseFormat(p);
  return f;
}

std::string generalNumber(double value) {
  std::string s = str(value);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  if (s.starts_with(".")) s.insert(0, "0");
  if (s.starts_with("-.")) s.insert(1, "0");
  for (char& c : s)
    if (c == '.') c = decimalSeparator();
  return s;
}

std::string formatSection(double value, const Pattern& pat, bool withSign) {
  double v = value;
  if (pat.percent) v *= 100;
  for (int i = 0; i < pat.scale; ++i) v /= 1000;
  const Decimal d = roundDecimal(toDecimal(v), pat.fracMax, Ties::AwayFromZero);
  // Integer digits without leading zeros, padded to the forced count.
  std::string integer;
  for (long i = 0; i < d.point; ++i) integer.push_back(d.at(i));
  const std::size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? std::string() : integer.substr(nz);
  if (static_cast<int>(integer.size()) < pat.intZeros) integer.insert(0, pat.intZeros - integer.size(), '0');
  if (pat.group && integer.size() > 3) {
    std::string g;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && (integer.size() - i) % 3 == 0) g.push_back(' ');
      g.push_back(integer[i]);
    }
    integer = g;
  }
  std::string frac;
  for (int i = 0; i < pat.fracMax; ++i) frac.push_back(d.at(d.point + i));
  while (static_cast<int>(frac.size()) > pat.fracZeros && frac.back() == '0') frac.pop_back();

  std::string out;
  // A value that shows as zero carries no minus sign.
  if (withSign && value < 0 && !d.isZero()) out.push_back('-');
  out += pat.prefix;
  out += integer;
  if (pat.point) {
    out.push_back(decimalSeparator());
    out += frac;
  }
  out += pat.suffix;
  return out;
}

}  // namespace

char decimalSeparator() {
  char s = separator.load(std::memory_order_relaxed);
  if (s == 0) {
    s = separatorFromEnvironment();
    separator.store(s, std::memory_order_relaxed);
  }
  return s;
}

void setDecimalSeparator(char sep) { separator.store(sep == ',' ? ',' : '.', std::memory_order_relaxed); }

void resetDecimalSeparator() { separator.store(separatorFromEnvironment(), std::memory_order_relaxed); }

double val(std::string_view text) {
  // Blanks, tabs and line feeds are skipped anywhere, as the workstation does.
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);

  if (s.size() >= 2 && s[0] == '&') {
    const char kind = static_cast<char>(s[1] | 0x20);
    const int base = kind == 'h' ? 16 : 8;
    std::size_t i = kind == 'h' || kind == 'o' ? 2 : 1;
    unsigned long long n = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
      int digit;
      const char c = static_cast<char>(s[i] | 0x20);
      if (c >= '0' && c <= '9' && c - '0' < base) digit = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else break;
      n = n * base + static_cast<unsigned>(digit);
      any = true;
      if (n > 0xFFFFFFFFull) throw VbError(6);
    }
    if (!any) return 0;
    if (n <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(n));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  }

  std::size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    if (s[i] == '-') num.push_back('-');
    ++i;
  }
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]), digits = true;
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]), digits = true;
  }
  if (!digits) return 0;
  if (i < s.size() && ((s[i] | 0x20) == 'e' || (s[i] | 0x20) == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp.push_back(s[j++]);
    const std::size_t first = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exp.push_back(s[j++]);
    if (j > first) num += exp;
  }
  if (num.back() == '.') num.pop_back();
  double v = 0;
  const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large is the workstation's overflow.
    const std::size_t e = num.find('e');
    if (e != std::string::npos && num[e + 1] == '-') return 0;
    throw VbError(6);
  }
  if (!std::isfinite(v)) throw VbError(6);
  return v;
}

std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const char sep = decimalSeparator();
  std::string num;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') num.push_back('-');
    ++i;
  }
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') num.push_back(text[i++]), digits = true;
  if (i < text.size() && text[i] == sep) {
    ++i;
    num.push_back('.');
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') num.push_back(text[i++]), digits = true;
  }
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] | 0x20) == 'e') {
    num.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) num.push_back(text[i++]);
    bool expDigits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') num.push_back(text[i++]), expDigits = true;
    if (!expDigits) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  if (num.back() == '.') num.pop_back();
  double v = 0;
  const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
  if (res.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<DecimalDigits> parseDecimal(std::string_view text) {
  constexpr std::int64_t kExpLimit = 1'000'000'000;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const char sep = decimalSeparator();
  DecimalDigits d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') d.digits.push_back(text[i++]);
  if (i < text.size() && text[i] == sep) {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      d.digits.push_back(text[i++]);
      --d.exponent;
    }
  }
  if (d.digits.empty()) return std::nullopt;
  if (i < text.size() && (text[i] | 0x20) == 'e') {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    std::int64_t e = 0;
    bool expDigits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      e = std::min<std::int64_t>(e * 10 + (text[i++] - '0'), kExpLimit);
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
    d.exponent += minus ? -e : e;
  }
  if (i != text.size()) return std::nullopt;
  return d;
}

std::string decimalText(const DecimalDigits& d, int decimals) {
  constexpr std::int64_t kMaxDigits = 64;
  if (decimals < 0) decimals = 0;
  // Digits with the decimal mark after `whole` of them.
  std::string digits = d.digits;
  std::int64_t whole = static_cast<std::int64_t>(digits.size()) + d.exponent;
  if (whole > kMaxDigits || -whole > kMaxDigits) {
    if (digits.find_first_not_of('0') == std::string::npos) return "0";
    if (whole > kMaxDigits) return {};
    return "0";  // far below the last decimal shown
  }
  if (whole < 0) {
    digits.insert(0, static_cast<std::size_t>(-whole), '0');
    whole = 0;
  }
  if (static_cast<std::int64_t>(digits.size()) < whole) digits.append(static_cast<std::size_t>(whole - static_cast<std::int64_t>(digits.size())), '0');
  // Rounding: the first digit dropped decides, halves away from zero.
  const std::size_t keep = static_cast<std::size_t>(whole + decimals);
  if (digits.size() > keep) {
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(0, 1, '1');
        ++whole;
      } else {
        ++digits[i - 1];
      }
    }
  }
  std::string intPart = digits.substr(0, static_cast<std::size_t>(whole));
  std::string fracPart = digits.substr(static_cast<std::size_t>(whole));
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  const std::size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  std::string out;
  if (d.negative && (intPart != "0" || !fracPart.empty())) out.push_back('-');
  out += intPart;
  if (!fracPart.empty()) {
    out.push_back(decimalSeparator());
    out += fracPart;
  }
  return out;
}

namespace {

// The pattern a named format stands for ("Fixed" → "0.00"); any other pattern as it is.
std::string_view resolveNamed(std::string_view p) {
  struct Named {
    const char* name;
    const char* pattern;
  };
  static constexpr Named kNamed[] = {
      {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"percent", "0.00%"}, {"general number", ""}};
  for (const Named& n : kNamed) {
    if (p.size() == std::strlen(n.name)) {
      bool same = true;
      for (std::size_t i = 0; i < p.size(); ++i) same = same && (p[i] | 0x20) == n.name[i];
      if (same) return n.pattern;
    }
  }
  return p;
}

std::string formatParsed(double value, const ParsedFormat& f) {
  if (!std::isfinite(value)) value = 0;
  if (f.sections >= 3 && value == 0 && f.given[2]) return formatSection(0, f.pat[2], false);
  if (f.sections >= 2 && value < 0 && f.given[1]) return formatSection(-value, f.pat[1], false);
  const Pattern& pat = f.pat[0];
  if (!pat.hasDigits && !pat.point) return pat.prefix + pat.suffix;
  return formatSection(value, pat, true);
}

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL};

// Writes n digits of v (zeros in front) ending just before `end`; returns the first.
// v / 10^n: the few powers of ten of amounts and their decimals divided by constants
// (a multiplication), others by the table's power.
std::uint64_t divPow10(std::uint64_t v, int n) {
  switch (n) {
    case 0: return v;
    case 1: return v / 10;
    case 2: return v / 100;
    case 3: return v / 1000;
    case 4: return v / 10000;
    default: return v / kPow10[n];
  }
}

// The digits of 0..99, two each: a number written two digits at a time.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> d{};
  for (int i = 0; i < 100; ++i) {
    d[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    d[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return d;
}();

char* twoDigitsBefore(char* end, std::uint64_t v) {
  const std::size_t d = static_cast<std::size_t>(v % 100) * 2;
  *--end = kTwoDigits[d + 1];
  *--end = kTwoDigits[d];
  return end;
}

char* digitsBefore(char* end, std::uint64_t v, int n) {
  for (; n >= 2; n -= 2, v /= 100) end = twoDigitsBefore(end, v);
  if (n == 1) *--end = static_cast<char>('0' + v % 10);
  return end;
}

// Writes v without leading zeros ending before `end` (nothing for 0); returns the first.
char* wholeBefore(char* end, std::uint64_t v) {
  for (; v >= 10; v /= 100) end = twoDigitsBefore(end, v);
  if (v != 0) *--end = static_cast<char>('0' + v);
  return end;
}

}  // namespace

struct NumberPattern::Parsed {
  bool general = false;
  ParsedFormat f;
  // One section of digits only, nothing around them, no grouping or scaling, at most one
  // forced whole digit ("0", "0.00", "0.00##", "0.###", "#.##"): most list columns. Its
  // amounts are written straight from their digits (appendExact).
  bool direct = false;
};

namespace {

// The digits of a whole number below 10^19 without leading zeros (1 for 0).
int digitCount(std::uint64_t v) {
  const int bits = 64 - __builtin_clzll(v | 1);
  const int guess = bits * 1233 >> 12;  // ~ bits · log10(2)
  return guess + 1 - (v < kPow10[guess] ? 1 : 0);
}

// Puts the two digits of v (below 100) at p.
void pairAt(char* p, std::uint64_t v) { std::memcpy(p, kTwoDigits.data() + 2 * v, 2); }

// The decimals shown of four: 4 less the trailing zeros of 0..9999 (0 for 0).
constexpr std::array<std::uint8_t, 10000> kShownOfFour = [] {
  std::array<std::uint8_t, 10000> t{};
  for (int f = 1; f < 10000; ++f) {
    int n = 4;
    for (int v = f; v % 10 == 0; v /= 10) --n;
    t[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(n);
  }
  return t;
}();

// Room for the text of a figure of a pattern of digits alone: blanks, a sign, 20 whole
// digits, the separator and 15 decimals.
constexpr std::size_t kDirectRoom = NumberPattern::kFigureRoom;
static_assert(kDirectRoom >= 40 + 1 + 15);

// The text of a figure held as `units` of 10^-decimals in the general pattern (every
// digit, the decimals without trailing zeros) or in a pattern of digits alone
// (Parsed::direct) that shows no more decimals than the figure holds, put together in
// `buf`: the value in units of the last decimal shown, halves away from zero; the whole
// part, the separator and the decimals (trailing zeros dropped down to the forced ones).
// Its text, a view into `buf`, the 8 bytes before it blanks where it has no sign; null,
// for another pattern or figure.
//
// Written without a loop over the digits where the figure allows (whole parts below
// 10^8, up to four decimals shown: every amount of a list): the digits of a fixed width
// are written and the text's ends counted, so that figures of any length cost the same.
std::string_view directText(const NumberPattern::Parsed& parsed, char (&buf)[kDirectRoom], std::int64_t units,
                            int decimals) {
  if (decimals < 0 || decimals > 15) return {};
  int shown = decimals, forced = 0, intZeros = 1;
  bool point = false;  // the separator written with no decimal after it
  if (!parsed.general) {
    const Pattern& pat = parsed.f.pat[0];
    if (!parsed.direct || pat.fracMax > decimals) return {};
    shown = pat.fracMax;
    forced = pat.fracZeros;
    intZeros = pat.intZeros;
    point = pat.point;
  }
  const bool negative = units < 0;
  const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  // The value in units of the last decimal shown: the figure's own where it shows every
  // decimal it holds (money in its four, whole numbers), divided by constants.
  std::uint64_t q = m, whole, frac;
  if (shown == decimals && shown == 4) {
    whole = m / 10'000;
    frac = m - whole * 10'000;
  } else if (shown == decimals && shown == 0) {
    whole = m;
    frac = 0;
  } else {
    if (shown != decimals) {
      const std::uint64_t div = kPow10[decimals - shown];
      q = divPow10(m, decimals - shown);
      if ((m - q * div) * 2 >= div) ++q;
    }
    whole = divPow10(q, shown);
    frac = q - whole * kPow10[shown];
  }
  const bool minus = negative && q != 0;  // a value that shows as zero has no sign
  // The whole part ends at wholeEnd: a sign, then its digits (a lone 0 where a whole
  // digit is forced, none for 0 otherwise).
  char* const wholeEnd = buf + 40;
  char* first;
  if (whole < 100'000'000) {
    // Four digits, or eight as two fours: pairs that do not wait on each other.
    if (whole < 10'000) {
      const std::uint64_t high = whole / 100;
      pairAt(wholeEnd - 4, high);
      pairAt(wholeEnd - 2, whole - high * 100);
    } else {
      const std::uint64_t high = whole / 10'000, low = whole - high * 10'000;
      const std::uint64_t h1 = high / 100, l1 = low / 100;
      pairAt(wholeEnd - 8, h1);
      pairAt(wholeEnd - 6, high - h1 * 100);
      pairAt(wholeEnd - 4, l1);
      pairAt(wholeEnd - 2, low - l1 * 100);
    }
    first = wholeEnd - (whole == 0 ? intZeros : digitCount(whole));
  } else {
    first = wholeBefore(wholeEnd, whole);
  }
  std::memcpy(first - 8, "        ", 8);  // over the zeros the digits were written with
  if (minus) *--first = '-';
  // The decimals: all shown written, the text ending after those kept.
  int n;
  char* t = wholeEnd;
  if (shown <= 4) {
    const std::uint64_t four = frac * kPow10[4 - shown];
    n = std::max<int>(forced, kShownOfFour[four]);  // the trailing zeros of four include those padded
    if (point || n > 0) *t++ = decimalSeparator();
    const std::uint64_t high = four / 100;
    pairAt(t, high);
    pairAt(t + 2, four - high * 100);
  } else {
    n = shown;
    for (std::uint64_t f = frac; n > forced && f % 10 == 0; f /= 10) --n;
    if (point || n > 0) *t++ = decimalSeparator();
    digitsBefore(t + shown, frac, shown);
  }
  return std::string_view(first, static_cast<std::size_t>(t + n - first));
}

}  // namespace

NumberPattern::NumberPattern(std::string_view pattern) {
  auto p = std::make_shared<Parsed>();
  const std::string_view resolved = resolveNamed(pattern);
  p->general = resolved.empty();
  if (!p->general) {
    p->f = parseFormat(resolved);
    const Pattern& pat = p->f.pat[0];
    p->direct = p->f.sections == 1 && pat.hasDigits && pat.prefix.empty() && pat.suffix.empty() && !pat.group &&
                pat.scale == 0 && !pat.percent && pat.intZeros <= 1;
  }
  parsed_ = std::move(p);
}

std::string NumberPattern::operator()(double value) const {
  if (parsed_->general) return generalNumber(std::isfinite(value) ? value : 0);
  return formatParsed(value, parsed_->f);
}

void NumberPattern::append(std::string& out, double value) const { out += (*this)(value); }

bool NumberPattern::appendExact(std::string& out, std::int64_t units, int decimals) const {
  if (decimals < 0 || decimals > 15) return false;
  const bool negative = units < 0;
  const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  {
    char direct[kDirectRoom];
    if (const std::string_view t = directText(*parsed_, direct, units, decimals); t.data()) {
      out.append(t);
      return true;
    }
  }
  char buf[96];
  char* const end = buf + sizeof buf;
  const char sep = decimalSeparator();

  const ParsedFormat& f = parsed_->f;
  const Pattern* pat = &f.pat[0];
  bool withSign = true;
  if (f.sections >= 3 && m == 0 && f.given[2]) {
    pat = &f.pat[2];
    withSign = false;
  } else if (f.sections >= 2 && negative && f.given[1]) {
    pat = &f.pat[1];
    withSign = false;
  } else if (!pat->hasDigits && !pat->point) {
    out += pat->prefix;
    out += pat->suffix;
    return true;
  }
  if (pat->scale != 0) return false;
  // A percent is the value times 100: the same units with two decimals fewer.
  if (pat->percent) {
    if (decimals < 2) return false;
    decimals -= 2;
  }
  const int shown = pat->fracMax;
  if (shown - decimals > 3 || shown > 18) return false;
  // The value in units of the last decimal shown, halves away from zero (wider than the
  // amount when more decimals are shown than it has).
  unsigned __int128 q;
  if (shown >= decimals) {
    q = static_cast<unsigned __int128>(m) * kPow10[shown - decimals];
  } else {
    const std::uint64_t div = kPow10[decimals - shown];
    const std::uint64_t d = divPow10(m, decimals - shown);
    q = d;
    if ((m - d * div) * 2 >= div) ++q;
  }
  // A value within 64 bits (every amount shown with at most its own decimals) divided as
  // such: the wide division is a call of its own.
  std::uint64_t whole, frac;
  if (q <= std::numeric_limits<std::uint64_t>::max()) {
    const auto narrow = static_cast<std::uint64_t>(q);
    whole = divPow10(narrow, shown);
    frac = narrow - whole * kPow10[shown];
  } else {
    whole = static_cast<std::uint64_t>(q / kPow10[shown]);
    frac = static_cast<std::uint64_t>(q % kPow10[shown]);
  }

  char* p = end;
  // Decimals: those shown, trailing zeros dropped down to the forced ones.
  int n = shown;
  while (n > pat->fracZeros && frac % 10 == 0) {
    frac /= 10;
    --n;
  }
  p = digitsBefore(p, frac, n);
  char* const intEnd = p;
  // The whole part without leading zeros, padded to the forced digits, then grouped.
  char* const intStart = wholeBefore(p, whole);
  const int intLen = static_cast<int>(intEnd - intStart);
  const int width = std::max(intLen, pat->intZeros);
  if (width > 60) return false;
  const auto pad = static_cast<std::size_t>(width - intLen);
  const auto fracLen = static_cast<std::size_t>(end - intEnd);

  // The text put together here and appended at once: lists write it on every line.
  char text[256];
  std::string long_;  // a pattern with long literals
  const std::size_t size = pat->prefix.size() + pat->suffix.size() + fracLen + 2 * static_cast<std::size_t>(width) + 2;
  if (size > sizeof text) long_.resize(size);
  char* const start = size > sizeof text ? long_.data() : text;
  char* t = start;
  if (withSign && negative && q != 0) *t++ = '-';
  t = std::copy(pat->prefix.begin(), pat->prefix.end(), t);
  if (pat->group && width > 3) {
    for (int i = 0; i < width; ++i) {
      if (i > 0 && (width - i) % 3 == 0) *t++ = ' ';
      *t++ = i < static_cast<int>(pad) ? '0' : intStart[static_cast<std::size_t>(i) - pad];
    }
  } else {
    std::memset(t, '0', pad);
    t += pad;
    std::memcpy(t, intStart, static_cast<std::size_t>(intLen));
    t += intLen;
  }
  if (pat->point) {
    *t++ = sep;
    std::memcpy(t, intEnd, fracLen);
    t += fracLen;
  }
  t = std::copy(pat->suffix.begin(), pat->suffix.end(), t);
  out.append(start, static_cast<std::size_t>(t - start));
  return true;
}

bool NumberPattern::appendExactFigure(std::string& text, std::size_t lineStart, std::int64_t units, int decimals,
                                      std::size_t n) const {
  char buf[kDirectRoom];
  if (const std::string_view t = directText(*parsed_, buf, units, decimals); t.data()) {
    if (t.size() < n) {
      // Digits, a sign and the separator, a byte a character: right-aligned in the
      // column, the blanks before them.
      text.append(n, ' ');
      std::memcpy(text.data() + text.size() - t.size(), t.data(), t.size());
    } else {
      appendFigure(text, lineStart, t, n);
    }
    return true;
  }
  std::string figure;
  if (!appendExact(figure, units, decimals)) return false;
  appendFigure(text, lineStart, figure, n);
  return true;
}

std::string_view NumberPattern::exactFigureText(char (&room)[kFigureRoom], std::int64_t units, int decimals) const {
  std::memset(room, ' ', 32);
  return directText(*parsed_, room, units, decimals);
}

std::string format(double value, std::string_view pattern) {
  if (!std::isfinite(value)) value = 0;
  const std::string_view p = resolveNamed(pattern);
  if (p.empty()) return generalNumber(value);
  return formatParsed(value, parsedFormat(p));
}

std::string singleText(float value) {
  if (!std::isfinite(value)) throw VbError(6);
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string mant = buf, exp;
  if (const auto e = mant.find('e'); e != std::string::npos) {
    exp = mant.substr(e + 1);
    mant.resize(e);
  }
  if (mant.find('.') != std::string::npos) {
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
  }
  for (char& c : mant)
    if (c == '.') c = decimalSeparator();
  if (!exp.empty()) {
    // "e+08" as the workstation writes it: "E+08", at least two digits.
    const char sign = exp[0] == '-' ? '-' : '+';
    std::string digits = exp.substr(exp[0] == '-' || exp[0] == '+' ? 1 : 0);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    mant += std::string("E") + sign + digits;
  }
  return mant;
}

std::string str(double value) {
  if (!std::isfinite(value)) return " 0";
  std::string out = value < 0 ? "-" : " ";
  if (value == 0) return " 0";
  const Decimal d = toDecimal(value);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exp = d.point - 1;
  if (exp >= 15 || exp < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exp < 0 ? "E-" : "E+";
    const int a = exp < 0 ? -exp : exp;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (d.point <= 0) {
    out += "." + std::string(static_cast<std::size_t>(-d.point), '0') + digits;
  } else if (static_cast<int>(digits.size()) <= d.point) {
    out += digits + std::string(d.point - digits.size(), '0');
  } else {
    out += digits.substr(0, d.point) + "." + digits.substr(d.point);
  }
  return out;
}

namespace {
double roundToWhole(double v) {
  if (std::isnan(v)) throw VbError(6);
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
}  // namespace

std::int16_t cint(double v) {
  const double r = roundToWhole(v);
  if (r < -32768.0 || r > 32767.0) throw VbError(6);
  return static_cast<std::int16_t>(r);
}

std::int32_t clng(double v) {
  const double r = roundToWhole(v);
  if (r < -2147483648.0 || r > 2147483647.0) throw VbError(6);
  return static_cast<std::int32_t>(r);
}

double roundHalfEven(double v, int decimals) {
  if (decimals < 0) throw VbError(5);
  if (!std::isfinite(v) || v == 0) return v;
  if (decimals > 22) return v;
  const Decimal d = roundDecimal(toDecimal(v), decimals, Ties::ToEven);
  return toDouble(d, v < 0);
}

}  // namespace base

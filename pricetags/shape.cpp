/*
 * Turns stored price and name texts into what a tag shows. tagPrice is the main path: it converts
 * or rewrites the price when asked, then hands it to ShapePrice, which works by character position
 * from the end. readTagPrice reads the numbers for both steps, and a text it cannot read passes
 * through conversion unchanged.
 */
#include "pricetags/shape.h"

#include <cmath>

#include "platform/base/number.h"
#include "platform/base/text.h"

namespace pricetags {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Byte offset of the start of the k-th character from the end of a UTF-8 text
// (k >= 1), or npos when the text has fewer characters.
std::size_t fromEnd(const std::string& s, std::size_t k) {
  std::size_t i = s.size();
  while (k > 0) {
    if (i == 0) return std::string::npos;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    --k;
  }
  return i;
}

}  // namespace

std::optional<double> readTagPrice(std::string_view text) {
  const std::string t = base::trim(text);
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    // Only a leading minus is a sign; a later one is the decimal mark, so "12-50" reads as 12.5.
    neg = t[i] == '-';
    ++i;
  }
  double v = 0;
  std::size_t digits = 0;
  for (; i < t.size() && digit(t[i]); ++i, ++digits) v = v * 10 + (t[i] - '0');
  if (i < t.size() && (t[i] == '-' || t[i] == '.' || t[i] == ',')) {
    ++i;
    double scale = 0.1;
    for (; i < t.size() && digit(t[i]); ++i, ++digits, scale /= 10) v += (t[i] - '0') * scale;
  }
  // At least one digit and nothing left over: "-" and "1.2.3" both give nullopt.
  if (digits == 0 || i != t.size()) return std::nullopt;
  return neg ? -v : v;
}

std::string priceInUe(const std::string& price, float rate) {
  // A NaN or infinite rate also leaves the price as it is.
  if (price.empty() || rate == 0 || !std::isfinite(rate)) return price;
  const std::optional<double> v = readTagPrice(price);
  if (!v) return price;
  return base::format(*v / static_cast<double>(rate), "0.00");
}

std::string ShapePrice(const std::string& price) {
  const std::size_t third = fromEnd(price, 3);
  if (third == std::string::npos) return price;
  const std::size_t last2 = fromEnd(price, 2);
  const std::string tail = price.substr(last2);
  const bool zeroKop = readTagPrice(tail).value_or(0) == 0;
  const double whole = readTagPrice(price).value_or(0);
  if (zeroKop && whole > 100) return price.substr(0, third);
  return price.substr(0, third) + "-" + price.substr(last2);
}

std::string tagPrice(const std::string& price, bool ue, float rate, bool normalize) {
  std::string p = price;
  if (ue) {
    p = priceInUe(p, rate);
  } else if (normalize) {
    // ShapePrice counts on two digits after the mark: "12.5" must become "12.50" first to end as
    // "12-50".
    if (const std::optional<double> v = readTagPrice(p)) p = base::format(*v, "0.00");
  }
  return ShapePrice(p);
}

void SplitFirstWord(const std::string& text, std::string& first, std::string& rest) {
  // Works on a copy, since `first` is written before the remainder is taken from the text.
  const std::string t = text;
  const std::size_t p = t.find(' ');
  if (p == std::string::npos) {
    first.clear();
    rest = base::trim(t);
    return;
  }
  first = base::trim(t.substr(0, p + 1));
  rest = base::trim(t.substr(p + 1));
}

}  // namespace pricetags

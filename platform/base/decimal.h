#pragma once
// Numbers typed by the user kept as their decimal digits, for the values that must not
// lose a digit on the way through a double (money). The texts read are those of
// parseNumber (platform/base/number.h), with the workstation's decimal separator.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The same texts as parseNumber reads, kept exactly as written instead of as the
// nearest double: the sign, the digits without the decimal mark and the power of ten
// that places the mark (" -12,50 " on a comma workstation → negative, "1250", -2;
// "1,5e3" → "15", 2). An exponent too large to matter is held at ±1 000 000 000.
// nullopt when the text is not a number.
struct DecimalDigits {
  bool negative = false;
  std::string digits;         // at least one digit, leading zeros kept
  std::int64_t exponent = 0;  // value = digits × 10^exponent
};
std::optional<DecimalDigits> parseDecimal(std::string_view text);
// The plain text of such a number, worked on its digits: rounded to at most
// `decimals` decimals with halves away from zero, no trailing zero decimals, no
// leading zeros, no grouping, the workstation's separator, no minus sign on a zero
// ("-007,250" with 2 → "-7,25", "0,004" with 2 → "0"). A number of more than 64 whole
// digits gives "" (no text).
std::string decimalText(const DecimalDigits& d, int decimals);

}  // namespace base

#pragma once
// Money typed by the user: the text of a box or an input dialog converted to the money
// type digit by digit, never through a double.
#include <optional>
#include <string_view>

#include "core/records/codec.h"

namespace rec {

// A number as typed with the workstation's decimal separator (the texts
// base::parseNumber reads), converted so that no digit is lost: rounded to four
// decimals, halves to even, as Cy::fromDouble rounds. `number` is false when the text is
// not a number (an exponent too large for a double still makes a number: out of range,
// or 0 when negative); `value` is empty then and when the number lies outside the range
// of the money type.
struct TypedCy {
  bool number = false;
  std::optional<Cy> value;
};
TypedCy cyFromText(std::string_view text);
// As cyFromText, nullopt for a text that is no number as for one out of range.
inline std::optional<Cy> tryCyFromText(std::string_view text) { return cyFromText(text).value; }

}  // namespace rec

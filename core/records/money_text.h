#pragma once
// Money typed by the user: the text of a box or an input dialog converted to the money
// type digit by digit, never through a double. Money written as text: one writer for
// every window, list and printout.
#include <optional>
#include <string>
#include <string_view>

#include "core/records/codec.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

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

// Amounts (and the other values kept as money: quantities, rates) written with one of
// the workstation's number patterns (base::format: "0.00", "#,##0.00##", "0.###", ...),
// the pattern taken apart once: keep one per pattern for a list. The text is the one
// base::format gives for the amount, with its rounding (halves away from zero), worked
// from the amount's own digits; beyond 15 significant digits, where the amount's double
// would lose digits, every digit of the amount is kept. The general pattern ("") writes every
// digit of the amount, without trailing zero decimals ("12", "0,5", "-3,0001").
class MoneyFormat {
 public:
  explicit MoneyFormat(std::string_view pattern) : pattern_(pattern) {}
  void append(std::string& out, Cy v) const {
    if (!pattern_.appendExact(out, v.ticks, 4)) pattern_.append(out, v.toDouble());
  }
  std::string operator()(Cy v) const {
    std::string s;
    append(s, v);
    return s;
  }
  // The amount as a figure in its column of n characters at the end of a list line being
  // written at the end of `text`, the line's own text from `lineStart` on (a base::
  // TextLines' text() and lineStart()): laid out as base::appendFigure lays it out.
  void appendFigure(std::string& text, std::size_t lineStart, Cy v, std::size_t n) const {
    if (!pattern_.appendExactFigure(text, lineStart, v.ticks, 4, n))
      base::appendFigure(text, lineStart, pattern_(v.toDouble()), n);
  }
  // The amount put into a column of N blanks ending just before `columnEnd`, where it
  // fits with a blank before it (base::NumberPattern::putExactFigure); false, nothing
  // written, where the caller lays it out with appendFigure.
  template <std::size_t N>
  bool putFigure(char* columnEnd, Cy v) const {
    return pattern_.putExactFigure<N>(columnEnd, v.ticks, 4);
  }
  // The amount's text as putFigure puts it, put together in `room` (base::NumberPattern::
  // exactFigureText), for a column whose width is known only as the list is laid out; a
  // view with no data where the caller lays the amount out with appendFigure.
  std::string_view figureText(char (&room)[base::NumberPattern::kFigureRoom], Cy v) const {
    return pattern_.exactFigureText(room, v.ticks, 4);
  }

 private:
  base::NumberPattern pattern_;
};

// An amount in a pattern used now and then; lists keep a MoneyFormat instead.
std::string amountInPattern(Cy v, std::string_view pattern);

}  // namespace rec

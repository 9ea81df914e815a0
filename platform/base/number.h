#pragma once
// Numbers as the workstation reads and writes them. The decimal separator comes
// from the desktop's locale (LC_NUMERIC) and can be set by tests to run a "comma"
// and a "point" workstation.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// ',' or '.'; read from LC_NUMERIC on first use unless set.
char decimalSeparator();
void setDecimalSeparator(char sep);
// Re-reads the separator from the environment's locale.
void resetDecimalSeparator();

// The number the text begins with, full stop as the decimal mark, blanks skipped
// (the workstation's Val): "12.5abc" → 12.5, "12,5" → 12, "abc" → 0, " -3" → -3,
// "1e3" → 1000, "&H10" → 16. Blanks, tabs and line feeds inside are skipped. A number
// too large for a double throws base::VbError(6).
double val(std::string_view text);

// Converts a whole text with the workstation's decimal separator (its CDbl):
// blanks around allowed, thousands grouping not; nullopt when the text is not a number.
std::optional<double> parseNumber(std::string_view text);

// Formats with the workstation's patterns, e.g. "0.00", "#,##0.00", "#,##0.00##",
// "0.###", "0.000000", "0", "00", "000000"; the decimal separator of the workstation
// replaces '.', a blank (U+00A0 is not used) replaces ',' as the group separator as
// the Russian desktop shows it. Halves round away from zero, as the workstation does,
// on the value's 15 significant digits (2.675 → "2.68"). A pattern with optional
// decimals keeps the separator when none is shown (5 with "0.###" → "5,"). Sections
// "positive;negative;zero" and the named "Fixed", "Standard", "Percent" and
// "General Number" are understood. A value that shows as zero has no minus sign.
std::string format(double value, std::string_view pattern);

// A pattern of format() taken apart once, for the lists and printouts that write the
// same pattern on every line. Writes what format() writes.
class NumberPattern {
 public:
  explicit NumberPattern(std::string_view pattern);
  std::string operator()(double value) const;
  void append(std::string& out, double value) const;
  // A decimal held as a whole number of units of 10^-decimals (money: its ten-thousandths
  // with 4), written from its own digits with the rounding of format(): the same text as
  // format() of its value up to 15 significant digits (the digits format() works on);
  // beyond them every digit of the value, where its double would lose some. The general
  // pattern ("" or "General Number") writes every digit, without trailing zero decimals.
  // False, with nothing written, when a pattern scales the value (percent, thousands):
  // the caller writes its double then.
  bool appendExact(std::string& out, std::int64_t units, int decimals) const;
  // The same text as a figure in its column of n characters at the end of a list line
  // being written at the end of `text`, the line's own text from `lineStart` on: laid
  // out as base::appendFigure lays it out. False, with nothing written, where
  // appendExact writes nothing.
  bool appendExactFigure(std::string& text, std::size_t lineStart, std::int64_t units, int decimals,
                         std::size_t n) const;
  // The same figure put into a column of N characters already made of blanks, ending
  // just before `columnEnd` (a line written in place: its columns blank-filled once, each
  // figure then put at its place). Only where the figure is of fewer than N characters
  // and written from its digits: the characters before it stay blanks. False, with
  // nothing written, otherwise: the caller lays the figure out with appendExactFigure.
  template <std::size_t N>
  bool putExactFigure(char* columnEnd, std::int64_t units, int decimals) const {
    static_assert(N >= 1 && N <= 16);
    char room[kFigureRoom];
    const std::string_view t = exactFigureText(room, units, decimals);
    if (!t.data() || t.size() >= N) return false;
    // The whole column at once: the text with the blanks before it.
    std::memcpy(columnEnd - N, t.data() + t.size() - N, N);
    return true;
  }
  // Room for exactFigureText.
  static constexpr std::size_t kFigureRoom = 64;
  // The text appendExact writes from its digits with a pattern of digits alone (as
  // appendExactFigure) put together in `room`, at least 16 blanks before it; a view with
  // no data where it is written otherwise.
  std::string_view exactFigureText(char (&room)[kFigureRoom], std::int64_t units, int decimals) const;

  struct Parsed;

 private:
  std::shared_ptr<const Parsed> parsed_;
};

// The workstation's Str: a leading blank for non-negative numbers, point as decimal mark,
// up to 15 significant digits.
std::string str(double value);

// The plain text of a 32-bit float as the windows show it: up to 7 significant
// digits, no grouping, no trailing zeros, the workstation's decimal separator
// (25.37f → "25,37" on a comma workstation, 12 → "12", 1e8 → "1E+08"). A value that
// is not a number or infinite throws base::VbError(6).
std::string singleText(float value);

// Whole-number conversion with halves to even (CInt / CLng). Out of range throws
// base::VbError(6) "Overflow".
std::int16_t cint(double v);
std::int32_t clng(double v);

// Round to n decimals with halves to even (Round).
double roundHalfEven(double v, int decimals);

}  // namespace base

#pragma once
// What the two preview windows share besides their controls: the font size stored per
// print kind in Font.dat, the steps of the size buttons and the number of copies.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/control.h"

namespace printing {

// Sizes a preview sets or takes from Font.dat lie within these points; a size button
// tries at most kMaxSizeTries sizes a press.
inline constexpr double kMinFontSize = 1;
inline constexpr double kMaxFontSize = 100;
inline constexpr int kMaxSizeTries = 100;

// The print kind a Tag carries (decimal digits, 1 to 32767); nullopt for anything else.
std::optional<std::int16_t> kindOfTag(std::string_view tag);

// The size stored in Font.dat (program folder) for `kind`: nullopt when none is stored,
// the record cannot be read, or it holds a size that is not finite or lies outside
// kMinFontSize..kMaxFontSize (a record torn by a crash). A missing Font.dat is created
// empty, as the previews have always done.
std::optional<double> storedFontSize(std::int16_t kind);
// Stores `size` as the record of `kind`, extending the file with zeros as needed. A
// failure leaves the size unstored and is passed over.
void storeFontSize(std::int16_t kind, double size);

// One press of "Увеличить" (up) or "Уменьшить" (down) on `c`: from the size s that `c`
// reports, tries s + 0.10, s + 0.15, … (up) or s − 0.05, s − 0.10, … (down) until the
// reported size differs from s. Tries stay within kMinFontSize..kMaxFontSize and number
// at most kMaxSizeTries. True when the size changed.
bool stepFontSize(ui::Control& c, bool up);

// A size as the size label shows it, in the workstation's number format ("6,75", "12").
std::string sizeText(double size);

// The number of copies the copies box asks for: the number its text begins with
// (blanks skipped, a point as decimal mark, none = 0) rounded to a whole number with
// halves to even. base::VbError(6) when it does not fit in 16 bits.
std::int16_t copiesOf(std::string_view text);

}  // namespace printing

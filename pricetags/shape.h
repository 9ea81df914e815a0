#pragma once
// The texts of a price tag shared by every way of drawing and printing one: reading
// a price text back as an amount, converting it into conventional units, shaping it
// for the tag (150.00 → 150, 12.50 → 12-50) and moving the first word of a goods name
// onto the category line.
#include <optional>
#include <string>
#include <string_view>

namespace pricetags {

// The amount a price text stands for: blanks around it, an optional minus, digits and
// at most one decimal mark, which may be "-", "." or "," (the stock list writes
// "12-50", the catalogue "12.50" or "12,50" by the workstation's separator). nullopt
// for anything else (an empty text included).
std::optional<double> readTagPrice(std::string_view text);

// The price text in conventional units at `rate`, written with two decimals; the text
// unchanged when it is empty, is not an amount, or the rate is 0.
std::string priceInUe(const std::string& price, float rate);

// The tag's shape of a price text: a whole amount above 100 loses its decimal mark
// and the two zeros ("150.00" → "150"); otherwise the third character from the end
// becomes "-" ("12.50" → "12-50", "100.00" → "100-00"). A text shorter than three
// characters stays as it is.
std::string ShapePrice(const std::string& price);

// The price as a tag shows it: converted into conventional units when `ue` is set
// (at `rate`), then shaped. With `normalize` (the non-standard tag) a price that reads
// as an amount is first written with two decimals.
std::string tagPrice(const std::string& price, bool ue, float rate, bool normalize = false);

// Splits `text` at its first blank: `first` gets the trimmed part before it (empty
// when there is none), `rest` the trimmed remainder (the whole trimmed text when there
// is no blank). `text` is read before `first` and `rest` are written, so the same
// string may be passed as text and rest.
void SplitFirstWord(const std::string& text, std::string& first, std::string& rest);

}  // namespace pricetags

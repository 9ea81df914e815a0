#pragma once
// Fitting a name into a text column of fixed width, as the printed documents' goods
// tables do.
#include <cstdint>
#include <string>

namespace printing {

// Fits `text` into a column of `w` characters. A name of at most w characters becomes
// `first`: the name and dots up to the column's end; `second` and `text` stay as they
// were. A longer name is cut after the last blank among its first w characters (or,
// with no blank there, after its first w characters): `first` gets the part before
// the cut filled up with blanks, `text` the rest with its outer blanks removed, and
// `second` that rest with dots up to w (a rest longer than w: its first w characters).
// Both lines are w characters wide. The caller blanks `second` before each call and
// prints it when it is not all blanks.
void SplitName(std::string& text, std::string& first, std::string& second, std::int16_t w);

}  // namespace printing

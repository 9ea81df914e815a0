#pragma once
// Text counted in characters, case mapping and comparison for Russian and Latin
// letters (Ё/ё included), and the collation of the sorted lists. Never the C locale.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// UTF-8 <-> code points. Invalid UTF-8 bytes decode to U+FFFD.
std::u32string toU32(std::string_view utf8);
std::string fromU32(std::u32string_view s);

// Number of characters (code points) in a UTF-8 text.
std::size_t charCount(std::string_view utf8);

// The string functions of the workstation, counted in characters:
// left(s, n), mid(s, start, n) with start counted from 1 (n < 0: to the end), right(s, n).
std::string left(std::string_view s, std::size_t n);
std::string mid(std::string_view s, std::size_t start1, long n = -1);
std::string right(std::string_view s, std::size_t n);
// Cuts to at most n characters, or pads with blanks to exactly n characters.
std::string fitWidth(std::string_view s, std::size_t n);
// Right-aligned in exactly n characters: padded with blanks on the left, a longer text
// cut to its first n characters (the fixed-width columns of the printed lists).
std::string fitWidthRight(std::string_view s, std::size_t n);
// A figure in a fixed-width column of a list, right-aligned in exactly n characters and
// never run into the column on its left: a figure of fewer than n characters is shown
// whole, padded with blanks on the left (at least one); a longer one cannot be shown
// whole and is cut to its first n - 2 characters (a decimal mark or group blank they end
// in left out too), after a blank, marked with "…" where it is cut. A column of one
// character shows a blank or the mark.
std::string figureColumn(std::string_view s, std::size_t n);
// The same column appended to a list line being built: a figure of n characters or more
// is shown whole when the blanks the line ends with (the padding of a name column) leave
// room for it and one blank before it, the column still ending n characters further;
// otherwise it is cut and marked as figureColumn cuts it.
void appendFigure(std::string& line, std::string_view s, std::size_t n);
// The same for a line written at the end of a buffer of lines (base::TextLines): the
// line begins at `lineStart` of `text`, and only its own blanks give room.
void appendFigure(std::string& text, std::size_t lineStart, std::string_view s, std::size_t n);
// A figure in a cell of n characters between the frame bars of a printed form's table:
// the bar parts it from its neighbour, so a figure of up to n characters is shown whole,
// padded with blanks on the left; a longer one is cut to its first n - 1 characters at
// most (a decimal mark or group blank they end in left out too), marked with "…".
std::string framedFigure(std::string_view s, std::size_t n);
// A figure in a room measured by `fits` (a label's width in its font): whole when it
// fits, otherwise its longest beginning that fits with "…" after it, cut as figureColumn
// cuts (never after a decimal mark or group blank); "…" alone when no digit fits.
std::string fittedFigure(std::string_view s, const std::function<bool(std::string_view)>& fits);
std::string padRight(std::string_view s, std::size_t n);  // pads, never cuts
std::string padLeft(std::string_view s, std::size_t n);   // pads on the left, never cuts

// Blanks only (U+0020), as the workstation's Trim does.
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string_view trimView(std::string_view s);  // trim without a copy

// Case mapping of Latin and Cyrillic letters (Ё ↔ ё included); other characters unchanged.
char32_t upper(char32_t c);
char32_t lower(char32_t c);
std::string ucase(std::string_view s);
std::string lcase(std::string_view s);

// Case-insensitive comparison: <0, 0, >0 in the order of `collate`.
int compareNoCase(std::string_view a, std::string_view b);
bool equalNoCase(std::string_view a, std::string_view b);

// The order of sorted lists: blanks first, then punctuation, then digits, then
// Latin letters, then Cyrillic letters in alphabet order (Ё right after Е), letter
// case ignored; ties broken by the case-sensitive code points so the order is total.
int collate(std::string_view a, std::string_view b);
struct CollateLess {
  bool operator()(std::string_view a, std::string_view b) const { return collate(a, b) < 0; }
};

// The sort key of `collate`: two keys compare as plain bytes (memcmp, the shorter
// first when one is the start of the other, as std::string compares) exactly as
// `collate` compares their texts, and two keys are equal only for equal texts. Made
// in one pass over the text, so a list sorts on keys made once per line instead of
// decoding both texts at every comparison. Appending adds the key to `out`.
std::string collationKey(std::string_view s);
void appendCollationKey(std::string& out, std::string_view s);

// The keys of the lists made straight from Windows-1251 bytes as the data files store
// them (a text field's bytes, trailing blanks included or not), without decoding them:
// - appendCollationKey1251 appends exactly the key appendCollationKey makes of the
//   decoded text (cp1251ToUtf8), so its keys compare as `collate` compares the texts;
// - appendCodePointKey1251 appends one byte a character, comparing as bytes as the
//   decoded texts compare by code point (as std::string compares UTF-8 text);
// - appendBinaryKey1251 appends one byte a character, comparing as bytes as
//   `compareBinary` compares the decoded texts.
// Each works through one table of the 256 bytes.
void appendCollationKey1251(std::string& out, std::string_view bytes);
void appendCodePointKey1251(std::string& out, std::string_view bytes);
void appendBinaryKey1251(std::string& out, std::string_view bytes);
// The byte a character of Windows-1251 byte `b` gives in the keys of
// appendCodePointKey1251 and appendBinaryKey1251: the byte's place among the 256 in
// that order.
unsigned char codePointRank1251(unsigned char b);
unsigned char binaryRank1251(unsigned char b);

// The positions 0..n-1 of `texts` in `collate` order, equal texts in their given
// order: one key per text, one sort.
std::vector<std::uint32_t> collationOrder(std::span<const std::string> texts);
std::vector<std::uint32_t> collationOrder(std::span<const std::string_view> texts);
// The positions 0..n-1 of `keys` in their order as bytes (the shorter first when one
// is the start of the other), equal keys in their given order.
std::vector<std::uint32_t> keyOrder(std::span<const std::string_view> keys);

// Binary (case-sensitive) comparison in Windows-1251 byte order, as the workstation's
// plain "<" on strings compares them.
int compareBinary(std::string_view a, std::string_view b);
// The sort key of `compareBinary`: keys compare as plain bytes (as std::string
// compares) exactly as compareBinary compares the texts (0 for equal keys).
std::string binaryKey(std::string_view s);
void appendBinaryKey(std::string& out, std::string_view s);

}  // namespace base

namespace base {

// The workstation's pattern match (Like), letter case respected: "?" any one character,
// "#" any one digit, "*" any run of characters (none included), "[abc]" one character of
// the class, "[a-z]" a range by Windows-1251 code (а–я contiguous, ё outside), "[!…]"
// any character not in the class; "[[]", "[?]", "[*]", "[#]" match the character
// itself. A pattern with an unclosed "[" is no valid pattern and matches nothing.
bool like(std::string_view text, std::string_view pattern);

}  // namespace base

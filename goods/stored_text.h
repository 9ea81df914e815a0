#pragma once
// The goods lists' sort keys and search capitals made straight from stored Windows-1251
// bytes (the collation key is base::appendCollationKey1251): each byte through one table
// drawn from base's own binary order and case mapping, so a list of thousands of names sorts and searches without decoding
// every name to UTF-8 first. Each answers exactly what base gives for the text the
// bytes decode to (base::cp1251ToUtf8).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace goods {

// The bytes of a stored text field of `width` bytes at `p` as the record's text gives
// them (trailing blanks and NULs left out), with the blanks before them trimmed as well:
// base::trim of the field's text, in its stored bytes.
std::string_view trimmedField(const std::uint8_t* p, std::size_t width);

// base::appendBinaryKey of the text the bytes decode to.
void appendBinaryKeyOfBytes(std::string& out, std::string_view cp1251);
// The bytes of base::ucase of the text the bytes decode to, into `out`.
void upperBytes(std::string_view cp1251, std::string& out);
// The Windows-1251 bytes of a UTF-8 text into `out` (U+FFFD as the byte 0x98 it is
// read from); false, `out` unspecified, when a character has no byte or the text is
// no valid UTF-8.
bool bytesOf(std::string_view utf8, std::string& out);

}  // namespace goods

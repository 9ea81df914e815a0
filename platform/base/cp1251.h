#pragma once
// Windows-1251, the code page of every text in the data files and exchange files.
// In memory all text is UTF-8; conversion happens at the file boundary only.
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Decodes Windows-1251 bytes to UTF-8. The one byte with no character (0x98)
// decodes to U+FFFD. NUL bytes are kept as they are.
std::string cp1251ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of Windows-1251 `bytes` to `out` (as cp1251ToUtf8), with no
// text of its own: a line built in one buffer writes its names straight into it.
void appendUtf8Of1251(std::string& out, std::string_view bytes);

// Encodes UTF-8 to Windows-1251. Returns nullopt when the text holds a character
// that has no Windows-1251 form or is not valid UTF-8; such text must be refused
// by the caller, never written as garbage.
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

// True when every character of the UTF-8 text has a Windows-1251 form.
bool encodableCp1251(std::string_view utf8);

// Encodes with every character that has no Windows-1251 form replaced by '?'.
// For writers whose input was already checked at entry; never for new input.
std::string utf8ToCp1251Lossy(std::string_view utf8);

// The Windows-1251 byte of one Unicode code point, or nullopt.
std::optional<unsigned char> cp1251Byte(char32_t cp);
// The Unicode code point of one Windows-1251 byte (0x98 gives U+FFFD).
char32_t cp1251CodePoint(unsigned char b);

}  // namespace base

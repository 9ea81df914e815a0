#pragma once
// Walking UTF-8 text by code point, for the cleaners of the exchange files and the
// document filler. Invalid bytes come out as U+FFFD, so garbage never passes through.
#include <string>
#include <string_view>

namespace office::detail {

// Decodes the code point at `pos` and advances `pos` past it.
char32_t nextCodePoint(std::string_view s, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

// Control characters: C0, DEL and C1.
inline bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace office::detail

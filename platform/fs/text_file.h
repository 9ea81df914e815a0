#pragma once
// Text files in Windows-1251 with CR LF line ends (Baza.set, BazaDat.ini, exchange files).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The lines of a text file decoded to UTF-8 (CR LF, LF or CR end a line; a last line
// without an end counts). nullopt when the file is missing or cannot be read.
std::optional<std::vector<std::string>> readTextLines(std::string_view path);

// Writes lines in Windows-1251, each followed by CR LF, through a temporary file
// renamed into place. Throws base::VbError(5) when a line has no Windows-1251 form,
// or the error number of the failed write.
void writeTextLines(std::string_view path, const std::vector<std::string>& lines);

// Writes exact bytes through a temporary file renamed into place (fsync'd).
void writeFileAtomic(std::string_view path, std::string_view bytes);
std::optional<std::string> readFile(std::string_view path);

}  // namespace fs

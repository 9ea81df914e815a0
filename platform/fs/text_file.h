#pragma once
// Text files in Windows-1251 with CR LF line ends (Baza.set, BazaDat.ini, exchange files).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The lines of a text file decoded to UTF-8 (CR LF, LF or CR end a line; a last line
// without an end counts). nullopt when the file is missing or cannot be read.
std::optional<std::vector<std::string>> readTextLines(std::string_view path);
// The same lines of a text file's bytes.
std::vector<std::string> decodeTextLines(std::string_view bytes);

// The lines of a text file's bytes by the same rule, each as it is in the file (without
// its line end, not decoded), handed to `line` in order.
template <class F>
void eachTextLine(std::string_view bytes, F&& line) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  const char* start = p;
  for (; p != end; ++p) {
    if (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n')) continue;
    line(std::string_view(start, static_cast<std::size_t>(p - start)));
    if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
    start = p + 1;
  }
  if (start != end) line(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// The bytes of a text file of `lines`: each in Windows-1251, followed by CR LF. Throws
// base::VbError(5) when a line has no Windows-1251 form.
std::string encodeTextLines(const std::vector<std::string>& lines);

// Writes lines in Windows-1251, each followed by CR LF (encodeTextLines), through a temporary file
// renamed into place (fs::writeFileAtomic, platform/fs/atomic_file.h). Throws base::VbError(5) when a line has no Windows-1251 form,
// or the error number of the failed write.
void writeTextLines(std::string_view path, const std::vector<std::string>& lines);

// The whole-file read: nullopt when the file is missing, is a folder or cannot be read.
std::optional<std::string> readFile(std::string_view path);

}  // namespace fs

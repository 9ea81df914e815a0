/*
 * Reads and writes whole text files, converting between Windows-1251 bytes and UTF-8 lines.
 * Reading goes from readFile, which gathers raw bytes, to decodeTextLines, which splits them
 * before converting each line. Writing runs the other way and builds all the bytes before the file
 * is touched. Read failures come back as nullopt, while write failures are thrown.
 */
#include "platform/fs/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/read_observer.h"

namespace fs {

std::optional<std::string> readFile(std::string_view path) {
  const std::string p = resolve(path);
  try {
    // Bytes found here are returned without opening the file, and the read is still reported.
    if (auto held = detail::frameReadAll(p)) {
      detail::tellRead(p, 0, 1, static_cast<std::int64_t>(held->size()), true);
      return std::string(held->begin(), held->end());
    }
    detail::Fd fd = detail::openOrThrow(p, O_RDONLY);
    struct stat st {};
    // Known already while the folder's names are held: no call.
    if (const auto held = detail::heldStatus(p); held && held->err == 0) {
      // Only the mode and size are filled in, the two fields used below.
      st.st_mode = held->mode;
      st.st_size = static_cast<off_t>(held->size);
    } else if (::fstat(fd.get(), &st) != 0) {
      return std::nullopt;
    }
    // POSIX lets a folder be opened read-only, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    // The file's size as it stands now, plus a piece: a file that grows while it is read
    // is still read to its end, a piece at a time.
    const std::size_t chunk = 1 << 16;
    std::string out;
    // With 100000 bytes, 165536 are reserved; the passes read 65536 and 34464, and the short
    // second one ends the loop. The buffer reallocates only if the file grows.
    out.reserve(static_cast<std::size_t>(st.st_size) + chunk);
    std::int64_t offset = 0;
    for (;;) {
      out.resize(static_cast<std::size_t>(offset) + chunk);
      const std::size_t n = detail::preadAll(fd.get(), out.data() + offset, chunk, offset, p);
      offset += static_cast<std::int64_t>(n);
      if (n < chunk) break;
    }
    out.resize(static_cast<std::size_t>(offset));
    detail::tellRead(p, 0, 1, offset, true);
    return out;
  } catch (const base::VbError&) {
    // Other exceptions, such as std::bad_alloc, still reach the caller.
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> readTextLines(std::string_view path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return decodeTextLines(*bytes);
}

std::vector<std::string> decodeTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // Lone CR ends are not counted, so such a file merely makes the vector grow.
  lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  eachTextLine(bytes, [&](std::string_view line) { lines.push_back(base::cp1251ToUtf8(line)); });
  return lines;
}

// An empty list gives no bytes.
std::string encodeTextLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    const auto encoded = base::utf8ToCp1251(line);
    if (!encoded) throw base::VbError(5, "текст со знаками, которых нет в кодировке Windows-1251: " + line);
    bytes += *encoded;
    bytes += "\r\n";
  }
  return bytes;
}

void writeTextLines(std::string_view path, const std::vector<std::string>& lines) {
  // Encoding finishes first, so a line that cannot be encoded throws before any writing starts.
  writeFileAtomic(path, encodeTextLines(lines));
}

}  // namespace fs

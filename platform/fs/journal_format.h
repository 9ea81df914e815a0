#pragma once
// The rollback journal of a posting frame, byte for byte.
//
//   header   8 bytes "VNTRLBK\0", 32-bit version (1), 32-bit reserved (0)
//   entry    32-bit payload length, 32-bit CRC-32 of the payload, the payload:
//            8-bit kind, then by kind
//              Length   path, 64-bit old length of the file
//              Image    path, 64-bit offset, the bytes the range held before
//              Created  path                    (the file did not exist)
//              Kept     path, kept name         (the old file lives on under the kept name)
//              MadeDir  path                    (the folder did not exist)
//              MovedDir path, new path          (the folder was renamed to the new path)
//            where a path is a 16-bit length and that many bytes.
// All numbers little-endian. Paths are relative to the database folder, "/"-separated.
// A journal is read up to its last whole entry: a short or damaged entry ends it (it
// was being written when the writer died, so nothing it protects was written yet).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"

namespace fs {

// A journal that cannot be trusted: not a journal of this system, a damaged entry
// inside its whole part, a file outside its folder, an impossible offset. Nothing of it
// has been applied; the journal is left where it is. Error number 57.
class JournalError : public base::VbError {
 public:
  explicit JournalError(const std::string& detail) : base::VbError(57, detail) {}
};

namespace journal {

enum class Kind : std::uint8_t { Length = 1, Image = 2, Created = 3, Kept = 4, MadeDir = 5, MovedDir = 6 };

struct Entry {
  Kind kind = Kind::Length;
  std::string path;     // relative to the database folder
  std::string kept;     // Kept: the journal-owned name holding the old file; MovedDir: the new path
  std::int64_t value = 0;  // Length: old length; Image: offset
  std::string bytes;    // Image: the before-image
};

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kEntryHeadSize = 8;
// Entries above this size are never written; a longer length field is a torn tail.
inline constexpr std::uint32_t kMaxPayload = 16u << 20;
// The largest before-image put into one entry; longer ranges are split.
inline constexpr std::size_t kMaxImage = 1u << 20;

std::uint32_t crc32(const void* data, std::size_t n, std::uint32_t crc = 0);

std::string header();
std::string encode(const Entry& e);

struct Parsed {
  std::vector<Entry> entries;
  std::vector<std::size_t> offsets;  // where each entry starts in the journal
  bool torn = false;                 // bytes after the last whole entry were ignored
};
// Reads the whole entries of a journal. A journal shorter than its header holds no
// entries. Throws JournalError for a foreign header or a damaged whole entry.
Parsed parse(std::string_view bytes);

// Checks an entry's path as a relative name inside the folder: not empty, not
// absolute, no "", "." or ".." component, no NUL. Throws JournalError.
void checkRelative(std::string_view path);

}  // namespace journal
}  // namespace fs

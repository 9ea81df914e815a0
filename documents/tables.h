// Reading the journals' tables: record files read whole in one call, a missing file
// read as empty and never created, a file that cannot be read named with its reason,
// codes looked up bounds-checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/journal.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace documents::tables {

inline constexpr const char* kProizvodstvo = "Производство";

// The last two digits of `v`, with a leading zero ("04", "12").
inline std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((v % 100) + 100) % 100);
  return b;
}

// A file that is there but cannot be read: the message names the file and the reason.
struct Unreadable {
  std::string message;
};

// Every whole record of the file at 1..n after `lead` empty elements. A missing file
// (or folder) reads as empty and is not created, and a torn last record is left out;
// any other failure throws Unreadable. The table is filled in place in memory advised
// for large pages, as fs::RecordFile does: a table of tens of thousands of records
// costs few page faults.
template <class T>
std::vector<T> readRecords(const std::string& path, std::size_t lead = 0) {
  std::vector<T> rows(lead);
  try {
    fs::RecordFile<T>(path).appendAll(rows);
  } catch (const base::VbError& e) {
    if (e.number() != 53 && e.number() != 76) throw Unreadable{readFailedText(path, e.number())};
    rows.resize(lead);
  }
  return rows;
}

// The records of the file `name` in `folder` as readRecords reads them; nullopt when
// it cannot be read, which is noted in `out`.
template <class T>
std::optional<std::vector<T>> readIn(const std::string& folder, std::string_view name, LoadOutcome& out) {
  const std::string path = fs::join(folder, "\\" + std::string(name));
  try {
    return readRecords<T>(fs::resolve(path));
  } catch (const Unreadable& e) {
    out.noteUnreadable(e.message);
  } catch (const base::VbError& e) {
    if (e.number() == 53 || e.number() == 76) return std::vector<T>{};
    out.noteUnreadable(readFailedText(path, e.number()));
  }
  return std::nullopt;
}

// A reference table with element 0 empty (element k is record k); a file that cannot
// be read is noted in `out` and leaves the table empty.
template <class T>
std::vector<T> readTable(const std::string& path, LoadOutcome& out) {
  try {
    return readRecords<T>(path, 1);
  } catch (const Unreadable& e) {
    out.noteUnreadable(e.message);
    return std::vector<T>(1);
  }
}

// Element `kod` of a table, or nullptr when the code lies outside it.
template <class T>
const T* at(const std::vector<T>& v, std::int32_t kod) {
  if (kod < 0 || static_cast<std::size_t>(kod) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(kod)];
}

// Right-aligned in `w` characters; a longer text keeps its leftmost characters.
inline std::string rightIn(const std::string& s, std::size_t w) { return base::left(base::padLeft(s, w), w); }

}  // namespace documents::tables

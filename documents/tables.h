// Reading the journals' tables by fs::readList (a missing file read as empty and never
// created, a file that cannot be read named with its reason), noted in the loading's
// LoadOutcome; codes looked up bounds-checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/journal.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"

namespace documents::tables {

inline constexpr const char* kProizvodstvo = "Производство";

// The last two digits of `v`, with a leading zero ("04", "12").
inline std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((v % 100) + 100) % 100);
  return b;
}

// A reference table with element 0 empty (element k is record k), read by fs::readList;
// a file that is there and cannot be read is noted in `out` and leaves the table empty.
template <class T>
std::vector<T> readTable(const std::string& path, LoadOutcome& out) {
  std::string note;
  std::vector<T> rows = fs::readListNoting<T>(path, note, 1);
  if (!note.empty()) out.noteUnreadable(note);
  return rows;
}

// The records of the file at `path` (a month file of core/files.h) as fs::readList
// reads them; nullopt when it is there and cannot be read, which is noted in `out`.
template <class T>
std::optional<std::vector<T>> readIn(const std::string& path, LoadOutcome& out) {
  std::string note;
  std::vector<T> rows = fs::readListNoting<T>(path, note);
  if (note.empty()) return rows;
  out.noteUnreadable(note);
  return std::nullopt;
}

// Element `kod` of a table, or nullptr when the code lies outside it.
template <class T>
const T* at(const std::vector<T>& v, std::int32_t kod) {
  if (kod < 0 || static_cast<std::size_t>(kod) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(kod)];
}

// Right-aligned in `w` characters; a longer text keeps its leftmost characters.
inline std::string rightIn(const std::string& s, std::size_t w) { return base::left(base::padLeft(s, w), w); }

// A figure of a printed line and the width of its column.
struct Figure {
  std::string text;
  std::size_t width;
};
// The figures appended to a line, each in its figure column (base::appendFigure): a
// figure wider than its column is cut and marked, never run into the one before.
inline void appendFigures(std::string& line, std::initializer_list<Figure> figures) {
  for (const Figure& f : figures) base::appendFigure(line, f.text, f.width);
}

}  // namespace documents::tables

// Reading the journals' tables: record files read whole in one call, a missing file
// read as empty and never created, codes looked up bounds-checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "documents/journal.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"

namespace documents::tables {

inline constexpr const char* kProizvodstvo = "Производство";

// The last two digits of `v`, with a leading zero ("04", "12").
inline std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((v % 100) + 100) % 100);
  return b;
}

// Every whole record of an existing file at 1..n after `lead` empty elements; a
// missing file reads as empty and is not created, and a torn last record is left out.
// The table is filled in place in memory advised for large pages, as fs::RecordFile
// does: a table of tens of thousands of records costs few page faults.
template <class T>
std::vector<T> readRecords(const std::string& path, std::size_t lead = 0) {
  std::vector<T> rows;
  const fs::RawRecordFile f(path, T::kSize);
  if (!f.exists()) {
    rows.resize(lead);
    return rows;
  }
  const std::vector<std::uint8_t> bytes = f.readAll();
  rows.reserve(lead + bytes.size() / T::kSize);
  fs::detail::adviseLargePages(rows.data(), rows.capacity() * sizeof(T));
  rows.resize(lead);
  for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize) rows.push_back(T::decode(bytes.data() + off));
  return rows;
}

// A reference table with element 0 empty (element k is record k); a failed read counts
// as a failure and leaves the table empty.
template <class T>
std::vector<T> readTable(const std::string& path, LoadOutcome& out) {
  try {
    return readRecords<T>(path, 1);
  } catch (const base::VbError&) {
    ++out.failures;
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

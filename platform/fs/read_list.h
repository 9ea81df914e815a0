#pragma once
// The one whole-file read of a record file for a list, a table or a report:
// - a missing file, or a missing folder (a month nobody worked in), reads as empty and
//   nothing is created;
// - a torn trailing record is dropped;
// - a file that is there and cannot be read throws fs::Unreadable, which names the
//   file and the reason, for the window to tell: it is never shown as an empty list.
// The records are decoded piece by piece as they are read (RecordFile::appendAll): a
// list never holds the file's bytes whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/fs/record_file.h"

namespace fs {

// "Не удается прочитать файл <path>: <the reason>".
std::string readFailedText(const std::string& path, int error);

// A record file that is there and cannot be read. number() is the reason's error number
// (a base::VbError, so handlers of file errors keep catching it); what() is
// readFailedText.
class Unreadable : public base::VbError {
 public:
  Unreadable(std::string path, int error);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& path() const noexcept { return path_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string path_;
  std::string message_;
};

// Whether a read error means "there is nothing to read" (no file, no folder) rather
// than a file that cannot be read.
inline bool isMissing(const base::VbError& e) { return e.number() == 53 || e.number() == 76; }

// Appends every whole record of `path` to `out` by the rule above. On Unreadable, `out`
// is left as it was before the call.
template <class T>
void appendList(const std::string& path, std::vector<T>& out) {
  const std::size_t before = out.size();
  try {
    RecordFile<T>(path).appendAll(out);
  } catch (const base::VbError& e) {
    out.resize(before);
    if (!isMissing(e)) throw Unreadable(path, e.number());
  }
}

// Every whole record of `path` at lead..lead+n-1 after `lead` empty elements (a table
// indexed from 1 passes lead 1).
template <class T>
std::vector<T> readList(const std::string& path, std::size_t lead = 0) {
  std::vector<T> rows(lead);
  appendList(path, rows);
  return rows;
}

// What a window's list gets from a file that is there and cannot be read, when the
// window tells it later (after gathering its tables): the `lead` empty elements alone,
// and the file's message (readFailedText) kept in `note` unless one is there already.
template <class T>
std::vector<T> readListNoting(const std::string& path, std::string& note, std::size_t lead = 0) {
  try {
    return readList<T>(path, lead);
  } catch (const Unreadable& e) {
    if (note.empty()) note = e.message();
    return std::vector<T>(lead);
  }
}

// The same rule for a reader that keeps the records' bytes, not decoded records: the
// whole records of `path` (`size` bytes each) in one read.
std::vector<std::uint8_t> readRawList(const std::string& path, std::size_t size);

// The same rule for a reader that wants only some records (RawRecordFile::readPicked):
// the records numbered in `wanted` (ascending) and the number the file holds, in one read.
RawRecordFile::Picked readRawPicked(const std::string& path, std::size_t size, const std::vector<std::int64_t>& wanted);

// The same rule for a reader that keeps only part of what it reads: the whole records of
// `path` handed over in pieces as RawRecordFile::readEach hands them. On Unreadable the
// pieces handed over before the failure have been handed over; the caller drops what it
// kept of them.
void eachListed(const std::string& path, std::size_t size, const RawRecordFile::Piece& piece,
                const std::function<void(std::size_t records)>& sized = {});

}  // namespace fs

#pragma once
// Text files in Windows-1251 with CR LF line ends (Baza.set, BazaDat.ini, exchange files).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/memory.h"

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

// The lines of a text file decoded to UTF-8 by the rule of readTextLines, held in one
// buffer of their own pages: the file's bytes, then the decoded lines one after another,
// then where each line ends. An exchange file of thousands of lines thus costs a couple
// of page faults instead of a string each. Made by readTextLinesPacked, or from lines
// already in UTF-8 (taken as they are, never split again).
class TextLines {
 public:
  TextLines() = default;
  explicit TextLines(const std::vector<std::string>& utf8Lines);
  TextLines(TextLines&& other) noexcept;
  TextLines& operator=(TextLines&& other) noexcept;
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Line i (below size()); valid while these lines live.
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_ + starts_[i], starts_[i + 1] - starts_[i]);
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TextLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    std::string_view operator*() const { return (*lines_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const TextLines* lines_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  // The lines as strings, for callers that keep or change them.
  std::vector<std::string> strings() const;

 private:
  friend std::optional<TextLines> readTextLinesPacked(std::string_view path);
  // Decodes the text file's bytes held at the start of `buffer` (`bytes` of them); the
  // buffer has room after them for the decoded lines and their starts.
  TextLines(base::PageBuffer buffer, std::size_t bytes);

  base::PageBuffer buffer_;
  const char* text_ = nullptr;
  const std::size_t* starts_ = nullptr;  // count_ + 1: line i is [starts_[i], starts_[i + 1]) of text_
  std::size_t count_ = 0;
};

// readTextLines into TextLines: nullopt when the file is missing or cannot be read.
std::optional<TextLines> readTextLinesPacked(std::string_view path);

// Writes lines in Windows-1251, each followed by CR LF, through a temporary file
// renamed into place. Throws base::VbError(5) when a line has no Windows-1251 form,
// or the error number of the failed write.
void writeTextLines(std::string_view path, const std::vector<std::string>& lines);

// Writes exact bytes through a temporary file renamed into place (fsync'd).
void writeFileAtomic(std::string_view path, std::string_view bytes);

namespace detail {
class TempFile;
}

// A file written anew in pieces (at any offsets) that takes the place of `path` only
// when commit() has made it durable: the bytes go to a temporary file in the same
// folder, which commit() fsyncs, gives the old file's permissions, renames over `path`
// and then fsyncs the folder, so that after a power cut the file is the old one or the
// new one whole, never one named but empty. Until then the old file stays as it was; a
// file given up (destroyed before commit) removes its temporary file. writeFileAtomic
// is the same for bytes held whole. Throws base::VbError: the constructor when the
// temporary file cannot be made there (a missing or refusing folder).
class AtomicFile {
 public:
  explicit AtomicFile(std::string_view path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& path() const { return path_; }  // resolved
  void writeAt(std::int64_t offset, const void* data, std::size_t n);
  void commit();

 private:
  std::string path_;
  std::unique_ptr<detail::TempFile> tmp_;
};

// The whole-file read: nullopt when the file is missing, is a folder or cannot be read.
std::optional<std::string> readFile(std::string_view path);
// The same read into memory the caller holds: `room(n)` returns memory for n bytes. It is
// asked first for the file's size as it stands plus one byte, and again for more should
// the file grow while it is read; memory it gives again must begin with what the memory it
// gave before held. Returns the number of bytes read.
using FileRoom = std::function<char*(std::size_t bytes)>;
std::optional<std::size_t> readFileInto(std::string_view path, const FileRoom& room);

}  // namespace fs

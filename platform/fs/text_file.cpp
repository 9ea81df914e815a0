#include "platform/fs/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"

namespace fs {

std::optional<std::size_t> readFileInto(std::string_view path, const FileRoom& room) {
  const std::string p = resolve(path);
  try {
    if (auto held = detail::frameReadAll(p)) {
      char* to = room(held->size());
      if (!held->empty()) std::memcpy(to, held->data(), held->size());
      return held->size();
    }
    detail::Fd fd = detail::openOrThrow(p, O_RDONLY);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    // The file's size as it stands now and one byte more: a file that fills that byte
    // has grown while it is read, and is still read to its end, a piece at a time.
    const std::size_t piece = 1 << 16;
    std::size_t size = static_cast<std::size_t>(st.st_size) + 1;
    char* to = room(size);
    std::size_t offset = 0;
    for (;;) {
      offset += detail::preadAll(fd.get(), to + offset, size - offset, static_cast<std::int64_t>(offset), p);
      if (offset < size) break;
      size = offset + piece;
      to = room(size);
    }
    return offset;
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

std::optional<std::string> readFile(std::string_view path) {
  std::string out;
  const auto size = readFileInto(path, [&out](std::size_t n) {
    out.resize(n);
    return out.data();
  });
  if (!size) return std::nullopt;
  out.resize(*size);
  return out;
}

namespace {

// The room a text file of `bytes` bytes needs after them for its lines: each byte decodes
// to at most three, and each line's start takes a word, aligned (a file has at most one
// line more than it has bytes, and there is one start more than there are lines).
std::size_t linesRoom(std::size_t bytes) { return 3 * bytes + alignof(std::size_t) + (bytes + 2) * sizeof(std::size_t); }

std::size_t alignedForStarts(std::size_t at) {
  constexpr std::size_t a = alignof(std::size_t);
  return (at + a - 1) / a * a;
}

}  // namespace

TextLines::TextLines(base::PageBuffer buffer, std::size_t bytes) : buffer_(std::move(buffer)) {
  char* const raw = buffer_.data();
  const std::string_view file(raw, bytes);
  // Measured first, the line ends counted as one byte each, so the decoded lines fit
  // before the starts whatever the file's line ends are.
  const std::size_t decoded = base::cp1251Utf8Size(file);
  char* const text = raw + bytes;
  auto* const starts = reinterpret_cast<std::size_t*>(raw + alignedForStarts(bytes + decoded));
  char* to = text;
  std::size_t count = 0;
  starts[0] = 0;
  eachTextLine(file, [&](std::string_view line) {
    to = base::cp1251ToUtf8(line, to);
    starts[++count] = static_cast<std::size_t>(to - text);
  });
  text_ = text;
  starts_ = starts;
  count_ = count;
}

TextLines::TextLines(const std::vector<std::string>& utf8Lines) {
  std::size_t bytes = 0;
  for (const std::string& line : utf8Lines) bytes += line.size();
  const std::size_t at = alignedForStarts(bytes);
  buffer_ = base::PageBuffer(at + (utf8Lines.size() + 1) * sizeof(std::size_t));
  char* const text = buffer_.data();
  auto* const starts = reinterpret_cast<std::size_t*>(text + at);
  std::size_t end = 0;
  starts[0] = 0;
  for (std::size_t i = 0; i < utf8Lines.size(); ++i) {
    if (!utf8Lines[i].empty()) std::memcpy(text + end, utf8Lines[i].data(), utf8Lines[i].size());
    end += utf8Lines[i].size();
    starts[i + 1] = end;
  }
  text_ = text;
  starts_ = starts;
  count_ = utf8Lines.size();
}

TextLines::TextLines(TextLines&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      text_(std::exchange(other.text_, nullptr)),
      starts_(std::exchange(other.starts_, nullptr)),
      count_(std::exchange(other.count_, 0)) {}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
  if (this != &other) {
    buffer_ = std::move(other.buffer_);
    text_ = std::exchange(other.text_, nullptr);
    starts_ = std::exchange(other.starts_, nullptr);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

std::vector<std::string> TextLines::strings() const {
  std::vector<std::string> out;
  out.reserve(count_);
  for (const std::string_view line : *this) out.emplace_back(line);
  return out;
}

std::optional<TextLines> readTextLinesPacked(std::string_view path) {
  base::PageBuffer buffer;
  std::size_t held = 0;  // bytes the buffer was asked for
  const auto bytes = readFileInto(path, [&](std::size_t n) {
    base::PageBuffer more(n + linesRoom(n));
    if (held > 0) std::memcpy(more.data(), buffer.data(), held);
    buffer = std::move(more);
    held = n;
    return buffer.data();
  });
  if (!bytes) return std::nullopt;
  return TextLines(std::move(buffer), *bytes);
}

std::optional<std::vector<std::string>> readTextLines(std::string_view path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return decodeTextLines(*bytes);
}

std::vector<std::string> decodeTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  eachTextLine(bytes, [&](std::string_view line) { lines.push_back(base::cp1251ToUtf8(line)); });
  return lines;
}

void writeTextLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    const auto encoded = base::utf8ToCp1251(line);
    if (!encoded) throw base::VbError(5, "текст со знаками, которых нет в кодировке Windows-1251: " + line);
    bytes += *encoded;
    bytes += "\r\n";
  }
  writeFileAtomic(path, bytes);
}

namespace {

// The written temporary file takes the place of `p`, with the permissions of the file it
// replaces: fsynced, renamed over it, the folder fsynced.
void replaceWith(detail::TempFile& tmp, const std::string& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) ::fchmod(tmp.fd(), st.st_mode & 07777);
  tmp.commit();
}

}  // namespace

void writeFileAtomic(std::string_view path, std::string_view bytes) {
  const std::string p = resolve(path);
  detail::FrameFailureMark mark(p);
  fault::beforeWrite();
  detail::frameBeforeReplace(p);
  detail::TempFile tmp(p);
  tmp.write(bytes.data(), bytes.size());
  replaceWith(tmp, p);
}

AtomicFile::AtomicFile(std::string_view path) : path_(resolve(path)), tmp_(std::make_unique<detail::TempFile>(path_)) {}

AtomicFile::~AtomicFile() = default;

void AtomicFile::writeAt(std::int64_t offset, const void* data, std::size_t n) {
  detail::pwriteAll(tmp_->fd(), data, n, offset, tmp_->path());
}

void AtomicFile::commit() {
  detail::FrameFailureMark mark(path_);
  fault::beforeWrite();
  detail::frameBeforeReplace(path_);
  replaceWith(*tmp_, path_);
}

}  // namespace fs

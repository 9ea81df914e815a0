#include "platform/automation/package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/fs/text_file.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr zip_uint32_t kLevel = 1;
constexpr const char* kNoMemory = "недостаточно памяти";
// The text of a streamed part goes over in blocks of this size: a few of them, used
// again and again, instead of the whole text in fresh memory.
constexpr std::size_t kBlock = 128 * 1024;
// Blocks the writer may be ahead of libzip's reading: the writer goes on while the
// packing thread waits to be run, and the other way round.
constexpr std::size_t kQueued = 4;
// What libzip writes is gathered up to this size before it goes to the file.
constexpr std::size_t kWriteBlock = 256 * 1024;

std::string zipReason(zip_error_t* e) {
  const std::string text = zip_error_strerror(e);
  return zip_error_code_zip(e) == ZIP_ER_MEMORY ? kNoMemory : text;
}

// The writer of a streamed part stops: the packing has ended (failed) before its text
// was all taken.
struct Stopped {};

}  // namespace

// ---- the package file: what libzip writes goes into the temporary file ----

struct PackageWriter::Output {
  fs::AtomicFile& file;
  std::string buffer;         // written bytes not yet in the file, from `start` on
  std::uint64_t start = 0;    // the file offset of buffer's first byte
  std::uint64_t at = 0;       // the offset of the next write
  std::uint64_t size = 0;     // the file's length so far
  zip_error_t error;
  std::string failure;        // the file layer's message of a failed write

  explicit Output(fs::AtomicFile& f) : file(f) { zip_error_init(&error); }
  ~Output() { zip_error_fini(&error); }

  void flush() {
    if (!buffer.empty()) file.writeAt(static_cast<std::int64_t>(start), buffer.data(), buffer.size());
    start += buffer.size();
    buffer.clear();
  }

  zip_int64_t write(const void* data, zip_uint64_t n) {
    const auto* p = static_cast<const char*>(data);
    if (at != start + buffer.size()) {
      // A header written again over what was written before: straight into the file.
      flush();
      file.writeAt(static_cast<std::int64_t>(at), p, n);
      start = at + n;
    } else {
      if (buffer.capacity() < kWriteBlock) buffer.reserve(kWriteBlock);
      buffer.append(p, n);
      if (buffer.size() >= kWriteBlock) flush();
    }
    at += n;
    size = std::max(size, at);
    return static_cast<zip_int64_t>(n);
  }

  static zip_int64_t call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& o = *static_cast<Output*>(self);
    try {
      switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
          return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
          // The package is new: there is no archive to read.
          zip_error_set(&o.error, ZIP_ER_READ, ENOENT);
          return -1;
        case ZIP_SOURCE_BEGIN_WRITE:
          o.buffer.clear();
          o.start = o.at = o.size = 0;
          return 0;
        case ZIP_SOURCE_WRITE:
          return o.write(data, len);
        case ZIP_SOURCE_SEEK_WRITE: {
          const zip_int64_t to = zip_source_seek_compute_offset(o.at, o.size, data, len, &o.error);
          if (to < 0) return -1;
          o.at = static_cast<std::uint64_t>(to);
          return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
          return static_cast<zip_int64_t>(o.at);
        case ZIP_SOURCE_COMMIT_WRITE:
          o.flush();
          return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:  // the temporary file goes with the writer
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_CLOSE:
          return 0;
        case ZIP_SOURCE_ERROR:
          return zip_error_to_data(&o.error, data, len);
        default:
          zip_error_set(&o.error, ZIP_ER_OPNOTSUPP, 0);
          return -1;
      }
    } catch (const base::VbError& e) {
      o.failure = e.what();
      zip_error_set(&o.error, ZIP_ER_WRITE, 0);
    } catch (const std::bad_alloc&) {
      zip_error_set(&o.error, ZIP_ER_MEMORY, 0);
    }
    return -1;
  }
};

// ---- a streamed part: its writer hands blocks to libzip's reading ----

struct PackageWriter::Stream::Pipe {
  std::mutex m;
  std::condition_variable cv;
  std::string text;                // the writer's
  std::deque<std::string> queued;  // blocks handed over and not yet taken (under m)
  std::vector<std::string> spare;  // emptied blocks for the writer to fill again (under m)
  bool ended = false;              // the writer is done: no block follows
  bool abandoned = false;          // the writer failed
  bool readerGone = false;         // the packing ended
  std::string reading;             // the block being read
  std::size_t at = 0;
  std::uint64_t total = 0;  // bytes read
  bool done = false;        // read to the end
  zip_error_t error;

  Pipe() {
    zip_error_init(&error);
    text.reserve(kBlock + kBlock / 4);
  }
  ~Pipe() { zip_error_fini(&error); }

  // The writer's text goes over (waiting while kQueued blocks wait to be read); the
  // writer gets back an empty text.
  void handOver(bool last) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return queued.size() < kQueued || readerGone; });
    if (readerGone) throw Stopped{};
    if (!text.empty()) {
      queued.push_back(std::move(text));
      text = std::string();
      if (!spare.empty()) {
        text.swap(spare.back());
        spare.pop_back();
      }
    }
    ended = last;
    cv.notify_all();
  }
  void abandon() {
    std::lock_guard lock(m);
    abandoned = true;
    cv.notify_all();
  }
  void readerDone() {
    std::lock_guard lock(m);
    readerGone = true;
    cv.notify_all();
  }

  zip_int64_t read(void* data, zip_uint64_t len) {
    if (at == reading.size()) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return !queued.empty() || ended || abandoned; });
      if (abandoned) {
        zip_error_set(&error, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      if (queued.empty()) {
        done = true;
        return 0;
      }
      reading.clear();  // back to the writer, empty
      spare.push_back(std::move(reading));
      reading = std::move(queued.front());
      queued.pop_front();
      at = 0;
      cv.notify_all();
    }
    const std::size_t n = std::min<std::size_t>(len, reading.size() - at);
    std::memcpy(data, reading.data() + at, n);
    at += n;
    total += n;
    return static_cast<zip_int64_t>(n);
  }

  static zip_int64_t call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& p = *static_cast<Pipe*>(self);
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_READ:
        return p.read(data, len);
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        // The size is known once the text is read. Before that libzip takes the size
        // given only to choose the plain header over the Zip64 one (a document's part
        // stays far below 4 GiB), and writes the header again with what it read.
        st->size = p.done ? p.total : 0;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&p.error, data, len);
      default:
        zip_error_set(&p.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

PackageWriter::Stream::Stream(Pipe& pipe) : pipe_(pipe), text_(pipe.text) {}

void PackageWriter::Stream::spill() {
  if (text_.size() >= kBlock) pipe_.handOver(false);
}

// ---- the package ----

PackageWriter::PackageWriter(std::string target, std::string failText)
    : target_(std::move(target)), failText_(std::move(failText)) {
  // A folder that refuses the document is known before the document is built.
  try {
    file_ = std::make_unique<fs::AtomicFile>(target_);
  } catch (const base::VbError& e) {
    fail(e.what());
  }
  out_ = std::make_unique<Output>(*file_);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_function_create(&Output::call, out_.get(), &error);
  if (src) {
    zip_ = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip_) zip_source_free(src);
  }
  if (!zip_) {
    const std::string why = zipReason(&error);
    zip_error_fini(&error);
    fail(why);
  }
  zip_error_fini(&error);
}

PackageWriter::~PackageWriter() {
  if (zip_) zip_discard(zip_);
}

void PackageWriter::fail(const std::string& why) {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  throw DocError(failText_ + " " + target_ + (why.empty() ? "" : ": " + why));
}

void PackageWriter::add(std::string_view name, zip_source_t* src, bool deflated) {
  if (!src) fail(zipReason(zip_get_error(zip_)));
  const std::string n(name);
  const zip_int64_t index = zip_file_add(zip_, n.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(src);
    fail(zipReason(zip_get_error(zip_)));
  }
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip_, i, deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflated ? kLevel : 0) != 0)
    fail(zipReason(zip_get_error(zip_)));
}

void PackageWriter::addStored(std::string_view name, std::string_view data) {
  if (!zip_) fail("");
  const std::string& text = parts_.emplace_back(data);
  add(name, zip_source_buffer(zip_, text.data(), text.size(), 0), false);
}

void PackageWriter::addDeflated(std::string_view name, std::string data) {
  if (!zip_) fail("");
  const std::string& text = parts_.emplace_back(std::move(data));
  add(name, zip_source_buffer(zip_, text.data(), text.size(), 0), true);
}

void PackageWriter::addStreamed(std::string_view name, std::function<void(Stream&)> write) {
  if (!zip_) fail("");
  auto pipe = std::make_unique<Stream::Pipe>();
  add(name, zip_source_function(zip_, &Stream::Pipe::call, pipe.get()), true);
  streamed_.push_back({std::move(pipe), std::move(write)});
}

void PackageWriter::commit() {
  if (!zip_) fail("");
  // libzip packs the parts into the temporary file, deflating them; the streamed parts'
  // writers run here meanwhile, while libzip packs on a thread of its own.
  bool packed = false;
  std::string why;
  auto pack = [&] {
    packed = zip_close(zip_) == 0;
    if (!packed) why = zipReason(zip_get_error(zip_));
    for (Streamed& s : streamed_) s.pipe->readerDone();
  };
  std::exception_ptr thrown;
  if (streamed_.empty()) {
    pack();
  } else {
    std::thread packer(pack);
    try {
      for (Streamed& s : streamed_) {
        Stream stream(*s.pipe);
        s.write(stream);
        s.pipe->handOver(true);
      }
    } catch (const Stopped&) {
      // The packing failed: its reason follows.
    } catch (...) {
      thrown = std::current_exception();
      for (Streamed& s : streamed_) s.pipe->abandon();
    }
    packer.join();
  }
  if (packed) zip_ = nullptr;  // closed and freed by libzip
  if (thrown) std::rethrow_exception(thrown);
  if (!packed) fail(out_->failure.empty() ? why : out_->failure);
  streamed_.clear();
  parts_.clear();
  // Made durable, then given the document's name.
  try {
    file_->commit();
  } catch (const base::VbError& e) {
    fail(e.what());
  }
}

}  // namespace office::detail

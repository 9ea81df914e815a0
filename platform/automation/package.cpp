#include "platform/automation/package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/fs/text_file.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr int kLevel = 1;
constexpr const char* kNoMemory = "недостаточно памяти";
// A large part is deflated in blocks of this size, side by side; a part of one block or
// less is left to libzip.
constexpr std::size_t kBlock = 128 * 1024;
// The end of a deflate stream whose blocks all end on a byte boundary: an empty last
// block (fixed codes, end of block at once).
constexpr std::string_view kStreamEnd("\x03\x00", 2);
// Blocks handed over and not yet taken by a deflating thread: a writer that runs ahead
// of the threads waits, so a streamed part holds a few blocks of text at a time.
constexpr std::size_t kWaiting = 4;
// What libzip writes is gathered up to this size before it goes to the file.
constexpr std::size_t kWriteBlock = 256 * 1024;

unsigned deflateThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

std::string zipReason(zip_error_t* e) {
  const std::string text = zip_error_strerror(e);
  return zip_error_code_zip(e) == ZIP_ER_MEMORY ? kNoMemory : text;
}

const Bytef* bytes(std::string_view s) { return reinterpret_cast<const Bytef*>(s.data()); }

// A block of a large part, deflated on its own: raw deflate ended on a byte boundary (a
// sync flush), so that the blocks of a part, one after another, are one deflate stream.
// A block is not primed with the text before it: at 128 KiB a block loses next to
// nothing by it, and deflates faster.
struct Block {
  std::string own;         // the text of a streamed block
  std::string_view text;   // what is deflated
  std::size_t length = 0;  // of text
  std::vector<char> packed;
  uLong crc = 0;
  bool failed = false;

  // `z` is a raw deflate stream at the fast level, ready for a new stream.
  void deflate(z_stream& z) noexcept {
    length = text.size();
    crc = crc32(crc32(0L, Z_NULL, 0), bytes(text), static_cast<uInt>(text.size()));
    try {
      // XML shrinks to well under a quarter; text that does not shrink makes room as it goes.
      packed.resize(text.size() / 4 + 64);
      z.next_in = const_cast<Bytef*>(bytes(text));
      z.avail_in = static_cast<uInt>(text.size());
      for (std::size_t done = 0;;) {
        z.next_out = reinterpret_cast<Bytef*>(packed.data() + done);
        z.avail_out = static_cast<uInt>(packed.size() - done);
        const int rc = ::deflate(&z, Z_SYNC_FLUSH);
        if (rc != Z_OK && rc != Z_BUF_ERROR) {  // Z_BUF_ERROR: nothing more to flush
          failed = true;
          break;
        }
        done = packed.size() - z.avail_out;
        if (z.avail_out != 0) {
          packed.resize(done);
          break;
        }
        packed.resize(done + text.size() / 2 + 64);
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    failed = failed || deflateReset(&z) != Z_OK;
  }
};

// A raw deflate stream at the fast level, for one thread's blocks.
struct Deflate {
  z_stream z{};
  bool ready = deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  Deflate() = default;
  Deflate(const Deflate&) = delete;
  Deflate& operator=(const Deflate&) = delete;
  ~Deflate() {
    if (ready) deflateEnd(&z);
  }
  void run(Block& b) {
    if (ready) b.deflate(z);
    else b.failed = true;
  }
};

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

// ---- the threads that deflate the blocks of large parts ----

class PackageWriter::Deflater {
 public:
  Deflater() = default;
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Queues a block (waiting while kWaiting blocks wait). A thread is started for it when
  // there is none yet, or when a block is still waiting for one (up to deflateThreads()):
  // a small part keeps to one thread. With no thread at all, the block is deflated here.
  void push(Block& b) {
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return waiting_.size() < kWaiting; });
    if (threads_.size() < deflateThreads() && (threads_.empty() || !waiting_.empty())) {
      try {
        threads_.emplace_back([this] { run(); });
      } catch (const std::system_error&) {
      }
    }
    if (threads_.empty()) {
      lock.unlock();
      Deflate().run(b);
      return;
    }
    waiting_.push_back(&b);
    ++unfinished_;
    work_.notify_one();
  }

  // Waits until every block handed over is deflated.
  void finish() {
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return unfinished_ == 0; });
  }

  // An empty text for a writer to fill, the storage of a block already deflated if any.
  std::string spare() {
    {
      std::lock_guard lock(m_);
      if (!spare_.empty()) {
        std::string s = std::move(spare_.back());
        spare_.pop_back();
        return s;
      }
    }
    std::string s;
    s.reserve(kBlock + kBlock / 4);
    return s;
  }

 private:
  void run() {
    Deflate deflate;
    std::unique_lock lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
      if (stop_) return;
      Block& b = *waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      room_.notify_one();
      deflate.run(b);
      std::string own = std::move(b.own);
      own.clear();
      lock.lock();
      if (own.capacity() >= kBlock) spare_.push_back(std::move(own));
      if (--unfinished_ == 0) room_.notify_one();
    }
  }

  std::mutex m_;
  std::condition_variable work_, room_;  // for the threads; for the writer
  std::vector<std::thread> threads_;
  std::deque<Block*> waiting_;
  std::size_t unfinished_ = 0;  // handed over and not yet deflated
  std::vector<std::string> spare_;
  bool stop_ = false;
};

// ---- a part: what libzip reads ----

// A part read by libzip: its text as it is (libzip stores or deflates it), or the joined
// blocks deflated here, which libzip writes as they are.
struct PackageWriter::Part {
  bool deflated = false;
  std::string text;          // the whole text, unless streamed in blocks
  std::deque<Block> blocks;  // deflated here, in order
  std::vector<std::string_view> pieces;  // what libzip reads, in order
  std::uint64_t size = 0, packedSize = 0;
  uLong crc = 0;
  std::size_t piece = 0, at = 0;  // read so far
  zip_error_t error;

  Part() { zip_error_init(&error); }
  ~Part() { zip_error_fini(&error); }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  // A deflated text held whole and larger than a block goes to the threads in blocks.
  void cut(Deflater& deflater) {
    if (!deflated || text.size() <= kBlock) return;
    const std::string_view all = text;
    for (std::size_t at = 0; at < all.size(); at += kBlock) {
      Block& b = blocks.emplace_back();
      b.text = all.substr(at, kBlock);
      deflater.push(b);
    }
  }

  // Once the blocks are deflated: the part's size and checksum, and the pieces libzip
  // reads. False when a block could not be deflated (memory).
  bool join() {
    pieces.clear();
    if (blocks.empty()) {
      size = text.size();
      pieces.push_back(text);
      return true;
    }
    size = packedSize = 0;
    crc = crc32(0L, Z_NULL, 0);
    for (const Block& b : blocks) {
      if (b.failed) return false;
      crc = crc32_combine(crc, b.crc, static_cast<z_off_t>(b.length));
      size += b.length;
      packedSize += b.packed.size();
      pieces.emplace_back(b.packed.data(), b.packed.size());
    }
    pieces.push_back(kStreamEnd);
    packedSize += kStreamEnd.size();
    return true;
  }

  zip_int64_t read(void* data, zip_uint64_t len) {
    auto* to = static_cast<char*>(data);
    std::size_t n = 0;
    while (n < len && piece < pieces.size()) {
      const std::string_view p = pieces[piece];
      const std::size_t k = std::min<std::size_t>(len - n, p.size() - at);
      std::memcpy(to + n, p.data() + at, k);
      n += k;
      at += k;
      if (at == p.size()) {
        ++piece;
        at = 0;
      }
    }
    return static_cast<zip_int64_t>(n);
  }

  static zip_int64_t call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& p = *static_cast<Part*>(self);
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
      case ZIP_SOURCE_OPEN:
        p.piece = p.at = 0;
        return 0;
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_READ:
        return p.read(data, len);
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        st->valid |= ZIP_STAT_SIZE;
        st->size = p.blocks.empty() ? p.text.size() : p.size;
        if (!p.blocks.empty()) {
          // Deflated already: libzip takes the data as it is, with this size and checksum.
          st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
          st->comp_size = p.packedSize;
          st->comp_method = ZIP_CM_DEFLATE;
          st->crc = static_cast<zip_uint32_t>(p.crc);
        }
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

// ---- a streamed part: its writer hands its text over block by block ----

namespace {

// A block's text handed to the deflating threads.
void handOver(std::deque<Block>& blocks, std::string text, auto& deflater) {
  Block& b = blocks.emplace_back();
  b.own = std::move(text);
  b.text = b.own;
  deflater.push(b);
}

}  // namespace

void PackageWriter::Stream::spill() {
  if (text_.size() <= kBlock) return;
  // Every whole block but the last: the writer keeps 1 to kBlock bytes, so the part is cut
  // where a text held whole would be.
  const std::size_t whole = (text_.size() - 1) / kBlock;
  std::string rest = deflater_.spare();
  rest.assign(text_, whole * kBlock);
  if (whole == 1) {
    text_.resize(kBlock);
    handOver(part_.blocks, std::move(text_), deflater_);
  } else {
    for (std::size_t i = 0; i < whole; ++i) {
      std::string block = deflater_.spare();
      block.assign(text_, i * kBlock, kBlock);
      handOver(part_.blocks, std::move(block), deflater_);
    }
  }
  text_ = std::move(rest);
}

void PackageWriter::Stream::end() {
  spill();
  if (part_.blocks.empty()) {
    part_.text = std::move(text_);
    part_.cut(deflater_);
  } else if (!text_.empty()) {
    handOver(part_.blocks, std::move(text_), deflater_);
  }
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

PackageWriter::Part& PackageWriter::add(std::string_view name, bool deflated) {
  if (!zip_) fail("");
  Part& part = *parts_.emplace_back(std::make_unique<Part>());
  part.deflated = deflated;
  zip_source_t* src = zip_source_function(zip_, &Part::call, &part);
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
  return part;
}

void PackageWriter::addStored(std::string_view name, std::string_view data) { add(name, false).text = data; }

void PackageWriter::addDeflated(std::string_view name, std::string data) { add(name, true).text = std::move(data); }

void PackageWriter::addStreamed(std::string_view name, std::function<void(Stream&)> write) {
  streamed_.push_back({&add(name, true), std::move(write)});
}

void PackageWriter::commit() {
  if (!zip_) fail("");
  {
    // The large parts are deflated in blocks on a few threads, the streamed ones while
    // their writers run here. What a writer throws goes out as it is.
    Deflater deflater;
    for (const auto& part : parts_) part->cut(deflater);
    for (Streamed& s : streamed_) {
      Stream stream(*s.part, deflater);
      s.write(stream);
      stream.end();
    }
    deflater.finish();
  }
  streamed_.clear();
  for (const auto& part : parts_)
    if (!part->join()) fail(kNoMemory);
  // libzip packs the parts into the temporary file.
  if (zip_close(zip_) != 0) fail(out_->failure.empty() ? zipReason(zip_get_error(zip_)) : out_->failure);
  zip_ = nullptr;  // closed and freed by libzip
  parts_.clear();
  // Made durable, then given the document's name.
  try {
    file_->commit();
  } catch (const base::VbError& e) {
    fail(e.what());
  }
}

}  // namespace office::detail

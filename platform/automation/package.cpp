#include "platform/automation/package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/base/memory.h"
#include "platform/fs/text_file.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr int kLevel = 1;
constexpr const char* kNoMemory = "недостаточно памяти";
// A part is deflated in blocks of this size, side by side.
constexpr std::size_t kBlock = 64 * 1024;
// The end of a deflate stream whose blocks all end on a byte boundary: an empty last
// block (fixed codes, end of block at once).
constexpr std::string_view kStreamEnd("\x03\x00", 2);
// Blocks handed over and not yet taken by a deflating thread: a writer that runs ahead
// of the threads waits.
constexpr std::size_t kWaiting = 4;
// A streamed part's text is moved into its block once it is past this size, so the
// writer's own text stays a few pages.
constexpr std::size_t kStage = 16 * 1024;
// What libzip writes is gathered up to this size before it goes to the file.
constexpr std::size_t kWriteBlock = 256 * 1024;
// zlib's memory for one raw deflate stream at the default memory level: its state, the
// window, the two hash tables and the pending output (about 262 KiB).
constexpr std::size_t kZlibMemory = 272 * 1024;
// Where a thread deflates a block before the deflated bytes are copied out: a block of
// XML shrinks to a few KiB; one that does not shrink goes on in the block's own copy.
constexpr std::size_t kScratch = 32 * 1024;
// The deflated blocks of a commit, one after another, in at least this much room (the
// rest of the commit's memory up to a large page's end); a block that finds no room
// keeps its own copy.
constexpr std::size_t kPackedRoom = 512 * 1024;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

unsigned deflateThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

std::string zipReason(zip_error_t* e) {
  const std::string text = zip_error_strerror(e);
  return zip_error_code_zip(e) == ZIP_ER_MEMORY ? kNoMemory : text;
}

const Bytef* bytes(std::string_view s) { return reinterpret_cast<const Bytef*>(s.data()); }

// A thread's share of the commit's memory: zlib's memory for its deflate stream, handed
// out in order, and the scratch its blocks are deflated into.
struct Slice {
  char* begin = nullptr;  // kZlibMemory bytes, then kScratch
  char* next = nullptr;   // zlib's next allocation

  char* scratch() const { return begin + kZlibMemory; }

  static voidpf alloc(voidpf self, uInt items, uInt size) {
    auto& s = *static_cast<Slice*>(self);
    const std::size_t n = (static_cast<std::size_t>(items) * size + 63) / 64 * 64;
    if (n <= static_cast<std::size_t>(s.begin + kZlibMemory - s.next)) {
      char* p = s.next;
      s.next += n;
      return p;
    }
    return std::calloc(items, size);  // more than zlib is known to ask
  }
  static void free(voidpf self, voidpf p) {
    auto& s = *static_cast<Slice*>(self);
    if (static_cast<char*>(p) < s.begin || static_cast<char*>(p) >= s.begin + kZlibMemory) std::free(p);
  }
};

// The deflated blocks' room, taken from by the threads side by side.
struct PackedRoom {
  char* begin = nullptr;
  std::size_t size = 0;
  std::atomic<std::size_t> used{0};

  // Room for n bytes, or null when there is none left.
  char* take(std::size_t n) {
    std::size_t at = used.load(std::memory_order_relaxed);
    do {
      if (n > size - at) return nullptr;
    } while (!used.compare_exchange_weak(at, at + n, std::memory_order_relaxed));
    return begin + at;
  }
};

// A raw deflate stream at the fast level, for one thread's blocks, in its slice.
struct Deflate {
  Slice slice;
  z_stream z{};
  bool ready = false;
  explicit Deflate(char* memory) : slice{memory, memory} {
    z.zalloc = &Slice::alloc;
    z.zfree = &Slice::free;
    z.opaque = &slice;
    ready = deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  Deflate(const Deflate&) = delete;
  Deflate& operator=(const Deflate&) = delete;
  ~Deflate() {
    if (ready) deflateEnd(&z);
  }
};

}  // namespace

// A block of a part, deflated on its own: raw deflate ended on a byte boundary (a
// sync flush), so that the blocks of a part, one after another, are one deflate stream.
// A block is not primed with the text before it: at 64 KiB a block loses little by it,
// and deflates faster.
struct PackageWriter::Block {
  std::string_view text;    // what is deflated: in a slot, or in the part's whole text
  int slot = -1;            // the slot of a streamed block, given back once deflated
  std::size_t length = 0;   // of text
  std::string_view packed;  // in the packed room, or in `own`
  std::string own;
  uLong crc = 0;
  bool failed = false;

  void deflate(Deflate& d, PackedRoom& room) noexcept {
    length = text.size();
    crc = crc32(crc32(0L, Z_NULL, 0), bytes(text), static_cast<uInt>(text.size()));
    if (!d.ready) {
      failed = true;
      return;
    }
    z_stream& z = d.z;
    char* const scratch = d.slice.scratch();
    try {
      z.next_in = const_cast<Bytef*>(bytes(text));
      z.avail_in = static_cast<uInt>(text.size());
      for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(scratch);
        z.avail_out = static_cast<uInt>(kScratch);
        const int rc = ::deflate(&z, Z_SYNC_FLUSH);
        if (rc != Z_OK && rc != Z_BUF_ERROR) {  // Z_BUF_ERROR: nothing more to flush
          failed = true;
          break;
        }
        const std::size_t n = kScratch - z.avail_out;
        if (z.avail_out == 0 || !own.empty()) {  // more than the scratch holds
          own.append(scratch, n);
          if (z.avail_out == 0) continue;
          packed = own;
        } else if (char* at = room.take(n)) {
          std::memcpy(at, scratch, n);
          packed = std::string_view(at, n);
        } else {
          own.assign(scratch, n);
          packed = own;
        }
        break;
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    failed = failed || deflateReset(&z) != Z_OK;
  }
};

// ---- the package file: what libzip writes goes into the temporary file ----

struct PackageWriter::Output {
  fs::AtomicFile& file;
  char* buffer = nullptr;     // written bytes not yet in the file, from `start` on
  std::size_t capacity = 0;
  std::size_t held = 0;       // of them
  std::unique_ptr<char[]> own;
  std::uint64_t start = 0;    // the file offset of the first held byte
  std::uint64_t at = 0;       // the offset of the next write
  std::uint64_t size = 0;     // the file's length so far
  zip_error_t error;
  std::string failure;        // the file layer's message of a failed write

  explicit Output(fs::AtomicFile& f) : file(f) { zip_error_init(&error); }
  ~Output() { zip_error_fini(&error); }

  // Gathers in memory already touched (the deflater's slots, free once the blocks are
  // deflated) rather than in fresh pages of its own.
  void lend(char* memory, std::size_t bytes) {
    if (held > 0 || !memory || bytes == 0) return;
    buffer = memory;
    capacity = std::min(bytes, kWriteBlock);
  }

  void flush() {
    if (held > 0) file.writeAt(static_cast<std::int64_t>(start), buffer, held);
    start += held;
    held = 0;
  }

  zip_int64_t write(const void* data, zip_uint64_t n) {
    const auto* p = static_cast<const char*>(data);
    if (at != start + held) {
      // A header written again over what was written before: straight into the file.
      flush();
      file.writeAt(static_cast<std::int64_t>(at), p, n);
      start = at + n;
    } else {
      if (!buffer) {
        own.reset(new char[kWriteBlock]);
        buffer = own.get();
        capacity = kWriteBlock;
      }
      for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min<std::size_t>(n - done, capacity - held);
        std::memcpy(buffer + held, p + done, k);
        held += k;
        done += k;
        if (held == capacity) flush();
      }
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
          o.held = 0;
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

// ---- the threads that deflate the blocks of the parts ----

class PackageWriter::Deflater {
 public:
  Deflater() : threadsAtMost_(deflateThreads()), slots_(threadsAtMost_ + kWaiting + 1) {
    threads_.reserve(threadsAtMost_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    stop();
    // No thread is started once stop_ is set, so the list is complete.
    for (std::thread& t : threads_) t.join();
  }

  // Tells the threads to end, without waiting for them: they end while the package is
  // packed. The deflated blocks stay where they are until the deflater goes.
  void stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    work_.notify_all();
  }

  // Queues a block (waiting while kWaiting blocks wait). A block that finds no thread
  // free for it starts one, up to deflateThreads(), so a small part keeps to one thread.
  // With no thread at all, the block is deflated here.
  void push(Block& b) {
    memory();
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return waiting_.size() < kWaiting; });
    if (threads_.empty()) start();
    if (threads_.empty()) {
      lock.unlock();
      Deflate here(slice(0));
      b.deflate(here, packed_);
      giveBack(b);
      return;
    }
    waiting_.push_back(&b);
    ++unfinished_;
    if (idle_ < waiting_.size()) start();
    work_.notify_one();
  }

  // A new last block of a streamed part, in a free slot (waiting for one), to be filled.
  // A block that will find no thread free for it starts one as it is opened.
  Block& open(std::deque<Block>& blocks) {
    memory();
    int slot;
    {
      std::unique_lock lock(m_);
      room_.wait(lock, [&] { return !free_.empty(); });
      slot = free_.back();
      free_.pop_back();
      // The thread this block will need is started while the block is filled.
      if (idle_ < waiting_.size() + 1) start();
    }
    Block& b = blocks.emplace_back();
    b.slot = slot;
    b.text = std::string_view(memory_.data() + static_cast<std::size_t>(slot) * kBlock, 0);
    return b;
  }

  // Gives a block's slot back once its text is no longer needed.
  void giveBack(Block& b) {
    if (b.slot < 0) return;
    {
      std::lock_guard lock(m_);
      free_.push_back(b.slot);
    }
    b.slot = -1;
    room_.notify_all();
  }

  // The slots' memory, free once every block is deflated (none before any was made).
  std::pair<char*, std::size_t> slots() const {
    return {memory_.data(), memory_.data() ? slots_ * kBlock : 0};
  }

  // Waits until every block handed over is deflated.
  void finish() {
    std::unique_lock lock(m_);
    room_.wait(lock, [&] { return unfinished_ == 0; });
  }

 private:
  // The commit's memory, made at its first need: the slots, a slice for each thread,
  // and the room of the deflated blocks.
  void memory() {
    if (memory_.data()) return;
    const std::size_t fixed = slots_ * kBlock + threadsAtMost_ * (kZlibMemory + kScratch);
    const std::size_t whole = (fixed + kPackedRoom + kLargePage - 1) / kLargePage * kLargePage;
    memory_ = base::PageBuffer(whole);
    packed_.begin = memory_.data() + fixed;
    packed_.size = whole - fixed;
    for (unsigned i = 0; i < slots_; ++i) free_.push_back(static_cast<int>(slots_ - 1 - i));
  }
  char* slice(unsigned thread) const {
    return memory_.data() + slots_ * kBlock + thread * (kZlibMemory + kScratch);
  }

  // Starts one more thread; the lock is held.
  void start() {
    if (stop_ || threads_.size() >= threadsAtMost_) return;
    const auto index = static_cast<unsigned>(threads_.size());
    try {
      threads_.emplace_back([this, index] { run(index); });
      ++idle_;
    } catch (const std::system_error&) {
    }
  }

  void run(unsigned index) {
    Deflate deflate(slice(index));
    std::unique_lock lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
      if (stop_) return;
      Block& b = *waiting_.front();
      waiting_.pop_front();
      --idle_;
      lock.unlock();
      room_.notify_all();
      b.deflate(deflate, packed_);
      giveBack(b);
      lock.lock();
      ++idle_;
      if (--unfinished_ == 0) room_.notify_all();
    }
  }

  const unsigned threadsAtMost_;
  const unsigned slots_;  // in flight: being deflated, waiting, and the one being filled
  base::PageBuffer memory_;
  PackedRoom packed_;
  std::mutex m_;
  std::condition_variable work_, room_;  // for the threads; for the writer
  std::vector<std::thread> threads_;
  std::deque<Block*> waiting_;
  std::vector<int> free_;       // free slots
  std::size_t unfinished_ = 0;  // handed over and not yet deflated
  std::size_t idle_ = 0;        // threads started and not deflating a block
  bool stop_ = false;
};

// ---- a part: what libzip reads ----

// A part read by libzip: its text as it is (stored, or empty), or the joined blocks
// deflated here, which libzip writes as they are.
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

  // A deflated text held whole goes to the threads in blocks (an empty one is left to
  // libzip).
  void cut(Deflater& deflater) {
    if (!deflated || text.empty()) return;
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

void PackageWriter::Stream::spill() {
  if (text_.size() > kStage) take();
}

// Moves the writer's text into the part's blocks. A full block goes to the threads when
// more text follows it, so the part is cut where a text held whole would be.
void PackageWriter::Stream::take() {
  std::string_view t = text_;
  while (!t.empty()) {
    if (open_ && open_->text.size() == kBlock) {
      deflater_.push(*open_);
      open_ = nullptr;
    }
    if (!open_) open_ = &deflater_.open(part_.blocks);
    const std::size_t n = std::min(t.size(), kBlock - open_->text.size());
    char* const to = const_cast<char*>(open_->text.data());
    std::memcpy(to + open_->text.size(), t.data(), n);
    open_->text = std::string_view(to, open_->text.size() + n);
    t.remove_prefix(n);
  }
  text_.clear();
}

void PackageWriter::Stream::end() {
  take();
  // A part with no text at all is left to libzip.
  if (open_) deflater_.push(*open_);
  open_ = nullptr;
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
  // The parts are deflated in blocks on a few threads, the streamed ones while their
  // writers run here. What a writer throws goes out as it is. The deflated blocks stay
  // in the deflater's memory until libzip has written them.
  Deflater deflater;
  try {
    // The streamed parts first: their blocks start the threads, which then take the
    // parts held whole at the end while the last blocks are still being deflated.
    for (Streamed& s : streamed_) {
      Stream stream(*s.part, deflater);
      s.write(stream);
      stream.end();
    }
    for (const auto& part : parts_) part->cut(deflater);
  } catch (const std::bad_alloc&) {
    fail(kNoMemory);
  }
  deflater.finish();
  deflater.stop();
  streamed_.clear();
  const auto [free, bytes] = deflater.slots();
  out_->lend(free, bytes);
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

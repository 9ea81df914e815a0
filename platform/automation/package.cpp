#include "platform/automation/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/automation/odt.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr int kLevel = 1;
constexpr std::size_t kWindow = 32 * 1024;  // what deflate can refer back to
constexpr std::uint64_t kZipLimit = 0xFFFFFFFFu;  // sizes and offsets of a plain zip
constexpr std::size_t kFlushAt = 1 << 20;  // the package goes to its file a megabyte at a time
constexpr const char* kNoMemory = "недостаточно памяти";
constexpr const char* kNotPacked = "ошибка сжатия данных";
constexpr const char* kTooLarge = "размер документа больше 4 ГБ";

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void patch32(std::string& s, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t crcOf(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt at a time.
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t n = std::min<std::size_t>(data.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at), static_cast<uInt>(n));
    at += n;
  }
  return static_cast<std::uint32_t>(crc);
}

// The general-purpose flags of a part: its name in UTF-8 when not plain ASCII, and a
// deflated part marked as deflated at the fast level.
unsigned flagsFor(bool asciiName, std::uint16_t method) {
  return (asciiName ? 0u : 0x0800u) | (method == 8 ? 0x0004u : 0u);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

struct PackageWriter::Task {
  std::string input, dictionary;
  std::unique_ptr<unsigned char[]> packed;  // the block deflated, in its first packedSize bytes
  std::size_t packedRoom = 0, packedSize = 0;
  std::uint32_t crc = 0;
  bool last = false;
  bool done = false;
  const char* error = nullptr;
};

// Deflates blocks of a part: raw deflate, primed with the text before the block, ended
// on a byte boundary (or as the last block of the part), so that the blocks of a part
// simply follow one another. The state is set up once and reset for each block.
struct PackageWriter::Deflater {
  z_stream z{};
  bool ready = false;
  Deflater() { ready = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void run(Task& t) {
    t.error = nullptr;
    try {
      deflateTask(t);
    } catch (const std::bad_alloc&) {
      t.error = kNoMemory;
    }
    t.crc = crcOf(t.input);
  }

 private:
  void deflateTask(Task& t) {
    if (!ready || deflateReset(&z) != Z_OK) {
      t.error = kNoMemory;
      return;
    }
    if (!t.dictionary.empty() &&
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(t.dictionary.data()), static_cast<uInt>(t.dictionary.size())) != Z_OK) {
      t.error = kNotPacked;
      return;
    }
    // Room for everything the block can become (left uninitialised: deflate writes it);
    // kept for the next block.
    const std::size_t bound = deflateBound(&z, static_cast<uLong>(t.input.size())) + 64;
    if (t.packedRoom < bound) {
      t.packed.reset(new unsigned char[bound]);
      t.packedRoom = bound;
    }
    z.next_in = reinterpret_cast<Bytef*>(t.input.data());
    z.avail_in = static_cast<uInt>(t.input.size());
    z.next_out = t.packed.get();
    z.avail_out = static_cast<uInt>(t.packedRoom);
    const int flush = t.last ? Z_FINISH : Z_SYNC_FLUSH;
    int rc = deflate(&z, flush);
    // The bound leaves room for everything; should a flush still want more, it gets it.
    while (rc == Z_OK && z.avail_out == 0) {
      const std::size_t done = t.packedRoom;
      std::unique_ptr<unsigned char[]> more(new unsigned char[done * 2]);
      std::memcpy(more.get(), t.packed.get(), done);
      t.packed = std::move(more);
      t.packedRoom = done * 2;
      z.next_out = t.packed.get() + done;
      z.avail_out = static_cast<uInt>(t.packedRoom - done);
      rc = deflate(&z, flush);
    }
    if (t.last ? rc != Z_STREAM_END : (rc != Z_OK && rc != Z_BUF_ERROR)) {
      t.error = kNotPacked;
      return;
    }
    t.packedSize = t.packedRoom - z.avail_out;
  }
};

PackageWriter::PackageWriter(std::string target, std::string failText)
    : target_(std::move(target)), failText_(std::move(failText)) {
  std::string folder = ".";
  std::string base = target_;
  if (auto slash = target_.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : target_.substr(0, slash);
    base = target_.substr(slash + 1);
  }
  std::string tmp = folder + "/." + base + ".XXXXXX";
  fd_ = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd_ < 0) fail(std::strerror(errno));
  tmp_ = std::move(tmp);
  ::fchmod(fd_, 0644);

  const std::time_t now = std::time(nullptr);
  std::tm t{};
  if (localtime_r(&now, &t) && t.tm_year >= 80) {
    dosTime_ = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    dosDate_ = static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  } else {
    dosDate_ = (1 << 5) | 1;  // 1 January 1980
  }
  out_.reserve(kFlushAt + kBlock);
}

PackageWriter::~PackageWriter() {
  stopWorkers();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tmp_.empty()) ::unlink(tmp_.c_str());
}

void PackageWriter::flushOut() {
  if (!writeAll(fd_, out_)) fail(std::strerror(errno));
  written_ += out_.size();
  out_.clear();
}

void PackageWriter::startWorkers() {
  started_ = true;
  // The thread that writes the text is busy too; a few workers beside it are enough
  // (each more costs its own deflate state and buffers).
  const unsigned cpus = std::thread::hardware_concurrency();
  const unsigned count = cpus > 1 ? std::min(cpus - 1, 4u) : 0;
  for (unsigned i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the blocks go to those there are
    }
  }
}

void PackageWriter::work() {
  Deflater deflater;
  std::unique_lock lock(mutex_);
  while (true) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Task* t = queue_.front();
    queue_.pop_front();
    lock.unlock();
    deflater.run(*t);
    lock.lock();
    t->done = true;
    done_.notify_all();
  }
}

void PackageWriter::stopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& w : workers_) w.join();
  workers_.clear();
}

void PackageWriter::fail(const std::string& why) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
  tmp_.clear();
  throw DocError(failText_ + " " + target_ + (why.empty() ? "" : ": " + why));
}

void PackageWriter::header(std::string_view name, std::uint16_t method) {
  if (open_) throw std::logic_error("a part is still open");
  if (position() > kZipLimit) fail(kTooLarge);
  Entry e;
  e.name = std::string(name);
  e.offset = position();
  e.method = method;
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  put32(out_, 0x04034b50);
  put16(out_, 20);                  // version needed: deflate
  put16(out_, flagsFor(ascii, method));
  put16(out_, method);
  put16(out_, dosTime_);
  put16(out_, dosDate_);
  put32(out_, 0);  // crc, sizes: filled in when the part is done
  put32(out_, 0);
  put32(out_, 0);
  put16(out_, static_cast<unsigned>(name.size()));
  put16(out_, 0);
  out_ += name;
  entries_.push_back(std::move(e));
}

void PackageWriter::finishEntry(std::uint32_t crc, std::uint64_t size) {
  Entry& e = entries_.back();
  e.crc = crc;
  e.size = size;
  e.packed = position() - (e.offset + 30 + e.name.size());
  if (size > kZipLimit || e.packed > kZipLimit) fail(kTooLarge);
  // The checksum and sizes into the part's header, in the file or still in the buffer.
  if (e.offset < written_) {
    flushOut();
    std::string fields;
    put32(fields, e.crc);
    put32(fields, e.packed);
    put32(fields, e.size);
    if (::pwrite(fd_, fields.data(), fields.size(), static_cast<off_t>(e.offset + 14)) != static_cast<ssize_t>(fields.size()))
      fail(std::strerror(errno));
  } else {
    const std::size_t at = static_cast<std::size_t>(e.offset - written_);
    patch32(out_, at + 14, e.crc);
    patch32(out_, at + 18, e.packed);
    patch32(out_, at + 22, e.size);
  }
}

void PackageWriter::addStored(std::string_view name, std::string_view data) {
  header(name, 0);
  out_ += data;
  finishEntry(crcOf(data), data.size());
  if (out_.size() >= kFlushAt) flushOut();
}

void PackageWriter::addDeflated(std::string_view name, std::string_view data) {
  begin(name);
  while (!data.empty()) {
    const std::size_t n = std::min(data.size(), kBlock - pending_.size());
    pending_.append(data.data(), n);
    data.remove_prefix(n);
    flushIfFull();
  }
  end();
}

void PackageWriter::begin(std::string_view name) {
  header(name, 8);
  open_ = true;
  pending_.clear();
  pending_.reserve(kBlock + kBlock / 2);
  window_.clear();
  crc_ = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  size_ = 0;
}

void PackageWriter::append(Task& t) {
  if (t.error) fail(t.error);
  out_.append(reinterpret_cast<const char*>(t.packed.get()), t.packedSize);
  if (out_.size() >= kFlushAt) flushOut();
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, t.crc, static_cast<z_off_t>(t.input.size())));
  size_ += t.input.size();
}

void PackageWriter::collect(std::size_t keep) {
  while (inFlight_.size() > keep) {
    Task& t = *inFlight_.front();
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return t.done; });
    }
    append(t);
    spare_.push_back(std::move(inFlight_.front()));
    inFlight_.pop_front();
  }
}

void PackageWriter::collectDone() {
  while (!inFlight_.empty()) {
    {
      std::lock_guard lock(mutex_);
      if (!inFlight_.front()->done) return;
    }
    append(*inFlight_.front());
    spare_.push_back(std::move(inFlight_.front()));
    inFlight_.pop_front();
  }
}

void PackageWriter::takeBlocks(bool last) {
  // Every full block goes; at the end the rest goes as the last block (even when empty:
  // the part's stream needs its final block).
  while (pending_.size() >= kBlock || last) {
    const std::size_t n = std::min(kBlock, pending_.size());
    const bool isLast = last && n == pending_.size();
    const bool large = n >= kWindow;
    if (large && !started_) startWorkers();
    const bool parallel = large && !workers_.empty();
    // Room for another block: the blocks done go into the package first (their buffers
    // are taken again, rather than fresh memory), waiting for the oldest when too many
    // are under way.
    collectDone();
    collect(parallel ? workers_.size() + 1 : 0);

    std::unique_ptr<Task> t;
    if (!spare_.empty()) {
      t = std::move(spare_.back());
      spare_.pop_back();
    } else {
      t = std::make_unique<Task>();
    }
    // The block is primed with the text before it; the next block with the end of this one.
    if (large) {
      std::swap(t->dictionary, window_);
      window_.assign(pending_, n - kWindow, kWindow);
    } else {
      t->dictionary = window_;
      window_.append(pending_, 0, n);
      if (window_.size() > kWindow) window_.erase(0, window_.size() - kWindow);
    }
    // The block's text changes hands; what follows it stays pending.
    std::swap(t->input, pending_);
    pending_.assign(t->input, n);
    t->input.resize(n);
    if (!isLast) pending_.reserve(kBlock + kBlock / 2);
    t->last = isLast;
    t->done = false;

    if (parallel) {
      Task* queued = t.get();
      inFlight_.push_back(std::move(t));
      {
        std::lock_guard lock(mutex_);
        queue_.push_back(queued);
      }
      queued_.notify_one();
    } else {
      if (!deflater_) deflater_ = std::make_unique<Deflater>();
      deflater_->run(*t);
      append(*t);
      spare_.push_back(std::move(t));
    }
    if (isLast) break;
  }
}

void PackageWriter::end() {
  if (!open_) throw std::logic_error("no part is open");
  takeBlocks(true);
  collect(0);
  open_ = false;
  finishEntry(crc_, size_);
  pending_.clear();
  pending_.shrink_to_fit();
  window_.clear();
}

void PackageWriter::commit() {
  if (open_) end();
  const std::uint64_t directory = position();
  for (const Entry& e : entries_) {
    const bool ascii = std::all_of(e.name.begin(), e.name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    put32(out_, 0x02014b50);
    put16(out_, (3 << 8) | 20);  // made on a Unix system, zip 2.0
    put16(out_, 20);
    put16(out_, flagsFor(ascii, e.method));
    put16(out_, e.method);
    put16(out_, dosTime_);
    put16(out_, dosDate_);
    put32(out_, e.crc);
    put32(out_, e.packed);
    put32(out_, e.size);
    put16(out_, static_cast<unsigned>(e.name.size()));
    put16(out_, 0);  // extra
    put16(out_, 0);  // comment
    put16(out_, 0);  // disk
    put16(out_, 0);  // internal attributes
    put32(out_, static_cast<std::uint64_t>(0100644) << 16);  // a plain file, rw-r--r--
    put32(out_, e.offset);
    out_ += e.name;
  }
  const std::uint64_t directorySize = position() - directory;
  if (entries_.size() > 0xFFFF || directory > kZipLimit || directorySize > kZipLimit) fail(kTooLarge);
  put32(out_, 0x06054b50);
  put16(out_, 0);
  put16(out_, 0);
  put16(out_, static_cast<unsigned>(entries_.size()));
  put16(out_, static_cast<unsigned>(entries_.size()));
  put32(out_, directorySize);
  put32(out_, directory);
  put16(out_, 0);

  flushOut();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(std::strerror(errno));
  if (::rename(tmp_.c_str(), target_.c_str()) != 0) fail(std::strerror(errno));
  committed_ = true;
}

}  // namespace office::detail

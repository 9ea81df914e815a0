#pragma once
// The zip package of an office document, written by ourselves: parts stored or deflated,
// a large part deflated while it is being produced (in blocks, several blocks at a time
// on a machine with several processors), the whole written to a temporary file beside
// the target and renamed into place, so that a document is either whole or absent.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace office::detail {

class PackageWriter {
 public:
  // `failText` starts the message of any failure ("Не удается сохранить документ");
  // the target's path and the reason follow it. Throws DocError.
  PackageWriter(std::string target, std::string failText);
  ~PackageWriter();  // the temporary file goes unless the package was committed
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  // A part kept as it is (the OpenDocument "mimetype" must be).
  void addStored(std::string_view name, std::string_view data);
  // A part deflated whole.
  void addDeflated(std::string_view name, std::string_view data);

  // A deflated part written piece by piece: begin, then text appended to buffer() and
  // handed over with flushIfFull() (cheap; it takes a block when one is full), then end().
  void begin(std::string_view name);
  std::string& buffer() { return pending_; }
  void flushIfFull() {
    if (pending_.size() >= kBlock) takeBlocks(false);
  }
  void end();

  // Writes the directory, the file, and renames it over the target. Throws DocError.
  void commit();

  // The input of one deflate block. Blocks are cut at fixed sizes, so the package does
  // not depend on how many processors compressed it.
  static constexpr std::size_t kBlock = 128 * 1024;

  struct Task;      // one block to deflate
  struct Deflater;  // a deflate state, kept from block to block

 private:
  struct Entry {
    std::string name;
    std::uint64_t offset = 0;  // of its local header
    std::uint32_t crc = 0;
    std::uint64_t packed = 0, size = 0;
    std::uint16_t method = 0;
  };

  [[noreturn]] void fail(const std::string& why);
  void header(std::string_view name, std::uint16_t method);
  void finishEntry(std::uint32_t crc, std::uint64_t size);
  void flushOut();
  void takeBlocks(bool last);
  void append(Task& t);
  void collect(std::size_t keep);
  void collectDone();
  void startWorkers();
  void work();
  void stopWorkers();

  std::string target_, tmp_, failText_;
  bool committed_ = false;
  std::uint16_t dosTime_ = 0, dosDate_ = 0;
  int fd_ = -1;                 // the temporary file
  std::uint64_t written_ = 0;   // bytes in it
  std::string out_;             // bytes still to go into it
  std::uint64_t position() const { return written_ + out_.size(); }
  std::vector<Entry> entries_;

  // The part being streamed.
  bool open_ = false;
  std::string pending_;  // text not yet handed to a block
  std::string window_;   // the last 32 KiB before the pending text: the next block's dictionary
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;

  // Blocks deflated by worker threads, started for the first large block; each keeps its
  // deflate state from block to block. The blocks go into the package in their order.
  std::deque<std::unique_ptr<Task>> inFlight_;  // in package order
  std::vector<std::unique_ptr<Task>> spare_;    // done with, buffers kept for the next blocks
  std::unique_ptr<Deflater> deflater_;          // for the blocks deflated on this thread
  std::mutex mutex_;
  std::condition_variable queued_, done_;
  std::deque<Task*> queue_;  // blocks not yet taken by a worker
  bool stopping_ = false;
  bool started_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace office::detail

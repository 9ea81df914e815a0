// The cost of the posting frame: the same posting of 10 files (records overwritten in
// five, appended to five others, as a goods receipt does) with and without the
// rollback journal, under the posting lock, in a database folder on the local disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/journal.h"
#include "platform/fs/lock.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace {

constexpr std::size_t kSize = 100;
constexpr int kRecords = 2000;

class Database {
 public:
  Database() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantorel-jbench-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    for (int i = 0; i < 10; ++i) {
      std::ofstream(dir_ + "/f" + std::to_string(i) + ".dat", std::ios::binary) << std::string(kRecords * kSize, 'x');
      files_.emplace_back(dir_ + "/f" + std::to_string(i) + ".dat", kSize);
    }
  }
  ~Database() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

  void post(std::int64_t n) const {
    std::uint8_t rec[kSize];
    std::fill(rec, rec + kSize, static_cast<std::uint8_t>('a' + n % 26));
    for (int i = 0; i < 5; ++i) {
      files_[static_cast<std::size_t>(i)].write(1 + n % kRecords, rec);
      files_[static_cast<std::size_t>(i)].write(1 + (n * 7 + 3) % kRecords, rec);
    }
    for (int i = 5; i < 10; ++i) files_[static_cast<std::size_t>(i)].append(rec);
  }

 private:
  std::string dir_;
  std::vector<fs::RawRecordFile> files_;
};

void BM_PostingWithoutJournal(benchmark::State& state) {
  Database db;
  std::int64_t n = 0;
  for (auto _ : state) {
    fs::ExclusiveLock lock;
    lock.tryLock(db.dir() + "/basa.out");
    db.post(++n);
  }
}
BENCHMARK(BM_PostingWithoutJournal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PostingWithJournal(benchmark::State& state) {
  Database db;
  std::int64_t n = 0;
  for (auto _ : state) {
    fs::ExclusiveLock lock;
    lock.tryLock(db.dir() + "/basa.out");
    core::PostingFrame frame;
    frame.begin(db.dir());
    db.post(++n);
    frame.commit();
  }
}
BENCHMARK(BM_PostingWithJournal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

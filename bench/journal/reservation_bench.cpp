// The cost of a reservation and of a settlement with the reservation journal bound to
// the commit: a reservation is one hold (lock, batch re-read, batch written, journal
// row written and flushed, count raised, commit); a settlement releases what a window
// held (three batches), removes the count in its hold, commits and deletes Wrem.dat.
// Run on the local disk and in memory (/dev/shm): the difference is what the flushes
// cost. The flushes themselves are timed by wrapping fsync and fdatasync, so each run
// reports its time in them per operation ("flush_ms") and their number ("flushes").
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"

namespace {

std::atomic<std::int64_t> gFlushNs{0};
std::atomic<std::int64_t> gFlushes{0};

template <class F>
int timed(F f) {
  const auto t = std::chrono::steady_clock::now();
  const int r = f();
  gFlushNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t).count();
  ++gFlushes;
  return r;
}

}  // namespace

// Every flush of the program goes through these.
extern "C" int fsync(int fd) {
  using Fn = int (*)(int);
  static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
  return timed([&] { return real(fd); });
}
extern "C" int fdatasync(int fd) {
  using Fn = int (*)(int);
  static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fdatasync"));
  return timed([&] { return real(fd); });
}

namespace {

constexpr int kBatches = 20000;  // a busy firm's stock file

class Workstation {
 public:
  explicit Workstation(bool inMemory) {
    const std::filesystem::path parent =
        inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string tmpl = (parent / "vantorel-rbench-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    std::filesystem::create_directory(dir_ + "/db");
    std::filesystem::create_directory(dir_ + "/app");
    std::string stock(static_cast<std::size_t>(kBatches) * rec::Partija::kSize, '\0');
    for (int i = 0; i < kBatches; ++i) {
      rec::Partija p;
      p.Kod = static_cast<std::int16_t>(i + 1);
      p.Tow = i + 1;
      p.Ostatok = rec::Cy::fromTicks(1000 * 10000);
      p.encode(reinterpret_cast<std::uint8_t*>(stock.data()) + static_cast<std::size_t>(i) * rec::Partija::kSize);
    }
    std::ofstream(dir_ + "/db/Sklad4.dat", std::ios::binary) << stock;
    std::ofstream(dir_ + "/db/basa.out");
    core::g().PathBaza = dir_ + "/db";
    core::g().PathApp = dir_ + "/app";
  }
  ~Workstation() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // One hold that changes Rezerv of batch b by q units and journals it.
  static void change(std::int32_t b, std::int64_t q) {
    core::PostingLock lock;
    if (!lock.take()) throw std::runtime_error("no lock");
    const fs::RecordFile<rec::Partija> sklad(core::dbFile("\\Sklad4.dat"));
    rec::Partija p = sklad.read(b);
    p.Rezerv = rec::Cy::fromTicks(p.Rezerv.ticks + q * 10000);
    sklad.write(b, p);
    core::ZapWrem(b, rec::Cy::fromTicks(q * 10000));
    if (!lock.release()) throw std::runtime_error(lock.error());
  }
  // One hold that gives back what the window held and settles the journal.
  static void settle(const std::int32_t (&batches)[3]) {
    core::PostingLock lock;
    if (!lock.take()) throw std::runtime_error("no lock");
    const fs::RecordFile<rec::Partija> sklad(core::dbFile("\\Sklad4.dat"));
    for (std::int32_t b : batches) {
      rec::Partija p = sklad.read(b);
      p.Rezerv = rec::Cy::fromTicks(p.Rezerv.ticks - 10000);
      sklad.write(b, p);
    }
    core::SettleWrem();
    if (!lock.release()) throw std::runtime_error(lock.error());
  }

 private:
  std::string dir_;
};

void report(benchmark::State& state, std::int64_t ns0, std::int64_t n0) {
  const auto ops = static_cast<double>(state.iterations());
  state.counters["flush_ms"] = static_cast<double>(gFlushNs - ns0) / 1e6 / ops;
  state.counters["flushes"] = static_cast<double>(gFlushes - n0) / ops;
}

void BM_Reservation(benchmark::State& state) {
  core::ScopedGlobals globals;
  Workstation ws(state.range(0) != 0);
  std::int64_t n = 0;
  const std::int64_t ns0 = gFlushNs, n0 = gFlushes;
  for (auto _ : state) {
    Workstation::change(static_cast<std::int32_t>(1 + (n * 7919) % kBatches), 1);
    ++n;
  }
  report(state, ns0, n0);
}
BENCHMARK(BM_Reservation)->ArgName("memory")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Settle(benchmark::State& state) {
  core::ScopedGlobals globals;
  Workstation ws(state.range(0) != 0);
  std::int64_t n = 0;
  std::int64_t ns = 0, count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t held[3] = {static_cast<std::int32_t>(1 + (n * 7919) % kBatches),
                                  static_cast<std::int32_t>(1 + (n * 104729 + 1) % kBatches),
                                  static_cast<std::int32_t>(1 + (n * 1299709 + 2) % kBatches)};
    for (std::int32_t b : held) Workstation::change(b, 1);
    ++n;
    const std::int64_t ns0 = gFlushNs, n0 = gFlushes;
    state.ResumeTiming();
    Workstation::settle(held);
    ns += gFlushNs - ns0;
    count += gFlushes - n0;
  }
  const auto ops = static_cast<double>(state.iterations());
  state.counters["flush_ms"] = static_cast<double>(ns) / 1e6 / ops;
  state.counters["flushes"] = static_cast<double>(count) / ops;
}
BENCHMARK(BM_Settle)->ArgName("memory")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// The month opening on a busy database: 2 000 suppliers, 2 000 clients and 100 000
// stock batches. It reads each file once in bulk; the second benchmark reads and copies
// the same files, the floor it is measured against.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/fixtures/round_trips.h"
#include "core/connect.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kCounterparts = 2000;
constexpr int kBatches = 100000;

struct BusyDatabase {
  fixtures::Db db;
  BusyDatabase() {
    std::vector<rec::Kontragent> cards(kCounterparts);
    for (int i = 0; i < kCounterparts; ++i) {
      cards[i].Kod = static_cast<std::int16_t>(i + 1);
      cards[i].NazKr = "Контрагент " + std::to_string(i + 1);
      cards[i].Saldo = fixtures::money(100.0 + i);
    }
    db.put<rec::Kontragent>("Post2.24", cards);
    db.put<rec::Kontragent>("Klient2.24", cards);
    std::vector<rec::Partija> stock(kBatches);
    for (int i = 0; i < kBatches; ++i) {
      stock[i].Kod = static_cast<std::int16_t>(i + 1);
      stock[i].Tow = i % 5000 + 1;
      stock[i].Ostatok = fixtures::money(3);
    }
    db.put<rec::Partija>("Sklad4.dat", stock);
    db.put<rec::Oborot>("022024/Dwig.dwg", std::vector<rec::Oborot>(32));
    db.connect(base::dateSerial(2024, 3, 1));
  }
};

void BM_OpenMonth(benchmark::State& state) {
  core::ScopedGlobals globals;
  BusyDatabase busy;
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::Db::remove(busy.db.path("032024"));
    state.ResumeTiming();
    core::OpenMonth(0);
  }
  state.SetLabel("2000 suppliers, 2000 clients, 100000 batches");
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond);

// The opening as the start makes it, under the posting lock, its calls to the folder counted.
void BM_OpenMonthRoundTrips(benchmark::State& state) {
  core::ScopedGlobals globals;
  BusyDatabase busy;
  bench_calls::roundTrips(
      state,
      [] {
        core::PostingLock lock;
        if (lock.take()) {
          core::OpenMonth(0);
          lock.release();
        }
      },
      [] {}, [&] { fixtures::Db::remove(busy.db.path("032024")); });
}
ROUND_TRIPS_BENCHMARK(BM_OpenMonthRoundTrips);

// The login's start on a day already stored: the database folder named by Baza.set
// reached, then the working period opened.
bool loginStart() {
  core::g().PathMes.clear();
  core::g().TekDen = 0;
  return core::ConnectBaza() && !core::OpenPeriod();
}

void BM_LoginStartRoundTrips(benchmark::State& state) {
  ui::test::Harness h;
  core::ScopedGlobals globals;
  BusyDatabase busy;
  fs::writeTextLines(core::bazaSetFile(), {core::g().PathBaza});
  // The first start of the day makes the year's goods files, and says so.
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
  if (!loginStart()) state.SkipWithError("not started");
  h.forgetScripts();
  bench_calls::roundTrips(
      state,
      [&] {
        if (!loginStart()) state.SkipWithError("not started");
      },
      [] {});
}
ROUND_TRIPS_BENCHMARK(BM_LoginStartRoundTrips);

void BM_ReadSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  BusyDatabase busy;
  const std::string copy = busy.db.path("022024/Sklad4.dat");
  for (auto _ : state) {
    // The month opening writes its stock copy whole: so does the floor (a copy standing
    // already would be kept as it is).
    state.PauseTiming();
    fixtures::Db::remove(copy);
    state.ResumeTiming();
    auto post = fs::RecordFile<rec::Kontragent>(busy.db.path("Post2.24")).readAll();
    auto kli = fs::RecordFile<rec::Kontragent>(busy.db.path("Klient2.24")).readAll();
    benchmark::DoNotOptimize(post.data());
    benchmark::DoNotOptimize(kli.data());
    fs::copyFile(busy.db.path("Sklad4.dat"), copy);
  }
}
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

// The stock copy of every start into the month folder: the stock unchanged since the
// last start (/0), or changed by a posting in between (/1: one batch's reservation
// near the end of the file).
void BM_StartStockCopy(benchmark::State& state) {
  core::ScopedGlobals globals;
  BusyDatabase busy;
  const std::string sklad = busy.db.path("Sklad4.dat");
  const std::string copy = busy.db.path("022024/Sklad4.dat");
  fs::copyFile(sklad, copy);
  fs::RecordFile<rec::Partija> stock(sklad);
  std::int64_t n = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) {
      state.PauseTiming();
      rec::Partija p = stock.read(kBatches - 10);
      p.Rezerv = fixtures::money(static_cast<double>(++n % 3));
      stock.write(kBatches - 10, p);
      state.ResumeTiming();
    }
    fs::copyFile(sklad, copy);
  }
  state.SetLabel(state.range(0) == 1 ? "stock changed since the last start" : "stock unchanged");
}
BENCHMARK(BM_StartStockCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The warehouse operations window over a generated database: its load with 32 000
// batches, 30 000 goods and a list of 30 000 lines; and a posting of 200 split transfer
// lines on those batches, against the same files read and written under the lock by
// plain record calls (one bulk read of Sklad4.dat, the same record writes and the
// commit), so the difference is the posting's own work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "bench/fixtures/round_trips.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"
#include "warehouse/pereocen.h"
#include "warehouse/post_oper.h"

namespace {

constexpr int kBatches = 32000;
constexpr int kGoods = 30000;
constexpr int kListed = 30000;  // batches of warehouse 1 with a remainder
constexpr int kLines = 200;

using fixtures::money;

class Database : public bench_firm::WarehouseDb {
 public:
  Database() : WarehouseDb(kGoods) {
    fixtures::Db::writeBytes(core::g().PathPost, bench_firm::bytesOf(std::vector<rec::Kontragent>(100)));
    sklad_ = bench_firm::bytesOf(bench_firm::postingBatches(kBatches, kGoods, [](int k, rec::Partija& p) {
      p.Skl = k <= kListed ? 1 : 2;
      p.Post = static_cast<std::int16_t>(k % 100 + 1);
      p.ZenOtp = money(12 + k % 7);
      p.Ostatok = money(k > kListed && k % 20 == 0 ? 0 : 3);  // 100 exactly empty records at the end
      p.KursPrix = 2;
      p.ZenOtpWal = 6;
    }));
    bench_firm::restoreFile(core::skladFile(), sklad_, rec::Partija::kSize);
  }
  // Every file of the month and the stock as they were generated (the stock by the
  // batches that differ).
  void restore() const {
    bench_firm::restoreFile(core::skladFile(), sklad_, rec::Partija::kSize);
    for (const std::string& f : {core::aktShaFile(), core::aktSodFile(), core::vurnFile()}) fixtures::Db::remove(f);
  }

 private:
  std::string sklad_;
};

void BM_LoadWindow(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::pereocenSlots() = {22, 1, 2, 0};
  core::g().TekOper = 22;
  for (auto _ : state) {
    auto& f = ui::form<warehouse::Pereocen>();
    benchmark::DoNotOptimize(f.lstTow.listCount());
    if (f.lstTow.listCount() != kListed) state.SkipWithError("list not whole");
    ui::unload<warehouse::Pereocen>();
    ui::collectUnloadedForms();  // as the program does between events
  }
}
BENCHMARK(BM_LoadWindow)->Unit(benchmark::kMillisecond);

// The transfer act of kLines lines set in the window, as its user sets them (not timed).
warehouse::Pereocen& transferSet(const Database& d) {
  d.restore();
  auto& f = ui::form<warehouse::Pereocen>();
  f.Str.clear();
  for (int i = 0; i < kLines; ++i) {
    const std::int32_t b = i * 150 + 1;
    const rec::Partija& p = f.MasPart[static_cast<std::size_t>(b)];
    warehouse::StrOper s;
    s.akt.NomAkt = static_cast<std::int16_t>(b);
    s.akt.VidAkt = 3;
    s.akt.Post = p.Post;
    s.akt.ZenStar = p.ZenPrix;
    s.akt.ZenNow = p.ZenOtp;
    s.akt.Kol = money(1);
    s.akt.Skl = 1;
    s.akt.Skl2 = 2;
    s.akt.Tow = p.Tow;
    f.Str.push_back(s);
  }
  return f;
}

void postTransfer(benchmark::State& state, warehouse::Pereocen& f) {
  core::PostingLock lock;
  if (!lock.take() || !warehouse::PostOperation(lock, f.document()).posted) state.SkipWithError("not posted");
}

void closeTransfer() {
  ui::unload<warehouse::Pereocen>();
  ui::collectUnloadedForms();  // as the program does between events
}

void BM_PostSplitTransfer(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::pereocenSlots() = {20, 1, 2, 0};
  core::g().TekOper = 20;
  for (auto _ : state) {
    state.PauseTiming();
    auto& f = transferSet(d);
    state.ResumeTiming();
    postTransfer(state, f);
    state.PauseTiming();
    closeTransfer();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PostSplitTransfer)->Unit(benchmark::kMillisecond);

void BM_PostSplitTransferRoundTrips(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::pereocenSlots() = {20, 1, 2, 0};
  core::g().TekOper = 20;
  warehouse::Pereocen* f = nullptr;
  bench_calls::roundTrips(state, [&] { postTransfer(state, *f); }, closeTransfer, [&] { f = &transferSet(d); });
}
ROUND_TRIPS_BENCHMARK(BM_PostSplitTransferRoundTrips);

// The same file I/O by plain record calls: Sklad4.dat read once, 400 batch writes, the
// header, 200 lines, one journal entry, the commit.
void BM_PostSplitTransferFileIo(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  const core::Globals& g = core::g();
  for (auto _ : state) {
    state.PauseTiming();
    d.restore();
    state.ResumeTiming();
    core::PostingLock lock;
    lock.take();
    const fs::RecordFile<rec::Partija> sk(core::skladFile(), fs::Count::Floor);
    std::vector<std::uint8_t> all = sk.raw().readAll();
    benchmark::DoNotOptimize(all.data());
    rec::Partija p;
    for (int i = 0; i < kLines; ++i) {
      sk.write(i * 150 + 1, p);
      // the same slots the posting takes: the 100 exactly empty records, then appended ones
      sk.write(i < 100 ? kListed + (i + 1) * 20 : kBatches + (i - 100) + 1, p);
    }
    fs::RecordFile<rec::AktSha>(fs::resolve(g.PathMes + "\\Akt2.Sha"), fs::Count::Floor).write(1, rec::AktSha{});
    const fs::RecordFile<rec::AktSod> sod(fs::resolve(g.PathMes + "\\Akt3.Sod"), fs::Count::Floor);
    for (int i = 0; i < kLines; ++i) sod.write(i + 1, rec::AktSod{});
    fs::RecordFile<rec::VurnOper>(fs::resolve(g.PathMes + "\\Vurn.vur"), fs::Count::Floor).write(1, rec::VurnOper{});
    if (!lock.release()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_PostSplitTransferFileIo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

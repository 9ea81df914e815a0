// The supplier-return window over a generated database: its load over 32 000 batches
// (30 000 of them the supplier's in the warehouse); and the posting of a return of 100
// lines whose batches came in over 12 receipt months of 20 000 receipt lines each,
// against the same files read and written under the lock by plain record calls (each
// month's Prix5.Sod read once, the same record writes and the commit), so the
// difference is the posting's own work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "bench/fixtures/round_trips.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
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
#include "warehouse/wozw_post_window.h"

namespace {

constexpr int kBatches = 32000;
constexpr int kGoods = 30000;
constexpr int kListed = 30000;
constexpr int kMonths = 12;
constexpr int kPrixLines = 20000;
constexpr int kLines = 100;

using fixtures::money;

double receiptDate(int month) { return base::dateSerial(2023, 3 + month, 10); }  // March 2023 .. February 2024

class Database : public bench_firm::WarehouseDb {
 public:
  Database() : WarehouseDb(kGoods) {
    fixtures::Db::writeBytes(core::g().PathPost,
                             bench_firm::bytesOf(bench_firm::cards(100, [](int) { return std::string("Поставщик"); })));
    fixtures::Db::writeBytes(core::skladFile(), bench_firm::bytesOf(bench_firm::postingBatches(kBatches, kGoods, [](int k, rec::Partija& p) {
      p.Skl = k <= kListed ? 1 : 2;
      p.Post = 1;
      p.ZenOtp = money(12 + k % 7);
      p.Rezerv = money(1);  // the return's own reservation
      p.DataPrix = receiptDate(k % kMonths);
      p.NomDok = static_cast<float>(k % 500 + 1);
    })));
    // Each month's receipt lines: the returned batches' lines lie towards the end.
    for (int m = 0; m < kMonths; ++m) {
      const std::string folder = core::monthFolderName(receiptDate(m));
      fixtures::Db::makeDir(db().path(folder));
      std::vector<rec::NaklSod> lines(kPrixLines);
      for (int i = 0; i < kPrixLines; ++i) {
        rec::NaklSod& l = lines[static_cast<std::size_t>(i)];
        l.NomDok = i / 40 + 1;
        l.Post = static_cast<std::int16_t>(i % 3 == 0 ? 1 : 2);
        l.Tow = (i * 13) % kGoods + 1;
        l.ZenPrix = money(10);
        l.Kol = money(5);
      }
      db().put(folder + "\\Prix5.Sod", lines);
    }
    snapshot_ = db().snapshot();
  }
  void restore() const {
    for (const auto& [name, bytes] : snapshot_)
      if (bytes != "<dir>") bench_firm::restoreFile(db().root() + "/" + name, bytes, 0);
    for (const std::string& f :
         {core::rasx3File(), core::rasx5File(), core::vurnFile(), core::postKrtFile(), core::arhFile()})
      fixtures::Db::remove(f);
  }

 private:
  std::map<std::string, std::string> snapshot_;
};

void BM_LoadReturnWindow(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::wozwSlots() = {1, 1};
  for (auto _ : state) {
    auto& f = ui::form<warehouse::WozwPost>();
    benchmark::DoNotOptimize(f.List1.listCount());
    if (f.List1.listCount() != kListed) state.SkipWithError("list not whole");
    ui::unload<warehouse::WozwPost>();
    ui::collectUnloadedForms();  // as the program does between events
  }
}
BENCHMARK(BM_LoadReturnWindow)->Unit(benchmark::kMillisecond);

std::int32_t returnedBatch(int i) { return i * 290 + 1; }

// The return of kLines batches set in the window, as its user sets them (not timed).
warehouse::WozwPost& returnSet(const Database& d) {
  d.restore();
  auto& f = ui::form<warehouse::WozwPost>();
  f.MasStrWozw.clear();
  for (int i = 0; i < kLines; ++i) {
    const std::int32_t b = returnedBatch(i);
    const rec::Partija& p = f.MasPart[static_cast<std::size_t>(b)];
    rec::NaklSod l;
    l.NomDok = b;
    l.Part = p.Kod;
    l.Post = p.Post;
    l.Tow = p.Tow;
    l.ZenPost = l.ZenPrix = p.ZenPrix;
    l.ZenOtp = l.ZenSkl = p.ZenOtp;
    l.Kol = money(1);
    f.MasStrWozw.push_back(l);
  }
  return f;
}

void postReturn(benchmark::State& state, warehouse::WozwPost& f) {
  core::PostingLock lock;
  if (!lock.take() || !warehouse::PostWozw(lock, f.document()).posted) state.SkipWithError("not posted");
}

void closeReturn() {
  ui::unload<warehouse::WozwPost>();
  ui::collectUnloadedForms();  // as the program does between events
}

void BM_PostReturn(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::wozwSlots() = {1, 1};
  for (auto _ : state) {
    state.PauseTiming();
    auto& f = returnSet(d);
    state.ResumeTiming();
    postReturn(state, f);
    state.PauseTiming();
    closeReturn();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PostReturn)->Unit(benchmark::kMillisecond);

void BM_PostReturnRoundTrips(benchmark::State& state) {
  ui::test::Harness h;
  Database d;
  warehouse::wozwSlots() = {1, 1};
  warehouse::WozwPost* f = nullptr;
  bench_calls::roundTrips(state, [&] { postReturn(state, *f); }, closeReturn, [&] { f = &returnSet(d); });
}
ROUND_TRIPS_BENCHMARK(BM_PostReturnRoundTrips);

// The same file I/O by plain record calls: 100 batch reads and writes, each receipt
// month's Prix5.Sod read once and one line of it written per returned batch, the
// turnover rows, the note, its lines, two journal entries, the card, the account card,
// the commit.
void BM_PostReturnFileIo(benchmark::State& state) {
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
    for (int i = 0; i < kLines; ++i) {
      const rec::Partija p = sk.read(returnedBatch(i));
      sk.write(returnedBatch(i), p);
    }
    for (int m = 0; m < kMonths; ++m) {
      const fs::RecordFile<rec::NaklSod> f(
          fs::resolve(g.PathBaza + "\\" + core::monthFolderName(receiptDate(m)) + "\\Prix5.Sod"), fs::Count::Floor);
      std::vector<std::uint8_t> all = f.raw().readAll();
      benchmark::DoNotOptimize(all.data());
      for (int i = 0; i < kLines / kMonths; ++i) f.write(i + 1, rec::NaklSod{});
    }
    const fs::RecordFile<rec::Oborot> dw(fs::resolve(g.PathMes + "\\Dwig.dwg"), fs::Count::Floor);
    for (int r : {1, 6, 1, 6}) dw.write(r, dw.read(r));
    fs::RecordFile<rec::NaklSha>(fs::resolve(g.PathMes + "\\Rasx3.Sha"), fs::Count::Floor).write(1, rec::NaklSha{});
    const fs::RecordFile<rec::NaklSod> sod(fs::resolve(g.PathMes + "\\Rasx5.Sod"), fs::Count::Floor);
    for (int i = 0; i < kLines; ++i) sod.write(i + 1, rec::NaklSod{});
    const fs::RecordFile<rec::VurnOper> vu(fs::resolve(g.PathMes + "\\Vurn.vur"), fs::Count::Floor);
    vu.write(1, rec::VurnOper{});
    vu.write(2, rec::VurnOper{});
    const fs::RecordFile<rec::Kontragent> pc(fs::resolve(g.PathPost), fs::Count::Floor);
    pc.write(1, pc.read(1));
    fs::RecordFile<rec::KrtOper>(fs::resolve(g.PathMes + "\\Post.Krt"), fs::Count::Floor).write(1, rec::KrtOper{});
    if (!lock.release()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_PostReturnFileIo)->Unit(benchmark::kMillisecond);

}  // namespace

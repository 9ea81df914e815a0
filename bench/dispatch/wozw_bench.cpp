// The client return and the typical waybill over a generated database of 30 000 batches:
//   - the posting of a 200-line return (lock, pre-flight with one read of Sklad4.dat and
//     of the note's lines, the writes: the note's lines, the receipt note, 200 batches in
//     exact-zero slots, the suppliers, the act, the cards, the order, the turnover, the
//     journal and the markup counters, then the commit);
//   - the loading of a typical waybill of 200 goods (lock, one read of Sklad4.dat with the
//     batches indexed by goods once, 200 batches reserved and journalled, the commit);
// and against each, the same files read and written under the lock by plain record
// calls, so the difference is the work beyond the file I/O.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/connect.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/tip_nakl.h"
#include "dispatch/wozw_kli_post.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kBatches = 30000;
constexpr int kFreeEvery = 100;  // batches 100, 200, ... are exactly empty
constexpr int kLines = 200;
constexpr int kGoods = 5000;
constexpr int kKat = 200;
constexpr int kGrup = 20;
constexpr int kSuppliers = 100;

using fixtures::money;

class Database : public bench_firm::PostingDb {
 public:
  Database() {
    const double work = bench_firm::postingDay();
    core::Globals& s = core::g();
    s.TekKli = 1;
    using bench_firm::Spread;
    keep(core::skladFile(), bench_firm::postingBatches(kBatches, kGoods, [](int k, rec::Partija& p) {
      p.Ostatok = money(k % kFreeEvery == 0 ? 0 : 3);
      p.Rezerv = money(k % 7 == 0 ? 1 : 0);
    }));
    keep(s.PathTowar, bench_firm::goods(kGoods, kKat, Spread::InTurn));
    keep(s.PathKateg, bench_firm::categories(kKat, kGrup, Spread::InTurn));
    keep(s.PathGrup, bench_firm::groups(kGrup));
    keep(s.PathPost, bench_firm::cards(kSuppliers));
    keep(s.PathKli, bench_firm::cards(1, [](int) { return std::string("Клиент"); }));
    // The note returned against: note 1 of the working month, 200 lines sold below the
    // warehouse price (so an act of 200 lines).
    rec::NaklSha sha;
    sha.Nom = 1;
    sha.Vid = 5;
    sha.Kontr = 1;
    sha.Data = work;
    sha.Skl = 1;
    std::vector<rec::NaklSod> lines;
    std::vector<rec::TipNaklSod> tip;
    for (int i = 1; i <= kLines; ++i) {
      rec::NaklSod d;
      d.NomDok = 1;
      d.Part = static_cast<std::int16_t>(i);
      d.Post = static_cast<std::int16_t>(i % kSuppliers + 1);
      d.Tow = i * 20;
      d.ZenPost = d.ZenPrix = money(10);
      d.ZenOtp = money(11);
      d.ZenSkl = money(12);
      d.Kol = money(4);
      lines.push_back(d);
      rec::TipNaklSod t;
      t.Tow = i * 20;
      t.Kol = money(10);  // more than one batch each
      tip.push_back(t);
    }
    keep(core::rasx3File(), std::vector<rec::NaklSha>{sha});
    keep(core::rasx5File(), lines);
    keep(core::dwigFile(), std::vector<rec::Oborot>(32));
    keep(core::tipNaklSodFile("1"), tip);
    reset();
    n_.kli = 1;
    n_.nazKr = "Клиент";
    n_.papkaMes = s.PathMes;
    // The note as the return window reads it from the files: the posting holds each line
    // it returns to what was read (its stored bytes), as a window hands it what it read.
    n_.sha = fs::RecordFile<rec::NaklSha>(core::rasx3File()).read(1);
    n_.sod = fs::readList<rec::NaklSod>(core::rasx5File());
    for (int i = 1; i <= kLines; ++i) {
      n_.recNo.push_back(i);
      n_.wozw.push_back(money(2));
    }
  }
  void reset() const {
    for (const std::string& f : {core::prix3File(), core::prix5File(), core::ocenShaFile(), core::ocenSodFile(),
                                 core::kliKrtFile(), core::ordFile(), core::vurnFile()})
      fixtures::Db::remove(f);
    fixtures::Db::remove(db().path("Rezerv"));
    fixtures::Db::remove(db().appPath("Wrem.dat"));
    PostingDb::reset();
  }
  const dispatch::WozwNakl& nakl() const { return n_; }

 private:
  dispatch::WozwNakl n_;
};

// Whether some benchmark of this program failed: it exits with 1 then, so that a run that
// measured nothing is never taken for one that did.
bool failed = false;

// Marks the benchmark failed with `why` (shown by the library as its error, and on the
// error stream); the caller leaves its loop at once.
void fail(benchmark::State& state, const std::string& why) {
  failed = true;
  std::fprintf(stderr, "dispatch_wozw_bench: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

void BM_ReturnPosting200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) {
      fail(state, "the lock was not taken");
      break;
    }
    dispatch::WozwProvod out;
    const dispatch::WozwOutcome r = dispatch::ZapWozw(lock, d.nakl(), out);
    if (r.what != dispatch::WozwResult::Posted) {
      // The posting refused or failed: say what it told, measure nothing.
      fail(state, "the return was not posted: " + (r.notice ? r.notice->text : std::string("no notice")));
      break;
    }
    if (out.batches.size() != kLines) {
      fail(state, "the return wrote " + std::to_string(out.batches.size()) + " batches");
      break;
    }
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReturnPosting200Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TypicalLoad200Goods(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) {
      fail(state, "the lock was not taken");
      break;
    }
    core::DamagedRecords damaged;
    const dispatch::TipLoad r = dispatch::reserveTipow(dispatch::readTipSod(dispatch::tipSodFile(1), damaged), 1);
    if (r.taken.size() < kLines) {
      fail(state, "the typical waybill loaded " + std::to_string(r.taken.size()) + " batches");
      break;
    }
    if (!lock.release()) {
      fail(state, "the load was not committed");
      break;
    }
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypicalLoad200Goods)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The file I/O of each alone, under the lock and committed: the bulk read of
// Sklad4.dat, then per returned line the calls the return makes (7 record reads: the
// note's line, the supplier twice, the goods, category and group; 8 record writes: the
// note's line, the receipt line, the batch, the supplier, the act line, the goods,
// category and group), or per batch a load takes (its write and its journal row).
void BM_ReturnSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const core::Globals& s = core::g();
  const fs::RawRecordFile sklad(core::skladFile(), rec::Partija::kSize);
  const fs::RawRecordFile rasx(fs::resolve(fs::join(s.PathMes, "\\Rasx5.Sod")), rec::NaklSod::kSize);
  const fs::RawRecordFile tow(fs::resolve(s.PathTowar), rec::Towar::kSize);
  std::uint8_t b[rec::Partija::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) {
      fail(state, "the lock was not taken");
      break;
    }
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    for (int i = 1; i <= kLines; ++i) {
      for (int r = 0; r < 7; ++r) (r % 2 ? tow : rasx).read(i, b);
      for (int w = 0; w < 4; ++w) rasx.write(kLines + i * 4 + w, b);
      for (int w = 0; w < 4; ++w) sklad.write((i * 97 + w) % kBatches + 1, all.data());
    }
    if (!lock.release()) {
      fail(state, "the writes were not committed");
      break;
    }
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReturnSameFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TypicalLoadSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const fs::RawRecordFile sklad(core::skladFile(), rec::Partija::kSize);
  // As many batches as the load takes.
  std::size_t takes = 0;
  {
    core::PostingLock lock;
    if (!lock.take()) {
      fail(state, "the lock was not taken");
      return;
    }
    core::DamagedRecords damaged;
    takes = dispatch::reserveTipow(dispatch::readTipSod(dispatch::tipSodFile(1), damaged), 1).taken.size();
    lock.abandon();
    d.reset();
  }
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) {
      fail(state, "the lock was not taken");
      break;
    }
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    // Each batch written, its reservations journalled in one go as the load journals them.
    std::vector<core::WremRow> rows;
    for (std::size_t i = 1; i <= takes; ++i) {
      sklad.write(static_cast<std::int64_t>(i * 37 % kBatches + 1), all.data());
      rows.push_back({static_cast<std::int32_t>(i), money(1)});
    }
    core::ZapWrem(rows);
    if (!lock.release()) {
      fail(state, "the writes were not committed");
      break;
    }
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["batches"] = static_cast<double>(takes);
}
BENCHMARK(BM_TypicalLoadSameFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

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
    n_.sha = sha;
    n_.sod = lines;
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

void BM_ReturnPosting200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    dispatch::WozwProvod out;
    if (dispatch::ZapWozw(lock, d.nakl(), out).what != dispatch::WozwResult::Posted) state.SkipWithError("not posted");
    if (out.batches.size() != kLines) state.SkipWithError("unexpected batches");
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
    if (!lock.take()) state.SkipWithError("lock");
    core::DamagedRecords damaged;
    const dispatch::TipLoad r = dispatch::reserveTipow(dispatch::readTipSod(dispatch::tipSodFile(1), damaged), 1);
    if (r.taken.size() < kLines) state.SkipWithError("not loaded");
    if (!lock.release()) state.SkipWithError("commit");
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
    if (!lock.take()) state.SkipWithError("lock");
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    for (int i = 1; i <= kLines; ++i) {
      for (int r = 0; r < 7; ++r) (r % 2 ? tow : rasx).read(i, b);
      for (int w = 0; w < 4; ++w) rasx.write(kLines + i * 4 + w, b);
      for (int w = 0; w < 4; ++w) sklad.write((i * 97 + w) % kBatches + 1, all.data());
    }
    if (!lock.release()) state.SkipWithError("commit");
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
    if (!lock.take()) state.SkipWithError("lock");
    core::DamagedRecords damaged;
    takes = dispatch::reserveTipow(dispatch::readTipSod(dispatch::tipSodFile(1), damaged), 1).taken.size();
    lock.abandon();
    d.reset();
  }
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    for (std::size_t i = 1; i <= takes; ++i) {
      sklad.write(static_cast<std::int64_t>(i * 37 % kBatches + 1), all.data());
      core::ZapWrem(static_cast<std::int32_t>(i), money(1));
    }
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["batches"] = static_cast<double>(takes);
}
BENCHMARK(BM_TypicalLoadSameFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

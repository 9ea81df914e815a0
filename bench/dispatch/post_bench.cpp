// The dispatch posting over a generated database: a waybill of 200 rows on 200 batches
// of a Sklad4.dat of 30 000 batches, sold above the batch price (so a revaluation act of
// 200 lines), into a month of 2 000 dispatch notes (20 000 lines), with the turnover,
// the markup of goods, categories and groups, the documents and a settlement date: the
// lock, the pre-flight, the writes and the commit. Against it, the same files read and
// written under the lock by plain record calls, so the difference is the posting's own
// work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/dispatch_firm.h"
#include "bench/fixtures/firm.h"
#include "bench/fixtures/round_trips.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/notes.h"
#include "dispatch/post.h"
#include "dispatch/wrem_otp.h"
#include "operations/post_lists.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kBatches = 30000;
constexpr int kEvery = 150;  // the waybill's batches: 150, 300, ... 30 000
constexpr int kRows = bench_firm::DispatchFirm::kRows;
constexpr int kGoods = 5000;
constexpr int kKat = 200;
constexpr int kGrup = 20;
constexpr int kSuppliers = 100;
constexpr int kNotes = 2000;
constexpr int kLinesPerNote = 10;

using fixtures::money;

class Database : public bench_firm::DispatchFirm {
 public:
  Database() : DispatchFirm({kBatches, kGoods, kKat, kGrup, kSuppliers, 1, kNotes, kNotes * kLinesPerNote}) {}

  // The waybill stored as unfinished note 1 (RasxTemp.h1, RasxTmp2.S1) with its goods
  // kept reserved, kept so that every reset() gives it back.
  void storeWrem() {
    std::vector<rec::Partija> masPartij(1);  // indexed by batch code
    for (const rec::Partija& p : fs::readList<rec::Partija>(core::skladFile())) masPartij.push_back(p);
    core::PostingLock lock;
    int nom = 0;
    if (!lock.take() || dispatch::EndOtpWrem(lock, in(),
                                                   [&](std::int32_t kod) {
                                                     return kod >= 1 && static_cast<std::size_t>(kod) < masPartij.size()
                                                                ? &masPartij[static_cast<std::size_t>(kod)]
                                                                : nullptr;
                                                   },
                                                   nom).what != dispatch::WremOtpResult::Stored ||
        nom != 1)
      std::fprintf(stderr, "store failed\n");
    for (const std::string& file : {core::skladFile(), core::rasxTempFile(1), core::rasxTmpSodFile(1)})
      keepAsIs(fs::resolve(file));
    reset();
  }
};

// The waybill posted: the lock, the pre-flight, the writes and the commit.
void postWaybill(benchmark::State& state, const Database& d) {
  core::PostingLock lock;
  if (!lock.take()) state.SkipWithError("lock");
  dispatch::OtpProvod out;
  if (dispatch::EndOtp(lock, d.in(), out).what != dispatch::EndOtpResult::Posted) state.SkipWithError("not posted");
  if (out.NomNakl != kNotes + 1 || out.NomAkt != 101) state.SkipWithError("unexpected numbers");
}

void BM_DispatchPosting200Rows(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    postWaybill(state, d);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DispatchPosting200Rows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_DispatchPosting200RowsRoundTrips(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  bench_calls::roundTrips(state, [&] { postWaybill(state, d); }, [&] { d.reset(); });
}
ROUND_TRIPS_BENCHMARK(BM_DispatchPosting200RowsRoundTrips);

// Unfinished dispatch note 1 of the same 200 lines taken over by the dispatch window:
// under one hold its files read and its posting run through and undone, under the next
// the note held to what the first read, every line journaled and both files deleted.
void BM_StoredNoteTakeover200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  d.storeWrem();
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    dispatch::WremOtp out;
    if (dispatch::ZagrWrem(lock, 1, out).what != dispatch::ZagrWremResult::Resumed) state.SkipWithError("not taken");
    if (out.lines.size() != kRows || fs::exists(core::rasxTempFile(1))) state.SkipWithError("not taken whole");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoredNoteTakeover200Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same note deleted from the operations hub's list of unfinished notes: listed
// (not timed), then under the hold held to what the list read, its 200 reservations
// given back and both files deleted.
void BM_StoredNoteDeletion200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  d.storeWrem();
  for (auto _ : state) {
    state.PauseTiming();
    const core::StoredNote listed = core::readStoredNote(1);
    const rec::NaklSha shown = fs::RecordFile<rec::NaklSha>(core::rasxTempFile(1)).read(1);
    state.ResumeTiming();
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    if (operations::PostDelOtlNakl(lock, false, 1, shown, listed, "Удаление").what != operations::ListPost::Done)
      state.SkipWithError("not deleted");
    state.PauseTiming();
    if (fs::exists(core::rasxTempFile(1))) state.SkipWithError("not deleted whole");
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoredNoteDeletion200Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The files of that deletion by plain record calls under the lock: the note's header
// and lines files read whole, its 200 batches read and written, both files removed,
// then the commit.
void BM_StoredNoteDeletionFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  d.storeWrem();
  const fs::RawRecordFile sklad(fs::resolve(core::skladFile()), rec::Partija::kSize);
  std::uint8_t b[rec::Partija::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    for (const std::string& file : {core::rasxTempFile(1), core::rasxTmpSodFile(1)}) {
      const std::vector<std::uint8_t> whole = fs::RawRecordFile(file, 1, fs::Count::Floor).readAll();
      benchmark::DoNotOptimize(whole.data());
    }
    for (int i = 1; i <= kRows; ++i) {
      sklad.read(static_cast<std::int64_t>(i) * kEvery, b);
      sklad.write(static_cast<std::int64_t>(i) * kEvery, b);
    }
    fs::removeFile(core::rasxTempFile(1));
    fs::removeFile(core::rasxTmpSodFile(1));
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoredNoteDeletionFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same files read and written by plain record calls under the lock: the bulk read
// of Sklad4.dat and of the suppliers, the client read, the lengths of the month's files,
// 200 batches, the act header and 200 act lines, the journal entries, the turnover rows
// three times, per row its goods, category and group read and written, the counter, the
// header, 200 lines, the client card, its account entry, the statistics (a node per
// line and the link of the one before), 100 suppliers read and written, the settlement
// row, then the commit.
// Argument 1 adds what the takeover of the stored note does to its files: read whole
// under each of its two holds, then removed.
void BM_SameFilesReadAndWritten(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const bool takeover = state.range(0) != 0;
  if (takeover) d.storeWrem();
  const core::Globals& s = core::g();
  const auto raw = [](const std::string& p, std::size_t n) { return fs::RawRecordFile(fs::resolve(p), n); };
  const auto sklad = raw(core::skladFile(), rec::Partija::kSize);
  const auto rasx3 = raw(fs::join(s.PathMes, "\\Rasx3.Sha"), rec::NaklSha::kSize);
  const auto rasx5 = raw(fs::join(s.PathMes, "\\Rasx5.Sod"), rec::NaklSod::kSize);
  const auto ocen2 = raw(fs::join(s.PathMes, "\\Ocen2.Sha"), rec::AktSha::kSize);
  const auto ocen3 = raw(fs::join(s.PathMes, "\\Ocen3.Sod"), rec::AktSod::kSize);
  const auto faktur = raw(s.PathFakturR, 2);
  const auto post = raw(s.PathPost, rec::Kontragent::kSize);
  const auto kli = raw(s.PathKli, rec::Kontragent::kSize);
  const auto tow = raw(s.PathTowar, rec::Towar::kSize);
  const auto kat = raw(s.PathKateg, rec::TowKat::kSize);
  const auto grup = raw(s.PathGrup, rec::TowGrup::kSize);
  const auto krt = raw(fs::join(s.PathMes, "\\Kli.Krt"), rec::KrtOper::kSize);
  const auto dwig = raw(fs::join(s.PathMes, "\\Dwig.dwg"), rec::Oborot::kSize);
  const auto vurn = raw(fs::join(s.PathMes, "\\Vurn.vur"), rec::VurnOper::kSize);
  const auto rasc = raw(fs::join(s.PathBaza, "\\RascKli.dat"), rec::RascSrok::kSize);
  const auto stat = raw(s.PathKliSta, rec::StatTow::kSize);
  std::uint8_t b[rec::Kontragent::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    if (takeover) {
      for (int hold = 0; hold < 2; ++hold)
        for (const std::string& file : {core::rasxTempFile(1), core::rasxTmpSodFile(1)}) {
          const std::vector<std::uint8_t> whole = fs::RawRecordFile(file, 1, fs::Count::Floor).readAll();
          benchmark::DoNotOptimize(whole.data());
        }
      fs::removeFile(core::rasxTempFile(1));
      fs::removeFile(core::rasxTmpSodFile(1));
    }
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    benchmark::DoNotOptimize(post.readAll().data());
    kli.read(1, b);
    benchmark::DoNotOptimize(rasx3.count() + ocen2.count() + vurn.count() + rasc.readAll().size());
    for (int i = 1; i <= kRows; ++i) sklad.write(static_cast<std::int64_t>(i) * kEvery, all.data());
    ocen2.write(101, b);
    const std::int64_t m3 = ocen3.count();
    for (int i = 1; i <= kRows; ++i) ocen3.write(m3 + i, b);
    vurn.append(b);
    for (int k = 0; k < 4; ++k) {
      dwig.read(1, b);
      dwig.read(6, b);
      dwig.write(1, b);
      dwig.write(6, b);
    }
    for (int i = 1; i <= kRows; ++i) {
      const int t = (i * kEvery) % kGoods + 1;
      tow.read(t, b);
      kat.read(t % kKat + 1, b);
      grup.read(t % kGrup + 1, b);
      grup.write(t % kGrup + 1, b);
      tow.write(t, b);
      kat.write(t % kKat + 1, b);
    }
    faktur.read(1, b);
    faktur.write(1, b);
    rasx3.write(kNotes + 1, b);
    const std::int64_t m5 = rasx5.count();
    for (int i = 1; i <= kRows; ++i) rasx5.write(m5 + i, b);
    kli.read(1, b);
    kli.write(1, b);
    krt.append(b);
    for (int i = 1; i <= kRows; ++i) {
      stat.write(i, b);
      if (i > 1) stat.write(i - 1, b);
    }
    vurn.append(b);
    vurn.append(b);
    for (int i = 1; i <= kSuppliers; ++i) {
      post.read(i, b);
      post.write(i, b);
    }
    rasc.write(1, b);
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SameFilesReadAndWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

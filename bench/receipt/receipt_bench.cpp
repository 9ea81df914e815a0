// The receipt posting over a generated database: a note of 200 lines posted against a
// Sklad4.dat of 30 000 batches whose 200 free slots lie scattered through it, into a
// month of 2 000 notes (20 000 lines), paid at once, with a settlement date: the lock,
// the pre-flight, the writes and the commit. Against it, the same files read and
// written under the lock by plain record calls (the same bulk read of Sklad4.dat and
// the same record writes, the commit included), so the difference is the posting's
// own work beyond its file I/O.
#include <benchmark/benchmark.h>
#include "bench/fixtures/round_trips.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "receipt/post.h"
#include "receipt/wrem.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kBatches = 30000;
constexpr int kFreeEvery = 150;  // 200 free slots
constexpr int kNotes = 2000;
constexpr int kLinesPerNote = 10;
constexpr int kNoteLines = 200;
// The supplier orders on file for the receipt by order: 5 000 sent orders with 50 000
// lines; order kZakaz (of the note's supplier) holds the note's 200 lines.
constexpr int kOrders = 5000;
constexpr int kOrderLines = 50000;
constexpr std::int16_t kZakaz = 2500;

using fixtures::money;

class Database : public bench_firm::PostingDb {
 public:
  // knownGoods: the supplier's statistics already hold every goods of the note (a
  // second delivery of the same goods), so the statistics step updates rows in place
  // instead of starting 200 new ones.
  explicit Database(bool knownGoods = false) : PostingDb({.statFolder = true}) {
    const double work = bench_firm::postingDay();
    const core::Globals& s = core::g();
    keep(core::skladFile(), bench_firm::postingBatches(kBatches, 5000, [](int k, rec::Partija& p) {
      p.Post = static_cast<std::int16_t>(k % 100 + 1);
      p.Ostatok = money(k % kFreeEvery == 0 ? 0 : 3);
    }));
    const bench_firm::Notes notes = bench_firm::numberedNotes(kNotes, kLinesPerNote);
    keep(core::prix3File(), notes.headers);
    keep(core::prix5File(), notes.lines);
    keep(s.PathPost, bench_firm::cards(100, bench_firm::numbered("Поставщик")));
    rec::FakturNom f;
    f.Nom = kNotes;
    keep(s.PathFakturP, std::vector<rec::FakturNom>{f});
    // The note is paid at once from the cash desk, which must hold its sum.
    std::vector<rec::Oborot> dwig(32);
    dwig[0].Sch50[rec::OborotCell::Nach] = money(1000000);
    keep(core::dwigFile(), dwig);
    keep(core::vurnFile(), std::vector<rec::VurnOper>(2 * kNotes));
    keep(core::postKrtFile(), std::vector<rec::KrtOper>(kNotes));
    keep(core::ordFile(), std::vector<rec::KasOrder>(500));
    keep(core::rascPostFile(), std::vector<rec::RascSrok>(300));
    std::vector<rec::ZakSha> orders(kOrders + 1);  // record 1: the last order number
    orders[0].Nom = kOrders;
    for (int i = 1; i <= kOrders; ++i) {
      rec::ZakSha& h = orders[static_cast<std::size_t>(i)];
      h.Nom = static_cast<std::int16_t>(i);
      h.Kontr = static_cast<std::int16_t>(i == kZakaz ? 7 : i % 100 + 1);
      h.Data = work;
      h.Sum = money(100);
      h.Flag = 1;
    }
    std::vector<rec::ZakSod> orderLines;
    orderLines.reserve(kOrderLines);
    for (int i = 1; i <= kNoteLines; ++i) {
      rec::ZakSod z;
      z.NomZak = kZakaz;
      z.Tow = 6000 + i;
      z.Kol = money(i % 7 + 1);
      z.Zen = money(1.1);
      z.Kontr = 7;
      orderLines.push_back(z);
    }
    for (int k = 0; static_cast<int>(orderLines.size()) < kOrderLines; ++k) {
      rec::ZakSod z;
      z.NomZak = static_cast<std::int16_t>(k % kOrders + 1 == kZakaz ? 1 : k % kOrders + 1);
      z.Tow = k % 5000 + 1;
      z.Kol = money(2);
      z.Zen = money(3);
      z.Kontr = static_cast<std::int16_t>(k % 100 + 1);
      orderLines.push_back(z);
    }
    keep(core::zakazPosFile(), orders);
    keep(core::zakPosSodFile(), orderLines);
    reset();

    note_.Post = 7;
    note_.DataDok = work;
    note_.Skl = 1;
    for (int i = 1; i <= kNoteLines; ++i) {
      receipt::PriemStr l;
      l.Tow = 6000 + i;
      l.Kol = money(i % 7 + 1);
      l.ZenPost = money(1.1);
      l.ZenPrix = money(1.333);
      l.ZenOtp = money(2.05);
      l.TamDekl = "10130010/050324/0001234";
      note_.addLine(l);
    }
    par_.lineScetOpl = 1;
    par_.lineRascet = true;
    par_.lineDatOpl = "05.03.2024";
    par_.linePrimecOpl = "Чек 12";
    par_.lineDatRascPost = "20.03.2024";
    if (knownGoods) {
      // Posted once: the statistics and the card's chain head become the start.
      core::PostingLock lock;
      receipt::PriemNakl n = note_;
      if (!lock.take() || !receipt::EndPriem(lock, n, par_)) std::fprintf(stderr, "first posting failed\n");
      keepAsIs(s.PathPosSta);
      keepAsIs(s.PathPost);
      reset();
    }
  }
  // Every file the posting changes back as generated; no statistics yet.
  void reset() const {
    fixtures::Db::remove(db().path("Stat"));
    fixtures::Db::makeDir(db().path("Stat"));
    PostingDb::reset();
  }
  const receipt::PriemNakl& note() const { return note_; }
  // The same note as the receipt against order kZakaz (the operation set by the caller).
  receipt::PriemNakl orderNote() const {
    receipt::PriemNakl n = note_;
    n.Zakaz = kZakaz;
    return n;
  }
  const receipt::PriemParam& par() const { return par_; }

  // The note stored as unfinished receipt 1 (PrixTemp.h1, PrixTmp2.S1), kept so that
  // every reset() gives it back.
  void storeWrem() {
    core::PostingLock lock;
    receipt::PriemNakl n = note_;
    if (!lock.take() || !receipt::EndPriemWrem(lock, n, par_)) std::fprintf(stderr, "store failed\n");
    keepAsIs(fs::resolve(core::prixTempFile(1)));
    keepAsIs(fs::resolve(core::prixTmpSodFile(1)));
  }
  // Unfinished receipt 1 loaded as the receipt window continues it, for the posting.
  receipt::PriemNakl continued() const {
    receipt::PriemNakl n;
    const receipt::WremLoad w = receipt::ZagrPriemWrem(n, 1, spravka_);
    benchmark::DoNotOptimize(w.ListPrin.data());
    n.Post = note_.Post;
    n.DataDok = note_.DataDok;
    n.Skl = note_.Skl;
    return n;
  }

 private:
  receipt::Spravka spravka_;
  receipt::PriemNakl note_;
  receipt::PriemParam par_;
};

void postReceipt(benchmark::State& state, const Database& d) {
  receipt::PriemNakl n = d.note();
  core::PostingLock lock;
  if (!lock.take()) state.SkipWithError("lock");
  if (!receipt::EndPriem(lock, n, d.par())) state.SkipWithError("not posted");
  if (n.line(1).Part != kFreeEvery || n.line(kNoteLines).Part != kFreeEvery * kNoteLines)
    state.SkipWithError("unexpected batch codes");
}

void BM_ReceiptPosting200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d(state.range(0) != 0);
  for (auto _ : state) {
    postReceipt(state, d);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
// Argument 0: 200 goods new to the supplier's statistics; 1: all of them known there.
BENCHMARK(BM_ReceiptPosting200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ReceiptPosting200LinesRoundTrips(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d(false);
  bench_calls::roundTrips(state, [&] { postReceipt(state, d); }, [&] { d.reset(); });
}
ROUND_TRIPS_BENCHMARK(BM_ReceiptPosting200LinesRoundTrips);

// The database with the note of 200 lines stored as unfinished receipt 1, for the
// benchmarks of a continued receipt. run() times, in each iteration, what `finish` does
// under the lock to the receipt loaded as the receipt window continues it (the load is
// not timed); `check` then says what is wrong with what it left (not timed), and every
// file is put back.
class ContinuedReceipt {
 public:
  ContinuedReceipt() {
    d_.storeWrem();
    d_.reset();
  }
  const Database& db() const { return d_; }
  // finish(lock, note) and check(note) answer an error to skip with, or nullptr.
  // The same, counting the round trips of `finish` (bench_calls::roundTrips).
  template <class Finish, class Check>
  void roundTrips(benchmark::State& state, Finish finish, Check check) const {
    receipt::PriemNakl n;
    bench_calls::roundTrips(
        state,
        [&] {
          core::PostingLock lock;
          if (!lock.take()) state.SkipWithError("lock");
          if (const char* error = finish(lock, n)) state.SkipWithError(error);
        },
        [&] {
          if (const char* error = check(n)) state.SkipWithError(error);
          d_.reset();
        },
        [&] { n = d_.continued(); });
  }
  template <class Finish, class Check>
  void run(benchmark::State& state, Finish finish, Check check) const {
    for (auto _ : state) {
      state.PauseTiming();
      receipt::PriemNakl n = d_.continued();
      state.ResumeTiming();
      core::PostingLock lock;
      if (!lock.take()) state.SkipWithError("lock");
      if (const char* error = finish(lock, n)) state.SkipWithError(error);
      state.PauseTiming();
      if (const char* error = check(n)) state.SkipWithError(error);
      d_.reset();
      state.ResumeTiming();
    }
  }

 private:
  core::ScopedGlobals globals_;
  Database d_;
};

// Unfinished receipt 1 of the same 200 lines, continued: loaded as the window loads it
// (not timed), then posted. Before it writes, the posting holds the stored receipt's
// files to what the load read of them; the posting deletes them.
const char* checkContinuedPosted(const receipt::PriemNakl& n) {
  return n.line(1).Part != kFreeEvery || fs::exists(core::prixTempFile(1)) ? "not posted whole" : nullptr;
}

void BM_ContinuedReceiptPosting200Lines(benchmark::State& state) {
  const ContinuedReceipt c;
  c.run(
      state,
      [&](core::PostingLock& lock, receipt::PriemNakl& n) -> const char* {
        return receipt::EndPriem(lock, n, c.db().par()) ? nullptr : "not posted";
      },
      checkContinuedPosted);
}
BENCHMARK(BM_ContinuedReceiptPosting200Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ContinuedReceiptPosting200LinesRoundTrips(benchmark::State& state) {
  const ContinuedReceipt c;
  c.roundTrips(
      state,
      [&](core::PostingLock& lock, receipt::PriemNakl& n) -> const char* {
        return receipt::EndPriem(lock, n, c.db().par()) ? nullptr : "not posted";
      },
      checkContinuedPosted);
}
ROUND_TRIPS_BENCHMARK(BM_ContinuedReceiptPosting200LinesRoundTrips);

// The same unfinished receipt loaded (not timed) and stored again under its number:
// both its files held to what the load read, then written anew.
void BM_ContinuedReceiptStored200Lines(benchmark::State& state) {
  const ContinuedReceipt c;
  c.run(
      state,
      [&](core::PostingLock& lock, receipt::PriemNakl& n) -> const char* {
        return receipt::EndPriemWrem(lock, n, c.db().par()) ? nullptr : "not stored";
      },
      [](const receipt::PriemNakl& n) -> const char* { return n.Wrem.Nom != 1 ? "not stored under its number" : nullptr; });
}
BENCHMARK(BM_ContinuedReceiptStored200Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same note received against a supplier order of 200 lines among 5 000 orders and
// 50 000 order lines: the posting closes the order out, both order files read and
// written once; the goods are known to the statistics, so their quantities on order
// are taken off rows in place.
void BM_ReceiptByOrderPosting200Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d(true);
  core::g().TekOper = rec::KodOper::PriemZakaz;
  for (auto _ : state) {
    receipt::PriemNakl n = d.orderNote();
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    if (!receipt::EndPriem(lock, n, d.par())) state.SkipWithError("not posted");
    state.PauseTiming();
    if (fs::RecordFile<rec::ZakSha>(fs::resolve(fs::join(core::g().PathBaza, "\\ZakazPos.Sha"))).count() != kOrders)
      state.SkipWithError("the order was not closed out");
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReceiptByOrderPosting200Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same files read and written by plain record calls under the lock: the bulk read
// of Sklad4.dat, the lengths of the month's files, 200 batches at the same slots, the
// counter, the header, 200 lines, the card twice, two account entries, the turnover
// rows three times, three journal entries, the order, the settlement row and the
// statistics (a node per line and the link of the one before), then the commit.
// Argument 1 adds what the receipt by order does to the order files: each read whole
// once and replaced whole once; argument 2 what the posting of a continued receipt does
// to its two stored files: each read whole once and removed.
void BM_SameFilesReadAndWritten(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const bool byOrder = state.range(0) == 1;
  const bool continued = state.range(0) == 2;
  if (continued) {
    d.storeWrem();
    d.reset();
  }
  const core::Globals& s = core::g();
  const fs::RawRecordFile sklad(core::skladFile(), rec::Partija::kSize, fs::Count::Floor);
  const fs::RawRecordFile prix3(fs::resolve(fs::join(s.PathMes, "\\Prix3.Sha")), rec::NaklSha::kSize, fs::Count::Floor);
  const fs::RawRecordFile prix5(fs::resolve(fs::join(s.PathMes, "\\Prix5.Sod")), rec::NaklSod::kSize, fs::Count::Floor);
  const fs::RawRecordFile faktur(fs::resolve(s.PathFakturP), 2, fs::Count::Floor);
  const fs::RawRecordFile post(fs::resolve(s.PathPost), rec::Kontragent::kSize, fs::Count::Floor);
  const fs::RawRecordFile krt(fs::resolve(fs::join(s.PathMes, "\\Post.Krt")), rec::KrtOper::kSize, fs::Count::Floor);
  const fs::RawRecordFile dwig(fs::resolve(fs::join(s.PathMes, "\\Dwig.dwg")), rec::Oborot::kSize, fs::Count::Floor);
  const fs::RawRecordFile vurn(fs::resolve(fs::join(s.PathMes, "\\Vurn.vur")), rec::VurnOper::kSize, fs::Count::Floor);
  const fs::RawRecordFile ord(fs::resolve(fs::join(s.PathMes, "\\Ord.Dat")), rec::KasOrder::kSize, fs::Count::Floor);
  const fs::RawRecordFile rasc(fs::resolve(fs::join(s.PathBaza, "\\RascPost.dat")), rec::RascSrok::kSize, fs::Count::Floor);
  const fs::RawRecordFile stat(fs::resolve(s.PathPosSta), rec::StatTow::kSize, fs::Count::Floor);
  const fs::RawRecordFile zakSha(fs::resolve(fs::join(s.PathBaza, "\\ZakazPos.Sha")), rec::ZakSha::kSize, fs::Count::Floor);
  const fs::RawRecordFile zakSod(fs::resolve(fs::join(s.PathBaza, "\\ZakPos3.Sod")), rec::ZakSod::kSize, fs::Count::Floor);
  std::uint8_t b[rec::Kontragent::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    if (byOrder) {
      std::vector<std::uint8_t> sha = zakSha.readAll();
      std::vector<std::uint8_t> sod = zakSod.readAll();
      sha.resize(sha.size() - rec::ZakSha::kSize);
      sod.resize(sod.size() - kNoteLines * rec::ZakSod::kSize);
      zakSha.rewrite(sha);
      zakSod.rewrite(sod);
    }
    if (continued) {
      for (const std::string& file : {core::prixTempFile(1), core::prixTmpSodFile(1)}) {
        const std::vector<std::uint8_t> whole = fs::RawRecordFile(file, 1, fs::Count::Floor).readAll();
        benchmark::DoNotOptimize(whole.data());
        fs::removeFile(file);
      }
    }
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    const std::int64_t m = prix5.count();
    benchmark::DoNotOptimize(prix3.count());
    for (int i = 1; i <= kNoteLines; ++i) sklad.write(static_cast<std::int64_t>(i) * kFreeEvery, all.data());
    faktur.read(1, b);
    faktur.write(1, b);
    prix3.write(kNotes + 1, b);
    for (int i = 1; i <= kNoteLines; ++i) prix5.write(m + i, b);
    for (int k = 0; k < 2; ++k) {
      post.read(7, b);
      post.write(7, b);
      krt.append(b);
    }
    for (int k = 0; k < 3; ++k) {
      dwig.read(1, b);
      dwig.read(6, b);
      dwig.write(1, b);
      dwig.write(6, b);
    }
    for (int k = 0; k < 3; ++k) vurn.append(b);
    ord.append(b);
    rasc.write(1, b);
    for (int i = 1; i <= kNoteLines; ++i) {
      stat.write(i, b);
      if (i > 1) stat.write(i - 1, b);
    }
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SameFilesReadAndWritten)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The files of a continued receipt stored again, by plain record calls under the lock:
// its header and lines files read whole, the 200 lines written whole and the header,
// then the commit.
void BM_StoredReceiptFiles(benchmark::State& state) {
  const ContinuedReceipt c;
  const Database& d = c.db();
  const fs::RawRecordFile head(core::prixTempFile(1), rec::NaklSha::kSize, fs::Count::Floor);
  const fs::RawRecordFile lines(core::prixTmpSodFile(1), rec::NaklSod::kSize, fs::Count::Floor);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const std::vector<std::uint8_t> h = head.readAll();
    const std::vector<std::uint8_t> l = lines.readAll();
    if (l.size() != kNoteLines * rec::NaklSod::kSize) state.SkipWithError("lines");
    lines.rewrite(l);
    head.rewrite(h);
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoredReceiptFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);


}  // namespace

BENCHMARK_MAIN();

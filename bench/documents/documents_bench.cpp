// The note journal's loading of one busy month (3 300 dispatch headers, 32 767 lines,
// 20 000 goods, 5 000 clients) against the plain bulk read of the same files; a period
// at the 200 000-line cap; the 15 000-line list and the choice of a note among
// 200 000 lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "documents/journal.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

namespace notes = bench_firm::notes;

// Unlike a fixture built per benchmark, this one sets the process-wide globals and leaves them
// set, so every benchmark here runs with the same user class and connection.
struct Base {
  fixtures::Db db;
  Base() {
    db.connect(base::dateSerial(2005, 12, 31));
    core::g().UserKlass = 1;
    notes::generateYearFiles(db);
    notes::generateMonth(db, 1);
    // February to August: 200 000 lines in all with January.
    for (int m = 2; m <= 8; ++m) notes::generateMonth(db, m, 1500, m == 8 ? 200000 - notes::kLines - 6 * 27000 : 27000);
  }
};
// Built on the first call and shared until the program ends, so the benchmarks must leave its
// files unchanged.
Base& base() {
  static Base b;
  return b;
}

// The last day is 31 whatever m2 is, which suits the end months used here, January and August.
documents::Period period(int m1, int m2) {
  documents::Period p;
  p.VidJurn = 1;
  p.god = 2005;
  p.mes1 = m1;
  p.den1 = 1;
  p.mes2 = m2;
  p.den2 = 31;
  return p;
}

void BM_ReadMonthFiles(benchmark::State& st) {
  // Called for its effect alone: the files must exist before the loop, and their generation stays
  // untimed.
  base();
  for (auto _ : st) {
    std::size_t n = 0;
    // Each table is a temporary released at the end of its statement, so only one is held at a
    // time.
    n += fs::RecordFile<rec::Towar>(core::dbFile("\\Towar6.05")).readAll().size();
    n += fs::RecordFile<rec::Kontragent>(core::dbFile("\\Klient2.05")).readAll().size();
    n += fs::RecordFile<rec::Kontragent>(core::dbFile("\\Post2.05")).readAll().size();
    n += fs::RecordFile<rec::NaklSha>(core::dbFile("\\012005\\Rasx3.Sha")).readAll().size();
    n += fs::RecordFile<rec::NaklSod>(core::dbFile("\\012005\\Rasx5.Sod")).readAll().size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadMonthFiles)->Unit(benchmark::kMillisecond);

void BM_OpenMonth(benchmark::State& st) {
  base();
  for (auto _ : st) {
    documents::JournalTables t;
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    documents::loadPeriod(t, period(1, 1), 1, out);
    benchmark::DoNotOptimize(t.KolStr);
  }
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond);

void BM_OpenPeriodAtTheLineCap(benchmark::State& st) {
  base();
  for (auto _ : st) {
    documents::JournalTables t;
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    // The reference tables are reloaded here as in BM_OpenMonth, so the gap between the two is the
    // cost of the seven further months.
    documents::loadPeriod(t, period(1, 8), 1, out);
    benchmark::DoNotOptimize(t.KolStr);
  }
}
BENCHMARK(BM_OpenPeriodAtTheLineCap)->Unit(benchmark::kMillisecond);

struct Loaded {
  documents::JournalTables t;
  Loaded() {
    // The files must be generated and connected before anything is loaded from them.
    base();
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    documents::loadPeriod(t, period(1, 8), 1, out);
  }
};
// One loaded set serves both benchmarks below, which take it as const.
Loaded& loaded() {
  static Loaded l;
  return l;
}

void BM_ListOfTheLoadedNotes(benchmark::State& st) {
  const documents::JournalTables& t = loaded().t;
  for (auto _ : st) {
    std::vector<std::int32_t> all(static_cast<std::size_t>(t.KolNakl));
    // Notes are numbered from 1 while the vector starts at 0, so note i goes to slot i - 1.
    for (std::int32_t i = 1; i <= t.KolNakl; ++i) all[static_cast<std::size_t>(i - 1)] = i;
    const documents::Totals tot = documents::totalsOf(t.MasNakl, all, 1);
    std::size_t n = 0;
    for (std::int32_t i = 1; i <= t.KolNakl; ++i) n += documents::listLine(t, i, 1, 1).size();
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(tot.sum[2]);
  }
  st.counters["notes"] = t.KolNakl;
}
BENCHMARK(BM_ListOfTheLoadedNotes)->Unit(benchmark::kMillisecond);

void BM_ChooseANote(benchmark::State& st) {
  const documents::JournalTables& t = loaded().t;
  // A note from the middle of the tables, for example 7 500 of 15 000.
  const std::int32_t mid = t.KolNakl / 2;
  for (auto _ : st) {
    const documents::NoteView v = documents::buildView(t, mid, 1, 1, rec::Cy{}, core::g());
    benchmark::DoNotOptimize(v.rows.size());
  }
  st.counters["lines"] = t.KolStr;
}
BENCHMARK(BM_ChooseANote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The goods report over a generated busy firm (bench/fixtures/firm.h): one month for all
// warehouses and for one, the twelve months of a year in turn, one note's contents in a
// 60 000-line Rasx5.Sod and both printouts, each beside the bulk read of the same files.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "reports/tow_otc_calc.h"
#include "reports/towotc2.h"

namespace {

using namespace reports;
using namespace bench_firm::report;

// The database all these benchmarks read. December 2003 is generated beside the twelve months of
// 2004 because January takes its Sklad4.dat from the month before it.
struct Base {
  fixtures::Db db;
  Base() {
    db.connect(base::dateSerial(2005, 1, 15));
    generateYearFiles(db, 2004);
    generateYearFiles(db, 2005);
    generateMonth(db, 12, 2003);
    for (int m = 1; m <= 12; ++m) generateMonth(db, m, 2004);
  }
};
// Builds the database on the first call and returns the same one afterwards. Each benchmark
// reaches it before its timed loop, directly or through input, so the generation stays out of the
// measured time.
Base& base0() {
  static Base b;
  return b;
}

// Parameters for one month of 2004, with skl 0 for all warehouses. base0 runs first so that the
// paths are taken from the globals only after the database is connected. The day range is 1 to 31
// for every month, shorter ones included.
TowOtcInput input(int mes, std::int16_t skl) {
  base0();
  TowOtcInput in;
  in.pathBaza = core::g().PathBaza;
  in.mes = mes;
  in.god = 2004;
  in.d1 = 1;
  in.d2 = 31;
  in.skl = skl;
  in.pathTowar = core::g().PathTowar;
  in.pathKateg = core::g().PathKateg;
  return in;
}

// Reads every record of the file into memory; the count gives the caller a value that depends on
// the read.
template <class T>
std::size_t bulk(const std::string& path) {
  return fs::RecordFile<T>(path).readAll().size();
}

// The files one computation reads, read whole.
std::size_t bulkMonth(int mes, bool one) {
  const std::string b = core::g().PathBaza;
  // The month before, with the year rolled back for January: mes 1 gives month 12 of 2003, mes 6
  // gives month 5 of 2004.
  const std::string prev = fs::join(b, "\\" + folderOf(mes == 1 ? 12 : mes - 1, mes == 1 ? 2003 : 2004));
  const std::string m = fs::join(b, "\\" + folderOf(mes, 2004));
  // Only Sklad4.dat comes from the previous month's folder. The .04 suffixes are fixed, so this
  // reading fits 2004 alone.
  std::size_t n = bulk<rec::Partija>(fs::join(prev, "\\Sklad4.dat")) + bulk<rec::Kontragent>(fs::join(b, "\\Post2.04")) +
                  bulk<rec::Kontragent>(fs::join(b, "\\Klient2.04")) + bulk<rec::TowKat>(core::g().PathKateg) +
                  bulk<rec::Towar>(core::g().PathTowar) + bulk<rec::NaklSha>(fs::join(m, "\\Prix3.Sha")) +
                  bulk<rec::NaklSha>(fs::join(m, "\\Rasx3.Sha")) + bulk<rec::AktSha>(fs::join(m, "\\Ocen2.Sha"));
  // A computation for a single warehouse is set against three more files of the month.
  if (one)
    n += bulk<rec::AktSha>(fs::join(m, "\\Akt2.Sha")) + bulk<rec::AktSod>(fs::join(m, "\\Akt3.Sod")) +
         bulk<rec::AktSod>(fs::join(m, "\\Ocen3.Sod"));
  return n;
}

void BM_MonthAllWarehouses(benchmark::State& s) {
  // The input is made outside the loop, so only the computation is timed.
  const TowOtcInput in = input(6, 0);
  for (auto _ : s) benchmark::DoNotOptimize(ZapolnTowOtc(in).sal2);
}
void BM_MonthAllWarehouses_BulkRead(benchmark::State& s) {
  base0();
  for (auto _ : s) benchmark::DoNotOptimize(bulkMonth(6, false));
}
void BM_MonthOneWarehouse(benchmark::State& s) {
  const TowOtcInput in = input(6, 2);
  for (auto _ : s) benchmark::DoNotOptimize(ZapolnTowOtc(in).sal2);
}
void BM_MonthOneWarehouse_BulkRead(benchmark::State& s) {
  base0();
  for (auto _ : s) benchmark::DoNotOptimize(bulkMonth(6, true));
}
void BM_YearOfMonths(benchmark::State& s) {
  // input calls base0 too, but inside the timed loop; without this call the first pass could
  // include generating the whole database.
  base0();
  for (auto _ : s)
    for (int m = 1; m <= 12; ++m) benchmark::DoNotOptimize(ZapolnTowOtc(input(m, 0)).sal2);
}
void BM_YearOfMonths_BulkRead(benchmark::State& s) {
  base0();
  for (auto _ : s)
    for (int m = 1; m <= 12; ++m) benchmark::DoNotOptimize(bulkMonth(m, false));
}

// One dispatch note's contents through the window (its lines file read whole).
void BM_NoteContents(benchmark::State& s) {
  base0();
  // The slot is filled before the form is requested, and it is cleared again after the unload so
  // that this month does not stay set for later forms.
  towOtc2Slots().param = [] {
    core::ParamProsm p;
    p.mes = 6;
    p.god = 2004;
    return p;
  };
  TowOtc2& f = ui::form<TowOtc2>();
  for (auto _ : s) {
    f.VidDok = 2;
    // A note from the middle of the range, the same one in each pass.
    f.ProsmDok(kRasx / 2);
    benchmark::DoNotOptimize(f.Grid3.rows());
  }
  ui::unload<TowOtc2>();
  towOtc2Slots().param = nullptr;
}
void BM_NoteContents_BulkRead(benchmark::State& s) {
  base0();
  const std::string path = fs::join(core::g().PathBaza, "\\062004\\Rasx5.Sod");
  for (auto _ : s) benchmark::DoNotOptimize(bulk<rec::NaklSod>(path));
}

// Both printouts of the whole month (13 000 rows; the text is built, then refused by
// the preview as too long).
void BM_Printout(benchmark::State& s) {
  // Computed once before the loop. The print input keeps only a pointer to the result, so r has to
  // outlive every towOtcText call.
  const TowOtcResult r = ZapolnTowOtc(input(6, 0));
  TowOtcPrintInput in;
  in.title = "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 30 июня 2004 г.";
  in.report = &r;
  for (auto _ : s) benchmark::DoNotOptimize(towOtcText(in, s.range(0) != 0).size());
}

BENCHMARK(BM_MonthAllWarehouses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthAllWarehouses_BulkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthOneWarehouse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthOneWarehouse_BulkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfMonths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfMonths_BulkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteContents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteContents_BulkRead)->Unit(benchmark::kMillisecond);
// Two separate runs: argument 1 passes true as the flag of towOtcText, argument 0 passes false.
BENCHMARK(BM_Printout)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

// The turnover sheet over a generated year: the sheet of every month and of every day
// of every month (12 × 32 sheets) with a Curs.dat of 3 650 rates, beside the reading of
// the same rows and the same rate file; and one account correction (lock, two rows,
// journal entry, commit), beside the same lock with the same writes of raw records.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "core/records/settings02.h"
#include "parties/vurn.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "reports/oborot_sheet.h"
#include "reports/otcet.h"
#include "reports/rows.h"
#include "tests/fixtures/db.h"

namespace {

using namespace reports;

std::string folder(int mes) { return "\\" + bench_firm::report::folderOf(mes, 2004); }

struct Year {
  fixtures::Db db;
  Year() {
    db.connect(base::dateSerial(2004, 12, 31));
    core::setSleepHook([](int) {});
    bench_firm::turnover::generateYear(db, 2004);
    bench_firm::turnover::generateRates(db);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
  }
};
Year& year() {
  static Year y;
  return y;
}

// Every sheet of the year: each one reads its row file and the rate file as the window does.
void BM_SheetsOfAYear(benchmark::State& state) {
  Year& y = year();
  const std::string curs = y.db.path("\\Curs.dat");
  for (auto _ : state) {
    for (int m = 1; m <= 12; ++m)
      for (int d = 0; d <= 31; ++d) {
        const rec::Oborot row = sheetRow(fs::readList<rec::Oborot>(y.db.path(folder(m)) + "\\Dwig.dwg"), d);
        const float k = kursFor(fs::readList<rec::Kurs>(curs), base::dateSerial(2004, m, d ? d : 28), 30.0f);
        benchmark::DoNotOptimize(computeSheet(row, k));
      }
  }
}
BENCHMARK(BM_SheetsOfAYear)->Unit(benchmark::kMillisecond);

// The same files read as many times, nothing computed.
void BM_ReadingTheSameFiles(benchmark::State& state) {
  Year& y = year();
  const std::string curs = y.db.path("\\Curs.dat");
  for (auto _ : state) {
    for (int m = 1; m <= 12; ++m)
      for (int d = 0; d <= 31; ++d) {
        benchmark::DoNotOptimize(fs::readList<rec::Oborot>(y.db.path(folder(m)) + "\\Dwig.dwg"));
        benchmark::DoNotOptimize(fs::readList<rec::Kurs>(curs));
      }
  }
}
BENCHMARK(BM_ReadingTheSameFiles)->Unit(benchmark::kMillisecond);

// One correction of the credit of 60 in December: lock, the rows read, two rows and the
// journal entry written, commit.
void BM_Correction(benchmark::State& state) {
  Year& y = year();
  const std::string path = y.db.path(folder(12));
  double v = 1;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const auto file = fs::readList<rec::Oborot>(path + "\\Dwig.dwg");
    postCorrection(path, file, 60, 2, rec::Cy::fromDouble(v += 1));
    if (!lock.release()) state.SkipWithError("commit");
  }
}
BENCHMARK(BM_Correction)->Unit(benchmark::kMillisecond);

// The same posting frame with the same writes of ready records: the I/O of a correction.
void BM_CorrectionIoOnly(benchmark::State& state) {
  Year& y = year();
  const std::string path = y.db.path(folder(12));
  const fs::RecordFile<rec::Oborot> dwig(path + "\\Dwig.dwg");
  const fs::RecordFile<rec::VurnOper> vurn(core::vurnFile(path));
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const auto file = fs::readList<rec::Oborot>(path + "\\Dwig.dwg");
    dwig.write(32, file[31]);
    dwig.write(1, file[0]);
    vurn.append(rec::VurnOper{});
    if (!lock.release()) state.SkipWithError("commit");
  }
}
BENCHMARK(BM_CorrectionIoOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

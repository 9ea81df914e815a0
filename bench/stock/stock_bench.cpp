// The stock window's opening over 32 767 batches, 20 000 goods, 2 000 suppliers and
// 400 categories, against the plain bulk read of those files; and the descending sort
// by goods name of the rows it lists; the goods selection over the same files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/ui/headless/harness.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace {


struct Data : bench_firm::StockDatabase {};

Data& data() {
  static Data d;
  return d;
}

// The plain bulk read of the files the opening reads.
void BM_ReadFiles(benchmark::State& state) {
  data();
  const core::Globals& g = core::g();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs::readList<rec::Partija>(core::skladFile(), 1));
    benchmark::DoNotOptimize(fs::readList<rec::Towar>(g.PathTowar, 1));
    benchmark::DoNotOptimize(fs::readList<rec::Kontragent>(g.PathPost, 1));
    benchmark::DoNotOptimize(fs::readList<rec::TowKat>(g.PathKateg, 1));
    benchmark::DoNotOptimize(fs::readList<rec::TowGrup>(g.PathGrup, 1));
  }
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

// The whole opening: the dictionaries and their lists, the stock table with its
// totals, the sort and the first page.
void BM_OpenStockWindow(benchmark::State& state) {
  data();
  ui::test::Harness harness;
  std::int32_t rows = 0;
  for (auto _ : state) {
    stock::FrmPrais& f = ui::form<stock::FrmPrais>();
    rows = f.KolPart;
    ui::unload<stock::FrmPrais>();
    ui::collectUnloadedForms();  // as the program does between events
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenStockWindow)->Unit(benchmark::kMillisecond);

// Key 1 (category and goods name) descending over the rows of the opening.
void BM_SortByNameDescending(benchmark::State& state) {
  data();
  ui::test::Harness harness;
  stock::StockState st = ui::form<stock::FrmPrais>();
  ui::unload<stock::FrmPrais>();
  for (auto _ : state) stock::SortPart(st, 1, true);
  state.counters["rows"] = st.KolPart;
}
BENCHMARK(BM_SortByNameDescending)->Unit(benchmark::kMillisecond);

// The read of the stock file alone, which every selection makes again.
void BM_ReadStockFile(benchmark::State& state) {
  data();
  for (auto _ : state)
    benchmark::DoNotOptimize(fs::readList<rec::Partija>(core::skladFile(), 1));
}
BENCHMARK(BM_ReadStockFile)->Unit(benchmark::kMillisecond);

// "Начать отбор" with every box ticked, sorted by key 1 descending: the stock file read
// again, the tests, the totals, the sort and the first page.
void BM_StartSelection(benchmark::State& state) {
  data();
  ui::test::Harness harness;
  stock::FrmPrais& f = ui::form<stock::FrmPrais>();
  f.optSort[1].setValue(true);
  f.chkSort.setChecked(true);
  f.cmdSortNac.press();
  for (auto _ : state) f.cmdFiltr.press();
  state.counters["rows"] = f.KolPart;
  ui::unload<stock::FrmPrais>();
}
BENCHMARK(BM_StartSelection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

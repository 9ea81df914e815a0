// The goods chooser over 30 000 goods in 500 categories of 50 groups: loading the
// window (one bulk read per file, then the list of all groups filled and sorted), a
// name search that scans every line, and a code search. The floor it is measured
// against is the bulk read of the same three files.
#include <benchmark/benchmark.h>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/goods03.h"
#include "goods/wybtowar.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
constexpr int kGroups = 50;
constexpr int kCategories = 500;

struct Catalogue {
  fixtures::Db db;
  Catalogue() {
    bench_firm::goodsDatabase(db, kGoods, kGroups, kCategories);
  }
};

void BM_ChooserLoadAndFill(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  for (auto _ : state) {
    goods::WybTowar& f = ui::form<goods::WybTowar>();
    benchmark::DoNotOptimize(f.ListTow.listCount());
    ui::discardAllForms();
  }
  state.SetLabel("30000 goods listed under all groups");
}
BENCHMARK(BM_ChooserLoadAndFill)->Unit(benchmark::kMillisecond);

void BM_ReadSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs::RecordFile<rec::Towar>(core::g().PathTowar).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowGrup>(core::g().PathGrup).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowKat>(core::g().PathKateg).readAll().size());
  }
  state.SetLabel("bulk read of Towar6, Grup and Kateg");
}
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

void BM_ChooserNameSearchAllLines(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  goods::WybTowar& f = ui::form<goods::WybTowar>();
  f.txtFind.setText("нет такого");  // no line holds it: every line is looked at, twice
  for (auto _ : state) {
    std::int32_t start = f.ListTow.listCount() / 2;
    f.Find(start);
  }
  ui::discardAllForms();
}
BENCHMARK(BM_ChooserNameSearchAllLines)->Unit(benchmark::kMillisecond);

void BM_ChooserCodeSearch(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  goods::WybTowar& f = ui::form<goods::WybTowar>();
  for (auto _ : state) f.FindKod(kGoods + 1);  // not listed: every line is looked at
  ui::discardAllForms();
}
BENCHMARK(BM_ChooserCodeSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

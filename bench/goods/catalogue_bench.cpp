// The goods catalogue window over 30 000 goods in 300 categories of 30 groups: the
// time from opening to the first page painted (every file read once in bulk, the
// list filtered and sorted by code). The floor it is measured against is the bulk
// read of the same three files.
#include <benchmark/benchmark.h>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/goods03.h"
#include "goods/sprtow.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
constexpr int kGroups = 30;
constexpr int kCategories = 300;

struct Catalogue {
  fixtures::Db db;
  Catalogue() {
    bench_firm::goodsDatabase(db, kGoods, kGroups, kCategories);
    core::g().TekKurs.Kurs = fixtures::money(90);
  }
};

void BM_CatalogueToFirstPage(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  for (auto _ : state) {
    goods::SprTow& f = ui::form<goods::SprTow>();
    benchmark::DoNotOptimize(f.Grid.cell(1, 2));
    ui::discardAllForms();
  }
}
BENCHMARK(BM_CatalogueToFirstPage)->Unit(benchmark::kMillisecond);

void BM_CatalogueSortByName(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  goods::SprTow& f = ui::form<goods::SprTow>();
  for (auto _ : state) {
    f.SortTow(1, false);
    benchmark::DoNotOptimize(f.IndTow[1]);
  }
  ui::discardAllForms();
}
BENCHMARK(BM_CatalogueSortByName)->Unit(benchmark::kMillisecond);

void BM_BulkReadFloor(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  for (auto _ : state) {
    const auto& s = core::g();
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowGrup>(s.PathGrup).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowKat>(s.PathKateg).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::Towar>(s.PathTowar).readAll().size());
  }
}
BENCHMARK(BM_BulkReadFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

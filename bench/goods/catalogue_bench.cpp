// The goods catalogue window over 30 000 goods in 300 categories of 30 groups: the
// time from opening to the first page painted (every file read once in bulk, the
// list filtered and sorted by code). The floor it is measured against is the bulk
// read of the same three files. And a category saved from the group and category panel
// (held to the panel's copy of it), against the same record read and written under the lock.
#include <benchmark/benchmark.h>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/goods03.h"
#include "core/lock.h"
#include "goods/grkat.h"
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

// A category renamed as the panel saves it: under the lock the category held to the
// panel's copy of it (all but its figures), read afresh, renamed, written back and
// committed, and the panel's copy follows. Two names in turn, so each save changes it.
void BM_CategorySave(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  goods::GrKat gk;
  gk.load();
  constexpr std::int16_t kKod = kCategories / 2;
  int turn = 0;
  for (auto _ : state) {
    const std::string naz = turn++ % 2 == 0 ? "Крупы" : "Крупы и макароны";
    const goods::Otvet o = goods::saveKat(gk, kKod, std::nullopt, naz);
    if (o.itog != goods::Itog::Done) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_CategorySave)->Unit(benchmark::kMillisecond);

// Its file I/O by plain record calls: under the lock the category read and written
// back, and the commit.
void BM_CategoryRecordIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Catalogue c;
  constexpr std::int16_t kKod = kCategories / 2;
  const fs::RecordFile<rec::TowKat> f(core::g().PathKateg);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    f.write(kKod, f.read(kKod));
    if (!lock.release()) state.SkipWithError("commit");
  }
}
BENCHMARK(BM_CategoryRecordIo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The goods catalogue window over 30 000 goods in 300 categories of 30 groups: the
// time from opening to the first page painted (every file read once in bulk, the
// list filtered and sorted by code). The floor it is measured against is the bulk
// read of the same three files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/goods03.h"
#include "goods/sprtow.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
constexpr int kGroups = 30;
constexpr int kCategories = 300;

struct Catalogue {
  fixtures::Db db;
  Catalogue() {
    std::vector<rec::TowGrup> groups(kGroups);
    for (int i = 0; i < kGroups; ++i) {
      groups[i].Kod = static_cast<std::int16_t>(i + 1);
      groups[i].Naz = "Группа " + std::to_string(i + 1);
    }
    std::vector<rec::TowKat> cats(kCategories);
    for (int i = 0; i < kCategories; ++i) {
      cats[i].Kod = static_cast<std::int16_t>(i + 1);
      cats[i].Grup = static_cast<std::int16_t>(i % kGroups + 1);
      cats[i].Naz = "Категория " + std::to_string((i * 7919) % 1000);
    }
    std::vector<rec::Towar> goods(kGoods);
    for (int i = 0; i < kGoods; ++i) {
      rec::Towar& t = goods[i];
      t.Kod = i + 1;
      t.Kat = static_cast<std::int16_t>(i % kCategories + 1);
      t.Naz = "Товар №" + std::to_string(static_cast<long long>(i) * 104729 % 100000) + " сорт высший";
      t.ZenOtp = fixtures::money(10 + (i % 977) * 1.25);
      t.EdIzm = 1;
    }
    db.put("Grup.24", groups);
    db.put("Kateg.24", cats);
    db.put("Towar6.24", goods);
    db.connect(base::dateSerial(2024, 3, 15));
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

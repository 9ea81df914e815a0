// The goods list of the forming screen filled for all groups and categories over
// 31 999 goods (the most the group box lists at once), sorted by its text: the lines
// built from the window's tables and put into the list in one bulk fill.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "orders/frm_zakaz.h"
#include "platform/ui/headless/harness.h"

namespace {

constexpr int kGoods = 31999;
constexpr int kCategories = 400;

unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

void BM_FillGoodsListAllGoods(benchmark::State& state) {
  ui::test::Harness h;
  orders::FrmZakaz f;
  f.Categories.assign(kCategories + 1, rec::TowKat{});
  for (int i = 1; i <= kCategories; ++i) {
    rec::TowKat& k = f.Categories[static_cast<std::size_t>(i)];
    k.Kod = static_cast<std::int16_t>(i);
    k.Grup = static_cast<std::int16_t>(i % 40 + 1);
    k.Naz = "Категория " + std::to_string(mix(i) % 100000);
  }
  f.CategoryCount = kCategories;
  f.Goods.assign(kGoods + 1, rec::Towar{});
  f.GoodsStock.assign(kGoods + 1, rec::Cy{});
  for (int i = 1; i <= kGoods; ++i) {
    rec::Towar& t = f.Goods[static_cast<std::size_t>(i)];
    t.Kod = i;
    t.Kat = static_cast<std::int16_t>(mix(i) % kCategories + 1);
    t.Naz = "Товар " + std::to_string(mix(i + 7) % 1000000);
    t.Sost = i % 50 == 0;
    f.GoodsStock[static_cast<std::size_t>(i)] = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 500) * 10000);
  }
  f.GoodsCount = kGoods;
  f.CurrentGroup = 0;
  f.CurrentCategory = 0;
  for (auto _ : state) {
    f.FillGoodsList();
    benchmark::DoNotOptimize(f.ListTow.listCount());
  }
  if (f.ListTow.listCount() != kGoods) state.SkipWithError("not every goods listed");
}
BENCHMARK(BM_FillGoodsListAllGoods)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

// Opening the receipt window over 30 000 goods in 500 categories of 50 groups and a
// Sklad4.dat of 30 000 batches: the catalogue, the stock (ZagrOstatki) and the first
// fill of the goods list. The floor it is measured against is the bulk read of the
// same four files.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/param_oper.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"
#include "receipt/numbering.h"
#include "receipt/priem_tow.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
constexpr int kGroups = 50;
constexpr int kCategories = 500;
constexpr int kBatches = 30000;

struct Database {
  fixtures::Db db;
  Database() {
    bench_firm::goodsDatabase(db, kGoods, kGroups, kCategories);
    bench_firm::catalogueBatches(db, kBatches, kGoods);
  }
};

void BM_PriemTowOpen(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    core::ParamOper par;
    par.frmDatDok = "15-03-2024";
    par.lineNSkl = 1;
    receipt::PriemTow& f = ui::form<receipt::PriemTow>();
    f.start(par, 0);
    benchmark::DoNotOptimize(f.lstTow.listCount());
    ui::discardAllForms();
  }
  state.SetLabel("30000 goods, 500 categories, 30000 batches");
}
BENCHMARK(BM_PriemTowOpen)->Unit(benchmark::kMillisecond);

void BM_ReadSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs::RecordFile<rec::Towar>(core::g().PathTowar).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowGrup>(core::g().PathGrup).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowKat>(core::g().PathKateg).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::Partija>(core::skladFile()).readAll().size());
  }
  state.SetLabel("bulk read of Towar6, Grup, Kateg and Sklad4");
}
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

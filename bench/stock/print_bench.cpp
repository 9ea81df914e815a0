// The alphabetical stock list with every column (VidOst 3) over 32 767 batches of
// 20 000 goods in 400 categories and 40 groups, built and handed to the list preview;
// the same rows written to Price.txt, against the plain write of that file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/memory.h"
#include "core/damaged.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/param_pech.h"
#include "stock/print_ost.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 20000;
constexpr int kBatches = 32767;
constexpr int kCategories = 400;
constexpr int kGroups = 40;

unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

stock::StockState makeState() {
  stock::StockState s;
  s.MasGrup.resize(kGroups + 1);
  for (int i = 1; i <= kGroups; ++i) s.MasGrup[static_cast<std::size_t>(i)].Naz = "Группа " + std::to_string(i);
  s.MasKat.resize(kCategories + 1);
  for (int i = 1; i <= kCategories; ++i) {
    rec::TowKat& k = s.MasKat[static_cast<std::size_t>(i)];
    k.Grup = static_cast<std::int16_t>(mix(i) % kGroups + 1);
    k.Naz = "Категория " + std::to_string(mix(i) % 10000);
  }
  s.MasTow.resize(kGoods + 1);
  for (int i = 1; i <= kGoods; ++i) {
    rec::Towar& t = s.MasTow[static_cast<std::size_t>(i)];
    t.Kod = i;
    t.Kat = static_cast<std::int16_t>(mix(i) % kCategories + 1);
    t.Naz = "Товар номер " + std::to_string(mix(i) % 100000);
    t.KolUpak = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 24) * 10000);
  }
  s.MasPart.resize(kBatches + 1);
  for (int i = 1; i <= kBatches; ++i) {
    rec::Partija& p = s.MasPart[static_cast<std::size_t>(i)];
    p.Kod = static_cast<std::int16_t>(i);
    p.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
    p.Ostatok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 500 + 1) * 10000);
    p.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 90000 + 100) * 100);
    p.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 120000 + 100) * 100);
    p.KursPrix = 25;
    p.DataPrix = 38800 + i % 300;
  }
  // The tables as the window reads them from their files (the names in their stored bytes).
  for (rec::TowGrup& g : s.MasGrup) g = fixtures::asStored(g);
  for (rec::TowKat& k : s.MasKat) k = fixtures::asStored(k);
  for (rec::Towar& t : s.MasTow) t = fixtures::asStored(t);
  s.KolPart = kBatches;
  s.IndPart.resize(kBatches + 1);
  for (int i = 0; i <= kBatches; ++i) s.IndPart[static_cast<std::size_t>(i)] = i;
  s.KolTow = kGoods;
  s.KolKat = kCategories;
  s.KolGrup = kGroups;
  s.Kurs = 25;
  return s;
}

stock::OstOptions everyColumn() {
  stock::OstOptions o;
  o.VidOst = 3;
  return o;
}

void BM_PrintOstAlfToPreview(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(38850);
  const stock::StockState st = makeState();
  ui::test::Harness s;
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ui::collectUnloadedForms();  // as the program does between events
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& f, ui::test::User&) {
      shown = f.List1.listCount();
      f.hide();
    });
    state.ResumeTiming();
    core::DamagedRecords damaged;  // the goods cards to name, as the program names them
    printing::showListPreview(rec::VidPech::Ostatki, "Документ",
                              stock::ostAlfLines(st, everyColumn(), 38850.5, damaged), stock::ostAlfSize(3));
  }
  if (shown < kBatches) state.SkipWithError("the list was not filled");
  state.counters["lines"] = shown;
}
BENCHMARK(BM_PrintOstAlfToPreview)->Unit(benchmark::kMillisecond);

// The lines alone, without the preview.
void BM_OstAlfLinesOnly(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(38850);
  const stock::StockState st = makeState();
  core::DamagedRecords damaged;
  for (auto _ : state) benchmark::DoNotOptimize(stock::ostAlfLines(st, everyColumn(), 38850.5, damaged));
}
BENCHMARK(BM_OstAlfLinesOnly)->Unit(benchmark::kMillisecond);

void BM_PrintOstExcelToFile(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(38850);
  const stock::StockState st = makeState();
  core::DamagedRecords damaged;
  for (auto _ : state) stock::ostExcelText(st, everyColumn(), 38850.5, damaged).write(stock::priceTxtPath());
}
BENCHMARK(BM_PrintOstExcelToFile)->Unit(benchmark::kMillisecond);

// The write alone of the same Price.txt, built once.
void BM_WritePriceTxtOnly(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(38850);
  core::DamagedRecords damaged;
  const office::PriceText text = stock::ostExcelText(makeState(), everyColumn(), 38850.5, damaged);
  for (auto _ : state) text.write(stock::priceTxtPath());
  state.counters["lines"] = static_cast<double>(text.lines().size());
}
BENCHMARK(BM_WritePriceTxtOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  app::keepFreedTables();  // as the program's start does: a list's freed buffers serve the next one
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

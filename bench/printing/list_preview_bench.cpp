// The list preview filled with 30 000 items of 107 characters through its opener and
// shown, on the headless window system: from the producer's call to the window up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/printing/list_lines.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/ui/headless/harness.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/param_pech.h"
#include "tests/fixtures/db.h"

namespace {

void BM_ListPreviewFillAndShow(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(45306);
  const std::vector<std::string> lines = bench_printing::listLines();
  ui::test::Harness s;
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> copy = lines;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& f, ui::test::User&) {
      shown = f.List1.listCount();
      f.hide();
    });
    state.ResumeTiming();
    printing::showListPreview(rec::VidPech::Analiz, "Документ", std::move(copy), 9);
  }
  if (shown != bench_printing::kItems) state.SkipWithError("the list was not filled");
  state.counters["items"] = bench_printing::kItems;
}
BENCHMARK(BM_ListPreviewFillAndShow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The models of windows on screen whose own benchmarks time their loading or their
// computation but not the window: the note journal, the goods report and the turnover
// sheet opened on the headless window system over the same databases as on screen
// (firm.h), to stand beside their openings on screen in scripts/bench.
#include <benchmark/benchmark.h>

#include "analysis/prosm4.h"
#include "bench/uiqt/firm.h"
#include "core/globals.h"
#include "documents/frm_doc5.h"
#include "platform/ui/headless/harness.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"

namespace {

template <class Data, class F, class Count>
void openModel(benchmark::State& state, Count count, void (*before)() = nullptr) {
  core::ScopedGlobals globals;
  Data data;
  ui::test::Harness harness;
  if (before) before();
  double shown = 0;
  for (auto _ : state) {
    F& f = ui::form<F>();
    f.show();
    shown = count(f);
    ui::unload<F>();
    ui::collectUnloadedForms();  // as the program does between events
  }
  state.counters["shown"] = shown;
}

void BM_ModelDocumentJournal(benchmark::State& state) {
  openModel<bench_screen::NoteMonth, documents::FrmDoc5>(
      state, [](documents::FrmDoc5& f) { return f.Combo1.listCount(); },
      [] { ui::form<analysis::Prosm4>().panProsm.tag = std::string("1"); });
}
BENCHMARK(BM_ModelDocumentJournal)->Unit(benchmark::kMillisecond);

void BM_ModelGoodsReport(benchmark::State& state) {
  openModel<bench_screen::GoodsReportData, reports::TowOtc2>(state,
                                                             [](reports::TowOtc2& f) { return f.Grid1.rows(); });
}
BENCHMARK(BM_ModelGoodsReport)->Unit(benchmark::kMillisecond);

void BM_ModelTurnoverSheet(benchmark::State& state) {
  openModel<bench_screen::TurnoverData, reports::FrmOtcet>(state,
                                                           [](reports::FrmOtcet& f) { return f.cboDen.listCount(); });
}
BENCHMARK(BM_ModelTurnoverSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Windows opened under the Qt window system (offscreen) over a busy firm's database,
// from the opening call to the end of the first paint of the window: what the user
// waits for beyond the model's own opening, which the other benchmarks measure on the
// headless window system. Each row has its model's twin in the benchmark named beside
// it in scripts/bench; a bare window (one empty form) is the floor every window pays.
//
// The rows ending in TenOpenings open their window ten times in a row, again and again:
// their counters second_ms and tenth_ms are the medians of the second and of the tenth
// opening, and the tenth must be no slower than the second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "bench/uiqt/measure.h"
#include "bench/uiqt/qt_main.h"
#include "bench/uiqt/screens.h"
#include "operations/xoz_oper.h"
#include "platform/ui/input.h"
#include "reports/otcet.h"
#include "shell/mdi_form1.h"

namespace {

using namespace bench_qt;

void opening(benchmark::State& state, const std::string& name) {
  const std::unique_ptr<Screen> s = makeScreen(name);
  measureOpening(state, s->opening, name);
}

void tenOpenings(benchmark::State& state, const std::string& name) {
  const std::unique_ptr<Screen> s = makeScreen(name);
  measureTenOpenings(state, s->opening);
}

// Twenty openings after the first, always: a row's figure is their mean whatever the
// machine's load or the rows before it. Left to the library, the count would follow the
// time of a trial opening, so that one slow opening (the second one still touches fresh
// heap) could stand alone as the row.
constexpr int kOpenings = 20;

#define SCREEN(bm, name)                                                                       \
  void bm(benchmark::State& state) { opening(state, name); }                                   \
  BENCHMARK(bm)->UseManualTime()->Iterations(kOpenings)->Unit(benchmark::kMillisecond);

SCREEN(BM_QtBareWindow, "bare")
SCREEN(BM_QtStockWindow, "stock")
SCREEN(BM_QtCatalogue, "catalogue")
SCREEN(BM_QtGoodsChooser, "chooser")
SCREEN(BM_QtReceiptWindow, "receipt")
SCREEN(BM_QtDispatchWindow, "dispatch")
SCREEN(BM_QtMainWindow, "main")
SCREEN(BM_QtStockList, "stocklist")
SCREEN(BM_QtJournalOfOperations, "journal")
SCREEN(BM_QtDocumentJournal, "documents")
SCREEN(BM_QtGoodsReport, "goodsreport")
SCREEN(BM_QtTurnoverSheet, "turnover")
SCREEN(BM_QtOrdersWindow, "orders")

// Five rounds of ten openings each.
#define TEN_OPENINGS(bm, name)                                                                 \
  void bm(benchmark::State& state) { tenOpenings(state, name); }                               \
  BENCHMARK(bm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

TEN_OPENINGS(BM_QtStockWindowTenOpenings, "stock")
TEN_OPENINGS(BM_QtCatalogueTenOpenings, "catalogue")
TEN_OPENINGS(BM_QtGoodsChooserTenOpenings, "chooser")
TEN_OPENINGS(BM_QtJournalOfOperationsTenOpenings, "journal")
TEN_OPENINGS(BM_QtOrdersWindowTenOpenings, "orders")

// ---- the floor of a window of many controls over little data ----

// The turnover sheet's own controls on screen with no month loaded: the same form, its
// grid, labels, boxes and menus, without its Load. Its model reads one row of 32 records,
// so that three times the model is nothing beside the widgets: this window, not an empty
// form, is its row's floor in scripts/bench.
class TurnoverControls : public reports::FrmOtcet {
 public:
  TurnoverControls() { Load = nullptr; }
};

void BM_QtTurnoverSheetControls(benchmark::State& state) {
  ScreenOver<bench_screen::TurnoverData> s;
  s.opening = shownForm<TurnoverControls>();
  measureOpening(state, s.opening, "turnover controls");
}
BENCHMARK(BM_QtTurnoverSheetControls)->UseManualTime()->Iterations(kOpenings)->Unit(benchmark::kMillisecond);

// ---- hub switches of the main window ----

// The main window open on one hub; a click on the other hub's button, to the first
// paint of that hub. `toOperations`: from the analysis hub to the operations hub.
void hubSwitch(benchmark::State& state, bool toOperations) {
  core::ScopedGlobals globals;
  Firm firm;
  analysis::registerAnalysisHub();
  shell::MDIForm1& w = ui::form<shell::MDIForm1>();
  w.show();
  ui::qt::flush();
  settle();
  ui::Button& to = toOperations ? w.cmdProdav : w.cmdViev;
  ui::Button& from = toOperations ? w.cmdViev : w.cmdProdav;
  measureOpening(state, {[&to] { ui::input::click(to); },
                         [toOperations] {
                           return toOperations ? windowOf<operations::XozOper>() : windowOf<analysis::Prosm4>();
                         },
                         [&from] { ui::input::click(from); }},
                 toOperations ? "hub to operations" : "hub to analysis");
  ui::discardAllForms();
  settle();
}

void BM_QtHubSwitchToOperations(benchmark::State& state) { hubSwitch(state, true); }
BENCHMARK(BM_QtHubSwitchToOperations)->UseManualTime()->Iterations(kOpenings)->Unit(benchmark::kMillisecond);

void BM_QtHubSwitchToAnalysis(benchmark::State& state) { hubSwitch(state, false); }
BENCHMARK(BM_QtHubSwitchToAnalysis)->UseManualTime()->Iterations(kOpenings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_qt::run(argc, argv); }

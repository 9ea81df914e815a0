// Windows opened under the Qt window system (offscreen) over a busy firm's database,
// from the opening call to the end of the first paint of the window: what the user
// waits for beyond the model's own opening, which the other benchmarks measure on the
// headless window system. Each row has its model's twin in the benchmark named beside
// it in scripts/bench; a bare window (one empty form) is the floor every window pays.
//
// The counters second_ms and tenth_ms are the second and the tenth opening of the
// window: the tenth must be no slower than the second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/uiqt/qt_main.h"
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "dispatch/otpusk.h"
#include "goods/sprtow.h"
#include "goods/wybtowar.h"
#include "operations/param_oper.h"
#include "operations/xoz_oper.h"
#include "platform/ui/input.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"
#include "receipt/priem_tow.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace {

// Notes the first paint of a widget or of any widget inside it.
class PaintWatch : public QObject {
 public:
  std::function<QWidget*()> target;
  bool painted = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || painted || !target) return false;
    QWidget* t = target();
    auto* w = qobject_cast<QWidget*>(o);
    if (t && w && (w == t || t->isAncestorOf(w))) painted = true;
    return false;
  }
};

// Runs the events until the watched window was painted once (a second at most).
bool waitForPaint(PaintWatch& watch) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!watch.painted && std::chrono::steady_clock::now() < until) QApplication::processEvents();
  return watch.painted;
}

// The widgets of forms unloaded go, as they do between the program's events.
void settle() {
  ui::collectUnloadedForms();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Opens a window `open` and waits for its first paint, closes it with `close`; the
// window watched is the one `target` names once it is open.
void measureOpening(benchmark::State& state, const std::function<void()>& open,
                    const std::function<QWidget*()>& target, const std::function<void()>& close) {
  PaintWatch watch;
  watch.target = target;
  qApp->installEventFilter(&watch);
  std::vector<double> ms;
  for (auto _ : state) {
    watch.painted = false;
    const auto t0 = std::chrono::steady_clock::now();
    open();
    ui::qt::flush();
    const bool painted = waitForPaint(watch);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    if (!painted) state.SkipWithError("the window was not painted");
    close();
    settle();
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&watch);
  if (ms.size() >= 2) state.counters["second_ms"] = ms[1];
  if (ms.size() >= 10) state.counters["tenth_ms"] = ms[9];
}

template <class F>
QWidget* windowOf() {
  return ui::isLoaded<F>() ? ui::qt::widgetOf(ui::form<F>()) : nullptr;
}

template <class F>
void openForm(benchmark::State& state) {
  measureOpening(
      state, [] { ui::form<F>().show(); }, [] { return windowOf<F>(); },
      [] { ui::unload<F>(); });
}

// ---- the floor: one empty form ----

class BareForm : public ui::Form {
 public:
  BareForm() : ui::Form("frmBare") { setClientSize(9000, 6000); }
};

void BM_QtBareWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  openForm<BareForm>(state);
}
BENCHMARK(BM_QtBareWindow)->Unit(benchmark::kMillisecond);

// ---- the stock window ----

void BM_QtStockWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  bench_firm::StockDatabase data;
  openForm<stock::FrmPrais>(state);
}
BENCHMARK(BM_QtStockWindow)->Unit(benchmark::kMillisecond);

// ---- the catalogue and the goods chooser (the goods benchmarks' databases) ----

void BM_QtCatalogue(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  bench_firm::goodsDatabase(db, 30000, 30, 300);
  core::g().TekKurs.Kurs = fixtures::money(90);
  openForm<goods::SprTow>(state);
}
BENCHMARK(BM_QtCatalogue)->Unit(benchmark::kMillisecond);

void BM_QtGoodsChooser(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  bench_firm::goodsDatabase(db, 30000, 50, 500);
  openForm<goods::WybTowar>(state);
}
BENCHMARK(BM_QtGoodsChooser)->Unit(benchmark::kMillisecond);

// ---- the receipt window (the receipt window benchmark's database) ----

// Shown modeless here: the program shows it modal, which differs only in the loop that
// waits for it.
void BM_QtReceiptWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  bench_firm::goodsDatabase(db, 30000, 50, 500);
  bench_firm::catalogueBatches(db, 30000, 30000);
  measureOpening(
      state,
      [] {
        operations::ParamOper par;
        par.frmDatDok = "15-03-2024";
        par.lineNSkl = 1;
        receipt::PriemTow& f = ui::form<receipt::PriemTow>();
        f.start(par, 0);
        f.show();
      },
      [] { return windowOf<receipt::PriemTow>(); }, [] { ui::discardAllForms(); });
}
BENCHMARK(BM_QtReceiptWindow)->Unit(benchmark::kMillisecond);

// ---- the dispatch window (the dispatch window benchmark's database) ----

void BM_QtDispatchWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  bench_firm::DispatchDatabase data;
  dispatch::otpuskVhod() = {1, false, "", 0};
  measureOpening(
      state, [] { ui::form<dispatch::frmOtpuskTow>().show(); },
      [] { return windowOf<dispatch::frmOtpuskTow>(); }, [] { ui::discardAllForms(); });
}
BENCHMARK(BM_QtDispatchWindow)->Unit(benchmark::kMillisecond);

// ---- the main window and its hubs ----

// The stock firm's database with the firm's requisites, the day's rate and the card
// files of the operations hub's benchmark, for a user of every right.
struct Firm : bench_firm::StockDatabase {
  Firm() {
    const double today = base::clock().today();
    db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
    rec::Kurs k;
    k.Data = today;
    k.Kurs = fixtures::money(92.5);
    db.put<rec::Kurs>("\\Curs.dat", {k});
    bench_firm::writeHubCardFiles(30000, 500, today);
    core::Globals& g = core::g();
    g.TekUser.TRasx[0] = true;
    g.TekUser.DOper[1] = true;
    g.TekUser.PrOtc[0] = true;
    g.TekUser.PrTow[0] = true;
  }
};

void BM_QtMainWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  Firm firm;
  openForm<shell::MDIForm1>(state);
}
BENCHMARK(BM_QtMainWindow)->Unit(benchmark::kMillisecond);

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
  measureOpening(
      state, [&to] { ui::input::click(to); },
      [toOperations] { return toOperations ? windowOf<operations::XozOper>() : windowOf<analysis::Prosm4>(); },
      [&from] { ui::input::click(from); });
  ui::discardAllForms();
  settle();
}

void BM_QtHubSwitchToOperations(benchmark::State& state) { hubSwitch(state, true); }
BENCHMARK(BM_QtHubSwitchToOperations)->Unit(benchmark::kMillisecond);

void BM_QtHubSwitchToAnalysis(benchmark::State& state) { hubSwitch(state, false); }
BENCHMARK(BM_QtHubSwitchToAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_qt::run(argc, argv); }

// The orders window opened as the marketing grid opens it (client orders of all parties)
// over 30 000 goods, 32 767 batches, 2 000 clients and 9 999 cash orders of three lines:
// the reference tables, the stock, the party combo, the order list and the first order
// shown with its party's statistics.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using Data = bench_firm::OrdersWindowFirm;

Data& data() {
  static Data d;
  return d;
}

void BM_OpenFromMarketing(benchmark::State& state) {
  data();
  ui::test::Harness harness;
  core::Globals& g = core::g();
  g.TekOper = 23;
  g.TekKli = 0;
  std::int32_t orders = 0, shown = 0;
  for (auto _ : state) {
    orders::FrmZakaz& f = ui::form<orders::FrmZakaz>();
    orders = f.cboZakaz.listCount();
    shown = f.SelectedOrder;
    ui::unload<orders::FrmZakaz>();
    ui::collectUnloadedForms();  // as the program does between events
  }
  state.counters["orders"] = orders;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_OpenFromMarketing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The dispatch window over 30 000 batches (20 000 of them in its warehouse) and 30 000
// goods: opening it (one bulk read per file, then the batch list filled and sorted once)
// against the bulk read of the same files; and one reservation (lock, batch read again,
// record written, journal row, commit) against the same file work done by plain calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/otpusk.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

// The dispatch window's database, the window opened for client 1 from warehouse 1.
struct Database : bench_firm::DispatchDatabase {
  Database() { dispatch::otpuskVhod() = {1, false, "", 0}; }
};

void BM_OpenWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    dispatch::frmOtpuskTow& f = ui::form<dispatch::frmOtpuskTow>();
    benchmark::DoNotOptimize(f.List1.listCount());
    ui::discardAllForms();
  }
  state.SetLabel("20000 batches listed");
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

void BM_ReadSameFiles(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const core::Globals& g = core::g();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fs::RecordFile<rec::Partija>(core::dbFile("\\Sklad4.dat")).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::Towar>(g.PathTowar).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowKat>(g.PathKateg).readAll().size());
    benchmark::DoNotOptimize(fs::RecordFile<rec::TowGrup>(g.PathGrup).readAll().size());
  }
  state.SetLabel("bulk read of Sklad4, Towar6, Kateg and Grup");
}
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

void BM_Reservation(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  dispatch::frmOtpuskTow& f = ui::form<dispatch::frmOtpuskTow>();
  f.List1.setListIndex(0);
  for (auto _ : state) {
    f.cmdWybTow.press();
    f.txtKol.setText("0.001");
    f.cmdSavPrin.press();
  }
  benchmark::DoNotOptimize(f.Nakl.KolStrok());
  ui::discardAllForms();
  state.SetLabel("panel opened, one line reserved");
}
BENCHMARK(BM_Reservation)->Unit(benchmark::kMicrosecond);

void BM_ReservationFileWork(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const fs::RecordFile<rec::Partija> file(core::dbFile("\\Sklad4.dat"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.read(1));  // the panel's read
    core::PostingLock lock;
    if (!lock.take()) break;
    rec::Partija p = file.read(1);
    p.Rezerv += fixtures::money(0.001);
    file.write(1, p);
    core::ZapWrem(1, fixtures::money(0.001));
    if (!lock.release()) break;
  }
  state.SetLabel("the same reads, write, journal row and commit");
}
BENCHMARK(BM_ReservationFileWork)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

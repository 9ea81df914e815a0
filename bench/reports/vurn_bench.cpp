// The journal of operations over generated months of 32 767 entries each (and a
// Rasx5.Sod of 60 000 lines), 30 000 goods in 500 categories and 50 users: the window's
// opening beside the bulk read of the files it reads, a selection, a drill-down, the
// currency switch and one note's lines beside their reads, and the journals of twelve
// months opened in turn.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "platform/ui/headless/harness.h"
#include "reports/frm_vurn1.h"
#include "reports/rows.h"
#include "reports/vurn_oper.h"

namespace {

using namespace reports;
using bench_firm::mix;

constexpr int kEntries = bench_firm::journal::kEntries, kNoteLines = 60000;

struct Year {
  fixtures::Db db;
  Year() {
    db.connect(base::dateSerial(2004, 12, 31));
    bench_firm::report::generateYearFiles(db, 2004);
    bench_firm::journal::generateUsers(db);
    for (int m = 1; m <= 12; ++m) bench_firm::journal::generateMonth(db, m, 2004);
    std::vector<rec::NaklSod> lines(kNoteLines);
    for (int i = 0; i < kNoteLines; ++i) {
      rec::NaklSod& l = lines[static_cast<std::size_t>(i)];
      l.NomDok = i / 6 + 1;
      l.Tow = static_cast<std::int32_t>(mix(i) % bench_firm::report::kGoods + 1);
      l.ZenPrix = bench_firm::report::price(i);
      l.ZenOtp = l.ZenPrix + rec::Cy::fromTicks(50000);
      l.Kol = rec::Cy::fromTicks(30000);
    }
    db.put<rec::NaklSod>("\\122004\\Rasx5.Sod", lines);
  }
  // The folder of month m.
  std::string month(int m) const { return db.path("\\" + bench_firm::report::folderOf(m, 2004)); }
};
Year& year() {
  static Year y;
  return y;
}

void openDecember(int selector = 0) {
  paramSchet() = ParamSchet{0, selector, 12, 2004};
}

// The window's opening: its files read, the whole month listed.
void BM_OpenJournal(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember();
  for (auto _ : state) {
    FrmVurn1& j = ui::form<FrmVurn1>();
    if (j.Grid1.rows() != kEntries + 2) state.SkipWithError("not every entry listed");
    ui::unload<FrmVurn1>();
    ui::collectUnloadedForms();  // as the program does between events
  }
}
BENCHMARK(BM_OpenJournal)->Unit(benchmark::kMillisecond);

// The bulk read of the same files: Vurn.vur, User2.dat, Kateg.YY, Towar6.YY.
void BM_OpenJournalReads(benchmark::State& state) {
  Year& y = year();
  const core::Globals& g = core::g();
  for (auto _ : state) {
    benchmark::DoNotOptimize(readVurn(y.month(12)));
    benchmark::DoNotOptimize(core::readUsers(g.PathBaza));
    benchmark::DoNotOptimize(fs::readList<rec::TowKat>(g.PathKateg, 1));
    benchmark::DoNotOptimize(fs::readList<rec::Towar>(g.PathTowar, 1));
  }
}
BENCHMARK(BM_OpenJournalReads)->Unit(benchmark::kMillisecond);

// Vurn.vur alone: what a selection, a drill-down reads.
void BM_VurnRead(benchmark::State& state) {
  Year& y = year();
  for (auto _ : state) benchmark::DoNotOptimize(readVurn(y.month(12)));
}
BENCHMARK(BM_VurnRead)->Unit(benchmark::kMillisecond);

// "Начать отбор" with a day range and a content text, and the list redrawn.
void BM_Selection(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember();
  FrmVurn1& j = ui::form<FrmVurn1>();
  j.txtDat[0].setText("5");
  j.txtDat[1].setText("25");
  j.txtSoder.setText("ПРОДАЖА");
  for (auto _ : state) j.cmdRun.Click();
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_Selection)->Unit(benchmark::kMillisecond);

// The drill-down of the debit of 46 and its redraw.
void BM_DrillDown(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember(246);
  FrmVurn1& j = ui::form<FrmVurn1>();
  for (auto _ : state) {
    j.ZagrDrill();
    j.PokazVurn();
  }
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_DrillDown)->Unit(benchmark::kMillisecond);

// The switch to conventional units and back: two redraws of 32 767 entries, no file read.
void BM_CurrencySwitch(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember();
  FrmVurn1& j = ui::form<FrmVurn1>();
  for (auto _ : state) {
    j.mnuDol.Click();
    j.mnuRub.Click();
  }
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_CurrencySwitch)->Unit(benchmark::kMillisecond);

// One note's lines out of the 60 000 of Rasx5.Sod, shown and closed.
void BM_NoteContents(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember(346);
  FrmVurn1& j = ui::form<FrmVurn1>();
  j.Grid1.setRow(1);
  for (auto _ : state) {
    j.Grid1.DblClick();
    j.Command1.Click();
  }
  if (j.Grid2.rows() < 3) state.SkipWithError("no lines shown");
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_NoteContents)->Unit(benchmark::kMillisecond);

void BM_NoteLinesRead(benchmark::State& state) {
  Year& y = year();
  const std::string path = y.month(12) + "\\Rasx5.Sod";
  for (auto _ : state) benchmark::DoNotOptimize(fs::readList<rec::NaklSod>(path));
}
BENCHMARK(BM_NoteLinesRead)->Unit(benchmark::kMillisecond);

// The journals of the twelve months opened in turn.
void BM_TwelveMonths(benchmark::State& state) {
  year();
  ui::test::Harness s;
  for (auto _ : state)
    for (int m = 1; m <= 12; ++m) {
      paramSchet() = ParamSchet{0, 0, m, 2004};
      ui::form<FrmVurn1>();
      ui::unload<FrmVurn1>();
      ui::collectUnloadedForms();
    }
}
BENCHMARK(BM_TwelveMonths)->Unit(benchmark::kMillisecond);


// The parts of a redraw: the entries loaded, their rows formatted, the grid filled.
void BM_LoadEntries(benchmark::State& state) {
  Year& y = year();
  for (auto _ : state) benchmark::DoNotOptimize(loadVurn(y.month(12), [](const rec::VurnOper&) { return true; }));
}
BENCHMARK(BM_LoadEntries)->Unit(benchmark::kMillisecond);

void BM_RowTexts(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember();
  FrmVurn1& j = ui::form<FrmVurn1>();
  const bool conventional = state.range(0) != 0;
  CellTexts c;
  for (auto _ : state) {
    rec::Cy total;
    VurnRowWriter w(j.MasUser, conventional);
    for (std::size_t i = 0; i < j.MasVurn.size(); ++i) {
      if (i % 512 == 0) c.clear();
      w.row(c, j.MasVurn[i], i + 1, total);
    }
    benchmark::DoNotOptimize(c);
  }
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_RowTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridFill(benchmark::State& state) {
  year();
  ui::test::Harness s;
  openDecember();
  FrmVurn1& j = ui::form<FrmVurn1>();
  CellTexts c;
  VurnRowWriter w(j.MasUser, false);
  rec::Cy total;
  for (std::size_t i = 0; i < j.MasVurn.size(); ++i) w.row(c, j.MasVurn[i], i + 1, total);
  VurnRowWriter::totalRow(c, total);
  for (auto _ : state) {
    j.Grid1.setRows(2);
    j.Grid1.setRows(static_cast<int>(j.MasVurn.size()) + 2);
    j.Grid1.setBlock(1, 0, 13, c.text, c.ends);
  }
  ui::unload<FrmVurn1>();
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

void BM_FormOnly(benchmark::State& state) {
  year();
  ui::test::Harness s;
  paramSchet() = ParamSchet{0, 200, 12, 2004};
  for (auto _ : state) {
    ui::form<FrmVurn1>();
    ui::unload<FrmVurn1>();
    ui::collectUnloadedForms();
  }
}
BENCHMARK(BM_FormOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

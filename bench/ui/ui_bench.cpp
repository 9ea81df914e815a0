// Filling the largest grid a journal needs, the way the windows fill it: one row
// appended at a time, every cell written through Row/Col/Text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace {

class JournalForm : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};
  JournalForm() : ui::Form("JournalForm") { Grid1.setCols(10); }
};

void FillGrid32767x10(benchmark::State& state) {
  const std::string cells[] = {"12.01.2024", "Приходная накладная", "1 234,56", "ООО \"Ромашка\"", "17"};
  for (auto _ : state) {
    JournalForm f;
    f.load();
    ui::Grid& g = f.Grid1;
    g.setHighlight(false);
    g.setRows(2);
    for (int r = 1; r < 32767; ++r) {
      if (r >= g.rows()) g.setRows(r + 1);
      g.setRow(r);
      g.setRowHeight(r, 240);
      for (int c = 0; c < 10; ++c) {
        g.setCol(c);
        g.setText(cells[(r + c) % 5]);
      }
    }
    benchmark::DoNotOptimize(g.cell(32766, 9));
    f.unload();
  }
}
BENCHMARK(FillGrid32767x10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

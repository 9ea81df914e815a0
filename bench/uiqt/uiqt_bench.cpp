// A journal-sized grid under the Qt window system: 32 767 rows of 10 columns filled
// through the model as the windows fill it (Row, Col, Text per cell, one row at a
// time), and the first screen of it painted offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "bench/uiqt/qt_main.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kRows = 32767;
constexpr int kCols = 10;

class JournalForm : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};
  JournalForm() : ui::Form("frmJournal") {
    setClientSize(12000, 7000);
    Grid1.move(0, 0, 12000, 7000);
    Grid1.setCols(kCols);
    for (int c = 0; c < kCols; ++c) Grid1.setColWidth(c, 1100);
  }
};

void fill(ui::Grid& g) {
  g.setHighlight(false);
  g.setRows(2);
  for (int c = 0; c < kCols; ++c) g.setCell(0, c, "Графа " + std::to_string(c + 1));
  for (int r = 1; r < kRows; ++r) {
    if (r + 1 > g.rows()) g.setRows(r + 1);
    g.setRowHeight(r, 255);
    g.setRow(r);
    for (int c = 0; c < kCols; ++c) {
      g.setCol(c);
      g.setText("Строка " + std::to_string(r) + " / " + std::to_string(c));
    }
  }
}

// Filling the model while the Qt window mirrors it.
void BM_GridFillInModel(benchmark::State& state) {
  auto& f = ui::form<JournalForm>();
  f.show();
  for (auto _ : state) {
    fill(f.Grid1);
    benchmark::DoNotOptimize(f.Grid1.rows());
    state.PauseTiming();
    ui::qt::flush();
    state.ResumeTiming();
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_GridFillInModel)->Unit(benchmark::kMillisecond);

// The view taking over the filled grid and painting its first screen.
void BM_GridFirstPaint(benchmark::State& state) {
  auto& f = ui::form<JournalForm>();
  f.show();
  fill(f.Grid1);
  ui::qt::flush();
  QWidget* view = ui::qt::widgetOf(f.Grid1);
  QImage image(view->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    f.Grid1.setRows(kRows - 1);  // the next flush takes the grid over afresh
    f.Grid1.setRows(kRows);
    f.Grid1.setRowHeight(kRows - 1, 255);
    state.ResumeTiming();
    ui::qt::flush();
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_qt::run(argc, argv); }

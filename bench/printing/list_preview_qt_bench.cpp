// The list preview filled with 30 000 items of 107 characters through its opener and
// shown on the Qt window system (offscreen): from the producer's call until the list's
// first screen is painted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/uiqt/qt_main.h"
#include "bench/printing/list_lines.h"
#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/ui/qt/qt_ui.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/param_pech.h"
#include "tests/fixtures/db.h"

namespace {

void BM_ListPreviewFillAndShowQt(benchmark::State& state) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(45306);
  const std::vector<std::string> lines = bench_printing::listLines();
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> copy = lines;
    state.ResumeTiming();
    QTimer::singleShot(0, [&] {
      auto& f = ui::form<printing::FPrnLst>();
      ui::qt::flush();
      QWidget* view = ui::qt::widgetOf(f.List1);
      QImage image(view->size(), QImage::Format_RGB32);
      view->render(&image);
      benchmark::DoNotOptimize(image.constBits());
      shown = f.List1.listCount();
      f.hide();
    });
    printing::showListPreview(rec::VidPech::Analiz, "Документ", std::move(copy), 9);
  }
  if (shown != bench_printing::kItems) state.SkipWithError("the list was not filled");
  state.counters["items"] = bench_printing::kItems;
}
BENCHMARK(BM_ListPreviewFillAndShowQt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_qt::run(argc, argv); }

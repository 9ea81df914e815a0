#pragma once
// The entry point of a benchmark program that opens windows through the Qt window system:
// offscreen unless the caller chose a platform, one Qt session for every benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/ui/qt/qt_ui.h"

namespace bench_qt {

inline int run(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::qt::Session session(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_qt

#pragma once
// Timing a window opened under the Qt window system from the opening call to the end of
// its first paint: a watch on every widget's paint, the events run until the window
// watched was painted, the window closed and its widgets gone between openings.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"

namespace bench_qt {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Notes the first paint of a widget or of any widget inside it; `onPaint` runs once then.
class PaintWatch : public QObject {
 public:
  std::function<QWidget*()> target;
  std::function<void()> onPaint;
  bool painted = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || painted || !target) return false;
    QWidget* t = target();
    auto* w = qobject_cast<QWidget*>(o);
    if (t && w && (w == t || t->isAncestorOf(w))) {
      painted = true;
      if (onPaint) onPaint();
    }
    return false;
  }
};

// Runs the events until the watched window was painted once (a second at most).
inline bool waitForPaint(PaintWatch& watch) {
  const auto until = Clock::now() + std::chrono::seconds(1);
  while (!watch.painted && Clock::now() < until) QApplication::processEvents();
  return watch.painted;
}

// The widgets of forms unloaded go, as they do between the program's events.
inline void settle() {
  ui::collectUnloadedForms();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

template <class F>
QWidget* windowOf() {
  return ui::isLoaded<F>() ? ui::qt::widgetOf(ui::form<F>()) : nullptr;
}

// One opening: `open` called, the events run until `target` was painted; then `close`
// and the widgets gone. The time to the paint in ms, negative when nothing was painted.
inline double openOnce(PaintWatch& watch, const std::function<void()>& open, const std::function<void()>& close,
                       double* shown = nullptr, const std::function<double()>& count = nullptr) {
  watch.painted = false;
  const auto t0 = Clock::now();
  open();
  ui::qt::flush();
  const bool painted = waitForPaint(watch);
  const double ms = msSince(t0);
  if (shown && count) *shown = count();
  close();
  settle();
  return painted ? ms : -1;
}

// A window opened modal: `open` returns once the window is closed again. The window is
// closed (`hide`) by the first event after its first paint; the time is to that paint.
inline double openModalOnce(PaintWatch& watch, const std::function<void()>& open, const std::function<void()>& hide,
                            double* shown = nullptr, const std::function<double()>& count = nullptr) {
  watch.painted = false;
  double ms = -1;
  const auto t0 = Clock::now();
  watch.onPaint = [&] {
    ms = msSince(t0);
    QTimer::singleShot(0, [&] {
      if (shown && count) *shown = count();
      hide();
    });
  };
  open();
  watch.onPaint = nullptr;
  settle();
  return ms;
}

// What a window on screen is: how it opens, the widget to watch, how it closes; `modal`
// when `open` returns only once the window is closed again (`close` then hides it).
struct Opening {
  Opening() = default;
  Opening(std::function<void()> o, std::function<QWidget*()> t, std::function<void()> c, bool m = false)
      : open(std::move(o)), target(std::move(t)), close(std::move(c)), modal(m) {}
  std::function<void()> open;
  std::function<QWidget*()> target;
  std::function<void()> close;
  bool modal = false;
  // What the window shows once painted (its list's lines, its grid's rows), for a
  // counter that tells the window was filled.
  std::function<double()> shown;
};

inline double openOnce(PaintWatch& watch, const Opening& w, double* shown = nullptr) {
  return w.modal ? openModalOnce(watch, w.open, w.close, shown, w.shown) : openOnce(watch, w.open, w.close, shown, w.shown);
}

// The first opening of each window in this process (ms), by the window's key.
inline std::map<std::string, double>& firstOpenings() {
  static std::map<std::string, double> first;
  return first;
}

// Each round opens the window and times it to its first paint (the closing outside the
// time, which is given to the library by hand). The first opening of the window in the
// process pays what no later one does (the window's code run for the first time, its
// heap); it is timed apart, once, as the counter first_ms and kept out of the rounds.
// Otherwise the row's figure would be that one opening when it alone took the library's
// half second of rounds and the mean of the later ones when it did not, so that a busier
// machine or another order of the rows gave a figure ten times another (the rows give
// the number of rounds for the same reason).
inline void measureOpening(benchmark::State& state, const Opening& w, const std::string& key) {
  PaintWatch watch;
  watch.target = w.target;
  qApp->installEventFilter(&watch);
  double shown = 0;
  auto first = firstOpenings().find(key);
  if (first == firstOpenings().end()) first = firstOpenings().emplace(key, openOnce(watch, w)).first;
  state.counters["first_ms"] = first->second;
  for (auto _ : state) {
    const double ms = openOnce(watch, w, &shown);
    if (ms < 0) state.SkipWithError("the window was not painted");
    state.SetIterationTime(ms / 1000.0);
  }
  qApp->removeEventFilter(&watch);
  if (w.shown) state.counters["shown"] = shown;
}

// The tenth opening against the second: each round opens the window ten times in a row;
// the counters are the medians over the rounds of the second and of the tenth opening
// (ms), the time of a round the mean of its ten openings.
inline void measureTenOpenings(benchmark::State& state, const Opening& w) {
  PaintWatch watch;
  watch.target = w.target;
  qApp->installEventFilter(&watch);
  std::vector<double> second, tenth;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 1; i <= 10; ++i) {
      const double ms = openOnce(watch, w);
      if (ms < 0) state.SkipWithError("the window was not painted");
      sum += ms;
      if (i == 2) second.push_back(ms);
      if (i == 10) tenth.push_back(ms);
    }
    state.SetIterationTime(sum / 10 / 1000.0);
  }
  qApp->removeEventFilter(&watch);
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["second_ms"] = median(second);
  state.counters["tenth_ms"] = median(tenth);
}

}  // namespace bench_qt

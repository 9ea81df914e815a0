#pragma once
// The program's warm-up: what the first opening of each window would pay, paid in idle
// time once the program's first window is on screen, a short step per turn of the event
// loop: the controls and fonts of the windows (ui::qt), then the heap's pages.
#include "app/memory.h"
#include "platform/ui/qt/qt_ui.h"

namespace app {

// Asked once, before the first window shows.
inline void warmUpAfterFirstPaint() {
  ui::qt::warmUpAlso(heapWarmUp());
  ui::qt::warmUpAfterFirstPaint();
}

}  // namespace app

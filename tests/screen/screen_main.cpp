// Test entry point for the real X screen: the X server and its window manager are
// started by the first test that needs them, before the window system is installed,
// and ended after it. Listing the tests starts nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/screen/x_screen.h"

namespace screen_test {
// The screen of this test program, once started.
std::unique_ptr<XScreen> gScreen;

namespace {

std::string gFault;
bool gTried = false;

void startOnce() {
  if (gTried) return;
  gTried = true;
  gScreen = std::make_unique<XScreen>();
  gFault = gScreen->start();
  if (!gFault.empty()) return;
  // The X window system, whatever the environment of the tests names.
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  fixtures::qt::installQt("screen_qt_test");
}

}  // namespace

XScreen& theScreen() {
  startOnce();
  return *gScreen;
}
const std::string& screenFault() {
  startOnce();
  return gFault;
}

}  // namespace screen_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  // The window system lets go of the screen before the screen ends.
  if (ui::qt::installed()) fixtures::qt::shutdownQt();
  if (screen_test::gScreen) screen_test::gScreen->stop();
  return rc;
}

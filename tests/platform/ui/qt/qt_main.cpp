// Test entry point for the Qt window system: the application object exists before any
// widget; the offscreen platform is chosen here too, because ctest lists the cases
// without the tests' environment. Listing the cases starts no window system: on a busy
// machine that start alone outlasted ctest's wait for the list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/qt/qt_ui.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  ui::qt::Session session(argc, argv);
  ui::qt::uninstall();  // each test installs the window system it needs
  return RUN_ALL_TESTS();
}

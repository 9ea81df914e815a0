// Test entry point for the Qt-backed printing: a GUI application object must exist
// before any font or painter is used. Listing the cases starts none: on a busy machine
// that start alone outlasted ctest's wait for the list.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  // Tests never need a display; ctest's listing of the cases runs without the test's
  // environment, so the platform is chosen here too.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

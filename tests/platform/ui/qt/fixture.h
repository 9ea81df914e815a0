#pragma once
// The Qt window system for one test: installed before it, taken down after it, with
// the probe window's journal empty on both sides.
#include <gtest/gtest.h>

#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {

class QtFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "uiqt_test";
    static char* argv[] = {name, nullptr};
    ui::qt::install(argc, argv);
    journal().clear();
  }
  void TearDown() override {
    ui::qt::uninstall();
    ui::app().reset();
    journal().clear();
  }
};

}  // namespace uiqt_test

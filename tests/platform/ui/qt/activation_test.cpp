// Two windows shown one after the other: the window system's activation settles on one
// of them and the model follows it, with no endless handing over between them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/fixture.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {
namespace {

class Activation : public QtFixture {};

TEST_F(Activation, TwoWindowsShownTogetherSettle) {
  auto& demo = ui::form<DemoForm>();
  auto& probe = ui::form<ProbeForm>();
  int activations = 0;
  // Endless handing over is cut short by hiding both windows.
  const auto count = [&] {
    if (++activations == 100) {
      demo.hide();
      probe.hide();
    }
  };
  demo.Activate = count;
  probe.Activate = count;
  demo.show();
  probe.show();
  ui::qt::flush();
  // A second of events, one short turn at a time: the activations stop.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1000 && activations < 100) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_LT(activations, 10);
  const int settled = activations;
  QApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(activations, settled);
  ui::Form* active = ui::app().activeForm();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(QApplication::activeWindow(), ui::qt::widgetOf(*active));
}

}  // namespace
}  // namespace uiqt_test

// The dispatch window built by the Qt window system: it shows with its batch list and
// waybill, the quantity panel comes in front of them, and screenshots render.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/lock.h"
#include "dispatch/otpusk.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/dispatch/support.h"
#include "tests/fixtures/db.h"

namespace {

// Saves a picture of the whole window: `control` is not cropped out, only checked to be built and
// visible, so it tells whether the right panel is showing. A failed ASSERT leaves just this
// helper, and the calling test goes on to its own cleanup.
void shoot(ui::Form& w, ui::Control& control, const std::string& file) {
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(w);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QWidget* c = ui::qt::widgetOf(control);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isVisible());
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString(file)));
}

TEST(DispatchQt, WindowAndPanelShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  dispatch_test::makeDatabase(db.baza());
  dispatch_test::putBatches(db.baza(), {dispatch_test::batch(1, 1, 1, 5), dispatch_test::batch(2, 1, 2, 3, 1),
                                        dispatch_test::batch(3, 1, 3, 20)});
  dispatch_test::connect(db.baza(), db.app());
  // An empty hook stands in for real sleeping during the test; it is taken off again on the last
  // line.
  core::setSleepHook([](int) {});

  int argc = 1;
  // The name and the argv array are static and argc outlives `uninstall()`, so the arguments stay
  // valid for as long as Qt is installed.
  static char name[] = "dispatch_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  // The variable holds a path prefix, not a folder: "/tmp/a" gives "/tmp/a-otpusk.png". Unset, the
  // pictures go to the test database's root.
  const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
  {
    dispatch::otpuskVhod() = {1, false, "", 0};
    dispatch::frmOtpuskTow& f = ui::form<dispatch::frmOtpuskTow>();
    f.show();
    // All three batches lie in warehouse 1, so each has its row.
    EXPECT_EQ(f.List1.listCount(), 3);
    shoot(f, f.List1, keep ? std::string(keep) + "-otpusk.png" : db.root() + "/otpusk.png");
    f.List1.setListIndex(0);
    f.cmdWybTow.press();
    f.txtKol.setText("2");
    shoot(f, f.txtKol, keep ? std::string(keep) + "-panel.png" : db.root() + "/panel.png");
    f.cmdSavPrin.press();
    EXPECT_EQ(f.Nakl.KolStrok(), 1);
    shoot(f, f.Grid, keep ? std::string(keep) + "-line.png" : db.root() + "/line.png");
    f.Nakl.lines.clear();  // the window may close; the reservation goes with the folder
    ui::unload<dispatch::frmOtpuskTow>();
  }
  // Called after the form is unloaded, outside the block that held the reference to it.
  ui::qt::uninstall();
  core::setSleepHook({});
}

}  // namespace

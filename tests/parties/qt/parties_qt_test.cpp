// The counterpart card and the discount window built by the Qt window system: both
// show with their controls, and screenshots render.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/records/parties04.h"
#include "parties/priem_post.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Shows the window, checks that it and `control` are on screen and saves its picture.
void showAndShoot(ui::Form& w, ui::Control& control, const std::string& file) {
  w.show();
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

TEST(PartiesQt, CardAndDiscountWindowsShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::clock().today());
  rec::SkidPorog st;
  st.Nom = 1;
  st.Porog = fixtures::money(1000);
  st.Proc = 3;
  db.put<rec::SkidPorog>("\\SkidG.dat", {st});

  int argc = 1;
  static char name[] = "parties_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  const char* keep = std::getenv("VANTOREL_KEEP_SHOT");
  {
    parties::kartKliSlots().tag = "-2";
    parties::FrmPriemPost& card = ui::form<parties::FrmPriemPost>();
    card.Text1[0].setText("ООО \"Ромашка\"");
    showAndShoot(card, card.chkSkidR, keep ? std::string(keep) + "-card.png" : db.root() + "/card.png");
    ui::unload<parties::FrmPriemPost>();

    parties::Skidki& skid = ui::form<parties::Skidki>();
    EXPECT_EQ(skid.List1.listCount(), 1);
    showAndShoot(skid, skid.List1, keep ? std::string(keep) + "-skidki.png" : db.root() + "/skidki.png");
    ui::unload<parties::Skidki>();
  }
  ui::qt::uninstall();
}

}  // namespace

// The payment-order window built by the Qt window system: its frames, lists and boxes
// show, the panels stay hidden, and a screenshot is not blank.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

#include "payorders/form1.h"
#include "payorders/program.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Starts the program under Qt with a single payer on disk and checks the widgets as they are
// really laid out and painted. The payer's file is written before the start, because the window
// must come up showing its number. The program lives in an inner block, so it is gone before Qt is
// uninstalled and the setup reset.
TEST(PayOrdersQt, WindowShowsAndRendersAScreenshot) {
  fixtures::TempDir dir;
  payorders::setup().folder = dir.path();
  rec::OrgRekv payer;
  payer.Kod = 1;
  payer.Naz = "ООО \"Альфа\"";
  payer.Inn = "7701000001";
  std::string bytes(rec::OrgRekv::kSize, '\0');
  payer.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
  fixtures::Db::writeBytes(dir.path() + "/" + payorders::kPlatelFile, bytes);

  int argc = 1;
  // A writable array, as argv takes char* and not a literal; the closing null follows the
  // convention of main.
  static char name[] = "payorders_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    payorders::Program program;
    ASSERT_TRUE(program.start());
    payorders::Form1& f = ui::form<payorders::Form1>();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    for (ui::Control* c : {static_cast<ui::Control*>(&f.framPlatel), static_cast<ui::Control*>(&f.cboPlat),
                           static_cast<ui::Control*>(&f.Text1[13]), static_cast<ui::Control*>(&f.Label3),
                           static_cast<ui::Control*>(&f.lstReestr), static_cast<ui::Control*>(&f.cmdPrint)}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr) << c->name();
      EXPECT_TRUE(w->isVisible()) << c->name();
    }
    EXPECT_FALSE(ui::qt::widgetOf(f.panEdit)->isVisible());
    EXPECT_FALSE(ui::qt::widgetOf(f.panFiltr)->isVisible());
    // Every box lies inside the window.
    for (int k = 0; k < 22; ++k) {
      QWidget* w = ui::qt::widgetOf(f.Text1[k]);
      // A widget's position is relative to its parent, so the corner is mapped to the window
      // before the rectangles are compared.
      const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
      EXPECT_TRUE(window->rect().contains(r)) << k;
    }
    EXPECT_EQ(f.Text1[3].text(), "7701000001");

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QList<QRgb> seen;
    // Every third pixel each way is sampled until eight colours are found; a blank picture would
    // give one, below the three required.
    for (int y = 0; y < shot.height() && seen.size() < 8; y += 3)
      for (int x = 0; x < shot.width() && seen.size() < 8; x += 3)
        if (!seen.contains(shot.pixel(x, y))) seen.push_back(shot.pixel(x, y));
    EXPECT_GE(seen.size(), 3);
    if (std::getenv("VANTOREL_KEEP_SHOT")) shot.save(QString::fromUtf8(std::getenv("VANTOREL_KEEP_SHOT")));
  }
  ui::qt::uninstall();
  payorders::resetSetup();
}

}  // namespace

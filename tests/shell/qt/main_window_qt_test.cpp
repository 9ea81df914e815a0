// The main window built by the Qt window system: a main window with the toolbar and
// its panels, and a screenshot that is not blank.
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/ui/qt/qt_ui.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "tests/fixtures/db.h"

namespace {

// The number of distinct colours in a rectangle of the picture.
int colours(const QImage& img, const QRect& r) {
  QList<QRgb> seen;
  for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
      if (!seen.contains(img.pixel(x, y)) && seen.size() < 64) seen.push_back(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST(MainWindowQt, ShowsToolbarPanelsAndRendersAScreenshot) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  const double today = base::clock().today();
  db.connect(today);
  db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
  rec::Kurs k;
  k.Data = today;
  k.Kurs = fixtures::money(92.5);
  db.put<rec::Kurs>("\\Curs.dat", {k});
  core::g().TekUser.DOper[1] = true;
  core::g().TekUser.PrOtc[0] = true;

  int argc = 1;
  static char name[] = "shell_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    shell::MDIForm1& w = ui::form<shell::MDIForm1>();
    w.show();
    ui::qt::flush();

    QWidget* window = ui::qt::widgetOf(w);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(qobject_cast<QMainWindow*>(window), nullptr);
    EXPECT_TRUE(window->isVisible());
    for (ui::Control* c : {static_cast<ui::Control*>(&w.Panel3D2), static_cast<ui::Control*>(&w.Help1),
                           static_cast<ui::Control*>(&w.cmdRekv), static_cast<ui::Control*>(&w.cmdEnd),
                           static_cast<ui::Control*>(&w.panData), static_cast<ui::Control*>(&w.panKurs)}) {
      QWidget* wid = ui::qt::widgetOf(*c);
      ASSERT_NE(wid, nullptr) << c->name();
      EXPECT_TRUE(wid->isVisible()) << c->name();
    }
    EXPECT_EQ(w.panKurs.caption(), std::string("92") + base::decimalSeparator() + "5");

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString file = QString::fromStdString(db.root() + "/main_window.png");
    EXPECT_TRUE(shot.save(file));
    // The picture of the first toolbar button and the date panel are drawn.
    QWidget* button = ui::qt::widgetOf(w.cmdRekv);
    const QRect b(button->mapTo(window, QPoint(0, 0)), button->size());
    EXPECT_GT(colours(shot, b), 3);
    QWidget* date = ui::qt::widgetOf(w.panData);
    const QRect d(date->mapTo(window, QPoint(0, 0)), date->size());
    EXPECT_GT(colours(shot, d), 1);
    if (std::getenv("VANTOREL_KEEP_SHOT")) shot.save(QString::fromUtf8(std::getenv("VANTOREL_KEEP_SHOT")));
  }
  ui::qt::uninstall();
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

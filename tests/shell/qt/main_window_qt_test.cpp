// The main window built by the Qt window system: a main window with the toolbar and
// its panels, and a screenshot that is not blank.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "operations/xoz_oper.h"
#include "platform/ui/input.h"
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

// A connected database of today with the firm's requisites and the day's rate, and the
// Qt window system installed.
void connectWithQt(fixtures::Db& db) {
  const double today = base::clock().today();
  db.connect(today);
  db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
  rec::Kurs k;
  k.Data = today;
  k.Kurs = fixtures::money(92.5);
  db.put<rec::Kurs>("\\Curs.dat", {k});
  static int argc = 1;
  static char name[] = "shell_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
}

TEST(MainWindowQt, ShowsToolbarPanelsAndRendersAScreenshot) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  connectWithQt(db);
  core::g().TekUser.DOper[1] = true;
  core::g().TekUser.PrOtc[0] = true;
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

// The operations hub opened from the toolbar fits whole in the main window: its
// start button and the edit button of its list are not cut off.
TEST(MainWindowQt, TheOperationsHubFitsUncut) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  connectWithQt(db);
  core::g().TekUser.TRasx[3] = true;
  {
    shell::MDIForm1& w = ui::form<shell::MDIForm1>();
    w.show();
    ui::input::click(w.cmdProdav);
    ui::qt::flush();
    QApplication::processEvents();
    ASSERT_TRUE(ui::isLoaded<operations::XozOper>());
    operations::XozOper& hub = ui::form<operations::XozOper>();
    QWidget* window = ui::qt::widgetOf(w);
    auto* area = window->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QRect seen = area->viewport()->rect();
    for (ui::Control* c : {static_cast<ui::Control*>(&hub), static_cast<ui::Control*>(&hub.cmdOper),
                           static_cast<ui::Control*>(&hub.cmdKorrPost)}) {
      QWidget* wid = c == &hub ? ui::qt::clientOf(hub) : ui::qt::widgetOf(*c);
      ASSERT_NE(wid, nullptr) << c->name();
      if (!wid->isVisible()) continue;  // a panel not shown now
      const QRect at(wid->mapTo(area->viewport(), QPoint(0, 0)), wid->size());
      EXPECT_TRUE(seen.contains(at)) << c->name() << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                     << at.height() << " in " << seen.width() << "x" << seen.height();
    }
  }
  ui::qt::uninstall();
}

// The main window stays where the user put it on every hub switch: moved on the screen
// after the first hub grew it, it keeps its place while the hubs are switched.
TEST(MainWindowQt, HubSwitchesKeepTheWindowWhereTheUserPutIt) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  connectWithQt(db);
  core::g().TekUser.TRasx[3] = true;
  {
    shell::MDIForm1& w = ui::form<shell::MDIForm1>();
    w.show();
    ui::input::click(w.cmdProdav);
    ui::qt::flush();
    QApplication::processEvents();
    QWidget* window = ui::qt::widgetOf(w);
    ASSERT_NE(window, nullptr);
    // The user drags the window elsewhere.
    const QPoint put(window->x() + 40, window->y() + 30);
    window->move(put);
    QApplication::processEvents();
    ASSERT_EQ(window->pos(), put);
    for (int i = 0; i < 3; ++i) {
      ui::input::click(w.cmdProdav);
      ui::qt::flush();
      QApplication::processEvents();
      EXPECT_EQ(window->pos(), put) << "switch " << i << " at " << window->x() << "," << window->y();
    }
    EXPECT_EQ(w.left(), ui::qt::toTwips(put.x()));
    EXPECT_EQ(w.top(), ui::qt::toTwips(put.y()));
  }
  ui::qt::uninstall();
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

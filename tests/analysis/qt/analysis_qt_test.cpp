// The hub, the sales analysis, the marketing window and the sales archive built by the
// Qt window system: each shows with its controls, and a screenshot of each renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>

#include "analysis/frm_arhiv.h"
#include "analysis/frm_stat.h"
#include "analysis/marketing.h"
#include "analysis/prosm4.h"
#include "core/globals.h"
#include "core/period.h"
#include "core/records/goods03.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Builds the hub and then the three other windows in turn while the hub stays loaded. Each window
// goes through the same steps: create the form, show it, flush, check its widget, grab it, unload
// it.
TEST(AnalysisQt, HubAndItsWindowsShow) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  const double today = base::clock().today();
  db.connect(today);
  // The day number is written as whole-number text; the cast to long drops any fraction of a day.
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
  fixtures::Db::makeDir(db.path(core::monthFolderName(today)));
  std::vector<rec::TowGrup> groups;
  for (int i = 1; i <= 20; ++i) {
    rec::TowGrup g;
    g.Kod = static_cast<std::int16_t>(i);
    g.Naz = "Группа " + std::to_string(i);
    g.NacenWal = fixtures::money(i * 10.5);
    groups.push_back(g);
  }
  // The file extension is the year modulo 100, so 2024 gives "\Grup.24".
  db.put<rec::TowGrup>("\\Grup." + std::to_string(base::year(today) % 100), groups);
  // Every right is switched on, so what the windows show does not depend on a user's rights.
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;

  int argc = 1;
  // Static storage keeps the argument strings valid for as long as Qt may read them, and the list
  // ends in nullptr like that of main.
  static char name[] = "analysis_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    analysis::Prosm4& hub = ui::form<analysis::Prosm4>();
    hub.show();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(hub);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The controls are of different classes, so each is cast to the common base to give the list
    // one element type.
    for (ui::Control* c : {static_cast<ui::Control*>(&hub.cboGrup), static_cast<ui::Control*>(&hub.cmdDeficit),
                           static_cast<ui::Control*>(&hub.Label4[3]), static_cast<ui::Control*>(&hub.LabMes)}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr) << c->fullName();
      EXPECT_TRUE(w->isVisible()) << c->fullName();
    }
    // The 20 groups written above and one entry more.
    EXPECT_EQ(hub.cboGrup.listCount(), 21);
    // Only proves that the window renders to an image; the pixels are not compared.
    EXPECT_FALSE(window->grab().toImage().isNull());

    analysis::FrmStat& stat = ui::form<analysis::FrmStat>();
    stat.show();
    ui::qt::flush();
    QWidget* sw = ui::qt::widgetOf(stat);
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->isVisible());
    EXPECT_TRUE(ui::qt::widgetOf(stat.VScroll1)->isVisible());  // 20 groups: more than a page
    // The grid stays at 13 rows for the 20 groups; the scroll bar reaches the rest.
    EXPECT_EQ(stat.Grid.rows(), 13);
    EXPECT_FALSE(sw->grab().toImage().isNull());
    ui::unload<analysis::FrmStat>();

    analysis::Marketing& mk = ui::form<analysis::Marketing>();
    mk.show();
    ui::qt::flush();
    QWidget* mw = ui::qt::widgetOf(mk);
    ASSERT_NE(mw, nullptr);
    EXPECT_TRUE(mw->isVisible());
    EXPECT_TRUE(ui::qt::widgetOf(mk.Grid1)->isVisible());
    // Row 0 is the header, which is there although no goods were written.
    EXPECT_EQ(mk.Grid1.cell(0, 2), "Наименование товара");
    EXPECT_FALSE(mw->grab().toImage().isNull());
    ui::unload<analysis::Marketing>();

    analysis::FrmArhiv& arh = ui::form<analysis::FrmArhiv>();
    arh.show();
    ui::qt::flush();
    QWidget* aw = ui::qt::widgetOf(arh);
    ASSERT_NE(aw, nullptr);
    EXPECT_TRUE(aw->isVisible());
    EXPECT_TRUE(ui::qt::widgetOf(arh.Grid)->isVisible());
    EXPECT_EQ(arh.Grid.rows(), 3);  // an empty month: the header and two empty rows
    EXPECT_FALSE(aw->grab().toImage().isNull());
    ui::unload<analysis::FrmArhiv>();
    // The hub goes last, after the windows shown over it.
    ui::unload<analysis::Prosm4>();
  }
  // Runs once every form is unloaded, so no window outlives the Qt window system.
  ui::qt::uninstall();
}

}  // namespace

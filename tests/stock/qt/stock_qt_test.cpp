// The stock window built by the Qt window system: it shows with its grid page and the
// scroll bar, and a screenshot renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace {

TEST(StockQt, StockWindowShows) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  const double today = base::clock().today();
  db.connect(today);
  rec::SprNaz sht;
  sht.Kod = 1;
  sht.Naz = "шт";
  db.put<rec::SprNaz>("\\EdIzm.dat", {sht});
  std::vector<rec::Partija> rows;
  for (int i = 1; i <= 20; ++i) {
    rec::Partija p;
    p.Kod = static_cast<std::int16_t>(i);
    p.Skl = 1;
    p.Ostatok = fixtures::money(i);
    p.ZenPrix = fixtures::money(10);
    p.ZenOtp = fixtures::money(12.5);
    p.KursPrix = 25;
    rows.push_back(p);
  }
  db.put<rec::Partija>("\\Sklad4.dat", rows);

  int argc = 1;
  static char name[] = "stock_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    stock::FrmPrais& f = ui::form<stock::FrmPrais>();
    f.show();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ui::qt::widgetOf(f.Grid)->isVisible());
    EXPECT_TRUE(ui::qt::widgetOf(f.VScroll1)->isVisible());  // 20 batches: more than a page
    EXPECT_EQ(f.Grid.rows(), 18);
    EXPECT_EQ(f.Grid.cell(17, 1), "      ВСЕГО: 20");
    EXPECT_FALSE(window->grab().toImage().isNull());
    ui::unload<stock::FrmPrais>();
  }
  ui::qt::uninstall();
}

}  // namespace

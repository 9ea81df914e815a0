// The catalogue window built by the Qt window system with 40 goods: it shows, its
// grid holds the first page, and a screenshot renders.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "core/globals.h"
#include "goods/sprtow.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/db.h"

namespace {

// Counts the distinct pixel values of img inside r. The count stops growing at 64, which also
// bounds the linear search made for each pixel. QRect's right() and bottom() are inclusive, hence
// the <=, and parts of r past the image's right or bottom edge are skipped.
int colours(const QImage& img, const QRect& r) {
  QList<QRgb> seen;
  for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
      if (!seen.contains(img.pixel(x, y)) && seen.size() < 64) seen.push_back(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST(CatalogueQt, FortyGoodsShowAndAScreenshotRenders) {
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::clock().today());
  core::g().TekKurs.Kurs = fixtures::money(90);
  rec::TowGrup g;
  g.Kod = 1;
  g.Naz = "Напитки";
  rec::TowKat k;
  k.Kod = 1;
  k.Grup = 1;
  k.Naz = "Вино";
  std::vector<rec::Towar> goods;
  // Codes run 1 to 40 and prices 10 to 400, all in category 1, which belongs to group 1.
  for (int i = 1; i <= 40; ++i) {
    rec::Towar t;
    t.Kod = i;
    t.Kat = 1;
    t.EdIzm = 1;
    t.Naz = "Товар " + std::to_string(i);
    t.ZenOtp = fixtures::money(10 * i);
    goods.push_back(t);
  }
  // The file extension is the two-digit year: 2024 gives "24", so the groups go to \Grup.24.
  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", base::year(base::clock().today()) % 100);
  db.put<rec::TowGrup>(std::string("\\Grup.") + yy, {g});
  db.put<rec::TowKat>(std::string("\\Kateg.") + yy, {k});
  db.put<rec::Towar>(std::string("\\Towar6.") + yy, goods);

  int argc = 1;
  static char name[] = "goods_qt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
  {
    goods::SprTow& w = ui::form<goods::SprTow>();
    w.show();
    ui::qt::flush();
    EXPECT_EQ(w.KolTow, 40);
    // Fewer rows than goods, so the scroll bar has to be visible too.
    EXPECT_EQ(w.Grid.rows(), 17);
    EXPECT_TRUE(w.VScroll1.visible());

    QWidget* window = ui::qt::widgetOf(w);
    // Fatal, because the pointer is dereferenced next.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QWidget* grid = ui::qt::widgetOf(w.Grid);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(db.root() + "/catalogue.png")));
    // The shot covers the whole window, so the grid's corner is mapped into window coordinates.
    const QRect r(grid->mapTo(window, QPoint(0, 0)), grid->size());
    // A grid painted as one plain fill, or a fill with one line colour, would count 1 or 2 and
    // fail.
    EXPECT_GT(colours(shot, r), 2);
    if (std::getenv("VANTOREL_KEEP_SHOT")) shot.save(QString::fromUtf8(std::getenv("VANTOREL_KEEP_SHOT")));
  }
  ui::qt::uninstall();
}

}  // namespace

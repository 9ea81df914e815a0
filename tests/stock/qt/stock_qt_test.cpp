// The stock window built by the Qt window system: it shows with its grid page and the
// scroll bar, and a screenshot renders; the totals row lies wholly in the grid; a double
// click on the totals cell as the window system delivers it explains the cell and
// brings the card of the batch clicked before.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/app.h"
#include "platform/ui/qt/qt_ui.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace {

// Twenty batches of one warehouse: more than a page.
void twentyBatches(fixtures::Db& db) {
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
}

class StockQt : public ::testing::Test {
 protected:
  void SetUp() override {
    twentyBatches(db);
    static int argc = 1;
    static char name[] = "stock_qt_test";
    static char* argv[] = {name, nullptr};
    ui::qt::install(argc, argv);
  }
  void TearDown() override {
    ui::qt::uninstall();
    ui::app().reset();
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

QTableView* viewOf(ui::Grid& g) { return qobject_cast<QTableView*>(ui::qt::widgetOf(g)); }

// The point of grid row `r` (header rows counted), column `c`, in the grid widget,
// the cell scrolled into view first.
QPoint cellPoint(ui::Grid& g, int r, int c) {
  ui::qt::flush();
  QTableView* view = viewOf(g);
  if (!view) return {};
  const QModelIndex idx = view->model()->index(r - g.fixedRows(), c);
  view->scrollTo(idx);
  return view->viewport()->mapTo(view, view->visualRect(idx).center());
}

// Clicks (or double-clicks) as the window system delivers them: to the window under the
// pointer, which hands them to the widget there.
void mouseAt(QWidget* w, QPoint at, bool twice) {
  ASSERT_NE(w, nullptr);
  QWindow* win = w->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  const QPoint inWindow = w->mapTo(w->window(), at);
  if (twice)
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, inWindow);
  else
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, inWindow);
}

// Counts the double clicks the grid receives.
class DblCounter : public QObject {
 public:
  int seen = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) ++seen;
    return false;
  }
};

TEST_F(StockQt, StockWindowShows) {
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

// A full page: the captions, 16 batches and the totals row are all seen whole, above the
// grid's horizontal scroll bar, without scrolling the grid.
TEST_F(StockQt, TheTotalsRowIsSeenWhole) {
  stock::FrmPrais& f = ui::form<stock::FrmPrais>();
  f.show();
  ui::qt::flush();
  QTableView* view = viewOf(f.Grid);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(f.Grid.rows(), 18);
  const int last = view->model()->rowCount() - 1;
  ASSERT_GE(last, 0);
  const int bottom = view->rowViewportPosition(last) + view->rowHeight(last);
  EXPECT_GE(view->rowViewportPosition(0), 0);
  EXPECT_LE(bottom, view->viewport()->height()) << "the totals row is cut by " << bottom - view->viewport()->height()
                                               << " px";
  EXPECT_TRUE(view->viewport()->isVisible());
  ui::unload<stock::FrmPrais>();
}

// The second click of a double click on the totals cell under "Сумма остатка" reaches
// the grid: the explanation comes after it, then the card of the batch clicked before.
TEST_F(StockQt, DoubleClickOnTheRemainderTotalsCellBringsTheCard) {
  stock::FrmPrais& f = ui::form<stock::FrmPrais>();
  f.show();
  ui::qt::flush();
  QTableView* view = viewOf(f.Grid);
  ASSERT_NE(view, nullptr);
  DblCounter dbl;
  view->viewport()->installEventFilter(&dbl);

  mouseAt(view, cellPoint(f.Grid, 3, 1), false);
  const std::int32_t tek = f.TekPart;
  ASSERT_NE(tek, 0);
  EXPECT_FALSE(f.txtReserv.inSight());

  // Whenever a message box is up: note the double clicks seen so far and answer it.
  std::vector<int> boxes;
  std::vector<std::string> texts;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    boxes.push_back(dbl.seen);
    texts.push_back(box->text().toStdString());
    box->buttons().front()->click();
  });
  answer.start(0);
  mouseAt(view, cellPoint(f.Grid, 17, 12), true);
  answer.stop();

  EXPECT_EQ(dbl.seen, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], 1) << "the box came up between the two clicks";
  EXPECT_EQ(texts[0], "Сумма остатков товаров по цене продажи и по цене покупки (в скобках).");
  EXPECT_EQ(f.TekPart, tek);
  EXPECT_TRUE(f.txtReserv.inSight()) << "the card of the batch clicked before is in front";
  ui::unload<stock::FrmPrais>();
}

}  // namespace

// What a window paints when it opens: its area filled once, not once by the window
// and again by its client area, and a window the window system gives another size (a
// maximized one) painted once at that size, its controls already placed for it and its
// grid already laid out for it.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>
#include <map>
#include <string>

#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/fixture.h"

namespace uiqt_test {
namespace {

// A form whose panel covers its client area, placed again at every Resize.
class CoveredForm : public ui::Form {
 public:
  ui::Menu mnuFile{*this, "mnuFile", std::string("&Файл")};
  ui::Menu mnuExit{mnuFile, "mnuExit", std::string("Выход")};
  ui::Panel panAll{*this, "panAll"};
  ui::Label labTitle{panAll, "labTitle"};

  CoveredForm() : ui::Form("CoveredForm") {
    setCaption("Окно");
    setSize(4500, 3000);
    Resize = [this] {
      ++resizes;
      panAll.move(0, 0, scaleWidth(), scaleHeight() / 2);
    };
    labTitle.setCaption("Заголовок");
    labTitle.move(120, 120, 1500, 300);
  }
  int resizes = 0;
};

// A form whose grid fills its client area, placed again at every Resize.
class GridForm : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};

  GridForm() : ui::Form("GridForm") {
    setCaption("Окно с таблицей");
    setSize(6000, 4000);
    Grid1.setCols(4);
    Grid1.setRows(30);
    Grid1.setFixedRows(1);
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 4; ++c) Grid1.setCell(r, c, std::to_string(r * 10 + c));
    Resize = [this] { Grid1.move(0, 0, scaleWidth(), scaleHeight()); };
  }
};

// Each widget's paint events and the area they covered, in pixels.
class PaintLog : public QObject {
 public:
  struct Painted {
    int events = 0;
    long long area = 0;
    QSize sizeAtFirst;
  };
  std::map<const QObject*, Painted> of;

  PaintLog() { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() != QEvent::Paint || !w) return false;
    Painted& p = of[o];
    if (p.events++ == 0) p.sizeAtFirst = w->size();
    for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) p.area += static_cast<long long>(r.width()) * r.height();
    return false;
  }
};

// The events of a window opening, until it has been quiet for a while.
void runOpening() {
  ui::qt::flush();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Painting : public QtFixture {};

TEST_F(Painting, WindowAreaFilledOnceUnderItsClientArea) {
  auto& f = ui::form<CoveredForm>();
  PaintLog log;
  f.show();
  runOpening();
  QWidget* window = ui::qt::widgetOf(f);
  QWidget* client = ui::qt::clientOf(f);
  ASSERT_TRUE(window && client);
  ASSERT_LT(client->height(), window->height());  // a menu bar's strip above the client
  const long long windowArea = static_cast<long long>(window->width()) * window->height();
  const PaintLog::Painted& w = log.of[window];
  const PaintLog::Painted& c = log.of[client];
  EXPECT_EQ(w.events, 1);
  EXPECT_GE(c.events, 1);
  // The window fills only what its client leaves; together no more than the window once.
  EXPECT_LE(w.area, windowArea - static_cast<long long>(client->width()) * client->height());
  EXPECT_LE(w.area + c.area, windowArea);
}

TEST_F(Painting, MaximizedWindowPaintedOnceAtItsSize) {
  auto& f = ui::form<CoveredForm>();
  f.setWindowState(ui::WindowState::Maximized);
  PaintLog log;
  f.show();
  runOpening();
  QWidget* client = ui::qt::clientOf(f);
  QWidget* panel = ui::qt::widgetOf(f.panAll);
  ASSERT_TRUE(client && panel);
  // The window system gave the window more room than the form asked for.
  ASSERT_GT(client->width(), 300);
  EXPECT_EQ(panel->width(), client->width());
  const PaintLog::Painted& p = log.of[panel];
  EXPECT_EQ(p.events, 1);
  EXPECT_EQ(p.sizeAtFirst, panel->size());
  EXPECT_EQ(log.of[client].events, 1);
}

// The grid's rows and columns are resized as its form fills it, and the window system
// then gives the window its size and has it painted at once, in the same turn (as a
// window manager sizing a maximized window does): the grid is laid out for the new rows
// and size before that paint, not after it, painted a second time whole.
TEST_F(Painting, GridResizedAsItsWindowIsSizedIsPaintedOnce) {
  auto& f = ui::form<GridForm>();
  f.show();
  runOpening();
  QWidget* window = ui::qt::widgetOf(f);
  auto* grid = qobject_cast<QAbstractScrollArea*>(ui::qt::widgetOf(f.Grid1));
  ASSERT_TRUE(window && grid);
  for (int r = 1; r < 30; r += 2) f.Grid1.setRowHeight(r, 400);
  f.Grid1.setColWidth(0, 2000);
  ui::qt::flush();
  window->resize(window->width() + 160, window->height() + 120);
  window->repaint();
  PaintLog log;
  runOpening();
  EXPECT_EQ(log.of[grid->viewport()].events, 0);
  EXPECT_EQ(log.of[grid].events, 0);
}

}  // namespace
}  // namespace uiqt_test

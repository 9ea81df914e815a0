// Windows opened from the program's window on a real X screen with a window manager:
// each is painted once as it opens. The window manager makes the new window active and
// may size it (a window opened maximized) only after the program mapped it; neither may
// paint the window a second time: not its focused grid or list for the activation, not
// a scroll bar shown for the size the window had before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <map>
#include <string>

#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/screen/x_screen.h"

namespace screen_test {

XScreen& theScreen();
const std::string& screenFault();

namespace paints {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(120);

// The window the user opens from: one button.
class Opener : public ui::Form {
 public:
  Opener() : ui::Form("frmOpener") {
    setCaption("Окно, из которого открывают");
    setClientSize(4000, 1500);
    cmdOpen.setCaption("Открыть");
    cmdOpen.move(600, 400, 2400, 600);
  }
  ui::Button cmdOpen{*this, "cmdOpen"};
};

// The window opened: its grid (or list) first in the field order, so that it takes the
// focus, filling the window whatever its size.
class Opened : public ui::Form {
 public:
  Opened() : ui::Form("frmOpened") {
    setCaption("Открытое окно");
    setClientSize(7500, 4500);
    Grid1.setCols(6);
    Grid1.setRows(60);
    Grid1.setFixedRows(1);
    for (int c = 0; c < 6; ++c) {
      Grid1.setColWidth(c, 1500);
      Grid1.setCell(0, c, "Графа " + std::to_string(c + 1));
      for (int r = 1; r < 60; ++r) Grid1.setCell(r, c, std::to_string(r * 10 + c));
    }
    for (int k = 0; k < 60; ++k) List1.addItem("Строка " + std::to_string(k + 1));
    Text1.setText("текст");
    Resize = [this] {
      const ui::Twips w = scaleWidth(), h = scaleHeight();
      Grid1.move(60, 60, std::max<ui::Twips>(600, w - 120), std::max<ui::Twips>(600, h - 900));
      List1.move(60, 60, std::max<ui::Twips>(600, w - 120), std::max<ui::Twips>(600, h - 900));
      Text1.move(60, std::max<ui::Twips>(700, h - 600), 3000, 300);
    };
  }
  ui::Grid Grid1{*this, "Grid1"};
  ui::ListBox List1{*this, "List1"};
  ui::TextBox Text1{*this, "Text1"};
};

// How many paint events each widget got since its window was last sized: a window the
// window manager sizes once it was painted (a loaded machine may tell the size late) is
// painted again at that size, rightly.
class PaintCount : public QObject {
 public:
  PaintCount() { qApp->installEventFilter(this); }
  ~PaintCount() override { qApp->removeEventFilter(this); }
  std::map<QWidget*, int> paints;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::Paint) ++paints[w];
    if (e->type() == QEvent::Resize && w->isWindow())
      std::erase_if(paints, [w](const auto& p) { return p.first->window() == w; });
    return false;
  }
};

bool framed(QWidget* w) {
  return w && w->isVisible() && theScreen().frameOf(static_cast<unsigned long>(w->winId())) &&
         w->frameGeometry() != w->geometry();
}

void waitFor(const std::function<bool()>& done, const char* what) {
  const auto until = Clock::now() + kPatience;
  while (!done() && Clock::now() < until) QTest::qWait(20);
  ASSERT_TRUE(done()) << what;
}

struct OpenedCase {
  const char* name;
  ui::WindowState state;
  bool list;  // the list box in front, the grid hidden
};

class PaintsOnScreen : public ::testing::TestWithParam<OpenedCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(screenFault().empty()) << screenFault(); }
  void TearDown() override { ui::discardAllForms(); }
};

TEST_P(PaintsOnScreen, AWindowOpenedIsPaintedOnce) {
  const OpenedCase& k = GetParam();
  Opener& opener = ui::form<Opener>();
  opener.cmdOpen.Click = [&k] {
    Opened& f = ui::form<Opened>();
    (k.list ? static_cast<ui::Control&>(f.Grid1) : f.List1).setVisible(false);
    f.setWindowState(k.state);
    f.show();
  };
  opener.show();
  // The opener up and active, as the window the user works in.
  const auto openerUp = [&] {
    return framed(ui::qt::widgetOf(opener)) && QApplication::activeWindow() == ui::qt::widgetOf(opener);
  };
  waitFor(openerUp, "the opener never came up active");
  // The window opened: mapped, framed and made active by the window manager; then a while
  // for what follows.
  const auto openedUp = [] {
    QWidget* window = ui::isLoaded<Opened>() ? ui::qt::widgetOf(ui::form<Opened>()) : nullptr;
    return framed(window) && QApplication::activeWindow() == window;
  };
  PaintCount count;
  fixtures::qt::userClick(opener.cmdOpen);
  ASSERT_TRUE(ui::isLoaded<Opened>());
  Opened& opened = ui::form<Opened>();
  QWidget* window = ui::qt::widgetOf(opened);
  waitFor(openedUp, "the window never came up active");
  QTest::qWait(400);
  ASSERT_EQ(ui::app().activeForm(), &opened);
  QWidget* shown = ui::qt::widgetOf(k.list ? static_cast<ui::Control&>(opened.List1) : opened.Grid1);
  EXPECT_TRUE(shown->hasFocus());
  std::string twice;
  int painted = 0;
  for (const auto& [w, n] : count.paints) {
    if (w->window() != window) continue;
    ++painted;
    if (n > 1) twice += std::string(" ") + w->metaObject()->className() + "/" + w->objectName().toStdString() + " ×" +
                        std::to_string(n);
  }
  EXPECT_GT(painted, 0) << "nothing of the window was painted";
  EXPECT_EQ(twice, "") << "painted more than once:" << twice;
  fixtures::qt::shot(opened, std::string("painted_once_") + k.name);
}

INSTANTIATE_TEST_SUITE_P(Windows, PaintsOnScreen,
                         ::testing::Values(OpenedCase{"grid", ui::WindowState::Normal, false},
                                           OpenedCase{"list_maximized", ui::WindowState::Maximized, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paints
}  // namespace screen_test

// The warm-up after the program's first window was painted leaves the user's windows as
// they were: what they show, their events, the loaded forms and the windows on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/drivers.h"
#include "tests/platform/ui/qt/fixture.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {
namespace {

class WarmUp : public QtFixture {};

// Runs the events until the warm-up is done (ten seconds at most).
bool runWarmUp() {
  QElapsedTimer t;
  t.start();
  while (!ui::qt::warmedUp() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ui::qt::warmedUp();
}

QSet<QWidget*> topLevels() {
  const QWidgetList l = QApplication::topLevelWidgets();
  return QSet<QWidget*>(l.begin(), l.end());
}

// A step of the program's own, done in three calls: when each call came, and whether
// the event loop turned (a timer set by the call before fired) before it.
struct ProgramStep {
  int calls = 0;
  bool timerFired = true;
  int callsAfterATurn = 0;
};

// The only case of this program that warms up: the warm-up runs once per program.
TEST_F(WarmUp, LeavesTheWindowsOnScreenAsTheyWere) {
  ASSERT_FALSE(ui::qt::warmedUp());
  auto own = std::make_shared<ProgramStep>();
  ui::qt::warmUpAlso([own] {
    if (own->timerFired) ++own->callsAfterATurn;
    own->timerFired = false;
    QTimer::singleShot(0, [own] { own->timerFired = true; });
    return ++own->calls == 3;
  });
  ui::qt::warmUpAfterFirstPaint();
  QApplication::processEvents();
  EXPECT_FALSE(ui::qt::warmedUp());  // nothing was painted yet
  EXPECT_EQ(own->calls, 0);
  auto& probe = ui::form<ProbeForm>();
  probe.show();
  ui::qt::flush();
  // The window active and its caret steady, so two pictures of it can be compared.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  QElapsedTimer t;
  t.start();
  while (QApplication::activeWindow() != ui::qt::widgetOf(probe) && t.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  const QImage before = ui::qt::widgetOf(probe)->grab().toImage();
  const std::vector<ui::Form*> loaded = ui::app().loadedForms();
  ui::Form* active = ui::app().activeForm();
  ui::Control* focused = probe.activeControl();
  const QSet<QWidget*> windows = topLevels();
  const QWindowList systemWindows = QGuiApplication::topLevelWindows();
  journal().clear();
  // The program works under the hourglass while the warm-up runs.
  ui::app().setMousePointer(ui::Pointer::Hourglass);

  ASSERT_TRUE(runWarmUp());
  // The pointer stays the program's; no window of the system is left behind.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui::app().setMousePointer(ui::Pointer::Default);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::topLevelWindows(), systemWindows);
  // The program's step was called until it was done, each call in a turn of its own.
  EXPECT_EQ(own->calls, 3);
  EXPECT_EQ(own->callsAfterATurn, 3);

  EXPECT_EQ(ui::app().loadedForms(), loaded);
  EXPECT_EQ(ui::app().activeForm(), active);
  EXPECT_EQ(probe.activeControl(), focused);
  EXPECT_EQ(topLevels(), windows);
  EXPECT_TRUE(journal().empty()) << journal().front();
  EXPECT_EQ(ui::qt::widgetOf(probe)->grab().toImage(), before);
  // The windows go on answering their user.
  QtDriver user;
  user.click(probe.Text1);
  user.type(probe.Text1, "ab");
  EXPECT_EQ(probe.Text1.text(), "ab");
  EXPECT_EQ(qobject_cast<QLineEdit*>(ui::qt::widgetOf(probe.Text1))->text(), QStringLiteral("ab"));
  // Asked again, it does nothing more.
  ui::qt::warmUpAfterFirstPaint();
  ui::qt::warmUpNow();
  QApplication::processEvents();
  EXPECT_EQ(own->calls, 3);
  EXPECT_EQ(topLevels(), windows);
  EXPECT_EQ(ui::app().loadedForms(), loaded);
  QApplication::setCursorFlashTime(flashTime);
}

}  // namespace
}  // namespace uiqt_test

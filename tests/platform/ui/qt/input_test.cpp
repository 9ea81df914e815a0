// Clicks and keys as the window system delivers them (through the window, not sent to
// a widget): the first click after a message box, a drop-down list, a menu or a
// menu-bar title without items lands,
// and the keys that select text in a box select it on the screen too.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/qt/fixture.h"

namespace uiqt_test {
namespace {

class QtInput : public QtFixture {};

// Runs `f` once the next loop (a modal window, a box, a menu) is running.
void soon(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }

// A click as the window system delivers it: to the top-level window under the
// pointer, which hands it to the widget there.
void clickWidget(QWidget* w, QPoint at = {}) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  if (at.isNull()) at = w->rect().center();
  QWindow* win = w->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  const QPoint inWindow = w->mapTo(w->window(), at);
  QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, inWindow);
}

void clickControl(ui::Control& c) { clickWidget(ui::qt::widgetOf(c)); }

class Clicks : public ui::Form {
 public:
  ui::Button cmdBox{*this, "cmdBox"};
  ui::Button cmdGo{*this, "cmdGo"};
  ui::Button cmdMenu{*this, "cmdMenu"};
  ui::ComboBox cboNote{*this, "cboNote"};
  ui::Grid Grid1{*this, "Grid1"};
  ui::Menu mnuPop{*this, "mnuPop", std::string("Pop")};
  ui::Menu mnuA{mnuPop, "mnuA", std::string("Первый")};
  std::vector<std::string> log;

  Clicks() : ui::Form("Clicks") {
    setClientSize(9000, 6000);
    cmdBox.move(120, 120, 1500, 450);
    cmdBox.setCaption("Сообщение");
    cmdGo.move(1800, 120, 1500, 450);
    cmdGo.setCaption("Начать");
    cmdMenu.move(3600, 120, 1500, 450);
    cmdMenu.setCaption("Меню");
    cboNote.move(120, 900, 3000, 315);
    for (const char* s : {"первая", "вторая", "третья"}) cboNote.addItem(s);
    Grid1.move(120, 1500, 6000, 3000);
    Grid1.setCols(2);
    Grid1.setRows(5);
    mnuPop.setVisible(false);
    cmdBox.Click = [this] {
      ui::msgBox("Проверка");
      log.push_back("box closed");
    };
    cmdGo.Click = [this] { log.push_back("Начать"); };
    cmdMenu.Click = [this] { popupMenu(mnuPop); };
    mnuA.Click = [this] { log.push_back("Первый"); };
    cboNote.Click = [this] { log.push_back("note " + std::to_string(cboNote.listIndex())); };
    Grid1.Click = [this] { log.push_back("row " + std::to_string(Grid1.row())); };
  }
};

// A point of the grid widget inside the cell of data row `r`, column `c`.
QPoint cellPoint(ui::Grid& g, int r, int c) {
  ui::qt::flush();
  auto* view = qobject_cast<QTableView*>(ui::qt::widgetOf(g));
  if (!view) return {};
  const QModelIndex idx = view->model()->index(r - g.fixedRows(), c);
  const QPoint inViewport = view->visualRect(idx).center();
  return view->viewport()->mapTo(view, inViewport);
}

TEST_F(QtInput, TheFirstClickAfterAMessageBoxLands) {
  auto& f = ui::form<Clicks>();
  f.show();
  ui::qt::flush();
  soon([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    clickWidget(box->buttons().front());
  });
  clickControl(f.cmdBox);
  ASSERT_EQ(f.log, (std::vector<std::string>{"box closed"}));
  clickControl(f.cmdGo);
  EXPECT_EQ(f.log, (std::vector<std::string>{"box closed", "Начать"}));
  // A grid row right after a box.
  soon([] { clickWidget(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->buttons().front()); });
  clickControl(f.cmdBox);
  clickWidget(ui::qt::widgetOf(f.Grid1), cellPoint(f.Grid1, 2, 0));
  ASSERT_EQ(f.log.size(), 4u);
  EXPECT_EQ(f.log.back().substr(0, 3), "row");
}

TEST_F(QtInput, TheFirstClickAfterAMenuLands) {
  auto& f = ui::form<Clicks>();
  f.show();
  ui::qt::flush();
  soon([] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().front()).center());
  });
  clickControl(f.cmdMenu);
  ASSERT_EQ(f.log, (std::vector<std::string>{"Первый"}));
  clickControl(f.cmdGo);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Первый", "Начать"}));
}

TEST_F(QtInput, TheFirstClickAfterADropDownListLands) {
  auto& f = ui::form<Clicks>();
  f.show();
  ui::qt::flush();
  auto* combo = qobject_cast<QComboBox*>(ui::qt::widgetOf(f.cboNote));
  ASSERT_NE(combo, nullptr);
  ui::input::focus(f.cboNote);
  combo->showPopup();  // F4 opens the list as a click does
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  const QRect line = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
  ASSERT_FALSE(list->isVisible());
  ASSERT_EQ(f.log, (std::vector<std::string>{"note 1"}));
  clickControl(f.cmdGo);
  EXPECT_EQ(f.log, (std::vector<std::string>{"note 1", "Начать"}));
}

// A window whose menu-bar titles have no items: choosing one brings a panel forward
// (or shows it with the focus in its box), as the revaluation and the print previews do.
class Titles : public ui::Form {
 public:
  ui::ListBox lstTow{*this, "lstTow"};
  ui::Panel panAll{*this, "panAll"};
  ui::TextBox txtCopy{panAll, "txtCopy"};
  ui::Button cmdStart{panAll, "cmdStart"};
  ui::Menu mnuAll{*this, "mnuAll", std::string("Переоценка всех товаров в списке")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  std::vector<std::string> log;

  Titles() : ui::Form("Titles") {
    setClientSize(9000, 6000);
    lstTow.move(120, 120, 6000, 4000);
    panAll.move(120, 120, 5000, 3000);
    txtCopy.move(240, 300, 1200, 285);
    cmdStart.move(240, 2000, 1500, 435);
    cmdStart.setCaption("Начать");
    panAll.zorder(1);
    lstTow.zorder(0);
    mnuAll.Click = [this] { panAll.zorder(0); };
    mnuPrint.Click = [this] {
      panAll.setVisible(true);
      panAll.zorder(0);
      ui::input::focus(txtCopy);
    };
    cmdStart.Click = [this] {
      log.push_back("Начать");
      panAll.zorder(1);
    };
  }
};

// A click on the menu-bar title `title` of `f`, through the window.
void clickTitle(ui::Form& f, const QString& title) {
  ui::qt::flush();
  QWidget* top = ui::qt::widgetOf(f)->window();
  auto* bar = top->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* hit = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == title) hit = a;
  ASSERT_NE(hit, nullptr);
  const QPoint at = bar->mapTo(top, bar->actionGeometry(hit).center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

TEST_F(QtInput, TheFirstClickAfterAMenuBarTitleWithoutItemsLands) {
  struct Case {
    const char* title;
    bool hideFirst;
  } cases[] = {{"Переоценка всех товаров в списке", false}, {"Печать", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto& f = ui::form<Titles>();
    if (c.hideFirst) f.panAll.setVisible(false);
    f.show();
    clickTitle(f, QString::fromUtf8(c.title));
    // Nothing drops down from a title without items: no menu waits for a click.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    clickControl(f.cmdStart);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Начать"}));
    // Chosen again, it works again.
    clickTitle(f, QString::fromUtf8(c.title));
    clickControl(f.cmdStart);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Начать", "Начать"}));
    ui::unload<Titles>();
  }
}

class Firm : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  Firm() : ui::Form("Firm") {
    setClientSize(5000, 2000);
    Text1.move(120, 120, 3000, 315);
    Text2.move(120, 600, 3000, 315);
    Text1.setText("Ваша фирма 1");
  }
};

TEST_F(QtInput, KeysSelectTextInABoxAndTypingReplacesIt) {
  auto& f = ui::form<Firm>();
  f.show();
  ui::input::focus(f.Text1);
  ui::qt::flush();
  auto* edit = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.Text1));
  ASSERT_NE(edit, nullptr);
  struct Case {
    const char* what;
    int caret;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QString selected;
    int cursor;  // where the widget's caret stands
  } cases[] = {
      {"Ctrl+A", 4, {{Qt::Key_A, Qt::ControlModifier}}, "Ваша фирма 1", 12},
      {"Shift+Home", 12, {{Qt::Key_Home, Qt::ShiftModifier}}, "Ваша фирма 1", 0},
      {"Shift+End", 5, {{Qt::Key_End, Qt::ShiftModifier}}, "фирма 1", 12},
      {"Shift+Left twice", 12, {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}}, " 1", 10},
      {"Shift+Right", 0, {{Qt::Key_Right, Qt::ShiftModifier}}, "В", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Text1.setSelStart(c.caret);
    ui::qt::flush();
    for (const auto& [key, mods] : c.keys) QTest::keyClick(edit, key, mods);
    EXPECT_EQ(edit->selectedText(), c.selected);
    EXPECT_EQ(edit->cursorPosition(), c.cursor);
    EXPECT_EQ(QString::fromStdString(f.Text1.selText()), c.selected);
  }
  // Typing replaces what Ctrl+A selected.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  for (const QChar ch : QStringLiteral("ООО")) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &up);
  }
  EXPECT_EQ(f.Text1.text(), "ООО");
  EXPECT_EQ(edit->text(), QStringLiteral("ООО"));
  // A selection made by code still shows.
  f.Text1.setSelStart(1);
  f.Text1.setSelLength(2);
  ui::qt::flush();
  EXPECT_EQ(edit->selectedText(), QStringLiteral("ОО"));
}

// Characters typed as the window system delivers them: to the window, which hands
// them to the widget with the focus.
void typeInto(QWindow* win, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(win, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(win, &up);
  }
}

// Tab and Shift+Tab into a filled box select its whole text on the screen as in the
// model, so what is typed replaces the old value instead of going in front of it.
TEST_F(QtInput, TabIntoAFilledBoxSelectsItsTextAndTypingReplacesIt) {
  auto& f = ui::form<Firm>();
  f.Text2.setText("т. 20-30-40");
  f.show();
  ui::input::focus(f.Text1);
  ui::qt::flush();
  auto* name = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.Text1));
  auto* addr = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.Text2));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(addr, nullptr);
  QWindow* win = name->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  QTest::keyClick(win, Qt::Key_Tab);
  ASSERT_TRUE(f.Text2.hasFocus());
  EXPECT_EQ(addr->selectedText(), QStringLiteral("т. 20-30-40"));
  EXPECT_EQ(f.Text2.selText(), "т. 20-30-40");
  typeInto(win, QStringLiteral("Ваш адрес"));
  EXPECT_EQ(f.Text2.text(), "Ваш адрес");
  EXPECT_EQ(addr->text(), QStringLiteral("Ваш адрес"));
  QTest::keyClick(win, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(f.Text1.hasFocus());
  EXPECT_EQ(name->selectedText(), QStringLiteral("Ваша фирма 1"));
  typeInto(win, QStringLiteral("ООО"));
  EXPECT_EQ(f.Text1.text(), "ООО");
  EXPECT_EQ(name->text(), QStringLiteral("ООО"));
}

// A point of `edit` where a click puts the caret before character `pos`.
QPoint caretPoint(QLineEdit* edit, int pos) {
  const int y = edit->height() / 2;
  int first = -1, last = -1;
  for (int x = 0; x < edit->width(); ++x)
    if (edit->cursorPositionAt(QPoint(x, y)) == pos) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? QPoint() : QPoint((first + last) / 2, y);
}

// A drag with the mouse across the text of a box, as the window system delivers it.
void dragAcross(QLineEdit* edit, int from, int to) {
  const QPoint a = caretPoint(edit, from), b = caretPoint(edit, to);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  QWindow* win = edit->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, edit->mapTo(edit->window(), a));
  const QPoint mid((a.x() + b.x()) / 2, a.y());
  QTest::mouseMove(win, edit->mapTo(edit->window(), mid));
  QTest::mouseMove(win, edit->mapTo(edit->window(), b));
  QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, edit->mapTo(edit->window(), b));
  QApplication::processEvents();
}

TEST_F(QtInput, ShiftAndAnArrowMoveTheCaretEndOfADraggedSelection) {
  auto& f = ui::form<Firm>();
  f.show();
  ui::qt::flush();
  auto* edit = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.Text1));
  ASSERT_NE(edit, nullptr);
  struct Case {
    const char* what;
    int from, to;
    Qt::Key key;
    QString selected;
    int cursor;
  } cases[] = {
      {"leftward, Shift+Left", 10, 5, Qt::Key_Left, " фирма", 4},
      {"leftward, Shift+Right", 10, 5, Qt::Key_Right, "ирма", 6},
      {"rightward, Shift+Left", 5, 10, Qt::Key_Left, "фирм", 9},
      {"leftward, Shift+End", 10, 5, Qt::Key_End, " 1", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Text1.setSelStart(0);
    ui::qt::flush();
    dragAcross(edit, c.from, c.to);
    ASSERT_EQ(edit->cursorPosition(), c.to);
    ASSERT_EQ(f.Text1.selStart(), std::min(c.from, c.to));
    ASSERT_EQ(f.Text1.selLength(), 5);
    QTest::keyClick(edit, c.key, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), c.selected);
    EXPECT_EQ(edit->cursorPosition(), c.cursor);
    EXPECT_EQ(QString::fromStdString(f.Text1.selText()), c.selected);
  }
}

// A price box that selects its text when it takes the focus and lets only digits and
// separators in, beside a box that does neither.
class Price : public ui::Form {
 public:
  ui::TextBox txtName{*this, "txtName"};
  ui::TextBox txtZen{*this, "txtZen"};
  ui::TextBox txtNote{*this, "txtNote"};
  Price() : ui::Form("Price") {
    setClientSize(5000, 2000);
    txtName.move(120, 120, 3000, 315);
    txtZen.move(120, 600, 3000, 315);
    txtNote.move(120, 1080, 3000, 315);
    txtZen.setText("60.00");
    txtNote.setText("за штуку");
    txtZen.GotFocus = [this] { txtZen.selectAll(); };
    txtZen.KeyPress = [](int& k) {
      if (k != 8 && (k < 44 || k > 57)) k = 0;
    };
  }
};

TEST_F(QtInput, AClickIntoABoxThatSelectsOnFocusSelectsItsText) {
  auto& f = ui::form<Price>();
  f.show();
  ui::input::focus(f.txtName);
  ui::qt::flush();
  auto* edit = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.txtZen));
  ASSERT_NE(edit, nullptr);
  // The click lands between "60" and ".00": the text is selected all the same.
  clickWidget(edit, caretPoint(edit, 2));
  QApplication::processEvents();
  ASSERT_TRUE(f.txtZen.hasFocus());
  EXPECT_EQ(edit->selectedText(), QStringLiteral("60.00"));
  EXPECT_EQ(f.txtZen.selText(), "60.00");
  // Typing replaces the old price.
  QTest::keyClick(edit->window()->windowHandle(), Qt::Key_6);
  QTest::keyClick(edit->window()->windowHandle(), Qt::Key_2);
  EXPECT_EQ(f.txtZen.text(), "62");
  EXPECT_EQ(edit->text(), QStringLiteral("62"));
  // A second click into the box that has the focus puts the caret where it lands.
  clickWidget(edit, caretPoint(edit, 1));
  QApplication::processEvents();
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(f.txtZen.selStart(), 1);
  EXPECT_EQ(f.txtZen.selLength(), 0);
  // A box that does not select on focus takes the caret where the click lands.
  auto* note = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.txtNote));
  clickWidget(note, caretPoint(note, 2));
  QApplication::processEvents();
  ASSERT_TRUE(f.txtNote.hasFocus());
  EXPECT_FALSE(note->hasSelectedText());
  EXPECT_EQ(f.txtNote.selStart(), 2);
}

TEST_F(QtInput, ARefusedKeyFlashesTheBox) {
  auto& f = ui::form<Price>();
  f.show();
  ui::input::focus(f.txtZen);
  ui::qt::flush();
  auto* edit = qobject_cast<QLineEdit*>(ui::qt::widgetOf(f.txtZen));
  ASSERT_NE(edit, nullptr);
  auto flash = [edit] { return edit->parentWidget()->findChild<QWidget*>(QStringLiteral("beepFlash")); };
  // A digit is taken: nothing flashes.
  QTest::keyClick(edit->window()->windowHandle(), Qt::Key_1);
  EXPECT_EQ(f.txtZen.text(), "1");
  EXPECT_EQ(flash(), nullptr);
  // A letter is refused: the box flashes over its whole face, the click passes through.
  QTest::keyClick(edit->window()->windowHandle(), Qt::Key_X);
  EXPECT_EQ(f.txtZen.text(), "1");
  QWidget* w = flash();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), edit->geometry());
  EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  // It goes by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return flash() == nullptr; }, 5000));
}

}  // namespace
}  // namespace uiqt_test

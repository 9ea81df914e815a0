// A list box on screen: a view over the control's own lines (and a combo box's drop-down). The window fills, changes
// and clears the lines; the user clicks lines and presses keys on the view; the model,
// the view's current line, its selection and what it keeps in view agree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/fixture.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {
namespace {

class QtListBox : public QtFixture {};

// "Строка 000", "Строка 001", ... : n lines in order.
std::vector<std::string> numbered(int n, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < from + n; ++i) {
    std::string digits = std::to_string(i);
    out.push_back("Строка " + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits);
  }
  return out;
}

QAbstractItemView* viewOf(const ui::ListBox& l) { return qobject_cast<QAbstractItemView*>(ui::qt::widgetOf(l)); }

// The user scrolls line i into view and clicks it.
void clickLine(ui::ListBox& l, int i, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ui::qt::flush();
  QAbstractItemView* v = viewOf(l);
  ASSERT_NE(v, nullptr);
  const QModelIndex line = v->model()->index(i, 0);
  v->scrollTo(line);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(line).center());
}

void press(ui::ListBox& l, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ui::qt::flush();
  QTest::keyClick(viewOf(l), key, mods);
}

// The lines the view shows selected, in order.
std::vector<int> viewSelection(QAbstractItemView* v) {
  std::vector<int> rows;
  for (const QModelIndex& i : v->selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<int> modelSelection(const ui::ListBox& l) {
  std::vector<int> rows;
  for (int i = 0; i < l.listCount(); ++i)
    if (l.selected(i)) rows.push_back(i);
  return rows;
}

// The line at the top of the view.
int topLine(QAbstractItemView* v) { return v->indexAt(QPoint(2, 2)).row(); }

// The whole of line i lies in the view.
bool inView(QAbstractItemView* v, int i) {
  const QRect r = v->visualRect(v->model()->index(i, 0));
  return r.isValid() && v->viewport()->rect().contains(r);
}

// A plain list view beside the box: the same lines, size and font.
struct PlainBeside {
  static QStringList linesOf(const ui::ListBox& l) {
    QStringList lines;
    for (int i = 0; i < l.listCount(); ++i) lines << QString::fromStdString(l.list(i));
    return lines;
  }
  PlainBeside(const ui::ListBox& l, QAbstractItemView* v) : model(linesOf(l)), view(v->parentWidget()) {
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.setFont(v->font());
    view.setGeometry(v->geometry());
    view.show();
  }
  QStringListModel model;
  QListView view;
};

using Multi = ui::ListBox::MultiSelect;

struct Case {
  const char* what;
  Multi multi;
  std::function<void(ui::ListBox&)> act;  // what the window and the user do
  int lines;                              // the line count after
  int index;                              // ListIndex after
  std::vector<int> selected;              // the selected lines after
};

TEST_F(QtListBox, FilledChangedClickedAndKeyedTheViewFollowsTheModel) {
  const Case cases[] = {
      {"a fill, then a click on the last line", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(500));
         clickLine(l, 499);
       },
       500, 499, {499}},
      {"lines appended to lines, a click on the last", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(3));
         l.addItems(numbered(200, 3));
         clickLine(l, 202);
       },
       203, 202, {202}},
      {"lines added one by one, a click on the last", Multi::None,
       [](ui::ListBox& l) {
         for (const std::string& s : numbered(60)) l.addItem(s);
         clickLine(l, 59);
       },
       60, 59, {59}},
      {"a line added at the top moves the current line down", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 5);
         l.addItem("Начало", 0);
       },
       101, 6, {6}},
      {"a line removed before the current one", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 50);
         l.removeItem(10);
       },
       99, 49, {49}},
      {"the current line removed", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 50);
         l.removeItem(50);
       },
       99, -1, {}},
      {"a line removed, then a click on the new last line", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         l.removeItem(0);
         clickLine(l, 98);
       },
       99, 98, {98}},
      {"cleared, then a click in the empty list", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 3);
         l.clear();
         QAbstractItemView* v = viewOf(l);
         QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
       },
       0, -1, {}},
      {"cleared and filled again, a click on the last line", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 3);
         l.clear();
         l.addItems(numbered(40));
         clickLine(l, 39);
       },
       40, 39, {39}},
      {"a line rewritten in place stays current", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(10));
         clickLine(l, 4);
         l.setList(4, "Новая");
       },
       10, 4, {4}},
      {"Down from a clicked line", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 0);
         press(l, Qt::Key_Down);
       },
       100, 1, {1}},
      {"Page Down from the top", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(100));
         clickLine(l, 0);
         press(l, Qt::Key_PageDown);
       },
       100, 10, {10}},
      {"End goes to the last line", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(300));
         clickLine(l, 0);
         press(l, Qt::Key_End);
       },
       300, 299, {299}},
      {"Home after End, Up at the top stays", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(300));
         clickLine(l, 7);
         press(l, Qt::Key_End);
         press(l, Qt::Key_Home);
         press(l, Qt::Key_Up);
       },
       300, 0, {0}},
      {"Page Up from the end", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(numbered(300));
         clickLine(l, 299);
         press(l, Qt::Key_PageUp);
       },
       300, 289, {289}},
      {"a typed letter leaves the line (the list has no search of its own)", Multi::None,
       [](ui::ListBox& l) {
         l.addItems(std::vector<std::string>{"alpha", "beta", "gamma", "delta"});
         clickLine(l, 0);
         press(l, Qt::Key_G);
       },
       4, 0, {0}},
      {"the current line of a sorted fill is in view", Multi::None,
       [](ui::ListBox& l) {
         l.setSorted(true);
         std::vector<std::string> lines = numbered(400);
         std::reverse(lines.begin(), lines.end());
         l.addItems(lines);
         l.setListIndex(350);
       },
       400, 350, {350}},
      {"Extended: a click, then Shift+click", Multi::Extended,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 2);
         clickLine(l, 5, Qt::ShiftModifier);
       },
       50, 5, {2, 3, 4, 5}},
      {"Extended: Ctrl+click drops a line of a run", Multi::Extended,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 2);
         clickLine(l, 5, Qt::ShiftModifier);
         clickLine(l, 3, Qt::ControlModifier);
       },
       50, 3, {2, 4, 5}},
      {"Extended: Shift+Down extends from the clicked line", Multi::Extended,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 40);
         press(l, Qt::Key_Down, Qt::ShiftModifier);
         press(l, Qt::Key_Down, Qt::ShiftModifier);
       },
       50, 42, {40, 41, 42}},
      {"Extended: a plain click ends the run", Multi::Extended,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 2);
         clickLine(l, 9, Qt::ShiftModifier);
         clickLine(l, 30);
       },
       50, 30, {30}},
      {"Simple: each click toggles its line", Multi::Simple,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 1);
         clickLine(l, 4);
         clickLine(l, 45);
         clickLine(l, 1);
       },
       50, 1, {4, 45}},
      {"Simple: the selection kept when a line is added above", Multi::Simple,
       [](ui::ListBox& l) {
         l.addItems(numbered(50));
         clickLine(l, 4);
         clickLine(l, 6);
         l.addItem("Начало", 0);
       },
       51, 7, {5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = ui::form<ProbeForm>();
    f.List1.clear();
    f.List1.setMultiSelect(c.multi);
    f.show();
    ui::qt::flush();
    QAbstractItemView* v = viewOf(f.List1);
    ASSERT_NE(v, nullptr);
    c.act(f.List1);
    ui::qt::flush();
    QCoreApplication::processEvents();

    EXPECT_EQ(f.List1.listCount(), c.lines);
    EXPECT_EQ(v->model()->rowCount(), c.lines);
    EXPECT_EQ(f.List1.listIndex(), c.index);
    EXPECT_EQ(modelSelection(f.List1), c.selected);
    EXPECT_EQ(viewSelection(v), c.selected);
    EXPECT_EQ(v->currentIndex().row(), c.index);
    if (c.index >= 0) {
      EXPECT_TRUE(inView(v, c.index)) << "line " << c.index << " out of view, top " << topLine(v);
      // The line drawn where the current line is shows its text.
      const QModelIndex shown = v->indexAt(v->visualRect(v->currentIndex()).center());
      EXPECT_EQ(shown.row(), c.index);
      EXPECT_EQ(shown.data().toString().toStdString(), f.List1.list(c.index));
    }
    // Every line can be scrolled to: the view lays out as many lines as the model has.
    if (c.lines > 0) {
      const QModelIndex last = v->model()->index(c.lines - 1, 0);
      v->scrollTo(last);
      EXPECT_EQ(v->indexAt(v->visualRect(last).center()).row(), c.lines - 1);
      EXPECT_EQ(v->indexAt(v->visualRect(last).center() + QPoint(0, v->visualRect(last).height())).row(), -1);
    } else {
      EXPECT_FALSE(v->indexAt(QPoint(5, 5)).isValid());
    }
    f.unload();
  }
}

// A list whose lines are made when shown: the view draws each line it shows from the
// line's datum, follows the rows handed over, a row added in its place and a line made
// afresh, and the user's clicks and keys select as in a list of stored lines.
TEST_F(QtListBox, LinesMadeWhenShownAreDrawnFromTheirData) {
  auto& f = ui::form<ProbeForm>();
  f.List1.clear();
  std::vector<std::string> texts = numbered(500);
  int made = 0;
  f.List1.setLineText([&](std::int32_t d) {
    ++made;
    return texts.at(static_cast<std::size_t>(d));
  });
  f.List1.setSorted(true);
  std::vector<std::int32_t> rows;
  for (std::int32_t d = 0; d < 400; ++d) rows.push_back(d);
  f.List1.setRows(rows);
  f.show();
  ui::qt::flush();
  QCoreApplication::processEvents();
  QAbstractItemView* v = viewOf(f.List1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->model()->rowCount(), 400);
  EXPECT_LT(made, 100);  // the lines in view, not every line
  const auto shownText = [&](int i) {
    const QModelIndex shown = v->indexAt(v->visualRect(v->model()->index(i, 0)).center());
    EXPECT_EQ(shown.row(), i);
    return shown.data().toString().toStdString();
  };
  clickLine(f.List1, 399);
  press(f.List1, Qt::Key_Up);
  ui::qt::flush();
  EXPECT_EQ(f.List1.listIndex(), 398);
  EXPECT_EQ(v->currentIndex().row(), 398);
  EXPECT_EQ(shownText(398), "Строка 398");
  // A row added falls in its sorted place; the current line moves down with its text.
  texts[450] = "Строка 100а";
  EXPECT_EQ(f.List1.addRow(450), 101);
  ui::qt::flush();
  EXPECT_EQ(v->model()->rowCount(), 401);
  EXPECT_EQ(f.List1.listIndex(), 399);
  EXPECT_EQ(v->currentIndex().row(), 399);
  v->scrollTo(v->model()->index(101, 0));
  EXPECT_EQ(shownText(101), "Строка 100а");
  // A line made afresh is drawn anew.
  texts[398] = "Строка 398 (новая)";
  f.List1.lineChanged(399);
  ui::qt::flush();
  v->scrollTo(v->model()->index(399, 0));
  EXPECT_EQ(shownText(399), "Строка 398 (новая)");
  f.unload();
}

// A click raises the list's Click once, a double click its DblClick; the program's own
// change of the current line scrolls it into view.
TEST_F(QtListBox, ClicksRaiseTheListsEvents) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  ui::qt::flush();
  journal().clear();
  clickLine(f.List1, 2);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Text1.LostFocus", "List1.GotFocus", "List1.Click 2"}));
  journal().clear();
  // A double click as the window system delivers it: a click, then the second press.
  QAbstractItemView* v = viewOf(f.List1);
  const QPoint at = v->visualRect(v->model()->index(1, 0)).center();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  const auto dbl = std::count(journal().begin(), journal().end(), std::string("List1.DblClick"));
  EXPECT_EQ(dbl, 1) << ::testing::PrintToString(journal());
  EXPECT_EQ(f.List1.listIndex(), 1);
  EXPECT_EQ(v->currentIndex().row(), 1);
}

// A long list is a view over the control's lines, not one widget item per line; the
// lines in view stay where they were when the window removes a line further down.
TEST_F(QtListBox, ALongListKeepsItsPlaceWhenALineGoes) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  f.List1.clear();
  f.List1.addItems(numbered(30000));
  ui::qt::flush();
  QAbstractItemView* v = viewOf(f.List1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qobject_cast<QListWidget*>(v), nullptr);
  EXPECT_EQ(v->model()->rowCount(), 30000);
  EXPECT_EQ(topLine(v), 0);
  // The user pages down with the scroll bar.
  for (int i = 0; i < 20; ++i) v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  const int top = topLine(v);
  ASSERT_GT(top, 20);
  f.List1.removeItem(20000);
  ui::qt::flush();
  QCoreApplication::processEvents();
  EXPECT_EQ(topLine(v), top);
  EXPECT_EQ(v->model()->rowCount(), 29999);
  EXPECT_EQ(v->indexAt(QPoint(2, 2)).data().toString().toStdString(), f.List1.list(top));
  // A click there selects the line under the pointer.
  clickLine(f.List1, top + 1);
  EXPECT_EQ(f.List1.listIndex(), top + 1);
  EXPECT_EQ(topLine(v), top);
}

// A list box lays its lines out as a plain list view of lines of one size does: the
// same places and sizes of lines, scroll ranges and steps, line under a point and
// scroll place for the current line, for short and long lists, a last line wider than
// the box, lines rewritten in place, lines gone and a larger font.
TEST_F(QtListBox, LinesLieWhereAPlainListViewPutsThem) {
  const std::string wide = "Последняя строка списка, намного шире самого списка на экране";
  struct Layout {
    const char* what;
    std::function<void(ui::ListBox&)> act;
  };
  const Layout cases[] = {
      {"no lines", [](ui::ListBox&) {}},
      {"one line", [](ui::ListBox& l) { l.addItem("Одна"); }},
      {"a page of lines", [](ui::ListBox& l) { l.addItems(numbered(7)); }},
      {"a long list, the current line at its middle",
       [](ui::ListBox& l) {
         l.addItems(numbered(3000));
         l.setListIndex(1500);
       }},
      {"a last line wider than the box",
       [&](ui::ListBox& l) {
         l.addItems(numbered(300));
         l.addItem(wide);
         l.setListIndex(300);
       }},
      {"a long list with a last line wider than the box",
       [&](ui::ListBox& l) {
         l.addItems(numbered(1500));
         l.addItem(wide);
         l.setListIndex(1500);
       }},
      {"the last line rewritten wider in place",
       [&](ui::ListBox& l) {
         l.addItems(numbered(2000));
         ui::qt::flush();
         QCoreApplication::processEvents();
         l.setList(1999, wide);
       }},
      {"the wide last line removed",
       [&](ui::ListBox& l) {
         l.addItems(numbered(50));
         l.addItem(wide);
         ui::qt::flush();
         QCoreApplication::processEvents();
         l.removeItem(50);
         l.setListIndex(10);
       }},
      {"a long list cleared and filled with a few lines",
       [&](ui::ListBox& l) {
         l.addItems(numbered(2000));
         ui::qt::flush();
         QCoreApplication::processEvents();
         l.clear();
         l.addItems(numbered(20));
         l.addItem(wide);
       }},
      {"a larger font",
       [](ui::ListBox& l) {
         l.addItems(numbered(1400));
         ui::qt::flush();
         QCoreApplication::processEvents();
         l.setFontSize(14);
         l.setListIndex(1399);
       }},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = ui::form<ProbeForm>();
    f.List1.clear();
    f.show();
    c.act(f.List1);
    ui::qt::flush();
    QCoreApplication::processEvents();
    QAbstractItemView* v = viewOf(f.List1);
    ASSERT_NE(v, nullptr);
    // The plain view beside it, with the same current line.
    PlainBeside beside(f.List1, v);
    QStringListModel& model = beside.model;
    QListView& plain = beside.view;
    if (f.List1.listIndex() >= 0) {
      plain.setCurrentIndex(model.index(f.List1.listIndex()));
      plain.scrollTo(model.index(f.List1.listIndex()));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(v->model()->rowCount(), model.rowCount());
    for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
      const QScrollBar* ours = o == Qt::Vertical ? v->verticalScrollBar() : v->horizontalScrollBar();
      const QScrollBar* theirs = o == Qt::Vertical ? plain.verticalScrollBar() : plain.horizontalScrollBar();
      EXPECT_EQ(ours->maximum(), theirs->maximum()) << (o == Qt::Vertical ? "vertical" : "horizontal");
      EXPECT_EQ(ours->pageStep(), theirs->pageStep());
      EXPECT_EQ(ours->singleStep(), theirs->singleStep());
      EXPECT_EQ(ours->value(), theirs->value());
    }
    const int n = model.rowCount();
    for (const int i : {0, n / 2, n - 1, f.List1.listIndex()}) {
      if (i < 0 || i >= n) continue;
      EXPECT_EQ(v->visualRect(v->model()->index(i, 0)), plain.visualRect(model.index(i))) << "line " << i;
    }
    for (const int y : {2, v->viewport()->height() / 2, v->viewport()->height() - 2})
      EXPECT_EQ(v->indexAt(QPoint(3, y)).row(), plain.indexAt(QPoint(3, y)).row()) << "at " << y;
    f.unload();
  }
}

// What the user does to a shown list box: keys, clicks and double clicks on lines in
// view, the wheel, and lines the window adds and removes meanwhile. The control's current
// line and selection follow, and after each step the box is scrolled as a plain list
// view of the same lines turned by the same wheel and scrolled to each new current line.
TEST_F(QtListBox, KeysClicksAndTheWheelScrollItAsAPlainListView) {
  enum class Do { Key, Click, DblClick, Wheel, Insert, Remove };
  struct Step {
    Do what;
    int arg;  // the key; the line counted from the top of the view; the wheel's angle; the line
    Qt::KeyboardModifiers mods = Qt::NoModifier;
  };
  struct UserCase {
    const char* what;
    Multi multi;
    int lines;
    std::vector<Step> steps;
    int index;                  // ListIndex after
    std::vector<int> selected;  // the selected lines after
    int dblClicks;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return Step{Do::Key, k, m}; };
  const auto click = [](int shown, Qt::KeyboardModifiers m = Qt::NoModifier) { return Step{Do::Click, shown, m}; };
  const Step wheelDown{Do::Wheel, -120}, wheelUp{Do::Wheel, 120};
  const auto range = [](int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  };
  const UserCase cases[] = {
      {"Down past the last line in view", Multi::None, 300, {click(0), key(Qt::Key_Down), key(Qt::Key_Down),
        key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down),
        key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down),
        key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down)}, 15, {15}, 0},
      {"Page Down twice, then Page Up and Up", Multi::None, 300,
       {click(0), key(Qt::Key_PageDown), key(Qt::Key_PageDown), key(Qt::Key_PageUp), key(Qt::Key_Up)}, 9, {9}, 0},
      {"End, then Up, then Home", Multi::None, 300,
       {click(1), key(Qt::Key_End), key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Home)}, 0, {0}, 0},
      {"End, then Page Up back into a page above", Multi::None, 300,
       {click(0), key(Qt::Key_End), key(Qt::Key_PageUp), key(Qt::Key_PageUp)}, 279, {279}, 0},
      {"the wheel turned down, then a click on a line in view", Multi::None, 300,
       {wheelDown, wheelDown, wheelDown, wheelDown, click(2)}, 14, {14}, 0},
      {"the wheel turned up at the top", Multi::None, 300, {click(0), wheelUp, key(Qt::Key_Down)}, 1, {1}, 0},
      {"the wheel takes the current line out of view, Down brings it back", Multi::None, 300,
       {click(1), wheelDown, wheelDown, wheelDown, key(Qt::Key_Down)}, 2, {2}, 0},
      {"the wheel at the end of the list", Multi::None, 300,
       {click(0), key(Qt::Key_End), wheelDown, wheelUp, click(0)}, 290, {290}, 0},
      {"a double click on a line the wheel brought", Multi::None, 300,
       {wheelDown, wheelDown, {Do::DblClick, 1}}, 7, {7}, 1},
      {"a line inserted above the view", Multi::None, 300, {click(0), key(Qt::Key_End), {Do::Insert, 0}}, 300,
       {300}, 0},
      {"a line removed above the view", Multi::None, 300, {click(0), key(Qt::Key_End), {Do::Remove, 0}}, 298,
       {298}, 0},
      {"a line inserted in view below the current one", Multi::None, 300,
       {wheelDown, click(3), {Do::Insert, 8}, key(Qt::Key_Down)}, 7, {7}, 0},
      {"the current line removed, then Down", Multi::None, 300,
       {wheelDown, click(3), {Do::Remove, 6}, key(Qt::Key_Down)}, 0, {0}, 0},
      {"a short list: keys and the wheel", Multi::None, 5,
       {click(0), key(Qt::Key_End), wheelDown, key(Qt::Key_PageUp), wheelUp}, 0, {0}, 0},
      {"a long list: End, the wheel up, a click", Multi::None, 30000,
       {click(0), key(Qt::Key_End), wheelUp, wheelUp, click(0)}, 29987, {29987}, 0},
      {"Extended: Shift+Page Down selects a page", Multi::Extended, 300,
       {click(0), key(Qt::Key_PageDown, Qt::ShiftModifier)}, 10, range(0, 10), 0},
      {"Extended: Shift+click on a line the wheel brought", Multi::Extended, 300,
       {click(2), wheelDown, wheelDown, click(4, Qt::ShiftModifier)}, 10, range(2, 10), 0},
      {"Simple: clicks between turns of the wheel", Multi::Simple, 300,
       {wheelDown, click(0), wheelDown, click(4), key(Qt::Key_End)}, 299, {3, 10, 299}, 0},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& f = ui::form<ProbeForm>();
    f.List1.clear();
    f.List1.setMultiSelect(c.multi);
    f.show();
    f.List1.addItems(numbered(c.lines));
    ui::qt::flush();
    QCoreApplication::processEvents();
    QAbstractItemView* v = viewOf(f.List1);
    ASSERT_NE(v, nullptr);
    journal().clear();
    PlainBeside beside(f.List1, v);
    QStringListModel& model = beside.model;
    QListView& plain = beside.view;
    QCoreApplication::processEvents();
    const auto wheel = [](QWidget* at, int angle) {
      const QPoint p = at->rect().center();
      QWheelEvent e(p, at->mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(at, &e);
    };
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      const Step& s = c.steps[k];
      SCOPED_TRACE("step " + std::to_string(k));
      ui::qt::flush();
      const QPoint shown(5, v->visualRect(v->model()->index(std::max(0, topLine(v)), 0)).center().y() +
                                s.arg * v->visualRect(v->model()->index(0, 0)).height());
      switch (s.what) {
        case Do::Key: QTest::keyClick(v, static_cast<Qt::Key>(s.arg), s.mods); break;
        case Do::Click: QTest::mouseClick(v->viewport(), Qt::LeftButton, s.mods, shown); break;
        case Do::DblClick:
          // As the window system delivers it: a click, then the second press.
          QTest::mouseClick(v->viewport(), Qt::LeftButton, s.mods, shown);
          QTest::mouseDClick(v->viewport(), Qt::LeftButton, s.mods, shown);
          QTest::mouseRelease(v->viewport(), Qt::LeftButton, s.mods, shown);
          break;
        case Do::Wheel:
          wheel(v->viewport(), s.arg);
          wheel(plain.viewport(), s.arg);
          break;
        case Do::Insert:
          f.List1.addItem("Вставка", s.arg);
          model.insertRows(s.arg, 1);
          model.setData(model.index(s.arg), QStringLiteral("Вставка"));
          break;
        case Do::Remove:
          f.List1.removeItem(s.arg);
          model.removeRows(s.arg, 1);
          break;
      }
      ui::qt::flush();
      QCoreApplication::processEvents();
      if (s.what != Do::Wheel && f.List1.listIndex() >= 0) {
        const QModelIndex current = model.index(f.List1.listIndex());
        plain.selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        plain.scrollTo(current);
        QCoreApplication::processEvents();
      }
      ASSERT_EQ(v->model()->rowCount(), model.rowCount());
      EXPECT_EQ(v->verticalScrollBar()->value(), plain.verticalScrollBar()->value());
      EXPECT_EQ(v->verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
      EXPECT_EQ(v->horizontalScrollBar()->value(), plain.horizontalScrollBar()->value());
      EXPECT_EQ(topLine(v), plain.indexAt(QPoint(2, 2)).row());
      EXPECT_EQ(v->currentIndex().row(), f.List1.listIndex());
      if (f.List1.listIndex() >= 0) {
        EXPECT_EQ(v->visualRect(v->currentIndex()), plain.visualRect(model.index(f.List1.listIndex())));
      }
    }
    EXPECT_EQ(f.List1.listIndex(), c.index);
    EXPECT_EQ(modelSelection(f.List1), c.selected);
    EXPECT_EQ(viewSelection(v), c.selected);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("List1.DblClick")), c.dblClicks);
    if (c.index >= 0) {
      EXPECT_TRUE(inView(v, c.index)) << "line " << c.index << " out of view, top " << topLine(v);
    }
    f.unload();
  }
}

// A combo box's drop-down list reads the lines from the control as well: a long fill,
// a line picked far down the drop-down, and an editable combo's typed text kept when its
// lines change.
TEST_F(QtListBox, ACombosDropDownShowsTheControlsLines) {
  auto& f = ui::form<DemoForm>();
  f.show();
  f.Combo1.clear();
  f.Combo1.addItems(numbered(1000));
  ui::qt::flush();
  auto* combo = qobject_cast<QComboBox*>(ui::qt::widgetOf(f.Combo1));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 1000);
  EXPECT_EQ(combo->currentIndex(), -1);
  ui::input::focus(f.Combo1);
  combo->showPopup();
  QAbstractItemView* drop = combo->view();
  ASSERT_TRUE(drop->isVisible());
  const QModelIndex line = drop->model()->index(900, 0);
  drop->scrollTo(line);
  QTest::mouseClick(drop->viewport(), Qt::LeftButton, Qt::NoModifier, drop->visualRect(line).center());
  EXPECT_FALSE(drop->isVisible());
  EXPECT_EQ(f.Combo1.listIndex(), 900);
  EXPECT_EQ(combo->currentIndex(), 900);
  EXPECT_EQ(combo->currentText().toStdString(), "Строка 900");
  // A line added above the chosen one moves it down.
  f.Combo1.addItem("Начало", 0);
  EXPECT_EQ(combo->count(), 1001);
  EXPECT_EQ(combo->currentIndex(), 901);
  EXPECT_EQ(combo->currentText().toStdString(), "Строка 900");
  f.Combo1.clear();
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->currentIndex(), -1);
  // Filled anew, the drop-down shows the new lines.
  f.Combo1.addItems(numbered(50, 500));
  combo->showPopup();
  ASSERT_TRUE(drop->isVisible());
  const QModelIndex last = drop->model()->index(49, 0);
  drop->scrollTo(last);
  QTest::mouseClick(drop->viewport(), Qt::LeftButton, Qt::NoModifier, drop->visualRect(last).center());
  EXPECT_FALSE(drop->isVisible());
  EXPECT_EQ(f.Combo1.listIndex(), 49);
  EXPECT_EQ(combo->currentText().toStdString(), "Строка 549");

  // The editable combo keeps the typed text while its lines are filled and removed.
  f.Combo2.setText("своё");
  f.Combo2.addItems(numbered(300));
  f.Combo2.removeItem(0);
  auto* edit = qobject_cast<QComboBox*>(ui::qt::widgetOf(f.Combo2));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->lineEdit(), nullptr);
  EXPECT_EQ(edit->count(), 299);
  EXPECT_EQ(edit->lineEdit()->text().toStdString(), "своё");
  EXPECT_EQ(f.Combo2.listIndex(), -1);
  EXPECT_EQ(edit->currentIndex(), -1);
  // A line chosen by the program, then the focus passes through the box: the box's text
  // is its line's, so leaving it chooses nothing anew.
  f.Combo2.setListIndex(5);
  int clicks = 0;
  f.Combo2.Click = [&clicks] { ++clicks; };
  f.Combo2.setFocus();
  QCoreApplication::processEvents();
  f.Text1.setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->lineEdit()->text().toStdString(), "Строка 006");
  EXPECT_EQ(f.Combo2.listIndex(), 5);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace uiqt_test

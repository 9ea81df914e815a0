// Message boxes and questions on a real X screen with a window manager: each stands over
// the window it belongs to and wholly on the screen, its title bar included, so that it
// can always be moved. The windows are driven through the window system as their user
// drives them; the places are read from the X server once the window manager has
// mapped each window with its frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "dispatch/wozw_kli.h"
#include "goods/wwodtow.h"
#include "money/prix_sr.h"
#include "money/rasx_sr.h"
#include "money/window_common.h"
#include "operations/xoz_oper.h"
#include "orders/frm_zakaz.h"
#include "analysis/registry.h"
#include "reports/kniga.h"
#include "platform/base/date.h"
#include "platform/ui/app.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/records.h"
#include "tests/screen/x_screen.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "warehouse/pereocen.h"

namespace screen_test {

XScreen& theScreen();
const std::string& screenFault();

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded machine may take seconds to map a window. Only a window that never
// comes up reaches it.
constexpr auto kPatience = std::chrono::seconds(120);

QWidget* windowOf(const ui::Form& f) { return ui::qt::widgetOf(f); }

std::optional<Box> frame(QWidget* w) {
  if (!w || !w->isVisible()) return std::nullopt;
  return theScreen().frameOf(static_cast<unsigned long>(w->winId()));
}

// The message box on the screen, mapped by the window manager, else nullptr.
QMessageBox* mappedBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && frame(b)) return b;
  return nullptr;
}

// `f` up, mapped, and no box over it.
bool up(const ui::Form& f) {
  if (!f.isLoaded() || !f.visible()) return false;
  QWidget* w = windowOf(f);
  return w && frame(w) && !mappedBox() && QApplication::activeModalWidget() == w;
}

// One step of what the user does: done once its window is there.
struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<void()> act;
};

// Runs `open` (which shows the first window and returns when the last one is closed)
// while the steps are taken in turn, each as soon as it is ready.
void play(const std::function<void()>& open, std::vector<Step> steps) {
  std::size_t at = 0;
  auto deadline = Clock::now() + kPatience;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (at >= steps.size()) {
      // Nothing more is asked for: a box that comes up now would wait for ever.
      if (QMessageBox* b = mappedBox()) {
        ADD_FAILURE() << "a box nobody asked for: " << b->text().toStdString();
        b->reject();
      }
      return;
    }
    if (steps[at].ready()) {
      // Taken from the event loop, so that the poll goes on in a loop the step opens.
      std::function<void()> act = steps[at].act;
      ++at;
      deadline = Clock::now() + kPatience;
      QTimer::singleShot(0, act);
      return;
    }
    if (Clock::now() < deadline) return;
    std::string shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        shown += " [" + w->windowTitle().toStdString();
        if (auto* b = qobject_cast<QMessageBox*>(w)) shown += ": " + b->text().toStdString();
        shown += "]";
      }
    ADD_FAILURE() << "never came: " << steps[at].name << "; shown:" << shown;
    at = steps.size();
    poll.stop();
    // Every box and window still up is closed, so that the test ends.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    for (ui::Form* f : ui::app().modalStack()) f->hide();
  });
  poll.start();
  open();
  poll.stop();
  EXPECT_EQ(at, steps.size()) << "the window closed before: " << (at < steps.size() ? steps[at].name : "");
}

void typeInto(ui::Control& c, const std::string& text) {
  fixtures::qt::userClick(c);
  QWidget* w = ui::qt::widgetOf(c);
  if (auto* e = w ? w->findChild<QLineEdit*>() : nullptr; e && !qobject_cast<QLineEdit*>(w)) w = e;
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);  // what the box held is typed over
  QTest::keyClicks(w, QString::fromStdString(text));
}

void clickButton(QMessageBox* box, const char* caption) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == QString::fromUtf8(caption)) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << caption << " in " << box->text().toStdString();
  box->reject();
}

// A double click on the first line of a list, as the user opens what a line holds.
void openFirstLine(ui::ListLike& list) {
  fixtures::qt::userClick(list, 0);
  QWidget* w = ui::qt::widgetOf(list);
  QTest::mouseDClick(w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")), Qt::LeftButton, Qt::NoModifier,
                     QPoint(20, 8));
}

// The input dialog up (kept in `q`).
std::function<bool()> inputDialogUp(core::FrmWwod1*& q) {
  return [&q] {
    if (!ui::isLoaded<core::FrmWwod1>()) return false;
    q = &ui::form<core::FrmWwod1>();
    return up(*q);
  };
}

// The input box (the toolkit's) on the screen, mapped by the window manager, else nullptr.
QInputDialog* mappedInput() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible() && frame(d)) return d;
  return nullptr;
}

// The window's title is seen whole in its title bar: the label the window manager draws
// it in has room for it in the manager's own title font, with the theme's padding.
void checkTitle(QWidget* w, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_NE(w, nullptr);
  const std::optional<Box> label = theScreen().titleLabelOf(static_cast<unsigned long>(w->winId()));
  ASSERT_TRUE(label) << "no title label";
  const TitleFont tf = openboxTitleFont();
  QFont font(QString::fromStdString(tf.family));
  font.setPointSizeF(tf.points);
  font.setBold(tf.bold);
  const int need = QFontMetrics(font).horizontalAdvance(w->windowTitle()) + 2 * kTitlePadding;
  EXPECT_GE(label->width, need) << "title cut: \"" << w->windowTitle().toStdString() << "\" in " << label->text();
}

// A command of a window's menu bar, clicked.
void clickMenu(ui::Form& f, const ui::Menu& m) {
  auto* bar = windowOf(f)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  for (QAction* a : bar->actions())
    if (a->text().remove(QLatin1Char('&')) == QString::fromStdString(m.caption())) {
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no " << m.caption() << " in the menu bar";
  f.hide();
}

// The box stands wholly in the work area, title bar included, and over the window it
// belongs to: centred on it, or as near as the screen's edge lets it be; a box (unlike a
// window, `centredAcross` false) over a window wholly on the screen is centred on it
// across. That is where the window manager mapped it, and it has not moved since: a box
// seen first elsewhere, then moved into place, fails too. The frame's place is exact to
// a pixel of rounding.
constexpr int kFrameSlack = 2;

void checkPlace(QWidget* box, const ui::Form& owner, const std::string& what, bool centredAcross = true) {
  SCOPED_TRACE(what);
  ASSERT_NE(box, nullptr);
  const std::vector<Box> places = theScreen().placesOf(static_cast<unsigned long>(box->winId()));
  ASSERT_FALSE(places.empty()) << "the box is not mapped";
  const Box b = places.front();
  for (const Box& p : places)
    EXPECT_TRUE(p.x == b.x && p.y == b.y) << "mapped at " << b.text() << ", then moved to " << p.text();
  const std::optional<Box> o = frame(windowOf(owner));
  const std::optional<Box> area = theScreen().workArea();
  ASSERT_TRUE(o && area);
  EXPECT_TRUE(area->contains(b)) << "box " << b.text() << " leaves the work area " << area->text();
  const std::optional<Box> asked = theScreen().askedFrameOf(static_cast<unsigned long>(box->winId()));
  ASSERT_TRUE(asked);
  EXPECT_TRUE(area->contains(*asked)) << "box asked for " << asked->text() << ", off the work area " << area->text();
  // And so does the window it belongs to.
  const std::optional<Box> ownerAsked = theScreen().askedFrameOf(static_cast<unsigned long>(windowOf(owner)->winId()));
  ASSERT_TRUE(ownerAsked);
  EXPECT_TRUE(area->contains(*ownerAsked)) << owner.name() << " asked for " << ownerAsked->text() << ", off the work area "
                                           << area->text();
  const int cx = o->x + o->width / 2, cy = o->y + o->height / 2;
  const int wantX = std::clamp(cx - b.width / 2, area->x, std::max(area->x, area->right() - b.width));
  const int wantY = std::clamp(cy - b.height / 2, area->y, std::max(area->y, area->bottom() - b.height));
  // A box over a window on the screen is no wider than lets it stand in the middle of
  // the window across: never pushed aside by the screen's edge, whatever its text.
  if (centredAcross && area->contains(*o)) {
    EXPECT_NEAR(b.x + b.width / 2, cx, kFrameSlack) << "box " << b.text() << " over " << owner.name() << " " << o->text();
  }
  EXPECT_NEAR(b.x, wantX, kFrameSlack) << "box " << b.text() << " over " << owner.name() << " " << o->text();
  EXPECT_NEAR(b.y, wantY, kFrameSlack) << "box " << b.text() << " over " << owner.name() << " " << o->text();
  checkTitle(box, what);
}

// A box's text too long for its width is broken where a line may end: every piece
// between two such places fits the label, and no line is cut at its bottom.
void checkBrokenWhole(QMessageBox* box) {
  auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  const QFontMetrics fm(label->font());
  const QRect room = label->contentsRect();
  EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut at the bottom";
  for (const QString& line : box->text().split(QLatin1Char('\n'))) {
    QTextBoundaryFinder ends(QTextBoundaryFinder::Line, line);
    for (qsizetype from = 0, to = ends.toNextBoundary(); to != -1; from = to, to = ends.toNextBoundary()) {
      const QString piece = line.mid(from, to - from).trimmed();
      EXPECT_LE(fm.horizontalAdvance(piece), room.width()) << piece.toStdString();
    }
  }
}

class BoxesOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screenFault().empty()) << screenFault();
    fixtures::qt::smallFirm(db, base::clock().today());
  }
  void TearDown() override { ui::discardAllForms(); }
  // The program's main window, at the screen's top left and as narrow as its toolbar,
  // as the operations are opened from it.
  shell::MDIForm1& mainWindow() {
    db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
    shell::MDIForm1& w = ui::form<shell::MDIForm1>();
    w.show();
    // Up and framed, as it is when the user opens something from it: the program knows
    // the frame the window manager put round it (it learns it a moment after the frame
    // stands), as it long does by the time the user opens anything.
    const auto framed = [&] {
      const QWidget* q = windowOf(w);
      return frame(windowOf(w)) && q && q->frameGeometry() != q->geometry();
    };
    const auto until = Clock::now() + kPatience;
    while (!framed() && Clock::now() < until) QTest::qWait(20);
    EXPECT_TRUE(framed()) << "the main window never came up";
    return w;
  }

  core::ScopedGlobals globals;
  fixtures::Db db;
};

// The main window stands at the screen's top left, as narrow as its toolbar: the exit
// question over it keeps its title bar on the screen.
TEST_F(BoxesOnScreen, TheExitQuestionOverTheMainWindowAtTheTop) {
  shell::MDIForm1& w = mainWindow();
  bool asked = false;
  play(
      [&] {
        // The main loop of the program, until the question has been answered.
        while (!asked && !::testing::Test::HasFailure()) QTest::qWait(20);
      },
      {{"the main window", [&] { return w.visible() && frame(windowOf(w)) && !mappedBox(); },
        [&] { fixtures::qt::userClick(w.cmdEnd); }},
       {"the question over it", [] { return mappedBox() != nullptr; },
        [&] {
          QMessageBox* box = mappedBox();
          EXPECT_EQ(box->text().toStdString(), "Закончить работу с программой?");
          checkPlace(box, w, "the main window");
          clickButton(box, "Отмена");
          asked = true;
        }}});
  EXPECT_TRUE(w.isLoaded());
}

// The first start: the users window, still loading and never shown, asks for the
// administrator's password; a repeat that differs is told over the password window.
TEST_F(BoxesOnScreen, PasswordsThatDifferAtTheFirstStart) {
  fixtures::Db::remove(db.path("User2.dat"));
  core::FrmParolWwod* pw = nullptr;
  const auto password = [&] {
    if (!ui::isLoaded<core::FrmParolWwod>()) return false;
    pw = &ui::form<core::FrmParolWwod>();
    return up(*pw);
  };
  play([] { ui::form<core::User1>(); },
       {{"the password window", password,
         [&] {
           typeInto(pw->Text1, "odin");
           typeInto(pw->Text2, "dva");
           fixtures::qt::userClick(pw->Command1);
         }},
        {"the box over it", [] { return mappedBox() != nullptr; },
         [&] {
           QMessageBox* box = mappedBox();
           EXPECT_EQ(box->text().toStdString(), "Пароль и его повтор не совпадают. Введите пароль еще раз.");
           checkPlace(box, *pw, "the password window");
           clickButton(box, "ОК");
         }},
        {"the password window again", password,
         [&] {
           typeInto(pw->Text1, "odin");
           typeInto(pw->Text2, "odin");
           fixtures::qt::userClick(pw->Command1);
         }}});
  ASSERT_TRUE(ui::isLoaded<core::User1>());
  EXPECT_EQ(ui::form<core::User1>().cboUser.listCount(), 1);
  ui::unload<core::User1>();
}

// The users window: a password and a repeat that differ are told over it.
TEST_F(BoxesOnScreen, PasswordsThatDifferInTheUsersWindow) {
  core::User1* u = nullptr;
  const auto users = [&] {
    if (!ui::isLoaded<core::User1>()) return false;
    u = &ui::form<core::User1>();
    return up(*u);
  };
  play([] { ui::form<core::User1>().showModal(); },
       {{"the users window", users,
         [&] {
           typeInto(u->Text2, "odin");
           typeInto(u->Text3, "dva");
           fixtures::qt::userClick(u->cmdSave);
         }},
        {"the box over it", [] { return mappedBox() != nullptr; },
         [&] {
           QMessageBox* box = mappedBox();
           EXPECT_EQ(box->text().toStdString(), "Пароль и его повтор не совпадают. Введите пароль еще раз.");
           checkPlace(box, *u, "the users window");
           clickButton(box, "ОК");
         }},
        {"the users window again", users,
         [&] {
           typeInto(u->Text2, "odin");
           typeInto(u->Text3, "odin");
           fixtures::qt::userClick(u->cmdClose);
         }}});
}

// Other income: the sum typed, "Записать" asks over the window.
TEST_F(BoxesOnScreen, OtherIncomeAsksOverItsWindow) {
  rec::SprNaz a;
  a.Kod = 1;
  a.Naz = "Штраф";
  db.put<rec::SprNaz>("\\SredsPri.Dat", {a});
  core::g().TekOper = 33;
  money::HubChoice c;
  c.prixCash = false;
  money::ScopedHubChoice hub(c);
  mainWindow();
  money::FrmPrixSr* f = nullptr;
  const auto income = [&] {
    if (!ui::isLoaded<money::FrmPrixSr>()) return false;
    f = &ui::form<money::FrmPrixSr>();
    return up(*f);
  };
  play([] { money::OpenPrixSr(); },
       {{"the other income", income,
         [&] {
           typeInto(f->Text1, "250");
           fixtures::qt::userClick(f->Command3D1);
         }},
        {"the question over it", [] { return mappedBox() != nullptr; },
         [&] {
           QMessageBox* box = mappedBox();
           EXPECT_NE(box->text().toStdString().find("Записать приход?"), std::string::npos) << box->text().toStdString();
           checkPlace(box, *f, "the other income");
           clickButton(box, "Нет");
         }},
        {"the other income again", income, [&] { fixtures::qt::userClick(f->Command3D2); }}});
}

// Expenses with no article yet: the window asks for the first one as it opens, before
// the window manager has framed it. The box stands in the middle of the window's frame,
// title bar included (it stood half a title bar too high, in the middle of the inside).
TEST_F(BoxesOnScreen, AnExpenseAsksForItsFirstArticleOverItsWindowAsItOpens) {
  fixtures::Db::remove(db.path("SredsRas.Dat"));
  core::g().TekOper = 42;
  money::HubChoice c;
  money::ScopedHubChoice hub(c);
  mainWindow();
  core::FrmWwod1* q = nullptr;
  play([] { money::OpenRasxSr(); },
       {{"the article box", inputDialogUp(q), [&] {
          EXPECT_EQ(q->caption(), "Статья расхода");
          checkPlace(windowOf(*q), ui::form<money::FrmRasxSr>(), "the expenses: their first article");
          fixtures::qt::userClick(q->Command2);  // none: the window closes
        }}});
  EXPECT_FALSE(fixtures::Db::exists(db.path("SredsRas.Dat")));
}

// A write-off: a line entered through the quantity box, then "Закончить" asks over the
// window, and so does "Отказаться" after it.
TEST_F(BoxesOnScreen, WriteOffAsksOverItsWindow) {
  mainWindow();
  core::g().TekOper = 22;
  warehouse::Pereocen* f = nullptr;
  core::FrmWwod1* q = nullptr;
  const auto operation = [&] {
    if (!ui::isLoaded<warehouse::Pereocen>()) return false;
    f = &ui::form<warehouse::Pereocen>();
    return up(*f);
  };
  const auto question = [](const char* text) {
    return [text] {
      QMessageBox* b = mappedBox();
      return b && b->text().toStdString().find(text) != std::string::npos;
    };
  };
  play([] { warehouse::showPereocen({22, 1, 2, 0}); },
       {{"the write-off", operation,
         [&] {
           ASSERT_GT(f->lstTow.listCount(), 0);
           openFirstLine(f->lstTow);
         }},
        {"the quantity box", inputDialogUp(q),
         [&] {
           checkPlace(windowOf(*q), *f, "the write-off: quantity");
           typeInto(q->Text1, "1");
           fixtures::qt::userClick(q->Command1);
         }},
        {"the write-off with its line", [&] { return up(*f) && f->KolStr() > 0; },
         [&] { fixtures::qt::userClick(f->cmdEnd); }},
        {"the question over it", question("Записать результаты ?"),
         [&] {
           checkPlace(mappedBox(), *f, "the write-off: save");
           clickButton(mappedBox(), "Отмена");
         }},
        {"the write-off again", [&] { return up(*f); }, [&] { fixtures::qt::userClick(f->cmdClose); }},
        {"the leave question", question("Выйти без сохранения?"),
         [&] {
           checkPlace(mappedBox(), *f, "the write-off: leave");
           clickButton(mappedBox(), "Да");
         }}});
}

// The users window, opened from the main window's menu, opens over the main window (not
// in the middle of the screen), and each right's caption is seen whole.
TEST_F(BoxesOnScreen, TheUsersWindowOpensOverTheMainWindow) {
  shell::MDIForm1& w = mainWindow();
  core::User1* u = nullptr;
  bool closed = false;
  play(
      [&] {
        while (!closed && !::testing::Test::HasFailure()) QTest::qWait(20);
      },
      {{"the main window", [&] { return w.visible() && frame(windowOf(w)) && !mappedBox(); },
        [&] { fixtures::qt::userClick(w.cmdRekv); }},
       {"its menu", [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [&] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          for (QAction* a : menu->actions())
            if (a->text().remove(QLatin1Char('&')) == QString::fromStdString(w.mnuUser.caption())) {
              QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
              return;
            }
          ADD_FAILURE() << "no " << w.mnuUser.caption() << " in the menu";
          menu->close();
        }},
       {"the users window",
        [&] {
          if (!ui::isLoaded<core::User1>()) return false;
          u = &ui::form<core::User1>();
          return up(*u);
        },
        [&] {
          checkPlace(windowOf(*u), w, "the users window", false);  // a window may be wider
          const std::vector<std::string> faults = fixtures::qt::allCaptionFaults(*u);
          EXPECT_TRUE(faults.empty()) << fixtures::qt::joined(faults);
          // A right's caption on one line has all the room the toolkit asks for it.
          for (QCheckBox* box : windowOf(*u)->findChildren<QCheckBox*>()) {
            const bool oneLine = box->height() < 2 * box->fontMetrics().lineSpacing();
            if (oneLine) {
              EXPECT_LE(box->sizeHint().width(), box->width()) << "cut: " << box->text().toStdString();
            }
          }
          fixtures::qt::userClick(u->cmdClose);
          closed = true;
        }}});
}

// A message box stands in the middle of the window it is shown over, placed with its
// final width, not widened after. It is as wide as its longest line where the box keeps
// to its window so (no wider than the window, or than the toolkit's own box grows): a
// line wider than that (a damaged record's file named by its whole path) is broken to
// that width, at its blanks, and the box stays over its window rather than at the
// screen's edge. Every word is seen whole, and the whole text.
TEST_F(BoxesOnScreen, WideBoxesStandInTheMiddleOfTheirWindow) {
  mainWindow();
  core::g().TekOper = 22;
  warehouse::Pereocen* f = nullptr;
  struct Text {
    const char* text;
    bool whole;      // narrower than the window: each line on a line of its own
    bool cut = false;  // a piece no line end may split, wider than the box: cut after a '/'
  } texts[] = {
      {"Накладная 12 от 15.01.2024 в файле /home/firma/База/012024/Rasx5.Sha повреждена.\rОна не показана.", true},
      {"Документ записан в файл /home/firma/Документы/Накладная 12 от 15.01.2024.txt, но открыть его не удалось: "
       "не найдена программа для его просмотра.",
       false},
      {"С клиента автоматически будет списано 1 234 567.89 руб. в счет возврата товара по накладной 1234 от "
       "15.01.2024.\rПродолжить?",
       false},
      {"Не удается вычислить числа записи файла /home/firma/Базы данных/Основная база фирмы/Заказы клиентов "
       "2024/ZakazKli.Sha: заказ № 3 — они выходят за допустимые пределы, запись повреждена. Заказ показан, но не "
       "вошел в сумму заказов.",
       false},
      {"Не удается прочитать файл /home/firma/baza_osnovnaya_firmy/arhiv_2024_goda/zakazy_klientov_i_postavshikov/"
       "kopiya_ot_15_01_2024/ZakazKli.Sha.",
       false},
      // A path whose folders begin with digits: no line may end at those '/'s.
      {"Не удается прочитать файл /home/firma/2024/01/15/0001/0002/0003/0004/0005/0006/0007/0008/0009/0010/0011/"
       "0012/0013/0014/0015/0016/0017/0018/0019/0020/0021/0022/0023/0024/ZakazKli.Sha.",
       false, true},
  };
  std::vector<Step> steps = {{"the write-off",
                              [&] {
                                if (!ui::isLoaded<warehouse::Pereocen>()) return false;
                                f = &ui::form<warehouse::Pereocen>();
                                return up(*f);
                              },
                              [] {}}};
  for (const Text& t : texts) {
    steps.push_back({std::string("the box over it: ") + t.text, [&] { return up(*f); },
                     [&t] { ui::msgBox(t.text, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!"); }});
    steps.push_back({"the box up", [] { return mappedBox() != nullptr; },
                     [&] {
                       QMessageBox* box = mappedBox();
                       checkPlace(box, *f, t.text);
                       auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                       ASSERT_NE(label, nullptr);
                       const QFontMetrics fm(label->font());
                       const QString shown = QString::fromUtf8(t.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
                       const QStringList lines = shown.split(QLatin1Char('\n'));
                       int longest = 0;
                       for (const QString& line : lines) longest = std::max(longest, fm.horizontalAdvance(line));
                       const QRect room = label->contentsRect();
                       const std::optional<Box> b = frame(box), o = frame(windowOf(*f));
                       const std::optional<Box> area = theScreen().workArea();
                       ASSERT_TRUE(b && o && area);
                       // Over its window, in its middle: never pushed aside by the screen's edge.
                       EXPECT_NEAR(b->x + b->width / 2, o->x + o->width / 2, kFrameSlack)
                           << "box " << b->text() << " over " << o->text();
                       EXPECT_LE(b->width, std::max(o->width, std::min(area->width - 480, 1000)))
                           << "box " << b->text() << " over " << o->text();
                       if (t.whole) {
                         EXPECT_EQ(label->height(), fm.lineSpacing() * lines.size() + label->contentsMargins().top() +
                                                        label->contentsMargins().bottom())
                             << "lines broken";
                       } else {
                         // Too long for the box: broken where a line may end, nothing cut.
                         EXPECT_GT(longest, room.width());
                         checkBrokenWhole(box);
                       }
                       // The whole text; a path longer than the box is broken after a '/'.
                       EXPECT_EQ(QString(box->text()).remove(QLatin1Char('\n')), QString(shown).remove(QLatin1Char('\n')));
                       const QStringList seen = box->text().split(QLatin1Char('\n'));
                       EXPECT_EQ(seen.size() > lines.size(), t.cut) << box->text().toStdString();
                       for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
                         if (!shown.contains(seen[i] + QLatin1Char('\n'))) {
                           EXPECT_TRUE(seen[i].endsWith(QLatin1Char('/'))) << seen[i].toStdString();
                         }
                       }
                       clickButton(box, "ОК");
                     }});
  }
  steps.push_back({"the write-off again", [&] { return up(*f); }, [&] { fixtures::qt::userClick(f->cmdClose); }});
  play([] { warehouse::showPereocen({22, 1, 2, 0}); }, steps);
}

// The client return: the quantity of a line is asked in a box titled as the window (not
// with the program's file name) that stands over the window.
TEST_F(BoxesOnScreen, TheClientReturnsQuantityBoxOverItsWindow) {
  core::g().TekKli = 1;
  rec::NaklSha h;
  h.Nom = 1;
  h.Vid = 5;
  h.Kontr = 1;
  h.Data = core::g().WorkDate;
  h.NomDokTxt = "1";
  h.Skl = 1;
  h.SumSeb = fixtures::money(40);
  h.SumDok = fixtures::money(50);
  rec::NaklSod d;
  d.NomDok = 1;
  d.Part = 1;
  d.Tow = 1;
  d.ZenPost = d.ZenPrix = fixtures::money(8);
  d.ZenOtp = d.ZenSkl = fixtures::money(10);
  d.Kol = fixtures::money(5);
  fixtures::putRecords(core::rasx3File(), std::vector<rec::NaklSha>{h});
  fixtures::putRecords(core::rasx5File(), std::vector<rec::NaklSod>{d});
  mainWindow();
  dispatch::WozwKli* f = nullptr;
  core::FrmWwod1* q = nullptr;
  const auto returnUp = [&] {
    if (!ui::isLoaded<dispatch::WozwKli>()) return false;
    f = &ui::form<dispatch::WozwKli>();
    return up(*f);
  };
  play([] { dispatch::runWozwKli(); },
       {{"the client return", returnUp, [&] { fixtures::qt::userClick(f->cmdZagrNakl); }},
        {"its notes", [&] { return returnUp() && f->cboNakl.listCount() > 0; },
         [&] { fixtures::qt::userClick(f->cmdRun); }},
        {"the note's lines", [&] { return returnUp() && f->List1.listCount() > 0; }, [&] { openFirstLine(f->List1); }},
        {"the quantity box", inputDialogUp(q),
         [&] {
           EXPECT_EQ(windowOf(*q)->windowTitle().toStdString(), f->caption());
           checkPlace(windowOf(*q), *f, "the client return: quantity");
           fixtures::qt::userClick(q->Command2);
         }},
        // Its menu bar's "Отказаться" leaves it.
        {"the client return again", returnUp, [&] { clickMenu(*f, f->mnuCancel); }}});
}

// A new cash order: "Закончить" asks for the prepayment in a box that stands over the
// orders window, its title seen whole.
TEST_F(BoxesOnScreen, TheOrdersPrepaymentBoxOverItsWindow) {
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {rec::ZakSha{}});  // the counter alone
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {});
  mainWindow();
  core::g().TekOper = 23;
  core::g().TekKli = 1;
  orders::FrmZakaz* f = nullptr;
  core::FrmWwod1* q = nullptr;
  const auto ordersUp = [&] {
    if (!ui::isLoaded<orders::FrmZakaz>()) return false;
    f = &ui::form<orders::FrmZakaz>();
    return up(*f);
  };
  play([] { orders::openOrdersWindow(); },
       {{"the orders window", ordersUp,
         [&] {
           fixtures::qt::userClick(f->optOtpravNal[0]);  // paid in cash
           // What the forming screen leaves: one line, 3 at 100.
           rec::ZakSod l;
           l.Tow = 1;
           l.Kol = fixtures::money(3);
           l.Zen = fixtures::money(100);
           f->FormingLines = {rec::ZakSod{}, l};
           f->FormingSum = fixtures::money(300);
           f->FormingLineCount = 1;
           f->panelGrid.setVisible(true);
           f->FinishForming();
         }},
        {"the supplier choice", [&] { return ordersUp() && f->cmdEndFindPostZak.inSight(); },
         [&] { fixtures::qt::userClick(f->cmdEndFindPostZak); }},
        {"the prepayment box", inputDialogUp(q),
         [&] {
           EXPECT_EQ(q->caption(), "Предоплата за заказ");
           checkPlace(windowOf(*q), *f, "the orders window: prepayment");
           fixtures::qt::userClick(q->Command2);
         }},
        {"the orders window again", [&] { return ordersUp() && !f->cmdEndFindPostZak.inSight(); },
         [&] { clickMenu(*f, f->mnuClose); }}});
}

// The hub's "Прием оплаты за заказ": the amount is asked in a box that stands over the
// main window the hub lives in (a window of the main window's, framed by nothing),
// titled with the client's name seen whole.
TEST_F(BoxesOnScreen, TheOrderPaymentsAmountBoxOverTheHub) {
  rec::ZakSha counter;
  counter.Nom = 5;
  rec::ZakSha order;
  order.Nom = 5;
  order.Kontr = 1;
  order.Sum = fixtures::money(1000);
  order.Opl = fixtures::money(400);
  order.Flag = 1;
  order.Data = core::g().WorkDate;
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, order});
  shell::MDIForm1& main = mainWindow();
  operations::XozOper* h = nullptr;
  core::FrmWwod1* q = nullptr;
  bool done = false;
  const auto hubUp = [&] {
    if (!ui::isLoaded<operations::XozOper>()) return false;
    h = &ui::form<operations::XozOper>();
    QWidget* w = windowOf(*h);
    return h->visible() && w && w->isVisible() && frame(windowOf(main)) && !mappedBox() &&
           !QApplication::activeModalWidget();
  };
  play(
      [&] {
        // Opened with the main window's button, inside the main window.
        fixtures::qt::userClick(main.cmdProdav);
        while (!done && !::testing::Test::HasFailure()) QTest::qWait(20);
      },
      {{"the hub", hubUp,
        [&] {
          fixtures::qt::userClick(h->Label4[3]);
          fixtures::qt::userClick(h->optVidPrixSr[2]);
        }},
       {"the order to pay", [&] { return hubUp() && h->NomZakaz == 5 && h->cmdOper.enabled(); },
        [&] { fixtures::qt::userClick(h->cmdOper); }},
       {"the amount box", inputDialogUp(q),
        [&] {
          EXPECT_EQ(q->caption(), "ООО Ромашка");
          EXPECT_EQ(q->Text1.text(), "600");
          checkPlace(windowOf(*q), main, "the hub: the order's payment");
          fixtures::qt::userClick(q->Command2);
        }},
       {"the hub again", hubUp, [&] { done = true; }}});
  EXPECT_EQ(db.get<rec::ZakSha>("\\ZakazKli.Sha").at(1).Opl, fixtures::money(400));  // cancelled: nothing paid
  ui::unload<operations::XozOper>();
}

// A list of the hub that meets a damaged record names it in a warning, the
// damaged-records rule's text with the file's whole path, longer than the main window
// the hub lives in is wide. The main window stands at the screen's left edge: the box
// stands in the middle of it, as wide as it at the most, its text broken to that width
// and seen whole (it stood 1000 px wide at the screen's edge, off the middle).
TEST_F(BoxesOnScreen, ADamagedRecordsWarningOverTheMainWindow) {
  rec::ZakSha counter;
  counter.Nom = 6;
  rec::ZakSha order;
  order.Nom = 5;
  order.Kontr = 1;
  order.Sum = fixtures::money(1000);
  order.Opl = fixtures::money(400);
  order.Flag = 1;
  order.Data = core::g().WorkDate;
  rec::ZakSha damaged = order;
  damaged.Nom = 6;
  damaged.Sum = fixtures::money(-1000);  // never written so: outside damage
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, order, damaged});
  shell::MDIForm1& main = mainWindow();
  operations::XozOper* h = nullptr;
  bool done = false;
  const auto hubUp = [&] {
    if (!ui::isLoaded<operations::XozOper>()) return false;
    h = &ui::form<operations::XozOper>();
    QWidget* w = windowOf(*h);
    return h->visible() && w && w->isVisible() && frame(windowOf(main)) && !mappedBox() &&
           !QApplication::activeModalWidget();
  };
  play(
      [&] {
        fixtures::qt::userClick(main.cmdProdav);
        while (!done && !::testing::Test::HasFailure()) QTest::qWait(20);
      },
      {{"the hub", hubUp,
        [&] {
          fixtures::qt::userClick(h->Label4[3]);
          fixtures::qt::userClick(h->optVidPrixSr[2]);
        }},
       {"the warning", [] { return mappedBox() != nullptr; },
        [&] {
          QMessageBox* box = mappedBox();
          const QString text = QString(box->text()).remove(QLatin1Char('\n'));
          EXPECT_TRUE(text.startsWith(QStringLiteral("Не удается вычислить числа записи файла ") +
                                      QString::fromStdString(db.path("ZakazKli.Sha")) + QStringLiteral(": заказ № 6 — ")))
              << text.toStdString();
          const std::optional<Box> o = frame(windowOf(main)), b = frame(box), area = theScreen().workArea();
          ASSERT_TRUE(o && b && area);
          ASSERT_EQ(o->x, area->x) << "the main window " << o->text() << " off the screen's left edge";
          checkPlace(box, main, "the hub: a damaged order");
          EXPECT_LE(b->width, o->width) << "box " << b->text() << " over " << o->text();
          auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
          ASSERT_NE(label, nullptr);
          EXPECT_GT(QFontMetrics(label->font()).horizontalAdvance(text), label->contentsRect().width());
          checkBrokenWhole(box);
          clickButton(box, "ОК");
        }},
       {"the hub again", hubUp, [&] { done = true; }}});
  ui::unload<operations::XozOper>();
}

// The sales book opens full-screen; a damaged note of its month is named in a warning as
// the book is built, the file's whole path in it. The warning's lines are broken at the
// width a reader follows, no wider than a box over a small window grows (the toolkit's own
// limit), not stretched along the whole screen, and the box is mapped once where it
// stands, its text seen whole (it stood one line 1562 px wide over a 1600 px window, and
// moved twice after it was shown). So is a longer warning, wider than the screen.
TEST_F(BoxesOnScreen, ADamagedRecordsWarningOverTheFullScreenSalesBook) {
  const double today = base::clock().today();
  const int mes = base::month(today), god = base::year(today);
  rec::NaklSha sound;
  sound.Nom = 1;
  sound.Data = today;
  sound.Kontr = 1;
  sound.NomDokTxt = "1";
  sound.Skl = 1;
  sound.SumSeb = fixtures::money(8);
  sound.SumDok = fixtures::money(10);
  rec::NaklSha damaged = sound;
  damaged.Nom = 2;
  damaged.NomDokTxt = "2";
  damaged.SumDok = fixtures::money(-10);  // never written so: outside damage
  const std::string file = core::rasx3File(core::monthFolderOf(mes, god));
  fixtures::putRecords(file, std::vector<rec::NaklSha>{sound, damaged});
  mainWindow();
  analysis::ScopedReportWindows windows;
  reports::registerKniga();
  core::ParamProsm book;
  book.mes = mes;
  book.god = god;
  book.bookKind = "P";
  const std::string longer =
      "Не удается вычислить числа записи файла /home/firma/Базы данных/Основная база фирмы/Книги продаж и покупок "
      "2024/Rasx3.Sha: накладная № 2 — в ней отрицательное число там, где его не может "
      "быть, запись повреждена. Она не вошла в книгу: книга неполная. Проверьте файл /home/firma/Базы данных/Основная "
      "база фирмы/Книги продаж и покупок 2024/Rasx3.Sha программой восстановления базы данных.";

  reports::Kniga* k = nullptr;
  const auto bookUp = [&] {
    if (!ui::isLoaded<reports::Kniga>()) return false;
    k = &ui::form<reports::Kniga>();
    return up(*k);
  };
  // The warning over the book: where it stands, its width, its lines.
  const auto check = [&](const std::string& what) {
    QMessageBox* box = mappedBox();
    ASSERT_NE(box, nullptr);
    const std::optional<Box> o = frame(windowOf(*k)), b = frame(box), area = theScreen().workArea();
    ASSERT_TRUE(o && b && area);
    ASSERT_GE(o->width, 1600) << "the sales book " << o->text() << " is not full-screen";
    checkPlace(box, *k, what);
    // No wider than over a small window (where it is as wide as its window, or as the
    // toolkit's own box grows), however wide the window.
    EXPECT_LE(b->width, std::min(area->width - 480, 1000) + kFrameSlack) << "box " << b->text() << " over " << o->text();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const QFontMetrics fm(label->font());
    EXPECT_GT(fm.horizontalAdvance(QString(box->text()).remove(QLatin1Char('\n'))), label->contentsRect().width());
    EXPECT_GE(label->height(), 2 * fm.lineSpacing()) << "not broken into lines";
    checkBrokenWhole(box);
    clickButton(box, "ОК");
  };
  play([&] { (*analysis::findReportWindow("Kniga"))(book); },
       {{"the sales book", [&] { return bookUp() && k->cmdFiltrRasx.inSight(); },
         [&] { fixtures::qt::userClick(k->cmdFiltrRasx); }},
        {"the warning over it", [] { return mappedBox() != nullptr; },
         [&] {
           const QString text = QString(mappedBox()->text()).remove(QLatin1Char('\n'));
           EXPECT_TRUE(text.startsWith(QStringLiteral("Не удается вычислить числа записи файла ") +
                                       QString::fromStdString(file) + QStringLiteral(": накладная № 2 ")))
               << text.toStdString();
           check("the sales book: a damaged note");
         }},
        {"the book without the note", [&] { return bookUp() && k->List1.listCount() > 0; },
         [&] { ui::msgBox(longer, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!"); }},
        {"a longer warning over it", [] { return mappedBox() != nullptr; },
         [&] { check("the sales book: a warning wider than the screen"); }},
        {"the book again", bookUp, [&] { clickMenu(*k, k->mnuEnd); }}});
}

// A goods card: renaming a unit asks in the toolkit's input box, which stands over the
// card with its title seen whole.
TEST_F(BoxesOnScreen, AGoodsCardsInputBoxOverTheCard) {
  mainWindow();
  goods::WwodTow* c = nullptr;
  const auto cardUp = [&] {
    if (!ui::isLoaded<goods::WwodTow>()) return false;
    c = &ui::form<goods::WwodTow>();
    return up(*c);
  };
  play([] { goods::ParamKartTowEdit(1); },
       {{"the goods card", cardUp, [&] { fixtures::qt::userClick(c->cmdEd); }},
        {"its units", [&] { return cardUp() && c->lstEd.inSight() && c->lstEd.listCount() > 0; },
         [&] {
           fixtures::qt::userClick(c->lstEd, 0);
           fixtures::qt::userClick(c->cmdEditEd);
         }},
        {"the input box", [] { return mappedInput() != nullptr; },
         [&] {
           QInputDialog* box = mappedInput();
           EXPECT_EQ(box->windowTitle().toStdString(), "Редактирование");
           checkPlace(box, *c, "the goods card: a unit's name");
           box->reject();
         }},
        {"the card again", [&] { return cardUp() && c->lstEd.inSight(); },
         [&] { fixtures::qt::userClick(c->cmdCancelAddEd); }},
        {"the card without its units", [&] { return cardUp() && !c->lstEd.inSight(); },
         [&] { fixtures::qt::userClick(c->cmdOtkazNewTow); }}});
}

}  // namespace
}  // namespace screen_test

// The Qt window system shows the model's windows and feeds the user's keys and clicks
// back into the model (offscreen platform).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "platform/print/qt/qt_painting.h"
#include "platform/ui/input.h"
#include "platform/ui/qt/keys.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/drivers.h"
#include "tests/platform/ui/qt/fixture.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {
namespace {

class QtUi : public QtFixture {};

// Runs `f` once the next loop (a modal window, a box, a menu) is running.
void soon(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }

template <class W>
W* widget(const ui::Control& c) {
  return qobject_cast<W*>(ui::qt::widgetOf(c));
}

// ---- showing ----

TEST_F(QtUi, EveryControlKindIsMirroredAtItsPlace) {
  auto& f = ui::form<DemoForm>();
  f.show();
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(f);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Все элементы"));
  EXPECT_EQ(ui::qt::clientOf(f)->size(), QSize(ui::qt::toPixels(f.scaleWidth()), ui::qt::toPixels(f.scaleHeight())));

  for (ui::Control* c : f.descendants()) {
    if (c->kind() == ui::Kind::Menu || c->kind() == ui::Kind::Timer) continue;
    QWidget* w = ui::qt::widgetOf(*c);
    ASSERT_NE(w, nullptr) << c->fullName();
    EXPECT_EQ(w->isVisible(), c->effectiveVisible()) << c->fullName();
    if (c->kind() != ui::Kind::Line) {
      EXPECT_EQ(w->geometry(), QRect(ui::qt::toPixels(c->left()), ui::qt::toPixels(c->top()),
                                     ui::qt::toPixels(c->left() + c->width()) - ui::qt::toPixels(c->left()),
                                     ui::qt::toPixels(c->top() + c->height()) - ui::qt::toPixels(c->top())))
          << c->fullName();
    }
  }
  // The keyboard goes where the model put the focus: on the control highest up.
  QCoreApplication::processEvents();
  EXPECT_EQ(window->focusWidget(), ui::qt::widgetOf(f.List1));
  EXPECT_EQ(QApplication::focusWidget(), ui::qt::widgetOf(f.List1));
  f.Check1.setFocus();
  EXPECT_EQ(QApplication::focusWidget(), ui::qt::widgetOf(f.Check1));
  EXPECT_EQ(widget<QLabel>(f.Label1)->text(), QStringLiteral("Привет, мир! Ёжик в тумане"));
  EXPECT_EQ(widget<QLineEdit>(f.Text1)->text(), QStringLiteral("Текст"));
  EXPECT_EQ(widget<QPlainTextEdit>(f.Text2)->toPlainText(), QStringLiteral("Первая строка\nВторая строка"));
  EXPECT_EQ(widget<QPushButton>(f.Command1)->text(), QStringLiteral("Пуск"));
  EXPECT_EQ(widget<QGroupBox>(f.Frame1)->title(), QStringLiteral("Выбор"));
  EXPECT_TRUE(widget<QRadioButton>(f.Option1)->isChecked());
  EXPECT_FALSE(widget<QRadioButton>(f.Option2)->isChecked());
  EXPECT_EQ(widget<QRadioButton>(f.Option1)->parentWidget(), ui::qt::widgetOf(f.Frame1));

  auto* list = widget<QAbstractItemView>(f.List1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(qobject_cast<QListWidget*>(list), nullptr);  // a view over the list's lines, not a copy of them
  EXPECT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Груша"));
  EXPECT_EQ(list->font().family(), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(widget<QComboBox>(f.Combo1)->currentIndex(), 1);
  EXPECT_FALSE(widget<QComboBox>(f.Combo1)->isEditable());
  EXPECT_TRUE(widget<QComboBox>(f.Combo2)->isEditable());
  EXPECT_EQ(widget<QComboBox>(f.Drive1)->count(), 2);
  EXPECT_NE(widget<QScrollBar>(f.VScroll1), nullptr);

  auto* grid = widget<QTableView>(f.Grid1);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(qobject_cast<QTableWidget*>(grid), nullptr);  // a view over the grid, not a copy of it
  EXPECT_EQ(grid->model()->rowCount(), 5);                // the fixed row is the header
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Кол 1"));
  EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("2:2"));
  EXPECT_TRUE(grid->isColumnHidden(0));
  EXPECT_EQ(grid->columnWidth(1), ui::qt::toPixels(2400));
  EXPECT_EQ(grid->horizontalHeader()->height(), ui::qt::toPixels(500));

  // The menu bar holds the visible top-level menu only; the hidden one serves as a pop-up.
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QStringList shown;
  for (QAction* a : bar->actions())
    if (a->isVisible()) shown << a->text();
  EXPECT_EQ(shown, QStringList{QStringLiteral("&Файл")});
  EXPECT_EQ(ui::qt::clientOf(f)->y(), bar->height());
}

// Lists and combo boxes show the model's lines, in its order, after every kind of change
// a window makes to them one at a time, with the selected line kept.
TEST_F(QtUi, ListLinesFollowEveryChange) {
  auto& f = ui::form<DemoForm>();
  f.show();
  const auto lines = [](const ui::ListLike& l) {
    QStringList s;
    for (int i = 0; i < l.listCount(); ++i) s << QString::fromStdString(l.list(i));
    return s;
  };
  // The lines the view lays out, each read where the view draws it.
  const auto shownList = [](QAbstractItemView* w) {
    QStringList s;
    for (int i = 0; i < w->model()->rowCount(); ++i) {
      const QModelIndex line = w->model()->index(i, 0);
      w->scrollTo(line);
      s << w->indexAt(w->visualRect(line).center()).data().toString();
    }
    return s;
  };
  const auto shownCombo = [](QComboBox* w) {
    QStringList s;
    for (int i = 0; i < w->count(); ++i) s << w->itemText(i);
    return s;
  };
  struct Step {
    const char* what;
    std::function<void(ui::ListLike&)> change;
  };
  const Step steps[] = {
      {"cleared", [](ui::ListLike& l) { l.clear(); }},
      {"one line added", [](ui::ListLike& l) { l.addItem("Берёза"); }},
      {"lines appended", [](ui::ListLike& l) { l.addItems(std::vector<std::string>{"Вяз", "Дуб", "Ель"}); }},
      {"a line added at the top", [](ui::ListLike& l) { l.addItem("Акация", 0); }},
      {"a line added in the middle", [](ui::ListLike& l) { l.addItem("Бук", 2); }},
      {"a line selected", [](ui::ListLike& l) { l.setListIndex(3); }},
      {"a line rewritten", [](ui::ListLike& l) { l.setList(1, "Берёза пушистая"); }},
      {"a line removed in the middle", [](ui::ListLike& l) { l.removeItem(2); }},
      {"a line removed at the end", [](ui::ListLike& l) { l.removeItem(l.listCount() - 1); }},
      {"the same text twice, then the first removed",
       [](ui::ListLike& l) {
         l.addItem("Вяз", 1);
         l.removeItem(1);
       }},
      {"a line removed at the top", [](ui::ListLike& l) { l.removeItem(0); }},
      {"lines added sorted", [](ui::ListLike& l) {
         l.setSorted(true);
         l.addItems(std::vector<std::string>{"Ясень", "Граб", "Ива"});
         l.addItem("Клён");
       }},
  };
  for (ui::ListLike* l : {static_cast<ui::ListLike*>(&f.List1), static_cast<ui::ListLike*>(&f.Combo1)}) {
    for (const Step& s : steps) {
      s.change(*l);
      auto* list = widget<QAbstractItemView>(*l);
      auto* combo = widget<QComboBox>(*l);
      ASSERT_TRUE(list || combo);
      EXPECT_EQ(list ? shownList(list) : shownCombo(combo), lines(*l)) << l->name() << ": " << s.what;
      EXPECT_EQ(list ? list->currentIndex().row() : combo->currentIndex(), l->listIndex()) << l->name() << ": " << s.what;
    }
  }
}

TEST_F(QtUi, ScreenshotShowsCyrillicCaptions) {
  auto& f = ui::form<DemoForm>();
  f.show();
  ui::qt::flush();
  QWidget* client = ui::qt::clientOf(f);
  const QImage shot = client->grab().toImage();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("demo.png"));
  ASSERT_TRUE(shot.save(file, "PNG"));
  EXPECT_TRUE(QImage(file).size() == shot.size());
  if (const char* keep = std::getenv("UIQT_SCREENSHOT")) shot.save(QString::fromLocal8Bit(keep), "PNG");

  // The label's text is dark blue on the grey face; an empty stretch of the window has none.
  const auto darkPixels = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (QColor(shot.pixel(x, y)).lightness() < 100) ++n;
    return n;
  };
  const QRect label = ui::qt::widgetOf(f.Label1)->geometry();
  EXPECT_GT(darkPixels(label), 80);
  EXPECT_EQ(darkPixels(QRect(label.right() + 4, label.top(), 20, label.height())), 0);
  // The picture box shows what its canvas recorded.
  const QRect picture = ui::qt::widgetOf(f.Picture1)->geometry().adjusted(8, 8, -8, -8);
  EXPECT_GT(darkPixels(picture), 40);
}

// A window showing one picture file, in an image and in a picture box.
std::string& shownPicture() {
  static std::string path;
  return path;
}

class PictureForm : public ui::Form {
 public:
  ui::Image Image1{*this, "Image1"};
  ui::PictureBox Picture1{*this, "Picture1"};
  PictureForm() : ui::Form("frmPicture") {
    setClientSize(4000, 2000);
    Image1.move(120, 120, 240, 240);  // 16 × 16 pixels
    Picture1.move(1200, 120, 600, 600);
    Load = [this] {
      Image1.setPicture(shownPicture());
      Picture1.setPicture(shownPicture());
    };
  }
};

// A 16 × 16 picture of one colour ("#RRGGBB"): the same length of file for every colour.
void writePicture(const std::string& path, const char* colour) {
  std::string xpm = "/* XPM */\nstatic const char *p[] = {\n\"16 16 1 1\",\n\". c " + std::string(colour) + "\",\n";
  for (int y = 0; y < 16; ++y) xpm += "\"" + std::string(16, '.') + (y < 15 ? "\",\n" : "\"\n");
  xpm += "};\n";
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(xpm.data(), static_cast<qint64>(xpm.size())), static_cast<qint64>(xpm.size()));
}

// The colour at the middle of the picture in the image and in the picture box.
std::pair<QColor, QColor> shownColours(PictureForm& f) {
  ui::qt::flush();
  QCoreApplication::processEvents();
  const QImage image = ui::qt::widgetOf(f.Image1)->grab().toImage();
  const QImage box = ui::qt::widgetOf(f.Picture1)->grab().toImage();
  return {QColor(image.pixel(8, 8)), QColor(box.pixel(8, 8))};
}

TEST_F(QtUi, APictureReplacedOnDiskShowsAtTheNextOpening) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> replace;
    QColor after;
  };
  const std::vector<Case> cases = {
      {"replaced by a new file of the same length",
       [](const std::string& path) {
         writePicture(path + ".new", "#0000FF");
         ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
       },
       QColor(0, 0, 255)},
      {"rewritten in place, the same length, a later time",
       [](const std::string& path) {
         writePicture(path, "#00FF00");
         const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
       },
       QColor(0, 255, 0)},
      {"rewritten in place, another size",
       [](const std::string& path) {
         QFile f(QString::fromStdString(path));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         QImage img(16, 16, QImage::Format_RGB32);
         img.fill(QColor(255, 255, 0));
         ASSERT_TRUE(img.save(&f, "PNG"));
       },
       QColor(255, 255, 0)},
      {"removed", [](const std::string& path) { ASSERT_EQ(std::remove(path.c_str()), 0); }, QColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shownPicture() = dir.filePath(QStringLiteral("picture.xpm")).toStdString();
    writePicture(shownPicture(), "#FF0000");

    for (int opening = 0; opening < 2; ++opening) {  // the second opening shows the picture kept
      auto& f = ui::form<PictureForm>();
      f.show();
      EXPECT_EQ(shownColours(f), std::make_pair(QColor(255, 0, 0), QColor(255, 0, 0)));
      QtDriver().closeBox(f);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    c.replace(shownPicture());
    auto& f = ui::form<PictureForm>();
    f.show();
    const auto [image, box] = shownColours(f);
    if (c.after.isValid()) {
      EXPECT_EQ(image, c.after);
      EXPECT_EQ(box, c.after);
    } else {  // no picture: the faces of the controls, not the old picture
      EXPECT_NE(image, QColor(255, 0, 0));
      EXPECT_NE(box, QColor(255, 0, 0));
    }
    QtDriver().closeBox(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The client area stays right under the menu bar, as high as the form's, whichever
// top-level menus the window shows, hides or renames.
TEST_F(QtUi, TheClientAreaFollowsTheMenuBarThroughMenuChanges) {
  auto& f = ui::form<DemoForm>();
  f.show();
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(f);
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  const int barHeight = bar->height();
  ASSERT_GT(barHeight, 0);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool barShown;
  };
  const std::vector<Step> steps = {
      {"the only menu hidden", [&] { f.mnuFile.setVisible(false); }, false},
      {"another menu shown", [&] { f.mnuPop.setVisible(true); }, true},
      {"its caption changed", [&] { f.mnuPop.setCaption("Другое"); }, true},
      {"a second menu shown", [&] { f.mnuFile.setVisible(true); }, true},
      {"the second menu renamed", [&] { f.mnuFile.setCaption("Файл и печать"); }, true},
      {"both hidden", [&] { f.mnuFile.setVisible(false); f.mnuPop.setVisible(false); }, false},
      {"one shown again", [&] { f.mnuFile.setVisible(true); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ui::qt::flush();
    QCoreApplication::processEvents();
    QWidget* client = ui::qt::clientOf(f);
    EXPECT_EQ(bar->isVisible(), s.barShown);
    EXPECT_EQ(client->y(), s.barShown ? barHeight : 0);
    EXPECT_EQ(client->height(), ui::qt::toPixels(f.scaleHeight()));
    EXPECT_EQ(window->height(), client->height() + (s.barShown ? barHeight : 0));
  }
}

// The dark pixels of a widget as drawn now: its caption's ink.
int ink(const ui::Control& c) {
  ui::qt::flush();
  QCoreApplication::processEvents();
  const QImage img = ui::qt::widgetOf(c)->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 90) ++n;
  return n;
}

QImage look(const ui::Control& c) {
  ui::qt::flush();
  QCoreApplication::processEvents();
  return ui::qt::widgetOf(c)->grab().toImage();
}

TEST_F(QtUi, DisabledControlsLookDisabled) {
  auto& f = ui::form<ProbeForm>();
  f.Label1.setForeColor(ui::rgb(0, 0, 128));
  f.Check1.setForeColor(ui::rgb(0, 0, 128));
  f.show();
  f.Text1.setFocus();
  // Buttons, check boxes, option buttons and labels whose text colour the program set:
  // disabled, their captions turn pale.
  for (ui::Control* c : std::vector<ui::Control*>{&f.Command2, &f.Check1, &f.Option2, &f.Label1}) {
    const int enabled = ink(*c);
    c->setEnabled(false);
    const int disabled = ink(*c);
    EXPECT_GT(enabled, 20) << c->fullName();
    EXPECT_LT(disabled, enabled / 2) << c->fullName();
    c->setEnabled(true);
    EXPECT_EQ(ink(*c), enabled) << c->fullName();
  }
}

// Pixels of a widget that stand out from its face (the colour most of it has) by more
// than a third of the scale: text a person can read.
int readablePixels(const ui::Control& c) {
  const QImage img = look(c);
  std::map<QRgb, int> count;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y)];
  QRgb face = 0;
  int most = 0;
  for (const auto& [rgb, n] : count)
    if (n > most) most = n, face = rgb;
  const int faceLightness = QColor(face).lightness();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (std::abs(QColor(img.pixel(x, y)).lightness() - faceLightness) > 48) ++n;
  return n;
}

// A disabled label stays readable on the program's grey face, whatever its text colour.
TEST_F(QtUi, DisabledCaptionsStayReadable) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  for (const std::uint32_t fore : {ui::rgb(0, 0, 0), ui::rgb(0, 0, 128), ui::rgb(128, 0, 0)}) {
    SCOPED_TRACE(fore);
    f.Label1.setForeColor(fore);
    f.Label1.setEnabled(true);
    const int enabled = readablePixels(f.Label1);
    f.Label1.setEnabled(false);
    const int disabled = readablePixels(f.Label1);
    EXPECT_GT(enabled, 20);
    EXPECT_GT(disabled, enabled / 3);
  }
}

// A control shows the back colour the program gives it, and the default one again
// once the program gives that back.
TEST_F(QtUi, ControlsShowTheBackColourTheProgramGives) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  // Yellow, or near it where the style shades the face.
  const auto yellow = [](const ui::Control& c) {
    const QImage img = look(c);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (const QColor px(img.pixel(x, y)); px.red() > 200 && px.green() > 200 && px.blue() < 100) ++n;
    return n;
  };
  for (ui::Control* c : std::vector<ui::Control*>{&f.Command1, &f.Check1, &f.Option1, &f.Text1, &f.List1}) {
    SCOPED_TRACE(c->fullName());
    const std::uint32_t was = c->backColor();
    EXPECT_EQ(yellow(*c), 0);
    c->setBackColor(ui::rgb(255, 255, 0));
    EXPECT_GT(yellow(*c), 40);
    c->setBackColor(was);
    EXPECT_EQ(yellow(*c), 0);
  }
}

// The style keeps the faces it draws (a button's, a box's frame) by the palette of the
// control, for the next control it draws with that palette. Controls in the program's
// default colours share the application's one palette, in every window and at every
// opening: a window opened again draws from what was kept, and nothing is kept for a
// palette no control will ever have again. The default colours are the program's.
TEST_F(QtUi, ControlsInTheDefaultColoursShareOnePaletteAtEveryOpening) {
  std::set<qint64> palettes;
  for (int opening = 0; opening < 3; ++opening) {
    auto& f = ui::form<ProbeForm>();
    f.show();
    ui::qt::flush();
    for (ui::Control* c : std::vector<ui::Control*>{&f, &f.Command1, &f.Command2, &f.Text1, &f.List1, &f.Grid1}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr) << c->fullName();
      palettes.insert(w->palette().cacheKey());
      EXPECT_EQ(w->palette().cacheKey(), QApplication::palette(w).cacheKey()) << c->fullName();
    }
    QtDriver().closeBox(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(palettes.size(), 1u);
  const QPalette& pal = QApplication::palette();
  EXPECT_EQ(pal.color(QPalette::Button), QColor(192, 192, 192));
  EXPECT_EQ(pal.color(QPalette::ButtonText), QColor(0, 0, 0));
  EXPECT_EQ(pal.color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(pal.color(QPalette::Text), QColor(0, 0, 0));
}

// A box's LostFocus disables the button the focus goes to (an amount left empty): the
// focus is left on a disabled button, and Tab still goes on from there.
TEST_F(QtUi, TabGoesOnFromAButtonDisabledUnderTheFocus) {
  auto& f = ui::form<ProbeForm>();
  f.Text1.LostFocus = [&f] { f.Command1.setEnabled(false); };
  f.show();
  QtDriver qt;
  qt.click(f.Text1);
  qt.key(f.Text1, ui::Key::Tab);
  ASSERT_EQ(f.activeControl(), &f.Command1);
  ASSERT_FALSE(f.Command1.enabled());
  QTest::keyClick(ui::qt::widgetOf(f.Command1), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_NE(f.activeControl(), &f.Command1);
  EXPECT_NE(f.activeControl(), nullptr);
}

TEST_F(QtUi, TheKeyboardFocusIsDrawnOnButtons) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  QtDriver qt;
  qt.click(f.Text1);
  const QImage plain = look(f.Command2);
  // Tab along the first row ("Ок", the list), then the second box and "Отмена" beside
  // it: its focus frame shows.
  qt.key(f.Text1, ui::Key::Tab);
  qt.key(f.Command1, ui::Key::Tab);
  qt.key(f.List1, ui::Key::Tab);
  qt.key(f.Text2, ui::Key::Tab);
  ASSERT_EQ(f.activeControl(), &f.Command2);
  EXPECT_EQ(QApplication::focusWidget(), ui::qt::widgetOf(f.Command2));
  EXPECT_NE(look(f.Command2), plain);
  // A button shows its focus after a click too: put there by the program, or clicked.
  qt.click(f.Text1);
  EXPECT_EQ(look(f.Command2), plain);
  f.Command2.setFocus();
  EXPECT_NE(look(f.Command2), plain);
  qt.click(f.Text1);
  EXPECT_EQ(look(f.Command2), plain);
  qt.click(f.Command2);
  ASSERT_EQ(f.activeControl(), &f.Command2);
  EXPECT_NE(look(f.Command2), plain);
  qt.key(f.Command2, ui::Key::Tab);
  qt.key(f.Check1, ui::Key::Tab, ui::ShiftMask::Shift);
  ASSERT_EQ(f.activeControl(), &f.Command2);
  EXPECT_NE(look(f.Command2), plain);
}

TEST_F(QtUi, ACheckBoxCaptionWrapsWhenTheBoxIsTallEnough) {
  auto& f = ui::form<ProbeForm>();
  f.Check1.setCaption("Создавать копию базы в эту папку при каждом запуске программы");
  f.Check1.move(120, 1000, 3000, 405);
  f.show();
  const QImage img = look(f.Check1);
  // Ink in the top and in the bottom quarter: two lines of text (one line centred
  // would leave both empty).
  const auto inkIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = img.width() / 3; x < img.width(); ++x)
        if (QColor(img.pixel(x, y)).lightness() < 90) ++n;
    return n;
  };
  EXPECT_GT(inkIn(0, img.height() / 4), 10);
  EXPECT_GT(inkIn(img.height() * 3 / 4, img.height()), 10);
  EXPECT_EQ(widget<QCheckBox>(f.Check1)->text(),
            QStringLiteral("Создавать копию базы в эту папку при каждом запуске программы"));
}

// ---- programmatic changes ----

TEST_F(QtUi, ModelChangesReachTheWidgetsAndRaiseOnlyTheModelsEvents) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  journal().clear();
  f.Text1.setText("абв");
  f.List1.setListIndex(2);
  f.Check1.setValue(1);
  f.VScroll1.setValue(7);
  f.Grid1.setRow(2);
  f.Grid1.setCol(1);
  f.Grid1.setText("новое");
  f.Label1.setCaption("Другая");
  ui::qt::flush();
  QCoreApplication::processEvents();
  EXPECT_EQ(journal(), (std::vector<std::string>{"Text1.Change абв", "List1.Click 2", "Check1.Click 1",
                                                 "VScroll1.Change 7"}));
  EXPECT_EQ(widget<QLineEdit>(f.Text1)->text(), QStringLiteral("абв"));
  EXPECT_EQ(widget<QAbstractItemView>(f.List1)->currentIndex().row(), 2);
  EXPECT_TRUE(widget<QCheckBox>(f.Check1)->isChecked());
  EXPECT_EQ(widget<QScrollBar>(f.VScroll1)->value(), 7);
  EXPECT_EQ(widget<QLabel>(f.Label1)->text(), QStringLiteral("Другая"));
  auto* grid = widget<QTableView>(f.Grid1);
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("новое"));
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
  EXPECT_TRUE(grid->selectionModel()->isSelected(grid->model()->index(1, 1)));
  f.Grid1.setHighlight(false);
  ui::qt::flush();
  EXPECT_FALSE(grid->selectionModel()->hasSelection());

  // Rows dropped and added again: the view follows at the next flush.
  f.Grid1.setRows(2);
  f.Grid1.setRows(40);
  f.Grid1.setRowHeight(39, 600);
  ui::qt::flush();
  EXPECT_EQ(grid->model()->rowCount(), 39);
  EXPECT_EQ(grid->rowHeight(38), ui::qt::toPixels(600));
  f.Grid1.setTopRow(20);
  ui::qt::flush();
  EXPECT_EQ(grid->rowAt(0), 19);
}

// A window whose panels are hidden until the user asks for them: a button shows the
// panel and puts the focus in its box; a frame inside it stays hidden until the panel's
// own button shows it; a timer on the hidden panel ticks all along.
class PanelsForm : public ui::Form {
 public:
  ui::Button cmdShow{*this, "cmdShow"};
  ui::Panel panEdit{*this, "panEdit"};
  ui::TextBox txtName{panEdit, "txtName"};
  ui::Button cmdMore{panEdit, "cmdMore"};
  ui::Frame fraMore{panEdit, "fraMore"};
  ui::Label labNote{fraMore, "labNote"};
  ui::OptionButton optA{fraMore, "optA"};
  ui::Timer tmrTick{panEdit, "tmrTick"};
  int ticks = 0;

  PanelsForm() : ui::Form("frmPanels") {
    setClientSize(6000, 4500);
    setCaption("Панели");
    cmdShow.move(120, 120, 1500, 375);
    cmdShow.setCaption("Изменить");
    cmdShow.Click = [this] {
      panEdit.setVisible(true);
      txtName.setFocus();
    };
    panEdit.move(120, 600, 5400, 3600);
    panEdit.setCaption("Изменение");
    panEdit.setVisible(false);
    txtName.move(120, 300, 3000, 315);
    cmdMore.move(3240, 300, 1500, 375);
    cmdMore.setCaption("Ещё");
    cmdMore.Click = [this] { fraMore.setVisible(true); };
    fraMore.move(120, 900, 5000, 2400);
    fraMore.setCaption("Подробно");
    fraMore.setVisible(false);
    labNote.move(120, 300, 3000, 255);
    optA.move(120, 700, 3000, 315);
    tmrTick.setInterval(1);
    tmrTick.Tick = [this] { ++ticks; };
  }
};

// What the program sets on the controls of a hidden panel shows once the panel is shown,
// at the control's place, and the user works with them as with any other; a frame hidden
// inside it shows its own state when it is shown in turn.
TEST_F(QtUi, ControlsOfAHiddenPanelShowWhatWasSetWhileItWasHidden) {
  auto& f = ui::form<PanelsForm>();
  f.show();
  ui::qt::flush();
  // Set while hidden, each change before the panel is first shown.
  f.txtName.setText("Товар");
  f.txtName.move(240, 300, 3000, 315);
  f.labNote.setCaption("Примечание");
  f.optA.setCaption("Первый");
  f.optA.setValue(true);
  f.optA.setEnabled(false);
  QElapsedTimer waited;
  waited.start();
  while (f.ticks == 0 && waited.elapsed() < 2000) QTest::qWait(5);
  EXPECT_GT(f.ticks, 0) << "the timer on the hidden panel does not tick";

  QtDriver qt;
  qt.click(f.cmdShow);
  ASSERT_TRUE(f.panEdit.visible());
  auto* box = widget<QLineEdit>(f.txtName);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("Товар"));
  EXPECT_EQ(box->geometry(), QRect(ui::qt::toPixels(240), ui::qt::toPixels(300), ui::qt::toPixels(3000),
                                   ui::qt::toPixels(315)));
  EXPECT_EQ(box->parentWidget(), ui::qt::widgetOf(f.panEdit));
  EXPECT_EQ(QApplication::focusWidget(), box);
  qt.key(f.txtName, ui::Key::End);
  qt.type(f.txtName, "ы");
  EXPECT_EQ(f.txtName.text(), "Товары");
  QWidget* frame = ui::qt::widgetOf(f.fraMore);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->isVisible());

  qt.click(f.cmdMore);
  auto* note = widget<QLabel>(f.labNote);
  auto* option = widget<QRadioButton>(f.optA);
  ASSERT_NE(note, nullptr);
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), QStringLiteral("Примечание"));
  EXPECT_EQ(option->text(), QStringLiteral("Первый"));
  EXPECT_TRUE(option->isChecked());
  EXPECT_FALSE(option->isEnabled());
  EXPECT_EQ(option->parentWidget(), frame);

  // Hidden again and shown again: the same widgets, nothing made twice.
  f.panEdit.setVisible(false);
  f.txtName.setText("Другой");
  f.panEdit.setVisible(true);
  EXPECT_EQ(widget<QLineEdit>(f.txtName), box);
  EXPECT_EQ(box->text(), QStringLiteral("Другой"));
  EXPECT_EQ(box->parentWidget()->findChildren<QLineEdit*>().size(), 1);
}

// A window that keeps its edit panel behind its main panel, which covers it whole,
// until the user asks for it.
class CoveredPanelForm : public ui::Form {
 public:
  ui::Panel panEdit{*this, "panEdit"};
  ui::Label labName{panEdit, "labName"};
  ui::TextBox txtName{panEdit, "txtName"};
  ui::Panel panMain{*this, "panMain"};
  ui::Button cmdEdit{panMain, "cmdEdit"};

  CoveredPanelForm() : ui::Form("frmCovered") {
    setClientSize(6000, 4500);
    setCaption("Панели");
    panMain.move(0, 0, 6000, 4500);
    cmdEdit.move(120, 120, 1500, 375);
    cmdEdit.setCaption("Изменить");
    panEdit.move(600, 900, 4200, 2400);
    panEdit.setCaption("Изменение");
    labName.move(120, 300, 3000, 255);
    labName.setCaption("Наименование");
    txtName.move(120, 600, 3000, 315);
  }
};

// Whichever way a panel kept behind another comes into sight, its controls show what
// the program set on them while it was behind, at their places, and the user works
// with them.
TEST_F(QtUi, ControlsOfAPanelBehindAnotherShowWhatWasSetOnceItIsSeen) {
  const std::vector<std::pair<const char*, std::function<void(CoveredPanelForm&)>>> ways = {
      {"brought in front", [](CoveredPanelForm& f) { f.panEdit.zorder(0); }},
      {"the main panel hidden", [](CoveredPanelForm& f) { f.panMain.setVisible(false); }},
      {"the main panel made lower", [](CoveredPanelForm& f) { f.panMain.move(0, 0, 6000, 800); }},
      {"the main panel moved down", [](CoveredPanelForm& f) { f.panMain.move(0, 2100); }},
      {"the main panel sent back", [](CoveredPanelForm& f) { f.panMain.zorder(1); }},
  };
  // Each way on a window of its own, to its end: a step that fails leaves the way.
  const auto open = [](const std::function<void(CoveredPanelForm&)>& uncover) {
    auto& f = ui::form<CoveredPanelForm>();
    f.show();
    ui::qt::flush();
    QWidget* window = ui::qt::widgetOf(f);
    ASSERT_NE(window, nullptr);
    window->activateWindow();  // the user works in it
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_NE(ui::qt::widgetOf(f.panEdit), nullptr);
    // Set while the panel is behind the main one.
    f.labName.setCaption("Товар");
    f.txtName.setText("Вино");
    f.txtName.move(240, 600, 3000, 315);
    // Nothing of it is reached while it is covered.
    EXPECT_FALSE(f.txtName.inSight());
    uncover(f);
    ui::qt::flush();
    ASSERT_TRUE(f.txtName.inSight());
    auto* box = widget<QLineEdit>(f.txtName);
    auto* label = widget<QLabel>(f.labName);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Вино"));
    EXPECT_EQ(label->text(), QStringLiteral("Товар"));
    EXPECT_EQ(box->parentWidget(), ui::qt::widgetOf(f.panEdit));
    EXPECT_EQ(box->geometry(), QRect(ui::qt::toPixels(240), ui::qt::toPixels(600), ui::qt::toPixels(3000),
                                     ui::qt::toPixels(315)));
    EXPECT_FALSE(box->visibleRegion().isEmpty());
    QtDriver qt;
    qt.click(f.txtName);
    EXPECT_EQ(QApplication::focusWidget(), box);
    qt.key(f.txtName, ui::Key::End);
    qt.type(f.txtName, "град");
    EXPECT_EQ(f.txtName.text(), "Виноград");
  };
  for (const auto& [way, uncover] : ways) {
    SCOPED_TRACE(way);
    open(uncover);
    ui::unload<CoveredPanelForm>();
  }
}

// A long grid whose rows share a height of their own shows every row at the height the
// program gave it, the odd one too, also after its rows are made anew.
TEST_F(QtUi, ALongGridShowsEveryRowAtItsOwnHeight) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  auto* grid = widget<QTableView>(f.Grid1);
  for (const int rows : {2000, 3000}) {
    SCOPED_TRACE(rows);
    f.Grid1.setRows(2);
    ui::qt::flush();
    f.Grid1.setRows(rows);
    for (int r = 0; r < rows; ++r) f.Grid1.setRowHeight(r, r == 7 ? 600 : 300);
    ui::qt::flush();
    const int head = grid->model()->rowCount() == rows ? 0 : 1;
    for (int r = head; r < rows; ++r)
      ASSERT_EQ(grid->rowHeight(r - head), ui::qt::toPixels(r == 7 ? 600 : 300)) << r;
  }
  // Back to the standard height (the rows kept keep theirs), one row left taller.
  f.Grid1.setRows(2);
  ui::qt::flush();
  f.Grid1.setRows(1000);
  f.Grid1.setRowHeight(500, 600);
  ui::qt::flush();
  const int head = grid->model()->rowCount() == 1000 ? 0 : 1;
  EXPECT_EQ(f.Grid1.rowHeight(999), ui::Grid::kDefaultRowHeight);
  for (int r = head; r < 1000; ++r) ASSERT_EQ(grid->rowHeight(r - head), ui::qt::toPixels(f.Grid1.rowHeight(r))) << r;
  EXPECT_EQ(grid->rowHeight(500 - head), ui::qt::toPixels(600));
}

// The goods search of the document journal fills up to 200 002 rows of 13 columns;
// the view scrolls to the last of them and follows rows removed.
// Controls whose font is their container's take it from the container on screen; a
// later change of the container's font must leave theirs as the program set it.
TEST_F(QtUi, EachControlKeepsItsFontWhenItsContainersFontChanges) {
  auto& f = ui::form<DemoForm>();
  f.show();
  ui::qt::flush();
  const auto expectModelFonts = [&f](const char* step) {
    EXPECT_EQ(ui::qt::clientOf(f)->font(), print::toQFontPoints(f.font())) << step;
    for (ui::Control* c : f.descendants()) {
      if (c->kind() == ui::Kind::Menu || c->kind() == ui::Kind::Timer) continue;
      EXPECT_EQ(ui::qt::widgetOf(*c)->font(), print::toQFontPoints(c->font())) << step << ": " << c->fullName();
    }
  };
  expectModelFonts("shown");
  f.setFontSize(14);
  f.setFontItalic(true);
  expectModelFonts("form's font changed");
  f.Frame1.setFontBold(true);
  expectModelFonts("frame's font changed");
  f.Option1.setFont(f.Frame1.font());
  f.Frame1.setFontBold(false);
  expectModelFonts("frame's font changed back");
}

TEST_F(QtUi, AGridOfTwoHundredThousandRowsScrollsToItsLastRow) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  ui::Grid& g = f.Grid1;
  constexpr int kRows = 200002;
  g.setCols(13);
  g.setRows(kRows);
  for (int r = 1; r < kRows; ++r) g.setCells(r, 1, {"строка " + std::to_string(r), "x"});
  ui::qt::flush();
  auto* view = widget<QTableView>(g);
  ASSERT_EQ(view->model()->rowCount(), kRows - 1);  // row 0 is the header
  g.setTopRow(g.maxTopRow());
  ui::qt::flush();
  QCoreApplication::processEvents();
  const QModelIndex last = view->model()->index(kRows - 2, 1);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last))) << "the last row is in sight";
  EXPECT_EQ(view->rowAt(0), g.maxTopRow() - 1);
  EXPECT_EQ(last.data().toString(), QStringLiteral("строка 200001"));
  g.removeRow(kRows - 1);
  g.removeRow(1);
  ui::qt::flush();
  EXPECT_EQ(view->model()->rowCount(), kRows - 3);
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("строка 2"));
  EXPECT_EQ(view->model()->index(kRows - 4, 1).data().toString(), QStringLiteral("строка 200000"));
}

// The cells of a grid's view as they are on screen once pending events have run.
QImage cellsOf(QTableView* view) {
  QCoreApplication::processEvents();
  return view->viewport()->grab().toImage();
}

// What `shot` takes of `w` drawn by the toolkit's base style alone (the backend's own
// style put back after): the standard drawing a picture of the window is compared with.
QImage drawnByTheBaseStyle(QWidget* w, const std::function<QImage()>& shot) {
  QStyle* own = w->style();
  auto* proxy = qobject_cast<QProxyStyle*>(own);
  std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy ? proxy->baseStyle()->name() : own->name()));
  w->setStyle(plain.get());
  const QImage img = shot();
  w->setStyle(own);
  return img;
}

// The backend draws a cell's text its own quicker way; a grid looks as the toolkit's
// standard drawing shows it: texts that fit whole in their place (left, right, centred,
// on two lines, a fixed cell, the selected and the current cell), a text wider than its
// cell elided, and a text changed in a cell drawn anew.
TEST_F(QtUi, GridCellsLookAsTheStandardDrawingShowsThem) {
  auto& f = ui::form<ProbeForm>();
  ui::Grid& g = f.Grid1;
  g.setCols(4);
  g.setRows(6);
  g.setFixedCols(1);
  g.setColWidth(1, 1800);
  g.setColWidth(2, 1000);
  g.setColWidth(3, 900);
  g.setColAlignment(2, ui::Align::Right);
  g.setColAlignment(3, ui::Align::Centre);
  g.setRowHeight(3, 600);
  g.setCells(0, 1, {"Наименование", "Сумма", "Код"});
  g.setCells(1, 0, {"1", "Красное сухое", "1 234,50", "17"});
  g.setCells(2, 0, {"2", "Очень длинное наименование товара, которое не входит", "999 999 999,99", "х"});
  g.setCells(3, 0, {"3", "Две строки\r\nв ячейке", "0,00", ""});
  g.setCells(4, 0, {"4", "", "5", "ёЁ"});
  g.setCell(5, 1, "Первая");
  g.setSelection(4, 1, 4, 2);
  g.setRow(1);
  g.setCol(1);
  f.show();
  g.setFocus();
  ui::qt::flush();
  QCoreApplication::processEvents();
  auto* view = widget<QTableView>(g);
  ASSERT_NE(view, nullptr);
  const auto cells = [view] { return cellsOf(view); };
  // The same grid drawn by the base style alone.
  const auto standard = [view, &cells] { return drawnByTheBaseStyle(view, cells); };
  const QImage shown = cells();
  const QImage expected = standard();
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_TRUE(shown == expected);
  g.setCell(5, 1, "Вторая");
  ui::qt::flush();
  const QImage changed = cells();
  EXPECT_FALSE(changed == shown) << "the new text is drawn";
  EXPECT_TRUE(changed == standard());
}

// A cell's text drawn again comes from the pixels it gave before only where they are
// the same: the grid drawn again and again as filled, in another ink, on another back,
// and with its texts moved to other cells look as the toolkit's standard drawing shows them.
TEST_F(QtUi, GridCellsDrawnAgainLookAsTheStandardDrawingShowsThem) {
  auto& f = ui::form<ProbeForm>();
  ui::Grid& g = f.Grid1;
  g.setCols(3);
  g.setRows(5);
  g.setFixedRows(1);
  g.setColWidth(0, 1500);
  g.setColWidth(1, 1300);
  g.setColWidth(2, 1300);
  g.setColAlignment(1, ui::Align::Right);
  g.setColAlignment(2, ui::Align::Centre);
  g.setCells(0, 0, {"Счет", "Дебет", "Кредит"});
  g.setCells(1, 0, {"(50) Касса", "1 117 676.2985", "X         "});
  g.setCells(2, 0, {"(51) Расчетный счет", "0.00", "62 809.9343"});
  g.setCells(3, 0, {"ИТОГО", "62 809.9343", "0.00"});
  g.setRowHeight(3, 450);
  f.show();
  ui::qt::flush();
  QCoreApplication::processEvents();
  auto* view = widget<QTableView>(g);
  ASSERT_NE(view, nullptr);
  const auto cells = [view] { return cellsOf(view); };
  const auto standard = [view, &cells] { return drawnByTheBaseStyle(view, cells); };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"as filled", [] {}},
      {"another ink", [&g] { g.setForeColor(ui::rgb(0, 0, 255)); }},
      {"another back", [&g] { g.setBackColor(ui::rgb(255, 255, 192)); }},
      {"texts moved", [&g] {
         g.setCells(1, 0, {"0.00", "(50) Касса", "62 809.9343"});
         g.setCells(3, 0, {"X         ", "1 117 676.2985", "ИТОГО"});
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    ui::qt::flush();
    // Drawn for the first time, again (the pixels kept) and once more (copied from them).
    for (int drawing = 1; drawing <= 3; ++drawing) {
      SCOPED_TRACE(drawing);
      const QImage shown = cells();
      EXPECT_TRUE(shown == standard());
    }
  }
}

// The backend fills the lines between a grid's cells its own quicker way; they lie where
// the toolkit's table view strokes them, in its colour: with and without the header row,
// a hidden column, rows of other heights, the current cell and a selection, scrolled
// down and right, drawn whole and a piece at a time.
TEST_F(QtUi, GridLinesLieWhereTheStandardDrawingPutsThem) {
  auto& f = ui::form<ProbeForm>();
  ui::Grid& g = f.Grid1;
  g.setCols(6);
  g.setRows(30);
  g.setFixedRows(1);
  g.setColWidth(0, 1200);
  g.setColWidth(2, 0);  // hidden
  g.setColWidth(3, 700);
  g.setColWidth(4, 1600);
  g.setColAlignment(4, ui::Align::Right);
  g.setRowHeight(2, 450);
  g.setRowHeight(5, 120);
  g.setCells(0, 0, {"Счет", "Дебет", "", "Кредит", "Сальдо"});
  for (int r = 1; r < 30; ++r) g.setCells(r, 0, {std::to_string(r), "1 234.50", "скрыт", "X", "-98 765.4321"});
  g.setSelection(3, 1, 4, 3);
  g.setRow(3);
  g.setCol(4);
  f.show();
  g.setFocus();
  ui::qt::flush();
  QCoreApplication::processEvents();
  auto* view = widget<QTableView>(g);
  ASSERT_NE(view, nullptr);
  const auto drawn = [view](const QRegion& piece) {
    QImage img(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    view->viewport()->render(&img, QPoint(), piece);
    return img;
  };
  // The same piece with the lines stroked by the table view itself.
  const auto standard = [view, &drawn](const QRegion& piece) {
    const Qt::PenStyle own = view->gridStyle();
    view->setGridStyle(Qt::SolidLine);
    const QImage img = drawn(piece);
    view->setGridStyle(own);
    return img;
  };
  const auto same = [&] {
    QCoreApplication::processEvents();
    const QRect all = view->viewport()->rect();
    for (const QRegion& piece : {QRegion(all), QRegion(QRect(30, 25, 140, 50)), QRegion(QRect(0, 0, 60, 200)),
                                 QRegion(QRect(10, 10, 40, 40)) + QRegion(QRect(120, 90, 200, 30))}) {
      SCOPED_TRACE(piece.boundingRect().x());
      EXPECT_TRUE(drawn(piece) == standard(piece));
    }
  };
  {
    SCOPED_TRACE("top left");
    same();
    const QImage lines = drawn(view->viewport()->rect());
    EXPECT_NE(lines.pixel(view->columnWidth(0) - 1, 2), lines.pixel(view->columnWidth(0) - 3, 2)) << "a line is drawn";
  }
  g.setTopRow(12);
  ui::qt::flush();
  view->horizontalScrollBar()->setValue(25);
  {
    SCOPED_TRACE("scrolled");
    same();
  }
  g.setFixedRows(0);
  ui::qt::flush();
  {
    SCOPED_TRACE("no header row");
    same();
  }
}

// Buttons and a combo box inside a frame, and a button of a colour of its own.
class FacesForm : public ui::Form {
 public:
  ui::Frame Frame1{*this, "Frame1"};
  ui::Button Command1{Frame1, "Command1"};
  ui::ComboBox Combo1{Frame1, "Combo1"};
  ui::Button Command2{*this, "Command2"};
  ui::Button Command3{*this, "Command3"};

  FacesForm() : ui::Form("FacesForm") {
    setCaption("Лица");
    setClientSize(6000, 2400);
    Frame1.move(120, 120, 3000, 1500);
    Frame1.setCaption("Рамка");
    Command1.move(120, 300, 1500, 375);
    Command1.setCaption("Записать");
    Combo1.move(120, 840, 2400, 315);
    Combo1.setStyle(ui::ComboBox::Style::DropDownList);
    Combo1.addItem("Первая");
    Combo1.setListIndex(0);
    Command2.move(3300, 300, 1500, 375);
    Command2.setCaption("Записать");
    Command3.move(3300, 840, 1500, 375);
    Command3.setCaption("Записать");
    Command3.setBackColor(0xC8C8FF);  // a pink face
  }
};

// The faces the style keeps for controls of the same colours: the buttons and the combo
// box of a window opened again, inside a frame or not, look as the toolkit's standard
// drawing shows them, and a button of a colour of its own keeps its colour.
TEST_F(QtUi, ButtonAndComboFacesLookAsTheStandardDrawingShowsThem) {
  const auto shot = [](QWidget* w) {
    QCoreApplication::processEvents();
    return w->grab().toImage();
  };
  // The same control drawn by the base style alone.
  const auto standard = [&shot](QWidget* w) { return drawnByTheBaseStyle(w, [&] { return shot(w); }); };
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    auto& f = ui::form<FacesForm>();
    f.show();
    ui::qt::flush();
    QCoreApplication::processEvents();
    QImage faces[3];
    int i = 0;
    for (const ui::Control* c : {static_cast<const ui::Control*>(&f.Command1), static_cast<const ui::Control*>(&f.Combo1),
                                 static_cast<const ui::Control*>(&f.Command3)}) {
      QWidget* w = ui::qt::widgetOf(*c);
      ASSERT_NE(w, nullptr);
      faces[i] = shot(w);
      EXPECT_TRUE(faces[i] == standard(w)) << c->name();
      ++i;
    }
    EXPECT_TRUE(shot(ui::qt::widgetOf(f.Command2)) == standard(ui::qt::widgetOf(f.Command2)));
    EXPECT_FALSE(faces[2] == faces[0]) << "the pink button keeps its colour";
    ui::unload<FacesForm>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(QtUi, TwipsConvertWithOneFactorOfTheScreen) {
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
  EXPECT_DOUBLE_EQ(ui::qt::pixelsPerTwip(), dpi / 1440.0);
  EXPECT_EQ(ui::qt::toPixels(1440), static_cast<int>(std::lround(dpi)));
  EXPECT_EQ(ui::qt::toTwips(ui::qt::toPixels(4800)), 4800);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(ui::app().screenWidth(), ui::qt::toTwips(screen.width()));
}

TEST(QtKeys, StrokesTranslateToTheWorkstationsCodes) {
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    int code, shift;
    char32_t ch;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 'A', 0, U'a'},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 'A', ui::ShiftMask::Shift, U'A'},
      {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), 'C', ui::ShiftMask::Ctrl, 0},
      {Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), '5', 0, U'5'},
      {Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","), 188, 0, U','},
      {0x416, Qt::NoModifier, QStringLiteral("ж"), 186, 0, U'ж'},  // the ";" key of the Russian layout
      {0x419, Qt::ShiftModifier, QStringLiteral("Й"), 'Q', ui::ShiftMask::Shift, U'Й'},
      {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), ui::Key::Enter, 0, U'\r'},
      {Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"), ui::Key::Enter, 0, U'\r'},
      {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), ui::Key::Escape, 0, 27},
      {Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)), ui::Key::Back, 0, 8},
      {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), ui::Key::Tab, 0, 0},
      {Qt::Key_Backtab, Qt::ShiftModifier, QString(), ui::Key::Tab, ui::ShiftMask::Shift, 0},
      {Qt::Key_F3, Qt::NoModifier, QString(), ui::Key::F3, 0, 0},
      {Qt::Key_Delete, Qt::NoModifier, QString(), ui::Key::Delete, 0, 0},
      {Qt::Key_Down, Qt::AltModifier, QString(), ui::Key::Down, ui::ShiftMask::Alt, 0},
      {Qt::Key_PageDown, Qt::NoModifier, QString(), ui::Key::PageDown, 0, 0},
  };
  for (const Case& c : cases) {
    const ui::qt::KeyStroke k = ui::qt::translateKey(c.qtKey, c.mods, c.text);
    EXPECT_EQ(k.keyCode, c.code) << c.text.toStdString() << " key " << c.qtKey;
    EXPECT_EQ(k.shift, c.shift) << c.qtKey;
    EXPECT_EQ(k.ch, c.ch) << c.qtKey;
  }
}

// ---- boxes, menus, modal loops ----

// A long piece of work that lets the window live (DoEvents turn after turn): the calls
// the program hands over run at the very next turn, also right after a turn that took
// the user's input; a click the user makes meanwhile is taken while the work goes on.
TEST_F(QtUi, ALongPieceOfWorkTakesHandedOverCallsAndTheUsersClickAsItGoes) {
  auto& f = ui::form<PanelsForm>();
  f.show();
  ui::qt::flush();
  QWidget* window = ui::qt::widgetOf(f);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  int ran = 0;
  for (int turn = 1; turn <= 3; ++turn) {
    QMetaObject::invokeMethod(qApp, [&ran] { ++ran; }, Qt::QueuedConnection);
    ui::app().doEvents();
    EXPECT_EQ(ran, turn);
  }
  bool clicked = false;
  f.cmdShow.Click = [&clicked] { clicked = true; };
  QTimer::singleShot(20, qApp, [&f] { QtDriver().click(f.cmdShow); });
  QElapsedTimer work;
  work.start();
  while (!clicked && work.elapsed() < 5000) ui::app().doEvents();
  EXPECT_TRUE(clicked);
  EXPECT_LT(work.elapsed(), 1000);
}

TEST_F(QtUi, MessageBoxesHaveRussianButtonsAndReturnTheChosenOne) {
  struct Case {
    ui::Buttons buttons;
    ui::Icon icon;
    QStringList texts;
    QString press;
    ui::MsgResult answer;
    QMessageBox::Icon qtIcon;
  } cases[] = {
      {ui::Buttons::Ok, ui::Icon::Info, {"ОК"}, "ОК", ui::MsgResult::Ok, QMessageBox::Information},
      {ui::Buttons::OkCancel, ui::Icon::Warning, {"ОК", "Отмена"}, "Отмена", ui::MsgResult::Cancel,
       QMessageBox::Warning},
      {ui::Buttons::YesNo, ui::Icon::Question, {"Да", "Нет"}, "Нет", ui::MsgResult::No, QMessageBox::Question},
      {ui::Buttons::YesNoCancel, ui::Icon::Error, {"Да", "Нет", "Отмена"}, "Да", ui::MsgResult::Yes,
       QMessageBox::Critical},
      {ui::Buttons::RetryCancel, ui::Icon::None, {"Повтор", "Отмена"}, "Повтор", ui::MsgResult::Retry,
       QMessageBox::NoIcon},
  };
  for (const Case& c : cases) {
    QStringList seen;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    soon([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text();
      title = box->windowTitle();
      icon = box->icon();
      QAbstractButton* press = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        seen << b->text();
        if (b->text() == c.press) press = b;
      }
      ASSERT_NE(press, nullptr);
      press->click();
    });
    ui::app().setTitle("Ванторел");
    EXPECT_EQ(ui::msgBox("Строка 1\rСтрока 2", c.buttons, c.icon), c.answer);
    seen.sort();
    QStringList want = c.texts;
    want.sort();
    EXPECT_EQ(seen, want);
    EXPECT_EQ(text, QStringLiteral("Строка 1\nСтрока 2"));
    EXPECT_EQ(title, QStringLiteral("Ванторел"));  // no title of its own: the program's
    EXPECT_EQ(icon, c.qtIcon);
  }
}

// A message box is as wide as its longest line: no line is cut at the box's edge, and
// its focused button shows its focus.
TEST_F(QtUi, AMessageBoxIsAsWideAsItsLongestLine) {
  const std::string question =
      "         Закончить прием?\rДа - принять товар на склад\rНет - сохранить накладую для окончания в другой "
      "раз\rОтмена - продолжить прием";
  struct Case {
    const char* what;
    std::string text;
    ui::Icon icon;
  } cases[] = {
      {"the receipt's question", question, ui::Icon::Question},
      {"one long sentence", "Ошибка записи в базу данных! Изменения не сохранены. Не удается записать файл "
                            "Sklad4.dat: на диске нет места.", ui::Icon::Error},
      {"a short line", "Готово", ui::Icon::Info},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool checked = false;
    soon([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      QApplication::processEvents();
      const QFontMetrics fm(label->font());
      const QRect room = label->contentsRect();
      const QRect inBox(label->mapTo(box, room.topLeft()), room.size());
      EXPECT_TRUE(box->rect().contains(inBox)) << "label outside the box";
      const QStringList lines = box->text().split(QLatin1Char('\n'));
      // Each line is shown whole on one line of the label (a long sentence may wrap at
      // its blanks, but no word is cut).
      int rows = 0;
      for (const QString& line : lines) {
        const int need = fm.horizontalAdvance(line);
        rows += need <= room.width() ? 1 : (need + room.width() - 1) / room.width();
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
          EXPECT_LE(fm.horizontalAdvance(word), room.width()) << word.toStdString();
      }
      EXPECT_GE(room.height(), rows * fm.lineSpacing() - fm.leading()) << "lines cut at the bottom";
      if (c.text == question) {
        for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), room.width()) << line.toStdString();
      }
      // The focused button shows its focus.
      EXPECT_TRUE(box->testAttribute(Qt::WA_KeyboardFocusChange));
      checked = true;
      box->buttons().front()->click();
    });
    ui::msgBox(c.text, ui::Buttons::YesNoCancel, c.icon, "Прием товаров");
    EXPECT_TRUE(checked);
  }
}

TEST_F(QtUi, InputBoxReturnsTheReplyOrNothingWhenCancelled) {
  soon([] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->textValue(), QStringLiteral("шт"));
    dlg->setTextValue(QStringLiteral("кг"));
    dlg->accept();
  });
  EXPECT_EQ(ui::inputBox("Единица:", "Ввод", "шт"), std::optional<std::string>("кг"));
  soon([] { qobject_cast<QInputDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_EQ(ui::inputBox("Единица:", "Ввод", "шт"), std::nullopt);
}

// A message box and an input box belong to the window in front (the document window,
// not the main one): the window system is told so, which keeps them in front of it alone,
// and each stands in the middle of that window wherever the window stands.
TEST_F(QtUi, BoxesStandCentredOnTheWindowTheyBelongTo) {
  auto& main = ui::form<DemoForm>();
  main.move(0, 0, 9000, 6000);
  main.show();
  auto& doc = ui::form<ProbeForm>();
  struct Case {
    const char* what;
    ui::Twips left, top;
    bool input;
  } cases[] = {
      {"a message box over a window moved right and down", 4500, 3000, false},
      {"an input box over the same window", 4500, 3000, true},
      {"a message box over a window at the screen's corner", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.move(c.left, c.top, 6000, 4500);
    doc.show();
    QWidget* owner = ui::qt::widgetOf(doc);
    ASSERT_NE(owner, nullptr);
    owner->activateWindow();  // the user works in it
    EXPECT_TRUE(QTest::qWaitForWindowActive(owner));
    ui::input::activate(doc);
    QApplication::processEvents();
    bool seen = false;
    soon([&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QApplication::processEvents();
      seen = true;
      ASSERT_NE(box->windowHandle(), nullptr);
      EXPECT_EQ(box->windowHandle()->transientParent(), owner->windowHandle());
      EXPECT_FALSE(box->windowFlags() & Qt::FramelessWindowHint);
      EXPECT_TRUE(box->windowFlags() & Qt::WindowTitleHint || (box->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog);
      const QPoint off = box->frameGeometry().center() - owner->frameGeometry().center();
      if (c.left > 0) {
        EXPECT_LE(std::abs(off.x()), 1) << "box centre x " << box->frameGeometry().center().x();
        EXPECT_LE(std::abs(off.y()), 1) << "box centre y " << box->frameGeometry().center().y();
      } else {
        // At the corner the box stays on the screen, as near the middle as it can.
        EXPECT_GE(box->frameGeometry().left(), 0);
        EXPECT_GE(box->frameGeometry().top(), 0);
      }
      if (auto* dlg = qobject_cast<QDialog*>(box)) dlg->reject();
    });
    if (c.input)
      ui::inputBox("Количество:", "Ввод", "1");
    else
      ui::msgBox("Сумма 100.00\rЗаписать приход?", ui::Buttons::OkCancel, ui::Icon::Question, "Расчеты с поставщиком");
    EXPECT_TRUE(seen);
  }
}

// A warning with a line wider than the window it is shown over (a damaged record's file
// named by its path) is broken to stand over that window: at its blanks, a path with
// none after a '/', a run with neither wherever it must. The box is no wider than its
// window, stands in its middle, and shows the whole text with nothing cut.
TEST_F(QtUi, AWarningWiderThanItsWindowIsBrokenToStandOverIt) {
  const QString path = QStringLiteral(
      "/home/firma/baza_osnovnaya/arhiv_2024_goda/zakazy_klientov_i_postavshikov/kopiya_ot_15_01_2024/ZakazKli.Sha");
  // A path whose every folder begins with a digit: no line may end at its '/'s.
  QString dated;
  for (int day = 10; day < 22; ++day) dated += QStringLiteral("/2024-01-%1_0001").arg(day);
  struct Case {
    const char* what;
    QString text;
    bool pathAlone;  // the whole text is one run: every piece but the last ends at a '/'
  } cases[] = {
      {"a damaged record named with its path",
       QStringLiteral("Не удается вычислить числа записи файла /home/firma/Базы/Основная база/ZakazKli.Sha: заказ № 3 — "
                      "они выходят за допустимые пределы, запись повреждена. Заказ показан, но не вошел в сумму "
                      "заказов."),
       false},
      {"a path without a blank in a sentence", QStringLiteral("Не удается прочитать файл ") + path + QStringLiteral("."),
       false},
      {"a path alone", dated, true},
      {"a path of letters alone", path, false},
      {"a run with no '/'", QString(160, QLatin1Char('7')), false},
  };
  auto& main = ui::form<DemoForm>();
  main.move(0, 0, 9000, 6000);
  main.show();
  auto& doc = ui::form<ProbeForm>();
  doc.move(4500, 3000, 6000, 4500);
  doc.show();
  QWidget* owner = ui::qt::widgetOf(doc);
  ASSERT_NE(owner, nullptr);
  owner->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(owner));
  ui::input::activate(doc);
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool seen = false;
    soon([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QApplication::processEvents();
      seen = true;
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      const QFontMetrics fm(label->font());
      // The text is wider than the window: the box is broken down to its width.
      EXPECT_GT(fm.horizontalAdvance(c.text), owner->frameGeometry().width());
      EXPECT_LE(box->frameGeometry().width(), owner->frameGeometry().width());
      const QPoint off = box->frameGeometry().center() - owner->frameGeometry().center();
      EXPECT_LE(std::abs(off.x()), 1) << "box centre x " << box->frameGeometry().center().x();
      EXPECT_LE(std::abs(off.y()), 1) << "box centre y " << box->frameGeometry().center().y();
      // The whole text, the breaks put into it aside.
      EXPECT_EQ(QString(box->text()).remove(QLatin1Char('\n')), c.text);
      // No piece between two places a line may end is wider than the label, and the
      // label is as high as its lines.
      const int room = label->contentsRect().width();
      const QStringList lines = box->text().split(QLatin1Char('\n'));
      for (const QString& line : lines) {
        QTextBoundaryFinder ends(QTextBoundaryFinder::Line, line);
        for (qsizetype from = 0, to = ends.toNextBoundary(); to != -1; from = to, to = ends.toNextBoundary()) {
          const QString piece = line.mid(from, to - from).trimmed();
          EXPECT_LE(fm.horizontalAdvance(piece), room) << piece.toStdString();
        }
      }
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut at the bottom";
      EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
      if (c.pathAlone) {
        EXPECT_GT(lines.size(), 1);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
          EXPECT_TRUE(lines[i].endsWith(QLatin1Char('/'))) << lines[i].toStdString();
      }
      box->reject();
    });
    ui::msgBox(c.text.toStdString(), ui::Buttons::Ok, ui::Icon::Warning, "Заказы");
    EXPECT_TRUE(seen);
  }
}

// The program's main window: the strip with the toolbar over which the document windows
// open, each a window of its own.
class MainStrip : public ui::MdiForm {
 public:
  MainStrip() : ui::MdiForm("MainStrip") {
    setCaption("Главное окно");
    setClientSize(9000, 600);
  }
};

// A document window (a client return, an order, the goods catalogue).
class DocWindow : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  DocWindow() : ui::Form("DocWindow") {
    setCaption("Документ");
    move(600, 1200, 9000, 6000);
    Text1.move(120, 120, 2000, 315);
  }
};

// A dialog out of the taskbar (the input dialog, the goods card).
class DialogWindow : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  DialogWindow() : ui::Form("DialogWindow") {
    setCaption("Ввод");
    setBorder(ui::Border::FixedDialog);
    setControlBox(false);
    setShowInTaskbar(false);
    setClientSize(5000, 2000);
    Text1.move(120, 120, 2000, 315);
  }
};

// Counts how often a window is raised or lowered.
class Restacks : public QObject {
 public:
  explicit Restacks(QWidget* w) : w_(w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::ZOrderChange) ++count;
    return false;
  }

 private:
  QWidget* w_;
};

// A dialog belongs to the window it is opened from, and a box shown over the dialog to
// the dialog: the window system is told so, which keeps each in front of its own window
// and leaves the main window behind the document window the user works in. Owned by the
// main window, a dialog brought the main window up over that document window.
TEST_F(QtUi, DialogsAndTheirBoxesBelongToTheWindowTheyAreOpenedFrom) {
  struct Case {
    const char* what;
    bool modal;      // the document window is shown modal (else it is the active window)
    bool maximized;  // and maximized
    bool box;        // a message box is shown over the dialog
  } cases[] = {
      {"the input dialog over a maximized modal window (a return's quantity)", true, true, false},
      {"the input dialog over a modal window (an order's prepayment)", true, false, false},
      {"the input dialog over a modeless window", false, false, false},
      {"a message box over a card opened from a modal window (a composite item)", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& main = ui::form<MainStrip>();
    main.show();
    QApplication::processEvents();
    Restacks mainRestacks(ui::qt::widgetOf(main));
    auto& doc = ui::form<DocWindow>();
    doc.setWindowState(c.maximized ? ui::WindowState::Maximized : ui::WindowState::Normal);
    auto& dlg = ui::form<DialogWindow>();
    QWindow *docWindow = nullptr, *dialogOwner = nullptr, *dialogWindow = nullptr, *boxOwner = nullptr;
    const auto work = [&] {
      docWindow = ui::qt::widgetOf(doc)->windowHandle();
      soon([&] {
        QWidget* w = ui::qt::widgetOf(dlg);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->windowHandle(), nullptr);
        dialogWindow = w->windowHandle();
        dialogOwner = dialogWindow->transientParent();
        if (c.box) {
          soon([&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            boxOwner = box->windowHandle()->transientParent();
            if (auto* b = qobject_cast<QDialog*>(box)) b->reject();
          });
          ui::msgBox("Добавлять ингредиенты можно будет только после ввода(записи) товара при его редактировании!",
                     ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
        }
        dlg.hide();
      });
      dlg.showModal();
      QApplication::processEvents();
      EXPECT_EQ(ui::app().activeForm(), &doc);  // the document window is the user's again
      EXPECT_EQ(mainRestacks.count, 0);         // and the main window stayed behind it
    };
    if (c.modal) {
      soon([&] {
        work();
        doc.hide();
      });
      doc.showModal();
    } else {
      doc.show();
      ui::input::activate(doc);
      QApplication::processEvents();
      work();
    }
    ASSERT_NE(docWindow, nullptr);
    EXPECT_EQ(dialogOwner, docWindow);
    if (c.box) {
      EXPECT_EQ(boxOwner, dialogWindow);
    }
    ui::unload<DialogWindow>();
    ui::unload<DocWindow>();
    ui::unload<MainStrip>();
  }
}

// A window that sets no place of its own, or that puts itself in the middle of the
// screen, opens in the middle of the window it is opened from, wherever that one was
// moved; one that sets a place of its own opens there.
TEST_F(QtUi, AWindowWithNoPlaceOfItsOwnOpensOverTheWindowItIsOpenedFrom) {
  struct Case {
    const char* what;
    std::function<void(ui::Form&)> place;  // what the window does with its place as it loads
    bool over;
  } cases[] = {
      {"no place of its own (the model's corner)", [](ui::Form&) {}, true},
      {"in the middle of the screen", [](ui::Form& f) { f.centre(); }, true},
      {"a place of its own", [](ui::Form& f) { f.move(1500, 1200); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& main = ui::form<DemoForm>();
    main.move(3000, 2250, 9000, 6000);
    main.show();
    ui::input::activate(main);
    QApplication::processEvents();
    auto& doc = ui::form<ProbeForm>();
    c.place(doc);
    doc.show();
    QApplication::processEvents();
    QWidget* owner = ui::qt::widgetOf(main);
    QWidget* w = ui::qt::widgetOf(doc);
    ASSERT_NE(w, nullptr);
    const QPoint off = w->frameGeometry().center() - owner->frameGeometry().center();
    if (c.over) {
      // In the middle, to the rounding of its place in twips.
      EXPECT_LE(std::abs(off.x()), 2);
      EXPECT_LE(std::abs(off.y()), 2);
    } else {
      EXPECT_EQ(w->pos(), QPoint(ui::qt::toPixels(1500), ui::qt::toPixels(1200)));
    }
    EXPECT_EQ(ui::qt::toPixels(doc.left()), w->x());  // the model knows where it stands
    EXPECT_EQ(ui::qt::toPixels(doc.top()), w->y());
    ui::unload<ProbeForm>();
    ui::unload<DemoForm>();
  }
}

TEST_F(QtUi, PopupMenuRunsTheChosenItemsClickBeforeReturning) {
  auto& f = ui::form<DemoForm>();
  f.show();
  std::vector<std::string> clicks;
  f.mnuPopB.Click = [&] { clicks.push_back("B"); };
  f.mnuPopA.Click = [&] { clicks.push_back("A"); };
  soon([] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(menu, &e);
    }
  });
  f.popupMenu(f.mnuPop, 100, 100);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
  soon([] { QApplication::activePopupWidget()->close(); });
  f.popupMenu(f.mnuPop);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(QtUi, TimerKeepsTickingWhileAModalWindowIsUp) {
  auto& f = ui::form<DemoForm>();
  int ticks = 0;
  f.Timer1.setInterval(20);
  f.Timer1.Tick = [&] { ++ticks; };
  f.show();
  int ticksWhenAnswered = -1;
  // The dialog is answered once the clock has ticked a few times under it (or after ten
  // seconds, when it does not tick): a loaded machine may need longer than the ticks.
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
    if (ticks < 3 && waited.elapsed() < 10000) return;
    poll.stop();
    ticksWhenAnswered = ticks;
    QtDriver().key(ui::form<FrmWwod1>().Text1, ui::Key::Enter);
  });
  poll.start(10);
  EXPECT_EQ(WwodText("Ввод", "Сколько?", "3", 1, 0), "3");
  EXPECT_GE(ticksWhenAnswered, 3);
}

TEST_F(QtUi, ProgramEndUnwindsNestedModalLoopsWithoutUnloadEvents) {
  auto& f = ui::form<DemoForm>();
  int unloads = 0;
  bool boxUp = false;
  f.Unload = [&](bool&) { ++unloads; };
  // A modal window, a message box over it, and the clock ends the program meanwhile.
  f.Command1.Click = [&] {
    boxUp = true;
    ui::msgBox("Вложенное окно", ui::Buttons::Ok);
    ADD_FAILURE() << "the message box returned";
  };
  f.Timer1.setInterval(20);
  f.Timer1.Tick = [&] {
    if (boxUp) ui::app().end();
  };
  soon([&] { QtDriver().click(f.Command1); });
  EXPECT_THROW(f.showModal(), ui::ProgramEnd);
  EXPECT_TRUE(boxUp);
  EXPECT_EQ(unloads, 0);
  EXPECT_EQ(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);  // the box is gone
}

TEST_F(QtUi, AnErrorNoHandlerCaughtIsShownAndTheProgramGoesOn) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  f.Command1.Click = [] { throw ui::UiError(ui::Err::InvalidIndex, "List1"); };
  QString shown;
  soon([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->buttons().front()->click();
  });
  QtDriver().click(f.Command1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Ошибка 381"))) << shown.toStdString();
  EXPECT_TRUE(f.isLoaded());
  f.Text1.setText("дальше");
  EXPECT_EQ(widget<QLineEdit>(f.Text1)->text(), QStringLiteral("дальше"));
}

TEST_F(QtUi, CloseBoxAsksTheFormAndTheWindowGoesOnlyWhenItUnloads) {
  auto& f = ui::form<ProbeForm>();
  f.show();
  bool refuse = true;
  std::vector<int> reasons;
  f.QueryUnload = [&](bool& cancel, ui::CloseReason r) {
    reasons.push_back(static_cast<int>(r));
    cancel = refuse;
  };
  QtDriver().closeBox(f);
  EXPECT_TRUE(f.isLoaded());
  EXPECT_TRUE(ui::qt::widgetOf(f)->isVisible());
  refuse = false;
  QPointer<QWidget> window = ui::qt::widgetOf(f);
  QtDriver().closeBox(f);  // the unloaded form is collected once the event is over
  EXPECT_FALSE(ui::isLoaded<ProbeForm>());
  EXPECT_EQ(reasons, (std::vector<int>{0, 0}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(QtUi, UserResizingTheWindowResizesTheForm) {
  auto& f = ui::form<DemoForm>();
  f.setBorder(ui::Border::Sizable);
  int resizes = 0;
  f.Resize = [&] { ++resizes; };
  f.show();
  const int before = resizes;
  QWidget* window = ui::qt::widgetOf(f);
  window->resize(window->width() + 60, window->height() + 30);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui::qt::toPixels(f.scaleWidth()), ui::qt::clientOf(f)->width());
  EXPECT_EQ(ui::qt::toPixels(f.scaleHeight()), ui::qt::clientOf(f)->height());
  EXPECT_EQ(resizes, before + 1);
}

}  // namespace
}  // namespace uiqt_test

// The warm-up: the work whose first doing would otherwise fall on the user's first
// opening of each window, done once in the program's idle time after its first window
// was painted, a step at a time between the user's events.
//
// What a fresh program pays at a window's first opening and not at its reopening:
// - the heap: every page the window's data and widgets take is new to the process, and
//   the system fills each with zeros at its first touch; a window reopened gets the
//   pages its last opening freed. The warm-up touches a heap of the size the busiest
//   windows take and keeps it: freed memory stays with the program up to that size.
// - the controls: the first widget of each kind builds its class's data, the style
//   polishes it and the code runs for the first time; the fonts of the windows are
//   looked up in the font database and their glyphs drawn once. The warm-up builds a
//   window with one control of each kind in each font the windows use and draws it off
//   screen (no window is mapped), then unloads it.
// - the picture readers: the first picture read loads the image format plugins.
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/print/font_metrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt/qt_ui.h"

namespace ui::qt {

namespace {

// The heap the busiest windows take at their first opening (a stock window over 20 000
// batches, a goods chooser over 30 000 goods), touched in steps of a few megabytes so
// that a click during the warm-up waits for one step at most.
constexpr std::size_t kHeapBytes = std::size_t{32} << 20;
constexpr std::size_t kHeapStep = std::size_t{4} << 20;

// Letters, digits and signs the windows show, in every font they use.
constexpr const char* kSample = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;-+=*/()%№\"'";

// The fonts of the windows: their three families, plain and bold, at the sizes they use.
std::vector<Font> windowFonts() {
  std::vector<Font> fonts;
  for (const char* name : {"MS Sans Serif", "Courier New", "Times New Roman"})
    for (double size : {8.25, 9.75})
      for (bool bold : {false, true}) {
        Font f;
        f.name = name;
        f.size = size;
        f.bold = bold;
        fonts.push_back(f);
      }
  return fonts;
}

// A window with one control of each kind, never shown.
class WarmUpForm : public Form {
 public:
  WarmUpForm() : Form("frmWarmUp") {
    setCaption(kSample);
    setClientSize(9000, 7000);
    menu.setCaption("Файл");
    item.setCaption("Открыть");
    frame.setCaption(kSample);
    frame.move(100, 100, 3000, 1500);
    panel.setCaption(kSample);
    panel.move(3200, 100, 3000, 1500);
    text.setText(kSample);
    text.move(100, 1700, 3000, 300);
    memo.setMultiLine(true);
    memo.setText(kSample);
    memo.move(3200, 1700, 3000, 900);
    button.setCaption(kSample);
    button.move(100, 2100, 1500, 400);
    check.setCaption(kSample);
    check.move(1700, 2100, 1400, 400);
    check.setValue(1);
    option.setCaption(kSample);
    option.move(100, 2600, 3000, 300);
    option.setValue(true);
    list.addItems(std::vector<std::string>{kSample, kSample, kSample});
    list.move(100, 3000, 3000, 900);
    list.setListIndex(0);
    combo.addItems(std::vector<std::string>{kSample, kSample});
    combo.move(3200, 2700, 3000, 300);
    combo.setListIndex(0);
    picture.move(6300, 100, 2500, 1500);
    picture.setBorderStyle(1);
    picture.canvas().print(kSample);
    line.setPoints(6300, 1700, 8800, 1700);
    shape.move(6300, 1800, 1000, 600);
    bar.move(7400, 1800, 1400, 250);
    spin.move(7400, 2100, 250, 400);
    grid.move(100, 4000, 8700, 2800);
    grid.setCols(4);
    grid.setRows(12);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.cols(); ++c) grid.setCell(r, c, kSample);
    // Each font once on a label of its own, the others' fonts on the controls.
    const std::vector<Font> fonts = windowFonts();
    labels.reserve(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      auto& l = labels.emplace_back(std::make_unique<Label>(*this, "lblFont", static_cast<int>(i)));
      l->setFont(fonts[i]);
      l->setCaption(kSample);
      l->move(6300, 2600 + static_cast<Twips>(i) * 110, 2600, 110);
    }
    list.setFont(fonts[4]);
    grid.setFont(fonts[4]);
    text.setFont(fonts[2]);
  }

  Menu menu{*this, "mnuFile"};
  Menu item{menu, "mnuOpen"};
  Frame frame{*this, "fraFrame"};
  Label label{frame, "lblLabel"};
  Panel panel{*this, "panPanel"};
  TextBox text{*this, "txtText"};
  TextBox memo{*this, "txtMemo"};
  Button button{*this, "cmdButton"};
  CheckBox check{*this, "chkCheck"};
  OptionButton option{*this, "optOption"};
  ListBox list{*this, "lstList"};
  ComboBox combo{*this, "cboCombo"};
  PictureBox picture{*this, "picPicture"};
  Line line{*this, "linLine"};
  Shape shape{*this, "shpShape"};
  ScrollBar bar{*this, "hsbBar"};
  SpinButton spin{*this, "spnSpin"};
  Grid grid{*this, "grdGrid"};
  std::vector<std::unique_ptr<Label>> labels;
};

// Draws a widget and every widget inside it into an image, as its first paint on the
// screen would (the screen's pixel format).
void drawOffScreen(QWidget& w) {
  QImage image(w.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  w.render(&image);
}

// The heap grown and every page of it touched; the blocks are freed at the end together,
// so the heap keeps them for the windows.
class HeapWarmUp {
 public:
  // Before the first step: freed memory stays with the program up to the warmed size
  // (and blocks of that size come from the heap instead of pages of their own).
  static void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapStep * 4));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapBytes + kHeapBytes / 2));
#endif
  }
  void step() {
    auto* b = static_cast<volatile char*>(std::malloc(kHeapStep));
    if (!b) return;
    for (std::size_t i = 0; i < kHeapStep; i += 4096) b[i] = 0;
    blocks_.push_back(const_cast<char*>(b));
  }
  void release() {
    for (void* b : blocks_) std::free(b);
    blocks_.clear();
  }

 private:
  std::vector<void*> blocks_;
};

// The controls and fonts of the windows built and drawn once.
void warmUpControls() {
  // The program's own text measures read their font files at their first use.
  const print::StandardMetrics& metrics = print::StandardMetrics::screen();
  for (const Font& f : windowFonts()) metrics.textWidth(f, kSample);
  WarmUpForm& f = form<WarmUpForm>();
  flush();
  if (QWidget* w = widgetOf(f)) drawOffScreen(*w);
  if (!f.isUnloaded()) f.unload();
  collectUnloadedForms();
  // The parts of the main window and its child windows, and a pop-up menu.
  QMdiArea area;
  area.resize(400, 300);
  QMdiSubWindow* sub = area.addSubWindow(new QWidget);
  sub->resize(200, 150);
  sub->show();
  drawOffScreen(area);
  QMenu menu;
  menu.addAction(QString::fromUtf8(kSample));
  drawOffScreen(menu);
  // Widgets that went with the window go now, not in the user's next event.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The image format plugins loaded: a reader asked about data no format knows asks each.
void warmUpPictureReaders() {
  QByteArray none(64, '\0');
  QBuffer buffer(&none);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  (void)reader.canRead();
}

// Runs the steps one per turn of the event loop once a window was painted.
class WarmUp : public QObject {
 public:
  WarmUp() {
    steps_.push_back([] { HeapWarmUp::keepFreedMemory(); });
    for (std::size_t i = 0; i < kHeapBytes / kHeapStep; ++i) steps_.push_back([this] { heap_.step(); });
    steps_.push_back([this] { heap_.release(); });
    steps_.push_back(warmUpPictureReaders);
    steps_.push_back(warmUpControls);
  }
  void start() { QCoreApplication::instance()->installEventFilter(this); }
  void runAll() {
    while (next_ < steps_.size()) steps_[next_++]();
  }
  bool done() const { return next_ >= steps_.size(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType() && !started_) {
      started_ = true;
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { step(); });
    }
    return false;
  }

 private:
  void step() {
    if (done()) return;
    // Nothing of the warm-up may cross the event loop, and nothing the user sees
    // depends on it: a step that fails ends the warm-up.
    try {
      steps_[next_++]();
    } catch (...) {
      next_ = steps_.size();
      heap_.release();
    }
    if (!done()) QTimer::singleShot(1, this, [this] { step(); });
  }

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  bool started_ = false;
  HeapWarmUp heap_;
};

// The warm-up of the application object in use (it goes with that object).
QPointer<WarmUp>& warmUpInstance() {
  static QPointer<WarmUp> w;
  return w;
}

WarmUp* makeWarmUp() {
  QPointer<WarmUp>& w = warmUpInstance();
  if (!w && QCoreApplication::instance()) {
    w = new WarmUp;
    w->setParent(QCoreApplication::instance());
  }
  return w;
}

}  // namespace

void warmUpAfterFirstPaint() {
  if (warmUpInstance()) return;
  if (WarmUp* w = makeWarmUp()) w->start();
}

void warmUpNow() {
  if (WarmUp* w = makeWarmUp()) w->runAll();
}

bool warmedUp() {
  const WarmUp* w = warmUpInstance();
  return w && w->done();
}

}  // namespace ui::qt

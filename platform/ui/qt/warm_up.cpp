// The warm-up: the work whose first doing would otherwise fall on the user's first
// opening of each window, done once in the program's idle time after its first window
// was painted, a step at a time between the user's events.
//
// What a fresh program pays at a window's first opening and not at its reopening:
// - the controls: the first widget of each kind builds its class's data, the style
//   polishes it and the code runs for the first time; the fonts of the windows are
//   looked up in the font database and their glyphs drawn once. The warm-up builds a
//   window with one control of every kind of the toolkit, its texts in each family of
//   the font table at the sizes the windows use, and draws it off screen (no window is
//   mapped), then unloads it.
// - the window titles: a window's width is made to hold its title, measured in the
//   title fonts (widthForTitle), whose faces and glyphs are read at their first use.
// - the pointers: the window system reads the hourglass and the arrow from the pointer
//   theme's files the first time a window shows them. They are set once on a window of
//   the system's that is never shown.
// - the picture readers: the first picture read loads the image format plugins.
// - the program's own steps (warmUpAlso), after these: what its first openings would
//   otherwise take, each a piece at a time.
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/print/font_metrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt/qt_ui.h"
#include "platform/ui/qt/units.h"

namespace ui::qt {

namespace {

// Letters, digits and signs the windows show, in every font they use.
constexpr const char* kSample = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;-+=*/()%№\"'";

// The fonts of the windows: each family of the font table, plain and bold, at the sizes
// the windows use.
Font windowFont(print::Family family, double size = 8.25, bool bold = false) {
  Font f;
  f.name = std::string(print::workstationName(family));
  f.size = size;
  f.bold = bold;
  return f;
}

std::vector<Font> windowFonts() {
  std::vector<Font> fonts;
  for (const print::Family family : print::kFamilies)
    for (double size : {8.25, 9.75})
      for (bool bold : {false, true}) fonts.push_back(windowFont(family, size, bold));
  return fonts;
}

// Adds one control of a kind to the warm-up window in the cell given, showing the sample
// text where it shows text (a text box both on one line and on many, a menu with an
// item). Every kind is named here: a kind the toolkit gains is one this switch does not
// handle, which the compiler tells.
void addControl(Kind kind, Form& form, Rect cell, std::vector<std::unique_ptr<Control>>& controls) {
  const std::string name = std::string("ctl") + toString(kind);
  auto add = [&](auto control) -> auto& {
    auto& c = *control;
    using Made = std::remove_reference_t<decltype(c)>;
    if constexpr (!std::is_same_v<Made, Menu> && !std::is_same_v<Made, Timer> && !std::is_same_v<Made, Line>)
      c.move(cell.left, cell.top, cell.width, cell.height);
    controls.push_back(std::move(control));
    return c;
  };
  switch (kind) {
    case Kind::Form:  // the window itself
      break;
    case Kind::Label:
      add(std::make_unique<Label>(form, name)).setCaption(kSample);
      break;
    case Kind::TextBox: {
      cell.height /= 2;
      auto& text = add(std::make_unique<TextBox>(form, name, 0));
      text.setText(kSample);
      text.setFont(windowFont(print::Family::Sans, 9.75));
      cell.top += cell.height;
      auto& memo = add(std::make_unique<TextBox>(form, name, 1));
      memo.setMultiLine(true);
      memo.setText(kSample);
      break;
    }
    case Kind::Button:
      add(std::make_unique<Button>(form, name)).setCaption(kSample);
      break;
    case Kind::CheckBox: {
      auto& c = add(std::make_unique<CheckBox>(form, name));
      c.setCaption(kSample);
      c.setValue(1);
      break;
    }
    case Kind::OptionButton: {
      auto& c = add(std::make_unique<OptionButton>(form, name));
      c.setCaption(kSample);
      c.setValue(true);
      break;
    }
    case Kind::Frame:
      add(std::make_unique<Frame>(form, name)).setCaption(kSample);
      break;
    case Kind::Panel:
      add(std::make_unique<Panel>(form, name)).setCaption(kSample);
      break;
    case Kind::PictureBox: {
      auto& c = add(std::make_unique<PictureBox>(form, name));
      c.setBorderStyle(1);
      c.canvas().print(kSample);
      break;
    }
    case Kind::Image:
      add(std::make_unique<Image>(form, name));
      break;
    case Kind::Line:
      add(std::make_unique<Line>(form, name)).setPoints(cell.left, cell.top, cell.left + cell.width, cell.top);
      break;
    case Kind::Shape:
      add(std::make_unique<Shape>(form, name));
      break;
    case Kind::ListBox: {
      auto& c = add(std::make_unique<ListBox>(form, name));
      c.setFont(windowFont(print::Family::Mono));
      c.addItems(std::vector<std::string>{kSample, kSample, kSample});
      c.setListIndex(0);
      break;
    }
    case Kind::ComboBox: {
      auto& c = add(std::make_unique<ComboBox>(form, name));
      c.addItems(std::vector<std::string>{kSample, kSample});
      c.setListIndex(0);
      break;
    }
    case Kind::ScrollBar:
      add(std::make_unique<ScrollBar>(form, name));
      break;
    case Kind::SpinButton:
      add(std::make_unique<SpinButton>(form, name));
      break;
    case Kind::Timer:  // no interval: it never ticks
      add(std::make_unique<Timer>(form, name));
      break;
    case Kind::DriveList:
      add(std::make_unique<DriveList>(form, name)).setDrives({kSample});
      break;
    case Kind::Grid: {
      auto& c = add(std::make_unique<Grid>(form, name));
      c.setFont(windowFont(print::Family::Mono));
      c.setCols(4);
      c.setRows(12);
      c.setFixedRows(1);
      c.setFixedCols(0);
      for (int r = 0; r < c.rows(); ++r)
        for (int k = 0; k < c.cols(); ++k) c.setCell(r, k, kSample);
      break;
    }
    case Kind::Menu: {
      auto& menu = add(std::make_unique<Menu>(form, name, "Файл"));
      add(std::make_unique<Menu>(menu, "mnuOpen", "Открыть"));
      break;
    }
  }
}

// A window with one control of every kind of the toolkit, never shown: each in a cell of
// its own, and below them a label in each font of the windows.
class WarmUpForm : public Form {
 public:
  WarmUpForm() : Form("frmWarmUp") {
    constexpr Twips kWidth = 3000, kHeight = 900, kGap = 100;
    setCaption(kSample);
    Twips bottom = 0;
    for (int k = 0; k < kKindCount; ++k) {
      const Rect cell{kGap + (k % 3) * (kWidth + kGap), kGap + (k / 3) * (kHeight + kGap), kWidth, kHeight};
      addControl(static_cast<Kind>(k), *this, cell, controls_);
      bottom = cell.top + kHeight;
    }
    const std::vector<Font> fonts = windowFonts();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      auto l = std::make_unique<Label>(*this, "lblFont", static_cast<int>(i));
      l->setFont(fonts[i]);
      l->setCaption(kSample);
      l->move(kGap, bottom + kGap + static_cast<Twips>(i) * 250, 3 * kWidth, 250);
      controls_.push_back(std::move(l));
    }
    setClientSize(3 * (kWidth + kGap) + kGap, bottom + kGap + static_cast<Twips>(fonts.size()) * 250 + kGap);
  }

 private:
  // Destroyed the last made first (a menu's item before the menu).
  struct Owned : std::vector<std::unique_ptr<Control>> {
    ~Owned() {
      while (!empty()) pop_back();
    }
  };
  Owned controls_;
};

// Draws a widget and every widget inside it into an image, as its first paint on the
// screen would (the screen's pixel format).
void drawOffScreen(QWidget& w) {
  QImage image(w.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  w.render(&image);
}

// The controls and fonts of the windows built and drawn once.
void warmUpControls() {
  // The program's own text measures read their font files at their first use.
  const print::StandardMetrics& metrics = print::StandardMetrics::screen();
  for (const Font& f : windowFonts()) metrics.textWidth(f, kSample);
  WarmUpForm& f = form<WarmUpForm>();
  flush();
  if (QWidget* w = widgetOf(f)) {
    drawOffScreen(*w);
    (void)detail::widthForTitle(*w, QString::fromUtf8(kSample), nullptr);
  }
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

// The pointers the program shows (Application::setMousePointer) read from their theme:
// set on a window of the system's that is made but never shown, then unmade.
void warmUpPointers() {
  QWindow w;
  w.create();
  for (const Qt::CursorShape shape : {Qt::WaitCursor, Qt::ArrowCursor}) w.setCursor(QCursor(shape));
}

// The image format plugins loaded: a reader asked about data no format knows asks each.
void warmUpPictureReaders() {
  QByteArray none(64, '\0');
  QBuffer buffer(&none);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  (void)reader.canRead();
}

// A step done in one call.
std::function<bool()> whole(void (*step)()) {
  return [step] {
    step();
    return true;
  };
}

// Runs the steps one call per turn of the event loop once a window was painted: a step
// is called again in the next turn until it answers that its work is done.
class WarmUp : public QObject {
 public:
  WarmUp() {
    steps_.push_back(whole(warmUpPictureReaders));
    steps_.push_back(whole(warmUpControls));
    steps_.push_back(whole(warmUpPointers));
  }
  // Waits for the first paint; asked again, does nothing more.
  void start() {
    if (asked_) return;
    asked_ = true;
    QCoreApplication::instance()->installEventFilter(this);
  }
  void add(std::function<bool()> step) { steps_.push_back(std::move(step)); }
  void runAll() {
    while (next_ < steps_.size())
      if (steps_[next_]()) ++next_;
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
      if (steps_[next_]()) ++next_;
    } catch (...) {
      next_ = steps_.size();
    }
    if (!done()) QTimer::singleShot(1, this, [this] { step(); });
  }

  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  bool asked_ = false;
  bool started_ = false;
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
  if (WarmUp* w = makeWarmUp()) w->start();
}

void warmUpAlso(std::function<bool()> step) {
  if (WarmUp* w = makeWarmUp()) w->add(std::move(step));
}

void warmUpNow() {
  if (WarmUp* w = makeWarmUp()) w->runAll();
}

bool warmedUp() {
  const WarmUp* w = warmUpInstance();
  return w && w->done();
}

}  // namespace ui::qt

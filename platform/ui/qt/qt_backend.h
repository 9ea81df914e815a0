#pragma once
// The Qt 6 Widgets backend: every loaded form and control is mirrored by a widget,
// what the user does is fed back into the model through ui/input.h, and the model's
// answers come back as updates pushed into the widgets with their signals blocked.
//
// Keys and clicks never act on the widgets directly: the model routes them (KeyPreview,
// Default and Cancel buttons, KeyAscii rewriting, focus and LostFocus) and the widget
// shows the result, so the program behaves as under the test driver.
//
// No exception may cross Qt's event dispatching. Every call from Qt into the model runs
// inside guarded(): a program end (or a test failure) is kept, every loop the backend
// runs is told to quit, and each loop rethrows it once it returned, so it unwinds the
// C++ stack level by level up to exec() or the caller of a modal window. An error of the
// program that no handler caught is shown in a message box and the program goes on.
//
// This is the backend's own header, not the program's (qt_ui.h is): the backend class
// and the mirror of a control. Its parts live in files of one job each: mirror.cpp
// builds the mirror, push.cpp and look.cpp push the model into the widgets, grids.cpp
// applies a grid's changes in one go, detach.cpp takes a mirror down, loops.cpp runs the
// loops and unwinds them on a failure, boxes.cpp shows the boxes, user_input.cpp feeds
// what the user does into the model, and backend.cpp holds the program's one instance.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStyleHints>
#include <QTableView>
#include <QTimer>
#include <sys/stat.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/print/font_metrics.h"
#include "platform/ui/backend.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/units.h"
#include "platform/ui/qt/widgets.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QScrollBar;

namespace ui::qt::detail {

// ---- the mirror of one control ----

struct Node {
  Control* c = nullptr;
  QPointer<QWidget> w;       // the widget (a form: its window)
  QPointer<QWidget> inner;   // where child controls go
  QPointer<QMdiSubWindow> sub;
  QPointer<QMdiArea> mdi;
  QPointer<QMenuBar> menuBar;
  QPointer<QLabel> caption;  // a panel's caption
  QPointer<QAction> action;  // a menu
  QPointer<QMenu> menu;      // a menu with items
  QPointer<QTimer> timer;
  QPointer<detail::GridModel> grid;
  QPointer<QTableView> table;
  QObject* ctx = nullptr;    // owns the connections and the timer
  std::vector<QObject*> watched;
  QPixmap picture;
  // grid state taken over at the next flush
  bool gridLayout = false, gridCells = false, gridCursor = false;
  int pushedTopRow = -1;
  std::vector<int> rowPx;
  bool shownOnce = false;    // a form's window was shown
};

// A loop the backend runs (modal form, message box, menu, main loop) and how to end it.
struct Loop {
  std::function<void()> quit;
  Form* form = nullptr;  // the modal form whose showing the loop is
};

class QtBackend final : public QObject, public Backend {
 public:
  QtBackend() = default;
  ~QtBackend() override {
    for (auto& [c, n] : nodes_)
      if (n->ctx) delete n->ctx;
  }

  // ---- Backend ----
  void attach(Control& c) override;
  void update(Control& c, Prop p) override;
  void detach(Control& c) override;
  void runModal(Form& f) override;
  MsgResult messageBox(const MsgBoxRequest& r) override;
  std::optional<std::string> inputBox(const InputBoxRequest& r) override;
  // The window a box or a dialog belongs to: the modal window that waits, else the
  // active form's, else the program's window the window system has in front (the
  // top-level window for a window inside the main one); never `except` (the window
  // being shown); nullptr when none is shown.
  QWidget* boxOwner(const QWidget* except = nullptr) const;
  Menu* popupMenu(Form& f, Menu& menu, Twips x, Twips y) override;
  void doEvents() override;
  void beep() override;
  void setPointer(Pointer p) override;
  Size screenSize() const override;
  const FontMetrics& metrics() const override { return print::StandardMetrics::screen(); }
  int doubleClickInterval() const override { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

  int exec();
  void flush();
  QWidget* widgetOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->w.data();
  }
  QWidget* clientOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->inner.data();
  }
  QWidget* captionOf(const Control& c) const {
    auto it = nodes_.find(&c);
    return it == nodes_.end() ? nullptr : it->second->caption.data();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct PushScope {
    explicit PushScope(QtBackend& b) : b_(b) { ++b_.pushing_; }
    ~PushScope() { --b_.pushing_; }
    QtBackend& b_;
  };

  Node* find(const Control* c) const {
    auto it = nodes_.find(c);
    return it == nodes_.end() ? nullptr : it->second.get();
  }
  bool alive(const Control* c) const { return nodes_.count(c) != 0; }

  template <class F>
  void guarded(F&& f);
  void fail(std::exception_ptr e);
  void rethrowPending();
  void betweenEvents();
  template <class F>
  void runLoop(Loop& l, F&& run);

  void watch(Node& n, QObject* o);
  QWidget* parentWidget(const Control& c) const;
  void makeForm(Node& n, Form& f);
  void makeMenu(Node& n, Menu& m);
  QMenuBar* menuBarOf(Node& n);
  void makeTimer(Node& n, Timer& t);
  void makeControl(Node& n);
  void pushAll(Node& n);
  // A control inside a panel, frame or picture box that is hidden, or wholly behind a
  // panel in front of it, gets its widget when that container is first seen: most
  // windows keep panels they rarely show, and their widgets would cost every opening.
  // Until then the control has no mirror and its changes are not pushed; the widget
  // made takes its whole state at once.
  static bool inHiddenContainer(const Control& c);
  // Makes the widgets of the controls inside `container` that waited and are seen now.
  void makeShownChildren(const Control& container);

  void pushGeometry(Node& n);
  void placeCaption(Node& n);
  void pushFormGeometry(Node& n, Form& f);
  void placeChildrenOfWindow(Node& n);
  void placeMdiArea(Form& f);
  void pushVisible(Node& n);
  void pushFormVisible(Node& n, Form& f);
  void pushFormLook(Node& n, Form& f);
  void pushEnabled(Node& n);
  void pushZOrder(Node& n);
  void pushFont(Node& n);
  void pushColors(Node& n);
  void pushLook(Node& n);
  void pushCaption(Node& n);
  void pushText(Node& n);
  void pushSelection(Node& n);
  void pushValue(Node& n);
  void pushItems(Node& n);
  void pushListIndex(Node& n);
  void pushFocus(Form& f);
  void pushMenu(Node& n);
  void pushTimer(Node& n);
  void pushActive(Node& n);
  void markGrid(Node& n, Prop p);
  void applyGrid(Node& n);
  void loadPicture(Node& n, const std::string& path);
  QPixmap pictureOf(const std::string& path);

  // user input
  bool onKey(Control& c, QKeyEvent* e);
  bool onMouse(Control& c, QObject* o, QMouseEvent* e);
  bool onWheel(Control& c, QWheelEvent* e);
  void onScrollAction(ScrollBar& s, QScrollBar* bar, int action);
  void syncTextSelection(Control& c);
  Control* keyTarget(Control& c) const;
  void feedBackSize(Form& f);

  std::unordered_map<const Control*, std::shared_ptr<Node>> nodes_;
  std::unordered_map<QObject*, Control*> watched_;
  std::unordered_map<QAction*, Menu*> actions_;
  std::unordered_set<const Control*> waiting_;  // in a hidden container, no widget yet
  // The pictures decoded, by their file's path: a window opened again shows them without
  // decoding its files anew. The file as it was decoded (its identity, size and times of
  // its last change) goes with each: a file replaced or rewritten since, or one whose
  // permissions changed (a picture that could not be read before), is decoded again.
  struct DecodedPicture {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    QPixmap picture;
  };
  std::unordered_map<std::string, DecodedPicture> pictures_;
  std::vector<Loop*> loops_;
  Loop* mainLoop_ = nullptr;
  int modalDepth_ = 0;
  int popupDepth_ = 0;
  int pushing_ = 0;
  bool reportingError_ = false;
  std::exception_ptr pending_;
  std::vector<const Control*> dirtyGrids_;
  bool flushQueued_ = false;
  Control* pressed_ = nullptr;      // the control the left button went down on
  Control* selectingPress_ = nullptr;  // the box whose press kept the selection it took with the focus
  bool pressedDouble_ = false;      // the press was the second of a double click
  int pressedRow_ = -1, pressedCol_ = -1;
  bool waitCursor_ = false, arrowCursor_ = false;
  bool keyboardFocus_ = true;  // the last input was a key (or none yet): the focus is drawn
  // When DoEvents last asked the window system for input (see loops.cpp).
  static constexpr std::chrono::milliseconds kInputLook{5};
  std::chrono::steady_clock::time_point lastInputLook_{};
};

// ---- guarding the calls from Qt into the model ----

template <class F>
void QtBackend::guarded(F&& f) {
  if (pending_) return;  // unwinding: nothing more runs
  try {
    f();
  } catch (...) {
    fail(std::current_exception());
  }
  betweenEvents();
}

template <class F>
void QtBackend::runLoop(Loop& l, F&& run) {
  loops_.push_back(&l);
  struct Pop {
    QtBackend& b;
    ~Pop() { b.loops_.pop_back(); }
  } pop{*this};
  run();
}

// A box or a dialog belongs to the window `owner` (none: to no window): the window
// system keeps it in front of that window alone (a dialog with its frame), leaving the
// order of the other windows as it was. It is not the owner's child, so a window closed
// while the box waits does not take it along. Called once the box is sized and placed,
// before it is shown: its native window is made then, with that size and place.
void ownBy(QWidget& box, QWidget* owner);

// A colour the program gives a control's text, in every group of `pal` (see look.cpp).
void setTextColor(QPalette& pal, QPalette::ColorRole role, const QColor& c, const QColor& back);

}  // namespace ui::qt::detail

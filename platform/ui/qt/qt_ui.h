#pragma once
// The Qt 6 Widgets window system for the control model. Programs call install()
// first thing in main, build and show their first window, then run exec():
//
//   int main(int argc, char** argv) {
//     ui::qt::Session session(argc, argv);
//     try {
//       ui::form<MainWindow>().show();
//       return ui::qt::exec();
//     } catch (const ui::ProgramEnd&) {
//       return 0;
//     }
//   }
//
// The backend mirrors every loaded form into widgets and feeds what the user does
// back into the model through ui/input.h; the model keeps every rule. Sizes convert
// with one factor: 15 twips a pixel at 96 dots per inch, scaled by the screen's
// logical resolution.
#include <functional>

#include "platform/ui/canvas.h"

class QWidget;

namespace ui {
class Control;
class Backend;
}  // namespace ui

namespace ui::qt {

// Creates the application object (once per process) and installs the Qt backend as
// the program's window system. argc/argv must outlive the program, as Qt requires.
void install(int& argc, char** argv);
// Puts back the window system that was in use before install() (forms still loaded
// are discarded with no events first). The application object stays.
void uninstall();
bool installed();
// Ends the window system before main returns: forms are discarded with no events, the
// backend is removed and the application object that install() made is destroyed.
void shutdown();

// install() for the life of a scope, shutdown() at its end.
class Session {
 public:
  Session(int& argc, char** argv) { install(argc, argv); }
  ~Session() { shutdown(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};
// The installed backend (install() first).
Backend& backend();

// Runs the program's main loop until no form is loaded any more. ProgramEnd and any
// other failure that unwound the window system's loops are rethrown here.
int exec();

// The warm-up: once the program's first window was painted, the work whose first doing
// would otherwise fall on the user's first opening of each window (one control of each
// kind drawn off screen, the fonts the windows use, the picture readers, then the steps
// the program adds with warmUpAlso) is done in idle time, a short step per turn of the
// event loop. The main program calls it once before its first window shows.
void warmUpAfterFirstPaint();
// Adds a step of the program's own to the warm-up, run after the toolkit's steps: called
// once per turn of the event loop until it answers true (its work done), each call a
// short piece of its work. Added before the first window shows.
void warmUpAlso(std::function<bool()> step);
// The whole warm-up at once, now (what is done already is not done again).
void warmUpNow();
// True once every step of the warm-up ran.
bool warmedUp();

// Applies the updates the backend collects and applies in one go (grid cells and
// layout, pictures): the widgets then show the model's state.
void flush();

// The widget that mirrors a control (a form: its window), nullptr when none.
QWidget* widgetOf(const Control& c);
// For a form: the widget its controls are placed in (below its menu bar).
QWidget* clientOf(const Control& form);
// For a panel: the label that shows its caption (nullptr for other controls).
QWidget* captionOf(const Control& panel);

// Pixels per twip of the screen in use (1/15 at 96 dots per inch).
double pixelsPerTwip();
int toPixels(Twips t);
Twips toTwips(int px);

}  // namespace ui::qt

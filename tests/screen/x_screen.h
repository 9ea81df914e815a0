#pragma once
// A real X screen for a test: an X server of its own (Xvfb, on a display number it picks
// itself) with the openbox window manager, started before the window system is
// installed and ended after it. Windows then get frames, titles and places from a
// window manager as they do on a user's desktop.
//
// Frames are read from the X server itself, not from Qt: the rectangle a window's frame
// (title bar included) takes on the screen once the window manager has mapped it.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace screen_test {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool contains(const Box& in) const {
    return in.x >= x && in.y >= y && in.right() <= right() && in.bottom() <= bottom();
  }
  bool holdsPoint(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
  std::string text() const;
};

// The font openbox draws the title of the active window in, as its configuration names
// it (the first rc.xml it reads: the user's own, else the system's), else its own default.
struct TitleFont {
  std::string family = "sans";
  double points = 8;
  bool bold = true;
};
TitleFont openboxTitleFont();
// The room openbox's theme keeps between a title's label and its text, a side.
constexpr int kTitlePadding = 3;

class XScreen {
 public:
  XScreen() = default;
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // Starts the X server and the window manager and waits until the manager runs
  // (DISPLAY is set for the process). An empty text when both run, else what failed.
  std::string start();
  void stop();
  const std::string& display() const { return display_; }

  // The frame the window manager put around the client window `id`, once it has mapped
  // it and told its frame's extents; std::nullopt while it has not (yet).
  std::optional<Box> frameOf(unsigned long id) const;
  // The frame where the program asked for it: the position it gave the window (for its
  // inside or for its frame, as it said) with the frame the manager put round it. A
  // manager may move a window the program asked to put off the screen; this is where
  // the program put it. The frame itself when the program gave no position.
  std::optional<Box> askedFrameOf(unsigned long id) const;
  // The screen's work area as the window manager states it (the whole screen without
  // panels).
  std::optional<Box> workArea() const;
  // The label openbox draws the title of client window `id` in (a window of its own in
  // the frame's title bar, the widest there), once the window is mapped; std::nullopt
  // while it is not.
  std::optional<Box> titleLabelOf(unsigned long id) const;
  // Every place the frame of client window `id` has stood in since the window manager
  // mapped it, the first being where it stood when it was mapped: as the X server told
  // them, in order, whenever they were asked for. Empty while it is not mapped.
  std::vector<Box> placesOf(unsigned long id);

 private:
  // The frames (the windows right under the root) as the X server tells of them.
  struct Frame {
    Box now;
    std::vector<Box> places;  // since it was last mapped
    bool mapped = false;
  };
  std::map<unsigned long, Frame> frames_;
  void readEvents();
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
  void* conn_ = nullptr;  // the test's own connection, for reading frames
};

}  // namespace screen_test

#pragma once
// A canvas that keeps what is drawn as a display list: text runs with their font
// and place, lines and boxes. Picture boxes and forms draw on one; the Qt backend
// paints the list, tests assert on it. Text is measured through the backend's
// FontMetrics so fitting and centring give the same answers everywhere.
//
// Coordinates are in the canvas's units: twips unless a user scale is set
// (setScale: so many units across the drawable width, as a form "240 units wide
// whatever the window's size"), or character cells (setCharacterScale).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/types.h"

namespace ui {

struct CanvasOp {
  enum class Kind { Text, Line, Box, Clear } kind = Kind::Text;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // twips from the surface's top-left corner
  std::string text;                        // Text
  Font font;                               // Text (effective size)
  std::uint32_t color = 0;
  bool filled = false;                     // Box
};

class RecordingCanvas : public Canvas {
 public:
  // `area` gives the drawable size in twips (the owner's client area).
  explicit RecordingCanvas(std::function<Size()> area = {});

  void setFont(const Font& f) override;
  const Font& font() const override { return font_; }
  void setForeColor(std::uint32_t bgr) override { color_ = bgr; }
  std::uint32_t foreColor() const { return color_; }

  Twips currentX() const override;
  Twips currentY() const override;
  void setCurrentX(Twips x) override;
  void setCurrentY(Twips y) override;

  void print(std::string_view utf8, bool newLine = true) override;
  Twips textWidth(std::string_view utf8) const override;
  Twips textHeight(std::string_view utf8 = "Xy") const override;

  void line(Twips x1, Twips y1, Twips x2, Twips y2) override;
  void box(Twips x1, Twips y1, Twips x2, Twips y2, bool filled = false) override;
  void clear() override;

  Twips scaleWidth() const override;
  Twips scaleHeight() const override;

  // User scale: `unitsWide` units across the drawable width, `unitsHigh` down
  // (0 = the same unit size as across). Back to twips with resetScale().
  void setScale(double unitsWide, double unitsHigh = 0);
  // Character cells: 120 twips across, 240 down.
  void setCharacterScale();
  void resetScale();

  // Everything drawn since the last clear(), in order.
  const std::vector<CanvasOp>& ops() const { return ops_; }
  // The printed texts in order, one per line of the list ("\n" between runs that
  // ended a line, nothing between runs that did not).
  std::string text() const;
  // Called after every drawing operation (the owner tells its backend).
  std::function<void()> onChange;

 private:
  double unitX() const;  // twips per unit
  double unitY() const;
  Size area() const;
  void notify();
  std::function<Size()> area_;
  Font font_;
  std::uint32_t color_ = 0;
  double x_ = 0, y_ = 0;  // twips
  double unitsWide_ = 0, unitsHigh_ = 0;
  bool chars_ = false;
  std::vector<CanvasOp> ops_;
  std::vector<bool> lineEnds_;  // parallel to ops_: a Text op that ended its line
};

// A deterministic approximation of the desktop's text metrics, used when no
// backend gives better ones: sizes snap to whole pixels at 96 DPI, fixed-pitch
// faces ("Courier…", "…Mono") are 0.6 em per character, others 0.5 em (bold +10 %).
class ApproxMetrics : public FontMetrics {
 public:
  double effectiveSize(const Font& f) const override;
  Twips textWidth(const Font& f, std::string_view utf8) const override;
  Twips textHeight(const Font& f) const override;
};

}  // namespace ui

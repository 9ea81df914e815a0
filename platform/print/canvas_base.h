#pragma once
// The common behaviour of every drawing surface: font and colour state, the current
// point, printing with and without a line end, measuring. A backend supplies only the
// drawing itself.
#include <cstdint>
#include <string_view>

#include "platform/ui/canvas.h"

namespace print {

class CanvasBase : public virtual ui::Canvas {
 public:
  explicit CanvasBase(const ui::FontMetrics& metrics);

  void setFont(const ui::Font& f) override { font_ = f; }
  const ui::Font& font() const override { return font_; }
  void setForeColor(std::uint32_t bgr) override { color_ = bgr; }
  std::uint32_t foreColor() const { return color_; }

  ui::Twips currentX() const override { return x_; }
  ui::Twips currentY() const override { return y_; }
  void setCurrentX(ui::Twips x) override { x_ = x; }
  void setCurrentY(ui::Twips y) override { y_ = y; }

  // A text with line breaks (CR LF, LF or CR) prints as several lines; every line after
  // the first starts at the x where the print began, one line height lower. With
  // `newLine` the current point then goes to (0, below the last line); without it, to
  // the end of the last line.
  void print(std::string_view utf8, bool newLine = true) override;
  // Width of the widest line; height of all lines (one line for a text without breaks).
  ui::Twips textWidth(std::string_view utf8) const override;
  ui::Twips textHeight(std::string_view utf8 = "Xy") const override;

  void line(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) override;
  void box(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled = false) override;
  void clear() override;

  const ui::FontMetrics& metrics() const { return metrics_; }

 protected:
  // One line of text with its top-left corner at (x, y), in the current font and colour.
  virtual void drawText(ui::Twips x, ui::Twips y, std::string_view utf8) = 0;
  virtual void drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) = 0;
  virtual void drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) = 0;
  virtual void erase() = 0;
  // Called before a line that ends with a line end is drawn; a printer turns the page
  // here when the line does not fit.
  virtual void beforeLine(ui::Twips /*height*/) {}

 private:
  const ui::FontMetrics& metrics_;
  ui::Font font_;
  std::uint32_t color_ = 0;
  ui::Twips x_ = 0;
  ui::Twips y_ = 0;
};

}  // namespace print

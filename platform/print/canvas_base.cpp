/*
 * Draws text, lines and boxes through the backend's virtual calls and moves the current point
 * after each one. Printing splits the text into lines, measures them with the metrics object and
 * gives beforeLine a chance to move the point first. The metrics are held by reference, so they
 * must outlive the canvas.
 */
#include "platform/print/canvas_base.h"

#include <string>
#include <vector>

namespace print {

namespace {

// Splits at CR LF, LF or CR; a text without breaks is one line.
std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A text that ends in a break adds a last empty line: "a\n" gives two lines, and an empty text
  // gives one.
  lines.push_back(s.substr(start));
  return lines;
}

}  // namespace

CanvasBase::CanvasBase(const ui::FontMetrics& metrics) : metrics_(metrics) {}

void CanvasBase::print(std::string_view utf8, bool newLine) {
  const auto lines = splitLines(utf8);
  const ui::Twips startX = x_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    const bool endsLine = !last || newLine;
    const ui::Twips h = metrics_.textHeight(font_);
    // The hook may turn the page and so change y_, which is why y_ is read only afterwards.
    if (endsLine) beforeLine(h);
    drawText(x_, y_, lines[i]);
    if (endsLine) {
      x_ = last ? 0 : startX;
      y_ += h;
    } else {
      x_ += metrics_.textWidth(font_, lines[i]);
    }
  }
}

ui::Twips CanvasBase::textWidth(std::string_view utf8) const {
  return metrics_.textWidth(font_, utf8);
}

ui::Twips CanvasBase::textHeight(std::string_view utf8) const {
  return metrics_.textHeight(font_) * static_cast<ui::Twips>(splitLines(utf8).size());
}

void CanvasBase::line(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  drawLine(x1, y1, x2, y2);
  x_ = x2;
  y_ = y2;
}

void CanvasBase::box(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) {
  drawBox(x1, y1, x2, y2, filled);
  x_ = x2;
  y_ = y2;
}

void CanvasBase::clear() {
  erase();
  x_ = 0;
  y_ = 0;
}

}  // namespace print

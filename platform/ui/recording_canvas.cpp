/*
 * Records drawing as a list of operations placed in twips, whatever units the caller works in, and
 * supplies approximate text measurements. Line and box corners are multiplied by unitX() and
 * unitY(); print() starts at the pen, which is itself kept in twips, so a change of scale moves
 * neither the pen nor what is already recorded. Each operation is appended together with its
 * line-end flag, because text() reads the two lists by the same index. setFont() snaps the size
 * first, so measuring and the recorded text use the same font.
 */
#include "platform/ui/recording_canvas.h"

#include <cmath>

#include "platform/base/text.h"
#include "platform/ui/app.h"

namespace ui {

RecordingCanvas::RecordingCanvas(std::function<Size()> area) : area_(std::move(area)) {}

Size RecordingCanvas::area() const { return area_ ? area_() : Size{0, 0}; }

// Over 6000 twips, 240 units make a unit of 25 twips. An area with no width gives 1 instead, which
// keeps the divisions by this value finite.
double RecordingCanvas::unitX() const {
  if (chars_) return 120.0;
  if (unitsWide_ > 0) {
    Size a = area();
    return a.width > 0 ? a.width / unitsWide_ : 1.0;
  }
  return 1.0;
}

double RecordingCanvas::unitY() const {
  if (chars_) return 240.0;
  if (unitsHigh_ > 0) {
    Size a = area();
    return a.height > 0 ? a.height / unitsHigh_ : 1.0;
  }
  if (unitsWide_ > 0) return unitX();
  return 1.0;
}

void RecordingCanvas::notify() {
  if (onChange) onChange();
}

void RecordingCanvas::setFont(const Font& f) {
  font_ = f;
  font_.size = app().metrics().effectiveSize(f);
}

Twips RecordingCanvas::currentX() const { return static_cast<Twips>(std::lround(x_ / unitX())); }
Twips RecordingCanvas::currentY() const { return static_cast<Twips>(std::lround(y_ / unitY())); }
void RecordingCanvas::setCurrentX(Twips x) { x_ = x * unitX(); }
void RecordingCanvas::setCurrentY(Twips y) { y_ = y * unitY(); }

// Empty text is recorded too, and with newLine it still moves the pen down by the current font's
// line height; the price tags use this for vertical gaps.
void RecordingCanvas::print(std::string_view utf8, bool newLine) {
  const FontMetrics& m = app().metrics();
  CanvasOp op;
  op.kind = CanvasOp::Kind::Text;
  op.x1 = x_;
  op.y1 = y_;
  op.text = std::string(utf8);
  op.font = font_;
  op.color = color_;
  double w = m.textWidth(font_, utf8);
  op.x2 = x_ + w;
  op.y2 = y_ + m.textHeight(font_);
  ops_.push_back(op);
  lineEnds_.push_back(newLine);
  if (newLine) {
    x_ = 0;
    y_ += m.textHeight(font_);
  } else {
    x_ += w;
  }
  notify();
}

Twips RecordingCanvas::textWidth(std::string_view utf8) const {
  return static_cast<Twips>(std::lround(app().metrics().textWidth(font_, utf8) / unitX()));
}

Twips RecordingCanvas::textHeight(std::string_view) const {
  return static_cast<Twips>(std::lround(app().metrics().textHeight(font_) / unitY()));
}

// The pen ends at the second corner, as it does after box(), so text printed next starts there.
void RecordingCanvas::line(Twips x1, Twips y1, Twips x2, Twips y2) {
  CanvasOp op;
  op.kind = CanvasOp::Kind::Line;
  op.x1 = x1 * unitX();
  op.y1 = y1 * unitY();
  op.x2 = x2 * unitX();
  op.y2 = y2 * unitY();
  op.color = color_;
  ops_.push_back(op);
  lineEnds_.push_back(false);
  x_ = op.x2;
  y_ = op.y2;
  notify();
}

void RecordingCanvas::box(Twips x1, Twips y1, Twips x2, Twips y2, bool filled) {
  CanvasOp op;
  op.kind = CanvasOp::Kind::Box;
  op.x1 = x1 * unitX();
  op.y1 = y1 * unitY();
  op.x2 = x2 * unitX();
  op.y2 = y2 * unitY();
  op.color = color_;
  op.filled = filled;
  ops_.push_back(op);
  lineEnds_.push_back(false);
  x_ = op.x2;
  y_ = op.y2;
  notify();
}

void RecordingCanvas::clear() {
  ops_.clear();
  lineEnds_.clear();
  x_ = y_ = 0;
  notify();
}

Twips RecordingCanvas::scaleWidth() const { return static_cast<Twips>(std::lround(area().width / unitX())); }
Twips RecordingCanvas::scaleHeight() const { return static_cast<Twips>(std::lround(area().height / unitY())); }

void RecordingCanvas::setScale(double unitsWide, double unitsHigh) {
  chars_ = false;
  unitsWide_ = unitsWide;
  unitsHigh_ = unitsHigh;
}

void RecordingCanvas::setCharacterScale() {
  chars_ = true;
  unitsWide_ = unitsHigh_ = 0;
}

void RecordingCanvas::resetScale() {
  chars_ = false;
  unitsWide_ = unitsHigh_ = 0;
}

std::string RecordingCanvas::text() const {
  std::string out;
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    if (ops_[i].kind != CanvasOp::Kind::Text) continue;
    out += ops_[i].text;
    if (lineEnds_[i]) out += '\n';
  }
  return out;
}

// ---- ApproxMetrics ----

namespace {
bool fixedPitch(const Font& f) {
  std::string n = base::lcase(f.name);
  return n.find("courier") != std::string::npos || n.find("mono") != std::string::npos;
}
}  // namespace

// 10 pt is 13.33 pixels, rounds to 13 and comes back as 9.75 pt. A snapped size passes through
// unchanged, so the measuring methods can be given a font that setFont() has already snapped.
double ApproxMetrics::effectiveSize(const Font& f) const {
  // Whole pixels at 96 DPI: 0.75 pt steps; never below one pixel.
  double px = std::round(f.size * 96.0 / 72.0);
  if (px < 1) px = 1;
  return px * 0.75;
}

// Four plain characters at 9 pt in a proportional face: 180 twips an em, times 0.5, times 4, is
// 360.
Twips ApproxMetrics::textWidth(const Font& f, std::string_view utf8) const {
  double em = effectiveSize(f) * 20.0;  // twips
  double per = fixedPitch(f) ? 0.6 : 0.5;
  if (f.bold && !fixedPitch(f)) per *= 1.1;
  return static_cast<Twips>(std::lround(em * per * static_cast<double>(base::charCount(utf8))));
}

Twips ApproxMetrics::textHeight(const Font& f) const {
  // Line height of about 1.15 em, in whole pixels.
  double px = std::ceil(effectiveSize(f) * 96.0 / 72.0 * 1.15);
  // At 96 DPI a pixel is 15 twips: 9 pt is 12 pixels, 13.8 with the line spacing, taken up to 14,
  // so 210 twips.
  return static_cast<Twips>(px * 15);
}

}  // namespace ui

/*
 * Draws into one QImage that lives between calls. Each drawing operation opens a short-lived
 * painter on it, scales it to twips and hands the work to the shared paint functions, so no
 * painter outlives a call.
 */
#include "platform/print/qt/image_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/print/qt/qt_painting.h"

namespace print {

// A scale of zero or less counts as 1. image_ is declared last because blank() reads scale_ and
// back_, which must already be set.
ImageCanvas::ImageCanvas(ui::Twips width, ui::Twips height, double scale,
                         const StandardMetrics& metrics)
    : CanvasBase(metrics),
      metrics_(metrics),
      width_(width),
      height_(height),
      scale_(scale > 0 ? scale : 1.0),
      image_(blank(width, height)) {}

QImage ImageCanvas::blank(ui::Twips width, ui::Twips height) const {
  const auto px = [&](ui::Twips t) {
    // Rounds up so a partly covered pixel is kept: at scale 1, 1500 twips give 100 pixels and 1510
    // give 101. Zero or negative sizes give 1, since a QImage without pixels cannot be painted on.
    return std::max(1, static_cast<int>(std::ceil(std::max(0, t) * scale_ / 15.0)));
  };
  QImage img(px(width), px(height), QImage::Format_RGB32);
  const int dpm = static_cast<int>(std::lround(96.0 * scale_ / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(fromBgr(back_));
  return img;
}

void ImageCanvas::resize(ui::Twips width, ui::Twips height) {
  QImage next = blank(width, height);
  {
    // The painter must end before its image is moved from, hence the inner scope.
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  width_ = width;
  height_ = height;
}

template <class F>
void ImageCanvas::paint(F&& f) {
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  useTwips(p, 96.0 * scale_);
  f(p);
}

void ImageCanvas::drawText(ui::Twips x, ui::Twips y, std::string_view utf8) {
  paint([&](QPainter& p) { paintText(p, metrics_, font(), foreColor(), x, y, utf8); });
}

void ImageCanvas::drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) {
  paint([&](QPainter& p) { paintLine(p, foreColor(), x1, y1, x2, y2); });
}

void ImageCanvas::drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) {
  paint([&](QPainter& p) { paintBox(p, foreColor(), x1, y1, x2, y2, filled); });
}

void ImageCanvas::erase() { image_.fill(fromBgr(back_)); }

}  // namespace print

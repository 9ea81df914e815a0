#pragma once
// A drawing surface kept in an image (what a picture box shows, drawn once and kept
// until cleared). The image has 96 dots per inch times `scale` (15 twips a pixel at 1).
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "platform/print/canvas_base.h"
#include "platform/print/font_metrics.h"

namespace print {

class ImageCanvas : public CanvasBase {
 public:
  ImageCanvas(ui::Twips width, ui::Twips height, double scale = 1.0,
              const StandardMetrics& metrics = StandardMetrics::screen());

  ui::Twips scaleWidth() const override { return width_; }
  ui::Twips scaleHeight() const override { return height_; }

  // The background that clear() paints (0x00BBGGRR; white at the start).
  void setBackColor(std::uint32_t bgr) { back_ = bgr; }
  // A new size keeps what was drawn, anchored at the top-left corner.
  void resize(ui::Twips width, ui::Twips height);

  const QImage& image() const { return image_; }

 protected:
  void drawText(ui::Twips x, ui::Twips y, std::string_view utf8) override;
  void drawLine(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2) override;
  void drawBox(ui::Twips x1, ui::Twips y1, ui::Twips x2, ui::Twips y2, bool filled) override;
  void erase() override;

 private:
  QImage blank(ui::Twips width, ui::Twips height) const;
  template <class F> void paint(F&& f);

  const StandardMetrics& metrics_;
  ui::Twips width_, height_;
  double scale_;
  std::uint32_t back_ = 0xFFFFFF;
  QImage image_;
};

}  // namespace print

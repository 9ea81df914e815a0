/*
 * Turns canvas operations given in twips into QPainter calls. The caller first scales the painter
 * with useTwips; after that, font sizes, pen widths and coordinates are all in the same unit, and
 * the device resolution plays no further part. Each paint function sets the pen, brush or font it
 * needs, so the order of drawing calls does not affect their style.
 */
#include "platform/print/qt/qt_painting.h"

#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

namespace print {

namespace {

// One screen pixel: the width of the system's thinnest line, on paper too.
constexpr double kPenTwips = 15.0;

void applyFamily(QFont& q, const ui::Font& f) {
  const Family family = familyOf(f.name);
  q.setFamily(QString::fromUtf8(familyName(family).data(), qsizetype(familyName(family).size())));
  q.setStyleHint(family == Family::Mono    ? QFont::TypeWriter
                 : family == Family::Serif ? QFont::Serif
                                           : QFont::SansSerif);
  q.setFixedPitch(family == Family::Mono);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  // Widths are the fonts' own advances, as StandardMetrics measures them.
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferVerticalHinting);
}

}  // namespace

QFont toQFont(const ui::Font& f, const StandardMetrics& metrics) {
  QFont q;
  applyFamily(q, f);
  // A point is 20 twips, so an effective size of 10 becomes a pixel size of 200. Qt rejects pixel
  // sizes of zero or less, hence the minimum of 1.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(metrics.effectiveSize(f) * 20.0))));
  return q;
}

QFont toQFontPoints(const ui::Font& f) {
  QFont q;
  applyFamily(q, f);
  q.setPointSizeF(StandardMetrics::screen().effectiveSize(f));
  return q;
}

QColor fromBgr(std::uint32_t bgr) {
  // Red sits in the lowest byte: 0x0000FF gives red 255, green 0, blue 0.
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

void useTwips(QPainter& painter, double dpi) {
  // Without the reset, a second call would multiply the scales. An inch is 1440 twips, so 96 dpi
  // gives a factor of 1/15.
  painter.resetTransform();
  painter.scale(dpi / 1440.0, dpi / 1440.0);
}

void paintText(QPainter& painter, const StandardMetrics& metrics, const ui::Font& f,
               std::uint32_t color, ui::Twips x, ui::Twips y, std::string_view utf8) {
  if (utf8.empty()) return;
  painter.setFont(toQFont(f, metrics));
  painter.setPen(fromBgr(color));
  // Qt places text by its baseline, while y is the top of the line, so the ascent is added.
  painter.drawText(QPointF(x, y + metrics.ascent(f)),
                   QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void paintLine(QPainter& painter, std::uint32_t color, ui::Twips x1, ui::Twips y1, ui::Twips x2,
               ui::Twips y2) {
  painter.setPen(QPen(fromBgr(color), kPenTwips, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void paintBox(QPainter& painter, std::uint32_t color, ui::Twips x1, ui::Twips y1, ui::Twips x2,
              ui::Twips y2, bool filled) {
  // Corners may come in either order; normalizing avoids a negative width or height.
  const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  if (filled) {
    painter.fillRect(r, fromBgr(color));
    return;
  }
  painter.setPen(QPen(fromBgr(color), kPenTwips, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
}

}  // namespace print

#pragma once
// Drawing of the canvas operations with a QPainter whose coordinates are twips. The
// printer and the image canvas share it, so the screen and the paper draw alike.
#include <QFont>
#include <QPainter>
#include <cstdint>
#include <string_view>

#include "platform/print/font_metrics.h"
#include "platform/ui/canvas.h"

namespace print {

// The desktop font of a system font, from the same name table as StandardMetrics.
// Its size is given in pixels of the painter's twips coordinates (the effective size
// of `metrics` × 20), so one QFont serves any device resolution.
QFont toQFont(const ui::Font& f, const StandardMetrics& metrics);

// The same family at a point size, for widgets that show a system font.
QFont toQFontPoints(const ui::Font& f);

QColor fromBgr(std::uint32_t bgr);

// Sets `painter`'s transform so that one unit is one twip on a device of `dpi` dots
// per inch.
void useTwips(QPainter& painter, double dpi);

// Text with its top-left corner at (x, y); the underline spans trailing blanks too.
void paintText(QPainter& painter, const StandardMetrics& metrics, const ui::Font& f,
               std::uint32_t color, ui::Twips x, ui::Twips y, std::string_view utf8);
void paintLine(QPainter& painter, std::uint32_t color, ui::Twips x1, ui::Twips y1, ui::Twips x2,
               ui::Twips y2);
void paintBox(QPainter& painter, std::uint32_t color, ui::Twips x1, ui::Twips y1, ui::Twips x2,
              ui::Twips y2, bool filled);

}  // namespace print

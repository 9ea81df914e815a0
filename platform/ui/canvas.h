#pragma once
// The drawing surface shared by picture boxes, forms and the printer. Coordinates are
// twips (1/1440 inch) from the surface's top-left corner (the printable area's for
// the printer).
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

using Twips = std::int32_t;

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points, as set (the effective size may differ, see FontMetrics)
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// Text measuring shared by every backend, so that fitting and centring give the same
// answers headless and on screen.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // The size a font really takes: whole pixels at 96 DPI (a size is reported back as
  // the nearest size whose pixel height is whole, as the desktop reports it).
  virtual double effectiveSize(const Font& f) const = 0;
  virtual Twips textWidth(const Font& f, std::string_view utf8) const = 0;
  virtual Twips textHeight(const Font& f) const = 0;  // one line
};

// The operations of a drawing surface. Colours are 0x00BBGGRR as the system gives them.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void setFont(const Font& f) = 0;
  virtual const Font& font() const = 0;
  virtual void setForeColor(std::uint32_t bgr) = 0;

  virtual Twips currentX() const = 0;
  virtual Twips currentY() const = 0;
  virtual void setCurrentX(Twips x) = 0;
  virtual void setCurrentY(Twips y) = 0;

  // Prints text at the current point; with `newLine` the current point moves to the
  // start of the next line (x = 0, y + text height), otherwise after the text.
  virtual void print(std::string_view utf8, bool newLine = true) = 0;
  virtual Twips textWidth(std::string_view utf8) const = 0;
  virtual Twips textHeight(std::string_view utf8 = "Xy") const = 0;

  virtual void line(Twips x1, Twips y1, Twips x2, Twips y2) = 0;  // current point moves to (x2, y2)
  virtual void box(Twips x1, Twips y1, Twips x2, Twips y2, bool filled = false) = 0;
  virtual void clear() = 0;  // Cls: erases and puts the current point at (0, 0)

  virtual Twips scaleWidth() const = 0;   // the drawable width
  virtual Twips scaleHeight() const = 0;  // the drawable height
};

}  // namespace ui

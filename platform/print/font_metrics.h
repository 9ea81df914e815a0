#pragma once
// Text measuring from the real fonts the system draws with. The workstation's font
// names map to the metric-compatible Liberation families (one table, shared by the
// Qt backends), and widths come from the fonts' own advance widths, so a text that
// fits here fits on the screen and on paper. Deterministic and independent of any
// toolkit: the headless windows backend measures with it too.
#include <string>
#include <string_view>

#include "platform/ui/canvas.h"

namespace print {

enum class Family { Sans, Serif, Mono };
inline constexpr Family kFamilies[] = {Family::Sans, Family::Serif, Family::Mono};

// "MS Sans Serif", "Arial", "Arial Cyr" → Sans; "Courier New", "Courier New Cyr" → Mono;
// "Times New Roman", "Times New Roman Cyr" → Serif; any other name → Sans. Case and
// surrounding blanks are ignored.
Family familyOf(std::string_view fontName);
// The first workstation name of a family in the table above: "MS Sans Serif", "Courier
// New", "Times New Roman".
std::string_view workstationName(Family f);
// The family name to ask the desktop's font system for: "Liberation Sans", …
std::string_view familyName(Family f);
// The font file of a family and style, e.g. "LiberationSans-Bold.ttf".
std::string fontFileName(Family f, bool bold, bool italic);

inline constexpr std::string_view kDefaultFontDir = "/usr/share/fonts/truetype/liberation2";

class StandardMetrics : public ui::FontMetrics {
 public:
  // `dpi` is the grid that font sizes snap to: 96 for the screen, the device's
  // resolution for a printer. Fonts are read from `fontDir`; a missing or unreadable
  // file gives a fixed approximation (never an error).
  explicit StandardMetrics(int dpi = 96, std::string fontDir = std::string(kDefaultFontDir));

  // Shared instances: the screen (96 dpi) and the printer (1440 dpi, one dot a twip).
  static const StandardMetrics& screen();
  static const StandardMetrics& printer();

  int dpi() const { return dpi_; }

  // The size snapped to whole dots of the grid (at least one dot): at 96 dpi 8 → 8.25,
  // 10 → 9.75, 11.25 → 11.25.
  double effectiveSize(const ui::Font& f) const override;
  // Whole dots of the effective size (the font's pixel height at 96 dpi).
  int dotHeight(const ui::Font& f) const;

  // Width of a text at the effective size; with line breaks (CR LF, LF or CR) the width
  // of its widest line.
  ui::Twips textWidth(const ui::Font& f, std::string_view utf8) const override;
  // One line: the font's ascent plus descent at the effective size.
  ui::Twips textHeight(const ui::Font& f) const override;
  // The part of a line above the baseline.
  ui::Twips ascent(const ui::Font& f) const;

  // Whether the font file of `f` was read (false: the fixed approximation is used).
  bool hasFontFile(const ui::Font& f) const;

 private:
  int dpi_;
  std::string fontDir_;
};

}  // namespace print

/*
 * Measures text from the advance widths and heights stored in TrueType files. A font name is
 * mapped to a family, and family and style to a file name; the file is parsed once into a Face, or
 * replaced by a fixed approximation, and kept in a cache for the whole process. StandardMetrics
 * snaps the font size to whole dots of its dpi grid, adds up design units from the Face and
 * converts the sum to twips in one step. The cache is guarded by a mutex, and a cached Face is
 * never changed.
 */
#include "platform/print/font_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/text.h"

namespace print {

namespace {

struct NameEntry {
  std::string_view name;
  Family family;
};

// Order matters: workstationName returns the first entry of a family, so the preferred name of
// each family must stand before its variants.
constexpr std::array<NameEntry, 7> kFontNames{{
    {"MS Sans Serif", Family::Sans},
    {"Arial", Family::Sans},
    {"Arial Cyr", Family::Sans},
    {"Courier New", Family::Mono},
    {"Courier New Cyr", Family::Mono},
    {"Times New Roman", Family::Serif},
    {"Times New Roman Cyr", Family::Serif},
}};

// The measures of one font face in its own design units. Advances cover the Basic
// Multilingual Plane; other characters take the advance of the missing-glyph box.
struct Face {
  bool fromFile = false;
  int unitsPerEm = 1000;
  int ascender = 905;
  int descender = 212;  // positive: depth below the baseline
  std::vector<std::uint16_t> advance;  // by code point, 0x0000…0xFFFF
  std::uint16_t missingAdvance = 0;

  std::uint16_t advanceOf(char32_t c) const {
    return c < advance.size() ? advance[c] : missingAdvance;
  }
};

// A fixed approximation used when the font file cannot be read: Liberation's own
// proportions (fixed pitch 0.6 em; an average letter of the proportional faces).
std::shared_ptr<const Face> approximateFace(Family family) {
  auto face = std::make_shared<Face>();
  face->unitsPerEm = 2048;
  face->ascender = 1854;
  face->descender = 434;
  if (family == Family::Mono) {
    face->ascender = 1705;
    face->descender = 615;
  }
  const std::uint16_t w = family == Family::Mono ? 1229 : 1139;
  face->advance.assign(0x10000, w);
  face->missingAdvance = w;
  return face;
}

// Big-endian reads bounded by the file's size; any read outside it marks the file bad.
class Reader {
 public:
  // Holds only a reference, so the byte vector must outlive the reader. Once a read fails, ok()
  // stays false and failed reads give 0, so callers may do several reads and test once afterwards.
  explicit Reader(const std::vector<unsigned char>& d) : d_(d) {}
  bool ok() const { return ok_; }
  std::uint16_t u16(std::size_t at) {
    // The position is tested first so that the subtraction cannot wrap below zero.
    if (at > d_.size() || d_.size() - at < 2) { ok_ = false; return 0; }
    return static_cast<std::uint16_t>((d_[at] << 8) | d_[at + 1]);
  }
  std::int16_t s16(std::size_t at) { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) {
    return (static_cast<std::uint32_t>(u16(at)) << 16) | u16(at + 2);
  }
 private:
  const std::vector<unsigned char>& d_;
  bool ok_ = true;
};

struct Table {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Walks the 16-byte table records that follow the 12-byte file header. The length is compared with
// what remains after the offset, so a found table lies wholly inside the file.
bool findTable(Reader& r, std::size_t fileSize, std::string_view tag, Table& out) {
  const std::uint16_t count = r.u16(4);
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    const std::size_t rec = 12 + 16 * i;
    const std::uint32_t t = r.u32(rec);
    const char name[4] = {static_cast<char>(t >> 24), static_cast<char>(t >> 16),
                          static_cast<char>(t >> 8), static_cast<char>(t)};
    if (std::string_view(name, 4) != tag) continue;
    out.offset = r.u32(rec + 8);
    out.length = r.u32(rec + 12);
    return r.ok() && out.offset <= fileSize && out.length <= fileSize - out.offset;
  }
  return false;
}

// Reads head.unitsPerEm, hhea ascent/descent, hmtx advances and the Unicode cmap
// (format 4, Windows Unicode BMP) of a TrueType file. Returns null on any fault.
std::shared_ptr<const Face> readFace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 12) return nullptr;
  Reader r(d);
  Table head, hhea, hmtx, cmap;
  if (!findTable(r, d.size(), "head", head) || !findTable(r, d.size(), "hhea", hhea) ||
      !findTable(r, d.size(), "hmtx", hmtx) || !findTable(r, d.size(), "cmap", cmap)) {
    return nullptr;
  }
  auto face = std::make_shared<Face>();
  face->fromFile = true;
  face->unitsPerEm = r.u16(head.offset + 18);
  face->ascender = r.s16(hhea.offset + 4);
  // The file stores the depth below the baseline as a negative number, so -434 becomes 434 here.
  face->descender = -r.s16(hhea.offset + 6);
  const std::uint16_t numMetrics = r.u16(hhea.offset + 34);
  // unitsPerEm is a divisor later, and glyphAdvance needs at least one metric to fall back on.
  // Each full metric takes 4 bytes, so the count must fit the hmtx table.
  if (!r.ok() || face->unitsPerEm < 16 || numMetrics == 0 ||
      static_cast<std::size_t>(numMetrics) * 4 > hmtx.length) {
    return nullptr;
  }
  // Glyphs beyond the last full metric share its advance, which is how fixed-pitch fonts keep the
  // table short.
  auto glyphAdvance = [&](std::uint32_t glyph) -> std::uint16_t {
    if (glyph >= numMetrics) glyph = numMetrics - 1u;
    return r.u16(hmtx.offset + 4 * static_cast<std::size_t>(glyph));
  };
  face->missingAdvance = glyphAdvance(0);

  // The Windows Unicode BMP subtable (platform 3, encoding 1), else Unicode platform 0.
  std::size_t sub = 0;
  const std::uint16_t numSub = r.u16(cmap.offset + 2);
  for (std::size_t i = 0; i < numSub && r.ok(); ++i) {
    const std::size_t rec = cmap.offset + 4 + 8 * i;
    const std::uint16_t platform = r.u16(rec), encoding = r.u16(rec + 2);
    const std::uint32_t off = r.u32(rec + 4);
    if (off >= cmap.length || r.u16(cmap.offset + off) != 4) continue;
    // A Windows subtable replaces any earlier choice, while a platform 0 one is taken only when
    // nothing has been chosen yet, so the order of records does not affect the preference.
    if ((platform == 3 && encoding == 1) || (platform == 0 && sub == 0)) sub = cmap.offset + off;
  }
  if (!r.ok() || sub == 0) return nullptr;

  // Characters that no segment maps to a glyph keep this width.
  face->advance.assign(0x10000, face->missingAdvance);
  // The arrays lie one after another, with 2 bytes of padding after the end codes. With 4 segments
  // segX2 is 8, so from the subtable's start the ends lie at 14, starts at 24, deltas at 32 and
  // range offsets at 40.
  const std::size_t segX2 = r.u16(sub + 6);
  const std::size_t ends = sub + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
                    rangeOffsets = deltas + segX2;
  for (std::size_t s = 0; s < segX2 / 2 && r.ok(); ++s) {
    const std::uint32_t end = r.u16(ends + 2 * s), start = r.u16(starts + 2 * s);
    const std::uint16_t delta = r.u16(deltas + 2 * s);
    const std::size_t roAt = rangeOffsets + 2 * s;
    const std::uint16_t ro = r.u16(roAt);
    // The counter is 32 bits wide so that a segment ending at 0xFFFF can finish; a 16-bit one
    // would wrap to 0 and loop on.
    for (std::uint32_t c = start; c <= end && r.ok(); ++c) {
      std::uint32_t glyph;
      if (ro == 0) {
        // The sum wraps at 16 bits, which lets delta act as a negative number: 0x41 + 0xFFE3 gives
        // glyph 0x24.
        glyph = (c + delta) & 0xFFFFu;
      } else {
        // The range offset counts bytes from its own position in the file, not from the start of
        // the table. A stored 0 means no glyph and must not be shifted by delta.
        glyph = r.u16(roAt + ro + 2 * (c - start));
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFFu;
      }
      if (glyph != 0 && c < 0xFFFF) face->advance[c] = glyphAdvance(glyph);
    }
  }
  // One bad read rejects the whole face, so a half-filled width table is never used.
  if (!r.ok()) return nullptr;
  return face;
}

// Faces are read once per process and shared by every metrics object.
std::shared_ptr<const Face> faceFor(const std::string& dir, const ui::Font& f) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Face>> cache;
  const Family family = familyOf(f.name);
  const std::string path = dir + "/" + fontFileName(family, f.bold, f.italic);
  // Held while the file is read too, so threads asking for the same face at once load it only
  // once.
  std::lock_guard lock(mutex);
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const Face> face = readFace(path);
  // The approximation is cached like a real face, so a font file installed later is not noticed
  // until the process restarts.
  if (!face) face = approximateFace(family);
  cache.emplace(path, face);
  return face;
}

ui::Twips scaled(std::int64_t units, double sizeTwips, int unitsPerEm) {
  const double v = std::round(static_cast<double>(units) * sizeTwips / unitsPerEm);
  return static_cast<ui::Twips>(std::clamp(v, 0.0, double(std::numeric_limits<ui::Twips>::max())));
}

}  // namespace

Family familyOf(std::string_view fontName) {
  const std::string name = base::trim(fontName);
  for (const auto& e : kFontNames) {
    if (base::equalNoCase(name, e.name)) return e.family;
  }
  return Family::Sans;
}

std::string_view workstationName(Family f) {
  for (const auto& e : kFontNames)
    if (e.family == f) return e.name;
  return kFontNames.front().name;
}

std::string_view familyName(Family f) {
  switch (f) {
    case Family::Mono: return "Liberation Mono";
    case Family::Serif: return "Liberation Serif";
    case Family::Sans: break;
  }
  return "Liberation Sans";
}

std::string fontFileName(Family f, bool bold, bool italic) {
  std::string name = "Liberation";
  name += f == Family::Mono ? "Mono" : f == Family::Serif ? "Serif" : "Sans";
  if (bold && italic) name += "-BoldItalic";
  else if (bold) name += "-Bold";
  else if (italic) name += "-Italic";
  else name += "-Regular";
  return name + ".ttf";
}

// A dpi of zero or less becomes 96, since effectiveSize divides by it.
StandardMetrics::StandardMetrics(int dpi, std::string fontDir)
    : dpi_(dpi > 0 ? dpi : 96), fontDir_(std::move(fontDir)) {}

const StandardMetrics& StandardMetrics::screen() {
  static const StandardMetrics m(96);
  return m;
}

// At 1440 dpi a point is 20 dots, so sizes snap in steps of 0.05 point.
const StandardMetrics& StandardMetrics::printer() {
  static const StandardMetrics m(1440);
  return m;
}

// At 96 dpi 8 points are 10.67 dots and snap to 11, while 10 points are 13.33 and snap to 13.
int StandardMetrics::dotHeight(const ui::Font& f) const {
  // Sizes are snapped half up; the small allowance keeps sizes built by repeated
  // additions of 0.05 (11.25 + 0.10 + …) on the side they are meant to be.
  const double dots = std::floor(f.size * dpi_ / 72.0 + 0.5 + 1e-9);
  if (!(dots >= 1)) return 1;  // also NaN
  // The cap keeps a huge or infinite size within the range of int.
  return static_cast<int>(std::min(dots, 1e6));
}

double StandardMetrics::effectiveSize(const ui::Font& f) const {
  return dotHeight(f) * 72.0 / dpi_;
}

// Advances are summed in design units and scaled once, so rounding errors do not grow with the
// length of the text. No kerning is applied.
ui::Twips StandardMetrics::textWidth(const ui::Font& f, std::string_view utf8) const {
  const auto face = faceFor(fontDir_, f);
  const double sizeTwips = effectiveSize(f) * 20.0;
  std::int64_t widest = 0, line = 0;
  for (char32_t c : base::toU32(utf8)) {
    // The LF of a CR LF pair closes an empty line of width 0, which cannot change the maximum.
    if (c == U'\r' || c == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += face->advanceOf(c);
  }
  widest = std::max(widest, line);
  return scaled(widest, sizeTwips, face->unitsPerEm);
}

// The sum is rounded once: 1854 + 434 units of 2048 at 165 twips give 184.
ui::Twips StandardMetrics::textHeight(const ui::Font& f) const {
  const auto face = faceFor(fontDir_, f);
  return scaled(face->ascender + face->descender, effectiveSize(f) * 20.0, face->unitsPerEm);
}

ui::Twips StandardMetrics::ascent(const ui::Font& f) const {
  const auto face = faceFor(fontDir_, f);
  return scaled(face->ascender, effectiveSize(f) * 20.0, face->unitsPerEm);
}

// Loads the face if it is not cached yet, so the first call for a style may read the disk.
bool StandardMetrics::hasFontFile(const ui::Font& f) const {
  return faceFor(fontDir_, f)->fromFile;
}

}  // namespace print

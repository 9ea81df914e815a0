#include "printing/preview/font_memory.h"

#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/program_files.h"
#include "core/records/printing09.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/fs/record_file.h"

namespace printing {
namespace {

constexpr const char* kFontFile = core::program::kFont;

bool acceptable(double size) { return std::isfinite(size) && size >= kMinFontSize && size <= kMaxFontSize; }

}  // namespace

std::optional<std::int16_t> kindOfTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 5) return std::nullopt;
  int v = 0;
  for (char c : tag) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 32767) return std::nullopt;
  return static_cast<std::int16_t>(v);
}

std::optional<double> storedFontSize(std::int16_t kind) {
  try {
    const fs::RecordFile<rec::Shrift> f(core::appFile(kFontFile));
    if (!f.exists()) f.create();
    const double size = f.read(kind).Razmer;
    if (acceptable(size)) return size;
  } catch (const base::VbError&) {
    // No stored size.
  }
  return std::nullopt;
}

void storeFontSize(std::int16_t kind, double size) {
  try {
    const fs::RecordFile<rec::Shrift> f(core::appFile(kFontFile));
    rec::Shrift r;
    r.Razmer = static_cast<float>(size);
    f.write(kind, r);
  } catch (const base::VbError&) {
    // The size stays unstored.
  }
}

bool stepFontSize(ui::Control& c, bool up) {
  const double s = c.font().size;
  // The distance of a try from s grows by 0.05 a try, held as a 32-bit float.
  float offset = up ? 0.10f : 0.05f;
  for (int tries = 0; tries < kMaxSizeTries; ++tries, offset += 0.05f) {
    const double trial = up ? s + static_cast<double>(offset) : s - static_cast<double>(offset);
    // A try outside the range is skipped while the tries move towards it, and ends
    // the press once they move away from it.
    if (trial < kMinFontSize) {
      if (up) continue;
      break;
    }
    if (trial > kMaxFontSize) {
      if (up) break;
      continue;
    }
    c.setFontSize(trial);
    if (c.font().size != s) return true;
  }
  return false;
}

std::string sizeText(double size) { return base::format(size, "General Number"); }

std::int16_t copiesOf(std::string_view text) { return base::cint(base::val(text)); }

}  // namespace printing

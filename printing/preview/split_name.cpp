#include "printing/preview/split_name.h"

#include "platform/base/text.h"

namespace printing {
namespace {

// `s` followed by dots up to n characters (s has at most n).
std::string withDots(const std::string& s, std::size_t n) {
  const std::size_t len = base::charCount(s);
  return s + std::string(n > len ? n - len : 0, '.');
}

}  // namespace

void SplitName(std::string& text, std::string& first, std::string& second, std::int16_t w) {
  const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
  const std::u32string name = base::toU32(text);
  if (name.size() <= width) {
    first = withDots(text, width);
    return;
  }
  // The last blank in columns 1 to w; without one the name is cut after column w.
  std::size_t cut = width;
  for (std::size_t i = width; i >= 1; --i) {
    if (name[i - 1] == U' ') {
      cut = i;
      break;
    }
  }
  first = base::fitWidth(base::fromU32(name.substr(0, cut)), width);
  text = base::trim(base::fromU32(name.substr(cut)));
  if (base::charCount(text) <= width)
    second = withDots(text, width);
  else
    second = base::left(text, width);
}

}  // namespace printing

#include "receipt/numbering.h"

#include "core/files.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace receipt {
namespace {

constexpr std::size_t kOstatok = rec::fieldOf<rec::Partija>("Ostatok").offset;
static_assert(rec::fieldOf<rec::Partija>("Ostatok").kind == "cy");

}  // namespace

std::vector<std::int64_t> batchSlots(const std::vector<std::uint8_t>& sklad, std::size_t lines) {
  const std::int64_t count = static_cast<std::int64_t>(sklad.size() / rec::Partija::kSize);
  std::vector<std::int64_t> slots;
  slots.reserve(lines);
  std::int64_t s = 1;  // where the search of the next line starts
  std::int64_t b = count;
  for (std::size_t i = 0; i < lines; ++i) {
    std::int64_t j = s;
    // A slot taken by an earlier line holds that line's stock: never free again.
    if (!slots.empty() && j == slots.back()) ++j;
    for (; j <= count; ++j) {
      const std::uint8_t* r = sklad.data() + static_cast<std::size_t>(j - 1) * rec::Partija::kSize;
      if (rec::getI64(r + kOstatok) < 10) break;  // below 0.001, negative included
    }
    if (j > count) j = ++b;
    slots.push_back(j);
    s = j;
  }
  return slots;
}

int freeWremNom() {
  for (int n = 1; n <= kMaxWrem; ++n)
    if (!fs::exists(core::prixTempFile(n))) return n;
  return 0;
}

}  // namespace receipt

#include "money/listing_files.h"

#include <algorithm>
#include <cstdio>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace money {

std::string listingFolder(int mes, int god) {
  char name[16];
  std::snprintf(name, sizeof name, "\\%02d%04d", mes, god);
  return core::dbFile(name);
}

namespace {

template <class T>
std::optional<std::vector<T>> readWhole(const std::string& folder, const char* name) {
  if (!fs::isDirectory(folder)) return std::nullopt;
  try {
    const fs::RecordFile<T> f(fs::resolve(fs::join(folder, name)), fs::Count::Floor);
    if (!f.exists()) return std::vector<T>{};
    return f.readAll();
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<rec::KasOrder>> readMonthOrders(const std::string& folder) {
  return readWhole<rec::KasOrder>(folder, "\\Ord.Dat");
}

std::vector<rec::OrdSod> readMonthLines(const std::string& folder) {
  auto v = readWhole<rec::OrdSod>(folder, "\\Ord.Sod");
  return v ? std::move(*v) : std::vector<rec::OrdSod>{};
}

std::optional<rec::Oborot> readMonthRow(const std::string& folder) {
  if (!fs::isDirectory(folder)) return std::nullopt;
  try {
    const fs::RecordFile<rec::Oborot> f(fs::resolve(fs::join(folder, "\\Dwig.dwg")), fs::Count::Floor);
    if (!f.exists() || f.count() < 1) return rec::Oborot{};
    return f.read(1);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

std::string alignRight(std::string_view text, std::size_t n) { return base::padLeft(base::left(text, n), n); }
std::string alignLeft(std::string_view text, std::size_t n) { return base::fitWidth(text, n); }

std::size_t numberWidth(std::size_t n, const std::vector<std::string>& texts, std::size_t gap) {
  for (const std::string& t : texts) {
    const std::size_t w = base::charCount(t);
    if (w > n) n = w + gap;
  }
  return n;
}

std::string emRule(std::size_t n) {
  std::string r;
  r.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) r += "—";
  return r;
}

}  // namespace money

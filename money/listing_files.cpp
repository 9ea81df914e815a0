/*
 * Reads a month folder's order files and its turnover row, and lays out fixed-width text for the
 * listings. The read functions let fs::Unreadable through, while the shown ones wrap them, tell
 * the user and go on with an empty list. A missing folder stays distinct from an empty file
 * wherever the result is optional. The width functions measure a column's texts first, so the
 * fields can then be padded to the width found.
 */
#include "money/listing_files.h"

#include <algorithm>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"

namespace money {

std::optional<std::vector<rec::KasOrder>> readMonthOrders(const std::string& folder) {
  if (!fs::isDirectory(folder)) return std::nullopt;
  return fs::readList<rec::KasOrder>(core::ordFile(folder));
}

std::vector<rec::OrdSod> readMonthLines(const std::string& folder) { return fs::readList<rec::OrdSod>(core::ordSodFile(folder)); }

std::optional<std::vector<rec::KasOrder>> shownMonthOrders(const std::string& folder) {
  try {
    return readMonthOrders(folder);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e.message());
    // Engaged but empty, so nullopt still means only that the folder does not exist.
    return std::vector<rec::KasOrder>{};
  }
}

std::vector<rec::OrdSod> shownMonthLines(const std::string& folder) {
  try {
    return readMonthLines(folder);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e.message());
    return {};
  }
}

std::optional<rec::Oborot> readMonthRow(const std::string& folder) {
  if (!fs::isDirectory(folder)) return std::nullopt;
  const std::vector<rec::Oborot> rows = fs::readList<rec::Oborot>(core::dwigFile(folder));
  return rows.empty() ? rec::Oborot{} : rows.front();
}

std::string alignRight(std::string_view text, std::size_t n) { return base::padLeft(base::left(text, n), n); }
std::string alignLeft(std::string_view text, std::size_t n) { return base::fitWidth(text, n); }

std::size_t numberWidth(std::size_t n, const std::vector<std::string>& texts, std::size_t gap) {
  for (const std::string& t : texts) {
    // Counted in characters, not bytes, since Cyrillic text takes more than one byte a letter in
    // UTF-8.
    const std::size_t w = base::charCount(t);
    if (w > n) n = w + gap;
  }
  return n;
}

std::size_t figureWidth(std::size_t n, const std::vector<std::string>& texts, const std::vector<bool>& parted) {
  std::size_t w = numberWidth(n, texts, 1);
  // Runs only while no figure was wider than n. With n = 10, a figure of 10 characters after an
  // unparted field gives 11; an index past the end of parted counts as unparted.
  for (std::size_t k = 0; k < texts.size() && w == n; ++k)
    if (base::charCount(texts[k]) == n && !(k < parted.size() && parted[k])) w = n + 1;
  return w;
}

std::string emRule(std::size_t n) {
  std::string r;
  // An em dash takes three bytes in UTF-8.
  r.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) r += "—";
  return r;
}

}  // namespace money

#pragma once
// The postings of the dictionaries of income and expense articles (SredsPri.Dat,
// SredsRas.Dat): an article added or renamed, each one hold of the posting lock.
// Nothing is shown: the window tells a failed write.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace money {

// The length of an article's name as stored.
inline constexpr std::size_t kArticleNazLen = 30;

// Appends an article under the posting lock: its code is the file's whole records + 1
// at the moment of the write, so two workstations never take one code. Returns the
// code; nullopt when the user gave up waiting for the lock. Throws base::VbError when
// the write fails (nothing written).
std::optional<std::int16_t> AddArticle(const std::string& file, const std::string& naz);
// Renames article `kod` under the posting lock: its record is read again and only its
// name changes. False when the user gave up waiting; throws base::VbError when the
// write fails or the file holds no such article.
bool RenameArticle(const std::string& file, std::int16_t kod, const std::string& naz);

}  // namespace money

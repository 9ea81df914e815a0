#pragma once
// The postings of the dictionaries of income and expense articles (SredsPri.Dat,
// SredsRas.Dat): an article added or renamed, each one posting in the posting frame
// (core::runPosting) with the lock taken there. Nothing is shown: the window tells what
// the outcome holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/posting.h"
#include "core/records/core01.h"

namespace money {

// The length of an article's name as stored.
inline constexpr std::size_t kArticleNazLen = 30;

struct ArticleOutcome {
  // Stored, NoLock (the user gave up waiting for the lock: nothing written), or Failed
  // with its notice: "Не удалось записать " + `what` ("статью дохода"), the reason and
  // "Изменения не сохранены.".
  core::PostingOutcome posting;
  std::int16_t kod = 0;  // the article written
  rec::SprNaz stored;    // and its record as written
};

// Appends an article: its code is the file's whole records + 1 at the moment of the
// write, so two workstations never take one code. A dictionary of 32767 articles takes
// no more (error 6, nothing written).
ArticleOutcome AddArticle(const std::string& file, const std::string& naz, std::string_view what);
// Renames article `asRead.Kod` (its record as the window read it): only while the record
// reads so is its name changed; an article renamed, or the file cut, on another
// workstation meanwhile is refused in the one wording (core::changedMeanwhile), nothing
// written. A code that is no record number fails (error 63, nothing written).
ArticleOutcome RenameArticle(const std::string& file, const rec::SprNaz& asRead, const std::string& naz,
                             std::string_view what);

}  // namespace money

/*
 * Adds and renames articles in a dictionary file where an article's code is also its record
 * number. Both operations do their file work inside callbacks given to core::runPosting, and hand
 * back its outcome with the record reread after the write. Renaming first compares the record with
 * what the window read, and only then writes.
 */
#include "money/post_articles.h"

#include "core/as_read.h"
#include "core/notes.h"
#include "core/records/core01.h"
#include "core/store_posting.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"

namespace money {
namespace {

// Runs `writes` as one posting whose failure names the article (`what`).
ArticleOutcome articlePosting(std::string_view what, const core::Writes& writes, std::int16_t& kod) {
  ArticleOutcome o;
  o.posting = core::runPosting("Внимание!", {}, writes, core::saveFailureOf(what));
  // kod is a reference because the writes fill it while runPosting runs; it is copied out only on
  // success, so a failed posting reports 0.
  if (o.posting.stored()) o.kod = kod;
  return o;
}

}  // namespace

ArticleOutcome AddArticle(const std::string& file, const std::string& naz, std::string_view what) {
  std::int16_t kod = 0;
  rec::SprNaz stored;
  ArticleOutcome o = articlePosting(
      what,
      [&] {
        const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
        const std::int64_t n = f.count() + 1;
        // Tested before the narrowing cast below, so the code fits its 16-bit field. With 12
        // records, n is 13 and the new article gets code 13 in record 13.
        if (n > core::kMaxNom) throw base::VbError(6, file);
        rec::SprNaz r;
        r.Kod = static_cast<std::int16_t>(n);
        r.Naz = base::left(naz, kArticleNazLen);
        f.write(n, r);
        kod = r.Kod;
        stored = f.read(n);
      },
      kod);
  o.stored = stored;
  return o;
}

ArticleOutcome RenameArticle(const std::string& file, const rec::SprNaz& asRead, const std::string& naz,
                             std::string_view what) {
  const std::int16_t kod = asRead.Kod;
  std::int16_t renamed = kod;
  rec::SprNaz stored;
  ArticleOutcome o;
  o.posting = core::runPosting(
      "Внимание!",
      [&] {
        core::AsRead read;
        // A code below 1 has no record to compare, so it passes this check and is stopped by error
        // 63 in the writes.
        if (kod >= 1) read.record(file, kod, asRead, "статья «" + base::trim(asRead.Naz) + "»");
        return core::changedMeanwhile(read);
      },
      [&] {
        const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
        if (kod < 1 || f.count() < kod) throw base::VbError(63, file);
        // The record is read afresh and only its name replaced, so its other contents are kept.
        rec::SprNaz r = f.read(kod);
        r.Naz = base::left(naz, kArticleNazLen);
        f.write(kod, r);
        stored = f.read(kod);
      },
      core::saveFailureOf(what));
  if (o.posting.stored()) {
    o.kod = renamed;
    o.stored = stored;
  }
  return o;
}

}  // namespace money

#include "money/post_articles.h"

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
  if (o.posting.stored()) o.kod = kod;
  return o;
}

}  // namespace

ArticleOutcome AddArticle(const std::string& file, const std::string& naz, std::string_view what) {
  std::int16_t kod = 0;
  return articlePosting(
      what,
      [&] {
        const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
        const std::int64_t n = f.count() + 1;
        if (n > core::kMaxNom) throw base::VbError(6, file);
        rec::SprNaz r;
        r.Kod = static_cast<std::int16_t>(n);
        r.Naz = base::left(naz, kArticleNazLen);
        f.write(n, r);
        kod = r.Kod;
      },
      kod);
}

ArticleOutcome RenameArticle(const std::string& file, std::int16_t kod, const std::string& naz, std::string_view what) {
  std::int16_t renamed = kod;
  return articlePosting(
      what,
      [&] {
        const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
        if (kod < 1 || f.count() < kod) throw base::VbError(63, file);
        rec::SprNaz r = f.read(kod);
        r.Naz = base::left(naz, kArticleNazLen);
        f.write(kod, r);
      },
      renamed);
}

}  // namespace money

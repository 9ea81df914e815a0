#include "money/post_articles.h"

#include "core/lock.h"
#include "core/records/core01.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"

namespace money {

std::optional<std::int16_t> AddArticle(const std::string& file, const std::string& naz) {
  std::int16_t kod = 0;
  const bool done = core::underPostingLock([&] {
    const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
    const std::int64_t n = f.count() + 1;
    if (n > 32767) throw base::VbError(6, "a dictionary holds at most 32767 articles");
    rec::SprNaz r;
    r.Kod = static_cast<std::int16_t>(n);
    r.Naz = base::left(naz, kArticleNazLen);
    f.write(n, r);
    kod = r.Kod;
  });
  if (!done) return std::nullopt;
  return kod;
}

bool RenameArticle(const std::string& file, std::int16_t kod, const std::string& naz) {
  return core::underPostingLock([&] {
    const fs::RecordFile<rec::SprNaz> f(file, fs::Count::Floor);
    if (kod < 1 || f.count() < kod) throw base::VbError(63, "no such article");
    rec::SprNaz r = f.read(kod);
    r.Naz = base::left(naz, kArticleNazLen);
    f.write(kod, r);
  });
}

}  // namespace money

#include "stock/year_files.h"

#include "core/files.h"
#include "core/globals.h"
#include "platform/fs/read_list.h"

namespace stock {

YearFiles YearFiles::pathsOf(const std::string& yy) {
  YearFiles f;
  f.PathTowar1 = core::towarFile(yy);
  f.PathGrup1 = core::grupFile(yy);
  f.PathKateg1 = core::katFile(yy);
  f.PathPost1 = core::postFile(yy);
  return f;
}

YearFiles YearFiles::workingYear() {
  const core::Globals& g = core::g();
  YearFiles f;
  f.PathTowar1 = g.PathTowar;
  f.PathGrup1 = g.PathGrup;
  f.PathKateg1 = g.PathKateg;
  f.PathPost1 = g.PathPost;
  return f;
}

void YearFiles::load() {
  MasTow = fs::readList<rec::Towar>(PathTowar1, 1);
  MasGrup = fs::readList<rec::TowGrup>(PathGrup1, 1);
  MasKat = fs::readList<rec::TowKat>(PathKateg1, 1);
  MasPost = fs::readList<rec::Kontragent>(PathPost1, 1);
}

}  // namespace stock

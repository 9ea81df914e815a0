#include "stock/year_files.h"

#include "analysis/common.h"
#include "core/globals.h"
#include "platform/fs/path.h"

namespace stock {

YearFiles YearFiles::pathsOf(const std::string& pathBaza, const std::string& yy) {
  YearFiles f;
  f.PathTowar1 = fs::join(pathBaza, "\\Towar6." + yy);
  f.PathGrup1 = fs::join(pathBaza, "\\Grup." + yy);
  f.PathKateg1 = fs::join(pathBaza, "\\Kateg." + yy);
  f.PathPost1 = fs::join(pathBaza, "\\Post2." + yy);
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
  MasTow = analysis::readWhole<rec::Towar>(PathTowar1);
  MasGrup = analysis::readWhole<rec::TowGrup>(PathGrup1);
  MasKat = analysis::readWhole<rec::TowKat>(PathKateg1);
  MasPost = analysis::readWhole<rec::Kontragent>(PathPost1);
}

}  // namespace stock

/*
 * Makes YearFiles values that carry only the four dictionary paths, built for a given year or
 * copied from the globals; the tables keep their single empty record.
 */
#include "stock/year_files.h"

#include "core/files.h"
#include "core/globals.h"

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

}  // namespace stock

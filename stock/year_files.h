#pragma once
// The dictionaries of one year (goods, groups, categories, suppliers) that the stock
// window shows: their paths, and the tables the window reads from them.
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"

namespace stock {

// The goods, group, category and supplier files of one year; element k of a table is
// record k, element 0 an empty record.
struct YearFiles {
  std::string PathTowar1, PathGrup1, PathKateg1, PathPost1;
  std::vector<rec::Towar> MasTow{1};
  std::vector<rec::TowGrup> MasGrup{1};
  std::vector<rec::TowKat> MasKat{1};
  std::vector<rec::Kontragent> MasPost{1};

  // The four paths of year `yy` (two digits).
  static YearFiles pathsOf(const std::string& yy);
  // The four paths of the working year (the globals PathTowar, PathGrup, …).
  static YearFiles workingYear();
};

}  // namespace stock

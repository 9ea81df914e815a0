#pragma once
// The dictionaries of one year (goods, groups, categories, suppliers) read whole for a
// window that shows that year: the stock window, the document journals.
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"

namespace stock {

// The goods, group, category and supplier files of one year, read whole; element k
// is record k, element 0 an empty record. Missing files (or a missing folder) give
// empty tables and nothing is created; a torn last record is left out. The document
// journals read a year's dictionaries through this too.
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
  // Reads the four files named by the paths (fs::readList); a file that is there and
  // cannot be read throws fs::Unreadable.
  void load();
};

}  // namespace stock

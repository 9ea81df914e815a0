#pragma once
// The window FindPostTowarow ("Поставщики товара"): for one goods item, every supplier
// whose goods statistics (Stat\PosSta2.dat) hold it, with the figures kept per
// supplier and item. It only reads.
//
// Protocol ParamPostTow: the opener sets labTow to the item's printed name and the
// form Tag to the goods code, then shows the window modally; every activation fills
// the grid afresh; "Закрыть" unloads the window.
#include <cstdint>
#include <string>

#include "core/damaged.h"
#include "platform/ui/ui.h"

namespace goods {

class FindPostTowarow : public ui::Form {
 public:
  ui::Panel panGridFindPost{*this, "panGridFindPost"};
  ui::Button cmdCloseFind{panGridFindPost, "cmdCloseFind"};
  ui::Label labTow{panGridFindPost, "labTow"};
  ui::Grid Grid2{panGridFindPost, "Grid2"};

  FindPostTowarow();

  // Fills Grid2 for the goods code in the form's Tag. A row of the goods that cannot be
  // reckoned with (a quantity or price below zero) is not listed; it is named.
  void FillGoodsSuppliers();

 private:
  core::DamagedRecords damaged_;  // the statistics rows left out of the list
};

// The opener's side: does nothing for a code of 0 or less; otherwise sets the heading
// (the item's printed name) and the code, and shows the window modally.
void ParamPostTow(std::int32_t kodTow, const std::string& printedName);

}  // namespace goods

#pragma once
// The stock window's price-tag list: the panel panSpisok ("Ценники" in the print menu)
// over the grid, to which a double click on a batch row adds that batch's tag, and
// the batch card's non-standard tag. Every entry keeps the tag built when it was
// added, so a new selection of the table leaves the list as it was. After every
// change the program's price-tag list is rebuilt from the entries.
#include <cstdint>
#include <vector>

#include "core/globals.h"
#include "platform/ui/control_array.h"
#include "platform/ui/ui.h"
#include "stock/stock_list.h"

namespace stock {

// The tag of row `row` of the stock table: the main firm's department, category and
// goods names, the country (none when the settings take it from the certificates),
// the sale price ("1234-50"), the codes, the supplier ("Производство" for 0), the
// receipt note and the unit ("шт." when the goods item has none). For the card's
// non-standard tag (`nest`) the price keeps the decimal separator ("1234,50") and the
// missing unit is "шт".
core::ZennikDan stockTag(const StockState& s, std::int32_t row, bool nest);

class TagPanel {
 public:
  TagPanel(ui::Form& form, ui::Menu& printMenu, const StockState& state);

  ui::Menu mnuLumeva;
  ui::Panel panSpisok;
  ui::Label Label6;  // the hint
  ui::Label labKolZ;
  ui::ListBox listTow;
  ui::Frame Frame4;
  ui::ControlArray<ui::OptionButton> optPrint;
  ui::Button cmdNastrZen;
  ui::Button cmdPrintZen;
  ui::Button cmdOtkazPrintZen;

  std::int16_t RegimZen = 0;  // 1 while the list is being made
  std::vector<core::ZennikDan> Tags;  // one per line of listTow, as built when added

  // A double click on the grid while the list is being made: adds row `tekPart`. A batch
  // whose figures cannot be reckoned (core::damageOf) gives no tag: it is named, nothing
  // is added or printed; so for the card's tag.
  void addBatch(std::int32_t tekPart);
  // The card's "Печать ценника" for row `tekPart`.
  void printNest(std::int32_t tekPart);
  // Rebuilds the program's price-tag list, the counter and the buttons.
  void ZagrSpisZen();

 private:
  void activate();
  void removeSelected();
  void removeCurrent();
  void close();
  // Names row `row`'s batch when its figures cannot be reckoned; true then.
  bool refusesDamaged(std::int32_t row) const;
  const StockState& s_;
};

}  // namespace stock

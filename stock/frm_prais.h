#pragma once
// The stock window frmPrais: the stock batches of the firm, now or at the end of an
// earlier month (mode 0), those whose sell-by date is near (mode 1) or whose markup
// has fallen low (mode 2), as a grid of 16 rows and a totals row paged by a scroll
// bar. Opened modal from the control and analysis hub, which gives the mode, the
// month, the warehouse and the group, category and supplier filters. Every opening
// reads its files afresh without the posting lock (a snapshot) and creates none; the
// one write is record 1 "шт" of an empty unit file.
#include <cstdint>
#include <string>

#include "analysis/param_prosm.h"
#include "platform/ui/ui.h"
#include "stock/stock_list.h"

namespace stock {

class FrmPrais : public ui::Form, public StockState {
 public:
  FrmPrais();

  // ---- menus ----
  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuFiltr{*this, "mnuFiltr", "Отбор товаров"};
  ui::Menu mnuSortGlav{*this, "mnuSortGlav", "Сортировка "};
  ui::Menu mnuPoisk{*this, "mnuPoisk", "Поиск"};
  ui::Menu mnuWal{*this, "mnuWal", "Валюта"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // ---- the grid page ----
  ui::Grid Grid{*this, "Grid"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::Panel panKurs{*this, "panKurs"};  // the row shown while the thumb is dragged

  // ---- the panels over the grid (filled by the selection and the batch card) ----
  ui::PictureBox panFiltr{*this, "panFiltr"};
  ui::ListBox lstSklad{panFiltr, "lstSklad"};
  ui::ListBox lstPost{panFiltr, "lstPost"};
  ui::ListBox lstGrup{panFiltr, "lstGrup"};
  ui::ListBox lstKat{panFiltr, "lstKat"};
  ui::PictureBox panSort{*this, "panSort"};
  ui::CheckBox chkSort{panSort, "chkSort"};
  ui::PictureBox panTow{*this, "panTow"};
  ui::ComboBox cboStran1{panTow, "cboStran1"};

  // Fills the grid page whose first batch row shows display position `first`.
  void ZagrStr(std::int32_t first);
  // After a fill of the stock table: the scroll bar's range, the sort by the key in
  // force and the first page.
  void showFirstPage();

 private:
  void formLoad();
  void formResize();
  void readParams(const analysis::ParamProsm& p);
  void loadDictionaries();
  void setupGrid();
  void gridKeyDown(int& keyCode);
  bool filling_ = false;
};

// Registers the stock window with the control and analysis hub ("frmPrais", opened by
// "Товарные запасы", "Отбор по сроку", "Отбор по наценке" and Enter in txtInfl).
void registerReportWindows();

}  // namespace stock

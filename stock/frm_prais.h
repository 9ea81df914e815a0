#pragma once
// The stock window frmPrais: the stock batches of the firm, now or at the end of an
// earlier month (mode 0), those whose sell-by date is near (mode 1) or whose markup
// has fallen low (mode 2), as a grid of 16 rows and a totals row paged by a scroll
// bar. Opened modal from the control and analysis hub, which gives the mode, the
// month, the warehouse and the group, category and supplier filters. Every opening
// reads its files afresh without the posting lock (a snapshot) and creates none; the
// one write is record 1 "шт" of an empty unit file. Over the grid lie the selection
// panel ("Отбор товаров"), the sort panel and the batch card, which writes the batch's
// own values, the goods item's storage place and the country dictionary under the
// posting lock. The rows, their display order, the currency view and the totals live
// in StockState; PageRows tells which row each grid row of the page shows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/param_prosm.h"
#include "platform/ui/control_array.h"
#include "platform/ui/ui.h"
#include "stock/stock_list.h"
#include "stock/tag_panel.h"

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
  // Holds back the explanation of the totals cell under "Сумма остатка" for one
  // double-click interval, so that the second click of a double click reaches the grid.
  ui::Timer tmrSumInfo{*this, "tmrSumInfo"};

  // ---- the menus' commands ----
  ui::Menu mnuFindName{mnuPoisk, "mnuFindName", "По наименованию"};
  ui::Menu mnuFindKod{mnuPoisk, "mnuFindKod", "По коду товара"};
  ui::Menu mnuRubl{mnuWal, "mnuRubl", "Национальная"};
  ui::Menu mnuDol{mnuWal, "mnuDol", "У.е."};

  // ---- the selection panel ----
  ui::PictureBox panFiltr{*this, "panFiltr"};
  ui::Label labFiltrHint{panFiltr, "labFiltrHint"};  // how to choose several rows
  ui::CheckBox chkAllSkl{panFiltr, "chkAllSkl"};
  ui::CheckBox chkAllPost{panFiltr, "chkAllPost"};
  ui::CheckBox chkAllGrup{panFiltr, "chkAllGrup"};
  ui::CheckBox chkAllKat{panFiltr, "chkAllKat"};
  ui::ListBox lstSklad{panFiltr, "lstSklad"};
  ui::ListBox lstPost{panFiltr, "lstPost"};
  ui::ListBox lstGrup{panFiltr, "lstGrup"};
  ui::ListBox lstKat{panFiltr, "lstKat"};
  ui::CheckBox chkNul{panFiltr, "chkNul"};
  ui::Button cmdFiltr{panFiltr, "cmdFiltr"};
  ui::Button cmdHide{panFiltr, "cmdHide"};

  // ---- the sort panel ----
  ui::PictureBox panSort{*this, "panSort"};
  ui::ControlArray<ui::OptionButton> optSort{panSort, "optSort", 11};
  ui::CheckBox chkSort{panSort, "chkSort"};
  ui::Button cmdSortNac{panSort, "cmdSortNac"};
  ui::Button cmdClosePanSort{panSort, "cmdClosePanSort"};

  // ---- the batch card ----
  ui::Panel panTow{*this, "panTow"};
  ui::Frame fraPrix{panTow, "fraPrix"};  // "Сведения о приходе"
  ui::Frame fraOtp{panTow, "fraOtp"};    // "Сведения о продажах"
  ui::Frame fraMest{panTow, "fraMest"};  // "Место хранения товара"
  // The values: the goods and batch in the card, the receipt in its frame, the sales in theirs.
  ui::ControlArray<ui::Label> Label2{
      "Label2", {{panTow, {11, 8, 9, 5, 0}}, {fraPrix, {1, 2, 3, 16, 10, 12, 14, 4}}, {fraOtp, {6, 13, 19, 7, 15, 17, 18}}}};
  // The caption beside each field: labCap(i) for Label2(i), 20 and on for the others.
  ui::ControlArray<ui::Label> labCap{"labCap",
                                     {{panTow, {11, 8, 9, 20, 0, 5, 21, 22, 25}},
                                      {fraPrix, {1, 2, 3, 16, 10, 12, 14, 4}},
                                      {fraOtp, {6, 13, 19, 23, 7, 15, 17, 18, 24}},
                                      {fraMest, {26, 27, 28}}}};
  ui::Label labEdIzm{panTow, "labEdIzm"};
  ui::TextBox txtZenDoll{fraOtp, "txtZenDoll"};
  ui::TextBox txtReserv{fraOtp, "txtReserv"};
  ui::TextBox txtSrok1{panTow, "txtSrok1"};
  ui::TextBox txtStel1{fraMest, "txtStel1"};
  ui::TextBox txtPol1{fraMest, "txtPol1"};
  ui::TextBox txtMest1{fraMest, "txtMest1"};
  ui::TextBox txtGTD{panTow, "txtGTD"};
  ui::ComboBox cboStran1{panTow, "cboStran1"};
  ui::Button cmdAddStran{panTow, "cmdAddStran"};
  ui::Button cmdPrintZenNest{panTow, "cmdPrintZenNest"};
  ui::Button cmdSave{panTow, "cmdSave"};
  ui::Button cmdEndShowTow{panTow, "cmdEndShowTow"};

  // ---- printing: the stock list and the price list ----
  ui::Menu mnuPrintOst{mnuPrint, "mnuPrintOst", "Товарные остатки"};
  ui::Menu mnuPrintOstAlf{mnuPrintOst, "mnuPrintOstAlf", "по алфавиту"};
  ui::Menu mnuPrintOstTabl{mnuPrintOst, "mnuPrintOstTabl", "как в таблице"};
  ui::Menu mnuPrice{mnuPrint, "mnuPrice", "Прайс-лист"};
  ui::Frame Frame3D1{*this, "Frame3D1"};  // the stock-list options
  ui::ControlArray<ui::OptionButton> optKod{Frame3D1, "optKod", 2};
  ui::ControlArray<ui::CheckBox> Chk{Frame3D1, "Chk", 3};
  ui::Label labChk2{Frame3D1, "labChk2"};  // the caption beside Chk(2)
  ui::CheckBox chkDat{Frame3D1, "chkDat"};
  ui::Frame SSFrame3{Frame3D1, "SSFrame3"};
  ui::ControlArray<ui::OptionButton> optPrintOst{SSFrame3, "optPrintOst", 2};
  ui::Button Command1{Frame3D1, "Command1"};
  ui::Button Command2{Frame3D1, "Command2"};
  ui::Frame framPrice{*this, "framPrice"};  // the price-list frame
  ui::Panel SSPanel1{framPrice, "SSPanel1"};
  ui::ControlArray<ui::OptionButton> optPrice{framPrice, "optPrice", 2};
  ui::Button cmdPrintPrice{framPrice, "cmdPrintPrice"};
  ui::Button cmdClosePrice{framPrice, "cmdClosePrice"};

  // ---- the price-tag list ("Ценники" under "Печать", panSpisok) ----
  TagPanel zen{*this, mnuPrint, *this};

  // ---- the card's state ----
  std::int32_t TekPart = 0;    // the row of MasPart on the card, 0 = none
  std::int16_t FlagMest = 0;   // rack, shelf or place edited since the fill
  std::int16_t TekStran = 0;   // the country entry last chosen
  std::int16_t PokazNul = 0;   // chkNul: -1 ticked
  std::int16_t BlokSpis = 0;   // -1 while a panel handler changes the panel itself
  bool PredRezerv = false;     // the reserve warning was shown in this opening

  // The row of MasPart each grid row of the page shows (element 0, the header, and the
  // totals row hold 0).
  std::vector<std::int32_t> PageRows{0};

  // Fills the grid page whose first batch row shows display position `first`.
  void ZagrStr(std::int32_t first);
  // After a fill of the stock table: the scroll bar's range, the sort by the key in
  // force and the first page.
  void showFirstPage();
  // Tells the rows the totals left out (StockState::Damaged), once for the same rows.
  void tellDamaged();

 private:
  void formLoad();
  void layoutPanels();
  void formResize();
  void readParams(const core::ParamProsm& p);
  void loadDictionaries();
  void setupGrid();
  void gridKeyDown(int& keyCode);
  bool filling_ = false;

  // The selection panel.
  void wirePanels();
  void allBoxClick(ui::CheckBox& box, ui::ListBox& list);
  void listClick(ui::CheckBox& box, ui::ListBox& list);
  void allGrupClick();
  void grupClick();
  void ZagrSpisKat();
  void ZagrKatGrup(std::int16_t& kod, std::int16_t& selected);
  void startSelection();
  void sendCardBack();
  // The commands.
  void sortStart();
  void findBatch(bool byName);
  void showMatch(std::int32_t d);
  void setCurrency(float vidWal);
  std::string findKodReply_, findNameReply_;
  // The stock-list and price-list frames.
  void wirePrint();
  void offerPrice();
  // The batch card.
  void wireCard();
  void gridClick();
  void gridDblClick();
  void explainTotals();
  void fillCard();
  void saveCard(bool rounding);
  void roundRemainder();
  void saveMainPlace(const rec::Partija& p);
  void refreshRow();
  void addCountry();
  void renameCountry();
  void reloadCountries();
  rec::Partija filled_;         // the batch as the card was filled
  bool reservEdited_ = false;   // the reserve box was edited since the fill
  bool zenWalEdited_ = false;   // the box of the price in conventional units was edited since the fill
  bool cardFilling_ = false;
  rec::Cy roundedOst_;
  // How the batch on the card is damaged (cardDamage), and the damaged batches the card
  // has named in this opening: each is named once, as its card is first brought forward.
  std::optional<core::Damage> filledDamage_;
  core::DamagedRecords cardDamaged_;
  void tellCardDamaged();
};

// Registers the stock window with the control and analysis hub ("frmPrais", opened by
// "Товарные запасы", "Отбор по сроку", "Отбор по наценке" and Enter in txtInfl).
void registerReportWindows();

}  // namespace stock

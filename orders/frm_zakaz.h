#pragma once
// The orders window frmZakaz: client orders (operation 23, ZakazKli.Sha / ZakKli3.Sod)
// or supplier preliminary orders (operation 24, ZakazPos.Sha / ZakPos3.Sod), the mode
// fixed when it opens. Its order view holds the party combo, the order list under its
// filter, the chosen order's content and the party's statistics paged 13 rows at a time;
// from it the orders are printed. The window reads its files afresh at every opening
// (no lock); it writes only when a statistics row is deleted (under the posting lock)
// and the Sod.txt of the word-processor export.
//
// The state below is shared by the order view and the forming screen: the forming,
// storing and sending of orders work on the same members.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/shared.h"
#include "orders/post_change.h"
#include "platform/ui/ui.h"

namespace orders {

inline constexpr std::int16_t kClientOrders = 23;
inline constexpr std::int16_t kSupplierOrders = 24;

class FrmZakaz : public ui::Form {
 public:
  FrmZakaz();

  // ---- menus ----
  ui::Menu mnuZakaz{*this, "mnuZakaz", std::string("Формирование заказа")};
  ui::Menu mnuEditZak{*this, "mnuEditZak", std::string("Редактировать счет")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать заказа")};
  ui::Menu mnuPrintTxt{mnuPrint, "mnuPrintTxt", std::string("Внутренний редактор")};
  ui::Menu mnuPrintWord{mnuPrint, "mnuPrintWord", std::string("Внешний редактор (Word)")};
  ui::Menu mnuOrder{*this, "mnuOrder", std::string("Ордер на доплату")};
  ui::Menu mnuAkt{*this, "mnuAkt", std::string("Акт выполненных работ")};
  ui::Menu mnuHelp{*this, "mnuHelp", std::string("?")};
  ui::Menu mnuClose{*this, "mnuClose", std::string("Выход")};
  // The line menu of a preliminary supplier order (pop-up only).
  ui::Menu mnuOper{*this, "mnuOper", std::string("Oper")};
  ui::Menu mnuOperKol{mnuOper, "mnuOperKol", std::string("Изменить кол-во в заказе")};
  ui::Menu mnuOperZen{mnuOper, "mnuOperZen", std::string("Изменить цену в заказе")};
  ui::Menu mnuOperDel{mnuOper, "mnuOperDel", std::string("Удалить из заказа")};

  // ---- the order view ----
  ui::PictureBox panZakProsm{*this, "panZakProsm"};
  ui::ComboBox cboPost{panZakProsm, "cboPost"};    // parties, sorted; item data = code
  ui::ComboBox cboZakaz{panZakProsm, "cboZakaz"};  // orders, file order; item data = number
  ui::Frame fraZak{panZakProsm, "fraZak"};
  ui::ControlArray<ui::OptionButton> optOtpravNal{fraZak, "optOtpravNal", 2};
  ui::Label labSumAllZakCap{panZakProsm, "labSumAllZakCap"};  // "Сумма заказов"
  ui::Label labSumAllZak{panZakProsm, "labSumAllZak"};
  ui::Label labKolZakCap{panZakProsm, "labKolZakCap"};  // "Кол-во"
  ui::Label labKolZak{panZakProsm, "labKolZak"};
  ui::Grid GridSodZak{panZakProsm, "GridSodZak"};
  ui::Button cmdDelZak{panZakProsm, "cmdDelZak"};
  ui::Button cmdOtprav{panZakProsm, "cmdOtprav"};
  // Statistics.
  ui::Grid GridStat{panZakProsm, "GridStat"};
  ui::ScrollBar VScroll1{panZakProsm, "VScroll1"};
  ui::Panel panKurs{panZakProsm, "panKurs"};
  ui::Label labCountStat{panZakProsm, "labCountStat"};
  ui::Button cmdSort{panZakProsm, "cmdSort"};
  ui::Button cmdPrintStat{panZakProsm, "cmdPrintStat"};
  ui::PictureBox panSort{panZakProsm, "panSort"};
  ui::ControlArray<ui::OptionButton> optSort{panSort, "optSort", 8};
  ui::CheckBox chkSort{panSort, "chkSort"};
  ui::Button cmdSortNac{panSort, "cmdSortNac"};
  ui::Button cmdClosePanSort{panSort, "cmdClosePanSort"};

  // ---- the forming screen (behind the order view until an order is formed) ----
  ui::PictureBox panelGrid{*this, "panelGrid"};
  ui::CheckBox chkTowPost{panelGrid, "chkTowPost"};
  ui::Button cmdHelp{panelGrid, "cmdHelp"};
  // -- forming screen: lists, tools and catalogue buttons --
  ui::Frame fraGrKat{panelGrid, "fraGrKat"};
  ui::ComboBox cboGrup{fraGrKat, "cboGrup"};
  ui::ComboBox cboKat{fraGrKat, "cboKat"};
  ui::Button cmdNewGru{fraGrKat, "cmdNewGru"};    // "Ввод новой" (group)
  ui::Button cmdRedGru{fraGrKat, "cmdRedGru"};    // "Редактировать" (group)
  ui::Button cmdWwodKat{fraGrKat, "cmdWwodKat"};  // "Ввод новой" (category)
  ui::Button cmdRedKat{fraGrKat, "cmdRedKat"};    // "Редактировать" (category)
  ui::Frame fraTow{panelGrid, "fraTow"};
  ui::ListBox ListTow{fraTow, "ListTow"};          // goods, sorted; item data = goods code
  ui::Label labListCount{fraTow, "labListCount"};
  ui::Button cmdWyb{fraTow, "cmdWyb"};             // "Выбрать"
  ui::Button cmdWwodTow{fraTow, "cmdWwodTow"};     // "Ввод нового"
  ui::Button cmdRedTow{fraTow, "cmdRedTow"};       // "Редактировать"
  ui::Frame fraFind{panelGrid, "fraFind"};
  ui::TextBox txtFind{fraFind, "txtFind"};
  ui::Button cmdFind{fraFind, "cmdFind"};          // "Поиск"
  ui::OptionButton optFindNaz{fraFind, "optFindNaz"};
  ui::OptionButton optFindKod{fraFind, "optFindKod"};
  ui::Button cmdSkl{panelGrid, "cmdSkl"};
  ui::Button panLitr{panelGrid, "panLitr"};        // "Подсчет объема в литрах"
  ui::ListBox ListPrin{panelGrid, "ListPrin"};     // the order's lines; item data = line number
  ui::Label labSumProdCap{panelGrid, "labSumProdCap"};  // "Сумма заказа"
  ui::Label labSumProd_{panelGrid, "labSumProd_"};
  ui::Button cmdFindPost{panelGrid, "cmdFindPost"};      // "Поставщики товара"
  ui::Button cmdEndPriem{panelGrid, "cmdEndPriem"};      // "Закончить"
  ui::Button cmdOtkazPriem{panelGrid, "cmdOtkazPriem"};  // "Отказаться"
  // -- the line panel (a sibling of the forming screen, brought in front of it) --
  ui::Panel panZen0Tow1{*this, "panZen0Tow1"};
  ui::Label Label17_1{panZen0Tow1, "Label17_1"};
  // The captions above the panel's fields.
  ui::Label labCapZenProd{panZen0Tow1, "labCapZenProd"};  // "Цена отпуска со склада"
  ui::Label labCapZenPrix{panZen0Tow1, "labCapZenPrix"};  // "Цена последнего прихода на склад"
  ui::Label labCapNormPrib{panZen0Tow1, "labCapNormPrib"};  // "Наценка (+) /скидка (-)"
  ui::Label labCapProc{panZen0Tow1, "labCapProc"};          // " %"
  ui::Label labCapUp{panZen0Tow1, "labCapUp"};              // "Кол-во в упаковке"
  ui::Label labCapKolUp{panZen0Tow1, "labCapKolUp"};        // "Кол-во упаковок"
  ui::Label labCapKol{panZen0Tow1, "labCapKol"};            // "Кол-во всего "
  ui::Label labCapZen0{panZen0Tow1, "labCapZen0"};          // "Цена  заказа"
  ui::Label labCapSum{panZen0Tow1, "labCapSum"};            // "Сумма "
  ui::Label labZenProd{panZen0Tow1, "labZenProd"};
  ui::Label labZenPrix{panZen0Tow1, "labZenPrix"};
  ui::TextBox txtNormPrib1{panZen0Tow1, "txtNormPrib1"};
  ui::Label labUp1{panZen0Tow1, "labUp1"};
  ui::TextBox txtKolUp1{panZen0Tow1, "txtKolUp1"};
  ui::TextBox txtKol1{panZen0Tow1, "txtKol1"};
  ui::TextBox txtZen01{panZen0Tow1, "txtZen01"};
  ui::CheckBox chkOkrug{panZen0Tow1, "chkOkrug"};
  ui::Label labSum01{panZen0Tow1, "labSum01"};
  ui::Button cmdPrinjatTow1{panZen0Tow1, "cmdPrinjatTow1"};  // "Записать"
  ui::Button cmdOtkazTowar1{panZen0Tow1, "cmdOtkazTowar1"};  // "Отказаться"
  ui::Button cmdUdal1{panZen0Tow1, "cmdUdal1"};              // "Удалить"
  // -- the category panel --
  ui::PictureBox panRedKat{*this, "panRedKat"};
  ui::ComboBox cboKatRedGrup{panRedKat, "cboKatRedGrup"};
  ui::TextBox txtRedKat{panRedKat, "txtRedKat"};
  ui::Button cmdSaveKat{panRedKat, "cmdSaveKat"};            // "Записать"
  ui::Button cmdCloseEditKat{panRedKat, "cmdCloseEditKat"};  // "Отказаться"

  // ---- the supplier-choice panel of a client order (behind the forming screen) ----
  ui::PictureBox panWybFindPost{*this, "panWybFindPost"};
  ui::Label labWybFindPost{panWybFindPost, "labWybFindPost"};  // the panel's title
  ui::Grid grdTow_Post{panWybFindPost, "grdTow_Post"};
  ui::Frame fraWybFindPost{panWybFindPost, "fraWybFindPost"};
  // The headings of the supplier list's columns.
  ui::Label labHeadPost{fraWybFindPost, "labHeadPost"};        // "Поставщик"
  ui::Label labHeadPosl{fraWybFindPost, "labHeadPosl"};        // "Последняя поставка"
  ui::Label labHeadZak{fraWybFindPost, "labHeadZak"};          // "Предварительно заказано"
  ui::ListBox listWybFindPost{fraWybFindPost, "listWybFindPost"};  // item data = supplier code
  ui::CheckBox chkAwtoFindPost{panWybFindPost, "chkAwtoFindPost"};
  ui::Button cmdEndFindPostZak{panWybFindPost, "cmdEndFindPostZak"};
  ui::Button cmdHidePanWybFindPost{panWybFindPost, "cmdHidePanWybFindPost"};
  ui::Frame framAllPost{panWybFindPost, "framAllPost"};
  ui::ListBox listAllPost{framAllPost, "listAllPost"};  // sorted; item data = supplier code
  ui::Button cmdNewPost{framAllPost, "cmdNewPost"};
  ui::Button cmdEditPost{framAllPost, "cmdEditPost"};
  ui::Button cmdWybPost{framAllPost, "cmdWybPost"};
  ui::Button cmdCloseWybPost{framAllPost, "cmdCloseWybPost"};

  // ---- state ----
  std::int16_t Oper = kClientOrders;  // TekOper when the window opened: 23 or 24
  std::int16_t PartyCode = 0;         // 0 = the all-parties entry
  std::int16_t SelectedOrder = 0;     // 0 = none
  rec::ZakSha SelectedOrderHeader;
  std::vector<rec::ZakSod> OrderLines{1};  // 1..OrderLineCount
  std::int16_t OrderLineCount = 0;
  rec::Cy OrderSum;
  rec::Cy ListedOrdersSum;
  std::int16_t SelectedLine = 0;
  std::int32_t CurrentGoods = 0;

  std::vector<rec::Kontragent> Clients{1};  // element n = record n of Klient2.YY
  std::int32_t ClientCount = 0;
  std::vector<rec::Kontragent> Suppliers{1};
  std::int32_t SupplierCount = 0;
  std::vector<rec::TowGrup> Groups{1};
  std::int32_t GroupCount = 0;
  std::vector<rec::TowKat> Categories{1};
  std::int32_t CategoryCount = 0;
  std::vector<rec::Towar> Goods{1};  // ZenPrix filled from the first priced batch
  std::int32_t GoodsCount = 0;
  std::vector<rec::SprNaz> UnitList{1};
  std::vector<rec::Partija> StockBatches{1};  // every batch, all warehouses
  std::int32_t BatchCount = 0;
  std::vector<rec::Cy> GoodsStock{rec::Cy{}};  // per goods code, batches of WarehouseFilter
  // Per goods code: remainder less reserve over every batch of every warehouse (the
  // content grid's "Есть"), summed once per load of the batches.
  std::vector<rec::Cy> GoodsFreeStock{rec::Cy{}};
  // The goods codes whose stock or free stock the sound batches would take out of the
  // money range: shown as core::kTotalBeyondRange, their figures 0.
  std::set<std::size_t> GoodsStockBeyond;
  std::int16_t WarehouseFilter = 0;
  std::int16_t CurrentGroup = 0, CurrentCategory = 0;
  std::vector<rec::ZakSod> FormingLines{1};
  // The supplier's preliminary orders as the forming screen read them when it opened (none
  // when it had none): the store is held to them.
  std::vector<rec::ZakSha> FormingPreOrders;
  std::int16_t FormingLineCount = 0;
  rec::Cy FormingSum;
  rec::Cy LinePrice;
  std::int16_t EditedLineIndex = 0, LineEditMode = 0;
  // The line panel's price box changed after its quantity box: the figure a refusal names.
  bool PriceChangedLast = false;
  std::int16_t EditingOrder = 0;
  // Forming screen: the packs text was typed since the box took the focus; the
  // category-name warning was shown in this opening of the window.
  bool PacksChanged = false;
  bool KatWarned = false;

  std::vector<rec::StatTow> StatRows{1};  // 1..StatCount in chain order
  std::int32_t StatCount = 0;
  std::vector<std::int32_t> StatOrder{0, 0};  // position -> index into StatRows
  std::vector<core::SortKey> StatKeys{0.0, 0.0};
  std::int16_t StatSortKey = 0;

  // ---- the order view ----
  void SetupOrderGrids();
  void FillClientCombo() { fillPartyCombo(); }
  void FillSupplierCombo() { fillPartyCombo(); }
  void ChooseParty();
  void ListClientOrders() { listOrders(false); }
  void ListSupplierOrders() { listOrders(false); }
  void ListAllClientOrders() { listOrders(true); }
  void ListAllSupplierOrders() { listOrders(true); }
  void ChooseOrder();
  // False when no header from record 2 on bears SelectedOrder.
  bool ReadOrderHeader();
  void ShowOrderContent();
  void SwitchOrderFilter(int index);

  // ---- storing, changing, deleting and sending orders ----
  // "Закончить" of the forming screen: a supplier's lines are stored at once, a client
  // order goes on to the supplier-choice panel.
  void FinishForming();
  // The supplier-choice panel.
  void OpenSupplierChoice();
  void FillSupplierChoice();
  void AutoFindSuppliers();
  void FillSupplierList();
  // "Закончить" of the panel: stores the client order.
  void StoreClientOrderFromPanel();
  // Takes a goods out of the stored preliminary order SelectedOrder of the supplier (the
  // forming screen's removal of a loaded line, and the line menu); true once the goods
  // left the file. The only goods of the order: offers to delete the whole order.
  bool RemoveSupplierOrderLine(std::int32_t goods);
  // The chosen order's lines as the order view shows them, in file order.
  std::vector<rec::ZakSod> shownLines() const;
  // The chosen order as the order view read it (its header and shown lines), which its
  // deletion is held to: every byte (orders::orderAsRead).
  core::AsRead selectedAsRead() const;
  // The same held for a change of part of it (orders::changeAsRead): but for the figures
  // postings move, and with the line of goods `wholeLine` whole.
  core::AsRead selectedAsChanged(std::optional<std::int32_t> wholeLine = std::nullopt) const;
  // The party's statistics rows as the window read them: a posting that moves their
  // figures is refused when one of them was deleted or replaced meanwhile, or, for the
  // goods `priced` whose order price it sets, when that price changed meanwhile.
  void addStatisticsAsRead(core::AsRead& read, const std::set<std::int32_t>& priced = {}) const;
  // The party statistics file of the window's mode, and the name a row of it is told by.
  std::string statFile() const;
  std::string statRowName(const rec::StatTow& r) const;
  void DeleteSelectedOrder();
  void SendSelectedOrder();
  void ChangeLineQuantity();
  // Asks for a line's new quantity or price in the input box (`deflt` offered); nullopt
  // when cancelled, or beeped at as no amount. A figure the order cannot take
  // (typedLineRefusal, on the order as read) is refused, and asked again holding it.
  std::optional<rec::Cy> askLineFigure(TypedFigure what, const std::string& title, const std::string& prompt,
                                       std::string deflt);
  void ChangeLinePrice();
  void RemoveSelectedLine();

  // ---- reference tables ----
  void LoadOrderReferenceData();
  void LoadStockBatches();

  // ---- statistics ----
  void LoadPartyStatistics();
  void SortStatistics();
  void ShowStatisticsPage(std::int16_t& first);

  // ---- the forming screen (forming.cpp, forming_lists.cpp, forming_catalog.cpp) ----
  void BeginOrderForming();
  void LoadOrderLines(const std::string& path);
  // "Отказаться" of the forming screen: leaves it (asking first while lines are formed).
  void cmdOtkazPriem_Click();
  void FillCategoryCombo();
  void FillGoodsList();
  void FillGoodsListFromStatistics();
  // The supplier list of the supplier-choice panel: re-reads Suppliers from PathPost and
  // fills `list` with the suppliers not deleted and the no-supplier entry.
  void FillSupplierList(ui::ListLike& list);
  void AddFormingLine();
  void UpdateFormingLine();
  void RemoveFormingLine();
  void FindInGoodsList(int start);
  void FindInGoodsListByCode();
  void LoadUnits();
  void SaveCategory();
  // The line of ListPrin for forming line `i` with a name column of `width`.
  std::string formingLineText(std::int16_t i, std::size_t width) const;
  // The litre count of the formed lines (the figure the message shows). A loaded line left
  // out of the forming sum (damaged) is left out of it too and noted in `leftOut` by the
  // name the screen numbers it by.
  std::int64_t litreTotal(core::DamagedRecords* leftOut = nullptr) const;

  // ---- printouts ----
  void PrintStatistics();
  void PrintSupplierOrder(std::int16_t number, bool withPacks);

  // The card of the current party (client or supplier by the mode); an empty card for
  // a code outside the table.
  rec::Kontragent partyCard(std::int16_t code) const;
  // The printed goods name: category name and goods name, trimmed, one blank between;
  // empty for a goods code outside the table, the category part empty for an unknown
  // category.
  std::string goodsName(std::int32_t tow) const;
  bool clientMode() const { return Oper == kClientOrders; }
  // Option (0): cash client orders, sent supplier orders.
  bool firstFilter() const { return optOtpravNal[0].value(); }

 private:
  // The order file last told as unreadable: the lists read it again as the user moves
  // through them, and it is told once in an opening until it reads again.
  std::string toldUnreadable_;
  core::DamagedRecords damagedBatches_;  // the batches left out of the goods' stock
  core::DamagedRecords damagedOrders_;   // the orders left out of the listed orders' sum
  core::DamagedRecords damagedStat_;     // the party's statistics rows left out of the list
  // The order lines left out: by the list, their orders left out of the listed orders'
  // sum; by the chosen order's content, left out of its sum. One object for both, so a
  // line is named once in an opening.
  core::DamagedRecords damagedLines_;
  core::DamagedRecords damagedForming_;  // the loaded lines left out of the forming sum
  // The loaded lines (by their record, FormingLines' NomZak) left out of FormingSum:
  // a line changed since counts again.
  std::set<std::int16_t> formingLeftOut_;
  bool inFormingSum(const rec::ZakSod& l) const { return l.NomZak < 1 || !formingLeftOut_.contains(l.NomZak); }
  // The goods' stock and free stock summed again batch by batch, after a sum left the
  // money range: the damaged batches left out and noted.
  void sumStockLeavingOutDamaged();
  // An order file read by fs::readList as a table indexed from 1 (at most 32 767
  // records, with its count); one that is there and cannot be read gives an empty list
  // and is told with its name and the reason.
  template <class T>
  std::vector<T> readOrderFile(const std::string& path, std::int32_t& count);

  void formLoad();
  void fillPartyCombo();
  // Lists the orders of the filter and of the party (all parties: allParties) and
  // chooses the order numbered `keep` when it is listed, otherwise the list's default.
  void listOrders(bool allParties, std::int16_t keep = 0);
  // Lists the orders again after the chosen order was changed, the order chosen again:
  // the listed orders' sum takes in its new sum at once.
  void relistChanged();
  void setOrderCommands(bool on);
  void clearContentGrid();
  void relistAfterGone();
  // Tells the order's lines (numbers in the order) of `path` whose sum cannot be counted,
  // unless the same were told last; none: nothing to tell.
  void tellDamagedLines(const std::string& path);
  void contentDblClick();
  void statDblClick();
  void deleteStatRow(const rec::StatTow& v);
  // The rows of a party's statistics chain that can be reckoned with; the others (a
  // quantity or price below zero) are noted by their record in damagedStat_, to be told
  // by tellDamagedStatistics: no list shows them.
  std::vector<rec::StatTow> soundStatistics(const std::vector<rec::StatTow>& chain);
  void tellDamagedStatistics();
  void showHelp();
  void printTxt();
  void printWord();
  void printDoplata();
  void printAkt();
  bool orderStillThere();
  // forming screen
  void setupForming();
  void startForming();
  void editOrder();
  void chooseGroup();
  void chooseCategory();
  void chooseGoods();
  void openLine();
  void acceptLine();
  void deleteLine();
  void closeLinePanel();
  void setListEnabled(bool on);
  void rebuildListPrin();
  // Shows the order's sum again over the lines formed (FormingSum), leaving out the loaded
  // lines left out of it; a sum beyond the money range is not shown
  // (core::kTotalBeyondRange) and FormingSum is then 0.
  void showFormingSum();
  // The sum of the lines formed, the loaded lines left out of it excepted.
  core::RangedSums<1> formingSums() const;
  // Refuses to finish forming, in words over this window, while the sum of the lines
  // formed leaves the money range (no order could hold it); false when it may be finished.
  bool refusedFinishing();
  void repriceFromPercent();
  void refreshLineSum();
  void refreshAccept();
  // The refusal of the line on the panel when with it the line's or the order's sum would
  // leave the money range, in typedLineRefusal's words; none when it fits.
  std::optional<std::string> formingLineRefusal() const;
  // Tells formingLineRefusal's refusal over this window; false when there was none.
  bool refusedFormingLine();
  void goodsKeyPress(int& k);
  void switchStatistics();
  void chooseWarehouse();
  void countLitres();
  void newGroup();
  void renameGroup();
  void newCategory();
  void openCategoryPanel();
  void closeCategoryPanel();
  void newGoods();
  void editGoods();
  void readGoods(std::int32_t kod);
  std::string goodsListLine(std::int32_t tow) const;
  void setupStoring();
  void closeFormingScreen();
  void chooseFromStatistics(int line, bool keepPrice);
  void chooseFromAllSuppliers();
  // The grid's current row of the supplier-choice panel.
  int choiceRow_ = 0;
  // The supplier statistics, read once per opening of the panel: per goods, its rows in
  // record order.
  std::map<std::int32_t, std::vector<rec::StatTow>> supplierStat_;
  // The price of each supplier line of the list of the goods' suppliers, as its row
  // holds it: taken from here, not read back from the line's text, which may cut it.
  std::vector<rec::Cy> choicePrices_;
  rec::Cy choicePrice(int line) const {
    return line >= 0 && static_cast<std::size_t>(line) < choicePrices_.size()
               ? choicePrices_[static_cast<std::size_t>(line)]
               : rec::Cy{};
  }
  core::DamagedRecords damagedSupplierStat_;  // the supplier statistics rows it leaves out
};

// "Заказы клиентов" / "Заказы поставщикам": opens the window for core::g().TekOper
// (23 or 24) and returns when it closes. Refused with a message without the user's
// right to the mode (TOper 3 for client orders, TOper 4 for supplier orders).
void openOrdersWindow();
// Whether the working user may open the window in mode `oper`.
bool ordersRight(std::int16_t oper);

// The name a damaged order is told by: "заказ № 9".
std::string orderName(std::int32_t nom);

// Registers frmZakaz with the operations hub (operations 23 and 24) and gives the
// marketing grid its "Заказы" menus.
void registerOrdersWindow();

}  // namespace orders

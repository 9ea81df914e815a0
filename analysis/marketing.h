#pragma once
// The marketing window Marketing (" Маркетинг"): one analysis row per goods item of the
// working year with its sales, prices, markup earned, stock norm, stock, reserved
// quantity, client and supplier orders and the resulting deficit or surplus, sixteen
// rows a page; fourteen sort orders, searches by code and name, the panel of a goods
// item's clients or suppliers, the goods card, the orders window and the printed list.
// Opened modal from the hub's "Анализ ассортимента"; it writes no file itself and takes
// no lock (the figures are rebuilt from the files at every build).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/shared.h"
#include "platform/ui/ui.h"

namespace analysis {

// One analysis row: the goods code, its copied prices and the summed figures.
struct StrAnaliz {
  std::int32_t Kod = 0;
  rec::Cy ZenPrix, ZenOtp;
  rec::Cy KolProd, Ostatok, Rezerv, ZakKli, ZakPost;
};

// The reference arrays the window reads when it opens (element k = code k).
struct MarketingRefs {
  std::vector<rec::Kontragent> SpisPost{1};
  std::vector<rec::Kontragent> SpisKli{1};
  std::vector<rec::TowKat> SpisKat{1};
  std::vector<rec::Towar> SpisTow{1};
  // Reads the working year's files of core::g(); nothing is created.
  static MarketingRefs load();
};

// The rows of one build: rows 1..KolTow (row k = goods k), summed from the client and
// supplier statistics chains and the stock file of core::g(), then kept to the group
// and category (0 = no filter). Element 0 is never shown. `beeps` counts the links and
// batches whose goods code has no row (each adds nothing and costs one beep).
// Every batch, link and goods card goes through the record check (core::damageOf): a
// batch or link that fails it, or whose figures take a row's sum out of the money range,
// adds nothing; a goods card that fails it has no row. Each is noted in `damaged` under
// its file (when given), each entry cleared first.
std::vector<StrAnaliz> buildAnalysis(const MarketingRefs& refs, std::int16_t grup, std::int16_t kat, int* beeps = nullptr,
                                     std::map<std::string, core::DamagedRecords>* damaged = nullptr);

// What the window says of the records it left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfMarketing{
    "Она не учтена в анализе ассортимента: его цифры неполные.",
    "Они не учтены в анализе ассортимента: его цифры неполные."};

// The need of a row: norm − stock + reserved + client orders − supplier orders.
rec::Cy potrebnost(const StrAnaliz& r, std::int16_t limit);

// The orders window the "Заказы" items open (core::g().TekOper 23 client orders, 24
// supplier orders, set before the call); it returns when the window is closed. Set by
// the orders subsystem; while none is set both items are disabled.
using OrdersWindow = std::function<void()>;
void setOrdersWindow(OrdersWindow open);
const OrdersWindow& ordersWindow();

class Marketing : public ui::Form {
 public:
  Marketing();

  ui::Grid Grid1{*this, "Grid1"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::PictureBox panGridFindPost{*this, "panGridFindPost"};
  ui::Button cmdCloseFind{panGridFindPost, "cmdCloseFind"};
  ui::Label lab1{panGridFindPost, "lab1"};
  ui::Grid Grid2{panGridFindPost, "Grid2"};

  ui::Menu mnuZenn{*this, "mnuZenn", std::string("?")};
  ui::Menu mnuSortGlav{*this, "mnuSortGlav", std::string("Сортировка ")};
  ui::ControlArray<ui::Menu> mnuSort{mnuSortGlav, "mnuSort", 14};
  ui::Menu mnuFind{*this, "mnuFind", std::string("Поиск")};
  ui::Menu mnuFindName{mnuFind, "mnuFindName", std::string("По наименованию")};
  ui::Menu mnuFindKod{mnuFind, "mnuFindKod", std::string("По коду товара")};
  ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
  ui::Menu mnuZak{*this, "mnuZak", std::string("Заказы")};
  ui::Menu mnuKli{mnuZak, "mnuKli", std::string("Заказы клиентов")};
  ui::Menu mnuPost{mnuZak, "mnuPost", std::string("Заказы поставщикам")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};
  ui::Menu mnuPop{*this, "mnuPop", std::string("mnuPop")};
  ui::Menu mnuNazTow{mnuPop, "mnuNazTow", std::string("")};
  ui::Menu mnuRedTow{mnuPop, "mnuRedTow", std::string("Редактировать товар")};
  ui::Menu mnuFindPost{mnuPop, "mnuFindPost", std::string("Показать поставщиков")};
  ui::Menu mnuFindKli{mnuPop, "mnuFindKli", std::string("Показать клиентов")};

  // ---- state ----
  MarketingRefs refs;
  std::vector<StrAnaliz> SpisAnaliz{1};
  std::int32_t KolAnaliz = 0;
  std::vector<std::int32_t> PorSort{0};
  std::vector<core::SortKey> KlychSort{0.0};
  std::int16_t TekSort = 0;
  std::int32_t TekStroka = 0;
  std::string PoiskKod, PoiskNaz;
  std::int16_t FiltrGrup = 0, FiltrKat = 0;

  // Rebuilds the rows from the files, filters, orders and shows page 1.
  void LoadAnalysis();
  // Shows up to 16 rows of the display order from position `start`.
  void ShowAnalysisPage(std::int32_t start);
  // Sorts by order n (the menu's click without the tick test).
  void SortAnalysis(int n);
  void FindGoodsByCode();
  void FindGoodsByName();
  void ShowGoodsClients() { showParties(true); }
  void ShowGoodsSuppliers() { showParties(false); }
  void PrintAnalysis();
  // The printed name of goods `kod`: category name and goods name, trimmed.
  std::string printedName(std::int32_t kod) const;

 private:
  void formLoad();
  void sortClick(int n);
  void popup();
  void gridKey(int& keyCode);
  void find(bool byName);
  void showFound(std::int32_t p);
  void showParties(bool clients);
  void editGoods();
  void orders(bool clients);
  const rec::Towar* tow(std::int32_t kod) const;
  std::string rowText(const StrAnaliz& r, int col, std::int32_t i) const;
  bool showing_ = false;
  std::map<std::string, core::DamagedRecords> damaged_;  // the records named in this opening
};

}  // namespace analysis

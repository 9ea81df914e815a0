/*
 * Runs the orders window for client or supplier orders. formLoad fixes the mode in Oper, loads the
 * reference tables and the stock, then fills the party combo, and from there control passes
 * through the combos' Click events: the party entry leads to ChooseParty and listOrders, the order
 * entry to ChooseOrder, which reads the header and then the lines. PartyCode, SelectedOrder and
 * SelectedOrderHeader are shared by these steps, and an order chosen under the all-parties entry
 * moves PartyCode to its own party. Order files are read again at each listing and each choice, so
 * an order that vanished meanwhile is noticed. Records that cannot be reckoned with are left out
 * of the totals and named to the user.
 */
#include "orders/frm_zakaz.h"

#include <algorithm>
#include <array>
#include <optional>

#include "analysis/marketing.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/mem.h"
#include "core/oper_windows.h"
#include "core/records/money_text.h"
#include "core/vat.h"
#include "goods/towar.h"
#include "core/order_files.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/msgbox.h"
#include "printing/word/obmen_word.h"

namespace orders {

using core::forms::tryOrBeep;
using core::forms::trySilently;

namespace {

// Commands of the order view that the forming, storing and sending of orders bring;
// until then they are shown as the window shows them, but not offered.
constexpr bool kFormingReady = true;
constexpr bool kStoringReady = true;

// The number under which core::ReadMem keeps the rounding option; any value but 0 ticks chkOkrug
// when the window opens.
constexpr std::int16_t kMemOkrug = 12;
constexpr std::uint32_t kDarkRed = ui::rgb(128, 0, 0);
constexpr std::uint32_t kLightRed = ui::rgb(255, 0, 0);

// Looks up an element by a code taken from a record, giving null for a negative code or one past
// the end. Index 0 is valid and gives the table's element 0. The pointer holds only while the
// vector is neither resized nor replaced.
template <class T>
const T* at(const std::vector<T>& v, std::int64_t i) {
  return i >= 0 && static_cast<std::uint64_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// A table read whole by fs::readList, element n = record n, with element 0 and its
// count; at most 32 767 records are used (codes are 16-bit). A reference table that
// cannot be read is told and stays empty.
template <class T>
std::vector<T> readTable(const std::string& path, std::int32_t& count) {
  std::vector<T> v = core::forms::readListOrTell<T>(path, 1);
  // The limit counts element 0 as well: 40 000 records are cut to 32 768 elements, which makes a
  // count of 32 767, the largest 16-bit code.
  if (v.size() > 32768) v.resize(32768);
  // Element 0 is not counted, so the list has to come back with at least that element;
  // LoadOrderReferenceData also writes names into element 0 without testing for it.
  count = static_cast<std::int32_t>(v.size() - 1);
  return v;
}

// Anything but kClientOrders is taken for a supplier order, which suffices because formLoad lets
// Oper be only one of the two operations.
core::OrderKind kindOf(std::int16_t oper) {
  return oper == kClientOrders ? core::OrderKind::Client : core::OrderKind::Supplier;
}

}  // namespace

std::string orderName(std::int32_t nom) { return core::orderName(nom); }

// Places the controls and binds their events but reads no data; that waits for Load, when the
// globals say which mode and party are wanted. Captions that depend on the mode are completed in
// formLoad.
FrmZakaz::FrmZakaz() : ui::Form("frmZakaz") {
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(12000, 11000);

  panZakProsm.move(0, 0, 12000, 11000);
  cboPost.move(120, 120, 3900, 315);
  cboPost.setSorted(true);
  cboZakaz.move(120, 540, 3900, 315);
  fraZak.move(4100, 0, 4250, 900);
  fraZak.setCaption("Заказы");
  optOtpravNal[0].move(120, 360, 2000, 300);
  optOtpravNal[1].move(2150, 360, 2000, 300);
  labSumAllZakCap.move(8450, 0, 1900, 225);
  labSumAllZakCap.setCaption("Сумма заказов");
  labSumAllZak.move(8450, 225, 1900, 225);
  labKolZakCap.move(10450, 0, 1000, 225);
  labKolZakCap.setCaption("Кол-во");
  labKolZak.move(10450, 225, 1000, 225);
  cmdDelZak.move(8450, 480, 1600, 375);
  cmdDelZak.setCaption("Удалить заказ");
  cmdOtprav.move(10100, 480, 1780, 375);
  cmdOtprav.setCaption("Отправить заказ");
  GridSodZak.move(120, 960, 11700, 2500);
  GridStat.move(120, 3560, 11300, 6700);
  VScroll1.move(11450, 3560, 255, 6700);
  VScroll1.setMin(1);
  VScroll1.setMax(1);
  VScroll1.setValue(1);
  VScroll1.setVisible(false);
  panKurs.move(9400, 3560, 1900, 300);
  panKurs.setVisible(false);
  labCountStat.move(120, 10380, 900, 255);
  labCountStat.setCaption("0");
  cmdSort.move(1200, 10320, 3600, 375);
  cmdSort.setCaption("Сортировка таблицы статистики");
  cmdPrintStat.move(5000, 10320, 2400, 375);
  cmdPrintStat.setCaption("Печать статистики");
  panSort.move(3000, 4000, 4600, 3700);
  panSort.setVisible(false);
  const char* sortCaptions[] = {"без сортировки",           "по наименованию товара", "по кол-ву поставл. товара",
                                "по переодичности",          "по дате последней поставки", "по дате заказа",
                                "по цене",                   "по кол-ву в заказе"};
  for (int i = 0; i < 8; ++i) {
    optSort[i].move(120, 120 + i * 300, 4300, 285);
    optSort[i].setCaption(sortCaptions[i]);
  }
  // The Click handlers are bound further down, so this does not set StatSortKey; the key starts at
  // 0 by itself, which agrees with the option marked here.
  optSort[0].setValue(true);
  chkSort.move(120, 2600, 3000, 285);
  chkSort.setCaption("По убыванию");
  cmdSortNac.move(120, 3100, 2100, 375);
  cmdSortNac.setCaption("Начать");
  cmdClosePanSort.move(2350, 3100, 2100, 375);
  cmdClosePanSort.setCaption("Отказаться");

  panelGrid.move(0, 0, 12000, 11000);
  panelGrid.setVisible(false);
  chkTowPost.move(120, 120, 5000, 285);
  chkTowPost.setCaption("Показать товары из файла статистики ");
  cboGrup.move(120, 480, 3000, 315);
  cboGrup.setSorted(true);
  cmdHelp.move(5300, 120, 400, 375);
  cmdHelp.setCaption("?");

  mnuOper.setVisible(false);
  mnuEditZak.setVisible(false);
  mnuEditZak.setEnabled(kFormingReady);
  mnuZakaz.setEnabled(false);
  mnuPrint.setEnabled(false);
  cmdOtprav.setVisible(false);
  cmdDelZak.setEnabled(false);
  cmdOtprav.setEnabled(false);

  Load = [this] { formLoad(); };
  mnuClose.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuClose);  // Esc leaves the window as its exit does
  mnuHelp.Click = [this] { showHelp(); };
  cmdHelp.Click = [] {
    ui::msgBox("Если установлен флажок \"Показать товары из файла статистики поставщика\", то в списке товаров "
               "после \"Д=\" показывается дефицит товара - количество, которого не хватает до нормы запаса.",
               ui::Buttons::Ok, ui::Icon::Info, "Помощь");
  };
  cboPost.Click = [this] { ChooseParty(); };
  cboZakaz.Click = [this] { ChooseOrder(); };
  // The index is captured by value because the handler outlives the loop; a reference to it would
  // dangle.
  for (int i = 0; i < 2; ++i) optOtpravNal[i].Click = [this, i] { SwitchOrderFilter(i); };
  GridSodZak.DblClick = [this] { contentDblClick(); };
  GridStat.Click = [this] { trySilently([&] { GridStat.setCol(0); }); };
  GridStat.DblClick = [this] { statDblClick(); };
  for (int i = 0; i < 8; ++i) optSort[i].Click = [this, i] { StatSortKey = static_cast<std::int16_t>(i); };
  cmdSort.Click = [this] {
    panSort.setVisible(true);
    panSort.zorder(0);
  };
  cmdSortNac.Click = [this] {
    SortStatistics();
    panSort.setVisible(false);
    // ShowStatisticsPage takes its first row by reference, so it needs a variable, not a literal.
    // After sorting, the table is shown from row 1 again.
    std::int16_t first = 1;
    ShowStatisticsPage(first);
  };
  cmdClosePanSort.Click = [this] { panSort.setVisible(false); };
  VScroll1.Change = [this] {
    trySilently([&] { panKurs.setVisible(false); });
    std::int16_t first = static_cast<std::int16_t>(VScroll1.value());
    ShowStatisticsPage(first);
  };
  // While the thumb is dragged only the row number is shown in panKurs; the page itself is drawn
  // by the Change handler, which also hides that panel.
  VScroll1.Scroll = [this] {
    trySilently([&] {
      panKurs.setVisible(true);
      panKurs.setCaption("Строка:" + std::to_string(VScroll1.value()));
    });
  };
  cmdPrintStat.Click = [this] { PrintStatistics(); };
  mnuPrintTxt.Click = [this] { printTxt(); };
  mnuPrintWord.Click = [this] { printWord(); };
  mnuOrder.Click = [this] { printDoplata(); };
  mnuAkt.Click = [this] { printAkt(); };
  setupForming();
  setupStoring();
}

// ---- opening ----

void FrmZakaz::formLoad() {
  const core::Globals& g = core::g();
  // Any operation other than 24 opens the client mode. This comes first because the tables,
  // captions, files and commands below are chosen by Oper.
  Oper = g.TekOper == kSupplierOrders ? kSupplierOrders : kClientOrders;
  // The marks of what was already told are dropped here, so that a new opening tells of unreadable
  // files and damaged records again.
  toldUnreadable_.clear();
  damagedOrders_ = core::DamagedRecords{};
  damagedStat_ = core::DamagedRecords{};
  damagedLines_ = core::DamagedRecords{};
  damagedForming_ = core::DamagedRecords{};
  // 1. The statistics bar moves a page of 13 rows.
  VScroll1.setLargeChange(13);
  VScroll1.setSmallChange(1);
  // 2. The party the opener chose (0: all parties).
  PartyCode = clientMode() ? g.TekKli : g.TekPost;
  // 3. Grids, reference tables, caption.
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // Has to come before the party combo is filled: besides the grids it loads Clients and
  // Suppliers, from which the combo takes its names.
  SetupOrderGrids();
  ui::app().setMousePointer(ui::Pointer::Default);
  // 5 (before the party is chosen, which needs nothing of it): the rounding option.
  trySilently([&] { chkOkrug.setValue(core::ReadMem(kMemOkrug) != 0 ? 1 : 0); });
  // Must be on before a party combo is filled, since that leads to listOrders, which picks the
  // orders by this option. The dark red set next is the opening colour; SwitchOrderFilter paints
  // the active option light red.
  optOtpravNal[0].setValue(true);
  optOtpravNal[0].setForeColor(kDarkRed);
  optOtpravNal[1].setForeColor(ui::Colors::WindowText);
  // 4. Per mode, then the party combo chooses its first entry.
  if (clientMode()) {
    cmdHelp.setVisible(false);
    // The caption from the constructor ends with a blank and is completed here with the word for
    // the mode.
    chkTowPost.setCaption(chkTowPost.caption() + "клиента");
    optOtpravNal[0].setCaption("За наличный расчет");
    optOtpravNal[1].setCaption("По б/налич.расчету");
    mnuPrintWord.setEnabled(printing::wordExportAvailable());
    FillClientCombo();
  } else {
    mnuAkt.setVisible(false);
    chkTowPost.setCaption(chkTowPost.caption() + "поставщика");
    optOtpravNal[0].setCaption("Отправленные");
    optOtpravNal[1].setCaption("Предварительные");
    // In the supplier mode the two print items stand for printing with and without the number of
    // packs, so the second one is not tied to the availability of Word as it is for clients.
    mnuPrintTxt.setCaption("С кол-вом упаковок");
    mnuPrintWord.setCaption("Без кол-ва упаковок");
    FillSupplierCombo();
  }
}

// Sets up both grids and then loads the reference tables, so calling it again also reads those
// files again. Column 0 of each grid is 1 twip wide, in effect hidden from the user.
void FrmZakaz::SetupOrderGrids() {
  trySilently([&] {
    GridStat.setCols(9);
    GridStat.setRows(2);
    GridStat.setFixedCols(2);
    GridStat.setFixedRows(1);
    GridStat.setRowHeight(0, 450);  // two lines of a header
    const char* heads[] = {"", " №", "Наименование", "Общее кол-во", "Перио- дичн.", "Дата поставки", "Дата заказа",
                           "Цена заказа", "Кол-во заказано"};
    const ui::Twips widths[] = {1, 550, 2700, 800, 660, 800, 800, 1000, 800};
    for (int c = 0; c < 9; ++c) {
      GridStat.setCell(0, c, heads[c]);
      GridStat.setColWidth(c, widths[c]);
    }
    for (int c : {3, 7, 8}) GridStat.setColAlignment(c, ui::Align::Right);
  });
  trySilently([&] {
    GridSodZak.setCols(6);
    GridSodZak.setRows(3);
    GridSodZak.setFixedRows(1);
    const char* heads[] = {"", " №", "Наименование", " Цена", "Кол-во", "Есть"};
    // The 1-twip column holds the goods code of the row, which contentDblClick reads back to learn
    // what was clicked; moving the columns means changing that method too.
    const ui::Twips widths[] = {1, 400, 2900, 800, 700, 600};
    for (int c = 0; c < 6; ++c) {
      GridSodZak.setCell(0, c, heads[c]);
      GridSodZak.setColWidth(c, widths[c]);
    }
    for (int c : {3, 4, 5}) GridSodZak.setColAlignment(c, ui::Align::Right);
  });
  StatCount = 0;
  LoadOrderReferenceData();
  setCaption(clientMode() ? "Заказы клиентов" : "Заказы поставщикам");
}

// ---- tables ----

template <class T>
std::vector<T> FrmZakaz::readOrderFile(const std::string& path, std::int32_t& count) {
  // Starts with one empty record, so that a file that cannot be read still gives an element 0 and
  // a count of 0, and the callers' loops simply find nothing.
  std::vector<T> v{T{}};
  try {
    v = fs::readList<T>(path, 1);
    // A good read of the same file drops the mark, so that a later failure is told anew; reading
    // another file leaves the mark alone.
    if (toldUnreadable_ == path) toldUnreadable_.clear();
  } catch (const fs::Unreadable& e) {
    if (toldUnreadable_ != path) {
      toldUnreadable_ = path;
      // Callers may have set the hourglass; it is taken off before a message waits for the user.
      ui::app().setMousePointer(ui::Pointer::Default);
      core::forms::tellUnreadable(e);
    }
  }
  if (v.size() > 32768) v.resize(32768);
  count = static_cast<std::int32_t>(v.size() - 1);
  return v;
}

void FrmZakaz::LoadOrderReferenceData() {
  const core::Globals& g = core::g();
  Clients = readTable<rec::Kontragent>(g.PathKli, ClientCount);
  // Party code 0 stands for the firm's own production. With the name put on element 0, an order
  // whose party is 0 shows it in the list through the ordinary lookup.
  Clients[0].NazKr = "Производство";
  Clients[0].NazPoln = "Производство";
  // The units as stored (a dictionary with no unit reads as unit 1 "шт").
  std::int32_t units = 0;
  UnitList = readTable<rec::SprNaz>(core::edIzmFile(), units);
  if (UnitList.size() == 1) UnitList.push_back(goods::defaultUnit());
  Suppliers = readTable<rec::Kontragent>(g.PathPost, SupplierCount);
  Suppliers[0].NazKr = "Производство";
  Suppliers[0].NazPoln = "Производство";
  Groups = readTable<rec::TowGrup>(g.PathGrup, GroupCount);
  cboGrup.clear();
  std::vector<ui::ListLike::Line> items;
  items.reserve(Groups.size());
  for (std::int32_t i = 1; i <= GroupCount; ++i)
    items.push_back({Groups[static_cast<std::size_t>(i)].Naz, Groups[static_cast<std::size_t>(i)].Kod});
  Categories = readTable<rec::TowKat>(g.PathKateg, CategoryCount);
  // Goods is first reduced to its empty element 0, so a load that fails leaves a usable table. The
  // test for an empty result further down guards the same rule, as GoodsCount is the size less
  // one.
  Goods = {rec::Towar{}};
  std::string unreadable;
  trySilently([&] { Goods = goods::loadTowar(&unreadable); });
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  if (Goods.empty()) Goods.emplace_back();
  GoodsCount = static_cast<std::int32_t>(Goods.size() - 1);
  // With 32 000 goods or more the whole catalogue is never listed at once.
  if (GoodsCount < 32000) items.push_back({"    Все группы", 0});
  trySilently([&] { cboGrup.addItems(std::move(items)); });
  // Comes last because the stock vectors are sized by GoodsCount and the batches fill in missing
  // prices in Goods.
  LoadStockBatches();
}

// Adds up the batches per goods code in two figures: GoodsFreeStock takes remainder less reserve
// over all warehouses, GoodsStock the remainder in WarehouseFilter (0: all). With the filter at 1,
// a batch in warehouse 2 with remainder 10 and reserve 3 adds 7 to the free stock and nothing to
// the other figure.
void FrmZakaz::LoadStockBatches() {
  StockBatches = core::forms::readListOrTell<rec::Partija>(core::skladFile(), 1);
  if (StockBatches.empty()) StockBatches.emplace_back();
  BatchCount = static_cast<std::int32_t>(StockBatches.size() - 1);
  GoodsStock.assign(static_cast<std::size_t>(GoodsCount) + 1, rec::Cy{});
  GoodsFreeStock.assign(static_cast<std::size_t>(GoodsCount) + 1, rec::Cy{});
  GoodsStockBeyond.clear();
  bool overflow = false;
  damagedBatches_.clear();
  const double rate = core::g().TekKurs.Kurs.toDouble();
  for (std::size_t i = 1; i < StockBatches.size(); ++i) {
    const rec::Partija& p = StockBatches[i];
    // A batch of a goods code outside the catalogue adds nothing.
    if (p.Tow < 0 || p.Tow > GoodsCount) continue;
    // Nor does one whose figures cannot be reckoned (core::batchReckons, as the dispatch
    // list): it is named, its purchase price not taken.
    if (!core::batchReckons(p, rate)) {
      // A batch that has no damage of its own but still cannot be reckoned at the current rate is
      // told as out of range.
      damagedBatches_.note(core::batchName(static_cast<std::int64_t>(i)), core::damageOf(p).value_or(core::Damage::Range));
      continue;
    }
    const auto t = static_cast<std::size_t>(p.Tow);
    // Only a goods item without a price takes one from a batch, so a price from the catalogue
    // stays, and of several batches the first with a nonzero price counts.
    if (Goods[t].ZenPrix.ticks == 0) Goods[t].ZenPrix = p.ZenPrix;
    // After an overflow the sums are done anew below, but the loop runs on, since the remaining
    // batches still have prices to give and damage to be noted.
    if (overflow) continue;
    try {
      GoodsFreeStock[t] += (p.Ostatok - p.Rezerv);
      if (WarehouseFilter != 0 && p.Skl != WarehouseFilter) continue;
      GoodsStock[t] += p.Ostatok;
    } catch (const base::VbError& e) {
      // Number 6 is the overflow error of Visual Basic. It only switches to the slower summing;
      // any other error goes on to the caller.
      if (e.number() != 6) throw;
      overflow = true;
    }
  }
  // Overwrites the half-made sums of every goods item that has a batch; the others still hold the
  // zeros assigned above.
  if (overflow) sumStockLeavingOutDamaged();
  if (const std::optional<core::Notice> n = damagedBatches_.news(
          core::skladFile(), core::kLeftOutOfStock,
          "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void FrmZakaz::sumStockLeavingOutDamaged() {
  // Each goods item's batches summed apart: a batch whose free quantity cannot be
  // reckoned, or that takes a sum out of the money range, is left out and named.
  std::vector<std::vector<std::size_t>> byGoods(static_cast<std::size_t>(GoodsCount) + 1);
  for (std::size_t i = 1; i < StockBatches.size(); ++i) {
    const rec::Partija& p = StockBatches[i];
    if (p.Tow >= 0 && p.Tow <= GoodsCount) byGoods[static_cast<std::size_t>(p.Tow)].push_back(i);
  }
  for (std::size_t t = 0; t < byGoods.size(); ++t) {
    if (byGoods[t].empty()) continue;
    std::vector<std::optional<std::array<rec::Cy, 2>>> amounts;
    for (const std::size_t i : byGoods[t]) {
      const rec::Partija& p = StockBatches[i];
      const std::optional<rec::Cy> free =
          damagedBatches_.has(core::batchName(static_cast<std::int64_t>(i))) ? std::nullopt : core::freeQuantity(p);
      const bool shown = WarehouseFilter == 0 || p.Skl == WarehouseFilter;
      // A batch that is left out still gets an empty entry, so that position j in amounts and in
      // leftOut means batch byGoods[t][j]. A batch of another warehouse brings its free quantity
      // and a zero for the filtered stock.
      amounts.push_back(free ? std::optional(std::array<rec::Cy, 2>{*free, shown ? p.Ostatok : rec::Cy{}}) : std::nullopt);
    }
    const core::RangedSums<2> r = core::sumLeavingOut(amounts);
    GoodsFreeStock[t] = r.sum[0];
    GoodsStock[t] = r.sum[1];
    if (r.anyBeyond()) GoodsStockBeyond.insert(t);
    for (const std::size_t j : r.leftOut) damagedBatches_.note(core::batchName(static_cast<std::int64_t>(byGoods[t][j])));
  }
}

// Code 0 is inside the table and gives the card named "Производство", not an empty one.
rec::Kontragent FrmZakaz::partyCard(std::int16_t code) const {
  const auto* k = at(clientMode() ? Clients : Suppliers, code);
  return k ? *k : rec::Kontragent{};
}

std::string FrmZakaz::goodsName(std::int32_t tow) const {
  if (tow < 1) return {};
  const rec::Towar* t = at(Goods, tow);
  if (!t) return {};
  // Category 0 counts as no category although the table has an element 0. The joining blank stays
  // in that case, so the name then begins with it.
  const rec::TowKat* k = t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
  return base::trim(k ? k->Naz : std::string()) + " " + base::trim(t->Naz);
}

// ---- party and order lists ----

void FrmZakaz::fillPartyCombo() {
  const core::Globals& g = core::g();
  // A party set by the opener locks the combo to that single entry, which is listed even if its
  // card is marked deleted. With 0, the parties not deleted are listed together with the
  // all-parties entry.
  const std::int16_t tek = clientMode() ? g.TekKli : g.TekPost;
  const std::vector<rec::Kontragent>& parties = clientMode() ? Clients : Suppliers;
  cboPost.clear();
  std::vector<ui::ListLike::Line> items;
  if (tek == 0) {
    for (std::size_t i = 1; i < parties.size(); ++i)
      if (parties[i].DataUdal == 0) items.push_back({base::rtrim(parties[i].NazKr), static_cast<std::int32_t>(i)});
    // The leading blanks sort this entry ahead of the names, so that index 0, chosen below, is the
    // all-parties entry.
    items.push_back({clientMode() ? "       Все клиенты" : "         Все поставщики", 0});
  } else {
    const rec::Kontragent* k = at(parties, tek);
    items.push_back({k ? base::rtrim(k->NazKr) : std::string(), tek});
  }
  cboPost.addItems(std::move(items));
  // Choosing the entry is what sets the window going: its Click runs ChooseParty, which lists the
  // orders.
  if (cboPost.listCount() > 0) cboPost.setListIndex(0);
}

void FrmZakaz::ChooseParty() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  PartyCode = cboPost.listIndex() >= 0 ? static_cast<std::int16_t>(cboPost.itemData(cboPost.listIndex())) : 0;
  cboZakaz.clear();
  // Cleared before listing, so that a value other than 0 afterwards means listOrders chose an
  // order and ChooseOrder ran; the menus of an order are hidden below when it did not.
  SelectedOrder = 0;
  if (PartyCode == 0) {
    mnuZakaz.setEnabled(false);
    listOrders(true);
  } else {
    mnuZakaz.setEnabled(kFormingReady);
    listOrders(false);
  }
  // Follows the listing because ChooseOrder may have moved PartyCode to the party of the chosen
  // order, also under the all-parties entry.
  LoadPartyStatistics();
  if (SelectedOrder == 0) {
    mnuEditZak.setVisible(false);
    mnuOrder.setVisible(false);
    mnuAkt.setVisible(false);
  }
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmZakaz::setOrderCommands(bool on) {
  cmdDelZak.setEnabled(on && kStoringReady);
  cmdOtprav.setEnabled(on && kStoringReady);
  mnuPrint.setEnabled(on);
}

void FrmZakaz::clearContentGrid() {
  trySilently([&] {
    // Leaves the header and one blank row, the state in which an empty list of orders is shown.
    GridSodZak.setRows(2);
    for (int c = 0; c < GridSodZak.cols(); ++c) GridSodZak.setCell(1, c, "");
  });
}

void FrmZakaz::listOrders(bool allParties, std::int16_t keep) {
  cboZakaz.clear();
  ListedOrdersSum = rec::Cy{};
  // The first option (cash client orders, sent supplier orders) selects headers with Flag 1, the
  // second one those with Flag 0.
  const std::int16_t flag = firstFilter() ? 1 : 0;
  std::int32_t n = 0;
  const std::string file = core::headerFile(kindOf(Oper));
  const std::vector<rec::ZakSha> headers = readOrderFile<rec::ZakSha>(file, n);
  // An order with a line that cannot be reckoned with is left out of the total as its
  // payment and dispatch refuse it; the line is named.
  const std::string lineFile = core::lineFile(kindOf(Oper));
  std::map<core::OrderKey, core::DamagedOrderLine> damagedLines;
  {
    std::int32_t lineCount = 0;
    damagedLines = core::damagedOrderLines(readOrderFile<rec::ZakSod>(lineFile, lineCount), true, 1);
  }
  const std::vector<rec::Kontragent>& parties = clientMode() ? Clients : Suppliers;
  std::vector<ui::ListLike::Line> items;
  // Each order's sum and payment; none for an order that cannot be reckoned with.
  std::vector<std::optional<std::array<rec::Cy, 2>>> figures;
  std::vector<std::optional<core::Damage>> damage;
  std::vector<const core::DamagedOrderLine*> lineDamage;
  // Orders are taken from record 2 on, here as in ReadOrderHeader; record 1 is not treated as an
  // order.
  for (std::size_t i = 2; i < headers.size(); ++i) {
    const rec::ZakSha& h = headers[i];
    if (h.Flag != flag) continue;
    if (!allParties && h.Kontr != PartyCode) continue;
    // damage, lineDamage, figures and items grow together, one entry for each listed order, so
    // that one index serves them all. A condition that skips an order has to stand above this
    // line.
    damage.push_back(core::damageOf(h));
    // The lines are looked up only for a sound header, so an order is told by one reason, its
    // header's first. The pointer kept next leads into damagedLines, which must stay unchanged
    // until the notes are made.
    const auto line = damage.back() ? damagedLines.end() : damagedLines.find(core::orderKey(h, true));
    lineDamage.push_back(line != damagedLines.end() ? &line->second : nullptr);
    figures.push_back(damage.back() || lineDamage.back() ? std::nullopt
                                                         : std::optional(std::array<rec::Cy, 2>{h.Sum, h.Opl}));
    const rec::Kontragent* card = at(parties, h.Kontr);
    std::string text = base::format(h.Nom, "0000");
    text += ' ';
    text += base::formatDate(h.Data, "dd-mm-yyyy");
    text += ' ';
    text += base::trim(card ? card->NazKr : std::string());
    items.push_back({std::move(text), h.Nom});
  }
  // An order that cannot be reckoned with (a sum or payment below zero) stays listed (it
  // may be chosen and deleted) and is left out of the total, which is told.
  damagedOrders_.clear();
  damagedLines_.clear();
  const core::RangedSums<2> r = core::sumLeavingOut(figures);
  ListedOrdersSum = r.sum[0];
  for (const std::size_t j : r.leftOut)
    if (!damage[j] && !lineDamage[j]) damage[j] = core::Damage::Range;
  // Must run before items is moved into the combo, because the order numbers for the names are
  // read from it.
  for (std::size_t j = 0; j < damage.size(); ++j)
    if (damage[j])
      damagedOrders_.note(orderName(items[j].data), *damage[j]);
    else if (lineDamage[j])
      damagedLines_.note(lineDamage[j]->name, lineDamage[j]->damage);
  const bool any = !items.empty();
  const int count = static_cast<int>(items.size());
  // Under the all-parties entry the first order is chosen, for one party the last in the file:
  // with 5 orders that is index 0 or 4. An order numbered keep replaces this when it is listed.
  // The combo is not sorted, so positions in items are positions in the combo.
  int chosen = allParties ? 0 : count - 1;
  for (int i = 0; keep > 0 && i < count; ++i)
    if (items[static_cast<std::size_t>(i)].data == keep) chosen = i;
  cboZakaz.addItems(std::move(items));
  labSumAllZak.setCaption(r.beyond[0] ? std::string(core::kTotalBeyondRange)
                                      : rec::amountInPattern(ListedOrdersSum, "#,##0.00##"));
  labKolZak.setCaption(std::to_string(count));
  // The list's damaged records are told before an order is chosen: a damaged line of the
  // chosen order is then named once, by the list, not again by the order's content.
  if (const std::optional<core::Notice> told = damagedOrders_.news(file, core::kLeftOutOfTotal, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*told);
  }
  if (const std::optional<core::Notice> told =
          damagedLines_.news(lineFile, core::kOrderLeftOutOfTotal, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*told);
  }
  if (any) {
    setOrderCommands(true);
    // Stays the last step: the Click it brings runs ChooseOrder, which may list the orders again
    // through relistAfterGone if the order has gone.
    cboZakaz.setListIndex(chosen);
  } else {
    // An empty list offers no order to print, whichever list it is.
    setOrderCommands(false);
    clearContentGrid();
  }
}

void FrmZakaz::relistChanged() {
  const bool all = cboPost.listIndex() < 0 || cboPost.itemData(cboPost.listIndex()) == 0;
  // SelectedOrder is passed by value, so the number to be kept survives the changes ChooseOrder
  // makes while the list is rebuilt.
  listOrders(all, SelectedOrder);
}

void FrmZakaz::ChooseOrder() {
  if (cboZakaz.listIndex() < 0) return;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  SelectedOrder = static_cast<std::int16_t>(cboZakaz.itemData(cboZakaz.listIndex()));
  setOrderCommands(true);
  if (clientMode()) mnuAkt.setVisible(true);
  // Taken before ReadOrderHeader, which overwrites PartyCode with the party of the order; the
  // comparison at the end then reloads the statistics only when the party really changed.
  const std::int16_t remembered = PartyCode;
  mnuOrder.setVisible(false);
  mnuEditZak.setVisible(clientMode() && !firstFilter());
  if (!ReadOrderHeader()) {
    // The order went since the list was read (dispatched or deleted elsewhere).
    ui::app().setMousePointer(ui::Pointer::Default);
    ui::msgBox(core::orderNotFoundText(SelectedOrder), ui::Buttons::Ok, ui::Icon::Warning, "Заказ");
    relistAfterGone();
    // Nothing may follow here: the relisting may already have chosen another order and run this
    // method for it.
    return;
  }
  ShowOrderContent();
  // The surcharge order is offered for cash client orders not yet paid in full: with a sum of 1000
  // and a payment of 400 the menu appears, with 1000 paid it stays hidden.
  if (clientMode() && firstFilter() && SelectedOrderHeader.Opl.ticks < SelectedOrderHeader.Sum.ticks)
    mnuOrder.setVisible(true);
  if (PartyCode != remembered) LoadPartyStatistics();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmZakaz::relistAfterGone() {
  SelectedOrder = 0;
  const bool all = cboPost.listIndex() >= 0 && cboPost.itemData(cboPost.listIndex()) == 0;
  // Under the all-parties entry PartyCode may still hold the party of the order that went, so it
  // is put back.
  if (all) PartyCode = 0;
  OrderLines.assign(1, rec::ZakSod{});
  OrderLineCount = 0;
  listOrders(all);
  if (SelectedOrder == 0) {
    mnuEditZak.setVisible(false);
    mnuOrder.setVisible(false);
    mnuAkt.setVisible(false);
  }
}

// Takes the first header with the number SelectedOrder and sets SelectedOrderHeader and PartyCode
// from it. When none is found both keep their old values, so the caller must not use them.
bool FrmZakaz::ReadOrderHeader() {
  std::int32_t n = 0;
  const std::vector<rec::ZakSha> headers = readOrderFile<rec::ZakSha>(core::headerFile(kindOf(Oper)), n);
  for (std::size_t i = 2; i < headers.size(); ++i)
    if (headers[i].Nom == SelectedOrder) {
      SelectedOrderHeader = headers[i];
      PartyCode = SelectedOrderHeader.Kontr;
      return true;
    }
  return false;
}

// Relies on ReadOrderHeader having succeeded just before, because the lines are matched by the
// header's party and the prepayment row comes from the header.
void FrmZakaz::ShowOrderContent() {
  OrderSum = rec::Cy{};
  clearContentGrid();
  OrderLineCount = 0;
  OrderLines.assign(1, rec::ZakSod{});
  std::int32_t n = 0;
  const std::string path = core::lineFile(kindOf(Oper));
  std::vector<rec::ZakSod> file{rec::ZakSod{}};
  {
    std::vector<rec::ZakSod> all = readOrderFile<rec::ZakSod>(path, n);
    file.swap(all);
  }
  // A line belongs to the order by its number and the header's party.
  std::vector<std::vector<std::string>> rows;
  // A line damaged as read (a quantity or price below zero, a quantity × price beyond any
  // sum) is shown, but left out of the order's sum and named. Sound lines whose sum
  // leaves the money range are none of them damaged: the sum is not shown.
  damagedLines_.clear();
  std::vector<std::optional<std::array<rec::Cy, 1>>> amounts;
  for (std::size_t i = 1; i < file.size(); ++i) {
    const rec::ZakSod& l = file[i];
    if (l.NomZak != SelectedOrder || l.Kontr != SelectedOrderHeader.Kontr) continue;
    // Keeps the 16-bit loop in contentDblClick finite: with 32 766 lines its counter stops at 32
    // 767, while one line more would make it wrap to a negative number and never pass the count.
    if (OrderLineCount >= 32766) break;
    OrderLines.push_back(l);
    ++OrderLineCount;
    // The line is named by its place within the order, the same number the grid shows, not by its
    // record in the file.
    const std::string lineName = core::orderLineName(static_cast<std::size_t>(OrderLineCount), SelectedOrder);
    if (damagedLines_.noteUnlessReckons(lineName, l))
      amounts.push_back(std::array<rec::Cy, 1>{rec::sumAtPrice(l.Kol, l.Zen)});
    else
      amounts.emplace_back();
    // A goods code outside the table has no free stock to show and appears as 0; a total beyond
    // the money range is shown in words instead.
    const rec::Cy* free = l.Tow >= 0 ? at(GoodsFreeStock, l.Tow) : nullptr;
    rows.push_back({std::to_string(l.Tow), std::to_string(OrderLineCount), goodsName(l.Tow), rec::amountInPattern(l.Zen, "0.00##"),
                    rec::amountInPattern(l.Kol, "0.###"),
                    l.Tow >= 0 && GoodsStockBeyond.contains(static_cast<std::size_t>(l.Tow))
                        ? std::string(core::kTotalBeyondRange)
                        : rec::amountInPattern(free ? *free : rec::Cy{}, "0.###")});
  }
  const core::RangedSums<1> sums = core::sumLeavingOut(amounts);
  OrderSum = sums.sum[0];
  trySilently([&] {
    // The lines, the order-sum row after them and, for client orders, the prepayment row.
    GridSodZak.setRows(OrderLineCount + 2 + (clientMode() ? 1 : 0));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      GridSodZak.setRowHeight(row, 550);
      for (int c = 0; c < 6; ++c) GridSodZak.setCell(row, c, rows[r][static_cast<std::size_t>(c)]);
    }
    const int sumRow = OrderLineCount + 1;
    GridSodZak.setRowHeight(sumRow, 450);
    GridSodZak.setCell(sumRow, 2,
                       "     Сумма заказа: " +
                           core::shownTotal(sums.total(0), [](rec::Cy v) { return rec::amountInPattern(v, "0.00##"); }));
    if (clientMode()) {
      GridSodZak.setRowHeight(sumRow + 1, 450);
      GridSodZak.setCell(sumRow + 1, 2, " Сумма предоплаты: " + rec::amountInPattern(SelectedOrderHeader.Opl, "0.00##"));
    }
  });
  // Told after the grid is filled, so that the lines named in the message are already on the
  // screen.
  tellDamagedLines(path);
}

void FrmZakaz::tellDamagedLines(const std::string& path) {
  static constexpr core::DamagedRecords::Effect kLeftOutOfOrderSum{"Она показана, но не вошла в сумму заказа.",
                                                                    "Они показаны, но не вошли в сумму заказа."};
  if (const std::optional<core::Notice> n = damagedLines_.news(path, kLeftOutOfOrderSum, "Заказ")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void FrmZakaz::SwitchOrderFilter(int index) {
  const bool all = cboPost.listIndex() < 0 || cboPost.itemData(cboPost.listIndex()) == 0;
  if (index == 1) {
    if (!clientMode()) cmdOtprav.setVisible(true);
    mnuPrint.setCaption(clientMode() ? "Печать счета" : "Печать заказа");
    optOtpravNal[0].setForeColor(ui::Colors::Black);
    optOtpravNal[1].setForeColor(kLightRed);
  } else {
    mnuEditZak.setVisible(false);
    if (!clientMode()) cmdOtprav.setVisible(false);
    mnuPrint.setCaption("Печать заказа");
    optOtpravNal[0].setForeColor(kLightRed);
    optOtpravNal[1].setForeColor(ui::Colors::Black);
  }
  // PartyCode may hold the party of the last chosen order. Back at 0, it lets ChooseOrder see a
  // change and load the statistics of the next order's party.
  if (all) PartyCode = 0;
  SelectedOrder = 0;
  listOrders(all);
  if (SelectedOrder == 0) {
    mnuEditZak.setVisible(false);
    mnuOrder.setVisible(false);
    mnuAkt.setVisible(false);
  }
}

void FrmZakaz::contentDblClick() {
  std::string text;
  trySilently([&] {
    // Moves the current cell to the hidden column, so that the text read next is the goods code
    // whichever column was clicked.
    GridSodZak.setCol(0);
    text = GridSodZak.text();
  });
  // The value is held between 0 and 2 147 483 647 before the conversion, which a larger number
  // would overflow. An empty cell gives 0, meaning no goods.
  CurrentGoods = base::clng(std::max(0.0, std::min(2147483647.0, base::val(text))));
  // The header, sum and prepayment rows carry no goods: in a client order of 3 lines, rows 0, 4
  // and 5 end here with 0.
  if (GridSodZak.row() < 1 || GridSodZak.row() > OrderLineCount) CurrentGoods = 0;
  // The line menu belongs to preliminary supplier orders; for the others CurrentGoods is set but
  // nothing opens.
  if (CurrentGoods == 0 || clientMode() || firstFilter()) return;
  for (std::int16_t i = 1; i <= OrderLineCount; ++i)
    if (OrderLines[static_cast<std::size_t>(i)].Tow == CurrentGoods) {
      // The line is found by goods code, not by grid row, so SelectedLine is the first line of the
      // order with that goods.
      SelectedLine = i;
      popupMenu(mnuOper);
      return;
    }
}

void FrmZakaz::showHelp() {
  ui::msgBox(
      "Для формирования заказа необходимо выбрать в списке конкретного поставщика или клиента.\r"
      "Операция с товаром предварительного заказа поставщику начинается двойным щелчком мыши на его строке.\r"
      "Товар удаляется из файла статистики двойным щелчком мыши на его строке в таблице статистики.",
      ui::Buttons::Ok, ui::Icon::Info, "Справка");
}

// ---- opening from the hub and the marketing grid ----

bool ordersRight(std::int16_t oper) {
  const rec::Polzovatel& u = core::g().TekUser;
  return static_cast<bool>(oper == kSupplierOrders ? u.TOper[4] : u.TOper[3]);
}

// The mode comes from core::g().TekOper, which the caller has to set beforehand; an operation
// other than 23 or 24 is ignored without a message, while a missing right is told.
void openOrdersWindow() {
  const std::int16_t oper = core::g().TekOper;
  if (oper != kClientOrders && oper != kSupplierOrders) return;
  if (!ordersRight(oper)) {
    ui::msgBox(oper == kClientOrders ? "Нет прав на прием заказов от клиентов!"
                                     : "Нет прав на формирование заказов поставщикам!",
               ui::Buttons::Ok, ui::Icon::Warning, "Заказы");
    return;
  }
  ui::form<FrmZakaz>().showModal();
  // A form still loaded after closing is unloaded, so that the next opening goes through Load and
  // reads its files afresh.
  if (ui::isLoaded<FrmZakaz>()) ui::unload<FrmZakaz>();
}

// Both entries lead to the same function, and the mode is read at the moment of the call, not at
// registration.
void registerOrdersWindow() {
  core::registerOperWindow("frmZakaz", [](core::OperHubView&) { openOrdersWindow(); });
  analysis::setOrdersWindow([] { openOrdersWindow(); });
}

}  // namespace orders

// The supplier-choice panel of a client order (panWybFindPost) and "Закончить" of the
// forming screen: which supplier's preliminary order receives each ordered goods.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "core/order_files.h"
#include "orders/frm_zakaz.h"
#include "orders/post_store.h"
#include "orders/prepayment.h"
#include "parties/priem_post_window.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/kas_orders.h"

namespace orders {
namespace {

using core::forms::trySilently;
using rec::Cy;

const char kOtherSupplier[] = "       Выбрать другого поставщика...";
const char kNoSupplier[] = "   Нет (товар есть на складе)";


// Characters from..from+len of a line (by characters, not bytes).
std::string part(const std::string& s, std::size_t from, std::size_t len) {
  // substr throws when its start lies beyond the end, so a line shorter than the wanted column
  // gives an empty string instead.
  const std::u32string u = base::toU32(s);
  return from >= u.size() ? std::string() : base::fromU32(u.substr(from, len));
}

// Text that does not parse as an amount counts as zero, so a price cell without a figure does not
// stop the storing.
Cy moneyOf(const std::string& text) {
  return rec::tryCyFromText(text).value_or(Cy{});
}

// The name takes characters 0 to 34 and a blank follows, which puts the ten-character date at 36
// to 45. AutoFindSuppliers cuts the date out of the finished line at exactly that place, so a
// change of width here must be made there too.
std::string supplierLine(const rec::Kontragent& k, const rec::StatTow& st) {
  std::string line = base::padRight(base::left(k.NazKr, 35), 35);
  // A supplier without a delivery date gets eleven blanks, the width of the blank and the date, so
  // that the price column stays in line.
  line += st.DataPosl > 0 ? " " + base::formatDate(st.DataPosl, "dd-mm-yyyy") : std::string(11, ' ');
  base::appendFigure(line, rec::amountInPattern(st.ZenZak, "0.00"), 12);
  // These are the last columns, so they can be left off without shifting anything when nothing is
  // on preliminary order.
  if (st.KolZak.ticks > 0) {
    base::appendFigure(line, rec::amountInPattern(st.KolZak, "###,##0.###"), 10);
    line += "   " + base::formatDate(st.DataZak, "dd-mm-yyyy");
  }
  return line;
}

const char* const kGuidance[] = {
    "   Для каждого товара можно указать поставщика и этот товар будет включен ему ",
    "в предварительный заказ. ",
    "   1. Для самостоятельного выбора поставщика сделайте двойной щелчок на нужном",
    "товаре и выберите поставщика из списка.",
    "   2. Для автоматического поиска поставщиков щелкните на 'Автопоиске поставщиков'.",
    "Программа автоматически найдет поставщиков для каждого товара (приоритет - по дате",
    "последней поставки). В этом случае для смены поставщика:",
    "                      - Сделайте щелчок на нужном наименовании товара.",
    "                      - В нижнем списке выберите другого поставщика.",
};

}  // namespace

// Lays out the panel and binds its events. The handlers share choiceRow_, the grid row being given
// a supplier, and CurrentGoods, the goods whose suppliers the lower list shows. They capture this,
// so the window must outlive its controls' events.
void FrmZakaz::setupStoring() {
  panWybFindPost.move(0, 0, 12000, 11000);
  panWybFindPost.setVisible(false);
  labWybFindPost.move(120, 60, 6000, 285);
  labWybFindPost.setCaption("Выбор поставщиков товаров");
  grdTow_Post.move(120, 400, 11000, 4200);
  fraWybFindPost.move(120, 4700, 11000, 3600);
  fraWybFindPost.setCaption("Поставщики выбранного товара");
  // The list is laid out by character positions: a fixed-pitch font, its columns
  // headed by labels at the same positions.
  labHeadPost.move(180, 260, 3000, 225);
  labHeadPost.setCaption("Поставщик");
  labHeadPosl.move(3560, 260, 2200, 225);
  labHeadPosl.setCaption("Последняя поставка");
  labHeadZak.move(5780, 260, 3000, 225);
  labHeadZak.setCaption("Предварительно заказано");
  listWybFindPost.move(120, 500, 10700, 2950);
  listWybFindPost.setFontName("Courier New Cyr");
  chkAwtoFindPost.move(120, 8400, 3500, 285);
  chkAwtoFindPost.setCaption("Автопоиск поставщиков");
  chkAwtoFindPost.setToolTipText("Автопоиск поставщиков из файла статистики");
  cmdEndFindPostZak.move(6000, 8400, 2000, 375);
  cmdEndFindPostZak.setCaption("Закончить");
  cmdHidePanWybFindPost.move(8200, 8400, 2000, 375);
  cmdHidePanWybFindPost.setCaption("Отказаться");
  framAllPost.move(3000, 1000, 5000, 6000);
  framAllPost.setCaption("Поставщики");
  framAllPost.setVisible(false);
  listAllPost.move(120, 300, 4700, 4800);
  // A sorted list puts names at positions unrelated to the supplier numbers, so each line carries
  // its number as item data and the handlers read that, not the position.
  listAllPost.setSorted(true);
  cmdNewPost.move(120, 5300, 1500, 375);
  cmdNewPost.setCaption("Ввод нового");
  cmdEditPost.move(1700, 5300, 1500, 375);
  cmdEditPost.setCaption("Редактировать");
  cmdWybPost.move(120, 5700, 1500, 375);
  cmdWybPost.setCaption("Выбрать");
  cmdWybPost.setEnabled(false);
  cmdCloseWybPost.move(3300, 5700, 1500, 375);
  cmdCloseWybPost.setCaption("Закрыть");

  grdTow_Post.DblClick = [this] {
    // Row 0 holds the headings and stands for no goods.
    if (grdTow_Post.row() < 1) return;
    choiceRow_ = grdTow_Post.row();
    // With the automatic search off the full supplier list opens for this row; with it on, the
    // lower list is filled with the suppliers the statistics know for the goods.
    if (chkAwtoFindPost.value() == 0) {
      framAllPost.setVisible(true);
      framAllPost.zorder(0);
      return;
    }
    ui::app().setMousePointer(ui::Pointer::Hourglass);
    const std::int32_t tow = base::clng(base::val(grdTow_Post.cell(choiceRow_, 2)));
    if (tow != CurrentGoods) {
      CurrentGoods = tow;
      FillSupplierChoice();
    }
    ui::app().setMousePointer(ui::Pointer::Default);
  };
  // Switching on fills the grid for all lines at once. Switching off clears just the lower list;
  // suppliers already written to the grid stay chosen.
  chkAwtoFindPost.Click = [this] {
    if (chkAwtoFindPost.value() != 0)
      AutoFindSuppliers();
    else
      listWybFindPost.clear();
  };
  listWybFindPost.Click = [this] {
    // A click takes the supplier together with its statistics price, while a double click passes
    // true and leaves the price cell as it is.
    if (listWybFindPost.listIndex() >= 0) chooseFromStatistics(listWybFindPost.listIndex(), false);
  };
  listWybFindPost.DblClick = [this] {
    if (listWybFindPost.listIndex() >= 0) chooseFromStatistics(listWybFindPost.listIndex(), true);
  };
  listAllPost.Click = [this] { cmdWybPost.setEnabled(true); };
  listAllPost.DblClick = [this] { chooseFromAllSuppliers(); };
  cmdWybPost.Click = [this] { chooseFromAllSuppliers(); };
  cmdCloseWybPost.Click = [this] { framAllPost.setVisible(false); };
  cmdNewPost.Click = [this] {
    parties::ParamKartKliNew(parties::Party::Supplier);
    // Read again after the card call, so that a supplier added there can be chosen at once.
    FillSupplierList();
  };
  cmdEditPost.Click = [this] {
    if (listAllPost.listIndex() < 0) return;
    const std::int32_t code = listAllPost.itemData(listAllPost.listIndex());
    // The "no supplier" line carries 0 and has no card to edit.
    if (code <= 0) return;
    parties::ParamKartKliEdit(parties::Party::Supplier, static_cast<std::int16_t>(code));
    FillSupplierList();
  };
  cmdHidePanWybFindPost.Click = [this] {
    // Giving up here hides the panel without touching the forming lines, so the order can still be
    // changed and finished again.
    panWybFindPost.setVisible(false);
    panWybFindPost.zorder(1);
  };
  cmdEndFindPostZak.Click = [this] { StoreClientOrderFromPanel(); };

  cmdEndPriem.Click = [this] { FinishForming(); };
  cmdDelZak.Click = [this] { DeleteSelectedOrder(); };
  cmdOtprav.Click = [this] { SendSelectedOrder(); };
  mnuOperKol.Click = [this] { ChangeLineQuantity(); };
  mnuOperZen.Click = [this] { ChangeLinePrice(); };
  mnuOperDel.Click = [this] { RemoveSelectedLine(); };
}

// Finishing takes two paths: a supplier order is stored right here, while a client order first
// goes to the supplier panel and is stored by StoreClientOrderFromPanel when that panel is
// finished.
void FrmZakaz::FinishForming() {
  if (FormingLineCount <= 0) {
    closeFormingScreen();
    return;
  }
  if (refusedFinishing()) return;
  if (clientMode()) {
    OpenSupplierChoice();
    return;
  }
  SupplierOrderDraft d;
  d.party = PartyCode;
  d.preliminary = FormingPreOrders;
  // Slot 0 of FormingLines is not a line, so lines run from 1 to FormingLineCount; the draft's own
  // list starts at 0.
  for (int i = 1; i <= FormingLineCount; ++i) d.lines.push_back(FormingLines[static_cast<std::size_t>(i)]);
  // The lines loaded from the chosen preliminary order are the base of the change.
  if (SelectedOrder > 0 && SelectedOrderHeader.Flag == 0 && SelectedOrderHeader.Kontr == PartyCode) {
    d.baseNom = SelectedOrder;
    for (std::int16_t i = 1; i <= OrderLineCount; ++i) d.baseLines.push_back(OrderLines[static_cast<std::size_t>(i)]);
  }
  // A refused lock or a failed write keeps the forming screen with its lines.
  core::PostingLock lock;
  if (!lock.take()) return;
  const StoreResult r = StoreSupplierOrder(lock, d);
  // Shown before the outcome is tested, so a notice reaches the user whether or not the order was
  // stored.
  if (r.notice) core::show(*r.notice);
  if (r.outcome != StoreOutcome::Stored) return;
  FormingLineCount = 0;
  // One empty element is kept as slot 0, because the lines are counted from 1.
  FormingLines.assign(1, rec::ZakSod{});
  FormingSum = Cy{};
  closeFormingScreen();
  ChooseParty();
  std::int16_t first = 1;
  ShowStatisticsPage(first);
}

void FrmZakaz::closeFormingScreen() {
  // The forming screen's own "Отказаться", with nothing left to ask about.
  panWybFindPost.setVisible(false);
  FormingLineCount = 0;
  cmdOtkazPriem_Click();
}

// Builds the panel anew from the forming lines. Grid row i stands for FormingLines[i], and
// StoreClientOrderFromPanel reads it back by the same number, so rows must not be sorted or
// removed. The columns are goods name, supplier name, goods number, supplier number, supplier
// price and stock.
void FrmZakaz::OpenSupplierChoice() {
  listWybFindPost.clear();
  trySilently([&] { listWybFindPost.setHeight(2950); });
  // The guidance lines carry 0 like the "other supplier" line, so a click on one of them opens the
  // full supplier list.
  for (const char* t : kGuidance) listWybFindPost.addItems(std::vector<ui::ListLike::Line>{{t, 0}});
  // Must come before the grid is filled, since the supplier names below are taken from the array
  // read here.
  FillSupplierList();
  // The supplier statistics of the formed goods, indexed by goods once for this opening.
  // A row of a formed goods that cannot be reckoned with (a quantity or price below zero)
  // offers no supplier; it is named by its record.
  supplierStat_.clear();
  damagedSupplierStat_.clear();
  std::set<std::int32_t> formed;
  for (int i = 1; i <= FormingLineCount; ++i) formed.insert(FormingLines[static_cast<std::size_t>(i)].Tow);
  core::forms::tryOrTell([&] {
    std::int64_t nom = 0;
    // The record number advances for skipped rows too, so a damaged row is named by its true place
    // in the file.
    for (const rec::StatTow& st : fs::readList<rec::StatTow>(fs::resolve(core::g().PathPosSta))) {
      ++nom;
      if (st.Tow == 0 || formed.count(st.Tow) == 0) continue;
      // Rows of one goods keep their file order, which is what settles a tie between dates in
      // AutoFindSuppliers.
      if (damagedSupplierStat_.noteUnlessReckons(core::recordName(nom), st)) supplierStat_[st.Tow].push_back(st);
    }
  });
  // Where an edited order's goods still lie in the preliminary order of the supplier
  // stored with its line, that supplier stays chosen.
  std::optional<core::OrderFiles> sup;
  // While sup stays empty, as for a new order, the rows start with no supplier chosen.
  if (EditingOrder == -1) core::forms::tryOrTell([&] { sup = core::OrderFiles::read(core::OrderKind::Supplier); });
  trySilently([&] {
    grdTow_Post.setCols(6);
    grdTow_Post.setRows(FormingLineCount + 1);
    grdTow_Post.setFixedCols(0);
    grdTow_Post.setCells(0, 0, {"               Наименование товара", "               Поставщик", "", "", "",
                                "Есть на складе"});
    // Columns 2 to 4 are squeezed to width 1: they hold the goods number, supplier number and
    // price that the handlers work with, not text meant for reading.
    const int widths[] = {4500, 3800, 1, 1, 1, 800};
    for (int c = 0; c < 6; ++c) grdTow_Post.setColWidth(c, widths[c]);
    grdTow_Post.widenFor(0);  // "Есть на складе" whole
  });
  for (int i = 1; i <= FormingLineCount; ++i) {
    const rec::ZakSod& l = FormingLines[static_cast<std::size_t>(i)];
    CurrentGoods = l.Tow;
    // The damaged batches the stock was summed without are left out here too; a stock of
    // sound batches beyond the money range is shown in the total words, as the window's
    // lists show it.
    std::vector<Cy> remainders;
    for (std::int32_t b = 1; b <= BatchCount && b < static_cast<std::int32_t>(StockBatches.size()); ++b)
      if (StockBatches[static_cast<std::size_t>(b)].Tow == l.Tow && !damagedBatches_.has(core::batchName(b)))
        remainders.push_back(StockBatches[static_cast<std::size_t>(b)].Ostatok);
    core::DamagedRecords none;  // every batch summed is sound
    const std::optional<Cy> stock =
        core::totalLeavingOut(remainders, [](std::size_t) { return std::string(); }, none);
    const bool composite = l.Tow > 0 && l.Tow < static_cast<std::int32_t>(Goods.size()) &&
                           Goods[static_cast<std::size_t>(l.Tow)].Sost;
    // Neither "0" nor "-1" names a supplier; storing turns both into 0. A composite goods also
    // skips the search below, so it starts with no supplier.
    std::string name, code = composite ? "0" : "-1", price;
    if (sup && !composite)
      for (std::int16_t k = 1; k <= OrderLineCount; ++k) {
        const rec::ZakSod& o = OrderLines[static_cast<std::size_t>(k)];
        // The first line of the edited order that has this goods and a supplier decides; the break
        // at the end of the loop body stops the search there, whether or not a preliminary order
        // was found.
        if (o.Tow != l.Tow || o.Post <= 0) continue;
        for (std::size_t h = 1; h < sup->headers.size(); ++h) {
          const rec::ZakSha& hd = sup->headers[h];
          // Flag 0 marks a preliminary order here, and the first such header of the supplier is
          // the one searched.
          if (hd.Kontr != o.Post || hd.Flag != 0) continue;
          for (const std::size_t j : sup->linesOf(hd.Nom, o.Post))
            if (sup->lines[j].Tow == l.Tow) {
              // A number beyond the supplier list leaves the name blank, but the number and price
              // are still kept in the row.
              if (o.Post < static_cast<std::int32_t>(Suppliers.size()))
                name = Suppliers[static_cast<std::size_t>(o.Post)].NazKr;
              code = std::to_string(o.Post);
              price = rec::amountInPattern(sup->lines[j].Zen, "0.00##");
              break;
            }
          break;
        }
        break;
      }
    trySilently([&] {
      grdTow_Post.setCells(i, 0, {goodsName(l.Tow), name, std::to_string(l.Tow), code, price,
                                  core::shownTotal(stock, [](Cy v) { return rec::amountInPattern(v, "0.###"); })});
    });
  }
  // The loop left CurrentGoods on the last line, so the chosen row is set to the same line and the
  // two agree.
  choiceRow_ = FormingLineCount;
  framAllPost.setVisible(false);
  panWybFindPost.setVisible(true);
  panWybFindPost.zorder(0);
  if (const std::optional<core::Notice> n =
          damagedSupplierStat_.news(core::g().PathPosSta, core::kLeftOutOfList, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// Lists the suppliers of CurrentGoods from supplierStat_, so that goods must be set first and
// OpenSupplierChoice must have built the index. choicePrices_ gets one entry per list line in the
// same order; sorting this list would pair suppliers with wrong prices.
void FrmZakaz::FillSupplierChoice() {
  listWybFindPost.clear();
  choicePrices_.clear();
  std::vector<ui::ListLike::Line> lines;
  if (const auto it = supplierStat_.find(CurrentGoods); it != supplierStat_.end())
    for (const rec::StatTow& st : it->second) {
      // The number is used as an index into Suppliers here and again when a line is chosen, so one
      // outside the array is dropped.
      if (st.Kontr <= 0 || st.Kontr >= static_cast<std::int32_t>(Suppliers.size())) continue;
      const rec::Kontragent& k = Suppliers[static_cast<std::size_t>(st.Kontr)];
      if (k.DataUdal != 0) continue;
      lines.push_back({supplierLine(k, st), st.Kontr});
      choicePrices_.push_back(st.ZenZak);
    }
  lines.push_back({kOtherSupplier, 0});
  // A zero price for the closing line keeps both sequences equally long.
  choicePrices_.push_back(Cy{});
  listWybFindPost.addItems(std::move(lines));
}

// Fills the lower list for each line in turn and picks the supplier with the latest delivery from
// its text: of 05-03-2020 and 12-01-2021 the second wins. A line with no candidate keeps what its
// row already held, and the list is left showing the last line's goods.
void FrmZakaz::AutoFindSuppliers() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  for (int i = 1; i <= FormingLineCount; ++i) {
    CurrentGoods = FormingLines[static_cast<std::size_t>(i)].Tow;
    FillSupplierChoice();
    std::optional<double> best;
    for (int n = 0; n < listWybFindPost.listCount(); ++n) {
      const std::int32_t code = listWybFindPost.itemData(n);
      // Skips the closing "other supplier" line, which must not win the search.
      if (code <= 0) continue;
      const std::string text = listWybFindPost.list(n);
      const std::optional<double> d = base::parseDate(base::trim(part(text, 36, 10)));
      // A supplier without a readable date counts as 0, yet it is still taken when it comes first,
      // since best is empty then; any later real date replaces it.
      const double date = d ? *d : 0;
      // The latest delivery wins; on a tie the earlier record keeps it.
      if (best && !(date > *best)) continue;
      best = date;
      trySilently([&] {
        grdTow_Post.setCell(i, 1, Suppliers[static_cast<std::size_t>(code)].NazKr);
        grdTow_Post.setCell(i, 3, std::to_string(code));
        grdTow_Post.setCell(i, 4, rec::amountInPattern(choicePrice(n), "0.00##"));
      });
    }
  }
  panWybFindPost.zorder(0);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Rereads the supplier file and refills the full list. A supplier's number is its index in the
// array, with slot 0 left unused, hence the count of size minus one.
void FrmZakaz::FillSupplierList() {
  trySilently([&] {
    // If this read throws, neither the array nor the count is replaced, so the two still agree.
    Suppliers = fs::readList<rec::Kontragent>(fs::resolve(core::g().PathPost), 1);
    SupplierCount = static_cast<std::int32_t>(Suppliers.size() - 1);
  });
  listAllPost.clear();
  std::vector<ui::ListLike::Line> lines;
  for (std::int32_t k = 1; k <= SupplierCount; ++k)
    if (Suppliers[static_cast<std::size_t>(k)].DataUdal == 0)
      lines.push_back({Suppliers[static_cast<std::size_t>(k)].NazKr, k});
  lines.push_back({kNoSupplier, 0});
  listAllPost.addItems(std::move(lines));
  // Refilling drops the selection, so the button waits for a new click in the list.
  cmdWybPost.setEnabled(false);
}

// Puts line n of the lower list into the chosen grid row. A line carrying 0 names no supplier and
// leads to the full list instead.
void FrmZakaz::chooseFromStatistics(int n, bool keepPrice) {
  const std::int32_t code = listWybFindPost.itemData(n);
  if (code <= 0) {
    if (!keepPrice || code == 0) {
      framAllPost.setVisible(true);
      framAllPost.zorder(0);
    }
    return;
  }
  // Selects the same supplier in the full list, so that list points to the present choice when it
  // is opened or its card is edited.
  for (int i = 0; i < listAllPost.listCount(); ++i)
    if (listAllPost.itemData(i) == code) {
      listAllPost.setListIndex(i);
      break;
    }
  // The row must lie below the headings and inside the grid before anything is written.
  if (choiceRow_ < 1 || choiceRow_ >= grdTow_Post.rows()) return;
  trySilently([&] {
    grdTow_Post.setCell(choiceRow_, 1, Suppliers[static_cast<std::size_t>(code)].NazKr);
    grdTow_Post.setCell(choiceRow_, 3, std::to_string(code));
    if (!keepPrice)
      grdTow_Post.setCell(
          choiceRow_, 4,
          rec::amountInPattern(choicePrice(n), "0.00##"));
  });
}

// Puts the supplier selected in the full list into the chosen row. The "no supplier" line writes
// an empty name, 0 and an empty price, which clears an earlier choice.
void FrmZakaz::chooseFromAllSuppliers() {
  if (listAllPost.listIndex() < 0) {
    ui::app().beep();
    return;
  }
  const std::int32_t code = listAllPost.itemData(listAllPost.listIndex());
  if (choiceRow_ >= 1 && choiceRow_ < grdTow_Post.rows()) {
    // The goods is read from the row and not from CurrentGoods, because a double click with the
    // automatic search off sets choiceRow_ alone.
    const std::int32_t tow = base::clng(base::val(grdTow_Post.cell(choiceRow_, 2)));
    // The supplier's own statistics price for the goods, or none (the 30 % rule).
    std::string price;
    if (const auto it = supplierStat_.find(tow); it != supplierStat_.end() && code > 0)
      for (const rec::StatTow& st : it->second)
        if (st.Kontr == code) {
          price = rec::amountInPattern(rec::OkrugCy(st.ZenZak, 2), "0.00##");
          break;
        }
    trySilently([&] {
      grdTow_Post.setCell(choiceRow_, 1, code > 0 && code < static_cast<std::int32_t>(Suppliers.size())
                                              ? Suppliers[static_cast<std::size_t>(code)].NazKr
                                              : std::string());
      grdTow_Post.setCell(choiceRow_, 3, std::to_string(code));
      grdTow_Post.setCell(choiceRow_, 4, price);
    });
  }
  framAllPost.setVisible(false);
}

// Turns the forming lines and the panel's choices into a draft and stores it. Lines and supplier
// prices are filled side by side, so entry n of one belongs to entry n of the other.
void FrmZakaz::StoreClientOrderFromPanel() {
  ClientOrderDraft d;
  d.party = PartyCode;
  d.cash = optOtpravNal[0].value();
  d.sum = FormingSum;
  for (int i = 1; i <= FormingLineCount; ++i) {
    // A copy is changed, so a refused store leaves the forming lines as they were.
    rec::ZakSod l = FormingLines[static_cast<std::size_t>(i)];
    std::string code, price;
    trySilently([&] {
      code = grdTow_Post.cell(i, 3);
      price = grdTow_Post.cell(i, 4);
    });
    const std::int32_t post = base::clng(base::val(code));
    // The field holds 16 bits: 40000 would not fit and becomes 0, no supplier, as do 0 and -1 from
    // the grid.
    l.Post = post > 0 && post <= 32767 ? static_cast<std::int16_t>(post) : 0;
    l.NomZak = 0;
    d.lines.push_back(l);
    // Added for every line, with or without a supplier, or the prices would slip against the
    // lines.
    d.supplierPrices.push_back(moneyOf(price));
  }
  if (EditingOrder == -1) {
    // The edited order as the window read it, its header and its lines: the store writes
    // every line from the screen, so another workstation's change to one meanwhile (a
    // quantity a dispatch cut too) refuses the store; it writes the header back with the
    // sum reckoned from those lines, so a change of the header meanwhile refuses it but
    // for its sum and its payment (the hub's to move). The other orders of the file are
    // carried as they are then.
    d.editNom = SelectedOrder;
    // The + 1 steps over the unused slot 0, so exactly OrderLineCount lines are copied.
    keepEditedOrder(d.read, SelectedOrderHeader,
                    std::vector<rec::ZakSod>(OrderLines.begin() + 1, OrderLines.begin() + 1 + OrderLineCount));
  }
  // A new cash order asks for its prepayment before it is stored.
  else if (d.cash)
    d.prepayment = AskPrepayment(d.sum);
  // A set, so goods standing in several lines are passed on once.
  std::set<std::int32_t> priced;
  for (const rec::ZakSod& l : d.lines) priced.insert(l.Tow);
  addStatisticsAsRead(d.read, priced);
  // A refused lock, a refusal or a failed write keeps the panel and the lines.
  core::PostingLock lock;
  // Taken after the prepayment question, so the lock is not held while the user is typing a reply.
  if (!lock.take()) return;
  const StoreResult r = StoreClientOrder(lock, d);
  if (r.notice) core::show(*r.notice);
  if (r.outcome != StoreOutcome::Stored) return;
  // The receipt is offered after a successful store and only for a positive sum; an order stored
  // without prepayment skips the question.
  if (r.kas.Sum.ticks > 0 &&
      ui::msgBox("Печатать приходный кассовый ордер?", ui::Buttons::YesNo, ui::Icon::Question, "Печать") ==
          ui::MsgResult::Yes)
    printing::PrintPrixOrder(r.kas, printing::paidLines(d.lines, Goods));
  FormingLineCount = 0;
  FormingLines.assign(1, rec::ZakSod{});
  FormingSum = Cy{};
  closeFormingScreen();
  // Lists the client orders again once the forming state is emptied, so the list follows what was
  // just stored.
  ListClientOrders();
}

}  // namespace orders

/*
 * Builds and shows a table of goods with their sales, stock, reserves and open orders, and works
 * out each one's deficit or surplus against the card's limit. formLoad reads the dictionaries into
 * refs, then LoadAnalysis has buildAnalysis sum the link and batch files into SpisAnaliz. PorSort
 * maps a displayed position to a row of SpisAnaliz, both counted from 1; sorting reorders PorSort
 * alone, and paging, searching and printing go through it. popup sets TekStroka, the row that the
 * client, supplier and card commands then work on, so it has to run before them.
 */
#include "analysis/marketing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "analysis/common.h"
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/markup.h"
#include "core/records/money_text.h"
#include "core/records/receipt06.h"
#include "goods/wwodtow.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/paged_view.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"

namespace analysis {
namespace {

using core::forms::moneyText;
using core::forms::trySilently;
using core::forms::tryOrBeep;
using rec::Cy;

// Paging moves by 15, one less than this, so a page step keeps one row of the previous page in
// view.
constexpr int kPage = 16;
constexpr int kCols = 14;

// A function-local static is built on the first call, so the slot exists however early
// setOrdersWindow runs.
OrdersWindow& ordersSlot() {
  static OrdersWindow w;
  return w;
}

// Null for a negative index or one past the end. Index 0 is accepted and gives the list's element
// 0, so callers for whom code 0 means "none" test for it first.
template <class T>
const T* at(const std::vector<T>& v, std::int64_t k) {
  return k >= 0 && static_cast<std::size_t>(k) < v.size() ? &v[static_cast<std::size_t>(k)] : nullptr;
}

// A value shown as a 32-bit floating-point number: up to seven significant digits,
// the workstation's decimal separator.
std::string singleText(double v) {
  char b[48];
  // The detour through float drops the digits a 32-bit value cannot hold; %.7g then turns to an
  // exponent from eight whole digits on: 12345678 gives 1.234568e+07.
  std::snprintf(b, sizeof b, "%.7g", static_cast<double>(static_cast<float>(v)));
  std::string s(b);
  for (char& c : s)
    if (c == '.') c = base::decimalSeparator();
  return s;
}

// The dash is a string literal, not a single char, so the line is appended piece by piece; `n`
// counts dashes, not bytes.
std::string rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "—";
  return s;
}

// The sum is formed before it is stored, so an addition that throws leaves `into` as it was.
void addInto(Cy& into, Cy v) { into = into + v; }

// Hands each whole record of a file to `f` in turn, decoded from the pieces fs::eachListed
// reads into one small buffer: the analysis only sums the links and batches into its
// rows, so neither the file's bytes nor a table of its records is held whole. A missing
// file hands none; a file that cannot be read hands what was read before the failure
// (the analysis sums what it could read, as the step helpers skip a failed step).
template <class T, class F>
void eachRecord(const std::string& path, F&& f) {
  if (path.empty()) return;
  // The whole walk is a single step: an exception that leaves `f` ends the reading of the file as
  // well, so the callbacks have to deal with a bad record themselves.
  trySilently([&] {
    fs::eachListed(path, T::kSize, [&](const std::uint8_t* records, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) f(T::decode(records + i * T::kSize));
    });
  });
}

}  // namespace

// Replaces whatever was registered before. An empty function counts as no orders window: formLoad
// then disables both order items and orders() returns at once.
void setOrdersWindow(OrdersWindow open) { ordersSlot() = std::move(open); }
const OrdersWindow& ordersWindow() { return ordersSlot(); }

// Each dictionary is read in a step of its own, so one that fails does not stop the next. A
// record's code is its index in the list.
MarketingRefs MarketingRefs::load() {
  const core::Globals& g = core::g();
  MarketingRefs r;
  tryOrBeep([&] { r.SpisPost = fs::readList<rec::Kontragent>(g.PathPost, 1); });
  // Element 0 answers for party code 0, so a link whose Kontr is 0 is listed under this name. The
  // list has to hold element 0 even when the reading failed.
  r.SpisPost[0].NazKr = r.SpisPost[0].NazPoln = "Производство";
  tryOrBeep([&] { r.SpisKli = fs::readList<rec::Kontragent>(g.PathKli, 1); });
  r.SpisKli[0].NazKr = r.SpisKli[0].NazPoln = "Производство";
  tryOrBeep([&] { r.SpisKat = fs::readList<rec::TowKat>(g.PathKateg, 1); });
  tryOrBeep([&] { r.SpisTow = fs::readList<rec::Towar>(g.PathTowar, 1); });
  return r;
}

// Limit minus stock, plus reserved, plus ordered by clients, minus ordered from suppliers; above
// zero is a deficit, below zero a surplus. With limit 10, stock 4, reserved 1, client orders 5 and
// supplier orders 3 the result is 9; with stock 20 it is -7.
Cy potrebnost(const StrAnaliz& r, std::int16_t limit) {
  // Widened to 64 bits before the scaling, so the product is not formed in int.
  std::int64_t t = static_cast<std::int64_t>(limit) * Cy::kScale;
  Cy v = Cy::fromTicks(t);
  v -= r.Ostatok;
  v += r.Rezerv;
  v += r.ZakKli;
  return v - r.ZakPost;
}

// Makes one row per goods card, sums the client links, supplier links and batches into the rows by
// goods code, and only then filters, because the summing finds a row by its index. `beeps` and
// `damagedByFile` may be null; the count and the notes are then dropped.
std::vector<StrAnaliz> buildAnalysis(const MarketingRefs& refs, std::int16_t grup, std::int16_t kat, int* beeps,
                                     std::map<std::string, core::DamagedRecords>* damagedByFile) {
  const core::Globals& g = core::g();
  std::map<std::string, core::DamagedRecords> unnamed;
  std::map<std::string, core::DamagedRecords>& damaged = damagedByFile ? *damagedByFile : unnamed;
  for (auto& [file, d] : damaged) d.clear();
  // The list must hold its element 0: on an empty one the subtraction would wrap round to a huge
  // count.
  const std::size_t kolTow = refs.SpisTow.size() - 1;
  std::vector<StrAnaliz> rows(kolTow + 1);
  // A goods card that cannot be reckoned with has no row.
  std::vector<bool> cardDamaged(kolTow + 1, false);
  // std::map keeps references valid when entries are added, so `cards` can still be asked at the
  // end, after the other files have got their entries.
  core::DamagedRecords& cards = damaged[g.PathTowar];
  for (std::size_t k = 1; k <= kolTow; ++k) {
    const rec::Towar& t = refs.SpisTow[k];
    rows[k].Kod = t.Kod;
    rows[k].ZenPrix = t.ZenPrix;
    rows[k].ZenOtp = t.ZenOtp;
    // A damaged card is only marked here and keeps its row for now, so links to it still find a
    // row and cost no beep; the row is dropped in the packing below.
    cardDamaged[k] = !reckonsOrNoted(cards, t, [&] { return core::goodsCardName(t, static_cast<std::int64_t>(k)); });
  }
  int failed = 0;
  // Code 0 is accepted and gathers in row 0, which lies outside the rows counted from 1. A
  // negative code or one above kolTow gives null.
  const auto rowOf = [&](std::int32_t tow) -> StrAnaliz* {
    if (tow < 0 || static_cast<std::size_t>(tow) > kolTow) return nullptr;
    return &rows[static_cast<std::size_t>(tow)];
  };
  // A link or batch without a row (or whose sum leaves the money range) adds nothing
  // and costs one beep.
  const auto fail = [&] {
    ++failed;
    ui::app().beep();
  };
  // A link or batch that cannot be reckoned with, or whose figures take its row's sums
  // out of the money range, adds nothing and is named.
  std::int64_t link = 0;
  core::DamagedRecords& kliLinks = damaged[g.PathKliSta];
  eachRecord<rec::StatTow>(g.PathKliSta, [&](const rec::StatTow& s) {
    // Counted before any check, so the number stays the record's place in the file even when
    // earlier records were passed over.
    const std::int64_t nom = ++link;
    const auto name = [nom] { return core::recordName(nom); };
    StrAnaliz* r = rowOf(s.Tow);
    if (!r) {
      fail();
      return;
    }
    if (!reckonsOrNoted(kliLinks, s, name)) return;
    reckonedOrNoted(kliLinks, name, [&] {
      // Both sums are worked out before either is stored, so a record whose second sum fails does
      // not leave the row half updated. A KolObsh of zero or less adds nothing to the sales, while
      // its KolZak still counts.
      const Cy zak = r->ZakKli + s.KolZak;
      const Cy prod = s.KolObsh.ticks > 0 ? (r->KolProd + s.KolObsh) : r->KolProd;
      r->ZakKli = zak;
      r->KolProd = prod;
    });
  });
  // Numbering starts again for the second file; without this its records would be named by numbers
  // running on from the client links.
  link = 0;
  core::DamagedRecords& postLinks = damaged[g.PathPosSta];
  eachRecord<rec::StatTow>(g.PathPosSta, [&](const rec::StatTow& s) {
    const std::int64_t nom = ++link;
    const auto name = [nom] { return core::recordName(nom); };
    StrAnaliz* r = rowOf(s.Tow);
    if (!r) {
      fail();
      return;
    }
    if (!reckonsOrNoted(postLinks, s, name)) return;
    reckonedOrNoted(postLinks, name, [&] { addInto(r->ZakPost, s.KolZak); });
  });
  core::DamagedRecords& batches = damaged[core::skladFile()];
  eachRecord<rec::Partija>(core::skladFile(), [&](const rec::Partija& p) {
    // The row is looked for before the record check, so a batch of an unknown code costs a beep
    // and is not noted as damaged.
    StrAnaliz* r = rowOf(p.Tow);
    if (!r) {
      fail();
      return;
    }
    const auto name = [&] { return core::batchName(p.Kod); };
    if (!reckonsOrNoted(batches, p, name)) return;
    reckonedOrNoted(batches, name, [&] {
      // Stock and reserve go in together or not at all, as with the client links above.
      const Cy ost = r->Ostatok + p.Ostatok;
      const Cy rez = r->Rezerv + p.Rezerv;
      r->Ostatok = ost;
      r->Rezerv = rez;
    });
  });
  if (beeps) *beeps = failed;
  // A damaged card alone is enough to bring on the packing, even with no filter set, since its row
  // has to go. With both filters 0 the other rows are all kept.
  if (grup > 0 || kat > 0 || !cards.empty()) {
    // Filtr: the kept rows packed in goods-code order; a category without a record (0
    // included) belongs to no group.
    std::size_t n = 0;
    for (std::size_t k = 1; k <= kolTow; ++k) {
      const rec::Towar& t = refs.SpisTow[k];
      if (cardDamaged[k]) continue;
      if (grup != 0) {
        const rec::TowKat* kt = t.Kat > 0 ? at(refs.SpisKat, t.Kat) : nullptr;
        if (!kt || kt->Grup != grup) continue;
      }
      if (kat != 0 && t.Kat != kat) continue;
      // Packing in place is sound because n never passes k: with rows 1 and 3 kept out of 3, row 3
      // moves to place 2 and the size becomes 3. From here on a row's index need not be its goods
      // code, so a card has to be looked up by Kod.
      rows[++n] = rows[k];
    }
    rows.resize(n + 1);
  }
  return rows;
}

// ---------------------------------------------------------------------------

Marketing::Marketing() : ui::Form("Marketing") {
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  setCaption(" Маркетинг");
  setSize(12045, 8505);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);

  Grid1.move(0, 0, 11745, 8100);
  VScroll1.move(11745, 0, 255, 8100);
  // The bar's value is the position of the first row shown, hence the minimum of 1.
  VScroll1.setMin(1);
  VScroll1.setValue(1);
  panGridFindPost.move(1710, 540, 8700, 7470);
  {
    ui::Font pf = panGridFindPost.font();
    pf.name = "MS Sans Serif";
    pf.size = 9.75;
    pf.bold = true;
    panGridFindPost.setFont(pf);
  }
  cmdCloseFind.move(60, 60, 1035, 255);
  cmdCloseFind.setCaption("Закрыть");
  lab1.move(1260, 60, 6615, 255);
  lab1.setAlignment(ui::Align::Centre);
  lab1.setForeColor(0x00800000);
  Grid2.move(60, 420, 8535, 6975);
  // The panel is hidden by sending it behind the grid, not by making it invisible; showParties
  // brings it to the front with zorder(0), and the close button sends it back.
  panGridFindPost.zorder(1);

  // The order is fixed: a caption's index is the number that SortAnalysis switches on, so
  // inserting or moving one means changing the cases there. Index 7 is the separator and has no
  // case.
  const char* sorts[14] = {"По коду товаров",
                           "По наименованиям товаров",
                           "По категориям",
                           "По общему кол-ву продаж",
                           "По наценке за еденицу",
                           "По полученной наценке",
                           "По норме запаса",
                           "-",
                           "По остаткам на складах",
                           "По отложенному количеству ",
                           "По кол-ву в заказах для клиентов",
                           "По кол-ву в заказах поставщикам",
                           "По кол-ву дефицита",
                           "По кол-ву излишков"};
  for (int n = 0; n < 14; ++n) {
    mnuSort[n].setCaption(sorts[n]);
    mnuSort[n].Click = [this, n] { sortClick(n); };
  }
  // Hidden, yet its index stays taken so that the later ones keep their numbers; SortAnalysis
  // treats 2 the same as 1.
  mnuSort[2].setVisible(false);
  mnuPop.setVisible(false);
  // Disabled because it only serves as a heading: popup writes the chosen goods' name into it.
  mnuNazTow.setEnabled(false);

  Load = [this] { formLoad(); };
  Resize = [this] {
    trySilently([&] {
      // The 300 twips leave room for the scroll bar; the floor keeps the grid's width positive
      // when the window is made very narrow.
      const ui::Twips w = std::max<ui::Twips>(scaleWidth() - 300, 300);
      Grid1.move(0, 0, w, Grid1.height());
      VScroll1.move(w, VScroll1.top(), VScroll1.width(), VScroll1.height());
    });
  };
  VScroll1.Change = [this] { trySilently([&] { ShowAnalysisPage(VScroll1.value()); }); };
  Grid1.KeyDown = [this](int& key, int) { gridKey(key); };
  Grid1.DblClick = [this] { popup(); };
  Grid1.MouseDown = [this](int button, int, ui::Twips, ui::Twips) {
    if (button == 2) popup();
  };
  cmdCloseFind.Click = [this] { panGridFindPost.zorder(1); };
  mnuFindKli.Click = [this] { ShowGoodsClients(); };
  mnuFindPost.Click = [this] { ShowGoodsSuppliers(); };
  mnuRedTow.Click = [this] { editGoods(); };
  mnuFindKod.Click = [this] { FindGoodsByCode(); };
  mnuFindName.Click = [this] { FindGoodsByName(); };
  mnuPrint.Click = [this] { PrintAnalysis(); };
  mnuKli.Click = [this] { orders(true); };
  mnuPost.Click = [this] { orders(false); };
  mnuZenn.Click = [] {
    ui::msgBox(
        "Для редактирования товара или поиска поставщиков и клиентов сделайте двойной щелчок на строке с нужным "
        "товаром.",
        ui::Buttons::Ok, ui::Icon::Info, "Дополнительные возможности");
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

// The order matters: refs must be loaded before LoadAnalysis, which takes its rows from the goods
// list, and the grid needs its columns before a page is written into it.
void Marketing::formLoad() {
  move(0, 0, width(), height());
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  refs = MarketingRefs::load();
  // The orders window comes with the orders subsystem; without it the items stay off.
  // The same rights as the operations hub's client and supplier orders.
  const rec::Polzovatel& user = core::g().TekUser;
  mnuKli.setEnabled(static_cast<bool>(ordersWindow()) && static_cast<bool>(user.TOper[3]));
  mnuPost.setEnabled(static_cast<bool>(ordersWindow()) && static_cast<bool>(user.TOper[4]));

  tryOrBeep([&] {
    Grid2.setCols(10);
    Grid2.setRows(2);
    Grid2.setFixedRows(1);
    Grid2.setRowHeight(0, 450);
    Grid2.setRowHeight(1, 450);
    const char* heads[10] = {"Код",         "Поставщик",   "Общее кол-во", "Пери- одичность", "Дата посл. поставки",
                             "Дата заказа", "Цена заказа", "Кол-во в заказе", "P-Kl", "N"};
    // Columns 0, 8 and 9 are one twip wide: they carry the link's record number and the party's
    // code without showing them.
    const ui::Twips widths[10] = {1, 2300, 900, 800, 1050, 1050, 1100, 900, 1, 1};
    for (int c = 0; c < 10; ++c) {
      Grid2.setCell(0, c, heads[c]);
      Grid2.setColWidth(c, widths[c]);
      if (c >= 2 && c <= 9) Grid2.setColAlignment(c, ui::Align::Right);
    }
  });
  tryOrBeep([&] {
    VScroll1.setLargeChange(15);
    VScroll1.setSmallChange(1);
    Grid1.setCols(kCols);
    Grid1.setRows(3);
    Grid1.setFixedRows(1);
    Grid1.setRowHeight(0, 800);
    const char* heads[kCols] = {"№ п.п.",
                                "Код тов.",
                                "Наименование товара",
                                "Общее кол-во продаж",
                                "Последняя цена прихода",
                                "Последняя цена отпуска",
                                "Получена наценка в у.е. с нач.года",
                                "Норма запаса (лимит)",
                                "Оста- ток",
                                "Отло- жено",
                                "Заказано клиентами",
                                "Заказано поставщикам",
                                "Дефи- цит",
                                "Изли- шки"};
    // Each column at least as wide as the longest word of its heading in the window's
    // font, the heading wrapping at its blanks in the tall header row.
    const ui::Twips widths[kCols] = {550, 550, 2600, 900, 1050, 1050, 950, 750, 700, 600, 1000, 1250, 650, 600};
    ui::Twips all = 0;
    for (int c = 0; c < kCols; ++c) {
      Grid1.setCell(0, c, heads[c]);
      Grid1.setColWidth(c, widths[c]);
      if (c >= 3) Grid1.setColAlignment(c, ui::Align::Right);
      all += widths[c];
    }
    // The window widens to show every column beside the scroll bar, as far as the
    // screen allows; on a narrower screen the grid scrolls sideways.
    const ui::Twips need = all + 60 + 300 + (width() - scaleWidth());  // 60: the grid's own border
    // The inner max keeps the window from shrinking when it is already wider than the screen.
    if (need > width()) setWidth(std::min(need, std::max(width(), ui::app().screenWidth())));
  });
  LoadAnalysis();
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Null when the code lies outside the goods list; code 0 gives the list's element 0, not null.
const rec::Towar* Marketing::tow(std::int32_t kod) const { return at(refs.SpisTow, kod); }

// Category name, a blank, then goods name. Without a category record the text begins with the
// blank, and without a card it is a single blank. The search by name looks through this same text,
// so a match may lie in the category.
std::string Marketing::printedName(std::int32_t kod) const {
  const rec::Towar* t = tow(kod);
  if (!t) return " ";
  const rec::TowKat* kt = t->Kat > 0 ? at(refs.SpisKat, t->Kat) : nullptr;
  return base::trim(kt ? kt->Naz : std::string()) + " " + base::trim(t->Naz);
}

// Rebuilds the rows from the files and shows them from the top, keeping the chosen sort. refs is
// not read again here, so changes to the dictionaries made elsewhere do not appear.
void Marketing::LoadAnalysis() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // With Prosm4 closed the filters keep the values they had last.
  if (ui::isLoaded<Prosm4>()) {
    const ParamProsm p = ui::form<Prosm4>().param();
    FiltrGrup = static_cast<std::int16_t>(p.grup);
    FiltrKat = static_cast<std::int16_t>(p.kat);
  }
  SpisAnaliz = buildAnalysis(refs, FiltrGrup, FiltrKat, nullptr, &damaged_);
  KolAnaliz = static_cast<std::int32_t>(SpisAnaliz.size()) - 1;
  const ui::PagedView pv{KolAnaliz, kPage};
  tryOrBeep([&] {
    VScroll1.setVisible(pv.scrolls());
    VScroll1.setMax(pv.scrollMax());
  });
  // Order 0 is the order the rows were built in, by goods code, so PorSort is simply each index
  // itself. The stored sort is applied again because the row indexes may have changed.
  if (TekSort == 0) {
    PorSort.assign(static_cast<std::size_t>(KolAnaliz) + 1, 0);
    for (std::int32_t k = 0; k <= KolAnaliz; ++k) PorSort[static_cast<std::size_t>(k)] = k;
    ShowAnalysisPage(1);
  } else {
    SortAnalysis(TekSort);
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  // A bar standing elsewhere is moved to 1 and draws the page through its Change handler; one
  // already at 1 has nothing to change, so the page is drawn directly.
  if (VScroll1.value() == 1)
    ShowAnalysisPage(1);
  else
    trySilently([&] { VScroll1.setValue(1); });
  // The records left out are named once in this opening.
  for (auto& [file, d] : damaged_)
    if (const std::optional<core::Notice> n = d.news(file, kLeftOutOfMarketing, "Внимание!")) core::show(*n);
}

// The text of one cell. `i` is the row's index in SpisAnaliz, not its position on the page;
// figures taken from the card are blank when there is no card.
std::string Marketing::rowText(const StrAnaliz& r, int col, std::int32_t i) const {
  const rec::Towar* t = tow(r.Kod);
  switch (col) {
    // popup reads this number back to find the row, so it must stay the index: if the first line
    // shows row 7 after a sort, it reads 7.
    case 0: return std::to_string(i);
    case 1: return std::to_string(r.Kod);
    case 2: return printedName(r.Kod);
    case 3: return rec::amountInPattern(r.KolProd, "0.#");
    case 4: return moneyText(r.ZenPrix);
    case 5: return moneyText(r.ZenOtp);
    case 6: return t ? rec::amountInPattern(t->NacenWal, "#,##0.00##") : "";
    case 7: return t ? std::to_string(t->Limit) : "";
    case 8: return moneyText(r.Ostatok);
    case 9: return moneyText(r.Rezerv);
    case 10: return moneyText(r.ZakKli);
    case 11: return moneyText(r.ZakPost);
    case 12:
    case 13: {
      // One figure serves both columns, split by its sign: 9 shows as 9 under the deficit, -7 as 7
      // under the surplus, and 0 leaves both blank.
      const Cy need = potrebnost(r, t ? t->Limit : 0);
      if (col == 12) return need.ticks > 0 ? singleText(need.toDouble()) : "";
      return need.ticks < 0 ? singleText(-need.toDouble()) : "";
    }
    default: return "";
  }
}

void Marketing::ShowAnalysisPage(std::int32_t start) {
  // Drawing may set off another call, for instance through the scroll bar's Change; the nested
  // call is dropped and the page under way is finished.
  if (showing_) return;
  showing_ = true;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::int32_t n = kPage;
  // Pulls the start back so that the last page is full: with 40 rows a start of 35 becomes 25 and
  // positions 25 to 40 are shown. With fewer than 16 rows, n is cut to their number instead.
  if (start > KolAnaliz - 15 && KolAnaliz - 15 > 0) start = KolAnaliz - 15;
  if (KolAnaliz < kPage) n = KolAnaliz;
  if (start < 1) start = 1;
  tryOrBeep([&] {
    // Shrinking to the heading and one blanked row removes what the former page left; an empty
    // list stops at that blank row.
    Grid1.setRows(2);
    for (int c = 0; c < kCols; ++c) Grid1.setCell(1, c, "");
  });
  int r = 0;
  for (std::int32_t p = start; p < start + n; ++p) {
    ++r;
    // Each row is its own step, so one that fails costs a beep and the rows after it are still
    // drawn.
    tryOrBeep([&] {
      const std::int32_t i = PorSort.at(static_cast<std::size_t>(p));
      const StrAnaliz& row = SpisAnaliz.at(static_cast<std::size_t>(i));
      if (Grid1.rows() < r + 1) Grid1.setRows(r + 1);
      Grid1.setRowHeight(r, 450);
      for (int c = 0; c < kCols; ++c) Grid1.setCell(r, c, rowText(row, c, i));
    });
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  showing_ = false;
}

void Marketing::sortClick(int n) {
  // Choosing the ticked order again does nothing; LoadAnalysis calls SortAnalysis directly and so
  // passes this check.
  if (mnuSort[n].checked()) return;
  SortAnalysis(n);
}

// Gives each row a key and sorts the keys upwards, with PorSort carried along; SpisAnaliz itself
// does not move. Figures wanted largest first are negated: sales of 30 and 12 become -30 and -12,
// so 30 leads.
void Marketing::SortAnalysis(int n) {
  TekSort = static_cast<std::int16_t>(n);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  for (int k = 0; k < 14; ++k) mnuSort[k].setChecked(k == n);
  const auto count = static_cast<std::size_t>(KolAnaliz) + 1;
  // Started afresh each time, since the keys below are filled in row order and each must begin
  // beside its own row's index.
  PorSort.assign(count, 0);
  for (std::size_t k = 0; k < count; ++k) PorSort[k] = static_cast<std::int32_t>(k);
  if (n == 0) {
    ShowAnalysisPage(1);
    return;
  }
  KlychSort.assign(count, 0.0);
  for (std::size_t i = 1; i < count; ++i) {
    const StrAnaliz& r = SpisAnaliz[i];
    const rec::Towar* t = tow(r.Kod);
    const double nacen = t ? t->NacenWal.toDouble() : 0;
    core::SortKey key = 0.0;
    switch (n) {
      case 1:
      case 2: {
        const rec::TowKat* kt = t && t->Kat > 0 ? at(refs.SpisKat, t->Kat) : nullptr;
        key = base::trim(kt ? kt->Naz : std::string()) + base::trim(t ? t->Naz : std::string());
        break;
      }
      case 3: key = -r.KolProd.toDouble(); break;
      // Markup per unit sold: 100 earned on 40 sold gives 2.5 and the key -2.5. Goods without
      // sales get 0, which also avoids dividing by zero.
      case 4: key = r.KolProd.ticks > 0 ? -(nacen / r.KolProd.toDouble()) : 0.0; break;
      case 5: key = -nacen; break;
      case 6: key = -static_cast<double>(t ? t->Limit : 0); break;
      case 8: key = -r.Ostatok.toDouble(); break;
      case 9: key = -r.Rezerv.toDouble(); break;
      case 10: key = -r.ZakKli.toDouble(); break;
      case 11: key = -r.ZakPost.toDouble(); break;
      case 12:
      case 13: {
        double need = 0;
        // A need that cannot be worked out counts as 0, so that one row does not stop the sort.
        trySilently([&] { need = potrebnost(r, t ? t->Limit : 0).toDouble(); });
        // The same figure sorted both ways: needs of 9 and -7 give keys -9 and 7 for the deficit
        // order, and 9 and -7 for the surplus order, where the -7 comes first.
        key = n == 12 ? -need : need;
        break;
      }
      default: break;
    }
    KlychSort[i] = std::move(key);
  }
  tryOrBeep([&] { core::SortVarUp(KlychSort, KolAnaliz, PorSort); });
  ShowAnalysisPage(1);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// The keys only move the scroll bar; its Change handler draws the page. A page step is taken only
// when it fits whole, so near either end PageUp and PageDown do nothing and the arrows go the rest
// of the way.
void Marketing::gridKey(int& keyCode) {
  trySilently([&] {
    const int v = VScroll1.value();
    switch (keyCode) {
      case ui::Key::PageUp:
        if (v > 15) VScroll1.setValue(v - 15);
        break;
      case ui::Key::PageDown:
        if (v + 15 <= VScroll1.max()) VScroll1.setValue(v + 15);
        break;
      case ui::Key::Up:
        if (v > 1) VScroll1.setValue(v - 1);
        break;
      case ui::Key::Down:
        if (v < VScroll1.max()) VScroll1.setValue(v + 1);
        break;
      default: break;
    }
  });
}

void Marketing::popup() {
  trySilently([&] {
    Grid1.setCol(0);
    // Remembers the row by its number in column 0, which holds good under any sort. A number of 0
    // means no goods on that line, and no menu opens.
    TekStroka = static_cast<std::int32_t>(base::val(Grid1.cell(Grid1.row(), 0)));
    if (TekStroka == 0) return;
    const StrAnaliz* r = at(SpisAnaliz, TekStroka);
    mnuNazTow.setCaption(r ? printedName(r->Kod) : std::string());
    popupMenu(mnuPop);
  });
}

void Marketing::FindGoodsByCode() { find(false); }
void Marketing::FindGoodsByName() { find(true); }

void Marketing::find(bool byName) {
  // A reference to the remembered answer, so the next search of the same kind offers this one's
  // text again.
  std::string& last = byName ? PoiskNaz : PoiskKod;
  const std::string reply =
      core::WwodText("Поиск товара", byName ? "Введите наименование товара:" : "Введите код товара:", last,
                     byName ? 0 : 1, 0);
  last = reply;
  if (base::trim(reply) == "..") return;
  std::int32_t kod = 0;
  std::string needle;
  // Both sides are put in lower case, so letter case does not matter. An empty name is found in
  // every row.
  if (byName)
    needle = base::lcase(reply);
  else
    trySilently([&] { kod = base::clng(base::val(reply)); });
  // Goes through the rows in their displayed order from the first one, not from the current line,
  // and asks after each hit whether to go on.
  for (std::int32_t p = 1; p <= KolAnaliz; ++p) {
    const StrAnaliz* r = at(SpisAnaliz, PorSort.at(static_cast<std::size_t>(p)));
    if (!r) continue;
    const rec::Towar* t = tow(r->Kod);
    bool hit = false;
    if (byName)
      hit = base::lcase(printedName(r->Kod)).find(needle) != std::string::npos;
    else
      hit = t && t->Kod == kod;
    if (!hit) continue;
    showFound(p);
    if (ui::msgBox("Искать дальше?", ui::Buttons::YesNo, ui::Icon::Question, "Поиск") == ui::MsgResult::No) return;
  }
  ui::msgBox("Конец поиска", ui::Buttons::Ok, ui::Icon::Info, "Поиск");
}

void Marketing::showFound(std::int32_t p) {
  trySilently([&] {
    // A row with more than 15 after it is brought to the top; one nearer the end is shown on the
    // last page. Of 40 rows, position 20 comes first on its page, while position 30 calls for the
    // last page.
    const int target = KolAnaliz - p > 15 ? p : VScroll1.max();
    if (VScroll1.value() != target)
      VScroll1.setValue(target);
    else
      ShowAnalysisPage(target);
    // The bar is read again, as it holds the start of the page shown: with a value of 25, position
    // 30 stands in grid row 6, row 0 being the heading.
    const int row = p - VScroll1.value() + 1;
    Grid1.setRow(row);
    Grid1.setSelection(row, 2, row, kCols - 1);
  });
}

// Lists the links of the goods chosen in popup, from the client or the supplier file. The file is
// read anew on each call, while the names come from the cards already in refs.
void Marketing::showParties(bool clients) {
  const StrAnaliz* r = at(SpisAnaliz, TekStroka);
  const std::int32_t kod = r ? r->Kod : 0;
  trySilently([&] { lab1.setCaption(printedName(kod)); });
  panGridFindPost.zorder(0);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  trySilently([&] {
    Grid2.setRows(2);
    Grid2.setCell(0, 1, clients ? "     Клиент" : "Поставщик");
    for (int c = 0; c < 10; ++c) Grid2.setCell(1, c, "");
  });
  // Lets the panel appear with its heading before the file is read.
  ui::app().doEvents();
  const core::Globals& g = core::g();
  std::vector<rec::StatTow> links;
  trySilently([&] { links = fs::readList<rec::StatTow>(clients ? g.PathKliSta : g.PathPosSta, 1); });
  const std::vector<rec::Kontragent>& cards = clients ? refs.SpisKli : refs.SpisPost;
  // A link that cannot be reckoned with shows no row; it is named, once in this opening.
  const std::string& file = clients ? g.PathKliSta : g.PathPosSta;
  core::DamagedRecords& damaged = damaged_[file];
  std::int32_t c = 0;
  for (std::size_t i = 1; i < links.size(); ++i) {
    const rec::StatTow& s = links[i];
    // Tested before the record check, so damaged links of other goods are not noted here. Code 0
    // means no row was chosen and lists nothing.
    if (s.Tow != kod || kod == 0) continue;
    if (!reckonsOrNoted(damaged, s, [i] { return core::recordName(static_cast<std::int64_t>(i)); })) continue;
    ++c;
    trySilently([&] {
      if (Grid2.rows() < c + 1) Grid2.setRows(c + 1);
      Grid2.setRowHeight(c, 450);
      // A link whose party has no card is still listed, with a blank name.
      const rec::Kontragent* k = at(cards, s.Kontr);
      const std::string nom = std::to_string(i);
      const std::string cells[10] = {nom,
                                     k ? base::trim(k->NazKr) : std::string(),
                                     rec::amountInPattern(s.KolObsh, "#,##0.###"),
                                     std::to_string(s.Period),
                                     s.DataPosl > 0 ? base::formatDate(s.DataPosl, "dd-mm-yyyy") : std::string(),
                                     s.DataZak > 0 ? base::formatDate(s.DataZak, "dd-mm-yyyy") : std::string(),
                                     rec::amountInPattern(s.ZenZak, "#,##0.00##"),
                                     rec::amountInPattern(s.KolZak, "#,##0.###"),
                                     std::to_string(s.Kontr),
                                     nom};
      for (int col = 0; col < 10; ++col) Grid2.setCell(c, col, cells[col]);
    });
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  if (const std::optional<core::Notice> n = damaged.news(file, core::kLeftOutOfList, "Внимание!")) core::show(*n);
}

// After a save only the card in refs and the changed line's cells are brought up to date; the
// other columns and the sort order stay as they were until the next LoadAnalysis.
void Marketing::editGoods() {
  std::int32_t kod = 0;
  trySilently([&] { kod = SpisAnaliz.at(static_cast<std::size_t>(TekStroka)).Kod; });
  const goods::KartTowResult res = goods::ParamKartTowEdit(kod, false);
  if (res.otvet != goods::KartOtvet::Saved) return;
  trySilently([&] {
    // The saved record read again (the card wrote it under its own lock).
    const std::vector<rec::Towar> all = fs::readList<rec::Towar>(core::g().PathTowar, 1);
    const rec::Towar* t = at(all, kod);
    if (!t || kod < 1) return;
    // A code beyond the list loaded at opening has no place in refs, so nothing is refreshed.
    if (static_cast<std::size_t>(kod) >= refs.SpisTow.size()) return;
    refs.SpisTow[static_cast<std::size_t>(kod)] = *t;
    const int row = Grid1.row();
    Grid1.setCell(row, 7, std::to_string(t->Limit));
    const StrAnaliz& r = SpisAnaliz.at(static_cast<std::size_t>(TekStroka));
    // The need is worked out from the new limit and rounded to a whole number. Raising the limit
    // from 10 to 12 raises it by 2.
    const std::int32_t need = base::clng(potrebnost(r, t->Limit).toDouble());
    if (need < 0) {
      Grid1.setCell(row, 12, "");
      // Widened before the sign is turned, since the lowest 32-bit value has no positive
      // counterpart.
      Grid1.setCell(row, 13, std::to_string(-static_cast<std::int64_t>(need)));
    } else {
      Grid1.setCell(row, 12, std::to_string(need));
      Grid1.setCell(row, 13, "");
    }
  });
}

// Clears the current client or supplier and sets the operation code before the call, as the window
// takes no arguments. The rows are built again once it returns, so that changed orders are
// counted.
void Marketing::orders(bool clients) {
  const OrdersWindow& open = ordersWindow();
  if (!open) return;
  core::Globals& g = core::g();
  if (clients) {
    g.TekKli = 0;
    g.TekOper = 23;
  } else {
    g.TekPost = 0;
    g.TekOper = 24;
  }
  open();
  LoadAnalysis();
}

// Prints the whole list, not just the page on screen, in the order PorSort gives. A row that fails
// costs a beep and the next one follows.
void Marketing::PrintAnalysis() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<std::string> lines;
  const std::string line = rule(112);
  lines.push_back(std::string(32, ' ') + "СПИСОК ТОВАРОВ ДЛЯ АНАЛИЗА");
  lines.push_back(line);
  lines.push_back(
      " Код             Наименование                      Общее  Наценка Получена Ли- Оста- Отло- Кли- Пос- Дефи- "
      "Изли-");
  lines.push_back(
      "товара             товара                          кол-во  на ед.  нацен.$ мит  ток  жено  енты тавщ. цит   "
      "шки");
  lines.push_back(line);
  for (std::int32_t p = 1; p <= KolAnaliz; ++p) {
    tryOrBeep([&] {
      const StrAnaliz& r = SpisAnaliz.at(static_cast<std::size_t>(PorSort.at(static_cast<std::size_t>(p))));
      const rec::Towar* t = tow(r.Kod);
      const rec::Towar empty;
      // `empty` is declared in the same block, so the reference stays valid for the whole row when
      // there is no card.
      const rec::Towar& tw = t ? *t : empty;
      std::string name = printedName(r.Kod), first, second;
      printing::SplitName(name, first, second, 45);
      const double kol = r.KolProd.toDouble();
      const Cy need = potrebnost(r, tw.Limit);
      const std::int32_t d = base::clng(need.toDouble());
      // The figures follow the name column, a long one taking the blanks it ends with.
      const auto withFigures = [&](std::string out) {
        base::appendFigure(out, base::format(kol, "###"), 6);
        base::appendFigure(out, r.KolProd.ticks > 0 ? base::format(tw.NacenWal.toDouble() / kol, "0") : "0", 6);
        base::appendFigure(out, rec::amountInPattern(tw.NacenWal, "0"), 10);
        base::appendFigure(out, std::to_string(tw.Limit), 4);
        base::appendFigure(out, rec::amountInPattern(r.Ostatok, "0.#"), 8);
        base::appendFigure(out, rec::amountInPattern(r.Rezerv, "0"), 4);
        base::appendFigure(out, rec::amountInPattern(r.ZakKli, "0"), 4);
        base::appendFigure(out, rec::amountInPattern(r.ZakPost, "0"), 4);
        base::appendFigure(out, d > 0 ? std::to_string(d) : "", 6);
        base::appendFigure(out, d < 0 ? std::to_string(-static_cast<std::int64_t>(d)) : "", 4);
        return out;
      };
      // Five places and a blank make six, the same as the indent of a second name line, so both
      // parts of the name start in one column.
      const std::string code = base::fitWidthRight(base::format(tw.Kod, "#"), 5) + " ";
      // The figures go on the name's last line: a name that fits in 45 places takes one line, a
      // longer one has its first part printed alone and the figures beside the second.
      if (base::trim(second).empty()) {
        lines.push_back(withFigures(code + base::fitWidth(first, 45)));
      } else {
        lines.push_back(code + base::fitWidth(first, 45));
        lines.push_back(withFigures(std::string(6, ' ') + base::fitWidth(second, 45)));
      }
    });
  }
  lines.push_back(line);
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(38, print::documentTitle("Анализ товаров", {}, core::g().WorkDate), std::move(lines), 9);
}

}  // namespace analysis

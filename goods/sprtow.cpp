/*
 * Runs the goods catalogue window, where choosing a group narrows the categories and choosing a
 * category narrows the goods. A group selection rebuilds the category list and selects its "all"
 * line; that selection leads to ZagrSpisTow, which reads the goods file, filters it, sorts it and
 * paints a page. Three tables counted from 1 work together: SpisTow holds the filtered items,
 * NomTow their record numbers in the file, and IndTow the display order as indexes into SpisTow. A
 * grid row therefore leads through IndTow to the item, and from there through NomTow to the file.
 * Painting and the selection handlers stand back while a sort is running.
 */
#include "goods/sprtow.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "goods/spr_common.h"
#include "goods/stored_text.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "goods/zennik.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace goods {

namespace {

// What the catalogue says of the damaged goods items it lists.
constexpr core::DamagedRecords::Effect kDamagedShown{"Она показана в списке без цен и количества в упаковке.",
                                                     "Они показаны в списке без цен и количества в упаковке."};

// One grid column: the heading text and the width in twips.
struct Column {
  const char* header;
  ui::Twips width;
};
// The order fixes the column numbers. rowTexts fills its cells by the same indexes, so moving or
// adding an entry needs the same change there and in the loops that count to 14.
constexpr Column kColumns[14] = {
    {"№ п.п.", 600},
    {"Код товара", 660},
    {"Наименование товара", 2800},
    {"    Цена   отпуска", 1200},
    {"Цена в валюте по курсу", 1000},
    {"НДС %", 500},
    {"Ли- мит", 500},
    {"Кол. в упак.", 500},
    {"Печ. в прайсе", 630},
    {"Стел- лаж", 540},
    {"Пол- ка", 500},
    {"Мес- то", 500},
    {"Получена наценка в валюте", 1000},
    {"Норма отх.%", 600},
};

// The position of a caption is the sort kind: cmdSortNac_Click passes the index of the chosen
// button to SortTow, whose branches follow this order.
constexpr const char* kSortCaptions[8] = {
    "по коду товара",       "по наименованию товара", "по цене продажи",      "по лимиту",
    "по НДС",               "по кол-ву в упаковке",   "по месту хранения",    "по полученной наценке",
};

// The stored goods name, from which the sort by name makes its keys.
constexpr auto kNaz = rec::fieldOf<rec::Towar>("Naz");

// A storage place number as two characters: right-aligned, or its first two digits.
std::string place2(std::int16_t v) {
  // 7 gives " 7", 12 gives "12" and 123 gives "12". The padding makes text order agree with number
  // order, so " 7" comes before "12".
  const std::string s = std::to_string(v);
  return s.size() > 2 ? s.substr(0, 2) : base::padLeft(s, 2);
}

}  // namespace

// The controls are laid out and given their first values before the handlers are attached further
// down, so setting the scroll bar or a sort button here starts no painting or loading.
SprTow::SprTow() : ui::Form("sprTow") {
  setCaption("Справочник товаров");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(14940, 8100);

  Frame1.move(60, 0, 3120, 3540);
  Frame1.setCaption("Товарные группы");
  panScGrup.move(120, 270, 480, 285);
  panScGrup.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  panScGrup.setAlignment(ui::Align::Centre);
  cmdNewGru.move(660, 240, 1020, 345);
  cmdNewGru.setCaption("Ввод новой");
  cmdRedGru.move(1740, 240, 1300, 345);
  cmdRedGru.setCaption("Редактировать");
  cboGrup.move(120, 660, 2880, 2790);
  cboGrup.setSorted(true);

  frmKat.move(60, 3600, 3120, 4440);
  frmKat.setCaption("Категории товарв");
  panScKat.move(120, 270, 480, 285);
  panScKat.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  panScKat.setAlignment(ui::Align::Centre);
  cmdWwodKat.move(660, 240, 1020, 345);
  cmdWwodKat.setCaption("Ввод новой");
  cmdRedKat.move(1740, 240, 1300, 345);
  cmdRedKat.setCaption("Редактировать");
  cboKat.move(120, 660, 2880, 3690);
  cboKat.setSorted(true);

  Label1.move(3300, 30, 1320, 255);
  Label1.setCaption("Всего в таблице");
  panCount.move(3300, 300, 1320, 285);
  panCount.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  panCount.setAlignment(ui::Align::Centre);
  cmdHelp.move(4680, 30, 555, 555);
  cmdHelp.setStyle(ui::Button::Style::Picture);
  cmdHelp.setCaption("?");
  cmdWwodTow.move(5280, 30, 1380, 555);
  cmdWwodTow.setCaption("Ввод товара");
  cmdSort.move(6720, 30, 1380, 555);
  cmdSort.setCaption("Сортировка");
  cmdZen.move(8160, 30, 1140, 555);
  cmdZen.setCaption("Ценники");
  cmdFind.move(9360, 30, 2520, 555);
  cmdFind.setCaption("Поиск повторов в наименованиях");
  cmdFind.setFontSize(7.5);

  Grid.move(3240, 660, 11400, 7380);  // the 14 columns side by side
  Grid.setCols(14);
  Grid.setRows(2);
  Grid.setFixedRows(1);
  Grid.setFixedCols(1);
  Grid.setRowHeight(0, kHeaderHeight);
  for (int c = 0; c < 14; ++c) {
    Grid.setCell(0, c, kColumns[c].header);
    Grid.setColWidth(c, kColumns[c].width);
    if (c >= 3) Grid.setColAlignment(c, ui::Align::Right);
    // The name column, number 2, is left out here and keeps the default alignment of its heading.
    if (c == 0 || c == 1 || c >= 3) Grid.setFixedAlignment(c, ui::Align::Centre);
  }
  // The bar counts list positions: its value is the position of the item shown in the first row
  // below the header.
  VScroll1.move(14640, 660, 255, 7380);
  VScroll1.setMin(1);
  VScroll1.setMax(1);
  VScroll1.setValue(1);
  VScroll1.setSmallChange(1);
  VScroll1.setLargeChange(15);
  VScroll1.setVisible(false);

  panSort.move(3240, 660, 4200, 3960);
  panSort.setCaption("Сортировка");
  panSort.setVisible(false);
  for (int i = 0; i < 8; ++i) {
    optSort[i].move(240, 300 + i * 360, 3720, 315);
    optSort[i].setCaption(kSortCaptions[i]);
  }
  optSort[0].setValue(true);
  chkSort.move(240, 3240, 1800, 315);
  chkSort.setCaption("По убыванию");
  cmdSortNac.move(2160, 3180, 900, 375);
  cmdSortNac.setCaption("Начать");
  cmdClosePanSort.move(3120, 3180, 1000, 375);
  cmdClosePanSort.setCaption("Отказаться");

  panRedKat.move(3240, 660, 4800, 2340);
  panRedKat.setCaption("Редактирование категории ");
  panRedKat.setVisible(false);
  Label2.move(240, 300, 3000, 255);
  Label2.setCaption("Товарная группа");
  cboKatRedGrup.move(240, 570, 4320, 315);
  cboKatRedGrup.setStyle(ui::ComboBox::Style::DropDownList);
  cboKatRedGrup.setSorted(true);
  Label3.move(240, 1000, 3000, 255);
  Label3.setCaption("Наименование");
  txtRedKat.move(240, 1270, 4320, 315);
  txtRedKat.setMaxLength(static_cast<int>(kKatNazLen));
  Command1.move(240, 1800, 1500, 375);
  Command1.setCaption("Записать");
  Command2.move(1860, 1800, 1500, 375);
  Command2.setCaption("Отказаться");

  panSpisok.move(3240, 660, 8400, 4500);
  panSpisok.setCaption("Список для печати ценников");
  panSpisok.setVisible(false);
  listTowZenn.move(120, 300, 5160, 4020);
  listTowZenn.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  Label4.move(5400, 300, 2880, 1560);
  Label4.setWordWrap(true);
  Label4.setCaption(
      "  Для внесения товаров в список делайте двойной щелчок в сетке. Для удаления из списка - двойной щелчок в "
      "списке или отметьте строки (удерживая Shift или Ctrl) и нажмите Delete.");
  Label5.move(5400, 1920, 1800, 255);
  Label5.setCaption("Строк в списке");
  labKolZ.move(7260, 1890, 1020, 285);
  labKolZ.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labKolZ.setCaption("0");
  Frame2.move(5400, 2280, 2880, 900);
  Frame2.setCaption("");
  optPrint[0].move(120, 240, 1300, 315);
  optPrint[0].setCaption("Принтер");
  optPrint[0].setValue(true);
  optPrint[1].move(1500, 240, 1300, 315);
  optPrint[1].setCaption("Word");
  cmdNastrZen.move(5400, 3300, 1380, 375);
  cmdNastrZen.setCaption("Настройка");
  cmdPrintZen.move(6900, 3300, 1380, 375);
  cmdPrintZen.setCaption("Печатать");
  cmdOtkazPrintZen.move(5400, 3840, 2880, 375);
  cmdOtkazPrintZen.setCaption("Отказаться");
  // Printing and the price-tag settings belong to the price-tag subsystem; until it is
  // part of the program the two commands stay unavailable.
  cmdNastrZen.setEnabled(false);
  cmdPrintZen.setEnabled(false);

  Load = [this] { formLoad(); };
  Resize = [this] {
    trySilently([this] {
      const ui::Twips h = scaleHeight() - Grid.top();
      // A very low window can make the remaining height zero or negative; the controls then keep
      // their previous height.
      if (h > 0) {
        Grid.setHeight(h);
        VScroll1.setHeight(h);
      }
    });
  };
  cboGrup.Click = [this] { cboGrup_Click(); };
  cboKat.Click = [this] { cboKat_Click(); };
  cmdWwodTow.Click = [this] { cmdWwodTow_Click(); };
  Grid.DblClick = [this] { Grid_DblClick(); };
  VScroll1.Change = [this] {
    // ZagrSpisTow raises noPaint_ while it adjusts the bar, when the display order does not yet
    // belong to the new list.
    if (!noPaint_) PokazStr(VScroll1.value());
  };
  cmdSort.Click = [this] { showPanel(panSort); };
  cmdSortNac.Click = [this] { cmdSortNac_Click(); };
  cmdClosePanSort.Click = [this] { hidePanel(panSort); };
  cmdFind.Click = [this] { cmdFind_Click(); };
  cmdHelp.Click = [this] { cmdHelp_Click(); };
  cmdNewGru.Click = [this] { cmdNewGru_Click(); };
  cmdRedGru.Click = [this] { cmdRedGru_Click(); };
  cmdWwodKat.Click = [this] { cmdWwodKat_Click(); };
  cmdRedKat.Click = [this] { cmdRedKat_Click(); };
  Command1.Click = [this] { ZapKat(); };
  Command2.Click = [this] { hidePanel(panRedKat); };
  cmdZen.Click = [this] { cmdZen_Click(); };
  listTowZenn.DblClick = [this] { listTowZenn_DblClick(); };
  cmdNastrZen.Click = [this] {
    if (zenActions().nastr) zenActions().nastr(std::stoi(ParamZen(listTowZenn.listIndex())));
  };
  cmdPrintZen.Click = [this] {
    // Each action is tested before it is called, since the price-tag part may not have supplied
    // it.
    const ZenActions& a = zenActions();
    if (optPrint[1].value()) {
      if (a.word) a.word();
    } else if (a.printer) {
      a.printer();
    }
  };
  listTowZenn.KeyDown = [this](int& key, int) { listTowZenn_KeyDown(key); };
  // The count is refreshed on release of the key, after the KeyDown handler has removed the marked
  // lines.
  listTowZenn.KeyUp = [this](int&, int) { labKolZ.setCaption(std::to_string(listTowZenn.listCount())); };
  cmdOtkazPrintZen.Click = [this] { cmdOtkazPrintZen_Click(); };
  // Esc closes the panel in front as its "Отказаться" does, and with no panel open the
  // window itself.
  setKeyPreview(true);
  KeyDown = [this](int& key, int shift) {
    if (key != ui::Key::Escape || shift != 0) return;
    // The key is cleared before escape() runs, because that call may unload the window.
    key = 0;
    escape();
  };
}

// The first visible panel in the table takes the key. Its cancel button is pressed, rather than
// the panel just hidden, so that the clean-up in the button's own handler runs too; for the price
// tags that means emptying the list and leaving tag mode. If the button cannot be reached, nothing
// happens and the window stays open.
void SprTow::escape() {
  if (busy()) return;
  const std::pair<ui::Panel*, ui::Button*> panels[] = {
      {&panSort, &cmdClosePanSort}, {&panRedKat, &Command2}, {&panSpisok, &cmdOtkazPrintZen}};
  for (const auto& [panel, cancel] : panels) {
    if (!panel->visible()) continue;
    if (cancel->reachable()) cancel->press();
    return;
  }
  unload();
}

// During a sort IndTow is being rearranged, so a handler that used it then could pick the wrong
// item. Handlers that read or replace the list should ask this first.
bool SprTow::busy() const { return core::sortRunning(); }

// The first line carrying the code wins. Without a match the selection is left as it was, and the
// result lets the caller fall back on another line.
bool SprTow::selectByData(ui::ListLike& list, std::int32_t data) {
  for (int i = 0; i < list.listCount(); ++i)
    if (list.itemData(i) == data) {
      list.setListIndex(i);
      return true;
    }
  return false;
}

// The three panels lie over the grid at the same corner, so being visible is not enough: the panel
// must also come to the front.
void SprTow::showPanel(ui::Panel& p) {
  p.setVisible(true);
  p.zorder(0);
}

void SprTow::hidePanel(ui::Panel& p) {
  p.setVisible(false);
  p.zorder(1);
}

void SprTow::formLoad() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  ZagrGrKat();
  // Selecting the line with code 0, "Все группы", starts the chain that fills the categories and
  // the goods. Without this selection the grid would stay unfilled.
  if (cboGrup.listCount() > 0 && !selectByData(cboGrup, 0)) cboGrup.setListIndex(0);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Both lists are emptied here and lose their selection, so the caller must select a group
// afterwards to get the goods list back, as formLoad and the group commands do.
void SprTow::ZagrGrKat() {
  gk.unreadable.clear();
  gk.loadGrup();
  panScGrup.setCaption(std::to_string(gk.KolGrup));
  cboGrup.clear();
  std::vector<ui::ListLike::Line> lines;
  for (std::int32_t i = 1; i <= gk.KolGrup; ++i) {
    const rec::TowGrup& g = gk.SpisGrup[static_cast<std::size_t>(i)];
    lines.push_back({base::padRight(g.Naz, kGrupNazLen), g.Kod});
  }
  // Until a selection reloads the goods, the list counts as empty.
  KolTow = 0;
  // The leading blanks put this line ahead of the names in the sorted list. Its code 0 means "no
  // filter" in TekGrup.
  lines.push_back({"  Все группы", 0});
  cboGrup.addItems(std::move(lines));

  cboKat.clear();
  gk.loadKat();
  // Told once, after both loads, so two unreadable files still give a single message.
  if (!gk.unreadable.empty()) core::forms::tellUnreadable(gk.unreadable);
  panScKat.setCaption(std::to_string(gk.KolKat));
  lines.clear();
  for (std::int32_t i = 1; i <= gk.KolKat; ++i) {
    const rec::TowKat& k = gk.SpisKat[static_cast<std::size_t>(i)];
    // A beep marks an entry whose stored code differs from its index in the table; the line is
    // still listed under the stored code.
    if (k.Kod != i) ui::app().beep();
    lines.push_back({base::padRight(k.Naz, kKatNazLen), k.Kod});
  }
  lines.push_back({"  Все категории", 0});
  cboKat.addItems(std::move(lines));
}

void SprTow::cboGrup_Click() {
  if (busy() || cboGrup.listIndex() < 0) return;
  TekGrup = static_cast<std::int16_t>(cboGrup.itemData(cboGrup.listIndex()));
  // The "all groups" line has code 0 and names no record, so there is nothing to rename and no
  // group to put a new category in.
  const bool real = TekGrup > 0;
  cmdWwodKat.setEnabled(real);
  cmdRedKat.setEnabled(real);
  cmdRedGru.setEnabled(real);
  ZagrSpisKat();
}

void SprTow::ZagrSpisKat() {
  cboKat.clear();
  std::vector<ui::ListLike::Line> lines;
  for (std::int32_t i = 1; i <= gk.KolKat; ++i) {
    const rec::TowKat& k = gk.SpisKat[static_cast<std::size_t>(i)];
    if (TekGrup == 0 || k.Grup == TekGrup) lines.push_back({base::padRight(k.Naz, kKatNazLen), k.Kod});
  }
  // Added last so that newIndex() below gives the place this line took after sorting.
  lines.push_back({"    Все категории", 0});
  cboKat.addItems(std::move(lines));
  const int all = cboKat.newIndex();
  // This selection runs cboKat_Click, which sets TekKat to 0 and reloads the goods. The two
  // buttons below are set from that fresh value, so they must come after it.
  cboKat.setListIndex(all);
  panScKat.setCaption(std::to_string(cboKat.listCount() - 1));
  cmdWwodTow.setEnabled(TekKat >= 1);
  cmdRedKat.setEnabled(TekKat >= 1);
}

void SprTow::cboKat_Click() {
  if (busy() || cboKat.listIndex() < 0) return;
  TekKat = static_cast<std::int16_t>(cboKat.itemData(cboKat.listIndex()));
  if (TekKat <= 0) {
    cmdRedKat.setEnabled(false);
    cmdWwodTow.setEnabled(false);
  } else {
    cmdRedKat.setEnabled(true);
    // A code that names no record gives no pointer, and the button then stays enabled.
    const rec::TowKat* k = gk.kat(TekKat);
    // A deleted category takes no new goods.
    cmdWwodTow.setEnabled(!(k && katDeleted(k->Naz)));
  }
  ZagrSpisTow();
}

void SprTow::ZagrSpisTow() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  KolTow = 0;
  // The goods read whole are filtered in place and become the list: no second copy of
  // the table (element 0 stays the empty one).
  std::string unreadable;
  std::vector<rec::Towar> all = loadTowar(&unreadable);
  if (!unreadable.empty()) core::forms::tellUnreadable(unreadable);
  // Entry 0 is a filler that keeps NomTow aligned with SpisTow, whose element 0 is unused.
  NomTow.assign(1, 0);
  NomTow.reserve(all.size());
  std::size_t kept = 1;
  // If the file holds five items and the filter passes records 2 and 5, SpisTow[1] and SpisTow[2]
  // hold them and NomTow becomes 0, 2, 5. RedTow needs that number to reach the right record in
  // the file.
  for (std::size_t r = 1; r < all.size(); ++r) {
    const rec::Towar& t = all[r];
    if (TekGrup != 0) {
      // An item whose category names no entry passes the group filter.
      const rec::TowKat* k = gk.kat(t.Kat);
      if (k && k->Grup != TekGrup) continue;
    }
    if (TekKat != 0 && t.Kat != TekKat) continue;
    // kept never runs ahead of r, so a move overwrites only places already examined. The test
    // avoids moving an item onto itself.
    if (kept != r) all[kept] = std::move(all[r]);
    ++kept;
    NomTow.push_back(static_cast<std::int32_t>(r));
  }
  // kept starts at 1, so element 0 is there even if nothing was read, and KolTow then comes out as
  // 0.
  all.resize(kept);
  SpisTow = std::move(all);
  KolTow = static_cast<std::int32_t>(SpisTow.size()) - 1;
  damaged_.clear();
  // An item's name is made only for an item that is named: a damaged one.
  for (std::size_t p = 1; p < SpisTow.size(); ++p)
    if (!core::reckons(SpisTow[p])) damaged_.noteUnlessReckons(towarName(SpisTow[p]), SpisTow[p]);
  // Changing the maximum can shift the bar's value and raise Change, which would paint through an
  // IndTow made for the previous list.
  noPaint_ = true;
  trySilently([this] {
    if (KolTow > kPage) {
      VScroll1.setVisible(true);
      // With 100 items the bar ends at 85, the same limit that PokazStr puts on the first
      // position.
      VScroll1.setMax(KolTow - 15);
    } else {
      VScroll1.setVisible(false);
      VScroll1.setMax(1);
    }
  });
  noPaint_ = false;
  // Sorting must come before painting: SortTow gives IndTow the size and order of the new list.
  // The kind and direction chosen last are kept across reloads.
  SortTow(VidSort, chkSort.checked());
  firstPage();
  ui::app().setMousePointer(ui::Pointer::Default);
  // The notice about damaged items waits until the list is painted and the pointer restored.
  if (const std::optional<core::Notice> n = damaged_.news(towarFile().path(), kDamagedShown, "Внимание!")) core::show(*n);
}

void SprTow::firstPage() {
  // Setting the bar to the value it already has raises no Change, so that case is painted
  // directly; otherwise the Change handler does the painting.
  if (VScroll1.value() == 1)
    PokazStr(1);
  else
    tryOrBeep([this] { VScroll1.setValue(1); });
}

// The items stay where they are; a sort rearranges IndTow alone, so NomTow remains valid. The kind
// is remembered for the next reload. The grid is not repainted here, so the caller follows with
// firstPage().
void SprTow::SortTow(std::int16_t kind, bool descending) {
  VidSort = kind;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  hidePanel(panSort);
  const std::size_t n = static_cast<std::size_t>(KolTow);
  IndTow.assign(n + 1, 0);
  if (kind == 0) {
    // Kind 0 needs no keys because SpisTow is already in the order of the file. With three items,
    // descending gives 3, 2, 1.
    for (std::size_t p = 1; p <= n; ++p) IndTow[p] = static_cast<std::int32_t>(descending ? n + 1 - p : p);
  } else if (kind == 1) {
    // The printed names' binary keys, written from the records' stored bytes into one
    // buffer: the category's part once per category, the name's straight from its bytes.
    // An item whose category names no entry gets an empty key, with a beep.
    Keys.assign(1, 0.0);
    // Sized like the category table, so a category code can serve directly as the index.
    std::vector<std::string> katKeys(gk.SpisKat.size());
    for (std::size_t k = 1; k < katKeys.size(); ++k)
      if (const rec::TowKat* c = gk.kat(static_cast<std::int32_t>(k))) {
        base::appendBinaryKey(katKeys[static_cast<std::size_t>(k)], base::trimView(c->Naz));
        base::appendBinaryKey(katKeys[static_cast<std::size_t>(k)], " ");
      }
    std::string keys;
    // ends[p] is where the key of item p stops in the shared buffer. With ends 0, 12, 20 the key
    // of item 2 is bytes 12 to 19. An item that adds nothing has two equal ends and so an empty
    // key.
    std::vector<std::size_t> ends(n + 1, 0);
    for (std::size_t p = 1; p <= n; ++p) {
      IndTow[p] = static_cast<std::int32_t>(p);
      const rec::Towar& t = SpisTow[p];
      if (gk.kat(t.Kat) && static_cast<std::size_t>(t.Kat) < katKeys.size()) {
        keys.append(katKeys[static_cast<std::size_t>(t.Kat)]);
        appendBinaryKeyOfBytes(keys, trimmedField(t.raw.data() + kNaz.offset, kNaz.width));
      } else {
        ui::app().beep();
      }
      ends[p] = keys.size();
    }
    // The views are made only after the last append, because a growing buffer may move and leave
    // earlier views pointing at freed memory.
    std::vector<std::string_view> views(n + 1);
    for (std::size_t p = 1; p <= n; ++p) views[p] = std::string_view(keys).substr(ends[p - 1], ends[p] - ends[p - 1]);
    if (descending)
      core::SortBytesDown(views, KolTow, IndTow);
    else
      core::SortBytesUp(views, KolTow, IndTow);
  } else {
    Keys.assign(n + 1, 0.0);
    for (std::size_t p = 1; p <= n; ++p) {
      IndTow[p] = static_cast<std::int32_t>(p);
      const rec::Towar& t = SpisTow[p];
      // Keys takes numbers for every kind here except 6, which stores text; within one sort the
      // keys are of one sort of value, so they can be compared.
      switch (kind) {
        case 2: Keys[p] = t.ZenOtp.toDouble(); break;
        case 3: Keys[p] = static_cast<double>(t.Limit); break;
        case 4: Keys[p] = static_cast<double>(t.Nds); break;
        case 5: Keys[p] = t.KolUpak.toDouble(); break;
        // Stel 3, Pol 12 and Mest 7 give " 312 7". The fixed width of two characters each orders
        // the items by Stel, then Pol, then Mest.
        case 6: Keys[p] = place2(t.Stel) + place2(t.Pol) + place2(t.Mest); break;
        default: Keys[p] = t.NacenWal.toDouble(); break;
      }
    }
    if (descending)
      core::SortVarDown(Keys, KolTow, IndTow);
    else
      core::SortVarUp(Keys, KolTow, IndTow);
  }
  ui::app().setMousePointer(ui::Pointer::Default);
}

// p is a display position, not a record number or a code. A position outside the list gives 14
// empty cells, so fillRow can index the result without a check.
std::vector<std::string> SprTow::rowTexts(std::int32_t p) {
  std::vector<std::string> cells(14);
  if (p < 1 || p > KolTow) return cells;
  const std::int32_t e = IndTow[static_cast<std::size_t>(p)];
  if (e < 1 || e > KolTow) return cells;
  const rec::Towar& t = SpisTow[static_cast<std::size_t>(e)];
  cells[0] = std::to_string(p);
  cells[1] = std::to_string(t.Kod);
  // With goods of several categories on show the name carries its category; within one chosen
  // category that part would be the same on each row and is left out.
  if (TekKat == 0) {
    if (gk.kat(t.Kat))
      cells[2] = printedName(gk.katNaz(t.Kat), t.Naz);
    else
      ui::app().beep();
  } else {
    cells[2] = base::trim(t.Naz);
  }
  // A damaged item shows none of its prices and quantities.
  const bool sound = core::reckons(t);
  if (sound) cells[3] = rec::amountInPattern(t.ZenOtp, "#,##0.00##");
  const double kurs = core::g().TekKurs.Kurs.toDouble();
  // A rate of zero would mean dividing by zero, so the currency cell stays empty and a beep
  // sounds. A price of 250 at a rate of 100 is shown as 2.5 with two decimals.
  if (kurs == 0)
    ui::app().beep();
  else if (sound)
    cells[4] = base::format(t.ZenOtp.toDouble() / kurs, "#,##0.00");
  cells[5] = std::to_string(t.Nds);
  cells[6] = std::to_string(t.Limit);
  if (sound) cells[7] = moneyText(t.KolUpak);
  cells[8] = t.Price ? "+" : "";
  cells[9] = std::to_string(t.Stel);
  cells[10] = std::to_string(t.Pol);
  cells[11] = std::to_string(t.Mest);
  cells[12] = rec::amountInPattern(t.NacenWal, "0.00");
  cells[13] = std::to_string(t.Otxod);
  return cells;
}

// RedTow starts at column 2, which leaves the row's position and goods code as they stand.
void SprTow::fillRow(int row, std::int32_t p, int fromCol) {
  const std::vector<std::string> cells = rowTexts(p);
  for (int c = fromCol; c < 14; ++c) Grid.setCell(row, c, cells[static_cast<std::size_t>(c)]);
}

void SprTow::PokazStr(std::int32_t first) {
  if (busy()) return;
  // With 40 items a request for position 30 is moved back to 25, so the page is filled to the end
  // of the list. Lists of 15 items or fewer skip this limit.
  if (first > KolTow - 15 && KolTow - 15 > 0) first = KolTow - 15;
  if (first < 1) first = 1;
  const int page = KolTow < kPage ? KolTow : kPage;
  // The grid shrinks to the header and one blanked row, which is what an empty list shows; the
  // loop below then adds rows as they are needed.
  Grid.setRows(2);
  for (int c = 0; c < 14; ++c) Grid.setCell(1, c, "");
  for (int k = 1; k <= page; ++k) {
    const std::int32_t p = first + k - 1;
    if (p > KolTow) break;
    if (Grid.rows() < k + 1) Grid.setRows(k + 1);
    Grid.setRowHeight(k, kRowHeight);
    fillRow(k, p, 0);
  }
  panCount.setCaption(std::to_string(KolTow));
}

void SprTow::Grid_DblClick() {
  if (busy()) return;
  const int r = Grid.row();
  if (r < 1 || r >= Grid.rows()) return;
  // The position is read from the row itself, so it holds wherever the list is scrolled to. The
  // blank row of an empty list is ignored, and text that is no number gives 0 and is turned away
  // by the range check.
  const std::string cell = base::trim(Grid.cell(r, 0));
  if (cell.empty()) return;
  const std::int32_t p = static_cast<std::int32_t>(std::atol(cell.c_str()));
  if (p < 1 || p > KolTow) return;
  // TekTow is the index into SpisTow and NomTow, no longer the display position.
  TekTow = IndTow[static_cast<std::size_t>(p)];
  if (TekTow < 1 || TekTow > KolTow) return;
  // While the price-tag panel is in use a double click adds a tag; otherwise it opens the goods
  // card.
  if (RegZen == 1)
    addZennikRow();
  else
    RedTow();
}

void SprTow::RedTow() {
  const std::int32_t nom = NomTow[static_cast<std::size_t>(TekTow)];
  const KartTowResult res = ParamKartTowEdit(nom);
  if (res.otvet != KartOtvet::Saved) return;
  const int row = Grid.row();
  tryOrBeep([&] {
    // Just the saved record is read back, so the list keeps its order and filter until the next
    // reload or sort. If the read fails, the old row stays and a beep sounds.
    SpisTow[static_cast<std::size_t>(TekTow)] = towarFile().read(nom);
    const std::int32_t p = static_cast<std::int32_t>(std::atol(Grid.cell(row, 0).c_str()));
    fillRow(row, p, 2);
  });
}

void SprTow::cmdWwodTow_Click() {
  if (busy() || TekKat < 1) return;
  const KartTowResult res = ParamKartTowNew(TekKat);
  // A new item changes the number of goods and may belong anywhere in the order, so the list is
  // built again from the file.
  if (res.otvet == KartOtvet::Saved) ZagrSpisTow();
}

void SprTow::cmdSortNac_Click() {
  if (busy()) return;
  std::int16_t kind = 0;
  for (int i = 0; i < 8; ++i)
    if (optSort[i].value()) kind = static_cast<std::int16_t>(i);
  SortTow(kind, chkSort.checked());
  firstPage();
}

void SprTow::cmdFind_Click() {
  if (busy()) return;
  // Only neighbours in the display order are compared, so equal names are found when the list is
  // sorted by name. The search starts one past the first shown position, so pressing again moves
  // on: from 10 it begins with the pair 11 and 12. It stops at KolTow - 1 because p + 1 is read as
  // well.
  for (std::int32_t p = VScroll1.value() + 1; p <= KolTow - 1; ++p) {
    const rec::Towar& a = SpisTow[static_cast<std::size_t>(IndTow[static_cast<std::size_t>(p)])];
    const rec::Towar& b = SpisTow[static_cast<std::size_t>(IndTow[static_cast<std::size_t>(p + 1)])];
    if (a.Naz == b.Naz && a.Kat == b.Kat) {
      // A match near the end can lie beyond the bar's maximum; the value is then held to that
      // maximum.
      tryOrBeep([&] { VScroll1.setValue(p > VScroll1.max() ? VScroll1.max() : p); });
      return;
    }
  }
}

void SprTow::cmdHelp_Click() {
  ui::msgBox(
      "- Для ввода новой категории необходимо выбрать конкретную товарную группу, а для ввода нового товара - "
      "категорию.\r- Для редактирования товара сделайте двойной щелчок на нужной строке.\r- Перед поиском повторов "
      "проведите сортировку по наименованию товаров.",
      ui::Buttons::Ok, ui::Icon::Info, "Помощь");
}

// ---------------------------------------------------------------------------
// Groups and categories

void SprTow::cmdNewGru_Click() {
  if (busy()) return;
  const Otvet o = askNewGrup(gk, Okno::Katalog);
  if (o.itog != Itog::Done) return;
  // The reload drops the selection, so the new group is found again by its code, which also brings
  // up its categories and goods.
  ZagrGrKat();
  selectByData(cboGrup, o.Kod);
}

void SprTow::cmdRedGru_Click() {
  if (busy() || TekGrup < 1) return;
  // The code is kept aside because TekGrup follows the selection of the list that ZagrGrKat
  // clears.
  const std::int16_t kod = TekGrup;
  const Otvet o = askRenameGrup(gk, Okno::Katalog, kod);
  if (o.itog != Itog::Done) return;
  ZagrGrKat();
  selectByData(cboGrup, kod);
}

void SprTow::cmdWwodKat_Click() {
  if (busy() || TekGrup < 1) return;
  const Otvet o = askNewKat(gk, Okno::Katalog, TekGrup);
  if (o.itog != Itog::Done) return;
  // addItem returns the place the name took in the sorted list. The code must be attached before
  // the line is selected, because cboKat_Click reads it into TekKat.
  const int i = cboKat.addItem(o.Naz);
  cboKat.setItemData(i, o.Kod);
  // The counter counts the group's categories: the list less its "Все категории" line.
  panScKat.setCaption(std::to_string(cboKat.listCount() - 1));
  cboKat.setListIndex(i);
  cmdRedKat.setEnabled(true);
  cmdWwodTow.setEnabled(true);
  core::forms::tryFocus(cmdWwodTow);
}

void SprTow::cmdRedKat_Click() {
  if (busy() || TekKat < 1) return;
  showPanel(panRedKat);
  cboKatRedGrup.clear();
  for (std::int32_t i = 1; i <= gk.KolGrup; ++i) {
    const rec::TowGrup& g = gk.SpisGrup[static_cast<std::size_t>(i)];
    cboKatRedGrup.addItem(base::padRight(g.Naz, kGrupNazLen));
    // The list is sorted, so the code goes to newIndex(), not to the end of the list.
    cboKatRedGrup.setItemData(cboKatRedGrup.newIndex(), g.Kod);
  }
  // The category is remembered here because the category list stays in the window and TekKat may
  // change while the panel is open.
  katEdit_ = TekKat;
  txtRedKat.setText(base::trim(gk.katNaz(katEdit_)));
  // If no line matches the stored group, nothing is selected and ZapKat leaves the group in the
  // record alone.
  if (const rec::TowKat* k = gk.kat(katEdit_)) selectByData(cboKatRedGrup, k->Grup);
}

void SprTow::ZapKat() {
  // The panel writes into the category it was opened for, whatever the list shows now.
  std::optional<std::int16_t> grup;
  if (cboKatRedGrup.listIndex() >= 0) grup = static_cast<std::int16_t>(cboKatRedGrup.itemData(cboKatRedGrup.listIndex()));
  const Otvet o = saveKat(gk, katEdit_, grup, txtRedKat.text());
  // On failure the panel stays open with the typed text, so the user can correct it or give up.
  if (o.itog != Itog::Done) {
    tellItog(o);
    return;
  }
  hidePanel(panRedKat);
  int entry = -1;
  for (int i = 0; i < cboKat.listCount(); ++i)
    if (cboKat.itemData(i) == o.Kod) entry = i;
  // A category that stays in the shown group gets its line rewritten in place, which spares a
  // reload of the goods. If it moved to another group, the list is rebuilt; the same happens with
  // all groups on show, where TekGrup is 0 and differs from a real group code.
  if (o.Grup == TekGrup && entry >= 0) {
    cboKat.setList(entry, base::padRight(o.Naz, kKatNazLen));
    if (o.Kod == TekKat) cmdWwodTow.setEnabled(!katDeleted(o.Naz));
  } else {
    ZagrSpisKat();
  }
}

// ---------------------------------------------------------------------------
// Price tags

void SprTow::cmdZen_Click() {
  // From here on a double click in the grid adds to the tag list, until cmdOtkazPrintZen_Click
  // sets the mode back to 0.
  RegZen = 1;
  labKolZ.setCaption("0");
  cmdNastrZen.setEnabled(false);
  cmdPrintZen.setEnabled(false);
  // The function is tested first, so it is not called when none was supplied.
  optPrint[1].setEnabled(zenActions().wordAvailable && zenActions().wordAvailable());
  showPanel(panSpisok);
}

void SprTow::addZennikRow() {
  // TekTow was range-checked by Grid_DblClick just before this call.
  const rec::Towar& t = SpisTow[static_cast<std::size_t>(TekTow)];
  // A damaged item gets no tag: its price cannot be told.
  if (const std::optional<core::Damage> d = core::damageOf(t)) {
    ui::msgBox(core::damagedText(towarFile().path(), towarName(t), "Ценник не выписан.", *d), ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return;
  }
  const std::string katNaz = gk.katNaz(t.Kat);
  const int i = listTowZenn.addItem(printedName(katNaz, t.Naz));
  listTowZenn.setItemData(i, t.Kod);
  const int n = listTowZenn.listCount();
  // The tag list is filled in step with the lines on screen: line i, counted from 0, belongs to
  // tag i + 1. Whatever adds or removes a line must do the same to the tags, or the two lists
  // drift apart.
  AddZennik(t, katNaz, n);
  labKolZ.setCaption(std::to_string(n));
  cmdNastrZen.setEnabled(n > 0);
  cmdPrintZen.setEnabled(n > 0);
  if (n > 0) {
    listTowZenn.setListIndex(n - 1);
    core::forms::tryFocus(listTowZenn);
  }
}

void SprTow::listTowZenn_DblClick() {
  const int i = listTowZenn.listIndex();
  if (i < 0) return;
  // The tag is removed while i still names the chosen line; tags count from 1, lines from 0.
  DelZennik(i + 1);
  listTowZenn.removeItem(i);
  labKolZ.setCaption(std::to_string(listTowZenn.listCount()));
}

void SprTow::listTowZenn_KeyDown(int& key) {
  if (key != ui::Key::Delete) return;
  for (int i = listTowZenn.listCount() - 1; i >= 0; --i)
    if (listTowZenn.selected(i)) {
      DelZennik(i + 1);
      listTowZenn.removeItem(i);
    }
}

void SprTow::cmdOtkazPrintZen_Click() {
  RegZen = 0;
  // The lines and the tags are emptied together, so the next use starts with both at zero and
  // their numbering in step.
  listTowZenn.clear();
  clearSpisZen();
  hidePanel(panSpisok);
}

void showSprTow() {
  // Unloading first discards a window left from an earlier call, so that this one starts fresh and
  // reads the files again. The second unload drops it, with its tables, once the modal window
  // closes.
  ui::unload<SprTow>();
  ui::form<SprTow>().showModal();
  ui::unload<SprTow>();
}

}  // namespace goods

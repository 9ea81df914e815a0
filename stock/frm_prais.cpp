#include "stock/frm_prais.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/notice.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/records/parties04.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/paged_view.h"
#include "platform/ui/app.h"

namespace stock {

using core::forms::tryOrBeep;
using core::forms::trySilently;

namespace {

constexpr std::int32_t kPage = 16;  // batch rows a page shows
// The grid holds a whole page: the header row (450), 16 batch rows (440 each) and the
// totals row (450), with room below for the grid's horizontal scroll bar and frame.
constexpr int kGridHeight = 450 + kPage * 440 + 450 + 360;
constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyUp = 38, kKeyDown = 40;

// A hub text read as a whole number (the number it begins with, halves to even); a
// text that is not a number, or one beyond the 16-bit range, gives 0 with a beep.
std::int16_t hubNumber(const std::string& text) {
  const std::string t = base::trim(text);
  if (t.empty()) return 0;
  const char c = t[0];
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == ',')) {
    ui::app().beep();
    return 0;
  }
  try {
    return base::cint(base::val(t));
  } catch (const base::VbError&) {
    ui::app().beep();
    return 0;
  }
}

// The supplier cards of `path` as the window uses them (element k is card k, element 0
// an empty card): their figures and their short name, by which every list, row, card and
// printout of the window names a supplier; their other texts (the full name, address,
// bank details) are left empty, never decoded. Read by the rule of fs::readList: a
// missing file gives no cards, one that is there and cannot be read throws fs::Unreadable.
std::vector<rec::Kontragent> readSuppliers(const std::string& path) {
  constexpr rec::FieldInfo kNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
  std::vector<rec::Kontragent> out(1);
  fs::eachListed(
      path, rec::Kontragent::kSize,
      [&](const std::uint8_t* records, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
          const std::uint8_t* r = records + i * rec::Kontragent::kSize;
          rec::Kontragent& k = out.emplace_back(rec::decodeFigures<rec::Kontragent>(r));
          std::memcpy(k.raw.data(), r, rec::Kontragent::kSize);
          k.NazKr = rec::getStr(r + kNazKr.offset, kNazKr.width);
        }
      },
      [&](std::size_t records) { out.reserve(records + 1); });
  return out;
}

}  // namespace

FrmPrais::FrmPrais() : ui::Form("frmPrais") {
  setCaption("ТОВАРЫ НА СКЛАДАХ");
  setSize(12000, 8000);
  setKeyPreview(false);

  Grid.move(0, 0, 11700, kGridHeight);
  Grid.setHighlight(false);
  VScroll1.move(11700, 0, 255, kGridHeight);
  VScroll1.setVisible(false);
  panKurs.move(10000, 0, 1700, 300);
  panKurs.setVisible(false);
  chkSort.setCaption("По убыванию");
  for (ui::Control* p : {static_cast<ui::Control*>(&panFiltr), static_cast<ui::Control*>(&panSort),
                         static_cast<ui::Control*>(&panTow)})
    p->zorder(1);
  Grid.zorder(0);
  lstSklad.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  lstPost.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  lstPost.setSorted(true);
  lstGrup.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  lstGrup.setSorted(true);
  lstKat.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  lstKat.setSorted(true);
  cboStran1.setStyle(ui::ComboBox::Style::DropDownCombo);
  layoutPanels();
  wirePanels();
  wireCard();
  wirePrint();

  Load = [this] { formLoad(); };
  Resize = [this] { formResize(); };
  Unload = [this](bool&) {
    // Every opening starts from nothing: the tables go with the window.
    MasKat.clear();
    MasTow.clear();
    MasPart.clear();
    IndPart.clear();
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  Grid.KeyDown = [this](int& key, int) { gridKeyDown(key); };
  VScroll1.Change = [this] {
    trySilently([&] { panKurs.setVisible(false); });
    trySilently([&] { ZagrStr(VScroll1.value()); });
  };
  VScroll1.Scroll = [this] {
    trySilently([&] {
      panKurs.setVisible(true);
      panKurs.setCaption("Строка:" + std::to_string(VScroll1.value()));
      VScroll1.setFocus();
    });
  };
}

void FrmPrais::layoutPanels() {
  panFiltr.move(0, 0, 11000, 7000);
  labFiltrHint.move(120, 30, 10700, 240);
  labFiltrHint.setCaption("Для выбора нескольких пунктов в списке держите нажатой клавишу Ctrl или Shift");
  chkAllSkl.move(120, 300, 3000, 255);
  lstSklad.move(120, 600, 3000, 2400);
  chkAllPost.move(120, 3100, 3000, 255);
  lstPost.move(120, 3400, 3000, 2700);
  chkAllGrup.move(3300, 300, 3500, 255);
  lstGrup.move(3300, 600, 3500, 5500);
  chkAllKat.move(7000, 300, 3800, 255);
  lstKat.move(7000, 600, 3800, 5500);
  chkNul.move(120, 6300, 4500, 255);
  cmdFiltr.move(5000, 6300, 1800, 375);
  cmdHide.move(7000, 6300, 1800, 375);

  panSort.move(0, 0, 4000, 5000);
  // The options stand in the order 0–5, 10, 6–9.
  static const int kPlace[11] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 6};
  for (int i = 0; i < 11; ++i) optSort[i].move(120, 300 + kPlace[i] * 300, 3500, 255);
  chkSort.move(120, 3700, 3500, 255);
  cmdSortNac.move(120, 4200, 1600, 375);
  cmdClosePanSort.move(1900, 4200, 1600, 375);

  // The batch card: the goods and the batch at the top, the receipt and the sales in
  // their frames, the storage place and the sell-by date below, each value beside its
  // caption.
  panTow.move(0, 0, 11000, 7000);
  static const struct {
    int index;
    const char* caption;
  } kCaptions[] = {
      {11, "Код товара"},    {8, "Код партии"},          {9, "НДС"},
      {20, "Ед. изм."},      {0, "Склад"},               {5, "Поставщик"},
      {21, "Страна происхождения"},                      {22, "№ груз. тамож. декларации"},
      {25, "Дата окончания срока хранения"},             {1, " Дата прихода"},
      {2, "Цена прихода"},   {3, "Количество"},          {16, "Курс валюты"},
      {10, "№ докум."},      {12, "Сумма прихода"},      {14, "Сумма наценки"},
      {4, "Цена в у.е."},    {6, "Дата отпуска"},        {13, "Цена отпуска"},
      {19, "В пересчете по тек.курсу"},                  {23, "В у.е."},
      {7, " Остаток"},       {15, "Сумма продаж"},       {17, "Получена наценка"},
      {18, "Остаток наценки"},                           {24, "Отложено"},
      {26, "Стеллаж"},       {27, "Полка"},              {28, "Место"},
  };
  for (const auto& c : kCaptions) labCap[c.index].setCaption(c.caption);
  // Top rows: caption above value.
  const int topCols[5][2] = {{11, 120}, {8, 1600}, {9, 3080}, {20, 4200}, {0, 6300}};
  for (const auto& [i, x] : topCols) labCap[i].move(x, 360, 1400, 225);
  Label2[11].move(120, 600, 1400, 285);
  Label2[8].move(1600, 600, 1400, 285);
  Label2[9].move(3080, 600, 1000, 285);
  labEdIzm.move(4200, 600, 2000, 285);
  Label2[0].move(6300, 600, 1400, 285);
  labCap[5].move(120, 1000, 4300, 225);
  Label2[5].move(120, 1240, 4300, 285);
  labCap[21].move(4500, 1000, 3000, 225);
  cboStran1.move(4500, 1240, 2700, 315);
  cmdAddStran.move(7250, 1240, 315, 315);
  labCap[22].move(7700, 1000, 3200, 225);
  txtGTD.move(7700, 1240, 3200, 315);
  // The receipt: caption at the left, value at the right of its frame.
  fraPrix.move(120, 1700, 5300, 3150);
  fraPrix.setCaption("Сведения о приходе");
  const int prix[] = {1, 2, 3, 16, 10, 12, 14, 4};
  for (int r = 0; r < 8; ++r) {
    labCap[prix[r]].move(120, 300 + r * 350, 2600, 285);
    Label2[prix[r]].move(2800, 300 + r * 350, 2380, 285);
  }
  // The sales, with the conventional-unit price and the reserve boxes in their rows.
  fraOtp.move(5550, 1700, 5330, 3500);
  fraOtp.setCaption("Сведения о продажах");
  const int otp[] = {6, 13, 19, 23, 7, 15, 17, 18, 24};
  for (int r = 0; r < 9; ++r) labCap[otp[r]].move(120, 300 + r * 350, 2600, 285);
  const int otpRow[] = {6, 13, 19, -1, 7, 15, 17, 18};
  for (int r = 0; r < 8; ++r)
    if (otpRow[r] >= 0) Label2[otpRow[r]].move(2800, 300 + r * 350, 2410, 285);
  txtZenDoll.move(2800, 300 + 3 * 350 - 15, 1500, 315);
  txtReserv.move(2800, 300 + 8 * 350 - 15, 1500, 315);
  // The storage place and the sell-by date.
  fraMest.move(120, 4950, 5300, 900);
  fraMest.setCaption("Место хранения товара");
  labCap[26].move(120, 360, 800, 285);
  txtStel1.move(920, 330, 800, 315);
  labCap[27].move(1850, 360, 700, 285);
  txtPol1.move(2550, 330, 800, 315);
  labCap[28].move(3500, 360, 700, 285);
  txtMest1.move(4200, 330, 800, 315);
  labCap[25].move(5670, 5300, 3000, 285);
  txtSrok1.move(8700, 5270, 1500, 315);
  cmdPrintZenNest.move(120, 6300, 2000, 375);
  cmdSave.move(2300, 6300, 2000, 375);
  cmdEndShowTow.move(4500, 6300, 2000, 375);
}

void FrmPrais::readParams(const core::ParamProsm& p) {
  RegimPrais = hubNumber(p.srokMode);
  FiltrGrup = static_cast<std::int16_t>(p.grup);
  FiltrSkl = static_cast<std::int16_t>(p.skl);
  FiltrKat = static_cast<std::int16_t>(p.kat);
  FiltrPost = static_cast<std::int16_t>(p.post);
}

void FrmPrais::formLoad() {
  const core::Globals& g = core::g();
  // 1. Maximized at the top left, as wide as the screen.
  trySilently([&] {
    move(0, 0);
    setWindowState(ui::WindowState::Maximized);
    setWidth(ui::app().screenWidth());
  });
  VidWal = 1;
  WorkDate = g.WorkDate;
  // The current rate when it can be reckoned with, else none: no figure in conventional
  // units is shown.
  Kurs = core::reckons(g.TekKurs) ? static_cast<float>(g.TekKurs.Kurs.toDouble()) : 0.0f;
  // 2. Units: a dictionary with no unit reads as unit 1 "шт" (nothing is written).
  tryOrBeep([&] { MasEdIzm = goods::loadEdIzm(); });
  // 3. Mode and filters from the hub.
  core::ParamProsm param;
  if (ui::isLoaded<analysis::Prosm4>()) {
    param = ui::form<analysis::Prosm4>().param();
  } else {
    param.mes = base::month(g.WorkDate);
    param.god = base::year(g.WorkDate);
    param.srokMode = "0";
  }
  readParams(param);
  // 10 (before the caption, which names the warehouse): the warehouses as they are
  // now, a warehouse added at another workstation since start-up included.
  tryOrBeep([&] {
    std::vector<rec::SprNaz> otd = fs::readList<rec::SprNaz>(core::otdFile(), 1);
    if (otd.size() > 32768) otd.resize(32768);
    if (otd.size() > 1) {
      core::g().Sklady = otd;
      core::g().KolSklad = static_cast<std::int16_t>(otd.size() - 1);
    }
  });
  // 4. Caption; 6. the period and the threshold by the mode.
  std::string cap = captionOf(FiltrSkl, g.Sklady);
  // 5. The batch card's country box starts with the empty row of "no country".
  trySilently([&] { cboStran1.addItem(""); });
  const Period per = periodOf(RegimPrais, param.mes, param.god, g.WorkDate);
  PathSklad = per.PathSklad;
  PathTowar1 = per.files.PathTowar1;
  PathGrup1 = per.files.PathGrup1;
  PathKateg1 = per.files.PathKateg1;
  PathPost1 = per.files.PathPost1;
  Porog = RegimPrais == kRegimSrok ? hubNumber(param.srok) : RegimPrais == kRegimNacen ? hubNumber(param.infl) : 0;
  cap += per.captionTail;
  trySilently([&] { setCaption(cap); });
  // 7–11, 13, 15: the dictionaries.
  loadDictionaries();
  // 12. The grid.
  setupGrid();
  // 14. The scroll bar.
  trySilently([&] {
    VScroll1.setMin(1);
    VScroll1.setMax(1);
    VScroll1.setValue(1);
    VScroll1.setLargeChange(15);
    VScroll1.setSmallChange(1);
  });
  // 16. The stock table of the mode, its order and the first page.
  try {
    if (ZagrPart(*this) > 0) ui::app().beep();
  } catch (const fs::Unreadable& e) {
    // A stock file that cannot be read is told, not shown as a stock without goods.
    core::forms::tellUnreadable(e);
  }
  showFirstPage();
  tellDamaged();
  // 17.
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmPrais::tellDamaged() {
  if (const std::optional<core::Notice> n = Damaged.news(PathSklad, core::kLeftOutOfTotal, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void FrmPrais::loadDictionaries() {
  // The goods, groups and categories of the shown year, read whole; the suppliers by
  // their figures and short names (readSuppliers).
  tryOrBeep([&] {
    MasTow = fs::readList<rec::Towar>(PathTowar1, 1);
    MasGrup = fs::readList<rec::TowGrup>(PathGrup1, 1);
    MasKat = fs::readList<rec::TowKat>(PathKateg1, 1);
    MasPost = readSuppliers(PathPost1);
  });
  tryOrBeep([&] {
    KolGrup = static_cast<std::int16_t>(std::min<std::size_t>(MasGrup.size() - 1, 32767));
    std::vector<ui::ListLike::Line> lines;
    for (std::int16_t i = 1; i <= KolGrup; ++i)
      lines.push_back({base::padRight(MasGrup[static_cast<std::size_t>(i)].Naz, 22), MasGrup[static_cast<std::size_t>(i)].Kod});
    lstGrup.addItems(std::move(lines));
  });
  tryOrBeep([&] {
    KolKat = static_cast<std::int16_t>(std::min<std::size_t>(MasKat.size() - 1, 32767));
    OtborKat.assign(static_cast<std::size_t>(KolKat) + 1, -1);
    OtborKat[0] = 0;
    std::vector<ui::ListLike::Line> lines;
    for (std::int16_t i = 1; i <= KolKat; ++i)
      lines.push_back({base::padRight(MasKat[static_cast<std::size_t>(i)].Naz, 18), MasKat[static_cast<std::size_t>(i)].Kod});
    lstKat.addItems(std::move(lines));
  });
  KolTow = static_cast<std::int32_t>(MasTow.size()) - 1;
  tryOrBeep([&] {
    const core::Globals& g = core::g();
    std::vector<ui::ListLike::Line> lines;
    for (std::int16_t i = 1; i <= g.KolSklad && static_cast<std::size_t>(i) < g.Sklady.size(); ++i)
      lines.push_back({std::to_string(i) + " - " + base::padRight(g.Sklady[static_cast<std::size_t>(i)].Naz, 30), i});
    lstSklad.addItems(std::move(lines));
  });
  tryOrBeep([&] {
    KolPost = static_cast<std::int16_t>(std::min<std::size_t>(MasPost.size() - 1, 32767));
    std::vector<ui::ListLike::Line> lines;
    for (std::int16_t i = 1; i <= KolPost; ++i) {
      const rec::Kontragent& k = MasPost[static_cast<std::size_t>(i)];
      lines.push_back({(k.DataUdal != 0 ? "  ***" : "") + base::padRight(k.NazKr, 35), i});
    }
    lstPost.addItems(std::move(lines));
  });
  if (MasPost.empty()) MasPost.emplace_back();
  MasPost[0].NazKr = "Производство";
  MasPost[0].NazPoln = "Производство";
  // The price-tag settings, when the file is there; it is not created.
  tryOrBeep([&] {
    const std::vector<rec::KonfigZen> konf = fs::readList<rec::KonfigZen>(core::konfigZenFile(), 1);
    KonfZen = konf.size() > 1 ? konf[1] : rec::KonfigZen{};
  });
  core::forms::tryOrTell([&] {
    MasStran = fs::readList<rec::SprNaz>(core::stranFile(), 1);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < MasStran.size(); ++i) names.push_back(base::trim(MasStran[i].Naz));
    cboStran1.addItems(std::move(names));
  });
}

void FrmPrais::setupGrid() {
  const std::int16_t klass = core::g().UserKlass;
  trySilently([&] {
    Grid.setCols(kCols);
    Grid.setRows(3);
    Grid.setFixedRows(1);
    Grid.setRowHeight(0, 450);
    for (int c = 0; c < kCols; ++c) {
      Grid.setCell(0, c, kHeaders[c]);
      Grid.setColWidth(c, colWidth(c, klass));
      if (c >= 6 && c <= 26) Grid.setColAlignment(c, ui::Align::Right);
    }
  });
}

void FrmPrais::formResize() {
  trySilently([&] {
    Grid.move(0, 0, std::max(scaleWidth() - 300, 300));
    VScroll1.move(Grid.left() + Grid.width(), Grid.top());
    panKurs.move(Grid.left() + Grid.width() - panKurs.width(), panKurs.top());
  });
}

void FrmPrais::showFirstPage() {
  const ui::PagedView pv{KolPart, kPage};
  trySilently([&] {
    VScroll1.setVisible(pv.scrolls());
    if (pv.scrolls()) {
      VScroll1.setMax(KolPart - 15);
    } else {
      VScroll1.setMax(1);
    }
  });
  // A row whose key cannot be computed stands at an end of the order, told by a beep.
  if (SortPart(*this, VidSort, chkSort.checked()) > 0) ui::app().beep();
  if (VScroll1.value() == 1) {
    ZagrStr(1);
  } else {
    trySilently([&] { VScroll1.setValue(1); });
  }
}

void FrmPrais::ZagrStr(std::int32_t first) {
  if (filling_) return;
  filling_ = true;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const ui::PagedView pv{KolPart, kPage};
  first = pv.clampStart(first);
  const std::int32_t m = pv.rowsFrom(first);
  int beeps = 0;
  trySilently([&] {
    Grid.setRows(2);
    Grid.setRow(1);
    for (int c = 0; c < kCols; ++c) Grid.setCell(1, c, "");
  });
  std::vector<std::string_view> views(kCols);
  PageRows.assign(static_cast<std::size_t>(m) + 2, 0);
  for (std::int32_t j = first; j < first + m; ++j) {
    PageRows[static_cast<std::size_t>(j - first + 1)] = IndPart[static_cast<std::size_t>(j)];
    const int r = j - first + 1;
    if (!trySilently([&] {
          const RowCells cells = rowCells(*this, j, beeps);
          if (Grid.rows() < r + 1) Grid.setRows(r + 1);
          Grid.setRowHeight(r, 440);
          for (int c = 0; c < kCols; ++c) views[static_cast<std::size_t>(c)] = cells[static_cast<std::size_t>(c)];
          Grid.setCells(r, 0, views);
        }))
      ++beeps;
  }
  trySilently([&] {
    const int t = m + 1;
    Grid.setRows(t + 1);
    Grid.setRowHeight(t, 450);
    const RowCells cells = totalsCells(*this);
    for (int c = 0; c < kCols; ++c) views[static_cast<std::size_t>(c)] = cells[static_cast<std::size_t>(c)];
    Grid.setCells(t, 0, views);
    // Each total is seen whole: a column its total outgrows is widened, and narrows back
    // to its own width when a later selection's total fits again.
    const std::int16_t klass = core::g().UserKlass;
    for (int c = 0; c < kCols; ++c) {
      const ui::Twips own = colWidth(c, klass);
      if (Grid.colHidden(c) || own <= 2) continue;
      const std::string& total = cells[static_cast<std::size_t>(c)];
      const bool blank = total.find_first_not_of(' ') == std::string::npos;
      const ui::Twips want = blank ? own : std::max(own, Grid.widthFor(total));
      if (Grid.colWidth(c) != want) Grid.setColWidth(c, want);
    }
  });
  if (beeps > 0) ui::app().beep();  // one beep for the whole page
  ui::app().setMousePointer(ui::Pointer::Default);
  filling_ = false;
}

void FrmPrais::gridKeyDown(int& keyCode) {
  trySilently([&] {
    const int v = VScroll1.value(), max = VScroll1.max();
    switch (keyCode) {
      case kKeyPageUp:
        if (v > 15) VScroll1.setValue(v - 15);
        break;
      case kKeyPageDown:
        if (v + 15 <= max) VScroll1.setValue(v + 15);
        break;
      case kKeyUp:
        if (v > 1) VScroll1.setValue(v - 1);
        break;
      case kKeyDown:
        if (v < max) VScroll1.setValue(v + 1);
        break;
      default:
        break;
    }
  });
}

void registerReportWindows() {
  analysis::registerReportWindow("frmPrais", [](const core::ParamProsm&) {
    ui::form<FrmPrais>().showModal();
    ui::unload<FrmPrais>();
  });
}

}  // namespace stock

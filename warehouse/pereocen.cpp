/*
 * Runs one modal warehouse operation, chosen by TekOper: 20 moves goods to another warehouse, 21
 * changes their selling price, 22 writes them off. The caller's parameters wait in a static slot
 * until formLoad copies them and reads the goods tables into vectors indexed by record number.
 * Group, category and batch lists then fill one another in a chain, and the selected batch becomes
 * TekPart, on which AddStr works. A line entered by hand first reserves its quantity in the stock
 * file and then joins Str, so deleting a line, cancelling or starting a bulk revaluation has to
 * give reservations back. Str, the grid rows and SumOper are kept in step, and save() hands a copy
 * of the lines to PostOperation under the posting lock.
 */
#include "warehouse/pereocen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/as_read.h"
#include "core/connect.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/oper_windows.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/notes.h"
#include "core/notice.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace warehouse {

using rec::Cy;

namespace {



// Reads every whole record of a file into elements 1..n (element 0 unused); a missing
// file gives none, after a beep. A file that cannot be read throws fs::Unreadable.
template <class T>
std::vector<T> loadAll(const std::string& path) {
  const std::string resolved = fs::resolve(path);
  if (!fs::exists(resolved)) {
    ui::app().beep();
    // The single unused element keeps record numbers equal to indexes even here: loops from 1 to
    // size() do nothing and range checks against size() fail for every code.
    return std::vector<T>(1);
  }
  return fs::readList<T>(resolved, 1);
}

// Gives an empty name for a code below 1 or past the table, so the window titles can show empty
// brackets instead of reading out of range.
std::string sklName(std::int16_t skl) {
  const auto& s = core::g().Sklady;
  if (skl >= 1 && static_cast<std::size_t>(skl) < s.size()) return base::trim(s[static_cast<std::size_t>(skl)].Naz);
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------

PereocenParam& pereocenSlots() {
  // A function-local static carries the parameters from showPereocen to formLoad, because the form
  // is created by the UI layer and takes no constructor arguments.
  static PereocenParam p;
  return p;
}

// The hub's supplier filter is 32-bit while PostOtbor is 16-bit. A value outside the 16-bit range
// is dropped and PostOtbor keeps its default; a plain cast would turn 40000 into -25536 and filter
// by a wrong supplier.
PereocenParam paramFromHub(const core::OperHubView& hub) {
  PereocenParam p;
  p.TekOper = core::g().TekOper;
  p.TekSkl = hub.sklad;
  p.SklNazn = hub.param.cboOtborPostTowTag;
  const std::int32_t d = hub.supplierFilter;
  if (d >= -32768 && d <= 32767) p.PostOtbor = static_cast<std::int16_t>(d);
  return p;
}

// The slot is filled before the form is shown because formLoad reads it. The unload before showing
// makes Load run again with the new parameters, and the one after it is needed because cancel()
// and save() merely hide the window.
void showPereocen(const PereocenParam& p) {
  pereocenSlots() = p;
  ui::unload<Pereocen>();
  ui::form<Pereocen>().showModal();
  ui::unload<Pereocen>();
}

// ---------------------------------------------------------------------------

Pereocen::Pereocen() : ui::Form("Pereocen") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  // Lets the form's KeyDown see F2 to F5 before the focused control does, which formKeyDown
  // depends on.
  setKeyPreview(true);
  setCaption("Переоценка товаров");
  setSize(12000, 8400);

  cboGrup.move(120, 120, 3000, 315);
  cboGrup.setSorted(true);
  cboKat.move(3240, 120, 2760, 315);
  cboKat.setSorted(true);
  lstTow.move(120, 540, 5880, 3600);
  lstTow.setSorted(true);
  // listLine() builds its columns by padding with characters, so they line up only in a
  // fixed-width font.
  lstTow.setFontName("Courier New Cyr");
  panInf.move(6120, 120, 5760, 4020);
  // The position in this table sets the screen row, while i is the label number that showBatch()
  // and formLoad() write to. Row r lies at 300 + 240 * r, so the eighth entry, label 18, stands at
  // 1980. Reordering entries moves rows without touching the code that fills them.
  static const struct {
    int i;
    const char* head;
  } kHeads[] = {{5, "Поставщик"},      {1, " Дата прихода"},      {6, " Дата отпуска"},   {3, "Кол-во"},
                {7, "Остаток"},        {20, "Резерв"},            {11, "Цена прих. в у.е."}, {18, "%"},
                {13, "Цена в у.е."},   {2, "Цена прихода"},       {19, "%"},              {12, "Цена отпуска"},
                {0, "Курс покупки"},   {17, "Курс текущий"},      {9, "Рекомендуемая цена отпуска"}};
  int row = 0;
  for (const auto& h : kHeads) {
    Label1[h.i].move(120, 300 + row * 240, 2880, 225);
    Label1[h.i].setCaption(h.head);
    Label2[h.i].move(3000, 300 + row * 240, 2640, 225);
    ++row;
  }
  // Labels 4 and 10 have no row of their own, so their headings are hidden while their values are
  // placed to the right of rows 7 and 8.
  Label1[4].setVisible(false);
  Label1[10].setVisible(false);
  // Two values share a row with another: the markup percent beside Label2(18), the price
  // at the current rate beside Label2(13).
  Label2[18].setWidth(1200);
  Label2[13].setWidth(1200);
  Label2[4].move(4320, 300 + 7 * 240, 1200, 225);
  Label2[10].move(4320, 300 + 8 * 240, 1200, 225);
  for (int i : {8, 14, 15, 16}) {
    Label1[i].setVisible(false);
    Label2[i].setVisible(false);
  }
  Label3.move(6120, 4260, 1800, 255);
  Label3.setCaption("Сумма операции");
  labSumOper.move(7920, 4260, 1800, 255);
  labSumOper.setAlignment(ui::Align::Right);
  labSumOper.setCaption("0.00");
  Grid.move(120, 4680, 9600, 3000);
  cmdEnd.move(9960, 4680, 1920, 435);
  cmdEnd.setCaption("Закончить");
  // Stays disabled while Str is empty: AddStr enables it with the first line, deleteLine disables
  // it with the last, and pereocAll sets it by the number of lines it made.
  cmdEnd.setEnabled(false);
  cmdClose.move(9960, 5220, 1920, 435);
  cmdClose.setCaption("Отказаться");
  SSFrame1.move(120, 4200, 5880, 435);
  SSFrame1.setCaption("Поиск товаров в списке");
  SSFrame1.move(9960, 5760, 1920, 1920);
  txtFind.move(120, 240, 1680, 285);
  optFindNaz.move(120, 600, 1680, 255);
  optFindNaz.setCaption("по наименованию");
  optFindPart.move(120, 880, 1680, 255);
  optFindPart.setCaption("по коду партии");
  optFindKodTow.move(120, 1160, 1680, 255);
  optFindKodTow.setCaption("по коду товара");
  cmdFind.move(120, 1480, 1680, 315);
  cmdFind.setCaption("Искать");
  // The revaluation of all listed goods stands behind the list until its menu brings it forward.
  panPereocAll.move(120, 540, 5880, 3600);
  panPereocAll.setCaption("Переоценка всех товаров в списке");
  chkZel.move(120, 240, 5400, 255);
  chkZel.setCaption("Округлять до целых");
  // The percent box stands after the option's caption, its "%" after the box.
  optNac.move(120, 600, 3300, 255);
  optNac.setCaption("Изменить отпускные цены на (+/-)");
  txtProc.move(3480, 585, 720, 285);
  labProc.move(4260, 615, 300, 255);
  labProc.setCaption("%");
  labNac.move(360, 900, 5400, 480);
  labNac.setWordWrap(true);
  labNac.setCaption("(изменение % торговой наценки, т.е. изменение и цены продажи в у.е.)");
  optCurs.move(120, 1500, 5400, 255);
  optCurs.setCaption("Переоценить с учетом изменения курса у.е.");
  labCurs.move(360, 1800, 5400, 480);
  labCurs.setWordWrap(true);
  labCurs.setCaption("(без изменения % торговой наценки, т.е. цена продажи в у.е. остается прежней)");
  Command3D1.move(1200, 2700, 1560, 435);
  Command3D1.setCaption("Начать");
  Command3D2.move(3000, 2700, 1560, 435);
  Command3D2.setCaption("Отказаться");
  panPereocAll.zorder(1);
  lstTow.zorder(0);
  mnuPereoc.setVisible(false);  // revaluation only (set at load)
  mnuPereoc.Click = [this] { panPereocAll.zorder(0); };
  // The panel goes back behind the list whatever the run did, also when pereocAll returned early
  // because of a refused rate or percent.
  Command3D1.Click = [this] {
    if (optNac.value())
      PereocAllNacen();
    else
      PereocAllKurs();
    panPereocAll.zorder(1);
  };
  Command3D2.Click = [this] { panPereocAll.zorder(1); };
  txtProc.Change = [this] { txtProc.setText(core::FiltrNum(txtProc, 2)); };

  Load = [this] { formLoad(); };
  // The window shows no close box; a close the window manager sends all the same is
  // "Отказаться": its question when there are lines, then the leave.
  QueryUnload = [this](bool& refused, ui::CloseReason reason) {
    // Unloads requested by code, such as those in showPereocen and closeRefused, pass without a
    // question.
    if (reason != ui::CloseReason::ControlMenu) return;
    cancel();
    // cancel() hides the window when the user really leaves, so a window still shown means that
    // the user stayed or the reservations could not be given back, and the close is refused.
    refused = isShown();
  };
  // Starts a chain: the group refills the categories, selecting the first category runs
  // cboKat.Click, which refills the batches, and selecting the first batch runs showBatch(). Item
  // data 0 stands for all groups.
  cboGrup.Click = [this] {
    const int i = cboGrup.listIndex();
    TekGrup = i >= 0 ? static_cast<std::int16_t>(cboGrup.itemData(i)) : std::int16_t{0};
    ZagrKatGrup();
  };
  cboKat.Click = [this] {
    const int i = cboKat.listIndex();
    TekKat = i >= 0 ? static_cast<std::int16_t>(cboKat.itemData(i)) : std::int16_t{0};
    ZagrPartii();
  };
  lstTow.Click = [this] { showBatch(); };
  lstTow.DblClick = [this] { entry(); };
  lstTow.KeyPress = [this](int& key) {
    if (key == ui::Key::Enter) {
      // Clearing the key stops the list from handling Enter as well.
      key = 0;
      entry();
    }
  };
  Grid.Click = [this] {
    Grid.setHighlight(true);
    // Must be set before WybPartGrid(): selecting the list line there runs showBatch(), which sees
    // the flag, clears it and leaves the grid selection as the user clicked it.
    GridClick = 1;
    WybPartGrid();
  };
  Grid.DblClick = [this] { deleteLine(); };
  cmdEnd.Click = [this] { save(); };
  cmdClose.Click = [this] { cancel(); };
  cmdFind.Click = [this] { find(); };
  txtFind.KeyPress = [this](int& key) {
    if (key == ui::Key::Enter) {
      key = 0;
      find();
    }
  };
  txtFind.Change = [this] { incrementalFind(); };
  txtFind.GotFocus = [this] { txtFind.selectAll(); };
  KeyDown = [this](int& key, int shift) { formKeyDown(key, shift); };
  mnuSpis.Click = [this] { SpisRazZen(); };
}

// Used for every refusal during load: the message comes first, then the form unloads itself, and
// formLoad returns at once without filling the rest of the window.
void Pereocen::closeRefused(const std::string& text) {
  ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Warning, kOperTitle);
  unload();
}

// The order matters: parameters are checked before any file is read, the tables are read before
// the lists are filled, and the grid is set up before the first group is selected.
void Pereocen::formLoad() {
  const core::Globals& g = core::g();
  const PereocenParam& p = pereocenSlots();
  TekOper = p.TekOper;
  TekSkl = p.TekSkl;
  SklNazn = p.SklNazn;
  PostOtbor = p.PostOtbor;
  Str.clear();
  SumOper = Cy{};
  if (TekOper != 20 && TekOper != 21 && TekOper != 22) return closeRefused("Неизвестная операция на складе.");
  if (TekOper == 20) {
    // The act keeps "с N на M" in 10 characters, and the goods report reads both
    // warehouses back from it: a transfer that does not fit, or that has no real
    // target, is not begun.
    if (SklNazn < 1 || SklNazn > g.KolSklad || SklNazn == TekSkl)
      return closeRefused("Склад назначения " + std::to_string(SklNazn) +
                          " не подходит для перемещения со склада " + std::to_string(TekSkl) + ".");
    // The fixed part takes 6 characters, which leaves 4 digits for both numbers together: "с 10 на
    // 12" has exactly 10 and passes, "с 100 на 12" has 11 and is refused.
    const std::string txt = "с " + std::to_string(TekSkl) + " на " + std::to_string(SklNazn);
    if (base::charCount(txt) > 10)
      return closeRefused("Перемещение \"" + txt + "\" не умещается в акт (не более 10 знаков).");
  }
  core::forms::trySilently([&] { Label2[17].setCaption(rec::amountInPattern(g.TekKurs.Kurs, "0.00")); });

  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // A table that is there and cannot be read would show the warehouse wrong: the
  // window tells it and does not open.
  try {
    MasPost = loadAll<rec::Kontragent>(g.PathPost);
    MasPart = loadAll<rec::Partija>(core::skladFile());
    // Leaves elements 0 to 32767, so the batch numbers that lineWith() and pereocAll() cast to 16
    // bits for the act and the write-off record keep their value.
    if (MasPart.size() > 32768) MasPart.resize(32768);  // batch codes are 16-bit
    MasKat = loadAll<rec::TowKat>(g.PathKateg);
    MasTow = loadAll<rec::Towar>(g.PathTowar);
    MasGrup = loadAll<rec::TowGrup>(g.PathGrup);
  } catch (const fs::Unreadable& e) {
    // The pointer is restored before the message, since this path skips the normal reset below.
    ui::app().setMousePointer(ui::Pointer::Default);
    return closeRefused(e.message());
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  std::vector<ui::ListLike::Line> groups;
  for (std::size_t n = 1; n < MasGrup.size(); ++n)
    groups.push_back({base::fitWidth(MasGrup[n].Naz, 22), static_cast<std::int32_t>(n)});
  // The leading spaces sort this entry ahead of the names in the sorted combo box, so index 0,
  // selected at the end of the load, means no group filter.
  groups.push_back({"    Все группы", 0});
  cboGrup.addItems(std::move(groups));
  txtProc.setText("5");
  optNac.setValue(true);
  mnuPereoc.setVisible(TekOper == 21);
  optFindNaz.setValue(true);
  switch (TekOper) {
    case 20:
      setCaption("Перемещение товаров с " + std::to_string(TekSkl) + " (" + sklName(TekSkl) + ")" + " на " +
                 std::to_string(SklNazn) + " склад " + "(" + sklName(SklNazn) + ")");
      break;
    case 21: {
      setCaption("Переоценка товаров на складе № " + std::to_string(TekSkl) + " (" + sklName(TekSkl) + ")");
      std::string wal;
      if (g.FirmRekw.size() > 1) wal = base::fitWidth(g.FirmRekw[1].WalRub, 8);
      chkZel.setCaption(chkZel.caption() + " " + wal);
      break;
    }
    default:
      setCaption("Списание товаров со склада № " + std::to_string(TekSkl) + " (" + sklName(TekSkl) + ")");
      break;
  }
  setupGrid();
  // Comes last because this selection sets off the whole filling chain, which ends in showBatch()
  // and PokazStrGrid() and so needs the tables and the grid ready.
  cboGrup.setListIndex(0);
}

// Column 0 holds the batch number and is one twip wide, so the user does not see it, yet
// PokazStrGrid, WybPartGrid and deleteLine read it back to find the batch. The grid starts with
// the heading and one blank row; that blank row takes the first line.
void Pereocen::setupGrid() {
  Grid.setRows(2);
  Grid.setFixedRows(1);
  if (TekOper == 20) {
    Grid.setCols(3);
    Grid.setFixedCols(0);
    const char* heads[] = {"Код", "Наименование товара", "Кол-во"};
    const ui::Twips w[] = {1, 2300, 800};
    for (int c = 0; c < 3; ++c) {
      Grid.setCell(0, c, heads[c]);
      Grid.setColWidth(c, w[c]);
    }
    Grid.setColAlignment(2, ui::Align::Centre);
  } else {
    Grid.setCols(5);
    Grid.setFixedCols(0);
    const char* heads[] = {"Код", " Наименование товара", "Цена1", "Цена2", "Кол-во"};
    const ui::Twips w[] = {1, 2000, 1000, 1000, 600};
    for (int c = 0; c < 5; ++c) {
      Grid.setCell(0, c, heads[c]);
      Grid.setColWidth(c, w[c]);
    }
    for (int c = 2; c < 5; ++c) Grid.setColAlignment(c, ui::Align::Right);
  }
}

// Returns 0 for a goods code outside the table. Callers must treat 0 as no category, since element
// 0 of MasKat is unused.
std::int16_t Pereocen::katOf(std::int32_t tow) const {
  if (tow < 1 || static_cast<std::size_t>(tow) >= MasTow.size()) return 0;
  return MasTow[static_cast<std::size_t>(tow)].Kat;
}

std::string Pereocen::towNaz(std::int32_t tow) const {
  if (tow < 1 || static_cast<std::size_t>(tow) >= MasTow.size()) return {};
  return base::trim(MasTow[static_cast<std::size_t>(tow)].Naz);
}

std::string Pereocen::katNaz(std::int32_t tow) const {
  const std::int16_t k = katOf(tow);
  if (k < 1 || static_cast<std::size_t>(k) >= MasKat.size()) return {};
  return base::trim(MasKat[static_cast<std::size_t>(k)].Naz);
}

// The line is 46 characters of category and name, then the price and the remainder. find() and
// incrementalFind() cut the line at the same 46, so a change of this width has to be made in all
// three places, or searches would match digits of the price.
std::string Pereocen::listLine(const rec::Partija& p) const {
  std::string naz;
  if (p.Tow >= 1 && static_cast<std::size_t>(p.Tow) < MasTow.size())
    naz = base::fitWidth(MasTow[static_cast<std::size_t>(p.Tow)].Naz, 40);
  std::string line = base::fitWidth(katNaz(p.Tow) + " " + naz, 46);
  base::appendFigure(line, rec::amountInPattern(p.ZenOtp, "0.00"), 12);
  base::appendFigure(line, rec::amountInPattern(p.Ostatok, "0.###"), 10);
  return line;
}

// Selecting index 0 at the end runs cboKat.Click and thereby ZagrPartii(), so the batch list is
// rebuilt without being called here.
void Pereocen::ZagrKatGrup() {
  cboKat.clear();
  lstTow.clear();
  std::vector<ui::ListLike::Line> kats;
  for (std::size_t n = 1; n < MasKat.size(); ++n) {
    const rec::TowKat& k = MasKat[n];
    if (TekGrup != 0 && k.Grup != TekGrup) continue;
    // A category whose name begins with "*" is not offered for choice, but its batches still
    // appear under all categories, because ZagrPartii() does not look at the name.
    if (base::left(k.Naz, 1) == "*") continue;
    kats.push_back({base::fitWidth(k.Naz, 18), static_cast<std::int32_t>(n)});
  }
  kats.push_back({"    Все категории", 0});
  cboKat.addItems(std::move(kats));
  cboKat.setListIndex(0);
}

void Pereocen::ZagrPartii() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  lstTow.clear();
  std::vector<ui::ListLike::Line> lines;
  // Each rebuild collects the damaged batches anew; tellDamaged() reports them after the list is
  // filled.
  damaged_.clear();
  for (std::size_t n = 1; n < MasPart.size(); ++n) {
    // The warehouse is compared before listsBatch() is called, so a batch of another warehouse is
    // neither judged nor named in this window.
    const rec::Partija& p = MasPart[n];
    // A batch whose figures cannot be reckoned is left out and named, whatever the
    // filters.
    if (p.Skl != TekSkl || !core::listsBatch(p, static_cast<std::int64_t>(n), rate(), damaged_)) continue;
    if (PostOtbor != 0 && p.Post != PostOtbor) continue;
    const std::int16_t kat = katOf(p.Tow);
    // With a group chosen, a batch whose goods have no valid category is left out; with all groups
    // it stays in the list.
    if (TekGrup != 0) {
      if (kat < 1 || static_cast<std::size_t>(kat) >= MasKat.size() || MasKat[static_cast<std::size_t>(kat)].Grup != TekGrup)
        continue;
    }
    if (TekKat != 0 && kat != TekKat) continue;
    // The item data is the batch's record number, which is also its index in MasPart. The list is
    // sorted, so a line's position says nothing about the batch.
    lines.push_back({listLine(p), static_cast<std::int32_t>(n)});
  }
  lstTow.addItems(std::move(lines));
  ui::app().setMousePointer(ui::Pointer::Default);
  if (lstTow.listCount() > 0) lstTow.setListIndex(0);
  tellDamaged();
}

// Shows a message only when damaged_ has a notice to give. The effect text tells what happened to
// the batch and differs between a list rebuild and a row removed by refreshListRow().
void Pereocen::tellDamaged(const core::DamagedRecords::Effect& effect) {
  if (const std::optional<core::Notice> n = damaged_.news(core::skladFile(), effect, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// Sets TekPart, the batch that AddStr() works on, and then fills the panel from the copy in
// MasPart without reading the file. At the end it marks the batch's line in the grid, if there is
// one.
void Pereocen::showBatch() {
  const int i = lstTow.listIndex();
  if (i < 0) return;
  TekPart = lstTow.itemData(i);
  if (TekPart < 1 || TekPart > KolPart()) return;
  const rec::Partija& p = MasPart[static_cast<std::size_t>(TekPart)];
  const double rate = core::g().TekKurs.Kurs.toDouble();
  std::string grup;
  const std::int16_t k = katOf(p.Tow);
  if (k >= 1 && static_cast<std::size_t>(k) < MasKat.size()) {
    const std::int16_t gr = MasKat[static_cast<std::size_t>(k)].Grup;
    if (gr >= 1 && static_cast<std::size_t>(gr) < MasGrup.size()) grup = base::trim(MasGrup[static_cast<std::size_t>(gr)].Naz);
  }
  panInf.setCaption(grup + " Код товара " + std::to_string(p.Tow));
  std::string post;
  if (p.Post >= 1 && static_cast<std::size_t>(p.Post) < MasPost.size())
    post = base::trim(MasPost[static_cast<std::size_t>(p.Post)].NazKr);
  Label2[5].setCaption(post);
  Label2[1].setCaption(base::formatDate(p.DataPrix, "dd-mm-yyyy"));
  Label2[6].setCaption(p.DataOtp > 0 ? base::formatDate(p.DataOtp, "dd-mm-yyyy") : "");
  Label2[3].setCaption(core::forms::moneyText(p.KolPrix));
  Label2[7].setCaption(core::forms::moneyText(p.Ostatok));
  Label2[20].setCaption(core::forms::moneyText(p.Rezerv));
  const double zenPrix = p.ZenPrix.toDouble(), zenOtp = p.ZenOtp.toDouble(), kursPrix = p.KursPrix,
               wal = p.ZenOtpWal;
  // A quotient with a zero denominator leaves its label empty.
  auto q = [](double n, double d, const char* pattern) {
    return d != 0 && std::isfinite(n / d) ? base::format(n / d, pattern) : std::string{};
  };
  // The purchase price in conventional units is the base of both markups. Bought for 600 at rate
  // 60 gives 10; a selling price of 12 units shows 20.0 percent in label 18. If the selling price
  // is 720 and the rate now 75, label 10 shows 9.60 and label 4 shows -4.0, while label 9
  // recommends 12 * 75 = 900.00.
  const double prixWal = kursPrix != 0 ? zenPrix / kursPrix : 0;
  core::forms::showFigure(Label2[11], q(zenPrix, kursPrix, "#,##0.00"));
  Label2[18].setCaption(prixWal != 0 ? base::format(wal / prixWal * 100 - 100, "0.0") : "");
  Label2[13].setCaption(base::format(wal, "0.00"));
  Label2[4].setCaption(rate != 0 && prixWal != 0 ? base::format(zenOtp / rate / prixWal * 100 - 100, "0.0") : "");
  core::forms::showFigure(Label2[10], q(zenOtp, rate, "0.00"));
  Label2[2].setCaption(rec::amountInPattern(p.ZenPrix, "#,##0.00"));
  Label2[19].setCaption(zenPrix != 0 ? base::format(zenOtp / zenPrix * 100 - 100, "0.0") : "");
  Label2[12].setCaption(rec::amountInPattern(p.ZenOtp, "#,##0.00"));
  Label2[0].setCaption(base::format(kursPrix, "0.00"));
  Label2[9].setCaption(base::format(wal * rate, "#,##0.00"));
  // After a click in the grid the row is already the right one, so the flag is used up here and
  // the selection is left alone; otherwise the grid follows the list.
  if (GridClick == 1)
    GridClick = 0;
  else
    PokazStrGrid();
}

void Pereocen::PokazStrGrid() {
  for (int r = 1; r < Grid.rows(); ++r) {
    // A blank row reads as 0, so the test of TekPart against 0 keeps it from being taken for a
    // line.
    if (static_cast<std::int32_t>(base::val(Grid.cellView(r, 0))) == TekPart && TekPart != 0) {
      Grid.setHighlight(true);
      // The top row is capped at the grid's maximum, since a line near the end cannot be scrolled
      // to the top.
      Grid.setTopRow(std::min(r, Grid.maxTopRow()));
      Grid.setRow(r);
      Grid.setSelection(r, 1, r, Grid.cols() - 1);
      return;
    }
  }
  Grid.setHighlight(false);
}

// The counterpart of PokazStrGrid(): a grid row selects its batch in the list. The heading and a
// blank row give 0 and are ignored; a batch hidden by the current filters leaves the list
// selection as it was.
void Pereocen::WybPartGrid() {
  TekPart = static_cast<std::int32_t>(base::val(Grid.cellView(Grid.row(), 0)));
  if (TekPart == 0) return;
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (lstTow.itemData(i) == TekPart) {
      lstTow.setListIndex(i);
      return;
    }
}

// A batch number occurs once in the list, so that search runs from the top. The other two start
// after the selected line and wrap round, so that repeating the search steps through the matches;
// a search without a match ends in a beep.
void Pereocen::find() {
  const int n = lstTow.listCount();
  if (n == 0) {
    ui::app().beep();
    return;
  }
  const std::string text = txtFind.text();
  // The number stays a double, so a fractional entry equals no code and is not cut down to a wrong
  // one.
  const double num = base::val(text);
  auto matches = [&](int i) {
    if (optFindPart.value()) return lstTow.itemData(i) == num;
    if (optFindKodTow.value()) {
      const std::int32_t b = lstTow.itemData(i);
      return b >= 1 && b <= KolPart() && MasPart[static_cast<std::size_t>(b)].Tow == num;
    }
    // Compares without regard to case. An empty text is contained in every line, so a search by
    // name with an empty box moves to the next line.
    return base::lcase(base::left(lstTow.list(i), 46)).find(base::lcase(text)) != std::string::npos;
  };
  if (optFindPart.value()) {
    for (int i = 0; i < n; ++i)
      if (matches(i)) return lstTow.setListIndex(i);
  } else {
    // With 5 lines and index 3 selected the order is 4, 0, 1, 2, 3, so the current line is tried
    // last. With nothing selected the index is -1 and the search starts at 0.
    const int start = lstTow.listIndex() + 1;
    for (int k = 0; k < n; ++k) {
      const int i = (start + k) % n;
      if (matches(i)) return lstTow.setListIndex(i);
    }
  }
  ui::app().beep();
}

// Runs at each change of the search box and takes the first match from the top. No match leaves
// the selection alone and makes no sound, since the user may still be typing.
void Pereocen::incrementalFind() {
  const std::string t = base::trim(txtFind.text());
  if (t.empty()) return;
  const std::string pattern = "*" + t + "*";
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (base::like(base::left(lstTow.list(i), 46), pattern)) return lstTow.setListIndex(i);
}

// F2, F3 and F4 choose the kind of search and move to the search box; F5 searches and moves to the
// list, where Enter starts the entry. The key is cleared so that the focused control does not act
// on it too.
void Pereocen::formKeyDown(int& key, int) {
  switch (key) {
    case ui::Key::F2:
    case ui::Key::F3:
    case ui::Key::F4:
      (key == ui::Key::F2 ? optFindNaz : key == ui::Key::F3 ? optFindPart : optFindKodTow).setValue(true);
      key = 0;
      core::forms::tryFocus(txtFind);
      break;
    case ui::Key::F5:
      key = 0;
      find();
      core::forms::tryFocus(lstTow);
      break;
    default:
      break;
  }
}

// Reduces the list to neighbouring lines with the same goods but different prices, relying on the
// sorted order to bring such lines together. MasPart is untouched, so choosing a group or category
// brings the others back, but pereocAll() works through just the lines that are left.
void Pereocen::SpisRazZen() {
  auto towOf = [&](int i) {
    const std::int32_t b = lstTow.itemData(i);
    return b >= 1 && b <= KolPart() ? MasPart[static_cast<std::size_t>(b)].Tow : 0;
  };
  auto zenOf = [&](int i) {
    const std::int32_t b = lstTow.itemData(i);
    return b >= 1 && b <= KolPart() ? MasPart[static_cast<std::size_t>(b)].ZenOtp : Cy{};
  };
  // Going from the end keeps the indexes of lines still to be compared valid after a removal. With
  // A at 10, A at 10, A at 12 and B at 5, B goes, the pair of 12 and 10 stays, and the first line
  // goes as the last one without a partner.
  int i = lstTow.listCount() - 1;
  while (i >= 0) {
    if (i == 0) {
      lstTow.removeItem(0);
      break;
    }
    if (towOf(i) != towOf(i - 1) || zenOf(i) == zenOf(i - 1)) {
      lstTow.removeItem(i);
      i -= 1;
    } else {
      i -= 2;
    }
  }
}

// ---------------------------------------------------------------------------
// Lines

void Pereocen::showSum() { labSumOper.setCaption(rec::amountInPattern(SumOper, "#,##0.00")); }

// Line i of Str stands in grid row i + 1, below the heading. The row must exist already, so
// callers set the row count first. The number of cells follows the columns made in setupGrid():
// three for a transfer, five otherwise.
void Pereocen::showLine(int i) {
  const StrOper& s = Str[static_cast<std::size_t>(i)];
  const int r = i + 1;
  const std::string code = std::to_string(s.batch());
  const std::string kol = core::forms::moneyText(s.kol());
  if (TekOper == 20) {
    Grid.setCells(r, 0, {code, katNaz(s.akt.Tow) + " " + towNaz(s.akt.Tow), kol});
  } else if (TekOper == 21) {
    Grid.setCells(r, 0, {code, towNaz(s.akt.Tow), rec::amountInPattern(s.akt.ZenStar, "0.00"), rec::amountInPattern(s.akt.ZenNow, "0.00"), kol});
  } else {
    Grid.setCells(r, 0, {code, katNaz(s.spis.Tow) + " " + towNaz(s.spis.Tow), rec::amountInPattern(s.spis.ZenPrix, "0.00"),
                         rec::amountInPattern(s.spis.ZenOtp, "0.00"), kol});
  }
  Grid.setRowHeight(r, 450);
}

// Redraws from MasPart, so the caller must store the fresh batch there first. A batch that no
// longer qualifies or has moved to another warehouse loses its line; one that the filters hide has
// no line and nothing happens.
void Pereocen::refreshListRow(std::int32_t b) {
  for (int i = 0; i < lstTow.listCount(); ++i) {
    if (lstTow.itemData(i) != b) continue;
    const rec::Partija& p = MasPart[static_cast<std::size_t>(b)];
    if (core::listsBatch(p, b, rate(), damaged_) && p.Skl == TekSkl) {
      lstTow.setList(i, listLine(p));
    } else {
      lstTow.removeItem(i);
      tellDamaged(kNoLongerOffered);
    }
    return;
  }
}

// Read from the globals at each call and not kept from the load, so a reckoning uses the rate as
// it stands at that moment.
double Pereocen::rate() const { return core::g().TekKurs.Kurs.toDouble(); }

bool Pereocen::reckons(const rec::Partija& p) const { return core::batchReckons(p, rate()); }

std::optional<Pereocen::TakenLine> Pereocen::lineWith(std::int32_t b, const rec::Partija& w, Cy q, Cy newPrice) const {
  // Works on a copy and changes neither Str nor SumOper, so AddStr() can call it once as a trial
  // before reserving and again with the batch as reserved. A batch already in Str gets its
  // quantity added to that line; otherwise index equals KolStr() and the line is new. An empty
  // result means a figure out of range.
  TakenLine t;
  while (t.index < KolStr() && Str[static_cast<std::size_t>(t.index)].batch() != b) ++t.index;
  const bool had = t.index < KolStr();
  if (had) t.line = Str[static_cast<std::size_t>(t.index)];
  StrOper& s = t.line;
  try {
    Cy sum = SumOper;
    // The old amount of the line comes out of the total before the new one goes in. With a total
    // of 500 and a line growing from 300 to 500, the sum goes to 200 and then to 700.
    if (had) sum -= lineSum(s);
    // Counts what this window has reserved for the batch over all its entries; deleteLine() and
    // pereocAll() give back exactly this amount.
    s.reserved += q;
    if (TekOper == 22) {
      s.spis.NomDok = b;
      s.spis.Post = w.Post;
      s.spis.Tow = w.Tow;
      s.spis.ZenPrix = w.ZenPrix;
      s.spis.ZenOtp = w.ZenOtp;
      s.spis.ZenSkl = w.ZenOtp;
      s.spis.Kol += q;
      s.spis.Part = static_cast<std::int16_t>(b);
      s.spis.Stran = w.Stran;
      s.spis.TamDekl = w.TamDekl;
      // The write-off note sums the line at each of its prices.
      for (std::size_t k = 0; k < 4; ++k) (void)rec::round2(rec::mulCy(s.spis.Kol, s.spis.zen(k)));
    } else {
      const bool perem = TekOper == 20;
      s.akt.NomAkt = static_cast<std::int16_t>(b);
      s.akt.VidAkt = perem ? 3 : 2;
      s.akt.Post = w.Post;
      s.akt.Kol += q;
      s.akt.Skl = w.Skl;
      s.akt.Tow = w.Tow;
      if (perem) {
        s.akt.ZenStar = w.ZenPrix;
        s.akt.ZenNow = w.ZenOtp;
        s.akt.Skl2 = SklNazn;
      } else {
        s.akt.ZenStar = w.ZenOtp;
        // A second entry for the same batch puts the new price on the whole accumulated quantity,
        // not just on the part added.
        s.akt.ZenNow = newPrice;
        // The price in conventional units follows the entered price: 900 at rate 75 becomes 12.
        // AddStr() has already refused a rate of zero or less, so the division has a valid
        // divisor.
        s.akt.ZenNowWal = rec::divCy(newPrice, core::g().TekKurs.Kurs);
        s.akt.Skl2 = w.Skl;
      }
    }
    t.sum = sum + lineSum(s);
    // The revalued quantity at its new price must stay a batch the lists can reckon.
    if (TekOper == 21 && !revaluedReckons(w, s.akt.Kol, newPrice, s.akt.ZenNowWal)) return std::nullopt;
  } catch (const base::VbError& e) {
    // Error 6 is overflow and means that the figures do not fit; other errors are passed on to the
    // caller.
    if (e.number() != 6) throw;
    return std::nullopt;
  }
  return t;
}

// Builds the batch as it would look after the revaluation, with quantity q as its remainder, no
// reserve and the new prices, and puts it to the same test that reckons() uses. The batch passed
// in is not changed.
bool Pereocen::revaluedReckons(const rec::Partija& p, Cy q, Cy price, Cy priceWal) {
  rec::Partija after = p;
  after.Ostatok = q;
  after.Rezerv = Cy{};
  after.ZenOtp = price;
  after.ZenOtpWal = static_cast<float>(priceWal.toDouble());
  return core::batchReckons(after, core::g().TekKurs.Kurs.toDouble());
}

void Pereocen::tooLarge() {
  ui::app().beep();
  ui::msgBox(std::string(TekOper == 21 ? "Новая цена, сумма строки или сумма операции" : "Сумма строки или операции") +
                 " вышла бы за допустимые пределы. Строка не добавлена, товар не зарезервирован.",
             ui::Buttons::Ok, ui::Icon::Warning, kOperTitle);
}

// Shows the batch again only when AddStr() says that the batch may have changed; a cancelled entry
// leaves the panel as it is.
void Pereocen::entry() {
  if (AddStr()) showBatch();
}

// The line entry of the window's operation on TekPart. True when the list's batch is
// to be shown again.
bool Pereocen::AddStr() {
  // Nothing is stored until reserveBatch() succeeds, so the returns before it need no undoing.
  // After it the quantity is held in the file, and each path must either put it into Str or
  // release it.
  const core::Globals& g = core::g();
  const std::int32_t b = TekPart;
  if (b < 1 || b > KolPart()) return false;
  const bool perem = TekOper == 20, pereoc = TekOper == 21;
  const Cy rate = g.TekKurs.Kurs;
  // Both the recommended price and the price in conventional units need a positive rate, the
  // second as a divisor.
  if (pereoc && rate.ticks <= 0) {
    ui::msgBox("Курс условной единицы не больше нуля: переоценка невозможна. Установите курс.", ui::Buttons::Ok,
               ui::Icon::Warning, kOperTitle);
    return false;
  }
  // The goods and warehouse the list showed for this batch: the batch must still hold them.
  const std::int32_t listTow = MasPart[static_cast<std::size_t>(b)].Tow;
  const std::string skladPath = core::skladFile();
  // Opens the stock file anew for each look, so the figures are those on disk and not the copy
  // from the load. A record past the end and a failed read both come back empty.
  auto readBatch = [&]() -> std::optional<rec::Partija> {
    try {
      const fs::RecordFile<rec::Partija> f(fs::resolve(skladPath), fs::Count::Floor);
      if (b > f.count()) return std::nullopt;
      return f.read(b);
    } catch (const base::VbError&) {
      return std::nullopt;
    }
  };
  auto sameBatch = [&](const rec::Partija& p) { return p.Tow == listTow && p.Skl == TekSkl; };
  // Like changed() below, this redraws from MasPart[b], so the fresh batch must be stored there
  // before either is called.
  auto refused = [&] {
    refreshListRow(b);
    ui::msgBox(core::kOperedili, ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  };
  // Another workstation refilled the slot with other goods or moved the batch meanwhile:
  // told in the one wording, the list's row showing the batch as it is now.
  auto changed = [&] {
    refreshListRow(b);
    core::show(core::changedMeanwhileNotice(core::batchName(b)));
  };

  // 1. A first look without the lock.
  std::optional<rec::Partija> first = readBatch();
  if (!first) {
    ui::app().beep();
    return false;
  }
  if (!sameBatch(*first)) {
    MasPart[static_cast<std::size_t>(b)] = *first;
    changed();
    return false;
  }
  // listTow was taken before this copy is overwritten; it still tells which goods the user saw,
  // and reserveBatch() is given it to compare under the lock.
  MasPart[static_cast<std::size_t>(b)] = *first;
  const rec::Partija& p1 = *first;
  const std::string tow = towNaz(p1.Tow), kat = katNaz(p1.Tow);
  // A batch whose figures cannot be reckoned leaves the list and is named.
  if (!reckons(p1)) {
    ui::app().beep();
    refreshListRow(b);
    return false;
  }
  // The quantity is dereferenced without a test because reckons() has just passed for the same
  // batch.
  const Cy free1 = *core::freeQuantity(p1);

  // 2. The new price of a revaluation.
  Cy newPrice;
  if (pereoc) {
    const Cy wal = Cy::tryFromDouble(p1.ZenOtpWal).value_or(Cy{});
    // Example: 12.50 units at a rate of 75.20 recommend 940.00. A unit price that cannot be held
    // as money counts as 0, and the box then proposes 0.00.
    const Cy recommended = rec::OkrugCy(rec::mulCy(wal, rate), 2);
    const std::string reply = core::WwodText(
        kat + " " + tow,
        "Цена прихода: " + rec::amountInPattern(p1.ZenPrix, "#,##0.00") + "  Цена отпуска: " + rec::amountInPattern(p1.ZenOtp, "#,##0.00") +
            "\rЕсли цена не будет соответствовать рекомендуемой, то изменится и цена отпуска в у.е.\r"
            "Введите новую цену отпуска: ",
        rec::amountInPattern(recommended, "0.00"), 1, core::kAmountChars);
    // The reply ".." counts as giving up the entry, here and at the quantity, and ends it without
    // a sound.
    if (reply == "..") return false;
    const auto price = rec::tryCyFromText(reply);
    if (!price || price->ticks <= 0) return false;
    // An unchanged price would make a revaluation line with no effect, so it is refused with a
    // beep.
    if (*price == p1.ZenOtp) {
      ui::app().beep();
      return false;
    }
    newPrice = *price;
  }

  // 3-4. The quantity.
  std::string title, prompt, deflt = core::forms::moneyText(free1.ticks > 0 ? free1 : Cy{});
  if (perem) {
    title = kat + " " + tow;
    prompt = "Остаток на складе: " + core::forms::moneyText(p1.Ostatok) + "\rЗарезервировано: " + core::forms::moneyText(p1.Rezerv) +
             "\rВведите количество перемещаемого товара: ";
  } else if (pereoc) {
    title = tow;
    prompt = "Цена отпуска до переоценки:    " + rec::amountInPattern(p1.ZenOtp, "#,##0.00") +
             "\rЦена отпуска после переоценки: " + rec::amountInPattern(newPrice, "#,##0.00") + "\rЗарезервировано: " +
             core::forms::moneyText(p1.Rezerv) + "\rВведите количество переоцениваемого товара: ";
    deflt = rec::amountInPattern(free1.ticks > 0 ? free1 : Cy{}, "0.###");
    // The pattern can leave a bare decimal separator after a whole number, so "5." is offered as
    // "5".
    if (!deflt.empty() && (deflt.back() == ',' || deflt.back() == '.')) deflt.pop_back();
  } else {
    title = tow;
    prompt = "Цена прихода: " + rec::amountInPattern(p1.ZenPrix, "#,##0.00") + "\rЦена отпуска: " + rec::amountInPattern(p1.ZenOtp, "#,##0.00") +
             "\rЗарезервировано: " + core::forms::moneyText(p1.Rezerv) + "\rВведите количество списываемого товара: ";
  }
  const std::string reply = core::WwodText(title, prompt, deflt, 1, core::kAmountChars);
  if (reply == "..") return false;
  std::optional<Cy> qty = rec::tryCyFromText(reply);
  // A transfer must exceed kLeastQuantity, while a revaluation or write-off may equal it. Text
  // that is not a number is refused in the same way.
  if (!qty || (perem ? *qty <= core::kLeastQuantity : *qty < core::kLeastQuantity)) {
    ui::app().beep();
    return false;
  }
  Cy q = *qty;

  // 5. Transfer and write-off: cut to the free quantity before the lock.
  if (!pereoc && q > free1) {
    // Asked for 10 with 7 free, the user is offered 7. A free quantity of zero or less falls under
    // the minimum and ends the entry before the question.
    q = free1;
    if (q < core::kLeastQuantity) {
      ui::app().beep();
      return false;
    }
    if (ui::msgBox("Остаток на " + std::to_string(TekSkl) + " складе = " + core::forms::moneyText(q) + "\r" +
                       (perem ? "Переместить?" : "Списать?"),
                   ui::Buttons::OkCancel, ui::Icon::Question, tow) != ui::MsgResult::Ok)
      return false;
  }

  // The line and the operation sum are reckoned before anything is reserved: a figure
  // beyond the money range is refused here, not after the reservation. The reservation
  // takes no more than the remainder.
  if (!lineWith(b, p1, std::min(q, p1.Ostatok), newPrice)) {
    tooLarge();
    return false;
  }

  // 6-12. Under the lock: re-read, check, reserve, journal; the remainder question is
  // asked while the lock is held.
  const char* ask = perem ? "Отпустить под остаток?" : pereoc ? "Переоценить остаток?" : "Списать остаток?";
  // The expected goods and warehouse go along, so a slot changed since the first look is reported
  // as Changed and not reserved. The callback is handed the quantity still free and its answer
  // decides whether to take that instead; the amount really reserved comes back in r.quantity.
  const core::ReserveResult r = core::reserveBatch({b, listTow, TekSkl, std::nullopt}, q, [&](Cy free) {
    return ui::msgBox(ask, ui::Buttons::YesNo, ui::Icon::Question, "Осталось только " + core::forms::moneyText(free)) ==
           ui::MsgResult::Yes;
  });
  // Stored before the outcomes are told apart, because changed(), refused() and refreshListRow()
  // all draw the row from this copy.
  if (r.batch) MasPart[static_cast<std::size_t>(b)] = *r.batch;
  switch (r.what) {
    case core::Reserved::Done:
    case core::Reserved::Partial:
      break;
    case core::Reserved::Changed:
      changed();
      // Although no line was added, true makes entry() show the batch again with its new figures.
      return true;
    case core::Reserved::NothingFree:
      refused();
      return true;
    case core::Reserved::Failed:
      // Nothing was stored, so the copy goes back to the first look, whatever batch the failed
      // call returned.
      MasPart[static_cast<std::size_t>(b)] = *first;
      core::reportNotSaved(r.reason, kOperTitle);
      return false;
    case core::Reserved::Damaged:  // damaged since the first look: it leaves the list, named
      ui::app().beep();
      refreshListRow(b);
      return false;
    default:
      MasPart[static_cast<std::size_t>(b)] = r.batch ? *r.batch : *first;
      return false;
  }
  const rec::Partija& w = *r.batch;
  // From here on only the reserved quantity counts; after a partial reservation it is smaller than
  // the one entered.
  q = r.quantity;

  // 13-15. The line, reckoned again with the batch as reserved; should it no longer fit
  // (the batch changed since the first look), the reservation is given back.
  std::optional<TakenLine> t = lineWith(b, w, q, newPrice);
  if (!t) {
    // The quantity is already held in the file but belongs to no line, so without this release it
    // would stay reserved with nothing in Str to give it back.
    const core::ReserveResult back = core::releaseBatch(b, q);
    if (back.batch) MasPart[static_cast<std::size_t>(b)] = *back.batch;
    if (back.what == core::Reserved::Failed) core::reportNotSaved(back.reason, kOperTitle);
    tooLarge();
    refreshListRow(b);
    return true;
  }
  const int i = t->index;
  // An index equal to the count means a new line. KolStr() + 1 rows include the heading, so the
  // first line takes over the blank row and the row count stays 2.
  if (i == KolStr()) {
    Str.emplace_back();
    cmdEnd.setEnabled(true);
    Grid.setRows(KolStr() + 1);
  }
  // The line goes into Str before showLine(), which reads it from there. SumOper takes the total
  // that lineWith() has already checked for overflow.
  Str[static_cast<std::size_t>(i)] = std::move(t->line);
  showLine(i);
  SumOper = t->sum;
  showSum();
  return true;
}

// The grid gives the batch number and Str is searched for it. The heading, a blank row or a number
// without a line ends the call with nothing changed.
void Pereocen::deleteLine() {
  const std::int32_t b = static_cast<std::int32_t>(base::val(Grid.cellView(Grid.row(), 0)));
  if (b == 0 || Grid.row() == 0) return;
  int i = 0;
  while (i < KolStr() && Str[static_cast<std::size_t>(i)].batch() != b) ++i;
  if (i >= KolStr()) return;
  const StrOper& s = Str[static_cast<std::size_t>(i)];
  if (ui::msgBox(katNaz(s.tow()) + " " + towNaz(s.tow()) + "\rУдалить строку из списка?", ui::Buttons::YesNo,
                 ui::Icon::Question, "Удаление") != ui::MsgResult::Yes)
    return;
  // The batch and the journal row first; the line goes only once they are stored.
  const core::ReserveResult r = core::releaseBatch(b, s.reserved);
  if (r.what == core::Reserved::Failed) core::reportNotSaved(r.reason, "Удаление");
  // Without a successful release the line stays in Str, so its reserved quantity can still be
  // given back later.
  if (!r.ok()) return;
  if (r.batch && b <= KolPart()) MasPart[static_cast<std::size_t>(b)] = *r.batch;
  // Must come before the erase, because s refers to the element that is removed.
  SumOper -= lineSum(s);
  Str.erase(Str.begin() + i);
  if (KolStr() == 0) cmdEnd.setEnabled(false);
  // More than two rows means that at least two lines were shown, so one row can go. The last
  // line's row is blanked instead, which keeps the heading and one row as setupGrid() made them.
  if (Grid.rows() > 2) {
    Grid.removeRow(i + 1);
  } else {
    for (int c = 0; c < Grid.cols(); ++c) Grid.setCell(1, c, "");
  }
  showSum();
}

void Pereocen::cancel() {
  // An empty window asks nothing; it is left like any other, so that no journal stays.
  if (KolStr() > 0 &&
      ui::msgBox("Выйти без сохранения?", ui::Buttons::YesNo, ui::Icon::Question, kOperTitle) != ui::MsgResult::Yes)
    return;
  // Called for an empty Str too; r.done tells whether everything was given back, and the user sees
  // any notice before the window decides to stay or close.
  const ReleaseOutcome r = releaseAll(Str);
  if (r.notice) core::show(*r.notice);
  // A window whose lines could not be given back stays; an empty one holds nothing and
  // closes.
  if (!r.done && KolStr() > 0) return;
  for (const auto& [b, p] : r.written)
    if (static_cast<std::size_t>(b) < MasPart.size()) MasPart[static_cast<std::size_t>(b)] = p;
  // Hiding ends the modal call, after which showPereocen() unloads the form. QueryUnload also
  // reads the hidden state as consent to close.
  hide();
}

// The lines are copied, so Str keeps its content if the posting is refused and the user can go on
// working. The names go along by goods code, because the lines carry codes only.
OperDoc Pereocen::document() const {
  OperDoc d;
  d.oper = TekOper;
  d.skl = TekSkl;
  d.sklNazn = SklNazn;
  d.lines = Str;
  for (const StrOper& s : Str) d.names.emplace(s.tow(), base::trim(katNaz(s.tow()) + " " + towNaz(s.tow())));
  return d;
}

// Yes posts, No goes through cancel() with its own question and the release of the reservations,
// and Cancel returns to the window.
void Pereocen::save() {
  if (KolStr() == 0) {
    cancel();
    return;
  }
  const ui::MsgResult a = ui::msgBox(
      "         Записать результаты ?\rДа - выход с сохранением\rНет - выход без сохранения (отказ от "
      "операции)\rОтмена - продолжить операцию",
      ui::Buttons::YesNoCancel, ui::Icon::Question, kOperTitle);
  if (a == ui::MsgResult::Cancel) return;
  if (a == ui::MsgResult::No) {
    cancel();
    return;
  }
  // Taken only after the question is answered, so the lock is not held while that dialog waits. If
  // it cannot be taken, the window stays open with its lines.
  core::PostingLock lock;
  if (!lock.take()) return;
  OperOutcome r = PostOperation(lock, document());
  core::show(r.told);
  if (r.notice) core::show(*r.notice);
  // The result is told in either case, but without a posting the window stays and Str still holds
  // its lines and reservations.
  if (!r.posted) return;
  // The window closes after a posting, so its copy of the stock is not refreshed.
  Str = std::move(r.lines);
  TekNomDok = r.nomDok;
  SumOper = r.sum;
  hide();
}

// ---------------------------------------------------------------------------
// Revaluation of all listed goods

void Pereocen::PereocAllKurs() { pereocAll(true); }
// Changes the selling price and the price in conventional units by the same percent, whereas the
// run by rate keeps the unit price and reckons the selling price from it.
void Pereocen::PereocAllNacen() { pereocAll(false); }

// Replaces all present lines with one for each listed batch that passes the checks, covering its
// whole remainder. Unlike AddStr(), it reserves nothing for the new lines, so lines from an
// earlier run have nothing to give back.
void Pereocen::pereocAll(bool byRate) {
  const Cy rate = core::g().TekKurs.Kurs;
  const bool zel = chkZel.checked();
  // The percent with its two decimals, as the box's Tag holds it.
  Cy pct;
  if (byRate) {
    if (rate.ticks <= 0) {
      ui::msgBox("Курс условной единицы не больше нуля: переоценка невозможна. Установите курс.", ui::Buttons::Ok,
                 ui::Icon::Warning, kOperTitle);
      return;
    }
  } else {
    // An empty tag counts as 0 percent. The percent must be above -100, since -100 would bring
    // prices to zero and less would make them negative.
    const auto c = rec::tryCyFromText(txtProc.tag.empty() ? std::string("0") : txtProc.tag);
    if (!c || *c <= Cy::fromTicks(-100 * Cy::kScale)) {
      ui::msgBox("Процент уценки должен быть больше -100.", ui::Buttons::Ok, ui::Icon::Warning, kOperTitle);
      return;
    }
    pct = *c;
  }
  if (zel && ui::msgBox("Если стоимость товаров после переоценки окажется меньше рубля, то их цены будут приведены к "
                        "1 рублю! Начать операцию?",
                        ui::Buttons::OkCancel, ui::Icon::Question, "Внимание!") != ui::MsgResult::Ok)
    return;

  // The lines entered one by one reserved their quantities: those are given back, each
  // journalled as (batch, -q), in one hold before the new lines replace them.
  std::vector<core::WremRow> held;
  for (const StrOper& s : Str)
    if (s.reserved.ticks > 0) held.push_back({s.batch(), s.reserved});
  if (!held.empty()) {
    const core::ReleaseResult r = core::releaseBatches(held);
    if (r.what == core::Reserved::Failed) core::reportNotSaved(r.reason, kOperTitle);
    // Stops before Str is cleared: if the quantities were not given back, the lines that record
    // them must stay.
    if (r.what != core::Reserved::Done) return;
    // The new lines below are reckoned from MasPart, so the released batches have to be refreshed
    // there first.
    for (const auto& [b, p] : r.written)
      if (b <= KolPart()) MasPart[static_cast<std::size_t>(b)] = p;
  }

  ui::app().setMousePointer(ui::Pointer::Hourglass);
  SumOper = Cy{};
  Str.clear();
  Grid.setRows(2);
  for (int c = 0; c < Grid.cols(); ++c) Grid.setCell(1, c, "");
  int skipped = 0, beyond = 0;
  const Cy one = Cy::fromTicks(Cy::kScale), hundred = Cy::fromTicks(100 * Cy::kScale);
  // Goes through the lines of the list and not the whole stock, so the supplier, group and
  // category filters and SpisRazZen() decide what is revalued.
  for (int i = 0; i < lstTow.listCount(); ++i) {
    const std::int32_t b = lstTow.itemData(i);
    if (b < 1 || b > KolPart()) continue;
    const rec::Partija& p = MasPart[static_cast<std::size_t>(b)];
    const Cy wal = Cy::tryFromDouble(p.ZenOtpWal).value_or(Cy{});
    Cy price, priceWal, sum;
    StrOper s;
    // The total is built in the local sum, so a batch that overflows or fails a later check leaves
    // SumOper as it was, and the run goes on with the next batch.
    try {
      if (byRate) {
        // A batch without a price in conventional units would be priced at 0.
        if (wal.ticks <= 0) {
          ++skipped;
          continue;
        }
        // A rate of 75.50 and a unit price of 12.34 give 931.67, or 932 with whole rounding. A
        // batch that already has the two-decimal price gets no line and is not counted as skipped.
        const Cy q = rec::OkrugCy(rec::mulCy(rate, wal), 2);
        if (q == p.ZenOtp) continue;
        price = zel ? rec::OkrugCy(q, 0) : q;
        priceWal = wal;
      } else {
        // With 5 percent a price of 200.00 becomes 210.00 and a unit price of 12.00 becomes 12.60;
        // with -5 they become 190.00 and 11.40. Whole rounding touches the selling price only.
        price = rec::OkrugCy(p.ZenOtp + rec::divCy(rec::mulCy(p.ZenOtp, pct), hundred), zel ? 0 : 2);
        priceWal = wal + rec::OkrugCy(rec::divCy(rec::mulCy(pct, wal), hundred), 2);
      }
      // Raises a rounded price below one to exactly one, as the question before the run announced;
      // 0.40 would otherwise round to 0.
      if (zel && price < one) price = one;
      // The prices and the quantity must be in the line before lineSum() reckons it; the remaining
      // fields are filled once the batch has passed all checks.
      s.akt.ZenStar = p.ZenOtp;
      s.akt.ZenNow = price;
      s.akt.Kol = p.Ostatok;
      sum = SumOper + lineSum(s);
    } catch (const base::VbError&) {
      ++beyond;  // a price or sum outside the money range: the batch gets no line, told below
      continue;
    }
    // The remainder at its new price must stay a batch the lists can reckon.
    if (!revaluedReckons(p, p.Ostatok, price, priceWal)) {
      ++beyond;
      continue;
    }
    // Marks a line that takes the batch's entire remainder without a reservation, as opposed to
    // the lines AddStr() makes.
    s.whole = true;
    s.akt.NomAkt = static_cast<std::int16_t>(b);
    s.akt.VidAkt = 2;
    s.akt.Post = p.Post;
    s.akt.ZenNowWal = priceWal;
    s.akt.ZenStar = p.ZenOtp;
    s.akt.ZenNow = price;
    s.akt.Kol = p.Ostatok;
    s.akt.Skl = p.Skl;
    s.akt.Skl2 = p.Skl;
    s.akt.Tow = p.Tow;
    Str.push_back(s);
    Grid.setRows(KolStr() + 1);
    showLine(KolStr() - 1);
    // The total advances only here, together with the line that was added, so it matches Str after
    // each pass.
    SumOper = sum;
  }
  showSum();
  cmdEnd.setEnabled(KolStr() > 0);
  ui::app().setMousePointer(ui::Pointer::Default);
  // Selecting the first line brings the panel and the grid selection in step with the new lines.
  // The counts of batches left out are told after that, when the pointer is normal again.
  if (lstTow.listCount() > 0) lstTow.setListIndex(0);
  if (skipped > 0)
    ui::msgBox("Партий без цены в у.е. (не переоценены): " + std::to_string(skipped), ui::Buttons::Ok,
               ui::Icon::Info, kOperTitle);
  if (beyond > 0)
    ui::msgBox("Партий, у которых цена или сумма после переоценки вышла бы за допустимые пределы (не переоценены): " +
                   std::to_string(beyond),
               ui::Buttons::Ok, ui::Icon::Warning, kOperTitle);
}

}  // namespace warehouse

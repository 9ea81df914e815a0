/*
 * Lets the user pick a month and one of the current client's dispatch notes, enter what comes back
 * of each line, and hands the result to the posting. Control runs from formLoad to ZagrSpisNakl
 * (the month's notes), PokazSodNakl (preview of one note), cmdRun_Click and ZagrNakl (the working
 * list), then enterQty or mnuAll_Click, and ends in mnuEnd_Click. SodNakl, MasWozw and recNo_ run
 * in parallel, one element per line of the working list, and must change together. TekSha and
 * TekStr count from one, with zero for none, while the list controls and vectors count from zero.
 * The month shown can move on after a list is loaded, so files are opened by listMes_ and
 * listGod_.
 */
#include "dispatch/wozw_kli.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/damaged.h"
#include "core/files.h"
#include "core/notice.h"
#include "core/posting.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "dispatch/amounts.h"
#include "dispatch/wozw_kli_post.h"
#include "goods/towar.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace dispatch {

using rec::Cy;

namespace {


// Pads on the left to two digits: 3 gives "03", while 12 stays as it is.
std::string two(int v) {
  std::string t = std::to_string(v);
  if (t.size() < 2) t.insert(t.begin(), '0');
  return t;
}
std::string four(int v) {
  std::string t = std::to_string(v);
  while (t.size() < 4) t = "0" + t;
  return t;
}
// The window's amounts and quantities, one writer per pattern.
const rec::MoneyFormat kMoney("#,##0.00##");
// Has no thousands grouping, unlike kMoney; used for the sums in the note list and the prices in
// the quantity prompt.
const rec::MoneyFormat kSum4("0.00##");
const rec::MoneyFormat kKol("#,##0.###");

// A yearly table, element i = record i; told and left empty when it cannot be read.
template <class T>
void readTable(std::vector<T>& t, const std::string& path) {
  try {
    t = fs::readList<T>(fs::resolve(path), 1);
  } catch (const fs::Unreadable& e) {
    // One blank element is left at index 0, which no code uses, so nazTow finds every code out of
    // bounds and gives an empty name instead of reading past the end.
    t.assign(1, T{});
    core::forms::tellUnreadable(e);
  }
}

}  // namespace

// Only places the controls and wires the handlers; data is first read in formLoad, through Load.
WozwKli::WozwKli() : ui::Form("WozwKli") {
  setCaption("Возврат");
  setWindowState(ui::WindowState::Maximized);
  const ui::Font fixed{"Courier New Cyr", 9.75, false};
  List1.setFont(fixed);
  List1.move(0, 0, 11000, 7000);
  panWozwKli.move(0, 0, 11000, 7000);
  LabMes.move(240, 240, 400, 285);
  SpinMes.move(660, 240, 255, 285);
  Label1[0].move(960, 240, 800, 285);
  Label1[0].setCaption(" Месяц");
  LabGod.move(1900, 240, 600, 285);
  SpinGod.move(2520, 240, 255, 285);
  Label1[1].move(2820, 240, 800, 285);
  Label1[1].setCaption(" Год");
  cmdZagrNakl.move(3800, 180, 2400, 400);
  cmdZagrNakl.setCaption("Загрузить накладные");
  cboNakl.move(240, 780, 10400, 315);
  cboNakl.setFont({"Courier New Cyr", 9.75, true});
  Grid2.move(240, 1260, 10400, 4800);
  cmdRun.move(240, 6240, 1800, 435);
  cmdRun.setCaption("Начать");
  Command3D2.move(2200, 6240, 1800, 435);
  Command3D2.setCaption("Отказаться");
  Command3D2.setCancel(true);

  Load = [this] { formLoad(); };
  // The list fills the window; the panel for choosing the note lies over it, covering
  // it whole, so no part of the empty list shows beside the panel.
  Resize = [this] {
    core::forms::trySilently([&] {
      List1.move(0, 0, scaleWidth(), scaleHeight());
      // The panel never gets smaller than the 11000 by 7000 its controls were laid out for; a
      // smaller window cuts it off rather than squeezing it.
      panWozwKli.move(0, 0, std::max<ui::Twips>(scaleWidth(), 11000), std::max<ui::Twips>(scaleHeight(), 7000));
      // The note's list and its lines take the width of the window.
      const ui::Twips wide = std::max<ui::Twips>(panWozwKli.width() - 2 * cboNakl.left(), 10400);
      // The margin on the left is repeated on the right: a panel 12000 wide with the list at 240
      // gives 12000 - 480 = 11520.
      cboNakl.setWidth(wide);
      Grid2.setWidth(wide);
    });
  };
  SpinMes.SpinUp = [this] { spinMes(1); };
  SpinMes.SpinDown = [this] { spinMes(-1); };
  SpinGod.SpinUp = [this] { spinGod(1); };
  SpinGod.SpinDown = [this] { spinGod(-1); };
  cmdZagrNakl.Click = [this] {
    // The button stays off while the month shown is the one already asked for; spinMes and spinGod
    // turn it on again when they drop the list.
    cmdZagrNakl.setEnabled(false);
    ZagrSpisNakl();
  };
  cboNakl.Click = [this] { cboNakl_Click(); };
  cmdRun.Click = [this] { cmdRun_Click(); };
  Command3D2.Click = [this] { unload(); };
  // Kept one-based, so no selection (index -1) becomes 0, which enterQty turns away.
  List1.Click = [this] { TekStr = List1.listIndex() + 1; };
  List1.DblClick = [this] { enterQty(); };
  // 13 is the Enter key, which does the same as a double click.
  List1.KeyPress = [this](int& k) {
    if (k == 13) enterQty();
  };
  mnuHelp.Click = [this] { mnuHelp_Click(); };
  mnuAll.Click = [this] { mnuAll_Click(); };
  mnuEnd.Click = [this] { mnuEnd_Click(); };
  mnuCancel.Click = [this] { unload(); };
}

// Starts from the month of the working date, then reads the client's card and the two name tables
// and sets up the preview grid. Each part has its own guard, so a failure in one does not keep the
// others from running.
void WozwKli::formLoad() {
  const core::Globals& g = core::g();
  mes_ = base::month(g.WorkDate);
  god_ = base::year(g.WorkDate);
  LabMes.setCaption(two(mes_));
  LabGod.setCaption(four(god_));
  // A file that cannot be read is told: the window shows what it has.
  core::forms::trySilently([&] {
    KartKli = rec::Kontragent{};
    // A code of zero or below has no card to read and stands for production; the posting likewise
    // touches a client's card only for codes above zero.
    if (g.TekKli <= 0) {
      KartKli.NazKr = "Производство";
      KartKli.Adres = " ";
    } else if (auto k = parties::readKontr(parties::Party::Client, g.TekKli)) {
      KartKli = *k;
    }
    setCaption("Возврат от клиента " + base::trim(KartKli.NazKr));
  });
  readTable(MasKat, g.PathKateg);
  readTable(MasTow, g.PathTowar);
  core::forms::trySilently([&] {
    Grid2.setCols(10);
    Grid2.setRows(2);
    Grid2.setFixedRows(1);
    static const char* const kHead[10] = {"Код_партии",    "Код_товара",    "Наименование товара", "Кол-во",
                                          "Цена_Прихода",  "Сумма_Прихода", "Цена_Продажи",        "Сумма_Продажи",
                                          "Цена_склада",   "Возвращено"};
    // Each column at least as wide as its heading in the window's font.
    static const int kWidth[10] = {1050, 1050, 2400, 700, 1300, 1400, 1300, 1400, 1150, 1100};
    for (int c = 0; c < 10; ++c) {
      Grid2.setCell(0, c, kHead[c]);
      Grid2.setColWidth(c, kWidth[c]);
      // Columns 3 to 8 hold the quantity, prices and sums, so they line up on the right.
      if (c >= 3 && c <= 8) Grid2.setColAlignment(c, ui::Align::Right);
    }
    Grid2.widenFor(0);
  });
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Both lookups are bounds-checked because a note may carry a code the yearly tables lack, and
// because a table that could not be read holds only element 0.
std::string WozwKli::nazTow(std::int32_t tow) const {
  if (tow < 1 || static_cast<std::size_t>(tow) >= MasTow.size()) return {};
  const rec::Towar& t = MasTow[static_cast<std::size_t>(tow)];
  if (t.Kat < 1 || static_cast<std::size_t>(t.Kat) >= MasKat.size()) return {};
  return base::trim(MasKat[static_cast<std::size_t>(t.Kat)].Naz) + " " + t.Naz;
}

// The month and the year shown; any change drops the list loaded for the month before,
// so that a note is always taken from the month its list was loaded for.
void WozwKli::spinMes(int step) {
  const core::Globals& g = core::g();
  const int wm = base::month(g.WorkDate), wy = base::year(g.WorkDate);
  // Forward steps stop at the working month. With a working date in March 2005, February 2005
  // moves to March, March stays, and December 2004 rolls over to January 2005.
  if (step > 0) {
    if (god_ == wy && mes_ < wm) {
      ++mes_;
    } else if (god_ < wy) {
      if (++mes_ > 12) {
        mes_ = 1;
        ++god_;
      }
    }
  } else if (--mes_ < 1) {
    mes_ = 12;
    --god_;
  }
  // Reached also when a forward step was held at the working month, so the list is dropped and the
  // load button turned on in that case too.
  LabMes.setCaption(two(mes_));
  LabGod.setCaption(four(god_));
  cmdZagrNakl.setEnabled(true);
  clearList();
}

void WozwKli::spinGod(int step) {
  const int wy = base::year(core::g().WorkDate);
  god_ += step;
  // Cleared when the step is put back at either limit, the working year or 1997; the list loaded
  // so far then still matches the month shown and is kept.
  bool moved = true;
  if (god_ > wy) {
    god_ = wy;
    moved = false;
  } else if (god_ < 1997) {
    god_ = 1997;
    moved = false;
  }
  LabGod.setCaption(four(god_));
  if (moved) {
    cmdZagrNakl.setEnabled(true);
    clearList();
  }
}

void WozwKli::clearList() {
  cboNakl.clear();
  // The grid keeps its heading and one line; that line's cells survive the change of row count, so
  // they are blanked one by one.
  Grid2.setRows(2);
  for (int c = 0; c < Grid2.cols(); ++c) Grid2.setCell(1, c, "");
  MasShaMes.clear();
  MasSodMes.clear();
  TekSha = 0;
  // Zero marks that no list is loaded, and ZagrNakl refuses to take a note in that state.
  listMes_ = listGod_ = 0;
}

// Reads the month's headers, offers those of the current client, then reads all note lines of the
// month once, so that moving between notes in the preview needs no further file access.
void WozwKli::ZagrSpisNakl() {
  clearList();
  const std::string papka = core::monthFolderOf(mes_, god_);
  const std::string sha = core::rasx3File(papka);
  if (!fs::exists(sha)) {
    ui::msgBox(kNoOper, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  // Set only after the headers file is found, so a month without operations leaves the list month
  // at zero.
  listMes_ = mes_;
  listGod_ = god_;
  const std::int16_t kli = core::g().TekKli;
  try {
    MasShaMes = fs::readList<rec::NaklSha>(sha);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
    return;
  }
  std::vector<ui::ListLike::Line> rows;
  notesDamaged_.clear();
  for (const rec::NaklSha& h : MasShaMes) {
    // MasShaMes keeps the skipped headers as well; taking them out would shift the places that
    // TekSha points to.
    if (h.Kontr != kli || h.Vid == 2) continue;
    // A note whose sums cannot be reckoned is not offered: named, left out.
    if (!notesDamaged_.noteUnlessReckons(core::noteName(h), h)) continue;
    // Every kind text is eight characters wide, the blank one for other kinds included, so the
    // columns after it stay aligned in the fixed-width font.
    std::string vid = "        ";
    if (h.Vid == 4 || h.Vid == 1) vid = "Реализ. ";
    else if (h.Vid == 5) vid = "Наличн. ";
    else if (h.Vid == 6) vid = "Б/нал.  ";
    std::string row = base::fitWidth(h.NomDokTxt, 6) + "  " + base::formatDate(h.Data, "dd-mm") +
                      base::fitWidth(" Склад:" + std::to_string(h.Skl), 9) + " " + vid +
                      base::fitWidth(KartKli.NazKr, 31);
    base::appendFigure(row, kSum4(h.SumSeb), 12);
    base::appendFigure(row, kSum4(h.SumDok), 10);
    row += h.Neprow ? "   Н" : "    ";
    // The note's number travels as the item data; cboNakl_Click and ZagrNakl find the note by it,
    // not by its row, since the list leaves out some headers.
    rows.push_back({row, h.Nom});
  }
  try {
    MasSodMes = fs::readList<rec::NaklSod>(core::rasx5File(papka));
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);  // the notes are listed; their contents cannot be shown
  }
  cboNakl.addItems(std::move(rows));
  // Told after the list is filled, so one message covers all the notes left out.
  if (const auto n = notesDamaged_.news(sha, core::kLeftOutOfList, "Внимание!")) core::show(*n);
  if (cboNakl.listCount() > 0) cboNakl.setListIndex(cboNakl.listCount() - 1);
}

void WozwKli::cboNakl_Click() {
  const int i = cboNakl.listIndex();
  if (i < 0) return;
  // The note's number is used as its one-based place in MasShaMes: note 12 is looked up at element
  // 11. This relies on the headers file holding each note at the record of its own number.
  TekSha = static_cast<std::int16_t>(cboNakl.itemData(i));
  PokazSodNakl();
}

// Fills the preview in two passes: the first collects the note's lines and their sums, the second
// writes the rows, because the totals must be settled before the damaged lines can be told.
void WozwKli::PokazSodNakl() {
  Grid2.setRows(2);
  for (int c = 0; c < Grid2.cols(); ++c) Grid2.setCell(1, c, "");
  // Without a valid note the grid stays at its heading and one blank line.
  if (TekSha < 1 || static_cast<std::size_t>(TekSha) > MasShaMes.size()) return;
  const std::int32_t nom = MasShaMes[static_cast<std::size_t>(TekSha - 1)].Nom;
  // The note's lines with their sums at the purchase, client and warehouse prices. A line
  // whose figures cannot be reckoned (core::damageOf) is shown without any figure, left
  // out of the totals and named (its record of the lines file). A total the sound lines
  // would take out of the money range is not shown (core::kTotalBeyondRange).
  std::vector<std::size_t> at;  // the lines' indices in MasSodMes
  // Runs in step with at and reckoned, one element per line of the note; an empty element keeps a
  // damaged line's place so the indexes still agree.
  std::vector<std::optional<std::array<Cy, 3>>> sums;
  std::vector<bool> reckoned;  // of each line: whether its own figures can be shown
  linesDamaged_.clear();
  for (std::size_t k = 0; k < MasSodMes.size(); ++k) {
    const rec::NaklSod& d = MasSodMes[k];
    if (d.NomDok != nom) continue;
    at.push_back(k);
    reckoned.push_back(linesDamaged_.noteUnlessReckons(core::recordName(static_cast<std::int64_t>(k) + 1), d));
    if (reckoned.back())
      sums.push_back(std::array<Cy, 3>{sum2(d.ZenPrix, d.Kol), sum2(d.ZenOtp, d.Kol), sum2(d.ZenSkl, d.Kol)});
    else
      sums.push_back(std::nullopt);
  }
  const core::RangedSums<3> total = core::sumLeavingOut(sums);
  // The indexes count the note's own lines, so at turns them back into records of the file. Lines
  // that failed their own check were named in the first pass and are skipped here.
  for (const std::size_t i : total.leftOut)
    if (reckoned[i]) linesDamaged_.note(core::recordName(static_cast<std::int64_t>(at[i]) + 1));
  // Row 0 is the heading. A note of two lines fills rows 1 and 2, the total goes into row 3, and
  // the grid ends with four rows.
  int r = 1;
  for (std::size_t i = 0; i < at.size(); ++i) {
    const rec::NaklSod& d = MasSodMes[at[i]];
    Grid2.setRows(r + 1);
    const bool own = reckoned[i];
    // Both helpers blank a cell instead of showing a wrong figure; the batch code, goods code and
    // name are written in any case, so the user can still tell which line it is.
    const auto sum = [&](std::size_t c) { return sums[i] ? kMoney((*sums[i])[c]) : std::string(); };
    const auto fig = [&](const std::string& text) { return own ? text : std::string(); };
    const std::string cells[10] = {std::to_string(d.Part),
                                   std::to_string(d.Tow),
                                   nazTow(d.Tow),
                                   fig(kKol(d.Kol)),
                                   fig(kMoney(d.ZenPrix)),
                                   sum(0),
                                   fig(kMoney(d.ZenOtp)),
                                   sum(1),
                                   fig(kMoney(d.ZenSkl)),
                                   fig(rec::amountInPattern(d.KolWozw, ""))};
    for (int c = 0; c < 10; ++c) Grid2.setCell(r, c, cells[c]);
    Grid2.setRowHeight(r, 450);
    ++r;
  }
  Grid2.setRows(r + 1);
  for (int c = 0; c < 10; ++c) Grid2.setCell(r, c, "");
  Grid2.setCell(r, 2, "                      ИТОГО:");
  Grid2.setCell(r, 5, core::shownTotal(total.total(0), kMoney));
  Grid2.setCell(r, 7, core::shownTotal(total.total(1), kMoney));
  // The grid has no column for the sum at the warehouse price, so this total stands under the
  // price itself.
  Grid2.setCell(r, 8, core::shownTotal(total.total(2), kMoney));
  Grid2.setRowHeight(r, 450);
  if (const auto n = linesDamaged_.news(core::rasx5File(core::monthFolderOf(listMes_, listGod_)),
                                      core::kLeftOutOfTotal, "Внимание!"))
    core::show(*n);
}

void WozwKli::cmdRun_Click() {
  const int i = cboNakl.listIndex();
  if (i >= 0 && TekSha >= 1 && static_cast<std::size_t>(TekSha) <= MasShaMes.size()) {
    const std::int16_t vid = MasShaMes[static_cast<std::size_t>(TekSha - 1)].Vid;
    // Other kinds are stopped here, before the panel gives way; the posting has no account to
    // repay them from and would refuse them as well.
    if (vid != 4 && vid != 5 && vid != 6) {
      ui::msgBox("Возврат возможен только по накладным на реализацию, за наличный и безналичный расчет.",
                 ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      return;
    }
  }
  panWozwKli.zorder(1);
  panWozwKli.setVisible(false);
  ZagrNakl();
}

// Shows what can still come back, not what was dispatched: 10 dispatched and 3 returned earlier
// give 7. MasWozw must already be as long as SodNakl when this is called.
std::string WozwKli::listRow(int i) const {
  const rec::NaklSod& d = SodNakl[static_cast<std::size_t>(i)];
  std::string row = base::fitWidth(std::to_string(d.Tow), 6) + base::fitWidth(nazTow(d.Tow), 40);
  base::appendFigure(row, kKol(d.Kol - d.KolWozw), 10);
  base::appendFigure(row, kMoney(d.ZenOtp), 10);
  const Cy q = MasWozw[static_cast<std::size_t>(i)];
  if (q.ticks > 0) row += "  На возврат " + rec::amountInPattern(q, "");
  return row;
}

// Builds the working list from a fresh read of both files, so returns posted since the month's
// list was loaded are counted. mnuEnd_Click also calls it to start over, which drops every
// quantity entered.
void WozwKli::ZagrNakl() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  List1.clear();
  SodNakl.clear();
  MasWozw.clear();
  recNo_.clear();
  // Stays zero unless the search below accepts a header, and so tells whether a note was found.
  NomNakl = 0;
  // Stays zero for a kind other than 4, 5 or 6, for which wozwQuestion gives no text and
  // mnuEnd_Click does not post.
  VidNaklOtp = 0;
  TekStr = 0;
  const int i = cboNakl.listIndex();
  // The note is taken from the month its list was loaded for.
  if (i < 0 || listMes_ == 0) {
    ui::app().beep();
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  const std::int32_t nom = cboNakl.itemData(i);
  const std::string papka = core::monthFolderOf(listMes_, listGod_);
  const std::int16_t kli = core::g().TekKli;
  std::vector<rec::NaklSha> shas;
  std::vector<rec::NaklSod> all;
  try {
    shas = fs::readList<rec::NaklSha>(core::rasx3File(papka));
    all = fs::readList<rec::NaklSod>(core::rasx5File(papka));
  } catch (const fs::Unreadable& e) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e);
    return;
  }
  // A failure in the search, a note no longer there and a damaged one all end the same way: the
  // working list stays empty and the pointer is put back.
  if (!core::forms::tryOrBeep([&] {
        for (std::size_t k = 0; k < shas.size(); ++k) {
          const rec::NaklSha& h = shas[k];
          if (h.Nom != nom || h.Kontr != kli) continue;
          // A note damaged since the list was read is named and not taken.
          if (const std::optional<core::Damage> d = core::damageOf(h)) {
            core::show(core::Notice{core::damagedText(core::rasx3File(papka), core::noteName(h),
                                                      "Возврат по ней невозможен.", *d),
                                    ui::Icon::Warning, "Внимание!"});
            break;
          }
          NomNakl = h.Nom;
          SklNakl = h.Skl;
          std::string cap = "Возврат от клиента " + base::trim(KartKli.NazKr);
          if (h.Vid == 4) cap += " (Товар был отпущен на реализацию)";
          if (h.Vid == 5) cap += " (Товар был отпущен за нал. расчет)";
          if (h.Vid == 6) cap += " (Товар был отпущен по б/нал. расчету)";
          if (h.Vid >= 4 && h.Vid <= 6) VidNaklOtp = h.Vid;
          setCaption(cap);
          // The posting needs the header of the note that was loaded.
          if (k < MasShaMes.size() && MasShaMes[k].Nom == h.Nom) TekSha = static_cast<std::int16_t>(k + 1);
          break;
        }
      }) ||
      NomNakl == 0) {
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  // A line whose figures cannot be reckoned cannot be returned: it is left out, named.
  linesDamaged_.clear();
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].NomDok != NomNakl) continue;
    if (!linesDamaged_.noteUnlessReckons(core::recordName(static_cast<std::int64_t>(k) + 1), all[k])) continue;
    SodNakl.push_back(all[k]);
    // The posting rereads and rewrites lines by this number, counted from one over the whole file:
    // lines at elements 4 and 6 give records 5 and 7.
    recNo_.push_back(static_cast<std::int64_t>(k) + 1);
  }
  // Must come before the rows are built, as listRow reads the chosen quantity of its line.
  MasWozw.assign(SodNakl.size(), Cy{});
  for (int r = 0; r < KolStr(); ++r) {
    const int at = List1.addItem(listRow(r));
    List1.setItemData(at, static_cast<std::int32_t>(recNo_[static_cast<std::size_t>(r)]));
  }
  if (List1.listCount() > 0) List1.setListIndex(0);
  ui::app().setMousePointer(ui::Pointer::Default);
  if (const auto n = linesDamaged_.news(core::rasx5File(papka), core::kLeftOutOfList, "Внимание!")) core::show(*n);
}

// Asks for the quantity of the selected line. The answer replaces an earlier one rather than
// adding to it, and is kept only in MasWozw until the posting.
void WozwKli::enterQty() {
  if (TekStr < 1 || TekStr > KolStr()) return;
  const rec::NaklSod& d = SodNakl[static_cast<std::size_t>(TekStr - 1)];
  const Cy r = d.Kol - d.KolWozw;
  // Everything on this line has already come back, so there is nothing to ask.
  if (r.ticks <= 0) {
    ui::app().beep();
    return;
  }
  const std::string prompt = "Цена прихода:    " + kSum4(d.ZenPrix) + "\r" +
                             "Цена на складе: " + kSum4(d.ZenSkl) + "\r" +
                             "Цена отпуска:    " + kSum4(d.ZenOtp) + "\r" +
                             "Введите количество возвращаемого товара: ";
  // Titled as the window it is asked in (an empty title would show the program's file
  // name in its place).
  const std::string reply = core::WwodText(caption(), prompt, "", 1, 0);
  // This reply leaves the line's earlier quantity in place.
  if (reply == "..") return;
  // Text that is not an amount counts as zero and meets the same lower limit; a reply below the
  // limit is passed over without a message and changes nothing.
  const Cy q = rec::tryCyFromText(reply).value_or(Cy{});
  if (q < core::kLeastQuantity) return;
  // With 10 dispatched and 3 returned before, 7 is accepted and 8 is refused.
  if (q > r) {
    ui::msgBox("Можно вернуть только " + rec::amountInPattern(r, ""), ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return;
  }
  MasWozw[static_cast<std::size_t>(TekStr - 1)] = q;
  List1.setList(TekStr - 1, listRow(TekStr - 1));
}

// Overwrites any quantities entered by hand with the whole remainder of each line and goes
// straight on to the closing steps.
void WozwKli::mnuAll_Click() {
  for (int i = 0; i < KolStr(); ++i) {
    const rec::NaklSod& d = SodNakl[static_cast<std::size_t>(i)];
    const Cy r = d.Kol - d.KolWozw;
    // A line already returned in full gets zero, which the sums and the posting skip.
    MasWozw[static_cast<std::size_t>(i)] = r.ticks > 0 ? r : Cy{};
  }
  mnuEnd_Click();
}

// Closes the return in a fixed order: totals, check of the client's card, question, lock, posting.
// Whatever can be refused early is refused before the user is asked to confirm an amount.
void WozwKli::mnuEnd_Click() {
  bool any = false;
  for (const Cy& q : MasWozw) any = any || q.ticks > 0;
  if (!any) {
    unload();
    return;
  }
  // The posting works from this copy of the window's data. Lines, record numbers and quantities
  // must be of equal length, or its checks throw.
  WozwNakl n;
  n.kli = core::g().TekKli;
  n.nazKr = KartKli.NazKr;
  n.papkaMes = core::monthFolderOf(listMes_, listGod_);
  if (TekSha >= 1 && static_cast<std::size_t>(TekSha) <= MasShaMes.size())
    n.sha = MasShaMes[static_cast<std::size_t>(TekSha - 1)];
  // The kind comes from the note as loaded by ZagrNakl, not from the header in the month's list,
  // so the account repaid from and the question follow the same value.
  n.sha.Vid = VidNaklOtp;
  n.sod = SodNakl;
  n.recNo = recNo_;
  n.wozw = MasWozw;
  std::array<Cy, 4> sum;
  try {
    sum = sumWozw(n);
  } catch (const core::DamagedRecord& e) {
    // Totals beyond the money range: told as the posting refuses them, the quantities kept.
    core::show(core::Notice{e.text() + core::kNotPosted, ui::Icon::Warning, "Внимание!"});
    return;
  } catch (const base::VbError& e) {
    // No amount to ask about: told as the posting tells a failure, the quantities kept.
    core::show(wozwNotSaved(e.what()));
    return;
  }
  // A client's card that cannot take the return is told before the question: the
  // window stays with its quantities.
  if (const std::optional<core::Notice> refused = wozwCardRefusal(n, sum[2])) {
    core::show(*refused);
    return;
  }
  const auto& firm = core::g().FirmRekw;
  const std::string walRub = firm.size() > 1 ? firm[1].WalRub : std::string();
  const std::string question = wozwQuestion(VidNaklOtp, sum[2], walRub);
  // Declining reloads the note, so the quantities entered are lost and the lines show their
  // current remainders.
  if (question.empty() ||
      ui::msgBox(question, ui::Buttons::OkCancel, ui::Icon::Question, "Внимание!") != ui::MsgResult::Ok) {
    ZagrNakl();
    return;
  }
  // Taken only after the answer, so an open question holds up no other posting. Stored lines may
  // change in the meantime, which is why ZapWozw reads them again before it writes.
  core::PostingLock lock;
  if (!lock.take()) {
    ZagrNakl();
    return;
  }
  WozwProvod out;
  const WozwOutcome res = ZapWozw(lock, n, out);
  // A refusal or a failure writes nothing: the window stays with its quantities.
  if (res.notice) core::show(*res.notice);
  // Closing only on success also keeps a posted return from being sent a second time from the same
  // window.
  if (res.what == WozwResult::Posted) unload();
}

void WozwKli::mnuHelp_Click() {
  ui::msgBox(
      "   Количество товаров указывается за минусом уже возвращенных на склад (если были возвраты по данной "
      "накладной).\r- Для возврата определенного товара сделайте двойной щелчок на нужной строке.\r- Для возврата "
      "всех товаров по накладной используйте пункт меню 'Вернуть весь товар'.",
      ui::Buttons::Ok, ui::Icon::Info, "Дополнительная информация");
}

void runWozwKli() { ui::form<WozwKli>().showModal(); }

}  // namespace dispatch

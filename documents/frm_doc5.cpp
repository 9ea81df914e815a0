/*
 * Runs the window of the waybill journal: a drop-down list of the period's notes, their totals,
 * and a grid with the lines of the current note. Opening reads the options, then the reference
 * books, then the notes and lines; BuildDocList fills the list and selects a row. That selection
 * drives chooseNote, which sets the discount and the print entries and hands over to ShowDocLines
 * for the grid, the price tags and the menu state. Currency, filter and totals share TekWal,
 * totals and marked_, so these must be set before list lines are drawn. The window is opened
 * modally through the registration at the end, which lends it the hub's parameters.
 */
#include "documents/frm_doc5.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "documents/goods_search.h"
#include "documents/markup_note.h"
#include "documents/numbering.h"
#include "documents/print_menu.h"
#include "documents/sert_list.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/error.h"
#include "platform/ui/keyboard.h"
#include "pricetags/frm_zen.h"

namespace documents {

namespace {

using core::forms::trySilently;

// The report parameters of the hub the journal was opened from (set by the opener for
// the time of the call).
const core::ParamProsm* gHub = nullptr;

// The two leading blanks sort this entry ahead of group names that begin with a letter in the
// sorted cboFind, so choosing index 0 there starts with all goods. Its item data is 0 instead of a
// group code.
const char* const kVseTowary = "  Все товары";

// What the journal did without its damaged notes.
constexpr core::DamagedRecords::Effect kDamagedNote{
    "Она отмечена в списке словом «повреждена» и не вошла в итоги: итоги неполные.",
    "Они отмечены в списке словом «повреждена» и не вошли в итоги: итоги неполные."};
// What the journal did with a note whose lines cannot be reckoned.
constexpr core::DamagedRecords::Effect kDamagedLines{"Ее строки не показаны.", "Их строки не показаны."};
// What the note view did with the lines it left out of the note's totals.
constexpr core::DamagedRecords::Effect kDamagedLinesLeftOut{
    "Она показана, но не вошла в итоги накладной: итоги неполные.",
    "Они показаны, но не вошли в итоги накладной: итоги неполные."};

// Each call makes a new accessor, so readOptions and writeOptions share nothing but the records
// themselves.
fs::RecordFile<rec::MemFlag> memFile() { return fs::RecordFile<rec::MemFlag>(core::memFile()); }

}  // namespace

// Builds the controls and wires the handlers but reads no journal data: that waits for Load. The
// sets offered and built are filled before applyPrintMenu, which needs an entry in both to enable
// it.
FrmDoc5::FrmDoc5() : ui::Form("frmDoc5") {
  setCaption("Накладные");
  core::forms::applyDialogFont(*this);
  setSize(12000, 8000);
  layout();

  // Only the maximizing may fail unnoticed; openJournal stands outside trySilently, so an error it
  // throws is not swallowed here.
  Load = [this] {
    trySilently([&] { setWindowState(ui::WindowState::Maximized); });
    openJournal();
  };
  Unload = [this](bool&) { writeOptions(); };
  // A minimized window has no useful size, so the grid keeps its last one. The 1100 leaves room
  // for the controls above the grid, whose top is at 1080; a height of 8000 gives 6900, and a
  // height of 900 gives 0 where the subtraction alone would be negative.
  Resize = [this] {
    if (windowState() == ui::WindowState::Minimized) return;
    trySilently([&] {
      Grid2.setWidth(scaleWidth());
      Grid2.setHeight(std::max(0, scaleHeight() - 1100));
    });
  };

  // A note's line is made from the note whenever it is shown, searched or copied.
  Combo1.setLineText([this](std::int32_t n) { return noteLine(n); });
  // BuildDocList and FilterDocs choose a row with setListIndex and do not call chooseNote
  // themselves; they count on this handler to make the row the current note.
  Combo1.Click = [this] { chooseNote(); };
  Grid2.DblClick = [] {
    if (core::g().UserKlass == 1) ui::app().beep();
  };
  // The template list belongs to the external editor, so it is hidden while the internal one
  // (option 0) is chosen.
  for (int i = 0; i < 2; ++i)
    optRed[i].Click = [this] { trySilently([&] { cboShabl.setVisible(!optRed[0].value()); }); };

  // TekWal has to change before the rebuild, because both the totals and the text of each list
  // line are reckoned in it.
  mnuRubl.Click = [this] {
    mnuRubl.setChecked(true);
    mnuDol.setChecked(false);
    TekWal = 1;
    BuildDocList();
  };
  mnuDol.Click = [this] {
    mnuDol.setChecked(true);
    mnuRubl.setChecked(false);
    TekWal = 2;
    BuildDocList();
  };
  mnuNaklNoTow.Click = [this] { FilterDocs(false); };
  mnuNaklYesTow.Click = [this] { FilterDocs(true); };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  // The certificates of the current note's goods (the list reads its files afresh).
  mnuSert.Click = [this] {
    if (TekNakl < 1 || TekNakl > KolNakl) return;
    PrintSertList(*this, VidJurn, MasStrNakl, sertTitle(MasNakl[static_cast<std::size_t>(TekNakl)]));
  };
  // An entry counts as built once it has a command; offered alone would leave it disabled in
  // applyPrintMenu.
  built.insert(&mnuSert);
  // The note's price tags in the tag-list window; afterwards the note is shown again,
  // which fills the list afresh.
  mnuZen.Click = [this] {
    if (TekNakl < 1 || TekNakl > KolNakl) return;
    pricetags::showFrmZen();
    ShowDocLines();
  };
  built.insert(&mnuZen);

  // Every print entry is offered at first, apart from the return to the supplier; the
  // commands of the entries come with the print menu.
  for (ui::Menu* m : {&mnuPrintDoc, &mnuNastrPrint, &mnuPrintScet, &mnuTowChek, &mnuZen, &mnuSert, &mnuPrintNakl,
                      &mnuPrintNaklKl, &mnuPrintTowNakl, &mnuPrintWozwr, &mnuPrintAkt, &mnuPrintScetZak})
    offered.insert(m);
  // Stays hidden until chooseNote meets a return (Vid 2) in the journal with VidJurn 1.
  mnuPrintWozwr.setVisible(false);
  wirePrintMenu(*this);
  attachNumbering(*this);
  attachGoodsSearch(*this);
  attachMarkupNote(*this);
  applyPrintMenu();
}

// Places the controls once with fixed coordinates; afterwards only Grid2 follows the window size,
// through Resize. The panels for printing, searching and results lie over the grid and start
// hidden.
void FrmDoc5::layout() {
  Combo1.setStyle(ui::ComboBox::Style::DropDownList);
  Combo1.setFontName("Courier New Cyr");
  Combo1.setFontSize(9.75);
  Combo1.setFontBold(true);
  Combo1.move(60, 60, 11000, 360);
  Label5.move(60, 480, 900, 225);
  Label5.setCaption("Кол-во");
  LabKolNakl.move(60, 705, 900, 285);
  // Left to right: Label6(0) over labSum(0) (purchase), Label6(2) over labSum(1) (markup),
  // Label6(1) over labSum(2) (sale).
  const int capOf[] = {0, 2, 1};
  const char* caps[] = {"По цене прихода", "По цене продажи", " Торговая наценка"};
  // The slot gives the position and the sum label, capOf the caption label. Slot 1, for example,
  // lands at x = 1080 + 1800 = 2880 and puts Label6[2], the markup caption, over labSum[1].
  for (int slot = 0; slot < 3; ++slot) {
    const int x = 1080 + slot * 1800;
    Label6[capOf[slot]].move(x, 480, 1740, 225);
    Label6[capOf[slot]].setCaption(caps[capOf[slot]]);
    labSum[slot].move(x, 705, 1740, 285);
    labSum[slot].setAlignment(ui::Align::Right);
  }
  labNepoln.move(6420, 735, 1380, 285);
  labNepoln.setForeColor(ui::Colors::Red);
  labNepoln.setVisible(false);
  Label6[3].setVisible(false);
  Label6[4].move(8040, 735, 3400, 225);
  Label6[4].setCaption("Печать накладных с учетом возвратов");
  chkWozwrat.move(7800, 735, 220, 225);
  cmdNomF.move(6600, 450, 1900, 285);
  cmdNomF.setCaption("№ счет-фактуры >");
  labNomF.move(8550, 450, 900, 285);
  chkNeprow.move(9600, 450, 1560, 285);
  chkNeprow.setCaption("Непроводная");
  Grid2.move(0, 1080, 12000, 6800);

  panFaktur.move(4320, 2760, 3315, 2535);
  panFaktur.setCaption("Печать счет-фактуры");
  optRed[0].move(420, 540, 2475, 195);
  optRed[0].setCaption("Внутренний редактор");
  optRed[1].move(420, 840, 2655, 195);
  optRed[1].setCaption("Внешний редактор (Word)");
  cboShabl.setStyle(ui::ComboBox::Style::DropDownList);
  cboShabl.move(780, 1140, 1860, 315);
  chkNDS.move(960, 1560, 1335, 195);
  chkNDS.setCaption("Без НДС");
  cmdPrintF.move(240, 1980, 1335, 375);
  cmdPrintF.setCaption("Печатать");
  cmdCancelPrintF.move(1620, 1980, 1335, 375);
  cmdCancelPrintF.setCaption("Отказаться");
  panFaktur.setVisible(false);

  panTowNakl.move(4320, 2760, 3255, 1575);
  panTowNakl.setCaption("Товарная накладная");
  chkNDSTowNakl.move(1140, 540, 1155, 195);
  chkNDSTowNakl.setCaption("Без НДС");
  cmdPrintTowNakl.move(300, 1080, 1275, 315);
  cmdPrintTowNakl.setCaption("Печатать");
  cmdCancelPrintTowNakl.move(1680, 1080, 1215, 315);
  cmdCancelPrintTowNakl.setCaption("Отказаться");
  panTowNakl.setVisible(false);

  panFind.move(2000, 2000, 7000, 3500);
  panFind.setCaption("Отбор товаров");
  for (int i = 0; i < 7; ++i) optFitr[i].move(120, 300 + i * 300, 3000, 255);
  optFitr[0].setCaption("По товарной группе");
  cboFind.move(3300, 300, 3500, 315);
  cboFind.setSorted(true);
  txtFind.move(3300, 700, 3500, 315);
  cmdFind.move(3300, 1100, 1700, 360);
  cmdFind.setCaption("Поиск в списке");
  chkSum.move(120, 2500, 4000, 255);
  chkSum.setCaption("Суммировать одинаковый товар");
  cmdFitr.move(3300, 2900, 1700, 400);
  cmdFitr.setCaption("Начать");
  cmdNoFiltr.move(5100, 2900, 1700, 400);
  cmdNoFiltr.setCaption("Отказаться");
  panFind.setVisible(false);

  // Takes the same rectangle as Grid2 at its design size, so the search result covers the note's
  // lines while it is shown.
  Panel3D2.move(0, 1080, 12000, 6800);
  Grid1.move(0, 0, 12000, 6200);
  cmdPrintOtbor.move(120, 6300, 1500, 400);
  cmdPrintOtbor.setCaption("Печать");
  cmdHidePanRez.move(1800, 6300, 1500, 400);
  cmdHidePanRez.setCaption("Закрыть");
  Panel3D2.setVisible(false);

  mnuRubl.setChecked(true);
}

// Only records the choice. The menu changes at the next applyPrintMenu, which ShowDocLines runs
// after chooseNote or BuildDocList.
void FrmDoc5::setOffered(ui::Menu& m, bool on) {
  if (on)
    offered.insert(&m);
  else
    offered.erase(&m);
}

// An entry is enabled when it is offered for this kind of note, has a command and a note is
// current. Each entry is set on its own, so a failure with one does not stop the others.
void FrmDoc5::applyPrintMenu() {
  for (ui::Menu* m : {&mnuPrintDoc, &mnuNastrPrint, &mnuPrintScet, &mnuTowChek, &mnuZen, &mnuSert, &mnuPrintNakl,
                      &mnuPrintNaklKl, &mnuPrintTowNakl, &mnuPrintWozwr, &mnuPrintAkt, &mnuPrintScetZak})
    trySilently([&] {
      // The settings of the waybill need no note.
      m->setEnabled(offered.count(m) && built.count(m) && (TekNakl > 0 || m == &mnuNastrPrint));
    });
}

// Starts from zeros and overwrites them record by record, so absent storage or a read error midway
// leaves the remaining options at zero: external editor chosen, check boxes clear.
void FrmDoc5::readOptions() {
  std::int16_t v[14] = {};
  try {
    const auto f = memFile();
    if (f.exists())
      for (int n : {5, 6, 7, 13}) v[n] = f.read(n).Znach.v;
  } catch (const base::VbError&) {
  }
  // The stored flag is -1 for true and 0 for false. Another value selects neither button and
  // leaves the present choice alone.
  trySilently([&] {
    if (v[5] == -1)
      optRed[0].setValue(true);
    else if (v[5] == 0)
      optRed[1].setValue(true);
  });
  trySilently([&] { cboShabl.setVisible(!optRed[0].value()); });
  trySilently([&] { chkNDS.setValue(v[6] != 0 ? 1 : 0); });
  trySilently([&] { chkNDSTowNakl.setValue(v[13] != 0 ? 1 : 0); });
  trySilently([&] { chkWozwrat.setValue(v[7] != 0 ? 1 : 0); });
}

// Without the loaded_ check, unloading a window that never opened its journal would replace the
// saved options with the controls' initial state. The four writes share one trySilently, so the
// first failure skips the rest.
void FrmDoc5::writeOptions() {
  if (!loaded_) return;
  trySilently([&] {
    const auto f = memFile();
    const auto put = [&](int n, bool on) {
      rec::MemFlag m;
      m.Znach = rec::Bool16(on);
      f.write(n, m);
    };
    put(rec::NomMem::optRed, optRed[0].value());
    put(rec::NomMem::chkNDS, chkNDS.value() != 0);
    put(rec::NomMem::chkWozwrat, chkWozwrat.value() != 0);
    put(rec::NomMem::chkNDSTowNakl, chkNDSTowNakl.value() != 0);
  });
}

// Writes the headings, which differ by VidJurn, so the family must be known first. It runs before
// the list is built because showView later fills only the rows below the heading.
void FrmDoc5::setupGrid() {
  const auto cols = gridColumns(VidJurn);
  Grid2.setCols(kGridCols);
  Grid2.setRows(2);
  Grid2.setFixedRows(1);
  Grid2.setFixedCols(0);
  for (int c = 0; c < kGridCols; ++c) {
    Grid2.setCell(0, c, cols[static_cast<std::size_t>(c)].header);
    Grid2.setCell(1, c, "");
    Grid2.setColWidth(c, cols[static_cast<std::size_t>(c)].width);
    if (cols[static_cast<std::size_t>(c)].right) Grid2.setColAlignment(c, ui::Align::Right);
  }
}

// Also serves as the way back from a filter: FilterDocs calls it again to reload everything. The
// steps depend on each other: the family decides menu entries and columns, the reference books
// come before the notes, and the grid is set up before the first note is shown.
void FrmDoc5::openJournal() {
  loaded_ = true;
  // Outside a hub call gHub is null and the parameters come from the Prosm4 form.
  period = Period::from(gHub ? *gHub : ui::form<analysis::Prosm4>().param());
  core::Globals& g = core::g();

  // 1. The VAT invoice templates.
  trySilently([&] {
    cboShabl.clear();
    for (const std::string& s : printing::scetFakTemplates()) cboShabl.addItem(s);
    cboShabl.setListIndex(0);
  });

  // 2-4. Family, currency, options.
  VidJurn = period.VidJurn;
  g.RasxDoc = VidJurn;
  TekWal = 1;
  mnuRubl.setChecked(true);
  mnuDol.setChecked(false);
  readOptions();
  FiltrSkl = period.FiltrSkl;
  FiltrVid = period.FiltrVid;

  // The reference books of the journal's year; a period without a month reads none.
  LoadOutcome out;
  // Both a missing start month and a reversed range count as no month: mes1 = 0 fails the first
  // test, and 11 to 2 fails the second.
  const bool anyMonth = period.mes1 >= 1 && period.mes2 >= period.mes1;
  if (anyMonth) {
    loadReference(*this, period.god, out);
  } else {
    // The assignment through the base type empties just the tables inherited from JournalTables,
    // so nothing of an earlier load remains while the window's own controls are untouched.
    static_cast<JournalTables&>(*this) = JournalTables{};
  }
  trySilently([&] {
    cboFind.clear();
    std::vector<ui::ListLike::Line> groups;
    // Element 0 of MasGrup is not a group, hence the start at 1. The code travels as item data, so
    // the choice can be read back without parsing the padded name.
    for (std::int32_t i = 1; i <= KolGrup; ++i)
      groups.push_back({base::fitWidth(MasGrup[static_cast<std::size_t>(i)].Naz, 22), MasGrup[static_cast<std::size_t>(i)].Kod});
    groups.push_back({kVseTowary, 0});
    cboFind.addItems(std::move(groups));
    if (cboFind.listCount() > 0) cboFind.setListIndex(0);
  });

  // The family's menu entries and the caption.
  trySilently([&] {
    mnuTowChek.setVisible(VidJurn != 0);
    // The act of completed work names the client at the note's code: dispatches only.
    setOffered(mnuPrintAkt, VidJurn == 1);
    mnuZen.setVisible(true);
    setCaption(period.caption());
  });

  // The notes and lines of the period.
  if (out.unreadable.empty()) loadPeriod(*this, period, g.UserKlass, out);
  if (!out.unreadable.empty()) {
    // A file that is there but cannot be read: the journal would look complete without
    // it, so it is named and the journal closes.
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
    ui::msgBox(out.unreadable, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    unload();
    return;
  }
  // Failures that do not prevent opening are only sounded, one beep each; the journal goes on with
  // what was loaded.
  for (int i = 0; i < out.failures; ++i) ui::app().beep();
  if (out.full)
    trySilently([] {
      ui::msgBox(
          "Не хватает памяти для загрузки содержания всех накладных за выбранный период! \r"
          "Необходимо уменьшить временной интервал!",
          ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    });

  trySilently([&] { setupGrid(); });
  trySilently([&] { chkNeprow.setVisible(g.UserKlass == 1); });
  // An index from an earlier load could point past the end of the new MasNakl, so it is dropped
  // before the list chooses a note.
  TekNakl = 0;
  BuildDocList();
  trySilently([&] { optFitr[0].setValue(true); });
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
}

// Shows the three sums and then rebuilds damaged_ from the notes left out of them, grouped by the
// header file each was read from. Works on whatever totals currently holds, for the whole list or
// a filtered one, so totals must be taken first.
void FrmDoc5::showTotals() {
  const auto text = totalsText(totals);
  for (int k = 0; k < 3; ++k) core::forms::showFigure(labSum[k], text[static_cast<std::size_t>(k)]);
  trySilently([&] {
    labNepoln.setCaption(totals.complete() ? "" : "Итоги неполные");
    labNepoln.setVisible(!totals.complete());
  });
  clearReading(damaged_);
  for (const std::int32_t i : totals.damaged) {
    const NaklSpis& n = MasNakl[static_cast<std::size_t>(i)];
    // A note without recorded damage can still be listed here because its sums took a total out of
    // the money range, and it is then reported as Range.
    damaged_[period.headFile(n.Nom)].note(noteName(n), n.damage.value_or(core::Damage::Range));
  }
  tellOnce(damaged_, kDamagedNote);
}

// Shows nothing when newsOf has nothing to report. The pointer is restored first because
// FilterDocs reaches this point with the hourglass on.
void FrmDoc5::tellOnce(DamagedByFile& byFile, const core::DamagedRecords::Effect& effect) {
  const std::optional<core::Notice> n = newsOf(byFile, effect);
  if (!n) return;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  core::show(*n);
}

// An index outside 1..KolNakl gives an empty line. The binary search needs marked_ in ascending
// order.
std::string FrmDoc5::noteLine(std::int32_t n) const {
  if (n < 1 || n > KolNakl) return {};
  std::string line = listLine(*this, n, VidJurn, TekWal);
  if (std::binary_search(marked_.begin(), marked_.end(), n)) line += kDamagedMark;
  return line;
}

// Lists notes 1..KolNakl in table order; KolNakl = 3 gives 1, 2, 3. marked_ is set before the rows
// because noteLine reads it, and the totals are taken before the vector is moved into the list.
void FrmDoc5::BuildDocList() {
  std::vector<std::int32_t> all(static_cast<std::size_t>(std::max(KolNakl, 0)));
  for (std::int32_t i = 1; i <= KolNakl; ++i) all[static_cast<std::size_t>(i - 1)] = i;
  totals = totalsOf(MasNakl, all, TekWal);
  marked_ = totals.damaged;
  trySilently([&] { Combo1.setRows(std::move(all)); });
  showTotals();
  LabKolNakl.setCaption(std::to_string(Combo1.listCount()));
  if (Combo1.listCount() > 0) {
    // The last note becomes current; the selection leads through chooseNote to ShowDocLines, which
    // is why only the empty branch calls ShowDocLines directly.
    trySilently([&] { Combo1.setListIndex(Combo1.listCount() - 1); });
  } else {
    // No note listed: no current note and an empty view.
    TekNakl = 0;
    SumSkid = Cy{};
    NazOper.clear();
    trySilently([&] { labNomF.setCaption(""); });
    ShowDocLines();
  }
}

// Works as a switch whose state is the visibility of mnuNaklYesTow: visible means unfiltered, so a
// text is asked for; hidden means a filter is on, and either entry then restores the full journal.
// With withGoods, the lines of the notes removed are excluded as well.
void FrmDoc5::FilterDocs(bool withGoods) {
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  mnuFiltrTowar.setCaption(withGoods ? "Товаров из отобранных накладных" : "Товаров из всех накладных");
  if (mnuNaklYesTow.visible()) {
    const std::string reply = core::WwodText(
        withGoods ? "Отбор накладных с отбором товаров" : "Отбор накладных без отбора товаров",
        "Введите строку для отбора накладных по содержанию операции или наименованию клиента или поставщика:", "", 0,
        30);
    const std::string t = base::trim(reply);
    // A blank reply or ".." ends the command before the list or any line flag is touched. Trimming
    // serves this test only; the match uses the reply as typed.
    if (t == ".." || t.empty()) {
      trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
      return;
    }
    mnuNaklNoTow.setCaption("Все накладные");
    mnuNaklYesTow.setVisible(false);

    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> keptNotes;
    std::unordered_set<std::int32_t> removed;
    // i is the row in the list and n the note's index in MasNakl; they need not be equal, so the
    // tables are reached through n alone.
    for (int i = 0; i < Combo1.listCount(); ++i) {
      const std::int32_t n = Combo1.itemData(i);
      if (lineMatches(Combo1.list(i), reply)) {
        kept.push_back(n);
        if (n >= 1 && n <= KolNakl) keptNotes.push_back(n);
        continue;
      }
      if (n < 1 || n > KolNakl) continue;
      const NaklSpis& note = MasNakl[static_cast<std::size_t>(n)];
      if (withGoods) removed.insert(note.Nom);
    }
    // The totals of the notes kept, taken afresh.
    totals = totalsOf(MasNakl, keptNotes, TekWal);
    // Lines refer to their note by its key Nom, not by its index, so the set holds keys and one
    // pass over MasStr is enough. Iskl is not cleared here; going back to all notes reloads the
    // lines instead.
    if (withGoods && !removed.empty())
      for (std::int32_t i = 1; i <= KolStr; ++i) {
        NaklStr& s = MasStr[static_cast<std::size_t>(i)];
        if (removed.count(s.NomDok)) s.Iskl = true;
      }
    trySilently([&] { Combo1.setRows(std::move(kept)); });
    showTotals();
    LabKolNakl.setCaption(std::to_string(Combo1.listCount()));
    // The first remaining note becomes current; with none, the note shown stays.
    if (Combo1.listCount() > 0) trySilently([&] { Combo1.setListIndex(0); });
  } else {
    mnuNaklNoTow.setCaption("Накладных без отбора товаров");
    mnuNaklYesTow.setVisible(true);
    // Reloading the tables replaces the flagged lines along with the shortened list.
    openJournal();
    mnuRubl.setChecked(true);
    mnuDol.setChecked(false);
  }
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
}

// Makes the selected row the current note and adjusts the print entries to its kind: 3 is a
// write-off, 2 a return, the rest ordinary notes. Ends in ShowDocLines, which needs TekNakl and
// SumSkid already set and puts the offered entries into effect.
void FrmDoc5::chooseNote() {
  const int i = Combo1.listIndex();
  if (i < 0) return;
  const std::int32_t n = Combo1.itemData(i);
  if (n < 1 || n > KolNakl) return;
  TekNakl = n;
  const NaklSpis& note = MasNakl[static_cast<std::size_t>(n)];
  trySilently([&] { chkNeprow.setValue(note.Neprow == -1 ? 1 : 0); });
  listLine(*this, n, VidJurn, TekWal, &NazOper);  // the counterpart as its list line names it, without its sums
  // Write-offs and returns compute no discount, and an ordinary note may fail to; without the
  // reset they would carry the previous note's.
  SumSkid = Cy{};
  mnuPrintWozwr.setVisible(false);
  if (note.Vid == 3) {
    setOffered(mnuPrintScet, false);
    mnuPrintDoc.setCaption("Акт списания");
    mnuNastrPrint.setVisible(false);
    setOffered(mnuTowChek, false);
  } else if (note.Vid == 2) {
    // A return is invoiced like any note, also right after a write-off.
    setOffered(mnuTowChek, false);
    setOffered(mnuPrintScet, true);
    setOffered(mnuPrintDoc, true);
    mnuPrintDoc.setCaption("Накладная");
    mnuNastrPrint.setVisible(true);
    if (VidJurn == 1) mnuPrintWozwr.setVisible(true);
  } else {
    // A note the journal names (its header damaged, or its sums taking the totals out of
    // the money range) shows and prints no discount; sound sums may still not give a
    // difference.
    try {
      if (!note.damage && !totals.isDamaged(n)) SumSkid = sumSkid(note, VidJurn);
    } catch (const base::VbError& e) {
      // Number 6 is the overflow error. The assignment has not happened then, so SumSkid stays at
      // zero; other errors are passed on.
      if (e.number() != 6) throw;
    }
    setOffered(mnuTowChek, true);
    setOffered(mnuPrintDoc, true);
    setOffered(mnuPrintScet, true);
    mnuNastrPrint.setVisible(true);
    mnuPrintDoc.setCaption("Накладная");
  }
  labNomF.setCaption(note.NomFaktur >= 1 ? std::to_string(note.NomFaktur) : std::string());
  ShowDocLines();
}

// Rebuilds everything that depends on the current note: the view, the line table, the price tags,
// the grid and the menu. It is also called with TekNakl at 0 to clear the view.
void FrmDoc5::ShowDocLines() {
  try {
    view = buildView(*this, TekNakl, VidJurn, TekWal, SumSkid, core::g());
  } catch (const base::VbError& e) {
    // Lines whose sums cannot be reckoned: the note is named and shown empty.
    if (e.number() != 6) throw;
    // Note 0 has no lines, so this yields an empty view, and the code below then clears the grid
    // and the tag list as well, leaving nothing from the previous note.
    view = buildView(*this, 0, VidJurn, TekWal, Cy{}, core::g());
    const NaklSpis& note = MasNakl[static_cast<std::size_t>(TekNakl)];
    clearReading(damagedLines_);
    damagedLines_[period.headFile(note.Nom)].note(noteName(note));
    tellOnce(damagedLines_, kDamagedLines);
  }
  MasStrNakl = view.MasStrNakl;
  // Element 0 of the table is empty: a size of 6 means 5 lines.
  KolStrNakl = static_cast<std::int32_t>(MasStrNakl.size() - 1);
  std::vector<core::ZennikDan>& spis = core::g().SpisZen;
  // The tag window is opened without arguments, so the tags are passed through the globals. With
  // no current note the global list is left as it was.
  if (TekNakl > 0) {
    spis.assign(view.SpisZen.begin(), view.SpisZen.end());
  }
  trySilently([&] { showView(); });
  tellDamagedLines();
  applyPrintMenu();
  // The hooks run last, so they find the view, MasStrNakl and the menu already matching the
  // current note.
  for (const auto& hook : noteHooks) hook();
}

// Names the lines the view left out of the note's totals, under the line file of the note's month.
// A line without recorded damage was left out for its range, hence the fallback.
void FrmDoc5::tellDamagedLines() {
  if (TekNakl < 1 || TekNakl > KolNakl) return;
  const NaklSpis& note = MasNakl[static_cast<std::size_t>(TekNakl)];
  clearReading(toldLines_);
  core::DamagedRecords& lines = toldLines_[period.lineFile(note.Nom)];
  for (const std::int32_t l : view.damaged)
    lines.note(lineName(note, l), view.MasStrNakl[static_cast<std::size_t>(l)].damage.value_or(core::Damage::Range));
  tellOnce(toldLines_, kDamagedLinesLeftOut);
}

// The grid takes a heading, the lines and a total: with 3 lines it has 5 rows, lines in 1 to 3 and
// the total in 4. The heading row is not rewritten.
void FrmDoc5::showView() {
  Grid2.setHighlight(false);
  const int n = static_cast<int>(view.rows.size());
  Grid2.setRows(n + 2);
  std::array<std::string_view, kGridCols> cells;
  // The cells are views into the strings of row, not copies, so the row must stay alive and
  // unchanged until setCells returns.
  const auto put = [&](int r, const GridRow& row) {
    for (int c = 0; c < kGridCols; ++c) cells[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c)];
    Grid2.setCells(r, 0, cells);
    Grid2.setRowHeight(r, 450);
  };
  for (int r = 1; r <= n; ++r) put(r, view.rows[static_cast<std::size_t>(r - 1)]);
  put(n + 1, view.total);
}

void registerReportWindows() {
  analysis::registerReportWindow("frmDoc5", [](const core::ParamProsm& param) {
    // The pointer is borrowed for the modal call only, which covers a reload from FilterDocs too.
    // The guard object clears it on return and on an exception alike, so it cannot outlive param.
    gHub = &param;
    struct Reset {
      ~Reset() { gHub = nullptr; }
    } reset;
    // A journal that fails to open is not left loaded behind the hub's word.
    try {
      ui::form<FrmDoc5>().showModal();
    } catch (const std::exception&) {
      // An error during this unload is swallowed so that the rethrow below still reports the
      // original failure.
      trySilently([] { ui::unload<FrmDoc5>(); });
      throw;
    }
    ui::unload<FrmDoc5>();
  });
}

}  // namespace documents

/*
 * Runs the act journal window from opening to printing. registerActJournal puts the hub's
 * parameters in gHub and shows the form; Load reads them, fills the inherited act tables and lists
 * the acts in Combo1. A choice there sets TekAkt, and the lines view, the price tags and both
 * printouts work from that index, while a search goes over the loaded tables without it. Records
 * left out as damaged are collected by month file on the way and told after the result they belong
 * to has been put on screen.
 */
#include "documents/frm_doc_akt.h"

#include <algorithm>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "documents/register.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/error.h"
#include "platform/ui/keyboard.h"
#include "pricetags/frm_zen.h"
#include "printing/preview/param_pech.h"

namespace documents {

namespace {

using core::forms::trySilently;

// The report parameters of the hub the journal was opened from (set by the opener for
// the time of the call).
const core::ParamProsm* gHub = nullptr;

constexpr std::uint32_t kDarkBlue = ui::rgb(0, 0, 128);
constexpr std::uint32_t kRed = ui::rgb(255, 0, 0);

// What the act list, the act view and the search say of the records they left out.
constexpr core::DamagedRecords::Effect kActLinesLeftOut{"Она показана без суммы, ценник на нее не выписан.",
                                                        "Они показаны без сумм, ценники на них не выписаны."};
constexpr core::DamagedRecords::Effect kFoundLeftOut{
    "Она показана без сумм и не вошла в итоги поиска: итоги неполные.",
    "Они показаны без сумм и не вошли в итоги поиска: итоги неполные."};

// newsOf gives a notice only when there is something this opening has not told yet, so repeated
// calls for the same records stay silent. The pointer is put back first because callers may still
// have the hourglass on while the message waits.
void tell(DamagedByFile& byFile, const core::DamagedRecords::Effect& effect) {
  if (const std::optional<core::Notice> n = newsOf(byFile, effect)) {
    trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
    core::show(*n);
  }
}

// Letters other than R and C fall back to left alignment.
ui::Align alignOf(char a) { return a == 'R' ? ui::Align::Right : a == 'C' ? ui::Align::Centre : ui::Align::Left; }

}  // namespace

// Only lays out the window and attaches handlers; no act is read here. The tables are filled when
// Load runs, so handlers that need an act test TekAkt themselves.
FrmDocAkt::FrmDocAkt() : ui::Form("frmDocAkt") {
  core::forms::applyDialogFont(*this);
  trySilently([&] { setControlBox(false); });
  // Wide enough for the eleven columns of the search results side by side.
  move(60, 630, 14700, 8370);
  setBackColor(0x00E0E0E0);
  layout();

  Load = [this] { LoadAkts(); };
  Activate = [] { trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); }); };
  Resize = [this] {
    // A minimized window has no useful client size, so the grids keep their last one. The clamps
    // to 0 below do the same service for a very small window: a width of 200 less 250 gives 0, not
    // -50.
    if (windowState() == ui::WindowState::Minimized) return;
    trySilently([&] {
      Grid2.setWidth(scaleWidth());
      Panel3D2.setWidth(scaleWidth());
      Panel3D2.setHeight(scaleHeight());
      Grid1.setWidth(std::max(0, scaleWidth() - 250));
      Grid1.setHeight(std::max(0, scaleHeight() - 450));
    });
  };
  // Acts and lines are counted from 1, so an emptied table keeps one blank element at index 0 and
  // its counter goes to 0. Clearing the vectors entirely would break that layout.
  Unload = [this](bool&) {
    MasStr.assign(1, AktStr{});
    MasAkt.assign(1, AktSpis{});
    StrAkt.clear();
    KolStr = KolAkt = 0;
  };

  Combo1.Click = [this] { chooseAkt(); };
  mnuPrintAkt.Click = [this] {
    if (TekAkt < 1) return;
    // VidAkt decides the printout just as it decided the columns in LoadAkts; a kind other than
    // kVidPereoc is printed as a transfer.
    if (VidAkt == kVidPereoc)
      PrintAktPereoc();
    else
      PrintAktPerem();
  };
  mnuFindTow.Click = [this] { FindAktLines(false); };
  mnuFindPost.Click = [this] { FindAktLines(true); };
  Command2.Click = [this] {
    Panel3D2.setVisible(false);
    mnuFind.setVisible(true);
    mnuPrint.setVisible(true);
    mnuEnd.setVisible(true);
  };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  // The act's price tags in the tag-list window.
  mnuPrintZen.Click = [this] {
    if (TekAkt < 1) return;
    pricetags::showFrmZen();
  };
  // Both print entries start disabled and chooseAkt enables them once an act is current.
  mnuPrintZen.setEnabled(false);
  mnuPrintAkt.setEnabled(false);
}

void FrmDocAkt::layout() {
  const auto label = [](ui::Label& l, int x, int y, int w, int h, const char* c, std::uint32_t color) {
    l.move(x, y, w, h);
    l.setCaption(c);
    l.setForeColor(color);
    l.setBackStyle(ui::Label::BackStyle::Transparent);
  };
  label(Label1, 45, 90, 1905, 255, "№ и дата документа", kDarkBlue);
  label(Label2, 2655, 90, 2415, 255, "Наименование операции", kDarkBlue);
  label(Label3[0], 6210, 90, 735, 255, "Сумма", kDarkBlue);
  label(Label5, 8775, 90, 1455, 255, "Всего по актам", kRed);
  Combo1.setStyle(ui::ComboBox::Style::DropDownList);
  Combo1.setFontName("Courier New Cyr");
  Combo1.setFontSize(9.75);
  Combo1.setFontBold(true);
  Combo1.move(0, 360, 8295, 360);
  Label6.move(8685, 360, 1695, 255);
  Label6.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  Label6.setAlignment(ui::Align::Right);
  Grid2.move(0, 720, 14625, 7635);
  Panel3D2.move(0, 0, 14655, 8385);
  Panel3D2.setVisible(false);
  Grid1.move(60, 420, 14445, 7875);
  Command2.move(120, 120, 1215, 255);
  Command2.setCaption("Закрыть");
  Command2.setCancel(true);
}

void FrmDocAkt::setColumns(ui::Grid& grid, const std::vector<ActColumn>& cols) {
  grid.setHighlight(false);
  // Going down to two rows drops the lines of an earlier filling. The header takes row 0, and row
  // 1 is blanked cell by cell so that no old text remains while there is nothing to show.
  grid.setRows(2);
  grid.setCols(static_cast<int>(cols.size()));
  grid.setRow(0);
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    const ActColumn& col = cols[static_cast<std::size_t>(c)];
    grid.setCell(0, c, col.header);
    grid.setCell(1, c, "");
    grid.setColWidth(c, col.width);
    grid.setColAlignment(c, alignOf(col.align));
  }
}

void FrmDocAkt::ZagolPereoc() { setColumns(Grid2, aktColumns(kVidPereoc)); }
void FrmDocAkt::ZagolPerem() { setColumns(Grid2, aktColumns(kVidPerem)); }

void FrmDocAkt::LoadAkts() {
  // gHub is set only while the window is opened through registerActJournal. Opened otherwise, the
  // form takes the parameters from the Prosm4 window.
  period = ActPeriod::from(gHub ? *gHub : ui::form<analysis::Prosm4>().param());
  VidAkt = period.VidAkt;
  FiltrSkl = period.FiltrSkl;
  LoadOutcome out;
  loadActs(*this, period, out);
  if (!out.unreadable.empty()) {
    // A file that is there but cannot be read: the journal would look complete without
    // it, so it is named and the journal does not open.
    ui::msgBox(out.unreadable, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    unload();
    return;
  }
  trySilently([&] { setCaption(period.caption()); });

  ActList list = buildActList(*this, VidAkt, FiltrSkl);
  std::vector<ui::ListLike::Line> lines;
  lines.reserve(list.lines.size());
  // Each list line carries its act's index in MasAkt as item data; chooseAkt relies on that, not
  // on the position in the list. The texts are moved out, so after this loop only the list's total
  // and damaged indexes are still usable.
  for (ActListLine& l : list.lines) lines.push_back({std::move(l.text), l.index});
  trySilently([&] {
    Combo1.clear();
    Combo1.addItems(std::move(lines));
  });
  Label6.setCaption(core::shownTotal(list.total, [](Cy v) { return rec::amountInPattern(v, "#,##0.00##"); }));
  clearReading(damagedActs_);
  for (const std::int32_t i : list.damaged) {
    const AktSpis& a = MasAkt[static_cast<std::size_t>(i)];
    // An act can be left out of the total without a damage of its own; it is then reported as
    // Range.
    damagedActs_[period.headFile(a.Nom)].note(actName(a), a.damage.value_or(core::Damage::Range));
  }
  tell(damagedActs_, core::kLeftOutOfTotal);
  // The columns must stand before an act is chosen below, because ShowAktLines takes the number of
  // cells to fill from Grid2.cols().
  trySilently([&] {
    if (VidAkt == kVidPereoc)
      ZagolPereoc();
    else
      ZagolPerem();
  });
  // Zeroed before the choice so that an empty list leaves no act current and printing disabled.
  // Otherwise the last line is chosen: with 5 acts that is list index 4.
  TekAkt = 0;
  if (Combo1.listCount() > 0) trySilently([&] { Combo1.setListIndex(Combo1.listCount() - 1); });
  mnuPrintAkt.setEnabled(TekAkt > 0);
}

void FrmDocAkt::chooseAkt() {
  const int i = Combo1.listIndex();
  if (i < 0) return;
  const std::int32_t n = Combo1.itemData(i);
  // Index 0 is the blank placeholder and indexes above KolAkt have no act, so neither may become
  // TekAkt.
  if (n < 1 || n > KolAkt) return;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  TekAkt = n;
  // The operation text is cut out of the list line from its 12th character, so this depends on how
  // buildActList lays out the line. A change of the columns before it must be repeated here.
  NazOper = base::fitWidth(base::mid(Combo1.list(i), 12), 31);
  ShowAktLines();
  mnuPrintAkt.setEnabled(true);
  mnuPrintZen.setEnabled(true);
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
}

// Rebuilds everything that follows from TekAkt: the kept view, the global tag list the price tag
// window works on, and the grid. It must run after each change of TekAkt, or the tags would belong
// to the previous act.
void FrmDocAkt::ShowAktLines() {
  view = buildActView(*this, TekAkt, VidAkt, core::g());
  core::g().SpisZen = view.SpisZen;
  clearReading(damagedLines_);
  for (const std::int32_t j : view.damaged) {
    const AktStr& s = MasStr[static_cast<std::size_t>(j)];
    damagedLines_[period.lineFile(s.NomAkt)].note(actLineName(*this, j), s.damage.value_or(core::Damage::Range));
  }
  trySilently([&] {
    Grid2.setHighlight(false);
    const int n = static_cast<int>(view.rows.size());
    // One row for the header and one for each line, but at least two: 0 or 1 line gives 2 rows, 5
    // lines give 6.
    Grid2.setRows(std::max(2, n + 1));
    Grid2.setRow(0);
    const int cols = Grid2.cols();
    // The cells are views into the strings of view.rows, so view must not be changed until the
    // loop has handed them to the grid. A row shorter than the grid is filled up with empty cells.
    std::vector<std::string_view> cells(static_cast<std::size_t>(cols));
    if (n == 0) {
      // An act without lines: one empty row.
      for (int c = 0; c < cols; ++c) Grid2.setCell(1, c, "");
      return;
    }
    for (int r = 1; r <= n; ++r) {
      const std::vector<std::string>& row = view.rows[static_cast<std::size_t>(r - 1)];
      for (int c = 0; c < cols; ++c)
        cells[static_cast<std::size_t>(c)] = static_cast<std::size_t>(c) < row.size() ? std::string_view(row[static_cast<std::size_t>(c)]) : std::string_view();
      Grid2.setCells(r, 0, cells);
      Grid2.setRowHeight(r, 450);
    }
  });
  // Reached for an act without lines too, since the return above leaves only the lambda.
  tell(damagedLines_, kActLinesLeftOut);
}

void FrmDocAkt::FindAktLines(bool byPost) {
  const std::string reply = core::WwodText(
      byPost ? "Поиск товаров поставщика" : "Поиск товаров",
      byPost ? "Введите наименование поставщика. При поиске не учитывается регистр букв!"
             : "Введите наименование категории и/или товара. При поиске не учитывается регистр букв!",
      "", 0, 0);
  // Only the reply \"..\" cancels. An empty reply goes on as the search text.
  if (base::trim(reply) == "..") return;
  StrPoisk = reply;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  const FoundLines found = findAktLines(*this, VidAkt, byPost, StrPoisk);
  showFound(found);
  clearReading(foundDamaged_);
  for (const std::int32_t j : found.damaged) {
    const AktStr& s = MasStr[static_cast<std::size_t>(j)];
    foundDamaged_[period.lineFile(s.NomAkt)].note(actLineName(*this, j), s.damage.value_or(core::Damage::Range));
  }
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  tell(foundDamaged_, kFoundLeftOut);
}

void FrmDocAkt::showFound(const FoundLines& found) {
  trySilently([&] {
    setColumns(Grid1, foundColumns(VidAkt));
    Panel3D2.setVisible(true);
    const int n = static_cast<int>(found.rows.size());
    // Header, found rows and one total row: 3 found lines take rows 1 to 3, the total takes row 4,
    // and the grid has 5 rows. With nothing found, the total stands alone in row 1.
    Grid1.setRows(n + 2);
    std::array<std::string_view, kFoundCols> cells;
    const auto put = [&](int r, const FoundRow& row) {
      for (int c = 0; c < kFoundCols; ++c) cells[static_cast<std::size_t>(c)] = row[static_cast<std::size_t>(c)];
      Grid1.setCells(r, 0, cells);
      Grid1.setRowHeight(r, 450);
    };
    for (int r = 1; r <= n; ++r) put(r, found.rows[static_cast<std::size_t>(r - 1)]);
    put(n + 1, found.total);
    Grid1.widenFor(n + 1);
  });
}

namespace {

// The printout's name of act `i` of the journal: `what`, its number and date.
std::string actName(const ActTables& t, std::int32_t i, std::string_view what) {
  // An index without an act gives the bare title, so a preview still has a name.
  if (i < 1 || i > t.KolAkt || static_cast<std::size_t>(i) >= t.MasAkt.size()) return std::string(what);
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
  return print::documentTitle(what, a.NomDok, a.Data);
}

}  // namespace

// Both print methods ask this before they build any text. No text from damagedActText means the
// act can be printed; otherwise the user sees the reason and the caller stops.
bool FrmDocAkt::refusedAsDamaged() {
  const std::optional<std::string> text = damagedActText(*this, period, TekAkt, VidAkt, "Акт не напечатан.");
  if (!text) return false;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  ui::msgBox(*text, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return true;
}

void FrmDocAkt::PrintAktPerem() {
  if (TekAkt < 1 || refusedAsDamaged()) return;
  const std::string text = aktPeremText(*this, TekAkt, core::g());
  // A false result means that the preview did not take the text, and the user is told so; nothing
  // is cut to fit.
  if (!printing::showTextPreview(rec::VidPech::AktPerem, actName(*this, TekAkt, "Акт перемещения"), text, 10))
    ui::msgBox("Акт не помещается в окно печати (более 65000 знаков).", ui::Buttons::Ok, ui::Icon::Warning,
               "Внимание!");
}

void FrmDocAkt::PrintAktPereoc() {
  if (TekAkt < 1 || refusedAsDamaged()) return;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  printing::showListPreview(rec::VidPech::AktPereoc, actName(*this, TekAkt, "Акт переоценки"),
                            aktPereocLines(*this, TekAkt, core::g()), 10);
}

void registerActJournal() {
  analysis::registerReportWindow("frmDocAkt", [](const core::ParamProsm& param) {
    // The address is good only for the time of this call. Reset clears it on the way out, also
    // when showModal ends with an exception, so a later opening cannot read parameters that are
    // gone.
    gHub = &param;
    struct Reset {
      ~Reset() { gHub = nullptr; }
    } reset;
    ui::form<FrmDocAkt>().showModal();
    // Unloading after the modal show makes the next opening load its period anew.
    ui::unload<FrmDocAkt>();
  });
}

}  // namespace documents

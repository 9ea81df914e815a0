/*
 * Shows a sales or purchase book as lines of a list box, where the user can filter it, delete
 * notes, renumber them and print the result. Loading the form takes the month and the book from
 * the slot the opener has filled; start() then builds the listing and keeps the sums of the notes,
 * their out-of-range marks, the column widths and the trailer length beside it. Deleting and
 * recounting work on list positions, and a row finds its sums through its item data. The list's
 * tag carries the print kind, which selects the stored font size and the layout of the totals
 * line.
 */
#include "reports/kniga.h"

#include <optional>
#include <string_view>
#include <vector>

#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/print/program_printer.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/font_memory.h"
#include "reports/rows.h"

namespace reports {
namespace {

// The header lines before the first note (the lines after the last are the listing's).
constexpr int kHeader = 9;

}  // namespace

// One instance serves the whole program, made on the first call: the opener writes `param` into
// it, and formLoad() and start() read it from there.
KnigaSlots& knigaSlots() {
  static KnigaSlots s;
  return s;
}

// Places the controls and wires the handlers. Anything that depends on the month, the book or the
// warehouses waits for formLoad().
Kniga::Kniga() : ui::Form("Kniga") {
  setCaption("Печать");
  setMinButton(false);
  setWindowState(ui::WindowState::Maximized);
  setSize(12000, 8000);

  List1.move(0, 0, 12000, 7500);
  List1.setMultiSelect(ui::ListBox::MultiSelect::Extended);

  framFiltrRasx.setCaption("Отбор накладных");
  framFiltrRasx.move(3000, 600, 4200, 3900);
  // The indexes do not follow the screen order: 2 stands above 1. start() reads the boxes by
  // index, so a caption has to stay with its index.
  chkFiltr[0].setCaption("На реализацию");
  chkFiltr[2].setCaption("По б/наличному расчету");
  chkFiltr[1].setCaption("За наличный расчет");
  chkFiltr[0].move(240, 300, 3600, 285);
  chkFiltr[2].move(240, 630, 3600, 285);
  chkFiltr[1].move(240, 960, 3600, 285);
  labSkl.move(240, 1380, 375, 255);
  Spin5.move(660, 1350, 240, 300);
  labNazSKl.move(960, 1380, 3000, 255);
  optVid[1].setCaption("Отчет по торговой наценке");
  optVid[0].setCaption("Отчет по НДС");
  optVid[1].move(240, 1800, 3600, 285);
  optVid[0].move(240, 2130, 3600, 285);
  chkNDS.setCaption("Без расчета НДС");
  chkNDS.move(480, 2460, 3300, 285);
  cmdFiltrRasx.setCaption("Начать");
  cmdFiltrRasx.move(360, 3000, 1560, 420);
  cmdCloseF.setCaption("Отказаться");
  cmdCloseF.move(2220, 3000, 1560, 420);

  framFont.setCaption("Размер шрифта");
  framFont.move(3600, 1200, 3600, 1800);
  cmdDown.setCaption("Уменьшить");
  cmdDown.move(120, 300, 1200, 375);
  labSize.move(1380, 330, 840, 315);
  labSize.setAlignment(ui::Align::Centre);
  cmdApp.setCaption("Увеличить");
  cmdApp.move(2280, 300, 1200, 375);
  chkBold.setCaption("полужирный");
  chkBold.move(120, 840, 2400, 285);
  cmdCloseShrift.setCaption("Закрыть");
  cmdCloseShrift.move(1200, 1260, 1200, 375);
  framFont.setVisible(false);

  // The panel's caption heads it: the copies row stands below it.
  panPrint.setCaption("Настройка печати");
  panPrint.move(3600, 1200, 3900, 2400);
  Label1.setCaption("Число копий:");
  Label1.move(120, 390, 1400, 255);
  txtCopy.move(1560, 360, 600, 315);
  txtCopy.setAlignment(ui::Align::Centre);
  txtCopy.setText("1");
  optOrient[1].setCaption("Портрет");
  optOrient[1].move(120, 780, 1500, 285);
  optOrient[2].setCaption("Ландшафт");
  optOrient[2].move(120, 1140, 1500, 285);
  Picture1.move(2400, 780, 675, 485);
  cmdPrint.setCaption("Печать");
  cmdPrint.move(240, 1800, 1500, 420);
  cmdCancel.setCaption("Закрыть");
  cmdCancel.move(2040, 1800, 1500, 420);
  panPrint.setVisible(false);

  mnuPeresc[0].setCaption("c перенумерацией накладных");
  mnuPeresc[1].setCaption("без изменения № накладных");

  Load = [this] { formLoad(); };
  Resize = [this] { formResize(); };
  // The size is saved on unloading, not on hiding, and goes under the print kind then in the
  // list's tag.
  Unload = [this](bool&) { SaveShrift(); };
  cmdFiltrRasx.Click = [this] { start(); };
  cmdCloseF.Click = [this] { framFiltrRasx.setVisible(false); };
  // The option's index is itself the report type: 0 is the VAT report, 1 the markup report. The
  // box for leaving VAT out belongs to the first alone.
  optVid.Click = [this](int i) {
    VidOtc = static_cast<std::int16_t>(i);
    chkNDS.setVisible(i == 0);
  };
  Spin5.SpinUp = [this] { spin(true); };
  Spin5.SpinDown = [this] { spin(false); };
  cmdApp.Click = [this] { changeSize(true); };
  cmdDown.Click = [this] { changeSize(false); };
  chkBold.Click = [this] { List1.setFontBold(chkBold.checked()); };
  cmdCloseShrift.Click = [this] { framFont.setVisible(false); };
  // The sample page is drawn upright for portrait (495 by 555) and lying for landscape (675 by
  // 485).
  optOrient.Click = [this](int i) {
    if (i == 1)
      Picture1.move(Picture1.left(), 720, 495, 555);
    else
      Picture1.move(Picture1.left(), 780, 675, 485);
  };
  cmdPrint.Click = [this] {
    PechatKnigi();
    panPrint.setVisible(false);
  };
  cmdCancel.Click = [this] { panPrint.setVisible(false); };
  List1.KeyDown = [this](int& key, int) {
    if (key == ui::Key::Delete) removeRows();
  };
  mnuFiltr.Click = [this] {
    framFiltrRasx.setVisible(true);
    framFiltrRasx.zorder(0);
  };
  mnuPeresc.Click = [this](int i) { recount(i); };
  mnuShrift.Click = [this] {
    labSize.setCaption(printing::sizeText(List1.font().size));
    framFont.setVisible(true);
    framFont.zorder(0);
  };
  mnuPrint.Click = [this] {
    panPrint.setVisible(true);
    panPrint.zorder(0);
    core::forms::tryFocus(txtCopy);
  };
  mnuEnd.Click = [this] {
    List1.clear();
    hide();
  };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void Kniga::formLoad() {
  // With portrait disabled the user is left with landscape, which PechatKnigi() reads from these
  // options.
  optOrient[2].setValue(true);
  optOrient[1].setEnabled(false);
  VidOtc = 1;
  SklKnigi = 0;
  optVid[1].setValue(true);
  chkNDS.setVisible(true);
  chkNDS.setChecked(false);
  for (int i : {0, 1, 2}) chkFiltr[i].setChecked(true);
  showWarehouse();

  // An empty slot gives default parameters instead of a call through an empty function.
  const core::ParamProsm p = knigaSlots().param ? knigaSlots().param() : core::ParamProsm{};
  PathMes = core::monthFolderOf(p.mes, p.god);
  PeriodKnigi = knigaPeriod(p.mes, p.god);
  book_ = p.bookKind == "P" ? KnigaBook::Prod : KnigaBook::Pok;
  const std::string god = base::format(p.god, "0000");
  // The year is padded to four digits first, so there are always two to cut off: 2004 gives "04",
  // and 5 gives "0005" and then "05".
  const std::string yy = god.substr(god.size() - 2);
  PathTowar = core::towarFile(yy);
  PathKlient = core::klientFile(yy);
  PathPost = core::postFile(yy);
  List1.setFontName("Courier New Cyr");
}

// A window without a usable inner area, as when minimised, leaves the list at its former size.
void Kniga::formResize() {
  if (scaleWidth() > 0 && scaleHeight() > 0) List1.move(0, 0, scaleWidth(), scaleHeight());
}

// Warehouse numbers index Sklady directly, so both the count and the real length are checked.
// Zero, or a number outside them, is shown as all warehouses; SklKnigi itself is not changed here.
void Kniga::showWarehouse() {
  const core::Globals& g = core::g();
  if (SklKnigi <= 0 || SklKnigi > g.KolSklad || static_cast<std::size_t>(SklKnigi) >= g.Sklady.size()) {
    labSkl.setCaption("0");
    labNazSKl.setCaption("Все склады");
    return;
  }
  labSkl.setCaption(std::to_string(SklKnigi));
  labNazSKl.setCaption(base::trim(g.Sklady[static_cast<std::size_t>(SklKnigi)].Naz));
}

// The choice runs in a ring through 0, which means all warehouses. With three of them, up goes 0,
// 1, 2, 3, 0, and down from 0 goes to 3.
void Kniga::spin(bool up) {
  const std::int16_t kol = core::g().KolSklad;
  if (up)
    SklKnigi = SklKnigi < kol ? static_cast<std::int16_t>(SklKnigi + 1) : 0;
  else
    SklKnigi = SklKnigi <= 0 ? kol : static_cast<std::int16_t>(SklKnigi - 1);
  showWarehouse();
}

// Builds the book from the panel's choices and replaces the list and the data kept beside it. The
// paths and the period are those formLoad() set; the book kind is read from the slot again.
void Kniga::start() {
  framFiltrRasx.setVisible(false);
  List1.clear();
  // The first box governs three operation kinds at once, 0, 1 and 4; the other two boxes govern
  // one each.
  FiltrVid[0] = FiltrVid[1] = FiltrVid[4] = chkFiltr[0].checked();
  FiltrVid[5] = chkFiltr[1].checked();
  FiltrVid[6] = chkFiltr[2].checked();

  const core::ParamProsm p = knigaSlots().param ? knigaSlots().param() : core::ParamProsm{};
  KnigaInput in;
  in.book = p.bookKind == "P" ? KnigaBook::Prod : KnigaBook::Pok;
  book_ = in.book;
  in.layout = VidOtc == 0 ? KnigaLayout::Nds : KnigaLayout::Nacen;
  in.pathMes = PathMes;
  in.pathTowar = PathTowar;
  in.pathKontr = in.book == KnigaBook::Prod ? PathKlient : PathPost;
  in.PeriodKnigi = PeriodKnigi;
  // A month outside 1 to 12 makes no date, and monthStart then keeps its default.
  if (p.mes >= 1 && p.mes <= 12) in.monthStart = base::dateSerial(p.god, p.mes, 1);
  in.FiltrVid = FiltrVid;
  in.SklKnigi = SklKnigi;
  // The box counts for the VAT layout only, so a tick left from an earlier choice does not affect
  // the markup report.
  in.BezNds = in.layout == KnigaLayout::Nds && chkNDS.checked();
  const core::Globals& g = core::g();
  if (g.TekFirm >= 0 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size())
    in.firmNaz = g.FirmRekw[static_cast<std::size_t>(g.TekFirm)].Naz;

  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // Lets the closed panel and the hourglass be drawn before the build keeps the program busy.
  ui::app().doEvents();
  // The tag has to be set before LoadShrift(), which finds the print kind in it; SaveShrift() and
  // recount() rely on it later.
  List1.tag = std::to_string(knigaPrintKind(in.book, in.layout));
  LoadShrift();
  try {
    KnigaListing l = buildKniga(in, damaged_);
    std::vector<ui::ListLike::Line> lines;
    lines.reserve(l.lines.size());
    // Text and item data are paired by position. The item data is the note's index in SumNakl, so
    // the link survives the deletion of other rows.
    for (std::size_t i = 0; i < l.lines.size(); ++i) lines.push_back({std::move(l.lines[i]), l.itemData[i]});
    List1.addItems(std::move(lines));
    SumNakl = std::move(l.SumNakl);
    BeyondNakl = std::move(l.beyondNakl);
    columns_ = l.columns;
    trailer_ = l.trailer;
  } catch (const fs::Unreadable& e) {
    // The state is reset together with the list, so no sums of an earlier book remain. Element 0
    // is a filler, as notes count from 1, and recount() stops at an empty list.
    List1.clear();
    SumNakl.assign(1, KnigaSums{});
    BeyondNakl.assign(1, std::array<bool, 6>{});
    columns_ = KnigaColumns{};
    trailer_ = 3;
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e, "Сообщение");
    return;
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  // The notes left out are named once in this opening, by the record that is damaged.
  std::vector<core::Notice> told;
  if (auto n = damaged_.headers.news(knigaHeaderFile(in.book, PathMes), kLeftOutOfBook, "Внимание!")) told.push_back(*n);
  if (auto n = damaged_.lines.news(knigaLineFile(in.book, PathMes), kLineLeftOutOfBook, "Внимание!")) told.push_back(*n);
  core::show(told);
}

// Without a known print kind or a stored size the list keeps its present font size.
void Kniga::LoadShrift() {
  const auto kind = printing::kindOfTag(List1.tag);
  if (!kind) return;
  if (const auto size = printing::storedFontSize(*kind)) List1.setFontSize(*size);
}

void Kniga::SaveShrift() {
  if (const auto kind = printing::kindOfTag(List1.tag)) printing::storeFontSize(*kind, List1.font().size);
}

void Kniga::changeSize(bool up) {
  // A size below 2 is not reduced further.
  if (!up && List1.font().size < 2) return;
  printing::stepFontSize(List1, up);
  labSize.setCaption(printing::sizeText(List1.font().size));
}

void Kniga::removeRows() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const int trailer = static_cast<int>(trailer_);
  // Goes from the bottom up, because a removal shifts the rows below it. With 20 lines and a
  // trailer of 3 it visits 16 down to 9, so selected header and trailer lines stay. The totals
  // line is not touched until recount() runs.
  for (int i = List1.listCount() - 1 - trailer; i >= kHeader; --i)
    if (List1.selected(i)) List1.removeItem(i);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Renumbers the remaining notes and replaces the totals line. Index 0 also writes the position
// over the note's own number; otherwise just the first column changes. The sums come from SumNakl,
// not from the printed text, which may lack a figure.
void Kniga::recount(int index) {
  const auto kind = printing::kindOfTag(List1.tag);
  const auto layout = kind ? knigaLayoutOfKind(*kind) : std::nullopt;
  const int trailer = static_cast<int>(trailer_);
  // A list with header and trailer but no notes passes and gets totals of nothing; a shorter one
  // has no totals line to replace.
  if (!layout || List1.listCount() < kHeader + trailer) return;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // The totals of the kept notes: a total whose sum leaves the money range, or of a
  // column where a kept note's own cell is beyond it, is not shown.
  std::vector<std::optional<KnigaSums>> kept;
  std::array<bool, 6> rowBeyond{};
  for (int line = kHeader; line <= List1.listCount() - 1 - trailer; ++line) {
    const std::int32_t n = List1.itemData(line);
    const std::size_t p = static_cast<std::size_t>(line - kHeader + 1);
    if (n < 1 || static_cast<std::size_t>(n) >= SumNakl.size()) continue;
    kept.emplace_back(SumNakl[static_cast<std::size_t>(n)]);
    if (static_cast<std::size_t>(n) < BeyondNakl.size())
      for (std::size_t c = 0; c < rowBeyond.size(); ++c) rowBeyond[c] = rowBeyond[c] || BeyondNakl[static_cast<std::size_t>(n)][c];
    const KnigaColumns& w = columns_;
    const std::string& text = List1.list(line);
    // mid() counts characters from 1, so the text is taken up again right after the number column.
    std::string next = base::padLeft(std::to_string(p), w.nomPP) + base::mid(text, w.nomPP + 1);
    if (index == 0) {
      // The number part of DataNom follows "dd-mm " after NomPP and its blank; the column
      // keeps room for any position and the blank after it.
      const std::size_t at = w.nomPP + 7;
      // Six characters of the column are the date and its blank. If nomPP is 4 and dataNom 16,
      // `at` is 11 and the width 10: characters 12 to 21 are replaced and the rest resumes at 22.
      const std::size_t width = w.dataNom - 6;
      next = base::left(next, at) + base::padRight(std::to_string(p), width) + base::mid(next, at + width + 1);
    }
    List1.setList(line, std::move(next));
  }
  const core::RangedSums<6> summed = core::sumLeavingOut(kept);
  KnigaSums totals = summed.sum;
  std::array<bool, 6> beyond{};
  for (std::size_t c = 0; c < beyond.size(); ++c) {
    // Either cause is enough: the sum left the range, or a kept note had a cell beyond it. The
    // figure is cleared and the flag tells knigaTotalsLine() about the column.
    beyond[c] = summed.beyond[c] || rowBeyond[c];
    if (beyond[c]) totals[c] = rec::Cy{};
  }
  // The totals line follows the rule after the last note.
  const int at = List1.listCount() - trailer + 1;
  List1.removeItem(at);
  List1.addItem(knigaTotalsLine(totals, *layout, columns_, beyond), at);
  List1.setListIndex(List1.listCount() - 1);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Prints the list as it stands, with deletions and renumbering, once per copy.
void Kniga::PechatKnigi() {
  print::Printer* printer = nullptr;
  try {
    // Read before the printer is fetched: if this throws, `printer` is still null and there is no
    // document to cancel.
    const std::int16_t copies = printing::copiesOf(txtCopy.text());
    printer = &print::programPrinter();
    // Named as its title names it, the book and its month: "КНИГА ПРОДАЖ за март 2004"
    // (without the title's closing " г.", which would end the file name in two dots).
    std::string name = knigaName(book_) + PeriodKnigi;
    constexpr std::string_view kYear = " г.";
    if (std::string_view(name).ends_with(kYear)) name.resize(name.size() - kYear.size());
    printer->setDocumentName(name);
    // Starts from the printer's own font and takes over four properties of the list's, so the
    // fixed-width columns line up on paper as on the screen.
    ui::Font f = printer->font();
    f.name = List1.font().name;
    f.bold = List1.font().bold;
    f.size = List1.font().size;
    f.underline = List1.font().underline;
    printer->setFont(f);
    printer->setOrientation(optOrient[1].value() ? print::Orientation::Portrait : print::Orientation::Landscape);
    for (int k = 1; k <= copies; ++k) {
      for (int i = 0; i < List1.listCount(); ++i) {
        printer->setCurrentX(150);
        printer->print(List1.list(i));
      }
      // The break stands between copies only: three copies make two breaks, and no blank page
      // follows the last.
      if (k < copies) printer->newPage();
    }
    printer->endDoc();
  } catch (const print::PrinterError&) {
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  } catch (const base::VbError&) {
    // A number of copies beyond 16 bits: no half document stays behind.
    if (printer) printer->killDoc();
    ui::msgBox("Ошибка принтера!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  }
}

void registerKniga() {
  analysis::registerReportWindow("Kniga", [](const core::ParamProsm& p) {
    // The parameters are captured by value, since the form calls this function later, from its own
    // handlers. The slot is filled before the form is created, because loading reads it, and
    // emptied after the unload.
    knigaSlots().param = [p] { return p; };
    ui::form<Kniga>().showModal();
    ui::unload<Kniga>();
    knigaSlots().param = nullptr;
    ui::app().setMousePointer(ui::Pointer::Default);
  });
}

}  // namespace reports

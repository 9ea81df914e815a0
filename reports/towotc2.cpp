/*
 * Shows the goods report in a modal window: the opening sets the day range and warehouse list,
 * each computation fills two overlapping grids and four balance fields, and a double click on a
 * document opens its lines. The computed result is kept in one member, which the grids, the
 * contents view and both printouts read, so they agree until the next computation replaces it. The
 * report month comes through a shared slot that must be set before the window loads and is cleared
 * after it closes. Computation starts by clearing the old result and marks the new one printable
 * only when it is complete.
 */
#include "reports/towotc2.h"

#include <algorithm>

#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "reports/balans.h"
#include "reports/kniga.h"

namespace reports {
namespace {

constexpr char kAmount[] = "#,##0.00##";
// The contents grid's columns at opening: "Кол-во" as wide as a quantity of thousands of
// pieces with its three decimals ("1 234.567").
constexpr ui::Twips kGrid3Widths[8] = {1000, 2400, 1000, 1000, 1250, 1000, 1250, 1300};

// Each name carries its own leading blank because it is appended directly to the last day: "по 14"
// and " марта" give "по 14 марта". Element 0 is empty and serves a month outside 1..12.
const char* const kMonths[13] = {"",         " января",  " февраля", " марта",    " апреля",  " мая",     " июня",
                                 " июля",    " августа", " сентября", " октября", " ноября", " декабря"};

// The value of a day box: the number its leading characters form, 0 for none, brought
// to a 16-bit integer.
std::int16_t boxValue(const std::string& text) {
  // The bounds are tested on the double, before the conversion to 16 bits, so "40000" gives 32767
  // and "-40000" gives -32768.
  const double v = base::val(text);
  if (v >= 32767) return 32767;
  if (v <= -32768) return -32768;
  return base::cint(v);
}


}  // namespace

// One instance for the whole program, through which the opening code hands the month and year to
// the window. Readers test the slot first and fall back to a default ParamProsm when it is empty.
TowOtc2Slots& towOtc2Slots() {
  static TowOtc2Slots s;
  return s;
}

// Lays out the controls and connects the handlers; no file is read here, since data loading waits
// for formLoad. The handlers capture this, so they work on the members as they are at the time of
// the event, not as they were at construction.
TowOtc2::TowOtc2() : ui::Form("TowOtc2") {
  setBorder(ui::Border::FixedSingle);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setCaption("Товарный отчет за ");
  setSize(11820, 8280);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);

  optPrix.move(120, 0, 1515, 195);
  optPrix.setCaption("Приход");
  optRasx.move(120, 240, 1515, 195);
  optRasx.setCaption("Расход");
  const std::uint32_t blue = ui::rgb(0, 0, 255), red = ui::rgb(255, 0, 0);
  Label1[2].move(2160, 30, 2175, 195);
  Label1[2].setCaption("Начальное сальдо");
  Label1[2].setForeColor(blue);
  Label1[4].move(4200, 30, 2175, 195);
  Label1[4].setCaption("В т.ч. торговая наценка");
  Label1[4].setForeColor(blue);
  Label1[3].move(6600, 30, 1800, 195);
  Label1[3].setCaption("Конечное сальдо:");
  Label1[3].setForeColor(red);
  Label1[5].move(8520, 30, 2175, 195);
  Label1[5].setCaption("В т.ч. торговая наценка");
  Label1[5].setForeColor(red);
  labSal1.move(2040, 210, 2175, 255);
  labSalNac1.move(4200, 210, 2175, 255);
  labSal2.move(6360, 210, 2175, 255);
  labSalNac2.move(8520, 210, 2175, 255);
  for (ui::Label* l : {&labSal1, &labSalNac1, &labSal2, &labSalNac2}) {
    l->setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    l->setAlignment(ui::Align::Right);
    l->setBackColor(ui::rgb(192, 192, 192));
    ui::Font lf = l->font();
    lf.name = "Courier New Cyr";
    lf.size = 8.25;
    lf.bold = true;
    l->setFont(lf);
    l->setCaption("");
  }
  // Both grids take the same rectangle and only one is visible at a time. Grid2 starts hidden,
  // which matches the receipts option chosen below; the two option handlers swap them.
  Grid1.move(60, 480, 9435, 6015);
  Grid2.move(60, 480, 9435, 6015);
  Grid2.setVisible(false);

  // The period panel is never hidden by visibility: zorder(0) brings it to the front and zorder(1)
  // sends it behind the other controls.
  panPeriod.move(4620, 2520, 2835, 2355);
  const std::uint32_t darkBlue = ui::rgb(0, 0, 128);
  for (ui::Label* l : {&lblPeriod, &lblS, &lblPo, &lblSkl}) {
    l->setForeColor(darkBlue);
    l->setBackStyle(ui::Label::BackStyle::Transparent);
  }
  lblPeriod.move(960, 240, 900, 195);
  lblPeriod.setCaption("Период");
  Shape1.move(180, 480, 2415, 615);
  Shape1.setShape(ui::Shape::Type::RoundedRectangle);
  lblS.move(420, 645, 240, 195);
  lblS.setCaption("с");
  Text1.move(780, 600, 375, 285);
  Text1.setText("1");
  lblPo.move(1320, 645, 300, 195);
  lblPo.setCaption("по");
  Text2.move(1740, 600, 375, 285);
  Text2.setText("31");
  lblSkl.move(1065, 1155, 700, 195);
  lblSkl.setCaption("Склад");
  cboSkl.move(210, 1380, 2400, 315);
  cboSkl.setStyle(ui::ComboBox::Style::DropDownList);
  Command3D1.move(180, 1860, 1215, 315);
  Command3D1.setCaption("Начать");
  Command3D2.move(1440, 1860, 1215, 315);
  Command3D2.setCaption("Отказаться");

  Panel3D2.move(0, 0, 11775, 8295);
  Panel3D2.setVisible(false);
  Command1.move(180, 120, 975, 255);
  Command1.setCaption("Закрыть");
  Command1.setCancel(true);
  labSodNaz.move(1320, 150, 6000, 255);
  Grid3.move(180, 480, 11535, 7695);
  optPrix.setValue(true);

  Load = [this] { formLoad(); };
  Resize = [this] { formResize(); };
  optPrix.Click = [this] {
    Grid1.setVisible(true);
    Grid2.setVisible(false);
  };
  optRasx.Click = [this] {
    Grid2.setVisible(true);
    Grid1.setVisible(false);
  };
  // The item data is the warehouse number used by the computation, 0 meaning all warehouses; with
  // nothing selected the index is negative and 0 is taken too. The choice takes effect at the next
  // RaschetOtc.
  cboSkl.Click = [this] {
    const int i = cboSkl.listIndex();
    NomSkl = i >= 0 ? static_cast<std::int16_t>(cboSkl.itemData(i)) : std::int16_t{0};
  };
  mnuDen.Click = [this] {
    panPeriod.zorder(0);
    Text1.setFocus();
  };
  Command3D1.Click = [this] { start(); };
  Command3D2.Click = [this] { panPeriod.zorder(1); };
  mnuPrint1.Click = [this] { PrintOtcRazv(); };
  mnuPrint2.Click = [this] { PrintOtcSvern(); };
  mnuHelp.Click = [] {
    ui::msgBox("Для просмотра содержания накладных сделайте двойной щелчок на нужной строке.", ui::Buttons::Ok,
               ui::Icon::Info, "Полезный совет");
  };
  mnuEnd.Click = [this] { hide(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  Grid1.DblClick = [this] { gridDblClick(Grid1, report.prix); };
  Grid2.DblClick = [this] { gridDblClick(Grid2, report.rasx); };
  // Undoes openContents: the menus come back and the contents panel goes. The report grids beneath
  // were not touched, so nothing is computed again.
  Command1.Click = [this] {
    mnuDen.setVisible(true);
    mnuPrint.setVisible(true);
    Panel3D2.setVisible(false);
  };

  // The day boxes.
  for (ui::TextBox* t : {&Text1, &Text2}) t->GotFocus = [t] { t->selectAll(); };
  Text1.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      Text2.setFocus();
    }
  };
  Text2.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      Command3D1.setFocus();
    }
  };
  // A first day beyond the last is replaced by the last: with 20 and 10 in the boxes, the first
  // becomes 10. The comparison is of values, not of texts, so "9" counts as less than "10".
  Text1.LostFocus = [this] {
    if (boxValue(Text1.text()) > boxValue(Text2.text())) Text1.setText(Text2.text());
  };
  // The last day is cut to MaxDen, so 31 entered for a month of 30 days becomes 30.
  Text2.LostFocus = [this] {
    if (boxValue(Text2.text()) > MaxDen) Text2.setText(std::to_string(MaxDen));
  };
}

// Covers only the period and print menus; the exit stays available, so a window without a report
// can still be left.
void TowOtc2::setReportMenus(bool on) {
  mnuDen.setEnabled(on);
  mnuPrint.setEnabled(on);
}

// Prepares the window and computes the first report. The order matters: the last day must stand in
// Text2 and the month folder must be known to exist before RaschetOtc reads them, and the headings
// are set before the early return so that the empty window still shows them.
void TowOtc2::formLoad() {
  core::Globals& g = core::g();
  for (int m = 1; m <= 12; ++m) NazMes[static_cast<std::size_t>(m)] = kMonths[m];
  const core::ParamProsm p = towOtc2Slots().param ? towOtc2Slots().param() : core::ParamProsm{};
  const int mes = p.mes, god = p.god;
  // 31 remains only for an unusable month or year. Otherwise the limit is the length of the month,
  // and for the month of the work date it is the work day itself: a work date on the 14th gives
  // 14.
  MaxDen = 31;
  if (mes >= 1 && mes <= 12 && god > 0) MaxDen = static_cast<std::int16_t>(base::daysInMonth(god, mes));
  if (base::year(g.WorkDate) == god && base::month(g.WorkDate) == mes)
    MaxDen = static_cast<std::int16_t>(base::day(g.WorkDate));
  Text2.setText(std::to_string(MaxDen));
  PathOtcMes = core::monthFolderOf(mes, god);
  ShapkaGrid();
  fitColumns();
  // Without the month folder nothing is computed, the warehouse list stays unfilled, and the
  // period menu is disabled so that no computation can be started from it.
  if (!fs::isDirectory(PathOtcMes)) {
    setReportMenus(false);
    ui::msgBox("В данном месяце операций не проводилось!", ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  // The warehouse list as Otd.dat holds it; the program's list is replaced only by a
  // file that names at least one warehouse (the file is never created).
  std::vector<rec::SprNaz> otd;
  // An unreadable list only sounds a beep: otd stays empty, the choice shrinks to all warehouses,
  // and the report is still computed.
  try {
    otd = fs::readList<rec::SprNaz>(core::otdFile());
  } catch (const fs::Unreadable&) {
    ui::app().beep();
  }
  if (!otd.empty()) {
    // A blank element 0 makes the index equal to the warehouse number, which start() relies on
    // when it looks up the name.
    g.Sklady.assign(1, rec::SprNaz{});
    g.Sklady.insert(g.Sklady.end(), otd.begin(), otd.end());
    // The count is held to the 16-bit maximum before the cast, which could otherwise turn a larger
    // size into a wrong number.
    g.KolSklad = static_cast<std::int16_t>(std::min<std::size_t>(otd.size(), 32767));
  }
  cboSkl.clear();
  cboSkl.addItem("     Все склады");
  cboSkl.setItemData(0, 0);
  // The warehouse at otd[i] gets number i + 1, both in its caption and in its item data. It also
  // lands at list index i + 1 because item 0 is taken by the entry for all warehouses.
  for (std::size_t i = 0; i < otd.size(); ++i) {
    const int k = cboSkl.addItem(std::to_string(i + 1) + ". " + base::trim(otd[i].Naz));
    cboSkl.setItemData(k, static_cast<std::int32_t>(i + 1));
  }
  cboSkl.setListIndex(0);
  // The contents grid.
  Grid3.setHighlight(false);
  Grid3.setCols(8);
  Grid3.setRows(2);
  Grid3.setFixedRows(1);
  const char* heads[8] = {"Код_товара", "Наименование товара", "  Цена1",   "Кол-во",
                          "  Сумма1",   "  Цена2",             "  Сумма2", "Сумма_наценки"};
  for (int c = 0; c < 8; ++c) {
    Grid3.setCell(0, c, heads[c]);
    Grid3.setColWidth(c, kGrid3Widths[c]);
    if (c >= 2) Grid3.setColAlignment(c, ui::Align::Right);
  }
  // Runs after the day boxes and the list are filled, since it reads the boxes and NomSkl. The
  // caption below needs only the boxes, so it is set even when the computation fails.
  RaschetOtc();
  TxtPeriod = " за период с " + Text1.text() + " по " + Text2.text() +
              NazMes[static_cast<std::size_t>(mes >= 1 && mes <= 12 ? mes : 0)] + " " + std::to_string(god) + " г.";
  TxtSkl = "по всем складам";
  ZagolOtc();
}

// The grids follow the window's inner size. The test for positive results keeps a very small
// window from giving them a zero or negative size.
void TowOtc2::formResize() {
  const ui::Twips w = scaleWidth() - 250, h = scaleHeight() - 500;
  if (w > 0 && h > 0) {
    Grid1.setWidth(w);
    Grid1.setHeight(h);
    Grid2.setWidth(w);
    Grid2.setHeight(h);
  }
}

// Recomputes for the range and warehouse chosen in the panel. The caption is renewed first and
// later serves as the title of the printout, so it has to describe the same range that RaschetOtc
// is about to read.
void TowOtc2::start() {
  const core::ParamProsm p = towOtc2Slots().param ? towOtc2Slots().param() : core::ParamProsm{};
  const int mes = p.mes >= 1 && p.mes <= 12 ? p.mes : 0;
  TxtPeriod = " за период с " + Text1.text() + " по " + Text2.text() + NazMes[static_cast<std::size_t>(mes)] + " " +
              std::to_string(p.god) + "г.";
  // The list index doubles as the warehouse number, since formLoad adds the warehouses in order
  // after item 0. An index past the end of Sklady gives an empty name instead of a read outside
  // the list.
  const int i = cboSkl.listIndex();
  if (i <= 0) {
    TxtSkl = "по всем складам";
  } else {
    const auto& sk = core::g().Sklady;
    const std::string naz = static_cast<std::size_t>(i) < sk.size() ? base::trim(sk[static_cast<std::size_t>(i)].Naz) : "";
    TxtSkl = "по " + std::to_string(i) + "-му складу (" + naz + ")";
  }
  ZagolOtc();
  panPeriod.zorder(1);
  RaschetOtc();
}

void TowOtc2::ZagolOtc() { setCaption("ТОВАРНЫЙ ОТЧЕТ " + TxtSkl + TxtPeriod); }

// Brings both grids back to a heading and one blank row with the starting widths. Called before
// each computation, it removes the rows of the previous report and undoes the widening done for
// its sums.
void TowOtc2::ShapkaGrid() {
  const char* common[5] = {"№", "Документ", " Дата", "Наименование", "42  Наценка"};
  const char* heads1[6] = {"60 На_реализацию", "50 За_наличный расчет", "51 По_б/н_расчету",
                           "76.7 Прочее",      "41.1 Возврат на склад", "Итого приход"};
  const char* heads2[6] = {"62 На_реализацию",      "50 За_наличные", "51 По_безналич.",
                           "60 Возврат поставщику", "84 Списание",    "Итого расход"};
  // The document column is wide enough for its heading and a six-character note number;
  // each account column for the longest word of its heading, which wraps at its blanks
  // in the two-line header row.
  const ui::Twips widths1[13] = {400, 900, 600, 1600, 1100, 1450, 1500, 1450, 1100, 1200, 1400, 1, 1};
  const ui::Twips widths2[13] = {400, 900, 600, 1600, 1100, 1450, 1250, 1250, 1150, 1100, 1400, 1, 1};
  for (int k = 0; k < 2; ++k) {
    ui::Grid& g = k == 0 ? Grid1 : Grid2;
    g.setHighlight(false);
    g.setCols(13);
    g.setRows(2);
    g.setFixedRows(1);
    g.setRowHeight(0, kHeaderHeight);
    g.setRow(0);
    for (int c = 0; c < 13; ++c) {
      // Columns 0..4 are common, 5..10 take heads[c - 5], and 11 and 12 stay blank. Column 5 is
      // thus account 60 for receipts and 62 for dispatches. Columns 4..10 must keep the order of
      // ReportRow::sums, because fillGrid writes sums[i] into column 4 + i.
      g.setCell(0, c, c < 5 ? common[c] : c < 11 ? (k == 0 ? heads1 : heads2)[c - 5] : "");
      g.setColWidth(c, (k == 0 ? widths1 : widths2)[c]);
      if (c >= 4 && c <= 10) g.setColAlignment(c, ui::Align::Right);
    }
  }
}

void TowOtc2::fitColumns() {
  // The window widens to show every column of the wider grid beside its scroll bar, as
  // far as the screen allows (a narrower screen scrolls the grid sideways); the document
  // view keeps covering the whole window.
  ui::Twips all = 0;
  for (const ui::Grid* g : {&Grid1, &Grid2}) {
    ui::Twips sum = 0;
    for (int c = 0; c < g->cols(); ++c) sum += g->colWidth(c);
    all = std::max(all, sum);
  }
  // With the starting widths the receipts grid is the wider one: 12702 twips against 12202. Adding
  // 565 gives 13267 plus the window frame, more than the initial 11820, so the window grows if the
  // screen allows.
  const ui::Twips need = all + 255 + 60 + 250 + (width() - scaleWidth());  // scroll bar, border, margin
  // The inner max keeps a window already wider than the screen from being narrowed; the width here
  // only grows.
  if (need > width()) setWidth(std::min(need, std::max(width(), ui::app().screenWidth())));
  // scaleWidth is read after the resize, so the panel covers the new width.
  Panel3D2.setWidth(std::max(Panel3D2.width(), scaleWidth()));
}

// Writes the documents from grid row 2 on, below the heading and a blank row, and the totals last.
// Three documents make 6 rows: documents in 2..4, totals in 5. gridDblClick depends on this offset
// of 2.
void TowOtc2::fillGrid(ui::Grid& g, const std::vector<ReportRow>& rows, const ReportRow& total) {
  const int n = static_cast<int>(rows.size());
  g.setRows(2 + n + 1);
  auto put = [&](int r, const ReportRow& row, int number) {
    std::array<std::string, 13> cells;
    // The totals row gets no number, date, kind or document number. For documents the last two go
    // into columns 11 and 12, which are one twip wide and so practically unseen.
    if (!row.total) {
      cells[0] = std::to_string(number);
      cells[1] = row.nomTxt;
      cells[2] = dayMonth(row.date);
      cells[11] = std::to_string(static_cast<int>(row.kind));
      cells[12] = std::to_string(row.nom);
    }
    cells[3] = row.name;
    for (std::size_t i = 0; i < 7; ++i)
      if (row.beyond[i])
        cells[4 + i] = std::string(core::kTotalBeyondRange);
      else if (row.sums[i])
        cells[4 + i] = moneyText(*row.sums[i], kAmount);
    // The views point into cells, which must stay alive and unchanged until setCells returns.
    std::array<std::string_view, 13> views;
    for (std::size_t i = 0; i < 13; ++i) views[i] = cells[i];
    g.setCells(r, 0, views);
    g.setRowHeight(r, 450);
    g.widenFor(r);  // a large sum or the month's total is seen whole
  };
  for (int i = 0; i < n; ++i) put(2 + i, rows[static_cast<std::size_t>(i)], i + 1);
  put(2 + n, total, 0);
  g.setRow(2 + n);
}

// Clears the shown figures and the stored result first, so that a failure cannot leave old numbers
// beside a new caption. computed stays false until the grids and balances are filled, and print()
// does nothing while it is false.
void TowOtc2::RaschetOtc() {
  ShapkaGrid();
  for (ui::Label* l : {&labSal1, &labSalNac1, &labSal2, &labSalNac2}) l->setCaption("");
  computed = false;
  report = TowOtcResult{};
  const core::ParamProsm p = towOtc2Slots().param ? towOtc2Slots().param() : core::ParamProsm{};
  TowOtcInput in;
  in.pathBaza = core::g().PathBaza;
  in.mes = p.mes;
  in.god = p.god;
  in.d1 = boxValue(Text1.text());
  in.d2 = boxValue(Text2.text());
  in.skl = NomSkl;
  in.pathTowar = core::g().PathTowar;
  in.pathKateg = core::g().PathKateg;
  // On an unreadable file the grids keep only their headings. The period menu is enabled again so
  // another attempt can be made, while printing stays disabled.
  try {
    report = ZapolnTowOtc(in, damaged_);
  } catch (const fs::Unreadable& e) {
    report = TowOtcResult{};
    setReportMenus(true);
    mnuPrint.setEnabled(false);
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e, "Сообщение");
    return;
  }
  if (report.missingStockCopy)
    ui::msgBox("Нет остатков товаров на конец предыдущего месяца: не найден файл " + *report.missingStockCopy +
                   ". Начальное сальдо посчитано без них.",
               ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
  fillGrid(Grid1, report.prix, report.prixTotal);
  fillGrid(Grid2, report.rasx, report.rasxTotal);
  // Repeated after filling, because widenFor may have widened columns for large sums.
  fitColumns();
  // k follows the order of salBeyond: opening balance, its markup, closing balance, its markup. A
  // flagged balance shows the notice text, never the stored amount.
  const auto sal = [&](rec::Cy v, std::size_t k) {
    return report.salBeyond[k] ? std::string(core::kTotalBeyondRange) : moneyText(v, kAmount);
  };
  core::forms::showFigure(labSal1, sal(report.sal1, 0));
  core::forms::showFigure(labSalNac1, sal(report.salNac1, 1));
  core::forms::showFigure(labSal2, sal(report.sal2, 2));
  core::forms::showFigure(labSalNac2, sal(report.salNac2, 3));
  computed = true;
  setReportMenus(true);
  ui::app().setMousePointer(ui::Pointer::Default);
  // The records left out are named once in this opening.
  for (auto& [file, d] : damaged_)
    if (const std::optional<core::Notice> n = d.news(file, kLeftOutOfReport, "Внимание!")) core::show(*n);
}

// ---- the document contents ----

void TowOtc2::gridDblClick(ui::Grid& g, const std::vector<ReportRow>& rows) {
  // Turns the grid row into an index of the report rows: row 5 is rows[3]. The heading, the blank
  // row and the totals fall outside the range and give a null row, so ProsmDok receives 0 and
  // opens nothing.
  const int r = g.row();
  const ReportRow* row = r >= 2 && r - 2 < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(r - 2)] : nullptr;
  VidDok = row ? static_cast<std::int16_t>(row->kind) : std::int16_t{0};
  labSodNaz.setCaption(row ? row->name : g.cell(r, 3));
  if (row) {
    // This text later completes the name of a damaged line, as in "строка 2 накладной № 15". Kinds
    // 1 and 2 are notes, the others acts; a zero date is left out.
    shownDoc_ = (VidDok <= 2 ? "накладной № " : "акта № ") + base::trim(row->nomTxt);
    if (row->date != 0) shownDoc_ += " от " + base::formatDate(row->date, "dd.mm.yyyy");
  }
  ProsmDok(row ? row->nom : 0);
}

// VidDok must be set beforehand, as it selects both the lines file in the month folder and the
// record type to read. Number 0 or a kind outside 1..4 ends the call with the report still on
// view.
void TowOtc2::ProsmDok(std::int32_t number) {
  if (number == 0) return;
  std::string path;
  switch (VidDok) {
    case 1: path = core::prix5File(PathOtcMes); break;
    case 2: path = core::rasx5File(PathOtcMes); break;
    case 3: path = core::aktSodFile(PathOtcMes); break;
    case 4: path = core::ocenSodFile(PathOtcMes); break;
    default: return;
  }
  if (VidDok <= 2)
    ProsmNaklSod(path, number);
  else
    ProsmAktSod(path, number);
}

// Called only after the lines have been read. Hiding the period and print menus keeps the user
// from recomputing or printing the report while a document covers it.
void TowOtc2::openContents() {
  mnuDen.setVisible(false);
  mnuPrint.setVisible(false);
  Panel3D2.setVisible(true);
}

// Loads the lines of note `number` (one read of the lines file) and shows them. A lines
// file that cannot be read is told and the report stays as it was.
void TowOtc2::ProsmNaklSod(const std::string& path, std::int32_t number) {
  // A note with no lines in the file is not an error: the contents view opens with just its totals
  // row.
  std::vector<rec::NaklSod> lines;
  try {
    for (rec::NaklSod& l : fs::readList<rec::NaklSod>(path))
      if (l.NomDok == number) lines.push_back(std::move(l));
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e, "Сообщение");
    return;
  }
  openContents();
  ShowNaklSod(lines, path);
}

void TowOtc2::ProsmAktSod(const std::string& path, std::int32_t number) {
  std::vector<rec::AktSod> lines;
  try {
    lines = ZagrAktSod(path, number);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e, "Сообщение");
    return;
  }
  // ZagrAktSod returns an empty element 0 even when the act has no lines, so there is always one
  // to erase. Left in, it would be treated as a line and shift the numbering of the real ones.
  lines.erase(lines.begin());
  openContents();
  ShowAktSod(lines, path);
}

// Joins the category name and the goods name from the lists loaded with the report. If either code
// is missing from them, it beeps and returns an empty name; the line keeps its code and sums.
std::string TowOtc2::lineName(std::int32_t tow) {
  const rec::Towar* t = tow > 0 ? entry(report.masTow, tow) : nullptr;
  const rec::TowKat* k = t && t->Kat > 0 ? entry(report.masKat, t->Kat) : nullptr;
  if (!t || !k) {
    ui::app().beep();
    return {};
  }
  return base::trim(k->Naz) + " " + t->Naz;
}

// Common display for notes and acts. It works in three passes: reckon each line, total them and
// decide which lines stay, then write the remaining ones. The message about omitted lines comes
// last, when the grid is already complete.
void TowOtc2::showLines(const std::vector<ContentLine>& lines, const std::string& path) {
  Grid3.setHighlight(false);
  Grid3.setRows(2);
  Grid3.setRow(0);
  // Each document starts from the widths of the opening; its own lines and totals widen
  // a column they would not be seen whole in.
  for (int c = 0; c < 8; ++c) Grid3.setColWidth(c, kGrid3Widths[c]);
  // Each line's sums at the two prices and their difference. A line that cannot be
  // reckoned with is left out of the grid and its totals and named; the others are shown,
  // and a total they would take out of the money range says so.
  damagedLines_.clear();
  const auto name = [&](std::size_t i) { return "строка " + std::to_string(i + 1) + " " + shownDoc_; };
  // An empty element marks a line that could not be reckoned with. Keeping one element per line
  // lets the index i mean the same line in lines, sums and leftOut.
  std::vector<std::optional<std::array<rec::Cy, 3>>> sums(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ContentLine& l = lines[i];
    if (l.damage) {
      damagedLines_.note(name(i), *l.damage);
      continue;
    }
    const auto& v = l.figures;  // price 1, price 2, quantity
    core::reckonOrNote(damagedLines_, name(i), [&] {
      // Prices 10.00 and 12.50 with quantity 3 give 30.00, 37.50 and 7.50. The third amount is
      // reckoned from the price difference, not by subtracting the two finished sums. The array is
      // assigned whole, so a failure midway leaves sums[i] empty.
      sums[i] = std::array<rec::Cy, 3>{rec::OkrugCy(rec::mulCy(v[0], v[2]), 2), rec::OkrugCy(rec::mulCy(v[1], v[2]), 2),
                                       rec::OkrugCy(rec::mulCy(v[1] - v[0], v[2]), 2)};
    });
  }
  const core::RangedSums<3> totals = core::sumLeavingOut(sums);
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines without sums were noted in the first pass, so they are skipped here. The binary search
    // for the rest needs leftOut in ascending order.
    if (!sums[i]) continue;
    if (std::binary_search(totals.leftOut.begin(), totals.leftOut.end(), i))
      damagedLines_.note(name(i));
    else
      shown.push_back(i);
  }
  const int n = static_cast<int>(shown.size());
  Grid3.setRows(n + 2);
  for (int r = 1; r <= n; ++r) {
    const std::size_t i = shown[static_cast<std::size_t>(r - 1)];
    const auto& v = lines[i].figures;
    const auto& S = *sums[i];
    const std::string cells[8] = {std::to_string(lines[i].tow),
                                  lineName(lines[i].tow),
                                  moneyText(v[0], kAmount),
                                  moneyText(v[2], "#,##0.###"),
                                  moneyText(S[0], kAmount),
                                  moneyText(v[1], kAmount),
                                  moneyText(S[1], kAmount),
                                  moneyText(S[2], kAmount)};
    for (int c = 0; c < 8; ++c) Grid3.setCell(r, c, cells[c]);
    Grid3.setRowHeight(r, 450);
    Grid3.widenFor(r);
  }
  const int t = n + 1;
  // Prices and quantity get no total, so the whole row is blanked before the label and the three
  // sums are written.
  for (int c = 0; c < 8; ++c) Grid3.setCell(t, c, "");
  Grid3.setCell(t, 1, "              ИТОГО:");
  const auto amount = [](rec::Cy v) { return moneyText(v, kAmount); };
  Grid3.setCell(t, 4, core::shownTotal(totals.total(0), amount));
  Grid3.setCell(t, 6, core::shownTotal(totals.total(1), amount));
  Grid3.setCell(t, 7, core::shownTotal(totals.total(2), amount));
  Grid3.setRowHeight(t, 450);
  Grid3.widenFor(t);
  Grid3.setRow(t);
  static constexpr core::DamagedRecords::Effect kLeftOutOfContents{
      "Она не показана и не вошла в итог документа: итог неполный.",
      "Они не показаны и не вошли в итог документа: итог неполный."};
  if (const std::optional<core::Notice> n = damagedLines_.news(path, kLeftOutOfContents, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// The figures go in as price 1, price 2, quantity, the order showLines multiplies them in. Damage
// is checked on the full record here, because ContentLine carries only the code and these figures.
void TowOtc2::ShowNaklSod(const std::vector<rec::NaklSod>& lines, const std::string& path) {
  std::vector<ContentLine> v;
  for (const rec::NaklSod& l : lines) v.push_back({l.Tow, {l.ZenPrix, l.ZenOtp, l.Kol}, core::damageOf(l)});
  showLines(v, path);
}

// ZenStar takes the place of price 1 and ZenNow of price 2, so the difference column is negative
// when ZenNow is the lower.
void TowOtc2::ShowAktSod(const std::vector<rec::AktSod>& lines, const std::string& path) {
  std::vector<ContentLine> v;
  for (const rec::AktSod& l : lines) v.push_back({l.Tow, {l.ZenStar, l.ZenNow, l.Kol}, core::damageOf(l)});
  showLines(v, path);
}

// ---- printouts ----

void TowOtc2::PrintOtcRazv() { print(true); }
void TowOtc2::PrintOtcSvern() { print(false); }

// Prints the stored result without reading the files again. The caption serves as the title, so
// the sheet names the warehouse and period shown in the window.
void TowOtc2::print(bool expanded) {
  if (!computed) return;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  TowOtcPrintInput in;
  in.title = caption();
  in.report = &report;
  const auto& firms = core::g().FirmRekw;
  // The firm's details are taken from element 1; with a shorter list the name, address and
  // currency text stay empty and the report is still printed.
  if (firms.size() > 1) {
    in.firmNaz = firms[1].Naz;
    in.firmAdres = firms[1].Adres;
    in.walRub = firms[1].WalRub;
  }
  const std::string text = towOtcText(in, expanded);
  ui::app().setMousePointer(ui::Pointer::Default);
  const std::int16_t kind = expanded ? rec::VidPech::TowOtcRazw : rec::VidPech::TowOtcSvern;
  if (!printing::showTextPreview(kind, print::documentTitle(caption(), {}, core::g().WorkDate), text, 8, true))
    ui::msgBox("Не хватает памяти для печати отчета за весь месяц! Печатайте отчет по дням.", ui::Buttons::Ok,
               ui::Icon::Warning, "Сообщение");
}

// ---- registration ----

void registerReportWindows() {
  // The slot is filled before the form is first obtained, since formLoad reads it. showModal
  // returns once the exit hides the window; unloading then discards it, so the next opening loads
  // its month and warehouse list afresh.
  analysis::registerReportWindow("TowOtc2", [](const core::ParamProsm& p) {
    towOtc2Slots().param = [p] { return p; };
    ui::form<TowOtc2>().showModal();
    ui::unload<TowOtc2>();
    towOtc2Slots().param = nullptr;
    ui::app().setMousePointer(ui::Pointer::Default);
  });
  registerKniga();
  registerBalans();
}

}  // namespace reports

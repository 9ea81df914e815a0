#include "reports/otcet.h"

#include <algorithm>
#include <cmath>

#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "core/period.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/printing09.h"
#include "core/records/settings02.h"
#include "core/turnover.h"
#include "money/kas_otc.h"
#include "money/prosm_sr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"
#include "reports/rows.h"

namespace reports {

namespace {

constexpr char kCaption[] = "ОБОРОТНАЯ ВЕДОМОСТЬ за ";
constexpr const char* kTitleOne = kKorrTitle;

JournalOpener& journalOpener() {
  static JournalOpener open;
  return open;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

OtcetSlots& otcetSlots() {
  static OtcetSlots s;
  return s;
}

void setJournalOpener(JournalOpener open) { journalOpener() = std::move(open); }

FrmOtcet::FrmOtcet() : ui::Form("frmOtcet") {
  setBorder(ui::Border::FixedSingle);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setSize(11955, 9100);
  setCaption(kCaption);

  cboDen.move(120, 60, 1500, 315);
  cboDen.setStyle(ui::ComboBox::Style::DropDownList);
  chkWal.move(4800, 90, 2500, 255);
  chkWal.setCaption("В условных еденицах");
  Label1.move(2100, 420, 9600, 255);
  Label1.setCaption("Сальдо начальное" + std::string(31, ' ') + "Оборот" + std::string(29, ' ') + "Сальдо конечное");
  Label1.setAlignment(ui::Align::Centre);
  Label1.setForeColor(ui::rgb(0, 0, 255));
  ui::Font bold = Label1.font();
  bold.bold = true;
  Label1.setFont(bold);
  Grid.move(60, 660, 11775, 5100);
  PanHelp.move(60, 5790, 11775, 285);
  PanHelp.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  PanHelp.setCaption("Щелчок в ячейке - пояснение");

  Label2[0].move(60, 6180, 4400, 255);
  Label2[0].setCaption("Чистая прибыль = Реализ.торг.нац - Расходы(44+80)");
  L10[0].move(4500, 6180, 1500, 255);
  Label2[1].move(60, 6540, 4400, 255);
  Label2[1].setCaption("Рентабельность(%) = Чист.приб * 100 / Расходы(44+80)");
  L10[1].move(4500, 6540, 1500, 255);
  for (int i = 0; i < 2; ++i) {
    L10[i].setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    L10[i].setAlignment(ui::Align::Right);
    L10[i].setCaption("");
  }

  // The calculator's long captions wrap over four lines beside their values.
  fraReg.move(6120, 6120, 5715, 2370);
  fraReg.setCaption("Регуляция цен");
  lblPrib.move(60, 240, 1900, 255);
  lblPrib.setCaption("Предельная прибыль:");
  txtPrib.move(2000, 240, 700, 255);
  lblSniv.move(60, 570, 2320, 255);
  lblSniv.setCaption("Планируемое снижение цен");
  txtZenSniv.move(2400, 570, 520, 255);
  txtZenSniv.setForeColor(ui::rgb(0, 0, 255));
  lblObUwel.move(3000, 570, 2100, 840);
  lblObUwel.setWordWrap(true);
  lblObUwel.setCaption("Необходимое увеличение объема продаж для получения прибыли на прежнем уровне, %");
  labObUwel.move(5130, 570, 540, 255);
  labObUwel.setForeColor(ui::rgb(0, 0, 255));
  lblPow.move(60, 1470, 2320, 255);
  lblPow.setCaption("Планируемое повышение цен");
  txtZenPow.move(2400, 1470, 520, 255);
  txtZenPow.setForeColor(ui::rgb(128, 0, 0));
  lblObSniv.move(3000, 1470, 2100, 840);
  lblObSniv.setWordWrap(true);
  lblObSniv.setCaption("Снижение объема продаж, при котором ожидаемая прибыль от повышения цены будет потеряна, %");
  labObSniv.move(5130, 1470, 540, 255);
  labObSniv.setForeColor(ui::rgb(128, 0, 0));

  Load = [this] { formLoad(); };
  cboDen.Click = [this] { cboDen_Click(); };
  chkWal.Click = [this] { cboDen_Click(); };
  Grid.Click = [this] {
    if (auto hint = cellHint(Grid.row(), Grid.col())) PanHelp.setCaption(*hint);
  };
  Grid.DblClick = [this] { gridDblClick(); };
  Grid.KeyPress = [this](int& k) { gridKeyPress(k); };
  txtPrib.Change = [this] {
    if (!fillingPrib_) pribTyped_ = true;
  };
  txtZenPow.Change = [this] { core::forms::showFigure(labObSniv, priceRise(txtPrib.text(), txtZenPow.text())); };
  txtZenSniv.Change = [this] { core::forms::showFigure(labObUwel, priceCut(txtPrib.text(), txtZenSniv.text())); };

  mnuVurn.Click = [this] {
    ui::app().setMousePointer(ui::Pointer::Hourglass);
    openJournal("0");
  };
  mnuDwigSr.Click = [this] {
    ui::app().setMousePointer(ui::Pointer::Hourglass);
    if (otcetSlots().openProsmSr) otcetSlots().openProsmSr();
    ui::app().setMousePointer(ui::Pointer::Default);
  };
  mnuKas.Click = [] {
    if (otcetSlots().openKasOtc) otcetSlots().openKasOtc("50");
  };
  mnuBank.Click = [] {
    if (otcetSlots().openKasOtc) otcetSlots().openKasOtc("51");
  };
  mnuPrint.Click = [this] { print(); };
  mnuHelp.Click = [] {
    ui::msgBox("- Для просмотра содержания операций по дебету или кредиту оборота сделайте двойной щелчок в нужной "
               "ячейке.\r- Для корректировки счета (за текущий месяц) сделайте щелчок в нужной ячейке и нажмите "
               "Enter.  Для соблюдения баланса после этого необходимо cкорректировать другой счет.",
               ui::Buttons::Ok, ui::Icon::Info, "Дополнительные возможности");
  };
  mnuEnd.Click = [this] { hide(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmOtcet::formLoad() {
  const core::Globals& g = core::g();
  const core::ParamProsm p = otcetSlots().param ? otcetSlots().param() : core::ParamProsm{};
  mes = p.mes;
  god = p.god;
  Grid.setHighlight(false);
  Grid.setCols(kSheetCols);
  Grid.setRows(kSheetRows);
  Grid.setFixedRows(1);
  Grid.setFixedCols(0);
  // The money reports: the submenu by the rights to the balance and the statistics,
  // the cash and the bank report each by its own right.
  mnuSreds.setVisible(p.pravoBalans && p.pravoStat);
  mnuKas.setVisible(p.pravoKas);
  mnuBank.setVisible(p.pravoBank);
  mnuVurn.setEnabled(static_cast<bool>(journalOpener()));

  cboDen.clear();
  cboDen.addItem("За месяц");
  PathOtc = core::monthFolderOf(mes, god);
  if (mes < 1 || mes > 12 || !fs::isDirectory(PathOtc)) {
    ui::msgBox("В данном месяце операций не проводилось!", ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  int n = base::daysInMonth(god, mes);
  if (base::year(g.WorkDate) == god && base::month(g.WorkDate) == mes) n = base::day(g.WorkDate);
  // The days in one change of the list: the box takes them over at once.
  std::vector<std::string> days;
  days.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int d = 1; d <= n; ++d) days.push_back(std::to_string(d));
  cboDen.addItems(std::move(days));

  setCaption(kCaption + two(mes) + "-" + std::to_string(god));
  // Every column fits beside the grid's scroll bar.
  Grid.setColWidth(0, 2000);
  for (int c = 1; c < kSheetCols; ++c) {
    Grid.setColWidth(c, 1560);
    Grid.setColAlignment(c, ui::Align::Right);
    Grid.setFixedAlignment(c, ui::Align::Right);
    Grid.setCell(0, c, c % 2 ? "     Дебет" : "     Кредит");
  }
  loaded_ = true;
  cboDen.setListIndex(0);
  ui::app().setMousePointer(ui::Pointer::Default);
}

double FrmOtcet::chosenDate() const {
  const int den = cboDen.listIndex();
  const int day = den > 0 ? std::stoi(cboDen.list(den)) : std::stoi(cboDen.list(cboDen.listCount() - 1));
  return base::dateSerial(god, mes, day);
}

void FrmOtcet::cboDen_Click() {
  if (!loaded_) return;
  const int den = cboDen.listIndex();
  if (den < 0) return;
  setCaption(kCaption + (den > 0 ? two(den) + "-" : std::string()) + two(mes) + "-" + std::to_string(god));
  ZagrObor(den);
  // The rate: the first one set after the chosen day, else the current rate.
  const float current = static_cast<float>(core::g().TekKurs.Kurs.toDouble());
  rateDamaged_.clear();
  rateIsCurrent_ = true;
  try {
    KursOtc = kursFor(fs::readList<rec::Kurs>(core::cursFile()), chosenDate(), current, &rateDamaged_,
                      &rateIsCurrent_);
  } catch (const fs::Unreadable&) {
    KursOtc = current;
  }
  ZapolnVedom();
}

void FrmOtcet::ZagrObor(int den) {
  Obor[0] = rec::Oborot{};
  oborRecord_ = den == 0 ? 1 : den + 1;
  oborDamaged_ = false;
  oborBeyond_ = false;
  std::size_t fault = 0;
  std::vector<rec::Oborot> file;
  try {
    file = fs::readList<rec::Oborot>(core::dwigFile(PathOtc));
    Obor[0] = sheetRow(file, den, &fault);
  } catch (const fs::Unreadable& e) {
    // The sheet is not shown as if the file were empty.
    core::forms::tellUnreadable(e);
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    if (fault < file.size() && rowReckons(file[fault])) {
      // Sound rows whose carried balances would leave the money range: no row is damaged.
      oborBeyond_ = true;
    } else {
      // A row that cannot be reckoned with by its declaration is damaged.
      oborDamaged_ = true;
      oborRecord_ = static_cast<std::int64_t>(fault) + 1;
    }
  }
  if (!oborBeyond_) oborBeyondTold_ = 0;
}

void FrmOtcet::ZapolnVedom() {
  double k = 1.0;
  if (chkWal.value() != 0) {
    if (!(KursOtc > 0) || !std::isfinite(KursOtc)) {
      // No usable rate (none current, no sound one after the day): there is no sheet in
      // conventional units. The window says so, naming a damaged rate it passed over, and
      // clears the box, which shows the sheet in national money again.
      static constexpr core::DamagedRecords::Effect kNoRate{
          "Она не применена, а другого курса нет: ведомость показана в рублях.",
          "Они не применены, а другого курса нет: ведомость показана в рублях."};
      if (const std::optional<core::Notice> n = rateDamaged_.news(core::cursFile(), kNoRate, "Внимание!"))
        core::show(*n);
      else
        ui::msgBox("Нет курса валюты для пересчета в у.е.: ведомость показана в рублях.", ui::Buttons::Ok,
                   ui::Icon::Warning, "Внимание!");
      chkWal.setValue(0);  // its Click fills the sheet anew
      return;
    }
    k = KursOtc;
  }
  // A row the readers cannot reckon with (a balance, total or carry beyond the money
  // range, a cell at either end of it) is damaged, whatever this view would reckon of it.
  if (!oborDamaged_ && !rowReckons(Obor[0])) oborDamaged_ = true;
  if (!oborDamaged_) {
    try {
      sheet = computeSheet(Obor[0], k);
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      oborDamaged_ = true;
    }
  }
  if (oborDamaged_ || oborBeyond_) {
    // A row whose balances leave the money range: the sheet shows no figure of it, and
    // the row is named (a carry of sound rows beyond the range names none).
    sheet = computeSheet(rec::Oborot{}, 1.0);
    for (auto& row : sheet.cells)
      for (SheetCell& cell : row)
        if (cell.amount) cell = SheetCell{};
    sheet.profit.clear();
    sheet.rentab.reset();
    sheet.prib.reset();
    sheet.beeps = 0;
  }
  for (int r = 1; r < kSheetRows; ++r)
    for (int c = 0; c < kSheetCols; ++c)
      Grid.setCell(r, c, sheet.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].text);
  for (int i = 0; i < sheet.beeps; ++i) ui::app().beep();
  // The profit and the profitability: whole, or marked where the label cuts them.
  core::forms::showFigure(L10[0], sheet.profit);
  core::forms::showFigure(L10[1], sheet.rentab.value_or(""));
  if (sheet.prib || !pribTyped_) {
    fillingPrib_ = true;
    txtPrib.setText(sheet.prib.value_or(""));
    fillingPrib_ = false;
    pribTyped_ = false;
  }
  for (int r = 1; r < Grid.rows(); ++r) Grid.setRowHeight(r, 450);
  Grid.setRow(kTotalsRow);
  Grid.setCol(kSheetCols - 1);
  // A damaged rate the sheet in conventional units passed over is named there, with the
  // rate it was reckoned at instead: the next one set, or the current one.
  static constexpr core::DamagedRecords::Effect kNextRateUsed{
      "Она не применена: суммы в у.е. пересчитаны по следующему курсу.",
      "Они не применены: суммы в у.е. пересчитаны по следующему курсу."};
  static constexpr core::DamagedRecords::Effect kCurrentRateUsed{
      "Она не применена: суммы в у.е. пересчитаны по текущему курсу.",
      "Они не применены: суммы в у.е. пересчитаны по текущему курсу."};
  if (chkWal.value() != 0)
    if (const std::optional<core::Notice> n =
            rateDamaged_.news(core::cursFile(), rateIsCurrent_ ? kCurrentRateUsed : kNextRateUsed, "Внимание!"))
      core::show(*n);
  if (oborBeyond_) {
    if (oborBeyondTold_ != oborRecord_) {
      oborBeyondTold_ = oborRecord_;
      ui::msgBox(core::totalsBeyondText("Оборотная ведомость за этот день не показана."), ui::Buttons::Ok,
                 ui::Icon::Warning, "Внимание!");
    }
    return;
  }
  if (oborDamaged_) {
    static constexpr core::DamagedRecords::Effect kNotShown{"Оборотная ведомость по ней не показана.",
                                                            "Оборотная ведомость по ним не показана."};
    damaged_.clear();
    damaged_.note(core::dwigRowName(oborRecord_));
    if (std::optional<core::Notice> n = damaged_.news(core::dwigFile(PathOtc), kNotShown, "Внимание!")) {
      // A day row is told with how it is put right, as the correction of the month row
      // tells the cells it may set.
      if (oborRecord_ > 1) {
        const core::Globals& g = core::g();
        std::string remedy;
        try {
          remedy = dayRowRemedy(fs::readList<rec::Oborot>(core::dwigFile(PathOtc)), oborRecord_,
                                base::year(g.WorkDate) == god && base::month(g.WorkDate) == mes);
        } catch (const fs::Unreadable&) {
        }
        if (!remedy.empty()) n->text += " " + remedy;
      }
      core::show(*n);
    }
    return;
  }
  if (!sheet.c.balanced() && cboDen.listIndex() == 0)
    ui::msgBox("Не сходится баланс! Скорректируйте необходимые счета.", ui::Buttons::Ok, ui::Icon::Warning,
               "Внимание!");
}

void FrmOtcet::gridDblClick() {
  if (!loaded_) return;
  if (auto sel = drillSelector(Grid.row(), Grid.col())) openJournal(*sel);
}

void FrmOtcet::openJournal(const std::string& selector) {
  if (!journalOpener()) {
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  cboDen.tag = selector;
  journalOpener()(*this);
}

void FrmOtcet::print() {
  const double now = base::clock().now();
  const std::vector<std::string> lines = sheetPrintout(sheet, caption(), now);
  printing::showListPreview(rec::VidPech::OborotSchet, print::documentTitle(caption(), {}, std::floor(now)), lines, 10,
                            true);
  Grid.setRow(kTotalsRow);
  Grid.setCol(kSheetCols - 1);
}

// ---- the correction ----

void FrmOtcet::gridKeyPress(int& key) {
  const core::Globals& g = core::g();
  const int row = Grid.row(), col = Grid.col();
  if (col < 1 || col > 4) return;
  if (Grid.text().starts_with("X")) return;
  if (key != ui::Key::Enter || g.UserKlass != 1) return;
  if (row < 1 || row > 11 || !loaded_) return;
  if (chkWal.value() != 0) {
    ui::msgBox("Для корректировки счета отключите режим просмотра в условных единицах!", ui::Buttons::Ok,
               ui::Icon::Warning, kTitleOne);
    return;
  }
  if (cboDen.listIndex() > 0) {
    ui::msgBox("Корректировка счетов за день не влияет на результаты за месяц!", ui::Buttons::Ok, ui::Icon::Warning,
               kTitleOne);
    cboDen.setListIndex(0);
    return;
  }
  if (base::year(g.WorkDate) != god || base::month(g.WorkDate) != mes) {
    ui::msgBox("Корректировать можно только счета текущего месяца.", ui::Buttons::Ok, ui::Icon::Warning, kTitleOne);
    return;
  }
  if (ui::msgBox("Внимание! На всех других компьютерах, включеных в локальную сеть в это время нельзя проводить "
                 "любые операции в программе 'Ванторел'!\rПродолжить? ",
                 ui::Buttons::OkCancel, ui::Icon::Warning, "Корректировка счетов") != ui::MsgResult::Ok)
    return;
  KorrSchet();
  cboDen_Click();
}

void FrmOtcet::KorrSchet() {
  const int row = Grid.row(), col = Grid.col();
  KorrDoc doc;
  doc.pathOtc = PathOtc;
  doc.kind = col < 3 ? 0 : col == 3 ? 1 : 2;
  doc.schet = sheetAccount(row);
  doc.shown = (*Obor[0].sch(doc.schet))[doc.kind];
  if (const auto refused = checkKorr(doc)) {
    core::show(*refused);
    return;
  }
  // A month row that cannot be reckoned with, or a day carried beyond the money range,
  // offers no figure of it: the cell corrected is typed anew. The figure is offered as
  // the correction's boxes write it (the input keeps its digits and mark alone).
  const std::string offered = oborDamaged_ || oborBeyond_ ? std::string() : korrFigure(doc.shown);
  bool empty = false, noNumber = false;
  const std::string reply = base::trim(core::WwodText(correctionTitle(doc.schet, doc.kind), "Введите новое значение:",
                                                      offered, 1, 30, &empty, &noNumber));
  // A reply that reads as no amount (a lone "-") ends the correction as an empty one
  // does, with nothing written.
  if (empty || noNumber || reply.empty() || reply == "..") return;
  const std::optional<rec::Cy> value = rec::tryCyFromText(reply);
  if (!value || (*value == doc.shown && !putsDayRight(doc))) return;
  if (const auto n = postKorr(doc, *value)) core::show(*n);
}

// ---- registration ----

void registerOtcetWindow() {
  analysis::registerReportWindow("frmOtcet", [](const core::ParamProsm& p) {
    OtcetSlots& s = otcetSlots();
    s.param = [p] { return p; };
    s.openKasOtc = [p](const std::string& tag) { money::OpenProsmKasOtc(tag, p.mes, p.god); };
    s.openProsmSr = [p] { money::OpenProsmSr(p.mes, p.god); };
    ui::form<FrmOtcet>().showModal();
    ui::unload<FrmOtcet>();
    s = OtcetSlots{};
    ui::app().setMousePointer(ui::Pointer::Default);
  });
}

}  // namespace reports

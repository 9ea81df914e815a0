#include "money/kas_otc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/records/printing09.h"
#include "money/listing_files.h"
#include "money/rascet_post_window.h"
#include "money/window_common.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/kas_orders.h"
#include "printing/preview/param_pech.h"

namespace money {

namespace {

constexpr int kCols = 9;
constexpr char kTotal[] = "                   ИТОГО:";
constexpr char kIncompleteTotal[] = "        ИТОГО (неполный):";
constexpr std::uint32_t kMaxOrder = 32767;
constexpr std::size_t kSodLen = 34;

// The number a filter box begins with; NaN when it is too large to be any number, so
// that it matches nothing.
double boxNumber(const ui::TextBox& box) {
  try {
    return base::val(box.text());
  } catch (const base::VbError&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

std::string noBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

}  // namespace

std::string otcOrderText(const std::string& sod) {
  if (!sod.empty() && (sod[0] == '`' || sod[0] == '~')) {
    const std::string head = sod[0] == '`' ? "Предоплата заказа № " : "Доплата за заказ № ";
    return head + noBlanks(base::mid(sod, 2, 5)) + base::mid(sod, 6);
  }
  return sod;
}

namespace {
// What the next loading of the window reports: the hub's Tag and month.
std::string gTag;
int gMes = 0, gGod = 0;
}  // namespace

void OpenProsmKasOtc(const std::string& tag, int mes, int god) {
  ui::unload<FrmProsmKasOtc>();
  gTag = tag;
  gMes = mes;
  gGod = god;
  ui::form<FrmProsmKasOtc>().showModal();
  ui::unload<FrmProsmKasOtc>();
}

FrmProsmKasOtc::FrmProsmKasOtc() : ui::Form("frmProsmKasOtc") {
  setMinButton(false);
  setWindowState(ui::WindowState::Maximized);

  framOtb.move(2400, 1200, 5400, 4200);
  framOtb.setCaption("Фильтр отбора");
  framOtb.setVisible(false);
  // "По дате:  с [1]  по [31]": the words stand before their day boxes.
  Label1.move(120, 360, 2040, 255);
  Label1.setCaption("По дате:");
  Label2.move(2280, 360, 200, 255);
  Label2.setCaption("с");
  txtDat[0].move(2520, 300, 480, 315);
  Label8.move(3780, 360, 360, 255);
  Label8.setCaption("по");
  txtDat[1].move(4200, 300, 480, 315);
  txtDat[0].setText("1");
  txtDat[1].setText("31");
  txtDat[0].setMaxLength(2);
  txtDat[1].setMaxLength(2);
  struct Row {
    ui::Label* label;
    const char* caption;
    ui::TextBox* box;
  };
  const Row rows[] = {{&Label3, "По № документа", &txtNDok},
                      {&Label4, "По наименванию статьи", &txtSoder},
                      {&Label5, "По дебету счета", &txtDeb},
                      {&Label6, "По кредиту счета", &txtKre},
                      {&Label7, "По сумме", &txtSum}};
  ui::Twips y = 780;
  for (const Row& r : rows) {
    r.label->move(120, y + 60, 2400, 255);
    r.label->setCaption(r.caption);
    r.box->move(2520, y, 2760, 315);
    y += 480;
  }
  txtSum.tag = std::string(1, '0');
  cmdRun.move(720, 3480, 1800, 435);
  cmdRun.setCaption("Начать");
  cmdClose.move(2880, 3480, 1800, 435);
  cmdClose.setCaption("Закрыть");

  mnuVidS.setChecked(true);

  Load = [this] { formLoad(); };
  Resize = [this] {
    core::forms::trySilently([&] { Grid1.move(0, 0, scaleWidth(), scaleHeight()); });
  };
  mnuHelp.Click = [] {
    ui::msgBox("Для печати кассового ордера сделайте двойной щелчок на нужной строке.", ui::Buttons::Ok,
               ui::Icon::Info, "Полезный совет");
  };
  mnuFiltr.Click = [this] {
    framOtb.setVisible(true);
    framOtb.zorder(0);
  };
  cmdRun.Click = [this] {
    const auto day = [](const ui::TextBox& b) -> std::int16_t {
      try {
        return base::cint(base::val(b.text()));
      } catch (const base::VbError&) {
        return 0;
      }
    };
    OtcDayFrom = day(txtDat[0]);
    OtcDayTo = day(txtDat[1]);
    framOtb.setVisible(false);
    SelectOtcOrders();
  };
  cmdClose.Click = [this] { framOtb.setVisible(false); };
  txtSum.Change = [this] { amountChange(txtSum); };
  mnuVidS.Click = [this] { setView(false); };
  mnuVidP.Click = [this] { setView(true); };
  mnuPrint.Click = [this] { print(); };
  mnuPlat.Click = [] { ZapuskPlat(); };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
  Grid1.Click = [this] { gridClick(); };
  Grid1.DblClick = [this] { gridDblClick(); };
}

std::string FrmProsmKasOtc::monthText() const {
  char mes[8];
  std::snprintf(mes, sizeof mes, "%02d", Mes);
  return std::string(mes) + "-" + std::to_string(God);
}

void FrmProsmKasOtc::formLoad() {
  Tag = gTag;
  Mes = gMes;
  God = gGod;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  OtcAccount = static_cast<std::int16_t>(base::val(Tag) == 50 ? 50 : 51);
  mnuPlat.setVisible(OtcAccount != 50);
  setCaption(OtcAccount == 50 ? "Кассовый отчет" : "Отчет по банку ");
  OtcDayFrom = 1;
  OtcDayTo = 31;
  OtcFolder = core::monthFolderOf(Mes, God);
  std::optional<rec::Oborot> row;
  try {
    row = readMonthRow(OtcFolder);
  } catch (const fs::Unreadable& e) {
    // The month's opening balances cannot be read: the file is told, the window opens
    // empty rather than with balances from nothing.
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::tellUnreadable(e.message());
    return;
  }
  if (!row) {
    // No such month: the window opens empty.
    ui::app().beep();
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  OtcMonthRow = *row;
  Grid1.setCols(kCols);
  Grid1.setRows(2);
  static const char* const heads[kCols] = {" N",          "Дата", "Документ", "          Наименование статьи",
                                           "Д-т",         "К-т",  "     Приход", "     Расход",
                                           "     Сальдо"};
  // The number and account columns are wide enough for their heads on one line.
  static const ui::Twips widths[kCols] = {500, 1100, 900, 4000, 400, 400, 1500, 1500, 1500};
  for (int c = 0; c < kCols; ++c) {
    Grid1.setCell(0, c, heads[c]);
    Grid1.setColWidth(c, widths[c]);
  }
  for (int c : {2, 6, 7, 8}) Grid1.setColAlignment(c, ui::Align::Right);
  OtcLines = shownMonthLines(OtcFolder);
  indexLines();
  loaded_ = true;
  SelectOtcOrders();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void FrmProsmKasOtc::indexLines() {
  // Built once: the lines of each order number in file order (a counting sort), so the
  // expanded view never searches. Lines naming no order are left out.
  // A line that cannot be reckoned with is left out and named when the lines are shown.
  damagedLines_.clear();
  std::erase_if(OtcLines, [&](const rec::OrdSod& l) {
    const std::optional<core::Damage> d = core::damageOf(l);
    if (d) damagedLines_.note(core::recordName(l.Nom) + " (" + core::kasOrderName(l.NomOrder) + ")", *d);
    return d.has_value();
  });
  lineStart_.assign(kMaxOrder + 2, 0);
  for (const rec::OrdSod& l : OtcLines)
    if (l.NomOrder >= 1) ++lineStart_[static_cast<std::uint32_t>(l.NomOrder) + 1];
  for (std::uint32_t n = 1; n < lineStart_.size(); ++n) lineStart_[n] += lineStart_[n - 1];
  lineOrder_.assign(lineStart_.back(), 0);
  std::vector<std::uint32_t> next(lineStart_.begin(), lineStart_.end() - 1);
  for (std::uint32_t i = 0; i < OtcLines.size(); ++i) {
    const std::int16_t n = OtcLines[i].NomOrder;
    if (n >= 1) lineOrder_[next[static_cast<std::uint32_t>(n)]++] = i;
  }
}

void FrmProsmKasOtc::SelectOtcOrders() {
  auto all = shownMonthOrders(OtcFolder);
  if (!all) {
    OtcOrders.clear();
    OtcDamage.clear();
    ui::app().beep();
    return;
  }
  const rec::Cy opening =
      OtcAccount == 50 ? OtcMonthRow.Sch50[rec::OborotCell::Nach] : OtcMonthRow.Sch51[rec::OborotCell::Nach];
  const double kre = boxNumber(txtKre), deb = boxNumber(txtDeb), nom = boxNumber(txtNDok);
  const std::string soder = base::lcase(txtSoder.text());
  const bool bySoder = !base::trim(txtSoder.text()).empty();
  const auto amount = tagAmount(txtSum);
  const rec::Cy sum = amount ? *amount : rec::Cy{};
  // What each order adds: to the income, to the expense and to the balance. The month's
  // opening comes first, then the orders of the days before the range (they make the
  // balance the range opens with), then the listed ones: summed in that order, the
  // balance runs as the grid shows it. A record that cannot be reckoned with adds nothing.
  using Amounts = std::array<rec::Cy, 3>;
  // A month row that cannot be reckoned with gives no opening: no balance is shown.
  const std::optional<core::Damage> rowDamage = core::damageOf(OtcMonthRow);
  std::vector<std::optional<Amounts>> amounts{1};
  if (!rowDamage) amounts[0] = Amounts{rec::Cy{}, rec::Cy{}, opening};
  std::vector<std::int16_t> before;  // the number of each order of amounts[1..]
  std::vector<std::optional<Amounts>> listed;
  damagedOrders_.clear();
  damagedRow_.clear();
  OtcDamage.clear();
  // The listed orders are kept where they were read: a month of orders is never copied.
  std::vector<rec::KasOrder>& v = *all;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const rec::KasOrder& o = v[i];
    if (o.Dt != OtcAccount && o.Kt != OtcAccount) continue;
    const bool earlier = base::day(o.Data) < OtcDayFrom;
    const bool in = o.Dt == OtcAccount;
    if (!earlier) {
      if (base::day(o.Data) > OtcDayTo) continue;
      if (kre != 0 && kre != o.Kt) continue;
      if (deb != 0 && deb != o.Dt) continue;
      if (bySoder && base::lcase(o.Sod).find(soder) == std::string::npos) continue;
      if (nom != 0 && nom != o.Nom) continue;
      if (sum.ticks != 0 && sum != o.Sum) continue;
    }
    const std::optional<core::Damage> damage = core::damageOf(o);
    if (damage) damagedOrders_.note(core::kasOrderName(o.Nom), *damage);
    std::optional<Amounts> a;
    if (!damage) a = in ? Amounts{o.Sum, rec::Cy{}, o.Sum} : Amounts{rec::Cy{}, o.Sum, -o.Sum};
    if (earlier) {
      before.push_back(o.Nom);
      amounts.push_back(a);
      continue;
    }
    listed.push_back(a);
    OtcDamage.push_back(damage);
    if (taken != i) v[taken] = std::move(v[i]);
    ++taken;
  }
  v.resize(taken);
  const std::size_t firstListed = amounts.size();
  amounts.insert(amounts.end(), listed.begin(), listed.end());
  // Orders whose sums take the balance or a total out of the money range are listed,
  // and that total is not shown (OtcBeyond).
  const core::RangedSums<3> sums = core::sumLeavingOut(amounts);
  OtcBeyond = sums.beyond;
  OtcBalanceKnown = !rowDamage;
  if (rowDamage) damagedRow_.note(core::recordName(1), *rowDamage);
  for (const std::size_t k : sums.leftOut) {
    if (k == 0) {
      OtcBalanceKnown = false;
      damagedRow_.note(core::recordName(1));
    } else if (k < firstListed) {
      if (amounts[k]) damagedOrders_.note(core::kasOrderName(before[k - 1]));
    } else if (!OtcDamage[k - firstListed]) {
      OtcDamage[k - firstListed] = core::Damage::Range;
      damagedOrders_.note(core::kasOrderName(v[k - firstListed].Nom));
    }
  }
  OtcIncomplete = !damagedOrders_.empty();
  // The balance the range opens with: the opening and the orders before the range that
  // could be reckoned with, summed as sumLeavingOut summed them.
  rec::Cy bal;
  OtcOpeningBeyond = false;
  try {
    for (std::size_t k = 0; k < firstListed; ++k)
      if (amounts[k] && !std::binary_search(sums.leftOut.begin(), sums.leftOut.end(), k)) bal += (*amounts[k])[2];
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    OtcBeyond[2] = OtcOpeningBeyond = true;  // the balance the range opens with would leave the range
  }
  OtcOrders = std::move(v);
  OtcOpening = bal;
  FillOtcGrid();
  tellDamaged();
}

void FrmProsmKasOtc::tellDamaged() {
  static constexpr core::DamagedRecords::Effect kNoBalance{"Сальдо не показано.", "Сальдо не показано."};
  std::vector<core::Notice> told;
  if (auto n = damagedRow_.news(core::dwigFile(OtcFolder), kNoBalance, "Внимание!")) told.push_back(*n);
  if (auto n = damagedOrders_.news(core::ordFile(OtcFolder), core::kLeftOutOfTotal, "Внимание!")) told.push_back(*n);
  if (OtcExpanded)
    if (auto n = damagedLines_.news(core::ordSodFile(OtcFolder), core::kLeftOutOfList, "Внимание!"))
      told.push_back(*n);
  if (told.empty()) return;
  ui::app().setMousePointer(ui::Pointer::Default);
  core::show(told);
}

void FrmProsmKasOtc::setView(bool expanded) {
  mnuVidS.setChecked(!expanded);
  mnuVidP.setChecked(expanded);
  OtcExpanded = expanded;
  FillOtcGrid();
  tellDamaged();
}

void FrmProsmKasOtc::FillOtcGrid() {
  setCaption(OtcAccount == 50 ? "Кассовый отчет" : "Отчет по банку ");
  if (!loaded_) return;
  const std::size_t n = OtcOrders.size();
  std::size_t rows = n + 3;
  if (OtcExpanded)
    for (const rec::KasOrder& o : OtcOrders)
      if (o.Nom >= 1) rows += lineStart_[static_cast<std::uint32_t>(o.Nom) + 1] - lineStart_[static_cast<std::uint32_t>(o.Nom)];
  if (rows > static_cast<std::size_t>(Grid1.maxRows())) {
    if (OtcExpanded) {
      ui::msgBox("Слишком много строк для развернутого вида. Показан свернутый вид.", ui::Buttons::Ok,
                 ui::Icon::Warning, "Внимание!");
      setView(false);
    } else {
      ui::app().beep();
    }
    return;
  }
  try {
    Grid1.setRows(2);
    Grid1.setRows(static_cast<int>(rows));
    for (int c = 0; c < kCols; ++c) Grid1.setCell(1, c, "");
    Grid1.setCell(1, 3, "Начальное сальдо");
    // A balance or total the sound orders would take out of the money range is not shown,
    // from the order that takes it there on.
    std::array<bool, 3> beyond{false, false, OtcOpeningBeyond};
    const bool balanceShown = OtcBalanceKnown && !beyond[2];
    Grid1.setCell(1, 8, balanceShown ? kSumText(OtcOpening) : std::string());
    rec::Cy bal = OtcOpening, income, expense;
    const auto add = [&](rec::Cy& to, rec::Cy v, std::size_t k) {
      if (beyond[k]) return;
      try {
        to += v;
      } catch (const base::VbError& e) {
        if (e.number() != 6) throw;
        beyond[k] = true;
      }
    };
    int r = 1;
    std::string cells[kCols];
    for (std::size_t i = 0; i < n; ++i) {
      const rec::KasOrder& o = OtcOrders[i];
      const bool in = o.Dt == OtcAccount;
      // A damaged order is listed with the word in place of its amount and adds nothing:
      // the sums of the others were checked to stay in the money range.
      const bool counted = i >= OtcDamage.size() || !OtcDamage[i];
      if (counted && in) {
        add(bal, o.Sum, 2);
        add(income, o.Sum, 0);
      } else if (counted) {
        add(bal, -o.Sum, 2);
        add(expense, o.Sum, 1);
      }
      const std::string amount = counted ? kSumText(o.Sum) : std::string(kDamagedWord);
      ++r;
      cells[0] = std::to_string(i + 1);
      cells[1] = base::formatDate(o.Data, "dd-mm-yyyy");
      cells[2] = std::to_string(o.Nom);
      cells[3] = otcOrderText(base::fitWidth(o.Sod, kSodLen));
      cells[4] = std::to_string(o.Dt);
      cells[5] = std::to_string(o.Kt);
      cells[6] = in ? amount : std::string();
      cells[7] = in ? std::string() : amount;
      cells[8] = counted && OtcBalanceKnown && !beyond[2] ? kSumText(bal) : std::string();
      std::string_view v[kCols];
      for (int c = 0; c < kCols; ++c) v[c] = cells[c];
      Grid1.setCells(r, 0, std::span<const std::string_view>(v, kCols));
      if (OtcExpanded && o.Nom >= 1) {
        const auto nom = static_cast<std::uint32_t>(o.Nom);
        for (std::uint32_t k = lineStart_[nom]; k < lineStart_[nom + 1]; ++k) {
          const rec::OrdSod& l = OtcLines[lineOrder_[k]];
          ++r;
          Grid1.setCell(r, 3, base::trim(l.Sod) + " (" + kSumText(l.Sum) + ")");
        }
      }
    }
    ++r;
    for (int c = 0; c < kCols; ++c) Grid1.setCell(r, c, "  ");
    Grid1.setCell(r, 3, OtcIncomplete ? kIncompleteTotal : kTotal);
    const auto total = [&](rec::Cy v, std::size_t k) { return beyond[k] ? std::string(core::kTotalBeyondRange) : kSumText(v); };
    Grid1.setCell(r, 6, total(income, 0));
    Grid1.setCell(r, 7, total(expense, 1));
    Grid1.setCell(r, 8, OtcBalanceKnown ? total(bal, 2) : std::string());
    Grid1.setCol(0);
  } catch (const base::VbError&) {
    // The grid could not take the rows, or a sum left the money range.
    ui::app().beep();
  }
}

void FrmProsmKasOtc::gridClick() {
  // After each click the current cell rests in the ordinal column, so a click on the
  // heads (which leaves the current cell alone) is told from a click on a row.
  clickedRow_ = Grid1.col() == 0 ? -1 : Grid1.row();
  Grid1.setCol(0);
}

void FrmProsmKasOtc::gridDblClick() {
  const int r = clickedRow_;
  if (r < 1 || r >= Grid1.rows() || OtcAccount != 50) return;
  const double n = base::val(Grid1.cell(r, 0));
  if (n < 1 || n > static_cast<double>(OtcOrders.size())) return;
  const auto i = static_cast<std::size_t>(n) - 1;
  const rec::KasOrder& o = OtcOrders[i];
  if (i < OtcDamage.size() && OtcDamage[i]) {
    // A damaged order is named, never printed with its figures.
    ui::msgBox(core::damagedText(core::ordFile(OtcFolder), core::kasOrderName(o.Nom), "Ордер не напечатан.", *OtcDamage[i]),
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  if (o.Dt != 50) {
    printing::PrintRasxOrder(o);
    return;
  }
  // A receipt order states the VAT its posting kept for it, as when it was first printed.
  try {
    printing::PrintStoredPrixOrder(o, OtcFolder);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
  }
}

std::vector<std::string> FrmProsmKasOtc::PrintLines() const {
  std::vector<std::string> out;
  out.push_back(std::string(34, ' ') + caption());
  out.push_back("                                    за " + monthText());
  const std::string rule = emRule(93);
  out.push_back(rule);
  out.push_back("ДАТА  ДОК     НАИМЕНОВАНИЕ ОПЕРАЦИИ       Д-Т К-Т     ПРИХОД        РАСХОД        САЛЬДО");
  out.push_back(rule);
  const int rows = Grid1.rows();
  if (!loaded_ || rows < 3 || Grid1.cols() != kCols) return out;
  const int last = rows - 2;
  // Numbers are never cut: a column widens for the whole printout.
  std::vector<std::string> col[kCols];
  for (int c : {2, 4, 5, 6, 7, 8})
    for (int r = 1; r <= rows - 1; ++r) col[c].push_back(Grid1.cell(r, c));
  const std::size_t wNom = numberWidth(3, col[2]), wDt = numberWidth(2, col[4]), wKt = numberWidth(2, col[5]);
  // A money figure is parted from the field before it by that field's blanks, or needs
  // a blank of its own: the account before the income, the income before the expense, the
  // expense before the balance; the totals' income follows their caption.
  std::vector<bool> parted[kCols];
  for (std::size_t k = 0; k < col[6].size(); ++k) {
    parted[6].push_back(k + 1 == col[6].size() || base::trim(col[5][k]).empty());
    parted[7].push_back(base::trim(col[6][k]).empty());
    parted[8].push_back(base::trim(col[7][k]).empty());
  }
  const std::size_t w6 = figureWidth(15, col[6], parted[6]), w7 = figureWidth(15, col[7], parted[7]),
                    w8 = figureWidth(15, col[8], parted[8]);
  const auto withFigures = [&](std::string line, std::size_t k) {
    base::appendFigure(line, col[6][k], w6);
    base::appendFigure(line, col[7][k], w7);
    base::appendFigure(line, col[8][k], w8);
    return line;
  };
  for (int r = 1; r <= last; ++r) {
    const auto k = static_cast<std::size_t>(r - 1);
    out.push_back(withFigures(alignRight(Grid1.cell(r, 1), 5) + " " + alignRight(col[2][k], wNom) + " " +
                                  alignRight(Grid1.cell(r, 3), 32) + " " + alignRight(col[4][k], wDt) + " " +
                                  alignRight(col[5][k], wKt),
                              k));
  }
  out.push_back(rule);
  const auto t = static_cast<std::size_t>(last);
  // Totals without a damaged order say they are incomplete, their amounts where they stand.
  const bool incomplete = base::trim(Grid1.cell(last + 1, 3)) == kIncompleteTotalWord;
  const std::string word = std::string(incomplete ? kIncompleteTotalWord : kTotalWord) + " ";
  const std::size_t lead = 41 + (wNom - 3) + (wDt - 2) + (wKt - 2) + 7 - base::charCount(word);
  out.push_back(withFigures(std::string(lead, ' ') + word, t));
  return out;
}

void FrmProsmKasOtc::print() {
  std::vector<std::string> lines;
  if (!core::forms::trySilently([&] { lines = PrintLines(); })) return;
  printing::showListPreview(rec::VidPech::KasOtc, print::documentTitle(caption(), {}, core::g().WorkDate),
                            std::move(lines), 10);
}

}  // namespace money

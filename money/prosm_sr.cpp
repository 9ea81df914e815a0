/*
 * Lists the cash and bank orders of one month in a grid with a totals row, narrows them by menu
 * and prints what the grid shows. A menu filter reads the month again, cuts it down into SrOrders
 * and has FillSrGrid rebuild the grid. The chosen day combines with either the kind or the
 * account, while the text search looks through the whole month. Printing takes its figures back
 * from the grid cells, so it depends on the row and column layout that the filling sets up.
 */
#include "money/prosm_sr.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/records/printing09.h"
#include "money/listing_files.h"
#include "money/window_common.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "printing/preview/param_pech.h"

namespace money {

namespace {

constexpr char kTotal[] = "                   ИТОГО:";
// Trimmed, this text has to equal kIncompleteTotalWord: PrintLines recognises an incomplete total
// by comparing the two.
constexpr char kIncompleteTotal[] = "        ИТОГО (неполный):";

// Gives the day of the month, which is enough for the day filter because a list holds one month:
// an order of the 15th gives 15.
int dayOf(double date) { return static_cast<int>(base::day(date)); }

}  // namespace

// The two parts are built independently: an income order with KasBank 2 reads "Приход
// безналичными", and a KasBank other than 1 or 2 adds nothing.
std::string kindText(const rec::KasOrder& o) {
  std::string t;
  switch (o.Vid) {
    case rec::VidOrder::Prixod: t = "Приход"; break;
    case rec::VidOrder::Rasxod: t = "Расход"; break;
    case rec::VidOrder::Peremesh: t = "Перемещение средств"; break;
    default: break;
  }
  if (o.KasBank == 1) t += " наличными";
  if (o.KasBank == 2) t += " безналичными";
  return t;
}

namespace {
// The month the next loading of the window lists.
int gMes = 0, gGod = 0;
}  // namespace

// The month travels through gMes and gGod because the form is built without arguments. They must
// be set before the form is shown, since formLoad copies them.
void OpenProsmSr(int mes, int god) {
  ui::unload<FrmProsmSr>();
  gMes = mes;
  gGod = god;
  ui::form<FrmProsmSr>().showModal();
  ui::unload<FrmProsmSr>();
}

FrmProsmSr::FrmProsmSr() : ui::Form("ProsmSr") {
  setMinButton(false);
  setWindowState(ui::WindowState::Maximized);
  // The position in this array becomes SrKind and is compared directly with an order's Vid, so the
  // order must follow the values of rec::VidOrder, with 0 standing for all kinds.
  static const char* const kinds[4] = {"Все операции", "Приход", "Расход", "Перемещения"};
  for (int i = 0; i < 4; ++i) {
    mnuF[i].setCaption(kinds[i]);
    mnuF[i].Click = [this, i] {
      SrKind = static_cast<std::int16_t>(i);
      LoadSrByKind();
      FillSrGrid();
    };
  }
  Load = [this] { formLoad(); };
  Resize = [this] {
    core::forms::trySilently([&] { Grid1.move(0, 0, scaleWidth(), scaleHeight()); });
  };
  mnuDat.Click = [this] {
    const auto d = askNumber("Выбор дня для просмотра",
                             "Введите день, за который Вы хотите просмотреть операции (пустая строка или 0 - за все дни):",
                             std::to_string(dayOf(core::g().WorkDate)));
    if (!d) return;
    // The day stays in force for later kind and account choices until another is entered; 0 lifts
    // it. The list is reloaded by kind here, without the account.
    SrDay = *d;
    LoadSrByKind();
    FillSrGrid();
  };
  mnuScetDeb.Click = [this] {
    const auto a = askNumber("Отбор по дебету счета",
                             "Введите номер счета, по которому Вы хотите просмотреть операции (пустая строка или 0 - все "
                             "счета):",
                             "");
    if (!a) return;
    // The account filter keeps the chosen day but takes orders of every kind.
    SrAccount = *a;
    LoadSrByDebit();
    FillSrGrid();
  };
  mnuScetKre.Click = [this] {
    const auto a = askNumber("Отбор по кредиту счета",
                             "Введите номер счета, по которому Вы хотите просмотреть операции (пустая строка или 0 - все "
                             "счета):",
                             "");
    if (!a) return;
    SrAccount = *a;
    LoadSrByCredit();
    FillSrGrid();
  };
  mnuPoisk.Click = [this] { search(); };
  mnuPrint.Click = [this] { print(); };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

// Gives nothing when the reply is ".." or does not convert to a 16-bit number, the latter with a
// beep; the callers then leave the list as it is. An empty reply becomes 0, which the filters take
// as "all".
std::optional<std::int16_t> FrmProsmSr::askNumber(const std::string& title, const std::string& prompt,
                                                 const std::string& def) {
  const std::string reply = core::WwodText(title, prompt, def, 1, 2);
  if (reply == "..") return std::nullopt;
  try {
    return base::cint(base::val(reply));
  } catch (const base::VbError&) {
    ui::app().beep();
    return std::nullopt;
  }
}

void FrmProsmSr::formLoad() {
  Mes = gMes;
  God = gGod;
  char mes[8];
  // The month is padded to two digits, so month 3 shows as "03". The caption built from it also
  // heads the printout.
  std::snprintf(mes, sizeof mes, "%02d", Mes);
  setCaption("Движение денежных средств за " + std::string(mes) + "-" + std::to_string(God));
  SrFolder = core::monthFolderOf(Mes, God);
  // Must be set before the first loading, which reads the orders from this folder.
  SrKind = 0;
  SrDay = 0;
  Grid1.setCols(7);
  Grid1.setRows(2);
  Grid1.setFixedCols(0);
  static const char* const heads[7] = {" N", "Дата", "    Вид операции", "    Содержание", "Д-т", "К-т", "  Сумма"};
  // The account columns are wide enough for their heads "Д-т" and "К-т" on one line.
  static const ui::Twips widths[7] = {300, 1100, 3500, 4000, 400, 400, 1500};
  for (int c = 0; c < 7; ++c) {
    Grid1.setCell(0, c, heads[c]);
    Grid1.setColWidth(c, widths[c]);
  }
  Grid1.setColAlignment(6, ui::Align::Right);
  LoadSrByKind();
  FillSrGrid();
}

// If the month cannot be read, SrOrders keeps its former contents, so the refill that follows
// shows the previous list again.
void FrmProsmSr::LoadSrByKind() {
  for (int i = 0; i < 4; ++i) mnuF[i].setChecked(i == SrKind);
  auto all = shownMonthOrders(SrFolder);
  if (!all) {
    ui::app().beep();
    return;
  }
  // Filtered where they were read: a month of orders is never copied.
  std::erase_if(*all, [&](const rec::KasOrder& o) {
    // Zero in either field switches that condition off. With SrKind 1 and SrDay 15, only orders
    // whose Vid is 1 and whose date falls on the 15th remain.
    return !((SrKind == 0 || o.Vid == SrKind) && (SrDay == 0 || dayOf(o.Data) == SrDay));
  });
  SrOrders = std::move(*all);
}

// Serves both account menus; `debit` picks the side compared. A month that cannot be read leaves
// the former list, here without a beep.
void FrmProsmSr::loadByAccount(bool debit) {
  auto all = shownMonthOrders(SrFolder);
  if (!all) return;
  std::erase_if(*all, [&](const rec::KasOrder& o) {
    return !((SrAccount == 0 || (debit ? o.Dt : o.Kt) == SrAccount) && (SrDay == 0 || dayOf(o.Data) == SrDay));
  });
  SrOrders = std::move(*all);
}

void FrmProsmSr::LoadSrByDebit() { loadByAccount(true); }
void FrmProsmSr::LoadSrByCredit() { loadByAccount(false); }

// Searches the order texts of the whole month, regardless of kind, day and account. The reply
// "опл" becomes the pattern "*опл*", and an empty reply becomes "**", which matches every text.
// Unlike the other filters, a month that cannot be read empties the list.
void FrmProsmSr::search() {
  const std::string reply =
      core::WwodText("Поиск по содержанию", "Введите строку для поиска (с учетом регистра)", "", 0, 0);
  if (reply == "..") return;
  const std::string pattern = "*" + base::trim(reply) + "*";
  auto all = shownMonthOrders(SrFolder);
  if (all)
    std::erase_if(*all, [&](const rec::KasOrder& o) { return !base::like(o.Sod, pattern); });
  // A text that is no valid pattern matches nothing: an empty list, no message.
  SrOrders = all ? std::move(*all) : std::vector<rec::KasOrder>{};
  FillSrGrid();
}

void FrmProsmSr::FillSrGrid() {
  const int n = static_cast<int>(SrOrders.size());
  // An order that cannot be reckoned with (core::damageOf) is listed with the word in
  // place of its amount, left out of the total, which then says it is incomplete, and
  // named once in this opening. A total the sound orders take beyond the range says so.
  damaged_.clear();
  // One entry per order, in the same order as SrOrders; a damaged order gets an empty entry rather
  // than none. The indexes in leftOut can therefore be used on both vectors.
  std::vector<std::optional<std::array<rec::Cy, 1>>> sums;
  sums.reserve(SrOrders.size());
  for (const rec::KasOrder& o : SrOrders) {
    if (const std::optional<core::Damage> d = core::damageOf(o)) {
      damaged_.note(core::kasOrderName(o.Nom), *d);
      sums.emplace_back();
    } else {
      sums.push_back(std::array<rec::Cy, 1>{o.Sum});
    }
  }
  const core::RangedSums<1> total = core::sumLeavingOut(sums);
  // The damaged orders were noted above, so only those with a sum of their own that still did not
  // fit into the total are added here.
  for (const std::size_t k : total.leftOut)
    if (sums[k]) damaged_.note(core::kasOrderName(SrOrders[k].Nom));
  try {
    // One row for the heads, one per order and one for the total: three orders make five rows,
    // with the total in row 4.
    Grid1.setRows(n + 2);
    std::string cells[7];
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const rec::KasOrder& o = SrOrders[k];
      // The binary search relies on leftOut being in ascending order.
      const bool counted = !std::binary_search(total.leftOut.begin(), total.leftOut.end(), k);
      cells[0] = std::to_string(i);
      cells[1] = base::formatDate(o.Data, "dd-mm-yyyy");
      cells[2] = kindText(o);
      cells[3] = base::fitWidth(o.Sod, 34);
      cells[4] = std::to_string(o.Dt);
      cells[5] = std::to_string(o.Kt);
      cells[6] = counted ? kSumText(o.Sum) : std::string(kDamagedWord);
      const std::string_view v[7] = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]};
      Grid1.setCells(i, 0, std::span<const std::string_view>(v, 7));
    }
    // The whole row is blanked first, because after a longer list it may still hold an order's
    // cells.
    for (int c = 0; c < 7; ++c) Grid1.setCell(n + 1, c, "  ");
    Grid1.setCell(n + 1, 2, damaged_.empty() ? kTotal : kIncompleteTotal);
    Grid1.setCell(n + 1, 6, core::shownTotal(total.total(0), kSumText));
  } catch (const ui::UiError&) {
    ui::app().beep();
  }
  // Stands outside the try block, so damaged orders are reported even when filling the grid
  // failed.
  if (const std::optional<core::Notice> told = damaged_.news(core::ordFile(SrFolder), core::kLeftOutOfTotal, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*told);
  }
}

// Builds the printout from the grid's text, so it repeats the rows and the damaged word as shown.
// With five grid rows, `last` is 3: rows 1 to 3 are orders and row 4 is the total.
std::vector<std::string> FrmProsmSr::PrintLines() const {
  const int last = Grid1.rows() - 2;  // the last order row
  std::vector<std::string> dt, kt, sum;
  for (int r = 1; r <= last; ++r) {
    dt.push_back(Grid1.cell(r, 4));
    kt.push_back(Grid1.cell(r, 5));
    sum.push_back(Grid1.cell(r, 6));
  }
  const std::string totalText = Grid1.cell(last + 1, 6);
  sum.push_back(totalText);
  // Numbers are never cut: a column widens for the whole printout.
  // A sum is parted from the account before it by a blank of its own, the total's from
  // its caption.
  std::vector<bool> parted;
  // `sum` holds one entry more than `kt`, the total. The index test must come first, so that kt is
  // not read past its end.
  for (std::size_t k = 0; k < sum.size(); ++k) parted.push_back(k + 1 == sum.size() || base::trim(kt[k]).empty());
  // The widths 2, 2 and 13 are the starting points; the whole column is measured before any line
  // is built, so that all lines share the same widths.
  const std::size_t wDt = numberWidth(2, dt), wKt = numberWidth(2, kt), wSum = figureWidth(13, sum, parted);
  std::vector<std::string> out;
  out.push_back(std::string(26, ' ') + caption());
  out.push_back(std::string(35, ' ') + base::formatDate(base::clock().now(), "dd-mm-yy hh:mm"));
  const std::string rule = emRule(90);
  out.push_back(rule);
  out.push_back("ДАТА                      НАИМЕНОВАНИЕ ОПЕРАЦИИ                      Д-Т К-Т    СУММА");
  out.push_back(rule);
  for (int r = 1; r <= last; ++r) {
    const std::size_t k = static_cast<std::size_t>(r - 1);
    out.push_back(alignRight(Grid1.cell(r, 1), 5) + " " + alignLeft(Grid1.cell(r, 2), 30) + " " +
                  alignLeft(Grid1.cell(r, 3), 32) + " " + alignRight(dt[k], wDt) + " " + alignRight(kt[k], wKt));
    base::appendFigure(out.back(), sum[k], wSum);
  }
  out.push_back(rule);
  // A total without a damaged order says it is incomplete, its amount where it stands.
  const bool incomplete = base::trim(Grid1.cell(last + 1, 2)) == kIncompleteTotalWord;
  const std::string word = std::string(incomplete ? kIncompleteTotalWord : kTotalWord) + " ";
  // Ends the caption where the account columns end. With both accounts 2 wide that is 68 + 7 = 75
  // places, matching 5+1+30+1+32+1+2+1+2 in an order line; wider accounts move it by the same
  // amount.
  out.push_back(std::string(68 + (wDt - 2) + (wKt - 2) + 7 - base::charCount(word), ' ') + word);
  base::appendFigure(out.back(), totalText, wSum);
  return out;
}

void FrmProsmSr::print() {
  std::vector<std::string> lines;
  // The lines are built in full before the preview opens; if that fails, no preview is shown.
  if (!core::forms::trySilently([&] { lines = PrintLines(); })) return;
  printing::showListPreview(rec::VidPech::ProsmSr, print::documentTitle(caption(), {}, core::g().WorkDate),
                            std::move(lines), 9);
}

}  // namespace money

/*
 * Shows one month's sales archive as a sortable, paged grid and lays the same rows out for the
 * print preview. Loading the window fixes the period and filter, reads the rows with their lookup
 * tables and totals, prepares the grid and draws the first page. The rows stay where they were
 * loaded: a sort rearranges only PorSort, the list of positions through which the page drawing
 * reaches them. Loading must therefore come before LoadArchive, which sizes PorSort, and that
 * before any page is drawn.
 */
#include "analysis/frm_arhiv.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "analysis/common.h"
#include "analysis/prosm4.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/paged_view.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"

namespace analysis {
namespace {

using core::forms::moneyText;
using core::forms::trySilently;
using core::forms::tryOrBeep;
using rec::Cy;

// Rows on a full page. ShowArchivePage and the scroll bar's large change use 15, one row less, as
// a plain number, so the three have to change together.
constexpr int kPage = 16;
constexpr int kCols = 18;

// Element k of a table whose element 0 is a placeholder, or null for zero, a negative code or one
// past the end. Codes stored in records can thus be looked up unchecked, provided the caller tests
// the result.
template <class T>
const T* at(const std::vector<T>& v, std::int64_t k) {
  return k >= 1 && static_cast<std::size_t>(k) < v.size() ? &v[static_cast<std::size_t>(k)] : nullptr;
}

// A whole number (halves to even) within 16 bits, or nothing.
bool whole16(double v, std::int32_t& out) {
  if (!std::isfinite(v)) return false;
  // Rounding comes before the range test, so 32767.4 passes as 32767 while 32767.5 rounds to 32768
  // and is refused.
  const double r = base::roundHalfEven(v, 0);
  if (r < -32768 || r > 32767) return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

// The ordinary text of a 32-bit floating-point number (the receipt number).
std::string plainSingle(float v) {
  char b[48];
  // Seven significant digits without trailing zeros: 1234.5 stays 1234.5, while 12345678 turns
  // into 1.234568e+07.
  std::snprintf(b, sizeof b, "%.7g", static_cast<double>(v));
  std::string s(b);
  for (char& c : s)
    if (c == '.') c = base::decimalSeparator();
  return s;
}

std::string dateText(double d) { return base::formatDate(d, "dd-mm-yyyy"); }

std::string firstChar(std::string_view s) { return base::left(s, 1); }

}  // namespace

const rec::Towar* ArhivData::tow(std::int32_t kod) const { return at(SpisTow, kod); }
const rec::TowKat* ArhivData::kat(std::int32_t kod) const { return at(SpisKat, kod); }
// Unlike the goods and category lookups this one accepts code 0, because load() gives element 0
// the name shown for production.
const rec::Kontragent* ArhivData::post(std::int32_t kod) const {
  return kod >= 0 && static_cast<std::size_t>(kod) < SpisPost.size() ? &SpisPost[static_cast<std::size_t>(kod)]
                                                                      : nullptr;
}

// Works in two passes. The first applies the filters and reckons three amounts for each row that
// passes; the second drops the rows the summing had to leave out. The totals therefore cover
// exactly the rows that end up in SpisArh, and each row dropped for its figures is noted in
// `damaged`.
ArhivData ArhivData::load(const std::string& pathArh, const ArhivFilter& f) {
  ArhivData d;
  // The last two characters of the month folder select the goods, category and supplier tables, so
  // codes are resolved against the tables of the archive's own year and not the working one.
  const std::string yy = base::right(pathArh, 2);
  d.SpisKat = readNoted<rec::TowKat>(core::katFile(yy), d.unreadable);
  d.SpisTow = readNoted<rec::Towar>(core::towarFile(yy), d.unreadable);
  d.SpisPost = readNoted<rec::Kontragent>(core::postFile(yy), d.unreadable);
  // Must follow the read, which replaces the whole table, and relies on element 0 being there even
  // when the file gave no records.
  d.SpisPost[0].NazKr = d.SpisPost[0].NazPoln = "Производство";
  const std::vector<rec::ArhProd> all = readNoted<rec::ArhProd>(core::arhFile(pathArh), d.unreadable);
  d.SpisArh.reserve(all.size());
  // A row is named by its record and the batch it was: "запись № 4 (партия 17)".
  const auto rowName = [&](std::size_t i) {
    return core::recordName(static_cast<std::int64_t>(i)) + " (" + core::batchName(all[i].Part) + ")";
  };
  std::vector<std::size_t> taken;  // the rows passing the filters that can be reckoned with
  // amounts[k] belongs to the row taken[k]. A product that overflows throws before anything is
  // pushed, and the row then skips `taken` too, so the two lists stay in step.
  std::vector<std::optional<std::array<Cy, 3>>> amounts;
  for (std::size_t i = 1; i < all.size(); ++i) {
    const rec::ArhProd& a = all[i];
    // A filter of 0 lets every row through, including those of supplier 0.
    if (f.skl != 0 && f.skl != a.Skl) continue;
    if (f.post != 0 && f.post != a.Post) continue;
    // The group is reached through the goods card and its category. A row whose card is missing
    // fails a group or category filter, but is kept when neither is set.
    const rec::Towar* t = d.tow(a.Tow);
    if (f.grup != 0) {
      const rec::TowKat* k = t ? d.kat(t->Kat) : nullptr;
      if (!k || k->Grup != f.grup) continue;
    }
    if (f.kat != 0 && (!t || t->Kat != f.kat)) continue;
    // Its purchase value (price × quantity, half up to kopecks), sales sum and markup.
    const auto name = [&] { return rowName(i); };
    if (!reckonsOrNoted(d.damaged, a, name)) continue;
    if (!reckonedOrNoted(d.damaged, name, [&] {
          amounts.push_back(std::array<Cy, 3>{rec::OkrugCy(rec::mulCy(a.ZenPrix2, a.KolPrix), 2), a.SumOtp, a.NacenReal});
        }))
      continue;
    taken.push_back(i);
  }
  const core::RangedSums<3> sums = core::sumLeavingOut(amounts);
  // `leftOut` holds positions in `amounts`, and one forward walk matches them, which needs them in
  // ascending order. With rows 2, 5 and 9 taken and position 1 left out, row 5 is noted and rows 2
  // and 9 are listed.
  for (std::size_t k = 0, next = 0; k < taken.size(); ++k) {
    if (next < sums.leftOut.size() && sums.leftOut[next] == k) {
      ++next;
      d.damaged.note(rowName(taken[k]));
      continue;
    }
    d.SpisArh.push_back(all[taken[k]]);
  }
  d.ItogPrix = sums.sum[0];
  d.ItogOtp = sums.sum[1];
  d.ItogNacen = sums.sum[2];
  // One flag per total in the order purchase, sales, markup; ShowArchivePage indexes them by 0, 1
  // and 2.
  d.ItogBeyond = sums.beyond;
  return d;
}

// Days from receipt to sale with both end days counted: received on the 3rd and sold on the 5th
// gives 3. Blank when the count does not fit 16 bits.
std::string arhivPeriod(const rec::ArhProd& a) {
  std::int32_t d = 0;
  if (!whole16(a.DataOtp - a.DataPrix + 1, d)) return "";
  return std::to_string(d);
}

std::string arhivPerDay(const rec::ArhProd& a) {
  std::int32_t d = 0;
  // A sale dated the day before the receipt makes the count 0, which is left blank instead of
  // divided by. Otherwise 10 units over 4 days give 2.5.
  if (!whole16(a.DataOtp - a.DataPrix + 1, d) || d == 0) return "";
  return base::format(a.KolPrix.toDouble() / d, "##0.0");
}

// Markup as a whole percent of the purchase value, halves going to the even number: a markup of 25
// on 200 is 12.5 and shows 12. Blank without sales, with a zero purchase value, or when the
// product or the percent is out of range.
std::string arhivPercent(const rec::ArhProd& a) {
  if (a.SumOtp.ticks <= 0) return "";
  std::string out;
  trySilently([&] {
    const Cy prod = rec::mulCy(a.ZenPrix2, a.KolPrix);
    if (prod.ticks == 0) return;
    std::int32_t v = 0;
    if (whole16(a.NacenReal.toDouble() / prod.toDouble() * 100, v)) out = std::to_string(v);
  });
  return out;
}

FrmArhiv::FrmArhiv() : ui::Form("frmArhiv") {
  setBorder(ui::Border::FixedSingle);
  setMinButton(false);
  setMaxButton(false);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);
  setSize(12000, 8600);
  Grid.move(0, 0, 11700, 8300);
  VScroll1.move(11700, 0, 255, 8300);
  // Set while Change has no handler yet, so no page is drawn before there is data.
  VScroll1.setMin(1);
  VScroll1.setValue(1);
  panKurs.move(11700 - 1515, 0, 1515, 315);
  panKurs.setVisible(false);
  // The position of a caption is the sort number that SortArchive switches on, so reordering or
  // inserting one means renumbering the cases there.
  const char* sorts[11] = {"По дате отпуска",      "По наименованиям товаров",   "По категориям товаров",
                           "По поставщикам",       "По сроку реализации",        "По кол-ву принятого товара",
                           "По приходной цене",    "По сумме прихода",           "По дате приема",
                           "По сумме продаж",      "По полученной наценке"};
  for (int i = 0; i < 11; ++i) {
    mnuSort[i].setCaption(sorts[i]);
    mnuSort[i].Click = [this, i] { sortClick(i); };
  }
  // Matches the order LoadArchive starts with, the rows as they were loaded; sortClick ignores a
  // click on the checked item.
  mnuSort[0].setChecked(true);
  Load = [this] { formLoad(); };
  Resize = [this] {
    trySilently([&] {
      // Leaves 300 twips on the right for the scroll bar, which is 255 wide, and never lets the
      // grid get narrower than 300.
      const ui::Twips w = std::max<ui::Twips>(scaleWidth() - 300, 300);
      Grid.move(0, 0, w, Grid.height());
      VScroll1.move(w, 0, VScroll1.width(), VScroll1.height());
      panKurs.move(w - panKurs.width(), 0, panKurs.width(), panKurs.height());
    });
  };
  VScroll1.Change = [this] {
    panKurs.setVisible(false);
    ShowArchivePage(VScroll1.value());
  };
  // Only the label with the row number is updated here. The page itself is drawn by Change, which
  // also hides the label again.
  VScroll1.Scroll = [this] {
    panKurs.setCaption("Строка:" + std::to_string(VScroll1.value()));
    panKurs.setVisible(true);
    panKurs.zorder(0);
    trySilently([&] { VScroll1.setFocus(); });
  };
  mnuPrint.Click = [this] { PrintArchive(); };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

// The period and filter come first because they decide what is read. Messages about unreadable
// files or left-out rows wait until the grid is filled and the pointer restored.
void FrmArhiv::formLoad() {
  move(0, 0, ui::app().screenWidth(), height());
  setWindowState(ui::WindowState::Maximized);
  const core::Globals& g = core::g();
  std::string mes, god;
  // With the hub open its month, year and filters are taken over; otherwise the month of the
  // working date is shown and `filtr` stays as it was.
  if (ui::isLoaded<Prosm4>()) {
    const Prosm4& hub = ui::form<Prosm4>();
    mes = hub.LabMes.caption();
    god = hub.LabGod.caption();
    const ParamProsm p = hub.param();
    filtr.grup = static_cast<std::int16_t>(p.grup);
    filtr.skl = static_cast<std::int16_t>(p.skl);
    filtr.kat = static_cast<std::int16_t>(p.kat);
    filtr.post = static_cast<std::int16_t>(p.post);
  } else {
    mes = twoDigits(base::month(g.WorkDate));
    god = std::to_string(base::year(g.WorkDate));
  }
  PathArh = core::monthFolderOf(static_cast<int>(base::val(mes)), static_cast<int>(base::val(god)));
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  data = ArhivData::load(PathArh, filtr);
  // PrintArchive reuses this caption as the title line of the printed list.
  setCaption("АРХИВ ПРОДАЖ за " + mes + "-" + god);
  tryOrBeep([&] {
    Grid.setCols(kCols);
    Grid.setRows(2);
    Grid.setFixedRows(1);
    // Column numbers are used directly elsewhere: fillRow lists its cells in this order, the
    // totals go to columns 9, 13, 14 and 15, and SortArchive resizes column 1. A column added or
    // moved here has to be followed in all of them.
    const char* heads[kCols] = {" No ",          "",              "Наименование_товара", "Дата_приема",
                                " Поставщик ",   "Скл.",          "N_док.",              "Кол-во",
                                "Цена_приема",   "Сумма_приема",  "Срок_реализации",     "Ед.в_день",
                                "Дата_отпуска",  "Сумма_отпуска", "Наценка_отпуска",     "%_нац.",
                                "Код_товара",    "Цена_отпуска"};
    const ui::FontMetrics& m = ui::app().metrics();
    // Each column at least as wide as its one-line heading in the window's font with the
    // header cell's margins (150 twips); the grid scrolls sideways where the screen is
    // narrower than the columns.
    constexpr ui::Twips kMargins = 150;
    // Column 1, the initial letter, is one twip wide and so practically hidden until the sort by
    // name widens it.
    ui::Twips widths[kCols] = {m.textWidth(font(), heads[0]) + kMargins, 1, 2000, 1250,
                               m.textWidth(font(), heads[4]) + kMargins,
                               500, 700, 700, 1250, 1400, 1600, 1000, 1250, 1400, 1550, 700, 1100, 1300};
    for (int c = 0; c < kCols; ++c) {
      Grid.setCell(0, c, heads[c]);
      Grid.setColWidth(c, widths[c]);
      Grid.setColAlignment(c, c >= 7 ? ui::Align::Right : ui::Align::Left);
    }
    VScroll1.setLargeChange(15);
    VScroll1.setSmallChange(1);
  });
  LoadArchive();
  ui::app().setMousePointer(ui::Pointer::Default);
  // An archive that is there but cannot be read is told, not shown as a month without sales.
  if (!data.unreadable.empty()) ui::msgBox(data.unreadable, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  if (const std::optional<core::Notice> n = data.damaged.news(core::arhFile(PathArh), kLeftOutOfArchive, "Внимание!"))
    core::show(*n);
}

void FrmArhiv::LoadArchive() {
  KolArh = data.count();
  // Position p on the screen shows the row PorSort[p]. Both count from 1, hence the extra element;
  // here the order is simply that of loading.
  PorSort.assign(static_cast<std::size_t>(KolArh) + 1, 0);
  for (std::int32_t p = 0; p <= KolArh; ++p) PorSort[static_cast<std::size_t>(p)] = p;
  const ui::PagedView pv{KolArh, kPage};
  tryOrBeep([&] {
    VScroll1.setVisible(pv.scrolls());
    VScroll1.setMax(pv.scrollMax());
  });
  // With the bar already at 1 the page is drawn directly; otherwise moving it back to 1 leaves the
  // drawing to the Change handler.
  if (VScroll1.value() == 1)
    ShowArchivePage(1);
  else
    trySilently([&] { VScroll1.setValue(1); });
}

// `p` is the position in the current sort order, not the index of the record; `row` is the grid
// line, where 0 is the heading.
void FrmArhiv::fillRow(int row, std::int32_t p) {
  const rec::ArhProd& a = data.SpisArh.at(static_cast<std::size_t>(PorSort.at(static_cast<std::size_t>(p))));
  const rec::Towar* t = data.tow(a.Tow);
  const rec::TowKat* k = t ? data.kat(t->Kat) : nullptr;
  const rec::Kontragent* pk = data.post(a.Post);
  std::string letter;
  const std::string own = firstChar(t ? t->Naz : std::string());
  // The initial is shown on the first row and wherever it differs from the row above in sort
  // order. Names starting А, А, Б get it in rows 1 and 3. The comparison looks back past the top
  // of the page, so a page that begins in the middle of a letter starts without one.
  if (p == 1) {
    letter = " " + own;
  } else {
    const rec::ArhProd& b = data.SpisArh.at(static_cast<std::size_t>(PorSort.at(static_cast<std::size_t>(p - 1))));
    const rec::Towar* tb = data.tow(b.Tow);
    if (own != firstChar(tb ? tb->Naz : std::string())) letter = " " + own;
  }
  std::string sumPrix;
  // Rounded exactly as load() does for the total, so the sums shown in this column add up to
  // ItogPrix.
  trySilently([&] { sumPrix = moneyText(rec::OkrugCy(rec::mulCy(a.ZenPrix2, a.KolPrix), 2)); });
  const std::string cells[kCols] = {std::to_string(p),
                                    letter,
                                    base::trim(k ? k->Naz : std::string()) + " " + base::trim(t ? t->Naz : std::string()),
                                    dateText(a.DataPrix),
                                    pk ? pk->NazKr : std::string(),
                                    std::to_string(a.Skl),
                                    plainSingle(a.NomDok),
                                    moneyText(a.KolPrix),
                                    moneyText(a.ZenPrix2),
                                    sumPrix,
                                    arhivPeriod(a),
                                    arhivPerDay(a),
                                    dateText(a.DataOtp),
                                    moneyText(a.SumOtp),
                                    rec::amountInPattern(a.NacenReal, "#,##0.00"),
                                    arhivPercent(a),
                                    std::to_string(a.Tow),
                                    moneyText(a.ZenOtp)};
  for (int c = 0; c < kCols; ++c) Grid.setCell(row, c, cells[c]);
}

void FrmArhiv::ShowArchivePage(std::int32_t s) {
  // Ignores a call that arrives while a page is being drawn, such as one raised through the scroll
  // bar. Each way out below has to clear the flag, or no later page would be drawn.
  if (showing_) return;
  showing_ = true;
  if (KolArh == 0) {
    // The header and two empty rows.
    tryOrBeep([&] {
      Grid.setRows(3);
      for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < kCols; ++c) Grid.setCell(r, c, "");
    });
    showing_ = false;
    return;
  }
  const std::int32_t n = std::min(kPage, KolArh);
  // Keeps the last page full: of 40 rows the highest start is 25, which shows rows 25 to 40.
  if (s > KolArh - 15 && KolArh > 15) s = KolArh - 15;
  if (s < 1) s = 1;
  tryOrBeep([&] {
    // Shrinking to the heading and one cleared row drops what a previous page left behind; the
    // loop then adds rows as it needs them.
    Grid.setRows(2);
    for (int c = 0; c < kCols; ++c) Grid.setCell(1, c, "");
  });
  int row = 0;
  for (std::int32_t p = s; p < s + n; ++p) {
    ++row;
    // Each row is guarded separately, so one that fails does not keep the rest of the page from
    // being drawn.
    tryOrBeep([&] {
      if (Grid.rows() < row + 1) Grid.setRows(row + 1);
      Grid.setRowHeight(row, 440);
      fillRow(row, p);
    });
  }
  tryOrBeep([&] {
    // The totals row follows the last row of every page and covers the whole filtered archive, not
    // just the rows in view.
    ++row;
    Grid.setRows(row + 1);
    Grid.setRowHeight(row, 440);
    for (int c = 0; c < kCols; ++c) Grid.setCell(row, c, "");
    Grid.setCell(row, 2, " ВСЕГО: " + std::to_string(KolArh));
    const auto total = [&](rec::Cy v, std::size_t k) {
      return data.ItogBeyond[k] ? std::string(core::kTotalBeyondRange) : rec::amountInPattern(v, "#,##0.00");
    };
    Grid.setCell(row, 9, total(data.ItogPrix, 0));
    Grid.setCell(row, 13, total(data.ItogOtp, 1));
    Grid.setCell(row, 14, total(data.ItogNacen, 2));
    std::string pct;
    // Sales beyond the range are sales all the same: the percent is still reckoned.
    const bool sales = data.ItogBeyond[1] || data.ItogOtp.ticks > 0;
    // The percent needs the purchase and markup totals themselves, so both must be within range
    // and the former not zero. It is rounded to a whole number before formatting: a markup of 333
    // on 1000 shows 33 with two zero decimals.
    if (sales && data.ItogPrix.ticks != 0 && !data.ItogBeyond[0] && !data.ItogBeyond[2]) {
      const double v = base::roundHalfEven(data.ItogNacen.toDouble() / data.ItogPrix.toDouble() * 100, 0);
      pct = base::format(v, "##0.00");
    }
    Grid.setCell(row, 15, pct);
  });
  ui::app().setMousePointer(ui::Pointer::Default);
  showing_ = false;
}

void FrmArhiv::sortClick(int i) {
  if (mnuSort[i].checked()) return;
  SortArchive(i);
}

// Gives every row a key and sorts the positions by it, leaving SpisArh untouched. PorSort is first
// reset to the loading order, which is already the result for sort 0.
void FrmArhiv::SortArchive(int i) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  TekSort = static_cast<std::int16_t>(i);
  trySilently([&] { Grid.setColWidth(1, i == 1 ? 300 : 1); });
  for (int k = 0; k < 11; ++k) mnuSort[k].setChecked(k == i);
  const auto count = static_cast<std::size_t>(KolArh) + 1;
  PorSort.assign(count, 0);
  for (std::size_t p = 0; p < count; ++p) PorSort[p] = static_cast<std::int32_t>(p);
  if (i != 0) {
    // A key holds either text or a number. Within one sort all rows get the same kind, so text is
    // never compared with a number; a new case should keep to that.
    KlychSort.assign(count, 0.0);
    for (std::size_t p = 1; p < count; ++p) {
      const rec::ArhProd& a = data.SpisArh[p];
      const rec::Towar* t = data.tow(a.Tow);
      const rec::TowKat* k = t ? data.kat(t->Kat) : nullptr;
      const std::string naz = base::trim(t ? t->Naz : std::string());
      const std::string katNaz = base::trim(k ? k->Naz : std::string());
      core::SortKey key = 0.0;
      switch (i) {
        // Sorts 1 and 2 join the same two names in opposite order, so the second name decides
        // between rows whose first one is equal.
        case 1: key = naz + katNaz; break;
        case 2: key = katNaz + naz; break;
        case 3: {
          const rec::Kontragent* pk = data.post(a.Post);
          key = base::trim(pk ? pk->NazKr : std::string());
          break;
        }
        // The days held with the sign reversed, so ascending keys put the longest first: 10 days
        // give -10, ahead of -2 for 2 days.
        case 4: key = a.DataPrix - a.DataOtp; break;
        case 5: key = a.KolPrix.toDouble(); break;
        case 6: key = a.ZenPrix2.toDouble(); break;
        case 7: {
          // Stays the key when the product cannot be computed, so such a row still takes part in
          // the sort.
          double v = 0;
          trySilently([&] { v = rec::mulCy(a.ZenPrix2, a.KolPrix).toDouble(); });
          key = v;
          break;
        }
        case 8: key = a.DataPrix; break;
        case 9: key = a.SumOtp.toDouble(); break;
        case 10: key = a.NacenReal.toDouble(); break;
        default: break;
      }
      KlychSort[p] = std::move(key);
    }
    tryOrBeep([&] { core::SortVarUp(KlychSort, KolArh, PorSort); });
  }
  ShowArchivePage(1);
}

// Lays the list out as text lines for the preview: the title, the supplier if one is filtered, the
// headings, the goods, and a closing note naming the rows left out.
void FrmArhiv::PrintArchive() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::string rule;
  // The dash takes several bytes in UTF-8, so the rule is built by appending it 73 times; the
  // string constructor that repeats a character handles single bytes only.
  for (int k = 0; k < 73; ++k) rule += "—";
  std::vector<std::string> lines;
  lines.push_back(std::string(32, ' ') + caption());
  if (filtr.post > 0) {
    const rec::Kontragent* pk = data.post(filtr.post);
    lines.push_back("Поставщик: " + (pk ? pk->NazKr : std::string()));
  }
  lines.push_back(rule);
  // The labels end over the values, a blank between them: quantity at 48, purchase
  // price at 58, sale price at 68 (prices have ten columns, so a blank parts them too).
  lines.push_back(base::padRight("       НАИМЕНОВАНИЕ ТОВАРА", 42) + "КОЛ-ВО" + base::padLeft("ЦЕНА_ПОК.", 10) +
                  base::padLeft("ЦЕНА_ОТП.", 10));
  lines.push_back(rule);
  for (std::int32_t p = 1; p <= KolArh; ++p) {
    trySilently([&] {
      // Rows are taken by their index in SpisArh, so the printed order is that of loading
      // whichever sort the grid shows.
      const rec::ArhProd& a = data.SpisArh.at(static_cast<std::size_t>(p));
      const rec::Towar* t = data.tow(a.Tow);
      std::string name = base::trim(t ? t->Naz : std::string()), first, second;
      printing::SplitName(name, first, second, 35);
      // The quantity, purchase and sale price after the name, each in its column: a
      // figure wider than its column is cut and marked, never run into the one before.
      const auto withValues = [&](const std::string& name) {
        std::string line = base::fitWidth(name, 35) + " ";
        base::appendFigure(line, rec::amountInPattern(a.KolPrix, "#,##0.00"), 12);
        base::appendFigure(line, rec::amountInPattern(a.ZenPrix, "#,##0.###"), 10);
        base::appendFigure(line, rec::amountInPattern(a.ZenOtp, "#,##0.###"), 10);
        return line;
      };
      // A name that fits 35 characters shares its line with the figures. A longer one is split,
      // and the figures stand beside its second part.
      if (base::trim(second).empty()) {
        lines.push_back(withValues(first));
      } else {
        lines.push_back(base::fitWidth(first, 35));
        lines.push_back(withValues(second));
      }
    });
  }
  lines.push_back(rule);
  // The rows the list left out, by name: the printed list is incomplete without them.
  if (const std::vector<std::string>& left = data.damaged.names(); !left.empty()) {
    std::string names;
    for (std::size_t k = 0; k < left.size(); ++k) names += (k == 0 ? "" : ", ") + left[k];
    lines.push_back(left.size() == 1 ? "Список неполный: в него не вошла " + names + " — ее числа повреждены."
                                     : "Список неполный: в него не вошли " + names + " — их числа повреждены.");
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(40, print::documentTitle("Архив продаж", {}, core::g().WorkDate), std::move(lines), 9);
}

}  // namespace analysis

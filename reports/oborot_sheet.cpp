#include "reports/oborot_sheet.h"

#include <algorithm>

#include "core/turnover.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "reports/rows.h"

namespace reports {

namespace {

constexpr std::size_t N = rec::OborotCell::Nach, D = rec::OborotCell::Debet, K = rec::OborotCell::Kredit;

enum class Side { Debit, Credit, Costs, Sales };

struct Account {
  std::int16_t schet;
  Side side;
  std::array<rec::Cy, 3> rec::Oborot::*cells;
  rec::Cy Closings::*closing;
};

constexpr std::array<Account, 11> kAccounts{{
    {60, Side::Credit, &rec::Oborot::Sch60, &Closings::SalKon60},
    {62, Side::Debit, &rec::Oborot::Sch62, &Closings::SalKon62},
    {41, Side::Debit, &rec::Oborot::Sch41, &Closings::SalKon41},
    {42, Side::Credit, &rec::Oborot::Sch42, &Closings::SalKon42},
    {44, Side::Costs, &rec::Oborot::Sch44, &Closings::SalKon44},
    {46, Side::Sales, &rec::Oborot::Sch46, &Closings::SalKon46},
    {80, Side::Credit, &rec::Oborot::Sch80, &Closings::SalKon80},
    {50, Side::Debit, &rec::Oborot::Sch50, &Closings::SalKon50},
    {51, Side::Debit, &rec::Oborot::Sch51, &Closings::SalKon51},
    {0, Side::Credit, &rec::Oborot::Sch00, &Closings::SalKon00},
    {20, Side::Debit, &rec::Oborot::Sch20, &Closings::SalKon20},
}};

std::string amountText(double v) { return base::format(v, "#,##0.00##"); }

SheetCell amount(double v) {
  SheetCell c;
  c.amount = v;
  c.text = amountText(v);
  return c;
}
SheetCell marker(std::optional<double> percent = std::nullopt) {
  SheetCell c;
  c.marker = true;
  c.percent = percent;
  c.text = kMarker;
  if (percent) c.text += "\r[" + base::format(*percent, "0.00") + "%]    ";
  return c;
}

// A figure the sheet reckons of a sound row beyond what the row's declaration reckons (a
// markup's base, the costs of the profitability); none when it would leave the money
// range: the sheet shows it as a total beyond the range, the row is not damaged.
template <class F>
std::optional<rec::Cy> reckoned(F&& f) {
  try {
    return f();
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

// The marker of a markup cell whose markup cannot be reckoned: the marker and, on the
// line of the percent, the words of a total beyond the range.
SheetCell markerBeyondRange() {
  SheetCell c = marker();
  c.text += "\r" + std::string(core::kTotalBeyondRange);
  return c;
}

// a ÷ b × 100 − 100 on national amounts; none for a zero divisor.
std::optional<double> markup(rec::Cy a, rec::Cy b) {
  if (b.ticks == 0) return std::nullopt;
  return a.toDouble() / b.toDouble() * 100.0 - 100.0;
}

}  // namespace

std::int16_t sheetAccount(int row) {
  return row >= 1 && row <= 11 ? kAccounts[static_cast<std::size_t>(row - 1)].schet : std::int16_t{-1};
}

Sheet computeSheet(const rec::Oborot& o, double k) {
  // A row that cannot be reckoned with (rec::Oborot::reckoned) is no sheet.
  if (const std::optional<rec::WrongFigure> w = rec::wrongFigure(o)) throw base::VbError(6, std::string(w->name));
  Sheet s;
  s.c = closingsOf(o);
  const Closings& c = s.c;
  auto div = [k](rec::Cy v) { return v.toDouble() / k; };

  for (std::size_t i = 0; i < kAccounts.size(); ++i) {
    const Account& a = kAccounts[i];
    const auto& cells = o.*a.cells;
    auto& row = s.cells[i + 1];
    row[0].text = core::schetName(a.schet);
    row[3] = amount(div(cells[D]));
    row[4] = amount(div(cells[K]));
    switch (a.side) {
      case Side::Debit:
        row[1] = amount(div(cells[N]));
        row[2] = marker();
        row[5] = amount(div(c.*a.closing));
        row[6] = marker();
        break;
      case Side::Credit:
        row[1] = marker();
        row[2] = amount(div(cells[N]));
        row[5] = marker();
        row[6] = amount(div(c.*a.closing));
        break;
      case Side::Costs:
        row[1] = marker();
        row[2] = marker();
        row[5] = amount(div(cells[D]) - div(cells[K]));
        row[6] = marker();
        break;
      case Side::Sales:
        row[1] = marker();
        row[2] = marker();
        row[5] = marker();
        row[6] = amount(div(c.*a.closing));
        break;
    }
  }

  // The markup of the goods at the start and at the end, and the realised markup.
  // Their base, the goods at the purchase price, may leave the money range though every
  // figure of the row is in it: that cell shows the words of a total beyond the range.
  if (o.Sch42[N].ticks > 0) {
    if (const std::optional<rec::Cy> base = reckoned([&] { return o.Sch41[N] - o.Sch42[N]; })) {
      const auto p = markup(o.Sch41[N], *base);
      if (p) s.cells[3][2] = marker(p);
      else ++s.beeps;
    } else {
      s.cells[3][2] = markerBeyondRange();
    }
  }
  if (c.SalKon42.ticks > 0) {
    if (const std::optional<rec::Cy> base = reckoned([&] { return c.SalKon41 - c.SalKon42; })) {
      const auto p = markup(c.SalKon41, *base);
      if (p) s.cells[3][6] = marker(p);
      else ++s.beeps;
    } else {
      s.cells[3][6] = markerBeyondRange();
    }
  }
  if (c.SalKon46.ticks > 0) {
    const auto p = markup(o.Sch46[K], o.Sch46[D]);
    if (p) {
      s.cells[6][5] = marker(p);
      s.prib = base::format(*p, "0.00");
    } else {
      s.beeps += 2;  // the cell and txtPrib
    }
  }

  auto& tot = s.cells[kTotalsRow];
  tot[0].text = "        ИТОГО";
  tot[1] = amount(div(c.ItogNachDt));
  tot[2] = amount(div(c.ItogNachKt));
  tot[3] = amount(div(c.ItogDt));
  tot[4] = amount(div(c.ItogKt));
  tot[5] = amount(div(c.ItogKonDt));
  tot[6] = amount(div(c.ItogKonKt));

  // Net profit = realised markup − costs (44 and 80), and the profitability.
  const double profit = (div(o.Sch46[K]) - div(o.Sch46[D])) -
                        ((div(o.Sch44[D]) - div(o.Sch44[K])) + div(o.Sch80[D]) - div(o.Sch80[K]));
  s.profit = base::format(profit, "#,##0.00");
  // The costs and the profit over them may leave the money range though every figure of
  // the row is in it: the profitability then shows the words of a total beyond the range.
  // It is shown when the costs of 44 or of 80 are above zero (debit over credit).
  if (o.Sch44[D] > o.Sch44[K] || o.Sch80[D] > o.Sch80[K]) {
    const std::optional<rec::Cy> e44 = reckoned([&] { return o.Sch44[D] - o.Sch44[K]; });
    const std::optional<rec::Cy> e80 = reckoned([&] { return o.Sch80[D] - o.Sch80[K]; });
    const std::optional<rec::Cy> e = e44 && e80 ? reckoned([&] { return *e44 + *e80; }) : std::nullopt;
    const std::optional<rec::Cy> over = e ? reckoned([&] { return c.SalKon46 - *e; }) : std::nullopt;
    if (!over)
      s.rentab = std::string(core::kTotalBeyondRange);
    else if (e->ticks != 0)
      s.rentab = base::format(100.0 * over->toDouble() / e->toDouble(), "#,##0.00");
    else
      ++s.beeps;
  }
  return s;
}

bool rowReckons(const rec::Oborot& o) { return core::reckons(o); }

float kursFor(const std::vector<rec::Kurs>& rates, double chosenDate, float current,
              core::DamagedRecords* damaged, bool* usedCurrent) {
  if (usedCurrent) *usedCurrent = false;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    const rec::Kurs& r = rates[i];
    if (!(r.Data >= chosenDate + 1)) continue;
    if (core::reckons(r)) return static_cast<float>(r.Kurs.toDouble());
    if (damaged) damaged->note(core::recordName(static_cast<std::int64_t>(i) + 1), *core::damageOf(r));
  }
  if (usedCurrent) *usedCurrent = true;
  return current;
}

bool allZero(const rec::Oborot& o) {
  for (std::size_t i = 0; i < rec::Oborot::kCells; ++i)
    if (o.cell(i).ticks != 0) return false;
  return true;
}

rec::Oborot sheetRow(const std::vector<rec::Oborot>& file, int day, std::size_t* fault) {
  const std::size_t d = static_cast<std::size_t>(std::max(day, 0));
  if (fault) *fault = d;
  if (d < file.size() && (d == 0 || !allZero(file[d]))) return file[d];
  if (d == 0 || file.empty()) return rec::Oborot{};
  // The month's opening with the turnover of the days before, carried. A row that does not
  // reckon by its declaration (rowReckons: a balance or total beyond the money range, a
  // cell at either end of it) is damaged: no figure of it is carried, whichever cells the
  // day would take, and the day is not carried from it.
  const auto sound = [&](std::size_t i) -> const rec::Oborot& {
    if (fault) *fault = i;
    if (!rowReckons(file[i])) throw base::VbError(6);
    return file[i];
  };
  rec::Oborot acc;
  const rec::Oborot& month = sound(0);
  for (const Account& a : kAccounts) (acc.*a.cells)[N] = (month.*a.cells)[N];
  for (std::size_t i = 1; i < d && i < file.size(); ++i) {
    const rec::Oborot& row = sound(i);
    for (const Account& a : kAccounts) {
      (acc.*a.cells)[D] = (acc.*a.cells)[D] + (row.*a.cells)[D];
      (acc.*a.cells)[K] = (acc.*a.cells)[K] + (row.*a.cells)[K];
    }
  }
  // Balances that leave the range with the turnover: the month's opening they start from.
  if (fault) *fault = 0;
  return core::CarryBalances(acc);
}

std::optional<std::string> drillSelector(int row, int col) {
  if (col != 3 && col != 4) return std::nullopt;
  if (row >= 1 && row <= 9) return std::string(col == 3 ? "2" : "3") + std::to_string(sheetAccount(row));
  if (row == 11) return std::string(col == 3 ? "520" : "420");
  return std::nullopt;
}

std::optional<std::string> cellHint(int row, int col) {
  struct Hints {
    const char* open1;
    const char* open2;  // nullptr: as column 1
    const char* close5;
    const char* close6;  // nullptr: as column 5
    const char* debit;
    const char* credit;
  };
  static const Hints kHints[] = {
      {"Остаток долга поставщикам на начало периода", nullptr, "Остаток долга поставщикам на конец периода", nullptr,
       "Выплачено поставщикам и возвращено им товаров",
       "Принято товаров от поставщиков и возвращено от них денежных средств"},
      {"Остаток долга клиентов на начало периода", nullptr, "Остаток долга клиентов на конец периода", nullptr,
       "Отпущен товар на реализацию и возвращено денежных средств покупателям",
       "Принята выручка и возвращен товар от клиентов и покупателей"},
      {"Остаток товаров на складах по цене продажи на начало периода",
       "Средняя торговая наценка на складах на начало переиода",
       "Остаток товаров на складах по цене продажи на конец периода",
       "Средняя торговая наценка на складах на конец периода",
       "Приход товаров (от поставщиков, возврат от покупателей, дооценка) по цене продажи",
       "Расход товаров (продажа, списание, возврат поставщикам, уценка) по цене продажи"},
      {"Остаток торговой наценки на складах на начало периода", nullptr,
       "Остаток торговой наценки на складах на конец периода", nullptr,
       "Расход торговой наценки при продаже, списании, возврате поставщикам, уценке",
       "Приход торговой наценки при приеме товаров от поставщиков, возврате от покупателей, дооценке"},
      {"Счет Издержки не имеет остатков на начало месяца, т.к. он ежемесячно закрывается счетом Прибыли и убытки",
       nullptr, "Итого расходов, относящихся к издержкам обращения", nullptr,
       "Расходы на издержки обращения (транспортные расходы, зарплата, налоги, аренда, реклама и т.д.)",
       "Возврат сумм, первоначально списанных на издержки обращения"},
      {"Счет Реализация не имеет остатков на начало месяца, т.к. он ежемесячно закрывается счетом Прибыли и убытки",
       nullptr, "Средняя реализованная торговая наценка", "Валовая прибыль (реализованная наценка)",
       "Сумма реализованных товаров по цене покупки (без торговой наценки)",
       "Сумма реализованных товаров по цене продажи (с торговой наценкой)"},
      {"Прибыль, полученная за предыдущий период", nullptr, "Остаток прибыли", nullptr,
       "Убытки, понесенные в этом периоде", "Прибыль, полученная в этом периоде"},
      {"Остаток денежных средств в кассе на начало периода", nullptr,
       "Остаток денежных средств в кассе на конец периода", nullptr, "Приход денежных средств в кассу",
       "Расход денежных средств из кассы"},
      {"Остаток денежных средств на р/счете на начало периода", nullptr,
       "Остаток денежных средств на р/счете на конец периода", nullptr, "Приход денежных средств на р/счет",
       "Расход денежных средств с р/счета"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {"Начальное сальдо", nullptr, "Конечное сальдо", nullptr, "Отпущено ингредиентов в производство",
       "Принято готовой продукции"},
  };
  if (row == 10 && col >= 0 && col <= 6)
    return std::string("Корректировочный счет для ввода начальных остатков по счетам и исправления ошибок");
  if (row < 1 || row > 11 || col < 1 || col > 6) return std::nullopt;
  const Hints& h = kHints[row - 1];
  switch (col) {
    case 1: return std::string(h.open1);
    case 2: return std::string(h.open2 ? h.open2 : h.open1);
    case 3: return std::string(h.debit);
    case 4: return std::string(h.credit);
    case 5: return std::string(h.close5);
    default: return std::string(h.close6 ? h.close6 : h.close5);
  }
}

std::vector<std::string> sheetPrintout(const Sheet& s, const std::string& caption, double when) {
  // The text of each printed cell, then each column's width: 14, or wider for an amount.
  std::array<std::array<std::string, kSheetCols>, kSheetRows> t{};
  std::array<std::size_t, kSheetCols> w{};
  w.fill(14);
  w[0] = 4;
  for (int c = 1; c < kSheetCols; ++c) t[0][static_cast<std::size_t>(c)] = c % 2 ? "Дебет" : "Кредит";
  for (std::size_t r = 1; r < kSheetRows; ++r) {
    t[r][0] = base::trim(s.cells[r][0].text);
    for (std::size_t c = 1; c < kSheetCols; ++c) {
      const SheetCell& cell = s.cells[r][c];
      if (cell.amount) {
        t[r][c] = amountText(*cell.amount);
        w[c] = std::max(w[c], base::charCount(t[r][c]));
      } else if (cell.marker || cell.text.starts_with("X")) {
        t[r][c] = "X";
      } else {
        t[r][c] = base::trim(cell.text);
      }
    }
  }
  auto centred = [](std::string_view text, std::size_t width) {
    const std::size_t n = base::charCount(text);
    if (n >= width) return base::fitWidth(text, width);
    const std::size_t left = (width - n) / 2;
    return std::string(left, ' ') + std::string(text) + std::string(width - n - left, ' ');
  };
  std::vector<std::string> lines;
  lines.push_back(std::string(26, ' ') + caption + std::string(39, ' '));
  lines.push_back(std::string(31, ' ') + base::formatDate(when, "dd-mm-yyyy hh:mm") + std::string(48, ' '));
  // The column groups: at the standard widths exactly "      НАЧАЛЬНОЕ САЛЬДО       " and so on.
  std::string groups = "СЧЕТ|";
  const char* names[] = {"НАЧАЛЬНОЕ САЛЬДО", "ОБОРОТ", "КОНЕЧНОЕ САЛЬДО"};
  const char* standard[] = {"      НАЧАЛЬНОЕ САЛЬДО       ", "           ОБОРОТ            ",
                            "       КОНЕЧНОЕ САЛЬДО       "};
  for (std::size_t g = 0; g < 3; ++g) {
    const std::size_t width = w[2 * g + 1] + 1 + w[2 * g + 2];
    groups += (width == 29 ? std::string(standard[g]) : centred(names[g], width)) + "|";
  }
  lines.push_back(groups);
  for (std::size_t r = 0; r < kSheetRows; ++r) {
    std::string line = base::fitWidth(t[r][0], 4) + "|";
    for (std::size_t c = 1; c < kSheetCols; ++c)
      line += (s.cells[r][c].amount ? fieldNumber(t[r][c], w[c]) : base::fitWidthRight(t[r][c], w[c])) + "|";
    lines.push_back(std::move(line));
  }
  return lines;
}

double percentOf(std::string_view text) {
  // The leading number, read with the workstation's separator or a point.
  std::string s = base::trim(text);
  const char sep = base::decimalSeparator();
  std::string num;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
  bool point = false;
  for (; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      num += ch;
    } else if ((ch == '.' || ch == sep) && !point) {
      point = true;
      num += '.';
    } else {
      break;
    }
  }
  return base::val(num);
}

std::string priceRise(std::string_view prib, std::string_view rise) {
  const double m = percentOf(prib), p = percentOf(rise);
  if (m + p == 0) return {};
  return base::format(p / (m + p) * 100.0, "0.0");
}

std::string priceCut(std::string_view prib, std::string_view cut) {
  const double m = percentOf(prib), s = percentOf(cut);
  if (prib == cut && s == 0) return "0";
  if (m - s == 0) return {};
  return base::format(s / (m - s) * 100.0, "0.0");
}

}  // namespace reports

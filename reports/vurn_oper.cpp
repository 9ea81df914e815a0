#include "reports/vurn_oper.h"

#include <algorithm>
#include <cmath>

#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "reports/rows.h"

namespace reports {

namespace {

constexpr char kAmount[] = "#,##0.00##";
constexpr char kReturnMarkup[] = "Возврат наценки";

bool dispatch(std::int16_t code) { return code >= 10 && code <= 12; }

// The day of the month of an entry's date; 0 for a date that is none.
int entryDay(double d) {
  if (!std::isfinite(d) || std::abs(d) > 2958465) return 0;
  try {
    return base::day(d);
  } catch (const base::VbError&) {
    return 0;
  }
}

// Counted in characters (UTF-8).
std::size_t width(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// "dd.mm" of a date; "" for a date that is none.
std::string dateText(double d) {
  const int day = entryDay(d);
  if (day == 0) return {};
  int m = 0;
  try {
    m = base::month(d);
  } catch (const base::VbError&) {
    return {};
  }
  std::string s(5, '0');
  s[0] = static_cast<char>('0' + day / 10);
  s[1] = static_cast<char>('0' + day % 10);
  s[2] = '.';
  s[3] = static_cast<char>('0' + m / 10);
  s[4] = static_cast<char>('0' + m % 10);
  return s;
}

// A 32-bit float as the windows show it; "" for one that is not a number. Whole values
// (document numbers, most rates) take the short way.
std::string floatText(float v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e7f) return std::to_string(static_cast<long>(v));
  try {
    return base::singleText(v);
  } catch (const base::VbError&) {
    return {};
  }
}

}  // namespace

std::string amountText(rec::Cy v) {
  const bool neg = v.ticks < 0;
  const std::uint64_t t = neg ? 0 - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  const std::string digits = std::to_string(t / 10000);
  std::string s;
  s.reserve(digits.size() + digits.size() / 3 + 7);
  if (neg) s += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ' ';
    s += digits[i];
  }
  s += base::decimalSeparator();
  const unsigned frac = static_cast<unsigned>(t % 10000);
  const char f[4] = {static_cast<char>('0' + frac / 1000), static_cast<char>('0' + frac / 100 % 10),
                     static_cast<char>('0' + frac / 10 % 10), static_cast<char>('0' + frac % 10)};
  s.append(f, f[3] != '0' ? 4 : f[2] != '0' ? 3 : 2);
  return s;
}

namespace {

std::string rule(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "—";
  return s;
}

}  // namespace

bool drillLoads(int selector) {
  return selector == 0 || (selector > 200 && selector < 300) || (selector > 300 && selector < 400) ||
         selector == 420 || selector == 520;
}

bool drillKeeps(int selector, const rec::VurnOper& e) {
  if (selector == 0) return true;
  if (selector == 520) return e.Dt == 20;
  if (selector == 420) return e.Kt == 20;
  if (selector > 200 && selector < 300) {
    const int schet = selector - 200;
    switch (schet) {
      case 42:
        return (dispatch(e.Oper) && e.Sod.find("нацен") != std::string::npos) || e.Dt == 42;
      case 46: {
        // A sale's own entry (not its markup entry), or the markup of a client return:
        // the return's purchase-value entry never reaches the debit of 46.
        const std::string t = base::trim(e.Sod);
        return (dispatch(e.Oper) && !t.starts_with("Торг")) || e.Dt == 46 || (e.Oper == 3 && t == kReturnMarkup);
      }
      default:
        return e.Dt == schet;
    }
  }
  if (selector > 300 && selector < 400) {
    const int schet = selector - 300;
    if (schet == 46) return dispatch(e.Oper);
    return e.Kt == schet || (schet == 42 && base::trim(e.Sod) == kReturnMarkup);
  }
  return false;
}

bool operKept(std::int16_t oper, std::int16_t code) {
  if (oper == -1 || oper == code) return true;
  return oper == 50 && code == 51;
}

bool otborKeeps(const Otbor& o, const rec::VurnOper& e) {
  if (!operKept(o.oper, e.Oper)) return false;
  const int d = entryDay(e.Data);
  if (d < o.denS || d > o.denPo) return false;
  if (o.kt != 0 && o.kt != e.Kt) return false;
  if (o.dt != 0 && o.dt != e.Dt) return false;
  if (!o.soder.empty() && base::lcase(e.Sod).find(base::lcase(o.soder)) == std::string::npos) return false;
  if (o.polz != 0 && o.polz != e.Polz) return false;
  return true;
}

std::int16_t optionOper(int index) {
  if (index == 100) return -1;
  return static_cast<std::int16_t>(index > 100 ? index - 100 : index);
}

int boxNumber(const std::string& text) {
  double v = 0;
  try {
    v = base::val(text);
  } catch (const base::VbError&) {
    return 0;
  }
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return base::clng(v);
}

std::string operName(std::int16_t code, std::int16_t kt) {
  switch (code) {
    case 0:
    case 4:
      if (kt == 60 || kt == 20) return "Прием товаров";
      if (kt == 42) return " Торговая наценка";
      return {};
    case 2:
    case 3: return "Возврат от покупателя";
    case 10: return "Отпущен товар на реализацию";
    case 11: return "Отпущен товар за наличные";
    case 12: return "Отпущен товар по б/н";
    case 13: return "Возврат товаров поставщику";
    case 18: return "Изменение сальдо поставщика";
    case 19: return "Изменение сальдо клиента";
    case 20: return "Перемещение товаров";
    case 21: return "Переоценка товаров";
    case 22: return "Списание товаров";
    case 30: return "Прием выручки от клиентов";
    case 31: return "Возврат средств от поставщика";
    case 32: return "Оплата заказа";
    case 33: return "Прочие доходы";
    case 40: return "Расчет с поставщиком";
    case 41: return "Возврат средств клиенту";
    case 42: return "Расходы на издержки обращения";
    case 43: return "Прочие расходы";
    case 44: return "Возврат оплаты заказа";
    case 50:
    case 51: return "Перемещение средств";
    case 90: return "Корректировка счета";
    default: return {};
  }
}

std::string vurnPath(const std::string& folder) { return fs::join(folder, "\\Vurn.vur"); }

std::vector<rec::VurnOper> readVurn(const std::string& folder) { return readRecords<rec::VurnOper>(vurnPath(folder)); }

std::optional<rec::Cy> vurnRow(VurnCells& c, const VurnEntry& entry, std::size_t pos,
                               const std::vector<std::string>& users, bool conventional, rec::Cy& total) {
  const rec::VurnOper& e = entry.op;
  c[0] = std::to_string(pos);
  c[1] = dateText(e.Data);
  c[2] = floatText(e.NomDok);
  c[3] = operName(e.Oper, e.Kt);
  c[4] = fieldLeft(e.Sod, 28);
  c[5] = std::to_string(e.Dt);
  c[6] = std::to_string(e.Kt);
  c[7].clear();
  std::optional<rec::Cy> amount;
  const double r = conventional ? static_cast<double>(e.Kurs) : 1.0;
  // A rate of 0 (or none at all) cannot convert: the cell stays empty, nothing is added.
  if (r != 0 && std::isfinite(r)) {
    const double a = e.Sum.toDouble() / r;
    if (std::optional<rec::Cy> cy = std::isfinite(a) ? rec::Cy::tryFromDouble(a) : std::nullopt) {
      try {
        total = rec::addChecked(total, *cy);
        amount = *cy;
        c[7] = conventional ? base::format(a, kAmount) : amountText(e.Sum);
      } catch (const base::VbError&) {
      }
    }
  }
  c[8] = std::to_string(e.Oper);
  c[9] = std::to_string(e.Nom);
  c[10] = floatText(e.Kurs);
  if (e.Polz >= 0 && static_cast<std::size_t>(e.Polz) < users.size())
    c[11] = users[static_cast<std::size_t>(e.Polz)];
  else
    c[11].clear();
  c[12] = std::to_string(entry.nomZap);
  return amount;
}

void vurnTotalRow(VurnCells& t, rec::Cy total) {
  t.fill("  ");
  t[3] = "                   ИТОГО:";
  t[7] = amountText(total);
}

VurnList vurnList(const std::vector<VurnEntry>& entries, const std::vector<std::string>& users, bool conventional) {
  VurnList l;
  l.rows.resize(entries.size() + 1);
  l.amounts.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    l.amounts[i] = vurnRow(l.rows[i], entries[i], i + 1, users, conventional, l.total);
  vurnTotalRow(l.rows.back(), l.total);
  return l;
}

std::vector<std::string> vurnPrintout(const std::string& caption, double when, const VurnList& list) {
  const std::size_t n = list.rows.empty() ? 0 : list.rows.size() - 1;
  std::size_t numW = 3, sumW = 12;
  numW = std::max(numW, std::to_string(n).size());
  for (std::size_t i = 0; i < n; ++i) sumW = std::max(sumW, width(base::trim(list.rows[i][7])));
  const std::size_t extra = (numW - 3) + (sumW - 12);
  std::vector<std::string> out;
  out.push_back(std::string(36, ' ') + caption);
  out.push_back(std::string(40, ' ') + base::formatDate(when, "dd-mm-yy hh:mm"));
  out.push_back(rule(93 + extra));
  out.push_back(std::string(numW - 3, ' ') + " №  ДАТА ДОК" + std::string(13, ' ') + "НАИМЕНОВАНИЕ ОПЕРАЦИИ" +
                std::string(26, ' ') + "Д-Т К-Т    " + std::string(sumW - 12, ' ') + "СУММА");
  out.push_back(rule(93 + extra));
  for (std::size_t i = 0; i < n; ++i) {
    const auto& c = list.rows[i];
    out.push_back(fieldNumber(c[0], numW) + " " + fieldRight(c[1], 5) + " " + fieldLeft(c[2], 5) + " " +
                  fieldLeft(c[3], 25) + " " + fieldLeft(c[4], 30) + " " + fieldLeft(c[5], 2) + " " +
                  fieldLeft(c[6], 2) + " " + fieldNumber(base::trim(c[7]), sumW));
  }
  out.push_back(rule(93 + extra));
  out.push_back(std::string(30, ' ') + "ИТОГО: " + (list.rows.empty() ? std::string() : list.rows.back()[7]));
  return out;
}

std::optional<SodFile> sodFile(std::int16_t code) {
  switch (code) {
    case 0:
    case 3: return SodFile{"Prix5.Sod", false};
    case 10:
    case 11:
    case 12:
    case 13:
    case 22: return SodFile{"Rasx5.Sod", false};
    case 20: return SodFile{"Akt3.Sod", true};
    case 21: return SodFile{"Ocen3.Sod", true};
    default: return std::nullopt;
  }
}

std::vector<SodLine> readSodLines(const std::string& path, bool akt, std::int32_t nom) {
  std::vector<SodLine> out;
  if (akt) {
    for (const rec::AktSod& l : readRecords<rec::AktSod>(path))
      if (l.NomAkt == nom) out.push_back({l.Tow, l.ZenStar, l.ZenNow, l.Kol});
  } else {
    for (const rec::NaklSod& l : readRecords<rec::NaklSod>(path))
      if (l.NomDok == nom) out.push_back({l.Tow, l.ZenPrix, l.ZenOtp, l.Kol});
  }
  return out;
}

SodGrid sodGrid(const std::vector<SodLine>& lines, bool akt, const std::vector<rec::Towar>& tow,
                const std::vector<rec::TowKat>& kat) {
  SodGrid g;
  rec::Cy t1, t2, t3;
  for (const SodLine& l : lines) {
    std::array<std::string, 8> c;
    c[0] = std::to_string(l.tow);
    const rec::Towar* t = l.tow > 0 ? entry(tow, l.tow) : nullptr;
    const rec::TowKat* k = t && t->Kat > 0 ? entry(kat, t->Kat) : nullptr;
    if (t && k)
      c[1] = base::trim(k->Naz) + " " + fieldLeft(t->Naz, 40);
    else
      ++g.unknown;
    c[2] = moneyText(l.price1, kAmount);
    c[3] = moneyText(l.kol, akt ? "#,##0.###" : "#,##0.####");
    c[5] = moneyText(l.price2, kAmount);
    try {
      const rec::Cy s1 = rec::OkrugCy(rec::mulCy(l.price1, l.kol), 2);
      const rec::Cy s2 = rec::OkrugCy(rec::mulCy(l.price2, l.kol), 2);
      const rec::Cy d = rec::OkrugCy(rec::mulCy(rec::subChecked(l.price2, l.price1), l.kol), 2);
      const rec::Cy n1 = rec::addChecked(t1, s1), n2 = rec::addChecked(t2, s2), n3 = rec::addChecked(t3, d);
      t1 = n1;
      t2 = n2;
      t3 = n3;
      c[4] = moneyText(s1, kAmount);
      c[6] = moneyText(s2, kAmount);
      c[7] = moneyText(d, kAmount);
    } catch (const base::VbError&) {
      ++g.unknown;  // a product beyond the money range: its cells stay empty
    }
    g.rows.push_back(std::move(c));
  }
  std::array<std::string, 8> t;
  t[1] = "              ИТОГО:";
  t[4] = moneyText(t1, kAmount);
  t[6] = moneyText(t2, kAmount);
  t[7] = moneyText(t3, kAmount);
  g.rows.push_back(std::move(t));
  return g;
}

}  // namespace reports

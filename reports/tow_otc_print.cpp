// The expanded and collapsed printouts of the goods report, rendered from the report's
// rows (never from the grid texts).
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "reports/towotc2.h"

namespace reports {
namespace {

constexpr char kIndent[] = "   ";
constexpr char kField[] = "0.00##";
constexpr std::size_t kAmountWidth[7] = {12, 12, 12, 12, 12, 12, 14};

// The column headings: the first segment covers the number (and, expanded, the date).
constexpr const char* kHeadRazvPrix[] = {" ДОК. ДАТА ", "   НАИМЕНОВАНИЕ   ", "     42     ", "     60     ",
                                         "     50     ", "     51     ",       "    76.7    ", "    41.1    ",
                                         "     ИТОГО    "};
constexpr const char* kHeadRazvRasx[] = {" ДОК. ДАТА ", "   НАИМЕНОВАНИЕ   ", "     42     ", "     62     ",
                                         "     50     ", "     51     ",       "     60     ", "     84     ",
                                         "    ИТОГО     "};
constexpr const char* kHeadSvernPrix[] = {"     ",        "   НАИМЕНОВАНИЕ   ", "     42     ", "     60     ",
                                          "     50     ", "     51     ",       "    76.7    ", "    41.1    ",
                                          "     ИТОГО    "};
constexpr const char* kHeadSvernRasx[] = {"     ",        "   НАИМЕНОВАНИЕ   ", "     42     ", "     62     ",
                                          "     50     ", "     51     ",       "     60     ", "     84     ",
                                          "     ИТОГО    "};

bool digitsOnly(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One printed table line before it is laid out: the number field, the date field
// (expanded only), the name and the seven amounts ("" for an empty cell).
struct Line {
  std::string nom, date, name;
  std::array<std::string, 7> sums;
};

std::vector<Line> expandedLines(const std::vector<ReportRow>& rows, const ReportRow& total) {
  std::vector<Line> out;
  out.reserve(rows.size() + 1);
  auto add = [&](const ReportRow& r) {
    Line l;
    if (!r.total) {
      l.nom = docNumberText(r.nomTxt);
      l.date = dayMonth(r.date);
    }
    l.name = r.name;
    for (std::size_t i = 0; i < 7; ++i)
      if (r.beyond[i])
        l.sums[i] = std::string(core::kTotalBeyondRange);
      else if (r.sums[i])
        l.sums[i] = moneyText(*r.sums[i], kField);
    out.push_back(std::move(l));
  };
  for (const ReportRow& r : rows) add(r);
  add(total);
  return out;
}

// The groups of the collapsed printout: rows whose names agree after trimming blanks
// (letter case counts) add up; the totals row is a group of its own, the last. The rows
// are the report's sound documents: a group sum they would take out of the money range,
// or one of a row whose own sum is beyond it, is not shown (core::kTotalBeyondRange in
// its place, as the expanded printout shows such a sum), the other groups printed.
std::vector<Line> collapsedLines(const std::vector<ReportRow>& rows, const ReportRow& total) {
  using Amounts = std::vector<std::optional<std::array<rec::Cy, 7>>>;
  struct Group {
    std::string name;
    Amounts rows;  // the amounts of its rows, an empty cell as 0
    std::array<bool, 7> beyond{};  // a row's own sum is beyond the money range
  };
  const auto amountsOf = [](const ReportRow& r) {
    std::array<rec::Cy, 7> a{};
    for (std::size_t i = 0; i < 7; ++i)
      if (r.sums[i]) a[i] = *r.sums[i];
    return a;
  };
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> byKey;
  for (const ReportRow& r : rows) {
    const auto [it, added] = byKey.try_emplace(base::trim(r.name), groups.size());
    if (added) groups.push_back({r.name, {}, {}});
    Group& g = groups[it->second];
    g.rows.emplace_back(amountsOf(r));
    for (std::size_t i = 0; i < 7; ++i) g.beyond[i] = g.beyond[i] || r.beyond[i];
  }
  groups.push_back({total.name, {amountsOf(total)}, total.beyond});
  std::vector<Line> out;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const core::RangedSums<7> sums = core::sumLeavingOut(groups[k].rows);
    Line l;
    l.nom = std::to_string(k + 1);
    l.name = groups[k].name;
    for (std::size_t i = 0; i < 7; ++i)
      l.sums[i] = core::shownTotal(groups[k].beyond[i] ? std::nullopt : sums.total(i),
                                   [](rec::Cy v) { return moneyText(v, kField); });
    out.push_back(std::move(l));
  }
  return out;
}

struct Layout {
  std::size_t nom = 5, date = 5, name = 18;
  std::array<std::size_t, 7> sums{};
  bool expanded = true;

  Layout() { std::copy(std::begin(kAmountWidth), std::end(kAmountWidth), sums.begin()); }
  // A number wider than its field widens the column for the whole printout.
  void fit(const std::vector<Line>& lines) {
    for (const Line& l : lines) {
      if (digitsOnly(l.nom)) nom = std::max(nom, base::charCount(l.nom));
      for (std::size_t i = 0; i < 7; ++i) sums[i] = std::max(sums[i], base::charCount(l.sums[i]));
    }
  }
  std::size_t width() const {
    std::size_t w = nom + 1 + name + 1;
    if (expanded) w += date + 1;
    for (std::size_t i = 0; i < 7; ++i) w += sums[i] + (i < 6 ? 1 : 0);
    return w;
  }
  std::string line(const Line& l) const {
    std::string s = digitsOnly(l.nom) ? fieldNumber(l.nom, nom) : base::fitWidthRight(l.nom, nom);
    s += '|';
    if (expanded) s += base::fitWidthRight(l.date, date) + '|';
    s += base::fitWidth(l.name, name);
    for (std::size_t i = 0; i < 7; ++i) s += '|' + fieldNumber(l.sums[i], sums[i]);
    return s;
  }
  std::string heading(const char* const* seg) const {
    std::string s = std::string(nom - 5, ' ') + seg[0] + '|' + seg[1];
    for (std::size_t i = 0; i < 7; ++i) s += '|' + std::string(sums[i] - kAmountWidth[i], ' ') + seg[2 + i];
    return s;
  }
};

}  // namespace

std::string towOtcText(const TowOtcPrintInput& in, bool expanded) {
  static const TowOtcResult kEmpty{};
  const TowOtcResult& r = in.report ? *in.report : kEmpty;
  const std::vector<Line> prix = expanded ? expandedLines(r.prix, r.prixTotal) : collapsedLines(r.prix, r.prixTotal);
  const std::vector<Line> rasx = expanded ? expandedLines(r.rasx, r.rasxTotal) : collapsedLines(r.rasx, r.rasxTotal);
  Layout lay;
  lay.expanded = expanded;
  lay.fit(prix);
  lay.fit(rasx);
  const std::string wal = base::fitWidth(in.walRub, 8);
  const std::string ind = kIndent;
  auto balance = [&](const char* head, rec::Cy sal, rec::Cy nac, std::size_t k) {
    if (r.salBeyond[k] || r.salBeyond[k + 1]) return ind + head + std::string(core::kTotalBeyondRange);
    return ind + head + fieldNumber(moneyText(sal, "#,##0.00##"), 18) + wal + " в т.ч. НАЦЕНКА: " +
           fieldNumber(moneyText(nac, "#,##0.00##"), 14) + wal;
  };
  std::string t = "\r\n";
  auto add = [&](const std::string& line) {
    t += line;
    t += "\r\n";
  };
  add(ind + "  " + base::trim(in.firmNaz));
  add(ind + "  " + base::trim(in.firmAdres));
  add(ind + std::string(26, ' ') + in.title);
  add(balance("НАЧАЛЬНОЕ САЛЬДО: ", r.sal1, r.salNac1, 0));
  const std::size_t w = lay.width();
  add(ind + base::padRight("ПРИХОД", w));
  add(ind + lay.heading(expanded ? kHeadRazvPrix : kHeadSvernPrix));
  for (const Line& l : prix) add(ind + lay.line(l));
  add("");
  add(ind + base::padRight("РАСХОД", w));
  add(ind + lay.heading(expanded ? kHeadRazvRasx : kHeadSvernRasx));
  for (const Line& l : rasx) add(ind + lay.line(l));
  add("");
  add(balance("КОНЕЧНОЕ САЛЬДО: ", r.sal2, r.salNac2, 2));
  add("");
  t += ind + "Бухгалтер             ";
  return t;
}

}  // namespace reports

/*
 * Turns counterpart cards and grid cells into finished lines of fixed-width text, returned with
 * their font and title; nothing is sent to a printer here. Both grid printouts take the same path:
 * cell text becomes a field, the columns are widened over the collected rows, and only then are
 * lines built, because a long number in the last row also moves the first. The counterpart list
 * works from money values instead and widens its single saldo column by the same rule. No state is
 * kept between calls.
 */
#include "parties/account_print.h"

#include <algorithm>
#include <array>

#include "parties/fill.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"

namespace parties {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Counts repeats, not bytes: the long dash takes three bytes in UTF-8, so it cannot be repeated as
// a single char.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// One field of a printed row: its text and whether it is a number (never cut).
struct Field {
  std::string text;
  bool number = false;
};

// Places a field in `width` characters: a number whole (the column was widened for
// it), a text cut to its leftmost characters; padded on the side away from its placing.
std::string place(const Field& f, std::size_t width, bool right) {
  // Relies on `widen` having run over the same rows; a number longer than `width` would push the
  // rest of its line to the right.
  const std::string t = f.number ? f.text : base::left(f.text, width);
  return right ? base::padLeft(t, width) : base::padRight(t, width);
}

// Widens `widths` so that every number of `rows` fits its column.
template <std::size_t N>
void widen(std::array<std::size_t, N>& widths, const std::vector<std::array<Field, N>>& rows) {
  // Widths only grow from the layout given: a column of 9 with the number "1234567.89" becomes 10.
  // Texts do not count, since `place` cuts them.
  for (const auto& row : rows)
    for (std::size_t i = 0; i < N; ++i)
      if (row[i].number) widths[i] = std::max(widths[i], base::charCount(row[i].text));
}

// An amount cell as a field: empty or blank stays blank, a number is formatted with
// `pattern`, any other text is kept (and cut to the field).
Field amountField(const std::string& cell, std::string_view pattern) {
  // An empty field is not marked as a number, so it never widens its column.
  if (base::trim(cell).empty()) return {};
  if (const auto v = cellNumber(cell)) return {base::format(*v, pattern), true};
  return {cell, false};
}

const char kLongDash[] = "\u2014";  // code 151 of the Windows Cyrillic code page

}  // namespace

// Drops ordinary and no-break spaces, which group the thousands, and parses the rest: "1 234,56"
// is parsed as "1234,56".
std::optional<double> cellNumber(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    // A no-break space is the byte pair C2 A0 in UTF-8. The casts matter because a plain char may
    // be signed and would then never equal 0xC2; a C2 followed by another byte is kept as text.
    if (static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      ++i;
      continue;
    }
    s += text[i];
  }
  // A cell of nothing but spaces holds no number, which differs from a cell holding 0.
  if (s.empty()) return std::nullopt;
  return base::parseNumber(s);
}

PrintList PartyListPrint(bool clients, const std::vector<PartyListRow>& rows, bool nonZeroOnly,
                         const std::string& walRub, core::DamagedRecords* damaged) {
  constexpr std::size_t kNumWidth = 5, kNameWidth = 45, kSaldoWidth = 18, kRuleWidth = 70;
  PrintList p;
  p.vidPech = 34;
  p.name = print::documentTitle(clients ? "Список клиентов" : "Список поставщиков", {}, base::clock().today());
  p.fontName = "Courier New Cyr";
  p.fontSize = 10;

  struct Printed {
    // Points into the caller's `rows`, which stay in place for the whole call.
    const PartyListRow* row;
    std::string saldo;
  };
  std::vector<Printed> printed;
  std::vector<std::optional<std::array<rec::Cy, 1>>> saldos;
  std::size_t width = kSaldoWidth;
  for (const PartyListRow& r : rows) {
    if (nonZeroOnly && r.saldo.ticks == 0) continue;
    printed.push_back({&r, r.damage ? std::string() : amountText(r.saldo)});
    // Kept parallel to `printed`, with an empty element for a damaged card, so an index from the
    // summing also finds the printed row.
    saldos.push_back(r.damage ? std::nullopt : std::optional{std::array<rec::Cy, 1>{r.saldo}});
    width = std::max(width, base::charCount(printed.back().saldo));
  }
  core::DamagedRecords leftOut;
  const core::RangedSums<1> sums = core::sumLeavingOut(saldos);
  // A row left out without damage of its own was dropped by the summing, and is noted as Range.
  // The local `leftOut` takes the notes when the caller gave no place for them.
  for (const std::size_t i : sums.leftOut)
    (damaged ? *damaged : leftOut).note(printed[i].row->card, printed[i].row->damage.value_or(core::Damage::Range));
  const std::string totalText = core::shownTotal(sums.total(0), amountText);
  // A total beyond the range is a message rather than an amount, so it does not widen the column;
  // below it is printed without padding or currency.
  if (!sums.beyond[0]) width = std::max(width, base::charCount(totalText));
  // Cannot wrap below zero, as `width` starts at kSaldoWidth and only grows. A saldo of 20
  // characters gives 2, and the rules become 72 dashes long.
  const std::size_t extra = width - kSaldoWidth;

  const std::string rule = repeat(kLongDash, kRuleWidth + extra);
  p.lines.push_back(clients ? blanks(30) + "СПИСОК КЛИЕНТОВ" : blanks(29) + "СПИСОК ПОСТАВЩИКОВ");
  p.lines.push_back(rule);
  p.lines.push_back(" №          НАИМЕНОВАНИЕ, АДРЕС                           " + blanks(extra) + "САЛЬДО ");
  p.lines.push_back(rule);
  int n = 0;
  for (const Printed& r : printed) {
    // The name is fitted to 35 characters but padded to 45, which leaves a gap before the saldo.
    p.lines.push_back(base::padRight(std::to_string(++n), kNumWidth) +
                      base::padRight(base::fitWidth(r.row->nazKr, 35), kNameWidth) + base::padLeft(r.saldo, width));
    p.lines.push_back(blanks(4) + base::trim(r.row->adres));
  }
  p.lines.push_back(rule);
  if (sums.beyond[0])
    p.lines.push_back(blanks(20) + "Итого: " + totalText);
  else
    p.lines.push_back(blanks(20) + "Итого: " + base::padLeft(totalText, width) + base::fitWidth(walRub, 8));
  return p;
}

PrintList PartyJournalPrint(const std::string& caption, const ui::Grid& grid, const std::vector<int>& leftOut) {
  constexpr std::size_t kFields = 11;
  std::array<std::size_t, kFields> widths{5, 3, 11, 8, 9, 9, 9, 9, 9, 9, 12};
  PrintList p;
  p.vidPech = 36;
  p.name = print::documentTitle(caption, {}, base::clock().today());
  p.fontName = "Courier New Cyr";
  p.fontSize = 9;
  p.fontUnderline = true;

  // Row 0 of the grid, the captions, is included and passes through the same fields as the
  // entries.
  std::vector<std::array<Field, kFields>> rows(static_cast<std::size_t>(grid.rows()));
  for (int r = 0; r < grid.rows(); ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    row[0] = {grid.cell(r, 0), false};
    const std::string& nom = grid.cell(r, 1);
    // A number here may widen the column of 3, while a caption is cut to it.
    row[1] = {nom, cellNumber(nom).has_value()};
    const bool damaged = std::find(leftOut.begin(), leftOut.end(), r) != leftOut.end();
    for (std::size_t f = 2; f < kFields; ++f) {
      row[f] = amountField(grid.cell(r, static_cast<int>(f)), "0.00");
      // Marked as a number so that it is not cut: its 10 characters widen a column of 9. Only
      // cells that held a number are replaced; blanks and texts stay.
      if (damaged && row[f].number) row[f] = {"повреждена", true};
    }
  }
  widen(widths, rows);

  p.lines.push_back(blanks(17) + caption);
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t f = 0; f < kFields; ++f) line += place(row[f], widths[f], f != 0) + "|";
    p.lines.push_back(std::move(line));
  }
  return p;
}

PrintList SummaryTablePrint(bool clients, const std::string& caption, const ui::Grid& grid, double now) {
  constexpr std::size_t kFields = 7;
  // Grid columns 6 to 9 are not printed; the seventh field comes from column 10.
  constexpr std::array<int, kFields> kCols{0, 1, 2, 3, 4, 5, 10};
  constexpr std::array<std::size_t, kFields> kWidths{20, 14, 11, 11, 11, 11, 14};
  std::array<std::size_t, kFields> widths = kWidths;
  PrintList p;
  p.vidPech = 37;
  // The title and the printout time below both come from `now`, so they cannot disagree.
  p.name = print::documentTitle(caption, {}, now);
  p.fontName = "Courier New Cyr";
  p.fontSize = 8;
  p.fontUnderline = true;

  std::vector<std::array<Field, kFields>> rows;
  // Starts below the captions of the grid, as the heading built further down takes their place.
  for (int r = 1; r < grid.rows(); ++r) {
    std::array<Field, kFields> row;
    row[0] = {grid.cell(r, kCols[0]), false};
    for (std::size_t f = 1; f < kFields; ++f) row[f] = amountField(grid.cell(r, kCols[f]), "#,##0.00");
    rows.push_back(std::move(row));
  }
  widen(widths, rows);

  // The heading, its titles moved right as far as their columns were widened.
  const std::array<std::string, kFields> titles{clients ? "КЛИЕНТ" : "ПОСТАВЩИК", "НАЧ.САЛЬДО",
                                                 clients ? "ОТПУСК_ТОВАРА" : "ПРИЕМ_ТОВАРА", "ВОЗВРАТ",
                                                 "РАСЧЕТ_НАЛ.", "РАСЧЕТ_Б/Н", "САЛЬДО"};
  std::string heading =
      clients ? "     КЛИЕНТ            НАЧ.САЛЬДО  ОТПУСК_ТОВАРА   ВОЗВРАТ  РАСЧЕТ_НАЛ. РАСЧЕТ_Б/Н  САЛЬДО        "
              : "    ПОСТАВЩИК          НАЧ.САЛЬДО  ПРИЕМ_ТОВАРА    ВОЗВРАТ  РАСЧЕТ_НАЛ. РАСЧЕТ_Б/Н  САЛЬДО        ";
  {
    std::string out;
    std::size_t from = 0;
    for (std::size_t f = 0; f < kFields; ++f) {
      // The search goes on from the end of the title before it, since "САЛЬДО" also stands inside
      // "НАЧ.САЛЬДО". The entries of `titles` must therefore occur in the heading text in the same
      // order and spelling.
      const std::size_t at = heading.find(titles[f], from);
      // The added blanks go before the title: if the second column grows from 14 to 16,
      // "НАЧ.САЛЬДО" and what follows it move right by 2.
      out += heading.substr(from, at - from) + blanks(widths[f] - kWidths[f]) + titles[f];
      from = at + titles[f].size();
    }
    heading = out + heading.substr(from);
  }

  p.lines.push_back(blanks(36) + caption);
  p.lines.push_back(" Время распечатки: " + base::formatDate(now, "dd-mm-yy hh:mm") + blanks(116));
  p.lines.push_back(heading);
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t f = 0; f < kFields; ++f) {
      // The bar stands between fields only, unlike in the journal, where one also closes the line.
      if (f > 0) line += "|";
      line += place(row[f], widths[f], f != 0);
    }
    p.lines.push_back(std::move(line));
  }
  return p;
}

}  // namespace parties

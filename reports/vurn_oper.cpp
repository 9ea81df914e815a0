/*
 * Filters a month's ledger entries (VurnOper records), turns them into 13-cell text rows with a
 * total, and lays out the contents of a single document. Entries pass a drill-down selector or an
 * Otbor filter; vurnTotal then decides which amounts can be summed, and VurnRowWriter renders the
 * cells for vurnList, whose result vurnPrintout formats as plain text. The writer and OtborTest
 * remember the last date they met, so one object should serve a whole run of entries. Document
 * contents take a separate path: sodFile picks the file, readSodLines collects the lines and
 * sodGrid prices them.
 */
#include "reports/vurn_oper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/damaged.h"
#include "core/files.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "reports/rows.h"

namespace reports {

namespace {

// At least two and at most four decimals: 12.5 shows as 12.50, while 12.3456 keeps all its digits.
constexpr char kAmount[] = "#,##0.00##";
constexpr char kReturnMarkup[] = "Возврат наценки";

// Codes 10 to 12 are the three kinds of goods issue named in operNameView; 13, a return to the
// supplier, is left out on purpose of the range.
bool dispatch(std::int16_t code) { return code >= 10 && code <= 12; }

// The day of the month of an entry's date; 0 for a date that is none.
int entryDay(double d) {
  // Values that are not finite or lie too far out never reach base::day; one it still refuses ends
  // as 0 through the catch. Day 0 fails any filter whose first day is 1 or later.
  if (!std::isfinite(d) || std::abs(d) > 2958465) return 0;
  try {
    return base::day(d);
  } catch (const base::VbError&) {
    return 0;
  }
}

// Counted in characters (UTF-8).
std::size_t width(std::string_view s) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so "№ 5" counts as 3 characters
  // although it takes 5 bytes.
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
  // Below 1e7 a whole float is exact and fits a long, so 125.0 becomes "125" with no decimal part.
  // NaN and infinity fail the first test and go on to singleText.
  if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e7f) return std::to_string(static_cast<long>(v));
  try {
    return base::singleText(v);
  } catch (const base::VbError&) {
    return {};
  }
}

}  // namespace

void appendAmount(std::string& out, rec::Cy v) {
  // Static, so the pattern is parsed on the first call only and not for every cell of a long list.
  static const rec::MoneyFormat kWriter(kAmount);
  kWriter.append(out, v);
}

std::string amountText(rec::Cy v) {
  std::string s;
  appendAmount(s, v);
  return s;
}

// Takes the quotient of a conversion as a double, so the pattern is applied to it without a prior
// rounding to Cy.
void appendAmount(std::string& out, double v) {
  static const base::NumberPattern kWriter(kAmount);
  kWriter.append(out, v);
}

namespace {

std::string rule(std::size_t n) {
  // The dash takes three bytes in UTF-8, so it is appended as a string; n counts characters, not
  // bytes.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "—";
  return s;
}

}  // namespace

// Accepts the same selectors for which drillKeeps can return true: 0, 201 to 299, 301 to 399, 420
// and 520. The round values 200, 300 and 400 are refused. A selector added to one function must be
// added to the other.
bool drillLoads(int selector) {
  return selector == 0 || (selector > 200 && selector < 300) || (selector > 300 && selector < 400) ||
         selector == 420 || selector == 520;
}

// Selectors 2xx pick by debit account and 3xx by credit account, the account being the remainder:
// 260 keeps entries with Dt 60, and 360 those with Kt 60. Accounts 42 and 46 have extra rules, and
// 420 and 520 both concern account 20.
bool drillKeeps(int selector, const rec::VurnOper& e) {
  if (selector == 0) return true;
  if (selector == 520) return e.Dt == 20;
  if (selector == 420) return e.Kt == 20;
  if (selector > 200 && selector < 300) {
    const int schet = selector - 200;
    switch (schet) {
      case 42:
        // The search is case-sensitive and looks anywhere in the text, so it relies on the
        // spelling with which the markup entries of an issue are written.
        return (dispatch(e.Oper) && e.Sod.find("нацен") != std::string::npos) || e.Dt == 42;
      case 46: {
        // A sale's own entry (not its markup entry), or the markup of a client return:
        // the return's purchase-value entry never reaches the debit of 46.
        const std::string_view t = base::trimView(e.Sod);
        return (dispatch(e.Oper) && !t.starts_with("Торг")) || e.Dt == 46 || (e.Oper == 3 && t == kReturnMarkup);
      }
      default:
        return e.Dt == schet;
    }
  }
  if (selector > 300 && selector < 400) {
    const int schet = selector - 300;
    // For 346 the operation code alone decides; Kt is not looked at.
    if (schet == 46) return dispatch(e.Oper);
    return e.Kt == schet || (schet == 42 && base::trimView(e.Sod) == kReturnMarkup);
  }
  return false;
}

// A filter of -1 accepts every code. Code 50 also brings in 51, the other half of a transfer of
// funds, but asking for 51 gives 51 alone.
bool operKept(std::int16_t oper, std::int16_t code) {
  if (oper == -1 || oper == code) return true;
  return oper == 50 && code == 51;
}

namespace {

// base::lcase into `out`: the quick way for one- and two-byte characters (whose lower
// case keeps their length), the general one for any other text.
void lowerInto(std::string& out, std::string_view s) {
  // The buffer is emptied before s is read, so out must not be the string that s views.
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
      ++i;
    } else if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      // The five low bits of the lead byte and six of the next make the code point: D0 A2 gives
      // 0x422 (Т), whose lower case 0x442 is written back as D1 82.
      const char32_t c =
          base::lower((static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      // A lower-case form outside the two-byte range cannot be written by the lines below. The
      // whole text is then redone from s, and the assignment replaces what was already collected.
      if (c < 0x80 || c >= 0x800) {
        out = base::lcase(s);
        return;
      }
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      i += 2;
    } else {
      out = base::lcase(s);
      return;
    }
  }
}

}  // namespace

// The search text is lowered once here, and each entry's text is lowered the same way before the
// comparison, which makes the search ignore case.
OtborTest::OtborTest(Otbor o) : o_(std::move(o)) { lowerInto(needle_, o_.soder); }

// The cheap tests come before the text search. Zero in kt, dt or polz and an empty soder mean no
// restriction. The call changes the remembered date and the text buffer, so the object carries
// state from entry to entry.
bool OtborTest::operator()(const rec::VurnOper& e) {
  if (!operKept(o_.oper, e.Oper)) return false;
  // The flag is needed because date_ means nothing before the first entry. A NaN date never equals
  // itself, so it is simply worked out again each time.
  if (!dateKnown_ || !(e.Data == date_)) {
    day_ = entryDay(e.Data);
    date_ = e.Data;
    dateKnown_ = true;
  }
  // Both ends are included: with denS 5 and denPo 10, days 5 and 10 are kept.
  if (day_ < o_.denS || day_ > o_.denPo) return false;
  if (o_.kt != 0 && o_.kt != e.Kt) return false;
  if (o_.dt != 0 && o_.dt != e.Dt) return false;
  if (!o_.soder.empty()) {
    lowerInto(lowered_, e.Sod);
    if (lowered_.find(needle_) == std::string::npos) return false;
  }
  if (o_.polz != 0 && o_.polz != e.Polz) return false;
  return true;
}

// Builds a new test, lowering the search text again, on each call; a loop over many entries is
// better served by one OtborTest.
bool otborKeeps(const Otbor& o, const rec::VurnOper& e) { return OtborTest(o)(e); }

// Index 100 becomes -1, which operKept reads as any operation. Indexes above it lose 100, so 150
// gives 50, and smaller ones are the code itself.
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
  // Clamping first keeps clng within the 32-bit range: 1e12 becomes 2147483647. The finite check
  // has to come earlier, since clamp would let NaN through.
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return base::clng(v);
}

// The views point at string literals and so stay valid for good. The credit account matters for
// codes 0 and 4 only, where it tells a goods receipt from its markup; an unlisted code or account
// gives an empty view.
std::string_view operNameView(std::int16_t code, std::int16_t kt) {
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

std::string operName(std::int16_t code, std::int16_t kt) { return std::string(operNameView(code, kt)); }

std::string vurnPath(const std::string& folder) { return core::vurnFile(folder); }

std::vector<rec::VurnOper> readVurn(const std::string& folder) { return fs::readList<rec::VurnOper>(vurnPath(folder)); }

namespace {

void appendNumber(std::string& out, std::int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no check.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

// fieldLeft appended: the quick way for one- and two-byte characters, the general one
// for any other text.
void appendLeft(std::string& out, std::string_view s, std::size_t width) {
  // i counts bytes and c characters. "Торг" at width 28 ends with i = 8 and c = 4, so 24 spaces
  // follow; a longer text is cut between characters, never inside one.
  std::size_t i = 0, c = 0;
  for (; c < width && i < s.size(); ++c) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
    } else if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      i += 2;
    } else {
      // Nothing has been appended yet at this point, so the general way can start from the
      // beginning of the text.
      out += base::fitWidth(s, width);
      return;
    }
  }
  out.append(s.data(), i);
  out.append(width - c, ' ');
}

// floatText appended.
void appendFloat(std::string& out, float v) {
  // The condition has to stay the same as in floatText, so that both give the same text for a
  // number.
  if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e7f)
    appendNumber(out, static_cast<long>(v));
  else
    out += floatText(v);
}

}  // namespace

// In the national view the rate is taken as 1 and this is always true. A negative rate passes
// here; vurnTotal turns such entries away through core::reckons.
bool VurnRowWriter::converts(const rec::VurnOper& e) const {
  const double r = conventional_ ? static_cast<double>(e.Kurs) : 1.0;
  return r != 0 && std::isfinite(r);
}

std::optional<rec::Cy> VurnRowWriter::value(const rec::VurnOper& e) const {
  const double r = conventional_ ? static_cast<double>(e.Kurs) : 1.0;
  // A rate of 0 (or none at all) cannot convert.
  if (!converts(e)) return std::nullopt;
  // A sum of 900 at a rate of 90 gives 10. An empty result has two causes, no usable rate or an
  // amount outside the money range; converts tells them apart.
  const double a = e.Sum.toDouble() / r;
  return std::isfinite(a) ? rec::Cy::tryFromDouble(a) : std::nullopt;
}

// Divides by the rate without checking it, so the caller must first make sure that value gives an
// amount, as cells does.
void VurnRowWriter::amountCell(std::string& out, const rec::VurnOper& e) const {
  if (conventional_)
    appendAmount(out, e.Sum.toDouble() / static_cast<double>(e.Kurs));
  else
    appendAmount(out, e.Sum);
}

// Adds the entry to a running total held by the caller. If the addition overflows, the amount is
// withdrawn, so the cell is marked and the caller gets none.
std::optional<rec::Cy> VurnRowWriter::row(CellTexts& out, const VurnEntry& entry, std::size_t pos, rec::Cy& total) {
  std::optional<rec::Cy> a = value(entry.op);
  if (a) {
    try {
      total += *a;
    } catch (const base::VbError&) {
      a.reset();
    }
  }
  cells(out, entry, pos, a.has_value());
  return a;
}

// Appends exactly 13 cells. The order is a contract with totalRow, split and vurnPrintout, which
// find the operation name at index 3 and the amount at index 7.
void VurnRowWriter::cells(CellTexts& out, const VurnEntry& entry, std::size_t pos, bool summed) {
  const rec::VurnOper& e = entry.op;
  std::string& t = out.text;
  appendNumber(t, static_cast<std::int64_t>(pos));
  out.endCell();
  // Neighbouring entries often share a date, so its text is made again only when the date changes.
  if (!dateKnown_ || !(e.Data == date_)) {
    const std::string d = dateText(e.Data);
    dateLen_ = std::min(d.size(), sizeof dateText_);
    std::memcpy(dateText_, d.data(), dateLen_);
    date_ = e.Data;
    dateKnown_ = true;
  }
  t.append(dateText_, dateLen_);
  out.endCell();
  appendFloat(t, e.NomDok);
  out.endCell();
  t += operNameView(e.Oper, e.Kt);
  out.endCell();
  appendLeft(t, e.Sod, 28);
  out.endCell();
  appendNumber(t, e.Dt);
  out.endCell();
  appendNumber(t, e.Kt);
  out.endCell();
  // Three outcomes: an entry left out of the total gets the damage mark, one with an amount shows
  // it, and one counted as summed but without a usable rate leaves the cell empty.
  if (!summed)
    t += kVurnDamaged;
  else if (value(e))
    amountCell(t, e);
  out.endCell();
  appendNumber(t, e.Oper);
  out.endCell();
  appendNumber(t, e.Nom);
  out.endCell();
  std::uint32_t bits = 0;
  // Comparing the bits rather than the floats lets a repeated NaN rate match the remembered one.
  std::memcpy(&bits, &e.Kurs, sizeof bits);
  if (!kursKnown_ || bits != kursBits_) {
    kursText_ = floatText(e.Kurs);
    kursBits_ = bits;
    kursKnown_ = true;
  }
  t += kursText_;
  out.endCell();
  // A user number outside the list leaves the cell empty instead of reading past the end.
  if (e.Polz >= 0 && static_cast<std::size_t>(e.Polz) < users_.size()) t += users_[static_cast<std::size_t>(e.Polz)];
  out.endCell();
  appendNumber(t, entry.nomZap);
  out.endCell();
}

bool VurnTotal::summed(std::size_t k) const {
  // Binary search requires unsummed to be in ascending order.
  return !std::binary_search(unsummed.begin(), unsummed.end(), static_cast<std::uint32_t>(k));
}

// Sums the entries and reports those left out by index: noRate holds the ones without a usable
// rate, unsummed those that are damaged or do not fit the money range. The conventional view calls
// the function once more for the national one, and that call goes no deeper.
VurnTotal vurnTotal(const std::vector<VurnEntry>& entries, bool conventional) {
  static const std::vector<std::string> noUsers;
  const VurnRowWriter w(noUsers, conventional);
  VurnTotal t;
  // An entry whose amount cannot be reckoned with in the national view is left out of the
  // conventional one too: its amount there is reckoned from the same figure.
  const std::vector<std::uint32_t> national = conventional ? vurnTotal(entries, false).unsummed
                                                           : std::vector<std::uint32_t>{};
  // One slot per entry, left empty when there is no amount, so indexes here and in leftOut are
  // those of entries.
  std::vector<std::optional<std::array<rec::Cy, 1>>> amounts(entries.size());
  std::vector<std::uint32_t> outOfRange;  // amounts that leave the money range in the view
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const rec::VurnOper& e = entries[i].op;
    // An entry its declarations call damaged (a rate below zero, say) is left out of
    // either view and named, whichever figure of it the view would take.
    if (!core::reckons(e) ||
        std::binary_search(national.begin(), national.end(), static_cast<std::uint32_t>(i))) {
      // Indexes are added in rising order, which the binary search after the summing depends on.
      outOfRange.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    if (const std::optional<rec::Cy> a = w.value(e))
      amounts[i] = std::array<rec::Cy, 1>{*a};
    else if (w.converts(e))
      outOfRange.push_back(static_cast<std::uint32_t>(i));
    else
      t.noRate.push_back(static_cast<std::uint32_t>(i));  // a rate of 0 in conventional units
  }
  const core::RangedSums<1> sums = core::sumLeavingOut(amounts);
  t.total = sums.total(0);
  // An index with neither an amount nor a place in outOfRange is an entry without a rate; it is
  // already in noRate and must not be marked as damaged too.
  for (const std::size_t i : sums.leftOut)
    if (amounts[i] || std::binary_search(outOfRange.begin(), outOfRange.end(), static_cast<std::uint32_t>(i)))
      t.unsummed.push_back(static_cast<std::uint32_t>(i));
  return t;
}

// Only a single name gets the singular wording. The names are expected ready for display and are
// joined with commas.
std::string noRateText(const std::string& file, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  const bool one = names.size() == 1;
  return std::string("Не удается пересчитать в у.е. ") + (one ? "сумму записи" : "суммы записей") + " файла " + file +
         ": " + list + (one ? " — в ней нет курса условной единицы (0). " : " — в них нет курса условной единицы (0). ") +
         std::string(one ? core::kLeftOutOfTotal.one : core::kLeftOutOfTotal.many);
}

// Writes the same 13 cells as an entry row, with the label at index 3 and the sum at 7. Without a
// total, a text saying it is beyond the range takes its place.
void VurnRowWriter::totalRow(CellTexts& out, std::optional<rec::Cy> total, bool complete) {
  for (int k = 0; k < 13; ++k) {
    if (k == 3)
      out.text += complete ? "                   ИТОГО:" : "        ИТОГО (неполный):";
    else if (k == 7 && total)
      appendAmount(out.text, *total);
    else if (k == 7)
      out.text += core::kTotalBeyondRange;
    else
      out.text += "  ";
    out.endCell();
  }
}

namespace {

void split(VurnCells& c, const CellTexts& t, std::size_t first) {
  for (std::size_t k = 0; k < 13; ++k) c[k] = t.cell(first + k);
}

}  // namespace

std::optional<rec::Cy> vurnRow(VurnCells& c, const VurnEntry& entry, std::size_t pos,
                               const std::vector<std::string>& users, bool conventional, rec::Cy& total) {
  CellTexts t;
  VurnRowWriter w(users, conventional);
  const std::optional<rec::Cy> a = w.row(t, entry, pos, total);
  split(c, t, 0);
  return a;
}

void vurnTotalRow(VurnCells& c, rec::Cy total) {
  CellTexts t;
  VurnRowWriter::totalRow(t, total);
  split(c, t, 0);
}

// The total is reckoned before any row is written, because whether an entry is summed depends on
// the whole list. The result has one row more than amounts, the last being the total row.
VurnList vurnList(const std::vector<VurnEntry>& entries, const std::vector<std::string>& users, bool conventional) {
  VurnList l;
  l.rows.resize(entries.size() + 1);
  l.amounts.resize(entries.size());
  const VurnTotal total = vurnTotal(entries, conventional);
  VurnRowWriter w(users, conventional);
  CellTexts t;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Clearing makes each row start at cell 0, where split reads it; the writer stays outside the
    // loop to keep its remembered date and rate.
    t.clear();
    const bool summed = total.summed(i);
    if (summed) l.amounts[i] = w.value(entries[i].op);
    w.cells(t, entries[i], i + 1, summed);
    split(l.rows[i], t, 0);
  }
  l.total = total.total;
  l.complete = total.complete();
  t.clear();
  VurnRowWriter::totalRow(t, l.total, l.complete);
  split(l.rows.back(), t, 0);
  return l;
}

std::vector<std::string> vurnPrintout(const std::string& caption, double when, const VurnList& list) {
  // The last row is the total and is printed separately at the end.
  const std::size_t n = list.rows.empty() ? 0 : list.rows.size() - 1;
  // Minimum widths, which grow with the content: 1234 entries need a number column of 4, so extra
  // rises by 1 and the rules become 94 characters long. The heading is padded by the same amounts
  // to stay above its columns.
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
    out.push_back(fieldNumber(c[0], numW) + " " + base::fitWidthRight(c[1], 5) + " " + base::fitWidth(c[2], 5) + " " +
                  base::fitWidth(c[3], 25) + " " + base::fitWidth(c[4], 30) + " " + base::fitWidth(c[5], 2) + " " +
                  base::fitWidth(c[6], 2) + " " + fieldNumber(base::trim(c[7]), sumW));
  }
  out.push_back(rule(93 + extra));
  // The two indents differ to offset the longer label: 30 + 7 and 19 + 18 both start the sum after
  // 37 characters.
  out.push_back(std::string(list.complete ? 30 : 19, ' ') + (list.complete ? "ИТОГО: " : "ИТОГО (неполный): ") +
                (list.rows.empty() ? std::string() : list.rows.back()[7]));
  return out;
}

// Gives the function that names the contents file and whether its lines have the act layout (true)
// or the invoice layout (false). An operation without goods lines, such as a payment, gives none.
std::optional<SodFile> sodFile(std::int16_t code) {
  switch (code) {
    case 0:
    case 3: return SodFile{core::prix5File, false};
    case 10:
    case 11:
    case 12:
    case 13:
    case 22: return SodFile{core::rasx5File, false};
    case 20: return SodFile{core::aktSodFile, true};
    case 21: return SodFile{core::ocenSodFile, true};
    default: return std::nullopt;
  }
}

std::vector<SodLine> readSodLines(const std::string& path, bool akt, std::int32_t nom, core::DamagedRecords& damaged) {
  damaged.clear();
  std::vector<SodLine> out;
  std::int64_t k = 0;
  // A line that cannot be reckoned with is not shown; it is noted by its record number.
  const auto take = [&](const auto& l, std::int32_t lineNom, SodLine line) {
    // Counted before the filter, so the name of a damaged line is its position in the whole file,
    // starting at 1, and not within the document.
    ++k;
    if (lineNom != nom) return;
    if (damaged.noteUnlessReckons(core::recordName(k), l)) out.push_back(line);
  };
  if (akt) {
    // Both layouts are reduced to goods code, first price, second price and quantity: old and new
    // price for an act, purchase and sale price for an invoice.
    for (const rec::AktSod& l : fs::readList<rec::AktSod>(path)) take(l, l.NomAkt, {l.Tow, l.ZenStar, l.ZenNow, l.Kol});
  } else {
    for (const rec::NaklSod& l : fs::readList<rec::NaklSod>(path)) take(l, l.NomDok, {l.Tow, l.ZenPrix, l.ZenOtp, l.Kol});
  }
  return out;
}

// Makes one row per line and a final total row. tow is the raw goods table of fixed-size records,
// in which goods code 1 is the first record.
SodGrid sodGrid(const std::vector<SodLine>& lines, bool akt, std::span<const std::uint8_t> tow,
                const std::vector<rec::TowKat>& kat) {
  SodGrid g;
  rec::Cy t1, t2, t3;
  // Whole records only; an incomplete one at the end is not counted.
  const std::size_t items = tow.size() / rec::Towar::kSize;
  for (const SodLine& l : lines) {
    std::array<std::string, 8> c;
    c[0] = std::to_string(l.tow);
    std::optional<rec::Towar> t;
    // Code 3 is read at offset 2 * kSize. Zero, negative and too large codes are not looked up;
    // their name stays empty and unknown grows.
    if (l.tow > 0 && static_cast<std::size_t>(l.tow) <= items)
      t = rec::Towar::decode(tow.data() + (static_cast<std::size_t>(l.tow) - 1) * rec::Towar::kSize);
    const rec::TowKat* k = t && t->Kat > 0 ? entry(kat, t->Kat) : nullptr;
    if (t && k)
      c[1] = base::trim(k->Naz) + " " + base::fitWidth(t->Naz, 40);
    else
      ++g.unknown;
    c[2] = moneyText(l.price1, kAmount);
    c[3] = moneyText(l.kol, akt ? "#,##0.###" : "#,##0.####");
    c[5] = moneyText(l.price2, kAmount);
    try {
      const rec::Cy s1 = rec::OkrugCy(rec::mulCy(l.price1, l.kol), 2);
      const rec::Cy s2 = rec::OkrugCy(rec::mulCy(l.price2, l.kol), 2);
      // Rounded from the price difference itself, so it may differ from s2 - s1: prices 0.01 and
      // 0.02 with quantity 0.3 give 0.00 and 0.01, yet a difference of 0.00.
      const rec::Cy d = rec::OkrugCy(rec::mulCy(l.price2 - l.price1, l.kol), 2);
      // All three new totals are worked out before any is stored, so an overflow in one leaves
      // every total without this line.
      const rec::Cy n1 = t1 + s1, n2 = t2 + s2, n3 = t3 + d;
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

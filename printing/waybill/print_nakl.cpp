/*
 * Builds a waybill as a list of text lines and sends it to a text or a list preview. Both entry
 * points take one path: the settings record is read, buildNakl turns it and the caller's records
 * into a NaklDoc without showing anything, and printNakl then shows the refusal or the warnings
 * and the preview. The firm and the warehouse names come from the globals, the goods, category and
 * group tables from the caller. A refusal has to be tested before anything else in the NaklDoc,
 * because the building stops there and leaves the rest unfilled.
 */
#include "printing/waybill/print_nakl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "core/globals.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/shared.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/print/printer.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"
#include "printing/waybill/damaged_note.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nas.h"

namespace printing {
namespace {

using base::trim;

// The em dash of the closing rule (Windows-1251 code 151).
constexpr char kEmDash[] = "\u2014";

// Takes a string rather than a char because the em dash is several bytes long, so the filling
// constructor of std::string could not repeat it.
std::string repeat(const std::string& s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

// A right-aligned cell of n characters; a longer value keeps its leftmost characters.
std::string cellR(const std::string& v, std::size_t n) {
  // The width is counted in characters, not bytes: "42" in a cell of 6 gets four blanks before it,
  // "1234567" becomes "123456".
  return base::charCount(v) > n ? base::left(v, n) : base::padLeft(v, n);
}

// A field as stored: its full width, trailing blanks included.
std::string stored(const std::string& v, std::size_t width) { return base::fitWidth(v, width); }

// Whole to nearest, halves to even, without the 16-bit limit.
double wholeEven(double v) { return std::nearbyint(v); }

// A number as the workstation writes it plainly: the decimal separator, no trailing
// zeros, none for a whole number.
std::string plainNumber(double v) {
  // The optional digits of the pattern can leave a bare separator after a whole number, so 12 may
  // come out as "12,"; that last character is dropped.
  std::string s = base::format(v, "0.####");
  const char sep = base::decimalSeparator();
  if (!s.empty() && s.back() == sep) s.pop_back();
  return s;
}

// " 3" for 3, "-3" for -3: a stored storage-place number.
std::string placeNumber(std::int16_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

// Firms are numbered from 1 and entry 0 is not used. A TekFirm outside the table yields an empty
// record instead of an access beyond its end. The reference points into the global table, so it
// must not be kept across a change of that table.
const rec::Rekvisit& firm() {
  static const rec::Rekvisit kNone{};
  const auto& g = core::g();
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size()) return g.FirmRekw[g.TekFirm];
  return kNone;
}

// Numbered from 1 like the firms; a number outside the table gives an empty name, and the waybill
// is printed without it.
std::string warehouseName(std::int16_t skl) {
  const auto& g = core::g();
  if (skl >= 1 && static_cast<std::size_t>(skl) < g.Sklady.size()) return g.Sklady[skl].Naz;
  return {};
}

// Looks a code up in a table where the code is the index and entry 0 stands for no record: a table
// of 5 entries answers codes 1 to 4, and 0, negative codes and 5 give null. The pointer leads into
// the caller's table and lives no longer than it.
template <typename T>
const T* at(std::span<const T> table, std::int64_t code) {
  if (code < 1 || static_cast<std::uint64_t>(code) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(code)];
}

rec::Cy money(double v) { return rec::Cy::fromDouble(v); }
using rec::round2;

// The firm's classifier line: INN (with "/" and the KPP when there is one), OKONH, OKPO.
std::string firmInnLine(const rec::Rekvisit& r) {
  std::string inn = trim(r.Inn);
  if (!trim(r.Kpp).empty()) inn += "/" + trim(r.Kpp);
  return "         ИНН: " + inn + "  Код по ОКОНХ: " + trim(r.Okonh) + "  Код по ОКПО: " + stored(r.Okpo, 12);
}

// Chooses who stands on each side. An internal receipt note goes from the firm to the warehouse,
// any other receipt note from a.sender to the firm, a dispatch note from the firm to a.receiver.
// Post adds the bank details to the "От кого" block and Kli to the "Кому" block, whichever party
// fills it; an internal receipt note reads neither flag.
std::vector<std::string> partyLines(const NaklArgs& a, const rec::NastrNakl& s) {
  const rec::Rekvisit& f = firm();
  std::vector<std::string> out;
  if (a.family == 0) {
    if (s.Wnutr) {
      out.push_back("От кого: " + stored(f.Naz, 100));
      out.push_back("Кому: " + stored(warehouseName(a.header.Skl), 30));
    } else {
      const rec::Kontragent& k = a.sender;
      out.push_back("От кого: " + trim(k.NazPoln));
      out.push_back("         " + trim(k.Adres));
      if (s.Post) {
        out.push_back("         БАНК: " + trim(k.Bank) + "  БИК: " + stored(k.Bik, 15));
        out.push_back("         Р/счет: " + trim(k.RSchet) + "  Кор.счет: " + stored(k.KorSchet, 20));
        out.push_back("         ИНН: " + trim(k.Inn) + "  Код по ОКОНХ: " + trim(k.Okonh) + "  Код по ОКПО: " +
                      trim(k.Okpo));
      }
      out.push_back("Кому:    " + stored(f.Naz, 100));
      out.push_back("         " + stored(f.Adres, 100));
      if (s.Kli) {
        out.push_back("         БАНК: " + trim(f.Bank) + "  БИК:" + stored(f.Bik, 13));
        out.push_back("         Р/счет: " + trim(f.RSchet) + "  Кор.счет: " + stored(f.KorSchet, 20));
        out.push_back(firmInnLine(f));
      }
    }
  } else {
    const rec::Kontragent& k = a.receiver;
    const bool kind2 = a.header.Vid == 2;
    out.push_back("От кого: " + stored(f.Naz, 100));
    out.push_back("         " + stored(f.Adres, 100));
    if (s.Post) {
      out.push_back("         БАНК: " + trim(f.Bank) + " БИК:" + stored(f.Bik, 13));
      out.push_back("         Р/счет: " + trim(f.RSchet) + "  Кор.счет: " + stored(f.KorSchet, 20));
      out.push_back(firmInnLine(f));
    }
    out.push_back("Кому:    " + trim(k.NazPoln));
    out.push_back("         " + trim(k.Adres));
    if (s.Kli) {
      out.push_back("         БАНК: " + trim(k.Bank) + "  БИК: " + stored(k.Bik, 15));
      out.push_back((kind2 ? "         Р/счет :" : "         Р/счет: ") + trim(k.RSchet) + "  Кор.счет: " +
                    stored(k.KorSchet, 20));
      out.push_back("         ИНН: " + trim(k.Inn) + "  Код по ОКОНХ: " + trim(k.Okonh) +
                    (kind2 ? "  Код по ОКПО: " : " Код по ОКПО: ") + stored(k.Okpo, 15));
    }
  }
  // The margin is added here once for all branches, so the lines pushed above must not carry it
  // themselves.
  for (auto& l : out) l = "  " + l;
  return out;
}

// A signature line: caption `left` centred in the first half of w, caption `right`
// in its full 25 characters.
std::string signatureLine(const std::string& left, const std::string& right, std::int16_t w) {
  // For w = 86 the half is 43: a caption of 25 characters gets 9 blanks before it and 18 after it,
  // and the right caption starts after 52 characters. Both counts are held at zero or more,
  // because a caption longer than the half would make them negative and they are cast to an
  // unsigned size.
  const double h = w / 2.0;
  const std::string cap = trim(left);
  const double len = static_cast<double>(base::charCount(cap));
  const double before = std::max(0.0, wholeEven((h - len) / 2));
  const double after = std::max(0.0, wholeEven(h - len));
  return std::string(static_cast<std::size_t>(before), ' ') + cap +
         std::string(static_cast<std::size_t>(after), ' ') + stored(right, 25);
}

}  // namespace

std::string centred(const std::string& text, double width) {
  // Halves go to the even number: a text of 20 characters in a width of 83 leaves 63, half is
  // 31.5, and 32 blanks are put; in a width of 81 it is 30.5 and 30 blanks.
  const double n = wholeEven((width - static_cast<double>(base::charCount(text))) / 2);
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ') + text;
}

std::string amountText(rec::Cy x, double rate) {
  // The amount in roubles and kopecks (or conventional units and hundredths), rounded to
  // the kopeck.
  static const rec::MoneyFormat kAmount("0.00");
  const std::string text = kAmount(x);
  // Relies on the pattern giving exactly two digits after a one-byte separator: "1234,50" has 7
  // bytes, so the cut is at 4 and leaves "1234" and "50".
  const std::size_t sep = text.size() - 3;  // the decimal separator before the two kopeck digits
  const std::string whole = text.substr(0, sep), kop = text.substr(sep + 1);
  // The comparison is exact and looks at the rate alone, so a note in conventional units whose
  // rate is 1 also gets the firm's currency words. Only the right end of those words is trimmed: a
  // leading blank stored with them stays as the gap after the digits.
  if (rate == 1) {
    const rec::Rekvisit& r = firm();
    return whole + base::rtrim(r.WalRub) + " " + kop + base::rtrim(r.WalKop);
  }
  return whole + "." + kop + " у.е.";
}

std::string missingGoodsMessage(const std::vector<std::int32_t>& codes) {
  std::string list;
  for (std::size_t i = 0; i < codes.size(); ++i) list += (i ? ", " : "") + std::to_string(codes[i]);
  return "Товары с кодами " + list + " не найдены в справочнике. Проверьте документ.";
}

// The two-price layouts are taken only when both prices are on; every other choice falls to the
// one-price layouts. The form matters in a single case, two prices with neither places nor packs.
// The heads are spaced by hand to stand over the cells buildNakl appends, so a change of a cell
// width there has to be repeated here, in the head and in the width.
NaklColumns naklColumns(const rec::NastrNakl& s, NaklForm form) {
  const bool both = s.Zen1 && s.Zen2;
  if (both) {
    if (s.Mest && s.Upak)
      return {9, 115,
              "     Наименование товара                   В уп. Упак. Кол.     Цена1      Сумма1     Цена2      Сумма2  Место"};
    if (s.Mest)
      return {9, 107,
              "     Наименование товара                      Кол-во    Цена1      Сумма1     Цена2      Сумма2  Место"};
    if (s.Upak)
      return {9, 108,
              "     Наименование товара                   В уп. Упак. Кол.     Цена1      Сумма1     Цена2      Сумма2"};
    if (form == NaklForm::List)
      return {9, 101,
              "     Наименование товара                      Кол-во    Цена1      Сумма1     Цена2      Сумма2"};
    return {9, 101, "     Наименование товара                    Кол-во    Цена1      Сумма1     Цена2      Сумма2"};
  }
  if (s.Mest && s.Upak)
    return {10, 93, "        Наименование товара                В уп. Упак. Кол.     Цена       Сумма   Место"};
  if (s.Mest) return {11, 86, "        Наименование товара                  Кол-во     Цена      Сумма    Место"};
  if (s.Upak) return {10, 86, "     Наименование товара                   В уп. Упак. Кол.     Цена       Сумма"};
  return {11.25, 78, "     Наименование товара                     Кол-во     Цена      Сумма"};
}

// Works in a fixed order: refusals, choice and sorting of the lines, head, rows, totals, footer.
// The totals need the amounts gathered by the rows, and the rows need the rate and the order
// settled before them.
NaklDoc buildNakl(const NaklArgs& a, const rec::NastrNakl& s, NaklForm form) {
  NaklDoc doc;
  const bool list = form == NaklForm::List;
  double rate = 1;
  if (a.currency != 1) {
    rate = a.header.Kurs;
    // Prices are divided by the rate further down: a price of 300 at a rate of 60 is printed as 5.
    // A zero or non-finite rate would give figures that cannot be printed, so it is refused before
    // any line is laid out. In national currency the rate stays 1 and Kurs is not looked at.
    if (rate == 0 || !std::isfinite(rate)) {
      doc.refused = kZeroRate;
      return doc;
    }
  }
  // The key is passed along so that a damaged line of another note in the same span does not stop
  // this one.
  if (std::optional<std::string> damaged = damagedNote(a.header, a.lines, a.key)) {
    doc.refused = std::move(damaged);
    return doc;
  }

  // The lines of this note, in their order.
  std::vector<const rec::NaklSod*> lines;
  // Only pointers are gathered, so the caller's span has to stay unchanged while the waybill is
  // being built.
  for (const rec::NaklSod& l : a.lines)
    if (l.NomDok == a.key) lines.push_back(&l);
  const std::int32_t n = static_cast<std::int32_t>(lines.size());

  if (s.Zen1 && !s.Zen2 && a.family == 1) doc.priceWarning = list ? a.header.Vid == 2 : a.header.Vid != 2;

  // What a line's codes lead to; a code outside its table leads nowhere.
  struct Looked {
    const rec::Towar* tow;
    const rec::TowKat* kat;
    const rec::TowGrup* grup;
  };
  std::set<std::int32_t> reported;
  // Follows goods to category to group and stops at the first missing link, leaving the later
  // pointers null. A code with a broken link is put into missingGoods once, in the order of first
  // meeting: code 12 on three lines is named once. Users of the result must test each pointer.
  auto look = [&](const rec::NaklSod& l) {
    Looked r{at(a.goods, l.Tow), nullptr, nullptr};
    if (r.tow) r.kat = at(a.categories, r.tow->Kat);
    if (r.kat) r.grup = at(a.groups, r.kat->Grup);
    if ((!r.tow || !r.kat || !r.grup) && reported.insert(l.Tow).second) doc.missingGoods.push_back(l.Tow);
    return r;
  };

  // Order: by category name and goods name joined without a blank.
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1);
  // Positions count from 1 and element 0 is only a filler. Without sorting the order stays as set
  // here, so the row loop reads it the same way in both cases.
  for (std::int32_t i = 0; i <= n; ++i) order[static_cast<std::size_t>(i)] = i;
  if (s.Sort && n > 1) {
    std::vector<core::SortKey> keys(static_cast<std::size_t>(n) + 1, std::string());
    for (std::int32_t i = 1; i <= n; ++i) {
      const rec::NaklSod& l = *lines[static_cast<std::size_t>(i - 1)];
      const rec::Towar* t = at(a.goods, l.Tow);
      const rec::TowKat* k = t ? at(a.categories, t->Kat) : nullptr;
      // A line whose goods code is not found is sorted by the code's digits, and a missing
      // category adds nothing, so such lines still get a place in the printout.
      keys[static_cast<std::size_t>(i)] =
          (k ? trim(k->Naz) : std::string()) + (t ? trim(t->Naz) : std::to_string(l.Tow));
    }
    core::SortVarUp(keys, n, order);
  }

  const NaklColumns cols = naklColumns(s, form);
  doc.fontSize = cols.fontSize;
  doc.width = cols.width;
  const std::int16_t w = cols.width;
  auto& out = doc.lines;

  // Title.
  std::string title = trim(s.NamDoc);
  if (s.DocN) title += " № " + trim(a.header.NomDokTxt);
  out.push_back(centred(title, w + 5));
  out.push_back(centred("от " + base::formatDate(a.header.Data, "dd-mm-yyyy"), w + 5));
  if (list) {
    if (a.header.Vid == 2) out.push_back(centred("(Возврат товаров)", w + 5));
  } else {
    // The Text form always puts this line. For the other kinds it is only blanks, so the number of
    // lines before the parties does not depend on the kind; the List form adds a line for a return
    // alone.
    const char* kindLine = a.header.Vid == 2 ? "(Возврат товаров)"
                           : a.header.Vid == 4 ? "На реализацию"
                           : a.header.Vid == 6 ? "По б\\н расчету"
                                               : "";
    out.push_back(centred(kindLine, w + 5));
  }

  for (auto& l : partyLines(a, s)) out.push_back(std::move(l));

  const std::string rule = "  " + std::string(static_cast<std::size_t>(w), '=');
  out.push_back(rule);
  // Kod changes the caption here and the number printed in each row below, the goods code or the
  // line's position; the two have to agree.
  out.push_back(std::string("  ") + (s.Kod ? "  Код" : "   № ") + cols.head);
  out.push_back(rule);

  // Rows. Each line's sums go into the totals; the lines are sound (checked above), and a
  // total their sums would take out of the money range is not shown (the total words).
  enum Total : std::size_t { kTotal1, kTotal2, kMarkup, kVat1, kVat2, kTara1, kTara2, kTotals };
  std::vector<std::optional<std::array<rec::Cy, kTotals>>> amounts;
  amounts.reserve(static_cast<std::size_t>(std::max(n, 0)));
  bool taraSeen = false;
  for (std::int32_t k = 1; k <= n; ++k) {
    // The order holds positions from 1 while `lines` counts from 0: with the order 3, 1, 2 the
    // first row takes lines[2].
    const rec::NaklSod& l = *lines[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)];
    rec::Cy qc = l.Kol;
    if (a.withReturns) {
      // With returns counted, 10 pieces less 10 returned leave 0 and the line is skipped below,
      // yet returnsSeen is already set, so the user is still told of the returns.
      qc -= l.KolWozw;
      if (l.KolWozw.ticks > 0) doc.returnsSeen = true;
    }
    // Skipping comes before the lookup, so a line with no quantity left is not reported for
    // missing goods either. The row number is the position k, so the printed numbers then have a
    // gap, such as 1, 3.
    if (qc.ticks == 0) continue;
    const double q = qc.toDouble();
    const Looked lk = look(l);

    const double pack = lk.tow ? lk.tow->KolUpak.toDouble() : 0;
    std::string packs = "0";
    const bool hasPacks = list ? std::trunc(pack) > 0 : pack > 0;
    // Counts full packs only: 30 pieces at 12 in a pack give 2.5 and print as 2. The second test
    // keeps the division from a zero divisor, since a pack of 0.5 passes as positive in the Text
    // form but rounds to 0; the cell then shows "0".
    if (hasPacks && wholeEven(pack) != 0) packs = base::format(std::trunc(wholeEven(q) / wholeEven(pack)), "0");

    const double p1 = l.ZenPrix.toDouble() / rate;
    const double p2 = l.ZenOtp.toDouble() / rate;
    // The sum is rounded from the unrounded price: 3 pieces at 100 with a rate of 30 make 10.00,
    // although the price alone rounds to 3.33.
    const rec::Cy sum1 = round2(q * p1);
    const rec::Cy sum2 = round2(q * p2);
    // The slots start at zero, so goods that are not tara add nothing to the tara totals. The
    // reference is used only until the next row is added to the vector.
    std::array<rec::Cy, kTotals>& add = amounts.emplace_back(std::array<rec::Cy, kTotals>{}).value();
    add[kTotal1] = sum1;
    add[kTotal2] = sum2;
    // Taken from the difference of the stored prices and rounded by itself, so the markup total
    // can differ by some hundredths from the difference of the two printed sums.
    add[kMarkup] = round2(q * (l.ZenOtp.toDouble() - l.ZenPrix.toDouble()) / rate);

    const bool tara = lk.grup && base::ucase(trim(lk.grup->Naz)) == "ТАРА";
    // These amounts are also in the main totals, which is why the tara line says "в том числе".
    // They are added without rounding to the kopeck here; that is done once, on the total.
    if (tara) {
      add[kTara1] = money(q * p1);
      add[kTara2] = money(q * p2);
      if (!taraSeen) out.push_back("        ТАРА:");
      taraSeen = true;
    }
    const double v = lk.tow ? lk.tow->Nds : 0;
    // The price already includes the tax, so the tax is taken out of it: for a rate of 20 and a
    // sum of 120, 120 / 1.2 = 100 and the tax is 20. Goods that were not found have a rate of 0
    // and give no tax.
    add[kVat1] = round2(v * (q * p1 / (1 + v / 100)) / 100);
    add[kVat2] = round2(v * (q * p2 / (1 + v / 100)) / 100);

    std::string name = lk.tow ? trim(lk.kat ? lk.kat->Naz : std::string()) + " " + trim(lk.tow->Naz)
                              : std::to_string(l.Tow);
    name = trim(name);
    // Must be filled with blanks for every row: SplitName leaves `second` alone when the name
    // fits, and the test below takes a blank one for "no second line".
    std::string first, second(41, ' ');
    SplitName(name, first, second, 41);

    const std::string num = cellR(std::to_string(s.Kod ? l.Tow : k), 6);
    std::string row = " " + num + " " + first;
    // A long name takes two rows, and the figures go on the second one. Its 8 blanks equal the
    // blank, the 6-character number and the blank of the first row, so both parts of the name
    // stand in the same column.
    if (!trim(second).empty()) {
      out.push_back(row);
      row = "        " + second;
    }
    // The figures after the name, each in its figure column: a figure wider than its
    // column is cut and marked, never run into the one before.
    if (s.Upak) {
      base::appendFigure(row, plainNumber(pack), 5);
      base::appendFigure(row, packs, 5);
    }
    base::appendFigure(row, list ? plainNumber(q) : base::format(q, "0.###"), 7);
    if (s.Zen1) {
      base::appendFigure(row, base::format(p1, "0.00##"), 10);
      base::appendFigure(row, rec::amountInPattern(sum1, "0.00##"), 12);
    }
    if (s.Zen2) {
      base::appendFigure(row, base::format(p2, "0.00"), 10);
      base::appendFigure(row, rec::amountInPattern(sum2, "0.00"), 12);
    }
    if (s.Mest) row += " " + placeNumber(l.Stel) + placeNumber(l.Pol) + placeNumber(l.Mest);
    out.push_back(std::move(row));
  }

  out.push_back("  " + repeat(kEmDash, static_cast<std::size_t>(w)));

  const core::RangedSums<kTotals> sums = core::sumLeavingOut(amounts);
  // Passes an absent total on as absent. The VAT totals are taken unrounded because each line's
  // tax was rounded before it was added; the tara amounts were not, so their totals need the
  // rounding here.
  const auto sumOf = [&](Total k, bool round) -> std::optional<rec::Cy> {
    const std::optional<rec::Cy> t = sums.total(k);
    return t && round ? std::optional<rec::Cy>(rec::OkrugCy(*t, 2)) : t;
  };
  const std::optional<rec::Cy> total1 = sumOf(kTotal1, true), total2 = sumOf(kTotal2, true),
                               markup = sumOf(kMarkup, true), vat1 = sumOf(kVat1, false),
                               vat2 = sumOf(kVat2, false), tara1 = sumOf(kTara1, true), tara2 = sumOf(kTara2, true);

  auto total = [&](const std::string& t) { out.push_back(centred(t, w)); };
  // A total in words only when it is shown.
  auto words = [&](const std::optional<rec::Cy>& x) {
    if (x) total("(" + trim(core::SumPropis(*x, static_cast<float>(rate))) + ")");
  };
  auto totalText = [&](const std::optional<rec::Cy>& x, double r) {
    return core::shownTotal(x, [&](rec::Cy v) { return printing::amountText(v, r); });
  };
  // The note that the firm is taxed without VAT stands in for a VAT total left off, and
  // only a firm that pays no VAT is so taxed.
  const char kUsn[] = "НДС не облагается. Используется УСН.";
  const bool usn = !firm().NdsPlat.isTrue();
  // The printed order is 0, 1, 2, 4, 3, not the order of the indexes: 0 and 1 belong to the
  // receipt prices, 2 and 4 to the dispatch prices, and 3 is the markup. The settings window
  // places its check boxes in the same order.
  if (s.Itogo[0]) {
    total(trim(s.Itog1) + ": " + totalText(total1, rate));
    if (s.Sum[0]) words(total1);
    if (taraSeen) total("     В том числе тара: " + totalText(tara1, rate));
  }
  if (s.Itogo[1]) {
    total("     В том числе НДС: " + totalText(vat1, rate));
    if (s.Sum[1]) words(vat1);
  } else if (a.family == 0 && usn) {
    total(kUsn);
  }
  if (s.Itogo[2]) {
    total(trim(s.Itog2) + ": " + totalText(total2, rate));
    if (s.Sum[2]) words(total2);
    if (taraSeen) total("     В том числе тара: " + totalText(tara2, rate));
  }
  if (s.Itogo[4]) {
    total("     В том числе НДС: " + totalText(vat2, rate));
    if (s.Sum[4]) words(vat2);
  } else if (a.family != 0 && usn) {
    total(kUsn);
  }
  // A markup of 250 on a receipt total of 1000 gives 25.00%. Both amounts were divided by the same
  // rate, so the percentage hardly depends on the currency; a receipt total of zero is kept out of
  // the division.
  if (s.Itogo[3]) {
    std::string t = "     Сумма торговой наценки: ";
    // Without a receipt total there is no percentage to give.
    if (total1 && markup && total1->ticks != 0)
      t += "(" + base::format(markup->toDouble() / total1->toDouble() * 100, "00.00") + "%)  ";
    total(t + totalText(markup, rate));
    if (s.Sum[3]) words(markup);
  }

  // The discount comes in the national currency with a minus sign: -300 at a rate of 60 is printed
  // as 5.00 у.е. A positive value prints no amount, only a line of blanks, and zero adds no line.
  if (a.discount.ticks < 0)
    total("Клиенту была предоставлена скидка на сумму " + amountText(round2(-a.discount.toDouble() / rate), rate));
  else if (a.discount.ticks > 0)
    total("");

  // Footer.
  if (list) {
    out.push_back(" ");
    if (s.Ruk) {
      out.push_back(signatureLine(s.Podpis[0], s.Podpis[1], w));
      out.push_back(" ");
      out.push_back(" ");
    }
    if (s.Otp) {
      out.push_back(signatureLine(s.Podpis[2], s.Podpis[3], w));
      out.push_back(" ");
    }
    out.push_back(trim(s.Mem));
  } else {
    out.push_back("");
    out.push_back("");
    if (s.Ruk) {
      out.push_back(signatureLine(s.Podpis[0], s.Podpis[1], w));
      out.push_back("");
    }
    if (s.Otp) out.push_back(signatureLine(s.Podpis[2], s.Podpis[3], w));
    out.push_back("");
    out.push_back(" " + trim(s.Mem));
  }
  return doc;
}

bool naklGoesToList(std::int32_t lineCount) { return lineCount >= 100; }

namespace {

void printNakl(const NaklArgs& a, NaklForm form) {
  // The window is modal, and while loading it writes its opening values to a missing file. So the
  // settings can be read right after it, even if the user closed it without saving.
  if (!nastrNaklPresent(a.settingsPath)) showPrintNas();
  const std::optional<rec::NastrNakl> s = readNastrNakl(a.settingsPath);
  if (!s) return;  // the settings window has said why it could not write them
  NaklDoc doc = buildNakl(a, *s, form);
  if (doc.refused) {
    ui::msgBox(*doc.refused, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  std::string text;
  if (form == NaklForm::Text) {
    for (const auto& l : doc.lines) text += l + "\r\n";
    // Only the text preview has this limit, and the line ends count towards it. The test stands
    // before the warnings, so the user does not have to answer them for a waybill that will not be
    // shown.
    if (base::charCount(text) > kTextPreviewCapacity) {
      ui::msgBox(kNaklTooLong, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      return;
    }
  }
  // The three messages only inform: each has just an OK button, and the preview follows whatever
  // was reported.
  if (doc.priceWarning)
    ui::msgBox("Внимание! Вы печатаете расходную накладную по приходным ценам!", ui::Buttons::Ok, ui::Icon::Error,
               "Проверьте!");
  if (!doc.missingGoods.empty())
    ui::msgBox(missingGoodsMessage(doc.missingGoods), ui::Buttons::Ok, ui::Icon::Warning, "Проверьте!");
  if (doc.returnsSeen)
    ui::msgBox("Вы печатаете документ с учетом возвратов!\r(по этой накладной были возвраты товаров)", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
  // Named as its title reads: the document's name from the settings, its number, its date.
  const std::string kindName = base::trim(s->NamDoc).empty() ? "Накладная" : base::trim(s->NamDoc);
  const std::string name = print::documentTitle(kindName, a.header.NomDokTxt, a.header.Data);
  // The List form moves the lines out of `doc`, so nothing after this point may read them.
  if (form == NaklForm::Text)
    showTextPreview(rec::VidPech::Nakl, name, text, doc.fontSize);
  else
    showListPreview(rec::VidPech::NaklList, name, std::move(doc.lines), doc.fontSize);
}

}  // namespace

void PrintNakl(const NaklArgs& a) { printNakl(a, NaklForm::Text); }
void PrintNaklList(const NaklArgs& a) { printNakl(a, NaklForm::List); }

}  // namespace printing

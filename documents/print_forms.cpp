/*
 * Builds the text of four printed forms from a note, its lines and the firm's details: a sales
 * receipt, a write-off act, a note for the client and a note of a return to a supplier. Each
 * builder appends a heading, then one entry per line (name split over one or two rows, figures
 * behind it), and last the total in figures and words. The line sums are rounded first and
 * gathered in FormTotals, which is summed after the last line, so a total agrees with the sums
 * printed above it. The receipt prints the lines its caller passes; the other three forms take
 * theirs from the journal tables by the note's key. The builders change nothing they are given and
 * return the finished string with CR LF row ends.
 */
#include "documents/print_forms.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "documents/tables.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "printing/orders/order_text.h"
#include "printing/preview/split_name.h"

namespace documents {

namespace {

const char kCrLf[] = "\r\n";
// Kept as a string because in UTF-8 this one character takes three bytes; a std::string(n, c)
// fill, as used for '=', could not produce it.
const char kEmDash[] = "\u2014";

// `n` counts copies, not bytes, so 79 em dashes make a rule 79 characters wide whatever their
// encoded length.
std::string repeat(const char* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Right-aligned in `w` characters; a longer text keeps its leftmost characters.
std::string rightIn(const std::string& s, std::size_t w) { return base::left(base::padLeft(s, w), w); }

// `text` after the blanks that centre it on `width` columns; flush left when wider.
std::string centred(const std::string& text, double width) { return printing::centredIn(text, width); }

// An index beyond the loaded firms gives a blank record, so a form still prints with empty
// details. The result is a reference into `g` (or to the static blank), so `g.FirmRekw` must not
// be resized while a form is being built.
const rec::Rekvisit& firm(const core::Globals& g, std::size_t i) {
  static const rec::Rekvisit none;
  return i < g.FirmRekw.size() ? g.FirmRekw[i] : none;
}

// The goods name as the note view prints it: category and item, trimmed, joined by a
// blank; the item alone without its category; empty without the item.
std::string goodsName(const JournalTables& t, std::int32_t tow) {
  // A line whose goods card is gone still prints: its name rows stay blank, but its figures are
  // shown and counted in the total.
  const rec::Towar* tw = t.tow(tow);
  if (!tw) return {};
  const rec::TowKat* kt = t.kat(tw->Kat);
  return kt ? goods::printedName(kt->Naz, tw->Naz) : base::trim(tw->Naz);
}

// The two name rows of a line at width w, both cleared first.
struct NameRows {
  std::string first, second;
  // The forms break the row only when this is true; the figures then follow the second name row
  // instead of the first.
  bool two() const { return !base::trim(second).empty(); }
};
NameRows split(std::string name, std::int16_t w) {
  // Both rows start as `w` blanks, so a row that SplitName leaves alone still holds its column
  // width and the figures after it stay in place.
  NameRows r{std::string(static_cast<std::size_t>(w), ' '), std::string(static_cast<std::size_t>(w), ' ')};
  printing::SplitName(name, r.first, r.second, w);
  return r;
}

// A line amount: the product taken half up to two decimals; 0 when out of range.
Cy lineSum(Cy price, Cy kol) {
  try {
    return rec::OkrugCy(rec::mulCy(price, kol), 2);
  } catch (const base::VbError&) {
    // The form is still built when the product cannot be held: this line shows a zero sum and adds
    // nothing to the total.
    return Cy{};
  }
}

// Half away from zero to `decimals` (3 or fewer) decimals, exactly.
Cy roundTo(Cy v, int decimals) {
  // A tick is 1/10000, so `unit` is the number of ticks in the last decimal kept: 10 for three
  // decimals, 100 for two. With three, 1.2345 is 12345 ticks, (12345 + 5) / 10 * 10 = 12350, which
  // is 1.235. Working on the absolute value makes -1.2345 give -1.235.
  std::int64_t unit = 1;
  for (int i = decimals; i < 4; ++i) unit *= 10;
  const std::int64_t a = std::llabs(v.ticks);
  const std::int64_t r = (a + unit / 2) / unit * unit;
  return Cy::fromTicks(v.ticks < 0 ? -r : r);
}

std::string words(Cy total) { return "(" + base::trim(core::SumPropis(total, 1)) + ")"; }
// The same of a total that may not be shown: nothing then.
std::string words(const std::optional<Cy>& total) { return total ? words(*total) : std::string(); }

// The totals of a form over its lines. The lines are sound (a damaged note is not
// printed); a total they would take out of the money range is none, and the form shows
// core::kTotalBeyondRange in its place (shownTotal, beyondLine).
template <std::size_t K>
struct FormTotals {
  // One entry per printed line, each holding the K column sums in the order the form chose. The
  // builders here add only set entries; the optional is the element type sumLeavingOut is given.
  std::vector<std::optional<std::array<Cy, K>>> lines;
  void add(const std::array<Cy, K>& a) { lines.emplace_back(a); }
  // Adds up all lines anew on each call, so it is called after the last add(), and a form that
  // needs several columns keeps the result.
  core::RangedSums<K> sums() const { return core::sumLeavingOut(lines); }
};
// A total line whose total is not shown: `lead` without its closing "на сумму", then
// ": " and core::kTotalBeyondRange.
std::string beyondLine(std::string_view lead) {
  // "Итого товаров на сумму " becomes "Итого товаров: " and the notice. A lead without the phrase
  // is kept whole, since rfind then gives npos and substr takes everything.
  const std::size_t at = lead.rfind(" на сумму");
  return std::string(lead.substr(0, at)) + ": " + std::string(core::kTotalBeyondRange);
}

std::string noteDate(const NaklSpis& n) { return base::formatDate(n.Data, "dd-mm-yyyy"); }

}  // namespace

std::string rubKop(Cy amount, const std::string& walRub, const std::string& kopSep) {
  // The parts are cut from the absolute value and the sign is put in front once, so neither
  // division has to deal with a negative remainder.
  const std::int64_t a = std::llabs(amount.ticks);
  const std::int64_t whole = a / Cy::kScale;
  std::int64_t kop = (a % Cy::kScale + 50) / 100;
  // Holds the kopecks to two digits: 0.9960 leaves 9960 ticks, (9960 + 50) / 100 = 100, held at 99
  // with no carry into the roubles. The form totals here are sums of amounts already rounded to
  // two decimals, so they do not reach the cap.
  if (kop > 99) kop = 99;
  std::string k = std::to_string(kop);
  if (k.size() < 2) k = "0" + k;
  std::string out = amount.ticks < 0 ? "-" : "";
  // The conversion to double is exact: a 64-bit tick count divided by 10000 stays below 2^53.
  out += base::format(static_cast<double>(whole), "#,##0");
  // Trailing blanks of the stored word are dropped, so the gap before the kopecks is just what
  // `kopSep` gives: none in the write-off act, one blank in the client and return notes.
  out += base::rtrim(walRub);
  out += kopSep;
  out += k;
  return out;
}

// ---- Sales receipt ----

std::string towChekText(const JournalTables& t, const NaklSpis& n, const std::vector<NaklStr>& lines,
                        const core::Globals& g) {
  const rec::Rekvisit& f = firm(g, 1);
  const std::string sep = "   " + repeat(kEmDash, 79) + kCrLf;
  std::string s;
  s += "   " + base::fitWidth(f.Naz, 100) + kCrLf;
  s += "   " + base::fitWidth(f.Adres, 100) + kCrLf + kCrLf;
  s += std::string(29, ' ') + "ТОВАРНЫЙ ЧЕК № " + base::trim(n.NomDokTxt) + " от " + noteDate(n) + kCrLf + kCrLf;
  s += std::string("   РАСЧЕТ: Наличные деньги") + kCrLf;
  s += sep;
  s += std::string("          Наименование товара                     Кол-во       Цена        Сумма") + kCrLf;
  s += sep;
  FormTotals<1> totals;
  std::int32_t counter = 0;
  // Element 0 is a placeholder and is not printed; the lines count from 1. A vector that is empty
  // or holds only element 0 gives a receipt without lines.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const NaklStr& L = lines[i];
    ++counter;
    // The quantity is rounded before it is multiplied, so the sum matches the quantity as printed:
    // 1.2345 at 100.00 shows 1.235 and 123.50, not 123.45.
    const Cy kol = roundTo(L.Kol, 3);
    const Cy zen = L.Zen[2];
    const Cy sum = lineSum(zen, kol);
    totals.add({sum});
    const NameRows r = split(goodsName(t, L.Tow), 41);
    std::string c = std::to_string(counter);
    if (c.size() < 2) c = "0" + c;
    s += "   " + c + " " + r.first;
    if (r.two()) s += std::string(kCrLf) + "      " + r.second;
    s += "  ";
    tables::appendFigures(s, {{rec::amountInPattern(kol, "0.###"), 7},
                              {rec::amountInPattern(zen, "#,##0.00##"), 12},
                              {rec::amountInPattern(sum, "#,##0.00##"), 14}});
    s += kCrLf;
  }
  s += sep;
  const std::optional<Cy> total = totals.sums().total(0);
  // The currency word is padded to 8, so the amount is trimmed before centring; the padding would
  // otherwise count as text and shift the row left.
  s += centred("ИТОГО: " + core::shownTotal(total, [&](Cy v) {
                 return base::trim(rec::amountInPattern(v, "#,##0.00##") + base::fitWidth(f.WalRub, 8));
               }),
               80) +
       kCrLf;
  // The row is written even when the total cannot be shown and there are no words, so the
  // signature line keeps its place.
  s += centred(words(total), 80) + kCrLf;
  s += std::string(kCrLf) + kCrLf + kCrLf;
  s += std::string(24, ' ') + "Кассир _________________________" + kCrLf;
  return s;
}

// ---- Write-off act ----

std::string spisAktText(const JournalTables& t, const NaklSpis& n, const core::Globals& g) {
  const rec::Rekvisit& f = firm(g, 1);
  const std::string rule = std::string(5, ' ') + std::string(90, '=') + kCrLf;
  std::string s;
  s += std::string(38, ' ') + "АКТ СПИСАНИЯ № " + base::trim(n.NomDokTxt) + " от " + noteDate(n) + kCrLf + kCrLf;
  s += rule;
  s += std::string("      Код    Наименование товара           Кол-во  Цена_прих.    Сумма   Цена_расх. Сумма_расх.") +
       kCrLf;
  s += rule;
  FormTotals<2> totals;  // the purchase and the sale total
  for (const std::int32_t idx : t.linesOf(n.Nom)) {
    const NaklStr& L = t.MasStr[static_cast<std::size_t>(idx)];
    const Cy s1 = lineSum(L.Zen[1], L.Kol);
    const Cy s2 = lineSum(L.Zen[2], L.Kol);
    totals.add({s1, s2});  // the sale total is the sum of the printed sale sums
    const rec::Towar* tw = t.tow(L.Tow);
    const NameRows r = split(goodsName(t, L.Tow), 31);
    // Prints the code from the goods card, or the line's own goods key when the card is missing.
    // Four blanks, five for the code and one more make the ten columns by which the second name
    // row is indented.
    s += "    " + rightIn(base::format(static_cast<double>(tw ? tw->Kod : L.Tow), "#####"), 5) + " " + r.first;
    if (r.two()) s += std::string(kCrLf) + std::string(10, ' ') + r.second;
    tables::appendFigures(s, {{rec::amountInPattern(L.Kol, "0.###"), 8},
                              {rec::amountInPattern(L.Zen[1], "0.00##"), 11},
                              {rec::amountInPattern(s1, "#,##0.00##"), 12},
                              {rec::amountInPattern(L.Zen[2], "#,##0.00##"), 11},
                              {rec::amountInPattern(s2, "#,##0.00##"), 12}});
    s += kCrLf;
  }
  s += std::string(5, ' ') + repeat(kEmDash, 90) + kCrLf;
  const std::string walKop = base::fitWidth(f.WalKop, 8);
  const core::RangedSums<2> sums = totals.sums();
  // `lead` must contain " на сумму" and end in a blank: the amount is appended straight to it, and
  // beyondLine cuts it at that phrase when there is no total.
  const auto totalLine = [&](std::string_view lead, const std::optional<Cy>& total) {
    return std::string(21, ' ') + (total ? std::string(lead) + rubKop(*total, f.WalRub, "") + " " + walKop : beyondLine(lead)) +
           kCrLf;
  };
  // The sale total comes first on paper although it is column 1 of `totals`; column 0, the
  // purchase total, follows below. Only the sale total is repeated in words.
  s += totalLine("Итого списано товаров по цене продажи на сумму ", sums.total(1));
  s += centred(words(sums.total(1)), 90) + kCrLf;
  s += totalLine("Итого списано товаров по цене покупки на сумму ", sums.total(0));
  s += std::string(kCrLf) + kCrLf + kCrLf;
  s += "           Подписи: ___________________  _______________________  ______________________";
  return s;
}

// ---- Note for the client ----

std::string naklKlientText(const JournalTables& t, const NaklSpis& n, std::int16_t vidJurn, const std::string& nazOper,
                           const core::Globals& g) {
  const rec::Rekvisit& f = firm(g, 1);
  const std::string rule = std::string(5, ' ') + std::string(80, '=') + kCrLf;
  const std::string nomer = base::trim(n.NomDokTxt);
  std::string s;
  // In a receipt the firm is the recipient and the other side is the `nazOper` text. In a dispatch
  // the firm is the supplier, the buyer is read from its card and `nazOper` is not used.
  if (vidJurn == 0) {
    s += std::string(38, ' ') + "ПРИХОДНАЯ НАКЛАДНАЯ № " + nomer + kCrLf;
    s += std::string(41, ' ') + "от " + noteDate(n) + kCrLf;
    s += "     От кого: " + base::fitWidth(nazOper, 29) + kCrLf;
    s += "     Кому:    " + base::fitWidth(f.Naz, 100) + kCrLf;
    s += rule;
    s += std::string("                 Наименование товара               Кол-во     Цена         Сумма") + kCrLf;
    s += rule;
  } else {
    s += "     ПОСТАВЩИК:  " + base::fitWidth(f.Naz, 100) + kCrLf;
    // The bank name decides for the whole block: without it the firm's address, accounts and tax
    // numbers are left out too.
    if (!base::trim(f.Bank).empty()) {
      const std::string pad(17, ' ');
      s += pad + "АДРЕС: " + base::fitWidth(f.Adres, 100) + kCrLf;
      s += pad + "БАНК: " + base::trim(f.Bank) + " КОР.СЧЕТ: " + base::fitWidth(f.KorSchet, 20) + kCrLf;
      s += pad + "Р/счет: " + base::fitWidth(f.RSchet, 20) + " БИК: " + base::trim(f.Bik) + kCrLf;
      s += pad + "ИНН: " + base::trim(f.Inn);
      if (!base::trim(f.Kpp).empty()) s += "/" + base::trim(f.Kpp);
      s += " Код по ОКОНХ: " + base::trim(f.Okonh) + " Код по ОКПО: " + base::trim(f.Okpo) + kCrLf;
    }
    s += kCrLf;
    s += std::string(28, ' ') + "РАСХОДНАЯ НАКЛАДНАЯ № " + nomer + " от " + noteDate(n) + kCrLf + kCrLf;
    s += "     ПОКУПАТЕЛЬ: ";
    // The buyer: the client at the note's code, the supplier for a return to the
    // supplier; a special code or one without a card gives the label alone.
    const rec::Kontragent* k = nullptr;
    if (n.Kontr < kKodVnutr) k = n.Vid == 2 ? t.post(n.Kontr) : t.kli(n.Kontr);
    if (!k) {
      s += kCrLf;
    } else {
      s += base::fitWidth(k->NazKr, 35) + kCrLf;
      // Unlike the firm's own address, the buyer's prints whether or not a bank is given; only the
      // rows below depend on the bank.
      s += std::string(17, ' ') + base::trim(k->Adres) + kCrLf;
      if (!base::trim(k->Bank).empty()) {
        const std::string pad(12, ' ');
        s += pad + "БАНК: " + base::trim(k->Bank) + "  БИК:" + base::fitWidth(k->Bik, 15) + kCrLf;
        s += pad + "Р/счет:" + base::trim(k->RSchet) + "  Кор.счет: " + base::fitWidth(k->KorSchet, 20) + kCrLf;
        s += pad + "ИНН:" + base::trim(k->Inn) + "  Код по ОКОНХ:" + base::trim(k->Okonh) + "  Код по ОКПО: " +
             base::trim(k->Okpo) + kCrLf;
        s += kCrLf;
      }
    }
    s += rule;
    s += std::string("              Наименование товара               Кол-во       Цена         Сумма") + kCrLf;
    s += rule;
  }
  FormTotals<1> totals;
  std::int32_t counter = 0;
  for (const std::int32_t idx : t.linesOf(n.Nom)) {
    const NaklStr& L = t.MasStr[static_cast<std::size_t>(idx)];
    ++counter;
    // Receipts and dispatches alike are valued at Zen[2], so a receipt printed here shows the new
    // price, not the purchase price in Zen[1].
    const Cy sum = lineSum(L.Zen[2], L.Kol);
    totals.add({sum});
    const NameRows r = split(goodsName(t, L.Tow), 38);
    s += " " + rightIn(std::to_string(counter), 6) + " " + r.first;
    if (r.two()) s += std::string(kCrLf) + std::string(8, ' ') + r.second;
    tables::appendFigures(s, {{rec::amountInPattern(L.Kol, "0.###"), 8},
                              {rec::amountInPattern(L.Zen[2], "0.00##"), 12},
                              {rec::amountInPattern(sum, "0.00##"), 14}});
    s += kCrLf;
  }
  s += std::string(5, ' ') + repeat(kEmDash, 80) + kCrLf;
  {
    const std::optional<Cy> total = totals.sums().total(0);
    s += std::string(23, ' ') +
         (total ? "Итого товаров на сумму " + rubKop(*total, f.WalRub, " ") + base::fitWidth(f.WalKop, 8)
                : beyondLine("Итого товаров на сумму ")) +
         kCrLf;
    s += centred(words(total), 90) + kCrLf;
  }
  // Zero prints the remark; any other value leaves it out, and no VAT amount takes its place.
  if (f.NdsPlat.v == 0) s += std::string(25, ' ') + "НДС не облагается. Используется УСН." + kCrLf;
  s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
  s += "                Отпустил _____________________    Получил _________________________";
  return s;
}

// ---- Note of a return to a supplier ----

std::string naklWozwrText(const JournalTables& t, const NaklSpis& n, const core::Globals& g) {
  const rec::Rekvisit& f = firm(g, 1);
  // A negative index falls back to record 0; cast as it is, it would become a huge index and give
  // the blank record. `tek` supplies only the division name, while the currency words come from
  // record 1.
  const rec::Rekvisit& tek = firm(g, g.TekFirm >= 0 ? static_cast<std::size_t>(g.TekFirm) : 0);
  const std::string rule = std::string(5, ' ') + std::string(82, '=') + kCrLf;
  // A special code or a missing card leaves the supplier's name empty in the heading. The note's
  // kind is not tested here, so the caller must pass a return to a supplier.
  const rec::Kontragent* post = n.Kontr < kKodVnutr ? t.post(n.Kontr) : nullptr;
  std::string s;
  s += std::string(32, ' ') + "НАКЛАДНАЯ № " + base::trim(n.NomDokTxt) + " от " + noteDate(n) + kCrLf;
  s += std::string(22, ' ') + "на возврат товаров поставщику " + (post ? base::trim(post->NazKr) : std::string()) + kCrLf;
  s += "      от " + base::trim(tek.NazPodr) + kCrLf;
  s += rule;
  s += std::string("      Код    Наименование товара           Кол-во      Цена       Сумма") + kCrLf;
  s += rule;
  FormTotals<1> totals;
  for (const std::int32_t idx : t.linesOf(n.Nom)) {
    const NaklStr& L = t.MasStr[static_cast<std::size_t>(idx)];
    // Price and sum are both taken at Zen[1], the purchase price, where the client's note uses
    // Zen[2]; the same note therefore totals differently on the two forms when the prices differ.
    const Cy sum = lineSum(L.Zen[1], L.Kol);
    totals.add({sum});
    const rec::Towar* tw = t.tow(L.Tow);
    const NameRows r = split(goodsName(t, L.Tow), 31);
    s += "    " + rightIn(base::format(static_cast<double>(tw ? tw->Kod : L.Tow), "#####"), 5) + " " + r.first;
    if (r.two()) s += std::string(kCrLf) + std::string(10, ' ') + r.second;
    tables::appendFigures(s, {{rec::amountInPattern(L.Kol, "0.###"), 8},
                              {rec::amountInPattern(L.Zen[1], "0.00##"), 11},
                              {rec::amountInPattern(sum, "#,##0.00##"), 12}});
    s += kCrLf;
  }
  s += std::string(5, ' ') + repeat(kEmDash, 82) + kCrLf;
  const std::optional<Cy> total = totals.sums().total(0);
  s += std::string(29, ' ') +
       (total ? "Итого товаров на сумму " + rubKop(*total, f.WalRub, " ") + base::fitWidth(f.WalKop, 8)
              : beyondLine("Итого товаров на сумму ")) +
       kCrLf;
  s += centred(words(total), 100) + kCrLf;
  s += std::string(kCrLf) + kCrLf + kCrLf;
  s += "             Отпустил _____________________    Получил _________________________";
  return s;
}

}  // namespace documents

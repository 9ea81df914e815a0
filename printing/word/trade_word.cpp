#include "printing/word/trade_word.h"

#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/order_files.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "printing/invoice/print_scet_fakt.h"
#include "printing/waybill/damaged_note.h"
#include "printing/word/obmen_word.h"

namespace printing {
namespace {

using base::trim;
using rec::Cy;

// The product of two money values as the money type holds it: exact, then rounded to
// four decimals with halves to even; 0 when it does not fit.
Cy product(Cy a, Cy b) {
  const __int128 p = static_cast<__int128>(a.ticks) * b.ticks;
  __int128 q = p / Cy::kScale;
  const __int128 r = p % Cy::kScale;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > Cy::kScale || (twice == Cy::kScale && (q % 2) != 0)) q += (p < 0 ? -1 : 1);
  if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min()) return Cy{};
  return Cy::fromTicks(static_cast<std::int64_t>(q));
}

// Whether note `note` or one of its lines `lines` is damaged (damagedNote): then they
// are named and nothing is handed over.
bool refusedAsDamaged(const rec::NaklSha& note, std::span<const rec::NaklSod> lines) {
  const std::optional<std::string> text = damagedNote(note, lines, std::nullopt);
  if (!text) return false;
  ui::msgBox(*text, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return true;
}

const rec::Rekvisit& firm() {
  static const rec::Rekvisit kNone{};
  const auto& g = core::g();
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size()) return g.FirmRekw[g.TekFirm];
  return kNone;
}

// The firm's taxpayer number, with "/" and the KPP when it has one.
std::string firmInn(const rec::Rekvisit& f) {
  return trim(f.Kpp).empty() ? trim(f.Inn) : trim(f.Inn) + "/" + trim(f.Kpp);
}

template <typename T>
T* at(std::span<T> table, std::int64_t code) {
  if (code < 1 || static_cast<std::uint64_t>(code) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(code)];
}
const rec::SprNaz* at(const std::vector<rec::SprNaz>& table, std::int64_t code) {
  if (code < 1 || static_cast<std::uint64_t>(code) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(code)];
}

// The goods name of a line: category name, a blank and the item's name; the goods code
// when the item has no row.
std::string goodsName(const rec::Towar* item, std::span<const rec::TowKat> categories, std::int32_t code) {
  if (!item) return std::to_string(code);
  const rec::TowKat* kat = at(categories, item->Kat);
  return trim((kat ? trim(kat->Naz) : std::string()) + " " + trim(item->Naz));
}

// The unit of an item of the note documents: unit 0 is taken as unit 1, and the
// caller's table keeps that; no item or no such unit gives an empty unit.
std::string noteUnit(rec::Towar* item, const std::vector<rec::SprNaz>& units) {
  if (!item) return {};
  if (item->EdIzm == 0) item->EdIzm = 1;
  const rec::SprNaz* u = at(units, item->EdIzm);
  return u ? trim(u->Naz) : std::string();
}

// A table column written as one line trimmed of blanks at both ends as a whole: only
// the first cell loses the blanks on its left, only the last those on its right.
void trimmedColumn(office::SodText& out, std::vector<std::string> cells) {
  if (!cells.empty()) {
    cells.front() = base::ltrim(cells.front());
    cells.back() = base::rtrim(cells.back());
  }
  out.column(cells);
}

// A text field as stored: all its characters, trailing blanks included.
std::string stored(const std::string& v, std::size_t width) { return base::fitWidth(v, width); }

// The customs declaration was never filled when its first stored byte is NUL.
bool neverFilled(const rec::NaklSod& l) {
  if (!l.TamDekl.empty()) return l.TamDekl[0] == '\0';
  return l.raw[68] == 0;
}

// The totals of a document over its lines. The lines are sound (a damaged note or order
// is refused before); a total they would take out of the money range is none, and the
// document holds core::kTotalBeyondRange in its place and no amount in words.
template <std::size_t K>
struct LineTotals {
  std::vector<std::optional<std::array<Cy, K>>> lines;
  void add(const std::array<Cy, K>& a) { lines.emplace_back(a); }
  core::RangedSums<K> sums() const { return core::sumLeavingOut(lines); }
};
std::string totalText(const std::optional<Cy>& total, std::string_view pattern) {
  return core::shownTotal(total, [&](Cy v) { return rec::amountInPattern(v, pattern); });
}
std::string totalWords(const std::optional<Cy>& total) {
  return total ? trim(core::SumPropis(*total, 1)) : std::string();
}

// The units the note documents read; a file that cannot be read gives no rows (its
// cells then come out as for unknown codes).
std::vector<rec::SprNaz> unitsOrEmpty() {
  try {
    return goods::loadEdIzm();
  } catch (const base::VbError&) {
    return std::vector<rec::SprNaz>(1);
  }
}
// Tells a file that cannot be read; the document is then not made.

}  // namespace

NoteLineValues noteLineValues(const rec::NaklSod& line, const rec::Towar* item, std::int16_t vatMode,
                              std::int16_t direction, bool netOfReturns) {
  NoteLineValues v;
  v.rate = (vatMode == 1 && item) ? item->Nds : 0;
  v.q = netOfReturns ? line.Kol - line.KolWozw : line.Kol;
  const Cy p = direction == 0 ? line.ZenPrix : line.ZenOtp;
  v.S = rec::OkrugCy(product(p, v.q), 2);
  // The rate plus 100 as the 16-bit value it is stored as; a sum of 0 leaves no VAT to split.
  const auto divisor = static_cast<std::int16_t>(v.rate + 100);
  v.B = divisor == 0 ? v.S : rec::tryRound2(v.S.toDouble() / divisor * 100).value_or(Cy{});
  v.V = v.S - v.B;
  v.P = v.q.ticks == 0 ? Cy{} : rec::tryRound2(v.B.toDouble() / v.q.toDouble()).value_or(Cy{});
  return v;
}

// ---------------------------------------------------------------------------
// VAT invoice

const std::vector<std::string>& scetFakTemplates() {
  static const std::vector<std::string> names = {"ScetFak.odt",  "ScetFak1.odt", "ScetFak2.odt",
                                                 "ScetFak3.odt", "ScetFak4.odt", "ScetFak6.odt",
                                                 "ScetFak7.odt", "ScetFak8.odt", "ScetFak9.odt"};
  return names;
}

void composeScetFaktWord(const ScetFaktWordArgs& a, const std::vector<rec::SprNaz>& units,
                         const std::vector<rec::SprNaz>& countries, office::SodText& out) {
  const rec::Rekvisit& f = firm();
  const bool receipt = a.direction == 0;

  out.value(invoiceNumberOnForm(a.header));
  out.value(base::formatDate(a.header.Data, "dd-mm-yyyy"));
  if (receipt) {
    const rec::Kontragent& s = a.sellerCard;
    out.value(trim(s.NazPoln));
    out.value(trim(s.Adres));
    out.value(trim(s.Inn));
    out.value(trim(s.NazPoln) + " " + trim(s.Adres));
    out.value(trim(f.Naz) + " " + trim(f.Adres));
    out.value(trim(f.Naz));
    out.value(trim(f.Adres));
    out.value(firmInn(f));
  } else {
    const rec::Kontragent& b = a.buyerCard;
    out.value(trim(f.Naz));
    out.value(trim(f.Adres));
    out.value(firmInn(f));
    out.value(trim(f.Naz) + " " + trim(f.Adres));
    out.value(trim(b.NazPoln) + " " + trim(b.Adres));
    out.value(trim(b.NazPoln));
    out.value(trim(b.Adres));
    out.value(trim(b.Inn));
  }

  std::vector<std::vector<std::string>> col(10);
  LineTotals<2> totals;  // the sum and its VAT
  for (const rec::NaklSod& l : a.lines) {
    rec::Towar* item = at(a.goods, l.Tow);
    const NoteLineValues v = noteLineValues(l, item, a.vatMode, a.direction, a.netOfReturns);
    totals.add({v.S, v.V});  // so the VAT column adds up to its total
    col[0].push_back(goodsName(item, a.categories, l.Tow));
    col[1].push_back(noteUnit(item, units));
    col[2].push_back(rec::amountInPattern(v.q, "0.###"));
    col[3].push_back(rec::amountInPattern(v.P, "0.00"));
    col[4].push_back(rec::amountInPattern(v.B, "0.00"));
    col[5].push_back(std::to_string(v.rate));
    col[6].push_back(rec::amountInPattern(v.V, "0.00"));
    col[7].push_back(rec::amountInPattern(v.S, "0.00"));
    std::string country = " ";
    if (l.Stran > 0)
      if (const rec::SprNaz* c = at(countries, l.Stran)) country = base::left(stored(c->Naz, 30), 10);
    col[8].push_back(country);
    col[9].push_back(neverFilled(l) ? " " : stored(l.TamDekl, 25));
  }
  for (auto& c : col) trimmedColumn(out, std::move(c));

  const core::RangedSums<2> sums = totals.sums();
  out.value(totalText(sums.total(1), "0.00"));
  out.value(totalText(sums.total(0), "0.00"));
  out.value(totalWords(sums.total(0)));
  out.value(stored(f.Ruk, 20));
  out.value(stored(f.GlBuh, 20));
}

bool PrintScetFaktWord(const ScetFaktWordArgs& a) {
  if (refusedAsDamaged(a.header, a.lines)) return false;
  std::vector<rec::SprNaz> countries;
  try {
    countries = loadStran();
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e, "Ошибка!");
    return false;
  }
  return runWordExport(scetFakExport(a.templateName), [&](office::SodText& out) {
    const auto units = unitsOrEmpty();
    composeScetFaktWord(a, units, countries, out);
  });
}

// ---------------------------------------------------------------------------
// Goods waybill

namespace {

std::string firmRequisites(const rec::Rekvisit& f) {
  return trim(f.Naz) + ", ИНН " + trim(f.Inn) + "/" + trim(f.Kpp) + trim(f.Adres) + ", р/с " + trim(f.RSchet) + " в " +
         trim(f.Bank) + ", БИК " + trim(f.Bik) + ", корр/с " + trim(f.KorSchet);
}

// A counterpart's requisites; `blank` puts a blank between its taxpayer number and address.
std::string cardRequisites(const rec::Kontragent& k, bool blank) {
  return trim(k.NazPoln) + ", ИНН " + trim(k.Inn) + (blank ? " " : "") + trim(k.Adres) + ", р/с " + trim(k.RSchet) +
         " в " + trim(k.Bank) + ", БИК " + trim(k.Bik) + ", корр/с " + trim(k.KorSchet);
}

}  // namespace

void composeTowNaklWord(const TowNaklWordArgs& a, const std::vector<rec::SprNaz>& units, office::SodText& out) {
  const rec::Rekvisit& f = firm();
  // The requisite lines end with a blank.
  auto head = [&](const std::string& v) { out.value(v + " "); };
  if (a.direction == 0) {
    const rec::Kontragent& k = a.receiptCard;
    head(cardRequisites(k, false));
    head(trim(k.NazPoln));
    head(trim(k.Okpo));
    head(firmRequisites(f));
    head(trim(f.Okpo));
    head(cardRequisites(k, true));
    head(trim(k.Okpo));
    head(firmRequisites(f));
    head(trim(f.Okpo));
  } else {
    const rec::Kontragent& k = a.dispatchCard;
    head(firmRequisites(f));
    head(trim(f.NazPodr));
    head(trim(f.Okpo));
    head(cardRequisites(k, true));
    head(trim(k.Okpo));
    head(firmRequisites(f));
    head(trim(f.Okpo));
    head(cardRequisites(k, true));
    head(trim(k.Okpo));
  }
  head(trim(a.header.NomDokTxt));
  head(base::formatDate(a.header.Data, "dd-mm-yyyy"));

  std::vector<std::vector<std::string>> col(10);
  LineTotals<4> totals;  // the quantity, the sum without VAT, the VAT and the sum
  std::size_t n = 0;
  for (const rec::NaklSod& l : a.lines) {
    ++n;
    rec::Towar* item = at(a.goods, l.Tow);
    const NoteLineValues v = noteLineValues(l, item, a.vatMode, a.direction, a.netOfReturns);
    totals.add({v.q, v.B, v.V, v.S});  // the VAT with the sum without it adds up to the sum
    col[0].push_back(std::to_string(n));
    col[1].push_back(goodsName(item, a.categories, l.Tow));
    col[2].push_back(std::to_string(l.Tow));
    col[3].push_back(noteUnit(item, units));
    col[4].push_back(rec::amountInPattern(v.q, "0.###"));
    col[5].push_back(rec::amountInPattern(v.P, "0.00"));
    col[6].push_back(rec::amountInPattern(v.B, "0.00"));
    col[7].push_back(std::to_string(v.rate));
    col[8].push_back(rec::amountInPattern(v.V, "0.00"));
    col[9].push_back(rec::amountInPattern(v.S, "0.00"));
  }
  for (auto& c : col) trimmedColumn(out, std::move(c));

  const core::RangedSums<4> sums = totals.sums();
  for (int twice = 0; twice < 2; ++twice) {
    out.value(totalText(sums.total(0), "0.###"));
    out.value(totalText(sums.total(1), "0.00"));
    out.value(totalText(sums.total(2), "0.00"));
    out.value(totalText(sums.total(3), "0.00"));
  }
  out.value(core::WholeInWords(n));
  out.value(std::to_string(n));
  out.value(totalWords(sums.total(3)));
}

bool PrintTowNaklWord(const TowNaklWordArgs& a) {
  if (refusedAsDamaged(a.header, a.lines)) return false;
  return runWordExport(nakladnExport(), [&](office::SodText& out) { composeTowNaklWord(a, unitsOrEmpty(), out); });
}

// ---------------------------------------------------------------------------
// Invoice for payment

namespace {

// A value right-aligned in a field of `width` characters; a longer value is written whole.
std::string rightIn(const std::string& v, std::size_t width) { return base::padLeft(v, width); }

}  // namespace

void composeScetWord(const ScetWordArgs& a, const std::vector<rec::SprNaz>& units, office::SodText& out) {
  const rec::Rekvisit& f = firm();
  const bool vatPayer = f.NdsPlat.isTrue();

  out.value(trim(f.Adres));
  out.value(trim(f.Naz));
  out.value(firmInn(f));
  out.value(trim(f.Okonh));
  out.value(trim(f.Okpo));
  out.value(trim(f.Naz));
  out.value(firmInn(f));
  out.value(trim(f.RSchet));
  out.value(trim(f.Bank));
  out.value(trim(f.Bik));
  out.value(trim(f.KorSchet));
  out.value(a.number);
  out.value(base::formatDate(a.date, "dd-mm-yyyy"));
  out.value(trim(a.buyer.NazPoln));

  std::vector<std::vector<std::string>> col(6);
  LineTotals<2> totals;  // the sum and its VAT
  std::size_t i = 0;
  for (const ScetLine& l : a.lines) {
    ++i;
    const rec::Towar* item = at(a.goods, l.tow);
    const Cy amount = product(l.kol, l.zen);
    const Cy sum = rec::OkrugCy(amount, 2);
    const int rate = (vatPayer && item) ? item->Nds : 0;
    // The VAT of each line rounded, then summed.
    totals.add({sum, rec::tryRound2(amount.toDouble() / (rate / 100.0 + 1) * rate / 100).value_or(Cy{})});

    std::string unit;
    if (item) {
      if (item->EdIzm > 0) {
        if (const rec::SprNaz* u = at(units, item->EdIzm)) unit = trim(u->Naz);
      } else {
        unit = "шт";
      }
    }
    col[0].push_back(std::to_string(i));
    col[1].push_back(goodsName(item, a.categories, l.tow));
    col[2].push_back(base::fitWidth(unit, 3));
    col[3].push_back(rightIn(rec::amountInPattern(l.kol, a.order ? "0.###" : "0.0##"), 8));
    col[4].push_back(rightIn(rec::amountInPattern(l.zen, "0.00"), 12));
    col[5].push_back(rightIn(rec::amountInPattern(sum, "0.00"), 12));
  }
  for (auto& c : col) trimmedColumn(out, std::move(c));

  const core::RangedSums<2> sums = totals.sums();
  out.value(rightIn(totalText(sums.total(0), "#,##0.00"), 12));
  out.value(totalWords(sums.total(0)));
  out.value(vatPayer ? "В том числе НДС: " +
                           core::shownTotal(sums.total(1),
                                            [&](Cy v) { return rec::amountInPattern(v, "#,##0.00") + stored(f.WalRub, 8); })
                     : std::string("НДС не облагается"));
  out.value(stored(f.Ruk, 20));
  out.value(stored(f.GlBuh, 20));
}

namespace {

// The lines of client order `nom` as ZakKli3.Sod holds them, in file order.
std::vector<rec::ZakSod> orderRows(std::int16_t nom) {
  std::vector<rec::ZakSod> out;
  for (const rec::ZakSod& z : fs::readList<rec::ZakSod>(core::zakKliSodFile()))
    if (z.NomZak == nom) out.push_back(z);
  return out;
}

}  // namespace

std::vector<ScetLine> loadOrderLines(std::int16_t nom) {
  std::vector<ScetLine> out;
  for (const rec::ZakSod& z : orderRows(nom)) out.push_back({z.Tow, z.Kol, z.Zen});
  return out;
}

bool PrintScetZakazWord(const rec::Kontragent& buyer, std::span<const rec::TowKat> categories,
                        std::span<const rec::Towar> goods, const rec::ZakSha& order) {
  std::vector<rec::ZakSod> rows;
  try {
    rows = orderRows(order.Nom);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e, "Ошибка!");
    return false;
  }
  // An order whose header or a line cannot be reckoned with is named, nothing handed over.
  try {
    core::requireOrderReckons(core::zakazKliFile(), order, core::zakKliSodFile(), rows);
  } catch (const core::DamagedRecord& e) {
    ui::msgBox(e.text() + " " + std::string(kNotPrinted), ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return false;
  }
  std::vector<ScetLine> lines;
  for (const rec::ZakSod& z : rows) lines.push_back({z.Tow, z.Kol, z.Zen});
  // An order whose total would leave the money range is told as the order documents tell
  // it, nothing handed over (a note's invoice shows such a total as the total words).
  LineTotals<1> totals;
  bool beyond = false;
  try {
    for (const ScetLine& l : lines) totals.add({rec::OkrugCy(product(l.kol, l.zen), 2)});
    beyond = !totals.sums().total(0);
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    beyond = true;  // a line's sum leaves it
  }
  if (beyond) {
    ui::msgBox("Сумма заказа № " + std::to_string(order.Nom) + " вне допустимого диапазона.", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return false;
  }
  try {
    return runWordExport(scetExport(), [&](office::SodText& out) {
      ScetWordArgs a;
      a.order = true;
      a.number = std::to_string(order.Nom);
      a.date = order.Data;
      a.lines = std::move(lines);
      a.goods = goods;
      a.categories = categories;
      a.buyer = buyer;
      composeScetWord(a, unitsOrEmpty(), out);
    });
  } catch (const base::VbError& e) {
    // A sum that leaves the money range: composed before anything is written, so nothing
    // is handed over.
    if (e.number() != 6) throw;
    ui::msgBox("Сумма заказа № " + std::to_string(order.Nom) + " вне допустимого диапазона.", ui::Buttons::Ok,
               ui::Icon::Warning, "Внимание!");
    return false;
  }
}

bool PrintScetDocWord(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                      std::span<const rec::TowKat> categories, const rec::Kontragent& buyer) {
  if (refusedAsDamaged(note, lines)) return false;
  return runWordExport(scetExport(), [&](office::SodText& out) {
    ScetWordArgs a;
    a.order = false;
    a.number = stored(note.NomDokTxt, 6);
    a.date = note.Data;
    for (const rec::NaklSod& l : lines) a.lines.push_back({l.Tow, l.Kol, l.ZenOtp});
    a.goods = goods;
    a.categories = categories;
    a.buyer = buyer;
    composeScetWord(a, unitsOrEmpty(), out);
  });
}

}  // namespace printing

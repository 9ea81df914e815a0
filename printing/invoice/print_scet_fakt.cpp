#include "printing/invoice/print_scet_fakt.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/vat.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"
#include "printing/waybill/damaged_note.h"
#include "printing/waybill/print_nakl.h"

namespace printing {
namespace {

using base::trim;

std::string cellR(const std::string& v, std::size_t n) {
  return base::charCount(v) > n ? base::left(v, n) : base::padLeft(v, n);
}
std::string stored(const std::string& v, std::size_t width) { return base::fitWidth(v, width); }
using rec::round2;

const rec::Rekvisit& firm() {
  static const rec::Rekvisit kNone{};
  const auto& g = core::g();
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size()) return g.FirmRekw[g.TekFirm];
  return kNone;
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

const std::string kRule = "  " + std::string(149, '=');

const char* const kHead[] = {
    "        Наименование товара              |   |      |  Цена  |   Стоимость  |   |      |         |   Стоимость  |  Страна |      Номер ",
    "    (описание выполненных работ,         |Ед.| Коли-| (тариф |товаров(работ,|Ак-| Нало-|  Сумма  |товаров(работ,|происхож-|     грузовой",
    "         оказанных услуг),               |изм|чество| за ед. |услуг), имуще-|циз|говая |  налога |услуг), имуще-|  дения  |    таможенной",
    "        имущественного права             |   |      | измер.)|ственных прав,|   |ставка|         |ственных прав,|         |    декларации",
    "                                         |   |      |        |  без налога  |   |      |         |с учет. налога|         |              "};

// The lines of one group of the totals, each line's sum with its tax, the tax and the
// sum without it. The lines are sound (checked before the invoice is made); a total they
// would take out of the money range is not shown.
struct Group {
  enum : std::size_t { kWith, kTax, kWithout };
  std::vector<std::optional<std::array<rec::Cy, 3>>> lines;
  void add(rec::Cy s, rec::Cy t) { lines.emplace_back(std::array<rec::Cy, 3>{s, t, s - t}); }
  core::RangedSums<3> sums() const { return core::sumLeavingOut(lines); }
  // The three sums after a label of the totals, under their columns; a sum wider than its
  // column is cut and marked, never run into the one before. A sum beyond the money range
  // leaves its column blank, and the line ends with core::kTotalBeyondRange.
  void appendSums(std::string& line) const {
    const core::RangedSums<3> t = sums();
    const auto figure = [&](std::size_t k) {
      return t.beyond[k] ? std::string() : rec::amountInPattern(t.sum[k], "0.00");
    };
    base::appendFigure(line, figure(kWithout), 15);
    line += std::string(7, ' ');
    base::appendFigure(line, figure(kTax), 15);
    base::appendFigure(line, figure(kWith), 15);
    if (t.anyBeyond()) line += "  " + std::string(core::kTotalBeyondRange);
  }
};

}  // namespace

std::string invoiceNumber(const rec::NaklSha& note) {
  return note.NomFaktur >= 1 ? std::to_string(note.NomFaktur) : std::string();
}

std::string invoiceNumberOnForm(const rec::NaklSha& note) {
  const std::string n = invoiceNumber(note);
  return n.empty() ? kNoInvoiceNumber : n;
}

std::vector<rec::SprNaz> loadStran() { return fs::readList<rec::SprNaz>(core::stranFile(), 1); }

ScetFaktDoc buildScetFakt(const ScetFaktArgs& a, const std::vector<rec::SprNaz>& units,
                          const std::vector<rec::SprNaz>& countries) {
  ScetFaktDoc doc;
  doc.refused = damagedNote(a.header, a.lines, a.key);
  if (doc.refused) return doc;
  auto& out = doc.lines;
  const rec::Rekvisit& f = firm();
  const bool receipt = a.direction == 0;
  const bool kind2 = a.header.Vid == 2;
  const rec::Kontragent& card = receipt ? (kind2 ? a.clientCard : a.supplierCard) : (kind2 ? a.supplierCard : a.clientCard);
  const bool kppBlank = trim(f.Kpp).empty();

  auto line = [&](const std::string& t) { out.push_back("  " + t); };

  line("СЧЕТ-ФАКТУРА № " + invoiceNumberOnForm(a.header) + " от " + base::formatDate(a.header.Data, "dd-mm-yyyy"));
  out.push_back("");
  if (receipt) {
    line("ПРОДАВЕЦ: " + trim(card.NazPoln));
    line("Адрес: " + trim(card.Adres));
    line((kind2 ? "ИНН/КПП продавца: " : "ИНН/КПП продавца:") + trim(card.Inn));
    line("Грузоотправитель и его адрес: " + trim(card.NazPoln) + " " + trim(card.Adres));
    line("Грузополучатель и его адрес: " + trim(f.Naz) + " " + trim(f.Adres));
    line("К платежно-расчетному документу №_______ от _______");
    out.push_back("");
    line("ПОКУПАТЕЛЬ: " + stored(f.Naz, 100));
    line("Адрес: " + stored(f.Adres, 100));
    line(kppBlank ? "ИНН:" + trim(f.Inn) : "ИНН: " + trim(f.Inn) + "/" + trim(f.Kpp));
  } else {
    line("ПРОДАВЕЦ: " + stored(f.Naz, 100));
    line("Адрес: " + stored(f.Adres, 100));
    line(kppBlank ? "ИНН/КПП продавца: " + stored(f.Inn, 13)
                  : "ИНН/КПП продавца: " + trim(f.Inn) + "/" + trim(f.Kpp));
    line("Грузоотправитель и его адрес: " + trim(f.Naz) + " " + trim(f.Adres));
    line("Грузополучатель и его адрес: " + trim(card.NazPoln) + " " + trim(card.Adres));
    line("К платежно-расчетному документу №_______ от _______");
    if (!kind2 && a.header.Kontr >= 30000) {
      line("ПОКУПАТЕЛЬ: ");
    } else {
      line("ПОКУПАТЕЛЬ: " + trim(card.NazPoln));
      line("Адрес: " + trim(card.Adres));
      line("ИНН/КПП покупателя: " + trim(card.Inn));
    }
  }

  out.push_back(kRule);
  for (const char* h : kHead) line(h);
  out.push_back(kRule);

  Group g0, g1, g2;
  std::set<int> rates2;  // the rates of group 2
  std::set<std::int32_t> reported;
  for (const rec::NaklSod& l : a.lines) {
    if (l.NomDok != a.key) continue;
    rec::Cy qc = l.Kol;
    if (a.netOfReturns) qc -= l.KolWozw;
    if (qc.ticks == 0) continue;
    const double q = qc.toDouble();

    rec::Towar* tow = at(a.goods, l.Tow);
    const rec::TowKat* kat = tow ? at(a.categories, tow->Kat) : nullptr;
    bool missing = !tow || !kat;

    const int r = (a.vatMode == 1 && tow) ? tow->Nds : 0;
    const rec::Cy price = receipt ? (kind2 ? l.ZenOtp : l.ZenPrix) : (kind2 ? l.ZenPrix : l.ZenOtp);
    const rec::Cy S = round2(price.toDouble() * q);
    const double sd = S.toDouble();
    const rec::Cy T = round2(sd / (r / 100.0 + 1) * r / 100.0);
    const rec::Cy B = round2(sd / (r + 100) * 100);
    const rec::Cy P = round2(B.toDouble() / q);
    g0.add(S, T);
    if (r == 10) g1.add(S, T);
    if (r > 10) {
      g2.add(S, T);
      rates2.insert(r);
    }

    std::string name = tow ? trim((kat ? trim(kat->Naz) : std::string()) + " " + trim(tow->Naz)) : std::to_string(l.Tow);
    std::string first, second(42, ' ');
    SplitName(name, first, second, 42);
    std::string row;
    if (trim(second).empty()) {
      row = "  " + first;
    } else {
      line(first);
      row = "  " + second;
    }

    std::string unit;
    if (tow) {
      if (tow->EdIzm == 0) tow->EdIzm = 1;
      if (const rec::SprNaz* u = at(units, tow->EdIzm))
        unit = trim(u->Naz);
      else
        missing = true;
    }
    std::string country(11, ' ');
    if (l.Stran >= 1) {
      if (const rec::SprNaz* c = at(countries, l.Stran))
        country = " " + base::left(stored(c->Naz, 30), 10);
      else
        missing = true;
    }
    if (missing && reported.insert(l.Tow).second) doc.missingGoods.push_back(l.Tow);

    // The rate in whole percent, as the office form of the same invoice writes it: a rate
    // of 0 reads "0", never "00".
    // The figures in their figure columns: a figure wider than its column is cut and
    // marked, never run into the one before.
    row += cellR(unit, 3);
    base::appendFigure(row, base::format(q, "0.###"), 8);
    base::appendFigure(row, rec::amountInPattern(P, "0.00"), 9);
    row += " ";
    base::appendFigure(row, rec::amountInPattern(B, "0.00"), 12);
    row += "   " + cellR(std::to_string(r), 7);
    base::appendFigure(row, rec::amountInPattern(T, "0.00"), 12);
    base::appendFigure(row, rec::amountInPattern(S, "0.00"), 15);
    row += country + " " + stored(l.TamDekl, 25);
    out.push_back(std::move(row));
  }

  out.push_back(kRule);
  // The amount to pay in words, where it is shown.
  const std::optional<rec::Cy> toPay = g0.sums().total(Group::kWith);
  const std::string words = toPay ? trim(core::SumPropis(*toPay, 1)) : std::string();
  const auto withSums = [](std::string label, const Group& g) {
    g.appendSums(label);
    return label;
  };
  line(withSums("Всего к оплате: " + std::string(44, ' '), g0));
  line(withSums(std::string(41, ' ') + "В т.ч. по НДС 10%: ", g1));
  // The group above 10 % is named by the rates its lines hold ("20%", "20/22%"), a group
  // without lines by the general rate of the note's day; the label ends where the 10 %
  // label ends, so the sums stand under their columns.
  std::string label;
  for (int r : rates2) label += (label.empty() ? "" : "/") + std::to_string(r);
  if (label.empty()) label = std::to_string(core::VatRateOn(a.header.Data));
  label = "по НДС " + label + "%: ";
  const std::size_t labelWidth = 19;  // "В т.ч. по НДС 10%: "
  if (base::charCount(label) < labelWidth) label.insert(0, labelWidth - base::charCount(label), ' ');
  line(withSums(std::string(41, ' ') + label, g2));
  std::string dashes;
  for (int i = 0; i < 149; ++i) dashes += "\u2014";
  line(dashes);
  line(words);
  out.push_back("");
  out.push_back("");
  // Signed as the office form of the invoice is: the head of the organisation and the
  // chief accountant, each on a line of its own.
  line("Руководитель организации ________________________ " + stored(f.Ruk, 20));
  out.push_back("");
  line("Главный бухгалтер        ________________________ " + stored(f.GlBuh, 20));
  out.push_back("");
  return doc;
}

void PrintScetFakt(const ScetFaktArgs& a) {
  std::vector<rec::SprNaz> countries;
  try {
    countries = loadStran();
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e, "Ошибка!");
    return;
  }
  const ScetFaktDoc doc = buildScetFakt(a, goods::loadEdIzm(), countries);
  if (doc.refused) {
    ui::msgBox(*doc.refused, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  std::string text;
  for (const auto& l : doc.lines) text += l + "\r\n";
  if (base::charCount(text) > kTextPreviewCapacity) {
    ui::msgBox(kScetFaktTooLong, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  if (!doc.missingGoods.empty())
    ui::msgBox(missingGoodsMessage(doc.missingGoods), ui::Buttons::Ok, ui::Icon::Warning, "Проверьте!");
  // Its 149 columns are wider than a portrait page at its size: it opens landscape.
  showTextPreview(rec::VidPech::ScetFakt, print::documentTitle("Счет-фактура", invoiceNumber(a.header), a.header.Data), text,
                  7, false, {}, print::Orientation::Landscape);
}

}  // namespace printing

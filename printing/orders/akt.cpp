/*
 * Turns a stored client order, or a sales note handed in by the caller, into the text of an act of
 * completed works and shows it in the preview. Both builders reduce their lines to goods, quantity
 * and price rows and compose their own title; one shared layout then adds the parties, the table,
 * the sum in words and the signatures. A build that cannot go on returns an AktDoc with `refused`
 * set, and the message in it is shown instead of the preview.
 */
#include "printing/orders/akt.h"

#include <vector>

#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/order_text.h"

namespace printing {
namespace {

// The blanks after the name heading place the three headings of figures, so a change of its
// wording needs the same change in their number.
const char kHead[] = "№  Код   Наименование работы (услуги)                     Кол-во       Цена       Сумма";

// The act's text. `heading` is its title line; `note` adds the three leading empty
// lines and the VAT line.
AktDoc layout(const std::string& heading, std::span<const TableLine> rows, std::span<const rec::Towar> goods,
              std::span<const rec::TowKat> categories, const rec::Kontragent& client, bool note) {
  AktDoc doc;
  const rec::Rekvisit& f = printingFirm();
  GoodsTable t;
  try {
    // The table also yields the sums used below: t.total for the words, t.vat for the VAT line. An
    // order's act takes the order rule and leaves t.vat unprinted.
    t = goodsTable(rows, goods, categories, kHead, note ? VatRule::Act : VatRule::Order);
  } catch (const base::VbError&) {
    // One sum out of range refuses the whole act; no partial table reaches the preview.
    doc.refused = "Сумма акта вне допустимого диапазона.";
    return doc;
  }
  std::vector<std::string> l;
  if (note) l.insert(l.end(), 3, "");
  l.push_back("   " + base::fitWidth(f.NazPodr, 100));
  l.push_back("   " + base::trim(f.Adres));
  l.push_back("");
  l.push_back(heading);
  l.push_back("");
  l.push_back("   ЗАКАЗЧИК: " + base::trim(client.NazPoln));
  // Thirteen blanks set the address under the client's name: 3 leading blanks, 8 letters of
  // "ЗАКАЗЧИК", the colon and one blank.
  l.push_back(std::string(13, ' ') + base::trim(client.Adres));
  l.insert(l.end(), t.head.begin(), t.head.end());
  l.insert(l.end(), t.rows.begin(), t.rows.end());
  l.push_back(t.dashes);
  l.push_back("");
  l.push_back("  Всего оказано услуг на сумму: " + base::trim(core::SumPropis(t.total, 1)));
  l.push_back("");
  if (note) {
    l.push_back(centredIn("В том числе НДС: " + rec::amountInPattern(t.vat, "#,##0.00") + base::fitWidth(f.WalRub, 8), 76));
    l.insert(l.end(), 3, "");
  }
  l.push_back("  Вышеуказанные услуги выполнены полностью и в срок.");
  l.push_back("  Заказчик претензий по объёму, качеству и срокам оказания услуг не имеет.");
  l.insert(l.end(), 3, "");
  l.push_back("      ИСПОЛНИТЕЛЬ________________                ЗАКАЗЧИК__________________");
  l.insert(l.end(), 3, "");
  l.push_back("  " + std::string(t.width, '.'));
  doc.text = joinLines(l);
  return doc;
}

// Tests `refused` first, since a refused document has no text to show.
void show(const AktDoc& doc, std::int16_t kind, const std::string& name) {
  if (doc.refused) {
    ui::msgBox(*doc.refused, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  showDocument(kind, name, doc.text, 9);
}

}  // namespace

AktDoc buildAktZakaz(std::int16_t nom, const rec::Kontragent& client) {
  std::vector<rec::TowKat> cats;
  std::vector<rec::Towar> goods;
  std::optional<StoredOrder> order;
  try {
    cats = readCategories();
    goods = readGoods();
    order = readOrder(nom, false);
  } catch (const ReadRefused& e) {
    // Sets just the refusal; the text stays empty and the date 0.
    return AktDoc{e.message, {}, 0};
  }
  if (!order) return AktDoc{orderGoneMessage(nom), {}, 0};
  // An order whose header or a line cannot be reckoned with is named: no figure of it
  // is printed.
  if (std::optional<std::string> damaged = orderDamage(*order, "Акт не напечатан.")) return AktDoc{std::move(damaged), {}, 0};
  std::vector<TableLine> rows;
  for (const auto& z : order->lines) rows.push_back({z.Tow, z.Kol, z.Zen});
  // The number as the workstation prints a number: its sign's place, a blank, first.
  const std::string heading = "                   АКТ ВЫПОЛНЕННЫХ РАБОТ ПО ЗАКАЗУ №" + std::string(nom >= 0 ? " " : "") + std::to_string(nom) + " от " +
                              base::formatDate(order->header.Data, "dd-mm-yyyy");
  AktDoc doc = layout(heading, rows, goods, cats, client, false);
  // layout() leaves the date at 0, so it is filled in here for PrintAktZakaz to name the printout
  // with. The act of a note keeps 0 and is named from note.Data.
  doc.date = order->header.Data;
  return doc;
}

void PrintAktZakaz(std::int16_t nom, const rec::Kontragent& client) {
  const AktDoc doc = buildAktZakaz(nom, client);
  show(doc, rec::VidPech::AktZakaz, print::documentTitle("Акт выполненных работ по заказу", std::to_string(nom), doc.date));
}

AktDoc buildAktDoc(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                   std::span<const rec::TowKat> categories, const rec::Kontragent& client) {
  std::vector<TableLine> rows;
  rows.reserve(lines.size());
  // The note's lines are priced at ZenOtp, where an order's lines use Zen.
  for (const auto& s : lines) rows.push_back({s.Tow, s.Kol, s.ZenOtp});
  const std::string heading = "                   АКТ ВЫПОЛНЕННЫХ РАБОТ № " + base::trim(note.NomDokTxt) + " от " +
                              base::formatDate(note.Data, "dd-mm-yyyy");
  return layout(heading, rows, goods, categories, client, true);
}

void PrintAktDoc(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                 std::span<const rec::TowKat> categories, const rec::Kontragent& client) {
  show(buildAktDoc(note, lines, goods, categories, client), rec::VidPech::AktDoc,
       print::documentTitle("Акт выполненных работ", note.NomDokTxt, note.Data));
}

}  // namespace printing

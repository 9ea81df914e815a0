// The printouts of the orders window: the statistics list and the supplier order, which
// the window lays out itself, and the menus that hand the chosen client order to the
// document printing (contract or invoice, the word-processor exports, the act, the cash
// receipt order for what is still unpaid).
#include <algorithm>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/order_files.h"
#include "core/records/money_text.h"
#include "core/vat.h"
#include "goods/towar.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/akt.h"
#include "printing/orders/dogovor.h"
#include "printing/orders/kas_orders.h"
#include "printing/orders/kli_zakaz_word.h"
#include "printing/orders/order_text.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"
#include "printing/word/trade_word.h"

namespace orders {

using core::forms::trySilently;

namespace {

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A number right-aligned in n characters; a longer one is never cut.
std::string numRight(const std::string& s, std::size_t n) { return base::padLeft(s, n); }

// A number written as a plain decimal: no grouping, the regional decimal mark, no mark
// after a whole number.
std::string plain(double v) {
  std::string s = base::format(v, "0.##########");
  if (!s.empty() && (s.back() == ',' || s.back() == '.')) s.pop_back();
  return s;
}

// Rows of fixed-width cells; each numeric column is as wide as its widest value, at
// least its given width, so that no number is cut.
struct Columns {
  std::vector<std::size_t> widths;
  std::vector<std::vector<std::string>> cells;
  void widen() {
    for (const auto& row : cells)
      for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
        widths[c] = std::max(widths[c], base::charCount(row[c]));
  }
  std::string right(std::size_t row, std::size_t col) const { return numRight(cells[row][col], widths[col]); }
};

}  // namespace

void FrmZakaz::PrintStatistics() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const std::string dashes = repeat("—", 87);
  const rec::Kontragent card = partyCard(PartyCode);
  std::vector<std::string> lines;
  lines.push_back(std::string(34, ' ') + "СТАТИСТИКА");
  if (clientMode())
    lines.push_back(std::string(23, ' ') + "покупок клиентом " + base::trim(card.NazKr));
  else
    lines.push_back(std::string(22, ' ') + "закупок у поставщика " + base::trim(card.NazKr));
  lines.push_back(dashes);
  lines.push_back(std::string(14, ' ') + "НАИМЕНОВАНИЕ ТОВАРА" + std::string(20, ' ') + "КОЛ-ВО ДАТА_ПОСТ. ПЕРИОД.   ЦЕНА");
  lines.push_back(dashes);
  Columns cols;
  cols.widths = {5, 6, 4, 12};
  std::vector<std::string> names, dates;
  for (std::int32_t w = 1; w <= StatCount; ++w) {
    const std::int32_t v = StatOrder[static_cast<std::size_t>(w)];
    if (v < 1 || v > StatCount) continue;
    const rec::StatTow& r = StatRows[static_cast<std::size_t>(v)];
    cols.cells.push_back({std::to_string(r.Tow), rec::amountInPattern(r.KolObsh, "###0.###"),
                          base::format(r.Period, "0"), rec::amountInPattern(r.ZenZak, "###0.00")});
    names.push_back(base::fitWidth(goodsName(r.Tow) + std::string(30, '.'), 47));
    dates.push_back(r.DataPosl > 0 ? numRight(base::formatDate(r.DataPosl, "dd-mm-yyyy"), 11) : std::string(11, ' '));
  }
  cols.widen();
  for (std::size_t i = 0; i < cols.cells.size(); ++i)
    lines.push_back(cols.right(i, 0) + " " + names[i] + cols.right(i, 1) + dates[i] + cols.right(i, 2) +
                    cols.right(i, 3));
  lines.push_back(dashes);
  ui::app().setMousePointer(ui::Pointer::Default);
  printing::showListPreview(18, print::documentTitle("Статистика " + base::trim(card.NazKr), {}, core::g().WorkDate),
                            std::move(lines), 11);
}

void FrmZakaz::PrintSupplierOrder(std::int16_t number, bool withPacks) {
  std::vector<rec::TowKat> kats;
  std::vector<rec::Towar> goods;
  std::optional<printing::StoredOrder> order;
  try {
    kats = printing::readCategories();
    goods = printing::readGoods();
    order = printing::readOrder(number, true);
  } catch (const printing::ReadRefused& e) {
    ui::msgBox(e.message, ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return;
  }
  if (!order) {
    ui::msgBox(core::orderNotFoundText(number), ui::Buttons::Ok, ui::Icon::Warning, "Заказ");
    relistAfterGone();
    return;
  }
  // An order whose header or a line cannot be reckoned with is named, and so is a goods
  // card whose pack size the pack columns reckon with: nothing is printed.
  std::optional<std::string> damaged = printing::orderDamage(*order, "Документ не напечатан.");
  if (!damaged && withPacks) {
    core::DamagedRecords cards;
    for (const rec::ZakSod& l : order->lines)
      if (l.Tow >= 0 && static_cast<std::size_t>(l.Tow) < goods.size())
        if (const std::optional<core::Damage> d = core::damageOf(goods[static_cast<std::size_t>(l.Tow)]))
          if (!cards.has(goods::towarName(goods[static_cast<std::size_t>(l.Tow)])))
            cards.note(goods::towarName(goods[static_cast<std::size_t>(l.Tow)]), *d);
    if (!cards.empty())
      damaged = cards.text(goods::towarFile().path(), {"Документ не напечатан.", "Документ не напечатан."});
  }
  if (damaged) {
    ui::msgBox(*damaged, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  const rec::ZakSha& h = order->header;
  const std::string indent(4, ' ');
  std::vector<std::string> out;
  const rec::Kontragent* supplier =
      h.Kontr >= 0 && static_cast<std::size_t>(h.Kontr) < Suppliers.size() ? &Suppliers[static_cast<std::size_t>(h.Kontr)]
                                                                            : nullptr;
  const std::string t = "ЗАКАЗ № " + std::to_string(number) + " от " + base::formatDate(h.Data, "dd-mm-yyyy") + " для " +
                        base::trim(supplier ? supplier->NazKr : std::string());
  out.push_back(printing::centredIn(t, 73));
  out.push_back("");
  out.push_back("ЗАКАЗЧИК:");
  const rec::Rekvisit& firm = printing::printingFirm();
  out.push_back(base::trim(firm.Naz));
  if (!firm.storedFirstByteZero("Adres")) {
    out.push_back(base::trim(firm.Adres));
    out.push_back("");
  }
  const std::string eq(73, '=');
  out.push_back(eq);
  if (withPacks) {
    out.push_back(" №           Наименование,                            Кол-во|Кол-во| Упа-");
    out.push_back("п.п.          код товара                               всего| в уп.|ковок");
  } else {
    out.push_back(" №           Наименование,                            Кол-во");
    out.push_back("п.п.          код товара                               всего ");
  }
  out.push_back(eq);
  Columns cols;
  cols.widths = {3, 8, 6, 6};
  std::vector<std::pair<std::string, std::string>> names;
  int k = 0;
  for (const rec::ZakSod& l : order->lines) {
    ++k;
    const rec::Towar* item =
        l.Tow >= 0 && static_cast<std::size_t>(l.Tow) < goods.size() ? &goods[static_cast<std::size_t>(l.Tow)] : nullptr;
    const double pack = item ? item->KolUpak.toDouble() : 0;
    cols.cells.push_back({std::to_string(k), rec::amountInPattern(l.Kol, "0.###"), plain(pack),
                          pack > 0 ? plain(l.Kol.toDouble() / pack) : std::string()});
    std::string name = printing::printedGoodsName(l.Tow, goods, kats), first, second(49, ' ');
    printing::SplitName(name, first, second, 49);
    names.emplace_back(first, base::trim(second).empty() ? std::string() : second);
  }
  cols.widen();
  for (std::size_t i = 0; i < cols.cells.size(); ++i) {
    std::string figures = cols.right(i, 1);
    if (withPacks)
      figures += cols.right(i, 2) + (cols.cells[i][3].empty() ? std::string(cols.widths[3], ' ') : cols.right(i, 3));
    const std::string num = base::padRight(cols.cells[i][0], cols.widths[0]);
    if (names[i].second.empty()) {
      out.push_back(num + names[i].first + figures);
    } else {
      out.push_back(num + names[i].first);
      out.push_back(std::string(8, ' ') + names[i].second + figures);
    }
  }
  out.push_back(repeat("—", 73));
  std::string text;
  for (const std::string& line : out) text += indent + line + "\r\n";
  printing::showDocument(17, print::documentTitle("Заказ", std::to_string(number), h.Data), text, 11);
}

// ---- the menus ----

// Every printout of the chosen order first makes sure it is still stored: one that was
// dispatched or deleted elsewhere is told and the list read again, and nothing printed.
bool FrmZakaz::orderStillThere() {
  std::optional<printing::StoredOrder> o;
  try {
    o = printing::readOrder(SelectedOrder, !clientMode());
  } catch (const printing::ReadRefused& e) {
    ui::msgBox(e.message, ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return false;
  }
  if (o) return true;
  ui::msgBox(core::orderNotFoundText(SelectedOrder), ui::Buttons::Ok, ui::Icon::Warning, "Заказ");
  relistAfterGone();
  return false;
}

void FrmZakaz::printTxt() {
  if (SelectedOrder == 0) return;
  if (!clientMode()) {
    PrintSupplierOrder(SelectedOrder, true);
    return;
  }
  if (!orderStillThere()) return;
  printing::PrintDogovor(SelectedOrder, partyCard(PartyCode), 2);
}

void FrmZakaz::printWord() {
  if (SelectedOrder == 0) return;
  if (!clientMode()) {
    PrintSupplierOrder(SelectedOrder, false);
    return;
  }
  if (!orderStillThere()) return;
  // The order as the window read it, whose figures the word processor is handed: an
  // order whose header or a line cannot be reckoned with is named, nothing handed.
  try {
    core::requireOrderReckons(core::headerFile(core::OrderKind::Client), SelectedOrderHeader,
                              core::lineFile(core::OrderKind::Client),
                              std::span<const rec::ZakSod>(OrderLines.data() + 1, static_cast<std::size_t>(OrderLineCount)));
  } catch (const core::DamagedRecord& e) {
    ui::msgBox(e.text() + " Документ не напечатан.", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  const rec::Kontragent card = partyCard(PartyCode);
  if (firstFilter()) {
    const std::vector<rec::ZakSod> lines(OrderLines.begin() + 1, OrderLines.begin() + 1 + OrderLineCount);
    printing::PrintKliZakazWord(SelectedOrder, card, SelectedOrderHeader, lines, Goods, Categories);
  } else {
    printing::PrintScetZakazWord(card, Categories, Goods, SelectedOrderHeader);
  }
}

void FrmZakaz::printDoplata() {
  if (SelectedOrder == 0 || !clientMode() || !orderStillThere()) return;
  const rec::ZakSha& h = SelectedOrderHeader;
  rec::KasOrder k;
  k.Nom = h.Nom;
  k.Vid = 1;
  k.Data = h.Data;
  k.Dt = 0;
  k.Kt = 0;
  // What is still owed, and what the payment of it will state: the VAT left of the
  // order's VAT after the VAT its payments stated, reckoned from the order's lines. An
  // order whose header or a line cannot be reckoned with, or whose figures leave the
  // money range, is damaged: named, nothing printed.
  const std::string file = core::headerFile(core::OrderKind::Client);
  const std::span<const rec::ZakSod> lines(OrderLines.data() + 1, static_cast<std::size_t>(OrderLineCount));
  std::vector<core::VatPart> vat;
  try {
    core::requireOrderReckons(file, h, core::lineFile(core::OrderKind::Client), lines);
    core::reckonWith(file, orderName(h.Nom), [&] {
      k.Sum = h.Sum - h.Opl;
      vat = core::OrderPaymentVat(k.Sum, h, printing::paidLines(lines, Goods));
    });
  } catch (const core::DamagedRecord& e) {
    ui::app().setMousePointer(ui::Pointer::Default);
    ui::msgBox(e.text() + " Ордер на доплату не напечатан.", ui::Buttons::Ok, ui::Icon::Warning, "Ордер на доплату");
    return;
  }
  k.KasBank = h.Flag;
  k.Kurs = 0;
  std::string sod = "~";
  sod += base::fitWidth(std::to_string(h.Nom), 5);
  sod += base::trim(partyCard(h.Kontr).NazKr);
  k.Sod = base::left(sod, 34);
  printing::PrintPrixOrderOf(k, vat);
}

void FrmZakaz::printAkt() {
  if (SelectedOrder == 0 || !clientMode() || !orderStillThere()) return;
  trySilently([&] { printing::PrintAktZakaz(SelectedOrder, partyCard(SelectedOrderHeader.Kontr)); });
}

}  // namespace orders

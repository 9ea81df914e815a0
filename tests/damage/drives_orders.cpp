/*
 * Prepares stored orders for a test day, then plays a user's clicks through the order windows over
 * them. The first functions put or alter records in the day's files; the rest work in the
 * operations hub, the orders window and the dispatch note journal. Drives of the orders window go
 * through od::orderWindow, which sets the globals for the party, chooses the order, hands over to
 * the caller's steps and leaves the window. Answers to questions and prompts are queued before the
 * click that raises them. Where a needed control can't be reached, the steps stop and the window
 * is left as usual.
 */
#include "tests/damage/drives_orders.h"

#include <functional>
#include <string>

#include "core/globals.h"
#include "core/records/orders14.h"
#include "documents/frm_doc5.h"
#include "analysis/prosm4.h"
#include "operations/xoz_oper.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives.h"

namespace damage_test::drives {
using ui::test::User;

namespace od {


// The day counts within January 2024, so header(7, 11, 1, 500, 1) is order 7 of 11 January for
// party 1 at 500.00. The sum is taken as given, not added up from the lines, so callers must keep
// the two in step.
rec::ZakSha header(std::int16_t nom, int day, std::int16_t kontr, double sum, std::int16_t flag) {
  rec::ZakSha z;
  z.Nom = nom;
  z.Data = base::dateSerial(2024, 1, day);
  z.Kontr = kontr;
  z.Sum = fixtures::money(sum);
  z.Flag = flag;
  return z;
}

// The party is fixed at 1, so these lines suit orders of that party alone.
rec::ZakSod line(std::int16_t nom, std::int32_t tow, double kol, double zen, std::int16_t flag) {
  rec::ZakSod l;
  l.NomZak = nom;
  l.Kontr = 1;
  l.Tow = tow;
  l.Kol = fixtures::money(kol);
  l.Zen = fixtures::money(zen);
  l.Flag = flag;
  return l;
}

}  // namespace od

void supplierOrders(Day& day) {
  statistics(day);
  // The first record is no order: its 8 is the highest order number in use, and the orders follow
  // from index 1. A further order added here needs that number raised with it.
  rec::ZakSha counter;
  counter.Nom = 8;
  // Flag 1 goes with the sent order 7 and 0 with the preliminary order 8, in headers and lines
  // alike. The sums agree: 5 x 40 + 10 x 30 = 500 and 4 x 60 + 2 x 30 = 300.
  day.db.put<rec::ZakSha>("ZakazPos.Sha", {counter, od::header(7, 11, 1, 500, 1), od::header(8, 13, 1, 300, 0)});
  day.db.put<rec::ZakSod>("ZakPos3.Sod", {od::line(7, 1, 5, 40, 1), od::line(7, 3, 10, 30, 1), od::line(8, 2, 4, 60, 0),
                                          od::line(8, 3, 2, 30, 0)});
}

void routedOrder(Day& day) {
  supplierOrders(day);
  // Read after supplierOrders has run, then written back whole with one field changed. The line is
  // picked by its place, so a new order of the stored lines would route another one.
  std::vector<rec::ZakSod> lines = day.db.get<rec::ZakSod>("ZakKli3.Sod");
  lines[2].Post = 1;
  day.db.put<rec::ZakSod>("ZakKli3.Sod", lines);
}

void statisticsOffOrder(Day& day) {
  statistics(day);
  std::vector<rec::StatTow> rows = day.db.get<rec::StatTow>("Stat/KliSta2.dat");
  // Picked by its place in the file too: index 1 has to stay the row of goods 2.
  rows[1].KolZak = fixtures::money(0);
  day.db.put<rec::StatTow>("Stat/KliSta2.dat", rows);
}

void orderAboveStock(Day& day) {
  statistics(day);
  std::vector<rec::ZakSha> heads = day.db.get<rec::ZakSha>("ZakazKli.Sha");
  std::vector<rec::ZakSod> lines = day.db.get<rec::ZakSod>("ZakKli3.Sod");
  // The header's sum is stored apart from the lines, so it is changed together with the price;
  // either one alone would leave the order at odds with itself.
  heads[1].Sum = fixtures::money(315);
  lines[0].Zen = fixtures::money(55);
  day.db.put<rec::ZakSha>("ZakazKli.Sha", heads);
  day.db.put<rec::ZakSod>("ZakKli3.Sod", lines);
}

// ---- the operations hub ----

namespace od {

// `receipt` picks the hub's side: true for supplier orders, false for client orders. The text is
// asked for once the order was chosen and the button can be reached; the hub is unloaded either
// way.
void hubOrderText(Driving& d, bool receipt, std::int16_t nom) {
  operations::XozOper& h = hub();
  if (chooseInHub(d, h, receipt, 1, nom) && reachable(d, h.cmdPrintScet)) d.u().click(h.cmdPrintScet);
  ui::unload<operations::XozOper>();
}

}  // namespace od

void receiptByOrder(Driving& d) {
  operations::XozOper& h = hub();
  // When order 7 can't be chosen nothing is received, but the hub is still unloaded.
  if (chooseInHub(d, h, true, 1, 7)) finishReceipt(d, h);
  ui::unload<operations::XozOper>();
}

void hubSupplierOrderText(Driving& d) { od::hubOrderText(d, true, 7); }
void hubClientOrderText(Driving& d) { od::hubOrderText(d, false, 5); }

// ---- the orders window ----

namespace od {

// The orders window of party `kod` (oper 23 clients, 24 suppliers), its list on the
// second filter (non-cash orders, preliminary supplier orders) when `second`, order `nom`
// chosen for `inside`; then left as the user leaves it.
void orderWindow(Driving& d, std::int16_t oper, std::int16_t kod, bool second, std::int16_t nom,
                 const std::function<void(orders::FrmZakaz&, User&)>& inside) {
  // openOrdersWindow takes no arguments: the operation and the party are passed through these
  // globals, so they are set first.
  core::Globals& g = core::g();
  g.TekOper = oper;
  if (oper == orders::kClientOrders) g.TekKli = kod;
  else g.TekPost = kod;
  // Registered before the window opens. The steps hold this function's parameters by reference, so
  // they must have run by the time it returns.
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    if (second) u.click(f.optOtpravNal[1]);
    readList(d, f.cboZakaz);
    d.figure(f.labSumAllZak.caption());
    // Order 0 means the window as a whole, and `inside` runs with no order chosen. An order
    // missing from the list skips `inside`, yet the window is still left below.
    const int i = nom > 0 ? lineWithData(f.cboZakaz, nom) : -1;
    if (nom == 0 || i >= 0) {
      // An order the window already has chosen is not selected again.
      if (nom > 0 && f.SelectedOrder != nom) u.select(f.cboZakaz, i);
      if (nom > 0) d.readGrid(f.GridSodZak);
      inside(f, u);
    }
    // A goods panel that `inside` left open is cancelled before the window is left.
    if (f.panZen0Tow1.visible() && reachable(d, f.cmdOtkazTowar1)) u.click(f.cmdOtkazTowar1);
    leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

// The line of goods `tow` in the chosen order's content grid; -1 when none is.
int contentRow(const orders::FrmZakaz& f, std::int32_t tow) {
  // Row 0 is passed over as the heading. The codes compare as trimmed text, so goods 2 matches " 2
  // " but not "12".
  for (int r = 1; r < f.GridSodZak.rows(); ++r)
    if (base::trim(f.GridSodZak.cell(r, 0)) == std::to_string(tow)) return r;
  return -1;
}

// The line menu's `item` on goods 2 of the preliminary order 8.
void lineMenu(Driving& d, const char* item, const std::function<void()>& answers) {
  od::orderWindow(d, orders::kSupplierOrders, 1, true, 8, [&](orders::FrmZakaz& f, User& u) {
    const int r = od::contentRow(f, 2);
    if (r < 0 || !reachable(d, f.GridSodZak)) return;
    // The menu choice and whatever `answers` queues must be in place before the double click that
    // brings up the menu.
    d.h().onPopup(item);
    answers();
    d.ok([&] { u.gridDblClick(f.GridSodZak, r, 2); });
    // A second reading: orderWindow read the same grid before the change.
    d.readGrid(f.GridSodZak);
  });
}

}  // namespace od

void supplierOrderSave(Driving& d) {
  od::orderWindow(d, orders::kSupplierOrders, 1, true, 8, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.mnuZakaz)) return;
    d.answer("Начать формирование", ui::MsgResult::Yes);
    u.menu(f.mnuZakaz);
    // Without this panel the forming has not started, and there is nothing to fill in.
    if (!f.panelGrid.visible()) return;
    readList(d, f.ListPrin);
    const int i = lineWithData(f.ListTow, 1);
    if (i < 0) return;
    u.select(f.ListTow, i);
    u.click(f.cmdWyb);
    if (!reachable(d, f.txtKol1)) return;
    u.type(f.txtKol1, "1");
    // The price is typed when its field can be reached, the quantity alone otherwise. Selecting
    // the old text first makes "40" replace it instead of joining it.
    if (reachable(d, f.txtZen01)) {
      u.click(f.txtZen01);
      f.txtZen01.selectAll();
      u.type(f.txtZen01, "40");
    }
    u.click(f.cmdPrinjatTow1);
    readList(d, f.ListPrin);
    d.figure(f.labSumProd_.caption());
    if (reachable(d, f.cmdEndPriem) && f.cmdEndPriem.enabled()) d.ok([&] { u.click(f.cmdEndPriem); });
    d.readGrid(f.GridSodZak);
  });
}

void supplierOrderSend(Driving& d) {
  od::orderWindow(d, orders::kSupplierOrders, 1, true, 8, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.cmdOtprav) || !f.cmdOtprav.enabled()) return;
    // Queued after the button is known to be usable, so a drive that stops above leaves no answer
    // waiting.
    d.answer("Оформить данный заказ", ui::MsgResult::Yes);
    d.ok([&] { u.click(f.cmdOtprav); });
  });
}

void supplierOrderQuantity(Driving& d) {
  od::lineMenu(d, "Изменить кол-во в заказе", [&] { d.wwod("6"); });
}

void supplierOrderPrice(Driving& d) {
  // 4 at 65.00 make 260.00 instead of 240.00.
  od::lineMenu(d, "Изменить цену в заказе", [&] { d.wwod("65"); });
}

void supplierOrderLineDelete(Driving& d) {
  od::lineMenu(d, "Удалить из заказа", [&] { d.answer("Удалить товар из заказа?", ui::MsgResult::Yes); });
}

void supplierOrderDelete(Driving& d) {
  // The first filter, since order 7 is sent; the preliminary order 8 is found on the second.
  od::orderWindow(d, orders::kSupplierOrders, 1, false, 7, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.cmdDelZak) || !f.cmdDelZak.enabled()) return;
    d.answer("Удалить заказ", ui::MsgResult::Yes);
    d.ok([&] { u.click(f.cmdDelZak); });
  });
}

void supplierOrderPrint(Driving& d) {
  od::orderWindow(d, orders::kSupplierOrders, 1, false, 7, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuPrintTxt)) u.menu(f.mnuPrintTxt);
  });
}

void clientOrderDelete(Driving& d) {
  od::orderWindow(d, orders::kClientOrders, 2, true, 6, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.cmdDelZak) || !f.cmdDelZak.enabled()) return;
    d.answer("Удалить данный заказ?", ui::MsgResult::Yes);
    d.ok([&] { u.click(f.cmdDelZak); });
  });
}

void statisticsPrint(Driving& d) {
  // Order 0: the statistics belong to the client, so no order has to be chosen.
  od::orderWindow(d, orders::kClientOrders, 1, false, 0, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.cmdPrintStat)) u.click(f.cmdPrintStat);
  });
}

void statisticsRowDelete(Driving& d) {
  od::orderWindow(d, orders::kClientOrders, 1, false, 0, [&](orders::FrmZakaz& f, User& u) {
    d.readGrid(f.GridStat);
    // The grid's row of goods 2, found by the number in its first column as the window
    // numbers its rows.
    for (int r = 1; r < f.GridStat.rows(); ++r) {
      // The number shown leads through StatOrder to the stored row: a cell "3" with StatOrder[3] =
      // 5 means StatRows[5]. Both count from 1, and numbers outside either table are passed over.
      const int w = static_cast<int>(base::val(base::trim(f.GridStat.cell(r, 1))));
      if (w < 1 || static_cast<std::size_t>(w) >= f.StatOrder.size()) continue;
      const std::int32_t i = f.StatOrder[static_cast<std::size_t>(w)];
      if (i < 1 || static_cast<std::size_t>(i) >= f.StatRows.size() || f.StatRows[static_cast<std::size_t>(i)].Tow != 2) continue;
      d.answer("Удалить товар из файла статистики?", ui::MsgResult::Yes);
      d.ok([&] { u.gridDblClick(f.GridStat, r, 2); });
      d.readGrid(f.GridStat);
      return;
    }
  });
}

void ordersInvoice(Driving& d) {
  od::orderWindow(d, orders::kClientOrders, 2, true, 6, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuPrintTxt)) u.menu(f.mnuPrintTxt);
  });
}

void ordersAct(Driving& d) {
  od::orderWindow(d, orders::kClientOrders, 1, false, 5, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuAkt)) u.menu(f.mnuAkt);
  });
}

// ---- the dispatch note journal ----

void journalAct(Driving& d) {
  // The tab and the month are chosen first, and the handler stands ready before cmdProsmDoc opens
  // the journal.
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.h().onModal<documents::FrmDoc5>([&](documents::FrmDoc5& f, User& u) {
    readList(d, f.Combo1);
    for (int k = 0; k < 3; ++k) d.figure(f.labSum[k].caption());
    d.read(f.labNepoln.caption());
    for (int i = 0; i < f.Combo1.listCount(); ++i)
      if (base::trim(f.Combo1.list(i)).rfind("1 ", 0) == 0) {
        // The space in the prefix keeps notes 10 or 11 from being taken for note 1; the first
        // match ends the search.
        u.select(f.Combo1, i);
        if (reachable(d, f.mnuPrintAkt)) u.menu(f.mnuPrintAkt);
        break;
      }
    // The journal is ended from its menu unless it has already gone.
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[1]);
  ui::unload<analysis::Prosm4>();
}

}  // namespace damage_test::drives

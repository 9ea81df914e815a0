#pragma once
// How the user drives the order readers of the table: the receipt of a supplier order, the
// stored orders changed, sent, deleted and printed from the orders window and the hub, and
// the acts of completed works.
#include "tests/damage/table.h"

namespace damage_test::drives {

// What the day holds besides: the goods statistics (drives.h) and two orders to "Ромашка":
// order 7, sent on 11 January (5 of goods 1 at 40.00, 10 of goods 3 at 30.00: 500.00), and
// the preliminary order 8 (4 of goods 2 at 60.00, 2 of goods 3 at 30.00: 300.00).
void supplierOrders(Day& day);
// The same, order 6's goods 2 routed to "Ромашка" (its preliminary order 8 holds it).
void routedOrder(Day& day);
// The statistics, "Волков"'s row of goods 2 with nothing on order (its deletion is not
// held back by order 5, which holds goods 2).
void statisticsOffOrder(Day& day);
// The statistics, and order 5's goods 1 at 55.00 where its batch stands at 50.00 (315.00).
void orderAboveStock(Day& day);
// The firm's tax number left blank (the invoice prints it; it is no figure of the order).

// The operations hub.
void receiptByOrder(Driving& d);     // "Прием по заказу": order 7 received as it stands
void hubSupplierOrderText(Driving& d);  // its list: order 7 viewed ("Просмотр")
void hubClientOrderText(Driving& d);    // "Отпуск по заказам": order 5 viewed

// The orders window of "Ромашка" (supplier orders).
void supplierOrderSave(Driving& d);      // order 8 formed again with 1 of goods 1, "Закончить"
void supplierOrderSend(Driving& d);      // order 8 sent
void supplierOrderQuantity(Driving& d);  // order 8: goods 2 to 6 through the line menu
void supplierOrderPrice(Driving& d);     // order 8: goods 2 at 65.00 through the line menu
void supplierOrderLineDelete(Driving& d);  // order 8: goods 2 taken out through the line menu
void supplierOrderDelete(Driving& d);    // the sent order 7 deleted
void supplierOrderPrint(Driving& d);     // order 7 printed "С кол-вом упаковок"

// The orders window of the clients.
void clientOrderDelete(Driving& d);   // order 6 of "Магазин Роман" deleted
void statisticsPrint(Driving& d);     // "Печать статистики" of "Волков"
void statisticsRowDelete(Driving& d);  // "Волков"'s statistics row of goods 2 deleted (double click)
void ordersInvoice(Driving& d);       // order 6 printed: the invoice
void ordersAct(Driving& d);           // order 5: "Акт выполненных работ"

// The dispatch note journal: note 1's "Акт выполненных работ".
void journalAct(Driving& d);

}  // namespace damage_test::drives

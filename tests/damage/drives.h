#pragma once
// How the user drives each reader of the table: opened from where the program opens it,
// worked up to what it shows or up to its "Ok", and left.
#include "tests/damage/table.h"

namespace damage_test::drives {

// The operations hub.
void hubOrders(Driving& d);         // the client orders listed for their payment
void hubPayment(Driving& d);        // the payment of order 5: 200.00 in cash
void hubOrderDispatch(Driving& d);  // the dispatch of order 5 from warehouse 1

// The orders window of client 1, order 5.
void ordersDoplata(Driving& d);   // "Ордер на доплату"
void ordersContract(Driving& d);  // "Печать заказа" - "Внутренний редактор": the contract
void ordersStore(Driving& d);     // order 6 of client 2 opened for editing and stored again

// The operation windows.
void dispatch(Driving& d);         // 2 of batch 1 to client 1 on consignment
void clientReturn(Driving& d);     // 1 of the first line of note 1 back from client 1
void transfer(Driving& d);         // 2 of batch 1 to warehouse 2
void revaluation(Driving& d);      // batch 1 to 55.00
void writeOff(Driving& d);         // 2 of batch 1
void supplierReturn(Driving& d);   // 2 of batch 1 back to "Ромашка"

// The control and analysis hub.
void stock(Driving& d);           // the stock window
void stockPrint(Driving& d);      // its stock list, by name, with sums
void journal(Driving& d);         // the dispatch note journal of January
void journalView(Driving& d);     // note 1 chosen in it
void journalPrint(Driving& d);    // note 1 printed: "Печать" - "Документ"
void journalInvoice(Driving& d);     // note 1 printed: "Печать" - "Счет-фактура", in the preview
void journalClientNote(Driving& d);  // note 1 printed: "Печать" - "Накладная для клиента"
void journalSalesReceipt(Driving& d);  // note 2, the cash sale, printed: "Печать" - "Товарный чек"
void receiptJournal(Driving& d);  // the receipt note journal of January
void salesBook(Driving& d);       // "Книга продаж"
void cashReport(Driving& d);      // "Кассовый отчет"
void goodsReport(Driving& d);     // "Отчет по товарам", the dispatches
void goodsReportNote(Driving& d); // its note 1 opened
void salesAnalysis(Driving& d);   // "Анализ продаж"
void moneyMonth(Driving& d);      // the month's money operations
void clientAccounts(Driving& d);  // "Клиенты": the clients' accounts of January
void turnoverSheet(Driving& d);   // "Оборотная ведомость" of January
void turnoverSheetCurrency(Driving& d);  // the same of 9 January in conventional units
void stockCurrency(Driving& d);   // the stock window in conventional units
void stockMarkup(Driving& d);     // the stock window's batches of a markup below 30 %
void stockShelfLife(Driving& d);  // the stock window's batches to be sold within 10 days
void receiptJournalView(Driving& d);   // receipt note 1 chosen in its journal
void receiptJournalPrint(Driving& d);  // receipt note 1 printed: "Печать" - "Документ"
void goodsReportReceipts(Driving& d);  // "Отчет по товарам", the receipts

// The rate of the conventional unit.
void startRate(Driving& d);   // the start's current rate, read from the rates
void rateWindow(Driving& d);  // the rate window: the rates listed, left by "Выход"
void rateRemoval(Driving& d); // its first row removed (a double click, "Да")

}  // namespace damage_test::drives

namespace damage_test::drives {

// The program's start and end, with a journal of reservations left (prepare: journal).
void monthOpening(Driving& d);   // the start on 1 February: the period opening opens the month
void journalAtStart(Driving& d); // the start: the journal's reservations given back
void journalAtEnd(Driving& d);   // the program's end: the journal settled

// The unfinished notes (prepare: storedDispatch, storedReceipt).
void hubDeleteStoredDispatch(Driving& d);  // the hub's list of them: stored note 1 deleted
void hubDeleteStoredReceipt(Driving& d);   // the same of the unfinished receipts
void storedDispatch(Driving& d);           // stored note 1 taken over and finished
void storedReceipt(Driving& d);            // unfinished receipt 1 taken over and finished

// The stock window's batch card.
void batchCard(Driving& d);      // batch 1 opened on its card
void batchCardSave(Driving& d);  // its customs declaration typed and saved
void priceList(Driving& d);      // "Прайс-лист" of every category, printed
void priceWorkbook(Driving& d);  // the same into the spreadsheet

// What the day holds besides for some readers.
void journalOfReservation(Day& day);  // batch 1 reserved 1 by a document, journalled
void storedDispatchNote(Day& day);    // stored dispatch note 1: 1 of batch 1 (reserved) to client 1
void storedReceiptNote(Day& day);     // unfinished receipt 1: 5 of goods 1 from "Ромашка"

}  // namespace damage_test::drives

namespace damage_test::drives {

// The receipt of 5 of goods 1 from "Ромашка", and the same in transit to client 1.
void receipt(Driving& d);
void transitSale(Driving& d);

// The orders window (prepare: statistics).
void ordersStatistics(Driving& d);     // client 1's goods statistics
void ordersForming(Driving& d);        // a new order of client 1 begun: its goods list, then given up
void supplierOrderForming(Driving& d); // a new order to "Ромашка" begun, then given up
void supplierChoice(Driving& d);       // a new order of client 1 of 1 of goods 1: its supplier chosen, stored

// The typical waybill of 2 of goods 1 loaded in the dispatch window and dispatched
// (prepare: typicalWaybill).
void typicalWaybillDispatch(Driving& d);

void statistics(Day& day);      // client 1 bought goods 1 and 2, "Ромашка" delivered goods 1 and 3
void typicalWaybill(Day& day);  // typical waybill 1 "Набор": 2 of goods 1

}  // namespace damage_test::drives

namespace damage_test::drives {

void bankReport(Driving& d);        // "Отчет по банку"
void purchaseBook(Driving& d);      // "Книга покупок"
void supplierAccounts(Driving& d);  // "Поставщики": the suppliers' accounts of January
void yearlyBalance(Driving& d);     // the yearly balance of 2024

}  // namespace damage_test::drives

namespace damage_test::drives {

void marketing(Driving& d);  // "Маркетинг": the goods' sales and stock by month
void deficit(Driving& d);    // the deficit list of the stock, printed

}  // namespace damage_test::drives

namespace damage_test::drives {

void takings(Driving& d);         // 100.00 of takings from client 1 in cash
void supplierPayment(Driving& d); // 100.00 paid to "Ромашка" in cash

}  // namespace damage_test::drives

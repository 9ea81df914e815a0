#pragma once
// How the user drives the money windows' postings and the printouts of the money and of
// the operations hub: opened from the hub or the cash report, worked up to their "Ok"
// or their preview, and left.
#include "tests/damage/table.h"

namespace damage_test::drives {

// The money windows of the operations hub, party 1 chosen where one takes part.
void supplierRefund(Driving& d);         // 100.00 back from "Ромашка" into the cash desk
void clientRefund(Driving& d);           // 100.00 back to client 1 out of the cash desk
void takingsByDate(Driving& d);          // 100.00 of takings against client 1's settlement date
void supplierPaymentByDate(Driving& d);  // 100.00 paid against "Ромашка"'s settlement date
void otherIncome(Driving& d);            // 100.00 of income under article 1, its cash order printed
void expenses(Driving& d);               // distribution costs: one line of 30.00 under article 1
void otherExpenses(Driving& d);          // other expenses: the same
void cashToBank(Driving& d);             // 100.00 from the cash desk into the bank
void bankToCash(Driving& d);             // 100.00 from the bank into the cash desk
void hubOrderRefund(Driving& d);         // the payment of order 5 given back from the cash desk

// The operations hub's lists and printouts.
void hubSettlementDates(Driving& d);     // the clients' and the suppliers' settlement dates
void hubSupplierOrders(Driving& d);      // the supplier orders sent, for their receipt: order 1 chosen
void hubListPrint(Driving& d);           // the clients' list and their settlement dates printed
void hubStoredDispatchView(Driving& d);  // unfinished dispatch note 1 viewed
void hubStoredReceiptView(Driving& d);   // unfinished receipt 1 viewed

// The cash orders printed from the cash report.
void cashReceiptOrder(Driving& d);  // cash order 1 (the prepayment of order 5) double-clicked
void cashPaymentOrder(Driving& d);  // cash order 3 (the expenses) double-clicked

// What the day holds besides for some readers.
void moneyArticles(Day& day);    // income article 1 "Штраф", expense article 1 "Канцтовары"
void supplierOrder(Day& day);    // supplier order 1 to "Ромашка", sent: 10 of goods 1 at 40.00
void settlementRows(Day& day);   // client 1 due 175.00 by 20 January, "Ромашка" due 500.00 by 25 January

}  // namespace damage_test::drives

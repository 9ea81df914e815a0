#pragma once
// How the user drives the report and account readers: the analysis hub's deficit and
// marketing windows over the goods statistics, the journal of operations, the turnover
// sheet's printout, price calculator and correction, the year opening.
#include "tests/damage/table.h"

namespace damage_test::drives {

// The analysis hub over the goods statistics (prepare: statistics).
void marketingClients(Driving& d);    // "Маркетинг": goods 1's clients, then its suppliers
void marketingPrint(Driving& d);      // "Маркетинг": "Печать"
void marketingSorts(Driving& d);      // "Маркетинг": every order of "Сортировка"

// The journal of operations of January, opened from the turnover sheet (prepare:
// operationsJournal).
void operationsJournal(Driving& d);          // "Журнал операций": its entries and total
void operationsJournalDocument(Driving& d);  // the entry of note 1 opened: the note's lines
void operationsJournalPrint(Driving& d);     // its "Печать"
void operationsJournalCurrency(Driving& d);  // its "Валюта" - "Условные еденицы"
void operationsJournalEntries(Day& day);     // the month's journal: note 1, the cash sale, a payment

// The turnover sheet of January.
void turnoverSheetPrint(Driving& d);   // its "Печать"
void priceRegulation(Driving& d);      // "Регуляция цен": a rise and a cut of 10 %
void accountCorrection(Driving& d);    // the debit turnover of the cash desk corrected to 300.00

// The program's first start in a new year: 1 January 2025.
void yearOpening(Driving& d);

// The clients' (or suppliers') accounts window of January, client 1 (supplier 1) chosen.
void counterpartCard(Driving& d);     // its card opened, the address typed and saved
void discountTables(Driving& d);      // its card's "Настройка": the discount tables
void clientSaldo(Driving& d);         // the client's saldo corrected to 80.00
void supplierSaldo(Driving& d);       // the supplier's saldo corrected to 10.00 on its panel
void clientJournal(Driving& d);       // the client's account journal, note 1 opened in it
void clientJournalPrint(Driving& d);  // the same printed
void clientJournalYear(Driving& d);   // the same "За период"
void clientSummary(Driving& d);       // the summary table of the clients
void clientSummaryPrint(Driving& d);  // the same printed
void supplierJournal(Driving& d);     // the supplier's account journal
void supplierSummary(Driving& d);     // the summary table of the suppliers
void discountSteps(Day& day);

// The analysis hub's other readers.
void salesAnalysisViews(Driving& d);  // "Анализ продаж": every view, of the month and the year, also in у.е.
void stockWorkbook(Driving& d);       // the stock list, by name, with sums, into the spreadsheet
void goodsReportExpanded(Driving& d); // "Отчет по товарам": "Печать" - "Развернутый отчет"
void goodsReportCollapsed(Driving& d);// "Отчет по товарам": "Печать" - "Свернутый отчет"         // a cumulative step of 100.00 at 3 %, a one-time one of 500.00 at 5 %

}  // namespace damage_test::drives

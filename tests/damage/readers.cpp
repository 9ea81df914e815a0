// The readers of the table, in one place: each by what the user knows it as and how the
// user drives it. What it reads is found from its sound run (table.h): a reader added
// here joins every damage of every file it reads.
//
// Left out, with the reason:
//   - the printing of a document on paper (the preview's "Печать"): it needs a printer;
//     the printed text is read in the preview, where the table reads it;
//   - the exports to the office companions (contract, invoice "во внешнем редакторе"):
//     they hand a file to another program, which the tests stand in for (the price list's
//     and the stock list's workbooks are read from the file they hand over);
//   - the act journal, the sales archive and the revaluation acts' views: the day holds no
//     act and no archive yet, so their sound run reads no record to damage;
//   - the payment orders: a program of its own with its own folder, not the day's;
//   - not driven yet: the money windows' other postings (returns of sums, services,
//     expenses, cash to bank), the write-off and transfer acts' journal, the goods catalogue and goods
//     chooser, the supplier order's receipt and dispatch of a whole order by invoice, the
//     certificates and the price tags;
//   - the cumulative discount a client is offered in the dispatch and order windows: it is
//     reckoned from the notes of the month before the computer's date, which the day does
//     not hold (its window, the discount tables, is a row).
#include "tests/damage/drives.h"
#include "tests/damage/drives_reports.h"
#include "tests/damage/table.h"

namespace damage_test {

const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {
      // ---- the operations hub ----
      {"HubOrders", "Операции: заказы клиентов", Kind::List, drives::hubOrders},
      {"HubOrderPayment", "Операции: оплата заказа", Kind::Posting, drives::hubPayment},
      {"HubOrderDispatch", "Отпуск товаров по заказу", Kind::Posting, drives::hubOrderDispatch},
      {"Takings", "Прием выручки от клиента", Kind::Posting, drives::takings},
      {"SupplierPayment", "Расчет с поставщиком", Kind::Posting, drives::supplierPayment},
      // ---- the orders window ----
      {"OrdersDoplata", "Ордер на доплату", Kind::Printout, drives::ordersDoplata},
      {"OrdersContract", "Договор", Kind::Printout, drives::ordersContract},
      // Order 6 and its line, which the drive stores again.
      {"OrdersStore", "Заказы: запись заказа клиента", Kind::Posting, drives::ordersStore, false,
       {{"ZakazKli.Sha", 3}, {"ZakKli3.Sod", 3}}},
      // ---- the operation windows ----
      {"Dispatch", "Отпуск товаров", Kind::Posting, drives::dispatch},
      {"ClientReturn", "Возврат от клиента", Kind::Posting, drives::clientReturn},
      {"Transfer", "Перемещение", Kind::Posting, drives::transfer},
      {"Revaluation", "Переоценка", Kind::Posting, drives::revaluation},
      {"WriteOff", "Списание", Kind::Posting, drives::writeOff},
      {"SupplierReturn", "Возврат поставщику", Kind::Posting, drives::supplierReturn},
      // ---- the control and analysis hub ----
      {"Stock", "Склад: остатки", Kind::List, drives::stock},
      {"StockPrint", "Склад: печать остатков", Kind::Printout, drives::stockPrint},
      {"Journal", "Журнал накладных", Kind::List, drives::journal},
      {"JournalView", "Журнал накладных: состав накладной", Kind::View, drives::journalView},
      {"JournalPrint", "Журнал накладных: печать накладной", Kind::Printout, drives::journalPrint},
      {"JournalClientNote", "Журнал накладных: накладная для клиента", Kind::Printout, drives::journalClientNote},
      // Note 2, the cash sale, and its line.
      {"JournalSalesReceipt", "Журнал накладных: товарный чек", Kind::Printout, drives::journalSalesReceipt, false,
       {{"012024/Rasx3.Sha", 2}, {"012024/Rasx5.Sod", 3}}},
      {"ReceiptJournal", "Журнал приходных накладных", Kind::List, drives::receiptJournal},
      {"SalesBook", "Книга продаж", Kind::Book, drives::salesBook},
      {"CashReport", "Кассовый отчет", Kind::List, drives::cashReport},
      {"GoodsReport", "Отчет по товарам", Kind::List, drives::goodsReport},
      {"GoodsReportNote", "Отчет по товарам: состав накладной", Kind::View, drives::goodsReportNote},
      {"SalesAnalysis", "Анализ продаж", Kind::List, drives::salesAnalysis},
      {"MoneyMonth", "Движение денег за месяц", Kind::List, drives::moneyMonth},
      {"ClientAccounts", "Клиенты: операции с клиентами", Kind::List, drives::clientAccounts, true},
      {"TurnoverSheet", "Оборотная ведомость", Kind::List, drives::turnoverSheet, true},
      {"BankReport", "Отчет по банку", Kind::List, drives::bankReport},
      {"PurchaseBook", "Книга покупок", Kind::Book, drives::purchaseBook},
      {"SupplierAccounts", "Поставщики: операции с поставщиками", Kind::List, drives::supplierAccounts, true},
      {"YearlyBalance", "Баланс за год", Kind::List, drives::yearlyBalance, true},
      {"Marketing", "Маркетинг", Kind::List, drives::marketing},
      {"Deficit", "Дефицит товаров", Kind::Printout, drives::deficit},
      // ---- the program's start and end ----
      {"MonthOpening", "Открытие месяца", Kind::Opening, drives::monthOpening, true},
      {"JournalAtStart", "Резервы журнала при запуске", Kind::Posting, drives::journalAtStart, false, {},
       drives::journalOfReservation},
      {"JournalAtEnd", "Резервы журнала при выходе", Kind::Posting, drives::journalAtEnd, false, {},
       drives::journalOfReservation},
      // ---- the unfinished notes ----
      {"HubDeleteStoredDispatch", "Операции: удаление отложенной накладной", Kind::Posting,
       drives::hubDeleteStoredDispatch, false, {}, drives::storedDispatchNote},
      {"HubDeleteStoredReceipt", "Операции: удаление незакрытой приходной накладной", Kind::Posting,
       drives::hubDeleteStoredReceipt, false, {}, drives::storedReceiptNote},
      {"StoredDispatch", "Отпуск по отложенной накладной", Kind::Posting, drives::storedDispatch, false, {},
       drives::storedDispatchNote},
      {"StoredReceipt", "Прием по незакрытой накладной", Kind::Posting, drives::storedReceipt, false, {},
       drives::storedReceiptNote},
      // ---- the stock window ----
      {"BatchCard", "Склад: карточка партии", Kind::View, drives::batchCard},
      {"BatchCardSave", "Склад: запись карточки партии", Kind::Posting, drives::batchCardSave},
      {"PriceList", "Склад: прайс-лист", Kind::Printout, drives::priceList},
      {"PriceWorkbook", "Склад: прайс-лист в электронную таблицу", Kind::Printout, drives::priceWorkbook},
      // ---- the receipt ----
      {"Receipt", "Прием товаров", Kind::Posting, drives::receipt},
      {"TransitSale", "Прием товаров: транзит клиенту", Kind::Posting, drives::transitSale},
      // ---- the orders window over the goods statistics ----
      {"OrdersStatistics", "Заказы: статистика клиента", Kind::List, drives::ordersStatistics, false, {},
       drives::statistics},
      {"OrdersForming", "Заказы: формирование заказа клиента", Kind::List, drives::ordersForming, false, {},
       drives::statistics},
      {"SupplierOrderForming", "Заказы: формирование заказа поставщику", Kind::List, drives::supplierOrderForming,
       false, {}, drives::statistics},
      {"SupplierChoice", "Заказы: выбор поставщика", Kind::Posting, drives::supplierChoice, false, {},
       drives::statistics},
      // ---- the typical waybill ----
      {"TypicalWaybill", "Отпуск товаров по типовой накладной", Kind::Posting, drives::typicalWaybillDispatch, false,
       {}, drives::typicalWaybill},
      // ---- the report and account readers ----
      {"DeficitStatistics", "Дефицит товаров: поставщики товара", Kind::Printout, drives::deficit, false, {},
       drives::statistics},
      {"MarketingClients", "Маркетинг: клиенты и поставщики товара", Kind::List, drives::marketingClients, false, {},
       drives::statistics},
      {"MarketingPrint", "Маркетинг: печать", Kind::Printout, drives::marketingPrint, false, {}, drives::statistics},
      {"OperationsJournal", "Журнал операций", Kind::List, drives::operationsJournal, false, {},
       drives::operationsJournalEntries},
      {"OperationsJournalDocument", "Журнал операций: состав документа", Kind::View, drives::operationsJournalDocument,
       false, {}, drives::operationsJournalEntries},
      {"OperationsJournalPrint", "Журнал операций: печать", Kind::Printout, drives::operationsJournalPrint, false, {},
       drives::operationsJournalEntries},
      {"OperationsJournalCurrency", "Журнал операций: в условных единицах", Kind::List,
       drives::operationsJournalCurrency, false, {}, drives::operationsJournalEntries},
      {"TurnoverSheetPrint", "Оборотная ведомость: печать", Kind::Printout, drives::turnoverSheetPrint, true},
      {"PriceRegulation", "Оборотная ведомость: регуляция цен", Kind::View, drives::priceRegulation, true},
      {"AccountCorrection", "Корректировка счета", Kind::Posting, drives::accountCorrection, true},
      {"YearOpening", "Открытие года", Kind::Opening, drives::yearOpening, true},
      {"CounterpartCard", "Карточка клиента: запись", Kind::Posting, drives::counterpartCard, true},
      {"DiscountTables", "Скидки для клиентов", Kind::List, drives::discountTables, false, {}, drives::discountSteps},
      {"ClientSaldo", "Клиенты: изменение сальдо", Kind::Posting, drives::clientSaldo, true},
      {"SupplierSaldo", "Поставщики: изменение сальдо", Kind::Posting, drives::supplierSaldo, true},
      {"ClientJournal", "Клиенты: журнал счета клиента", Kind::List, drives::clientJournal, true},
      {"ClientJournalPrint", "Клиенты: печать журнала счета", Kind::Printout, drives::clientJournalPrint, true},
      {"ClientJournalYear", "Клиенты: журнал счета за период", Kind::List, drives::clientJournalYear, true},
      {"ClientSummary", "Клиенты: сводная таблица операций", Kind::List, drives::clientSummary, true},
      {"ClientSummaryPrint", "Клиенты: печать сводной таблицы", Kind::Printout, drives::clientSummaryPrint, true},
      {"SupplierJournal", "Поставщики: журнал счета поставщика", Kind::List, drives::supplierJournal, true},
      {"SupplierSummary", "Поставщики: сводная таблица операций", Kind::List, drives::supplierSummary, true},
      {"MarketingSorts", "Маркетинг: сортировка", Kind::List, drives::marketingSorts, false, {}, drives::statistics},
      {"SalesAnalysisViews", "Анализ продаж: все виды за месяц и за год", Kind::List, drives::salesAnalysisViews},
      {"StockWorkbook", "Склад: остатки в электронную таблицу", Kind::Printout, drives::stockWorkbook},
      {"GoodsReportExpanded", "Отчет по товарам: развернутый отчет", Kind::Printout, drives::goodsReportExpanded},
      {"GoodsReportCollapsed", "Отчет по товарам: свернутый отчет", Kind::Printout, drives::goodsReportCollapsed},
  };
  return all;
}

}  // namespace damage_test

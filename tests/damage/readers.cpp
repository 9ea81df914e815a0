// The readers of the table, in one place: each by what the user knows it as and how the
// user drives it. What it reads is found from its sound run (table.h): a reader added
// here joins every damage of every file it reads.
//
// Left out, with the reason:
//   - the printing of a document on paper (the preview's "Печать"): it needs a printer;
//     the printed text is read in the preview, where the table reads it;
//   - the exports to the office companions (contract, invoice "во внешнем редакторе"):
//     they hand a file to another program, which the tests stand in for (the price list's
//     workbook is read from the file it hands over);
//   - the printed invoices ("Счет-фактура" from the note journal and the dispatch
//     window): they print the firms' tax numbers, ten digits, which the table takes for
//     false figures; the note and its sums are read in the other printouts of the note;
//   - the certificate list of a note: it prints no figure;
//   - the payment orders: a program of its own with its own folder, not the day's;
//   - not driven yet: the money windows' other postings (returns of sums, services,
//     expenses, cash to bank), the goods catalogue and goods chooser, the supplier
//     order's receipt and dispatch of a whole order by invoice, the certificates and the
//     price tags (also those of the note and act journals' "Ценники").
#include "tests/damage/drives.h"
#include "tests/damage/drives_acts.h"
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
      // ---- the act journal, the sales archive and the note journal's print forms ----
      {"ActJournal", "Журнал актов переоценки", Kind::List, drives::actJournal, false, {}, drives::acts},
      {"ActView", "Журнал актов: состав акта переоценки", Kind::View, drives::actView, false, {}, drives::acts},
      {"ActSearch", "Журнал актов: поиск товаров", Kind::List, drives::actSearch, false, {}, drives::acts},
      {"ActPrint", "Журнал актов: печать акта переоценки", Kind::Printout, drives::actPrint, false, {}, drives::acts},
      {"TransferActs", "Журнал актов перемещения: состав акта", Kind::View, drives::transferActJournal, false, {},
       drives::acts},
      {"TransferActPrint", "Журнал актов: печать акта перемещения", Kind::Printout, drives::transferActPrint, false,
       {}, drives::acts},
      {"SalesArchive", "Архив продаж", Kind::List, drives::salesArchive, false, {}, drives::archive},
      {"SalesArchivePrint", "Архив продаж: печать", Kind::Printout, drives::salesArchivePrint, false, {},
       drives::archive},
      {"JournalMarkupNote", "Журнал накладных: накладная с наценкой", Kind::Printout, drives::journalMarkupNote},
      {"JournalGoodsSearch", "Журнал накладных: поиск товаров", Kind::List, drives::journalGoodsSearch},
      {"JournalGoodsSums", "Журнал накладных: поиск товаров с суммированием", Kind::List, drives::journalGoodsSums},
      {"JournalGoodsSearchPrint", "Журнал накладных: печать найденных товаров", Kind::Printout,
       drives::journalGoodsSearchPrint},
      {"JournalWriteOffAct", "Журнал накладных: акт списания", Kind::Printout, drives::journalWriteOffAct, false, {},
       drives::writeOffNote},
      {"JournalReturnNote", "Журнал накладных: накладная на возврат поставщику", Kind::Printout,
       drives::journalReturnNote, false, {}, drives::supplierReturnNote},
      {"ReceiptClientNote", "Журнал приходных накладных: накладная для клиента", Kind::Printout,
       drives::receiptClientNote},
      {"ReturnReceiptNote", "Журнал приходных накладных: возврат от клиента", Kind::View, drives::returnReceiptNote,
       false, {}, drives::clientReturnNote},
      {"DispatchPrint", "Отпуск товаров: печать накладной", Kind::Posting, drives::dispatchPrint},
      // A discount's act: its sums are below zero.
      {"DispatchDiscountAct", "Журнал актов: акт скидки при отпуске", Kind::Printout, drives::discountAct, true, {},
       drives::discountedDispatch},
      // The return's act, act 2, and its line.
      {"ReturnDiscountAct", "Журнал актов: акт переоценки при возврате", Kind::Printout, drives::discountAct, true,
       {{"012024/Ocen2.Sha", 2}, {"012024/Ocen3.Sod", 2}}, drives::discountedReturn},
  };
  return all;
}

}  // namespace damage_test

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
//   - the supplier order printed "Без кол-ва упаковок" and the supplier's statistics
//     printed: the same reads and the same code as the printout "С кол-вом упаковок" and
//     the client's statistics printout, which are rows (the pack size aside, which only
//     the printout with packs reckons with);
//   - the certificate list of a note: it prints no figure;
//   - the payment-order program's filled document (its "Печать"): it takes the boxes of
//     the order as the window shows them, which its view reads, and hands a document to
//     the office suite; its payers, payees and banks hold no figure; storing and removing
//     an order write only the program folder, which the table does not compare;
//   - the certificates' card and the printout of the expired ones: their files hold no
//     figure (the goods of a certificate and its chooser, which read the catalogue, are a
//     row); the goods card the chooser opens is the goods catalogue's;
//   - the price-tag list window's "в редактор Word": it hands over what the companion rows
//     hand over, composed the same way from the list the window shows (JournalTags);
//   - the bank's cash-deposit voucher of the transfer window: it hands the amount typed to
//     an office companion and reads no record;
//   - the hub's deletion of a settlement-date row: it frees the row the user chose, a
//     damaged one too (the list names it and keeps it for that), so it writes over the
//     damaged record by design;
//   - the requisites window and the warehouse names: their files hold no figure the
//     table damages (the requisites' percents and modes are whole numbers);
//   - the backup of the database folder: it copies the files as they are and reckons
//     with no figure;
//   - the deletion of a goods item from its card (the receipt offers it for an item with
//     no batch): the day holds no such item; the chooser's and the short card's new item
//     and the catalogue's searches read no stored figure.
#include "tests/damage/drives.h"
#include "tests/damage/drives_acts.h"
#include "tests/damage/drives_discount.h"
#include "tests/damage/drives_goods.h"
#include "tests/damage/drives_money.h"
#include "tests/damage/drives_orders.h"
#include "tests/damage/drives_reports.h"
#include "tests/damage/drives_tags.h"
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
      {"StockCurrency", "Склад: остатки в у.е.", Kind::List, drives::stockCurrency},
      {"StockMarkup", "Склад: отбор по наценке", Kind::List, drives::stockMarkup},
      {"StockShelfLife", "Склад: отбор по сроку", Kind::List, drives::stockShelfLife},
      {"StockPrint", "Склад: печать остатков", Kind::Printout, drives::stockPrint},
      {"Journal", "Журнал накладных", Kind::List, drives::journal},
      {"JournalView", "Журнал накладных: состав накладной", Kind::View, drives::journalView},
      {"JournalPrint", "Журнал накладных: печать накладной", Kind::Printout, drives::journalPrint},
      {"JournalInvoice", "Журнал накладных: счет-фактура", Kind::Printout, drives::journalInvoice},
      {"JournalClientNote", "Журнал накладных: накладная для клиента", Kind::Printout, drives::journalClientNote},
      // Note 2, the cash sale, and its line.
      {"JournalSalesReceipt", "Журнал накладных: товарный чек", Kind::Printout, drives::journalSalesReceipt, false,
       {{"012024/Rasx3.Sha", 2}, {"012024/Rasx5.Sod", 3}}},
      {"ReceiptJournal", "Журнал приходных накладных", Kind::List, drives::receiptJournal},
      {"ReceiptJournalView", "Журнал приходных накладных: состав накладной", Kind::View, drives::receiptJournalView},
      {"ReceiptJournalPrint", "Журнал приходных накладных: печать накладной", Kind::Printout,
       drives::receiptJournalPrint},
      {"SalesBook", "Книга продаж", Kind::Book, drives::salesBook},
      {"CashReport", "Кассовый отчет", Kind::List, drives::cashReport},
      {"GoodsReport", "Отчет по товарам", Kind::List, drives::goodsReport},
      {"GoodsReportNote", "Отчет по товарам: состав накладной", Kind::View, drives::goodsReportNote},
      {"GoodsReportReceipts", "Отчет по товарам: приход", Kind::List, drives::goodsReportReceipts},
      {"SalesAnalysis", "Анализ продаж", Kind::List, drives::salesAnalysis},
      {"MoneyMonth", "Движение денег за месяц", Kind::List, drives::moneyMonth},
      {"ClientAccounts", "Клиенты: операции с клиентами", Kind::List, drives::clientAccounts, true},
      {"TurnoverSheet", "Оборотная ведомость", Kind::List, drives::turnoverSheet, true},
      // The rate set on 10 January, which the sheet of the 9th is reckoned at.
      {"TurnoverSheetCurrency", "Оборотная ведомость в у.е.", Kind::List, drives::turnoverSheetCurrency, true,
       {{"Curs.dat", 2}}},
      {"BankReport", "Отчет по банку", Kind::List, drives::bankReport},
      {"PurchaseBook", "Книга покупок", Kind::Book, drives::purchaseBook},
      {"SupplierAccounts", "Поставщики: операции с поставщиками", Kind::List, drives::supplierAccounts, true},
      {"YearlyBalance", "Баланс за год", Kind::List, drives::yearlyBalance, true},
      {"Marketing", "Маркетинг", Kind::List, drives::marketing},
      {"Deficit", "Дефицит товаров", Kind::Printout, drives::deficit},
      // ---- the program's start and end ----
      {"MonthOpening", "Открытие месяца", Kind::Opening, drives::monthOpening, true},
      // ---- the rate of the conventional unit ----
      {"StartRate", "Текущий курс при запуске", Kind::View, drives::startRate},
      {"RateWindow", "Курс валюты в у.е.", Kind::List, drives::rateWindow},
      // A damaged rate is listed by its date and removed as any row.
      {"RateRemoval", "Курс валюты в у.е.: удаление строки", Kind::Posting, drives::rateRemoval, false, {}, {}, true,
       {"Curs.dat"}},
      {"JournalAtStart", "Резервы журнала при запуске", Kind::Posting, drives::journalAtStart, false, {},
       drives::journalOfReservation},
      {"JournalAtEnd", "Резервы журнала при выходе", Kind::Posting, drives::journalAtEnd, false, {},
       drives::journalOfReservation},
      // ---- the unfinished notes ----
      // A damaged note is deleted, its damaged records named and nothing taken from them.
      {"HubDeleteStoredDispatch", "Операции: удаление отложенной накладной", Kind::Posting,
       drives::hubDeleteStoredDispatch, false, {}, drives::storedDispatchNote, true},
      {"HubDeleteStoredReceipt", "Операции: удаление незакрытой приходной накладной", Kind::Posting,
       drives::hubDeleteStoredReceipt, false, {}, drives::storedReceiptNote, true},
      {"StoredDispatch", "Отпуск по отложенной накладной", Kind::Posting, drives::storedDispatch, false, {},
       drives::storedDispatchNote},
      {"StoredReceipt", "Прием по незакрытой накладной", Kind::Posting, drives::storedReceipt, false, {},
       drives::storedReceiptNote},
      // ---- the stock window ----
      {"BatchCard", "Склад: карточка партии", Kind::View, drives::batchCard},
      {"BatchCardSave", "Склад: запись карточки партии", Kind::Posting, drives::batchCardSave, false, {}, {}, true},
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
      // ---- the price tags ----
      {"CatalogueTags", "Справочник товаров: ценники на принтер", Kind::Printout, drives::catalogueTags, false, {},
       drives::tagSettings},
      {"CatalogueTagsCompanion", "Справочник товаров: ценники в редактор", Kind::Printout,
       drives::catalogueTagsCompanion, false, {}, drives::tagSettings},
      {"StockTags", "Склад: ценники на принтер", Kind::Printout, drives::stockTags, false, {}, drives::tagSettings},
      {"StockTagsCompanion", "Склад: ценники в редактор", Kind::Printout, drives::stockTagsCompanion, false, {},
       drives::tagSettings},
      {"StockTagSettings", "Склад: настройка ценников, образец", Kind::View, drives::stockTagSettings, false, {},
       drives::tagSettings},
      {"StockTagNonStandard", "Склад: нестандартный ценник партии", Kind::Printout, drives::stockTagNonStandard,
       false, {}, drives::tagSettings},
      {"JournalTags", "Журнал накладных: печать ценников", Kind::Printout, drives::journalTags, false, {},
       drives::tagSettings},
      // ---- the certificates ----
      {"CertificateGoods", "Сертификаты: товары сертификата и их выбор", Kind::List, drives::certificateGoods, false,
       {}, drives::certificates},
      // ---- the payment-order program ----
      {"PayOrderRegister", "Платежные поручения: реестр", Kind::List, drives::payOrderRegister, false, {},
       drives::payOrders},
      {"PayOrderView", "Платежные поручения: поручение из реестра", Kind::View, drives::payOrderView, false, {},
       drives::payOrders},
      // ---- the money windows' postings and the printouts of money and of the hub ----
      {"SupplierRefund", "Возврат денег от поставщика", Kind::Posting, drives::supplierRefund},
      {"ClientRefund", "Возврат денег клиенту", Kind::Posting, drives::clientRefund},
      {"TakingsByDate", "Прием выручки по дате к расчету", Kind::Posting, drives::takingsByDate, false, {},
       drives::settlementRows},
      {"SupplierPaymentByDate", "Расчет с поставщиком по дате к расчету", Kind::Posting,
       drives::supplierPaymentByDate, false, {}, drives::settlementRows},
      {"OtherIncome", "Прочие доходы", Kind::Posting, drives::otherIncome, false, {}, drives::moneyArticles},
      {"Expenses", "Издержки обращения", Kind::Posting, drives::expenses, false, {}, drives::moneyArticles},
      {"OtherExpenses", "Прочие расходы", Kind::Posting, drives::otherExpenses, false, {}, drives::moneyArticles},
      {"CashToBank", "Перемещение из кассы на р/счет", Kind::Posting, drives::cashToBank},
      {"BankToCash", "Перемещение с р/счета в кассу", Kind::Posting, drives::bankToCash},
      {"HubOrderRefund", "Операции: возврат оплаты заказа", Kind::Posting, drives::hubOrderRefund},
      {"HubSettlementDates", "Операции: списки по дате к расчету", Kind::List, drives::hubSettlementDates, false, {},
       drives::settlementRows},
      {"HubSupplierOrders", "Операции: заказы поставщикам к приему", Kind::List, drives::hubSupplierOrders, false, {},
       drives::supplierOrder},
      {"HubListPrint", "Операции: печать списка", Kind::Printout, drives::hubListPrint, false, {},
       drives::settlementRows},
      {"HubStoredDispatchView", "Операции: просмотр отложенной накладной", Kind::Printout,
       drives::hubStoredDispatchView, false, {}, drives::storedDispatchNote},
      {"HubStoredReceiptView", "Операции: просмотр незакрытой приходной накладной", Kind::Printout,
       drives::hubStoredReceiptView, false, {}, drives::storedReceiptNote},
      {"CashReceiptOrder", "Кассовый отчет: приходный кассовый ордер", Kind::Printout, drives::cashReceiptOrder},
      {"CashPaymentOrder", "Кассовый отчет: расходный кассовый ордер", Kind::Printout, drives::cashPaymentOrder},
      // ---- the goods catalogue, its cards and chooser, the forming screen's goods tools ----
      {"GoodsCatalogue", "Справочник товаров", Kind::List, drives::goodsCatalogue},
      {"GoodsGroupRename", "Справочник товаров: наименование группы", Kind::Posting, drives::goodsGroupRename},
      {"GoodsCategoryEdit", "Справочник товаров: редактирование категории", Kind::Posting, drives::goodsCategoryEdit},
      {"GoodsCard", "Справочник товаров: карточка товара", Kind::View, drives::goodsCard},
      {"GoodsCardSave", "Справочник товаров: запись карточки товара", Kind::Posting, drives::goodsCardSave, false, {},
       {}, true},
      // Goods 1, an ingredient of goods 3, whose cost it reckons.
      {"GoodsComposition", "Карточка товара: состав продукции", Kind::View, drives::goodsComposition, false,
       {{"Towar6.24", 1}}, drives::composition},
      // Goods 1 in the list (the card of goods 3 read its own record first).
      {"GoodsChooser", "Выбор товаров", Kind::List, drives::goodsChooser, false, {{"Towar6.24", 1}},
       drives::composition},
      // Goods 1, edited on the short card.
      {"ShortGoodsCard", "Выбор товаров: запись карточки товара", Kind::Posting, drives::shortGoodsCard, false,
       {{"Towar6.24", 1}}, drives::composition, true},
      {"GoodsSuppliers", "Поставщики товара", Kind::List, drives::goodsSuppliers, false, {}, drives::statistics},
      {"FormingGoodsCard", "Заказы: карточка товара при формировании", Kind::Posting, drives::formingGoodsCard, false,
       {}, {}, true},
      {"FormingStatisticsList", "Заказы: товары из статистики", Kind::List, drives::formingStatisticsList, false, {},
       drives::statistics},
      {"SupplierFormingStatisticsList", "Заказы поставщику: товары из статистики", Kind::List,
       drives::supplierFormingStatisticsList, false, {}, drives::statistics},
      {"FormingWarehouse", "Заказы: остатки склада при формировании", Kind::List, drives::formingWarehouse},
      {"GoodsCatalogueSort", "Справочник товаров: сортировка по цене", Kind::List, drives::goodsCatalogueSort},
      // Goods 2, the ingredient added, whose price the cost then reckons with.
      {"IngredientAdd", "Карточка товара: добавление ингредиента", Kind::Posting, drives::ingredientAdd, false,
       {{"Towar6.24", 2}}, drives::compositionOfOne},
      // Goods 1, the ingredient whose quantity is changed.
      {"IngredientQuantity", "Карточка товара: количество ингредиента", Kind::Posting, drives::ingredientQuantity,
       false, {{"Towar6.24", 1}}, drives::composition},
      {"FormingCategoryEdit", "Заказы: редактирование категории", Kind::Posting, drives::formingCategoryEdit},
      {"FormingGroupRename", "Заказы: наименование группы", Kind::Posting, drives::formingGroupRename},
      // Order 6 and its line of goods 2, whose litres are counted.
      {"FormingLitres", "Заказы: подсчет объема в литрах", Kind::List, drives::formingLitres, false,
       {{"ZakazKli.Sha", 3}, {"ZakKli3.Sod", 3}}, drives::litreGoods},
      {"ReceiptGoodsSuppliers", "Прием товаров: поставщики товара", Kind::List, drives::receiptGoodsSuppliers, false,
       {}, drives::statistics},
      // ---- the orders: received, changed, sent, deleted and printed ----
      {"ReceiptByOrder", "Прием по заказу", Kind::Posting, drives::receiptByOrder, false, {}, drives::supplierOrders},
      {"HubSupplierOrderText", "Прием по заказу: просмотр заказа поставщику", Kind::Printout,
       drives::hubSupplierOrderText, false, {}, drives::supplierOrders},
      {"HubClientOrderText", "Отпуск по заказам: просмотр заказа клиента", Kind::Printout, drives::hubClientOrderText},
      {"HubOrderDispatchAct", "Отпуск товаров по заказу: переоценка и статистика", Kind::Posting,
       drives::hubOrderDispatch, false, {}, drives::orderAboveStock},
      // The preliminary order 8 and its line of goods 2, which these change.
      {"SupplierOrderSave", "Заказы: запись заказа поставщику", Kind::Posting, drives::supplierOrderSave, false,
       {{"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::supplierOrders},
      {"SupplierOrderSend", "Заказы: отправка заказа поставщику", Kind::Posting, drives::supplierOrderSend, false,
       {{"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::supplierOrders},
      {"SupplierOrderQuantity", "Заказы: изменение количества в заказе", Kind::Posting, drives::supplierOrderQuantity,
       false, {{"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::supplierOrders},
      {"SupplierOrderPrice", "Заказы: изменение цены в заказе", Kind::Posting, drives::supplierOrderPrice, false,
       {{"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::supplierOrders},
      {"SupplierOrderLineDelete", "Заказы: удаление товара из заказа", Kind::Posting, drives::supplierOrderLineDelete,
       false, {{"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::supplierOrders},
      {"SupplierOrderDelete", "Заказы: удаление отправленного заказа поставщику", Kind::Posting,
       drives::supplierOrderDelete, false, {}, drives::supplierOrders, true},
      {"SupplierOrderPrint", "Заказы: печать заказа поставщику", Kind::Printout, drives::supplierOrderPrint, false, {},
       drives::supplierOrders},
      // Order 6 and its line, which these delete and print; the deletion takes the line's
      // quantity out of order 8, the preliminary order of its supplier.
      {"ClientOrderDelete", "Заказы: удаление заказа клиента", Kind::Posting, drives::clientOrderDelete, false,
       {{"ZakazKli.Sha", 3}, {"ZakKli3.Sod", 3}, {"ZakazPos.Sha", 3}, {"ZakPos3.Sod", 3}}, drives::routedOrder, true},
      {"OrdersInvoice", "Счет", Kind::Printout, drives::ordersInvoice, false, {{"ZakazKli.Sha", 3}, {"ZakKli3.Sod", 3}}},
      {"StatisticsPrint", "Заказы: печать статистики", Kind::Printout, drives::statisticsPrint, false, {},
       drives::statistics},
      {"StatisticsRowDelete", "Заказы: удаление строки статистики", Kind::Posting, drives::statisticsRowDelete, false,
       {}, drives::statisticsOffOrder},
      {"OrdersAct", "Акт выполненных работ по заказу", Kind::Printout, drives::ordersAct},
      {"JournalAct", "Журнал накладных: акт выполненных работ", Kind::Printout, drives::journalAct},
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
      // The correction puts a damaged cell of the month row right, one cell at a time.
      {"AccountCorrection", "Корректировка счета", Kind::Posting, drives::accountCorrection, true, {}, {}, true},
      {"YearOpening", "Открытие года", Kind::Opening, drives::yearOpening, true},
      {"CounterpartCard", "Карточка клиента: запись", Kind::Posting, drives::counterpartCard, true},
      {"DiscountTables", "Скидки для клиентов", Kind::List, drives::discountTables, false, {}, drives::discountSteps},
      // A card damaged only in its saldo is put right by the saldo typed anew.
      {"ClientSaldo", "Клиенты: изменение сальдо", Kind::Posting, drives::clientSaldo, true, {}, {}, true,
       {"Klient2.24"}},
      {"SupplierSaldo", "Поставщики: изменение сальдо", Kind::Posting, drives::supplierSaldo, true, {}, {}, true,
       {"Post2.24"}},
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
      {"DispatchPrint", "Отпуск товаров: печать накладной и счета-фактуры", Kind::Posting, drives::dispatchPrint},
      // A discount's act: its sums are below zero.
      {"DispatchDiscountAct", "Журнал актов: акт скидки при отпуске", Kind::Printout, drives::discountAct, true, {},
       drives::discountedDispatch},
      // The return's act, act 2, and its line.
      {"ReturnDiscountAct", "Журнал актов: акт переоценки при возврате", Kind::Printout, drives::discountAct, true,
       {{"012024/Ocen2.Sha", 2}, {"012024/Ocen3.Sod", 2}}, drives::discountedReturn},
      // ---- the cumulative discount offered, on a computer's date in the month after the day's ----
      {"DispatchCumulativeDiscount", "Отпуск товаров: накопительная скидка клиента", Kind::List,
       drives::dispatchDiscount, false, {}, drives::discountMonth},
      {"FormingCumulativeDiscount", "Заказы: накопительная скидка клиента", Kind::List, drives::formingDiscount,
       false, {}, drives::discountMonth},
  };
  return all;
}

}  // namespace damage_test

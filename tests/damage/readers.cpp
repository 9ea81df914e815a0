// The readers of the table, in one place: each by what the user knows it as, the files it
// reads with the record of each it takes (the one the table damages) and how the user
// drives it. A reader added here joins every damage of the files it names.
//
// Left out, with the reason:
//   - the printing of a document on paper (the preview's "Печать"): it needs a printer;
//     the printed text is read in the preview, where the table reads it;
//   - the exports to the office companions (contract, invoice, price list "во внешнем
//     редакторе"): they hand a file to another program, which the tests stand in for.
#include "tests/damage/drives.h"
#include "tests/damage/files.h"
#include "tests/damage/table.h"

namespace damage_test {

const std::vector<Reader>& readers() {
  using namespace files;
  const auto order5 = [] { return Read{&zakazKli(), 1, "заказ № 5"}; };
  const auto order5Line = [] { return Read{&zakKliSod(), 0, "строка заказа № 5"}; };
  const auto batch1 = [] { return Read{&sklad(), 0, "партия 1"}; };
  const auto note1 = [] { return Read{&rasxSha(), 0, "расходная накладная № 1"}; };
  const auto note1Line = [] { return Read{&rasxSod(), 0, "строка накладной № 1"}; };
  const auto prepayment = [] { return Read{&ordDat(), 0, "кассовый ордер № 1", false}; };
  const auto prepaymentVat = [] { return Read{&ordNds(), 0, "НДС кассового ордера № 1", false}; };
  const auto monthRow = [] { return Read{&dwig(), 0, "обороты месяца", false}; };
  static const std::vector<Reader> all = {
      // ---- the operations hub ----
      {"HubOrders", "Операции: заказы клиентов", Kind::List, {order5()}, drives::hubOrders},
      {"HubOrderPayment", "Операции: оплата заказа", Kind::Posting,
       {order5(), order5Line(), prepayment(), prepaymentVat(), monthRow()}, drives::hubPayment},
      {"HubOrderDispatch", "Отпуск товаров по заказу", Kind::Posting, {order5(), order5Line(), batch1(), monthRow()},
       drives::hubOrderDispatch},
      // ---- the orders window ----
      {"OrdersDoplata", "Ордер на доплату", Kind::Printout, {order5(), order5Line(), prepayment(), prepaymentVat()},
       drives::ordersDoplata},
      {"OrdersContract", "Договор", Kind::Printout, {order5(), order5Line()}, drives::ordersContract},
      {"OrdersStore", "Заказы: запись заказа клиента", Kind::Posting,
       {Read{&zakazKli(), 2, "заказ № 6"}, Read{&zakKliSod(), 2, "строка заказа № 6"}}, drives::ordersStore},
      // ---- the operation windows ----
      {"Dispatch", "Отпуск товаров", Kind::Posting, {batch1(), monthRow()}, drives::dispatch},
      // The return puts the goods into new batches (free records or appended ones): it
      // takes no batch of the stock.
      {"ClientReturn", "Возврат от клиента", Kind::Posting, {note1(), note1Line(), monthRow()},
       drives::clientReturn},
      {"Transfer", "Перемещение", Kind::Posting, {batch1()}, drives::transfer},
      {"Revaluation", "Переоценка", Kind::Posting, {batch1(), monthRow()}, drives::revaluation},
      {"WriteOff", "Списание", Kind::Posting, {batch1(), monthRow()}, drives::writeOff},
      {"SupplierReturn", "Возврат поставщику", Kind::Posting, {batch1(), monthRow()}, drives::supplierReturn},
      // ---- the control and analysis hub ----
      {"Stock", "Склад: остатки", Kind::List, {batch1()}, drives::stock},
      {"StockPrint", "Склад: печать остатков", Kind::Printout, {batch1()}, drives::stockPrint},
      {"Journal", "Журнал накладных", Kind::List, {note1()}, drives::journal},
      {"JournalView", "Журнал накладных: состав накладной", Kind::View, {note1(), note1Line()}, drives::journalView},
      {"JournalPrint", "Журнал накладных: печать накладной", Kind::Printout, {note1(), note1Line()},
       drives::journalPrint},
      {"JournalClientNote", "Журнал накладных: накладная для клиента", Kind::Printout, {note1(), note1Line()},
       drives::journalClientNote},
      {"JournalSalesReceipt", "Журнал накладных: товарный чек", Kind::Printout,
       {Read{&rasxSha(), 1, "расходная накладная № 2"}, Read{&rasxSod(), 2, "строка накладной № 2"}},
       drives::journalSalesReceipt},
      {"ReceiptJournal", "Журнал приходных накладных", Kind::List, {Read{&prixSha(), 0, "приходная накладная № 1"}},
       drives::receiptJournal},
      {"SalesBook", "Книга продаж", Kind::Book, {note1(), note1Line()}, drives::salesBook},
      {"CashReport", "Кассовый отчет", Kind::List, {prepayment(), monthRow()}, drives::cashReport},
      {"GoodsReport", "Отчет по товарам", Kind::List, {note1()}, drives::goodsReport},
      {"GoodsReportNote", "Отчет по товарам: состав накладной", Kind::View, {note1Line()}, drives::goodsReportNote},
      {"SalesAnalysis", "Анализ продаж", Kind::List, {note1(), note1Line()}, drives::salesAnalysis},
      {"MoneyMonth", "Движение денег за месяц", Kind::List, {prepayment()}, drives::moneyMonth},
      {"ClientAccounts", "Клиенты: операции с клиентами", Kind::List, {Read{&kliKrt(), 0, "запись № 1"}},
       drives::clientAccounts, true},
      {"TurnoverSheet", "Оборотная ведомость", Kind::List, {monthRow()}, drives::turnoverSheet, true},
  };
  return all;
}

}  // namespace damage_test

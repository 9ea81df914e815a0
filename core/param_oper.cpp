/*
 * Clears and hands over the answers that operation dialogs leave for the operation windows, and
 * turns operation codes into journal texts. An emptied date or a zero warehouse is itself the sign
 * of a cancelled dialog, read by receiptConfirmed() and dispatchConfirmed(). The transit client
 * and the supplier order are taken by reading and resetting in one step.
 */
#include "core/param_oper.h"

#include "core/records/hub05.h"

namespace core {

void ParamOper::cancelReceipt() {
  frmDatDok.clear();
  lineNDok.clear();
  lineScetOpl = 0;
  lineRascet = false;
  lineDatOpl.clear();
  linePrimecOpl.clear();
  lineDatRascPost.clear();
  lineTransit = 0;
  linePereoc = false;
  lineNSkl = 0;
  // The supplier order goes too, although the hub set it and not the dialog, so takeZakPost()
  // returns 0 after a cancel.
  lineZakPost = 0;
}

// lineNalOtp keeps its last value.
void ParamOper::cancelDispatch() {
  frmNSklOtp = 0;
  lineDatRascKli.clear();
}

// Resets just the two fields the confirmation checks look at; the other answers stay until a
// dialog overwrites or cancels them.
void ParamOper::clearDialogAnswers() {
  frmDatDok.clear();
  frmNSklOtp = 0;
}

// A second call returns 0, so one choice cannot serve two receipts.
std::int16_t ParamOper::takeTransit() {
  const std::int16_t v = lineTransit;
  lineTransit = 0;
  return v;
}

std::int16_t ParamOper::takeZakPost() {
  const std::int16_t v = lineZakPost;
  lineZakPost = 0;
  return v;
}

std::string_view KodOperText(std::int16_t kodOper) {
  using K = rec::KodOper;
  switch (kodOper) {
    case K::PriemPost:
    case K::PriemOtlozh: return "Прием товаров";
    case K::WozwKliJurn:
    case K::WozwKli: return "Возврат от покупателя";
    case K::Otpusk: return "Отпущен товар на реализацию";
    case K::OtpuskNal: return "Отпущен товар за наличные";
    case K::OtpuskBeznal: return "Отпущен товар по б/н";
    case K::WozwPost: return "Возврат товаров поставщику";
    case K::SaldoPost: return "Изменение сальдо поставщика";
    case K::SaldoKli: return "Изменение сальдо клиента";
    case K::Peremesh: return "Перемещение товаров";
    case K::Pereocen: return "Переоценка товаров";
    case K::Spisanie: return "Списание товаров";
    case K::WyrKli: return "Прием выручки от клиентов";
    case K::WozwSumPost: return "Возврат средств от поставщика";
    case K::OplZakaz: return "Оплата заказа";
    case K::PrixSr: return "Прочие доходы";
    case K::RascetPost: return "Расчет с поставщиком";
    case K::WozwSumKli: return "Возврат средств клиенту";
    case K::Izderzhki: return "Расходы на издержки обращения";
    case K::RasxSr: return "Прочие расходы";
    case K::WozwOplZakaz: return "Возврат оплаты заказа";
    case K::KassaBank:
    case K::BankKassa: return "Перемещение средств";
    case K::KorrSchet: return "Корректировка счета";
    default: return {};
  }
}

}  // namespace core

// The start button cmdOper "Начать операцию": checks what the chosen operation needs,
// asks for a warehouse where it takes one, leaves the parameters in the hub, shows the
// operation's dialog and window (registered in core/oper_windows.h) one after the
// other and reloads the list when they are closed.
#include <cmath>
#include <string>

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/oper_windows.h"
#include "core/order_files.h"
#include "core/period.h"
#include "core/records/hub05.h"
#include "operations/hub_rows.h"
#include "operations/xoz_oper.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace operations {
namespace {

const char* const kNetKli = "Нет клиентов!";
const char* const kNetPost = "Нет поставщиков!";
const char* const kNetSklada =
    "Склада с таким номером нет! Ввод новых складов через главное меню 'Справочники и настройки'";

void soobsc(const char* text) { ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Warning, "Сообщение"); }

}  // namespace

void XozOper::ustOper() { cmdOper.setEnabled(operAllowed_ && core::operationAvailable(core::g().TekOper)); }

core::OperHubView XozOper::chosen() {
  core::OperHubView v(Param);
  const int i = cboPost.listIndex();
  if (i >= 0) {
    v.rowChosen = true;
    v.rowText = cboPost.list(i);
    v.rowData = cboPost.itemData(i);
  }
  const double skl = base::val(labSkl.caption());
  v.sklad = std::fabs(skl) < 32768 ? static_cast<std::int16_t>(skl) : std::int16_t{0};
  const int f = cboOtborPostTow.listIndex();
  if (f >= 0) v.supplierFilter = cboOtborPostTow.itemData(f);
  v.prixCash = optWidRascPrix[0].value();
  v.rasxCash = optWidRascRasx[0].value();
  v.datRasc = chkDatRasc.checked();
  return v;
}

bool XozOper::openWindow(std::string_view name) {
  const core::OperWindow* w = core::findOperWindow(name);
  if (!w) {
    ui::app().beep();
    return false;
  }
  // The hub's choices as they are when the window opens.
  core::OperHubView v = chosen();
  (*w)(v);
  ui::app().doEvents();
  return true;
}

// An operation for a counterpart needs one chosen in the list shown: the table of
// cards may hold only deleted ones, and a row chosen for an earlier operation is not
// the user's choice for this one.
bool XozOper::needRow(bool clients) {
  const bool any = (clients ? KolKli : KolPost) >= 1 && cboPost.listCount() > 0 && cboPost.listIndex() >= 0;
  if (!any) soobsc(clients ? kNetKli : kNetPost);
  return any;
}

// Asks for a warehouse number; false when the user cancelled, gave no number or one
// below 1, or one beyond the warehouses (told with the message of the transfer).
bool XozOper::askSklad(const std::string& title, const std::string& prompt, std::int16_t& nom) {
  const std::string reply = base::trim(core::WwodText(title, prompt, "", 1, 3));
  if (reply.empty() || reply == "..") return false;
  const double n = base::val(reply);
  if (n < 1) return false;
  if (n > core::g().KolSklad) {
    ui::msgBox(kNetSklada, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    return false;
  }
  nom = static_cast<std::int16_t>(n);
  return true;
}

void XozOper::cmdOper_Click() {
  // A click that reaches the button while an operation's window is open starts nothing.
  if (starting_) return;
  starting_ = true;
  ui::Application& a = ui::app();
  try {
    core::forms::checkWorkDate();
    a.setMousePointer(ui::Pointer::Hourglass);
    startOper();
  } catch (const base::VbError& e) {
    // The operation's window or a step of it failed: the hub says why.
    a.beep();
    a.setMousePointer(ui::Pointer::Default);
    ui::msgBox("Операция прервана ошибкой.\r" + core::reasonOf(e), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
  } catch (...) {
    starting_ = false;
    throw;
  }
  a.doEvents();
  a.setMousePointer(ui::Pointer::Default);
  starting_ = false;
  ustOper();
}

void XozOper::startOper() {
  core::Globals& g = core::g();
  ui::Application& a = ui::app();
  const std::int16_t op = g.TekOper;
  const auto normal = [&] { a.setMousePointer(ui::Pointer::Default); };
  const auto hourglass = [&] { a.setMousePointer(ui::Pointer::Hourglass); };
  const auto reloadKli = [&] {
    core::forms::trySilently([&] { cboPost.clear(); });
    ZagrKli();
  };
  const auto reloadPost = [&] {
    core::forms::trySilently([&] { cboPost.clear(); });
    ZagrPost();
  };
  // The settlement-due row chosen in a date list, handed to the money windows.
  const auto rascRow = [&] {
    Param.rascNom = 0;
    Param.rascSum = rec::Cy{};
    Param.rascRead.clear();
    if (!chkDatRasc.checked() || cboPost.listIndex() < 0) return;
    const std::int32_t k = cboPost.itemData(cboPost.listIndex());
    if (k < 1 || k > static_cast<std::int32_t>(SpisRasc.size())) return;
    Param.rascNom = static_cast<std::int16_t>(k);
    Param.rascSum = SpisRasc[static_cast<std::size_t>(k - 1)].Sum;
    const auto& raw = SpisRasc[static_cast<std::size_t>(k - 1)].raw;
    Param.rascRead.assign(raw.begin(), raw.end());
  };
  // Codes 30, 40 and 41: a counterpart, and a chosen row while the dates are listed.
  const auto moneyRow = [&](bool clients) {
    if ((clients ? KolKli : KolPost) < 1) {
      soobsc(clients ? kNetKli : kNetPost);
      return false;
    }
    if (chkDatRasc.checked()) {
      if (cboPost.listCount() == 0 || cboPost.listIndex() < 0) {
        a.beep();
        return false;
      }
      // A damaged row is named; nothing is settled by it.
      return rascTakeable(clients);
    }
    return needRow(clients);
  };

  switch (op) {
    case 0:
    case 1:
    case 4: {
      const auto reload = [&] {
        if (op == 4) {
          ZagrOtlNakl();
        } else if (op == 0) {
          reloadPost();
        } else {
          ZagrZakPos();
        }
      };
      if (cboPost.listCount() == 0 || cboPost.listIndex() < 0 || (op == 1 && NomZakaz < 1)) {
        a.beep();
        if (op == 0)
          soobsc(kNetPost);
        else
          reload();
        return;
      }
      // A damaged supplier order is named; nothing is received by it.
      if (op == 1 && !orderTakeable(core::zakazPosFile(), "Прием по заказу", "Прием товаров по нему невозможен."))
        return;
      // A dialog closed by its close box writes nothing: it must not pass the answers
      // of the previous operation.
      Param.clearDialogAnswers();
      openWindow("NastrPri");
      if (Param.receiptConfirmed()) {
        hourglass();
        if (op == 1) Param.lineZakPost = TekZakaz.Nom;
        openWindow("PriemTow");
        Param.lineZakPost = 0;
      }
      reload();
      return;
    }
    case 3:
      if (!needRow(true)) return;
      g.TekKli = static_cast<std::int16_t>(cboPost.itemData(cboPost.listIndex()));
      hourglass();
      openWindow("WozwKli");
      reloadKli();
      return;
    case 10:
      if (!needRow(true)) return;
      Param.clearDialogAnswers();
      openWindow("frmNastrOtp");
      if (!Param.dispatchConfirmed()) return;
      hourglass();
      openWindow("frmOtpuskTow");
      g.TekOper = rec::KodOper::Otpusk;
      reloadKli();
      return;
    case 15:
      if (cboPost.listCount() == 0 || cboPost.listIndex() < 0) return;
      openWindow("frmOtpuskTow");
      g.TekOper = rec::KodOper::OtpuskOtlozh;
      ZagrOtlNakl();
      return;
    case 13: {
      normal();
      if (!needRow(false)) return;
      const rec::Kontragent* k = kartPost(g.TekPost);
      std::int16_t skl = 0;
      if (!askSklad("Возврат товаров",
                    "Введите номер склада, с которого будет возвращаться товар поставщику " +
                        (k ? base::trim(k->NazKr) : std::string()),
                    skl))
        return;
      Param.cboOtborPostTowTag = skl;
      hourglass();
      openWindow("WozwPost");
      reloadPost();
      return;
    }
    case 20: {
      normal();
      if (g.KolSklad <= 1) {
        ui::msgBox("У Вас один склад! Сначала введите наименование нового склада через главное меню 'Справочники и "
                   "настройки' (глобус)",
                   ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
        return;
      }
      const std::string reply = base::trim(core::WwodText(
          "Перемещение товаров", "Введите номер склада, на который будет перемещаться товар со склада № " + labSkl.caption(),
          "", 1, 3));
      if (reply.empty() || reply == "..") return;
      const double n = base::val(reply);
      if (n < 1) return;
      if (n == base::val(labSkl.caption())) {
        a.beep();
        return;
      }
      if (n > g.KolSklad) {
        ui::msgBox(kNetSklada, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
        return;
      }
      Param.cboOtborPostTowTag = static_cast<std::int16_t>(n);
      hourglass();
      openWindow("Pereocen");
      return;
    }
    case 21:
    case 22:
      openWindow("Pereocen");
      return;
    case 23:
    case 24:
      openWindow("frmZakaz");
      return;
    case 30:
      if (!moneyRow(true)) return;
      rascRow();
      hourglass();
      openWindow("frmWyrPriem");
      reloadKli();
      return;
    case 31:
      if (!needRow(false)) return;
      rascRow();
      hourglass();
      openWindow("frmRascetPost");
      reloadPost();
      return;
    case 40:
    case 41: {
      const bool clients = op == 41;
      if (!moneyRow(clients)) return;
      rascRow();
      hourglass();
      openWindow("frmRascetPost");
      if (clients)
        reloadKli();
      else
        reloadPost();
      return;
    }
    case 32:
      normal();
      OplZakaz();
      ZagrZakKli();
      return;
    case 33:
      openWindow("frmPrixSr");
      return;
    case 42:
    case 43:
      openWindow("frmRasxSr");
      return;
    case 44: {
      WozwOplZakaz();
      const int idx = cboPost.listIndex();
      ZagrZakKli();
      core::forms::trySilently([&] {
        if (idx >= 0 && idx < cboPost.listCount()) cboPost.setListIndex(idx);
      });
      core::forms::tryFocus(cboPost);
      return;
    }
    case 50:
    case 51:
      openWindow("frmPeremesh");
      return;
    case 62: {
      normal();
      if (cboPost.listCount() == 0) {
        soobsc("Нет заказов! Формирование заказов - в прочих операциях.");
        return;
      }
      if (NomZakaz < 1) {
        a.beep();
        return;
      }
      // A damaged order is named; nothing is dispatched by it.
      if (!orderTakeable(core::zakazKliFile(), "Отпуск товаров по заказу", "Отпуск товаров по нему невозможен."))
        return;
      const std::string number = std::to_string(NomZakaz);
      if (!static_cast<bool>(g.TekUser.TRasx[1]) && TekZakaz.Opl < TekZakaz.Sum) {
        ui::msgBox("Заказ № " + number + " не оплачен полностью!" + "\r" +
                       "Проведите операцию 'Прием оплаты за заказ' в приходе денежных средств.",
                   ui::Buttons::Ok, ui::Icon::Error, "Отпуск товаров по заказу");
        return;
      }
      std::string deflt;
      for (int i = 1; i <= g.KolSklad && i < static_cast<int>(g.Sklady.size()); ++i)
        if (base::ucase(g.Sklady[static_cast<std::size_t>(i)].Naz).find("ЗАКАЗ") != std::string::npos)
          deflt = std::to_string(i);
      const std::string reply =
          base::trim(core::WwodText("Ввод номера склада",
                                    "Введите номер склада ('Заказы'), с которго будет отпускаться товар: ", deflt, 1, 0));
      if (reply == "..") return;
      const double n = base::val(reply);
      if (n < 1) return;
      if (n > g.KolSklad) {
        a.beep();
        ui::msgBox("Складов всего " + std::to_string(g.KolSklad), ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
        return;
      }
      Param.cmdPrintScetTag = NomZakaz;
      Param.cmdProsmScetTag = static_cast<std::int16_t>(n);
      // The order as the dispatch starts from it: its header and its lines of the client.
      // One that cannot be read is told by the dispatch, which reads it under its hold.
      Param.cmdPrintScetRead.clear();
      try {
        core::readOrderAsRead(Param.cmdPrintScetRead, core::OrderKind::Client, NomZakaz, TekZakaz.Kontr);
      } catch (const base::VbError&) {
        Param.cmdPrintScetRead.clear();
      }
      openWindow("NaklScet");
      ZagrZakKli();
      return;
    }
    default:
      return;
  }
}

}  // namespace operations

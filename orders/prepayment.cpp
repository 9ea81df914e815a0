/*
 * Works out half of an order's sum as a suggested reply and keeps asking until the user enters an
 * amount from zero up to that sum or cancels; the result goes back to the caller and nothing is
 * stored here.
 */
#include "orders/prepayment.h"

#include <cmath>
#include <optional>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {

using rec::Cy;

std::string defaultPrepayment(Cy sum) {
  const double whole = base::roundHalfEven(sum.toDouble(), 0);
  // 101.00 gives 50.5 and offers 50; 100.50 is first rounded to the even 100 and offers 50 too.
  return std::to_string(static_cast<long long>(std::trunc(whole / 2)));
}

Cy AskPrepayment(Cy sum) {
  const core::Globals& g = core::g();
  const std::string wal = g.FirmRekw.size() > 1 ? base::padRight(g.FirmRekw[1].WalRub, 8) : std::string(8, ' ');
  const std::string prompt = "Cумма заказа - " + base::str(sum.toDouble()) + wal + "\r" +
                             "По умолчанию предлагается оплатить наличными 50% стоимости заказа." + "\r" +
                             "Введите сумму предоплаты:";
  const std::string deflt = defaultPrepayment(sum);
  for (;;) {
    std::string r = core::WwodText("Предоплата за заказ", prompt, deflt, 1, core::kAmountChars);
    // The cancel mark yields zero, the same result as a typed 0, so a caller cannot tell them
    // apart.
    if (r == "..") return Cy{};
    r = base::trim(r);
    const std::optional<Cy> amount = rec::tryCyFromText(r);
    // More than two decimals is no amount of money: asked again.
    const bool tooFine = amount && amount->ticks % 100 != 0;
    // A tick is a ten-thousandth: 12.345 is 123450 ticks, leaves 50 and is refused.
    if (!amount || tooFine || amount->ticks < 0) {
      ui::app().beep();
      continue;
    }
    if (*amount > sum) {
      ui::msgBox("Ошибка! Сумма предоплаты превышает стоимость заказа.", ui::Buttons::Ok, ui::Icon::Warning,
                 "Сообщение");
      continue;
    }
    return *amount;
  }
}

}  // namespace orders

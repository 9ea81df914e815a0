// The hub's commands that pay a client order and refund what was paid on it. Each is a
// row of the money posting (money/posting.h): the cash or bank order, the turnover, the
// journal entry, the client's card and account card and the paid sum of the order header,
// saved together or not at all, the order header read again under the lock.
#include <optional>
#include <string>
#include <string_view>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/order_files.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/records/orders14.h"
#include "money/posting.h"
#include "operations/hub_rows.h"
#include "operations/xoz_oper.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace operations {
namespace {

// What the payment says of a damaged order it leaves.
constexpr std::string_view kNotPaid = "Оплата по нему невозможна.";

std::string walRub() {
  const auto& firms = core::g().FirmRekw;
  return firms.size() > 1 ? base::trim(firms[1].WalRub) : std::string();
}

// Posts the payment (32) or the refund (44) of order `nom` of client `kontr`; nullopt when
// the user gave up waiting for the lock. A refund hands the order as the hub showed it
// (`read`), which the posting holds it to under its hold. What the posting tells is shown.
std::optional<money::PostResult> postZakaz(std::int16_t oper, std::int16_t nom, std::int16_t kontr,
                                           const std::string& nazKr, rec::Cy amount, bool cash,
                                           core::AsRead read = {}) {
  money::MoneyDoc d;
  d.oper = oper;
  d.sum = amount;
  d.kasBank = cash ? 1 : 2;
  d.kontr = kontr;
  d.nazKr = nazKr;
  d.zakNom = nom;
  d.zakRead = std::move(read);
  core::PostingLock lock;
  if (!lock.take()) return std::nullopt;
  money::PostResult r = money::MoneyPosting(lock, d);
  if (r.notice) core::show(*r.notice);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// The hub's commands

void XozOper::OplZakaz() {
  ui::Application& a = ui::app();
  const char* const title = money::kOplZakazTitle;
  if (NomZakaz < 1) {
    a.beep();
    return;
  }
  // A damaged order is named and nothing is paid.
  if (!orderTakeable(core::zakazKliFile(), title, kNotPaid)) return;
  const std::int16_t nom = NomZakaz;
  const std::int16_t kontr = TekZakaz.Kontr;
  if (!kartKli(kontr)) {
    a.beep();
    return;
  }
  const std::string naz = kartKli(kontr)->NazKr;
  const bool cash = optWidRascPrix[0].value();
  const std::string number = std::to_string(nom);
  rec::Cy S;
  for (;;) {
    const rec::Cy R = TekZakaz.Sum - TekZakaz.Opl;
    if (R == rec::Cy{}) {
      ui::msgBox("Заказ № " + number + " уже оплачен!", ui::Buttons::Ok, ui::Icon::Error, title);
      return;
    }
    // What is owed is proposed, every digit of it: the box takes the widest amount.
    const std::string prompt =
        (cash ? "Введите сумму оплаты наличными заказа № " : "Введите сумму оплаты по б/налу заказа № ") + number;
    const std::string deflt = core::forms::moneyText(R);
    // The amount: asked again while it exceeds what is owed.
    for (;;) {
      const std::string reply = core::WwodText(base::trim(naz), prompt, deflt, 1, core::kAmountChars);
      if (reply == "..") return;
      if (const rec::TypedCy v = rec::cyFromText(reply); v.number) {
        if (v.value) {
          S = *v.value;
        } else {
          ui::msgBox("Недопустимая сумма!", ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
          continue;
        }
      } else {
        a.beep();
      }
      if (S <= rec::Cy{}) return;
      if (S > R) {
        ui::msgBox("Сумма превышает остаток долга за заказ!", ui::Buttons::Ok, ui::Icon::Warning, "Ошибка!");
        continue;
      }
      break;
    }

    const std::optional<money::PostResult> r = postZakaz(rec::KodOper::OplZakaz, nom, kontr, naz, S, cash);
    if (!r) return;
    // Refused as damaged since it was chosen: named by the posting, not again by the list.
    if (r->outcome == money::Outcome::Refused) {
      damagedOrder(core::zakazKliFile(), r->zakaz);
      return;
    }
    if (r->outcome == money::Outcome::Changed) {
      // Paid elsewhere meanwhile: asked again for what is left, unless the order as it
      // is now cannot be reckoned.
      TekZakaz = r->zakaz;
      if (!orderTakeable(core::zakazKliFile(), title, kNotPaid)) return;
      continue;
    }
    if (r->outcome != money::Outcome::Posted) return;
    TekZakaz = r->zakaz;
    SpisKli[static_cast<std::size_t>(kontr - 1)] = r->card;
    return;
  }
}

void XozOper::WozwOplZakaz() {
  ui::Application& a = ui::app();
  const char* const title = money::kWozwOplZakazTitle;
  if (NomZakaz < 1) {
    a.beep();
    return;
  }
  if (!orderTakeable(core::zakazKliFile(), title, "Возврат оплаты по нему невозможен.")) return;
  const std::int16_t nom = NomZakaz;
  const rec::ZakSha H = TekZakaz;
  const rec::Kontragent* C = kartKli(H.Kontr);
  if (!C) {
    a.beep();
    return;
  }
  const std::int16_t kontr = H.Kontr;
  const std::string naz = C->NazKr;
  const std::string number = std::to_string(nom);
  if (H.Sum == rec::Cy{}) return;
  const rec::Cy A = H.Opl;
  if (A == rec::Cy{}) {
    ui::msgBox("Заказ № " + number + " не оплачен!", ui::Buttons::Ok, ui::Icon::Error, title);
    return;
  }
  const bool cash = optWidRascRasx[0].value();
  const auto warn = [](const char* text) {
    return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Warning, "Предупреждение") == ui::MsgResult::Yes;
  };
  if (H.Flag == 1 && !cash &&
      !warn("Внимание! Оплата заказа была произведена наличными, а не перечислением. Продолжить операцию?"))
    return;
  if (H.Flag == 0 && cash &&
      !warn("Внимание! Оплата заказа была произведена перечислением, а не наличными. Продолжить операцию?"))
    return;
  const std::string ask = "Записать расход " + rec::amountInPattern(A, "###,##0.00") + " " + walRub() +
                          (cash ? " из кассы на возврат оплаты по заказу № " : " с р/счета на возврат оплаты по заказу № ") +
                          number + " ?";
  // The order as the hub showed it, whose paid sum the refund gives back: held to that
  // under the refund's hold. Its sum and its lines' quantities it does not write.
  core::AsRead read;
  if (!core::forms::tryOrTell([&] { core::keepShownOrderAsRead(read, core::OrderKind::Client, H, {"Opl"}); })) return;
  if (ui::msgBox(ask, ui::Buttons::YesNo, ui::Icon::Question, base::trim(naz)) != ui::MsgResult::Yes) return;

  const std::optional<money::PostResult> r =
      postZakaz(rec::KodOper::WozwOplZakaz, nom, kontr, naz, A, cash, std::move(read));
  if (!r) return;
  // Refused as damaged since it was chosen: named by the posting, not again by the list.
  if (r->outcome == money::Outcome::Refused) damagedOrder(core::zakazKliFile(), r->zakaz);
  // Changed elsewhere since the hub showed it (told): the header as it is.
  if (r->outcome == money::Outcome::Changed) TekZakaz = r->zakaz;
  if (r->outcome != money::Outcome::Posted) return;
  TekZakaz = r->zakaz;
  SpisKli[static_cast<std::size_t>(kontr - 1)] = r->card;
}

}  // namespace operations

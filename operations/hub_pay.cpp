// The payment of a client order and the refund of what was paid on it. Each is one
// posting under the posting lock: the cash or bank order, the month's and the day's
// turnover, the journal entry, the client's card, the entry of the client's account
// card and the paid sum of the order header are saved together or not at all. The
// order header is read again inside the lock: what limits the payment and what the
// refund returns come from the header as it is then, not from the list's copy.
#include <optional>
#include <string>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/records/orders14.h"
#include "core/turnover.h"
#include "operations/xoz_oper.h"
#include "operations/zakaz_pay.h"
#include "parties/kontr.h"
#include "parties/vurn.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace operations {
namespace {

// The record of order `nom` of client `kontr` in the client order file and its header;
// nullopt when the file holds no such order.
struct FoundOrder {
  std::int64_t rec = 0;
  rec::ZakSha head;
};
std::optional<FoundOrder> findOrder(std::int16_t nom, std::int32_t kontr) {
  const std::vector<rec::ZakSha> all = fs::readList<rec::ZakSha>(core::zakazKliFile());
  for (std::size_t r = 1; r < all.size(); ++r)
    if (all[r].Nom == nom && all[r].Kontr == kontr) return FoundOrder{static_cast<std::int64_t>(r + 1), all[r]};
  return std::nullopt;
}

void writeOrder(const FoundOrder& o) {
  fs::RecordFile<rec::ZakSha>(core::zakazKliFile(), fs::Count::Floor).write(o.rec, o.head);
}

std::string walRub() {
  const auto& firms = core::g().FirmRekw;
  return firms.size() > 1 ? base::trim(firms[1].WalRub) : std::string();
}

void orderGone(std::int16_t nom, const char* title) {
  ui::msgBox("Заказ № " + std::to_string(nom) + " не найден! Возможно, он удален на другом рабочем месте.",
             ui::Buttons::Ok, ui::Icon::Error, title);
}

}  // namespace

// ---------------------------------------------------------------------------
// The postings

namespace {

// Runs `writes` as one posting on the order re-read inside the lock by its number and
// its client; the writes post to the client of the order as re-read.
template <class Check, class Writes>
ZakazPostResult postOrder(const ZakazPosting& p, Check check, Writes writes) {
  ZakazPostResult r;
  core::PostingLock lock;
  if (!lock.take()) return r;
  try {
    std::optional<FoundOrder> o = findOrder(p.nom, p.kontr);
    if (!o) {
      lock.abandon();
      r.result = ZakazPost::Gone;
      return r;
    }
    r.order = o->head;
    if (!check(o->head)) {
      lock.abandon();
      r.result = ZakazPost::Changed;
      return r;
    }
    // One cash order and one journal entry, each numbered within 16 bits: a full month
    // refuses the posting before anything is written.
    const char* full = nullptr;
    if (!core::KasOrderHasRoom())
      full = core::kKasOrderFullText;
    else if (!parties::VurnHasRoom(1))
      full = parties::kVurnFullText;
    if (full) {
      lock.abandon();
      r.result = ZakazPost::Refused;
      r.error = std::string(full) + " Операция не проведена.";
      return r;
    }
    writes(*o, r);
    writeOrder(*o);
    r.order = o->head;
  } catch (const base::VbError& e) {
    lock.abandon();
    r.result = ZakazPost::Failed;
    r.error = e.what();
    return r;
  }
  if (!lock.release()) {
    r.result = ZakazPost::Failed;
    r.error = lock.error();
    return r;
  }
  r.result = ZakazPost::Saved;
  return r;
}

}  // namespace

ZakazPostResult PostOplZakaz(const ZakazPosting& p) {
  const core::Globals& g = core::g();
  // The order is the one of this number and this client as it is now: an order deleted
  // and its number given to another client's order meanwhile is not paid for it.
  return postOrder(
      p, [&](const rec::ZakSha& h) { return p.amount <= rec::subChecked(h.Sum, h.Opl); },
      [&](FoundOrder& o, ZakazPostResult& r) {
        rec::KasOrder ord;
        ord.Vid = rec::VidOrder::Prixod;
        ord.Data = g.WorkDate;
        ord.Dt = p.cash ? 50 : 51;
        ord.Kt = 62;
        ord.Sum = p.amount;
        ord.KasBank = p.cash ? 1 : 2;
        ord.Kurs = 0;
        const std::int16_t n = core::AppendKasOrder(ord, core::OrderSod::payment(p.nom, p.nazKr));
        core::PostTurnover(ord.Dt, 62, p.amount);
        parties::AppendVurn(
            {parties::VurnEntry(rec::KodOper::OplZakaz, n, ord.Dt, 62, p.amount,
                                "Заказ №" + std::to_string(p.nom) + ": " + p.nazKr)},
            parties::VurnNom::Own);
        r.card = parties::UpdateKontr(parties::Party::Client, o.head.Kontr,
                                      [&](rec::Kontragent& k) { k.Saldo = rec::subChecked(k.Saldo, p.amount); });
        rec::KrtOper krt;
        krt.Kontr = o.head.Kontr;
        krt.NomDok = n;
        krt.Data = g.WorkDate;
        krt.Vid = p.cash ? 3 : 4;
        krt.SumSeb = p.amount;
        krt.Sum = p.amount;
        core::AppendKrt(1, krt);
        o.head.Opl = rec::addChecked(o.head.Opl, p.amount);
      });
}

ZakazPostResult PostWozwOplZakaz(const ZakazPosting& p) {
  const core::Globals& g = core::g();
  return postOrder(
      p, [&](const rec::ZakSha& h) { return h.Opl == p.amount; },
      [&](FoundOrder& o, ZakazPostResult& r) {
        rec::KasOrder ord;
        ord.Vid = rec::VidOrder::Rasxod;
        ord.Data = g.WorkDate;
        ord.Dt = 62;
        ord.Kt = p.cash ? 50 : 51;
        ord.Sum = p.amount;
        ord.KasBank = p.cash ? 1 : 2;
        ord.Kurs = 0;
        const std::int16_t n = core::AppendKasOrder(ord, core::OrderSod::refund(p.nom, p.nazKr));
        core::PostTurnover(62, ord.Kt, p.amount);
        parties::AppendVurn({parties::VurnEntry(rec::KodOper::WozwOplZakaz, n, 62, ord.Kt, p.amount,
                                                "Заказ " + std::to_string(p.nom) + " " + p.nazKr)},
                            parties::VurnNom::Own);
        r.card = parties::UpdateKontr(parties::Party::Client, o.head.Kontr,
                                      [&](rec::Kontragent& k) { k.Saldo = rec::addChecked(k.Saldo, p.amount); });
        rec::KrtOper krt;
        krt.Kontr = o.head.Kontr;
        krt.NomDok = n;
        krt.Data = g.WorkDate;
        krt.Vid = p.cash ? 7 : 8;
        krt.SumSeb = p.amount;
        krt.Sum = p.amount;
        core::AppendKrt(1, krt);
        o.head.Opl = rec::Cy{};
      });
}

// ---------------------------------------------------------------------------
// The hub's commands

void XozOper::OplZakaz() {
  ui::Application& a = ui::app();
  const char* const title = "Оплата заказа";
  if (NomZakaz < 1) {
    a.beep();
    return;
  }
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
    rec::Cy R;
    try {
      R = rec::subChecked(TekZakaz.Sum, TekZakaz.Opl);
    } catch (const base::VbError&) {
      a.beep();
      return;
    }
    if (R == rec::Cy{}) {
      ui::msgBox("Заказ № " + number + " уже оплачен!", ui::Buttons::Ok, ui::Icon::Error, title);
      return;
    }
    // The amount: asked again while it exceeds what is owed.
    for (;;) {
      const std::string reply = core::WwodText(
          base::trim(naz),
          (cash ? "Введите сумму оплаты наличными заказа № " : "Введите сумму оплаты по б/налу заказа № ") + number,
          base::trim(base::str(R.toDouble())), 1, 12);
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

    const ZakazPostResult r = PostOplZakaz({nom, kontr, naz, S, cash});
    switch (r.result) {
      case ZakazPost::Cancelled:
        return;
      case ZakazPost::Gone:
        orderGone(nom, title);
        return;
      case ZakazPost::Changed:
        TekZakaz = r.order;  // paid elsewhere meanwhile: ask again for what is left
        continue;
      case ZakazPost::Refused:
        ui::msgBox(r.error, ui::Buttons::Ok, ui::Icon::Warning, title);
        return;
      case ZakazPost::Failed:
        core::forms::reportSaveFailure("оплату заказа", r.error);
        return;
      case ZakazPost::Saved:
        break;
    }
    TekZakaz = r.order;
    SpisKli[static_cast<std::size_t>(kontr - 1)] = r.card;
    return;
  }
}

void XozOper::WozwOplZakaz() {
  ui::Application& a = ui::app();
  const char* const title = "Возврат оплаты заказа";
  if (NomZakaz < 1) {
    a.beep();
    return;
  }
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
  const std::string ask = "Записать расход " + base::format(A.toDouble(), "###,##0.00") + " " + walRub() +
                          (cash ? " из кассы на возврат оплаты по заказу № " : " с р/счета на возврат оплаты по заказу № ") +
                          number + " ?";
  if (ui::msgBox(ask, ui::Buttons::YesNo, ui::Icon::Question, base::trim(naz)) != ui::MsgResult::Yes) return;

  const ZakazPostResult r = PostWozwOplZakaz({nom, kontr, naz, A, cash});
  switch (r.result) {
    case ZakazPost::Cancelled:
      return;
    case ZakazPost::Gone:
      orderGone(nom, title);
      return;
    case ZakazPost::Changed:
      // Refunded or paid again elsewhere since the order was chosen.
      TekZakaz = r.order;
      ui::msgBox("Оплата заказа № " + number + " изменена на другом рабочем месте. Возврат не записан.",
                 ui::Buttons::Ok, ui::Icon::Error, title);
      return;
    case ZakazPost::Refused:
      ui::msgBox(r.error, ui::Buttons::Ok, ui::Icon::Warning, title);
      return;
    case ZakazPost::Failed:
      core::forms::reportSaveFailure("возврат оплаты заказа", r.error);
      return;
    case ZakazPost::Saved:
      break;
  }
  TekZakaz = r.order;
  SpisKli[static_cast<std::size_t>(kontr - 1)] = r.card;
}

}  // namespace operations

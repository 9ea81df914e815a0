/*
 * Changes stored client and supplier orders: a supplier order's line is edited or removed, an
 * order is deleted or marked as sent. The public functions describe the order they expect in a
 * Plan and pass a callback to change(), which takes the posting lock, reads the files afresh,
 * checks the header and its flag, and runs the callback on the copies in memory. Order files are
 * written only after the callback agrees and the limits hold. A refusal abandons the lock and
 * tells the user why, and the outcome goes back to the caller.
 */
#include "orders/order_changes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/stat.h"
#include "core/order_files.h"
#include "orders/store_order.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {

const char kZeroPriceText[] =
    "Внимание!\rВ заказе не должно быть нулевых цен. Отредактируйте заказ двойным щелчком на нужной строке.";
const char kPaidText[] =
    "Внимание! Заказ оплачен. Для удаления данного заказа необходимо сначала провести операцию 'Возврат "
    "предоплаты клиенту' в расходе денежных средств!";

std::string orderSentText(std::int32_t nom) {
  return "Заказ № " + std::to_string(nom) + " уже отправлен поставщику. Изменения не сохранены.";
}

namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;
constexpr std::int16_t kSupplierKind = 2;

void refuse(const std::string& text, ui::Icon icon = ui::Icon::Warning, const char* title = kOrdersTitle) {
  ui::app().beep();
  ui::msgBox(text, ui::Buttons::Ok, icon, title);
}

// What a change does on the re-read files; a text refuses it (nothing written).
using Change =
    std::function<std::optional<std::string>(core::OrderFiles& cli, core::OrderFiles& sup, rec::ZakSha& head)>;

// Names the order to change and the state it must be in. Set clientFilesToo only with the Client
// kind: with Supplier, the same files would be read twice and the second, unchanged copy written
// over the first.
struct Plan {
  core::OrderKind kind = core::OrderKind::Supplier;
  std::int16_t nom = 0;
  std::int16_t party = 0;
  std::optional<std::int16_t> flag;  // the flag the order must still have
  bool clientFilesToo = false;       // the supplier files also change with a client order
};

ChangeOutcome change(const Plan& p, const Change& fn, bool* onlyGoods = nullptr) {
  core::PostingLock lock;
  if (!lock.take()) return ChangeOutcome::LockDeclined;
  try {
    core::OrderFiles own = core::OrderFiles::read(p.kind);
    // Stays empty unless clientFilesToo is set, so callbacks for supplier orders leave their
    // client parameter unnamed.
    core::OrderFiles other;
    if (p.clientFilesToo) other = core::OrderFiles::read(core::OrderKind::Supplier);
    rec::ZakSha* head = partyHeader(own, p.nom, p.party);
    if (head == nullptr) {
      // The lock is given up before the message box opens, so it isn't held while the user reads.
      lock.abandon();
      refuse(core::orderNotFoundText(p.nom));
      return ChangeOutcome::Refused;
    }
    // Catches an order whose state moved on since it was listed: with flag 0 expected and 1
    // stored, a supplier order gets the "already sent" text, any other mismatch the "changed" one.
    if (p.flag && head->Flag != *p.flag) {
      lock.abandon();
      refuse(p.kind == core::OrderKind::Supplier && head->Flag == 1 ? orderSentText(p.nom) : orderChangedText(p.nom));
      return ChangeOutcome::Refused;
    }
    const std::optional<std::string> refusal =
        p.kind == core::OrderKind::Client ? fn(own, other, *head) : fn(other, own, *head);
    // Must come before the write: a callback that finds only one goods item sets this and returns
    // nullopt, which would otherwise count as consent.
    if (onlyGoods && *onlyGoods) {
      lock.abandon();
      return ChangeOutcome::OnlyGoods;
    }
    if (refusal) {
      lock.abandon();
      refuse(*refusal, ui::Icon::Error, "Сообщение");
      return ChangeOutcome::Refused;
    }
    // Both sets are checked before the first is written, so a limit exceeded in the second can't
    // leave the first already changed.
    own.checkLimits();
    if (p.clientFilesToo) other.checkLimits();
    own.write();
    if (p.clientFilesToo) other.write();
    if (lock.failed()) throw base::VbError(57, "Stat");
  } catch (const core::OrderRefused& e) {
    lock.abandon();
    refuse(e.what());
    return ChangeOutcome::Refused;
  } catch (const base::VbError& e) {
    lock.abandon();
    core::forms::reportSaveFailure(kOrdersTitle, e.what());
    return ChangeOutcome::Failed;
  }
  if (!lock.release()) {
    core::forms::reportSaveFailure(kOrdersTitle, lock.error());
    return ChangeOutcome::Failed;
  }
  return ChangeOutcome::Done;
}

// Returns copies, which stay usable after the order is removed from the files.
std::vector<rec::ZakSod> linesOf(const core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  std::vector<rec::ZakSod> out;
  for (const std::size_t i : f.linesOf(nom, party)) out.push_back(f.lines[i]);
  return out;
}

}  // namespace

ChangeOutcome UpdateOrderLine(std::int16_t nom, std::int16_t party, std::int32_t tow, Cy kol, Cy zen) {
  return change({core::OrderKind::Supplier, nom, party, std::int16_t{0}, false},
                [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha&) -> std::optional<std::string> {
                  // Only the first line with these goods is changed; if there is none, the order
                  // is refused as changed.
                  for (const std::size_t i : sup.linesOf(nom, party))
                    if (sup.lines[i].Tow == tow) {
                      sup.lines[i].Kol = kol;
                      sup.lines[i].Zen = zen;
                      resumOrder(sup, nom, party);
                      return std::nullopt;
                    }
                  return orderChangedText(nom);
                });
}

ChangeOutcome RemoveSupplierOrderLine(std::int16_t nom, std::int16_t party, std::int32_t tow) {
  bool only = false;
  return change(
      {core::OrderKind::Supplier, nom, party, std::int16_t{0}, false},
      [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha&) -> std::optional<std::string> {
        bool found = false, others = false;
        for (const std::size_t i : sup.linesOf(nom, party)) (sup.lines[i].Tow == tow ? found : others) = true;
        if (!found) return orderChangedText(nom);
        if (!others) {
          only = true;
          return std::nullopt;
        }
        sup.lines.erase(std::remove_if(sup.lines.begin(), sup.lines.end(),
                                       [&](const rec::ZakSod& l) {
                                         // sup.lines holds other orders too, so number, party and
                                         // goods must all match; repeated lines of the same goods
                                         // go together.
                                         return l.NomZak == nom && l.Kontr == party && l.Tow == tow;
                                       }),
                        sup.lines.end());
        resumOrder(sup, nom, party);
        return std::nullopt;
      },
      &only);
}

ChangeOutcome DeleteClientOrder(std::int16_t nom, std::int16_t party, std::int16_t listedFlag) {
  return change({core::OrderKind::Client, nom, party, listedFlag, true},
                [&](core::OrderFiles& cli, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
                  if (head.Opl.ticks > 0) return std::string(kPaidText);
                  // Taken before removeOrder, because both the statistics and the supplier orders
                  // are reduced by these quantities.
                  const std::vector<rec::ZakSod> old = linesOf(cli, nom, party);
                  // Without a party number above zero or a readable card the statistics are
                  // skipped, and the deletion still goes on.
                  if (party > 0)
                    if (const auto card = parties::readKontr(parties::Party::Client, party))
                      core::StatSub(kClientKind, card->StatHead, old, false);
                  cli.removeOrder(nom, party);
                  takeFromSupplierOrders(sup, old);
                  return std::nullopt;
                });
}

ChangeOutcome DeleteSupplierOrder(std::int16_t nom, std::int16_t party, std::int16_t listedFlag) {
  return change({core::OrderKind::Supplier, nom, party, listedFlag, false},
                [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
                  // Only a sent order entered the statistics; its deletion is no delivery.
                  if (head.Flag == 1 && party > 0)
                    if (const auto card = parties::readKontr(parties::Party::Supplier, party))
                      core::StatSub(kSupplierKind, card->StatHead, linesOf(sup, nom, party), false);
                  sup.removeOrder(nom, party);
                  return std::nullopt;
                });
}

ChangeOutcome MarkOrderSent(std::int16_t nom, std::int16_t party, rec::Kontragent& card) {
  const core::Globals& g = core::g();
  std::optional<rec::Kontragent> fresh;
  const ChangeOutcome o = change(
      {core::OrderKind::Supplier, nom, party, std::int16_t{0}, false},
      [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
        std::vector<rec::ZakSod> sent;
        for (const std::size_t i : sup.linesOf(nom, party)) {
          // Earlier lines may already be flagged in memory: with prices 10 and 0 the first is
          // marked, then the second refuses and no order file is written.
          if (sup.lines[i].Zen.ticks == 0) return std::string(kZeroPriceText);
          sup.lines[i].Flag = 1;
          // Copied after the flag is set, so StatAdd receives the lines as sent.
          sent.push_back(sup.lines[i]);
        }
        head.Data = g.WorkDate;
        head.Flag = 1;
        if (party > 0) {
          fresh = parties::readKontr(parties::Party::Supplier, party);
          // Unlike deletion, sending stops when the card can't be read: the error ends in change()
          // as Failed, before the order files are written.
          if (!fresh) throw base::VbError(63, g.PathPost);
          fresh->Kod = party;
          core::StatAdd(kSupplierKind, *fresh, sent, g.PathPost);
        }
        return std::nullopt;
      });
  // The caller's card is replaced only once the whole change is Done; without a party above zero
  // it stays as it was.
  if (o == ChangeOutcome::Done && fresh) card = *fresh;
  return o;
}

}  // namespace orders

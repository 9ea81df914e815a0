// The order view's commands that change stored orders: "Удалить заказ", "Отправить
// заказ" and the line menu of a preliminary supplier order.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "core/forms/common.h"
#include "core/damaged.h"
#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/order_files.h"
#include "orders/frm_zakaz.h"
#include "orders/post_change.h"
#include "orders/post_store.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {
namespace {

using rec::Cy;

bool yes(const std::string& text, const std::string& title) {
  return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Question, title) == ui::MsgResult::Yes;
}

// A reply of the input box as money; nullopt for "..", a text that is no number or one
// outside the money range.
std::optional<Cy> replyMoney(const std::string& reply) {
  if (reply == "..") return std::nullopt;
  return rec::tryCyFromText(reply);
}

std::string plain(Cy v) { return base::trim(base::str(v.toDouble())); }

// A stored line that cannot be reckoned with offers no figure to change: it is named and
// nothing is asked.
bool lineReckons(const rec::ZakSod& l, std::int16_t place) {
  const std::optional<core::Damage> d = core::damageOf(l);
  if (!d) return true;
  ui::msgBox(core::damagedText(core::lineFile(core::OrderKind::Supplier), core::orderLineName(place, l.NomZak),
                               "Изменения не сохранены.", *d),
             ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return false;
}

// Runs a change of a stored order under the posting lock and shows what it tells;
// nullopt when the user gave up waiting for the lock (nothing written).
std::optional<ChangeOutcome> runChange(const std::function<ChangeResult(core::PostingLock&)>& post) {
  core::PostingLock lock;
  if (!lock.take()) return std::nullopt;
  const ChangeResult r = post(lock);
  if (r.notice) core::show(*r.notice);
  return r.what;
}

}  // namespace

std::vector<rec::ZakSod> FrmZakaz::shownLines() const {
  const auto first = OrderLines.begin() + 1;
  return std::vector<rec::ZakSod>(
      first, first + std::min<std::ptrdiff_t>(OrderLineCount, static_cast<std::ptrdiff_t>(OrderLines.size()) - 1));
}

core::AsRead FrmZakaz::selectedAsRead() const {
  return orderAsRead(clientMode() ? core::OrderKind::Client : core::OrderKind::Supplier, SelectedOrderHeader,
                     shownLines());
}

core::AsRead FrmZakaz::selectedAsChanged(std::optional<std::int32_t> wholeLine) const {
  return changeAsRead(clientMode() ? core::OrderKind::Client : core::OrderKind::Supplier, SelectedOrderHeader,
                      shownLines(), {}, wholeLine);
}

void FrmZakaz::DeleteSelectedOrder() {
  if (SelectedOrder <= 0) return;
  const std::int16_t listed = firstFilter() ? 1 : 0;
  // The order as shown and the party's statistics rows the deletion takes its quantities from.
  core::AsRead read = selectedAsRead();
  addStatisticsAsRead(read);
  std::optional<ChangeOutcome> o;
  if (clientMode()) {
    if (SelectedOrderHeader.Opl.ticks > 0) {
      ui::msgBox(kPaidText, ui::Buttons::Ok, ui::Icon::Error, "Удаление заказа");
      return;
    }
    if (!yes("Внимание! Эти товары будут удалены и из предварительных заказов поставщикам.\rУдалить данный заказ?",
             "Удаление заказа"))
      return;
    o = runChange([&](core::PostingLock& lock) {
      return DeleteClientOrder(lock, SelectedOrder, PartyCode, listed, read);
    });
  } else {
    if (!yes("Удалить заказ № " + std::to_string(SelectedOrder) + " ?", "Удаление заказа")) return;
    o = runChange([&](core::PostingLock& lock) {
      return DeleteSupplierOrder(lock, SelectedOrder, PartyCode, listed, read);
    });
  }
  if (!o || *o == ChangeOutcome::Failed) return;
  cboZakaz.clear();
  core::forms::trySilently([&] {
    GridSodZak.setRows(2);
    for (int c = 0; c < GridSodZak.cols(); ++c) GridSodZak.setCell(1, c, "");
  });
  ChooseParty();
}

void FrmZakaz::SendSelectedOrder() {
  if (SelectedOrder <= 0) return;
  // The price check reads the stored lines without the lock; sending checks them again.
  std::optional<core::OrderFiles> f;
  core::forms::tryOrBeep([&] { f = core::OrderFiles::read(core::OrderKind::Supplier); });
  if (f)
    for (const std::size_t i : f->linesOf(SelectedOrder, PartyCode))
      if (f->lines[i].Zen.ticks == 0) {
        ui::msgBox(kZeroPriceText, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
        return;
      }
  if (!yes("Внимание!\rОтправленный заказ уже нельзя будет редактировать - можно только удалить.\r"
           "Оформить данный заказ как отправленный поставщику " +
               base::trim(partyCard(PartyCode).NazKr) + "?",
           "Отправка заказа"))
    return;
  rec::Kontragent card = partyCard(PartyCode);
  // Sending writes the order's date and marks, and puts its quantities on order as they are
  // stored then: a quantity a client order added meanwhile is sent with it.
  core::AsRead read = selectedAsChanged();
  std::set<std::int32_t> priced;
  for (std::int16_t i = 1; i <= OrderLineCount; ++i) priced.insert(OrderLines[static_cast<std::size_t>(i)].Tow);
  addStatisticsAsRead(read, priced);
  if (runChange([&](core::PostingLock& lock) {
        return MarkOrderSent(lock, SelectedOrder, PartyCode, card, read);
      }) ==
      ChangeOutcome::Done) {
    if (PartyCode > 0 && PartyCode < static_cast<std::int32_t>(Suppliers.size()))
      Suppliers[static_cast<std::size_t>(PartyCode)] = card;
    LoadPartyStatistics();
  }
  ChooseParty();
}

void FrmZakaz::ChangeLineQuantity() {
  if (SelectedLine < 1 || SelectedLine > OrderLineCount) return;
  const rec::ZakSod l = OrderLines[static_cast<std::size_t>(SelectedLine)];
  if (!lineReckons(l, SelectedLine)) return;
  const std::optional<Cy> kol = askLineFigure(TypedFigure::Quantity, "Изменение количества товара в заказе",
                                              "Введите новое кол-во товара в заказе:", plain(l.Kol));
  if (!kol) return;
  if (*kol == l.Kol || *kol < core::kLeastQuantity) {
    ui::app().beep();
    return;
  }
  // The typed quantity replaces the one shown: its line is held whole.
  runChange([&](core::PostingLock& lock) {
    return UpdateOrderLine(lock, SelectedOrder, PartyCode, l.Tow, TypedFigure::Quantity, *kol, selectedAsChanged(l.Tow));
  });
  relistChanged();
}

void FrmZakaz::ChangeLinePrice() {
  if (SelectedLine < 1 || SelectedLine > OrderLineCount) return;
  const rec::ZakSod l = OrderLines[static_cast<std::size_t>(SelectedLine)];
  if (!lineReckons(l, SelectedLine)) return;
  const std::optional<Cy> zen = askLineFigure(TypedFigure::Price, "Изменение цены товара в заказе",
                                              goodsName(CurrentGoods) + "\rВведите новую цену:", plain(l.Zen));
  if (!zen) return;
  if (*zen == l.Zen || zen->ticks <= 0) {
    ui::app().beep();
    return;
  }
  // The line's quantity is taken as it is stored then.
  runChange([&](core::PostingLock& lock) {
    return UpdateOrderLine(lock, SelectedOrder, PartyCode, l.Tow, TypedFigure::Price, *zen, selectedAsChanged());
  });
  relistChanged();
}

std::optional<Cy> FrmZakaz::askLineFigure(TypedFigure what, const std::string& title, const std::string& prompt,
                                          std::string deflt) {
  for (;;) {
    const std::string reply = core::WwodText(title, prompt, deflt, 1, core::kAmountChars);
    if (reply == "..") return std::nullopt;
    const std::optional<Cy> v = replyMoney(reply);
    if (!v) {
      ui::app().beep();
      return std::nullopt;
    }
    // A figure with which the line's or the order's sum, as the window read the order,
    // would leave the money range is refused by what was typed, over this window, and
    // asked again holding what was typed. The change holds the order to what was read.
    const std::optional<std::string> refusal = typedLineRefusal(
        core::OrderKind::Supplier, SelectedOrder, shownLines(), static_cast<std::size_t>(SelectedLine), what, *v);
    if (!refusal) return v;
    core::show(core::orderRefusal(*refusal));
    deflt = reply;
  }
}

void FrmZakaz::RemoveSelectedLine() {
  if (SelectedLine < 1 || SelectedLine > OrderLineCount) return;
  if (!yes("Удалить товар из заказа?", goodsName(CurrentGoods))) return;
  RemoveSupplierOrderLine(OrderLines[static_cast<std::size_t>(SelectedLine)].Tow);
  if (SelectedOrder > 0 && cboZakaz.listIndex() >= 0)
    relistChanged();
  else
    ChooseParty();
}

bool FrmZakaz::RemoveSupplierOrderLine(std::int32_t goods) {
  // The order's header and lines as the window read them, the line taken out whole:
  // changed meanwhile, nothing goes. The others' quantities and the order's sum are
  // reckoned with as they are stored then.
  const std::optional<ChangeOutcome> o = runChange([&](core::PostingLock& lock) {
    return orders::RemoveSupplierOrderLine(lock, SelectedOrder, PartyCode, goods, selectedAsChanged(goods));
  });
  if (o == ChangeOutcome::Done) {
    // What the window holds as read follows its own write: the order as stored now.
    if (ReadOrderHeader()) ShowOrderContent();
    return true;
  }
  if (o != ChangeOutcome::OnlyGoods) return false;
  // The order's only goods: the whole order goes, or nothing does.
  if (!yes("Удалить заказ № " + std::to_string(SelectedOrder) + " ?", "Удаление заказа")) return false;
  // The whole order goes: held to every byte as the window read it.
  if (runChange([&](core::PostingLock& lock) {
        return DeleteSupplierOrder(lock, SelectedOrder, PartyCode, 0, selectedAsRead());
      }) !=
      ChangeOutcome::Done)
    return false;
  SelectedOrder = 0;
  cboZakaz.clear();
  return true;
}

}  // namespace orders

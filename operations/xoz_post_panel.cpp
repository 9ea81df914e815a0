// The hub's list panel panPost with the client and supplier lists: loading them,
// choosing a row, type-ahead, the search, and entering or editing a card.
#include <algorithm>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "operations/hub_rows.h"
#include "parties/fill.h"
#include "operations/xoz_oper.h"
#include "parties/kontr.h"
#include "parties/priem_post_window.h"
#include "platform/base/text.h"

namespace operations {
namespace {

using core::forms::trySilently;
using core::forms::tryOrBeep;
using parties::Party;

constexpr std::size_t kNazWidth = 35;
constexpr std::size_t kSaldoWidth = 15;

using detail::clientOper;
using detail::supplierOper;
// The card that "Ввод нового" and "Редактировать" work on: the supplier orders' list
// counts as a supplier list there.
bool supplierCardOper(std::int16_t op) { return op == rec::KodOper::PriemZakaz || supplierOper(op); }

// The cards of a kind as a table, read whole; a file that cannot be read is told and
// gives none.
std::vector<rec::Kontragent> cardTable(Party p) {
  try {
    return parties::loadKontr(p);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
    return {};
  }
}

// The file of the cards of a kind, as the warnings name it.
std::string cardFile(Party p) { return parties::kontrFile(p).path(); }

std::vector<detail::Row> listedRows(const std::vector<rec::Kontragent>& cards) {
  std::vector<detail::Row> rows;
  rows.reserve(cards.size());
  for (const rec::Kontragent& k : cards)
    if (k.DataUdal == 0) rows.emplace_back(XozOper::partyRow(k), k.Kod);
  return rows;
}

}  // namespace

std::string XozOper::partyRow(const rec::Kontragent& k) {
  // A saldo the list cannot reckon with is named by the list and not shown.
  const std::string saldo = core::reckons(k) ? detail::kSumText(k.Saldo) : std::string();
  std::string row = base::padRight(k.NazKr, kNazWidth);
  base::appendFigure(row, saldo, kSaldoWidth);
  return row;
}

bool XozOper::clientList() const { return clientOper(core::g().TekOper) && !chkDatRasc.checked(); }
bool XozOper::supplierList() const { return supplierOper(core::g().TekOper) && !chkDatRasc.checked(); }

bool XozOper::selectKod(std::int32_t kod) {
  for (int r = 0; r < cboPost.listCount(); ++r)
    if (cboPost.itemData(r) == kod) {
      cboPost.setListIndex(r);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// The client and supplier lists

void XozOper::partyListSetup(const char* caption) {
  trySilently([&] { panPost.setCaption(caption); });
  trySilently([&] {
    cmdPrintScet.setVisible(false);
    cmdProsmScet.setVisible(false);
  });
  trySilently([&] {
    cmdWwodPost.setCaption("Ввод нового");
    cmdWwodPost.setVisible(true);
    cmdKorrPost.setCaption("Редактировать");
    cmdKorrPost.setVisible(true);
  });
  trySilently([&] {
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
  });
}

// With chkDatRasc set the panel shows the settlement-due dates of the kind instead.
void XozOper::ZagrKli() {
  partyListSetup("Клиенты");
  trySilently([&] { labPostSaldo.setCaption(""); });
  if (chkDatRasc.checked())
    ZagrRascKli();
  else
    ZagrSpisKli();
  trySilently([&] { panelFront(); });
}

void XozOper::ZagrPost() {
  partyListSetup("Поставщики");
  if (chkDatRasc.checked())
    ZagrRascPost();
  else
    ZagrSpisPost();
  trySilently([&] { panelFront(); });
}

void XozOper::ZagrSpisKli() {
  core::Globals& s = core::g();
  ui::Application& a = ui::app();
  trySilently([&] {
    Label1.setCaption("Сумма к расчету");
    labPostSaldo.setCaption("");
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
    cmdPrintScet.setVisible(false);
    cmdProsmScet.setVisible(false);
  });
  a.setMousePointer(ui::Pointer::Hourglass);
  // The hub's load has just read the cards; every later list reads them again.
  if (!tablesFresh_) {
    SpisKli = cardTable(Party::Client);
    KolKli = static_cast<std::int32_t>(SpisKli.size());
    DolgKli = rec::Cy{};
    damaged_[cardFile(Party::Client)].clear();
    trySilently([&] { DolgKli = detail::saldoTotal(SpisKli, false, damaged_[cardFile(Party::Client)]); });
  }
  trySilently([&] { parties::fillSortedList(cboPost, listedRows(SpisKli)); });
  trySilently([&] {
    if (cboPost.listCount() == 0) return;
    if (chkMem.value() == 0 || s.TekKli < 1 || !selectKod(s.TekKli)) cboPost.setListIndex(0);
  });
  trySilently([&] { panelFront(); });
  a.setMousePointer(ui::Pointer::Default);
  trySilently([&] {
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(DolgKli, detail::kSumText));
  });
  trySilently([&] { cmdKorrPost.setEnabled(cboPost.listCount() > 0); });
  tellDamaged(cardFile(Party::Client), cardFile(Party::Client));
}

void XozOper::ZagrSpisPost() {
  core::Globals& s = core::g();
  ui::Application& a = ui::app();
  trySilently([&] {
    Label1.setCaption("Сумма к выплате");
    labPostSaldo.setCaption("");
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
    cmdPrintScet.setVisible(false);
    cmdProsmScet.setVisible(false);
  });
  a.setMousePointer(ui::Pointer::Hourglass);
  if (!tablesFresh_) {
    SpisPost = cardTable(Party::Supplier);
    KolPost = static_cast<std::int32_t>(SpisPost.size());
  }
  // The supplier total counts the listed cards only and is kept for this list alone.
  std::optional<rec::Cy> total = rec::Cy{};
  const std::string file = cardFile(Party::Supplier);
  damaged_[file].clear();
  trySilently([&] { total = detail::saldoTotal(SpisPost, true, damaged_[file]); });
  trySilently([&] { parties::fillSortedList(cboPost, listedRows(SpisPost)); });
  trySilently([&] {
    if (cboPost.listCount() == 0) return;
    if (chkMem.value() == 0 || s.TekPost < 1 || !selectKod(s.TekPost)) cboPost.setListIndex(0);
  });
  trySilently([&] { panelFront(); });
  a.setMousePointer(ui::Pointer::Default);
  trySilently([&] {
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(total, detail::kSumText));
  });
  trySilently([&] { cmdKorrPost.setEnabled(cboPost.listCount() > 0); });
  tellDamaged(file, file);
}

// ---------------------------------------------------------------------------
// Choosing a row

void XozOper::cboPost_Click() {
  if (cboPost.listCount() == 0 || cboPost.listIndex() < 0) return;
  core::Globals& s = core::g();
  const std::int32_t item = cboPost.itemData(cboPost.listIndex());
  const std::int16_t op = s.TekOper;
  // A code that names no card of the table shows no amount.
  if (rascList()) {
    // A settlement-due row: its counterpart and its amount.
    if (item >= 1 && item <= static_cast<std::int32_t>(SpisRasc.size())) {
      const rec::RascSrok& r = SpisRasc[static_cast<std::size_t>(item - 1)];
      (supplierOper(op) ? s.TekPost : s.TekKli) = r.Kontr;
      // A damaged row (named by the list) shows no amount.
      tryOrBeep([&] { labPostSaldo.setCaption(core::reckons(r) ? detail::kSaldoText(r.Sum) : std::string()); });
    }
  } else if (op == rec::KodOper::PriemZakaz || detail::clientOrderOper(op)) {
    orderChosen(item, op != rec::KodOper::PriemZakaz);
  } else if (supplierList()) {
    s.TekPost = static_cast<std::int16_t>(item);
    const rec::Kontragent* k = kartPost(item);
    tryOrBeep([&] { labPostSaldo.setCaption(k ? detail::kSaldoText(k->SumProd) : std::string()); });
  } else if (clientList()) {
    s.TekKli = static_cast<std::int16_t>(item);
    const rec::Kontragent* k = kartKli(item);
    tryOrBeep([&] { labPostSaldo.setCaption(k && core::reckons(*k) ? detail::kSaldoText(k->Saldo) : std::string());
    });
  }
  if (cboPost.effectiveVisible()) core::forms::tryFocus(cboPost);
}

// Type-ahead: the first row that begins with the letter typed, in either case. The key
// goes on to the list.
void XozOper::cboPost_KeyPress(int& key) {
  if (key <= 0) return;
  const char32_t typed = base::lower(static_cast<char32_t>(key));
  for (int r = 0; r < cboPost.listCount(); ++r) {
    const std::u32string first = base::toU32(base::left(cboPost.list(r), 1));
    if (!first.empty() && base::lower(first[0]) == typed) {
      cboPost.setListIndex(r);
      return;
    }
  }
}

void XozOper::cboPost_KeyDown(int& key, int /*shift*/) {
  if (key == ui::Key::F3) FindName();
}

// ---------------------------------------------------------------------------
// Search

void XozOper::cmdFind_Click() {
  const std::string reply = core::WwodText(
      "Поиск в списке",
      std::string("Поиск будет проходить вниз по списку от выделенной строки в независимости от регистра букв "
                  "и месторасположения в наименовании.") +
          "\r" + "Для продолжения поиска нажмите F3",
      TekstPoisk, 0, 30);
  if (reply == ".." || reply.empty()) return;
  TekstPoisk = reply;
  FindName();
}

void XozOper::FindName() {
  ui::app().doEvents();
  const int n = cboPost.listCount();
  if (n > 0 && cboPost.listIndex() < 0) cboPost.setListIndex(0);
  const std::string wanted = base::lcase(TekstPoisk);
  const auto matches = [&](int r) { return base::lcase(cboPost.list(r)).find(wanted) != std::string::npos; };
  const int sel = cboPost.listIndex();
  for (int r = sel + 1; r < n; ++r)
    if (matches(r)) {
      cboPost.setListIndex(r);
      return;
    }
  if (sel > 0)
    for (int r = 0; r <= sel; ++r)
      if (matches(r)) {
        cboPost.setListIndex(r);
        return;
      }
  ui::msgBox(TekstPoisk + " не найден!", ui::Buttons::Ok, ui::Icon::Error, "Поиск");
}

// ---------------------------------------------------------------------------
// New and edited cards

void XozOper::cmdWwodPost_Click() {
  const std::int16_t op = core::g().TekOper;
  // With the unfinished notes the button deletes the chosen note.
  if (op == rec::KodOper::PriemOtlozh || op == rec::KodOper::OtpuskOtlozh) {
    DelOtlNakl();
    return;
  }
  Party p;
  if (supplierCardOper(op))
    p = Party::Supplier;
  else if (clientOper(op))
    p = Party::Client;
  else
    return;
  // Nothing is added unless the card window wrote the card.
  const std::int16_t k = parties::ParamKartKliNew(p);
  if (k <= 0) return;
  std::vector<rec::Kontragent>& table = p == Party::Client ? SpisKli : SpisPost;
  table = cardTable(p);
  (p == Party::Client ? KolKli : KolPost) = static_cast<std::int32_t>(table.size());
  // A settlement-due date list stays one: it is read again with the new name.
  if (rascList()) {
    ZagrRasc(p == Party::Client);
    return;
  }
  const rec::Kontragent* card = p == Party::Client ? kartKli(k) : kartPost(k);
  trySilently([&] {
    if (!card) return;
    const int at = cboPost.addItem(partyRow(*card));
    cboPost.setItemData(at, card->Kod);
  });
  trySilently([&] { labListCount.setCaption(std::to_string(cboPost.listCount())); });
  trySilently([&] { selectKod(k); });
  // The first card of an empty list can be edited at once.
  trySilently([&] { cmdKorrPost.setEnabled(cboPost.listCount() > 0); });
  ui::app().setMousePointer(ui::Pointer::Default);
}

void XozOper::cmdKorrPost_Click() {
  const int sel = cboPost.listIndex();
  if (sel < 0 || cboPost.itemData(sel) == 0) return;
  const core::Globals& s = core::g();
  const std::int16_t op = s.TekOper;
  Party p;
  std::int16_t k;
  if (supplierCardOper(op)) {
    p = Party::Supplier;
    k = s.TekPost;
  } else if (clientOper(op)) {
    p = Party::Client;
    k = s.TekKli;
  } else {
    return;
  }
  parties::ParamKartKliEdit(p, k);
  // Saved or not, the card is read again: another workstation may have changed it.
  std::vector<rec::Kontragent>& table = p == Party::Client ? SpisKli : SpisPost;
  if (k < 1 || k > static_cast<std::int32_t>(table.size())) return;
  rec::Kontragent& card = table[static_cast<std::size_t>(k - 1)];
  trySilently([&] {
    if (auto fresh = parties::readKontr(p, card.Kod)) card = *fresh;
  });
  if (rascList()) {
    ZagrRasc(p == Party::Client);
    return;
  }
  trySilently([&] {
    const int now = cboPost.listIndex();
    if (now >= 0) cboPost.removeItem(now);
    const int at = cboPost.addItem(partyRow(card));
    cboPost.setItemData(at, card.Kod);
  });
  trySilently([&] { selectKod(k); });
}

}  // namespace operations

/*
 * Books a settlement with one counterpart in a modal window: a supplier's refund (31), a payment
 * to a supplier (40) or a refund to a client (41). The operation and the counterpart come from the
 * global state, and the choice between cash and bank comes from the hub. Loading copies them into
 * the form with the counterpart's card, and saving builds a MoneyDoc from these copies and the
 * typed fields. The window hides only after a successful posting.
 */
#include "money/rascet_post_window.h"

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "money/posting.h"
#include "money/window_common.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/proc/proc.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace money {

using core::forms::tryFocus;
using core::forms::trySilently;

void OpenRascetPost() {
  ui::unload<FrmRascetPost>();
  ui::form<FrmRascetPost>().showModal();
  ui::unload<FrmRascetPost>();
}

// Any standard exception from the start ends in this one message, so a failed start does not leave
// the button's handler.
void ZapuskPlat() {
  try {
    proc::startCompanion("Koltrin7");
  } catch (const std::exception&) {
    ui::msgBox("Не найден файл Koltrin7.exe !", ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
  }
}

FrmRascetPost::FrmRascetPost() : ui::Form("frmRascetPost") {
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(7200, 4980);

  Label2.move(120, 180, 1500, 255);
  Label2.setCaption("Наименование");
  Label1.move(1680, 180, 5300, 255);
  Label7.move(120, 540, 1500, 255);
  Label7.setCaption("Адрес");
  Label8.move(1680, 540, 5300, 495);
  Label3.move(120, 1140, 1500, 255);
  Label3.setCaption("Конечное сальдо");
  Label4.move(1680, 1140, 2000, 255);
  Label5.move(120, 1500, 1500, 255);
  Label9.move(1680, 1500, 2000, 255);
  cmdKoltrin.move(5280, 1380, 1620, 435);
  cmdKoltrin.setCaption("Платежки");
  Label10.move(120, 2040, 1500, 255);
  Label10.setCaption("Дата");
  Text2.move(1680, 1980, 1500, 315);
  Label12.move(120, 2460, 1500, 255);
  Label12.setCaption("Сумма расчета");
  Text1.move(1680, 2400, 2000, 315);
  Text1.tag = std::string(1, '0');
  Label6.move(3780, 2460, 2400, 255);
  Label11.move(120, 2880, 1500, 255);
  Label11.setCaption("Примечание");
  Text3.move(1680, 2820, 5300, 315);
  Command3D1.move(3480, 3960, 1620, 435);
  Command3D1.setCaption("Записать");
  Command3D2.move(5280, 3960, 1620, 435);
  Command3D2.setCaption("Отказаться");

  Load = [this] { formLoad(); };
  Text1.Change = [this] {
    amountChange(Text1);
    const auto v = tagAmount(Text1);
    trySilently([&] { Label6.setCaption(v ? kSumText(*v) : std::string()); });
  };
  Text1.KeyPress = [this](int& key) {
    // The keyboard path runs from the amount to the note and from there to the save button.
    if (amountKey(key)) tryFocus(Text3);
  };
  Text3.KeyPress = [this](int& key) {
    if (key != 13) return;
    key = 0;
    tryFocus(Command3D1);
  };
  cmdKoltrin.Click = [] { ZapuskPlat(); };
  Command3D1.Click = [this] { zapisat(); };
  Command3D2.Click = [this] { hide(); };
}

void FrmRascetPost::formLoad() {
  const core::Globals& s = core::g();
  const HubChoice& hub = hubChoice();
  Oper = s.TekOper;
  // Only operation 41 deals with a client; the others take the supplier chosen in the globals.
  const bool supplier = Oper != 41;
  Kontr = supplier ? s.TekPost : s.TekKli;
  // If the card is missing or reading it fails, Kart stays as it was and the window still opens.
  trySilently([&] {
    if (auto k = parties::readKontr(supplier ? parties::Party::Supplier : parties::Party::Client, Kontr)) Kart = *k;
  });
  // Operation 31 brings money in and follows the hub's income choice; 40 and 41 pay out and follow
  // its expense choice. The flags mean cash, hence the negation: operation 40 with rasxCash false
  // gives bank, so KasBank is 2.
  const bool bank = Oper == 31 ? !hub.prixCash : !hub.rasxCash;
  KasBank = bank ? 2 : 1;
  const char* what = Oper == 31 ? "Возврат сумм от поставщика" : Oper == 40 ? "Расчет с поставщиком" : "Возврат сумм клиенту";
  setCaption(std::string(what) + (bank ? " перечислением" : " наличными"));
  Label5.setCaption(bank ? "Остаток на р\\счете" : "Остаток в кассе");
  Label9.setCaption(balanceText(openingBalance(!bank), kSumText));
  cmdKoltrin.setVisible(Oper == 31 || bank);
  // Only a payment to a supplier gets a suggested amount: that of the chosen settlement row or,
  // without one, the card's SumProd if it is above zero. The text is selected so that typing
  // replaces it.
  if (Oper == 40) {
    if (hub.datRasc)
      Text1.setText(core::forms::moneyText(hub.rascSum));
    else if (core::reckons(Kart) && Kart.SumProd.ticks > 0)
      Text1.setText(core::forms::moneyText(Kart.SumProd));
    Text1.selectAll();
  }
  dateBox(Text2);
  Label1.setCaption(base::trim(Kart.NazKr));
  Label8.setCaption(base::trim(Kart.Adres));
  // A card whose figures cannot be reckoned with (named by the hub's list) shows no
  // saldo and offers no amount; its posting refuses it by name.
  Label4.setCaption(core::reckons(Kart) ? kSumText(Kart.Saldo) : std::string());
  // The room for the note depends on the counterpart's short name, so the card has to be read
  // before this.
  Text3.setMaxLength(noteLength(Kart.NazKr));
}

// A missing, zero or negative amount beeps, clears the field and keeps the window open. The date
// is checked next, and nothing is posted before the user confirms.
void FrmRascetPost::zapisat() {
  const auto sum = tagAmount(Text1);
  if (!sum || sum->ticks <= 0) {
    ui::app().beep();
    Text1.setText("");
    return;
  }
  const auto date = typedDate(Text2);
  if (!date) {
    ui::app().beep();
    tryFocus(Text2);
    return;
  }
  const char* ending = Oper == 31 ? "\rЗаписать приход?" : Oper == 40 ? "\rЗаписать расход?" : " Записать расход?";
  const char* title = Oper == 31 ? "Расчеты с поставщиком" : Oper == 40 ? "Расчет с поставщиком" : "Расчет с клиентом";
  if (ui::msgBox("Сумма " + kSumText(*sum) + ending, ui::Buttons::OkCancel, ui::Icon::Question, title) !=
      ui::MsgResult::Ok)
    return;
  // The hub is consulted again only for the settlement row; cash or bank and the counterpart
  // remain those taken at loading.
  const HubChoice& hub = hubChoice();
  MoneyDoc d;
  d.oper = Oper;
  d.sum = *sum;
  d.kasBank = KasBank;
  d.data = *date;
  d.kontr = Kontr;
  d.nazKr = base::trim(Kart.NazKr);
  d.prim = base::trim(Text3.text());
  // Only a payment to a supplier settles a row of the date list.
  d.rascNom = Oper == 40 && hub.datRasc ? hub.rascNom : 0;
  // The row's bytes go along only with a row number, because the posting compares them with the
  // row it reads under the lock.
  if (d.rascNom > 0) d.rascRead = hub.rascRead;
  // After a refusal or failure the window stays open with the typed values.
  if (const auto r = postMoney(d); !r || r->outcome != Outcome::Posted) return;
  hide();
}

}  // namespace money

/*
 * Takes in money from the client TekKli, in cash or by bank transfer, as one document of operation
 * 30. formLoad fills the window from the client's card and the hub's choices; the Text1 handlers
 * filter the amount and switch the button; prinyat checks the input, asks for confirmation and
 * posts. prinyat reads the hub's choices again, so they must stay in place until the modal call
 * returns. The window hides only after a posted document or a cancel.
 */
#include "money/wyr_priem.h"

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "money/posting.h"
#include "money/window_common.h"
#include "parties/kontr.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace money {

using core::forms::tryFocus;
using core::forms::trySilently;

void OpenWyrPriem() {
  ui::unload<FrmWyrPriem>();
  ui::form<FrmWyrPriem>().showModal();
  ui::unload<FrmWyrPriem>();
}

FrmWyrPriem::FrmWyrPriem() : ui::Form("frmWyrPriem") {
  setCaption("Прием выручки");
  setBorder(ui::Border::FixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(7200, 4500);

  Label2.move(120, 180, 1200, 255);
  Label2.setCaption("От кого:");
  Label1.move(1380, 180, 5600, 255);
  Label7.move(120, 540, 1200, 255);
  Label7.setCaption("Реквизиты:");
  Label8.move(1380, 540, 5600, 495);
  Label3.move(120, 1140, 1200, 255);
  Label3.setCaption("Сальдо:");
  Label4.move(1380, 1140, 2400, 255);
  Label10.move(120, 1620, 1200, 255);
  Label10.setCaption("Дата");
  Text2.move(1380, 1560, 1500, 315);
  Label5.move(120, 2040, 1200, 255);
  Label5.setCaption("Сумма выручки");
  Text1.move(1380, 1980, 2000, 315);
  // prinyat takes the amount from the Tag, not from the text; "0" makes a click before any typing
  // count as no amount.
  Text1.tag = std::string(1, '0');
  Label6.move(3480, 2040, 2400, 255);
  Label11.move(120, 2460, 1200, 255);
  Label11.setCaption("Примечание");
  Text3.move(1380, 2400, 5600, 315);
  Command3D1.move(3480, 3480, 1620, 435);
  Command3D1.setCaption("Принять");
  Command3D2.move(5280, 3480, 1620, 435);
  Command3D2.setCaption("Отказаться");

  Load = [this] { formLoad(); };
  Text1.Change = [this] {
    amountChange(Text1);
    const auto v = tagAmount(Text1);
    trySilently([&] { Label6.setCaption(v ? kSumText(*v) : std::string()); });
    Command3D1.setEnabled(v && v->ticks > 0);
  };
  // Enter does not post: it only moves the focus to the button, and only while the amount is
  // acceptable.
  Text1.KeyPress = [this](int& key) {
    if (amountKey(key) && Command3D1.enabled()) tryFocus(Command3D1);
  };
  Command3D1.Click = [this] { prinyat(); };
  Command3D2.Click = [this] { hide(); };
}

void FrmWyrPriem::formLoad() {
  const core::Globals& s = core::g();
  const HubChoice& hub = hubChoice();
  // If no card comes back or the read fails, Kli stays as constructed and the window still opens.
  trySilently([&] {
    if (auto k = parties::readKontr(parties::Party::Client, s.TekKli)) Kli = *k;
  });
  KasBank = hub.prixCash ? 1 : 2;
  setCaption(std::string("Прием выручки") + (KasBank == 1 ? " наличными" : " перечислением"));
  dateBox(Text2);
  Label1.setCaption(base::padRight(Kli.NazKr, 35));
  Label8.setCaption(base::padRight(Kli.Adres, 63));
  // A card whose figures cannot be reckoned with (named by the hub's list) shows no
  // saldo; its posting refuses it by name.
  Label4.setCaption(core::reckons(Kli) ? kSumText(Kli.Saldo) : std::string());
  // The amount still due on the chosen settlement row, as a plain number.
  if (hub.datRasc) Text1.setText(core::forms::moneyText(hub.rascSum));
  // An offered amount is selected, so the first key typed replaces it.
  Text1.selectAll();
  Text3.setMaxLength(noteLength(Kli.NazKr));
}

void FrmWyrPriem::prinyat() {
  const auto sum = tagAmount(Text1);
  if (!sum || sum->ticks <= 0) {
    ui::app().beep();
    return;
  }
  const auto date = typedDate(Text2);
  if (!date) {
    ui::app().beep();
    tryFocus(Text2);
    return;
  }
  if (ui::msgBox("Сумма " + kSumText(*sum) + " Записать приход?", ui::Buttons::OkCancel, ui::Icon::Question,
                 "Прием выручки") != ui::MsgResult::Ok)
    return;
  const HubChoice& hub = hubChoice();
  MoneyDoc d;
  d.oper = 30;
  d.sum = *sum;
  d.kasBank = KasBank;
  d.data = *date;
  d.kontr = core::g().TekKli;
  d.nazKr = base::trim(Kli.NazKr);
  d.prim = base::trim(Text3.text());
  // The row's number and its bytes go together: with datRasc set and row 7 chosen, rascNom is 7
  // and rascRead is passed along; without datRasc the number is 0 and no bytes are passed.
  d.rascNom = hub.datRasc ? hub.rascNom : 0;
  if (d.rascNom > 0) d.rascRead = hub.rascRead;
  const std::optional<PostResult> r = postMoney(d);
  // The order number below is used only after a posted outcome; a refusal leaves the window open
  // with its input.
  if (!r || r->outcome != Outcome::Posted) return;
  // Takings into the cash desk offer their cash receipt order.
  if (KasBank == 1 && ui::msgBox("Печатать приходный кассовый одер?", ui::Buttons::YesNo, ui::Icon::Question,
                                 "Печать") == ui::MsgResult::Yes)
    printOrderJustWritten(r->orderNom);
  hide();
}

}  // namespace money

/*
 * Runs the modal window that moves money between the cash desk and the bank account. Loading fixes
 * the direction from the global operation code and reads both opening balances. Saving checks the
 * typed amount against the balance of the account the money leaves, asks for confirmation and
 * hands a MoneyDoc to the posting. The window closes itself only after a stored posting or on
 * cancel.
 */
#include "money/peremesh.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "money/posting.h"
#include "money/window_common.h"
#include "platform/ui/app.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/wznos.h"

namespace money {

using core::forms::tryFocus;
using core::forms::trySilently;

void OpenPeremesh() {
  // Both buttons that end the window merely hide it, so it is unloaded before and after the run to
  // keep one transfer's amount and balances out of the next.
  ui::unload<FrmPeremesh>();
  ui::form<FrmPeremesh>().showModal();
  ui::unload<FrmPeremesh>();
}

FrmPeremesh::FrmPeremesh() : ui::Form("frmPeremesh") {
  setCaption("Перемещение денежных средств");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setSize(6600, 4200);

  Label4.move(120, 120, 6200, 300);
  Label4.setForeColor(0x0000FF);
  Label1.move(120, 600, 2400, 255);
  Label1.setCaption("Остаток в кассе");
  labOstKas.move(2640, 600, 2000, 255);
  Label2.move(120, 960, 2400, 255);
  Label2.setCaption("Остаток на р/счете");
  labOstScet.move(2640, 960, 2000, 255);
  SSPanel1.move(120, 1380, 6200, 1620);
  SSPanel1.setCaption("Сумма");
  Text1.move(120, 300, 2000, 315);
  Text1.tag = std::string(1, '0');
  Label6.move(2280, 360, 2400, 255);
  Label3.move(120, 780, 2000, 255);
  Label3.setCaption("Основание:");
  Text2.move(120, 1080, 5900, 315);
  Text2.setMaxLength(34);
  Command3D1.move(1560, 3240, 1620, 435);
  Command3D1.setCaption("Записать");
  Command3D2.move(3360, 3240, 1620, 435);
  Command3D2.setCaption("Отказаться");
  cmdPrint.move(5160, 3240, 600, 435);
  cmdPrint.setToolTipText(" Печать объявления  на взнос наличными");
  cmdPrint.setVisible(false);

  Load = [this] { formLoad(); };
  Text1.Change = [this] {
    // Must run before tagAmount is read below, so that the caption follows the new text; with no
    // amount the caption is emptied.
    amountChange(Text1);
    const auto v = tagAmount(Text1);
    trySilently([&] { Label6.setCaption(v ? kSumText2(*v) : std::string()); });
  };
  Text1.KeyPress = [this](int& key) {
    if (amountKey(key)) tryFocus(Text2);
  };
  Text2.KeyPress = [this](int& key) {
    if (key != 13) return;
    // Enter is consumed here, and focus moves on only while the save button can take it.
    key = 0;
    if (Command3D1.enabled()) tryFocus(Command3D1);
  };
  Command3D1.Click = [this] { zapisat(); };
  Command3D2.Click = [this] { hide(); };
  // The bank's cash-deposit voucher for the amount and basis typed; it posts nothing.
  cmdPrint.Click = [this] {
    printing::PrintWznosWord(tagAmount(Text1).value_or(rec::Cy{}), base::trim(Text2.text()));
  };
}

void FrmPeremesh::formLoad() {
  // Any code other than 50 becomes 51, so the rest of the window has just two directions to
  // handle.
  Oper = core::g().TekOper == 50 ? 50 : 51;
  if (Oper == 50) {
    Label4.setCaption("Из кассы на расчетный счет");
    Text2.setText("Торговая выручка");
    // The voucher is offered while its office companion is installed.
    cmdPrint.setVisible(printing::wznosAvailable());
  } else {
    Label4.setCaption("С расчетного счета в кассу");
  }
  OstKas = openingBalance(true, false);
  OstScet = openingBalance(false, false);
  if (!OstKas || !OstScet) tellDamagedMonthRow();  // one row: named once
  labOstKas.setCaption(balanceText(OstKas, kSumText2));
  labOstScet.setCaption(balanceText(OstScet, kSumText2));
}

void FrmPeremesh::zapisat() {
  const auto sum = tagAmount(Text1);
  // A missing, zero or negative amount only beeps and leaves the window open for correction.
  if (!sum || sum->ticks <= 0) {
    ui::app().beep();
    return;
  }
  // Moving the whole balance is allowed: with 500 in the cash desk, 500 passes and 501 is refused.
  // An empty balance skips this test and leaves the decision to the posting.
  if (Oper == 50 && OstKas && *sum > *OstKas) {
    ui::msgBox(kNetKassa, ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return;
  }
  if (Oper == 51 && OstScet && *sum > *OstScet) {
    ui::msgBox(kNetBank, ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return;
  }
  if (ui::msgBox("Записать сумму " + core::forms::moneyText(*sum) + "?", ui::Buttons::YesNo, ui::Icon::Question,
                 "Перемещение денежных средств") != ui::MsgResult::Yes)
    return;
  // Neither kasBank nor a date is set: for 50 and 51 the posting takes both accounts from its
  // operation table and uses the working date. A blank basis is replaced there by the standard
  // text of the direction.
  MoneyDoc d;
  d.oper = Oper;
  d.sum = *sum;
  d.prim = Text2.text();
  // The posting tests the balance again under the lock, as it stands then.
  if (const auto r = postMoney(d); !r || r->outcome != Outcome::Posted) return;
  // Reached only when the posting was stored; after any other outcome the window keeps what was
  // typed for another try.
  hide();
}

}  // namespace money

#pragma once
// What every drive of the table does the same way: finding a line of a list, reading a
// list into what was shown, telling whether the user can reach a control, opening the
// operations hub.
#include <cstdint>
#include <string>

#include <functional>

#include "dispatch/otpusk.h"
#include "operations/xoz_oper.h"
#include "orders/frm_zakaz.h"
#include "platform/ui/controls.h"
#include "tests/damage/table.h"

namespace damage_test::drives {

// The line of a list whose item data is `data`; -1 when none is.
int lineWithData(const ui::ListLike& l, std::int32_t data);
// The line of a list that begins, blanks aside, with `start`; -1 when none does.
int lineStarting(const ui::ListLike& l, const std::string& start);
// Every line of a list read into the texts shown.
void readList(Driving& d, const ui::ListLike& l);
// The user can reach the control: shown, enabled, on a window that takes input.
bool reachable(Driving& d, const ui::Control& c);
// The operations hub, shown.
operations::XozOper& hub();
// The hub's receipts (or dispatches) tab, its operation `option` chosen, its list read and
// the line of `nom` chosen in it; false when it is not listed.
bool chooseInHub(Driving& d, operations::XozOper& h, bool receipt, int option, std::int32_t nom);
// The hub's list of unfinished dispatch notes (or receipts) read, note 1 chosen in it;
// false when it is not listed.
bool chooseStored(Driving& d, operations::XozOper& h, bool receipt);
// The receipt the hub's "cmdOper" opens (its settings taken as they are): its lines and
// sums read, the receipt finished.
void finishReceipt(Driving& d, operations::XozOper& h);
// The dispatch window finished: its sum read, its lines posted ("Закончить"), then the
// print panel left by `leavePrint` (Esc when none is given), or the window left by
// "Отказаться" where nothing was posted.
void finishDispatch(Driving& d, dispatch::frmOtpuskTow& f, ui::test::User& u,
                    const std::function<void()>& leavePrint = {});
// The orders window left: an order being formed given up, the window closed.
void leaveOrdersWindow(Driving& d, orders::FrmZakaz& f, ui::test::User& u);

}  // namespace damage_test::drives

/*
 * Plays a user's sessions in the program's windows and hands what they show to a Driving object. A
 * typical drive sets the shared globals or opens a hub, registers a handler for the modal window
 * to come, then clicks what opens it; the handler reads lists, grids and sums, acts and leaves,
 * and the drive unloads the window. Handlers, typed values (wwod) and answers must be queued
 * before the click that needs them, because the window or question comes up inside that click.
 * Clicks that may store or be refused go mostly through d.ok. Values that must be true go to
 * d.figure, plain texts to d.read and d.cell. The functions that take a Day show no window: they
 * prepare records for a drive to meet.
 */
#include "tests/damage/drives.h"


#include <algorithm>

#include "analysis/frm_stat.h"
#include "analysis/marketing.h"
#include "analysis/prosm4.h"
#include "core/connect.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"
#include "documents/frm_doc5.h"
#include "money/kas_otc.h"
#include "money/rascet_post_window.h"
#include "money/wyr_priem.h"
#include "money/prosm_sr.h"
#include "operations/xoz_oper.h"
#include "orders/frm_zakaz.h"
#include "parties/klient3.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "printing/waybill/print_nas.h"
#include "printing/word/obmen_word.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"
#include "reports/balans.h"
#include "reports/kniga.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "shell/curs.h"
#include "stock/frm_prais.h"
#include "warehouse/pereocen.h"
#include "tests/damage/drive_tools.h"
#include "tests/fixtures/companion.h"
#include "warehouse/wozw_post_window.h"

namespace damage_test::drives {

// The search goes by item data, the record or party number behind a line, so it does not depend on
// sorting or wording. The first match wins, and callers test for a negative result before they
// select.
int lineWithData(const ui::ListLike& l, std::int32_t data) {
  for (int i = 0; i < l.listCount(); ++i)
    if (l.itemData(i) == data) return i;
  return -1;
}
// The match is anchored at the first non-blank character, so a caller looking for a number adds a
// blank after it: "1 " finds "  1 ..." but not "10 ...".
int lineStarting(const ui::ListLike& l, const std::string& start) {
  for (int i = 0; i < l.listCount(); ++i)
    if (base::trim(l.list(i)).rfind(start, 0) == 0) return i;
  return -1;
}
// Lines are passed on as cells, not as figures; a total that has to be true is reported by the
// caller on its own.
void readList(Driving& d, const ui::ListLike& l) {
  for (int i = 0; i < l.listCount(); ++i) d.cell(l.list(i));
}
// The harness answers with the reason a control can't be used, and an empty reason means that it
// can.
bool reachable(Driving& d, const ui::Control& c) { return d.u().whyUnreachable(c).empty(); }

// Drives that call this end with ui::unload of the same form, so the tab, option and selection of
// one drive do not carry over into the next.
operations::XozOper& hub() {
  operations::XozOper& h = ui::form<operations::XozOper>();
  h.show();
  return h;
}

// The tab is clicked first, then the operation, and only then is the list read, because the list
// belongs to the operation chosen. Options are numbered separately on the two tabs, so the same
// number means different operations for receipts and dispatches.
bool chooseInHub(Driving& d, operations::XozOper& h, bool receipt, int option, std::int32_t nom) {
  if (receipt) {
    d.u().click(h.Label4[0]);
    d.u().click(h.optPrixTow[option]);
  } else {
    d.u().click(h.Label4[1]);
    d.u().click(h.optVidRasxTow1[option]);
  }
  readList(d, h.cboPost);
  // The sum is reported before the line is looked for, so the list and its total count as shown
  // even when the function returns false.
  d.figure(h.labSum.caption());
  const int i = lineWithData(h.cboPost, nom);
  // Nothing is selected in this case, and the caller must not go on to the hub's operation button.
  if (i < 0) return false;
  d.u().select(h.cboPost, i);
  return true;
}

// Unfinished notes are option 4 among the receipts but option 5 among the dispatches; the stored
// note has item data 1 in either list.
bool chooseStored(Driving& d, operations::XozOper& h, bool receipt) {
  return chooseInHub(d, h, receipt, receipt ? 4 : 5, 1);
}

// Both handlers are registered before the hub's button is clicked at the end, since the settings
// window and then the receipt window open within that one click. A line must already be chosen in
// the hub.
void finishReceipt(Driving& d, operations::XozOper& h) {
  d.h().onModal<receipt::NastrPri>([](receipt::NastrPri& f, ui::test::User& u) { u.click(f.Command3D1); });
  d.h().onModal<receipt::PriemTow>([&](receipt::PriemTow& f, ui::test::User& u) {
    readList(d, f.ListPrin);
    d.figure(f.labSumPrix_.caption());
    d.figure(f.labSumProd_.caption());
    if (reachable(d, f.cmdEndPriem) && f.cmdEndPriem.enabled()) {
      // The answer is queued first because the question comes up while the click is still running.
      d.answer("Закончить прием", ui::MsgResult::Yes);
      d.ok([&] { u.click(f.cmdEndPriem); });
    }
    // Posting may already have closed the window, so it is hidden only if it is still loaded and
    // shown; otherwise the modal call would be left with an open window.
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  d.u().click(h.cmdOper);
}

// Three endings are possible: the window has closed itself after posting, it shows the print
// panel, or nothing was posted and the note is given up. A note without lines (KolStrok() is 0)
// skips the posting and goes straight to the last of these.
void finishDispatch(Driving& d, dispatch::frmOtpuskTow& f, ui::test::User& u,
                    const std::function<void()>& leavePrint) {
  d.figure(f.labSumOtp.caption());
  if (f.Nakl.KolStrok() > 0 && reachable(d, f.cmdEndOtp) && f.cmdEndOtp.enabled()) {
    d.answer("Закончить отпуск?", ui::MsgResult::Yes);
    d.ok([&] { u.click(f.cmdEndOtp); });
  }
  // This test comes before the print panel is looked at, because after a posting the window may be
  // gone.
  if (!f.isLoaded() || !f.isShown()) return;
  if (f.panPrint.visible()) {
    // An empty std::function tests false, so a caller that passes nothing gets the Esc key.
    if (leavePrint) leavePrint();
    else u.key(f.cmdPrint, ui::Key::Escape);
    return;
  }
  u.click(f.cmdCancelOtp);
  if (f.isLoaded() && f.isShown()) f.hide();
}

// A visible panelGrid is the sign that an order is being formed. It has to be given up first, with
// the question answered Yes, before the window's own close item is tried; hiding is the last
// resort for a window that is still up.
void leaveOrdersWindow(Driving& d, orders::FrmZakaz& f, ui::test::User& u) {
  if (f.panelGrid.visible() && reachable(d, f.cmdOtkazPriem)) {
    d.answer("отказаться", ui::MsgResult::Yes);
    u.click(f.cmdOtkazPriem);
  }
  if (f.isLoaded() && f.isShown() && reachable(d, f.mnuClose)) u.menu(f.mnuClose);
  if (f.isLoaded() && f.isShown()) f.hide();
}

namespace {

using ui::test::User;

// ---- the operations hub ----

// The hub's list of client orders read, order 5 chosen in it; false when it is not listed.
bool chooseOrder5(Driving& d, operations::XozOper& h) {
  // The hub must already stand on an operation that lists client orders: hubOrders and hubPayment
  // come here from the money receipts tab, hubOrderDispatch from the dispatches tab.
  readList(d, h.cboPost);
  d.figure(h.labSum.caption());
  const int i = lineWithData(h.cboPost, 5);
  if (i < 0) return false;
  d.u().select(h.cboPost, i);
  return true;
}

}  // namespace

void hubOrders(Driving& d) {
  operations::XozOper& h = hub();
  d.u().click(h.Label4[3]);
  d.u().click(h.optVidPrixSr[2]);
  // The result is not needed here: the list and its sum have been reported by then, and no
  // operation follows the choice.
  chooseOrder5(d, h);
  ui::unload<operations::XozOper>();
}

void hubPayment(Driving& d) {
  operations::XozOper& h = hub();
  d.u().click(h.Label4[3]);
  d.u().click(h.optVidPrixSr[2]);
  if (chooseOrder5(d, h)) {
    // Order 5 comes to 300.00 and 100.00 of it is prepaid, so 200 is exactly what remains. The two
    // replies are used in the order they are queued.
    d.wwod("200");
    d.cancelWwod();  // asked again: given up
    d.ok([&] { d.u().click(h.cmdOper); });
  }
  ui::unload<operations::XozOper>();
}

void hubOrderDispatch(Driving& d) {
  // The same order 5 is reached here through the dispatches tab, whose operation 1 lists orders.
  // No window handler is registered: the operation needs only the warehouse number queued below.
  operations::XozOper& h = hub();
  d.u().click(h.Label4[1]);
  d.u().click(h.optVidRasxTow1[1]);
  if (chooseOrder5(d, h)) {
    d.wwod("1");  // the warehouse the goods leave
    d.ok([&] { d.u().click(h.cmdOper); });
  }
  ui::unload<operations::XozOper>();
}

// ---- the orders window ----

namespace {

// The orders window of client `kli`, its order `nom` chosen (a non-cash one from the
// list of those).
void ordersWindow(Driving& d, const std::function<void(orders::FrmZakaz&, User&)>& inside, std::int16_t kli = 1,
                  std::int16_t nom = 5, bool cash = true) {
  // The window takes its party from these globals, so they are set before it is opened at the end
  // of the function. Operation 23 means that the party is a client.
  core::Globals& g = core::g();
  g.TekOper = 23;
  g.TekKli = kli;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    // Clicking this option swaps the list to the non-cash orders, so it has to happen before the
    // list is read and searched.
    if (!cash) u.click(f.optOtpravNal[1]);
    readList(d, f.cboZakaz);
    const int i = lineWithData(f.cboZakaz, nom);
    if (i >= 0) {
      // The window may open with the wanted order already selected, and then it is not selected a
      // second time.
      if (f.SelectedOrder != nom) u.select(f.cboZakaz, i);
      inside(f, u);
    }
    // The window is closed here whether or not the order was found, so `inside` must leave no
    // panel open that would block the menu.
    u.menu(f.mnuClose);
  });
  orders::openOrdersWindow();
}

}  // namespace

void ordersDoplata(Driving& d) {
  ordersWindow(d, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuOrder)) u.menu(f.mnuOrder);
  });
}

void ordersContract(Driving& d) {
  ordersWindow(d, [&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuPrintTxt)) u.menu(f.mnuPrintTxt);
  });
}

void ordersStore(Driving& d) {
  // Order 6 of client 2 is opened for editing and stored again without a change. It is a non-cash
  // order, hence the last argument false.
  ordersWindow(
      d,
      [&](orders::FrmZakaz& f, User& u) {
        if (!reachable(d, f.mnuEditZak)) return;
        u.menu(f.mnuEditZak);
        readList(d, f.ListPrin);
        d.figure(f.labSumProd_.caption());
        if (reachable(d, f.cmdEndPriem) && f.cmdEndPriem.enabled()) {
          u.click(f.cmdEndPriem);
          // Storing takes two steps: the end of the forming leads to the panel of suppliers, and
          // only the end of that panel is run through d.ok.
          if (reachable(d, f.cmdEndFindPostZak)) d.ok([&] { u.click(f.cmdEndFindPostZak); });
        }
        // Panels still open are closed here, the supplier panel before the forming screen, so that
        // ordersWindow can reach its close item afterwards.
        if (f.panWybFindPost.visible() && reachable(d, f.cmdHidePanWybFindPost)) u.click(f.cmdHidePanWybFindPost);
        if (f.panelGrid.visible() && reachable(d, f.cmdOtkazPriem)) u.click(f.cmdOtkazPriem);
      },
      2, 6, false);
}

// ---- the operation windows ----

void dispatch(Driving& d) {
  core::Globals& g = core::g();
  g.TekOper = 10;
  g.TekKli = 1;
  // These are the window's entry settings, kept outside it. They are set before it is shown and
  // cleared at the end, so that a later dispatch does not inherit them.
  dispatch::otpuskVhod() = {1, false, "", 0};
  d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
    readList(d, f.List1);
    const int i = lineWithData(f.List1, 1);
    if (i >= 0) {
      u.select(f.List1, i);
      u.dblClick(f.List1);
      if (reachable(d, f.txtKol)) {
        u.click(f.txtKol);
        // Selecting the old text makes the typed 2 replace it; otherwise the digit would be added
        // to whatever the field offered.
        f.txtKol.selectAll();
        u.type(f.txtKol, "2");
        d.figure(f.labSum1.caption());
        // The entry is either saved or given up, so its controls do not stay in the way of
        // finishDispatch. If it was given up, the note has no lines and the window is cancelled
        // there.
        if (reachable(d, f.cmdSavPrin) && f.cmdSavPrin.enabled()) u.click(f.cmdSavPrin);
        else if (reachable(d, f.cmdCancelSav)) u.click(f.cmdCancelSav);
      }
    }
    finishDispatch(d, f, u);
  });
  ui::form<dispatch::frmOtpuskTow>().showModal();
  ui::unload<dispatch::frmOtpuskTow>();
  dispatch::otpuskVhod() = {};
}

void clientReturn(Driving& d) {
  core::g().TekOper = 3;
  core::g().TekKli = 1;
  d.h().onModal<dispatch::WozwKli>([&](dispatch::WozwKli& f, User& u) {
    // The client's notes appear only after this click. The note shown is then read in full, with
    // the last row of its grid taken as figures, before the return is started by cmdRun.
    u.click(f.cmdZagrNakl);
    readList(d, f.cboNakl);
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
    if (reachable(d, f.cmdRun) && f.cmdRun.enabled()) {
      u.click(f.cmdRun);
      readList(d, f.List1);
      // The line of record 1 of the note's lines (goods 1): the one the table damages.
      if (const int i = lineWithData(f.List1, 1); i >= 0) {
        u.select(f.List1, i);
        // One piece is returned. The quantity is queued before the double click that asks for it,
        // and the return is posted only if the line was found.
        d.wwod("1");
        u.dblClick(f.List1);
        d.ok([&] { u.menu(f.mnuEnd); });
      }
    }
    // This serves both a return that was never started and one that was refused: a window still
    // open is cancelled by its menu, and hidden if even that leaves it up.
    if (f.isLoaded() && f.isShown() && reachable(d, f.mnuCancel)) u.menu(f.mnuCancel);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  ui::form<dispatch::WozwKli>().showModal();
  ui::unload<dispatch::WozwKli>();
}

namespace {

// The transfer (20), revaluation (21) and write-off (22) of 2 of batch 1 of warehouse 1.
void pereocen(Driving& d, std::int16_t oper) {
  // One window serves the three operations and learns which one it is from the global and from the
  // slots. Both are set before the form is created.
  core::g().TekOper = oper;
  warehouse::pereocenSlots() = {oper, 1, 2, 0};
  // An instance left from an earlier drive would have been built on other slots, so it is dropped
  // and a new one is made below.
  ui::unload<warehouse::Pereocen>();
  d.h().onModal<warehouse::Pereocen>([&](warehouse::Pereocen& f, User& u) {
    readList(d, f.lstTow);
    const int i = lineWithData(f.lstTow, 1);
    if (i >= 0) {
      // The order of the replies matters: a revaluation asks for the price first and the quantity
      // second, so 55 is the price and 2 the quantity. The other two operations ask for the
      // quantity alone.
      if (oper == 21) d.wwod("55");  // the new sale price
      d.wwod("2");
      u.select(f.lstTow, i);
      u.dblClick(f.lstTow);
    }
    d.figure(f.labSumOper.caption());
    // With no line taken there is nothing to post, and the window is simply closed.
    if (f.KolStr() > 0) d.ok([&] { u.click(f.cmdEnd); });
    if (f.isLoaded() && f.isShown()) u.click(f.cmdClose);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  ui::form<warehouse::Pereocen>().showModal();
  ui::unload<warehouse::Pereocen>();
}

}  // namespace

void transfer(Driving& d) { pereocen(d, 20); }
void revaluation(Driving& d) { pereocen(d, 21); }
void writeOff(Driving& d) { pereocen(d, 22); }

void supplierReturn(Driving& d) {
  core::g().TekOper = 13;
  // As with the warehouse operations above, the slots are filled and an old instance is dropped
  // before the window is created. Only one value is asked for here, the quantity.
  warehouse::wozwSlots() = {1, 1};
  ui::unload<warehouse::WozwPost>();
  d.h().onModal<warehouse::WozwPost>([&](warehouse::WozwPost& f, User& u) {
    readList(d, f.List1);
    const int i = lineWithData(f.List1, 1);
    if (i >= 0) {
      u.select(f.List1, i);
      d.wwod("2");
      u.dblClick(f.List1);
    }
    d.figure(f.labSum[0].caption());
    d.figure(f.labSum[1].caption());
    if (f.KolStr() > 0) d.ok([&] { u.click(f.cmdEnd); });
    if (f.isLoaded() && f.isShown()) u.click(f.cmdClose);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  ui::form<warehouse::WozwPost>().showModal();
  ui::unload<warehouse::WozwPost>();
}

// ---- the control and analysis hub ----

namespace {

// The hub stays open beneath the windows started from it; the drives and helpers that show it
// unload it when they are done.
analysis::Prosm4& analysisHub() {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  return h;
}

// The grid is read as it first appears, its last row as figures, and only then does `inside`
// change the view or open a panel. It may be empty, which gives a plain reading. The window is
// closed here, so `inside` must leave the menu reachable.
void stockWindow(Driving& d, const std::function<void(stock::FrmPrais&, User&)>& inside) {
  analysis::Prosm4& h = analysisHub();
  d.h().onModal<stock::FrmPrais>([&](stock::FrmPrais& f, User& u) {
    d.readGrid(f.Grid);
    d.figureRow(f.Grid, f.Grid.rows() - 1);
    if (inside) inside(f, u);
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdPrais);
  ui::unload<analysis::Prosm4>();
}

// The note journal of January of `family` (0 receipts, 1 dispatches), note `nom` chosen
// in it for `inside`.
void journalWindow(Driving& d, int family, const std::function<void(documents::FrmDoc5&, User&)>& inside,
                   int nom = 1) {
  // The month is chosen in the hub before the journal is opened, item 0 being January. The
  // `family` picks the hub's button, and with it receipts or dispatches.
  analysis::Prosm4& h = analysisHub();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.h().onModal<documents::FrmDoc5>([&](documents::FrmDoc5& f, User& u) {
    readList(d, f.Combo1);
    for (int k = 0; k < 3; ++k) d.figure(f.labSum[k].caption());
    d.read(f.labNepoln.caption());
    if (inside) {
      // The blank after the number keeps note 1 from being taken for note 10 or 12.
      const int i = lineStarting(f.Combo1, std::to_string(nom) + " ");
      if (i >= 0) {
        u.select(f.Combo1, i);
        inside(f, u);
      }
    }
    // An action of `inside` may have closed the journal, so the window is tested before its menu
    // is used.
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[family]);
  ui::unload<analysis::Prosm4>();
}

// A window of the hub's reports tab opened by cmdOtc(i).
template <class F>
void report(Driving& d, int i, const std::function<void(F&, User&)>& inside) {
  // Unlike the stock and journal helpers, this one neither tests `inside` for being empty nor
  // closes the window: `inside` is required, and it must end by leaving the window itself.
  analysis::Prosm4& h = analysisHub();
  d.h().onModal<F>([&](F& f, User& u) { inside(f, u); });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[i]);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

void stock(Driving& d) { stockWindow(d, {}); }

void stockCurrency(Driving& d) {
  // Two readings result: stockWindow reports the grid as opened, and this one reports it again
  // after the switch to currency.
  stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    u.menu(f.mnuDol);
    d.readGrid(f.Grid);
    d.figureRow(f.Grid, f.Grid.rows() - 1);
  });
}

namespace {

// The stock window opened in a mode of the hub's goods tab: the batches of a markup below
// 30 % (typed over the offered 10), or those to be sold within the offered 10 days.
void stockMode(Driving& d, bool markup) {
  // The stock window is opened by a different button here, so stockWindow cannot be used. The
  // reading and the leaving are the same.
  analysis::Prosm4& h = analysisHub();
  d.h().onModal<stock::FrmPrais>([&](stock::FrmPrais& f, User& u) {
    d.readGrid(f.Grid);
    d.figureRow(f.Grid, f.Grid.rows() - 1);
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  if (markup) {
    // The whole text is selected so that 30 replaces the offered 10. The limit matters for this
    // stock: the markups are 25 % (50.00 over 40.00), 25 % (75.00 over 60.00) and about 26.7 %
    // (38.00 over 30.00), all above 10 and all below 30.
    d.u().dragSelect(h.txtInfl, 0, static_cast<int>(h.txtInfl.text().size()));
    d.u().type(h.txtInfl, "30");
  }
  // For the shelf life the offered 10 days are kept: batch 1 is to be sold by 20 January, five
  // days after the day of the database, and so falls within them.
  d.u().click(markup ? h.cmdNacen : h.cmdSrok);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

void stockMarkup(Driving& d) { stockMode(d, true); }
void stockShelfLife(Driving& d) { stockMode(d, false); }

void stockPrint(Driving& d) {
  stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    u.menu(f.mnuPrintOstAlf);
    // A click turns the box over, so it is made only when the box is off; clicking one that is
    // already on would drop the sums.
    if (f.Chk[2].value() == 0) u.click(f.Chk[2]);  // with the sums
    u.click(f.optPrintOst[0]);
    u.click(f.Command1);
  });
}

void journal(Driving& d) { journalWindow(d, 1, {}); }

void journalView(Driving& d) {
  // Choosing the note in journalWindow is what brings its lines into Grid2; if the note is not
  // listed, this reading does not take place.
  journalWindow(d, 1, [&](documents::FrmDoc5& f, User&) {
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
  });
}

void journalPrint(Driving& d) {
  journalWindow(d, 1, [&](documents::FrmDoc5& f, User& u) {
    // The first printing of a waybill asks for its settings.
    d.h().onModal<printing::PrintNas>([](printing::PrintNas& p, User& pu) { pu.click(p.Command3D1); });
    if (reachable(d, f.mnuPrintDoc)) u.menu(f.mnuPrintDoc);
  });
}

void journalInvoice(Driving& d) {
  journalWindow(d, 1, [&](documents::FrmDoc5& f, User& u) {
    // The invoice takes two steps, the menu item and then the print button it brings up. Either
    // may be out of reach on a damaged note, and the drive then goes on to leave the journal.
    if (!reachable(d, f.mnuPrintScet)) return;
    u.menu(f.mnuPrintScet);
    if (reachable(d, f.cmdPrintF)) u.click(f.cmdPrintF);
  });
}

void journalClientNote(Driving& d) {
  journalWindow(d, 1, [&](documents::FrmDoc5& f, User& u) {
    if (reachable(d, f.mnuPrintNaklKl)) u.menu(f.mnuPrintNaklKl);
  });
}

void journalSalesReceipt(Driving& d) {
  // Note 2 is asked for because it is the cash sale; note 1 went out on consignment.
  journalWindow(
      d, 1,
      [&](documents::FrmDoc5& f, User& u) {
        if (reachable(d, f.mnuTowChek)) u.menu(f.mnuTowChek);
      },
      2);
}

void receiptJournal(Driving& d) { journalWindow(d, 0, {}); }

void receiptJournalView(Driving& d) {
  journalWindow(d, 0, [&](documents::FrmDoc5& f, User&) {
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
  });
}

void receiptJournalPrint(Driving& d) {
  journalWindow(d, 0, [&](documents::FrmDoc5& f, User& u) {
    // The first printing of a note asks for its settings.
    d.h().onModal<printing::PrintNas>([](printing::PrintNas& p, User& pu) { pu.click(p.Command3D1); });
    if (reachable(d, f.mnuPrintDoc)) u.menu(f.mnuPrintDoc);
  });
}

namespace {

void book(Driving& d, int i) {
  // The sales book and the purchase book share this window and differ only in the hub's button.
  report<reports::Kniga>(d, i, [&](reports::Kniga& f, User& u) {
    // The markup layout reads the notes' headers; the VAT layout their lines too.
    for (const int layout : {1, 0}) {
      // The filter panel may be open already, at the start or after the first layout, and the menu
      // item is used only to bring it up.
      if (!f.framFiltrRasx.visible()) u.menu(f.mnuFiltr);
      u.click(f.optVid[layout]);
      u.click(f.cmdFiltrRasx);
      // This i counts lines and hides the parameter of the same name, which has already been
      // passed to report.
      for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    }
    u.menu(f.mnuEnd);
  });
}

}  // namespace

void salesBook(Driving& d) { book(d, 8); }

namespace {

void kasOtc(Driving& d, int i) {
  // Button 2 opens the cash report and button 1 the bank report, both in this window.
  report<money::FrmProsmKasOtc>(d, i, [&](money::FrmProsmKasOtc& f, User& u) {
    d.readGrid(f.Grid1);
    // Row 1 exists only if the grid has more than its heading row, hence the test.
    if (f.Grid1.rows() > 1) d.figure(f.Grid1.cell(1, 8));  // the opening balance
    d.figureRow(f.Grid1, f.Grid1.rows() - 1);
    u.menu(f.mnuEnd);
  });
}

}  // namespace

void cashReport(Driving& d) { kasOtc(d, 2); }

void goodsReport(Driving& d) {
  report<reports::TowOtc2>(d, 3, [&](reports::TowOtc2& f, User& u) {
    u.click(f.optRasx);
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
    // Besides the grid, four captions carry balances and are reported as figures; they stand
    // outside the grid and would not be covered by readGrid.
    for (const ui::Label* l : {&f.labSal1, &f.labSalNac1, &f.labSal2, &f.labSalNac2}) d.figure(l->caption());
    u.menu(f.mnuEnd);
  });
}

void goodsReportReceipts(Driving& d) {
  report<reports::TowOtc2>(d, 3, [&](reports::TowOtc2& f, User& u) {
    u.click(f.optPrix);
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
    for (const ui::Label* l : {&f.labSal1, &f.labSalNac1, &f.labSal2, &f.labSalNac2}) d.figure(l->caption());
    u.menu(f.mnuEnd);
  });
}

void goodsReportNote(Driving& d) {
  report<reports::TowOtc2>(d, 3, [&](reports::TowOtc2& f, User& u) {
    u.click(f.optRasx);
    d.readGrid(f.Grid2);
    // Note 1 is the first row of the month's dispatches.
    if (f.Grid2.rows() > 3) {
      // Row 2, column 3 is double-clicked. With more than three rows, row 2 cannot be the last
      // one, which the reading above took as figures.
      u.gridDblClick(f.Grid2, 2, 3);
      // The note's panel may not open on a damaged note, and then only the report itself has been
      // read. An open panel is closed by its button before the report's menu is used.
      if (f.Panel3D2.visible()) {
        d.readGrid(f.Grid3);
        d.figureRow(f.Grid3, f.Grid3.rows() - 1);
        u.click(f.Command1);
      }
    }
    u.menu(f.mnuEnd);
  });
}

void salesAnalysis(Driving& d) {
  report<analysis::FrmStat>(d, 7, [&](analysis::FrmStat& f, User& u) {
    d.figure(f.panSumNac.caption());
    // Row 0 and the first two columns are left out, and the remaining cells are reported as
    // figures one by one.
    for (int r = 1; r < f.Grid.rows(); ++r)
      for (int c = 2; c < f.Grid.cols(); ++c) d.figure(f.Grid.cell(r, c));
    u.closeBox(f);
  });
}

void moneyMonth(Driving& d) {
  d.h().onModal<money::FrmProsmSr>([&](money::FrmProsmSr& f, User& u) {
    d.readGrid(f.Grid1);
    d.figureRow(f.Grid1, f.Grid1.rows() - 1);
    u.menu(f.mnuEnd);
  });
  // This window is opened directly for January 2024, without the hub, so there is no hub to
  // unload.
  money::OpenProsmSr(1, 2024);
}

namespace {

void accounts(Driving& d, int i) {
  // Clients (button 5) and suppliers (button 4) come up in the same window. The two label arrays
  // are walked whole, whatever their index range.
  report<parties::Klient3>(d, i, [&](parties::Klient3& f, User& u) {
    readList(d, f.lstKli);
    d.figure(f.labSaldo.caption());
    for (const ui::Label* l : f.labP0.elements()) d.figure(l->caption());
    for (const ui::Label* l : f.labSum1.elements()) d.figure(l->caption());
    u.closeBox(f);
  });
}

}  // namespace

void clientAccounts(Driving& d) { accounts(d, 5); }

void bankReport(Driving& d) { kasOtc(d, 1); }
void purchaseBook(Driving& d) { book(d, 9); }
void supplierAccounts(Driving& d) { accounts(d, 4); }

void yearlyBalance(Driving& d) {
  report<reports::Balans>(d, 6, [&](reports::Balans& f, User& u) {
    const std::string text = f.labBal.text();
    std::size_t at = 0;
    // The balance is one text, cut into lines at the newlines. The loop stops at the last newline,
    // so the rest is reported after it: "a\nb" gives "a" in the loop and "b" below. An empty text
    // gives one empty figure.
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) d.figure(text.substr(at, nl - at));
    d.figure(text.substr(at));
    u.closeBox(f);
  });
}

void turnoverSheet(Driving& d) {
  report<reports::FrmOtcet>(d, 0, [&](reports::FrmOtcet& f, User& u) {
    for (int r = 1; r < f.Grid.rows(); ++r)
      for (int c = 1; c < f.Grid.cols(); ++c) d.figure(f.Grid.cell(r, c));
    for (const ui::Label* l : f.L10.elements()) d.figure(l->caption());
    u.menu(f.mnuEnd);
  });
}

void turnoverSheetCurrency(Driving& d) {
  report<reports::FrmOtcet>(d, 0, [&](reports::FrmOtcet& f, User& u) {
    // Currency is switched on first and the day chosen second, so the grid read below is that of
    // the chosen day in currency. If no line reads 9 once blanks are trimmed, the day stays as the
    // window offered it.
    u.click(f.chkWal);
    // The sheet of 9 January, whose rate is the one set on the 10th.
    for (int i = 0; i < f.cboDen.listCount(); ++i)
      if (base::trim(f.cboDen.list(i)) == "9") u.select(f.cboDen, i);
    for (int r = 1; r < f.Grid.rows(); ++r)
      for (int c = 1; c < f.Grid.cols(); ++c) d.figure(f.Grid.cell(r, c));
    u.menu(f.mnuEnd);
  });
}

}  // namespace damage_test::drives

// ---- the rate of the conventional unit ----

namespace damage_test::drives {

namespace {

// The rate window, its rates read, left by "Выход".
void readRates(Driving& d) {
  // This only registers the handler; nothing is read until the caller opens the rate window, so it
  // must be called before that.
  d.h().onModal<shell::FrmVievCurs>([&](shell::FrmVievCurs& f, User& u) {
    for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    u.click(f.Command3D2);
  });
}

}  // namespace

void startRate(Driving& d) {
  // Where the start finds no current rate, the rate window asks for one: the user types
  // it, then leaves the window.
  d.wwod("30");
  readRates(d);
  shell::takeCurrentRate();
  // The rate is reported from the program's global, where later reckoning takes it from, and not
  // from the window. In the sound database the current rate is 30.00.
  d.figure(core::forms::moneyText(core::g().TekKurs.Kurs));
}

void rateRemoval(Driving& d) {
  d.h().onModal<shell::FrmVievCurs>([&](shell::FrmVievCurs& f, User& u) {
    // The list is read before and after the double click, so both the rates at the start and those
    // that remain are reported. An empty list skips the removal.
    for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    if (f.List1.listCount() > 0) {
      u.select(f.List1, 0);
      d.ok([&] { u.dblClick(f.List1); });
    }
    for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    u.click(f.Command3D2);
  });
  ui::form<shell::FrmVievCurs>().showModal();
  ui::unload<shell::FrmVievCurs>();
}

void rateWindow(Driving& d) {
  // The handler has to be in place before showModal, which returns only after the window is left.
  readRates(d);
  ui::form<shell::FrmVievCurs>().showModal();
  ui::unload<shell::FrmVievCurs>();
  d.figure(core::forms::moneyText(core::g().TekKurs.Kurs));
}

}  // namespace damage_test::drives

// ---- the program's start and end ----

namespace damage_test::drives {
namespace {

// A figure's text from its ticks, whatever its size: "-12.3400".
std::string ticksText(rec::Cy c) {
  const std::int64_t t = c.ticks;
  // The magnitude is formed in unsigned arithmetic because the lowest 64-bit value has no positive
  // counterpart and negating it would overflow. For -123400 ticks this gives 123400, which splits
  // into 12 and 3400: "-12.3400".
  const std::uint64_t a = t < 0 ? ~static_cast<std::uint64_t>(t) + 1 : static_cast<std::uint64_t>(t);
  std::string frac = std::to_string(a % 10000);
  // The fraction is padded to four digits: 50 ticks give "50", then "0050", and the result is
  // "0.0050" rather than "0.50".
  frac.insert(0, 4 - frac.size(), '0');
  return (t < 0 ? "-" : "") + std::to_string(a / 10000) + "." + frac;
}

// The file is opened anew for each reading, so the result is what is stored and not what a window
// or the program still holds in memory.
rec::Partija batchOf(Day& day, std::int64_t n) { return fs::RecordFile<rec::Partija>(day.path("Sklad4.dat")).read(n); }

}  // namespace

void journalOfReservation(Day& day) {
  // The lock is held from before the batch is read until after the journal row is written, so no
  // other posting comes between. If it can't be taken, nothing is prepared.
  core::PostingLock lock;
  if (!lock.take()) return;
  const fs::RecordFile<rec::Partija> sklad(day.path("Sklad4.dat"));
  rec::Partija p = sklad.read(1);
  p.Rezerv = fixtures::money(1);
  sklad.write(1, p);
  // The same 1.00 goes into the journal as into the batch's Rezerv. The two entries have to agree,
  // since journalAtStart and journalAtEnd settle the journal and then report what is left in the
  // batch.
  core::ZapWrem(1, fixtures::money(1));
  (void)lock.release();
}

void monthOpening(Driving& d) {
  // The working date is moved into February before the period is opened, so that the program finds
  // a new month to begin.
  core::g().WorkDate = base::dateSerial(2024, 2, 1);
  d.ok([] { (void)core::OpenPeriod(); });
  // What the new month opens with: the opening cells of its turnover.
  const std::vector<rec::Oborot> rows = d.day.db.get<rec::Oborot>("022024/Dwig.dwg");
  if (rows.empty()) return;
  // Of the 36 cells, those numbered 0, 3, 6 and so on to 33 are taken, twelve in all. ticksText is
  // used because a carried figure may be of any size.
  for (std::size_t k = 0; k < 36; ++k)
    if (k % 3 == 0) d.figure(ticksText(rows[0].cell(k)));
}

void journalAtStart(Driving& d) {
  // The outcome goes through d.ok, and the reservation is then read back from the file, so that
  // the report shows what was really stored.
  d.ok([] { (void)core::RecoverReservations(); });
  d.read("резерв партии 1: " + ticksText(batchOf(d.day, 1).Rezerv));
}

void journalAtEnd(Driving& d) {
  // The counterpart of journalAtStart for the end of the program: the same stored reservation,
  // settled by the other routine.
  d.ok([] { (void)core::SettleWremAtEnd(); });
  d.read("резерв партии 1: " + ticksText(batchOf(d.day, 1).Rezerv));
}

// ---- the unfinished notes ----

namespace {

// A stored note of one line of goods 1 from "Ромашка" to client 1, dated 14 January: its
// header into `head`, its line into `line` (of batch `part`, none for a receipt).
void putStoredNote(Day& day, const char* head, const char* line, std::int16_t part, int kol) {
  rec::NaklSha h;
  h.Data = base::dateSerial(2024, 1, 14);
  h.Kontr = 1;
  h.Skl = 1;
  // The header's sums are reckoned from the quantity so that they agree with the single line: for
  // 5 pieces, 200.00 at 40.00 and 250.00 at 50.00; for 1 piece, 40.00 and 50.00.
  h.SumPost = h.SumSeb = fixtures::money(40 * kol);
  h.SumDok = h.SumSkl = fixtures::money(50 * kol);
  day.db.put<rec::NaklSha>(head, {h});
  rec::NaklSod l;
  l.Part = part;
  l.Post = 1;
  l.Tow = 1;
  l.Kol = fixtures::money(kol);
  l.ZenPost = l.ZenPrix = fixtures::money(40);
  l.ZenOtp = l.ZenSkl = fixtures::money(50);
  day.db.put<rec::NaklSod>(line, {l});
}

}  // namespace

void storedDispatchNote(Day& day) {
  // The unfinished dispatch holds 1 of batch 1, and the batch's Rezerv is set to the same 1.00
  // below. A change of the quantity here has to be made in both places.
  putStoredNote(day, "RasxTemp.h1", "RasxTmp2.S1", 1, 1);
  const fs::RecordFile<rec::Partija> sklad(day.path("Sklad4.dat"));
  rec::Partija p = sklad.read(1);
  p.Rezerv = fixtures::money(1);
  sklad.write(1, p);
}

// A receipt has no batch yet, so its line carries 0 as the batch number and nothing is reserved.
void storedReceiptNote(Day& day) { putStoredNote(day, "PrixTemp.h1", "PrixTmp2.S1", 0, 5); }

namespace {


// The note is chosen first because the delete button acts on the line chosen in the hub; the
// confirmation is queued before the click.
void deleteStored(Driving& d, bool receipt) {
  operations::XozOper& h = hub();
  if (chooseStored(d, h, receipt) && reachable(d, h.cmdWwodPost)) {
    d.answer("Удалить накладную?", ui::MsgResult::Yes);
    d.ok([&] { d.u().click(h.cmdWwodPost); });
  }
  ui::unload<operations::XozOper>();
}

}  // namespace

void hubDeleteStoredDispatch(Driving& d) { deleteStored(d, false); }
void hubDeleteStoredReceipt(Driving& d) { deleteStored(d, true); }

void storedDispatch(Driving& d) {
  operations::XozOper& h = hub();
  // Nothing is added to the note here: its stored line is what lets finishDispatch find something
  // to post.
  if (chooseStored(d, h, false)) {
    d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
      readList(d, f.List1);
      finishDispatch(d, f, u);
    });
    d.u().click(h.cmdOper);
  }
  ui::unload<operations::XozOper>();
}

void storedReceipt(Driving& d) {
  operations::XozOper& h = hub();
  if (chooseStored(d, h, true)) finishReceipt(d, h);
  ui::unload<operations::XozOper>();
}

// ---- the stock window's batch card and price list ----

namespace {

// Batch `kod` opened on the stock window's card; false when it is not on the first page.
bool openCard(Driving& d, stock::FrmPrais& f, User& u, int kod) {
  // The loop leaves out row 0 and the last row, which hold no batch. PageRows turns a row of the
  // page into a position in MasPart, so batch numbers are compared and not row numbers.
  for (int r = 1; r < f.Grid.rows() - 1; ++r)
    if (f.MasPart[static_cast<std::size_t>(f.PageRows[static_cast<std::size_t>(r)])].Kod == kod) {
      // While something covers the grid it can't be clicked, so that view is ended first.
      if (!reachable(d, f.Grid)) u.click(f.cmdEndShowTow);
      u.gridClick(f.Grid, r, 3);
      u.gridDblClick(f.Grid, r, 3);
      // The card shows the batch as it is stored: its own fields (prices, quantities, the
      // sum sold, the markup realised, the reserve, the price in currency) are texts, shown
      // as stored also on a damaged batch, which the card names. Only the fields it reckons
      // from them (the price at the purchase rate, the sum of receipt, the markup on receipt
      // and on the remainder, the price in currency at today's rate) are figures that must be
      // true; reading every field as a figure took a damaged batch's stored figure for a
      // false one.
      static constexpr int reckoned[] = {4, 12, 14, 18, 19};
      // The labels are walked by the indices that exist, so a gap in the numbering of the control
      // array does no harm.
      for (const int i : f.Label2.indices()) {
        const std::string caption = f.Label2[i].caption();
        if (std::ranges::find(reckoned, i) != std::end(reckoned))
          d.figure(caption);
        else
          d.read(caption);
      }
      d.read(f.txtZenDoll.text());
      d.read(f.txtReserv.text());
      return true;
    }
  return false;
}

}  // namespace

void batchCard(Driving& d) {
  stockWindow(d, [&](stock::FrmPrais& f, User& u) { openCard(d, f, u, 1); });
}

void batchCardSave(Driving& d) {
  stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    // The card is left unsaved if the batch is not on the page or the field can't be reached;
    // stockWindow closes the window in either case.
    if (!openCard(d, f, u, 1) || !reachable(d, f.txtGTD)) return;
    u.click(f.txtGTD);
    f.txtGTD.selectAll();
    u.type(f.txtGTD, "ДЕКЛ-1");
    if (reachable(d, f.cmdSave) && f.cmdSave.enabled()) d.ok([&] { u.click(f.cmdSave); });
  });
}

namespace {

void price(Driving& d, bool workbook) {
  // The stub exists only for the workbook, and it is declared here so that it lives until the
  // function ends, through the whole printing.
  std::optional<fixtures::CompanionStub> companion;
  if (workbook) companion.emplace("Price");
  // In place of starting an office program, the hand-over reads Price.txt on the spot. The file is
  // in code page 1251 and is turned into UTF-8 line by line; a line counts when it is closed by a
  // newline.
  printing::setCompanionStarter([&d](std::string_view, const std::vector<std::string>&) {
    const std::string text = fixtures::Db::readBytes(d.day.db.appPath("Price.txt"));
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      d.figure(base::cp1251ToUtf8(text.substr(at, nl - at)));
  });
  stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    u.menu(f.mnuFiltr);
    // The first category is selected plainly, which clears any earlier selection, and the others
    // are added with Ctrl held, so that in the end the price list covers all of them.
    for (int r = 0; r < f.lstKat.listCount(); ++r) u.select(f.lstKat, r, r == 0 ? 0 : 2 /* Ctrl */);
    u.click(f.cmdFiltr);
    u.menu(f.mnuPrice);
    // Leaving early here still lets stockWindow close the window and the starter be reset below.
    if (workbook && !f.optPrice[1].enabled()) return;
    u.click(f.optPrice[workbook ? 1 : 0]);
    u.click(f.cmdPrintPrice);
  });
  // The starter holds a reference to d, so it must be cleared before this drive is over.
  printing::setCompanionStarter({});
}

}  // namespace

void priceList(Driving& d) { price(d, false); }
void priceWorkbook(Driving& d) { price(d, true); }

}  // namespace damage_test::drives

// ---- the receipt ----

namespace damage_test::drives {
namespace {

void retype(User& u, ui::TextBox& box, const std::string& text) {
  // The old text is selected before typing, so the new one replaces it and is not added to it.
  u.click(box);
  box.selectAll();
  u.type(box, text);
}

// An ordinary receipt and a transit sale take the same path: supplier 1, then 5 of goods 1 at
// 40.00, which is 200.00 at purchase prices. They differ only in the settings window, where the
// transit sale also names client 1.
void receiptOf(Driving& d, bool transit) {
  operations::XozOper& h = hub();
  d.u().click(h.Label4[0]);
  d.u().click(h.optPrixTow[0]);
  readList(d, h.cboPost);
  const int i = lineWithData(h.cboPost, 1);
  // The handlers are registered only when the supplier is listed; otherwise they would be left
  // waiting for windows that do not open.
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    d.h().onModal<receipt::NastrPri>([&](receipt::NastrPri& f, User& u) {
      if (transit && reachable(d, f.ChecTranz) && f.ChecTranz.enabled()) {
        u.click(f.ChecTranz);
        readList(d, f.cboKli);
        if (const int k = lineWithData(f.cboKli, 1); k >= 0) u.select(f.cboKli, k);
      }
      u.click(f.Command3D1);
    });
    d.h().onModal<receipt::PriemTow>([&](receipt::PriemTow& f, User& u) {
      readList(d, f.lstTow);
      if (const int r = lineWithData(f.lstTow, 1); r >= 0) {
        u.select(f.lstTow, r);
        // Enter on the chosen line opens the entry of quantity and price.
        u.type(f.lstTow, "\r");
        if (reachable(d, f.txtKol1P)) {
          retype(u, f.txtKol1P, "5");
          retype(u, f.txtZenPost, "40");
          // The sale price is read after the purchase price has been typed and before the line is
          // accepted, while it is still what the window offers.
          d.figure(f.txtZenOtp.text());
          if (reachable(d, f.cmdPrinjatTow1)) u.click(f.cmdPrinjatTow1);
        }
      }
      readList(d, f.ListPrin);
      d.figure(f.labSumPrix_.caption());
      d.figure(f.labSumProd_.caption());
      if (reachable(d, f.cmdEndPriem) && f.cmdEndPriem.enabled()) {
        d.answer("Закончить прием?", ui::MsgResult::Yes);
        d.ok([&] { u.click(f.cmdEndPriem); });
      }
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    d.u().click(h.cmdOper);
  }
  ui::unload<operations::XozOper>();
}

}  // namespace

void receipt(Driving& d) { receiptOf(d, false); }
void transitSale(Driving& d) { receiptOf(d, true); }

// ---- the orders window ----

void statistics(Day& day) {
  // Prev and Next link the records of one party into a chain, by record numbers counted from 1,
  // with 0 at either end.
  const auto row = [](std::int32_t nom, std::int16_t kontr, std::int32_t tow, double zen, double kol,
                      std::int32_t prev, std::int32_t next) {
    rec::StatTow r;
    r.Nom = nom;
    r.Kontr = kontr;
    r.Tow = tow;
    r.DataZak = r.DataPosl = base::dateSerial(2024, 1, 10);
    r.Period = 30;
    r.ZenZak = fixtures::money(zen);
    r.KolObsh = r.KolZak = fixtures::money(kol);
    r.Prev = prev;
    r.Next = next;
    return r;
  };
  // The client's rows repeat order 5: 3 of goods 1 at 50.00 and 2 of goods 2 at 75.00. Record 1
  // points on to record 2, which points back to it.
  day.db.put<rec::StatTow>("Stat/KliSta2.dat", {row(1, 1, 1, 50, 3, 0, 2), row(2, 1, 2, 75, 2, 1, 0)});
  // The supplier's quantities equal the stock plus what was dispatched: 40 and 2 make 42 of goods
  // 1, 30 and 5 make 35 of goods 3.
  day.db.put<rec::StatTow>("Stat/PosSta2.dat", {row(1, 1, 1, 40, 42, 0, 2), row(2, 1, 3, 30, 35, 1, 0)});
  for (const char* file : {"Klient2.24", "Post2.24"}) {
    std::vector<rec::Kontragent> cards = day.db.get<rec::Kontragent>(file);
    // The first card, of client 1 and of supplier 1, is given the number of its chain's first
    // record; without it the rows would not be reached from the card.
    cards[0].StatHead = 1;
    day.db.put<rec::Kontragent>(file, cards);
  }
}

namespace {

// Readers of the orders window of party `kod` (oper 23 clients, 24 suppliers).
// The orders window of counterpart `kod`: its statistics grid is read (as figures when
// `statistics`: the rows' figures are what the reader shows), then `inside` drives it.
void ordersOf(Driving& d, std::int16_t oper, std::int16_t kod, const std::function<void(orders::FrmZakaz&, User&)>& inside,
              bool statistics = true) {
  core::Globals& g = core::g();
  g.TekOper = oper;
  // The party goes into the global that belongs to the operation, so the window finds a client
  // under 23 and a supplier under 24.
  if (oper == 23) g.TekKli = kod;
  else g.TekPost = kod;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    d.read(f.labCountStat.caption());
    for (int r = 1; r < f.GridStat.rows(); ++r) {
      if (statistics) {
        d.figureRow(f.GridStat, r);
      } else {
        for (int c = 0; c < f.GridStat.cols(); ++c) d.cell(f.GridStat.cell(r, c));
      }
    }
    inside(f, u);
    // The inner panels are closed before leaveOrdersWindow, which needs the controls beneath them.
    // `inside` may therefore return at any point, even with an order half formed.
    if (f.panWybFindPost.visible() && reachable(d, f.cmdHidePanWybFindPost)) u.click(f.cmdHidePanWybFindPost);
    if (f.panZen0Tow1.visible() && reachable(d, f.cmdOtkazTowar1)) u.click(f.cmdOtkazTowar1);
    leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

// A new order begun: the forming screen's goods list read.
bool beginOrder(Driving& d, orders::FrmZakaz& f, User& u) {
  // False means that the goods list was not read, because the menu was out of reach or the forming
  // screen did not open; the caller then has nothing to go on with.
  if (!reachable(d, f.mnuZakaz)) return false;
  d.answer("Начать формирование", ui::MsgResult::Yes);
  u.menu(f.mnuZakaz);
  if (!f.panelGrid.visible()) return false;
  readList(d, f.ListTow);
  return true;
}

}  // namespace

void ordersStatistics(Driving& d) {
  // Nothing is done inside: the statistics grid has already been reported by ordersOf.
  ordersOf(d, 23, 1, [](orders::FrmZakaz&, User&) {});
}

void ordersForming(Driving& d) {
  // The order is begun but never stored, and leaveOrdersWindow gives it up.
  ordersOf(d, 23, 1, [&](orders::FrmZakaz& f, User& u) { beginOrder(d, f, u); });
}

void supplierOrderForming(Driving& d) {
  ordersOf(d, 24, 1, [&](orders::FrmZakaz& f, User& u) { beginOrder(d, f, u); });
}

void supplierChoice(Driving& d) {
  ordersOf(d, 23, 1, [&](orders::FrmZakaz& f, User& u) {
    // Each early return below leaves the window to be tidied up by ordersOf, so no step needs its
    // own way out.
    if (!beginOrder(d, f, u)) return;
    const int i = lineWithData(f.ListTow, 1);
    if (i < 0) return;
    u.select(f.ListTow, i);
    u.click(f.cmdWyb);
    if (!reachable(d, f.txtKol1)) return;
    u.type(f.txtKol1, "1");
    d.figure(f.txtZen01.text());
    u.click(f.cmdPrinjatTow1);
    readList(d, f.ListPrin);
    if (!reachable(d, f.cmdEndPriem) || !f.cmdEndPriem.enabled()) return;
    d.wwod("0");  // no prepayment
    u.click(f.cmdEndPriem);
    // The panel of suppliers comes up only after the forming has been ended; its grid is read
    // before the choice is confirmed, as confirming is what stores the order.
    if (f.panWybFindPost.visible()) {
      d.readGrid(f.grdTow_Post);
      // Its price and stock columns (2 and 3 are hidden codes).
      for (int r = 1; r < f.grdTow_Post.rows(); ++r)
        for (const int c : {4, 5}) d.figure(f.grdTow_Post.cell(r, c));
      if (reachable(d, f.cmdEndFindPostZak)) d.ok([&] { u.click(f.cmdEndFindPostZak); });
    }
  },
           // The statistics rows show their stored figures, judged by the statistics'
           // own row; a row the store then refuses (a quantity it cannot add to) is
           // named by the store, which is what this row judges.
           false);
}

// ---- the typical waybill ----

void typicalWaybill(Day& day) {
  rec::SprNaz n;
  n.Kod = 1;
  n.Naz = "Набор";
  // The list file names the waybill, and its lines lie in a separate file whose extension is the
  // waybill's number: Kod 1 goes with "TipNakl.1".
  day.db.put<rec::SprNaz>("TipNakl.dat", {n});
  rec::TipNaklSod l;
  l.Tow = 1;
  l.Kol = fixtures::money(2);
  day.db.put<rec::TipNaklSod>("TipNakl.1", {l});
}

void typicalWaybillDispatch(Driving& d) {
  core::Globals& g = core::g();
  g.TekOper = 10;
  g.TekKli = 1;
  g.TekSklad = 1;
  dispatch::otpuskVhod() = {1, false, "", 0};
  d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
    if (reachable(d, f.cmdTipow)) {
      u.click(f.cmdTipow);
      readList(d, f.cboTipow);
      readList(d, f.lstSodTipow);
      // Loading puts the typical lines into the note, and finishDispatch then posts them. If the
      // button was out of reach the note stays empty and is cancelled there.
      if (reachable(d, f.cmdZagrTipow)) u.click(f.cmdZagrTipow);
    }
    finishDispatch(d, f, u);
  });
  ui::form<dispatch::frmOtpuskTow>().showModal();
  ui::unload<dispatch::frmOtpuskTow>();
  dispatch::otpuskVhod() = {};
}

}  // namespace damage_test::drives

namespace damage_test::drives {

void marketing(Driving& d) {
  analysis::Prosm4& h = analysisHub();
  d.h().onModal<analysis::Marketing>([&](analysis::Marketing& f, User& u) {
    // As in the sales analysis, the heading row and the first two columns are passed over and the
    // rest is reported as figures.
    for (int r = 1; r < f.Grid1.rows(); ++r)
      for (int c = 2; c < f.Grid1.cols(); ++c) d.figure(f.Grid1.cell(r, c));
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdMarketing);
  ui::unload<analysis::Prosm4>();
}

void deficit(Driving& d) {
  analysis::Prosm4& h = analysisHub();
  d.u().click(h.Label4[0]);
  // No window handler is registered and nothing is read: the click alone is the drive.
  d.u().click(h.cmdDeficit);
  ui::unload<analysis::Prosm4>();
}

}  // namespace damage_test::drives

namespace damage_test::drives {
namespace {

// A money window of the hub's tab `tab` (3 receipts, 4 payments), operation `option`,
// party 1 chosen: 100.00 typed and written.
template <class F>
void moneyWindow(Driving& d, int tab, ui::ControlArray<ui::OptionButton> operations::XozOper::*options, int option) {
  // The control array of operations is passed as a pointer to a member, so one body serves both
  // money tabs. The window type needs only the sum field Text1 and the button Command3D1.
  operations::XozOper& h = hub();
  d.u().click(h.Label4[tab]);
  d.u().click((h.*options)[option]);
  readList(d, h.cboPost);
  d.figure(h.labSum.caption());
  const int i = lineWithData(h.cboPost, 1);
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    d.h().onModal<F>([&](F& f, User& u) {
      if (reachable(d, f.Text1)) {
        u.click(f.Text1);
        // The offered sum is replaced, so exactly 100 is written whatever the window proposed.
        f.Text1.selectAll();
        u.type(f.Text1, "100");
      }
      if (reachable(d, f.Command3D1) && f.Command3D1.enabled()) d.ok([&] { u.click(f.Command3D1); });
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    d.u().click(h.cmdOper);
  }
  ui::unload<operations::XozOper>();
}

}  // namespace

// The receipts tab goes with the receipts' options and the payments tab with the payments'
// options; tab and array must be changed together.
void takings(Driving& d) { moneyWindow<money::FrmWyrPriem>(d, 3, &operations::XozOper::optVidPrixSr, 0); }
void supplierPayment(Driving& d) {
  moneyWindow<money::FrmRascetPost>(d, 4, &operations::XozOper::optVidRasxSr, 0);
}

}  // namespace damage_test::drives

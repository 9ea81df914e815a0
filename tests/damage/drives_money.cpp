#include "tests/damage/drives_money.h"

#include <type_traits>

#include "analysis/prosm4.h"
#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "money/kas_otc.h"
#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "money/wyr_priem.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "tests/damage/drive_tools.h"
#include "tests/fixtures/db.h"

namespace damage_test::drives {
// The helpers have a namespace of their own: the table's drives are built as one unit.
namespace money_rows {

using ui::test::User;
using operations::XozOper;
using Options = ui::ControlArray<ui::OptionButton> XozOper::*;


void typeAmount(User& u, ui::TextBox& box, const char* amount) {
  u.click(box);
  box.selectAll();
  u.type(box, amount);
}

// The hub's tab `tab` (3 receipts of money, 4 payments), its operation `option` chosen,
// and with `byDate` its list of settlement dates instead of the parties; the list and
// its total read, as figures unless `totalText`.
void chooseOperation(Driving& d, XozOper& h, int tab, Options options, int option, bool byDate,
                     bool totalText = false) {
  d.u().click(h.Label4[tab]);
  d.u().click((h.*options)[option]);
  if (byDate && reachable(d, h.chkDatRasc)) d.u().click(h.chkDatRasc);
  readList(d, h.cboPost);
  if (totalText)
    d.read(h.labSum.caption());
  else
    d.figure(h.labSum.caption());
  if (byDate) d.figure(h.labPostSaldo.caption());
}

// How a money window's party figures are read: the saldos of the hub's list and of the
// window as figures, or as texts where the operation adds to the saldo (a return of
// money): a saldo at the top of the money range is a true figure of a sound card, which
// the posting then refuses by name because the sum would leave the range.
enum class Saldo { Figure, Text };

// A money window of the hub, its party (or settlement row) 1 chosen: 100.00 typed and
// written.
template <class F>
void moneyWindow(Driving& d, int tab, Options options, int option, bool byDate = false, Saldo saldo = Saldo::Figure) {
  XozOper& h = hub();
  chooseOperation(d, h, tab, options, option, byDate, saldo == Saldo::Text);
  const int i = lineWithData(h.cboPost, 1);
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    if (byDate) d.figure(h.labPostSaldo.caption());
    d.h().onModal<F>([&](F& f, User& u) {
      // The party's saldo and what the cash desk holds, as the window shows them.
      if constexpr (std::is_same_v<F, money::FrmRascetPost>) {
        if (saldo == Saldo::Text)
          d.read(f.Label4.caption());
        else
          d.figure(f.Label4.caption());
        d.figure(f.Label9.caption());
      }
      if constexpr (std::is_same_v<F, money::FrmWyrPriem>) d.figure(f.Label4.caption());
      if (reachable(d, f.Text1)) typeAmount(u, f.Text1, "100");
      if (reachable(d, f.Command3D1) && f.Command3D1.enabled()) d.ok([&] { u.click(f.Command3D1); });
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    d.u().click(h.cmdOper);
  }
  ui::unload<XozOper>();
}

// A window the hub opens without a party: the operation chosen, the window worked by
// `inside`.
template <class F>
void articleWindow(Driving& d, int tab, Options options, int option, const std::function<void(F&, User&)>& inside) {
  XozOper& h = hub();
  d.u().click(h.Label4[tab]);
  d.u().click((h.*options)[option]);
  d.h().onModal<F>([&](F& f, User& u) {
    inside(f, u);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  d.u().click(h.cmdOper);
  ui::unload<XozOper>();
}

void incomeWindow(Driving& d) {
  articleWindow<money::FrmPrixSr>(d, 3, &XozOper::optVidPrixSr, 3, [&](money::FrmPrixSr& f, User& u) {
    d.figure(f.Label9.caption());
    if (reachable(d, f.Text1)) typeAmount(u, f.Text1, "100");
    if (reachable(d, f.Command3D1) && f.Command3D1.enabled()) d.ok([&] { u.click(f.Command3D1); });
  });
}

// The expense window of operation 42 (`option` 2) or 43 (3): article 1 chosen, one line
// of 30.00 entered and written.
void expenseWindow(Driving& d, int option) {
  articleWindow<money::FrmRasxSr>(d, 4, &XozOper::optVidRasxSr, option, [&](money::FrmRasxSr& f, User& u) {
    d.figure(f.labOstat.caption());
    if (!reachable(d, f.cmdNext)) return;
    u.click(f.cmdNext);
    if (!reachable(d, f.cmdAddSod)) return;
    u.click(f.cmdAddSod);
    if (reachable(d, f.txtSum)) typeAmount(u, f.txtSum, "30");
    if (reachable(d, f.cmdSaveOp) && f.cmdSaveOp.enabled()) u.click(f.cmdSaveOp);
    readList(d, f.lstSod);
    d.figure(f.labSum.caption());
    d.figure(f.labOstat.caption());
    if (reachable(d, f.cmdEnd) && f.cmdEnd.enabled()) d.ok([&] { u.click(f.cmdEnd); });
  });
}

// The transfer window, out of the cash desk from the payments' tab or out of the bank
// from the receipts' tab: 100.00 typed and written.
void transferWindow(Driving& d, bool fromCash) {
  const auto inside = [&](money::FrmPeremesh& f, User& u) {
    d.figure(f.labOstKas.caption());
    d.figure(f.labOstScet.caption());
    if (reachable(d, f.Text1)) typeAmount(u, f.Text1, "100");
    if (reachable(d, f.Command3D1) && f.Command3D1.enabled()) d.ok([&] { u.click(f.Command3D1); });
  };
  if (fromCash)
    articleWindow<money::FrmPeremesh>(d, 4, &XozOper::optVidRasxSr, 5, inside);
  else
    articleWindow<money::FrmPeremesh>(d, 3, &XozOper::optVidPrixSr, 4, inside);
}

void orderRefund(Driving& d) {
  XozOper& h = hub();
  chooseOperation(d, h, 4, &XozOper::optVidRasxSr, 4, false);
  const int i = lineWithData(h.cboPost, 5);
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    d.figure(h.labPostSaldo.caption());
    d.ok([&] { d.u().click(h.cmdOper); });
  }
  ui::unload<XozOper>();
}

void settlementDates(Driving& d) {
  XozOper& h = hub();
  chooseOperation(d, h, 3, &XozOper::optVidPrixSr, 0, true);
  chooseOperation(d, h, 4, &XozOper::optVidRasxSr, 0, true);
  ui::unload<XozOper>();
}

// The receipts' tab, operation 1: the supplier orders sent, order 1 chosen.
void supplierOrders(Driving& d) {
  XozOper& h = hub();
  chooseOperation(d, h, 0, &XozOper::optPrixTow, 1, false);
  const int i = lineWithData(h.cboPost, 1);
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    d.figure(h.labPostSaldo.caption());
  }
  ui::unload<XozOper>();
}

void listPrint(Driving& d) {
  XozOper& h = hub();
  chooseOperation(d, h, 3, &XozOper::optVidPrixSr, 0, false);
  if (reachable(d, h.cmdPrintSpis)) d.u().click(h.cmdPrintSpis);
  if (reachable(d, h.chkDatRasc)) d.u().click(h.chkDatRasc);
  readList(d, h.cboPost);
  d.figure(h.labSum.caption());
  if (reachable(d, h.cmdPrintSpis)) d.u().click(h.cmdPrintSpis);
  ui::unload<XozOper>();
}

// The hub's list of unfinished dispatch notes (or receipts), note 1 chosen and viewed.
void viewStored(Driving& d, bool receipt) {
  XozOper& h = hub();
  if (chooseStored(d, h, receipt) && reachable(d, h.cmdPrintScet)) d.u().click(h.cmdPrintScet);
  ui::unload<XozOper>();
}

// The cash report, the row of cash order `nom` double-clicked.
void cashOrderPrint(Driving& d, int nom) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.h().onModal<money::FrmProsmKasOtc>([&](money::FrmProsmKasOtc& f, User& u) {
    d.readGrid(f.Grid1);
    for (int r = 1; r < f.Grid1.rows(); ++r)
      if (base::trim(f.Grid1.cell(r, 2)) == std::to_string(nom) && !base::trim(f.Grid1.cell(r, 0)).empty()) {
        u.gridDblClick(f.Grid1, r, 3);
        break;
      }
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[2]);
  ui::unload<analysis::Prosm4>();
}

}  // namespace money_rows

using money_rows::XozOper;

void supplierRefund(Driving& d) {
  money_rows::moneyWindow<money::FrmRascetPost>(d, 3, &XozOper::optVidPrixSr, 1, false, money_rows::Saldo::Text);
}
void clientRefund(Driving& d) {
  money_rows::moneyWindow<money::FrmRascetPost>(d, 4, &XozOper::optVidRasxSr, 1, false, money_rows::Saldo::Text);
}
void takingsByDate(Driving& d) { money_rows::moneyWindow<money::FrmWyrPriem>(d, 3, &XozOper::optVidPrixSr, 0, true); }
void supplierPaymentByDate(Driving& d) {
  money_rows::moneyWindow<money::FrmRascetPost>(d, 4, &XozOper::optVidRasxSr, 0, true);
}
void otherIncome(Driving& d) { money_rows::incomeWindow(d); }
void expenses(Driving& d) { money_rows::expenseWindow(d, 2); }
void otherExpenses(Driving& d) { money_rows::expenseWindow(d, 3); }
void cashToBank(Driving& d) { money_rows::transferWindow(d, true); }
void bankToCash(Driving& d) { money_rows::transferWindow(d, false); }
void hubOrderRefund(Driving& d) { money_rows::orderRefund(d); }

void hubSettlementDates(Driving& d) { money_rows::settlementDates(d); }
void hubSupplierOrders(Driving& d) { money_rows::supplierOrders(d); }
void hubListPrint(Driving& d) { money_rows::listPrint(d); }
void hubStoredDispatchView(Driving& d) { money_rows::viewStored(d, false); }
void hubStoredReceiptView(Driving& d) { money_rows::viewStored(d, true); }

void cashReceiptOrder(Driving& d) { money_rows::cashOrderPrint(d, 1); }
void cashPaymentOrder(Driving& d) { money_rows::cashOrderPrint(d, 3); }

void moneyArticles(Day& day) {
  rec::SprNaz income, expense;
  income.Kod = 1, income.Naz = "Штраф";
  expense.Kod = 1, expense.Naz = "Канцтовары";
  day.db.put<rec::SprNaz>("SredsPri.Dat", {income});
  day.db.put<rec::SprNaz>("SredsRas.Dat", {expense});
}

void supplierOrder(Day& day) {
  rec::ZakSha counter, z;
  counter.Nom = 1;
  z.Nom = 1, z.Data = base::dateSerial(2024, 1, 11), z.Kontr = 1, z.Sum = fixtures::money(400), z.Flag = 1;
  day.db.put<rec::ZakSha>("ZakazPos.Sha", {counter, z});
  rec::ZakSod l;
  l.NomZak = 1, l.Kontr = 1, l.Tow = 1, l.Kol = fixtures::money(10), l.Zen = fixtures::money(40);
  day.db.put<rec::ZakSod>("ZakPos3.Sod", {l});
}

void settlementRows(Day& day) {
  rec::RascSrok kli, post;
  kli.Nom = 1, kli.Kontr = 1, kli.Data = base::dateSerial(2024, 1, 20), kli.Sum = fixtures::money(175);
  post.Nom = 1, post.Kontr = 1, post.Data = base::dateSerial(2024, 1, 25), post.Sum = fixtures::money(500);
  day.db.put<rec::RascSrok>("RascKli.dat", {kli});
  day.db.put<rec::RascSrok>("RascPost.dat", {post});
}

}  // namespace damage_test::drives

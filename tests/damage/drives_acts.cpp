#include "tests/damage/drives_acts.h"

#include <functional>
#include <string>

#include "analysis/frm_arhiv.h"
#include "analysis/prosm4.h"
#include "core/archive.h"
#include "core/lock.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"
#include "documents/frm_doc5.h"
#include "documents/frm_doc_akt.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "printing/waybill/print_nas.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives.h"

namespace damage_test::drives {
namespace {

using ui::test::User;


// The line of a list that begins, blanks aside, with `start`; -1 when none does.
int lineBeginning(const ui::ListLike& l, const std::string& start) {
  for (int i = 0; i < l.listCount(); ++i)
    if (base::trim(l.list(i)).rfind(start, 0) == 0) return i;
  return -1;
}

// The cells of columns `cols` of the rows below the heading as figures: the sums a
// window reckons (a damaged line may show its own figures beside them, not its sums).
void figureColumns(Driving& d, const ui::Grid& g, std::initializer_list<int> cols) {
  for (int r = 1; r < g.rows(); ++r)
    for (const int c : cols)
      if (c < g.cols()) d.figure(g.cell(r, c));
}

analysis::Prosm4& controlHub() {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  return h;
}

// A posting of the day run through its window as the table runs a reader: its boxes
// answered as the user goes on, its previews read and left; what it showed is not kept.
void postThrough(Day& day, const Drive& drive) {
  Shown shown;
  Driving d(day, shown);
  run(Reader{"prepare", "", Kind::Posting, drive}, d);
  day.harness.clearJournal();
}

// ---- the act journal ----

// The act journal of January of revaluation or transfer acts: its list and total read,
// then `inside`, then left.
void actWindow(Driving& d, bool transfer, const std::function<void(documents::FrmDocAkt&, User&)>& inside) {
  analysis::Prosm4& h = controlHub();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.u().click(transfer ? h.optPerem : h.optPereoc);
  d.h().onModal<documents::FrmDocAkt>([&](documents::FrmDocAkt& f, User& u) {
    readList(d, f.Combo1);
    d.figure(f.Label6.caption());
    if (inside) inside(f, u);
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[2]);
  ui::unload<analysis::Prosm4>();
}

// The chosen act's lines: their sums reckoned (a revaluation's difference, a transfer's
// quantity times price).
void actLines(Driving& d, documents::FrmDocAkt& f, bool transfer) {
  d.readGrid(f.Grid2);
  figureColumns(d, f.Grid2, {transfer ? 7 : 6});
}

void printAct(Driving& d, documents::FrmDocAkt& f, User& u) {
  if (reachable(d, f.mnuPrintAkt)) u.menu(f.mnuPrintAkt);
}

}  // namespace

void actJournal(Driving& d) { actWindow(d, false, {}); }
void actView(Driving& d) { actWindow(d, false, [&](documents::FrmDocAkt& f, User&) { actLines(d, f, false); }); }

void actSearch(Driving& d) {
  actWindow(d, false, [&](documents::FrmDocAkt& f, User& u) {
    if (!reachable(d, f.mnuFindTow)) return;
    d.wwod("");  // every line of the period
    u.menu(f.mnuFindTow);
    if (!f.Panel3D2.visible()) return;
    // Its purchase, sale and markup sums, and their totals in the last row.
    d.readGrid(f.Grid1);
    figureColumns(d, f.Grid1, {6, 8, 9});
    u.click(f.Command2);
  });
}

void actPrint(Driving& d) {
  actWindow(d, false, [&](documents::FrmDocAkt& f, User& u) { printAct(d, f, u); });
}

void transferActJournal(Driving& d) {
  actWindow(d, true, [&](documents::FrmDocAkt& f, User&) { actLines(d, f, true); });
}

void transferActPrint(Driving& d) {
  actWindow(d, true, [&](documents::FrmDocAkt& f, User& u) { printAct(d, f, u); });
}

void acts(Day& day) {
  postThrough(day, revaluation);
  postThrough(day, transfer);
}

// ---- the sales archive ----

namespace {

void archiveWindow(Driving& d, const std::function<void(analysis::FrmArhiv&, User&)>& inside) {
  analysis::Prosm4& h = controlHub();
  d.h().onModal<analysis::FrmArhiv>([&](analysis::FrmArhiv& f, User& u) {
    d.readGrid(f.Grid);
    d.figureRow(f.Grid, f.Grid.rows() - 1);
    if (inside) inside(f, u);
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[1]);
  d.u().click(h.cmdArh);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

void salesArchive(Driving& d) { archiveWindow(d, {}); }

void salesArchivePrint(Driving& d) {
  archiveWindow(d, [&](analysis::FrmArhiv& f, User& u) { u.menu(f.mnuPrint); });
}

void archive(Day& day) {
  // Batch 3 sold out: 25 more of it sold at 38.00 after the 5 of note 2.
  core::PostingLock lock;
  if (!lock.take()) return;
  rec::Partija p = fs::RecordFile<rec::Partija>(day.path("Sklad4.dat")).read(3);
  p.Ostatok = fixtures::money(0);
  p.SumOtp = fixtures::money(30 * 38);
  p.NacenReal = fixtures::money(30 * 8);
  (void)core::AppendArhiv(p);
  (void)lock.release();
}

// ---- the note journal's print forms and goods search ----

namespace {

// The note journal of January of `family` (0 receipts, 1 dispatches), its list read,
// the note whose line begins with `nom` chosen for `inside`.
void noteJournal(Driving& d, int family, const std::string& nom,
                 const std::function<void(documents::FrmDoc5&, User&)>& inside) {
  analysis::Prosm4& h = controlHub();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.h().onModal<documents::FrmDoc5>([&](documents::FrmDoc5& f, User& u) {
    readList(d, f.Combo1);
    for (int k = 0; k < 3; ++k) d.figure(f.labSum[k].caption());
    d.read(f.labNepoln.caption());
    if (nom.empty()) {
      inside(f, u);
    } else if (const int i = lineBeginning(f.Combo1, nom + " "); i >= 0) {
      u.select(f.Combo1, i);
      inside(f, u);
    }
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[family]);
  ui::unload<analysis::Prosm4>();
}

void printMenu(Driving& d, int family, const std::string& nom, ui::Menu documents::FrmDoc5::*menu) {
  noteJournal(d, family, nom, [&](documents::FrmDoc5& f, User& u) {
    if (reachable(d, f.*menu)) u.menu(f.*menu);
  });
}

// The goods of supplier "Ромашка" searched over the loaded lines, line by line or summed.
void goodsSearch(Driving& d, bool sum, bool print) {
  noteJournal(d, 1, "", [&](documents::FrmDoc5& f, User& u) {
    if (!reachable(d, f.mnuFiltrTowar)) return;
    u.menu(f.mnuFiltrTowar);
    u.click(f.optFitr[3]);
    for (int i = 0; i < f.cboFind.listCount(); ++i)
      if (f.cboFind.itemData(i) == 1) u.select(f.cboFind, i);
    if ((f.chkSum.value() != 0) != sum) u.click(f.chkSum);
    u.click(f.cmdFitr);
    if (!f.Panel3D2.visible()) return;
    // The sums of each line found (quantity and sums of each goods item summed), and
    // their totals in the last row.
    d.readGrid(f.Grid1);
    if (sum)
      figureColumns(d, f.Grid1, {2, 3, 4, 5});
    else
      figureColumns(d, f.Grid1, {8, 10, 11});
    d.figureRow(f.Grid1, f.Grid1.rows() - 1);
    if (print) u.click(f.cmdPrintOtbor);
    u.click(f.cmdHidePanRez);
  });
}

}  // namespace

void journalMarkupNote(Driving& d) { printMenu(d, 1, "1", &documents::FrmDoc5::mnuPrintNakl); }
void journalGoodsSearch(Driving& d) { goodsSearch(d, false, false); }
void journalGoodsSums(Driving& d) { goodsSearch(d, true, false); }
void journalGoodsSearchPrint(Driving& d) { goodsSearch(d, false, true); }
void journalWriteOffAct(Driving& d) { printMenu(d, 1, "3", &documents::FrmDoc5::mnuPrintDoc); }
void journalReturnNote(Driving& d) { printMenu(d, 1, "3", &documents::FrmDoc5::mnuPrintWozwr); }
void receiptClientNote(Driving& d) { printMenu(d, 0, "1", &documents::FrmDoc5::mnuPrintNaklKl); }

void writeOffNote(Day& day) { postThrough(day, writeOff); }
void supplierReturnNote(Day& day) { postThrough(day, supplierReturn); }
void clientReturnNote(Day& day) {
  postThrough(day, revaluation);
  postThrough(day, clientReturn);
}

void returnReceiptNote(Driving& d) {
  noteJournal(d, 0, "2", [&](documents::FrmDoc5& f, User&) {
    d.readGrid(f.Grid2);
    d.figureRow(f.Grid2, f.Grid2.rows() - 1);
  });
}

// ---- the dispatch window ----

namespace {

// The dispatch of 2 of batch 1 to client 1 on consignment, at the client price `price`
// when one is given (typed over the offered one), the note printed from the window's
// print panel when `print`.
void dispatchOf(Driving& d, const std::string& price, bool print) {
  core::Globals& g = core::g();
  g.TekOper = 10;
  g.TekKli = 1;
  dispatch::otpuskVhod() = {1, false, "", 0};
  d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
    readList(d, f.List1);
    int i = -1;
    for (int k = 0; k < f.List1.listCount() && i < 0; ++k)
      if (f.List1.itemData(k) == 1) i = k;
    if (i >= 0) {
      u.select(f.List1, i);
      u.dblClick(f.List1);
      if (reachable(d, f.txtKol)) {
        u.click(f.txtKol);
        f.txtKol.selectAll();
        u.type(f.txtKol, "2");
        if (!price.empty() && reachable(d, f.txtZen2)) {
          u.click(f.txtZen2);
          f.txtZen2.selectAll();
          u.type(f.txtZen2, price);
        }
        d.figure(f.labSum1.caption());
        if (reachable(d, f.cmdSavPrin) && f.cmdSavPrin.enabled()) u.click(f.cmdSavPrin);
        else if (reachable(d, f.cmdCancelSav)) u.click(f.cmdCancelSav);
      }
    }
    finishDispatch(d, f, u, [&] {
      if (print) {
        // The note (the first printing of a note asks for its settings) and the invoice,
        // as text.
        d.h().onModal<printing::PrintNas>([](printing::PrintNas& p, User& pu) { pu.click(p.Command3D1); });
        if (f.chcPrintDoc.value() == 0) u.click(f.chcPrintDoc);
        if (f.chcPrintFaktura.value() == 0) u.click(f.chcPrintFaktura);
        if (f.chkWord.visible() && f.chkWord.value() != 0) u.click(f.chkWord);
        u.click(f.cmdPrint);
      }
      if (f.isLoaded() && f.isShown()) u.click(f.cmdCancelPrint);
    });
  });
  ui::form<dispatch::frmOtpuskTow>().showModal();
  ui::unload<dispatch::frmOtpuskTow>();
  dispatch::otpuskVhod() = {};
}

}  // namespace

void dispatchPrint(Driving& d) { dispatchOf(d, "", true); }

void discountAct(Driving& d) {
  actWindow(d, false, [&](documents::FrmDocAkt& f, User& u) {
    actLines(d, f, false);
    printAct(d, f, u);
  });
}

void discountedDispatch(Day& day) {
  postThrough(day, [](Driving& d) { dispatchOf(d, "45", false); });
}

void discountedReturn(Day& day) {
  discountedDispatch(day);
  // The last note of client 1 (the one just dispatched) loaded, 1 of its line returned.
  postThrough(day, [](Driving& d) {
    core::g().TekOper = 3;
    core::g().TekKli = 1;
    d.h().onModal<dispatch::WozwKli>([&](dispatch::WozwKli& f, User& u) {
      u.click(f.cmdZagrNakl);
      if (reachable(d, f.cmdRun) && f.cmdRun.enabled()) {
        u.click(f.cmdRun);
        if (f.List1.listCount() > 0) {
          u.select(f.List1, 0);
          d.wwod("1");
          u.dblClick(f.List1);
          d.ok([&] { u.menu(f.mnuEnd); });
        }
      }
      if (f.isLoaded() && f.isShown() && reachable(d, f.mnuCancel)) u.menu(f.mnuCancel);
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    ui::form<dispatch::WozwKli>().showModal();
    ui::unload<dispatch::WozwKli>();
  });
}

}  // namespace damage_test::drives

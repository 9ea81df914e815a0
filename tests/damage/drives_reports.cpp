/*
 * Plays a user's clicks through the analysis hub's reports, the counterparts' accounts and the
 * year opening, and reads off what they show. The helpers nest as the windows do: accountJournal,
 * summary and cardOf run inside accountsOf, and journalOfOperations inside sheet, each handing its
 * window to the caller's steps. A window's handler is registered before the click that opens it,
 * and the hub is unloaded after that click returns. Two functions store records instead, for the
 * journal of operations and the discount tables. yearOpening reads its results from the new year's
 * files, not from a window.
 */
#include "tests/damage/drives_reports.h"

#include "analysis/frm_stat.h"
#include "analysis/marketing.h"
#include "analysis/prosm4.h"
#include "core/globals.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "parties/klient3.h"
#include "parties/priem_post_window.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "reports/frm_vurn1.h"
#include "platform/base/cp1251.h"
#include "printing/word/obmen_word.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "stock/frm_prais.h"
#include "tests/damage/drive_tools.h"
#include "tests/fixtures/companion.h"
#include "tests/fixtures/db.h"

namespace damage_test::drives {
namespace {

using ui::test::User;


// Shows the hub and hands out a reference to it. The caller unloads it when done, and must not use
// the reference after that.
analysis::Prosm4& reportsHub() {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  return h;
}

// The marketing window opened from the hub's goods tab, `inside` driving it.
void marketingWindow(Driving& d, const std::function<void(analysis::Marketing&, User&)>& inside) {
  // `inside` is called without a check, so it may not be empty. The window is ended here, after
  // it, so the steps passed in should leave it open.
  analysis::Prosm4& h = reportsHub();
  d.h().onModal<analysis::Marketing>([&](analysis::Marketing& f, User& u) {
    d.readGrid(f.Grid1);
    inside(f, u);
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdMarketing);
  ui::unload<analysis::Prosm4>();
}

// The turnover sheet of January opened from the hub's reports tab.
void sheet(Driving& d, const std::function<void(reports::FrmOtcet&, User&)>& inside) {
  // `inside` is required here as well, but it may close the sheet itself: the menu's end is used
  // just when the sheet is still shown.
  analysis::Prosm4& h = reportsHub();
  d.h().onModal<reports::FrmOtcet>([&](reports::FrmOtcet& f, User& u) {
    d.readGrid(f.Grid);
    inside(f, u);
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[0]);
  ui::unload<analysis::Prosm4>();
}

// The journal of operations opened from the sheet's menu, `inside` driving it.
void journalOfOperations(Driving& d, const std::function<void(reports::FrmVurn1&, User&)>& inside) {
  // The journal's handler is registered from within the sheet's, because the journal opens from
  // the sheet's menu. An empty `inside` is allowed and means that reading the journal is enough.
  sheet(d, [&](reports::FrmOtcet& s, User& su) {
    d.h().onModal<reports::FrmVurn1>([&](reports::FrmVurn1& f, User& u) {
      d.readGrid(f.Grid1);
      // Its amounts and the total below them.
      for (int r = 1; r < f.Grid1.rows(); ++r) d.figure(f.Grid1.cell(r, 7));
      if (inside) inside(f, u);
      if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
    });
    su.menu(s.mnuVurn);
  });
}

}  // namespace

// ---- the analysis hub over the goods statistics ----

void marketingClients(Driving& d) {
  marketingWindow(d, [&](analysis::Marketing& f, User& u) {
    // The row of goods 1 (its code in column 1): none when the list left it out.
    int row = -1;
    for (int r = 1; r < f.Grid1.rows() && row < 0; ++r)
      if (base::trim(f.Grid1.cell(r, 1)) == "1") row = r;
    if (row < 0) return;
    // Both lists are opened in turn for the same row. The left click picks the row, as the right
    // click is given a point and not a row, and the menu choice is queued before it.
    for (const char* which : {"Показать клиентов", "Показать поставщиков"}) {
      d.h().onPopup(which);
      u.gridClick(f.Grid1, row, 2);
      u.gridRightClick(f.Grid1, 100, 100);
      d.read(f.lab1.caption());
      // Its rows: the quantity bought, the last price and the quantity ordered.
      for (int r = 1; r < f.Grid2.rows(); ++r) {
        d.cell(f.Grid2.cell(r, 1));
        for (const int c : {2, 6, 7}) d.figure(f.Grid2.cell(r, c));
      }
      // Closed before the next pass, so the suppliers' list opens from the same state as the
      // clients' did.
      u.click(f.cmdCloseFind);
    }
  });
}

void marketingPrint(Driving& d) {
  marketingWindow(d, [&](analysis::Marketing& f, User& u) { u.menu(f.mnuPrint); });
}

void marketingSorts(Driving& d) {
  marketingWindow(d, [&](analysis::Marketing& f, User& u) {
    // The menu array is walked by its own indices, leaving out hidden items and separators. The
    // figures are read again after each sort, so they come in the order that sort gave.
    for (const int i : f.mnuSort.indices()) {
      if (!f.mnuSort[i].visible() || f.mnuSort[i].caption() == "-") continue;
      u.menu(f.mnuSort[i]);
      for (int r = 1; r < f.Grid1.rows(); ++r)
        for (int c = 3; c < f.Grid1.cols(); ++c) d.figure(f.Grid1.cell(r, c));
    }
  });
}

// ---- the journal of operations ----

void operationsJournalEntries(Day& day) {
  // Builds an entry of January 2024 whose document number equals its own number; `dt` and `kt` are
  // the debit and credit accounts.
  const auto entry = [](std::int16_t nom, std::int16_t oper, int dd, std::int16_t dt, std::int16_t kt, double sum,
                        const char* sod) {
    rec::VurnOper e;
    e.Nom = nom;
    e.Oper = oper;
    e.Data = base::dateSerial(2024, 1, dd);
    e.NomDok = static_cast<float>(nom);
    e.Dt = dt;
    e.Kt = kt;
    e.Sum = fixtures::money(sum);
    e.Kurs = 30;
    e.Sod = sod;
    e.Polz = 2;
    return e;
  };
  // On account 50, the cash desk, entry 2 brings in 190.00 and entry 3 takes out 40.00, a net
  // 150.00. Entry 1 leaves that account alone, so changing its 175.00 does not move the cash
  // figures.
  day.db.put<rec::VurnOper>(std::string(kMonth) + "/Vurn.vur",
                            {entry(1, 10, 10, 62, 41, 175, "Волков"), entry(2, 12, 12, 50, 41, 190, "Магазин Роман"),
                             entry(3, 40, 13, 44, 50, 40, "Расходы")});
}

// The empty function leaves just the helper's own reading of the grid and the amounts.
void operationsJournal(Driving& d) { journalOfOperations(d, {}); }

void operationsJournalDocument(Driving& d) {
  journalOfOperations(d, [&](reports::FrmVurn1& f, User& u) {
    for (int r = 1; r < f.Grid1.rows(); ++r) {
      // An exact match on the first column: entry 1 alone, not one numbered 10.
      if (f.Grid1.cell(r, 0) != "1") continue;
      u.gridClick(f.Grid1, r, 3);
      u.gridDblClick(f.Grid1, r, 3);
      // When the double click opens no panel there is no document to read, and the journal is
      // ended by the helper.
      if (!f.Panel3D2.visible()) return;
      d.read(f.lab1.caption());
      d.readGrid(f.Grid2);
      // Columns from 2 on are read a second time as figures, after the grid as a whole.
      for (int k = 1; k < f.Grid2.rows(); ++k)
        for (int c = 2; c < f.Grid2.cols(); ++c) d.figure(f.Grid2.cell(k, c));
      u.click(f.Command1);
      return;
    }
  });
}

void operationsJournalPrint(Driving& d) {
  journalOfOperations(d, [&](reports::FrmVurn1& f, User& u) { u.menu(f.mnuPrint1); });
}

void operationsJournalCurrency(Driving& d) {
  journalOfOperations(d, [&](reports::FrmVurn1& f, User& u) {
    // The amounts were read once by journalOfOperations before this switch, so column 7 is taken
    // in both forms.
    u.menu(f.mnuDol);
    for (int r = 1; r < f.Grid1.rows(); ++r) d.figure(f.Grid1.cell(r, 7));
  });
}

// ---- the turnover sheet ----

void turnoverSheetPrint(Driving& d) {
  sheet(d, [&](reports::FrmOtcet& f, User& u) { u.menu(f.mnuPrint); });
}

void priceRegulation(Driving& d) {
  // Each 10 is followed at once by reading the label that goes with it: labObSniv after txtZenPow,
  // labObUwel after txtZenSniv. Moving the readings to the end would lose the state between the
  // two entries.
  sheet(d, [&](reports::FrmOtcet& f, User& u) {
    d.figure(f.txtPrib.text());
    u.click(f.txtZenPow);
    u.type(f.txtZenPow, "10");
    d.figure(f.labObSniv.caption());
    u.click(f.txtZenSniv);
    u.type(f.txtZenSniv, "10");
    d.figure(f.labObUwel.caption());
  });
}

void accountCorrection(Driving& d) {
  // The user's class is set before the sheet is opened, so that the window has it from the start.
  core::g().UserKlass = 1;
  sheet(d, [&](reports::FrmOtcet& f, User& u) {
    // The cash desk's debit turnover: its row in the sheet.
    for (int r = 1; r <= 11; ++r) {
      // The account is sought anywhere in the row's first cell, so a name beside the number does
      // no harm. The first such row is corrected and ends the search.
      if (f.Grid.cell(r, 0).find("50") == std::string::npos) continue;
      u.gridClick(f.Grid, r, 3);
      // The new amount is queued first, since Enter on the cell is what asks for it.
      d.wwod("300");
      d.ok([&] { u.key(f.Grid, ui::Key::Enter); });
      d.readGrid(f.Grid);
      for (int c = 1; c < f.Grid.cols(); ++c) d.figure(f.Grid.cell(r, c));
      return;
    }
  });
}

// ---- the year opening ----

void yearOpening(Driving& d) {
  // The working date has to stand in 2025 before OpenPeriod runs; the files read below carry that
  // year in their ending, .25.
  core::g().WorkDate = base::dateSerial(2025, 1, 1);
  d.ok([] { (void)core::OpenPeriod(); });
  // The new year's cards as carried: the counterparts' saldo and the goods' prices.
  for (const char* file : {"Klient2.25", "Post2.25"})
    for (const rec::Kontragent& k : d.day.db.get<rec::Kontragent>(file))
      d.read(base::trim(k.NazKr) + ": " + std::to_string(k.Saldo.ticks));
  for (const rec::Towar& t : d.day.db.get<rec::Towar>("Towar6.25"))
    d.read(base::trim(t.Naz) + ": " + std::to_string(t.ZenOtp.ticks));
}

// ---- the accounts of clients and suppliers ----

namespace {

// The accounts window of January (hub report 5 clients, 4 suppliers), counterpart 1 chosen
// in it for `inside`.
void accountsOf(Driving& d, int report, const std::function<void(parties::Klient3&, User&)>& inside) {
  // `report` is the index of the hub's button as well as the choice between clients and suppliers.
  // `inside` must not be empty; it is skipped when counterpart 1 is not in the list, and the
  // window is closed all the same.
  analysis::Prosm4& h = reportsHub();
  d.h().onModal<parties::Klient3>([&](parties::Klient3& f, User& u) {
    // The whole list is read before anything is chosen, so the other counterparts' lines are
    // covered too.
    for (int i = 0; i < f.lstKli.listCount(); ++i) d.cell(f.lstKli.list(i));
    for (int i = 0; i < f.lstKli.listCount(); ++i)
      if (f.lstKli.itemData(i) == 1) {
        u.select(f.lstKli, i);
        d.figure(f.labSaldo.caption());
        inside(f, u);
        break;
      }
    if (f.isLoaded() && f.isShown()) u.closeBox(f);
  });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[report]);
  ui::unload<analysis::Prosm4>();
}

// Its account journal, `inside` driving it.
void accountJournal(Driving& d, int report, const std::function<void(parties::FrmProsmKli2&, User&)>& inside) {
  // `inside` may be empty here. The last row holds the totals, which is why it is read apart as
  // figures.
  accountsOf(d, report, [&](parties::Klient3& f, User& u) {
    d.h().onModal<parties::FrmProsmKli2>([&](parties::FrmProsmKli2& j, User& ju) {
      // Its entries as listed, its totals row as figures.
      d.readGrid(j.Grid);
      d.figureRow(j.Grid, j.Grid.rows() - 1);
      if (inside) inside(j, ju);
      if (j.isLoaded() && j.isShown()) ju.menu(j.mnuEnd);
    });
    if (reachable(d, f.cmdVurn)) u.click(f.cmdVurn);
  });
}

// The summary table of the window, `inside` driving it.
void summary(Driving& d, int report, const std::function<void(parties::FrmProsmKli&, User&)>& inside) {
  // As in accountJournal, `inside` may be empty. Here the figures are taken from all rows below
  // the heading, from column 2 on.
  accountsOf(d, report, [&](parties::Klient3& f, User& u) {
    d.h().onModal<parties::FrmProsmKli>([&](parties::FrmProsmKli& j, User& ju) {
      d.readGrid(j.Grid);
      for (int r = 1; r < j.Grid.rows(); ++r)
        for (int c = 2; c < j.Grid.cols(); ++c) d.figure(j.Grid.cell(r, c));
      if (inside) inside(j, ju);
      if (j.isLoaded() && j.isShown()) ju.menu(j.mnuEnd);
    });
    u.click(f.cmdOper);
  });
}

// The card of client 1 opened for editing, `inside` driving it.
void cardOf(Driving& d, const std::function<void(parties::FrmPriemPost&, User&)>& inside) {
  // Fixed to report 5, the clients. The fields are read before `inside` runs, so they show the
  // card as stored and not as edited.
  accountsOf(d, 5, [&](parties::Klient3& f, User& u) {
    d.h().onModal<parties::FrmPriemPost>([&](parties::FrmPriemPost& c, User& cu) {
      for (int i : c.Text1.indices()) d.read(c.Text1[i].text());
      inside(c, cu);
      // A card that `inside` saved and closed is left alone; one still open is cancelled, which
      // drops unsaved edits.
      if (c.isLoaded() && c.isShown()) cu.click(c.cmdCancel);
    });
    if (reachable(d, f.cmdEdit)) u.click(f.cmdEdit);
  });
}

}  // namespace

void counterpartCard(Driving& d) {
  cardOf(d, [&](parties::FrmPriemPost& c, User& u) {
    u.click(c.Text1[2]);
    // The old text is selected so that the typing replaces it.
    c.Text1[2].selectAll();
    u.type(c.Text1[2], "Лесная, 5");
    d.ok([&] { u.click(c.cmdSave); });
  });
}

// Each table gets a single step: 3 from 100.00 in SkidG.dat, 5 from 500.00 in SkidR.dat. The
// differing values let a reader tell which table a step came from.
void discountSteps(Day& day) {
  rec::SkidPorog g;
  g.Nom = 1;
  g.Porog = fixtures::money(100);
  g.Proc = 3;
  day.db.put<rec::SkidPorog>("SkidG.dat", {g});
  rec::SkidPorog r;
  r.Nom = 1;
  r.Porog = fixtures::money(500);
  r.Proc = 5;
  day.db.put<rec::SkidPorog>("SkidR.dat", {r});
}

void discountTables(Driving& d) {
  // The discount window opens from the client's card, so its handler is set within the card's. It
  // is closed with nothing changed, and cardOf then cancels the card.
  cardOf(d, [&](parties::FrmPriemPost& c, User& u) {
    d.h().onModal<parties::Skidki>([&](parties::Skidki& s, User& su) {
      // The steps as stored: the window keeps the tables, a damaged step shown to be put
      // right.
      for (const ui::ListBox* l : {&s.List1, &s.List2})
        for (int i = 0; i < l->listCount(); ++i) d.cell(l->list(i));
      d.figure(s.txtMinProc.text());
      su.click(s.cmdClose);
    });
    if (reachable(d, c.cmdSkid)) u.click(c.cmdSkid);
  });
}

void clientSaldo(Driving& d) {
  accountsOf(d, 5, [&](parties::Klient3& f, User& u) {
    if (!reachable(d, f.cmdSaldo) || !f.cmdSaldo.enabled()) return;
    // Queued in the order they are used: 80 answers the first prompt, the cancel a possible second
    // one.
    d.wwod("80");
    d.cancelWwod();  // asked again when the saldo changed meanwhile: given up
    d.ok([&] { u.click(f.cmdSaldo); });
    d.figure(f.labSaldo.caption());
  });
}

void supplierSaldo(Driving& d) {
  accountsOf(d, 4, [&](parties::Klient3& f, User& u) {
    if (!reachable(d, f.cmdSaldo) || !f.cmdSaldo.enabled()) return;
    // For a supplier this click opens a panel instead of asking for the amount. The panel's
    // figures are read first, and the double click on Label2[0] below brings up the prompt.
    u.click(f.cmdSaldo);
    if (!f.panSaldo.visible()) return;
    d.figure(f.labTowOst.caption());
    for (const int i : f.Label2.indices()) d.figure(f.Label2[i].caption());
    d.figure(f.labSumErr.caption());
    d.wwod("10");
    d.cancelWwod();  // asked again when the saldo changed meanwhile: given up
    d.ok([&] { u.dblClick(f.Label2[0]); });
    // The panel may still be open after the correction; it is hidden before accountsOf closes the
    // window.
    if (f.panSaldo.visible()) u.click(f.cmdHideSaldo);
  });
}

void clientJournal(Driving& d) {
  accountJournal(d, 5, [&](parties::FrmProsmKli2& j, User& u) {
    // Note 1's goods amount: the first row of an entry of goods.
    for (int r = 1; r < j.Grid.rows(); ++r)
      for (int c = 2; c < j.Grid.cols(); ++c) {
        if (j.Grid.cell(r, c).empty()) continue;
        // Cells are tried row by row until a double click opens the goods panel. Empty cells are
        // passed over, and a cell that opens nothing just moves the search on.
        u.gridDblClick(j.Grid, r, c);
        if (!j.Panel3D2.visible()) continue;
        d.readGrid(j.Grid2);
        // The panel's last row is its total, read as figures.
        d.figureRow(j.Grid2, j.Grid2.rows() - 1);
        u.click(j.Command1);
        return;
      }
  });
}

void clientJournalPrint(Driving& d) {
  accountJournal(d, 5, [&](parties::FrmProsmKli2& j, User& u) { u.menu(j.mnuPrint); });
}

void clientJournalYear(Driving& d) {
  accountJournal(d, 5, [&](parties::FrmProsmKli2& j, User& u) {
    // The starting month is queued before the menu item that asks for it.
    d.wwod("1");  // from January
    u.menu(j.mnuGod);
    // The same grid now holds the longer span; accountJournal has already read it for the month
    // alone.
    d.readGrid(j.Grid);
    d.figureRow(j.Grid, j.Grid.rows() - 1);
  });
}

void clientSummary(Driving& d) { summary(d, 5, {}); }
void clientSummaryPrint(Driving& d) {
  summary(d, 5, [&](parties::FrmProsmKli& j, User& u) { u.menu(j.mnuPrint); });
}
void supplierJournal(Driving& d) { accountJournal(d, 4, {}); }
void supplierSummary(Driving& d) { summary(d, 4, {}); }

// ---- the analysis hub's other readers ----

namespace {

// A window of the hub's reports tab opened by cmdOtc(i), `inside` driving it.
template <class F>
void hubReport(Driving& d, int i, const std::function<void(F&, User&)>& inside) {
  // Unlike the helpers above, this one does not close the window: `inside` must do so itself, and
  // may not be empty.
  analysis::Prosm4& h = reportsHub();
  d.h().onModal<F>([&](F& f, User& u) { inside(f, u); });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[i]);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

void salesAnalysisViews(Driving& d) {
  hubReport<analysis::FrmStat>(d, 7, [&](analysis::FrmStat& f, User& u) {
    const auto readView = [&] {
      d.figure(f.panSumNac.caption());
      for (int r = 1; r < f.Grid.rows(); ++r)
        for (int c = 2; c < f.Grid.cols(); ++c) d.figure(f.Grid.cell(r, c));
    };
    // A click toggles the box, so it is clicked just when its value differs from the one wanted.
    // Two settings by five options give ten readings.
    for (const int year : {0, 1}) {
      if (f.chkAllGod.value() != year) u.click(f.chkAllGod);
      for (const int option : {4, 1, 0, 3, 2}) {
        u.click(f.Option3D1[option]);
        readView();
      }
    }
    // The eleventh reading, taken with option 2 and the whole-year box still set from the loop's
    // last pass.
    u.click(f.chkUE);
    readView();
    u.closeBox(f);
  });
}

void stockWorkbook(Driving& d) {
  fixtures::CompanionStub companion("Price");
  // Stands in for starting the companion program: when the printout would launch it, Price.txt is
  // read instead. The function holds `d` by reference, so it must not outlive this drive.
  printing::setCompanionStarter([&d](std::string_view, const std::vector<std::string>&) {
    const std::string text = fixtures::Db::readBytes(d.day.db.appPath("Price.txt"));
    std::size_t at = 0;
    // Reads one piece per newline, turned from cp1251 to UTF-8. Text after the last newline is not
    // read: "a\nb\n" gives a and b, "a\nb" gives a alone.
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      d.figure(base::cp1251ToUtf8(text.substr(at, nl - at)));
  });
  analysis::Prosm4& h = reportsHub();
  d.h().onModal<stock::FrmPrais>([&](stock::FrmPrais& f, User& u) {
    d.readGrid(f.Grid);
    u.menu(f.mnuPrintOstAlf);
    // Clicked only when off, since a click on a set box would clear it.
    if (f.Chk[2].value() == 0) u.click(f.Chk[2]);  // with the sums
    u.click(f.optPrintOst[1]);
    u.click(f.Command1);
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdPrais);
  ui::unload<analysis::Prosm4>();
  // Removes the starter that refers to `d`, so later printouts can't call into a finished drive.
  printing::setCompanionStarter({});
}

namespace {

// `expanded` chooses between the two print items. The report is ended here because hubReport
// leaves that to its caller.
void goodsReportPrint(Driving& d, bool expanded) {
  hubReport<reports::TowOtc2>(d, 3, [&](reports::TowOtc2& f, User& u) {
    d.readGrid(f.Grid2);
    u.menu(expanded ? f.mnuPrint1 : f.mnuPrint2);
    u.menu(f.mnuEnd);
  });
}

}  // namespace

void goodsReportExpanded(Driving& d) { goodsReportPrint(d, true); }
void goodsReportCollapsed(Driving& d) { goodsReportPrint(d, false); }

}  // namespace damage_test::drives

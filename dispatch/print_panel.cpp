/*
 * Lays out the print panel of the dispatch window, shows it and prints the documents of a posted
 * waybill. Printing reads the result held in Provod and hands it to a table of replaceable
 * functions, one for each kind of printout and one for the print settings. The panel stays open
 * after printing, so the documents can be printed again until the exit button empties the waybill
 * and unloads the window. The layout step has to run first, since it places the controls and
 * connects the buttons.
 */
#include "dispatch/print_panel.h"

#include "core/forms/common.h"
#include "core/forms/layout.h"
#include "core/globals.h"
#include "core/step.h"
#include "dispatch/otpusk.h"
#include "dispatch/post.h"
#include "printing/orders/kas_orders.h"
#include "printing/waybill/nastr_nakl.h"
#include "printing/waybill/print_nas.h"
#include "platform/ui/app.h"

namespace dispatch {

PrintProducers defaultPrintProducers() {
  PrintProducers p;
  p.nakl = [](const printing::NaklArgs& a) { printing::PrintNakl(a); };
  p.prixOrder = [](const rec::KasOrder& k, const std::vector<printing::PaidLine>& paid) {
    printing::PrintPrixOrder(k, paid);
  };
  p.scetFakt = [](const printing::ScetFaktArgs& a) { printing::PrintScetFakt(a); };
  p.scetFaktWord = [](const printing::ScetFaktWordArgs& a) { return printing::PrintScetFaktWord(a); };
  p.nastr = [] { printing::showPrintNas(); };
  return p;
}

// One table serves the whole process: it is filled on the first call and returned by reference, so
// a function replaced in it stays replaced for later calls. An entry left empty is skipped by the
// callers.
PrintProducers& printProducers() {
  static PrintProducers p = defaultPrintProducers();
  return p;
}

void frmOtpuskTow::layoutPrintPanel() {
  // control              caption                      left   top  width height
  core::forms::layOut({
      {&panPrint,        "Печать",                   7140,  1740,  7140, 5700},
      {&chcPrintDoc,     "Расходный документ >",      360,   480,  3000,  315},
      {&cmdNastrPrint,   "Настройка",                3480,   450,  1700,  375},
      {&chcPrintFaktura, "Счет-фактура",              360,  1080,  3000,  315},
      {&chkNDS,          "Без НДС",                   840,  1500,  2800,  315},
      {&chkWord,         "Внешний редактор (Word)",   840,  1860,  3200,  315},
      {&chkKasOrder,     "Приходный ордер",           360,  2460,  3000,  315},
      {&cmdPrint,        "Начать",                    360,  4800,  2000,  435},
      {&cmdCancelPrint,  "Выход",                    2520,  4800,  2000,  435},
  });
  chcPrintDoc.setValue(1);
  panPrint.setVisible(false);
  panPrint.zorder(1);
  cmdPrint.Click = [this] { cmdPrint_Click(); };
  cmdNastrPrint.Click = [this] { cmdNastrPrint_Click(); };
  cmdCancelPrint.Click = [this] { cmdCancelPrint_Click(); };
}

void frmOtpuskTow::showPrintPanel() {
  panPrint.setVisible(true);
  panPrint.zorder(0);
  // A consignment dispatch has order number 0, so its box is hidden; so it is when there is no
  // posting result.
  chkKasOrder.setVisible(Provod && Provod->NomKasOrder != 0);
  Panel3D4.setEnabled(false);
  // The panel is worked from the keyboard too: the focus on "Начать", Esc is "Выход".
  cmdCancelPrint.setCancel(true);
  core::forms::tryFocus(cmdPrint);
}

void frmOtpuskTow::cmdPrint_Click() {
  if (!Provod) return;
  const OtpProvod& p = *Provod;
  PrintProducers& pr = printProducers();
  core::Globals& g = core::g();
  // The printouts look their goods up by code: the goods table decoded whole for them.
  const std::vector<rec::Towar> masTow = MasTow.table();
  // Each document is printed on its own: one that fails does not keep the others.
  const auto run = [](const std::function<void()>& f, std::source_location at = std::source_location::current()) {
    // The default of `at` is taken where run is called, so skipFailing receives the place of the
    // failing document, not this line.
    core::skipFailing(f, core::Skippable::Any, core::OnSkip::Beep, at);
  };
  if (chcPrintDoc.checked() && pr.nakl)
    run([&] {
      g.RasxDoc = 1;
      printing::NaklArgs a;
      a.settingsPath = printing::nastrNaklPath(1);
      a.currency = 1;
      a.header = p.ShaOtp;
      a.key = p.NomNakl;
      a.family = 1;
      a.lines = p.SodOtp;
      a.goods = masTow;
      a.categories = MasKat;
      // The sum of quantity x (price sold - batch sale price), so it is negative for goods sold
      // cheaper: 2 pieces at 90 from a batch priced 100 give -20.
      a.discount = p.SumPereoc;
      a.receiver = p.KartKli;
      a.withReturns = false;
      a.groups = MasGrup;
      pr.nakl(a);
    });
  // Visibility is tested too, because a hidden box can still be checked.
  if (chkKasOrder.visible() && chkKasOrder.checked() && p.NomKasOrder != 0 && pr.prixOrder)
    run([&] { pr.prixOrder(p.KasOtp, printing::paidLines(p.SodOtp, masTow)); });
  if (chcPrintFaktura.checked())
    run([&] {
      // Both forms of the invoice take the same mode: 2 with "Без НДС" checked, otherwise 1.
      const std::int16_t vat = chkNDS.checked() ? 2 : 1;
      std::vector<rec::Towar> goods = masTow;  // the routines may give a unit to an item without one
      if (chkWord.checked()) {
        printing::ScetFaktWordArgs a;
        a.vatMode = vat;
        a.direction = 1;
        a.header = p.ShaOtp;
        a.lines = p.SodOtp;
        a.goods = goods;
        a.categories = MasKat;
        a.buyerCard = p.KartKli;
        a.netOfReturns = false;
        if (pr.scetFaktWord) pr.scetFaktWord(a);
      } else {
        printing::ScetFaktArgs a;
        a.vatMode = vat;
        a.direction = 1;
        a.header = p.ShaOtp;
        a.key = p.NomNakl;
        a.lines = p.SodOtp;
        a.goods = goods;
        a.categories = MasKat;
        a.clientCard = p.KartKli;
        a.netOfReturns = false;
        if (pr.scetFakt) pr.scetFakt(a);
      }
    });
}

void frmOtpuskTow::cmdNastrPrint_Click() {
  core::g().RasxDoc = 1;
  if (printProducers().nastr) printProducers().nastr();
}

void frmOtpuskTow::cmdCancelPrint_Click() {
  // The lines go before the window does, so whatever unloading runs finds an empty waybill.
  Nakl.lines.clear();
  unload();
  ui::app().doEvents();
}

}  // namespace dispatch

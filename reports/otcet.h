#pragma once
// The turnover sheet window frmOtcet ("ОБОРОТНАЯ ВЕДОМОСТЬ за …") of the hub's month:
// the sheet of the whole month or of one day (cboDen), in national currency or in
// conventional units (chkWal), the hint of a clicked cell, the drill-down of a
// turnover cell into the journal of operations, the money reports of the month, the
// printout, the price-regulation calculator and the administrator's correction of an
// account (Enter on a cell) under the posting lock.
//
// The journal of operations reads what it shows from this window while it loads:
// cboDen.listIndex() (0 the whole month, d day d) and cboDen.tag (the selector: "0"
// every entry, otherwise drillSelector of the double-clicked cell).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/param_prosm.h"
#include "core/records/core01.h"
#include "platform/ui/ui.h"
#include "reports/oborot_sheet.h"
#include "reports/post_korr.h"

namespace reports {

class FrmOtcet;

// What the window reaches outside itself; set by its opener for as long as it is open.
struct OtcetSlots {
  std::function<core::ParamProsm()> param;          // the hub's month and the user's rights
  std::function<void(const std::string& tag)> openKasOtc;  // "50" cash report, "51" bank report
  std::function<void()> openProsmSr;                      // the month's money movements
};
OtcetSlots& otcetSlots();

// The journal of operations, opened modal over the sheet (it reads cboDen's ListIndex
// and Tag). While none is set, "Журнал операций" is disabled and a double click opens
// nothing.
using JournalOpener = std::function<void(FrmOtcet&)>;
void setJournalOpener(JournalOpener open);

class FrmOtcet : public ui::Form {
 public:
  FrmOtcet();

  ui::ComboBox cboDen{*this, "cboDen"};
  ui::CheckBox chkWal{*this, "chkWal"};
  ui::Label Label1{*this, "Label1"};  // the column groups over the grid
  ui::Grid Grid{*this, "Grid"};
  ui::Label PanHelp{*this, "PanHelp"};
  ui::ControlArray<ui::Label> Label2{*this, "Label2", {0, 1}};  // captions of the two results
  ui::ControlArray<ui::Label> L10{*this, "L10", {0, 1}};        // net profit, profitability

  ui::Frame fraReg{*this, "fraReg"};  // "Регуляция цен"
  ui::Label lblPrib{fraReg, "lblPrib"};
  ui::TextBox txtPrib{fraReg, "txtPrib"};
  ui::Label lblSniv{fraReg, "lblSniv"};
  ui::TextBox txtZenSniv{fraReg, "txtZenSniv"};
  ui::Label lblObUwel{fraReg, "lblObUwel"};
  ui::Label labObUwel{fraReg, "labObUwel"};
  ui::Label lblPow{fraReg, "lblPow"};
  ui::TextBox txtZenPow{fraReg, "txtZenPow"};
  ui::Label lblObSniv{fraReg, "lblObSniv"};
  ui::Label labObSniv{fraReg, "labObSniv"};

  ui::Menu mnuVurn{*this, "mnuVurn", "Журнал операций"};
  ui::Menu mnuSreds{*this, "mnuSreds", "Денежные средства"};
  ui::Menu mnuDwigSr{mnuSreds, "mnuDwigSr", "Движение средств"};
  ui::Menu mnuKas{mnuSreds, "mnuKas", "Кассовый отчет"};
  ui::Menu mnuBank{mnuSreds, "mnuBank", "Отчет по банку"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // Window state.
  std::string PathOtc;                 // the shown month's folder
  std::array<rec::Oborot, 32> Obor{};  // the shown row in element 0
  float KursOtc = 1;                   // the rate of the shown day or month
  Sheet sheet;                         // what the grid shows
  int mes = 0, god = 0;                // the hub's month

  // The Click handler of cboDen: recomputes the sheet of the chosen entry.
  void cboDen_Click();
  // Reads record den + 1 of the month's Dwig.dwg (a day without a stored row by the
  // carry) into Obor(0) and computes the sheet.
  void ZagrObor(int den);
  // Fills the grid and the results from `sheet`, then checks the month's balance.
  void ZapolnVedom();
  // The correction of the current cell (Enter on the grid).
  void KorrSchet();

 private:
  void formLoad();
  void gridKeyPress(int& key);
  void gridDblClick();
  void openJournal(const std::string& selector);
  void print();
  // The chosen date: day d of the month, or the month's last listed day.
  double chosenDate() const;

  // The row of Dwig.dwg shown (1 the month, d + 1 day d), and whether its figures cannot
  // be reckoned with: the sheet then shows none and names the row, once per opening.
  std::int64_t oborRecord_ = 1;
  bool oborDamaged_ = false;
  // The day is carried from sound rows whose balances would leave the money range: the
  // sheet shows no figure and names no row, told once while that day stays chosen (the
  // row told of, 0 for none).
  bool oborBeyond_ = false;
  std::int64_t oborBeyondTold_ = 0;
  core::DamagedRecords damaged_;
  // The damaged rates of Curs.dat the rate of the shown day passed over, and whether that
  // rate is the current one (no sound rate set after the day) rather than the next set.
  core::DamagedRecords rateDamaged_;
  bool rateIsCurrent_ = false;
  bool loaded_ = false;     // the month folder exists and the sheet was computed
  bool pribTyped_ = false;  // txtPrib typed into by the user since the last computation
  bool fillingPrib_ = false;
};

// Registers frmOtcet with the control and analysis hub ("Оборот").
void registerOtcetWindow();

}  // namespace reports

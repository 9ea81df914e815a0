#pragma once
// The summary table frmProsmKli: every client (account 62) or supplier (account 60) of a
// month in one grid, with the opening saldo, the month's sums by kind of entry and the
// closing saldo, and a totals row. Opened by the accounts window, whose controls carry
// the kind and the period (ParamKliVurn); a double click on a row opens that
// counterpart's account journal. It only reads.
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/parties04.h"
#include "parties/account_print.h"
#include "parties/accounts.h"
#include "platform/ui/ui.h"

namespace parties {

// Shows the summary table modally for the kind and period of the accounts window, then
// releases it.
void OpenProsmKli();

class FrmProsmKli : public ui::Form {
 public:
  ui::Grid Grid{*this, "Grid"};
  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Закрыть"};

  // ---- state of one opening ----
  std::string Vid;  // the kind text; "K" means clients
  Party party = Party::Supplier;
  std::string Mes, God;                // the period, "MM" and "YYYY"
  std::vector<CardName> Kli;           // codes 0 .. N; 0 is the production "Производство"
  std::string krtPath;                 // the month's account-card file
  std::int16_t TekKod = 0;             // the code of the row last clicked
  core::DamagedRecords damaged_;       // the account-card entries left out of the sums

  FrmProsmKli();

  // Fills the caption and the grid from the cards and the month's account cards.
  void BuildSummaryTable();
  // The table as it is handed to the list preview.
  PrintList PrintSummaryTable() const;

 private:
  void formLoad();
  void gridClick();
  void gridDblClick();
  bool clickOnRow_ = false;
};

}  // namespace parties

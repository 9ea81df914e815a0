#pragma once
// The account journal frmProsmKli2 of one client (account 62) or supplier (account 60):
// every entry of the counterpart's account card of a month, or of several months of the
// year ("За период"), with its amount in the column of its kind and the running saldo,
// closed by a totals row; a double click on a goods or return amount shows the lines of
// the note behind it with purchase and sale amounts and markup. Opened by the accounts
// window and by the summary table through the accounts window's controls (ParamKliVurn).
// It only reads.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "parties/account_print.h"
#include "parties/accounts.h"
#include "platform/ui/ui.h"

namespace parties {

// Shows the journal modally for the kind, period and code the accounts window's controls
// carry, then releases it.
void OpenProsmKli2();

class FrmProsmKli2 : public ui::Form {
 public:
  ui::Grid Grid{*this, "Grid"};
  // The lines of a note, over the journal.
  ui::Panel Panel3D2{*this, "Panel3D2"};
  ui::Button Command1{Panel3D2, "Command1"};
  ui::Grid Grid2{Panel3D2, "Grid2"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuGod{*this, "mnuGod", "За период"};
  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // ---- state of one opening ----
  std::string Vid;  // the kind text; "K" means a client
  Party party = Party::Supplier;
  std::int16_t Kod = 0;     // the counterpart; 0 or less: production
  std::string Mes, God;     // the window's period, "MM" and "YYYY"
  // Folder slots: 0 the window's month, 1 to 12 the months of a period journal.
  std::array<std::string, 13> Papka;
  std::vector<rec::TowKat> Kat;  // categories of the year by code (element 0 empty)
  std::vector<rec::Towar> Tow;   // goods of the year by code (element 0 empty)
  int DocPapka = 0;              // the folder slot of the note last shown
  float DocNom = 0;              // its number

  FrmProsmKli2();

  // The journal of the window's month.
  void ShowPartyJournal();
  // The journal from month `first` to the window's month of the same year.
  void ShowPartyJournalPeriod(std::int16_t first);
  // Shows the panel with the lines of note DocNom of the lines file `path`.
  void LoadDocumentLines(const std::string& path);
  void ShowDocumentGrid(const std::vector<rec::NaklSod>& lines);
  // The journal as it is handed to the list preview.
  PrintList PrintPartyJournal() const;
  // The grid rows of the entries left out of the totals, printed without their amounts.
  std::vector<int> leftOutRows_;

 private:
  struct Month {
    int slot;
    std::vector<rec::KrtOper> entries;
    std::string file;                   // the account-card file they were read from
    std::vector<std::int64_t> records;  // their record numbers there
    bool totalsInRange = true;          // the file's amounts cannot take a total out of range
  };
  void formLoad();
  void setupGrid();
  void fillJournal(const std::vector<Month>& months, bool period);
  void askPeriod();
  void gridClick();
  void gridDblClick();
  int clickedRow_ = -1, clickedCol_ = -1;
  // The entries left out of the sums and the saldo, by their account-card file: each is
  // named once while the window is open.
  std::map<std::string, core::DamagedRecords> damaged_;
  std::string docPath_;  // the lines file of the note last shown
};

}  // namespace parties

#pragma once
// The accounts window Klient3: the clients (account 62) or the suppliers (account 60) of
// one month with their saldo, the card and the month's movements of the chosen one, the
// month's totals; deletion and restoration, saldo corrections, the list's printout, and
// the summary table and the account journal it opens.
//
// It hands its period, its kind and the chosen counterpart to the summary table and the
// account journal through its own controls (ParamKliVurn): LabMes and LabGod the period,
// cmdOper's Tag the kind for the summary table, lstKli's Tag the kind and cmdVurn's Tag
// the code for the journal.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/parties04.h"
#include "parties/account_print.h"
#include "parties/accounts.h"
#include "platform/ui/ui.h"

namespace parties {

// What the opener hands to the window: the kind ("K" clients, any other text suppliers)
// and the period, month and year.
struct Klient3Slots {
  std::string kind;
  int mes = 0;
  int god = 0;
};
Klient3Slots& klient3Slots();

// Shows the accounts of clients or suppliers of month `mes` of year `god` modally, with
// the counterpart TekKli or TekPost chosen; the control and analysis hub calls it.
void OpenKlient3(Party p, int mes, int god);


class Klient3 : public ui::Form {
 public:
  // ---- top ----
  ui::Label labAllKol{*this, "labAllKol"};
  ui::Button cmdFind{*this, "cmdFind"};
  ui::Button cmdOper{*this, "cmdOper"};
  ui::Button cmdPrint{*this, "cmdPrint"};
  ui::CheckBox chkSaldo{*this, "chkSaldo"};
  ui::Label labMesTitle{*this, "labMesTitle"};  // "Месяц"
  ui::Label LabMes{*this, "LabMes"};
  ui::SpinButton spnMes{*this, "spnMes"};
  ui::Label labGodTitle{*this, "labGodTitle"};  // "Год"
  ui::Label LabGod{*this, "LabGod"};
  ui::SpinButton spnGod{*this, "spnGod"};
  ui::CheckBox chkShowDel{*this, "chkShowDel"};
  ui::ListBox lstKli{*this, "lstKli"};

  // ---- the card ----
  ui::Frame panKli{*this, "panKli"};  // its caption: the short name
  ui::Label labKodTitle{panKli, "labKodTitle"};
  ui::Label LabKod{panKli, "LabKod"};
  ui::ControlArray<ui::Label> labRekwTitle{panKli, "labRekwTitle", 3};
  ui::ControlArray<ui::Label> labRekw{panKli, "labRekw", 3};
  ui::Label labDat1Title{panKli, "labDat1Title"};
  ui::Label labDat1{panKli, "labDat1"};
  ui::Label labDat2Title{panKli, "labDat2Title"};
  ui::Label labDat2{panKli, "labDat2"};
  ui::Label labSkid{panKli, "labSkid"};
  ui::Label labSaldoTitle{panKli, "labSaldoTitle"};
  ui::Label labSaldo{panKli, "labSaldo"};
  ui::Label labWyplTitle{panKli, "labWyplTitle"};
  ui::Label labWypl{panKli, "labWypl"};
  ui::ControlArray<ui::Label> labP0Title{panKli, "labP0Title", 10};
  ui::ControlArray<ui::Label> labP0{panKli, "labP0", 10};
  ui::Button cmdEdit{panKli, "cmdEdit"};
  ui::Button cmdDelPost{panKli, "cmdDelPost"};
  ui::Button cmdSaldo{panKli, "cmdSaldo"};
  ui::Button cmdVurn{panKli, "cmdVurn"};

  // ---- the month's totals ----
  ui::Frame framItogi{*this, "framItogi"};
  ui::ControlArray<ui::Label> labSum1Title{framItogi, "labSum1Title", 7};
  ui::ControlArray<ui::Label> labSum1{framItogi, "labSum1", 7};

  // ---- the supplier correction panel, over the card ----
  ui::Panel panSaldo{*this, "panSaldo"};
  ui::Label labSaldoHead{panSaldo, "labSaldoHead"};  // "Изменение сальдо"
  ui::Label labSaldoWarn{panSaldo, "labSaldoWarn"};
  ui::Label labTowOstTitle{panSaldo, "labTowOstTitle"};
  ui::Label labTowOst{panSaldo, "labTowOst"};
  ui::Label labPlus{panSaldo, "labPlus"};
  ui::ControlArray<ui::Label> Label2Title{panSaldo, "Label2Title", {0, 3}};
  ui::ControlArray<ui::Label> Label2{panSaldo, "Label2", {0, 3}};
  ui::Label labEq{panSaldo, "labEq"};
  ui::Label labSumErr{panSaldo, "labSumErr"};
  ui::Label labSaldoHint{panSaldo, "labSaldoHint"};
  ui::Button cmdHideSaldo{panSaldo, "cmdHideSaldo"};

  // ---- state of the open window ----
  std::string Vid;  // the kind: "K" clients, any other text suppliers
  Party party = Party::Supplier;
  std::int16_t TekKod = 0;             // the chosen counterpart's code
  std::int64_t KolKart = 0;            // N, the number of cards
  int cardsGod = 0;                    // the year whose cards Kli holds
  MonthSums Sums;                      // the month table and the totals
  std::string folder;                  // the month folder of the shown period
  std::string krtPath;                 // its account-card file
  std::string kontrPath;               // the counterpart file of the shown year
  std::string LastFind;                // the default of the next search
  bool Warned = false;                 // the client correction's warning was accepted
  std::int16_t SaldoKod = 0;           // the supplier the correction panel was opened for
  std::optional<rec::Cy> SumErr;       // the panel's saldo less the stock, whole (its label may cut it)

  static constexpr ui::Twips kListHeight = 6520;

  Klient3();

  // Loads the list (re-reading the cards when `reload`) and the month table of the shown
  // period. False (after "За этот месяц данных нет!") when the month folder is missing.
  bool LoadPartyList(bool reload);
  // The month table and totals of the shown month, and their seven total cells.
  void SumPartyEntries();
  // The saldo correction of the chosen client.
  void ChangeClientSaldo();
  // The supplier correction of cell 0 (saldo) or 3 (amount payable): the questions are
  // asked on the card read afresh, then the correction is posted (asked again when the
  // figure changed elsewhere meanwhile); true when something was written.
  bool ChangeSupplierSaldo(int index);
  // The printout of the list as it is handed to the list preview; the cards left out of
  // its total are noted in `damaged` when given.
  PrintList PrintPartyList(core::DamagedRecords* damaged = nullptr) const;

  // The card of code `kod` held in the window, nullptr for a code without one. The cards
  // of the shown year are read whole and each is decoded when first asked for: the list
  // needs four fields of every card, the window the whole card of one.
  const rec::Kontragent* card(std::int32_t kod) const;

 private:
  // Holds `k` as the card of code `kod` (1 .. KolKart), as just written.
  void putCard(std::int32_t kod, const rec::Kontragent& k);
  // Card `kod` as the window holds it, for the one check under a later write's hold.
  CardAsRead shownCard(std::int32_t kod) const;
  // The name of card `kod` without its trailing blanks ("" for a code without a card).
  std::string cardName(std::int32_t kod) const;

  std::vector<std::uint8_t> cardBytes_;  // the counterpart file of the shown year, whole records
  core::DamagedRecords damagedStock_;    // the supplier's batches left out of the stock value
  core::DamagedRecords damagedEntries_;  // the account-card entries left out of the month's sums
  core::DamagedRecords damagedCards_;    // the cards left out of the printed list's total
  core::DamagedRecords damagedList_;     // the cards listed without their saldo
  mutable std::vector<std::unique_ptr<rec::Kontragent>> cards_;  // by code, once decoded

  void formLoad();
  void showCard();
  void clearCard();
  void fillList(std::vector<std::pair<std::string, std::int32_t>> rows);
  bool workingYearShown() const;
  bool periodShownIs(int mes, int god) const;
  void changePeriod(int mes, int god, bool reload);
  void yearDown();
  void yearUp();
  void monthDown();
  void monthUp();
  void searchList();
  void edit();
  void deleteOrRestore();
  void deleteParty();
  void restoreParty();
  void openSummary();
  void printList();
  void openJournal();
  void openSupplierPanel();
  void supplierCellDblClick(int index);
  void hideSupplierPanel();
  void focusList();
  int shownMes() const;
  int shownGod() const;
};

// The open accounts window whose controls carry ParamKliVurn; nullptr when none is open.
Klient3* klient3IfLoaded();

}  // namespace parties

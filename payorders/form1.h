#pragma once
// The window of the payment-order program: payers, payees and their banks, the
// payment order being prepared with its amount in words, the register of payment
// orders with its filters, and the order filled into its document template.
//
// Its files lie in the program folder (program.h): PlatelN.dat (payers), PolucN.dat
// (payees), Bank1.dat (banks), Reestr6.dat (the register) and the template
// Koltrin7.odt. A code is the record's own number; lists carry codes as item data and
// every look-up goes by code. Every change is written when it is made; a write that
// fails is reported and changes nothing in memory or on the window.
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/payorders21.h"
#include "platform/ui/ui.h"

namespace payorders {

inline constexpr char kBankFile[] = "Bank1.dat";
inline constexpr char kPlatelFile[] = "PlatelN.dat";
inline constexpr char kPolucFile[] = "PolucN.dat";
inline constexpr char kReestrFile[] = "Reestr6.dat";
inline constexpr char kReestrTmp[] = "Reestr6.tmp";
inline constexpr char kTemplate[] = "Koltrin7.odt";
// Codes are 16-bit: a file holds at most this many records.
inline constexpr int kMaxKod = 32767;

// The kinds of payment, at their list positions.
inline constexpr const char* kVidPlat[] = {"Почтой", "Телеграфом", "Электронно"};

class Form1 : public ui::Form {
 public:
  Form1();

  // ---- order heading ----
  ui::Button cmdPrint{*this, "cmdPrint"};
  ui::Label lblNomer{*this, "lblNomer"};
  ui::Label lblData{*this, "lblData"};
  ui::Label lblVidPlat{*this, "lblVidPlat"};
  ui::ComboBox cboVidPlat{*this, "cboVidPlat"};

  // ---- payer and payee frames (their boxes are Text1 elements, below) ----
  ui::Frame framPlatel{*this, "framPlatel"};
  ui::Button cmdNewPlatel{framPlatel, "cmdNewPlatel"};
  ui::Button cmdEditPlatel{framPlatel, "cmdEditPlatel"};
  ui::ComboBox cboPlat{framPlatel, "cboPlat"};
  ui::ControlArray<ui::Label> lblPlatel{framPlatel, "lblPlatel", 6};
  ui::Frame framPoluc{*this, "framPoluc"};
  ui::Button cmdNewPoluc{framPoluc, "cmdNewPoluc"};
  ui::Button cmdEditPoluc{framPoluc, "cmdEditPoluc"};
  ui::ComboBox cboPoluc{framPoluc, "cboPoluc"};
  ui::ControlArray<ui::Label> lblPoluc{framPoluc, "lblPoluc", 6};

  // ---- order frame ----
  ui::Frame framOrder{*this, "framOrder"};
  ui::ControlArray<ui::Label> lblOrder{framOrder, "lblOrder", 8};
  ui::CheckBox Check1{framOrder, "Check1"};
  ui::TextBox Label3{framOrder, "Label3"};  // the amount in words, editable by hand
  ui::Button SSCommand1{framOrder, "SSCommand1"};
  ui::ControlArray<ui::TextBox> Text2{framOrder, "Text2", 8};

  // ---- register frame ----
  ui::Frame framReestr{*this, "framReestr"};
  ui::ControlArray<ui::Label> lblHead{framReestr, "lblHead", 4};
  ui::ListBox lstReestr{framReestr, "lstReestr"};
  ui::Button cmdSaveReestr{framReestr, "cmdSaveReestr"};
  ui::Button cmdDelRees{framReestr, "cmdDelRees"};
  ui::Button cmdFiltr{framReestr, "cmdFiltr"};
  ui::Label lblItogo{framReestr, "lblItogo"};
  ui::Label labItogo{framReestr, "labItogo"};

  // The boxes of the order, over the frames: 0 number, 1 date, 2-7 the payer's
  // requisites, 8-12 and 21 the payee's, 13 the sum, 14 the purpose, 15-20 the coded
  // details.
  ui::ControlArray<ui::TextBox> Text1{*this, "Text1", 22};

  // ---- entry panel of a payer or payee, with the bank frame inside ----
  ui::Frame panEdit{*this, "panEdit"};
  ui::ControlArray<ui::Label> lblEditOrg{panEdit, "lblEditOrg", 5};
  ui::ControlArray<ui::TextBox> txtEditOrg{panEdit, "txtEditOrg", 4};
  ui::ComboBox cboBank{panEdit, "cboBank"};
  ui::Button cmdEditBank{panEdit, "cmdEditBank"};
  ui::Button cmdNewBank{panEdit, "cmdNewBank"};
  ui::Button cmdSaveOrg{panEdit, "cmdSaveOrg"};
  ui::Button cmdCloseEdit{panEdit, "cmdCloseEdit"};
  ui::Button cmdDelPoluc{panEdit, "cmdDelPoluc"};
  ui::Frame framBank{panEdit, "framBank"};
  ui::ControlArray<ui::Label> lblEditBank{framBank, "lblEditBank", 3};
  ui::ControlArray<ui::TextBox> txtEditBank{framBank, "txtEditBank", 3};
  ui::Button cmdSaveBank{framBank, "cmdSaveBank"};
  ui::Button cmdCancelBank{framBank, "cmdCancelBank"};

  // ---- filter panel of the register ----
  ui::Frame panFiltr{*this, "panFiltr"};
  ui::CheckBox chkFiltr{panFiltr, "chkFiltr"};
  ui::CheckBox chkFiltrData{panFiltr, "chkFiltrData"};
  ui::Label lblFDat1{panFiltr, "lblFDat1"};
  ui::TextBox txtFDat1{panFiltr, "txtFDat1"};
  ui::Label lblFDat2{panFiltr, "lblFDat2"};
  ui::TextBox txtFDat2{panFiltr, "txtFDat2"};
  ui::Button cmdDelPeriod{panFiltr, "cmdDelPeriod"};
  ui::Button cmdHidePanFiltr{panFiltr, "cmdHidePanFiltr"};

  // ---- state ----
  // Mode of the entry panel: 0 closed, 1 editing a payer, 2 a new payer, 3 editing
  // a payee, 4 a new payee. Mode of the bank frame: 0 closed, 1 editing, 2 a new bank.
  int RegimRed = 0;
  int RegimBank = 0;
  // The window's register record: the last record read or stored.
  rec::ReestrPlat TekReestr;

  int TekPlatel() const { return platel_.tek; }
  int TekPoluc() const { return poluc_.tek; }
  int TekBank() const { return TekBank_; }
  const std::vector<rec::BankRekv>& MasBank() const { return MasBank_; }
  const std::vector<rec::OrgRekv>& MasPlatel() const { return platel_.mas; }
  const std::vector<rec::OrgRekv>& MasPoluc() const { return poluc_.mas; }

  // (Re)loads payers, payees and banks into memory and the lists, reloads the
  // register and sets the number of the next order.
  void ZagrOrg();
  // Rebuilds the register list and its total from Reestr6.dat through the filters. An
  // order that cannot be reckoned with (core::damageOf, or one that would take the total
  // out of the money range) is listed but left out of the total and named, once in the
  // life of the window.
  void ZagrReestr();
  // The amount in words of the sum box (with the too-large message, once for each
  // amount refused).
  std::string CurrencyToString(const ui::TextBox& sum);
  // Fills the order into a copy of its template and opens that copy.
  void PrintPl();

 private:
  // What the payer side and the payee side of the window each hold.
  struct Side {
    const char* file;
    std::vector<rec::OrgRekv> mas;
    int tek = 0;
    ui::ComboBox* list = nullptr;
    ui::Button* edit = nullptr;
    int boxInn, boxKpp, boxSchet, boxBank, boxBik, boxKor;
    int modeEdit, modeNew;
    const char* notChosen;
    const char* question;
  };

  std::string path(const char* name) const;
  const rec::OrgRekv* org(const Side& s, int code) const;
  const rec::BankRekv* bank(int code) const;
  Side& sideOfMode() { return RegimRed >= 3 ? poluc_ : platel_; }
  int entryOf(const ui::ListLike& list, int code) const;
  int chosenCode(const ui::ListLike& list) const;

  void onLoad();
  void choose(Side& s);
  void clearChoice(Side& s);
  void openNew(Side& s);
  void openEdit(Side& s);
  void saveOrg();
  void deleteOrg();
  void closePanel();
  void chooseBank();
  void openNewBank();
  void openEditBank();
  void saveBank();
  void cancelBank();
  void quoteCheck(ui::TextBox& box, ui::Icon icon);
  void text1KeyPress(int index, int& keyAscii);
  void text1LostFocus(int index);
  void showWords();
  void saveReestr();
  void reloadOrder();
  void deleteReestr();
  void startDateLeft();
  std::string reestrLine(const rec::ReestrPlat& r) const;
  void showReestrTotal();  // labItogo from listedTicks_

  long double listedTicks_ = 0;  // the sum of the orders the register list shows, in ticks
  core::DamagedRecords damaged_;  // the damaged orders of the register, each told once

  Side platel_;
  Side poluc_;
  std::vector<rec::BankRekv> MasBank_;
  int TekBank_ = 0;
  int editKod_ = 0;      // the payer or payee the entry panel was opened on
  int editBankKod_ = 0;  // the bank the bank frame was opened on
  bool reloadingOrder_ = false;
  // The too large amount the user was last told of (the sum's text without the "=" of
  // the bank's form); empty once the box holds an amount that is not too large.
  std::string refusedSum_;
  unsigned long long refusedPaste_ = 0;  // the paste whose amount was refused (0: typed)
};

}  // namespace payorders

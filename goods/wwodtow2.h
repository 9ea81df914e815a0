#pragma once
// The short goods card WwodTow2: enters a new goods item or edits one, without its
// composition, and keeps the units of measure (EdIzm.dat). Opened only by the goods
// chooser (WybTowar), whose hidden labels carry the request and the answer:
//   in:  WybTowar.labTow = the goods code to edit, or minus the chooser's category
//        for a new item (0 or less = new);
//   out: saved     → labTow = the code saved, labOk = "-1", labOk.Tag empty;
//        cancelled → labTow, labOk and labOk.Tag empty.
// The card hides itself; the chooser reads the answer (and the category chosen in
// Combo1) and unloads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "platform/ui/ui.h"

namespace goods {

class WwodTow2 : public ui::Form {
 public:
  ui::Panel panelRedTow{*this, "panelRedTow"};
  ui::Label lblKodTow{panelRedTow, "lblKodTow"};
  ui::Label labKodTow{panelRedTow, "labKodTow"};
  ui::Label lblGrup{panelRedTow, "lblGrup"};
  ui::Label labGrup{panelRedTow, "labGrup"};
  ui::Label lblKat{panelRedTow, "lblKat"};
  ui::ComboBox Combo1{panelRedTow, "Combo1"};
  ui::Label lblNaz{panelRedTow, "lblNaz"};
  ui::TextBox txtWwodNaz{panelRedTow, "txtWwodNaz"};
  ui::Label lblEdS{panelRedTow, "lblEdS"};
  ui::ComboBox cboEdS{panelRedTow, "cboEdS"};
  ui::Button cmdEd{panelRedTow, "cmdEd"};
  ui::Label lblZen1{panelRedTow, "lblZen1"};
  ui::Label labZen1{panelRedTow, "labZen1"};
  ui::Label lblZenTow{panelRedTow, "lblZenTow"};
  ui::TextBox txtZenTow{panelRedTow, "txtZenTow"};
  ui::Label lblNds{panelRedTow, "lblNds"};
  ui::TextBox textNds{panelRedTow, "textNds"};
  ui::Label lblUpKol{panelRedTow, "lblUpKol"};
  ui::TextBox txtUpKol{panelRedTow, "txtUpKol"};
  ui::Label lblLimit{panelRedTow, "lblLimit"};
  ui::TextBox txtLimit{panelRedTow, "txtLimit"};
  ui::CheckBox chkPrice{panelRedTow, "chkPrice"};
  ui::Frame fraMesto{panelRedTow, "fraMesto"};
  ui::Label lblStel{fraMesto, "lblStel"};
  ui::TextBox txtStel{fraMesto, "txtStel"};
  ui::Label lblPol{fraMesto, "lblPol"};
  ui::TextBox txtPol{fraMesto, "txtPol"};
  ui::Label lblMest{fraMesto, "lblMest"};
  ui::TextBox txtMest{fraMesto, "txtMest"};
  ui::Label lblOtxod{panelRedTow, "lblOtxod"};
  ui::TextBox txtOtxod{panelRedTow, "txtOtxod"};
  ui::Button cmdZapTow{panelRedTow, "cmdZapTow"};
  ui::Button cmdOtkazNewTow{panelRedTow, "cmdOtkazNewTow"};

  // The units of measure (hidden when the card opens).
  ui::Panel panEdIzm{*this, "panEdIzm"};
  ui::ListBox lstEd{panEdIzm, "lstEd"};
  ui::Button cmdAddEd{panEdIzm, "cmdAddEd"};
  ui::Button cmdEditEd{panEdIzm, "cmdEditEd"};
  ui::Button cmdCancelAddEd{panEdIzm, "cmdCancelAddEd"};

  // ---- state of one opening ----
  bool Novyj = true;             // a new item (else an edit)
  std::int32_t KodTow = 0;       // the goods code (0 for a new item until saved)
  std::int16_t KatTow = 0;       // the item's category as handed over / read
  rec::Towar Tow;                // the card's record
  std::optional<rec::Towar> asRead_;  // the edited item as read (none when it could not be): its save is held to it
  std::vector<rec::SprNaz> SpisEd{1};      // units by record number; element 0 unused
  std::vector<rec::TowGrup> SpisGrup{1};   // by code; element 0 unused
  std::vector<rec::TowKat> SpisKat{1};     // by code; element 0 unused

  WwodTow2();

 private:
  void load();
  void fillUnits();
  void showGrup();
  void numericKeys(int& key, ui::Control* next, bool onlyWhenEnabled);
  void txtWwodNaz_LostFocus();
  void cmdZapTow_Click();
  void cmdOtkazNewTow_Click();
  void cmdAddEd_Click();
  void cmdEditEd_Click();
  // Notes the figure `name` (of kCardFigures) typed anew by the user in `box`.
  void noteTyped(const ui::TextBox& box, std::string_view name);
  bool focusedOnce_ = false;
  // The figures of the item the user typed anew since the card opened.
  std::vector<std::string_view> typedFigures_;
};

}  // namespace goods

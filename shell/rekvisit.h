#pragma once
// The requisites of the two firms and the main settings of the database (Rekw2.dat,
// record 1 the main firm, record 2 the additional firm) and the window frmRekvisit
// that edits them and chooses whose requisites the documents print (TekFirm).
#include <array>
#include <cstdint>
#include <optional>

#include "core/records/settings02.h"
#include "platform/ui/ui.h"

namespace shell {

// The default requisites of firm n (1 or 2) written for a record never written.
rec::Rekvisit defaultRekvisit(int n);

// The firms' requisites read into FirmRekw as the program starts. A record never written
// (none of its bytes in the file, or all of them zero) gets the defaults, written; a
// record whose bytes are only partly there, or damaged, is used as it reads and left as
// it is. A step that fails is passed over silently. True when defaults were written: the
// window is then shown for the user to fill them in.
bool loadRequisites();

class FrmRekvisit : public ui::Form {
 public:
  FrmRekvisit();

  ui::Button cmdHelp1{*this, "cmdHelp1"};
  ui::ControlArray<ui::OptionButton> optRekw{*this, "optRekw", 2};
  ui::ControlArray<ui::Panel> Label4{*this, "Label4", 2};  // the two tabs
  ui::Panel SSPanel1{*this, "SSPanel1"};  // the page that holds the firm's fields
  // Captions of the fields: 0-14 on the page, 15-19 those of the settings below it.
  ui::ControlArray<ui::Label> Label1{
      "Label1", {{SSPanel1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, {*this, {15, 16, 17, 18, 19}}}};
  // The firm's fields on the page; 11 and 12 (the currency words) below it.
  ui::ControlArray<ui::TextBox> Text1{
      "Text1", {{SSPanel1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {*this, {11, 12}}, {SSPanel1, {13, 14, 15, 16}}}};
  ui::CheckBox Check3D1{SSPanel1, "Check3D1"};
  ui::TextBox txtProc{*this, "txtProc"};
  ui::Frame SSFrame1{*this, "SSFrame1"};
  ui::ControlArray<ui::OptionButton> optAvto{SSFrame1, "optAvto", 2};
  ui::Button Command1{*this, "Command1"};
  ui::Button Command2{*this, "Command2"};
  ui::Panel panTen{*this, "panTen"};  // joins the selected tab to the page

  // The firm shown and saved: 1 main, 2 additional.
  std::int16_t TekRekw = 1;

  // Shows firm TekRekw (and the settings of the main firm).
  void PokazRekw();

 private:
  void onLoad();
  void selectTab(int k);
  void quoteCheck(int k);
  void save();
  // The window's values put into `r` (the firm fields only).
  void takeFirmFields(rec::Rekvisit& r) const;
  // Records 1 and 2 as the window read them (none when the file did not hold one): a
  // save is held to those it writes.
  std::array<std::optional<rec::Rekvisit>, 2> asRead_;
};

}  // namespace shell

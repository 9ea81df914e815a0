#pragma once
// The users window "Ввод пользователей": the users of the database folder, their
// passwords and their 42 rights; it also creates the first administrator of a new
// database (when loaded with no user in User2.dat).
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace core {

class User1 : public ui::Form {
 public:
  ui::Button cmdEdit{*this, "cmdEdit"};
  ui::Button cmdDel{*this, "cmdDel"};
  ui::Label Label1{*this, "Label1"};
  ui::ComboBox cboUser{*this, "cboUser"};  // sorted; each line carries the user's code
  ui::Label Label2{*this, "Label2"};
  ui::Label labUser{*this, "labUser"};     // the code
  ui::Label Label3{*this, "Label3"};
  ui::TextBox Text2{*this, "Text2"};       // a new password; empty = unchanged
  ui::Label Label7{*this, "Label7"};
  ui::TextBox Text3{*this, "Text3"};       // the new password again
  ui::Button cmdNew{*this, "cmdNew"};
  ui::Line Line1{*this, "Line1"};
  ui::Label Label4{*this, "Label4"}, Label5{*this, "Label5"}, Label6{*this, "Label6"};  // headings
  ui::Frame fraTPrix{*this, "fraTPrix"}, fraTRasx{*this, "fraTRasx"}, fraTOper{*this, "fraTOper"};
  ui::Frame fraDPrix{*this, "fraDPrix"}, fraDRasx{*this, "fraDRasx"}, fraDOper{*this, "fraDOper"};
  ui::Frame fraPrTow{*this, "fraPrTow"}, fraPrDoc{*this, "fraPrDoc"}, fraPrOtc{*this, "fraPrOtc"};
  ui::ControlArray<ui::CheckBox> TPrix{fraTPrix, "TPrix", 3};
  ui::ControlArray<ui::CheckBox> TRasx{fraTRasx, "TRasx", 4};
  ui::ControlArray<ui::CheckBox> TOper{fraTOper, "TOper", 5};
  ui::ControlArray<ui::CheckBox> DPrix{fraDPrix, "DPrix", 4};
  ui::ControlArray<ui::CheckBox> DRasx{fraDRasx, "DRasx", 5};
  ui::ControlArray<ui::CheckBox> DOper{fraDOper, "DOper", 4};
  ui::ControlArray<ui::CheckBox> PrTow{fraPrTow, "PrTow", 5};
  ui::ControlArray<ui::CheckBox> PrDoc{fraPrDoc, "PrDoc", 4};
  ui::ControlArray<ui::CheckBox> PrOtc{fraPrOtc, "PrOtc", 8};
  ui::Button cmdSave{*this, "cmdSave"};
  ui::Button cmdClose{*this, "cmdClose"};

  User1();

  // The check box of flag k (0..41) in record order.
  ui::CheckBox& prava(int k) const;

  // Window state: the records by code (element 0 unused, one spare at the end), their
  // number in the file, the selected user's code.
  std::vector<rec::Polzovatel> SpisUser;
  int MaxUser = 0;
  int TekKod = 0;

 private:
  void loadWindow();
  void createAdministrator();
  void chooseUser();
  void ZagrUser();
  void newUser();
  void renameUser();
  void deleteUser();
  // Writes the selected user; false (after a message) when the write failed.
  bool saveUser();
  void growTo(int kod);
  // User `kod` as this window read it (SpisUser), for the check under the hold that
  // writes it; with its line of the password file (passwords_) when the write stores a
  // new password over it.
  AsRead asRead(int kod, bool password) const;

  std::vector<bool> isNew_;  // by code: a slot taken here and not yet written
  // The users' lines of the password file as this window read them, by code (read with
  // the users, and each again as its record is under the hold that writes it).
  std::map<int, std::string> passwords_;
  bool loadingUser_ = false;
};

}  // namespace core

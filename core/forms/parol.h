#pragma once
// The login window: the workstation's databases, the users of the chosen one and
// the password. A successful login sets PathBaza, TekUser and UserKlass and unloads
// the window; "Выход", Esc and the sixteenth refused password end the program.
#include <vector>

#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace core {

class Parol : public ui::Form {
 public:
  ui::ControlArray<ui::Label> Label1{*this, "Label1", {3, 1}};  // the product name and its shadow
  ui::ListBox lstBaza{*this, "lstBaza"};     // each line carries its entry's record number
  ui::ComboBox Combo1{*this, "Combo1"};      // sorted; each line carries the user's code
  ui::TextBox Text1{*this, "Text1"};         // the password
  ui::Button Command3D1{*this, "Command3D1"};
  ui::Button Command3D2{*this, "Command3D2"};
  ui::Label Label5{*this, "Label5"};
  ui::Label Label3{*this, "Label3"};         // the folder of the chosen database

  Parol();

  // Window state.
  std::vector<rec::BazaPath> bases;        // PathDire.dat by record number (element 0 unused)
  int KolBaz = 0;
  int TekBaza = 0;
  std::vector<rec::Polzovatel> users;      // User2.dat by code (element 0 unused)
  int failures = 0;

 private:
  void loadWindow();
  // Fills lstBaza from PathDire.dat (writing its first entry when it has none).
  void fillBases();
  void ZagrBaza();
  void chooseUser();
  void ProwParol();
  // Reads the users of PathBaza into `users` and Combo1; false when the file could
  // not be read.
  bool loadUsers();

  bool userChosen_ = false;  // a user of the list now loaded is chosen
};

}  // namespace core

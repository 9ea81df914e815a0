#pragma once
// The database list "Выбор базы данных": the workstation's named databases (name and
// folder each) in PathDire.dat of the program folder. "Ок" makes the chosen folder
// the database folder (Baza.set, PathBaza) and answers "True" in the Tag of cmdOk;
// "Закрыть" answers "False". The window only hides; its caller unloads it.
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "platform/ui/ui.h"

namespace core {

// Who opens the database list. The start-up and the login choose the database folder
// of this run with it (PathBaza). The main window's menu only names the database of the
// next start: the folder of the running program stays as it is, and only "Ок" changes
// anything (Baza.set).
enum class DatabaseListUse { Connect, NextStart };

class BazaConnect : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};
  ui::Label labName{*this, "labName"};
  ui::Button cmdEditName{*this, "cmdEditName"};
  ui::Label Label2{*this, "Label2"};
  ui::ComboBox cboPath{*this, "cboPath"};  // each line carries its entry's number
  ui::Button cmdEditPatch{*this, "cmdEditPatch"};
  ui::Button cmdAdd{*this, "cmdAdd"};
  ui::Button cmdDel{*this, "cmdDel"};
  ui::Button cmdOk{*this, "cmdOk"};
  ui::Button cmdCancel{*this, "cmdCancel"};

  BazaConnect();

  // How this showing of the list is used (fixed as the window loads).
  DatabaseListUse use() const { return use_; }

  // Window state.
  std::vector<rec::BazaPath> entries;  // by record number (element 0 unused)
  int KolBaz = 0;
  int TekBaza = 0;
  std::string TekPath;

 private:
  void loadWindow();
  void chooseLine();
  void addEntry();
  void deleteEntry();
  void editName();
  void editPath();
  void ProwBaza();
  // Writes entry TekBaza to its record; false (after a message) when it failed.
  bool ZapBazaPath();
  // The number of the chosen line's entry, 0 when no line is chosen.
  int chosenEntry() const;

  DatabaseListUse use_;
};

// Shows the database list modally and closes it. True when the user confirmed a
// folder with "Ок".
bool showDatabaseList(DatabaseListUse use = DatabaseListUse::Connect);

}  // namespace core

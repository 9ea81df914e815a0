#pragma once
// The warehouse names window SkladNam: pages through the warehouses (Otd.dat, held in
// Sklady and KolSklad), adds a warehouse and renames one. Warehouses are never
// deleted or renumbered.
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

namespace shell {

// Reads every warehouse of Otd.dat into Sklady and KolSklad (creating warehouse 1
// "Центральный" when the file holds none). Throws base::VbError when the file cannot
// be read or written; memory is then left as it was.
void loadWarehouses();

// Adds a warehouse named `name` as the record after the last one Otd.dat holds at the
// moment of the write (never over a warehouse another workstation added), then
// reloads Sklady. Returns its number. Throws base::VbError on failure (memory kept).
std::int16_t addWarehouse(const std::string& name);

class SkladNam : public ui::Form {
 public:
  SkladNam();

  ui::ControlArray<ui::Label> Label21{*this, "Label21", {1}};
  ui::Label labscOtd{*this, "labscOtd"};
  ui::Label labSkl{*this, "labSkl"};
  ui::SpinButton SpinSkl{*this, "SpinSkl"};
  ui::Label labNazSkl{*this, "labNazSkl"};
  ui::Button Command3D2{*this, "Command3D2"};
  ui::Button Command3D3{*this, "Command3D3"};
  ui::Line Line1{*this, "Line1"};
  ui::Button Command3D1{*this, "Command3D1"};

  // The number of the warehouse shown.
  std::int16_t NomSkl = 0;

 private:
  void showWarehouse();
  void addNew();
  void rename();
};

}  // namespace shell

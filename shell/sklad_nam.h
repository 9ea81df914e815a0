#pragma once
// The warehouse names window SkladNam: pages through the warehouses (Otd.dat, held in
// Sklady and KolSklad), adds a warehouse and renames one. Warehouses are never
// deleted or renumbered.
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"
#include "shell/common.h"

namespace shell {

// Reads every warehouse of Otd.dat into Sklady and KolSklad (creating warehouse 1
// "Центральный" when the file holds none). Throws base::VbError when the file cannot
// be read or written; memory is then left as it was.
void loadWarehouses();

// Adds a warehouse named `name` as one posting (the lock taken here): the record after
// the last one Otd.dat holds under the lock, so never over a warehouse another
// workstation added; once saved, Sklady is read afresh and `kod` gets its number. A
// file already holding 32 767 warehouses takes none (Failed, "Переполнение"). Memory is
// kept as it was when nothing is saved.
StoreResult addWarehouse(const std::string& name, std::int16_t* kod = nullptr);

// Renames warehouse `kod` as one posting; Failed when Otd.dat holds no such record.
// The record must read as `asRead`, the warehouse as the window showed it, or the rename
// is refused by core::changedMeanwhile naming it (Refused with its notice), nothing
// written. Sklady is read afresh once saved or so refused.
StoreResult renameWarehouse(std::int16_t kod, const std::string& name, const rec::SprNaz& asRead);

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

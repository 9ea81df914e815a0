#pragma once
// The rate history of the conventional unit (Curs.dat, the last record is the current
// rate TekKurs) and its window frmVievCurs: the list, a new current rate, removal of
// old rows.
#include <vector>

#include "core/records/settings02.h"
#include "platform/ui/ui.h"

namespace shell {

// Removes record `n` (from 1) of Curs.dat, keeping the order of the others and dropping
// any row whose rate is not above 0. The file is replaced in one step by a complete new
// copy, so it is never missing or half-written. Throws base::VbError on failure.
void removeRate(std::int64_t n);

class FrmVievCurs : public ui::Form {
 public:
  FrmVievCurs();

  ui::ListBox List1{*this, "List1"};
  ui::Button Command3D3{*this, "Command3D3"};  // "?"
  ui::Button Command3D1{*this, "Command3D1"};  // "Новый курс"
  ui::Button Command3D2{*this, "Command3D2"};  // "Выход"

  // Asks for a new current rate until one of its ends is reached (as the button does).
  void NewRate();

 private:
  void onLoad();
  void removeLine();
  static std::string line(const rec::Kurs& k);
  std::vector<rec::Kurs> rows_;  // the records the lines stand for
};

}  // namespace shell

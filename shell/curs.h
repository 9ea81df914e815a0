#pragma once
// The rate history of the conventional unit (Curs.dat, the last record is the current
// rate TekKurs) and its window frmVievCurs: the list, a new current rate, removal of
// old rows and of damaged ones.
#include <cstdint>
#include <vector>

#include "core/damaged.h"
#include "core/records/settings02.h"
#include "platform/ui/ui.h"
#include "shell/common.h"

namespace shell {

// The start's current rate (core::readCurrentRate): the last record of Curs.dat that can
// be reckoned with, into TekKurs. A damaged rate after it (below zero, zero, or at an end
// of the money range) is named and not taken; with no rate to take, the rate window asks
// for the first one.
void takeCurrentRate();

// Removes record `n` (from 1) of Curs.dat as one posting (the lock taken here), keeping
// the order of the others and dropping any row whose rate is 0, a row of no rate (any
// other damaged one is kept as it is, unless it is record n). The file is read under the lock, so a rate another workstation has just added stays, and replaced
// in one step by a complete new copy, so it is never missing or half-written. Refused
// (nothing written) when record n no longer holds the row `shown`.
StoreResult removeRate(std::int64_t n, const rec::Kurs& shown);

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
  void onActivate();
  void removeLine();
  static std::string line(const rec::Kurs& k);
  // Fills the list from `rows`, the whole file: a damaged rate is listed by its date
  // without its figure, and named when `tell`.
  void fill(const std::vector<rec::Kurs>& rows, bool tell);
  // Names the damaged rates listed that were not named before, in a box over the window.
  void tellDamaged();
  std::vector<rec::Kurs> rows_;     // the records the lines stand for
  std::vector<std::int64_t> recs_;  // and their numbers in the file, from 1
  int current_ = -1;                // the line of the current rate (the last sound one), or none
  bool activated_ = false;          // the window was shown and told what it had to
  core::DamagedRecords damaged_;
};

}  // namespace shell

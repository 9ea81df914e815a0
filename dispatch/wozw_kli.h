#pragma once
// The return of goods by a client (operation 3 of the operations hub): the window
// WozwKli, where the user picks a month, one of the client's dispatch notes of that
// month and the quantities that come back. The window reads only; it asks the question
// of the return, takes the posting lock and runs the posting (dispatch/wozw_kli_post.h),
// then shows what the posting tells.
#include <cstdint>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"

namespace dispatch {

class WozwKli : public ui::Form {
 public:
  ui::ListBox List1{*this, "List1"};
  ui::Panel panWozwKli{*this, "panWozwKli"};
  ui::Label LabMes{panWozwKli, "LabMes"};
  ui::SpinButton SpinMes{panWozwKli, "SpinMes"};
  ui::Label LabGod{panWozwKli, "LabGod"};
  ui::SpinButton SpinGod{panWozwKli, "SpinGod"};
  ui::ControlArray<ui::Label> Label1{panWozwKli, "Label1", 2};  // " Месяц", " Год"
  ui::Button cmdZagrNakl{panWozwKli, "cmdZagrNakl"};
  ui::ComboBox cboNakl{panWozwKli, "cboNakl"};
  ui::Grid Grid2{panWozwKli, "Grid2"};
  ui::Button cmdRun{panWozwKli, "cmdRun"};
  ui::Button Command3D2{panWozwKli, "Command3D2"};
  ui::Menu mnuHelp{*this, "mnuHelp", std::string("?")};
  ui::Menu mnuAll{*this, "mnuAll", std::string("Вернуть весь товар")};
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Закончить возврат")};
  ui::Menu mnuCancel{*this, "mnuCancel", std::string("Отказаться")};

  WozwKli();

  // The window's state.
  rec::Kontragent KartKli;
  std::vector<rec::TowKat> MasKat;   // element = category code (element 0 unused)
  std::vector<rec::Towar> MasTow;    // element = goods code (element 0 unused)
  std::vector<rec::NaklSha> MasShaMes;
  std::vector<rec::NaklSod> MasSodMes;
  std::int16_t TekSha = 0;
  std::int16_t NomNakl = 0;
  std::int16_t SklNakl = 0;
  std::int16_t VidNaklOtp = 0;
  std::vector<rec::NaklSod> SodNakl;
  std::vector<rec::Cy> MasWozw;
  int TekStr = 0;

  int KolStr() const { return static_cast<int>(SodNakl.size()); }
  // The goods name: the category's trimmed name, a blank and the goods name; empty for
  // a code the tables do not hold.
  std::string nazTow(std::int32_t tow) const;

  // Procedures.
  void ZagrSpisNakl();
  void PokazSodNakl();
  void ZagrNakl();

  static constexpr const char* kNoOper = "В этом месяце операции не проводились!";

 private:
  void formLoad();
  void spinMes(int step);
  void spinGod(int step);
  void clearList();
  void cboNakl_Click();
  void cmdRun_Click();
  void enterQty();
  void mnuAll_Click();
  void mnuEnd_Click();
  void mnuHelp_Click();
  std::string listRow(int i) const;

  int mes_ = 1, god_ = 1997;   // the month and year shown
  int listMes_ = 0, listGod_ = 0;  // the month of the loaded list (0 = none)
  std::vector<std::int64_t> recNo_;  // each loaded line's record number
  // The records whose figures cannot be reckoned (core::damageOf), each named once in
  // the window's opening: the notes left out of the note list; the lines of the shown
  // note left out of its totals and the lines left out of the return, one record of the
  // lines file named once whether the note is shown or loaded first.
  core::DamagedRecords notesDamaged_, linesDamaged_;
};


// Opens the window modal for the client TekKli.
void runWozwKli();

}  // namespace dispatch

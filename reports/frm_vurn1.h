#pragma once
// The journal of operations window frmVurn1 ("Журнал операций за MM-YYYY"), opened
// modal by the turnover sheet: the month's entries (or the day's, or those making up
// one turnover cell of the sheet) in Grid1, the selection panel framOtb, the lines of
// the goods document behind an entry (Panel3D2), the conventional-unit view and the
// printout through the list preview (print kind 35). The window changes no data and
// creates no file.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/goods03.h"
#include "platform/ui/ui.h"
#include "reports/vurn_oper.h"

namespace reports {

class FrmOtcet;

// The sheet's hand-over, as it stands when the journal opens (set by the opener).
ParamSchet& paramSchet();
// Reads the hand-over off the sheet: cboDen's ListIndex and Tag, the sheet's month.
ParamSchet paramSchetOf(const FrmOtcet& sheet);

class FrmVurn1 : public ui::Form {
 public:
  FrmVurn1();

  ui::Grid Grid1{*this, "Grid1"};

  ui::Frame framOtb{*this, "framOtb"};
  ui::ControlArray<ui::OptionButton> optOtbor1{
      framOtb, "optOtbor1", {100, 0, 3, 10, 11, 12, 13, 20, 21, 22, 30, 32, 33, 40, 41, 42, 43, 50, 118, 119, 190}};
  ui::ControlArray<ui::Label> Label1{framOtb, "Label1", 15};
  ui::ControlArray<ui::TextBox> txtDat{framOtb, "txtDat", {0, 1}};
  ui::TextBox Text1{framOtb, "Text1"};
  ui::TextBox txtDeb{framOtb, "txtDeb"};
  ui::TextBox txtKre{framOtb, "txtKre"};
  ui::TextBox txtSoder{framOtb, "txtSoder"};
  ui::Button cmdRun{framOtb, "cmdRun"};
  ui::Button cmdClose{framOtb, "cmdClose"};

  ui::Panel Panel3D2{*this, "Panel3D2"};
  ui::Button Command1{Panel3D2, "Command1"};
  ui::Label lab1{Panel3D2, "lab1"};
  ui::Grid Grid2{Panel3D2, "Grid2"};

  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuScet{*this, "mnuScet", "Отбор"};
  ui::Menu mnuWal{*this, "mnuWal", "Валюта"};
  ui::Menu mnuRub{mnuWal, "mnuRub", "Национальная"};
  ui::Menu mnuDol{mnuWal, "mnuDol", "Условные еденицы"};
  ui::Menu mnuPrint1{*this, "mnuPrint1", "Печать"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // Window state.
  std::string PathMesVurn;
  std::vector<VurnEntry> MasVurn;   // the entries shown, with their record numbers
  std::vector<std::string> MasUser; // user names by code
  std::vector<rec::TowKat> MasKat;  // element k: category k
  std::vector<std::uint8_t> TowBytes;  // the goods file as stored: item k decoded when a line shows it
  int DenS = 1, DenPo = 31;
  int SchetOtb = 0;
  std::int16_t OtborOper = -1;
  int WidWal = 1;
  std::int32_t TekNomDok = 0;

  // The loads: the selection of the panel and the drill-down of SchetOtb.
  void OtborVurn();
  void ZagrDrill();
  // Redraws Grid1 from the entries in memory.
  void PokazVurn();

 private:
  // What Grid1 shows. Its entry rows stay with MasVurn as records: a row's texts are
  // made when it is first shown or read, in the view then chosen (the printout is made
  // from the records, in the same way). The totals
  // are reckoned once per view; a switch of the view rewrites the amounts of the rows
  // already made and the totals row, and the rows still waiting take the new view.
  struct Shown {
    std::uint64_t list = 0;  // the redraw the rows come from
    bool valid = false;
    bool conventional = false;
    std::optional<VurnTotal> totals[2];  // national, conventional
    std::vector<std::uint32_t> made;     // entries whose rows were made
  };
  Shown shown_;
  std::uint64_t lists_ = 0;  // counts the loads and redraws: a row source of an earlier one writes nothing

  const VurnTotal& totalOf(bool conventional);
  // Names the entries left out of the total `t` not named yet in this opening.
  void tellDamaged(const VurnTotal& t);
  core::DamagedRecords damaged_;
  core::DamagedRecords damagedLines_;  // the lines of the documents opened, named once in this opening
  std::set<std::string> noRateTold_;   // the entries of no rate named in this opening
  void formLoad();
  void load(const Otbor* otbor);
  void gridDblClick();
  void showContents(std::size_t row);
  void setMenus(bool on);
  void print();
  void setWal(int w);
};

// Makes the turnover sheet open this window for its "Журнал операций" and its
// drill-down. Called once by the program when it starts.
void registerJournalWindow();

}  // namespace reports

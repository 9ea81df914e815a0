#pragma once
// The control and analysis hub Prosm4, the window "Контроль и анализ": a child of the
// main window from which the user reaches the journals, lists and reports. It holds the
// report parameters (ParamProsm: the report month, the journal period, the warehouse,
// the group, category and supplier filters, the journal options and the two inputs of
// page 0) and launches the windows that read them; its buttons are enabled by the
// user's rights and by the presence of the window they open (analysis/registry.h).
//
// The hub writes no file. At load it reads the groups and suppliers of the working year
// whole; the category list is read again at every group change. A missing file reads
// as empty and is not created.
#include <cstdint>
#include <string>
#include <vector>

#include "core/param_prosm.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "platform/ui/ui.h"

namespace analysis {

// The hub's report parameters, as the windows opened from it read them.
using core::ParamProsm;

class Prosm4 : public ui::Form {
 public:
  Prosm4();

  ui::Panel panProsm{*this, "panProsm"};
  ui::ControlArray<ui::Panel> Panel3D2{panProsm, "Panel3D2", 1};  // the title
  ui::ControlArray<ui::Panel> Label4{panProsm, "Label4", 4};      // the tabs
  ui::Panel panOper{panProsm, "panOper"};                         // the page area
  ui::Panel panTen{panProsm, "panTen"};                           // joins the active tab to it
  ui::ControlArray<ui::PictureBox> Picture1{panOper, "Picture1", 4};

  // ---- page 0: goods in the warehouses ----
  ui::Button cmdPrais{Picture1[0], "cmdPrais"};
  ui::Button cmdMarketing{Picture1[0], "cmdMarketing"};
  ui::Button cmdDeficit{Picture1[0], "cmdDeficit"};
  ui::Button cmdSrok{Picture1[0], "cmdSrok"};
  ui::Label labSrok1{Picture1[0], "labSrok1"};
  ui::TextBox txtSrok{Picture1[0], "txtSrok"};
  ui::Label labSrok2{Picture1[0], "labSrok2"};
  ui::Shape shpSrok{Picture1[0], "shpSrok"};
  ui::Button cmdNacen{Picture1[0], "cmdNacen"};
  ui::Label labInfl1{Picture1[0], "labInfl1"};
  ui::TextBox txtInfl{Picture1[0], "txtInfl"};
  ui::Label labInfl2{Picture1[0], "labInfl2"};
  ui::Shape shpInfl{Picture1[0], "shpInfl"};

  // ---- page 1: the sales archive ----
  ui::Button cmdArh{Picture1[1], "cmdArh"};

  // ---- page 2: goods documents ----
  ui::Frame framPeriod{Picture1[2], "framPeriod"};
  ui::Label labGod2Cap{framPeriod, "labGod2Cap"};
  ui::Label labGod2{framPeriod, "labGod2"};
  ui::SpinButton spinGod2{framPeriod, "spinGod2"};
  ui::Label labC{framPeriod, "labC"};
  ui::Label labPo{framPeriod, "labPo"};
  ui::Label labMesCap{framPeriod, "labMesCap"};
  ui::Label labDenCap{framPeriod, "labDenCap"};
  ui::ComboBox cboMes1{framPeriod, "cboMes1"};
  ui::ComboBox cboDen1{framPeriod, "cboDen1"};
  ui::ComboBox cboMes2{framPeriod, "cboMes2"};
  ui::ComboBox cboDen2{framPeriod, "cboDen2"};
  ui::Frame framPrix{Picture1[2], "framPrix"};
  ui::Frame framRasx{Picture1[2], "framRasx"};
  ui::Frame framAkt{Picture1[2], "framAkt"};
  ui::ControlArray<ui::Button> cmdProsmDoc{"cmdProsmDoc", {{framPrix, {0}}, {framRasx, {1}}, {framAkt, {2}}}};
  ui::OptionButton optPrixWse{framPrix, "optPrixWse"};
  ui::OptionButton optPrixPost{framPrix, "optPrixPost"};
  ui::OptionButton optPrixPok{framPrix, "optPrixPok"};
  ui::OptionButton optRasxWse{framRasx, "optRasxWse"};
  ui::OptionButton optRasxProd{framRasx, "optRasxProd"};
  ui::OptionButton optRasxWozw{framRasx, "optRasxWozw"};
  ui::OptionButton optRasxSpis{framRasx, "optRasxSpis"};
  ui::OptionButton optPereoc{framAkt, "optPereoc"};
  ui::OptionButton optPerem{framAkt, "optPerem"};

  // ---- page 3: reports and results ----
  ui::Frame Frame3D8{Picture1[3], "Frame3D8"};
  ui::ControlArray<ui::Button> cmdOtc{Frame3D8, "cmdOtc", 10};

  // ---- the shared frames, over the pages ----
  ui::Frame framMesGod{panOper, "framMesGod"};
  ui::Label labMesName{framMesGod, "labMesName"};
  ui::Label LabMes{framMesGod, "LabMes"};
  ui::SpinButton SpinMes{framMesGod, "SpinMes"};
  ui::Label labGodName{framMesGod, "labGodName"};
  ui::Label LabGod{framMesGod, "LabGod"};
  ui::SpinButton SpinGod{framMesGod, "SpinGod"};
  ui::Frame framSkl{panOper, "framSkl"};
  ui::Label labSkl{framSkl, "labSkl"};
  ui::SpinButton Spin5{framSkl, "Spin5"};
  ui::Label labNazSKl{framSkl, "labNazSKl"};
  ui::Frame framFiltrOtbor{panOper, "framFiltrOtbor"};
  ui::ComboBox cboGrup{framFiltrOtbor, "cboGrup"};
  ui::ComboBox cboKat{framFiltrOtbor, "cboKat"};
  ui::ComboBox cboPost{framFiltrOtbor, "cboPost"};

  // ---- state of the window ----
  std::int16_t TekZakl = 0;  // the page shown, 0..3
  std::int16_t NomSkl = 0;   // the warehouse shown in labSkl (0 = all)
  std::int16_t KodGrup = 0;  // the group chosen in cboGrup (0 = all)
  std::int32_t DnejMes1 = 0; // days offered in cboDen1
  std::int32_t DnejMes2 = 0; // last day offered in cboDen2
  std::vector<rec::TowGrup> MasGrup;   // the groups of the working year by code (element 0 empty)
  std::vector<rec::Kontragent> MasPost;  // the suppliers of the working year by code (element 0 empty)
  std::int32_t KolPost = 0;

  // The report parameters as the controls hold them now.
  ParamProsm param() const;

  // Applies the user's rights (and the windows present) to the buttons and tabs, and
  // opens the first permitted tab.
  void UstPrava();
  // Fills cboMes1 with the first n months.
  void ZagrMes1(int n);
  // Refills cboKat for KodGrup.
  void ZagrKatFiltr();
  // Reads the suppliers into MasPost and fills cboPost.
  void ZagrPostFiltr();

  // The month abbreviations "Янв" .. "Дек" (index 1..12).
  static const char* const NazMes[13];
  static constexpr const char* kVseGrup = "    Все товарные группы";
  static constexpr const char* kVseKat = "    Все категории";
  static constexpr const char* kVsePost = "    Все поставщики";
  static constexpr const char* kVseSklady = "Все склады";

 private:
  void formLoad();
  void layout();
  void tabClick(int i);
  void spinMonth(bool up);
  void spinYear(bool up);
  void spinYear2(bool up);
  void spinSklad(bool up);
  void cboMes1_Click();
  void cboMes2_Click();
  void cboDen1_Click();
  void cboGrup_Click();
  void cmdDeficit_Click();
  void cmdOtc_Click(int i);
  // Opens window `name` when registered, with the pointer set to `pointer` first;
  // the default pointer comes back when it returns.
  void launch(const char* name, ui::Pointer pointer);
  void showSkl();
  int daysOf(int mes) const;
  void refillDen1(int keep);
  void refillDen2(int keep);
  bool loading_ = false;
};

// Whether the hub has a window for button `b` (its window is registered, or the hub
// builds it itself).
bool launcherPresent(const Prosm4& hub, const ui::Button& b);

}  // namespace analysis

#pragma once
// The goods report window TowOtc2 ("ТОВАРНЫЙ ОТЧЕТ …"): the movement of goods at sale
// prices over a range of days of the hub's month, for all warehouses or one; its period
// panel, its title, the contents of one document of the report (a double-click on its
// row) and the expanded and collapsed printouts.
//
// The window keeps the computed report as a row model (tow_otc_calc.h): the grids, the
// contents view and both printouts are rendered from it.
//
// Names: the window's state is named as the window knows it (PathOtcMes, NazMes,
// MaxDen, NomSkl, TxtSkl, TxtPeriod, VidDok, MasTow, MasKat); the same state is also
// known as PathTowOtc, MesNaz, DnejTowOtc, SklTowOtc, ZagolSkl, ZagolPer, VidSodDok,
// MasTowOtc, MasKatOtc, and the procedures ZapolnTowOtc (= RaschetOtc), ZagolTowOtc
// (= ZagolOtc), ProsmSodDok (= ProsmDok), ChtSodAkt (= ZagrAktSod), ShapkaTowOtc
// (= ShapkaGrid).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/param_prosm.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "platform/ui/ui.h"
#include "reports/rows.h"
#include "reports/tow_otc_calc.h"

namespace reports {

// Where the window reads the hub's report month (LabMes, LabGod): set by the opener
// for as long as the window is open (the hub stays loaded meanwhile).
struct TowOtc2Slots {
  std::function<core::ParamProsm()> param;
};
TowOtc2Slots& towOtc2Slots();

class TowOtc2 : public ui::Form {
 public:
  TowOtc2();

  // Stacking order, back to front: the period panel, Grid2, Grid1, the options, the
  // document view.
  ui::Panel panPeriod{*this, "panPeriod"};
  ui::Label lblPeriod{panPeriod, "Label2"};
  ui::Shape Shape1{panPeriod, "Shape1"};
  ui::Label lblS{panPeriod, "Label3"};
  ui::TextBox Text1{panPeriod, "Text1"};
  ui::Label lblPo{panPeriod, "Label4"};
  ui::TextBox Text2{panPeriod, "Text2"};
  ui::Label lblSkl{panPeriod, "Label6"};
  ui::ComboBox cboSkl{panPeriod, "cboSkl"};
  ui::Button Command3D1{panPeriod, "Command3D1"};
  ui::Button Command3D2{panPeriod, "Command3D2"};

  ui::Grid Grid2{*this, "Grid2"};
  ui::Grid Grid1{*this, "Grid1"};
  ui::OptionButton optPrix{*this, "optPrix"};
  ui::OptionButton optRasx{*this, "optRasx"};
  ui::ControlArray<ui::Label> Label1{*this, "Label1", {2, 3, 4, 5}};
  ui::Label labSal1{*this, "labSal1"};
  ui::Label labSalNac1{*this, "labSalNac1"};
  ui::Label labSal2{*this, "labSal2"};
  ui::Label labSalNac2{*this, "labSalNac2"};

  ui::Panel Panel3D2{*this, "Panel3D2"};
  ui::Button Command1{Panel3D2, "Command1"};
  ui::Label labSodNaz{Panel3D2, "labSodNaz"};  // the name of the row whose contents are shown
  ui::Grid Grid3{Panel3D2, "Grid3"};

  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuDen{*this, "mnuDen", "Выбор"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuPrint1{mnuPrint, "mnuPrint1", "Развернутый отчет"};
  ui::Menu mnuPrint2{mnuPrint, "mnuPrint2", "Свернутый отчет"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // Window state.
  std::string PathOtcMes;
  std::array<std::string, 13> NazMes{};  // 1..12
  std::int16_t MaxDen = 31;
  std::int16_t NomSkl = 0;
  std::string TxtSkl, TxtPeriod;
  std::int16_t VidDok = 0;
  // The computed report (the goods and categories MasTow, MasKat with it).
  TowOtcResult report;
  bool computed = false;

  // The steps named by the system.
  void ShapkaGrid();
  void RaschetOtc();
  void ZagolOtc();
  void ProsmDok(std::int32_t number);
  void ProsmNaklSod(const std::string& path, std::int32_t number);
  void ProsmAktSod(const std::string& path, std::int32_t number);
  // Show the lines of the document read from `path`; a line that cannot be reckoned
  // with is left out of the grid and its totals and named.
  void ShowNaklSod(const std::vector<rec::NaklSod>& lines, const std::string& path = {});
  void ShowAktSod(const std::vector<rec::AktSod>& lines, const std::string& path = {});
  void PrintOtcRazv();
  void PrintOtcSvern();

 private:
  static constexpr ui::Twips kHeaderHeight = 450;  // two lines of the window's font
  void fitColumns();
  void formLoad();
  void formResize();
  void start();
  void fillGrid(ui::Grid& g, const std::vector<ReportRow>& rows, const ReportRow& total);
  void gridDblClick(ui::Grid& g, const std::vector<ReportRow>& rows);
  void openContents();  // the document-lines view over the report
  std::string lineName(std::int32_t tow);
  // One line of a document's contents: its goods code and its purchase (or old) price,
  // sale (or new) price and quantity; none when the line cannot be reckoned with, and
  // then how it is damaged.
  struct ContentLine {
    std::int32_t tow = 0;
    std::array<rec::Cy, 3> figures{};
    std::optional<core::Damage> damage;
  };
  void showLines(const std::vector<ContentLine>& lines, const std::string& path);
  // The document whose contents are shown, as its lines are named after it: "накладной
  // № 5 от 03.03.2024", "акта № 2 от 04.03.2024".
  std::string shownDoc_;
  core::DamagedRecords damagedLines_;  // the lines named in this opening
  DamagedByFile damaged_;              // the records the report left out, named in this opening
  void print(bool expanded);
  void setReportMenus(bool on);
};

// The report text of the printouts (what the preview shows): from the rows of both
// grids, the balances, the title and the main firm.
struct TowOtcPrintInput {
  std::string title;  // the window caption
  const TowOtcResult* report = nullptr;
  std::string firmNaz, firmAdres, walRub;
};
std::string towOtcText(const TowOtcPrintInput& in, bool expanded);

// Registers the report windows of this library with the control and analysis hub
// ("TowOtc2" for the goods report, "Kniga" for the purchase and sales books, "Balans"
// for the yearly balance). Called once by the program when it starts.
void registerReportWindows();

}  // namespace reports

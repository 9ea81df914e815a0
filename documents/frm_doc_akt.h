#pragma once
// The act journal frmDocAkt: the revaluation acts or the warehouse-transfer acts of a
// period chosen in the control and analysis hub, opened modal from its button "Акты".
// It loads the whole period once (documents/act_journal.h), lists the acts in Combo1
// with their total, shows the chosen act's lines in Grid2 and builds its price tags
// (core::g().SpisZen), searches act lines by supplier or goods into Grid1 on the
// results panel, and prints the chosen act. It writes no file.
#include <cstdint>
#include <string>

#include "documents/act_journal.h"
#include "platform/ui/ui.h"

namespace documents {

class FrmDocAkt : public ui::Form, public ActTables {
 public:
  FrmDocAkt();

  // ---- controls ----
  ui::Label Label1{*this, "Label1"};
  ui::Label Label2{*this, "Label2"};
  ui::ControlArray<ui::Label> Label3{*this, "Label3", 1};
  ui::Label Label5{*this, "Label5"};
  ui::ComboBox Combo1{*this, "Combo1"};  // the act list
  ui::Label Label6{*this, "Label6"};     // the total of the listed acts
  ui::Grid Grid2{*this, "Grid2"};        // the lines of the chosen act
  ui::Panel Panel3D2{*this, "Panel3D2"}; // search results
  ui::Grid Grid1{Panel3D2, "Grid1"};
  ui::Button Command2{Panel3D2, "Command2"};

  // ---- menus ----
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuPrintAkt{mnuPrint, "mnuPrintAkt", "Акт"};
  ui::Menu mnuPrintZen{mnuPrint, "mnuPrintZen", "Ценники"};
  ui::Menu mnuFind{*this, "mnuFind", "Поиск"};
  ui::Menu mnuFindTow{mnuFind, "mnuFindTow", "По наименованию товара или категории"};
  ui::Menu mnuFindPost{mnuFind, "mnuFindPost", "По наименованию поставщика"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // ---- state ----
  ActPeriod period;              // the hub's period, filter and kind, read at opening
  std::int16_t VidAkt = kVidPereoc;
  std::int16_t FiltrSkl = 0;
  std::int32_t TekAkt = 0;       // index in MasAkt of the chosen act; 0 = none
  std::string NazOper;           // the chosen act's operation text (31)
  std::string StrPoisk;          // the reply of the last search
  ActView view;                  // the chosen act's view as shown in Grid2
  // The damaged records met in this opening by their month file: the acts left out of
  // the total, the lines of the acts shown, the lines the search left out of its
  // totals. Each record is told once in an opening.
  DamagedByFile damagedActs_, damagedLines_, foundDamaged_;

  // ---- operations ----
  void LoadAkts();
  void ZagolPereoc();
  void ZagolPerem();
  void chooseAkt();              // Combo1's Click
  void ShowAktLines();
  void FindAktLines(bool byPost);
  void showFound(const FoundLines& found);  // the results panel with its grid
  void PrintAktPerem();
  void PrintAktPereoc();
  // Whether the chosen act or one of its lines cannot be printed: then it is named and
  // true is given (damagedActText).
  bool refusedAsDamaged();

 private:
  void layout();
  void setColumns(ui::Grid& grid, const std::vector<ActColumn>& cols);
};

}  // namespace documents

#pragma once
// The window Kniga ("Печать"): the purchase book or the sales book of the hub's month
// as a text listing. The user chooses the notes (kinds, warehouse, layout, "Без расчета
// НДС"), removes rows, renumbers and re-totals what remains, changes the listing's font
// size (kept per listing kind in the workstation's Font.dat) and prints it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/param_prosm.h"
#include "platform/ui/ui.h"
#include "reports/kniga_calc.h"

namespace reports {

// Where the window reads the hub's month (LabMes, LabGod) and the book its button asked
// for (the Tag of cmdOtc(8): "P" the sales book, anything else the purchase book): set
// by the opener for as long as the window is open.
struct KnigaSlots {
  std::function<core::ParamProsm()> param;
};
KnigaSlots& knigaSlots();

class Kniga : public ui::Form {
 public:
  Kniga();

  ui::ListBox List1{*this, "List1"};

  ui::Frame framFiltrRasx{*this, "framFiltrRasx"};
  ui::ControlArray<ui::CheckBox> chkFiltr{framFiltrRasx, "chkFiltr", {0, 2, 1}};
  ui::Label labSkl{framFiltrRasx, "labSkl"};
  ui::SpinButton Spin5{framFiltrRasx, "Spin5"};
  ui::Label labNazSKl{framFiltrRasx, "labNazSKl"};
  ui::ControlArray<ui::OptionButton> optVid{framFiltrRasx, "optVid", {1, 0}};
  ui::CheckBox chkNDS{framFiltrRasx, "chkNDS"};
  ui::Button cmdFiltrRasx{framFiltrRasx, "cmdFiltrRasx"};
  ui::Button cmdCloseF{framFiltrRasx, "cmdCloseF"};

  ui::Frame framFont{*this, "framFont"};
  ui::Button cmdDown{framFont, "cmdDown"};
  ui::Label labSize{framFont, "labSize"};
  ui::Button cmdApp{framFont, "cmdApp"};
  ui::CheckBox chkBold{framFont, "chkBold"};
  ui::Button cmdCloseShrift{framFont, "cmdCloseShrift"};

  ui::Panel panPrint{*this, "panPrint"};
  ui::Label Label1{panPrint, "Label1"};
  ui::TextBox txtCopy{panPrint, "txtCopy"};
  ui::ControlArray<ui::OptionButton> optOrient{panPrint, "optOrient", {1, 2}};
  ui::PictureBox Picture1{panPrint, "Picture1"};
  ui::Button cmdPrint{panPrint, "cmdPrint"};
  ui::Button cmdCancel{panPrint, "cmdCancel"};

  ui::Menu mnuFiltr{*this, "mnuFiltr", "Отбор накладных"};
  ui::Menu mnuRun{*this, "mnuRun", "Пересчет"};
  ui::ControlArray<ui::Menu> mnuPeresc{mnuRun, "mnuPeresc", {0, 1}};
  ui::Menu mnuShrift{*this, "mnuShrift", "Шрифт"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  // Window state.
  std::int16_t VidOtc = 1;           // 0 VAT breakdown, 1 markup
  std::array<bool, 7> FiltrVid{};    // by note kind
  std::int16_t SklKnigi = 0;         // 0 every warehouse
  std::string PeriodKnigi;
  std::string PathMes, PathTowar, PathKlient, PathPost;
  std::vector<KnigaSums> SumNakl;
  std::vector<std::array<bool, 6>> BeyondNakl;  // of each row, its cells beyond the money range

  // The size stored in Font.dat for the print kind in List1's Tag, applied when stored.
  void LoadShrift();
  // Stores List1's size under the print kind in its Tag; nothing while the Tag is empty.
  void SaveShrift();
  // Prints every line of the listing in as many copies as the copies box asks for.
  void PechatKnigi();

 private:
  void formLoad();
  void formResize();
  void start();
  void showWarehouse();
  void spin(bool up);
  void changeSize(bool up);
  void removeRows();
  void recount(int index);
  KnigaColumns columns_;             // the widths the listing was laid out in
  std::size_t trailer_ = 3;          // the lines after the last note
  KnigaDamaged damaged_;             // the records named in this opening
  KnigaBook book_ = KnigaBook::Pok;  // the book the hub asked for
};

// Registers "Kniga" with the control and analysis hub.
void registerKniga();

}  // namespace reports

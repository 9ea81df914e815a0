#pragma once
// The main window MDIForm1: the frame of the program. Its load finishes the start-up
// (requisites, period opening, rate, warehouses, rights, automatic backup); then it
// carries the toolbar, the status line, the working-date, clock and rate panels, the
// menu of reference books and settings, and the parameter slots other windows use.
// Also the author window About.
//
// The goods card's protocol ParamKartTow (once the hidden labels labTow and labOk of
// this window) lives in goods::kartTowSlots(): a window that opens the goods card
// calls goods::ParamKartTowNew / ParamKartTowEdit, or writes its request into those
// typed slots and reads the answer from them. This window has no controls for it.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace shell {

class MDIForm1 : public ui::MdiForm {
 public:
  MDIForm1();

  ui::Panel Panel3D2{*this, "Panel3D2"};  // the toolbar
  ui::Button cmdRekv{Panel3D2, "cmdRekv"};
  ui::Button cmdProdav{Panel3D2, "cmdProdav"};
  ui::Button cmdViev{Panel3D2, "cmdViev"};
  ui::Button cmdEnd{Panel3D2, "cmdEnd"};
  ui::Label panData{Panel3D2, "panData"};   // the working date; its Tag: ParamKartKli
  ui::Label Panel3D3{Panel3D2, "Panel3D3"}; // the clock
  ui::Label panKurs{Panel3D2, "panKurs"};   // the current rate
  ui::Panel Help1{*this, "Help1"};          // the status line
  ui::Timer Timer1{*this, "Timer1"};

  ui::Menu mnuMDI{*this, "mnuMDI", std::string("Меню")};
  ui::Menu mnuSpraw{mnuMDI, "mnuSpraw", std::string("Справочники")};
  ui::Menu mnuSprTow{mnuSpraw, "mnuSprTow", std::string("Товары")};
  ui::Menu mnuSert{mnuSpraw, "mnuSert", std::string("Сертификаты")};
  ui::Menu mnuOtd{mnuSpraw, "mnuOtd", std::string("Наименования складов")};
  ui::Menu mnuRekw{mnuMDI, "mnuRekw", std::string("Реквизиты предприятия...")};
  ui::Menu mnuUser{mnuMDI, "mnuUser", std::string("Ввод пользователей...")};
  ui::Menu mnu2{mnuMDI, "mnu2", std::string("-")};
  ui::Menu mnuPath{mnuMDI, "mnuPath", std::string("Расположение базы данных...")};
  ui::Menu mnuCopy{mnuMDI, "mnuCopy", std::string("Резервное копирование")};
  ui::Menu mnu1{mnuMDI, "mnu1", std::string("-")};
  ui::Menu mnuAbout{mnuMDI, "mnuAbout", std::string("Автор...")};

  // The alarm time of day (or date and time) set by the user; empty until set.
  std::optional<double> AlarmTime;
  // True once the alarm rang for the current AlarmTime.
  bool AlarmRung = false;

  // The caption naming the printing firm `firm` (1 main, 2 additional) and the
  // database folder; the load names the main firm.
  static std::string mainCaption(int firm = 1);

 private:
  void onLoad();
  void onActivate();
  void tick();
  void setAlarm();
  void exitQuestion();
  // Ends the program after the run's clean-up (what the reservation journal still holds
  // given back and the journal settled, core::SettleWremAtEnd; the period marker this run
  // made goes).
  void endProgram();
  void hint(ui::Control& c, std::string text);
  // Opening a hub in the normal window state: at least 12000 × 9000 twips and large
  // enough for the hub shown, where the user put the window (a window that grows is
  // kept on the screen).
  void sizeForHub();
  static constexpr ui::Twips kHubWidth = 12000, kHubHeight = 9000;
};

// The author window.
class About : public ui::Form {
 public:
  About();
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::Panel SSPanel1{*this, "SSPanel1"};

 private:
  void draw();
};


// Shows the main window (modeless): what the start-up runs after the login.
void showMainWindow();

// The text of a time of day or a date and time as the workstation reads it
// ("12:30", "9:05:10", "01.02.2024 10:00", "01.02.2024"); nullopt when it is neither.
std::optional<double> parseAlarmTime(std::string_view text);

}  // namespace shell

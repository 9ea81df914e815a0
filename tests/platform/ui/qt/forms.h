#pragma once
// Windows the Qt window-system tests show: one with every control kind, one that
// writes every event it gets into a journal, and the numeric input dialog with its
// Default and Cancel buttons and its re-entrant filter.
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace uiqt_test {

// Every event the probe window gets, in order.
std::vector<std::string>& journal();

class DemoForm : public ui::Form {
 public:
  ui::Menu mnuFile{*this, "mnuFile", std::string("&Файл")};
  ui::Menu mnuOpen{mnuFile, "mnuOpen", std::string("Открыть")};
  ui::Menu mnuSep{mnuFile, "mnuSep", std::string("-")};
  ui::Menu mnuExit{mnuFile, "mnuExit", std::string("Выход")};
  ui::Menu mnuPop{*this, "mnuPop", std::string("Pop")};
  ui::Menu mnuPopA{mnuPop, "mnuPopA", std::string("Первый")};
  ui::Menu mnuPopB{mnuPop, "mnuPopB", std::string("Второй")};
  ui::Panel Panel3D1{*this, "Panel3D1"};
  ui::Label Label1{*this, "Label1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  ui::Button Command1{*this, "Command1"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::OptionButton Option1{Frame1, "Option1"};
  ui::OptionButton Option2{Frame1, "Option2"};
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::Image Image1{*this, "Image1"};
  ui::Line Line1{*this, "Line1"};
  ui::Shape Shape1{*this, "Shape1"};
  ui::ListBox List1{*this, "List1"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::ComboBox Combo2{*this, "Combo2"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::SpinButton Spin1{*this, "Spin1"};
  ui::Timer Timer1{*this, "Timer1"};
  ui::DriveList Drive1{*this, "Drive1"};
  ui::Grid Grid1{*this, "Grid1"};

  DemoForm();
};

// Writes each event of its controls into journal().
class ProbeForm : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  ui::Button Command1{*this, "Command1"};
  ui::Button Command2{*this, "Command2"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::OptionButton Option1{*this, "Option1"};
  ui::OptionButton Option2{*this, "Option2"};
  ui::ListBox List1{*this, "List1"};
  ui::Grid Grid1{*this, "Grid1"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::SpinButton Spin1{*this, "Spin1"};
  ui::Label Label1{*this, "Label1"};

  ProbeForm();
};

// The program's own input dialog: a prompt, a box, "Ок" (Enter) and "Отмена" (Esc).
// Hidden labels carry the mode ("1" = numbers only) and the longest answer.
class FrmWwod1 : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};
  ui::Label Label2{*this, "Label2"};
  ui::Label Label3{*this, "Label3"};
  ui::Label Label4{*this, "Label4"};
  ui::TextBox Text1{*this, "Text1"};
  ui::Line Line1{*this, "Line1"};
  ui::Button Command1{*this, "Command1"};
  ui::Button Command2{*this, "Command2"};

  FrmWwod1();
};

// Asks through FrmWwod1: the answer, or ".." when cancelled.
std::string WwodText(const std::string& title, const std::string& prompt, const std::string& deflt, int numeric,
                     int maxLength);

}  // namespace uiqt_test

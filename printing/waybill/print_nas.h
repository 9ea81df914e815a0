#pragma once
// The waybill print settings window PrintNas ("Настройка печати"): edits the settings
// file of the current document family (RasxDoc 0: PrintPri.con, otherwise
// PrintRas.con), writes the defaults at once when the file is missing, and chooses
// whose requisites the printed documents carry (TekFirm) until the program ends.
#include <string>

#include "core/records/printing09.h"
#include "platform/ui/ui.h"

namespace printing {

class PrintNas : public ui::Form {
 public:
  PrintNas();

  // ---- the document's head ----
  ui::Frame Frame1{*this, "Frame1"};  // "ШАПКА ДОКУМЕНТА"
  ui::ControlArray<ui::Label> Label1{Frame1, "Label1", {0}};
  ui::TextBox txtNamDoc{Frame1, "txtNamDoc"};
  ui::CheckBox chkWnutr{Frame1, "chkWnutr"};
  ui::CheckBox chcDocN{Frame1, "chcDocN"};
  ui::Button cmdHelp1{Frame1, "cmdHelp1"};
  ui::Frame fraPost{Frame1, "fraPost"};  // "От кого"
  ui::ControlArray<ui::OptionButton> optPost{fraPost, "optPost", 2};
  ui::Frame fraKli{Frame1, "fraKli"};  // "Кому"
  ui::ControlArray<ui::OptionButton> optKli{fraKli, "optKli", 2};
  ui::ControlArray<ui::OptionButton> optRekw{Frame1, "optRekw", 2};

  // ---- the document's content ----
  ui::Frame Frame2{*this, "Frame2"};  // "СОДЕРЖАНИЕ ДОКУМЕНТА"
  ui::ControlArray<ui::Label> Label2{Frame2, "Label2", 5};  // column headings
  ui::CheckBox chkKod{Frame2, "chkKod"};
  ui::CheckBox chcZen1{Frame2, "chcZen1"};
  ui::CheckBox chcZen2{Frame2, "chcZen2"};
  ui::CheckBox chcMest{Frame2, "chcMest"};
  ui::CheckBox chkUpak{Frame2, "chkUpak"};
  ui::CheckBox chkSort{Frame2, "chkSort"};
  ui::ControlArray<ui::Label> Label3{Frame2, "Label3", 2};  // the groups of the total lines
  ui::ControlArray<ui::CheckBox> chcItogo{Frame2, "chcItogo", 5};
  ui::TextBox txtItog1{Frame2, "txtItog1"};
  ui::TextBox txtItog2{Frame2, "txtItog2"};
  ui::ControlArray<ui::Label> Label4{Frame2, "Label4", 2};  // "С у м м ы", "п р о п и с ь ю"
  ui::ControlArray<ui::CheckBox> chcSum{Frame2, "chcSum", 5};
  ui::CheckBox chcRuk{Frame2, "chcRuk"};  // the first signature row
  ui::CheckBox chcOtp{Frame2, "chcOtp"};  // the second signature row
  ui::ControlArray<ui::TextBox> Text1{Frame2, "Text1", 4};
  ui::TextBox txtMem{Frame2, "txtMem"};
  ui::Frame fraSert{Frame2, "fraSert"};  // "При печати сертификатов брать поставщиков:"
  ui::ControlArray<ui::OptionButton> optSert{fraSert, "optSert", 3};

  ui::Button cmdSave{*this, "cmdSave"};     // "Записать"
  ui::Button Command3D1{*this, "Command3D1"};  // "Закрыть"

  // The record the window holds (read, or written as the defaults) and its file.
  rec::NastrNakl Nastr;
  std::string File;

 private:
  void onLoad();
  void show(const rec::NastrNakl& r);
  // The record as the controls show it; X0, X33 and X41 as held.
  rec::NastrNakl fromControls() const;
  void totalLineChanged(int i);
  void chooseFirm(int i);
  void help();
  void save();
};

// Opens the waybill print settings window modally.
void showPrintNas();

}  // namespace printing

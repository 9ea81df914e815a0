#pragma once
// The receipt parameters dialog NastrPri ("Настройка параметров приема"): shown by the
// operations hub before every goods receipt (operation codes 0, 1 and 4). It asks for
// the counterpart's document number and date, the way the goods were acquired and
// whether they are paid at once, the settlement date, the receiving warehouse, the
// transit client and "Без наценки", and answers in the hub's ParamOper.
//
// "Начать" checks the three dates once more before it answers, so a date refused on
// leaving its box never reaches the posting; closing the dialog by its frame answers
// like "Отказаться".
#include <cstdint>
#include <string>

#include "core/param_oper.h"
#include "platform/ui/ui.h"

namespace receipt {

class NastrPri : public ui::Form {
 public:
  ui::Frame SSFrame1{*this, "SSFrame1"};  // the document and payment fields; hidden for production
  ui::ControlArray<ui::Label> Label1{"Label1", {{*this, {0}}, {SSFrame1, {1}}}};  // "Поставщик", "Дата к расчету"
  ui::Label Label2{*this, "Label2"};                        // the counterpart's name
  ui::Label Label4{*this, "Label4"};                        // "На склад" / "Через склад"
  ui::Label labSkl{*this, "labSkl"};
  ui::SpinButton SpinSkl{*this, "SpinSkl"};
  ui::Label labNazSkl{*this, "labNazSkl"};
  ui::CheckBox chkPereoc{*this, "chkPereoc"};
  ui::Button cmdHelp{*this, "cmdHelp"};
  ui::Label Label7{*this, "Label7"};  // production: seen only while SSFrame1 is hidden
  ui::ControlArray<ui::Label> Label5{SSFrame1, "Label5", 2};
  ui::TextBox txtNDok{SSFrame1, "txtNDok"};
  ui::ControlArray<ui::Label> Label9{SSFrame1, "Label9", 2};
  ui::TextBox txtDataDok{SSFrame1, "txtDataDok"};
  ui::ControlArray<ui::OptionButton> optVidRasc{SSFrame1, "optVidRasc", 3};
  ui::Frame fram{SSFrame1, "fram"};
  ui::CheckBox chkOpl{fram, "chkOpl"};
  ui::ControlArray<ui::Label> Label3{fram, "Label3", 2};
  ui::ControlArray<ui::TextBox> txtProwod{fram, "txtProwod", 2};
  ui::TextBox txtDatRasc{SSFrame1, "txtDatRasc"};
  ui::CheckBox ChecTranz{*this, "ChecTranz"};
  ui::ComboBox cboKli{*this, "cboKli"};
  ui::Button Command3D1{*this, "Command3D1"};  // "Начать"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"

  // The payment way chosen: 0 consignment, 1 cash, 2 bank transfer.
  std::int16_t VidRasc = 0;

  NastrPri();

  // The load: fills the dialog for the hub's answer `par`, the chosen row of the hub's
  // list (its text and item data) and the operation TekOper.
  void start(core::ParamOper& par, const std::string& rowText, std::int32_t rowData);

  // The message texts of the date checks.
  static constexpr const char* kFormat = "Формат ввода даты: дд-мм-гггг";
  static constexpr const char* kFuture =
      "Дата не может находиться в будущем, т.к. программа работает в режиме реального времени!";
  static constexpr const char* kPast =
      "Год не может находиться в прошлом, т.к. программа работает в режиме реального времени!";

 private:
  core::ParamOper* par_ = nullptr;
  bool answered_ = false;
  bool adviceShown_ = false;
  bool noClientRecords_ = false;
  std::int16_t skl_ = 1;

  void setSklad(std::int16_t n);
  void spin(int step);
  void optVidRasc_Click(int i);
  void chkOpl_Click();
  void ChecTranz_Click();
  // Lists the clients for a transit; false after telling a client file that cannot be read.
  bool ZagrSpisKli();
  // The checks of the three date boxes; each refusal tells the user and answers false.
  bool checkDataDok();
  static bool checkFreeDate(ui::TextBox& box);
  void begin();
  void cancel();
};

// Shows the dialog modal for the hub's parameters; true when the user answered
// "Начать" (ParamOper holds the answer), false when the answer is the cancel column.
bool runNastrPri(core::ParamOper& par, const std::string& rowText, std::int32_t rowData);

}  // namespace receipt

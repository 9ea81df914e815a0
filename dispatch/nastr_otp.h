#pragma once
// The dispatch parameters dialog frmNastrOtp ("Настройка параметров отпуска"): shown by
// the operations hub before a dispatch of goods to a client (operation 10). It asks for
// the warehouse to dispatch from, a cash sale or a consignment, and for a consignment the
// date by which the client is to settle, and answers in the hub's ParamOper:
//   "Начать"      frmNSklOtp = the warehouse, lineNalOtp = the cash sale, lineDatRascKli =
//                 the date as typed (empty for a cash sale or an empty field);
//   "Отказаться"  frmNSklOtp = 0 and lineDatRascKli empty (lineNalOtp unchanged); the
//                 hub then opens no dispatch window. Closing the dialog by its frame
//                 answers the same.
// Every step of the warehouse spinner is remembered at once in TekSklad, for the next
// dialog even when this one is cancelled.
#include <cstdint>
#include <string>

#include "core/param_oper.h"
#include "platform/ui/ui.h"

namespace dispatch {

class frmNastrOtp : public ui::Form {
 public:
  ui::Label labKto{*this, "labKto"};
  ui::Label Label21{*this, "Label21"};  // "Cо склада:"
  ui::Label labSkl{*this, "labSkl"};
  ui::SpinButton SpinSkl{*this, "SpinSkl"};
  ui::Label labNazSkl{*this, "labNazSkl"};
  ui::Frame Frame3D2{*this, "Frame3D2"};
  ui::OptionButton optRealis{Frame3D2, "optRealis"};
  ui::OptionButton optNal{Frame3D2, "optNal"};
  ui::TextBox txtDatRasc{Frame3D2, "txtDatRasc"};
  ui::Label labNal{Frame3D2, "labNal"};
  // "Кому:" on the window, "Дата к расчету" beside its box in the frame.
  ui::ControlArray<ui::Label> Label1{"Label1", {{*this, {0}}, {Frame3D2, {1}}}};
  ui::Button Command3D1{*this, "Command3D1"};  // "Начать"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"
  ui::Button cmdHelp{*this, "cmdHelp"};

  frmNastrOtp();

  // The load: fills the dialog for the hub's answer `par` and the text of the chosen row
  // of the hub's party list.
  void start(core::ParamOper& par, const std::string& rowText);

  // The current warehouse number.
  std::int16_t sklad() const { return skl_; }

  static constexpr const char* kFormat = "Формат ввода даты: дд-мм-гггг";

 private:
  core::ParamOper* par_ = nullptr;
  bool answered_ = false;
  std::int16_t skl_ = 1;

  void setSklad(std::int16_t n);
  void spin(int step);
  void kind(bool cash);
  bool checkDate();
  void begin();
  void cancel();
};

// Shows the dialog modal; true when the user answered "Начать".
bool runNastrOtp(core::ParamOper& par, const std::string& rowText);

}  // namespace dispatch

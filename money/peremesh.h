#pragma once
// The window frmPeremesh "Перемещение денежных средств": money moved from the cash desk
// to the bank account (50) or back (51).
#include <optional>

#include "core/records/codec.h"
#include "platform/ui/ui.h"

namespace money {

class FrmPeremesh : public ui::Form {
 public:
  ui::Label Label4{*this, "Label4"};  // the direction
  ui::Label Label1{*this, "Label1"};  // "Остаток в кассе"
  ui::Label labOstKas{*this, "labOstKas"};
  ui::Label Label2{*this, "Label2"};  // "Остаток на р/счете"
  ui::Label labOstScet{*this, "labOstScet"};
  ui::Panel SSPanel1{*this, "SSPanel1"};  // "Сумма"
  ui::TextBox Text1{SSPanel1, "Text1"};
  ui::Label Label6{SSPanel1, "Label6"};
  ui::Label Label3{SSPanel1, "Label3"};  // "Основание:"
  ui::TextBox Text2{SSPanel1, "Text2"};
  ui::Button Command3D1{*this, "Command3D1"};  // "Записать"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"
  // The cash-deposit voucher; stays hidden until the voucher can be printed.
  ui::Button cmdPrint{*this, "cmdPrint"};

  FrmPeremesh();

  std::int16_t Oper = 0;  // 50 or 51
  // The balances when the window opened; none when the month's row cannot be reckoned
  // with (the posting then checks the balance as it stands under the lock).
  std::optional<rec::Cy> OstKas, OstScet;

 private:
  void formLoad();
  void zapisat();
};

void OpenPeremesh();

}  // namespace money

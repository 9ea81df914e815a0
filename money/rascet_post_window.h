#pragma once
// The window frmRascetPost: money settled with a counterpart outside the goods
// documents, in cash or through the bank: returned by a supplier (31), paid to a
// supplier (40), returned to a client (41).
#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "platform/ui/ui.h"

namespace money {

class FrmRascetPost : public ui::Form {
 public:
  ui::Label Label2{*this, "Label2"};  // "Наименование"
  ui::Label Label1{*this, "Label1"};  // the short name, trimmed
  ui::Label Label7{*this, "Label7"};  // "Адрес"
  ui::Label Label8{*this, "Label8"};  // the address, trimmed
  ui::Label Label3{*this, "Label3"};  // "Конечное сальдо"
  ui::Label Label4{*this, "Label4"};  // the saldo
  ui::Label Label5{*this, "Label5"};  // "Остаток в кассе" / "Остаток на р\счете"
  ui::Label Label9{*this, "Label9"};  // that balance
  ui::Button cmdKoltrin{*this, "cmdKoltrin"};  // "Платежки"
  ui::Label Label10{*this, "Label10"};  // "Дата"
  ui::TextBox Text2{*this, "Text2"};
  ui::Label Label12{*this, "Label12"};  // "Сумма расчета"
  ui::TextBox Text1{*this, "Text1"};
  ui::Label Label6{*this, "Label6"};
  ui::Label Label11{*this, "Label11"};  // "Примечание"
  ui::TextBox Text3{*this, "Text3"};
  ui::Button Command3D1{*this, "Command3D1"};  // "Записать"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"

  FrmRascetPost();

  std::int16_t Oper = 0;     // 31, 40 or 41
  std::int16_t KasBank = 1;  // 1 cash desk, 2 bank account
  std::int16_t Kontr = 0;    // the counterpart's code
  rec::Kontragent Kart;      // its card as read when the window opened

 private:
  void formLoad();
  void zapisat();
};

void OpenRascetPost();

// Starts the payment-order program; tells the user when it cannot be started.
void ZapuskPlat();

}  // namespace money

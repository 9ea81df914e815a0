#pragma once
// The window frmWyrPriem "Прием выручки": money received from a client into the cash
// desk or onto the bank account (operation 30).
#include "core/records/parties04.h"
#include "platform/ui/ui.h"

namespace money {

class FrmWyrPriem : public ui::Form {
 public:
  ui::Label Label2{*this, "Label2"};  // "От кого:"
  ui::Label Label1{*this, "Label1"};  // the short name, all 35 characters
  ui::Label Label7{*this, "Label7"};  // "Реквизиты:"
  ui::Label Label8{*this, "Label8"};  // the address, all 63 characters
  ui::Label Label3{*this, "Label3"};  // "Сальдо:"
  ui::Label Label4{*this, "Label4"};  // the saldo
  ui::Label Label10{*this, "Label10"};  // "Дата"
  ui::TextBox Text2{*this, "Text2"};    // the document date
  ui::Label Label5{*this, "Label5"};    // "Сумма выручки"
  ui::TextBox Text1{*this, "Text1"};    // the amount; the value in its Tag
  ui::Label Label6{*this, "Label6"};    // the amount formatted
  ui::Label Label11{*this, "Label11"};  // "Примечание"
  ui::TextBox Text3{*this, "Text3"};    // the note
  ui::Button Command3D1{*this, "Command3D1"};  // "Принять"
  ui::Button Command3D2{*this, "Command3D2"};  // "Отказаться"

  FrmWyrPriem();

  // The client's card as read when the window opened.
  rec::Kontragent Kli;
  // 1 cash desk, 2 bank account.
  std::int16_t KasBank = 1;

 private:
  void formLoad();
  void prinyat();
};

// Shows the window modal for the client TekKli and the hub's current choices.
void OpenWyrPriem();

}  // namespace money

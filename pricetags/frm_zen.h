#pragma once
// The price-tag list window frmZen "Печать ценников": the tags a document view has put
// into the price-tag list, one line each; Delete strikes out the selected ones, the
// menus open the settings and print the rest on the printer or through Word.
#include "platform/ui/ui.h"

namespace pricetags {

class FrmZen : public ui::Form {
 public:
  FrmZen();

  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuNastr{*this, "mnuNastr", "Настройка"};
  ui::Menu mnuPrintZ{*this, "mnuPrintZ", "Печать"};
  ui::Menu mnuPrinter{mnuPrintZ, "mnuPrinter", "вывод на принтер"};
  ui::Menu mnuWord{mnuPrintZ, "mnuWord", "в редактор Word"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  ui::Frame Panel3D1{*this, "Panel3D1"};
  ui::ListBox listTow{Panel3D1, "listTow"};

  // Refills the list from the price-tag list.
  void FillZenList();

 private:
  void deleteSelected();
};

// Shows the window over the price-tag list as the caller has filled it.
void showFrmZen();

}  // namespace pricetags

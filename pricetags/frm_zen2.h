#pragma once
// The non-standard price tag frmZen2 "Печать нестандартного ценника": one entry of the
// price-tag list drawn over the whole window, its font sizes following the window's
// width, and printed as it stands on the screen. The window's place and size are kept
// in Konfig2.dat for every workstation.
#include <array>
#include <cstdint>
#include <string>

#include "core/records/pricetags17.h"
#include "platform/ui/ui.h"

namespace pricetags {

class FrmZen2 : public ui::Form {
 public:
  FrmZen2();

  ui::Menu mnuHelp{*this, "mnuHelp", "?"};
  ui::Menu mnuPrint{*this, "mnuPrint", "Печать"};
  ui::Menu mnuNastr{*this, "mnuNastr", "Настройка"};
  ui::Menu mnuEnd{*this, "mnuEnd", "Выход"};

  std::int32_t NomZen = 0;
  rec::KonfigZen Konfig;
  rec::KonfigOkno Okno;
  std::array<std::string, 9> TekstZen;

  // Draws the tag over the client area (240 units across).
  void DrawZennik();

 private:
  void formLoad();
  void formUnload();
  void printWindow();
};

// Shows the non-standard tag of entry `n` of the price-tag list.
void showZen2(std::int32_t n);

}  // namespace pricetags

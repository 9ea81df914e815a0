/*
 * Shows the shared price-tag list as rows and lets the user strike rows out, change the settings
 * and print. Each row carries its entry's number Nom, which the deletion and the settings menu use
 * as a position in the list. Entry 0 is not shown, and after a deletion the remaining entries are
 * renumbered from 1 and the rows rebuilt, so that number and position agree again.
 */
#include "pricetags/frm_zen.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/ui/app.h"
#include "platform/ui/keyboard.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/konfig.h"
#include "pricetags/zennik_print.h"
#include "printing/word/obmen_word.h"

namespace pricetags {

using core::forms::trySilently;

FrmZen::FrmZen() : ui::Form("frmZen") {
  setCaption("Печать ценников");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setClientSize(6195, 4755);
  Panel3D1.move(0, 0, 6195, 4755);
  Panel3D1.setCaption("Список товаров из накладной для печати ценников");
  listTow.move(300, 420, 5595, 3960);
  listTow.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  mnuWord.setEnabled(printing::companionAvailable("Lumeva"));

  Load = [this] {
    trySilently([&] { core::CenterForm(*this); });
    FillZenList();
    // A database without price-tag settings gets them before the list is used.
    if (!konfigZenPresent()) showNastrZen(0);
  };
  listTow.KeyUp = [this](int& key, int) {
    if (key == ui::Key::Delete) deleteSelected();
  };
  mnuHelp.Click = [] {
    ui::msgBox("Для удаления ненужных строк из списка отметьте их (удерживая Ctrl) и нажмите Delete.\r"
               "Для выбора десятичного разделителя (запятая или точка) при печати ценников"
               " настройте ''Язык и стандарты'' в ''Панели управления'' Windows.",
               ui::Buttons::Ok, ui::Icon::Info, "Полезный совет");
  };
  mnuNastr.Click = [this] {
    // With no current row, entry 0 serves as the sample.
    std::int32_t n = 0;
    trySilently([&] {
      if (listTow.listIndex() >= 0) n = static_cast<std::int32_t>(listTow.itemData(listTow.listIndex()));
    });
    showNastrZen(n);
  };
  mnuPrinter.Click = [] {
    if (askPrinterReady()) ZennikPrinter();
  };
  mnuWord.Click = [] { ZennikWord(); };
  mnuEnd.Click = [this] { unload(); };
  ui::setCancelMenu(*this, &mnuEnd);  // Esc leaves the window as its exit does
}

void FrmZen::FillZenList() {
  trySilently([&] { listTow.clear(); });
  const auto& list = core::g().SpisZen;
  std::vector<ui::ListLike::Line> lines;
  for (std::size_t i = 1; i < list.size(); ++i) lines.push_back({list[i].Kat + " " + list[i].Naz, list[i].Nom});
  trySilently([&] { listTow.addItems(std::move(lines)); });
}

// Works in two passes: the selected entries get number 0, then those still numbered 1 or more move
// up and are renumbered. Of four entries with the second selected, 3 becomes 2, 4 becomes 3, and
// the list is cut to four elements including entry 0.
void FrmZen::deleteSelected() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  auto& list = core::g().SpisZen;
  if (list.empty()) list.resize(1);
  for (int i = 0; i < listTow.listCount(); ++i)
    if (listTow.selected(i)) {
      const auto pos = static_cast<std::size_t>(listTow.itemData(i));
      if (pos >= 1 && pos < list.size()) list[pos].Nom = 0;
    }
  std::size_t c = 0;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (list[i].Nom >= 1) {
      ++c;
      // c never passes i, so an entry is overwritten only after it has been looked at.
      if (c != i) list[c] = list[i];
      list[c].Nom = static_cast<std::int16_t>(c);
    }
  list.resize(c + 1);
  // The old rows still carry the numbers from before the move and would point at the wrong
  // entries.
  FillZenList();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void showFrmZen() {
  ui::unload<FrmZen>();
  ui::form<FrmZen>().showModal();
  ui::unload<FrmZen>();
}

}  // namespace pricetags

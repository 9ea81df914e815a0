// The table of races (races.h) over writes no reader of the table of damages reaches: the
// storage place of a batch written into its goods item as the item's main one (the stock
// window's batch card), and a note's VAT invoice number given in the note journal. Each is
// driven as its user does and judged as every reader is; each must find a race point.
#include <functional>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "documents/frm_doc5.h"
#include "platform/ui/controls.h"
#include "stock/frm_prais.h"
#include "tests/damage/day.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives_tags.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using damage_test::drives::reachable;
using damage_test::drives::tags::stockWindow;
using ui::test::User;


// Batch 1 opened on its card, a shelf of its storage place typed, the card saved and its
// place written into the goods item as the main one ("Записать в справочник товаров это
// место хранения как основное?" answered "Да").
void batchMainPlace(Driving& d) {
  stockWindow(d, [&](stock::FrmPrais& f, User& u) {
    for (int r = 1; r < f.Grid.rows() - 1; ++r) {
      if (f.MasPart[static_cast<std::size_t>(f.PageRows[static_cast<std::size_t>(r)])].Kod != 1) continue;
      if (!reachable(d, f.Grid)) u.click(f.cmdEndShowTow);
      u.gridClick(f.Grid, r, 3);
      u.gridDblClick(f.Grid, r, 3);
      d.read(f.txtStel1.text());
      if (!reachable(d, f.txtStel1)) return;
      u.click(f.txtStel1);
      f.txtStel1.selectAll();
      u.type(f.txtStel1, "7");
      d.answer("место хранения как основное", ui::MsgResult::Yes);
      if (reachable(d, f.cmdSave) && f.cmdSave.enabled()) d.ok([&] { u.click(f.cmdSave); });
      return;
    }
  });
}

// The journal of January's dispatch notes, note 1 chosen and given VAT invoice number 9
// ("Присвоение номера счет-фактуре").
void noteInvoiceNumber(Driving& d) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.u().click(h.Label4[2]);
  d.u().select(h.cboMes1, 0);
  d.h().onModal<documents::FrmDoc5>([&](documents::FrmDoc5& f, User& u) {
    damage_test::drives::readList(d, f.Combo1);
    if (const int i = damage_test::drives::lineStarting(f.Combo1, "1 "); i >= 0) {
      u.select(f.Combo1, i);
      d.read(f.labNomF.caption());
      if (reachable(d, f.cmdNomF)) {
        d.wwod("9");
        d.ok([&] { u.click(f.cmdNomF); });
      }
      d.read(f.labNomF.caption());
    }
    if (f.isLoaded() && f.isShown()) u.menu(f.mnuEnd);
  });
  d.u().click(h.cmdProsmDoc[1]);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

const std::vector<Reader>& placeAndNumberReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"BatchMainPlace", "Склад: место хранения партии как основное", Kind::Posting, batchMainPlace},
      {"NoteInvoiceNumber", "Журнал накладных: номер счет-фактуры", Kind::Posting, noteInvoiceNumber},
  };
  return all;
}

}  // namespace races_test

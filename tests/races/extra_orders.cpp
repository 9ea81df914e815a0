// The table of races (races.h) over two writes of a figure a window stores from what it
// showed: the supplier's preliminary order stored again from the forming screen with one of
// its loaded lines changed, whose loaded lines carry their prices back (the drive of the
// table of damages changes none of the order's lines), and the revaluation, whose act
// revalues from the batch's sale price as the window showed it. Each is driven as its user
// does and must find a race point.
#include <string>
#include <vector>

#include "core/globals.h"
#include "orders/frm_zakaz.h"
#include "platform/ui/controls.h"
#include "tests/damage/day.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives.h"
#include "tests/damage/drives_orders.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using damage_test::drives::lineWithData;
using damage_test::drives::reachable;
using damage_test::drives::readList;
using ui::test::User;

// Supplier 1's preliminary order 8 (goods 2: 4 at 60.00, goods 3: 2 at 30.00) loaded onto
// the forming screen ("Формирование заказа"), the quantity of its line of goods 2 typed anew
// (5), then "Закончить": the store writes that line back with the price it was loaded with.
void supplierOrderLineChanged(Driving& d) {
  core::Globals& g = core::g();
  g.TekOper = orders::kSupplierOrders;
  g.TekPost = 1;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    readList(d, f.cboZakaz);
    const int i = lineWithData(f.cboZakaz, 8);
    if (i >= 0) {
      if (f.SelectedOrder != 8) u.select(f.cboZakaz, i);
      d.readGrid(f.GridSodZak);
      if (reachable(d, f.mnuZakaz)) u.menu(f.mnuZakaz);
      if (f.panelGrid.visible()) {
        readList(d, f.ListPrin);
        if (f.ListPrin.listCount() > 0 && reachable(d, f.ListPrin)) {
          u.select(f.ListPrin, 0);
          u.dblClick(f.ListPrin);
        }
        if (f.panZen0Tow1.visible() && reachable(d, f.txtKol1)) {
          u.click(f.txtKol1);
          f.txtKol1.selectAll();
          u.type(f.txtKol1, "5");
          if (reachable(d, f.cmdPrinjatTow1) && f.cmdPrinjatTow1.enabled()) u.click(f.cmdPrinjatTow1);
        }
        if (f.panZen0Tow1.visible() && reachable(d, f.cmdOtkazTowar1)) u.click(f.cmdOtkazTowar1);
        readList(d, f.ListPrin);
        d.figure(f.labSumProd_.caption());
        if (reachable(d, f.cmdEndPriem) && f.cmdEndPriem.enabled()) d.ok([&] { u.click(f.cmdEndPriem); });
      }
      d.readGrid(f.GridSodZak);
    }
    damage_test::drives::leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

}  // namespace

const std::vector<Reader>& orderPriceReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"SupplierOrderLineChanged", "Заказы: запись заказа поставщику с измененной строкой", Kind::Posting,
       supplierOrderLineChanged, false, {}, damage_test::drives::supplierOrders},
      // The revaluation of the table of damages (2 of batch 1 to 55.00), the other
      // workstation's figure put in the sale price it revalues from.
      {"RevaluationRaced", "Переоценка, цена отпуска изменена другим", Kind::Posting,
       damage_test::drives::revaluation},
  };
  return all;
}

}  // namespace races_test

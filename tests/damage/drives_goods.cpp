/*
 * Works the windows that show or edit goods as a user would, and hands what they show to the
 * Driving as figures, texts or cells. The helpers nest: the catalogue opens a card, the card of
 * goods 3 opens the chooser, and a separate opener starts a new order in the orders window. Each
 * takes a callback that runs while its window is open, then leaves the window itself. A window's
 * handler is registered before the click or call that opens it, and replies to questions are set
 * before the click that asks them. Where a control or line is not there to use, a drive skips that
 * step or stops early, and the helpers still close what they opened. Three functions prepare the
 * day's goods and composition records instead of driving windows.
 */
#include "tests/damage/drives_goods.h"

#include "core/globals.h"
#include "core/records/goods03.h"
#include "goods/findpost.h"
#include "goods/sprtow.h"
#include "goods/wwodtow.h"
#include "goods/wwodtow2.h"
#include "goods/wybtowar.h"
#include "operations/xoz_oper.h"
#include "orders/frm_zakaz.h"
#include "platform/ui/grid.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives.h"

namespace damage_test::drives {
// Named apart from the other drive files' helpers, which one unity build compiles together.
namespace goods_windows {
namespace {

using ui::test::User;


void typeOver(User& u, ui::TextBox& box, const std::string& text) {
  // The old text is selected first so that typing replaces it; otherwise "5" typed into a box
  // holding "10" would join the old digits instead of standing alone.
  u.click(box);
  box.selectAll();
  u.type(box, text);
}

// The catalogue from the main menu's "Товары": every goods item of every group listed,
// each row's figures read; then `inside` drives it and it is closed.
void catalogue(Driving& d, const std::function<void(goods::SprTow&, User&)>& inside) {
  // The handler runs inside showSprTow, so it has to be in place before that call. The callback
  // may be empty, in which case only the listing is read.
  d.h().onModal<goods::SprTow>([&](goods::SprTow& f, User& u) {
    d.read(f.panCount.caption());
    // Row 0 is left out here and in the other grid loops; the goods rows are read from 1.
    for (int r = 1; r < f.Grid.rows(); ++r) d.figureRow(f.Grid, r);
    if (inside) inside(f, u);
    // The callback may have closed the catalogue already, so the close box is clicked only while
    // the window is still loaded and shown.
    if (f.isLoaded() && f.isShown()) u.closeBox(f);
  });
  goods::showSprTow();
}

// The row of goods item `kod` in the catalogue's grid; -1 when it is not on the page.
int catalogueRow(goods::SprTow& f, std::int32_t kod) {
  // The whole text of column 1 is compared with the code in decimal, so code 1 does not match a
  // row showing 11.
  for (int r = 1; r < f.Grid.rows(); ++r)
    if (f.Grid.cell(r, 1) == std::to_string(kod)) return r;
  return -1;
}

// The goods card's own fields are shown as stored, also on a damaged item, which the card
// names: texts, not figures. Its composition's cost and weight are reckoned: figures.
void readCard(Driving& d, goods::WwodTow& c) {
  // The comma list holds addresses of the card's own boxes, so the card must stay loaded while it
  // is read.
  for (const ui::TextBox* t : {&c.txtZenTow, &c.txtUpKol, &c.txtLimit, &c.textNds}) d.read(t->text());
  d.read(c.labZen1.caption());
  for (int i = 0; i < c.lstIngr.listCount(); ++i) d.cell(c.lstIngr.list(i));
  // The two reckoned labels are read only when the composite box is ticked; for a plain item they
  // are not counted as figures.
  if (c.chkSost.checked()) {
    d.figure(c.labZenSeb.caption());
    d.figure(c.labWesN.caption());
  }
}

// Goods item `kod` double-clicked in the catalogue: its card, `inside` it, then left.
void cardOf(Driving& d, std::int32_t kod, const std::function<void(goods::WwodTow&, User&)>& inside) {
  // The card's handler is registered from within the catalogue's, since the card opens on top of
  // it. When the item has no row, no card is opened and the catalogue simply closes.
  catalogue(d, [&](goods::SprTow& f, User& u) {
    const int r = catalogueRow(f, kod);
    if (r < 0) return;
    d.h().onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      readCard(d, c);
      if (inside) inside(c, cu);
      // The callback may have saved and closed the card, so its state is tested again before each
      // way out: first the cancel button, then hiding the card if it is still shown, so that the
      // modal call can return to the catalogue.
      if (c.isLoaded() && c.isShown() && reachable(d, c.cmdOtkazNewTow)) cu.click(c.cmdOtkazNewTow);
      if (c.isLoaded() && c.isShown()) c.hide();
    });
    u.gridClick(f.Grid, r, 1);
    u.gridDblClick(f.Grid, r, 1);
    // The row as the card left it.
    d.figureRow(f.Grid, r);
  });
}

// The chooser the composition's "Добавить" opens on the card of goods 3: its list read,
// `inside` it, then left with "Отказаться".
void chooser(Driving& d, const std::function<void(goods::WybTowar&, User&)>& inside) {
  // Runs three windows deep: catalogue, card of goods 3, chooser. If the add button cannot be
  // reached or is disabled, the chooser is not opened and the callback does not run.
  cardOf(d, 3, [&](goods::WwodTow& c, User& u) {
    if (!reachable(d, c.cmdAddIngr) || !c.cmdAddIngr.enabled()) return;
    d.h().onModal<goods::WybTowar>([&](goods::WybTowar& w, User& wu) {
      for (int i = 0; i < w.ListTow.listCount(); ++i) d.figure(w.ListTow.list(i));
      if (inside) inside(w, wu);
      if (w.isLoaded() && w.isShown() && reachable(d, w.cmdCancelIngr)) wu.click(w.cmdCancelIngr);
      // Hiding is the fallback for a chooser that the cancel button could not close; the click on
      // the card's add button returns only once the chooser is gone.
      if (w.isLoaded() && w.isShown()) w.hide();
    });
    u.click(c.cmdAddIngr);
  });
}

// The forming screen of a new order of client 1 (of "Ромашка" when `supplier`): its goods list read, `inside` it, then
// the order given up and the window closed.
void forming(Driving& d, const std::function<void(orders::FrmZakaz&, User&)>& inside, bool supplier = false) {
  // The operation and the party are set before the window opens: 23 goes with client 1 in TekKli,
  // 24 with supplier 1 in TekPost. The other party's global keeps its earlier value.
  core::Globals& g = core::g();
  g.TekOper = supplier ? 24 : 23;
  if (supplier) g.TekPost = 1;
  else g.TekKli = 1;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    if (reachable(d, f.mnuZakaz)) {
      // The answer is laid ready first, because the question comes up while the menu click is
      // still running.
      d.answer("Начать формирование", ui::MsgResult::Yes);
      u.menu(f.mnuZakaz);
      // The visible goods panel is taken as the sign that forming has begun; without it neither
      // the list nor the callback is touched. Unlike in the catalogue, the callback is called
      // untested, so callers must pass a real one: an empty std::function would throw.
      if (f.panelGrid.visible()) {
        for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
        inside(f, u);
      }
    }
    // Reached whether or not forming began, so the window is left in both cases.
    leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

// Goods item `kod` chosen in the forming screen's goods list; false when it is not listed.
bool chooseGoods(Driving& d, orders::FrmZakaz& f, User& u, std::int32_t kod) {
  // The line is found by the data attached to it, not by its text or position. The result is also
  // false when the list itself cannot be reached, and callers then stop.
  const int i = lineWithData(f.ListTow, kod);
  if (i < 0 || !reachable(d, f.ListTow)) return false;
  u.select(f.ListTow, i);
  u.click(f.ListTow);
  return true;
}

}  // namespace
}  // namespace goods_windows

using namespace goods_windows;
using ui::test::User;

namespace {

// Marks goods 3 composite and writes its ingredient rows. With `both` the rows are 0.5 of goods 1
// and 0.25 of goods 2; without it only the first.
void compositionOf(Day& day, bool both) {
  std::vector<rec::Towar> goods = day.db.get<rec::Towar>("Towar6.24");
  // Index 2 is the third record, taken to be the goods 3 that the rows below name in Tow, so the
  // table must hold at least three records in code order.
  goods[2].Sost = true;
  day.db.put<rec::Towar>("Towar6.24", goods);
  const auto row = [](std::int32_t nom, std::int32_t ingr, double kol) {
    rec::Sostaw r;
    r.Nom = nom;
    r.Tow = 3;
    r.Ingr = ingr;
    r.Kol = kol;
    return r;
  };
  std::vector<rec::Sostaw> rows = {row(1, 1, 0.5)};
  if (both) rows.push_back(row(2, 2, 0.25));
  day.db.put<rec::Sostaw>("Sostaw4.dat", rows);
}

}  // namespace

void composition(Day& day) { compositionOf(day, true); }
void compositionOfOne(Day& day) { compositionOf(day, false); }

void goodsCatalogue(Driving& d) { catalogue(d, {}); }

namespace {

// Group 1 chosen in the catalogue and, when `kat`, its category 1; false when not listed.
bool chooseGroup(Driving& d, goods::SprTow& f, User& u, bool kat) {
  // The category's line is looked up only after the group is selected, so that its index belongs
  // to the list as it stands then. The rows are read again only when a category is chosen; a group
  // alone returns before that.
  const int g = lineWithData(f.cboGrup, 1);
  if (g < 0) return false;
  u.select(f.cboGrup, g);
  if (!kat) return true;
  const int k = lineWithData(f.cboKat, 1);
  if (k < 0) return false;
  u.select(f.cboKat, k);
  for (int r = 1; r < f.Grid.rows(); ++r) d.figureRow(f.Grid, r);
  return true;
}

}  // namespace

void goodsGroupRename(Driving& d) {
  catalogue(d, [&](goods::SprTow& f, User& u) {
    if (!chooseGroup(d, f, u, false) || !reachable(d, f.cmdRedGru) || !f.cmdRedGru.enabled()) return;
    // The new name is supplied before the click, which asks for it; the group list is then read
    // back to take in the name as it now shows.
    d.wwod("Продукты питания");
    d.ok([&] { u.click(f.cmdRedGru); });
    for (int i = 0; i < f.cboGrup.listCount(); ++i) d.cell(f.cboGrup.list(i));
  });
}

void goodsCategoryEdit(Driving& d) {
  catalogue(d, [&](goods::SprTow& f, User& u) {
    if (!chooseGroup(d, f, u, true) || !reachable(d, f.cmdRedKat) || !f.cmdRedKat.enabled()) return;
    u.click(f.cmdRedKat);
    if (!f.panRedKat.visible() || !reachable(d, f.txtRedKat)) return;
    typeOver(u, f.txtRedKat, "Крупы и злаки");
    if (reachable(d, f.Command1)) d.ok([&] { u.click(f.Command1); });
    for (int i = 0; i < f.cboKat.listCount(); ++i) d.cell(f.cboKat.list(i));
    // The panel may still be open after the save, or when the save button was out of reach; it is
    // then closed before the catalogue is.
    if (f.panRedKat.visible() && reachable(d, f.Command2)) u.click(f.Command2);
  });
}

void goodsCard(Driving& d) { cardOf(d, 1, {}); }

void goodsCardSave(Driving& d) {
  cardOf(d, 1, [&](goods::WwodTow& c, User& u) {
    if (!reachable(d, c.txtLimit)) return;
    // Only the limit is changed. If saving is not possible, cardOf still leaves the card by its
    // cancel button.
    typeOver(u, c.txtLimit, "5");
    if (reachable(d, c.cmdZapTow) && c.cmdZapTow.enabled()) d.ok([&] { u.click(c.cmdZapTow); });
  });
}

void goodsComposition(Driving& d) { cardOf(d, 3, {}); }

void goodsChooser(Driving& d) { chooser(d, {}); }

void shortGoodsCard(Driving& d) {
  chooser(d, [&](goods::WybTowar& w, User& u) {
    const int i = lineWithData(w.ListTow, 1);
    if (i < 0) return;
    u.select(w.ListTow, i);
    u.click(w.ListTow);
    if (!reachable(d, w.cmdRedTow) || !w.cmdRedTow.enabled()) return;
    // The chooser's short card is a different window type from the catalogue's card, so it has its
    // own handler and repeats the reading and leaving steps that readCard and cardOf do for the
    // full one.
    d.h().onModal<goods::WwodTow2>([&](goods::WwodTow2& c, User& cu) {
      for (const ui::TextBox* t : {&c.txtZenTow, &c.txtUpKol, &c.txtLimit, &c.textNds}) d.read(t->text());
      d.read(c.labZen1.caption());
      if (reachable(d, c.txtLimit)) {
        typeOver(cu, c.txtLimit, "5");
        if (reachable(d, c.cmdZapTow) && c.cmdZapTow.enabled()) d.ok([&] { cu.click(c.cmdZapTow); });
      }
      if (c.isLoaded() && c.isShown() && reachable(d, c.cmdOtkazNewTow)) cu.click(c.cmdOtkazNewTow);
      if (c.isLoaded() && c.isShown()) c.hide();
    });
    u.click(w.cmdRedTow);
    // The line as the card left it.
    if (const int j = lineWithData(w.ListTow, 1); j >= 0) d.figure(w.ListTow.list(j));
  });
}

void goodsSuppliers(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    if (!chooseGoods(d, f, u, 1) || !reachable(d, f.cmdFindPost)) return;
    d.h().onModal<goods::FindPostTowarow>([&](goods::FindPostTowarow& p, User& pu) {
      for (int r = 1; r < p.Grid2.rows(); ++r) d.figureRow(p.Grid2, r);
      // Closing the supplier list lets the click that opened it return, after which forming gives
      // up the order.
      pu.click(p.cmdCloseFind);
    });
    u.click(f.cmdFindPost);
  });
}

void formingGoodsCard(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    if (!chooseGoods(d, f, u, 1) || !reachable(d, f.cmdRedTow) || !f.cmdRedTow.enabled()) return;
    // The same card type as in cardOf, but opened from the orders window, so the catalogue helper
    // cannot be used and the card is left here.
    d.h().onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      readCard(d, c);
      if (reachable(d, c.txtLimit)) {
        typeOver(cu, c.txtLimit, "5");
        if (reachable(d, c.cmdZapTow) && c.cmdZapTow.enabled()) d.ok([&] { cu.click(c.cmdZapTow); });
      }
      if (c.isLoaded() && c.isShown() && reachable(d, c.cmdOtkazNewTow)) cu.click(c.cmdOtkazNewTow);
      if (c.isLoaded() && c.isShown()) c.hide();
    });
    u.click(f.cmdRedTow);
    // The line is searched for again by its data rather than by the earlier index, which the saved
    // card may have made out of date.
    if (const int j = lineWithData(f.ListTow, 1); j >= 0) d.figure(f.ListTow.list(j));
  });
}

void formingStatisticsList(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.chkTowPost)) return;
    // The list is read twice in this drive: by forming before the box is clicked, and here after
    // it.
    u.click(f.chkTowPost);
    for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
  });
}

void supplierFormingStatisticsList(Driving& d) {
  forming(
      d,
      [&](orders::FrmZakaz& f, User& u) {
        if (!reachable(d, f.chkTowPost)) return;
        u.click(f.chkTowPost);
        for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
      },
      true);
}

void formingWarehouse(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    if (!reachable(d, f.cmdSkl)) return;
    // The warehouse number is the reply to the button's question. The button's caption is read
    // after the click, followed by the list for that choice.
    d.wwod("1");
    u.click(f.cmdSkl);
    d.read(f.cmdSkl.caption());
    for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
  });
}

void goodsCatalogueSort(Driving& d) {
  catalogue(d, [&](goods::SprTow& f, User& u) {
    if (!reachable(d, f.cmdSort)) return;
    // This click only opens the sort panel. The key and direction are set on it first, and
    // cmdSortNac then applies them, so it must come last.
    u.click(f.cmdSort);
    if (!f.panSort.visible()) return;
    u.click(f.optSort[2]);  // "по цене продажи"
    // A click flips the box, so descending order rests on its being clear when the panel opens.
    u.click(f.chkSort);     // "По убыванию"
    u.click(f.cmdSortNac);
    for (int r = 1; r < f.Grid.rows(); ++r) d.figureRow(f.Grid, r);
  });
}

void ingredientAdd(Driving& d) {
  cardOf(d, 3, [&](goods::WwodTow& c, User& u) {
    if (!reachable(d, c.cmdAddIngr) || !c.cmdAddIngr.enabled()) return;
    // Does not go through `chooser`, because here the add click itself runs under d.ok and the
    // window is meant to be left by its choose button.
    d.h().onModal<goods::WybTowar>([&](goods::WybTowar& w, User& wu) {
      const int i = lineWithData(w.ListTow, 2);
      if (i >= 0) {
        wu.select(w.ListTow, i);
        wu.click(w.ListTow);
        // The quantity 1 is queued before the choose button asks for it. On a day set up by
        // compositionOfOne this adds 1 of goods 2 beside 0.5 of goods 1.
        d.h().onInputBox(std::optional<std::string>("1"));
        wu.click(w.cmdWyb);
      }
      // Needed when goods 2 is not listed or the chooser stayed open after the choice; otherwise
      // it is already gone.
      if (w.isLoaded() && w.isShown() && reachable(d, w.cmdCancelIngr)) wu.click(w.cmdCancelIngr);
    });
    d.ok([&] { u.click(c.cmdAddIngr); });
    // readCard has read the composition before the change; this second reading takes the list,
    // cost and weight after it.
    for (int i = 0; i < c.lstIngr.listCount(); ++i) d.cell(c.lstIngr.list(i));
    d.figure(c.labZenSeb.caption());
    d.figure(c.labWesN.caption());
  });
}

void ingredientQuantity(Driving& d) {
  cardOf(d, 3, [&](goods::WwodTow& c, User& u) {
    const int i = lineWithData(c.lstIngr, 1);
    if (i < 0 || !reachable(d, c.lstIngr)) return;
    u.select(c.lstIngr, i);
    u.click(c.lstIngr);
    if (!reachable(d, c.cmdEditIngr) || !c.cmdEditIngr.enabled()) return;
    // The reply 2 replaces the ingredient's quantity, for example 0.5 as the prepared composition
    // has it, and must be queued before the edit click.
    d.h().onInputBox(std::optional<std::string>("2"));
    d.ok([&] { u.click(c.cmdEditIngr); });
    for (int k = 0; k < c.lstIngr.listCount(); ++k) d.cell(c.lstIngr.list(k));
    d.figure(c.labZenSeb.caption());
    d.figure(c.labWesN.caption());
  });
}

void receiptGoodsSuppliers(Driving& d) {
  operations::XozOper& h = ui::form<operations::XozOper>();
  // The hub is shown without a modal call, so its controls are driven directly through d.u() and
  // it has to be unloaded at the end.
  h.show();
  d.u().click(h.Label4[0]);
  d.u().click(h.optPrixTow[0]);
  const int i = lineWithData(h.cboPost, 1);
  if (i >= 0) {
    d.u().select(h.cboPost, i);
    // One click on cmdOper leads through both windows, so both handlers are set before it: the
    // first is confirmed by its button, the second is the receipt where goods 1 is chosen.
    d.h().onModal<receipt::NastrPri>([](receipt::NastrPri& f, User& u) { u.click(f.Command3D1); });
    d.h().onModal<receipt::PriemTow>([&](receipt::PriemTow& f, User& u) {
      if (const int r = lineWithData(f.lstTow, 1); r >= 0 && reachable(d, f.lstTow)) {
        u.select(f.lstTow, r);
        u.click(f.lstTow);
        if (reachable(d, f.cmdFindPost)) {
          d.h().onModal<goods::FindPostTowarow>([&](goods::FindPostTowarow& p, User& pu) {
            for (int k = 1; k < p.Grid2.rows(); ++k) d.figureRow(p.Grid2, k);
            pu.click(p.cmdCloseFind);
          });
          u.click(f.cmdFindPost);
        }
      }
      // The receipt is left by hiding it, with nothing entered or saved by this drive.
      if (f.isLoaded() && f.isShown()) f.hide();
    });
    d.u().click(h.cmdOper);
  }
  ui::unload<operations::XozOper>();
}

void formingCategoryEdit(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    const int g = lineWithData(f.cboGrup, 1);
    if (g < 0 || !reachable(d, f.cboGrup)) return;
    // Group first, then category, as the category's line is looked up in the list that stands
    // after the group is chosen.
    u.select(f.cboGrup, g);
    const int k = lineWithData(f.cboKat, 1);
    if (k < 0 || !reachable(d, f.cboKat)) return;
    u.select(f.cboKat, k);
    for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
    if (!reachable(d, f.cmdRedKat) || !f.cmdRedKat.enabled()) return;
    u.click(f.cmdRedKat);
    if (!reachable(d, f.txtRedKat)) return;
    typeOver(u, f.txtRedKat, "Крупы и злаки");
    if (reachable(d, f.cmdSaveKat)) d.ok([&] { u.click(f.cmdSaveKat); });
    // Both lists are read after the save: the categories for the new name, and the goods to see
    // their figures once more under it.
    for (int i = 0; i < f.cboKat.listCount(); ++i) d.cell(f.cboKat.list(i));
    for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
    if (f.panRedKat.visible() && reachable(d, f.cmdCloseEditKat)) u.click(f.cmdCloseEditKat);
  });
}

void formingGroupRename(Driving& d) {
  forming(d, [&](orders::FrmZakaz& f, User& u) {
    const int g = lineWithData(f.cboGrup, 1);
    if (g < 0 || !reachable(d, f.cboGrup)) return;
    u.select(f.cboGrup, g);
    if (!reachable(d, f.cmdRedGru) || !f.cmdRedGru.enabled()) return;
    d.wwod("Продукты питания");
    // The goods list is read again below as well, so that the rename is followed by the same
    // figures that forming read at the start.
    d.ok([&] { u.click(f.cmdRedGru); });
    for (int i = 0; i < f.cboGrup.listCount(); ++i) d.cell(f.cboGrup.list(i));
    for (int i = 0; i < f.ListTow.listCount(); ++i) d.figure(f.ListTow.list(i));
  });
}

void litreGoods(Day& day) {
  std::vector<rec::Towar> goods = day.db.get<rec::Towar>("Towar6.24");
  // Index 1 is the second record, taken to be goods 2; only its name changes, and the table must
  // hold at least two records.
  goods[1].Naz = "Сок яблочный 1л";
  day.db.put<rec::Towar>("Towar6.24", goods);
}

void formingLitres(Driving& d) {
  core::Globals& g = core::g();
  // Does not use `forming`, which begins a new order for client 1: this drive opens the stored
  // order 6 of client 2.
  g.TekOper = 23;
  g.TekKli = 2;
  d.h().onModal<orders::FrmZakaz>([&](orders::FrmZakaz& f, User& u) {
    // The option is clicked before order 6 is looked for, so the search runs on the list as that
    // choice leaves it.
    u.click(f.optOtpravNal[1]);
    const int i = lineWithData(f.cboZakaz, 6);
    if (i >= 0 && reachable(d, f.mnuEditZak)) {
      // Order 6 is selected only when it is not the selected one already.
      if (f.SelectedOrder != 6) u.select(f.cboZakaz, i);
      u.menu(f.mnuEditZak);
      for (int k = 0; k < f.ListPrin.listCount(); ++k) d.cell(f.ListPrin.list(k));
      if (f.panelGrid.visible() && reachable(d, f.panLitr)) {
        u.click(f.panLitr);
        // The litres come as a message, so the newest journal entry after the click is read as the
        // figure; an empty journal gives none.
        const auto& m = d.h().journal().messages;
        if (!m.empty()) d.figure(m.back().text);
      }
    }
    leaveOrdersWindow(d, f, u);
  });
  orders::openOrdersWindow();
}

}  // namespace damage_test::drives

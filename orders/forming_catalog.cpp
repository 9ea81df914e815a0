// Catalogue upkeep from the forming screen: new and renamed groups, new and edited
// categories, the goods card for a new or the selected goods item, and the units.
// Groups and categories are written through goods::GrKat, which takes the posting
// lock, re-reads what it changes and so keeps what other workstations wrote meanwhile
// (records appended, markup totals posted).
#include <algorithm>

#include "core/forms/common.h"
#include "goods/grkat.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "orders/forming_common.h"
#include "orders/frm_zakaz.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"

namespace orders {

using core::forms::tryFocus;
using core::forms::trySilently;
using namespace forming;

namespace {

goods::GrKat freshCatalogue() {
  goods::GrKat gk;
  trySilently([&] { gk.load(); });
  return gk;
}

}  // namespace

void FrmZakaz::newGroup() {
  goods::GrKat gk = freshCatalogue();
  const goods::Otvet o = goods::askNewGrup(gk, goods::Okno::Katalog);
  if (o.itog != goods::Itog::Done) return;
  Groups = gk.SpisGrup;
  GroupCount = gk.KolGrup;
  cboGrup.addItem(o.Naz);
  cboGrup.setItemData(cboGrup.newIndex(), o.Kod);
  cboGrup.setListIndex(cboGrup.newIndex());
}

void FrmZakaz::renameGroup() {
  if (CurrentGroup < 1) return;
  const std::int16_t kod = CurrentGroup;
  goods::GrKat gk = freshCatalogue();
  const goods::Otvet o = goods::askRenameGrup(gk, goods::Okno::Katalog, kod);
  if (o.itog != goods::Itog::Done) return;
  Groups = gk.SpisGrup;
  GroupCount = gk.KolGrup;
  if (cboGrup.listIndex() >= 0) cboGrup.removeItem(cboGrup.listIndex());
  cboGrup.addItem(o.Naz);
  cboGrup.setItemData(cboGrup.newIndex(), kod);
  for (int i = 0; i < cboGrup.listCount(); ++i)
    if (cboGrup.itemData(i) == kod) {
      cboGrup.setListIndex(i);
      break;
    }
}

void FrmZakaz::newCategory() {
  if (CurrentGroup < 1) return;
  goods::GrKat gk = freshCatalogue();
  const goods::Otvet o = goods::askNewKat(gk, goods::Okno::Katalog, CurrentGroup);
  if (o.itog != goods::Itog::Done) return;
  Categories = gk.SpisKat;
  CategoryCount = gk.KolKat;
  cboKat.addItem(base::padRight(o.Naz, goods::kKatNazLen));
  cboKat.setItemData(cboKat.newIndex(), o.Kod);
  cboKat.setListIndex(cboKat.newIndex());
  cmdRedKat.setEnabled(true);
  cmdWwodTow.setEnabled(!chkTowPost.checked());
  tryFocus(cmdWwodTow);
}

void FrmZakaz::openCategoryPanel() {
  if (CurrentCategory < 1) return;
  const rec::TowKat* k = at(Categories, CurrentCategory);
  if (!k) return;
  panRedKat.setVisible(true);
  panRedKat.zorder(0);
  cboKatRedGrup.clear();
  std::vector<ui::ListLike::Line> items;
  for (std::int32_t i = 1; i <= GroupCount && static_cast<std::size_t>(i) < Groups.size(); ++i)
    items.push_back({Groups[static_cast<std::size_t>(i)].Naz, i});
  cboKatRedGrup.addItems(std::move(items));
  txtRedKat.setText(base::trim(k->Naz));
  for (int i = 0; i < cboKatRedGrup.listCount(); ++i)
    if (cboKatRedGrup.itemData(i) == k->Grup) {
      cboKatRedGrup.setListIndex(i);
      break;
    }
  panelGrid.setEnabled(false);
}

void FrmZakaz::closeCategoryPanel() {
  panRedKat.setVisible(false);
  panelGrid.setEnabled(true);
}

void FrmZakaz::SaveCategory() {
  if (CurrentCategory < 1) return;
  const std::string naz = txtRedKat.text();
  for (std::int32_t i = 1; i <= CategoryCount && static_cast<std::size_t>(i) < Categories.size(); ++i) {
    if (i == CurrentCategory) continue;
    if (base::trim(Categories[static_cast<std::size_t>(i)].Naz) == naz) {
      ui::msgBox("Наименование такой категории уже есть в справочнике!", ui::Buttons::Ok, ui::Icon::Error,
                 "Внимание!");
      return;
    }
  }
  std::optional<std::int16_t> grup;
  if (cboKatRedGrup.listIndex() >= 0)
    grup = static_cast<std::int16_t>(cboKatRedGrup.itemData(cboKatRedGrup.listIndex()));
  goods::GrKat gk = freshCatalogue();
  // The save is held to the category as the panel showed it (the window's copy), not as
  // read just now: a name or deletion another workstation stored while the panel was
  // open refuses it (goods::saveKat), the markup postings move is taken as it is now.
  if (const rec::TowKat* shown = at(Categories, CurrentCategory);
      shown && static_cast<std::size_t>(CurrentCategory) < gk.SpisKat.size())
    gk.SpisKat[static_cast<std::size_t>(CurrentCategory)] = *shown;
  const goods::Otvet o = goods::saveKat(gk, CurrentCategory, grup, naz);
  goods::tellItog(o);
  // A refused lock or a failed write leaves the panel open with what was typed.
  if (o.itog != goods::Itog::Done) return;
  Categories = gk.SpisKat;
  CategoryCount = gk.KolKat;
  closeCategoryPanel();
  FillCategoryCombo();
}

// ---- goods through the goods card ----

void FrmZakaz::readGoods(std::int32_t kod) {
  trySilently([&] {
    const auto f = goods::towarFile();
    const std::int64_t n = std::min<std::int64_t>(f.count(), 2147483646);
    if (n > GoodsCount) {
      // Goods added since the window loaded (the new one and other workstations') join
      // the copy with no stock.
      for (std::int64_t k = GoodsCount + 1; k <= n; ++k) Goods.push_back(f.read(k));
      GoodsCount = static_cast<std::int32_t>(Goods.size() - 1);
      GoodsStock.resize(Goods.size(), rec::Cy{});
      GoodsFreeStock.resize(Goods.size(), rec::Cy{});
    } else if (kod >= 1 && kod <= GoodsCount) {
      const rec::Cy zenPrix = Goods[static_cast<std::size_t>(kod)].ZenPrix;
      Goods[static_cast<std::size_t>(kod)] = f.read(kod);
      // The window's purchase price from the batches stays when the card has none.
      if (Goods[static_cast<std::size_t>(kod)].ZenPrix.ticks == 0)
        Goods[static_cast<std::size_t>(kod)].ZenPrix = zenPrix;
    }
  });
  const rec::Towar* t = kod >= 1 ? at(Goods, kod) : nullptr;
  if (t && (t->EdIzm < 0 || static_cast<std::size_t>(t->EdIzm) >= UnitList.size())) LoadUnits();
}

void FrmZakaz::newGoods() {
  if (CurrentCategory < 1 || chkTowPost.checked()) return;
  const rec::TowKat* k = at(Categories, CurrentCategory);
  if (!k || (!k->Naz.empty() && k->Naz[0] == '*')) return;
  const goods::KartTowResult r = goods::ParamKartTowNew(CurrentCategory);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    CurrentGoods = r.kod;
    readGoods(CurrentGoods);
    // Joins the list shown, whatever category the card gave it; it takes the usual
    // form at the next fill.
    const rec::Towar* t = at(Goods, CurrentGoods);
    ListTow.addItem(base::fitWidth(t ? t->Naz : std::string(), 40));
    ListTow.setItemData(ListTow.newIndex(), CurrentGoods);
    ListTow.setListIndex(ListTow.newIndex());
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  tryFocus(ListTow);
}

void FrmZakaz::editGoods() {
  if (CurrentGoods < 1) return;
  const int pos = ListTow.listIndex();
  const goods::KartTowResult r = goods::ParamKartTowEdit(CurrentGoods, false);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    CurrentGoods = r.kod;
    readGoods(CurrentGoods);
    const bool onLine = pos >= 0 && pos < ListTow.listCount() && ListTow.itemData(pos) == CurrentGoods;
    const rec::Towar* t = at(Goods, CurrentGoods);
    if (chkTowPost.checked()) {
      if (onLine && t) {
        const rec::TowKat* k = t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
        ListTow.setList(pos, base::fitWidth(base::trim(k ? k->Naz : std::string()) + " " + base::trim(t->Naz), 58));
      }
    } else if (r.kat == CurrentCategory || CurrentCategory == 0) {
      if (onLine) ListTow.setList(pos, goodsListLine(CurrentGoods));
    } else {
      // Moved to another category: the categories of the group are listed again.
      FillCategoryCombo();
    }
  }
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  if (ListTow.listCount() > 0) tryFocus(ListTow);
}

void FrmZakaz::LoadUnits() {
  std::vector<rec::SprNaz> units;
  trySilently([&] { units = goods::loadEdIzm(); });
  if (units.empty()) units.emplace_back();
  UnitList = std::move(units);
}

}  // namespace orders

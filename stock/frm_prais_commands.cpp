// The stock window's selection panel, sort panel, finds and currency view.
#include <algorithm>
#include <cmath>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "stock/frm_prais.h"
#include "stock/selection.h"

namespace stock {

using core::forms::trySilently;

namespace {

// Turns the ticks, list selections and menu clicks of the stock window into selection flags, a
// sort key, a currency view and search hits. A ticked "all" box stands for no restriction, and its
// handlers keep box and list in step while BlokSpis at -1 turns away clicks that arrive during an
// update. startSelection gathers the result into arrays indexed by code, 0 or -1 in each slot, and
// passes them to OtborPart. Sorting and currency changes then start again at the first page, and a
// search walks the rows in the order held by IndPart.
bool anySelected(const ui::ListBox& l) { return l.selCount() > 0; }
// An empty list is not fully selected, although its two counts, 0 and 0, are equal.
bool allSelected(const ui::ListBox& l) { return l.listCount() > 0 && l.selCount() == l.listCount(); }
void selectAll(ui::ListBox& l, bool v) {
  // Rows already in the wanted state are left alone, so setSelected is called just for real
  // changes.
  for (int i = 0; i < l.listCount(); ++i)
    if (l.selected(i) != v) l.setSelected(i, v);
}
// The value of a ticked box here is -1, not 1, which matches the ZeroMinusOne encoding set in
// wirePanels.
constexpr int kTicked = -1;

}  // namespace

void FrmPrais::wirePanels() {
  for (ui::CheckBox* c : {&chkAllSkl, &chkAllPost, &chkAllGrup, &chkAllKat, &chkNul})
    c->setEncoding(ui::CheckBox::Encoding::ZeroMinusOne);
  chkAllSkl.setCaption("Все склады");
  chkAllPost.setCaption("Все поставщики");
  chkAllGrup.setCaption("Все товарные группы");
  chkAllKat.setCaption("Все категории товаров");
  chkNul.setCaption("Показывать записи с нулевыми остатками");
  cmdFiltr.setCaption("Начать отбор");
  cmdHide.setCaption("Отказаться");
  BlokSpis = -1;
  for (ui::CheckBox* c : {&chkAllSkl, &chkAllPost, &chkAllGrup, &chkAllKat}) c->setValue(kTicked);
  BlokSpis = 0;

  // The panel is shown by bringing it to the front and put away by sending it to the back; its
  // ticks and selections stay as they were, even after the cancel button.
  mnuFiltr.Click = [this] { trySilently([&] { panFiltr.zorder(0); }); };
  cmdHide.Click = [this] { trySilently([&] { panFiltr.zorder(1); }); };
  cmdFiltr.Click = [this] { startSelection(); };
  // Stored as 0 or -1. Nothing is reselected here: the value is copied into the Otbor when
  // startSelection runs.
  chkNul.Click = [this] { PokazNul = chkNul.value() != 0 ? -1 : 0; };
  chkAllSkl.Click = [this] { allBoxClick(chkAllSkl, lstSklad); };
  chkAllPost.Click = [this] { allBoxClick(chkAllPost, lstPost); };
  chkAllKat.Click = [this] { allBoxClick(chkAllKat, lstKat); };
  chkAllGrup.Click = [this] { allGrupClick(); };
  lstSklad.Click = [this] { listClick(chkAllSkl, lstSklad); };
  lstPost.Click = [this] { listClick(chkAllPost, lstPost); };
  lstKat.Click = [this] { listClick(chkAllKat, lstKat); };
  lstGrup.Click = [this] { grupClick(); };

  // Sort panel.
  static const char* const kSort[11] = {"по коду партии",       "по наименованию товара", "по дате приема",
                                        "по поставщикам",       "по складам (отделам)",   "по кол-ву остатков",
                                        "по дате отпуска",      "по месту хранения",      "по торговой наценке (%)",
                                        "по коду товара",       "по кол-ву отложенного"};
  // The index of a caption is the key sortStart stores in VidSort, so reordering kSort changes
  // what a key means: the button "по поставщикам" is number 3 and gives VidSort 3.
  for (int i = 0; i < 11; ++i) optSort[i].setCaption(kSort[i]);
  optSort[0].setValue(true);
  cmdSortNac.setCaption("Начать");
  cmdClosePanSort.setCaption("Отказаться");
  mnuSortGlav.Click = [this] { trySilently([&] { panSort.zorder(0); }); };
  cmdSortNac.Click = [this] { sortStart(); };
  cmdClosePanSort.Click = [this] { trySilently([&] { panSort.zorder(1); }); };

  // Finds, currency view, tip.
  mnuFindKod.Click = [this] { findBatch(false); };
  mnuFindName.Click = [this] { findBatch(true); };
  mnuRubl.setChecked(true);
  mnuRubl.Click = [this] { setCurrency(1); };
  mnuDol.Click = [this] { setCurrency(2); };
  mnuHelp.Click = [] {
    ui::msgBox("Для просмотра всех сведений о конкретном товаре, резервирования и печати ценника сделайте двойной "
               "щелчок на нужной строке.",
               ui::Buttons::Ok, ui::Icon::Info, "Полезный совет");
  };
}

// Ticking the box drops the individual selections, since it already covers the whole list.
// Unticking selects every row, which leaves the user to take away the unwanted ones.
void FrmPrais::allBoxClick(ui::CheckBox& box, ui::ListBox& list) {
  if (BlokSpis == -1) return;
  BlokSpis = -1;
  trySilently([&] {
    if (box.value() != 0) {
      if (anySelected(list)) selectAll(list, false);
    } else {
      selectAll(list, true);
    }
  });
  // Lowered after the lambda and not inside it, so an early exit there cannot leave the guard up
  // and the handlers deaf.
  BlokSpis = 0;
}

// The box follows the list: ticked when no row or every row is selected, otherwise clear. Of 5
// warehouses, 2 selected give 0, while 0 or 5 selected give -1. The rows themselves are not
// touched.
void FrmPrais::listClick(ui::CheckBox& box, ui::ListBox& list) {
  if (BlokSpis == -1) return;
  BlokSpis = -1;
  trySilently([&] { box.setValue(!anySelected(list) || allSelected(list) ? kTicked : 0); });
  BlokSpis = 0;
}

void FrmPrais::ZagrSpisKat() {
  // The categories of the chosen groups, or every category; a category that stays in
  // the list keeps its selection.
  std::vector<std::int32_t> kept;
  // Codes are kept and not row numbers, because refilling the list moves the rows: category 7 may
  // stand in row 6 before and in row 0 after.
  for (int i = 0; i < lstKat.listCount(); ++i)
    if (lstKat.selected(i)) kept.push_back(lstKat.itemData(i));
  std::vector<bool> grp(MasGrup.size() + 1, false);
  // With no group selected the list shows all categories even if the group box is clear, so it is
  // not emptied for want of a group.
  bool all = chkAllGrup.value() != 0 || !anySelected(lstGrup);
  if (!all)
    for (int i = 0; i < lstGrup.listCount(); ++i) {
      const std::int32_t g = lstGrup.itemData(i);
      if (lstGrup.selected(i) && g >= 0 && static_cast<std::size_t>(g) < grp.size()) grp[static_cast<std::size_t>(g)] = true;
    }
  lstKat.clear();
  std::vector<ui::ListLike::Line> lines;
  // Codes run from 1, so slot 0 of MasKat is not offered. The code goes into the item data, from
  // which startSelection later reads it.
  for (std::int16_t i = 1; i <= KolKat; ++i) {
    const rec::TowKat& k = MasKat[static_cast<std::size_t>(i)];
    // A category whose group code is negative or beyond the table is listed only when all groups
    // are shown.
    const bool in = all || (k.Grup >= 0 && static_cast<std::size_t>(k.Grup) < grp.size() && grp[static_cast<std::size_t>(k.Grup)]);
    if (in) lines.push_back({base::padRight(k.Naz, 18), i});
  }
  lstKat.addItems(std::move(lines));
  for (int i = 0; i < lstKat.listCount(); ++i)
    if (std::find(kept.begin(), kept.end(), lstKat.itemData(i)) != kept.end()) lstKat.setSelected(i, true);
  // Set from the selections that survived the refill: if none did, the box is ticked and the
  // listed categories count as chosen together.
  chkAllKat.setValue(anySelected(lstKat) ? 0 : kTicked);
}

void FrmPrais::ZagrKatGrup(std::int16_t& kod, std::int16_t& selected) {
  // Every group change lists the categories of all selected groups (a Shift range
  // included), so no goods drop out of the selection unseen.
  (void)kod;
  (void)selected;
  ZagrSpisKat();
}

void FrmPrais::allGrupClick() {
  if (BlokSpis == -1) return;
  BlokSpis = -1;
  trySilently([&] {
    if (chkAllGrup.value() != 0) {
      if (anySelected(lstGrup)) selectAll(lstGrup, false);
      FiltrGrup = 0;
    } else {
      selectAll(lstGrup, true);
    }
    ZagrSpisKat();
    // Must follow ZagrSpisKat, which clears this box when a category kept its selection; here a
    // change to the group box puts it back to all listed categories.
    chkAllKat.setValue(kTicked);
  });
  BlokSpis = 0;
}

void FrmPrais::grupClick() {
  if (BlokSpis == -1) return;
  BlokSpis = -1;
  trySilently([&] {
    const bool any = anySelected(lstGrup);
    // Set before ZagrSpisKat runs, because that reads this box: left ticked, it would list every
    // category despite the selected groups. Unlike listClick, selecting all groups leaves the box
    // clear.
    chkAllGrup.setValue(any ? 0 : kTicked);
    if (!any) {
      FiltrGrup = 0;
      ZagrSpisKat();
    } else {
      // No current row gives code 0. The code is recorded in FiltrGrup, but the category list goes
      // by all selected groups, not by this row alone.
      const int cur = lstGrup.listIndex();
      std::int16_t kod = cur >= 0 ? static_cast<std::int16_t>(lstGrup.itemData(cur)) : 0;
      std::int16_t sel = cur >= 0 && lstGrup.selected(cur) ? -1 : 0;
      FiltrGrup = kod;
      ZagrKatGrup(kod, sel);
    }
    if (!anySelected(lstKat)) chkAllKat.setValue(kTicked);
  });
  BlokSpis = 0;
}

void FrmPrais::sendCardBack() {
  // The selection rebuilds the rows: the card no longer names a row of the table.
  TekPart = 0;
  trySilently([&] {
    panTow.zorder(1);
    // With TekPart at 0 the card has no batch to save to, so its save button is switched off.
    cmdSave.setEnabled(false);
  });
}

void FrmPrais::startSelection() {
  trySilently([&] { panFiltr.zorder(1); });
  sendCardBack();
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  Otbor o;
  const core::Globals& g = core::g();
  // One slot per warehouse code plus slot 0: 3 warehouses give slots 0 to 3. A negative count is
  // taken as 0, so there is at least one slot and begin() + 1 below stays a valid position.
  o.OtbSkl.assign(static_cast<std::size_t>(std::max<std::int16_t>(g.KolSklad, 0)) + 1, 0);
  if (chkAllSkl.value() != 0) {
    // Slot 0 stays 0 even when all warehouses are chosen, unlike the supplier array.
    std::fill(o.OtbSkl.begin() + 1, o.OtbSkl.end(), -1);
  } else {
    for (int i = 0; i < lstSklad.listCount(); ++i) {
      const std::int32_t k = lstSklad.itemData(i);
      if (lstSklad.selected(i) && k >= 0 && static_cast<std::size_t>(k) < o.OtbSkl.size()) o.OtbSkl[static_cast<std::size_t>(k)] = -1;
    }
  }
  o.OtbPost.assign(static_cast<std::size_t>(KolPost) + 1, 0);
  if (chkAllPost.value() != 0) {
    std::fill(o.OtbPost.begin(), o.OtbPost.end(), -1);  // own production (supplier 0) too
  } else {
    for (int i = 0; i < lstPost.listCount(); ++i) {
      const std::int32_t k = lstPost.itemData(i);
      if (k >= 0 && static_cast<std::size_t>(k) < o.OtbPost.size())
        o.OtbPost[static_cast<std::size_t>(k)] = lstPost.selected(i) ? -1 : 0;
    }
  }
  // Kept in the window and not in the Otbor, because the price list reads it later: priceItems
  // takes only goods whose category is flagged here.
  OtborKat.assign(static_cast<std::size_t>(KolKat) + 1, 0);
  const bool allKat = chkAllKat.value() != 0;
  // Only listed categories are flagged, even with the box ticked. If the chosen groups leave
  // categories 4 and 7 in the list, "all" sets slots 4 and 7 and the other groups stay out.
  for (int i = 0; i < lstKat.listCount(); ++i) {
    const std::int32_t k = lstKat.itemData(i);
    if ((allKat || lstKat.selected(i)) && k >= 0 && static_cast<std::size_t>(k) < OtborKat.size())
      OtborKat[static_cast<std::size_t>(k)] = -1;
  }
  o.PokazNul = PokazNul != 0;
  // Batches whose codes lie outside the tables are left out; one beep tells of them all.
  try {
    if (OtborPart(*this, o) > 0) ui::app().beep();
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
  }
  trySilently([&] {
    const int inner = scaleWidth();
    // Up to 16 rows the grid takes the full inner width, beyond that 300 less, and never under
    // 300. An inner width of 9000 gives 9000 for 16 rows and 8700 for 17.
    Grid.setWidth(KolPart <= 16 ? std::max(inner, 300) : std::max(inner - 300, 300));
  });
  showFirstPage();
  tellDamaged();
}

void FrmPrais::sortStart() {
  std::int16_t key = 0;
  for (int i = 0; i < 11; ++i)
    if (optSort[i].value()) {
      key = static_cast<std::int16_t>(i);
      break;
    }
  // Stored before showFirstPage, so the new key is in place when the page is shown. If no button
  // is set, the key is 0.
  VidSort = key;
  trySilently([&] { panSort.zorder(1); });
  showFirstPage();
}

// A vidWal of 1 is the national currency; with another value the printed lists divide prices by an
// exchange rate.
void FrmPrais::setCurrency(float vidWal) {
  trySilently([&] {
    mnuRubl.setChecked(vidWal == 1);
    mnuDol.setChecked(vidWal != 1);
  });
  VidWal = vidWal;
  sumTotals(*this, VidWal);  // the totals follow the rows into the new view
  tellDamaged();
  trySilently([&] {
    // A scroll bar already at 1 would not change when set to 1, so the page is loaded directly;
    // from elsewhere, moving the bar brings the page in.
    if (VScroll1.value() == 1) {
      ZagrStr(1);
    } else {
      VScroll1.setValue(1);
    }
  });
}

void FrmPrais::showMatch(std::int32_t d) {
  trySilently([&] {
    const std::int32_t b = KolPart - d;
    // With 16 or more rows after the match, the page can begin at the match itself. Of 40 rows,
    // match 24 leaves 16 and is scrolled to directly.
    if (b >= 16) {
      VScroll1.setValue(d);
      return;
    }
    VScroll1.setValue(VScroll1.max());
    if (VScroll1.value() != VScroll1.max()) ZagrStr(VScroll1.max());
    // On the last page the grid row is counted from the end: of 40 rows, match 30 leaves 10, the
    // page holds rows 25 to 40, and 16 - 10 gives grid row 6. With 16 rows or fewer, position and
    // grid row are the same.
    const int r = KolPart > 16 ? 16 - b : d;
    Grid.setRow(r);
    Grid.setSelection(r, 2, r, kCols - 1);
  });
}

// Code and name searches each remember their own last reply and offer it next time. A reply of
// ".." leaves without searching.
void FrmPrais::findBatch(bool byName) {
  std::string& remembered = byName ? findNameReply_ : findKodReply_;
  const std::string reply =
      byName ? core::WwodText("Поиск товара", "Введите наименование товара:", remembered, 0, 0)
             : core::WwodText("Поиск товара", "Введите код товара:", remembered, 1, 0);
  remembered = reply;
  if (base::trim(reply) == "..") return;
  std::int32_t kod = 0;
  std::string needle;
  if (byName) {
    needle = base::ucase(reply);
  } else {
    const double v = base::val(reply);
    // Converting a double outside the 32-bit range is undefined, so such a reply becomes code 0.
    // Halves go to the even number: 2.5 searches for code 2.
    kod = v > 2147483647.0 || v < -2147483648.0 ? 0 : static_cast<std::int32_t>(std::nearbyint(v));
  }
  for (std::int32_t d = 1; d <= KolPart; ++d) {
    bool match = false;
    // at() throws when a position or row lies outside its table; match is then still false and the
    // search passes on to the next row.
    trySilently([&] {
      const rec::Partija& p = MasPart.at(static_cast<std::size_t>(IndPart.at(static_cast<std::size_t>(d))));
      if (!byName) {
        match = p.Tow == kod;
        return;
      }
      if (p.Tow < 0 || static_cast<std::size_t>(p.Tow) >= MasTow.size()) return;
      const rec::Towar& t = MasTow[static_cast<std::size_t>(p.Tow)];
      if (t.Kat < 0 || static_cast<std::size_t>(t.Kat) >= MasKat.size()) return;
      // Category and name are padded to 18 and 40 characters, so the text can be found in either,
      // or across the join if the blanks are typed too. Both sides are in capitals, which makes
      // case irrelevant.
      const std::string hay =
          base::ucase(base::padRight(base::left(MasKat[static_cast<std::size_t>(t.Kat)].Naz, 18), 18) +
                      base::padRight(base::left(t.Naz, 40), 40));
      match = hay.find(needle) != std::string::npos;
    });
    if (!match) continue;
    showMatch(d);
    // Answering no stops at the shown row without the closing message, which appears once the rows
    // run out, whether or not anything matched.
    if (ui::msgBox("Искать дальше?", ui::Buttons::YesNo, ui::Icon::Question, "Поиск") != ui::MsgResult::Yes) return;
  }
  ui::msgBox("Конец поиска", ui::Buttons::Ok, ui::Icon::Info, "Поиск");
}

}  // namespace stock

// The lists of the forming screen: the group and category choice, the goods list from
// the catalogue or from the party's statistics, the supplier list of the supplier
// choice, and the goods-list tools (search, statistics switch, warehouse view, litres).
#include <cmath>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/order_files.h"
#include "core/records/money_text.h"
#include "core/stat.h"
#include "orders/forming_common.h"
#include "orders/frm_zakaz.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {

using core::forms::tryFocus;
using core::forms::trySilently;
using namespace forming;
using rec::Cy;

namespace {

// The mark is looked for in the first character as stored, without trimming; an empty name counts
// as not deleted.
bool deletedName(const std::string& s) { return !s.empty() && s[0] == '*'; }

}  // namespace

// The combo's item data holds the group code. With nothing selected CurrentGroup becomes 0, which
// the fill methods read as "no group filter", not as an empty group.
void FrmZakaz::chooseGroup() {
  const int i = cboGrup.listIndex();
  CurrentGroup = i >= 0 ? static_cast<std::int16_t>(cboGrup.itemData(i)) : 0;
  const bool on = CurrentGroup > 0;
  cmdWwodKat.setEnabled(on);
  cmdRedKat.setEnabled(on);
  cmdRedGru.setEnabled(on);
  // Comes last because it filters on the CurrentGroup set above; it also sets cmdRedKat again, by
  // whether the group has any category to edit.
  FillCategoryCombo();
}

// Code 0 comes both from the "all categories" line and from no selection, and FillGoodsList then
// applies no category filter.
void FrmZakaz::chooseCategory() {
  const int i = cboKat.listIndex();
  CurrentCategory = i >= 0 ? static_cast<std::int16_t>(cboKat.itemData(i)) : 0;
  const bool on = CurrentCategory > 0;
  cmdRedKat.setEnabled(on);
  const rec::TowKat* k = on ? at(Categories, CurrentCategory) : nullptr;
  // Goods can be added only to a real category that is present in the window's copy and not marked
  // deleted, and not while the statistics list is shown.
  cmdWwodTow.setEnabled(on && k && !deletedName(k->Naz) && !chkTowPost.checked());
  FillGoodsList();
}

void FrmZakaz::FillCategoryCombo() {
  cboKat.clear();
  ListTow.clear();
  std::vector<ui::ListLike::Line> items;
  // Element 0 of Categories is no category, so codes start at 1 and equal the index. The size test
  // guards against a count larger than the copy.
  for (std::int32_t i = 1; i <= CategoryCount && static_cast<std::size_t>(i) < Categories.size(); ++i) {
    const rec::TowKat& k = Categories[static_cast<std::size_t>(i)];
    if (CurrentGroup != 0 && k.Grup != CurrentGroup) continue;
    items.push_back({base::padRight(k.Naz, 18), i});
  }
  items.push_back({"    Все категории", 0});
  cboKat.addItems(std::move(items));
  // The "all categories" line is always there, so two lines mean at least one real category passed
  // the group filter.
  const bool two = cboKat.listCount() >= 2;
  cmdWwodTow.setEnabled(two);
  cmdRedKat.setEnabled(two);
  cboKat.setListIndex(0);
}

// Builds one catalogue line: category and goods name in 58 columns, then the stock figure. A code
// outside the window's copy gives an empty string, and an unknown category leaves only the space
// before the goods name.
std::string FrmZakaz::goodsListLine(std::int32_t tow) const {
  const rec::Towar* t = tow >= 1 ? at(Goods, tow) : nullptr;
  if (!t) return {};
  const rec::TowKat* k = t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
  std::string name = base::trim(k ? k->Naz : std::string());
  name += ' ';
  name += base::trim(t->Naz);
  const Cy* st = at(GoodsStock, tow);
  std::string line = base::fitWidth(name, 58);
  // A stock that left the money range shows the fixed mark in place of a number; goods without a
  // stock entry show zero.
  base::appendFigure(line,
                     GoodsStockBeyond.contains(static_cast<std::size_t>(tow)) ? std::string(core::kTotalBeyondRange)
                                                                                : rec::amountInPattern(st ? *st : Cy{}, "0"),
                     4);
  if (t->Sost.v != 0) line += " +";
  return line;
}

// Unlike the statistics list, this one keeps goods whose name is marked deleted. Item data is the
// goods code, which is also the index in Goods.
void FrmZakaz::FillGoodsList() {
  ListTow.clear();
  cmdWyb.setVisible(false);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<ui::ListLike::Line> items;
  items.reserve(static_cast<std::size_t>(GoodsCount));
  for (std::int32_t i = 1; i <= GoodsCount && static_cast<std::size_t>(i) < Goods.size(); ++i) {
    const rec::Towar& t = Goods[static_cast<std::size_t>(i)];
    // Goods carry only a category, so the group is reached through it. Goods with an unknown
    // category drop out once a group is chosen, but are listed when CurrentGroup is 0.
    if (CurrentGroup != 0) {
      const rec::TowKat* k = t.Kat >= 1 ? at(Categories, t.Kat) : nullptr;
      if (!k || k->Grup != CurrentGroup) continue;
    }
    if (CurrentCategory != 0 && t.Kat != CurrentCategory) continue;
    items.push_back({goodsListLine(i), i});
  }
  ListTow.addItems(std::move(items));
  ui::app().setMousePointer(ui::Pointer::Default);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  if (ListTow.listCount() > 0) ListTow.setListIndex(0);
}

void FrmZakaz::FillGoodsListFromStatistics() {
  ListTow.clear();
  cmdWyb.setVisible(false);
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // The party's rows in chain order, read for this list alone (the statistics view of
  // the order screen keeps its own sorted rows).
  std::vector<rec::StatTow> chain;
  // The second argument follows the kind of party: 1 in client mode, 2 for a supplier. The group
  // and category choice plays no part in this list.
  core::ZagrStat(partyCard(PartyCode), clientMode() ? 1 : 2, chain);
  const std::vector<rec::StatTow> rows = soundStatistics(chain);
  std::vector<ui::ListLike::Line> items;
  for (const rec::StatTow& r : rows) {
    const rec::Towar* t = r.Tow >= 1 ? at(Goods, r.Tow) : nullptr;
    if (!t || deletedName(t->Naz)) continue;  // a goods code outside the catalogue is skipped
    const Cy* stp = at(GoodsStock, r.Tow);
    const Cy st = stp ? *stp : Cy{};
    std::string figure;
    // Limit is in whole units and is scaled to money ticks to compare with the stock; it is
    // widened to 64 bits first so the product cannot overflow a narrower type.
    const Cy limit = Cy::fromTicks(static_cast<std::int64_t>(t->Limit) * Cy::kScale);
    if (r.Tow >= 0 && GoodsStockBeyond.contains(static_cast<std::size_t>(r.Tow)))
      figure = core::kTotalBeyondRange;  // a stock beyond the money range, more than any limit
    else if (!clientMode() && limit > st)
      figure = "Д=" + rec::amountInPattern(limit - st, "0");
    else
      figure = rec::amountInPattern(st, "0");
    const rec::TowKat* k = t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
    // The space and the padding to 40 make at least 41 characters, so every line fills its width
    // and the figures line up.
    const std::string name = base::trim(k ? k->Naz : std::string()) + " " + base::padRight(t->Naz, 40);
    std::string line = base::fitWidth(name, 41);
    base::appendFigure(line, figure, 4);
    items.push_back({std::move(line), r.Tow});
  }
  ListTow.addItems(std::move(items));
  labListCount.setCaption(std::to_string(ListTow.listCount()));
  ui::app().setMousePointer(ui::Pointer::Default);
  cmdRedTow.setEnabled(false);
  tellDamagedStatistics();
}

void FrmZakaz::FillSupplierList(ui::ListLike& list) {
  list.clear();
  std::vector<rec::Kontragent> all;
  core::forms::tryOrTell([&] { all = fs::readList<rec::Kontragent>(core::g().PathPost, 1); });
  // Element 0 must exist even after a failed or empty read: it is blanked below, and the count is
  // the size less one.
  if (all.empty()) all.emplace_back();
  // Leaves codes 1 to 32767, the range of a signed 16-bit number.
  if (all.size() > 32768) all.resize(32768);
  all[0] = rec::Kontragent{};
  Suppliers = std::move(all);
  SupplierCount = static_cast<std::int32_t>(Suppliers.size() - 1);
  std::vector<ui::ListLike::Line> items;
  for (std::int32_t i = 1; i <= SupplierCount; ++i) {
    const rec::Kontragent& k = Suppliers[static_cast<std::size_t>(i)];
    // Deleted suppliers are left out of the list but stay in Suppliers, so that an index there
    // remains the supplier's code.
    if (k.DataUdal != 0) continue;
    items.push_back({base::padRight(k.NazKr, 35), i});
  }
  items.push_back({"   Нет (товар есть на складе)", 0});
  list.addItems(std::move(items));
}

// ---- keyboard and search ----

void FrmZakaz::goodsKeyPress(int& k) {
  // Setting k to 0 marks the key as handled; Enter is swallowed even when no line is selected.
  if (k == ui::Key::Enter) {
    k = 0;
    if (ListTow.listIndex() >= 0) chooseGoods();
    return;
  }
  // A digit typed on the list starts a search: it moves to the search box, with the cursor put
  // after it so that typing 4 and then 2 gives 42.
  if (k >= '0' && k <= '9') {
    const char digit = static_cast<char>(k);
    k = 0;
    txtFind.setText("");
    tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    trySilently([&] { txtFind.setSelStart(1); });
    return;
  }
  if (k < 32) return;
  const char32_t typed = base::upper(static_cast<char32_t>(k));
  k = 0;
  // The search starts from the top each time, so repeating a letter selects the same line again.
  // Catalogue lines begin with the category name, so that is what the letter usually meets.
  for (int i = 0; i < ListTow.listCount(); ++i) {
    const std::u32string u = base::toU32(ListTow.list(i));
    if (!u.empty() && base::upper(u[0]) == typed) {
      ListTow.setListIndex(i);
      return;
    }
  }
}

// Searches from `start` to the end and then wraps round: with 10 lines and start 6 it tries 6 to
// 9, then 0 to 6. A start outside the list becomes 0, so going on from the last line begins again
// at the top. Case is ignored, and an empty search text matches the first line tried.
void FrmZakaz::FindInGoodsList(int start) {
  const int n = ListTow.listCount();
  if (start >= n || start < 0) start = 0;
  const std::string what = base::ucase(txtFind.text());
  const auto hit = [&](int i) { return base::ucase(ListTow.list(i)).find(what) != std::string::npos; };
  for (int i = start; i < n; ++i)
    if (hit(i)) {
      ListTow.setListIndex(i);
      return;
    }
  if (start > 0)
    for (int i = 0; i <= start && i < n; ++i)
      if (hit(i)) {
        ListTow.setListIndex(i);
        return;
      }
  ui::app().beep();
}

void FrmZakaz::FindInGoodsListByCode() {
  double v = 0;
  try {
    v = base::val(txtFind.text());
  } catch (const base::VbError&) {
  }
  // The fraction is dropped, so 12.7 looks for code 12. The comparison stays in double, so a huge
  // number simply finds nothing. Text that fails to convert leaves 0, which no goods line carries,
  // and ends in the beep.
  const double kod = std::trunc(v);
  for (int i = 0; i < ListTow.listCount(); ++i)
    if (ListTow.itemData(i) == kod) {
      ListTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

// ---- statistics switch, warehouse, litres ----

void FrmZakaz::switchStatistics() {
  // The statistics list ignores group and category, so their frame is hidden and the goods frame
  // moves up 1500 units into its place, with a taller list.
  if (chkTowPost.checked()) {
    FillGoodsListFromStatistics();
    fraGrKat.setVisible(false);
    fraTow.move(120, 60, 5700, 7200);
    ListTow.setHeight(6610);
    cmdWwodTow.setEnabled(false);
  } else {
    fraGrKat.setVisible(true);
    fraTow.move(120, 1560, 5700, 6075);
    ListTow.setHeight(5100);
    // Lets the restored layout be drawn before the list is filled.
    ui::app().doEvents();
    FillGoodsList();
    cmdWwodTow.setEnabled(false);
  }
}

void FrmZakaz::chooseWarehouse() {
  const std::int16_t kolSklad = core::g().KolSklad;
  const std::string reply =
      core::WwodText("Выбор склада для просмотра кол-ва остатков товаров", "Введите номер склада\r(0 - все склады):",
                     std::to_string(WarehouseFilter), 1, 2);
  // The reply ".." leaves the filter as it was.
  if (reply == "..") return;
  double v = 0;
  try {
    v = base::val(reply);
  } catch (const base::VbError&) {
    return;
  }
  // A number past the warehouses, or below 0, names no warehouse.
  if (v > kolSklad || v < 0) {
    ui::msgBox("Складов всего " + std::to_string(kolSklad), ui::Buttons::Ok, ui::Icon::Warning, "Ошибка!");
    return;
  }
  if (v == WarehouseFilter) return;
  // The range check above makes the cast fit, and rounding cannot pass the last warehouse because
  // the limit is itself whole.
  WarehouseFilter = static_cast<std::int16_t>(std::nearbyint(v));
  cmdSkl.setCaption(WarehouseFilter == 0 ? "Все склады" : "Склад №" + std::to_string(WarehouseFilter));
  // Lines take their stock figures when they are built, so the batches are reloaded before either
  // list is refilled.
  LoadStockBatches();
  if (chkTowPost.checked())
    FillGoodsListFromStatistics();
  else
    FillGoodsList();
}

// Adds quantity times litres for lines whose goods name ends in a number and a lower-case "л":
// "Масло моторное 4л" with quantity 3 adds 12. Other names, and goods outside the catalogue, add
// nothing. Damaged lines are skipped, and noted only when the caller passes `leftOut`.
std::int64_t FrmZakaz::litreTotal(core::DamagedRecords* leftOut) const {
  std::int64_t total = 0;
  for (int i = 1; i <= FormingLineCount; ++i) {
    const rec::ZakSod& l = FormingLines[static_cast<std::size_t>(i)];
    // A damaged stored line's quantity is no quantity to count.
    if (!inFormingSum(l)) {
      if (leftOut)
        leftOut->note(core::orderLineName(static_cast<std::size_t>(i), SelectedOrder),
                      core::damageOf(l).value_or(core::Damage::Range));
      continue;
    }
    const rec::Towar* t = l.Tow >= 1 ? at(Goods, l.Tow) : nullptr;
    if (!t) continue;
    const std::u32string name = base::toU32(base::trim(t->Naz));
    if (name.empty() || name.back() != U'л') continue;
    std::u32string digits;
    const std::size_t last = name.size() - 1;  // the "л"
    // Walks left from the "л" over at most four digits, so litres stay within 9999; `step <= last`
    // stops at the start of a short name. A space before the "л" ends the walk at once and the
    // line is not counted.
    for (std::size_t step = 1; step <= 4 && step <= last; ++step) {
      const char32_t c = name[last - step];
      if (c < U'0' || c > U'9') break;
      // Digits are met from right to left, so each goes to the front.
      digits.insert(digits.begin(), c);
    }
    std::int64_t litres = 0;
    for (char32_t c : digits) litres = litres * 10 + static_cast<std::int64_t>(c - U'0');
    if (litres <= 0) continue;
    // The running total is rounded after each line, not once at the end, so fractions do not build
    // up across lines. Halves go to the even number under the default rounding mode: 0 plus 0.5 ×
    // 5 gives 2.
    total = static_cast<std::int64_t>(
        std::nearbyint(static_cast<double>(total) + l.Kol.toDouble() * static_cast<double>(litres)));
  }
  return total;
}

// What the litre count says of the damaged lines it left out.
constexpr core::DamagedRecords::Effect kLeftOutOfLitres{"Она не вошла в объем заказа: объем неполный.",
                                                        "Они не вошли в объем заказа: объем неполный."};

void FrmZakaz::countLitres() {
  core::DamagedRecords leftOut;
  const std::int64_t total = litreTotal(&leftOut);
  std::string text = "Объем заказа в литрах равен " + std::to_string(total) +
                     "\r\rОбъем должен быть указан в конце наименования товара без пробела между цифрой и буквой "
                     "'л'. Например: Масло моторное 4л";
  // When damaged lines were left out, the message names them and the file they belong to, and the
  // icon turns to a warning because the total is incomplete.
  if (!leftOut.empty())
    text += "\r\r" + leftOut.text(core::lineFile(clientMode() ? core::OrderKind::Client : core::OrderKind::Supplier),
                                   kLeftOutOfLitres);
  ui::msgBox(text, ui::Buttons::Ok, leftOut.empty() ? ui::Icon::Info : ui::Icon::Warning, "Сообщение");
}

}  // namespace orders

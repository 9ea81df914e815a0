// The forming screen of the orders window: its layout and events, the start of forming
// (with the client's cumulative discount offer or the supplier's standard markup), the
// loading of a stored order's lines, the line panel with its packs, quantity, price and
// percent boxes, the adding, changing and removing of lines, and leaving the screen.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/damaged.h"
#include "core/globals.h"
#include "core/mem.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "goods/findpost.h"
#include "goods/towar.h"
#include "core/order_files.h"
#include "orders/forming_common.h"
#include "orders/frm_zakaz.h"
#include "orders/post_store.h"
#include "parties/skidki.h"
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

namespace forming {


std::string plainNumber(Cy v) {
  std::string s = rec::amountInPattern(v, "0.####");
  if (!s.empty() && (s.back() == ',' || s.back() == '.')) s.pop_back();
  return s;
}

Cy tagValue(const std::string& tag) {
  return rec::tryCyFromText(tag).value_or(Cy{});
}

std::optional<Cy> product(Cy a, Cy b) {
  try {
    return rec::mulCy(a, b);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

bool numberKey(int k, bool minus) {
  if (k == ui::Key::Back) return true;
  if (k < 44 || k > 57) return false;
  return minus || k != '-';
}

}  // namespace forming

namespace {

// What a refusal to finish forming adds: nothing was stored.
constexpr char kFormingNotStored[] = "Заказ не сохранен.";

// The refusal of a new line when the order already holds as many as its line numbers can
// count.
constexpr char kFormingFull[] = "В заказе не может быть больше 32767 строк. Строка не добавлена.";

// The amount of a line, nullopt when it leaves the money range.
std::optional<Cy> lineAmount(Cy kol, Cy zen) {
  const std::optional<Cy> p = product(kol, zen);
  if (!p) return std::nullopt;
  return rec::OkrugCy(*p, 2);
}

}  // namespace

void FrmZakaz::setupForming() {
  // ---- layout (the frames of the goods list move with the statistics switch) ----
  chkTowPost.move(120, 9300, 5700, 285);
  fraGrKat.move(120, 60, 5700, 1440);
  fraGrKat.setCaption("Группа / категория");
  cboGrup.move(120, 240, 3000, 315);
  cmdNewGru.move(3200, 240, 1100, 315);
  cmdNewGru.setCaption("Ввод новой");
  cmdRedGru.move(4400, 240, 1200, 315);
  cmdRedGru.setCaption("Редактировать");
  cboKat.move(120, 660, 3000, 315);
  cboKat.setSorted(true);
  cmdWwodKat.move(3200, 660, 1100, 315);
  cmdWwodKat.setCaption("Ввод новой");
  cmdRedKat.move(4400, 660, 1200, 315);
  cmdRedKat.setCaption("Редактировать");
  fraTow.move(120, 1560, 5700, 6075);
  fraTow.setCaption("Товары");
  ListTow.move(120, 240, 5460, 5100);
  ListTow.setSorted(true);
  ListTow.setFontName("Courier New Cyr");
  labListCount.move(120, 5400, 800, 255);
  labListCount.setCaption("0");
  cmdWyb.move(1000, 5400, 1400, 375);
  cmdWyb.setCaption("Выбрать");
  cmdWyb.setVisible(false);
  cmdWwodTow.move(2500, 5400, 1400, 375);
  cmdWwodTow.setCaption("Ввод нового");
  cmdRedTow.move(4000, 5400, 1500, 375);
  cmdRedTow.setCaption("Редактировать");
  fraFind.move(120, 7700, 5700, 1000);
  txtFind.move(120, 240, 2400, 315);
  cmdFind.move(2600, 240, 1000, 315);
  cmdFind.setCaption("Поиск");
  optFindNaz.move(3700, 200, 1900, 285);
  optFindNaz.setCaption("По наименованию");
  optFindKod.move(3700, 520, 1900, 285);
  optFindKod.setCaption("По коду товара");
  optFindNaz.setValue(true);
  cmdSkl.move(120, 8800, 2200, 375);
  cmdSkl.setCaption("Все склады");
  cmdSkl.setToolTipText("Сведения о наличии товара");
  panLitr.move(2400, 8800, 3400, 375);
  panLitr.setCaption("Подсчет объема в литрах");
  ListPrin.move(6000, 120, 5880, 7380);
  ListPrin.setFontName("Courier New Cyr");
  labSumProdCap.move(6000, 7600, 1500, 255);
  labSumProdCap.setCaption("Сумма заказа");
  labSumProd_.move(7600, 7600, 2000, 255);
  labSumProd_.setCaption("0");
  cmdFindPost.move(9700, 7550, 2180, 375);
  cmdFindPost.setCaption("Поставщики товара");
  cmdFindPost.setToolTipText("Показать поставщиков выбранного товара");
  cmdEndPriem.move(6000, 8800, 2000, 375);
  cmdEndPriem.setCaption("Закончить");
  cmdEndPriem.setEnabled(false);
  cmdOtkazPriem.move(8200, 8800, 2000, 375);
  cmdOtkazPriem.setCaption("Отказаться");

  // The line panel: the goods name under the category heading, then each field under
  // its caption, two to a row.
  panZen0Tow1.move(2800, 2300, 6400, 4500);
  panZen0Tow1.setVisible(false);
  Label17_1.move(120, 360, 6160, 255);
  labCapZenProd.move(120, 760, 3000, 225);
  labCapZenProd.setCaption("Цена отпуска со склада");
  labZenProd.move(120, 1000, 1800, 255);
  labCapZenPrix.move(3240, 760, 3040, 225);
  labCapZenPrix.setCaption("Цена последнего прихода на склад");
  labZenPrix.move(3240, 1000, 1800, 255);
  labCapNormPrib.move(120, 1380, 3000, 225);
  labCapNormPrib.setCaption("Наценка (+) /скидка (-)");
  txtNormPrib1.move(120, 1620, 900, 315);
  txtNormPrib1.setText("0");
  labCapProc.move(1060, 1650, 400, 255);
  labCapProc.setCaption(" %");
  labCapUp.move(3240, 1380, 3040, 225);
  labCapUp.setCaption("Кол-во в упаковке");
  labUp1.move(3240, 1650, 1200, 255);
  labCapKolUp.move(120, 2060, 3000, 225);
  labCapKolUp.setCaption("Кол-во упаковок");
  txtKolUp1.move(120, 2300, 1200, 315);
  labCapKol.move(3240, 2060, 3040, 225);
  labCapKol.setCaption("Кол-во всего ");
  txtKol1.move(3240, 2300, 1200, 315);
  labCapZen0.move(120, 2740, 3000, 225);
  labCapZen0.setCaption("Цена  заказа");
  txtZen01.move(120, 2980, 1200, 315);
  labCapSum.move(3240, 2740, 3040, 225);
  labCapSum.setCaption("Сумма ");
  labSum01.move(3240, 3010, 2000, 255);
  chkOkrug.move(120, 3420, 3000, 285);
  chkOkrug.setCaption("Округлять до целых");
  cmdPrinjatTow1.move(120, 3900, 1800, 375);
  cmdPrinjatTow1.setCaption("Записать");
  cmdOtkazTowar1.move(2050, 3900, 1800, 375);
  cmdOtkazTowar1.setCaption("Отказаться");
  cmdUdal1.move(3980, 3900, 1800, 375);
  cmdUdal1.setCaption("Удалить");

  panRedKat.move(3000, 3000, 5000, 2000);
  panRedKat.setVisible(false);
  cboKatRedGrup.move(120, 120, 3000, 315);
  txtRedKat.move(120, 540, 3000, 315);
  txtRedKat.setMaxLength(18);
  cmdSaveKat.move(120, 1200, 1800, 375);
  cmdSaveKat.setCaption("Записать");
  cmdCloseEditKat.move(2100, 1200, 1800, 375);
  cmdCloseEditKat.setCaption("Отказаться");

  // ---- events ----
  mnuZakaz.Click = [this] { startForming(); };
  mnuEditZak.Click = [this] { editOrder(); };
  cmdOtkazPriem.Click = [this] { cmdOtkazPriem_Click(); };

  cboGrup.Click = [this] { chooseGroup(); };
  cboKat.Click = [this] { chooseCategory(); };
  cboKat.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      tryFocus(ListTow);
    }
  };
  ListTow.Click = [this] {
    const int i = ListTow.listIndex();
    if (i < 0) return;
    CurrentGoods = ListTow.itemData(i);
    cmdWyb.setVisible(true);
    cmdWyb.setEnabled(true);
    cmdRedTow.setEnabled(true);
  };
  ListTow.DblClick = [this] {
    if (ListTow.listIndex() >= 0) chooseGoods();
  };
  ListTow.KeyPress = [this](int& k) { goodsKeyPress(k); };
  cmdWyb.Click = [this] { chooseGoods(); };
  ListPrin.DblClick = [this] { openLine(); };
  cmdPrinjatTow1.Click = [this] { acceptLine(); };
  cmdOtkazTowar1.Click = [this] { closeLinePanel(); };
  cmdUdal1.Click = [this] { deleteLine(); };

  cmdFind.Click = [this] {
    if (optFindNaz.value())
      FindInGoodsList(ListTow.listIndex() + 1);
    else
      FindInGoodsListByCode();
  };
  txtFind.GotFocus = [this] { txtFind.selectAll(); };
  txtFind.KeyPress = [this](int& k) {
    if (k != ui::Key::Enter) return;
    k = 0;
    cmdFind.Click();
  };
  chkTowPost.Click = [this] { switchStatistics(); };
  cmdSkl.Click = [this] { chooseWarehouse(); };
  // The suppliers of the current goods, from the supplier statistics.
  cmdFindPost.Click = [this] {
    if (CurrentGoods > 0) goods::ParamPostTow(CurrentGoods, goodsName(CurrentGoods));
  };
  panLitr.Click = [this] { countLitres(); };

  cmdNewGru.Click = [this] { newGroup(); };
  cmdRedGru.Click = [this] { renameGroup(); };
  cmdWwodKat.Click = [this] { newCategory(); };
  cmdRedKat.Click = [this] { openCategoryPanel(); };
  cmdSaveKat.Click = [this] { SaveCategory(); };
  cmdCloseEditKat.Click = [this] { closeCategoryPanel(); };
  txtRedKat.GotFocus = [this] {
    if (KatWarned) return;
    KatWarned = true;
    ui::app().beep();
    ui::msgBox("Внимание! Используйте редактирование только для исправления ошибок в наименовании и "
               "восстановления удаленных категорий!",
               ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
  };
  cmdWwodTow.Click = [this] { newGoods(); };
  cmdRedTow.Click = [this] { editGoods(); };

  // The line panel's boxes.
  const auto enterTo = [this](ui::TextBox& box, ui::Control& next, bool minus) {
    box.KeyPress = [&next, minus](int& k) {
      if (k == ui::Key::Enter) {
        k = 0;
        tryFocus(next);
      } else if (!numberKey(k, minus)) {
        k = 0;
      }
    };
  };
  enterTo(txtKolUp1, txtKol1, false);
  enterTo(txtKol1, txtZen01, false);
  enterTo(txtNormPrib1, txtZen01, true);
  txtZen01.KeyPress = [this](int& k) {
    if (k == ui::Key::Enter) {
      k = 0;
      refreshLineSum();
      if (refusedFormingLine()) {
        // Told; what was typed stays for the user to put right.
      } else if (cmdPrinjatTow1.enabled() && cmdPrinjatTow1.effectiveVisible()) {
        tryFocus(cmdPrinjatTow1);
      } else {
        ui::app().beep();
      }
    } else if (!numberKey(k, false)) {
      k = 0;
    }
  };
  txtZen01.GotFocus = [this] { txtZen01.selectAll(); };
  txtKolUp1.GotFocus = [this] {
    const rec::Towar* t = at(Goods, CurrentGoods);
    if (!t || t->KolUpak <= Cy{}) {
      tryFocus(txtKol1);
      return;
    }
    PacksChanged = false;
  };
  txtKolUp1.Change = [this] {
    const std::string c = core::FiltrNum(txtKolUp1, 3);
    if (c != txtKolUp1.text()) {
      txtKolUp1.setText(c);
      return;
    }
    PacksChanged = true;
  };
  txtKolUp1.LostFocus = [this] {
    // The quantity follows the packs only when they were typed: tabbing through the
    // box keeps a quantity entered or loaded before.
    if (PacksChanged) {
      PacksChanged = false;
      const Cy packs = tagValue(txtKolUp1.tag);
      const rec::Towar* t = at(Goods, CurrentGoods);
      if (packs > Cy{} && t) {
        if (const std::optional<Cy> q = product(t->KolUpak, packs)) txtKol1.setText(plainNumber(*q));
      }
    }
    trySilently([&] { txtKol1.selectAll(); });
  };
  txtKol1.Change = [this] {
    const std::string c = core::FiltrNum(txtKol1, 3);
    if (c != txtKol1.text()) {
      txtKol1.setText(c);
      return;
    }
    PriceChangedLast = false;
    refreshAccept();
    refreshLineSum();
  };
  txtZen01.Change = [this] {
    const std::string c = core::FiltrNum(txtZen01, 2);
    if (c != txtZen01.text()) {
      txtZen01.setText(c);
      return;
    }
    LinePrice = tagValue(txtZen01.tag);
    PriceChangedLast = true;
    refreshLineSum();
    refreshAccept();
  };
  txtNormPrib1.Change = [this] {
    std::string c = core::FiltrNum(txtNormPrib1, 2);
    // No discount beyond the whole price: a percent below -100 is refused.
    if (tagValue(txtNormPrib1.tag) < Cy::fromTicks(-100 * Cy::kScale)) {
      ui::app().beep();
      std::string t = txtNormPrib1.text();
      std::u32string u = base::toU32(t);
      if (!u.empty()) u.pop_back();
      txtNormPrib1.setText(base::fromU32(u));
      return;
    }
    if (c != txtNormPrib1.text()) {
      txtNormPrib1.setText(c);
      return;
    }
    repriceFromPercent();
  };
  chkOkrug.Click = [this] {
    // The option is the workstation's; it is stored when the user changes it on the
    // forming screen (the window's opening only reads it).
    if (panelGrid.visible()) trySilently([&] { core::WriteMem(kMemOkrug, chkOkrug.checked()); });
    repriceFromPercent();
  };
}

// ---- entering and leaving the forming screen ----

void FrmZakaz::startForming() {
  if (PartyCode == 0) return;
  if (clientMode()) {
    bool cash = true;
    trySilently([&] { cash = optOtpravNal[0].value(); });
    const std::string s = cash ? " за наличный расчет" : " по безналичному расчету";
    const ui::MsgResult a = ui::msgBox(
        "Начать формирование заказа для клиента " + base::trim(partyCard(PartyCode).NazKr) + s + "?",
        ui::Buttons::YesNo, ui::Icon::Question, "Заказ" + s);
    if (a != ui::MsgResult::Yes) return;
  }
  EditingOrder = 0;
  BeginOrderForming();
}

void FrmZakaz::editOrder() {
  if (!clientMode() || SelectedOrder == 0) return;
  EditingOrder = -1;
  BeginOrderForming();
}

void FrmZakaz::BeginOrderForming() {
  const core::Globals& g = core::g();
  // 1.
  ListPrin.clear();
  chkTowPost.setValue(0);
  // 2. No menu while the screen is up.
  for (ui::Menu* m : {&mnuZakaz, &mnuEditZak, &mnuHelp, &mnuPrint, &mnuClose, &mnuAkt, &mnuOrder}) m->setVisible(false);
  // 3.
  panelGrid.setVisible(true);
  ListPrin.setHeight(7380);
  panelGrid.zorder(0);
  panZen0Tow1.setVisible(false);
  panRedKat.setVisible(false);
  setListEnabled(true);
  panelGrid.setEnabled(true);
  ui::app().doEvents();
  LoadUnits();
  const rec::Kontragent card = partyCard(PartyCode);
  if (clientMode()) {
    // 4.
    bool cash = true;
    trySilently([&] { cash = optOtpravNal[0].value(); });
    setCaption("Формирование заказа для клиента " + base::trim(card.NazKr) +
               (cash ? " за наличный расчет" : " по безналичному расчету"));
    if (card.BezSkidG.v != -1) {
      parties::NakSkidka nak;
      trySilently([&] { nak = parties::SkidkaNak(card); });
      // The notes and steps it was reckoned without are named before the offer.
      if (nak.leftOut) core::show(*nak.leftOut);
      const float p = nak.percent;
      if (p > 0) {
        const ui::MsgResult a =
            ui::msgBox("По результатам работы за прошлый месяц клиенту " + base::trim(card.NazKr) + " положена скидка " +
                           base::format(p, "0.0") + " %.\rПредоставить?",
                       ui::Buttons::YesNo, ui::Icon::Question, "Внимание!");
        // The discount as granted, with its decimals (a whole-percent rounding would
        // give the client more or less than his due).
        if (a == ui::MsgResult::Yes) txtNormPrib1.setText("-" + base::format(p, "0.##"));
      }
    }
  } else {
    // 5.
    setCaption("Формирование предварительного заказа поставщику " + base::trim(card.NazKr));
    const rec::Rekvisit* r = at(g.FirmRekw, g.TekFirm);
    txtNormPrib1.setText(base::format(-static_cast<double>(r ? r->ProcNacen : 0), "0"));
  }
  // 6.
  FormingSum = Cy{};
  LineEditMode = 0;
  FormingLineCount = 0;
  FormingLines.assign(1, rec::ZakSod{});
  CurrentGroup = 0;
  // 7.
  if (cboGrup.listCount() > 0) cboGrup.setListIndex(0);
  // 8.
  ListTow.setHeight(5100);
  labSumProd_.setCaption("0");
  cmdEndPriem.setEnabled(false);
  // 9.
  if (!clientMode()) {
    FormingPreOrders.clear();
    core::forms::tryOrTell([&] {
      const std::string file = core::headerFile(core::OrderKind::Supplier);
      FormingPreOrders = preliminaryOrdersOf(fs::readList<rec::ZakSha>(file), PartyCode);
    });
    LoadOrderLines(core::lineFile(core::OrderKind::Supplier));
  } else if (EditingOrder == -1) {
    LoadOrderLines(core::lineFile(core::OrderKind::Client));
  }
}

void FrmZakaz::LoadOrderLines(const std::string& path) {
  FormingLineCount = 0;
  FormingLines.assign(1, rec::ZakSod{});
  formingLeftOut_.clear();
  damagedForming_.clear();
  ListPrin.clear();
  std::vector<rec::ZakSod> file;
  core::forms::tryOrTell([&] { file = fs::readList<rec::ZakSod>(path, 1); });
  for (std::size_t i = 1; i < file.size(); ++i) {
    const rec::ZakSod& l = file[i];
    if (l.Kontr != PartyCode || l.NomZak != SelectedOrder) continue;
    if (FormingLineCount >= 32767) break;
    rec::ZakSod z;
    z.NomZak = static_cast<std::int16_t>(std::min<std::size_t>(i, 32767));
    z.Tow = l.Tow;
    z.Kol = l.Kol;
    z.Zen = l.Zen;
    FormingLines.push_back(z);
    ++FormingLineCount;
    // A line damaged as read (a quantity or price below zero, a quantity x price beyond
    // any sum) is listed, left out of the order's sum and named. Sound lines whose sum
    // leaves the money range are none of them damaged: the sum is not shown.
    const std::string name = core::orderLineName(static_cast<std::size_t>(FormingLineCount), SelectedOrder);
    bool summed = damagedForming_.noteUnlessReckons(name, l);
    if (summed && !lineAmount(z.Kol, z.Zen)) {
      damagedForming_.note(name);
      summed = false;
    }
    if (!summed) formingLeftOut_.insert(z.NomZak);
  }
  rebuildListPrin();
  if (ListPrin.listCount() > 0) ListPrin.setListIndex(ListPrin.listCount() - 1);
  cmdEndPriem.setEnabled(FormingLineCount >= 1);
  showFormingSum();
  if (const std::optional<core::Notice> n = damagedForming_.news(path, core::kLeftOutOfTotal, "Заказ")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void FrmZakaz::cmdOtkazPriem_Click() {
  if (FormingLineCount > 0) {
    const ui::MsgResult a = ui::msgBox("Вы действительно хотите отказаться от формированния заказа?", ui::Buttons::YesNo,
                                       ui::Icon::Question, "Отказ");
    if (a != ui::MsgResult::Yes) return;
  }
  panZen0Tow1.setVisible(false);
  panRedKat.setVisible(false);
  panelGrid.setVisible(false);
  for (ui::Menu* m : {&mnuZakaz, &mnuHelp, &mnuPrint, &mnuClose}) m->setVisible(true);
  // The order's menus as the order chosen in the order view allows them.
  const bool chosen = SelectedOrder != 0;
  mnuAkt.setVisible(clientMode() && chosen);
  mnuOrder.setVisible(clientMode() && chosen && firstFilter() &&
                      SelectedOrderHeader.Opl.ticks < SelectedOrderHeader.Sum.ticks);
  const rec::Kontragent card = partyCard(PartyCode);
  if (clientMode()) {
    setCaption("Статистика покупок и заказы клиента " + base::trim(card.NazKr));
    mnuEditZak.setVisible(chosen && !firstFilter());
  } else {
    setCaption("Статистика поставок и заказы для поставщика " + base::trim(card.NazKr));
  }
  EditingOrder = 0;
  // The formed lines are dropped.
  FormingLineCount = 0;
  FormingLines.assign(1, rec::ZakSod{});
  FormingSum = Cy{};
  LineEditMode = 0;
  ListPrin.clear();
}

// ---- the lines list ----

std::string FrmZakaz::formingLineText(std::int16_t i, std::size_t width) const {
  const rec::ZakSod* l = at(FormingLines, i);
  if (!l) return {};
  std::string name = std::to_string(i) + " ";
  const rec::Towar* t = l->Tow >= 1 ? at(Goods, l->Tow) : nullptr;
  const rec::TowKat* k = t && t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
  name += base::trim(k ? k->Naz : std::string());
  name += ' ';
  name += base::trim(t ? t->Naz : std::string());
  std::string line = base::fitWidth(name, width);
  base::appendFigure(line, rec::amountInPattern(l->Kol, "0.###"), 6);
  base::appendFigure(line, rec::amountInPattern(l->Zen, "0.00##"), 10);
  return line;
}

void FrmZakaz::rebuildListPrin() {
  ListPrin.clear();
  std::vector<ui::ListLike::Line> items;
  items.reserve(static_cast<std::size_t>(FormingLineCount));
  for (int i = 1; i <= FormingLineCount; ++i) items.push_back({formingLineText(static_cast<std::int16_t>(i), 43), i});
  ListPrin.addItems(std::move(items));
}

core::RangedSums<1> FrmZakaz::formingSums() const {
  std::vector<std::optional<std::array<Cy, 1>>> amounts;
  amounts.reserve(static_cast<std::size_t>(std::max<std::int16_t>(FormingLineCount, 0)));
  for (int i = 1; i <= FormingLineCount; ++i) {
    const rec::ZakSod& l = FormingLines[static_cast<std::size_t>(i)];
    const std::optional<Cy> a = inFormingSum(l) ? lineAmount(l.Kol, l.Zen) : std::nullopt;
    if (a)
      amounts.push_back(std::array<Cy, 1>{*a});
    else
      amounts.emplace_back();
  }
  return core::sumLeavingOut(amounts);
}

void FrmZakaz::showFormingSum() {
  const core::RangedSums<1> r = formingSums();
  FormingSum = r.sum[0];
  labSumProd_.setCaption(
      core::shownTotal(r.total(0), [](Cy v) { return rec::amountInPattern(v, "#,##0.00##"); }));
}

bool FrmZakaz::refusedFinishing() {
  if (!formingSums().anyBeyond()) return false;
  core::show(core::orderRefusal(core::totalsBeyondText(kFormingNotStored)));
  return true;
}

// ---- the line panel ----

void FrmZakaz::setListEnabled(bool on) {
  for (ui::Control* c : std::initializer_list<ui::Control*>{&fraGrKat, &fraTow, &fraFind, &chkTowPost, &cmdSkl})
    c->setEnabled(on);
}

void FrmZakaz::chooseGoods() {
  const rec::Towar* t = CurrentGoods >= 1 ? at(Goods, CurrentGoods) : nullptr;
  if (!t) return;
  if (!t->Naz.empty() && t->Naz[0] == '*') {
    ui::app().beep();
    ui::msgBox("Наименование товара помечено на удаление! Для восстановления сотрите '*' в названии товара (режим "
               "редактирования).",
               ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  for (int i = 1; i <= FormingLineCount; ++i)
    if (FormingLines[static_cast<std::size_t>(i)].Tow == CurrentGoods) {
      ui::app().beep();
      ui::msgBox("Этот товар уже выбран!", ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
      return;
    }
  // A card whose figures cannot be reckoned with gives no price to order at: it is named
  // and the line is not opened.
  if (const std::optional<core::Damage> d = core::damageOf(*t)) {
    ui::app().beep();
    ui::msgBox(core::damagedText(goods::towarFile().path(), goods::towarName(*t), "Товар не выбран.", *d),
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  LineEditMode = 0;
  panelGrid.setEnabled(false);
  panZen0Tow1.setVisible(true);
  panZen0Tow1.zorder(0);
  const rec::TowKat* k = t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
  panZen0Tow1.setCaption(base::trim(k ? k->Naz : std::string()));
  const rec::SprNaz* unit = at(UnitList, t->EdIzm == 0 ? 1 : t->EdIzm);
  Label17_1.setCaption(base::trim(t->Naz) + " (" + base::trim(unit ? unit->Naz : std::string()) + ")");
  labZenProd.setCaption(rec::amountInPattern(t->ZenOtp, "#,##0.00##"));
  labUp1.setCaption(plainNumber(t->KolUpak));
  labZenPrix.setCaption(rec::amountInPattern(t->ZenPrix, "#,##0.00##"));
  repriceFromPercent();
  txtKol1.setText("");
  txtKolUp1.setText("");
  PacksChanged = false;
  labSum01.setCaption("");
  cmdUdal1.setVisible(false);
  cmdPrinjatTow1.setEnabled(false);
  tryFocus(t->KolUpak > Cy{} ? static_cast<ui::Control&>(txtKolUp1) : txtKol1);
}

void FrmZakaz::openLine() {
  // An empty list has no line to open.
  const int pos = ListPrin.listIndex();
  if (ListPrin.listCount() == 0 || pos < 0 || pos >= FormingLineCount) return;
  EditedLineIndex = static_cast<std::int16_t>(pos + 1);
  const rec::ZakSod line = FormingLines[static_cast<std::size_t>(EditedLineIndex)];
  CurrentGoods = line.Tow;
  panZen0Tow1.setVisible(true);
  panZen0Tow1.zorder(0);
  // The line keeps its goods: the goods list and its tools wait until the panel closes.
  setListEnabled(false);
  const rec::Towar* t = CurrentGoods >= 1 ? at(Goods, CurrentGoods) : nullptr;
  const rec::TowKat* k = t && t->Kat >= 1 ? at(Categories, t->Kat) : nullptr;
  panZen0Tow1.setCaption(base::trim(k ? k->Naz : std::string()));
  Label17_1.setCaption(base::trim(t ? t->Naz : std::string()));
  labZenProd.setCaption(rec::amountInPattern(t ? t->ZenOtp : Cy{}, "#,##0.00##"));
  labZenPrix.setCaption(rec::amountInPattern(t ? t->ZenPrix : Cy{}, "#,##0.00##"));
  const Cy pack = t ? t->KolUpak : Cy{};
  labUp1.setCaption(plainNumber(pack));
  txtZen01.setText(plainNumber(line.Zen));
  LinePrice = tagValue(txtZen01.tag);
  txtKol1.setText(plainNumber(line.Kol));
  const bool packs = pack > Cy{};
  if (packs) {
    const double kol = std::nearbyint(line.Kol.toDouble());
    const double up = std::nearbyint(pack.toDouble());
    txtKolUp1.setText(up >= 1 ? base::format(std::trunc(kol / up), "0") : std::string());
  } else {
    txtKolUp1.setText("");
  }
  PacksChanged = false;
  cmdUdal1.setVisible(true);
  cmdUdal1.setEnabled(true);
  LineEditMode = 1;
  refreshAccept();
  refreshLineSum();
  tryFocus(packs ? static_cast<ui::Control&>(txtKolUp1) : txtKol1);
}

void FrmZakaz::repriceFromPercent() {
  const rec::Towar* t = CurrentGoods >= 1 ? at(Goods, CurrentGoods) : nullptr;
  const Cy z = t ? t->ZenOtp : Cy{};
  const Cy p = tagValue(txtNormPrib1.tag);
  const std::int16_t n = chkOkrug.checked() ? 0 : 2;
  std::string text;
  try {
    const Cy add = rec::divCy(rec::mulCy(z, p), Cy::fromTicks(100 * Cy::kScale));
    const Cy price = rec::OkrugCy(z + add, n);
    text = rec::amountInPattern(price, n == 0 ? "0" : "0.00");
  } catch (const base::VbError&) {
    // A price beyond the money range is not offered: the box stays empty.
  }
  txtZen01.setText(text);
}

void FrmZakaz::refreshLineSum() {
  const std::optional<Cy> a = lineAmount(LinePrice, tagValue(txtKol1.tag));
  labSum01.setCaption(a ? rec::amountInPattern(*a, "#,##0.00##") : std::string());
}

void FrmZakaz::refreshAccept() {
  const Cy q = tagValue(txtKol1.tag);
  const Cy p = tagValue(txtZen01.tag);
  bool ok = false;
  if (q > Cy{} && p > Cy{}) {
    // A line beyond the money range is refused with words when it is taken.
    const std::optional<Cy> a = lineAmount(q, p);
    ok = !a || *a > Cy{};
  }
  cmdPrinjatTow1.setEnabled(ok);
}

std::optional<std::string> FrmZakaz::formingLineRefusal() const {
  const Cy kol = tagValue(txtKol1.tag);
  // The lines as formed; a loaded line left out of the sum adds nothing to it.
  std::vector<rec::ZakSod> lines;
  for (int i = 1; i <= FormingLineCount; ++i) {
    rec::ZakSod l = FormingLines[static_cast<std::size_t>(i)];
    if (!inFormingSum(l)) l.Kol = l.Zen = Cy{};
    lines.push_back(l);
  }
  std::size_t place = static_cast<std::size_t>(EditedLineIndex);
  if (LineEditMode != 1) {
    lines.emplace_back();
    place = lines.size();
  }
  if (place < 1 || place > lines.size()) return std::nullopt;
  // When the other lines' sum leaves the money range already (the sum is not shown, and
  // the order is not finished so), the line is refused only when its own sum would.
  {
    std::vector<std::optional<std::array<Cy, 1>>> others;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (i + 1 != place) others.push_back(std::array<Cy, 1>{lineAmount(lines[i].Kol, lines[i].Zen).value_or(Cy{})});
    if (core::sumLeavingOut(others).anyBeyond())
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (i + 1 != place) lines[i].Kol = lines[i].Zen = Cy{};
  }
  // The order a stored order's line belongs to; a new order has no number yet.
  const std::int16_t nom = clientMode() ? (EditingOrder == -1 ? SelectedOrder : std::int16_t{0}) : SelectedOrder;
  const core::OrderKind kind = clientMode() ? core::OrderKind::Client : core::OrderKind::Supplier;
  // The figure changed last is named; when the other alone takes the line out, that one.
  const TypedFigure last = PriceChangedLast ? TypedFigure::Price : TypedFigure::Quantity;
  for (const TypedFigure what : {last, last == TypedFigure::Price ? TypedFigure::Quantity : TypedFigure::Price}) {
    std::vector<rec::ZakSod> before = lines;
    rec::ZakSod& l = before[place - 1];
    const bool price = what == TypedFigure::Price;
    (price ? l.Kol : l.Zen) = price ? kol : LinePrice;
    if (std::optional<std::string> t = typedLineRefusal(kind, nom, std::move(before), place, what, price ? LinePrice : kol))
      return t;
  }
  return std::nullopt;
}

bool FrmZakaz::refusedFormingLine() {
  const std::optional<std::string> t = formingLineRefusal();
  if (!t) return false;
  core::show(core::orderRefusal(*t));
  return true;
}

void FrmZakaz::closeLinePanel() {
  panZen0Tow1.setVisible(false);
  panelGrid.setEnabled(true);
  setListEnabled(true);
}

void FrmZakaz::acceptLine() {
  // An order holding as many lines as its line numbers count takes no new one, and says
  // so; the panel keeps what was typed.
  if (LineEditMode != 1 && FormingLineCount >= 32767) {
    core::show(core::orderRefusal(kFormingFull));
    return;
  }
  // A line beyond the money range is refused with words; the panel keeps what was typed.
  if (refusedFormingLine()) return;
  if (LineEditMode == 1)
    UpdateFormingLine();
  else
    AddFormingLine();
  panelGrid.setEnabled(true);
  setListEnabled(true);
  tryFocus(ListTow);
}

void FrmZakaz::AddFormingLine() {
  const Cy kol = tagValue(txtKol1.tag);
  // A line whose amount leaves the money range, or one more than the line numbers count,
  // is not taken (acceptLine has refused it in words).
  if (!lineAmount(kol, LinePrice) || FormingLineCount >= 32767) return;
  rec::ZakSod z;
  z.Tow = CurrentGoods;
  z.Kol = kol;
  z.Zen = LinePrice;
  FormingLines.resize(static_cast<std::size_t>(FormingLineCount) + 1);
  FormingLines.push_back(z);
  ++FormingLineCount;
  // The order's sum again over its lines: shown, or not shown when it leaves the range.
  showFormingSum();
  cmdEndPriem.setEnabled(true);
  panZen0Tow1.setVisible(false);
  ListPrin.addItem(formingLineText(FormingLineCount, 40));
  ListPrin.setItemData(ListPrin.newIndex(), FormingLineCount);
  ListPrin.setListIndex(ListPrin.newIndex());
}

void FrmZakaz::UpdateFormingLine() {
  if (EditedLineIndex < 1 || EditedLineIndex > FormingLineCount) return;
  rec::ZakSod& l = FormingLines[static_cast<std::size_t>(EditedLineIndex)];
  const Cy kol = tagValue(txtKol1.tag);
  // A line whose amount leaves the money range is not taken (acceptLine has refused it in
  // words). A loaded line left out of the sum counts once changed.
  if (!lineAmount(kol, LinePrice)) return;
  formingLeftOut_.erase(l.NomZak);
  l.Tow = CurrentGoods;
  l.Kol = kol;
  l.Zen = LinePrice;
  showFormingSum();
  rebuildListPrin();
  panZen0Tow1.setVisible(false);
}

void FrmZakaz::deleteLine() {
  if (EditedLineIndex < 1 || EditedLineIndex > FormingLineCount) return;
  const rec::ZakSod l = FormingLines[static_cast<std::size_t>(EditedLineIndex)];
  // A line loaded from the stored supplier order is taken out of that order too: the
  // question says so.
  const bool stored = !clientMode() && l.NomZak >= 1;
  const ui::MsgResult a =
      stored ? ui::msgBox("Этот товар уже был в предварительном заказе. Удалить товар из заказа?", ui::Buttons::YesNo,
                          ui::Icon::Question, "Удаление из заказа")
             : ui::msgBox("Удалить данный товар из списка?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление");
  if (a == ui::MsgResult::Yes) {
    // A line of the stored supplier order leaves the list only once it left the file.
    if (stored && !RemoveSupplierOrderLine(l.Tow)) return;
    RemoveFormingLine();
    closeLinePanel();
  }
  cmdEndPriem.setEnabled(FormingLineCount > 0);
}

void FrmZakaz::RemoveFormingLine() {
  if (EditedLineIndex < 1 || EditedLineIndex > FormingLineCount) return;
  FormingLines.erase(FormingLines.begin() + EditedLineIndex);
  --FormingLineCount;
  rebuildListPrin();
  showFormingSum();
}

}  // namespace orders

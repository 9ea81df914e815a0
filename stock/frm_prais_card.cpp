// The stock window's batch card: the fill from a grid click, the save of the batch's
// own values under the posting lock, the storage place as the goods item's main one,
// the administrator's rounding of the remainder and the country dictionary.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "goods/stran.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "stock/card_post.h"
#include "stock/frm_prais.h"

namespace stock {

using core::forms::moneyText;
using core::forms::trySilently;
using rec::Cy;

namespace {

// What the card says of a damaged batch it shows.
constexpr core::DamagedRecords::Effect kCardOfDamaged{
    "Карточка показывает ее числа как они записаны, без сумм; из изменений в ней записывается только резерв "
    "(«Отложено»).",
    "Карточка показывает их числа как они записаны, без сумм; из изменений в них записывается только резерв "
    "(«Отложено»)."};
// What the card says of a damaged batch whose damaged figures it edits: typed anew, they
// put it right.
constexpr core::DamagedRecords::Effect kCardPutsRight{
    "Карточка показывает ее числа как они записаны, без сумм; изменения в ней записываются, когда заново введены ее "
    "поврежденные числа («В у.е.», «Отложено»).",
    "Карточка показывает их числа как они записаны, без сумм; изменения в них записываются, когда заново введены их "
    "поврежденные числа («В у.е.», «Отложено»)."};

std::string plain(double v) { return base::str(v); }
std::string dateOrEmpty(double d) { return d > 0 ? base::formatDate(d, "dd-mm-yyyy") : std::string(); }

// The leading number of a place box as a 16-bit value; nullopt beyond the range.
std::optional<std::int16_t> placeValue(const std::string& text) {
  const double v = std::nearbyint(base::val(text));
  if (v < -32768 || v > 32767) return std::nullopt;
  return static_cast<std::int16_t>(v);
}

// The number the numeric filter left in the box's tag (the workstation's separator).
Cy tagCy(const ui::TextBox& box) { return rec::tryCyFromText(box.tag).value_or(Cy{}); }

// Starts the timer's interval afresh.
void restartTimer(ui::Timer& t) {
  trySilently([&] {
    t.setEnabled(false);
    t.setEnabled(true);
  });
}

}  // namespace

void FrmPrais::wireCard() {
  panTow.setCaption("");
  cmdSave.setCaption("Записать изменения");
  cmdEndShowTow.setCaption("Закрыть");
  cmdAddStran.setCaption("+");
  cmdAddStran.setToolTipText("Добавить страну");
  cmdPrintZenNest.setCaption("Печать ценника");
  cmdSave.setEnabled(false);
  txtZenDoll.tag = "0";
  txtReserv.tag = "0";

  tmrSumInfo.setEnabled(false);
  trySilently([&] { tmrSumInfo.setInterval(std::max(1, ui::app().backend().doubleClickInterval())); });
  tmrSumInfo.Tick = [this] { explainTotals(); };
  Grid.Click = [this] { gridClick(); };
  Grid.DblClick = [this] { gridDblClick(); };
  cmdPrintZenNest.Click = [this] { zen.printNest(TekPart); };
  cmdEndShowTow.Click = [this] { trySilently([&] { panTow.zorder(1); }); };
  cmdSave.Click = [this] { saveCard(false); };
  Label2[7].DblClick = [this] { roundRemainder(); };
  cboStran1.Click = [this] {
    // Typing over the text drops the chosen entry; the country being renamed stays.
    if (cboStran1.listIndex() >= 0) TekStran = static_cast<std::int16_t>(cboStran1.listIndex());
    if (!cardFilling_) cmdSave.setEnabled(true);
  };
  cboStran1.LostFocus = [this] { renameCountry(); };
  cmdAddStran.Click = [this] { addCountry(); };

  const auto edited = [this] {
    if (!cardFilling_) trySilently([&] { cmdSave.setEnabled(true); });
  };
  txtZenDoll.Change = [this, edited] {
    const std::string t = core::FiltrNum(txtZenDoll, 2);
    if (t != txtZenDoll.text()) txtZenDoll.setText(t);
    if (!cardFilling_) zenWalEdited_ = true;
    edited();
  };
  txtReserv.Change = [this, edited] {
    const std::string t = core::FiltrNum(txtReserv, 3);
    if (t != txtReserv.text()) txtReserv.setText(t);
    if (!cardFilling_) reservEdited_ = true;
    edited();
  };
  // Neither the price nor the reserve may be negative: a minus is swallowed.
  txtZenDoll.KeyPress = [this](int& k) {
    if (k == '-') {
      k = 0;
    } else if (k == 13 && cmdSave.enabled()) {
      k = 0;
      saveCard(false);
    }
  };
  txtReserv.KeyPress = [](int& k) {
    if (k == '-') k = 0;
  };
  txtReserv.GotFocus = [this] {
    if (PredRezerv) return;
    PredRezerv = true;
    ui::msgBox("Резерв используется для временных накладных и обеспечения целостности данных при "
               "многопользовательском доступе к базе данных.\rОбнуляйте резерв для исправления сбоев после "
               "внезапного отключения электроэнергии, предварительно удалив временные расходные накладные!",
               ui::Buttons::Ok, ui::Icon::Info, "Внимание!");
  };
  txtSrok1.Change = edited;
  for (ui::TextBox* t : {&txtStel1, &txtPol1, &txtMest1})
    t->Change = [this, edited] {
      if (!cardFilling_) FlagMest = 1;
      edited();
    };
  txtGTD.Change = [this, edited] {
    if (base::trim(txtGTD.text()) != base::trim(filled_.TamDekl)) edited();
  };
  txtGTD.LostFocus = [this, edited] {
    if (TekPart != 0 && base::padRight(filled_.TamDekl, 25) != base::trim(txtGTD.text())) edited();
  };
}

void FrmPrais::gridClick() {
  int r = 0, c = 0;
  trySilently([&] {
    r = Grid.row();
    c = Grid.col();
  });
  if (c == 12 && r == 17) {
    // The explanation waits out the double-click interval: a message box shown now
    // would take the second click of a double click away from the grid.
    restartTimer(tmrSumInfo);
    return;
  }
  // A click elsewhere may be the first of a double click there: a pending explanation
  // waits one more interval rather than come up between the two clicks.
  if (tmrSumInfo.enabled()) restartTimer(tmrSumInfo);
  std::int32_t row = 0;
  if (r >= 1 && static_cast<std::size_t>(r) < PageRows.size()) row = PageRows[static_cast<std::size_t>(r)];
  if (row < 1 || row > KolPart) row = 0;
  TekPart = row;
  if (TekPart == 0) return;
  fillCard();
}

void FrmPrais::gridDblClick() {
  // A double click on the totals cell under "Сумма остатка" explains the cell at once,
  // then serves the batch clicked before it, as a double click on a batch row does.
  int r = 0, c = 0;
  trySilently([&] {
    r = Grid.row();
    c = Grid.col();
  });
  if (c == 12 && r == 17 && tmrSumInfo.enabled()) explainTotals();
  // While the price-tag list is being made a double click adds the batch to it.
  if (zen.RegimZen == 1) return zen.addBatch(TekPart);
  if (TekPart == 0) return;
  trySilently([&] { panTow.zorder(0); });
  tellCardDamaged();
}

void FrmPrais::explainTotals() {
  trySilently([&] { tmrSumInfo.setEnabled(false); });
  ui::msgBox("Сумма остатков товаров по цене продажи и по цене покупки (в скобках).", ui::Buttons::Ok,
             ui::Icon::Info, "Информация");
}

void FrmPrais::fillCard() {
  const rec::Partija& p = MasPart[static_cast<std::size_t>(TekPart)];
  filled_ = p;
  cardFilling_ = true;
  const auto set = [&](int i, const std::string& t) { trySilently([&] { Label2[i].setCaption(t); }); };
  const rec::Towar* t = p.Tow >= 0 && static_cast<std::size_t>(p.Tow) < MasTow.size() ? &MasTow[static_cast<std::size_t>(p.Tow)] : nullptr;
  trySilently([&] {
    std::string cap;
    if (t && t->Kat >= 0 && static_cast<std::size_t>(t->Kat) < MasKat.size()) {
      const rec::TowKat& k = MasKat[static_cast<std::size_t>(t->Kat)];
      const std::string grp = k.Grup >= 0 && static_cast<std::size_t>(k.Grup) < MasGrup.size() ? base::trim(MasGrup[static_cast<std::size_t>(k.Grup)].Naz) : "";
      cap = grp + ": " + base::trim(k.Naz) + " " + base::trim(t->Naz);
    }
    panTow.setCaption(cap);
    labEdIzm.setCaption(t && t->EdIzm >= 0 && static_cast<std::size_t>(t->EdIzm) < MasEdIzm.size()
                            ? base::trim(MasEdIzm[static_cast<std::size_t>(t->EdIzm)].Naz) : "");
  });
  set(11, std::to_string(p.Tow));
  set(8, std::to_string(p.Kod));
  set(0, std::to_string(p.Skl));
  set(5, p.Post >= 0 && static_cast<std::size_t>(p.Post) < MasPost.size() ? base::trim(MasPost[static_cast<std::size_t>(p.Post)].NazKr) : "");
  set(1, base::formatDate(p.DataPrix, "dd-mm-yyyy"));
  set(6, dateOrEmpty(p.DataOtp));
  set(9, t ? plain(t->Nds) : "");
  // A damaged batch shows its own figures as stored and nothing reckoned from them: the
  // fields of sums and prices reckoned are left empty (no figure of the batch shown
  // before stays); the batch is named when its card is brought forward. Only its own
  // declaration makes a batch damaged, as in the window's list: a sum of a sound batch
  // beyond the money range shows the total words in its field and names nothing.
  const std::optional<core::Damage> damage = cardDamage(p, Kurs);
  const std::optional<CardSums> sums = damage ? std::nullopt : std::optional<CardSums>(cardSums(p));
  // A sum field: empty for a damaged batch; beyond the range, the total words, marked
  // "…" where the field cuts them and whole in its tip.
  const auto setSum = [&](int i, const std::optional<rec::Cy> CardSums::*figure, const char* pattern) {
    trySilently([&] {
      ui::Label& l = Label2[i];
      const bool beyond = sums && !((*sums).*figure);
      l.setToolTipText(beyond ? std::string(core::kTotalBeyondRange) : std::string());
      if (beyond)
        core::forms::showFigure(l, core::kTotalBeyondRange);
      else
        l.setCaption(sums ? rec::amountInPattern(*((*sums).*figure), pattern) : std::string());
    });
  };
  set(2, rec::amountInPattern(p.ZenPrix, "0.00##"));
  set(13, moneyText(p.ZenOtp));
  set(4, !damage && p.KursPrix != 0 ? base::format(p.ZenPrix.toDouble() / p.KursPrix, "0.00#") : "");
  set(3, moneyText(p.KolPrix));
  set(7, moneyText(p.Ostatok));
  trySilently([&] { txtReserv.setText(moneyText(p.Rezerv)); });
  trySilently([&] { txtZenDoll.setText(base::format(p.ZenOtpWal, "0.00")); });
  set(10, base::singleText(p.NomDok));
  setSum(12, &CardSums::sumPrix, "#,##0.00##");
  setSum(14, &CardSums::nacenPrix, "#,##0.00##");
  set(15, rec::amountInPattern(p.SumOtp, "#,##0.00##"));
  // A damaged rate that is no number (or infinite) has no figure to show.
  set(16, std::isfinite(p.KursPrix) ? base::singleText(p.KursPrix) : std::string());
  set(17, rec::amountInPattern(p.NacenReal, "#,##0.00##"));
  setSum(18, &CardSums::nacenOst, "0.00#");
  set(19, !damage && Kurs != 0 ? base::format(p.ZenOtp.toDouble() / Kurs, "0.00##") : "");
  trySilently([&] { txtStel1.setText(std::to_string(p.Stel)); });
  trySilently([&] { txtPol1.setText(std::to_string(p.Pol)); });
  trySilently([&] { txtMest1.setText(std::to_string(p.Mest)); });
  trySilently([&] { txtSrok1.setText(dateOrEmpty(p.SrokGodn)); });
  trySilently([&] { cboStran1.setListIndex(p.Stran >= 0 && p.Stran < cboStran1.listCount() ? p.Stran : 0); });
  trySilently([&] { txtGTD.setText(base::trim(p.TamDekl)); });
  cardFilling_ = false;
  trySilently([&] { cmdSave.setEnabled(false); });
  FlagMest = 0;
  reservEdited_ = false;
  zenWalEdited_ = false;
  filledDamage_ = damage;
}

void FrmPrais::tellCardDamaged() {
  if (!filledDamage_) return;
  cardDamaged_.clear();
  cardDamaged_.note(core::batchName(filled_.Kod), *filledDamage_);
  const core::DamagedRecords::Effect& effect = cardMayPutRight(filled_, Kurs) ? kCardPutsRight : kCardOfDamaged;
  if (const std::optional<core::Notice> n = cardDamaged_.news(PathSklad, effect, "Внимание!")) core::show(*n);
}

void FrmPrais::saveCard(bool rounding) {
  if (TekPart == 0 || TekPart > KolPart) return;
  // A sell-by text that is not a date would erase the stored one: the save waits.
  const std::string srok = base::trim(txtSrok1.text());
  std::optional<double> srokDate = 0.0;
  if (!srok.empty()) {
    srokDate = base::parseDate(srok);
    if (!srokDate) {
      ui::msgBox("Неверная дата окончания срока хранения.", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
      trySilently([&] { txtSrok1.setFocus(); });
      return;
    }
  }
  rec::Partija& row = MasPart[static_cast<std::size_t>(TekPart)];
  BatchCard card;
  card.sklad = PathSklad;
  card.filled = filled_;
  card.filled.Kod = row.Kod;
  if (const int sel = cboStran1.listIndex(); sel >= 0) card.stran = static_cast<std::int16_t>(sel);
  card.tamDekl = base::fitWidth(txtGTD.text(), 25);
  if (reservEdited_) card.rezerv = tagCy(txtReserv);
  if (zenWalEdited_) card.zenOtpWal = static_cast<float>(tagCy(txtZenDoll).toDouble());
  card.stel = placeValue(txtStel1.text());
  card.pol = placeValue(txtPol1.text());
  card.mest = placeValue(txtMest1.text());
  card.srokGodn = *srokDate;
  card.rounding = rounding;
  card.kurs = Kurs;
  card.damaged = filledDamage_;
  const BatchSave o = SaveBatchCard(card);
  if (o.posting.notice) core::show(*o.posting.notice);
  // A refused save keeps the card as the user left it. A batch changed meanwhile is
  // shown in its row as it is now: opened again, the card shows it so.
  if (o.refusal == BatchSave::Refusal::Changed && !o.gone) {
    row = o.batch;
    refreshRow();
  }
  if (!o.posting.stored()) return;
  row = o.batch;
  filled_ = o.batch;
  // A batch the save put right is damaged no more for the card.
  if (filledDamage_ && !cardDamage(o.batch, Kurs)) filledDamage_.reset();
  reservEdited_ = false;
  zenWalEdited_ = false;
  if (o.reserveOnly) {
    // Nothing else of the card was written: it shows the batch as stored.
    FlagMest = 0;
    fillCard();
  }
  trySilently([&] { cmdSave.setEnabled(false); });
  refreshRow();
  if (FlagMest == 1) {
    FlagMest = 0;
    saveMainPlace(o.batch);
  }
}

void FrmPrais::saveMainPlace(const rec::Partija& p) {
  if (ui::msgBox("Записать в справочник товаров это место хранения как основное?", ui::Buttons::YesNo,
                 ui::Icon::Question, "Редактирование") != ui::MsgResult::Yes)
    return;
  std::optional<rec::Towar> asRead;
  if (p.Tow >= 1 && static_cast<std::size_t>(p.Tow) < MasTow.size()) asRead = MasTow[static_cast<std::size_t>(p.Tow)];
  const PlaceSave o = SaveMainPlace(PathTowar1, p, asRead);
  if (o.posting.notice) core::show(*o.posting.notice);
  if ((o.posting.stored() || o.changed) && static_cast<std::size_t>(p.Tow) < MasTow.size())
    MasTow[static_cast<std::size_t>(p.Tow)] = o.goods;
}

void FrmPrais::refreshRow() {
  // The row that shows the card's batch, when it is on the page.
  trySilently([&] {
    for (std::size_t r = 1; r < PageRows.size(); ++r) {
      if (PageRows[r] != TekPart) continue;
      std::int32_t pos = 0;
      for (std::int32_t d = 1; d <= KolPart; ++d)
        if (IndPart[static_cast<std::size_t>(d)] == TekPart) pos = d;
      int beeps = 0;
      const RowCells cells = rowCells(*this, pos, beeps);
      for (int c : {9, 10, 22, 23, 24, 25, 26, 27, 28}) Grid.setCell(static_cast<int>(r), c, cells[static_cast<std::size_t>(c)]);
      return;
    }
  });
}

void FrmPrais::roundRemainder() {
  if (core::g().UserKlass > 1 || TekPart == 0) return;
  // A damaged batch's remainder is not reckoned with: the save refuses it, naming it,
  // unless the figures the user typed anew put the batch right.
  if (filledDamage_) {
    BatchCard typed;
    if (reservEdited_) typed.rezerv = tagCy(txtReserv);
    if (zenWalEdited_) typed.zenOtpWal = static_cast<float>(tagCy(txtZenDoll).toDouble());
    typed.kurs = Kurs;
    if (!putsRight(filled_, typed)) return saveCard(true);
  }
  const Cy ost = MasPart[static_cast<std::size_t>(TekPart)].Ostatok;
  if (ui::msgBox("Округлить остаток до 3-х знаков после точки?", ui::Buttons::YesNo, ui::Icon::Question,
                 moneyText(ost) + "=" + rec::amountInPattern(ost, "0.000")) != ui::MsgResult::Yes)
    return;
  trySilently([&] { Label2[7].setCaption(rec::amountInPattern(rec::OkrugCy(ost, 3), "0.###")); });
  saveCard(true);
}

void FrmPrais::reloadCountries() {
  std::vector<rec::SprNaz> all;
  core::forms::tryOrTell([&] { all = fs::readList<rec::SprNaz>(core::stranFile(), 1); });
  if (all.empty()) return;
  MasStran = all;
  MasStran[0].Naz.clear();
  cardFilling_ = true;
  trySilently([&] {
    cboStran1.clear();
    std::vector<std::string> names{""};
    for (std::size_t i = 1; i < MasStran.size(); ++i) names.push_back(base::trim(MasStran[i].Naz));
    cboStran1.addItems(std::move(names));
  });
  cardFilling_ = false;
}

void FrmPrais::addCountry() {
  const std::string reply =
      core::WwodText("Ввод новой страны", "Введите наименование новой страны-производителя:", "", 0, 30);
  const std::string t = base::trim(reply);
  if (t == ".." || t.empty()) return;
  const goods::StranOtvet o = goods::addStran(reply);
  goods::tellStran(o);
  if (o.itog != goods::StranItog::Done) return;
  reloadCountries();
  trySilently([&] { cboStran1.setListIndex(o.Kod); });
}

void FrmPrais::renameCountry() {
  if (TekStran == 0 || cboStran1.listIndex() == 0) return;
  const std::string text = cboStran1.text();
  const std::string stored =
      static_cast<std::size_t>(TekStran) < MasStran.size() ? base::trim(MasStran[static_cast<std::size_t>(TekStran)].Naz) : "";
  if (text == stored) return;
  if (ui::msgBox("Записать изменения в справочник стран-производителей?", ui::Buttons::OkCancel,
                 ui::Icon::Question, "Внимание!") != ui::MsgResult::Ok)
    return;
  if (TekStran < 1 || static_cast<std::size_t>(TekStran) >= MasStran.size()) return;
  const goods::StranOtvet o = goods::renameStran(TekStran, MasStran[static_cast<std::size_t>(TekStran)], text);
  goods::tellStran(o);
  const std::int16_t keep = TekStran;
  reloadCountries();
  trySilently([&] { cboStran1.setListIndex(keep); });
}

}  // namespace stock

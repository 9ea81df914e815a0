// The line panel of the receipt window: its working values and pricing, the change
// rules of its boxes, opening it for a new or an edited line, and the lines of the note
// in ListPrin with the two totals.
#include "receipt/priem_tow.h"
#include "receipt/priem_tow_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/archive.h"
#include "core/as_read.h"
#include "core/beyond_range.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/notice.h"
#include "core/posting.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "goods/packs.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "parties/money.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"

namespace receipt {

using namespace priem;
using core::forms::trySilently;
using core::forms::tryOrBeep;

// ---------------------------------------------------------------------------
// The line panel

Cy PriemTow::tagCy(const ui::TextBox& b) { return numCy(b.tag); }

// A number typed beyond what the data files hold (it was taken as 0) is refused aloud
// when the box is left: the message of the clients' and suppliers' windows, and the box
// emptied.
bool PriemTow::refusedTooLarge(ui::TextBox& b) {
  const rec::TypedCy typed = rec::cyFromText(b.tag);
  if (!typed.number || typed.value) return false;
  (void)parties::typedMoney(b.tag);  // tells the user
  b.setText("");
  return true;
}

// A quantity or price that fits but makes the line's sum at the receipt or the sale price
// too large to store is refused the same way when its box is left.
bool PriemTow::refusedLineTooLarge(ui::TextBox& b) {
  if (refusedTooLarge(b)) return true;
  if (storableSum(TekKol, TekZenPrix) && storableSum(TekKol, TekZenOtp)) return false;
  parties::tellTooLarge();
  b.setText("");
  return true;
}

bool PriemTow::cleaned(ui::TextBox& b, int decimals) {
  const std::string c = core::FiltrNum(b, static_cast<std::int16_t>(decimals));
  if (c == b.text()) return true;
  // The cleaned text raises the box's Change again, which runs the rule.
  b.setText(c);
  return false;
}

Cy PriemTow::ZenSNds() const {
  try {
    const rec::Towar* t = Sp.tow(TekTow);
    if (!t) return Cy{};
    const Cy v = Cy::fromDouble(TekZenPost.toDouble() * t->Nds / 100.0);
    return round2(TekZenPost + v);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

Cy PriemTow::RascZenOtp(int procent) const {
  try {
    const Cy v = Cy::fromDouble(procent * TekZenPrix.toDouble() / 100.0);
    return round2(TekZenPrix + v);
  } catch (const base::VbError&) {
    return Cy{};
  }
}

bool PriemTow::lineAcceptable() const {
  // Never a quantity below 0.001 or a negative price, whatever way the text arrived.
  if (TekKol < core::kLeastQuantity || TekZenPost < Cy{} || TekZenPrix < Cy{} || TekZenOtp < Cy{}) return false;
  return mulOr0(TekZenPrix, TekKol) > Cy{} && mulOr0(TekZenOtp, TekKol) > Cy{};
}

void PriemTow::accept() { cmdPrinjatTow1.setEnabled(lineAcceptable()); }

void PriemTow::showNacen() {
  if (TekZenPrix > Cy{})
    labProcNacen.setCaption(base::format(TekZenOtp.toDouble() / TekZenPrix.toDouble() * 100.0 - 100.0, "0.0"));
}

void PriemTow::txtKolUp1_Change() {
  if (!cleaned(txtKolUp1, 0)) return;
  if (Nakl.RedStr == 0)
    txtKol1P.setText(plain(mulOr0(numCy(labUp1.caption()), tagCy(txtKolUp1))));
  else
    txtKol1P.setText(plain(TekKol));
}

void PriemTow::txtKol1P_Change() {
  if (!cleaned(txtKol1P, 3)) return;
  TekKol = tagCy(txtKol1P);
  labSumSkl1.setCaption(sumText(TekKol, TekZenOtp, "#,##0.00"));
  labSum01.setCaption(sumText(TekKol, TekZenPrix, "#,##0.00"));
  accept();
}

void PriemTow::txtZenPost_Change() {
  if (!cleaned(txtZenPost, 2)) return;
  TekZenPost = tagCy(txtZenPost);
  TekZenPrix = PlusNds ? ZenSNds() : TekZenPost;
  txtZenPrix.setText(rec::amountInPattern(TekZenPrix, "0.00"));
  labSum01.setCaption(sumText(TekKol, TekZenPrix, "#,##0.00"));
  followReceiptPrice();
}

void PriemTow::txtZenPrix_Change() {
  if (!cleaned(txtZenPrix, 2)) return;
  TekZenPrix = tagCy(txtZenPrix);
  labSum01.setCaption(sumText(TekKol, TekZenPrix, "0.00"));
  followReceiptPrice();
}

void PriemTow::followReceiptPrice() {
  if (Nakl.BezNacen)
    txtZenOtp.setText(txtZenPrix.text());
  else if (chkRasc.checked())
    txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(numCy(txtProcRasc.tag).toDouble()))));
  accept();
  if (TekZenPrix > Cy{})
    showNacen();
  else
    labProcNacen.setCaption("");
}

void PriemTow::txtZenOtp_Change() {
  if (!cleaned(txtZenOtp, 2)) return;
  TekZenOtp = tagCy(txtZenOtp);
  labSumSkl1.setCaption(sumText(TekKol, TekZenOtp, "#,##0.00"));
  showNacen();
  accept();
}

void PriemTow::txtProcRasc_Change() {
  if (!cleaned(txtProcRasc, 0)) return;
  txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(tagCy(txtProcRasc).toDouble()))));
}

void PriemTow::chkRasc_Click() {
  if (chkRasc.checked()) {
    txtProcRasc.setEnabled(true);
    txtZenOtp.setText(plain(RascZenOtp(static_cast<int>(tagCy(txtProcRasc).toDouble()))));
  } else {
    txtProcRasc.setEnabled(false);
    if (const rec::Towar* t = Sp.tow(TekTow)) txtZenOtp.setText(plain(t->ZenOtp));
  }
}

void PriemTow::chkNDS_Click() {
  PlusNds = chkNDS.checked();
  if (PlusNds) {
    txtZenPrix.setEnabled(true);
    TekZenPrix = ZenSNds();
  } else {
    txtZenPrix.setEnabled(false);
    TekZenPrix = TekZenPost;
  }
  txtZenPrix.setText(plain(TekZenPrix));
}

void PriemTow::hidePanel() { panZen0Tow1.zorder(1); }

void PriemTow::openNew() {
  const rec::Towar* t = Sp.tow(TekTow);
  if (!t) {
    ui::app().beep();
    return;
  }
  // 1.
  if (goods::towDeleted(*t)) {
    ui::app().beep();
    ui::msgBox(
        "Наименование товара помечено на удаление! Для восстановления сотрите '*' в названии товара (режим "
        "редактирования).",
        ui::Buttons::Ok, ui::Icon::Warning, "Сообщение");
    return;
  }
  const rec::Towar card = *t;
  // 2.
  trySilently([&] {
    if (cboStran.listIndex() > 0 && cboStran.Click) cboStran.Click();
  });
  // 3.
  Nakl.RedStr = 0;
  panelGrid.setEnabled(false);
  panZen0Tow1.zorder(0);
  // 4.
  trySilently([&] {
    const rec::TowKat* k = Sp.kat(card.Kat);
    std::string grup;
    if (k && k->Grup >= 1 && static_cast<std::size_t>(k->Grup) < GrupMas.size())
      grup = base::trim(GrupMas[static_cast<std::size_t>(k->Grup)].Naz);
    panZen0Tow1.setCaption(grup + ": " + (k ? base::trim(k->Naz) : std::string()));
  });
  Label17_1.setCaption(base::trim(card.Naz));
  const std::int16_t ed = goods::edIzmOf(card);
  labEdS1.setCaption(ed >= 0 && static_cast<std::size_t>(ed) < EdIzmMas.size()
                         ? base::trim(EdIzmMas[static_cast<std::size_t>(ed)].Naz)
                         : std::string());
  // 5.
  txtStel1.setText(std::to_string(card.Stel));
  txtPol1.setText(std::to_string(card.Pol));
  txtMest1.setText(std::to_string(card.Mest));
  txtSrok1.setText("");
  // 6.
  TekZenPost = TekZenPrix = TekKol = Cy{};
  // 7.
  txtZenOtp.setText(rec::amountInPattern(card.ZenOtp, "0.00"));
  // 8.
  std::string deflt;
  if (Nakl.BezNacen) {
    deflt = rec::amountInPattern(card.ZenOtp, "0.00");
  } else if (card.ZenPrix > Cy{}) {
    deflt = rec::amountInPattern(card.ZenPrix, "0.00##");
  } else if (card.Sost) {
    // A composite item is offered its ingredients' sale prices by their quantities. A
    // composition row or an ingredient that cannot be reckoned with is named, and no
    // price is offered; nor is one that the sound rows would take out of the money range,
    // told in the total words with no row named.
    std::optional<std::string> damaged;
    trySilently([&] {
      std::vector<rec::Sostaw> rows;
      core::ZagrSostaw(TekTow, rows);
      core::DamagedRecords badRows, badGoods;
      std::vector<std::optional<std::array<Cy, 1>>> parts;
      bool partBeyond = false;  // a row's part alone leaves the money range
      for (const rec::Sostaw& r : rows) {
        const std::string name = core::recordName(r.Nom);
        if (!badRows.noteUnlessReckons(name, r)) continue;
        const rec::Towar* ingr = Sp.tow(r.Ingr);
        if (!ingr) continue;
        if (const std::optional<core::Damage> d = towDamaged(r.Ingr)) {
          badGoods.note(goods::towarName(*ingr), *d);
          continue;
        }
        if (const std::optional<Cy> part = Cy::tryFromDouble(ingr->ZenOtp.toDouble() * r.Kol))
          parts.push_back(std::array<Cy, 1>{*part});
        else
          partBeyond = true;
      }
      const std::string_view effect = "Цена поставщика составного товара не предложена.";
      if (badRows.empty() && badGoods.empty()) {
        const std::optional<Cy> sum = partBeyond ? std::nullopt : core::sumLeavingOut(parts).total(0);
        if (sum)
          deflt = rec::amountInPattern(*sum, "0.00##");
        else
          damaged = core::totalsBeyondText(effect);
        return;
      }
      std::string text;
      if (!badRows.empty()) text = badRows.text(core::sostawFile(), {badGoods.empty() ? effect : "", ""});
      if (!badRows.empty() && !badGoods.empty()) text += " ";
      if (!badGoods.empty()) text += badGoods.text(goods::towarFile().path(), {effect, effect});
      damaged = text;
    });
    if (damaged) ui::msgBox(*damaged, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  }
  txtZenPost.setText(deflt);
  // 9. The supplier-price rule once more, whether or not the text changed.
  txtZenPost_Change();
  // 10.
  labUp1.setCaption(plain(card.KolUpak));
  txtKolUp1.setText("");
  txtKol1P.setText("");
  labSum01.setCaption("");
  // 11.
  cmdUdal1.setVisible(false);
  cmdPrinjatTow1.setEnabled(false);
  // 12.
  if (card.KolUpak > Cy{})
    core::forms::tryFocus(txtKolUp1);
  else
    core::forms::tryFocus(txtKol1P);
}

void PriemTow::openEdit() {
  const int sel = ListPrin.listIndex();
  if (sel < 0) return;
  auto step = [](const std::function<void()>& f) { tryOrBeep(f); };
  const int k = ListPrin.itemData(sel);
  if (k < 1 || k > Nakl.KolStr()) return;
  const PriemStr s = Nakl.line(k);
  // 1.
  Nakl.RedStr = static_cast<std::int16_t>(k);
  TekTow = s.Tow;
  const rec::Towar* t = Sp.tow(TekTow);
  // 2.
  panZen0Tow1.zorder(0);
  step([&] {
    const std::int16_t ed = t ? goods::edIzmOf(*t) : 0;
    labEdS1.setCaption(ed >= 0 && static_cast<std::size_t>(ed) < EdIzmMas.size()
                           ? base::trim(EdIzmMas[static_cast<std::size_t>(ed)].Naz)
                           : std::string());
    const rec::TowKat* kat = t ? Sp.kat(t->Kat) : nullptr;
    panZen0Tow1.setCaption(kat ? base::trim(kat->Naz) : std::string());
    Label17_1.setCaption(t ? base::trim(t->Naz) : std::string());
  });
  // 3. Whole packs: both amounts rounded to whole numbers (halves to even) first.
  step([&] {
    if (s.KolUpak > Cy{}) {
      const std::int64_t packs = goods::wholePacks(s.Kol, s.KolUpak);
      txtKolUp1.setText(packs >= 0 ? std::to_string(packs) : std::string());
    } else {
      txtKolUp1.setText("");
    }
  });
  // 4.
  txtKol1P.setText(plain(s.Kol));
  // 5.
  chkNDS.setChecked(s.ZenPost != s.ZenPrix);
  // 6.
  txtZenPost.setText(rec::amountInPattern(s.ZenPost, "0.00"));
  txtZenPrix.setText(rec::amountInPattern(s.ZenPrix, "0.00"));
  txtZenOtp.setText(rec::amountInPattern(s.ZenOtp, "0.00"));
  // 7.
  txtStel1.setText(std::to_string(s.Stel));
  txtPol1.setText(std::to_string(s.Pol));
  txtMest1.setText(std::to_string(s.Mest));
  txtSrok1.setText(s.SrokGodn > 0 ? base::formatDate(s.SrokGodn, "dd-mm-yyyy") : std::string());
  // 8.
  labUp1.setCaption(plain(s.KolUpak));
  txtNGruzTam2.setText(base::padRight(s.TamDekl, 25));
  // 9.
  labStran.tag = std::to_string(s.Stran);
  labStran.setCaption(s.Stran >= 1 && static_cast<std::size_t>(s.Stran) < StranMas.size()
                          ? base::trim(StranMas[static_cast<std::size_t>(s.Stran)].Naz)
                          : std::string());
  // 10. The panel's working values are the line's.
  TekKol = s.Kol;
  TekZenPost = s.ZenPost;
  TekZenPrix = s.ZenPrix;
  TekZenOtp = s.ZenOtp;
  cmdUdal1.setVisible(true);
  cmdPrinjatTow1.setEnabled(lineAcceptable());
  panelGrid.setEnabled(false);
  core::forms::tryFocus(txtKol1P);
}

void PriemTow::fillLineExtras(PriemStr& s) const {
  trySilently([&] { s.Stran = static_cast<std::int16_t>(numCy(labStran.tag).toDouble()); });
  if (auto v = whole16(txtStel1.text())) s.Stel = *v;
  if (auto v = whole16(txtPol1.text())) s.Pol = *v;
  if (auto v = whole16(txtMest1.text())) s.Mest = *v;
  const std::optional<double> d = base::parseDate(base::trim(txtSrok1.text()));
  s.SrokGodn = d ? *d : 0;
  s.TamDekl = base::fitWidth(txtNGruzTam2.text(), 25);
}

void PriemTow::cmdPrinjatTow1_Click() {
  // A line refused as its goods card changed meanwhile keeps the panel as the user left it.
  if (!(Nakl.RedStr != 0 ? IzmenStr() : PrinjatStr())) return;
  if (!chkStr.checked()) framStran.setVisible(false);
  goods::kartTowSlots().labTowTag = "0";
  panelGrid.setEnabled(true);
  core::forms::tryFocus(lstTow);
}

bool PriemTow::PrinjatStr() {
  const rec::Towar* t = Sp.tow(TekTow);
  if (!t || !lineAcceptable()) {
    ui::app().beep();
    return true;
  }
  // 1.
  if (TekZenPrix > TekZenOtp) {
    ui::app().beep();
    if (ui::msgBox("Цена приема выше цены отпуска! Записать?\r", ui::Buttons::YesNo, ui::Icon::Warning, "Внимание!") !=
        ui::MsgResult::Yes) {
      core::forms::tryFocus(txtZenPost);
      return true;
    }
  }
  // 2., 3.
  PriemStr s;
  s.Tow = TekTow;
  s.Kol = TekKol;
  s.KolUpak = t->KolUpak;
  s.ZenPost = TekZenPost;
  s.ZenPrix = TekZenPrix;
  s.ZenOtp = TekZenOtp;
  s.TamDekl = std::string(25, ' ');
  fillLineExtras(s);
  // 4., 5. Totals that would leave the money range keep the panel as the user left it,
  // nothing written.
  int i = 0;
  if (!core::reckonedWithinRange([&] { i = Nakl.addLine(s); })) return false;
  // 8., before the line is kept: a goods card deleted or changed meanwhile refuses it.
  if (!lastPrices(true)) {
    Nakl.deleteLine(i);
    return false;
  }
  showTotals(RowFormat::Added);
  // 6.
  cmdEndPriem.setEnabled(true);
  hidePanel();
  // 7.
  ListPrin.addItem(ListPrinRow(i, s, Sp, RowFormat::Added));
  ListPrin.setItemData(ListPrin.newIndex(), i);
  ListPrin.setListIndex(ListPrin.newIndex());
  return true;
}

bool PriemTow::IzmenStr() {
  const int k = Nakl.RedStr;
  if (k < 1 || k > Nakl.KolStr()) return true;
  if (!lineAcceptable()) {
    ui::app().beep();
    return true;
  }
  PriemStr s = Nakl.line(k);
  s.Tow = TekTow;
  s.Kol = TekKol;
  s.KolUpak = numCy(labUp1.caption());
  fillLineExtras(s);
  s.ZenPost = TekZenPost;
  s.ZenPrix = TekZenPrix;
  s.ZenOtp = TekZenOtp;
  const PriemStr was = Nakl.line(k);
  if (!core::reckonedWithinRange([&] { Nakl.changeLine(k, s); })) return false;
  if (!lastPrices(false)) {
    Nakl.changeLine(k, was);
    return false;
  }
  showTotals(RowFormat::Edited);
  rebuildListPrin(RowFormat::Edited);
  hidePanel();
  return true;
}

void PriemTow::UdalStr() {
  const int k = Nakl.RedStr;
  if (k < 1 || k > Nakl.KolStr()) return;
  Nakl.deleteLine(k);
  rebuildListPrin(RowFormat::Rebuilt);
  showTotals(RowFormat::Rebuilt);
  if (Nakl.KolStr() == 0) cmdEndPriem.setEnabled(false);
}

void PriemTow::rebuildListPrin(RowFormat f) {
  ListPrin.clear();
  std::vector<ui::ListLike::Line> rows;
  for (int i = 1; i <= Nakl.KolStr(); ++i) rows.push_back({ListPrinRow(i, Nakl.line(i), Sp, f), i});
  ListPrin.addItems(std::move(rows));
}

void PriemTow::showTotals(RowFormat f) {
  labSumPrix_.setCaption(totalText(Nakl.SumPrix, f));
  labSumProd_.setCaption(totalText(Nakl.SumOtp, f));
}

bool PriemTow::lastPrices(bool newLine) {
  if (TekTow < 1 || static_cast<std::size_t>(TekTow) > Sp.TowMas.size()) return true;
  rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(TekTow) - 1];
  // Into the card as stored now, in the posting frame: only the prices change, so what
  // other workstations wrote into it meanwhile (the markup earned) stays. A card that
  // cannot be reckoned with as stored now takes no prices, not even ones that would
  // cover its damaged figure: the line is refused naming the card, as every posting
  // that writes a card refuses one, and the card is put right on the goods card. A card
  // deleted, renamed or cut off meanwhile is not the item the window offered. Either
  // way, and whenever a write is refused, the line is refused and told, nothing
  // written. A failed write is undone and told.
  const fs::RecordFile<rec::Towar> f = goods::towarFile();
  core::AsRead read;
  // What the window read of the card, held to it under the write's hold: what the item is
  // and what its quantity counts (its code, unit, category, name — a deleted item's begins
  // with "*" — and pack size), as read. The prices this write sets and the markup that
  // dispatches add are taken as they are now.
  read.fields(f.path(), rec::Towar::kSize, TekTow, core::AsRead::Bytes(t.raw.begin(), t.raw.end()),
              core::AsRead::namedFields(rec::fieldTable<rec::Towar>(), {"Kod", "EdIzm", "Kat", "Naz", "KolUpak"}),
              goods::towarName(t));
  const std::string_view effect = newLine ? "Цены строки не записаны в карточку товара, строка не принята."
                                          : "Цены строки не записаны в карточку товара, строка не изменена.";
  const core::PostingOutcome out = core::runPosting(
      "Прием товаров",
      [&]() -> std::optional<core::Notice> {
        const rec::Towar now = f.read(TekTow);
        if (const std::optional<core::Damage> d = core::damageOf(now))
          return core::Notice{core::damagedText(f.path(), goods::towarName(now), effect, *d), ui::Icon::Warning,
                              "Внимание!"};
        return core::changedMeanwhile(read);
      },
      [&] {
        rec::Towar r = f.read(TekTow);
        r.ZenPrix = TekZenPrix;
        if (newLine) r.ZenOtp = TekZenOtp;
        f.write(TekTow, r);
      });
  if (out.kind == core::PostingOutcome::Kind::Refused) {
    if (out.notice) core::show(*out.notice);
    return false;
  }
  if (out.kind == core::PostingOutcome::Kind::Failed && out.notice) core::show(*out.notice);
  t.ZenPrix = TekZenPrix;
  if (newLine) t.ZenOtp = TekZenOtp;
  return true;
}

void PriemTow::ListPrin_Click() {
  const int sel = ListPrin.listIndex();
  if (sel < 0) return;
  const int k = ListPrin.itemData(sel);
  if (k < 1 || k > Nakl.KolStr()) return;
  TekTow = Nakl.line(k).Tow;
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (lstTow.itemData(i) == TekTow) {
      lstTow.setListIndex(i);
      return;
    }
}

}  // namespace receipt

/*
 * Turns rows of the stock tables into price tags and runs the panel that collects them. stockTag
 * fills a tag at the moment it is called, so an entry does not follow later changes in the tables.
 * Tags and listTow run in parallel: line i shows Tags[i], and whatever removes one must remove the
 * other. ZagrSpisZen copies Tags into the global SpisZen, one place further on, because element 0
 * there is a placeholder. printNest borrows that global list for a single tag and restores it
 * afterwards.
 */
#include "stock/tag_panel.h"

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/frm_zen2.h"
#include "pricetags/zennik_print.h"
#include "printing/word/obmen_word.h"

namespace stock {
namespace {

using core::forms::trySilently;

// Null outside the vector. The sign is tested before the cast, since -1 as std::size_t would be a
// huge number.
template <class V>
const typename V::value_type* at(const V& v, long i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

core::ZennikDan stockTag(const StockState& s, std::int32_t row, bool nest) {
  core::ZennikDan z;
  // Rows count from 1. KolPart and the vector's own size must both admit the row; otherwise the
  // caller gets an empty tag.
  const rec::Partija* p = row >= 1 && row <= s.KolPart ? at(s.MasPart, row) : nullptr;
  if (!p) return z;
  const auto& g = core::g();
  if (g.FirmRekw.size() > 1) z.Predpr = base::trim(g.FirmRekw[1].NazPodr);
  const rec::Towar* t = at(s.MasTow, p->Tow);
  if (t) {
    if (const rec::TowKat* k = at(s.MasKat, t->Kat)) z.Kat = base::trim(k->Naz);
    z.Naz = base::trim(t->Naz);
  }
  if (s.KonfZen.StranaSert.v == 0 && p->Stran >= 1)
    if (const rec::SprNaz* c = at(s.MasStran, p->Stran)) z.Stran = base::trim(c->Naz);
  z.Zena = rec::amountInPattern(p->ZenOtp, "0.00");
  // The pattern ends in two decimals, so the separator is third from the end: in "1234,50" (7
  // characters) it is index 4, which becomes the dash.
  if (!nest && z.Zena.size() >= 3) z.Zena[z.Zena.size() - 3] = '-';
  z.KodPart = "Код партии " + std::to_string(p->Kod);
  z.KodTow = "Код товара " + std::to_string(p->Tow);
  if (p->Post == 0) {
    z.Post = "Производство";
  } else if (const rec::Kontragent* k = at(s.MasPost, p->Post)) {
    z.Post = base::trim(k->NazKr);
  }
  // Dok is assigned in the last statement, so if the number or the date fails to convert, it stays
  // empty and the rest of the tag stands.
  trySilently([&] {
    std::string nom = base::singleText(p->NomDok);
    std::erase(nom, ' ');
    z.Dok = "Док.№" + nom + "/" + base::shortDate(p->DataPrix);
  });
  // The default unit is for an unknown goods item or an index below 1; an index past the end of
  // MasEdIzm leaves the unit empty.
  if (!t || t->EdIzm < 1) {
    z.EdIzm = nest ? "шт" : "шт.";
  } else if (const rec::SprNaz* e = at(s.MasEdIzm, t->EdIzm)) {
    z.EdIzm = base::trim(e->Naz);
  }
  return z;
}

// Members are initialised in the order the class declares them, so panSpisok and Frame4 exist
// before the controls placed in them. The handlers capture this, so the object must stay where it
// is while they can run.
TagPanel::TagPanel(ui::Form& form, ui::Menu& printMenu, const StockState& state)
    : mnuLumeva(printMenu, "mnuLumeva", "Ценники"),
      panSpisok(form, "panSpisok"),
      Label6(panSpisok, "Label6"),
      labKolZ(panSpisok, "labKolZ"),
      listTow(panSpisok, "listTow"),
      Frame4(panSpisok, "Frame4"),
      optPrint(Frame4, "optPrint", 2),
      cmdNastrZen(panSpisok, "cmdNastrZen"),
      cmdPrintZen(panSpisok, "cmdPrintZen"),
      cmdOtkazPrintZen(panSpisok, "cmdOtkazPrintZen"),
      s_(state) {
  panSpisok.move(6000, 0, 5000, 5400);
  panSpisok.setCaption("Выбор товаров для печати ценников");
  panSpisok.setVisible(false);
  Label6.move(120, 300, 4760, 900);
  Label6.setCaption(
      "Для внесения товаров в список делайте двойной щелчок в таблице. Для удаления из списка - двойной щелчок в "
      "списке или отметьте строки (удерживая Shift или Ctrl) и нажмите Delete.");
  labKolZ.move(2000, 1260, 1000, 285);
  labKolZ.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  labKolZ.setAlignment(ui::Align::Centre);
  labKolZ.setCaption("0");
  listTow.move(120, 1620, 4760, 2400);
  listTow.setMultiSelect(ui::ListBox::MultiSelect::Extended);
  Frame4.move(120, 4080, 2400, 600);
  optPrint[0].move(120, 240, 1000, 285);
  optPrint[0].setCaption("Принтер");
  optPrint[0].setValue(true);
  optPrint[1].move(1200, 240, 1000, 285);
  optPrint[1].setCaption("Word");
  optPrint[1].setEnabled(printing::companionAvailable("Lumeva"));
  cmdNastrZen.move(2640, 4140, 1100, 375);
  cmdNastrZen.setCaption("Настройка");
  cmdPrintZen.move(3780, 4140, 1100, 375);
  cmdPrintZen.setCaption("Печать");
  cmdOtkazPrintZen.move(2640, 4800, 2240, 375);
  cmdOtkazPrintZen.setCaption("Отказаться");
  cmdNastrZen.setEnabled(false);
  cmdPrintZen.setEnabled(false);

  mnuLumeva.Click = [this] { activate(); };
  listTow.DblClick = [this] { removeCurrent(); };
  listTow.KeyDown = [this](int& key, int) {
    if (key == ui::Key::Delete) removeSelected();
  };
  cmdNastrZen.Click = [this] { pricetags::showNastrZen(listTow.listIndex() + 1); };
  cmdPrintZen.Click = [this] {
    if (optPrint[0].value()) {
      if (pricetags::askPrinterReady()) pricetags::ZennikPrinter();
    } else {
      pricetags::ZennikWord();
    }
  };
  cmdOtkazPrintZen.Click = [this] { close(); };
}

void TagPanel::activate() {
  RegimZen = 1;
  labKolZ.setCaption("0");
  cmdNastrZen.setEnabled(false);
  cmdPrintZen.setEnabled(false);
  trySilently([&] {
    panSpisok.setVisible(true);
    panSpisok.zorder(0);
  });
}

bool TagPanel::refusesDamaged(std::int32_t row) const {
  // Indexes without a check: callers test the range first, and their || stops before this call
  // when the test fails.
  const rec::Partija& p = s_.MasPart[static_cast<std::size_t>(row)];
  const std::optional<core::Damage> d = core::damageOf(p);
  if (!d) return false;
  ui::app().beep();
  core::show(core::Notice{core::damagedText(s_.PathSklad, core::batchName(p.Kod), "Ценник для нее не выписан.", *d),
                          ui::Icon::Warning, "Внимание!"});
  return true;
}

void TagPanel::addBatch(std::int32_t tekPart) {
  if (tekPart < 1 || tekPart > s_.KolPart || refusesDamaged(tekPart)) return;
  core::ZennikDan z = stockTag(s_, tekPart, false);
  const std::string line = z.Kat + " " + z.Naz;
  Tags.push_back(std::move(z));
  listTow.addItem(line);
  listTow.setItemData(listTow.newIndex(), tekPart);
  ZagrSpisZen();
}

void TagPanel::ZagrSpisZen() {
  auto& list = core::g().SpisZen;
  list.assign(1, core::ZennikDan{});
  for (std::size_t i = 0; i < Tags.size(); ++i) {
    list.push_back(Tags[i]);
    // Three tags give a list of four elements with Nom 1, 2 and 3; after a removal the numbers
    // close up again.
    list.back().Nom = static_cast<std::int16_t>(i + 1);
  }
  const int n = static_cast<int>(Tags.size());
  labKolZ.setCaption(std::to_string(n));
  cmdNastrZen.setEnabled(n > 0);
  cmdPrintZen.setEnabled(n > 0);
  if (n > 0) {
    trySilently([&] { listTow.setListIndex(n - 1); });
    core::forms::tryFocus(listTow);
  }
}

void TagPanel::removeCurrent() {
  const int i = listTow.listIndex();
  if (i >= 0 && static_cast<std::size_t>(i) < Tags.size()) {
    Tags.erase(Tags.begin() + i);
    listTow.removeItem(i);
  }
  ZagrSpisZen();
}

void TagPanel::removeSelected() {
  for (int i = listTow.listCount() - 1; i >= 0; --i)
    if (listTow.selected(i) && static_cast<std::size_t>(i) < Tags.size()) {
      Tags.erase(Tags.begin() + i);
      listTow.removeItem(i);
    }
  ZagrSpisZen();
}

void TagPanel::close() {
  RegimZen = 0;
  listTow.clear();
  Tags.clear();
  core::g().SpisZen.assign(1, core::ZennikDan{});
  trySilently([&] {
    panSpisok.zorder(1);
    panSpisok.setVisible(false);
  });
}

void TagPanel::printNest(std::int32_t tekPart) {
  if (tekPart < 1 || tekPart > s_.KolPart || refusesDamaged(tekPart)) return;
  auto& list = core::g().SpisZen;
  // Cuts or extends the list to the placeholder and one slot, whatever the panel had collected;
  // showZen2 is then given entry 1.
  list.resize(2);
  list[1] = stockTag(s_, tekPart, true);
  list[1].Nom = static_cast<std::int16_t>(tekPart);
  pricetags::showZen2(1);
  // The panel's list is the program's list again, so its "Печать" prints every entry.
  if (RegimZen == 1 || !Tags.empty()) {
    ZagrSpisZen();
  } else {
    list.assign(1, core::ZennikDan{});
  }
}

}  // namespace stock

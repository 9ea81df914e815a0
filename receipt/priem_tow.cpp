/*
 * Runs the goods receipt window: it loads the catalogue, the countries and the stock, fills the
 * note Nakl and lets the user search and mend the catalogue while receiving. start has to finish
 * before the window is shown, and its order matters: the catalogue copy Sp comes first, because
 * the stored receipt, the supplier order and the stock are all matched against it. The group,
 * category, goods and country lists carry record codes as item data, and the handlers turn the
 * chosen row into TekGrup, TekKat or TekTow. Group, category and country edits go through helpers
 * that answer with an outcome, and the window's copy follows only when that outcome is Done.
 */
#include "receipt/priem_tow.h"
#include "receipt/stran.h"
#include "receipt/zakaz.h"
#include "receipt/priem_tow_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/mem.h"
#include "core/records/hub05.h"
#include "core/stat.h"
#include "goods/grkat.h"
#include "goods/findpost.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"
#include "receipt/numbering.h"
#include "receipt/wrem.h"

namespace receipt {

using namespace priem;
using core::forms::trySilently;
using core::forms::tryOrBeep;

// ---------------------------------------------------------------------------
// Opening

void PriemTow::start(core::ParamOper& par, std::int32_t rowData) {
  core::Globals& g = core::g();
  par_ = &par;
  // From here tell() queues notices instead of showing them. The two refusal paths below flush the
  // queue before their own message, so the user reads them in the order they arose.
  opening_ = true;
  openingNotices_.clear();
  // 1.
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  Nakl = PriemNakl{};
  Nakl.RedStr = 0;
  // 2.
  Nakl.BezNacen = par.linePereoc;
  // Goods taken without a markup leave nothing to calculate, so the markup and tax boxes are
  // switched off before any line can be entered.
  if (Nakl.BezNacen) {
    chkRasc.setEnabled(false);
    chkNDS.setEnabled(false);
  }
  // 3.
  tryOrBeep([&] {
    // The firm's data is used from element 1, so at least two elements are needed; with fewer, the
    // percentage box keeps what it held.
    if (g.FirmRekw.size() > 1) txtProcRasc.setText(std::to_string(g.FirmRekw[1].ProcNacen));
  });
  // 4. A date outside the working month becomes the working date.
  Nakl.DataDok = g.WorkDate;
  // Month and year are both compared: with a working date in April, a day in March is dropped, and
  // so is a day in April of another year. A text that does not parse also leaves the working date.
  if (const std::optional<double> d = base::parseDate(par.frmDatDok))
    if (base::month(*d) == base::month(g.WorkDate) && base::year(*d) == base::year(g.WorkDate)) Nakl.DataDok = *d;
  // 5., 6.
  const std::int16_t kli = par.takeTransit();
  // The client's code doubles as the transit switch: 0 means an ordinary receipt into the
  // warehouse, any other value a transit to that client.
  Nakl.Tranzit = kli != 0 ? 1 : 0;
  Nakl.Kli = kli;
  const std::int16_t zak = par.takeZakPost();
  if (zak > 0) {
    // An order wins over a transit. Only the flag is cleared; Kli keeps its code, so code that
    // must know whether this is a transit has to test Tranzit.
    Nakl.Tranzit = 0;
    Nakl.Zakaz = zak;
  }
  // 7.
  Nakl.Skl = par.lineNSkl < 1 ? std::int16_t{1} : par.lineNSkl;
  // 8.
  ZagrSprav();
  // 9., 10.
  Nakl.clear();
  // For an unfinished receipt rowData is its number, which selects the stored files to load.
  // ZagrPriemWrem matches the stored lines against Sp, so the catalogue must be loaded by now.
  if (g.TekOper == rec::KodOper::PriemOtlozh) {
    wremNom_ = static_cast<std::int16_t>(rowData);
    std::optional<core::Notice> refused;
    tryOrBeep([&] {
      const WremLoad w = ZagrPriemWrem(Nakl, wremNom_, Sp);
      if (w.refused) {
        // The refusal is carried out of the lambda because a return in here leaves only the
        // lambda; the window itself is given up further down.
        refused = w.refused;
        return;
      }
      chkNeprow.setChecked(w.chkNeprow);
      std::vector<ui::ListLike::Line> rows;
      // Item data is the line's number in the note counted from 1, the same numbering Nakl.line()
      // uses: the first stored row gets 1, not 0.
      for (std::size_t i = 0; i < w.ListPrin.size(); ++i) rows.push_back({w.ListPrin[i], static_cast<std::int32_t>(i + 1)});
      ListPrin.clear();
      ListPrin.addItems(std::move(rows));
      labSumPrix_.setCaption(w.labSumPrix_);
      labSumProd_.setCaption(w.labSumProd_);
      cmdEndPriem.setEnabled(Nakl.KolStr() > 0);
      if (ListPrin.listCount() > 0) ListPrin.setListIndex(ListPrin.listCount() - 1);
    });
    // A stored receipt whose lines cannot be reckoned is named and stays as it is, and one
    // gone meanwhile is told: the window does not open (the hub lists its receipts again).
    if (refused) {
      // The hourglass is taken down before any message box appears, since the early return skips
      // the reset at the end of start.
      ui::app().setMousePointer(ui::Pointer::Default);
      tellOpeningNotices();
      core::show(*refused);
      Nakl = PriemNakl{};
      // Unloading is how the refusal reaches runPriemTow: it finds the form no longer loaded and
      // does not show it.
      unload();
      return;
    }
    // A continued receipt takes its supplier from the stored header; TekPost, the hub's current
    // choice, is used only for a new one.
    Nakl.Post = Nakl.Sha.Kontr;
  } else {
    Nakl.Post = g.TekPost;
    if ((g.TekOper == rec::KodOper::PriemPost || g.TekOper == rec::KodOper::PriemZakaz) && Nakl.Zakaz > 0) {
      // An order whose lines cannot be reckoned is named and stays as it is: the window
      // does not open.
      if (const std::optional<core::Notice> refused = ZagrZakPost()) {
        ui::app().setMousePointer(ui::Pointer::Default);
        tellOpeningNotices();
        core::show(*refused);
        Nakl = PriemNakl{};
        unload();
        return;
      }
    }
  }
  // 11., 12.
  auto card = [](const std::string& file, std::int16_t kod, rec::Kontragent& out) {
    // The code is also the record number in the card file. A code of 0 or less stands for the
    // firm's own production and gets that name without a read.
    if (kod > 0) {
      tryOrBeep([&] {
        const fs::RecordFile<rec::Kontragent> f(file);
        // A code beyond the end of the file leaves the card blank instead of reading past the last
        // record.
        if (kod <= f.count()) out = f.read(kod);
      });
    } else {
      out.NazKr = "Производство";
      out.NazPoln = "Производство";
    }
  };
  card(g.PathPost, Nakl.Post, Nakl.PostRec);
  card(g.PathKli, Nakl.Kli, Nakl.KliRec);
  // 13.
  FiltrSkl = 0;
  // The stock comes after the catalogue and the note: it sizes its tables by Sp.TowMas and writes
  // missing prices into it. FiltrSkl is 0 here, so the first count covers every warehouse.
  ZagrOstatki();
  // 14.
  const std::string post = base::trim(Nakl.PostRec.NazKr);
  const std::string skl = " на " + std::to_string(Nakl.Skl) + "-й склад";
  // A transit never enters the warehouse, so its caption names the client and leaves out the
  // warehouse number.
  if (Nakl.Tranzit == 1)
    setCaption("ТРАНЗИТ КЛИЕНТУ " + base::trim(Nakl.KliRec.NazKr) + " от поставщика " + post);
  else if (g.TekOper == rec::KodOper::PriemOtlozh)
    setCaption("Прием товаров по незакрытой накладной" + skl);
  else
    setCaption("Прием от поставщика " + post + skl +
               (Nakl.Zakaz > 0 ? " по заказу № " + std::to_string(Nakl.Zakaz) : std::string()));
  // 15.
  trySilently([&] { chkStr.setChecked(core::ReadMem(rec::NomMem::chkStr) != 0); });
  // 16.
  if (cboGrup.listCount() > 0) cboGrup.setListIndex(0);
  // 17.
  labSumPrix_.setVisible(true);
  labSumProd_.setVisible(true);
  lstTow.setHeight(5020);
  ListPrin.setHeight(7710);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// The lines of the supplier order being received, loaded into the empty note; none when
// one cannot be reckoned, which the warning returned names.
std::optional<core::Notice> PriemTow::ZagrZakPost() {
  std::optional<core::Notice> refused;
  tryOrBeep([&] {
    std::vector<rec::ZakSod> records;
    // Two forms of the same order are needed: the converted lines go into the note, the raw
    // records serve the damage check and the later comparison.
    const std::vector<PriemStr> lines = ZakazLines(Nakl.Zakaz, Sp, &records);
    refused = zakazUnreckoned(records, lines, Nakl.Zakaz);
    if (refused) return;
    // The order as loaded, for the posting that closes it.
    Nakl.ZakazRead.clear();
    // EndPriem compares this copy with the files under the posting lock and refuses the posting
    // when the order has changed, so it must hold the records as read, before anything is altered.
    core::keepOrderAsRead(Nakl.ZakazRead, core::OrderKind::Supplier, Nakl.Zakaz, std::nullopt, records);
    // A line's sale price and pack size are its goods card's: a card that cannot be
    // reckoned with gives none, so the order is not taken and the card is named.
    core::DamagedRecords damagedGoods;
    for (const PriemStr& s : lines)
      if (const std::optional<core::Damage> d = towDamaged(s.Tow))
        if (const rec::Towar* t = Sp.tow(s.Tow)) damagedGoods.note(goods::towarName(*t), *d);
    if (!damagedGoods.empty()) {
      const std::string effect =
          "Прием товаров по заказу № " + std::to_string(Nakl.Zakaz) + " не начат, заказ сохранен без изменений.";
      // The same sentence is passed for one damaged card and for several, because it speaks of the
      // order and not of the goods.
      refused = core::Notice{damagedGoods.text(goods::towarFile().path(), {effect, effect}), ui::Icon::Warning,
                             "Внимание!"};
      return;
    }
    // Lines are added only after both the order and its goods cards have passed, so a refused
    // order never leaves part of itself in the note.
    for (const PriemStr& s : lines) Nakl.addLine(s);
  });
  if (refused) return refused;
  rebuildListPrin(RowFormat::Added);
  if (ListPrin.listCount() > 0) ListPrin.setListIndex(ListPrin.listCount() - 1);
  showTotals(RowFormat::Added);
  // A note without lines cannot be finished, so the button follows the line count here as it does
  // for a continued receipt.
  cmdEndPriem.setEnabled(Nakl.KolStr() > 0);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Countries of origin

int PriemTow::stranRow(std::int16_t kod) const {
  // Rows are found by code and not by position, because renaming removes a row and adds it again,
  // which can move it. The answer is -1 when the code is not listed.
  for (int i = 0; i < cboStran.listCount(); ++i)
    if (cboStran.itemData(i) == kod) return i;
  return -1;
}

void PriemTow::cmdWybStran_Click() {
  framStran.setVisible(true);
  framStran.zorder(0);
  // A zero in the tag of labStran means no country is chosen yet; then the first row whose text
  // contains the name below, in any letter case, is offered as a start.
  if (numCy(labStran.tag).ticks == 0) {
    for (int i = 0; i < cboStran.listCount(); ++i)
      if (base::lcase(cboStran.list(i)).find(base::lcase("Россия")) != std::string::npos) {
        cboStran.setListIndex(i);
        break;
      }
  }
  core::forms::tryFocus(cboStran);
  // The handler is called directly so that the offered country takes effect. Row 0, the empty
  // country, is left out, and an unattached handler is not called.
  if (cboStran.listIndex() > 0 && cboStran.Click) cboStran.Click();
}

// Jumps to the first country beginning with the typed letter. The search starts from the top each
// time, so pressing the same letter again stays on the same row.
void PriemTow::cboStran_KeyPress(int& k) {
  if (k <= 0) return;
  const std::u32string key(1, base::lower(static_cast<char32_t>(k)));
  for (int i = 0; i < cboStran.listCount(); ++i) {
    // The row is converted to UTF-32 first: a Cyrillic letter takes two bytes in UTF-8, so
    // comparing single bytes could not match it.
    const std::u32string row = base::toU32(cboStran.list(i));
    if (!row.empty() && base::lower(row[0]) == key[0]) {
      cboStran.setListIndex(i);
      break;
    }
  }
  if (cboStran.Click) cboStran.Click();
}

void PriemTow::cmdAddStr_Click() {
  const std::string reply =
      core::WwodText("Ввод новой страны", "Введите наименование новой страны-производителя:", "", 0, 30);
  const std::string naz = base::trim(reply);
  // An empty answer and \"..\" both count as giving up, and neither reaches the country file.
  if (naz.empty() || naz == "..") return;
  // The same name (letter case counts) is refused and its row selected.
  for (int i = 1; i < cboStran.listCount(); ++i)
    if (base::trim(cboStran.list(i)) == naz) {
      ui::msgBox("Такая страна уже введена!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      cboStran.setListIndex(i);
      return;
    }
  const StranOtvet o = addStran(naz);
  if (o.itog != StranItog::Done) {
    tellStran(o);
    return;
  }
  // StranMas is indexed by country code, so it grows to reach the new one. With 10 elements and a
  // new code 12 it becomes 13 long, and 10 and 11 stay blank until the next full load.
  if (StranMas.size() <= static_cast<std::size_t>(o.Kod)) StranMas.resize(static_cast<std::size_t>(o.Kod) + 1);
  StranMas[static_cast<std::size_t>(o.Kod)] = o.stored;
  cboStran.addItem(base::trim(base::left(naz, 30)));
  cboStran.setItemData(cboStran.newIndex(), o.Kod);
  cboStran.setListIndex(stranRow(o.Kod));
}

void PriemTow::cmdEditStr_Click() {
  const int sel = cboStran.listIndex();
  // The empty row names no country: nothing to rename.
  if (sel < 1) return;
  const std::string reply = core::WwodText("Редактирование", "Введите наименование страны-производителя:",
                                                  base::trim(cboStran.list(sel)), 0, 30);
  const std::string naz = base::trim(reply);
  if (naz.empty() || naz == "..") return;
  const auto kod = static_cast<std::int16_t>(cboStran.itemData(sel));
  for (int i = 0; i < cboStran.listCount(); ++i)
    if (base::trim(cboStran.list(i)) == naz) {
      ui::msgBox("Такая страна уже введена!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      cboStran.setListIndex(i);
      return;
    }
  // The code indexes StranMas below, so one outside the copy ends the edit before anything is
  // written.
  if (kod < 1 || static_cast<std::size_t>(kod) >= StranMas.size()) return;
  // The record as this window knows it goes along with the new name, which lets the helper notice
  // that another workstation has changed it and answer Changed.
  const StranOtvet o = renameStran(kod, StranMas[static_cast<std::size_t>(kod)], reply);
  if (o.itog != StranItog::Done) {
    tellStran(o);
    // Changed meanwhile: the row shows the country as it is now, to be renamed anew.
    if (o.itog == StranItog::Changed)
      trySilently([&] {
        const fs::RecordFile<rec::SprNaz> f(core::stranFile());
        // If the file has become shorter than this code there is no record to show, and the row
        // stays as it is.
        if (kod > f.count()) return;
        StranMas[static_cast<std::size_t>(kod)] = f.read(kod);
        cboStran.removeItem(sel);
        cboStran.addItem(base::trim(StranMas[static_cast<std::size_t>(kod)].Naz));
        cboStran.setItemData(cboStran.newIndex(), kod);
        cboStran.setListIndex(stranRow(kod));
      });
    return;
  }
  const std::string stored = base::left(reply, 30);
  // The copy takes the record as stored, so the next rename of this country in this window is
  // compared with the current state and not with the old name.
  StranMas[static_cast<std::size_t>(kod)] = o.stored;
  cboStran.removeItem(sel);
  cboStran.addItem(base::trim(stored));
  cboStran.setItemData(cboStran.newIndex(), kod);
  cboStran.setListIndex(stranRow(kod));
}

// ---------------------------------------------------------------------------
// Reference data

namespace {

// The groups and categories; a file that is there and cannot be read is noted in
// gk.unreadable.
void loadGrKat(goods::GrKat& gk) {
  trySilently([&] { gk.load(); });
}

}  // namespace

// The single way out for notices of the loading code: queued while start is running, shown at once
// afterwards. Loaders shared with later button clicks therefore need not know which case they are
// in.
void PriemTow::tell(core::Notice n) {
  if (opening_)
    openingNotices_.push_back(std::move(n));
  else
    core::show(n);
}

void PriemTow::tellUnreadable(const std::string& message) { tell(core::Notice{message, ui::Icon::Warning, "Внимание!"}); }

void PriemTow::tellOpeningNotices() {
  // The flag is cleared and the queue swapped out before the first message is shown. A notice
  // raised meanwhile is then shown directly and cannot change the vector being walked.
  opening_ = false;
  std::vector<core::Notice> held;
  held.swap(openingNotices_);
  for (const core::Notice& n : held) core::show(n);
}

// Loads the units of measure. The message is collected inside the silent block and told after it,
// so that an unreadable file is still reported; readTowar calls this again when a card uses an
// unknown unit.
void PriemTow::ZagrEdIzm() {
  std::string unreadable;
  trySilently([&] {
    EdIzmMas = goods::loadEdIzm(&unreadable);
  });
  if (!unreadable.empty()) tellUnreadable(unreadable);
}

void PriemTow::ZagrTowMas() {
  Sp.TowMas.clear();
  std::string unreadable;
  trySilently([&] {
    std::vector<rec::Towar> all = goods::loadTowar(&unreadable);
    // The loaded list starts with an element that is no goods item. Dropping it puts goods code 1
    // at TowMas[0], and in general code n at n - 1.
    if (!all.empty()) all.erase(all.begin());
    Sp.TowMas = std::move(all);
  });
  if (!unreadable.empty()) tellUnreadable(unreadable);
  // OstTow and TowDamaged are indexed by the code itself, hence one element more than the
  // catalogue: for code 5 the card is TowMas[4] and the stock OstTow[5]. The stock stays zero
  // until ZagrOstatki fills it.
  OstTow.assign(Sp.TowMas.size() + 1, Cy{});
  OstTowBeyond.clear();
  TowDamaged.assign(Sp.TowMas.size() + 1, std::nullopt);
  checkGoods(1, KolTow());
}

// What the window says of the damaged goods items it lists.
constexpr core::DamagedRecords::Effect kGoodsListedWithoutPrice{"Она показана в списке без цены.",
                                                                "Они показаны в списке без цен."};

// Checks the cards with codes from..to, both included and clamped to the catalogue, so a range
// reaching outside it is harmless. It must run after every load or reload of cards, because the
// other methods rely on TowDamaged.
void PriemTow::checkGoods(std::int32_t from, std::int32_t to) {
  TowDamaged.resize(Sp.TowMas.size() + 1);
  DamagedGoods.clear();
  for (std::int32_t kod = std::max(from, 1); kod <= std::min(to, KolTow()); ++kod) {
    rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(kod) - 1];
    const std::optional<core::Damage> d = core::damageOf(t);
    // The mark is written for sound cards too, so a card mended and read again loses its old one.
    TowDamaged[static_cast<std::size_t>(kod)] = d;
    if (!d) continue;
    DamagedGoods.note(goods::towarName(t), *d);
    // The figures are zeroed only in the window's copy. A zero price would normally be filled from
    // a batch, which is why ZagrOstatki and lstTow_Click ask for the damage mark first.
    t.ZenPrix = Cy{};
    t.ZenOtp = Cy{};
    t.KolUpak = Cy{};
  }
  if (const std::optional<core::Notice> n =
          DamagedGoods.news(goods::towarFile().path(), kGoodsListedWithoutPrice, "Внимание!"))
    tell(*n);
}

// Loads everything the lists need: units, groups, categories, goods, countries. The goods come
// before the group list is filled, because their number decides whether the row for all groups is
// offered.
void PriemTow::ZagrSprav() {
  ZagrEdIzm();
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  GrupMas = gk.SpisGrup;
  cboGrup.clear();
  std::vector<ui::ListLike::Line> rows;
  for (std::size_t i = 1; i < GrupMas.size(); ++i) rows.push_back({base::padRight(GrupMas[i].Naz, goods::kGrupNazLen), GrupMas[i].Kod});
  // Element 0 of SpisKat is a placeholder and is dropped. The expression needs that element to be
  // present even when no category could be loaded.
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  ZagrTowMas();
  // Item data 0 means no group filter. The row is offered for up to 29999 goods; from 30000 on,
  // the goods can be listed only group by group.
  if (KolTow() < 30000) rows.push_back({kVseGrup, 0});
  cboGrup.addItems(std::move(rows));
  // Countries.
  StranMas.assign(1, rec::SprNaz{});
  cboStran.clear();
  std::vector<ui::ListLike::Line> stran{{"", 0}};
  // The list is read whole before the loop adds anything, so an unreadable file leaves just the
  // empty row. StranMas is later indexed by code, which relies on each country standing in the
  // file at its own code.
  try {
    for (const rec::SprNaz& r : fs::readList<rec::SprNaz>(core::stranFile())) {
      StranMas.push_back(r);
      stran.push_back({base::trim(r.Naz), r.Kod});
    }
  } catch (const fs::Unreadable& e) {
    tellUnreadable(e.message());
  }
  cboStran.addItems(std::move(stran));
  StranMas[0].Naz.clear();
  if (cboStran.listCount() > 0) cboStran.setListIndex(0);
}

void PriemTow::ZagrSpisKat() {
  cboKat.clear();
  lstTow.clear();
  // Categories another workstation added since the load.
  trySilently([&] {
    goods::GrKat gk;
    gk.loadKat();
    // One is taken off for the placeholder element: 41 loaded elements are 40 categories. The copy
    // is replaced only when the file holds more, so a rename made elsewhere does not show up here.
    if (gk.SpisKat.size() - 1 > Sp.KatMas.size()) Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  });
  std::vector<ui::ListLike::Line> rows;
  for (const rec::TowKat& k : Sp.KatMas) {
    if (TekGrup != 0 && k.Grup != TekGrup) continue;
    // A name starting with an asterisk marks a deleted category, listed only while chkShowDel is
    // ticked.
    if (startsWithStar(k.Naz) && !chkShowDel.checked()) continue;
    rows.push_back({base::padRight(k.Naz, goods::kKatNazLen), k.Kod});
  }
  rows.push_back({kVseKat, 0});
  cboKat.addItems(std::move(rows));
  cboKat.setListIndex(0);
  setEnabledTo(cmdWwodTow, TekKat > 0);
  cmdRedKat.setEnabled(TekKat > 0);
}

// Choosing a group refills the category list. The row for all groups gives TekGrup 0, which
// switches off adding and editing, as these need one definite group.
void PriemTow::cboGrup_Click() {
  if (cboGrup.listIndex() < 0) return;
  TekGrup = static_cast<std::int16_t>(cboGrup.itemData(cboGrup.listIndex()));
  cmdWwodKat.setEnabled(TekGrup > 0);
  cmdRedKat.setEnabled(TekGrup > 0);
  cmdRedGru.setEnabled(TekGrup > 0);
  ZagrSpisKat();
}

void PriemTow::cboKat_Click() {
  if (cboKat.listIndex() < 0) return;
  TekKat = static_cast<std::int16_t>(cboKat.itemData(cboKat.listIndex()));
  cmdRedKat.setEnabled(TekKat > 0);
  setEnabledTo(cmdWwodTow, TekKat > 0);
  cmdDelKat.setVisible(false);
  // A deleted category can still be looked at, but no new goods may be entered into it.
  if (const rec::TowKat* k = Sp.kat(TekKat); k && startsWithStar(k->Naz)) setEnabledTo(cmdWwodTow, false);
  PokazTow();
  // A category that lists no goods may be deleted.
  const bool empty = TekKat > 0 && lstTow.listCount() == 0;
  cmdDelKat.setVisible(empty);
  cmdDelKat.setEnabled(empty);
}

// ---------------------------------------------------------------------------
// Groups and categories

void PriemTow::cmdNewGru_Click() {
  // The groups are read afresh for each edit, so the question is asked against the file as it is
  // now and not as it was when the window opened.
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  const goods::Otvet o = goods::askNewGrup(gk, goods::Okno::Wybor);
  if (o.itog != goods::Itog::Done) return;
  GrupMas = gk.SpisGrup;
  cboGrup.addItem(base::padRight(o.Naz, goods::kGrupNazLen));
  cboGrup.setItemData(cboGrup.newIndex(), o.Kod);
  cboGrup.setListIndex(cboGrup.newIndex());
}

void PriemTow::cmdRedGru_Click() {
  if (TekGrup < 1) return;
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  const goods::Otvet o = goods::askRenameGrup(gk, goods::Okno::Wybor, TekGrup);
  if (o.itog != goods::Itog::Done) return;
  // The code is put aside before the lists are rebuilt, so the renamed group can be found again by
  // item data whatever the reload does to TekGrup.
  const std::int16_t grup = TekGrup;
  ZagrSprav();
  for (int i = 0; i < cboGrup.listCount(); ++i)
    if (cboGrup.itemData(i) == grup) {
      cboGrup.setListIndex(i);
      break;
    }
}

void PriemTow::cmdWwodKat_Click() {
  if (TekGrup < 1) return;
  // GrupMas is indexed by group code and its element 0 is not a group, so codes below 1 or past
  // the end give an empty name.
  const auto grupNaz = [&](std::int32_t kod) {
    return kod >= 1 && static_cast<std::size_t>(kod) < GrupMas.size()
               ? base::trim(GrupMas[static_cast<std::size_t>(kod)].Naz)
               : std::string();
  };
  const std::string reply = core::WwodText(
      "Товарная группа: " + grupNaz(TekGrup),
      "В товарных документах наименования всех товаров формируются из названия категории (Шампанское) и "
      "собственно названия товара (Советское)\rВведите наименование новой категории:",
      "", 0, 22);
  if (goods::cancelReply(reply)) return;
  // The same name in any group, letter case and the blanks around ignored (a deleted
  // category keeps its "*" and so matches none).
  const std::string key = base::ucase(base::trim(reply));
  for (const rec::TowKat& k : Sp.KatMas)
    if (base::ucase(base::trim(k.Naz)) == key) {
      ui::msgBox("Наименование такой категории уже есть в товарной группе " + grupNaz(k.Grup), ui::Buttons::Ok,
                 ui::Icon::Error, "Внимание!");
      return;
    }
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  // The name was compared above with the window's own copy; the helper gets a freshly loaded
  // catalogue. Its outcome is told to the user, and only Done changes the lists.
  const goods::Otvet o = goods::addKat(gk, TekGrup, reply);
  goods::tellItog(o);
  if (o.itog != goods::Itog::Done) return;
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  cboKat.addItem(reply);
  cboKat.setItemData(cboKat.newIndex(), o.Kod);
  cboKat.setListIndex(cboKat.newIndex());
}

void PriemTow::cmdDelKat_Click() {
  if (TekKat < 1) return;
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  const goods::Otvet o = goods::askDeleteKat(gk, TekKat);
  if (o.itog != goods::Itog::Done) return;
  // The copy is replaced before the row goes, so the goods rows built afterwards already see the
  // category as deleted.
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  if (cboKat.listIndex() >= 0) cboKat.removeItem(cboKat.listIndex());
  cmdDelKat.setVisible(false);
}

// The category panel: the category's group may change and its name be mended. The
// record is read afresh under the lock by saveKat, so only the group and name change.
void PriemTow::cmdRedKat_Click() {
  if (TekKat < 1) return;
  const rec::TowKat* k = Sp.kat(TekKat);
  if (!k) return;
  // The category being edited is remembered apart from TekKat, and ZapRedKat saves by this code.
  // It is 0 while the panel is closed.
  redKat_ = TekKat;
  cboKatRedGrup.clear();
  std::vector<ui::ListLike::Line> grups;
  for (std::size_t i = 1; i < GrupMas.size(); ++i)
    grups.push_back({base::padRight(GrupMas[i].Naz, goods::kGrupNazLen), static_cast<std::int32_t>(i)});
  cboKatRedGrup.addItems(std::move(grups));
  txtRedKat.setText(base::trim(k->Naz));
  // Preselects the category's present group, so saving without touching the list keeps the
  // category where it is.
  for (int i = 0; i < cboKatRedGrup.listCount(); ++i)
    if (cboKatRedGrup.itemData(i) == k->Grup) {
      cboKatRedGrup.setListIndex(i);
      break;
    }
  panRedKat.zorder(0);
  // The panel is brought to the front and the rest of the window blocked, so the choice in the
  // lists cannot change under an open edit; closeRedKat undoes both.
  panelGrid.setEnabled(false);
}

void PriemTow::txtRedKat_GotFocus() {
  // The warning is given the first time the box gets the focus; the flag then keeps it from
  // returning on later visits.
  if (redKatWarned_) return;
  redKatWarned_ = true;
  ui::msgBox("Внимание! Используйте редактирование только для исправления ошибок в наименовании категорий!",
             ui::Buttons::Ok, ui::Icon::Warning, "Предупреждение");
}

void PriemTow::txtRedKat_LostFocus() {
  const std::string& t = txtRedKat.text();
  // Quotes must come in pairs: a name with one quote mark is sent back for correction, names with
  // none or two pass. Only the count is looked at, not the order or position.
  if (std::count(t.begin(), t.end(), '"') % 2 == 0) return;
  ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
             "Внимание!");
  core::forms::tryFocus(txtRedKat);
}

void PriemTow::ZapRedKat() {
  if (redKat_ < 1) return;
  // With no group selected the value stays empty and is handed to saveKat that way, which keeps it
  // distinct from a group code.
  std::optional<std::int16_t> grup;
  if (cboKatRedGrup.listIndex() >= 0)
    grup = static_cast<std::int16_t>(cboKatRedGrup.itemData(cboKatRedGrup.listIndex()));
  goods::GrKat gk;
  loadGrKat(gk);
  if (!gk.unreadable.empty()) tellUnreadable(gk.unreadable);
  const goods::Otvet o = goods::saveKat(gk, redKat_, grup, txtRedKat.text());
  goods::tellItog(o);
  // A refused lock or a failed write leaves the panel open with what was typed.
  if (o.itog != goods::Itog::Done) return;
  // The copy must be renewed before ZagrSpisKat builds the rows from it, otherwise the list would
  // still show the old name or group.
  Sp.KatMas.assign(gk.SpisKat.begin() + 1, gk.SpisKat.end());
  closeRedKat();
  ZagrSpisKat();
}

void PriemTow::closeRedKat() {
  redKat_ = 0;
  panRedKat.zorder(1);
  panelGrid.setEnabled(true);
}

// ---------------------------------------------------------------------------
// Goods through the goods card

// After the card saved goods `kod`: goods added to the file since the load (the new
// one and those of other workstations) join the copy with no stock, else the record
// is read again.
void PriemTow::readTowar(std::int32_t kod) {
  trySilently([&] {
    const auto f = goods::towarFile();
    const std::int64_t n = f.count();
    if (n > KolTow()) {
      // With 120 goods held and 122 in the file, records 121 and 122 are read and only those two
      // are checked.
      const std::int32_t first = KolTow() + 1;
      for (std::int64_t k = first; k <= n; ++k) Sp.TowMas.push_back(f.read(k));
      // Resizing keeps the stock already counted and gives the added goods zero; OstTow must stay
      // one longer than TowMas.
      OstTow.resize(Sp.TowMas.size() + 1, Cy{});
      checkGoods(first, KolTow());
    } else if (kod >= 1 && kod <= KolTow()) {
      Sp.TowMas[static_cast<std::size_t>(kod) - 1] = f.read(kod);
      checkGoods(kod, kod);
    }
  });
  // A unit code outside the loaded list can belong to a unit added while the card was open, so the
  // units are read again.
  if (const rec::Towar* t = Sp.tow(kod); t && (t->EdIzm < 0 || static_cast<std::size_t>(t->EdIzm) >= EdIzmMas.size()))
    ZagrEdIzm();
}

void PriemTow::cmdWwodTow_Click() {
  if (TekKat < 1) return;
  // The button's state is not relied on: a category that is unknown or marked as deleted is turned
  // away here too.
  if (const rec::TowKat* k = Sp.kat(TekKat); !k || startsWithStar(k->Naz)) return;
  const goods::KartTowResult r = goods::ParamKartTowNew(TekKat);
  if (r.otvet == goods::KartOtvet::Saved && r.kod > 0) {
    TekTow = r.kod;
    readTowar(TekTow);
    // Added whatever category the card gave it.
    const std::string row = towRow(TekTow, chkTowPost.checked());
    // towRow answers an empty text for a code the copy does not hold, for instance when the reload
    // failed; such goods get no row.
    if (!row.empty()) {
      lstTow.addItem(row);
      lstTow.setItemData(lstTow.newIndex(), TekTow);
      lstTow.setListIndex(lstTow.newIndex());
    }
    labListCount.setCaption(std::to_string(lstTow.listCount()));
  }
  core::forms::tryFocus(lstTow);
}

void PriemTow::cmdRedTow_Click() {
  if (TekTow < 1) return;
  // The position is taken before the card opens, as it is the row to be replaced or removed
  // afterwards.
  const int at = lstTow.listIndex();
  // The second argument passes on what lstTow_Click found out about the chosen goods and left in
  // labTowTag as \"-1\" or \"0\".
  const goods::KartTowResult r =
      goods::ParamKartTowEdit(TekTow, goods::kartTowSlots().labTowTag == "-1");
  if (r.otvet != goods::KartOtvet::Cancelled && r.kod > 0) {
    TekTow = r.kod;
    readTowar(TekTow);
    // The row is touched only if it still belongs to the goods the card answered with; otherwise
    // another item's row would be overwritten or removed.
    const bool chosen = at >= 0 && at < lstTow.listCount() && lstTow.itemData(at) == TekTow;
    if (r.otvet == goods::KartOtvet::Deleted) {
      if (chosen) lstTow.removeItem(at);
    } else if (chkTowPost.checked()) {
      if (chosen) lstTow.setList(at, towRow(TekTow, true));
    } else if (r.kat == TekKat || TekKat < 1) {
      if (chosen) lstTow.setList(at, towRow(TekTow, false));
    } else {
      // Moved to another category: back to all categories of the group.
      ZagrSpisKat();
    }
  }
  labListCount.setCaption(std::to_string(lstTow.listCount()));
  if (lstTow.listCount() > 0) core::forms::tryFocus(lstTow);
}

// The suppliers of the chosen goods, from their statistics.
void PriemTow::cmdFindPost_Click() {
  const rec::Towar* t = TekTow > 0 ? Sp.tow(TekTow) : nullptr;
  if (!t) return;
  const rec::TowKat* k = Sp.kat(t->Kat);
  goods::ParamPostTow(TekTow, base::trim(k ? k->Naz : std::string()) + " " + base::trim(t->Naz));
}

// Rebuilds the stock of each goods item from the batch file, under the warehouse filter. It runs
// at opening and at each change of the filter, and starts from zeroed totals so nothing is counted
// twice.
void PriemTow::ZagrOstatki() {
  OstTow.assign(Sp.TowMas.size() + 1, Cy{});
  PartMas.clear();
  DamagedBatches.clear();
  // A stock file that cannot be read is told: the remainders are then not shown. A
  // batch whose figures cannot be reckoned with is kept in its place as no goods' batch:
  // it gives no stock and no price, and is named. Each batch is decoded for its figures
  // only, as it is read; a name is made only for a damaged one.
  try {
    std::int64_t b = 0;
    fs::eachListed(
        core::skladFile(), rec::Partija::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) {
            const rec::Partija p = rec::decodeFigures<rec::Partija>(records + j * rec::Partija::kSize);
            // The batch number is the record's position counted from 1. Damaged batches are
            // counted too, otherwise the names of those after them would be shifted.
            ++b;
            if (const std::optional<core::Damage> d = core::damageOf(p)) {
              DamagedBatches.note(core::batchName(b), *d);
              PartMas.push_back({});
            } else {
              PartMas.push_back({p.Tow, p.Skl, p.ZenPrix, p.ZenOtp, p.Ostatok});
            }
          }
        },
        [&](std::size_t count) { PartMas.reserve(count); });
  } catch (const fs::Unreadable& e) {
    // Batches read before the failure are thrown away, so a part of the file is never shown as the
    // whole stock; the sums below then come out as zero.
    PartMas.clear();
    DamagedBatches.clear();
    tellUnreadable(e.message());
  }
  // Each goods item's stock is the sum of its sound batches' remainders: a damaged batch
  // is a PartOst of no goods and adds nothing. A stock the sound batches would take out of
  // the money range names none of them: it is not shown (OstTowBeyond). The remainders
  // are laid out by goods in one table (each item's in batch order) and summed from it.
  std::vector<std::size_t> first(OstTow.size() + 1, 0);  // the item's first remainder
  std::vector<std::size_t> counted;                       // the batches counted, in order
  counted.reserve(PartMas.size());
  for (std::size_t i = 0; i < PartMas.size(); ++i) {
    const PartOst& p = PartMas[i];
    // A batch of a goods code the catalogue does not hold is passed over.
    if (p.Tow < 1 || static_cast<std::size_t>(p.Tow) > Sp.TowMas.size()) continue;
    rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(p.Tow) - 1];
    // A damaged item takes no price, not even a batch's: it is listed without one.
    const bool priced = !towDamaged(p.Tow).has_value();
    // The purchase price is taken before the warehouse filter, so a batch in any warehouse can
    // supply it. The first batch with a non-zero price in file order wins, as later ones no longer
    // find a zero.
    if (priced && t.ZenPrix == Cy{}) t.ZenPrix = round2(p.ZenPrix);
    // Batches of other warehouses stop here: they add no stock and give no sale price.
    if (FiltrSkl != 0 && p.Skl != FiltrSkl) continue;
    // The count is kept one place beyond the goods code, so that the running sum below turns
    // counts into starting positions.
    ++first[static_cast<std::size_t>(p.Tow) + 1];
    counted.push_back(i);
    if (priced && t.ZenOtp == Cy{}) t.ZenOtp = p.ZenOtp;
  }
  // Turns counts into starts. With two batches of goods 1, none of goods 2 and one of goods 3,
  // first[1..4] goes from 0, 2, 0, 1 to 0, 2, 2, 3: goods 1 owns places 0 and 1, goods 3 place 2.
  for (std::size_t tow = 1; tow < first.size(); ++tow) first[tow] += first[tow - 1];
  std::vector<Cy> byGoods(counted.size());
  {
    // A copy of the starts serves as write positions and moves on with each remainder, while first
    // keeps the bounds for the summing loop. Batches of goods 3, 1, 1 in that order land in places
    // 2, 0, 1.
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (const std::size_t i : counted) byGoods[next[static_cast<std::size_t>(PartMas[i].Tow)]++] = PartMas[i].Ostatok;
  }
  OstTowBeyond.clear();
  std::vector<std::optional<std::array<Cy, 1>>> remainders;
  for (std::size_t tow = 1; tow < OstTow.size(); ++tow) {
    // Equal bounds mean that no batch was counted for the item, and its stock stays zero.
    if (first[tow] == first[tow + 1]) continue;
    remainders.clear();
    for (std::size_t k = first[tow]; k < first[tow + 1]; ++k) remainders.push_back(std::array<Cy, 1>{byGoods[k]});
    const std::optional<Cy> stock = core::sumLeavingOut(remainders).total(0);
    // A missing total is stored as zero, so the code is also put into OstTowBeyond; without that
    // mark the list would show it as an item out of stock.
    OstTow[tow] = stock.value_or(Cy{});
    if (!stock) OstTowBeyond.insert(static_cast<std::int32_t>(tow));
  }
  if (const std::optional<core::Notice> n = DamagedBatches.news(core::skladFile(), core::kLeftOutOfStock, "Внимание!"))
    tell(*n);
}

// Builds a list row in one of two forms. Under a chosen category the category name is left out and
// the sale price shown; for all categories and for the supplier's goods the category leads the
// name and there is no price.
std::string PriemTow::towRow(std::int32_t kod, bool postLayout) const {
  const rec::Towar* t = Sp.tow(kod);
  if (!t) return {};
  const Cy ost = static_cast<std::size_t>(kod) < OstTow.size() ? OstTow[static_cast<std::size_t>(kod)] : Cy{};
  // A stock beyond the money range shows the total words in its column, cut and marked.
  const bool beyond = OstTowBeyond.contains(kod);
  const auto stock = [&](const char* pattern) {
    return beyond ? std::string(core::kTotalBeyondRange) : rec::amountInPattern(ost, pattern);
  };
  if (!postLayout && TekKat != 0) {
    std::string line = base::fitWidth(t->Naz, 40);
    // A damaged card gets an empty price column, since a 0 would read as a real price.
    base::appendFigure(line, towDamaged(kod) ? std::string() : rec::amountInPattern(t->ZenOtp, "0.##"), 6);
    line += ' ';
    base::appendFigure(line, stock("0"), 5);
    return line;
  }
  std::string katNaz;
  if (const rec::TowKat* k = Sp.kat(t->Kat)) katNaz = k->Naz;
  std::string line = base::fitWidth(base::trim(katNaz) + " " + base::trim(t->Naz), 46);
  // Only the supplier layout shows fractions, up to three places: a stock of 2.5 keeps its half
  // there, while the other rows use the whole-number pattern.
  if (postLayout)
    base::appendFigure(line, stock("0.###"), 6);
  else
    base::appendFigure(line, stock("0"), 5);
  return line;
}

void PriemTow::PokazTow() {
  lstTow.clear();
  cmdWyb.setVisible(false);
  // A refilled list has no goods chosen, so the mark left for the previous goods is reset;
  // cmdRedTow_Click would otherwise pass it on for the wrong item.
  goods::kartTowSlots().labTowTag = "0";
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  // The list is hidden while it is being filled, so it does not redraw on the way, and has to be
  // shown again below.
  lstTow.setVisible(false);
  std::vector<ui::ListLike::Line> rows;
  for (std::int32_t kod = 1; kod <= KolTow(); ++kod) {
    const rec::Towar& t = Sp.TowMas[static_cast<std::size_t>(kod) - 1];
    if (startsWithStar(t.Naz) && !chkShowDel.checked()) continue;
    if (TekGrup != 0) {
      const rec::TowKat* k = Sp.kat(t.Kat);
      // Goods whose category is not in the copy have no known group: they drop out under a chosen
      // group and appear only when all groups are shown.
      if (!k || k->Grup != TekGrup) continue;
    }
    if (TekKat != 0 && t.Kat != TekKat) continue;
    rows.push_back({towRow(kod, false), kod});
  }
  lstTow.addItems(std::move(rows));
  ui::app().setMousePointer(ui::Pointer::Default);
  lstTow.setVisible(true);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(lstTow.listCount()));
}

void PriemTow::PokazTowPost() {
  lstTow.clear();
  cmdWyb.setVisible(false);
  goods::kartTowSlots().labTowTag = "0";
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  std::vector<rec::StatTow> stat;
  // Reads the supplier's statistics through the card in Nakl.PostRec, which start must have
  // loaded. If nothing can be read, the list is simply empty.
  trySilently([&] { core::ZagrStat(Nakl.PostRec, 2, stat); });
  std::vector<ui::ListLike::Line> rows;
  for (const rec::StatTow& st : stat) {
    // The statistics may name goods the catalogue copy does not hold; they are passed over. Group
    // and category do not restrict this list.
    const rec::Towar* t = Sp.tow(st.Tow);
    if (!t || (startsWithStar(t->Naz) && !chkShowDel.checked())) continue;
    rows.push_back({towRow(st.Tow, true), st.Tow});
  }
  lstTow.addItems(std::move(rows));
  ui::app().setMousePointer(ui::Pointer::Default);
  cmdRedTow.setEnabled(false);
  labListCount.setCaption(std::to_string(lstTow.listCount()));
}

void PriemTow::refill() {
  if (chkTowPost.checked())
    PokazTowPost();
  else
    PokazTow();
}

// ---------------------------------------------------------------------------
// The goods list

void PriemTow::lstTow_Click() {
  const int i = lstTow.listIndex();
  if (i < 0) return;
  cmdWyb.setVisible(true);
  TekTow = lstTow.itemData(i);
  // A stock its column shows cut (the total words of a stock beyond the money range) is
  // read whole over the list while its goods are chosen.
  lstTow.setToolTipText(OstTowBeyond.contains(TekTow) ? std::string(core::kTotalBeyondRange) : std::string());
  setEnabledTo(cmdRedTow, true);
  std::string& tag = goods::kartTowSlots().labTowTag;
  // Goods already entered in the note always get \"0\": the unsaved line depends on their card
  // although no stock shows it yet.
  for (const PriemStr& s : Nakl.Str)
    if (s.Tow == TekTow) {
      tag = "0";
      return;
    }
  rec::Towar* t = TekTow >= 1 && static_cast<std::size_t>(TekTow) <= Sp.TowMas.size()
                      ? &Sp.TowMas[static_cast<std::size_t>(TekTow) - 1]
                      : nullptr;
  bool inStock = false;
  // All batches are looked at, not just those of the filtered warehouse, so a remainder anywhere
  // counts as stock. The search ends at the first positive remainder.
  for (const PartOst& p : PartMas) {
    if (p.Tow != TekTow) continue;
    if (t && !towDamaged(TekTow) && t->ZenPrix == Cy{}) t->ZenPrix = p.ZenPrix;
    if (p.Ostatok > Cy{}) {
      inStock = true;
      break;
    }
  }
  // \"-1\" needs all of these at once: no positive remainder, user class 1, a known card and a
  // name not marked as deleted. cmdRedTow_Click hands the answer to the goods card.
  tag = !inStock && core::g().UserKlass == 1 && t && !startsWithStar(t->Naz) ? "-1" : "0";
}

void PriemTow::lstTow_KeyPress(int& k) {
  if (k == ui::Key::Enter) {
    k = 0;
    if (lstTow.listIndex() >= 0) openNew();
    return;
  }
  // A digit starts a search: the focus moves to the search box, which begins with that digit. The
  // caret goes behind it, so typing 4 and then 2 gives 42. Zeroing k keeps the list from handling
  // the key as well.
  if (k >= '0' && k <= '9') {
    const char digit = static_cast<char>(k);
    k = 0;
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    txtFind.setSelStart(1);
    return;
  }
  // Control characters are left untouched for the list's own handling; from the blank upwards the
  // key is taken as a first letter.
  if (k < 32) return;
  const std::u32string typed(1, base::lower(static_cast<char32_t>(k)));
  k = 0;
  for (int i = 0; i < lstTow.listCount(); ++i) {
    const std::u32string row = base::toU32(lstTow.list(i));
    if (!row.empty() && base::lower(row[0]) == typed[0]) {
      lstTow.setListIndex(i);
      return;
    }
  }
}

// Switches between the stock of all warehouses and that of the receiving one.
void PriemTow::cmdSkl_Click() {
  if (FiltrSkl != 0) {
    FiltrSkl = 0;
    cmdSkl.setCaption("На всех складах");
  } else {
    FiltrSkl = Nakl.Skl;
    cmdSkl.setCaption("На складе №" + std::to_string(Nakl.Skl));
  }
  ui::app().doEvents();
  // The stock must be recounted before the rows are rebuilt, because their text is made from
  // OstTow.
  ZagrOstatki();
  refill();
}

void PriemTow::cmdFindTow_Click() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  if (optFindNaz.value())
    FindNazTow(lstTow.listIndex() + 1);
  else
    FindKodPriem();
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Looks for the typed text anywhere in a row, ignoring letter case, from start to the end and then
// from the top. With 10 rows and row 7 chosen it tries 8, 9, then 0 to 7, so repeated searches
// walk through all matches.
void PriemTow::FindNazTow(int start) {
  const int n = lstTow.listCount();
  // With the last row chosen, start lies past the end and becomes 0; an empty list passes both
  // loops and beeps.
  if (start > n - 1) start = 0;
  const std::string what = base::lcase(txtFind.text());
  auto match = [&](int i) { return base::lcase(lstTow.list(i)).find(what) != std::string::npos; };
  for (int i = start; i < n; ++i)
    if (match(i)) {
      lstTow.setListIndex(i);
      return;
    }
  for (int i = 0; i < start && i < n; ++i)
    if (match(i)) {
      lstTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

void PriemTow::FindKodPriem() {
  double v = 0;
  try {
    v = base::val(txtFind.text());
  } catch (const base::VbError&) {
  }
  // The fraction is cut off, so 12.7 looks for code 12. A text that cannot be read leaves 0, which
  // no goods row carries. Only listed goods can be found, under the current filters.
  const double kod = std::trunc(v);
  for (int i = 0; i < lstTow.listCount(); ++i)
    if (lstTow.itemData(i) == kod) {
      lstTow.setListIndex(i);
      return;
    }
  ui::app().beep();
}

void runPriemTow(core::ParamOper& par, std::int32_t rowData) {
  if (!par.receiptConfirmed()) return;
  // A form left from an earlier receipt is dropped first, so start works on fresh controls and
  // fields.
  ui::unload<PriemTow>();
  PriemTow& f = ui::form<PriemTow>();
  f.start(par, rowData);
  if (!f.isLoaded()) return;  // refused at its start
  f.showModal();
  // The window may have unloaded itself while it was shown, so the form is touched again only if
  // it is still loaded.
  if (f.isLoaded()) {
    f.Nakl.clear();
    ui::unload<PriemTow>();
  }
}

}  // namespace receipt

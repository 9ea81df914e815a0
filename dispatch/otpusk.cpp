/*
 * Loads the dispatch window and runs its list of batches: filtering, sorting, searching and
 * showing one batch's details. formLoad reads the tables, takes over a stored note if one is
 * named, settles client and discounts, then selects "all groups", which sets off the chain
 * cboGrup_Click, ZagrKat, cboKat_Click, Zagruz1 that fills the list. List rows carry batch codes,
 * and the tables MasPartij, MasTow and MasKat are looked up by code. TekPart is the batch in hand,
 * shared by the list, the waybill grid and the details panel, and must be set before showDetails.
 */
#include "dispatch/otpusk.h"
#include "dispatch/otpusk_util.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "core/connect.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/mem.h"
#include "core/records/hub05.h"
#include "goods/grkat.h"
#include "goods/stored_text.h"
#include "goods/towar.h"
#include "parties/kontr.h"
#include "parties/skidki.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/error.h"
#include "platform/ui/msgbox.h"
namespace dispatch {

using namespace otp;

// One process-wide set of opening parameters. The window copies it on loading, but the finishing
// of the dispatch reads lineDatRascKli from it again, so it must keep its values while the window
// is open.
OtpuskVhod& otpuskVhod() {
  static OtpuskVhod v;
  return v;
}

std::string frmOtpuskTow::nacenWarning() {
  return "На товары с торговой наценкой ниже " + std::to_string(procMin()) +
         "% (настройка - в справочнике скидок клиентам) скидок не будет!";
}

// ---------------------------------------------------------------------------
// Tables

const rec::Partija* frmOtpuskTow::part(std::int32_t kod) const { return MasPartij.get(kod); }
const rec::Towar* frmOtpuskTow::tow(std::int32_t kod) const { return MasTow.get(kod); }
// The code is the index, and element 0 is no category. A goods card with category 0 or one beyond
// the table gets null, which callers show as a blank name.
const rec::TowKat* frmOtpuskTow::kat(std::int32_t kod) const {
  if (kod < 1 || static_cast<std::size_t>(kod) >= MasKat.size()) return nullptr;
  return &MasKat[static_cast<std::size_t>(kod)];
}

// KolOtlog is indexed by batch code like MasPartij, so the two grow together. Call this before
// touching KolOtlog for a batch that may be newer than the loaded stock.
void frmOtpuskTow::ensureBatch(std::int32_t kod) {
  if (kod < 1) return;
  MasPartij.ensure(kod);
  if (KolOtlog.size() < MasPartij.size()) KolOtlog.resize(MasPartij.size());
}

// A batch whose free quantity cannot be reckoned counts as having none, so the list shows 0 for
// it.
Cy frmOtpuskTow::freeOf(const rec::Partija& p) const { return core::freeQuantity(p).value_or(Cy{}); }

double frmOtpuskTow::rate() const { return core::g().TekKurs.Kurs.toDouble(); }

bool frmOtpuskTow::reckons(const rec::Partija& p) const { return core::batchReckons(p, rate()); }

// The category comes first here whatever VidSort says: the sort order governs the list's lines,
// not this name.
std::string frmOtpuskTow::lineName(const rec::Partija& p) const {
  const rec::Towar* t = tow(p.Tow);
  const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
  return goods::printedName(k ? k->Naz : std::string(), t ? t->Naz : std::string());
}

// Builds a line in the 1251 code page, where one byte is one character, so names can be cut and
// padded by byte count. listRows makes its sort keys from these bytes and rowText shows them,
// which keeps the order in step with the text.
void frmOtpuskTow::lineBytesOf(std::int32_t towKod, Cy free, std::string& out) const {
  static constexpr auto kTowNaz = rec::fieldOf<rec::Towar>("Naz");
  static constexpr auto kTowKat = rec::fieldOf<rec::Towar>("Kat");
  static_assert(kTowKat.kind == "i16");
  static constexpr auto kKatNaz = rec::fieldOf<rec::TowKat>("Naz");
  out.clear();
  // The goods card's stored bytes: its name and category read where they are stored.
  const std::uint8_t* t = MasTow.bytes(towKod);
  const rec::TowKat* k = t ? kat(rec::getI16(t + kTowKat.offset)) : nullptr;
  // These views point into the tables' own buffers and copy nothing; they hold only while MasTow
  // and MasKat are left unchanged. A missing card or category gives an empty view.
  const std::string_view towNaz = t ? goods::trimmedField(t + kTowNaz.offset, kTowNaz.width) : std::string_view();
  const std::string_view katNaz = k ? goods::trimmedField(k->raw.data() + kKatNaz.offset, kKatNaz.width) : std::string_view();
  // The names cut or padded to their column: a stored byte is a character.
  out.append(VidSort == 1 ? towNaz : katNaz);
  out.push_back(' ');
  // The sort order is nothing but the order of the two names: goods "Чай" of category "Напитки"
  // reads "Чай Напитки" when VidSort is 1 and "Напитки Чай" otherwise.
  out.append(VidSort == 1 ? katNaz : towNaz);
  const auto nameWidth = static_cast<std::size_t>(kNameWidth), qtyWidth = static_cast<std::size_t>(kQtyWidth);
  if (out.size() <= nameWidth)
    out.append(nameWidth - out.size(), ' ');
  else
    out.resize(nameWidth);
  // The free quantity as "0.###" shows it, right-aligned in its own column.
  static const rec::MoneyFormat kQty("0.###");
  thread_local std::string qty;
  // The buffer lives on between calls to spare an allocation for each row, and append adds to it,
  // so the previous row's figure must go first.
  qty.clear();
  kQty.append(qty, free);
  if (qty.size() < qtyWidth) {
    out.append(qtyWidth - qty.size(), ' ');
    out.append(qty);
  } else {
    // A figure its column cannot hold is shown whole or cut with a mark, never cut bare.
    std::string line = base::cp1251ToUtf8(out);
    base::appendFigure(line, qty, qtyWidth);
    // Back to one byte per character; where bytesOf refuses the text, the lossy conversion
    // supplies a line, so the row is never lost.
    if (!goods::bytesOf(line, out)) out = base::utf8ToCp1251Lossy(line);
  }
  // A list keeps a line up to its first NUL character.
  if (const std::size_t nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
}

std::string frmOtpuskTow::rowText(std::int32_t kod) const {
  if (!MasPartij.holds(kod)) return {};
  // figures leaves the batch's texts undecoded, and the line needs just its goods code and free
  // quantity.
  const rec::Partija p = MasPartij.figures(kod);
  thread_local std::string bytes;
  lineBytesOf(p.Tow, freeOf(p), bytes);
  return base::cp1251ToUtf8(bytes);
}

// ---------------------------------------------------------------------------
// Start

void frmOtpuskTow::formLoad() {
  core::Globals& g = core::g();
  // A copy: what happens to the shared parameters during the load, for instance while a message is
  // open, does not change the decisions below.
  const OtpuskVhod in = otpuskVhod();
  // 1. Rights.
  PravoPereoc = pravoOper();
  if (!PravoPereoc) chkPoKursu.setEnabled(false);
  if (!pravoPrDoc()) cmdPanTow.setVisible(false);
  // 2. The warehouse.
  SklOtp = in.frmNSklOtp > 0 ? in.frmNSklOtp : 1;
  // 3. The typical waybills.
  loadTipowList();
  // 4. The grid.
  step([&] {
    Grid.setCols(7);
    Grid.setRows(2);
    Grid.setFixedRows(1);
    Grid.setFixedCols(1);
    static const char* const kHead[7] = {" №", "", "Наименование", "Кол", "Цена", "Сумма", ""};
    static const int kWidth[7] = {300, 1, 1800, 700, 700, 1000, 1};  // " №" whole in the first
    for (int c = 0; c < 7; ++c) {
      Grid.setCell(0, c, kHead[c]);
      Grid.setColWidth(c, kWidth[c]);
      if (c >= 3 && c <= 5) Grid.setColAlignment(c, ui::Align::Right);
    }
    List1.setHeight(6270);
  });
  // 5. Categories, goods and batches, read whole.
  if (!step([&] {
        // A failed step does not stop the load. With MasKat left empty, kat gives null for every
        // code, and category names come out blank.
        goods::GrKat gk;
        gk.loadKat();
        MasKat = std::move(gk.SpisKat);
      }))
    beep();
  // The goods and the stock are held as their files' bytes; a record is decoded when the
  // window works on it. Goods that cannot be read leave the names blank, as an empty
  // goods table would.
  if (!step([&] {
        try {
          MasTow.hold(fs::readRawList(goods::towarFile().path(), rec::Towar::kSize));
        } catch (const base::VbError&) {
          MasTow.hold({});
        }
      }))
    beep();
  // The stock, code b = batch b. A stock file that is there and cannot be read would
  // show the warehouse empty: the window tells it and does not open.
  try {
    MasPartij.hold(fs::readRawList(core::skladFile(), rec::Partija::kSize));
  } catch (const fs::Unreadable& e) {
    MasPartij.hold({});
    core::forms::tellUnreadable(e);
    unload();
    return;
  }
  // Sized before the stored note is taken over, because zagrWrem adds each line's quantity at its
  // batch code.
  KolOtlog.assign(MasPartij.size(), Cy{});
  // A stored note is taken over: its warehouse, client and lines; it always continues
  // as a dispatch on consignment.
  bool nal = in.lineNalOtp;
  if (in.wremNom > 0) {
    // zagrWrem replaces SklOtp and TekKli with the note's own, so the client's card, the caption
    // and the list, which depend on them, have to come later. On false there is no waybill to
    // continue and the window closes.
    if (!zagrWrem(in.wremNom)) {
      Nakl.lines.clear();
      unload();
      return;
    }
    nal = false;
  }
  // 6.-7. The kind of the dispatch.
  g.TekOper = nal ? 111 : 10;
  // 8. The recipient; below code 1 the production card, which gets no discounts.
  parties::NakSkidka skidka;
  if (g.TekKli < 1) {
    KartKli = rec::Kontragent{};
    KartKli.NazKr = "Производство";
    KartKli.NazPoln = "Производство";
    KartKli.Adres = " ";
    // With both flags set, the cumulative discount is not asked for and the one-time steps are not
    // loaded, so neither is offered for production.
    KartKli.BezSkidG = true;
    KartKli.BezSkidR = true;
  } else if (!step([&] {
               auto card = parties::readKontr(parties::Party::Client, g.TekKli);
               // A card that is not there is raised as an error, so that it ends the step in the
               // same way as a failed read.
               if (!card) throw base::VbError(63);
               KartKli = *card;
               if (!KartKli.BezSkidG.isTrue()) skidka = parties::SkidkaNak(KartKli);
             })) {
    beep();
  }
  // 9. The one-time discount steps, for the posting.
  // A table that cannot be read is told: the posting then offers no step.
  if (!KartKli.BezSkidR.isTrue()) {
    try {
      for (const rec::SkidPorog& s : fs::readList<rec::SkidPorog>(parties::skidFile(parties::SkidTable::R)))
        if (s.Nom > 0) TabSkidR.push_back(s);
    } catch (const fs::Unreadable& e) {
      core::forms::tellUnreadable(e);
    }
  }
  // 10. The cumulative discount offer, after the notes and steps it was reckoned without.
  if (skidka.leftOut) core::show(*skidka.leftOut);
  if (skidka.percent > 0) {
    // A discount is entered in txtProc as a negative percentage, hence the minus put before the
    // figure; on a "no" the field is left alone.
    const std::string pct = base::format(skidka.percent, "0.0");
    if (ui::msgBox("По результатам работы за прошлый месяц клиенту " + base::trim(KartKli.NazKr) + " положена скидка " +
                       pct + " %.\rПредоставить?",
                   ui::Buttons::YesNo, ui::Icon::Question, "Внимание!") == ui::MsgResult::Yes)
      txtProc.setText("-" + pct);
  }
  // 11. Suppliers, with the production entry 0.
  if (!step([&] {
        MasPost = parties::loadKontr(parties::Party::Supplier);
        // The empty entry in front shifts the suppliers by one place, so that a batch's Post
        // serves directly as the index, with 0 meaning production.
        MasPost.insert(MasPost.begin(), rec::Kontragent{});
      }))
    beep();
  // After a failed step the table may be empty, and the next lines write to element 0.
  if (MasPost.empty()) MasPost.resize(1);
  MasPost[0].NazKr = "Производство";
  MasPost[0].NazPoln = "Производство";
  MasPost[0].Adres = " ";
  // 12. The caption.
  setCaption("ОТПУСК ТОВАРОВ со склада № " + std::to_string(SklOtp) + " КОМУ: " + base::trim(KartKli.NazKr) +
             (g.TekOper == 111 ? " за наличный расчет" : " на реализацию"));
  // 13. Groups; choosing "all groups" fills the categories and the list.
  if (!step([&] {
        goods::GrKat gk;
        gk.loadGrup();
        MasGrup = std::move(gk.SpisGrup);
        std::vector<ui::ListLike::Line> rows;
        for (std::size_t i = 1; i < MasGrup.size(); ++i)
          rows.push_back({base::fitWidth(MasGrup[i].Naz, goods::kGrupNazLen), static_cast<std::int32_t>(i)});
        cboGrup.addItems(std::move(rows));
      }))
    beep();
  const int all = cboGrup.addItem(kVseGrup);
  // The zero must be in place before the item is selected: the selection leads to cboGrup_Click,
  // which reads it as the filter, and 0 means no filter.
  cboGrup.setItemData(all, 0);
  cboGrup.setListIndex(all);
  // 14. The first row.
  if (List1.listCount() > 0) List1.setListIndex(0);
  // 15. The batch panel as it was last left.
  if (pravoPrDoc() && core::ReadMem(rec::NomMem::PanPart) == -1) cmdPanTow_Click();
  renderGrid();
  showItog();
}

void frmOtpuskTow::queryUnload(bool& cancel, ui::CloseReason reason) {
  if (reason != ui::CloseReason::ControlMenu) return;
  // The close box is "Отказаться": for a waybill with lines its question, then its
  // releases; an empty one is left without a question, its journal settled. A posted
  // waybill waits for its print panel.
  if (!Provod) cmdCancelOtp_Click();
  // Decided by the outcome: when the abandoning has unloaded the window the close goes on, and
  // when the user said no, the release failed or a posted waybill is waiting, the window is still
  // loaded and the close is refused.
  cancel = isLoaded();
}

// ---------------------------------------------------------------------------
// The batch list

std::vector<std::int32_t> frmOtpuskTow::listRows(core::DamagedRecords& damaged) const {
  // Each listed batch's collation key written from its line's stored bytes into one
  // buffer; one stable sort of the keys orders the batches as the sorted list orders
  // their lines (lines that compare equal in batch order).
  struct Listed {
    std::int32_t code, tow;
    Cy free;
  };
  static constexpr auto kSkl = rec::fieldOf<rec::Partija>("Skl");
  static constexpr auto kTowKat = rec::fieldOf<rec::Towar>("Kat");
  static_assert(kSkl.kind == "i16" && kTowKat.kind == "i16");
  std::vector<Listed> listed;
  const double kurs = rate();
  for (std::size_t b = 1; b < MasPartij.size(); ++b) {
    const auto kod = static_cast<std::int32_t>(b);
    // Another warehouse's batch is passed over by its stored warehouse alone; a batch of
    // this one is judged by its figures, its texts left undecoded.
    if (const std::uint8_t* stored = MasPartij.bytes(kod); stored && rec::getI16(stored + kSkl.offset) != SklOtp) continue;
    const rec::Partija p = MasPartij.figures(kod);
    // The warehouse is tested again because a batch set since the load has no stored bytes and
    // slips past the quick test above. listsBatch also gathers the damaged records it meets into
    // `damaged`.
    if (p.Skl != SklOtp || !core::listsBatch(p, static_cast<std::int64_t>(b), kurs, damaged)) continue;
    if (FiltrGrup != 0 || FiltrKat != 0) {
      const std::uint8_t* t = MasTow.bytes(p.Tow);
      // Goods without a stored card count as category 0. That equals no chosen category, and
      // kat(0) is null, so such a batch drops out as soon as either filter is set.
      const std::int16_t k = t ? rec::getI16(t + kTowKat.offset) : 0;
      if (FiltrKat != 0 && k != FiltrKat) continue;
      if (FiltrGrup != 0) {
        const rec::TowKat* kk = kat(k);
        if (!kk || kk->Grup != FiltrGrup) continue;
      }
    }
    listed.push_back({static_cast<std::int32_t>(b), p.Tow, freeOf(p)});
  }
  // The keys are made in the order of the goods codes, so that the goods records are
  // read one after another instead of at random; each keeps its batch's place.
  const std::size_t goods = MasTow.stored() + 1;
  // Codes outside the goods file share slot 0, so start is never indexed past its end; those lines
  // simply have blank names.
  const auto slot = [&](const Listed& l) {
    return l.tow >= 1 && static_cast<std::size_t>(l.tow) < goods ? static_cast<std::size_t>(l.tow) : 0;
  };
  // A counting sort by goods code. For codes 3, 1, 3 and three goods records, the running sums put
  // goods 1 at place 0 and goods 3 from place 1, so byGoods becomes 1, 0, 2. Each placing moves
  // its slot's start on by one, which keeps equal codes in batch order.
  std::vector<std::uint32_t> start(goods + 1, 0);
  for (const Listed& l : listed) ++start[slot(l) + 1];
  for (std::size_t k = 1; k <= goods; ++k) start[k] += start[k - 1];
  std::vector<std::uint32_t> byGoods(listed.size());
  for (std::size_t k = 0; k < listed.size(); ++k) byGoods[start[slot(listed[k])]++] = static_cast<std::uint32_t>(k);
  std::string keys, line;
  // Offsets, not pointers: the key buffer moves as it grows. The views are made further down, once
  // the last key is in.
  std::vector<std::size_t> begins(listed.size()), ends(listed.size());
  for (const std::uint32_t k : byGoods) {
    lineBytesOf(listed[k].tow, listed[k].free, line);
    begins[k] = keys.size();
    base::appendCollationKey1251(keys, line);
    ends[k] = keys.size();
  }
  std::vector<std::string_view> views;
  views.reserve(listed.size());
  for (std::size_t k = 0; k < listed.size(); ++k) views.emplace_back(keys.data() + begins[k], ends[k] - begins[k]);
  std::vector<std::int32_t> rows;
  rows.reserve(listed.size());
  // keyOrder gives places in `listed`, which was filled by rising batch code; that is what the
  // order of equal lines rests on.
  for (const std::uint32_t k : base::keyOrder(views)) rows.push_back(listed[k].code);
  return rows;
}

void frmOtpuskTow::Zagruz1() {
  ui::Application& a = ui::app();
  List1.clear();
  a.setMousePointer(ui::Pointer::Hourglass);
  // Emptied before each fill, so that tellDamaged afterwards speaks of the records this fill left
  // out.
  damaged_.clear();
  try {
    List1.setRows(listRows(damaged_));
  } catch (const ui::ProgramEnd&) {
    // The end of the program travels as an exception too; it must pass through and not be shown as
    // a list error.
    throw;
  } catch (const std::exception& e) {
    ui::msgBox(std::string("Ошибка в модуле 'Отпуск товаров'(Zagruz1): ") + e.what() + " Сообщите программисту!");
  }
  a.setMousePointer(ui::Pointer::Default);
  // A full fill undoes the price filter, so its button and its field go back to their starting
  // state here, whichever action called for the fill.
  cmdZen.setCaption(kNachatOtbor);
  txtOtborZen.setVisible(true);
  labCount.setCaption(std::to_string(List1.listCount()));
  tellDamaged();
}

void frmOtpuskTow::tellDamaged() {
  if (const std::optional<core::Notice> n = damaged_.news(core::skladFile(), core::kLeftOutOfList, "Внимание!")) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

void frmOtpuskTow::ZagrKat() {
  step([&] {
    cboKat.clear();
    std::vector<ui::ListLike::Line> rows;
    for (std::size_t c = 1; c < MasKat.size(); ++c)
      if (FiltrGrup == 0 || MasKat[c].Grup == FiltrGrup)
        rows.push_back({base::fitWidth(MasKat[c].Naz, goods::kKatNazLen), static_cast<std::int32_t>(c)});
    cboKat.addItems(std::move(rows));
  });
  // Added outside the step, so that even after a failure there is an item to select; its selection
  // is what refills the batch list.
  const int all = cboKat.addItem(kVseKat);
  cboKat.setItemData(all, 0);
  cboKat.setListIndex(all);
}

void frmOtpuskTow::cboGrup_Click() {
  if (cboGrup.listIndex() < 0) return;
  // Set before ZagrKat, which offers the categories of this group. ZagrKat ends by selecting "all
  // categories", which puts FiltrKat back to 0, so a category of the former group does not linger.
  FiltrGrup = static_cast<std::int16_t>(cboGrup.itemData(cboGrup.listIndex()));
  ZagrKat();
}

void frmOtpuskTow::cboKat_Click() {
  if (cboKat.listIndex() < 0) return;
  FiltrKat = static_cast<std::int16_t>(cboKat.itemData(cboKat.listIndex()));
  Zagruz1();
}

void frmOtpuskTow::showDetails(std::int32_t kod) {
  const rec::Partija* p = part(kod);
  if (!p) return;
  step([&] {
    const rec::Towar* t = tow(p->Tow);
    const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
    Label2[8].setCaption(base::trim(k ? k->Naz : std::string()) + "\r" + base::trim(t ? t->Naz : std::string()));
    Label2[11].setCaption(std::to_string(p->Tow));
    Label2[10].setCaption(std::to_string(p->Kod));
    core::forms::showFigure(Label2[4], rec::amountInPattern(p->Rezerv, "0.###"));
    const rec::Kontragent* post =
        p->Post >= 0 && static_cast<std::size_t>(p->Post) < MasPost.size() ? &MasPost[static_cast<std::size_t>(p->Post)]
                                                                          : nullptr;
    core::forms::showFigure(Label2[5], " " + base::trim(post ? post->NazKr : std::string()));
    core::forms::showFigure(Label2[2], rec::amountInPattern(p->ZenPrix, "0.00##"));
    if (p->KursPrix != 0) core::forms::showFigure(labZenPrixWal, base::format(p->ZenPrix.toDouble() / p->KursPrix, "0.00"));
    core::forms::showFigure(Label2[3], rec::amountInPattern(p->KolPrix, "0.###"));
    Label2[1].setCaption(base::formatDate(p->DataPrix, "dd-mm-yyyy"));
    core::forms::showFigure(Label2[12], core::forms::moneyText(p->ZenOtp));
    core::forms::showFigure(labZenOtpWal, base::format(p->ZenOtpWal, "0.00"));
    core::forms::showFigure(Label2[7], rec::amountInPattern(p->Ostatok, "0.###"));
    Label2[6].setCaption(p->DataOtp > 0 ? base::formatDate(p->DataOtp, "dd-mm-yyyy") : std::string());
    // The sale price in conventional units at today's rate, to two decimals; a product outside the
    // money range shows as 0.
    const Cy kurs = round2(Cy::tryFromDouble(static_cast<double>(p->ZenOtpWal) * rate()).value_or(Cy{}));
    core::forms::showFigure(labZenKurs, rec::amountInPattern(kurs, "0.00"));
    labStel.setCaption(std::to_string(p->Stel));
    labPol.setCaption(std::to_string(p->Pol));
    labMest.setCaption(std::to_string(p->Mest));
  });
  // Recomputes the markup for TekPart, not for `kod`, so a caller must have made the two equal
  // beforehand, as the callers here do.
  chkPoKursu_Click();
}

// The markup of the sale price over the purchase price: bought at 80 and sold at 100, it is 100 /
// 80 x 100 - 100 = 25.0 percent. With the box checked, the price at today's rate takes the place
// of ZenOtp. A zero purchase price or an unrepresentable result leaves the previous figure
// standing.
void frmOtpuskTow::chkPoKursu_Click() {
  const rec::Partija* p = part(TekPart);
  if (!p || p->ZenPrix == Cy{}) return;
  double base = p->ZenOtp.toDouble();
  if (chkPoKursu.checked())
    base = round2(Cy::tryFromDouble(static_cast<double>(p->ZenOtpWal) * rate()).value_or(Cy{})).toDouble();
  const auto v = Cy::tryFromDouble(base / p->ZenPrix.toDouble() * 100 - 100);
  if (!v) return;
  const Cy proc = rec::OkrugCy(*v, 1);
  // Kept from the rounded value, so that the stored number and the label agree to the tenth.
  procNac_ = proc.toDouble();
  core::forms::showFigure(labProc, rec::amountInPattern(proc, "0.0"));
}

void frmOtpuskTow::List1_Click() {
  if (List1.listIndex() < 0) return;
  TekPart = List1.itemData(List1.listIndex());
  showDetails(TekPart);
}

void frmOtpuskTow::List1_KeyPress(int& keyAscii) {
  if (keyAscii == ui::Key::Enter) {
    if (List1.listIndex() >= 0) {
      PrRed = false;
      PokazPart();
    }
    return;
  }
  if (keyAscii >= '0' && keyAscii <= '9') {
    const char digit = static_cast<char>(keyAscii);
    // A digit typed in the list starts a search: it becomes the first character of the search
    // field, with the caret behind it so that typing goes on. The search mode stays as last
    // chosen.
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
    txtFind.setText(std::string(1, digit));
    txtFind.setSelStart(1);
    return;
  }
  // Jumps to the first line beginning with that letter, in either case. The scan starts at the top
  // each time, so pressing the letter again does not move on to the next match.
  const char32_t key = base::lower(static_cast<char32_t>(keyAscii));
  for (int i = 0; i < List1.listCount(); ++i) {
    const std::u32string s = base::toU32(List1.list(i));
    if (!s.empty() && base::lower(s[0]) == key) {
      List1.setListIndex(i);
      return;
    }
  }
}

void frmOtpuskTow::cmdWybTow_Click() {
  // With no row selected, TekPart keeps the batch chosen earlier, for example from the waybill
  // grid, and that one is opened.
  if (List1.listIndex() >= 0) TekPart = List1.itemData(List1.listIndex());
  if (TekPart <= 0) return;
  PrRed = false;
  PokazPart();
}

void frmOtpuskTow::Grid_Click() {
  const int r = Grid.row();
  // Grid row 0 is the heading, so row r shows waybill line r - 1; rows below the last line are
  // ignored.
  if (r < 1 || r > Nakl.KolStrok()) return;
  step([&] { Grid.setCol(1); });
  const std::int32_t b = Nakl.lines[static_cast<std::size_t>(r - 1)].Part;
  if (b == 0) return;
  TekPart = b;
  showDetails(b);
  // The batch may be filtered out of the list; the details are shown all the same and the list's
  // selection is left as it was.
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == b) {
      List1.setListIndex(i);
      break;
    }
}

void frmOtpuskTow::Grid_DblClick() {
  const int r = Grid.row();
  if (r < 1 || r > Nakl.KolStrok()) return;
  const std::int32_t b = Nakl.lines[static_cast<std::size_t>(r - 1)].Part;
  if (b == 0) return;
  TekPart = b;
  // The row and PrRed together mark this as a change to an existing line; the ways in from the
  // list set PrRed to false. Both must be set before PokazPart.
  editRow_ = r;
  PrRed = true;
  PokazPart();
}

void frmOtpuskTow::cmdPanTow_Click() {
  // The caption is itself the state: "<>" means the panel is folded. The grid moves down by as
  // much as it loses in height, so its lower edge stays in place.
  const bool expand = cmdPanTow.caption() == "<>";
  const int d = expand ? kPanTowGrow : -kPanTowGrow;
  cmdPanTow.setCaption(expand ? "><" : "<>");
  panTow.setHeight(panTow.height() + d);
  Label5.setTop(Label5.top() + d);
  Grid.setTop(Grid.top() + d);
  Grid.setHeight(Grid.height() - d);
  // Remembered for formLoad, which unfolds the panel again the next time the window opens.
  step([&] { core::WriteMem(rec::NomMem::PanPart, expand); });
}

void frmOtpuskTow::cmdHelp_Click() {
  ui::msgBox(
      "- Для отпуска товара сделайте двойной щелчок в списке на нужной строке или нажмите кнопку 'Отпустить'.\r"
      "- При изменении отпускной цены товаров по окончании отпуска автоматически будет создан акт переоценки.\r"
      "- Оформляйте отпуск тары в накладной последней (после товаров).",
      ui::Buttons::Ok, ui::Icon::Info, "Дополнительная информация");
}

void frmOtpuskTow::refreshSelectedRow(std::int32_t kod) {
  const int i = List1.listIndex();
  const rec::Partija* p = part(kod);
  if (i < 0 || !p || List1.itemData(i) != kod) return;
  // The list keeps the code and not the text, so reporting the change is enough. The row stays in
  // its place even when its new text would sort elsewhere.
  List1.lineChanged(i);
}

void frmOtpuskTow::replaceRow(std::int32_t kod) {
  const rec::Partija* p = part(kod);
  int at = -1;
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == kod) {
      at = i;
      break;
    }
  // Removed and added anew, not redrawn, since the batch may have changed its goods, and with them
  // its name, or may no longer belong in the list.
  if (at >= 0) List1.removeItem(at);
  if (p && p->Skl == SklOtp && core::listsBatch(*p, kod, rate(), damaged_)) {
    List1.setListIndex(List1.addRow(kod));
  } else {
    // listsBatch may have just noted the batch as damaged, which would explain why its row is
    // gone.
    tellDamaged();
  }
  labCount.setCaption(std::to_string(List1.listCount()));
}

// `fresh` must be the record read anew for TekPart. On a mismatch it enters the table first, since
// replaceRow and showDetails both read the batch from there; false tells the caller not to go on
// with its operation.
bool frmOtpuskTow::sameBatch(const rec::Partija& fresh, std::int32_t expectedTow) {
  if (fresh.Tow == expectedTow && fresh.Skl == SklOtp) return true;
  ensureBatch(TekPart);
  MasPartij.set(TekPart, fresh);
  replaceRow(TekPart);
  showDetails(TekPart);
  // Another workstation refilled the slot with other goods or moved the batch meanwhile:
  // told in the one wording, the list's row showing the batch as it is now.
  core::show(core::changedMeanwhileNotice(core::batchName(TekPart)));
  return false;
}

// ---------------------------------------------------------------------------
// Search, sort and the price filter

bool frmOtpuskTow::FindNaz(int start) {
  const std::string what = base::lcase(txtFind.text());
  const int n = List1.listCount();
  // Looks in the whole shown line, so the category and the quantity match as well as the name.
  // Empty search text matches any line and therefore just steps to the next one.
  auto test = [&](int i) { return base::lcase(List1.list(i)).find(what) != std::string::npos; };
  for (int i = start; i < n; ++i)
    if (test(i)) {
      List1.setListIndex(i);
      return true;
    }
  // Past the end, the search goes on from the top up to and including the row it started after, so
  // a sole match is found again instead of ending in a beep.
  if (start > 0)
    for (int i = 0; i < std::min(start, n); ++i)
      if (test(i)) {
        List1.setListIndex(i);
        return true;
      }
  beep();
  return false;
}

bool frmOtpuskTow::FindPart() {
  const std::int32_t kod = static_cast<std::int32_t>(base::val(txtFind.text()));
  // A batch code stands in one row at most, so there is no starting row and no wrapping. Text that
  // gives 0 skips the loop and ends in the beep.
  for (int i = 0; i < List1.listCount() && kod != 0; ++i)
    if (List1.itemData(i) == kod) {
      List1.setListIndex(i);
      return true;
    }
  beep();
  return false;
}

bool frmOtpuskTow::FindKodTow(int start) {
  const double kod = base::val(txtFind.text());
  const int n = List1.listCount();
  auto test = [&](int i) {
    const std::int32_t b = List1.itemData(i);
    // Compared as a double, so an entry such as 12.5 matches nothing instead of being cut to 12.
    // Several batches can hold the same goods, hence the search from a starting row.
    return MasPartij.holds(b) && kod != 0 && MasPartij.figures(b).Tow == kod;
  };
  for (int i = start; i < n; ++i)
    if (test(i)) {
      List1.setListIndex(i);
      return true;
    }
  if (start > 0)
    for (int i = 0; i < std::min(start, n); ++i)
      if (test(i)) {
        List1.setListIndex(i);
        return true;
      }
  beep();
  return false;
}

void frmOtpuskTow::cmdFind_Click() {
  // One past the selected row, so that repeated presses walk through the matches; with nothing
  // selected, -1 + 1 starts at the top.
  const int start = List1.listIndex() + 1;
  if (optFindPart.value())
    FindPart();
  else if (optFindKodTow.value())
    FindKodTow(start);
  else
    FindNaz(start);
}

void frmOtpuskTow::formKeyDown(int& keyCode, int /*shift*/) {
  auto searchBy = [this](ui::OptionButton& o) {
    o.setValue(true);
    txtFind.setText("");
    core::forms::tryFocus(txtFind);
  };
  switch (keyCode) {
    case ui::Key::F2: searchBy(optFindNaz); break;
    case ui::Key::F3: searchBy(optFindPart); break;
    case ui::Key::F4: searchBy(optFindKodTow); break;
    case ui::Key::F5:
      cmdFind_Click();
      core::forms::tryFocus(List1);
      break;
    default: break;
  }
}

void frmOtpuskTow::cmdSort_Click() {
  // Remembered by batch code, because the row number means nothing once the list is ordered anew.
  // Zagruz1 also lifts a price filter, so all batches of the chosen group and category return.
  if (List1.listIndex() >= 0) sortKod_ = List1.itemData(List1.listIndex());
  if (VidSort == 1) {
    VidSort = 2;
    cmdSort.setCaption(kSortNaz);
  } else {
    VidSort = 1;
    cmdSort.setCaption(kSortKat);
  }
  Zagruz1();
  for (int i = 0; i < List1.listCount(); ++i)
    if (List1.itemData(i) == sortKod_) {
      List1.setListIndex(i);
      break;
    }
  if (List1.listCount() > 0) core::forms::tryFocus(List1);
}

void frmOtpuskTow::cmdZen_Click() {
  // A price of zero or less asks for the full list; Zagruz1 then brings back the field and the
  // button's caption.
  const Cy zen = tagCy(txtOtborZen);
  if (zen <= Cy{}) {
    Zagruz1();
    return;
  }
  ui::Application& a = ui::app();
  a.setMousePointer(ui::Pointer::Hourglass);
  // Runs from the bottom up, as removing a row shifts the ones below it. It thins the rows already
  // shown, so the group and category filters stay in force; the price must match exactly.
  for (int i = List1.listCount() - 1; i >= 0; --i) {
    const std::int32_t b = List1.itemData(i);
    if (!MasPartij.holds(b) || MasPartij.figures(b).ZenOtp != zen) List1.removeItem(i);
  }
  if (List1.listCount() > 0) {
    List1.setListIndex(0);
    core::forms::tryFocus(List1);
  }
  a.setMousePointer(ui::Pointer::Default);
  txtOtborZen.setText("");
  txtOtborZen.setVisible(false);
  cmdZen.setCaption(kVesSpisok);
  labCount.setCaption(std::to_string(List1.listCount()));
}

}  // namespace dispatch

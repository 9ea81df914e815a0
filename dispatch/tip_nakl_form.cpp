// The typical waybills panel of the dispatch window: the list, its contents with the
// warehouse's stock, adding, renaming, deleting, saving the waybill as contents and
// loading contents into the empty waybill (PokazTipow, OtpTipow).
#include <array>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/layout.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/records/money_text.h"
#include "dispatch/amounts.h"
#include "dispatch/otpusk.h"
#include "dispatch/tip_nakl.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace dispatch {

using rec::Cy;

// Lays out the panel and binds its handlers. The other methods only select a row of cboTipow and
// leave holding and showing its contents to the list's Click handler.
void frmOtpuskTow::setupTipow() {
  // control             caption                         left   top  width height
  core::forms::layOut({
      {&frmTipow,     "Типовые накладные",             7140,  1440,  7140, 6000},
      {&cboTipow,     nullptr,                          120,   360,  6900,  315},
      {&labSodTipow,  nullptr,                          120,   780,  6900,  255},
      {&lstSodTipow,  nullptr,                          120,  1080,  6900, 3960},
      {&cmdAddTipow,  "Ввод новой",                     120,  5280,  1100,  435},
      {&cmdEditTipow, "Редактировать",                 1270,  5280,  1300,  435},
      {&cmdDelTipow,  "Удалить",                       2620,  5280,  1050,  435},
      {&cmdZagrTipow, "Загрузить",                     3720,  5280,  1050,  435},
      {&cmdSaveTipow, "Сохранить",                     4820,  5280,  1050,  435},
      {&cmdCloseTipow, "Закрыть",                      5920,  5280,  1050,  435},
  });
  // The heading of the contents over the quantity and stock columns of the rows.
  labSodTipow.setCaption(std::string(52, ' ') + "Кол-во        Есть");
  frmTipow.setVisible(false);
  cboTipow.setStyle(ui::ComboBox::Style::DropDownList);
  // The rows are columns made by padding with spaces, so they line up only in a fixed-pitch font.
  lstSodTipow.setFont({"Courier New Cyr", 8.25, true});
  cmdTipow.Click = [this] { cmdTipow_Click(); };
  cboTipow.Click = [this] {
    const int i = cboTipow.listIndex();
    const std::int32_t code = i >= 0 ? cboTipow.itemData(i) : 0;
    // The bytes are held before the lines are read for display. If the file changes between the
    // two reads, the held copy is the older one and a later save is refused; the other way round,
    // contents the user never saw could be overwritten.
    holdTipShown(code);
    PokazTipow(tipSodFile(code));
  };
  cmdAddTipow.Click = [this] { cmdAddTipow_Click(); };
  cmdEditTipow.Click = [this] { cmdEditTipow_Click(); };
  cmdDelTipow.Click = [this] { cmdDelTipow_Click(); };
  cmdZagrTipow.Click = [this] { cmdZagrTipow_Click(); };
  cmdSaveTipow.Click = [this] { cmdSaveTipow_Click(); };
  cmdCloseTipow.Click = [this] { closeTipow(); };
}

void frmOtpuskTow::loadTipowList() {
  std::vector<rec::SprNaz> all;
  try {
    // The whole list is read before any row is added, so an unreadable file adds nothing to the
    // list.
    all = fs::readList<rec::SprNaz>(core::tipNaklFile());
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
    return;
  }
  if (!core::forms::trySilently([&] {
        for (const rec::SprNaz& s : all) {
          // Free records keep their place in the file with code 0 and get no row.
          if (s.Kod <= 0) continue;
          // Held at its code, the number a write takes: a record that names another
          // number than its own is refused by the check rather than written elsewhere.
          tipListed_[s.Kod] = s;
          const int i = cboTipow.addItem(base::trim(s.Naz));
          // Row and code differ once a record is free: codes 1, 0, 3 give rows 0 and 1 for codes 1
          // and 3. The code therefore travels with the row as its item data.
          cboTipow.setItemData(i, s.Kod);
        }
      }))
    ui::app().beep();
}

void frmOtpuskTow::holdTipShown(std::int32_t code) {
  tipShownCode_ = code;
  // This flag tells "read, and there was no file" from "not read", since tipShownContents_ is
  // empty in both cases.
  tipContentsHeld_ = false;
  tipShownContents_.reset();
  // A code that is not listed, such as the 0 passed when no row is selected, has nothing to hold.
  if (tipListed_.find(code) == tipListed_.end()) return;
  try {
    tipShownContents_ = readTipSodAsShown(code);
    // Set only after the read has returned, so a read that throws leaves the contents marked as
    // not held.
    tipContentsHeld_ = true;
  } catch (const base::VbError&) {
    // The contents cannot be read: showing them tells it.
  }
}

// Called after a refused write, when the files no longer match what the window holds. It reads the
// list anew and returns to `code`, or to the first row if that code is gone.
void frmOtpuskTow::reloadTipow(std::int32_t code) {
  cboTipow.clear();
  tipListed_.clear();
  // Everything held is dropped before the list is read: if the list comes back empty, no row is
  // selected that would replace it, and the old bytes would remain.
  tipShownCode_ = 0;
  tipContentsHeld_ = false;
  tipShownContents_.reset();
  loadTipowList();
  int row = cboTipow.listCount() > 0 ? 0 : -1;
  for (int i = 0; i < cboTipow.listCount(); ++i)
    if (cboTipow.itemData(i) == code) row = i;
  if (row >= 0)
    cboTipow.setListIndex(row);
  else
    lstSodTipow.clear();
}

// Typical waybill `code` as the window read it: its record as listed, and its contents as
// shown when `withContents` and it is the one shown.
core::AsRead frmOtpuskTow::tipRead(std::int32_t code, bool withContents) const {
  const auto it = tipListed_.find(code);
  if (it != tipListed_.end()) {
    // The contents join the check only if they are the ones on display and were actually read;
    // otherwise the list record alone is compared.
    if (withContents && code == tipShownCode_ && tipContentsHeld_) return tipAsRead(it->second, tipShownContents_);
    return tipAsRead(it->second);
  }
  // Not listed here: held as not there, so a record there now is not written over.
  core::AsRead read;
  read.record(core::tipNaklFile(), rec::SprNaz::kSize, code, std::nullopt,
              "типовая накладная № " + std::to_string(code));
  return read;
}

void frmOtpuskTow::cmdTipow_Click() {
  // Panel3D4 stays disabled while this panel is open. Each way of closing it, closeTipow and
  // cmdZagrTipow_Click, has to enable it again.
  Panel3D4.setEnabled(false);
  frmTipow.setVisible(true);
  frmTipow.zorder(0);
  // Saving and loading exclude each other: an empty waybill has nothing to save, and contents are
  // loaded only into an empty one.
  const bool empty = Nakl.KolStrok() <= 0;
  cmdSaveTipow.setEnabled(!empty);
  cmdZagrTipow.setEnabled(empty);
  if (cboTipow.listCount() > 0) cboTipow.setListIndex(0);
}

void frmOtpuskTow::closeTipow() {
  frmTipow.setVisible(false);
  Panel3D4.setEnabled(true);
}

void frmOtpuskTow::PokazTipow(const std::string& path) {
  core::forms::tryOrTell([&] {
    // The stock column counts the remainders of the warehouse TekSklad, reservations
    // included: a snapshot for display, read without the lock. The batches it leaves out
    // are named once while they stay the same, whichever contents are shown.
    tipDamaged_.clear();
    core::DamagedRecords noGoods;
    const std::vector<std::optional<Cy>> stock = stockByGoods(core::g().TekSklad, MasTow.size(), tipDamaged_, noGoods);
    lstSodTipow.clear();
    std::vector<rec::TipNaklSod> lines;
    tipSodDamaged_.clear();
    try {
      lines = readTipSod(path, tipSodDamaged_);
    } catch (const fs::Unreadable& e) {
      core::forms::tellUnreadable(e);
      // The old rows were cleared above, so unreadable contents leave the list empty instead of
      // showing another waybill's lines.
      return;
    }
    std::vector<ui::ListLike::Line> rows;
    const rec::MoneyFormat kol("0.###");
    for (const rec::TipNaklSod& r : lines) {
      const rec::Towar* t = tow(r.Tow);
      const rec::TowKat* k = t ? kat(t->Kat) : nullptr;
      // A goods code missing from the tables still gets its row, with the name left blank, so the
      // line is not lost from view.
      const std::string naz = base::trim(k ? k->Naz : std::string()) + " " + base::trim(t ? t->Naz : std::string());
      // A code outside the table shows a stock of zero. An element without a value means a sum
      // beyond the money range and goes on to shownTotal as it is.
      const std::optional<Cy> st =
          r.Tow >= 0 && static_cast<std::size_t>(r.Tow) < stock.size() ? stock[static_cast<std::size_t>(r.Tow)] : Cy{};
      // The code takes 6 characters and the name 46, which together make the 52 spaces that start
      // the heading in setupTipow; the widths have to change together.
      std::string row = base::fitWidth(std::to_string(r.Tow), 6) + base::fitWidth(naz, 46);
      base::appendFigure(row, kol(r.Kol), 8);
      base::appendFigure(row, core::shownTotal(st, kol), 8);
      rows.push_back({std::move(row), r.Tow});
    }
    lstSodTipow.addItems(std::move(rows));
    if (const std::optional<core::Notice> n = tipDamaged_.news(core::skladFile(), core::kLeftOutOfStock, "Внимание!"))
      core::show(*n);
    std::vector<std::string> fresh;
    // tipNoGoodsTold_ outlives the call, and `second` is true only for a name inserted for the
    // first time, so switching between waybills does not repeat the message.
    for (const std::string& name : noGoods.names())
      if (tipNoGoodsTold_.insert(name).second) fresh.push_back(name);
    if (!fresh.empty())
      core::show(core::Notice{tipNoGoodsText(core::skladFile(), fresh), ui::Icon::Warning, "Внимание!"});
    if (const std::optional<core::Notice> n = tipSodDamaged_.news(path, core::kLeftOutOfList, "Внимание!"))
      core::show(*n);
  });
}

// Reserves the contents in one posting and touches the waybill, its totals and the batch tables
// only once that posting is stored, so a refusal or a failure leaves the window as it was.
void frmOtpuskTow::OtpTipow(const std::string& path) {
  std::vector<rec::TipNaklSod> lines;
  core::DamagedRecords damagedLines;
  try {
    lines = readTipSod(path, damagedLines);
  } catch (const fs::Unreadable& e) {
    core::forms::tellUnreadable(e);
    return;
  }
  if (const std::optional<core::Notice> n =
          damagedLines.news(path,
                            {"Она не загружена в накладную, остальные загружены.",
                             "Они не загружены в накладную, остальные загружены."},
                            "Внимание!"))
    core::show(*n);
  TipLoad load;
  // The totals are built up in a copy, which replaces Itog only after the reservations are kept.
  std::array<Cy, 4> itog = Itog;
  const core::PostingOutcome r = core::runPosting("Внимание!", {}, [&] {
    load = reserveTipow(lines, SklOtp);
    // The waybill's totals with the lines taken, reckoned before the reservations are
    // kept: totals that would leave the money range give them all back.
    for (const TipTaken& t : load.taken) {
      (void)round2(rec::mulCy(t.batch.ZenOtp, t.q));
      // Taking 3 of a batch with ZenPrix 10 and ZenOtp 12 adds 30 to itog[1] and 36 to both
      // itog[2] and itog[3]. Each product is rounded before it is added, as the line sums are, so
      // totals and lines agree.
      itog[1] += round2(rec::mulCy(t.q, t.batch.ZenPrix));
      itog[2] += round2(rec::mulCy(t.q, t.batch.ZenOtp));
      itog[3] += round2(rec::mulCy(t.q, t.batch.ZenOtp));
    }
  });
  if (r.notice) core::show(*r.notice);
  if (!r.stored()) return;
  if (const std::optional<core::Notice> n =
          load.damaged.news(core::skladFile(),
                            {"Из нее ничего не зарезервировано, остальные партии взяты.",
                             "Из них ничего не зарезервировано, остальные партии взяты."},
                            "Внимание!"))
    core::show(*n);
  for (const TipTaken& t : load.taken) {
    const rec::Partija& b = t.batch;
    // A batch added after the window opened joins its tables, so its line can be edited.
    ensureBatch(b.Kod);
    // If two lines of the contents drew on one batch, `taken` holds it twice; the later copy, with
    // both reservations in it, is the one that stays in the table.
    MasPartij.set(b.Kod, b);
    // Added rather than assigned, because the same batch may come up again in this load.
    KolOtlog[static_cast<std::size_t>(b.Kod)] += t.q;
    Nakl.lines.push_back({b.Kod, b.Tow, lineName(b), t.q, b.ZenOtp, round2(rec::mulCy(b.ZenOtp, t.q))});
  }
  Itog = itog;
  renderGrid();
  cmdEndOtp.setEnabled(true);
  if (Nakl.KolStrok() == 0) {
    ui::msgBox("Нет нужных товаров на складе № " + std::to_string(SklOtp), ui::Buttons::Ok, ui::Icon::Info,
               "Внимание!");
  } else if (load.shortLine) {
    // What was found stays in the waybill with its reservations; only the finishing button is
    // switched off, so a partly filled waybill is not ended straight away.
    cmdEndOtp.setEnabled(false);
    ui::msgBox("Есть не все нужные товары на складе № " + std::to_string(SklOtp), ui::Buttons::Ok, ui::Icon::Info,
               "Внимание!");
  }
  showItog();
}

void frmOtpuskTow::cmdZagrTipow_Click() {
  const int i = cboTipow.listIndex();
  if (i < 0) return;
  OtpTipow(tipSodFile(cboTipow.itemData(i)));
  // OtpTipow reports no result, so the panel closes after a failed load as well; the reason has
  // been shown by then.
  Panel3D4.setEnabled(true);
  frmTipow.setVisible(false);
}

void frmOtpuskTow::cmdAddTipow_Click() {
  // Only a name already in the list brings the question back; any other outcome leaves the loop.
  for (;;) {
    const std::string reply = core::WwodText("Добавление типовой накладной", "Введите наименование накладной:",
                                             lastTipName_, 0, 30);
    if (reply == "..") return;
    // Kept before the duplicate check, so that the next round offers the rejected name for
    // correction.
    lastTipName_ = reply;
    bool dup = false;
    for (int i = 0; i < cboTipow.listCount() && !dup; ++i) dup = base::trim(cboTipow.list(i)) == base::trim(reply);
    if (dup) {
      ui::msgBox("Накладная с таким наименованием уже есть!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      continue;
    }
    const TipAdded added = addTipNakl(reply);
    if (added.notice) core::show(*added.notice);
    const std::int16_t code = added.code;
    if (code == 0) return;
    // The record must be listed before its row is selected: holdTipShown gives up on an unlisted
    // code, and a later save would then be checked without the contents.
    tipListed_[code] = added.stored;
    const int i = cboTipow.addItem(reply);
    cboTipow.setItemData(i, code);
    // The new row is at the end even when its code filled a gap further up in the file.
    cboTipow.setListIndex(cboTipow.listCount() - 1);
    return;
  }
}

void frmOtpuskTow::cmdEditTipow_Click() {
  const int i = cboTipow.listIndex();
  if (i < 0) return;
  const std::string reply =
      core::WwodText("Редактирование типовой накладной", "Введите наименование накладной:", cboTipow.list(i), 0, 30);
  if (reply == "..") return;
  const std::int32_t code = cboTipow.itemData(i);
  // Renaming leaves the contents alone, so a change to them elsewhere does not stop it; only the
  // list record is checked.
  const TipRenamed r = renameTipNakl(static_cast<std::int16_t>(code), tipRead(code, false), reply);
  if (r.posting.notice) core::show(*r.posting.notice);
  // A refusal means that the window's picture is out of date, so it is read again. After a failed
  // write the files are as before and the list can stay.
  if (r.posting.kind == core::PostingOutcome::Kind::Refused) reloadTipow(code);
  if (!r.posting.stored()) return;
  // The stored record replaces the one listed, otherwise the next write would find the new name in
  // the file and be refused as changed.
  tipListed_[code] = r.stored;
  cboTipow.setList(i, reply);
}

void frmOtpuskTow::cmdDelTipow_Click() {
  const int i = cboTipow.listIndex();
  if (i < 0) return;
  if (ui::msgBox("Удалить типовую накладную?", ui::Buttons::YesNo, ui::Icon::Question, cboTipow.list(i)) !=
      ui::MsgResult::Yes)
    return;
  const std::int32_t code = cboTipow.itemData(i);
  // Checked with the contents as well, so lines that someone saved after they were shown here are
  // not deleted unseen.
  const core::PostingOutcome r = deleteTipNakl(static_cast<std::int16_t>(code), tipRead(code, true));
  if (r.notice) core::show(*r.notice);
  if (r.kind == core::PostingOutcome::Kind::Refused) reloadTipow(code);
  if (!r.stored()) return;
  tipListed_.erase(code);
  cboTipow.removeItem(i);
  // Selecting another row replaces the contents on display; with no row left, they have to be
  // cleared here.
  if (cboTipow.listCount() > 0)
    cboTipow.setListIndex(0);
  else
    lstSodTipow.clear();
}

void frmOtpuskTow::cmdSaveTipow_Click() {
  if (Nakl.KolStrok() == 0) {
    ui::msgBox("Накладная пустая, сохранять нечего!", ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return;
  }
  const int i = cboTipow.listIndex();
  if (i < 0) return;
  // The question is asked only when rows are on display, so filling a new typical waybill needs no
  // confirmation.
  if (lstSodTipow.listCount() > 0 &&
      ui::msgBox("Типовая накладная не пустая, заменить содержание?", ui::Buttons::YesNo, ui::Icon::Question,
                 "Внимание!") != ui::MsgResult::Yes)
    return;
  std::vector<rec::TipNaklSod> items;
  // Only goods and quantity are passed on, since batches and prices belong to this one sale. Goods
  // drawn from several batches stand on several lines here, and saveTipSod sums them.
  for (const OtpStr& l : Nakl.lines) {
    rec::TipNaklSod r;
    r.Tow = l.Tow;
    r.Kol = l.Kol;
    items.push_back(r);
  }
  const std::int32_t code = cboTipow.itemData(i);
  const core::PostingOutcome r = saveTipSod(static_cast<std::int16_t>(code), tipRead(code, true), items);
  if (r.notice) core::show(*r.notice);
  if (r.kind == core::PostingOutcome::Kind::Refused) reloadTipow(code);
  if (!r.stored()) return;
  // The save has changed the file, so its bytes are held anew; with the old ones the next save or
  // deletion would be refused.
  holdTipShown(code);
  PokazTipow(tipSodFile(code));
}

}  // namespace dispatch

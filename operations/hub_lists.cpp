// The hub's lists beside the counterparts: the settlement-due dates of clients and
// suppliers, the unfinished receipt and dispatch notes, the client and supplier orders,
// and the deletion of a settlement row or an unfinished note; whether the order chosen
// may be taken into a posting.
#include <map>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/hub05.h"
#include "core/order_files.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "money/posting.h"
#include "operations/hub_rows.h"
#include "operations/post_lists.h"
#include "parties/fill.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "printing/word/obmen_word.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace operations {
namespace {

using core::forms::trySilently;
using detail::clientOper;
using detail::supplierOper;


// A date as a list shows it; a value no calendar holds shows nothing.
std::string dateText(double d, std::string_view pattern) {
  std::string t;
  trySilently([&] { t = base::formatDate(d, pattern); });
  return t;
}


// The name of the header file of unfinished note n without its number, as the database
// folder is listed for them.
std::string otlHeadStem(bool receipt) {
  std::string name = otlHeadFile(receipt, 0);
  name.erase(0, name.find_last_of('/') + 1);
  name.pop_back();
  return name;
}

}  // namespace

bool XozOper::rascList() const {
  const std::int16_t op = core::g().TekOper;
  return chkDatRasc.checked() && (supplierOper(op) || clientOper(op));
}

// ---------------------------------------------------------------------------
// Settlement-due dates

void XozOper::chkDatRasc_Click() {
  if (loading_) return;
  const std::int16_t op = core::g().TekOper;
  const bool set = chkDatRasc.checked();
  if (supplierOper(op)) {
    if (set) {
      ZagrRascPost();
    } else {
      trySilently([&] { cboPost.clear(); });
      ZagrPost();
    }
  } else if (clientOper(op)) {
    if (set) {
      ZagrRascKli();
    } else {
      trySilently([&] { cboPost.clear(); });
      ZagrKli();
    }
  }
}

void XozOper::ZagrRascKli() { ZagrRasc(true); }
void XozOper::ZagrRascPost() { ZagrRasc(false); }

void XozOper::ZagrRasc(bool clients) {
  trySilently([&] {
    cboPost.clear();
    Label1.setCaption("Сумма к расчету");
    cmdPrintScet.setCaption("Удалить");
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
    labPostSaldo.setCaption("");
  });
  const std::string file = rascFile(clients);
  SpisRasc = core::forms::readListOrTell<rec::RascSrok>(file);
  // The rows counted, told by their record numbers.
  std::vector<const rec::RascSrok*> counted;
  std::vector<detail::Row> rows;
  rows.reserve(SpisRasc.size());
  const std::size_t sumWidth = clients ? 11 : 12;
  for (std::size_t i = 0; i < SpisRasc.size(); ++i) {
    const rec::RascSrok& r = SpisRasc[i];
    if (r.Nom < 1) continue;
    counted.push_back(&r);
    // A card added elsewhere since the tables were read: counted, not listed.
    const rec::Kontragent* k = clients ? kartKli(r.Kontr) : kartPost(r.Kontr);
    if (!k) continue;
    // A row whose values cannot be shown is left out, as one of an unknown client is; a
    // damaged row is listed without its amount.
    trySilently([&] {
      std::string row = dateText(r.Data, "dd-mm") + "  " + base::fitWidth(k->NazKr, 32);
      base::appendFigure(row, core::reckons(r) ? detail::kSumText(r.Sum) : std::string(), sumWidth);
      rows.emplace_back(std::move(row), static_cast<std::int32_t>(i + 1));
    });
  }
  // A row that cannot be reckoned with (what is due below zero) stays listed (the user may
  // delete it) and is left out of the total, which is told.
  core::DamagedRecords& damaged = damaged_[file];
  damaged.clear();
  const std::optional<rec::Cy> total = detail::recordsTotal(
      counted, [](const rec::RascSrok& r) { return r.Sum; },
      [&](const rec::RascSrok& r) { return core::recordName(&r - SpisRasc.data() + 1); }, damaged);
  trySilently([&] { parties::fillSortedList(cboPost, std::move(rows)); });
  trySilently([&] {
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(total, detail::kSumText));
  });
  trySilently([&] {
    if (cboPost.listCount() > 0) {
      cboPost.setListIndex(0);
      cmdPrintScet.setVisible(true);
      cmdPrintScet.setEnabled(true);
      cmdKorrPost.setEnabled(true);
    } else {
      cmdKorrPost.setEnabled(false);
      cmdPrintScet.setVisible(false);
    }
  });
  trySilently([&] { panelFront(); });
  tellDamaged(file, file);
}

bool XozOper::rascTakeable(bool clients) {
  const std::int32_t k = cboPost.itemData(cboPost.listIndex());
  if (k < 1 || k > static_cast<std::int32_t>(SpisRasc.size())) return true;
  const std::string file = rascFile(clients);
  const std::string name = core::recordName(k);
  const auto listed = damaged_.find(file);
  const bool named = listed != damaged_.end() && listed->second.has(name);
  const std::optional<core::Damage> damage = core::damageOf(SpisRasc[static_cast<std::size_t>(k - 1)]);
  if (!named && !damage) return true;
  ui::app().beep();
  core::show(core::Notice{core::damagedText(file, name, "Расчет по ней невозможен.", damage.value_or(core::Damage::Range)),
                          ui::Icon::Warning, "Внимание!"});
  return false;
}

// Frees the chosen settlement row, under the posting lock and only while its record
// still holds what the list showed: another workstation may have settled it and a
// posting taken the freed record since.
void XozOper::DelRasc() {
  const int sel = cboPost.listIndex();
  if (sel < 0) return;
  const std::int32_t k = cboPost.itemData(sel);
  if (k < 1 || k > static_cast<std::int32_t>(SpisRasc.size())) return;
  const bool clients = clientOper(core::g().TekOper);
  if (ui::msgBox("Удалить запись из списка 'Расчет по дате'?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  const rec::RascSrok shown = SpisRasc[static_cast<std::size_t>(k - 1)];
  core::PostingLock lock;
  if (!lock.take()) return;
  const ListPostResult r = PostDelRasc(lock, clients, k, shown);
  if (r.notice) core::show(*r.notice);
  // A failed deletion keeps the list as it is; otherwise it is read again.
  if (r.what == ListPost::Failed) return;
  ZagrRasc(clients);
}

// ---------------------------------------------------------------------------
// Unfinished notes

void XozOper::ZagrOtlNakl() {
  const bool receipt = core::g().TekOper == rec::KodOper::PriemOtlozh;
  trySilently([&] { panPost.setCaption("Отложенные накладные  "); });
  trySilently([&] {
    cmdKorrPost.setVisible(false);
    cmdWwodPost.setVisible(true);
    cmdWwodPost.setCaption("Удалить");
    Label1.setVisible(false);
    labPostSaldo.setVisible(false);
    cmdPrintScet.setVisible(true);
    cmdPrintScet.setCaption("Просмотр");
    cmdProsmScet.setVisible(false);
    cboPost.clear();
    labPostSaldo.setCaption("");
  });
  otlNakl_.assign(kMaxOtlNakl + 1, rec::NaklSha{});
  otlListed_.assign(kMaxOtlNakl + 1, core::StoredNote{});
  // The notes present, found by one listing of the database folder.
  std::vector<bool> present(kMaxOtlNakl + 1, false);
  trySilently([&] {
    const std::string stem = otlHeadStem(receipt);
    for (const std::string& name : fs::listDirectory(core::g().PathBaza)) {
      if (name.size() <= stem.size() || !base::equalNoCase(name.substr(0, stem.size()), stem)) continue;
      const std::string num = name.substr(stem.size());
      if (num.size() > 2 || num[0] == '0' || num.find_first_not_of("0123456789") != std::string::npos) continue;
      present[static_cast<std::size_t>(std::stoi(num))] = true;
    }
  });
  std::vector<const rec::NaklSha*> counted;  // the headers of the notes listed
  std::vector<detail::Row> rows;
  for (int n = 1; n <= kMaxOtlNakl; ++n) {
    if (!present[static_cast<std::size_t>(n)]) continue;
    // The note as listed, header and lines, for its deletion to delete only this note.
    trySilently([&] { otlListed_[static_cast<std::size_t>(n)] = core::readStoredNote(n, receipt); });
    trySilently([&] {
      const fs::RecordFile<rec::NaklSha> f(otlHeadFile(receipt, n), fs::Count::Floor);
      const rec::NaklSha h = f.read(1);
      otlNakl_[static_cast<std::size_t>(n)] = h;
      std::string naz;
      if (h.Kontr <= 0) {
        naz = "Производство";
      } else if (const rec::Kontragent* k = receipt ? kartPost(h.Kontr) : kartKli(h.Kontr)) {
        naz = k->NazKr;
      }
      const rec::Cy sum = receipt ? h.SumSeb : h.SumDok;
      std::string row = receipt ? base::fitWidth(naz, 29) + std::string(10, ' ')
                                : base::padRight(dateText(h.Data, "dd-mm-yy"), 10) + base::fitWidth(naz, 29);
      base::appendFigure(row, detail::kSumText(sum), 10);
      rows.emplace_back(std::move(row), n);
      counted.push_back(&otlNakl_[static_cast<std::size_t>(n)]);
    });
  }
  // A note whose header cannot be reckoned with (a sum below zero) stays listed (the user
  // may delete it) and is left out of the total, which is told naming the note's header
  // file.
  core::DamagedRecords damaged;  // by the notes' numbers
  const std::optional<rec::Cy> total = detail::recordsTotal(
      counted, [&](const rec::NaklSha& h) { return receipt ? h.SumSeb : h.SumDok; },
      [&](const rec::NaklSha& h) { return std::to_string(&h - otlNakl_.data()); }, damaged);
  std::vector<std::string> files;  // the header files of the damaged notes
  for (int n = 1; n <= kMaxOtlNakl; ++n) {
    const std::string file = otlHeadFile(receipt, n);
    const auto kept = damaged_.find(file);
    if (kept != damaged_.end()) kept->second.clear();
    if (!damaged.has(std::to_string(n))) continue;
    const rec::NaklSha& h = otlNakl_[static_cast<std::size_t>(n)];
    damaged_[file].note(core::recordName(1), core::damageOf(h).value_or(core::Damage::Range));
    files.push_back(file);
  }
  trySilently([&] { parties::fillSortedList(cboPost, std::move(rows)); });
  trySilently([&] {
    const bool any = cboPost.listCount() > 0;
    cmdWwodPost.setVisible(any);
    cmdPrintScet.setVisible(any);
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(total, detail::kSumText));
    if (any) {
      cboPost.setListIndex(0);
      cmdPrintScet.setEnabled(true);
    }
  });
  trySilently([&] { panelFront(); });
  for (const std::string& file : files) tellDamaged(file, file);
}

// Deletes the chosen unfinished note. A dispatch note gives back the quantities it
// holds reserved in its batches; the releases and the deletion of both files are one
// posting, so a note is never left listed with its reservations gone. A damaged note is
// deleted giving back only what is reckoned from sound figures; its damaged records are
// named, a reserve left with where to clear it (PostDelOtlNakl). Under
// the lock the note must still be the one listed, header and lines: it may have been
// continued and stored again, or another note saved under its number since.
void XozOper::DelOtlNakl() {
  const int sel = cboPost.listIndex();
  if (sel < 0) return;
  const std::int32_t n = cboPost.itemData(sel);
  if (n < 1 || n > kMaxOtlNakl) return;
  const bool receipt = core::g().TekOper == rec::KodOper::PriemOtlozh;
  const std::string title =
      receipt ? std::string("Незакрытая накладная") : "Незакрытая накладная " + base::left(cboPost.list(sel), 30);
  if (ui::msgBox("Удалить накладную?", ui::Buttons::YesNo, ui::Icon::Question, title) != ui::MsgResult::Yes) {
    ui::app().setMousePointer(ui::Pointer::Default);
    return;
  }
  const rec::NaklSha shown = otlNakl_[static_cast<std::size_t>(n)];
  core::PostingLock lock;
  if (!lock.take()) return;
  const ListPostResult r = PostDelOtlNakl(lock, receipt, n, shown, otlListed_[static_cast<std::size_t>(n)], title);
  if (r.notice) core::show(*r.notice);
  ZagrOtlNakl();
}

// ---------------------------------------------------------------------------
// Orders

namespace {

std::string orderRow(const rec::ZakSha& z, const rec::Kontragent* k, bool clients) {
  const std::string naz = k ? k->NazKr : "код " + std::to_string(z.Kontr);
  std::string row = base::format(z.Nom, "0000") + " " + dateText(z.Data, clients ? "dd-mm-yy" : "dd-mm") + " " +
                    base::fitWidth(naz, 27);
  base::appendFigure(row, detail::kSumText(z.Sum), 12);
  return row;
}

std::string ordersFile(bool clients) { return clients ? core::zakazKliFile() : core::zakazPosFile(); }

std::vector<rec::ZakSha> readOrders(bool clients) {
  return core::forms::readListOrTell<rec::ZakSha>(ordersFile(clients));
}

// The total of the listed orders' sums, leaving out the damaged orders: an order whose
// header cannot be reckoned with (a sum or payment below zero) stays listed and is noted
// in `damaged`. None when the sound orders' total would leave the money range.
// An order whose header is sound but one of whose lines cannot be reckoned with (its
// payment and dispatch refuse it) stays listed too, left out of the total, its first
// damaged line noted in `damagedLines`. A client order's lines are its by number and
// client, a supplier order's by number, as the receipt takes them; a line file that cannot
// be read names none (the operation that reads it tells it).
std::optional<rec::Cy> ordersTotal(const std::vector<const rec::ZakSha*>& listed, bool clients, core::DamagedRecords& damaged,
                    core::DamagedRecords& damagedLines) {
  damaged.clear();
  damagedLines.clear();
  std::map<core::OrderKey, core::DamagedOrderLine> lines;
  try {
    lines = core::damagedOrderLines(fs::readList<rec::ZakSod>(clients ? core::zakKliSodFile() : core::zakPosSodFile()),
                                    clients);
  } catch (const fs::Unreadable&) {
  }
  std::vector<const rec::ZakSha*> counted;
  counted.reserve(listed.size());
  for (const rec::ZakSha* z : listed) {
    const auto line = core::damageOf(*z) ? lines.end() : lines.find(core::orderKey(*z, clients));
    if (line == lines.end())
      counted.push_back(z);
    else
      damagedLines.note(line->second.name, line->second.damage);
  }
  return detail::recordsTotal(
      counted, [](const rec::ZakSha& z) { return z.Sum; },
      [](const rec::ZakSha& z) { return detail::orderName(z.Nom); }, damaged);
}

std::string orderLinesFile(bool clients) { return clients ? core::zakKliSodFile() : core::zakPosSodFile(); }

}  // namespace

bool XozOper::damagedOrder(const std::string& file, const rec::ZakSha& z) {
  const std::optional<core::Damage> damage = core::damageOf(z);
  if (!damage) return false;
  core::DamagedRecords& d = damaged_[file];
  d.note(detail::orderName(z.Nom), *damage);
  (void)d.news(file, detail::kLeftOutOfTotal, {});  // told by the caller, not again by the list
  return true;
}

bool XozOper::orderTakeable(const std::string& file, const char* title, std::string_view effect) {
  const std::string name = detail::orderName(NomZakaz);
  const auto listed = damaged_.find(file);
  std::string told;
  if (listed != damaged_.end() && listed->second.has(name)) {
    // Named by the list: damaged in itself, or its sum beyond any total.
    told = core::damagedText(file, name, {}, core::damageOf(TekZakaz).value_or(core::Damage::Range));
  } else if (damagedOrder(file, TekZakaz)) {
    told = core::damagedText(file, name, {}, *core::damageOf(TekZakaz));
  } else {
    // Its lines as they are now (a client order's by its number and client, a supplier
    // order's by its number, as the receipt takes them); lines that cannot be read are
    // told by the operation that reads them.
    const bool clients = file == core::zakazKliFile();
    const std::string lineFile = clients ? core::zakKliSodFile() : core::zakPosSodFile();
    std::vector<rec::ZakSod> lines;
    try {
      for (const rec::ZakSod& l : fs::readList<rec::ZakSod>(lineFile))
        if (l.NomZak == TekZakaz.Nom && (!clients || l.Kontr == TekZakaz.Kontr)) lines.push_back(l);
    } catch (const fs::Unreadable&) {
      return true;
    }
    try {
      core::requireOrderReckons(file, TekZakaz, lineFile, lines);
      return true;
    } catch (const core::DamagedRecord& e) {
      told = e.text();
    }
  }
  ui::app().beep();
  core::show(core::Notice{told + " " + std::string(effect), ui::Icon::Warning, title});
  return false;
}

void XozOper::ZagrZakKli() {
  const std::int16_t op = core::g().TekOper;
  NomZakaz = 0;
  TekZakaz = rec::ZakSha{};
  trySilently([&] { cboPost.clear(); });
  const std::vector<rec::ZakSha> all = readOrders(true);
  std::vector<const rec::ZakSha*> listed;
  std::vector<detail::Row> rows;
  rows.reserve(all.size());
  // Record 1 numbers the orders; the headers follow it.
  for (std::size_t r = 1; r < all.size(); ++r) {
    const rec::ZakSha& z = all[r];
    if (z.Kontr == 0 && (op == rec::KodOper::OplZakaz || op == rec::KodOper::WozwOplZakaz)) continue;
    if (!trySilently([&] { rows.emplace_back(orderRow(z, kartKli(z.Kontr), true), z.Nom); })) continue;
    listed.push_back(&z);
  }
  const std::optional<rec::Cy> total = ordersTotal(listed, true, damaged_[ordersFile(true)], damaged_[orderLinesFile(true)]);
  trySilently([&] { parties::fillSortedList(cboPost, std::move(rows)); });
  trySilently([&] {
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(total, detail::kSumText));
    cmdPrintScet.setCaption("Просмотр");
  });
  trySilently([&] {
    // "Просмотр" prints the chosen order; "Печать" prepares its invoice through the
    // office companion, offered only while the companion is installed.
    cmdPrintScet.setEnabled(cboPost.listCount() > 0);
    cmdProsmScet.setEnabled(cboPost.listCount() > 0 && printing::wordExportAvailable());
    if (cboPost.listCount() > 0)
      cboPost.setListIndex(0);
    else
      labPostSaldo.setCaption("");
  });
  trySilently([&] { panPost.setCaption("Заказы клиентов  "); });
  trySilently([&] { panelFront(); });
  trySilently([&] {
    cmdKorrPost.setVisible(false);
    cmdWwodPost.setVisible(false);
  });
  tellDamaged(ordersFile(true), ordersFile(true));
  tellDamagedLines(orderLinesFile(true));
}

void XozOper::ZagrZakPos() {
  NomZakaz = 0;
  TekZakaz = rec::ZakSha{};
  trySilently([&] { cboPost.clear(); });
  const std::vector<rec::ZakSha> all = readOrders(false);
  std::vector<const rec::ZakSha*> listed;
  std::vector<detail::Row> rows;
  for (std::size_t r = 1; r < all.size(); ++r) {
    const rec::ZakSha& z = all[r];
    if (z.Nom <= 0 || z.Flag != 1) continue;  // only the orders sent
    if (!trySilently([&] { rows.emplace_back(orderRow(z, kartPost(z.Kontr), false), z.Nom); })) continue;
    listed.push_back(&z);
  }
  const std::optional<rec::Cy> total = ordersTotal(listed, false, damaged_[ordersFile(false)], damaged_[orderLinesFile(false)]);
  trySilently([&] { parties::fillSortedList(cboPost, std::move(rows)); });
  trySilently([&] {
    labListCount.setCaption(std::to_string(cboPost.listCount()));
    core::forms::showFigure(labSum, core::shownTotal(total, detail::kSumText));
    cmdPrintScet.setCaption("Просмотр");
  });
  trySilently([&] {
    cmdPrintScet.setEnabled(cboPost.listCount() > 0);  // the supplier order
    if (cboPost.listCount() > 0)
      cboPost.setListIndex(0);
    else
      labPostSaldo.setCaption("");
  });
  trySilently([&] { panPost.setCaption("Заказы поставщикам  "); });
  trySilently([&] {
    cmdPrintScet.setVisible(true);
    cmdProsmScet.setVisible(false);
    cmdKorrPost.setVisible(false);
    cmdWwodPost.setVisible(false);
    Label1.setVisible(true);
    labPostSaldo.setVisible(true);
  });
  trySilently([&] { panelFront(); });
  tellDamaged(ordersFile(false), ordersFile(false));
  tellDamagedLines(orderLinesFile(false));
}

void XozOper::orderChosen(std::int32_t item, bool clients) {
  core::Globals& s = core::g();
  if (clients) trySilently([&] { labPostSaldo.setCaption(""); });
  NomZakaz = static_cast<std::int16_t>(item);
  bool found = false;
  trySilently([&] {
    try {
      found = FindZakaz(clients ? core::zakazKliFile() : core::zakazPosFile());
    } catch (const fs::Unreadable& e) {
      core::forms::tellUnreadable(e);
    }
  });
  if (!found) return;
  // A damaged order (named by the list) shows no amount.
  const bool reckons = core::reckons(TekZakaz);
  if (!clients) {
    trySilently([&] { labPostSaldo.setCaption(reckons ? detail::kSaldoText(TekZakaz.Sum) : std::string()); });
    s.TekPost = TekZakaz.Kontr;
    trySilently([&] { Label1.setCaption("Сумма заказа"); });
    return;
  }
  trySilently([&] { labPostSaldo.setCaption(reckons ? detail::kSaldoText(TekZakaz.Opl) : std::string()); });
  const bool cash = TekZakaz.Flag == 1;
  trySilently([&] {
    Label1.setCaption(cash ? "Оплачено наличными" : "Оплачено перечисл.");
    const int side = cash ? 0 : 1;
    if (optWidRascPrix[side].enabled()) {
      optWidRascPrix[side].setValue(true);
      optWidRascRasx[side].setValue(true);
    }
    cmdPrintScet.setVisible(true);
    cmdProsmScet.setVisible(!cash);
  });
}

}  // namespace operations

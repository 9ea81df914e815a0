// The party statistics of the orders window: the chain of the current party loaded,
// sorted by the chosen key, shown 13 rows a page, and a goods deleted from it.
#include <algorithm>
#include <cmath>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/records/money_text.h"
#include "core/stat.h"
#include "orders/frm_zakaz.h"
#include "orders/post_stat.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {

using core::forms::trySilently;

namespace {

constexpr std::int32_t kPage = 13;

std::int16_t statKind(bool clients) { return clients ? 1 : 2; }

std::string dateCell(double d) { return d > 0 ? base::formatDate(d, "dd-mm-yy") : std::string(); }

}  // namespace

void FrmZakaz::addStatisticsAsRead(core::AsRead& read, const std::set<std::int32_t>& priced) const {
  // Party 0 means no party is chosen, so there is no chain to hold.
  if (PartyCode == 0) return;
  const std::string file = statFile();
  // Starts at 1 because element 0 of StatRows is an empty placeholder; the last argument tells
  // whether the goods of the row is among `priced`.
  for (std::size_t i = 1; i < StatRows.size(); ++i) {
    const rec::StatTow& r = StatRows[i];
    keepStatRow(read, file, r, statRowName(r), priced.count(r.Tow) != 0);
  }
}

std::string FrmZakaz::statFile() const {
  const core::Globals& g = core::g();
  return fs::resolve(clientMode() ? g.PathKliSta : g.PathPosSta);
}

std::string FrmZakaz::statRowName(const rec::StatTow& r) const {
  return "строка статистики товара «" + base::trim(goodsName(r.Tow)) + "»";
}

// Reads the chain of the current party anew and rebuilds what depends on it: rows, order, keys,
// scroll bar and page. Row numbers run from 1, so StatRows begins with an empty element 0 and
// StatCount is its size less one. With PartyCode 0 the list is simply empty.
void FrmZakaz::LoadPartyStatistics() {
  StatRows.assign(1, rec::StatTow{});
  damagedStat_.clear();
  if (PartyCode != 0) {
    const rec::Kontragent card = partyCard(PartyCode);
    std::vector<rec::StatTow> chain;
    trySilently([&] { core::ZagrStat(card, statKind(clientMode()), chain); });
    const std::vector<rec::StatTow> sound = soundStatistics(chain);
    StatRows.insert(StatRows.end(), sound.begin(), sound.end());
  }
  StatCount = static_cast<std::int32_t>(StatRows.size() - 1);
  labCountStat.setCaption(std::to_string(StatCount));
  // Two elements more than there are rows: one for the unused index 0 and one for index StatCount
  // + 1, which the descending fill in SortStatistics writes. Five rows need indexes 0 to 6, hence
  // size 7.
  StatOrder.assign(static_cast<std::size_t>(StatCount) + 2, 0);
  StatKeys.assign(static_cast<std::size_t>(StatCount) + 2, core::SortKey{0.0});
  // Must come before the page is shown, since ShowStatisticsPage finds its rows through StatOrder.
  SortStatistics();
  SelectedLine = 1;
  trySilently([&] {
    if (StatCount <= kPage) {
      VScroll1.setVisible(false);
      VScroll1.setMax(1);
    } else {
      // The last position a page can start from and still be full: with 20 rows it is 8, and the
      // page shows 8 to 20.
      VScroll1.setMax(StatCount - 12);
      VScroll1.setVisible(true);
    }
  });
  // A bar already at 1 would not change by being set to 1, so the page is drawn directly here.
  if (VScroll1.value() == 1) {
    std::int16_t first = 1;
    ShowStatisticsPage(first);
  } else {
    VScroll1.setValue(1);  // its change shows the page from position 1
  }
  tellDamagedStatistics();
}

// Keeps the chain order of the rows that can be reckoned with and notes the others by record
// number for tellDamagedStatistics. The notes are cleared first, so they speak of this chain
// alone.
std::vector<rec::StatTow> FrmZakaz::soundStatistics(const std::vector<rec::StatTow>& chain) {
  damagedStat_.clear();
  std::vector<rec::StatTow> sound;
  sound.reserve(chain.size());
  for (const rec::StatTow& r : chain)
    if (damagedStat_.noteUnlessReckons(core::recordName(r.Nom), r)) sound.push_back(r);
  return sound;
}

void FrmZakaz::tellDamagedStatistics() {
  const core::Globals& g = core::g();
  const std::string& file = clientMode() ? g.PathKliSta : g.PathPosSta;
  if (const std::optional<core::Notice> n = damagedStat_.news(file, core::kLeftOutOfList, "Внимание!")) {
    // The hourglass would otherwise stay on while the message waits for an answer.
    ui::app().setMousePointer(ui::Pointer::Default);
    core::show(*n);
  }
}

// Fills StatOrder so that StatOrder[position] is an index into StatRows; the rows themselves are
// not moved. Key 0 keeps the order of the chain, or reverses it, without comparing anything.
void FrmZakaz::SortStatistics() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  StatOrder.resize(static_cast<std::size_t>(StatCount) + 2, 0);
  StatKeys.resize(static_cast<std::size_t>(StatCount) + 2, core::SortKey{0.0});
  const bool down = chkSort.value() == 1;
  if (StatSortKey == 0) {
    if (down) {
      // With 5 rows position 1 gets row 5, position 5 gets row 1, and the spare position 6 gets 0,
      // which is no row.
      for (std::int32_t i = 1; i <= StatCount + 1; ++i) StatOrder[static_cast<std::size_t>(i)] = StatCount + 1 - i;
    } else {
      for (std::int32_t i = 0; i <= StatCount; ++i) StatOrder[static_cast<std::size_t>(i)] = i;
    }
    StatOrder[0] = 0;
    return;
  }
  for (std::int32_t i = 1; i <= StatCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    StatOrder[k] = i;
    const rec::StatTow& r = StatRows[k];
    // Key 1 compares by goods name as text, the others by number; a key outside 1 to 6 falls to
    // KolZak.
    switch (StatSortKey) {
      case 1: StatKeys[k] = goodsName(r.Tow); break;
      case 2: StatKeys[k] = r.KolObsh.toDouble(); break;
      case 3: StatKeys[k] = static_cast<double>(r.Period); break;
      case 4: StatKeys[k] = r.DataPosl; break;
      case 5: StatKeys[k] = r.DataZak; break;
      case 6: StatKeys[k] = r.ZenZak.toDouble(); break;
      default: StatKeys[k] = r.KolZak.toDouble(); break;
    }
  }
  if (down)
    core::SortVarDown(StatKeys, StatCount, StatOrder);
  else
    core::SortVarUp(StatKeys, StatCount, StatOrder);
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Draws up to 13 positions from `first`, which is corrected in place, so the caller sees the
// position really used.
void FrmZakaz::ShowStatisticsPage(std::int16_t& first) {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  trySilently([&] {
    GridStat.setRows(2);
    GridStat.setRow(1);
  });
  std::int32_t length = kPage;
  // Pulls a start too near the end back to a full page: with 20 rows, 15 becomes 8. Lists under 13
  // rows are left alone here, and the loop below stops at StatCount.
  if (first > StatCount - 12 && StatCount - 12 > 0) first = static_cast<std::int16_t>(StatCount - 12);
  if (StatCount < kPage) length = StatCount;
  if (first < 1) first = 1;
  trySilently([&] {
    // Shrinks the grid to the heading and one blank row, so an empty list does not keep cells of
    // the page shown before.
    GridStat.setRows(2);
    for (int c = 0; c < GridStat.cols(); ++c) GridStat.setCell(1, c, " ");
  });
  std::int32_t c = 0;
  for (std::int32_t w = first; w <= first + length - 1 && w <= StatCount; ++w) {
    const std::int32_t v = StatOrder[static_cast<std::size_t>(w)];
    // A position that leads to no row is passed over; `c` counts only rows really drawn, so the
    // grid gets no gap.
    if (v < 1 || v > StatCount) continue;
    const rec::StatTow& r = StatRows[static_cast<std::size_t>(v)];
    ++c;
    trySilently([&] {
      GridStat.setRows(c + 1);
      GridStat.setRowHeight(c, 480);
      // Column 1 holds the position `w`, not the index into StatRows; statDblClick reads it back
      // to find the row, so the two must change together.
      GridStat.setCells(c, 0,
                        {std::to_string(r.Nom), std::to_string(w), goodsName(r.Tow),
                         rec::amountInPattern(r.KolObsh, "###0.###"), std::to_string(r.Period),
                         dateCell(r.DataPosl), dateCell(r.DataZak), rec::amountInPattern(r.ZenZak, "###0.00"),
                         rec::amountInPattern(r.KolZak, "###0.###")});
    });
  }
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Goes from the clicked grid row to its position in column 1, from there through StatOrder to the
// loaded row, and offers that row for deletion.
void FrmZakaz::statDblClick() {
  std::string text;
  trySilently([&] {
    GridStat.setCol(1);
    text = GridStat.text();
  });
  if (GridStat.row() < 1) return;
  const double w = base::val(text);
  // Written as a negation so that a NaN is refused too; what passes is a valid index into
  // StatOrder.
  if (!(w >= 1 && w <= StatCount)) return;
  SelectedLine = static_cast<std::int16_t>(std::min<std::int32_t>(StatOrder[static_cast<std::size_t>(w)], 32767));
  if (SelectedLine < 1 || SelectedLine > StatCount) return;
  deleteStatRow(StatRows[static_cast<std::size_t>(SelectedLine)]);
}

void FrmZakaz::deleteStatRow(const rec::StatTow& loaded) {
  // A goods still on order in the order shown stays.
  if (loaded.KolZak.ticks > 0) {
    for (std::int16_t i = 1; i <= OrderLineCount; ++i) {
      const rec::ZakSod& l = OrderLines[static_cast<std::size_t>(i)];
      if (l.Tow != loaded.Tow) continue;
      // Refuses when the statistics have less than about one unit on order beyond this line: 5
      // against 4.5 gives 0.5, rounded to 0, and is refused; 6.5 against 5 gives 1.5, rounded to
      // 2, and goes on.
      const double d = std::nearbyint(loaded.KolZak.toDouble() - l.Kol.toDouble());  // halves to even
      if (d < 1) {
        ui::msgBox("Этот товар есть в заказе!", ui::Buttons::Ok, ui::Icon::Error, "Удаление из статистики");
        return;
      }
    }
  }
  if (ui::msgBox("Удалить товар из файла статистики?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление") !=
      ui::MsgResult::Yes)
    return;
  // Taken only after the question is answered, so the lock is not held while the user thinks.
  core::PostingLock lock;
  if (!lock.take()) return;
  // The row as the window read it, whole but for its links, which the deletion reads
  // anew: its figures go with it, so one another workstation's posting moved meanwhile
  // (more on order, say, which the check above was made without) refuses the deletion.
  // The rows beside it in the chain, whose links the deletion writes, are held by what
  // they are, not their figures: one freed or put under the same number meanwhile
  // refuses the deletion.
  core::AsRead read;
  read.fields(statFile(), rec::StatTow::kSize, loaded.Nom, core::AsRead::Bytes(loaded.raw.begin(), loaded.raw.end()),
              {{0, 52}}, statRowName(loaded));
  // The neighbours are found by record number, as Prev and Next are record numbers and not indexes
  // into StatRows.
  for (std::int32_t i = 1; i <= StatCount; ++i) {
    const rec::StatTow& r = StatRows[static_cast<std::size_t>(i)];
    if (r.Nom != loaded.Nom && (r.Nom == loaded.Prev || r.Nom == loaded.Next))
      keepStatRow(read, statFile(), r, statRowName(r));
  }
  const StatDelResult r = PostDelStat(lock, clientMode(), partyCard(PartyCode), loaded, read);
  if (r.notice) core::show(*r.notice);
  // The reload refills StatRows, into which `loaded` refers when called from statDblClick, so
  // `loaded` must not be read after this.
  if (r.what == StatDel::Stale) LoadPartyStatistics();
  if (r.what != StatDel::Done) return;
  const rec::Kontragent& card = r.card;
  std::vector<rec::Kontragent>& parties = clientMode() ? Clients : Suppliers;
  // Deleting the first row of a chain changes its head, so the new head goes into the window's own
  // list before the reload. Only StatHead is copied; the other fields of the entry stay as loaded.
  if (PartyCode >= 0 && static_cast<std::size_t>(PartyCode) < parties.size())
    parties[static_cast<std::size_t>(PartyCode)].StatHead = card.StatHead;
  LoadPartyStatistics();
}

}  // namespace orders

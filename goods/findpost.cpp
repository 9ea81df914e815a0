/*
 * Shows, in a modal window, the supply statistics of one goods item, a row for each matching
 * record. The caller's goods code travels as text in the form's `tag`; activating the window reads
 * it back, loads the supplier names and the statistics, and fills the grid. The code must
 * therefore be in `tag` before the window is shown. Records that cannot be reckoned with are left
 * out and told once the grid is filled.
 */
#include "goods/findpost.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/money_text.h"
#include "core/records/parties04.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace goods {

namespace {

constexpr ui::Twips kRowHeight = 450;
// Two lines of a header caption.
constexpr ui::Twips kHeaderHeight = 540;

struct Column {
  const char* caption;
  ui::Twips width;
};
// The order here is the order of the `cells` built in FillGoodsSuppliers, so a column added or
// moved must change in both. Columns of width 1 keep their values in the grid while showing
// practically nothing of them. The space inside a long caption lets it break over the two header
// lines.
constexpr std::array<Column, 10> kColumns{{{"Код", 1},
                                            {"Поставщик", 2150},
                                            {"Общее кол-во", 900},
                                            {"Пери- одичность", 1200},
                                            {"Дата посл. поставки", 1200},
                                            {"Дата заказа", 1050},
                                            {"Цена заказа", 1100},
                                            {"Кол-во в заказе", 900},
                                            {"P-Kl", 1},
                                            {"N", 1}}};

// A number with an optional-decimals pattern; a whole number shows no separator.
std::string formatNumber(double v, const char* pattern) {
  // With "#,##0.###" the value 12.5 keeps its decimals, but 12 comes out with a bare separator at
  // the end, which is dropped here.
  std::string s = base::format(v, pattern);
  if (!s.empty() && s.back() == base::decimalSeparator()) s.pop_back();
  return s;
}

// A date cell: empty for 0 (and for what no calendar date can be, from a damaged file).
std::string dateCell(double d) {
  constexpr double kLastDay = 2958465;  // 31 December 9999
  return std::isfinite(d) && d > 0 && d <= kLastDay ? base::formatDate(d, "dd-mm-yyyy") : std::string();
}

// The short names of the suppliers by code: entry 0 is production, entries 1..N the
// records of the supplier file. A file that cannot be read is told and leaves only entry 0.
std::vector<std::string> supplierNames() {
  std::vector<std::string> names{"Производство"};
  core::forms::tryOrTell([&] {
    // Every record is pushed, even one with a blank name, because the position in the list is the
    // supplier's code; skipping one would shift all the names after it.
    for (const rec::Kontragent& k : fs::readList<rec::Kontragent>(fs::resolve(core::g().PathPost)))
      names.push_back(base::trim(k.NazKr));
  });
  return names;
}

}  // namespace

FindPostTowarow::FindPostTowarow() : ui::Form("FindPostTowarow") {
  setCaption("Поставщики товара");
  setBorder(ui::Border::FixedSingle);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  move(2625, 1020, 8745, 7500);

  panGridFindPost.move(0, 0, 8700, 7470);
  ui::Font bold;
  bold.name = "MS Sans Serif";
  bold.size = 9.75;
  bold.bold = true;
  panGridFindPost.setFont(bold);
  cmdCloseFind.setFont(bold);
  labTow.setFont(bold);
  Grid2.setFont(bold);

  cmdCloseFind.move(60, 60, 1035, 255);
  cmdCloseFind.setCaption("Закрыть");
  labTow.move(1260, 60, 6615, 255);
  labTow.setAlignment(ui::Align::Centre);
  labTow.setForeColor(ui::rgb(0, 0, 128));
  Grid2.move(60, 420, 8535, 6975);
  Grid2.setCols(static_cast<int>(kColumns.size()));
  Grid2.setRows(2);
  Grid2.setFixedCols(0);

  // Filling waits for activation because the constructor runs before ParamPostTow has set `tag`.
  // Each activation reads the files again.
  Activate = [this] { FillGoodsSuppliers(); };
  cmdCloseFind.Click = [this] { unload(); };
}

void FindPostTowarow::FillGoodsSuppliers() {
  ui::Application& a = ui::app();
  panGridFindPost.zorder(0);
  a.setMousePointer(ui::Pointer::Hourglass);

  // The goods code of the Tag, as a 32-bit number; anything else matches nothing.
  std::int32_t kod = 0;
  double v = 0;
  try {
    v = base::val(tag);
  } catch (const base::VbError&) {
    v = 0;  // too large for any number
  }
  // The range is checked before the conversion, so a number such as 2147483648 leaves `kod` at 0
  // instead of overflowing.
  if (std::isfinite(v) && v > 0 && v <= std::numeric_limits<std::int32_t>::max()) kod = base::clng(v);

  const std::vector<std::string> names = supplierNames();

  Grid2.setCols(static_cast<int>(kColumns.size()));
  // Back to the header and one blank row, which is what stays on screen when nothing matches. Row
  // 1 is blanked below because it may still hold a supplier from an earlier fill; the first match
  // then reuses it.
  Grid2.setRows(2);
  Grid2.setRowHeight(0, kHeaderHeight);
  Grid2.setRowHeight(1, kRowHeight);
  for (int c = 0; c < static_cast<int>(kColumns.size()); ++c) {
    const ui::Align al = c >= 2 ? ui::Align::Right : ui::Align::Left;
    Grid2.setColAlignment(c, al);
    Grid2.setFixedAlignment(c, al);
    Grid2.setColWidth(c, kColumns[static_cast<std::size_t>(c)].width);
    Grid2.setCell(0, c, kColumns[static_cast<std::size_t>(c)].caption);
    Grid2.setCell(1, c, "");
  }
  Grid2.setRow(1);
  // Lets the emptied grid be drawn before the statistics are read.
  a.doEvents();

  std::vector<rec::StatTow> nodes;
  // No statistics: an empty list; statistics that cannot be read are told.
  if (kod > 0) core::forms::tryOrTell([&] { nodes = fs::readList<rec::StatTow>(fs::resolve(core::g().PathPosSta)); });
  int count = 0;
  damaged_.clear();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const rec::StatTow& s = nodes[i];
    // Other goods are passed over before the damage check, so the notice names only damaged
    // records of this item.
    if (s.Tow != kod) continue;
    if (!damaged_.noteUnlessReckons(core::recordName(static_cast<std::int64_t>(i) + 1), s)) continue;
    // The row about to be added needs `count` + 2 rows in all, the header included: 2 for the
    // first match. At the grid's limit the remaining records are not listed.
    if (count + 2 > ui::Grid::kMaxRows) break;
    ++count;
    Grid2.setRows(count + 1);
    Grid2.setRow(count);
    Grid2.setRowHeight(count, kRowHeight);
    // The record's number in the statistics file, not the row's place in the grid: a match at `i`
    // = 4 shows 5 even when it is the first row.
    const std::string nom = std::to_string(i + 1);
    // Code 0 finds the production entry. A negative code, or one past the end of the names, leaves
    // the name blank, while the code itself still goes into the "P-Kl" column.
    const bool known = s.Kontr >= 0 && static_cast<std::size_t>(s.Kontr) < names.size();
    const std::array<std::string, 10> cells{nom,
                                            known ? names[static_cast<std::size_t>(s.Kontr)] : std::string(),
                                            formatNumber(s.KolObsh.toDouble(), "#,##0.###"),
                                            std::to_string(s.Period),
                                            dateCell(s.DataPosl),
                                            dateCell(s.DataZak),
                                            rec::amountInPattern(s.ZenZak, "#,##0.00##"),
                                            formatNumber(s.KolZak.toDouble(), "#,##0.###"),
                                            std::to_string(s.Kontr),
                                            nom};
    for (int c = 0; c < 10; ++c) Grid2.setCell(count, c, cells[static_cast<std::size_t>(c)]);
  }
  a.setMousePointer(ui::Pointer::Default);
  if (const std::optional<core::Notice> n = damaged_.news(core::g().PathPosSta, core::kLeftOutOfList, "Внимание!"))
    core::show(*n);
}

// A code of 0 or less opens nothing. The caption and `tag` are set before showModal, since the
// fill on activation takes the code from `tag`.
void ParamPostTow(std::int32_t kodTow, const std::string& printedName) {
  if (kodTow <= 0) return;
  FindPostTowarow& f = ui::form<FindPostTowarow>();
  f.labTow.setCaption(printedName);
  f.tag = std::to_string(kodTow);
  f.showModal();
}

}  // namespace goods

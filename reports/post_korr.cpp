#include "reports/post_korr.h"

#include <algorithm>
#include <functional>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/turnover.h"
#include "core/vurn.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "reports/oborot_sheet.h"

namespace reports {

namespace {

constexpr char kNotDone[] = " Корректировка не проведена.";

core::Notice refusal(std::string text) { return core::Notice{std::move(text), ui::Icon::Warning, kKorrTitle}; }

// A cell of the month row: an account and its cell (0 opening, 1 debit, 2 credit).
struct Cell {
  std::int16_t schet;
  std::size_t kind;
  bool operator==(const Cell&) const = default;
};

// The cell as the user reads it: "дебет счета (50) Касса".
std::string cellName(const Cell& c) {
  const char* const kKinds[] = {"начальное сальдо", "дебет", "кредит"};
  return std::string(kKinds[std::min<std::size_t>(c.kind, 2)]) + " счета " + core::schetName(c.schet);
}

std::string cellList(const std::vector<Cell>& cells) {
  std::string list;
  for (const Cell& c : cells) list += (list.empty() ? "" : ", ") + cellName(c);
  return list;
}

// The cells of the sheet's accounts, each once (46 has no opening cell).
std::vector<Cell> sheetCells() {
  std::vector<Cell> cells;
  for (int row = 1; row <= 11; ++row)
    for (std::size_t kind = 0; kind < 3; ++kind)
      if (sheetAccount(row) != rec::Schet::Sch46 || kind != 0) cells.push_back({sheetAccount(row), kind});
  return cells;
}

// The cells a correction may set in a row that does not reckon (rowReckons: its
// declaration calls it damaged): the cell of the largest amount, then the next largest,
// until the row without them reckons (no real figure comes near the end of the money
// range). A cell at either end of the range, damage by the row's declaration, is thus
// always among them; a row damaged by a balance or total of cells each in range offers
// the cells that reckon it wrong. Empty for a row that reckons: no sound row is named.
std::vector<Cell> damagedCells(const rec::Oborot& row) {
  std::vector<Cell> damaged;
  rec::Oborot rest = row;
  const auto size = [](rec::Cy v) {
    return v.ticks < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  };
  while (!rowReckons(rest)) {
    std::optional<Cell> worst;
    for (const Cell& c : sheetCells()) {
      const rec::Cy v = (*rest.sch(c.schet))[c.kind];
      if (v.ticks != 0 && (!worst || size(v) > size((*rest.sch(worst->schet))[worst->kind]))) worst = c;
    }
    if (!worst) break;
    damaged.push_back(*worst);
    (*rest.sch(worst->schet))[worst->kind] = rec::Cy{};
  }
  return damaged;
}

// The words of row `record` of `dwig` (the month row unless told) that cannot be reckoned
// with, and of its damaged `cells`, the only ones a correction may set.
std::string damagedRowText(const std::string& dwig, const std::vector<Cell>& cells, std::int64_t record = 1) {
  std::string text = core::damagedText(dwig, core::dwigRowName(record));
  if (!cells.empty())
    text += std::string(" Исправить в ней можно только ") +
            (cells.size() == 1 ? "поврежденную ячейку: " : "поврежденные ячейки: ") + cellList(cells) + ".";
  return text;
}

// The checks of a correction on the month's rows as read now (into `file`).
std::optional<core::Notice> refusalOf(const KorrDoc& doc, std::vector<rec::Oborot>& file) {
  // Another workstation may have carried the working date on since this one started.
  if (auto r = core::workDateRefusal(kNotDone)) return refusal(*r);
  try {
    file = fs::readList<rec::Oborot>(core::dwigFile(doc.pathOtc));
  } catch (const fs::Unreadable& e) {
    return refusal(e.message() + "." + kNotDone);
  }
  const bool held = !file.empty();  // the month row is stored
  if (file.empty()) file.resize(1);
  // A month row whose balances cannot be reckoned with is corrected only in a damaged
  // cell: any other correction's difference, written to the journal, would be reckoned
  // with the damaged figures. The row and its damaged cells are named.
  if (!rowReckons(file[0])) {
    const std::vector<Cell> damaged = damagedCells(file[0]);
    if (std::find(damaged.begin(), damaged.end(), Cell{doc.schet, doc.kind}) == damaged.end())
      return refusal(damagedRowText(core::dwigFile(doc.pathOtc), damaged) + kNotDone);
  }
  // The cell as the window showed it must read so (core::changedMeanwhile); the rest of
  // the row, which postings move, is taken as it is now.
  {
    const std::string dwig = core::dwigFile(doc.pathOtc);
    const std::string what = cellName({doc.schet, doc.kind}) + ", итоги месяца";
    core::AsRead read;
    if (!held && doc.shown.ticks == 0) {
      read.record(dwig, rec::Oborot::kSize, 1, std::nullopt, what);
    } else {
      rec::Oborot shown = rec::Oborot::decode(file[0].raw.data());
      (*shown.sch(doc.schet))[doc.kind] = doc.shown;
      core::AsRead::Bytes bytes(rec::Oborot::kSize);
      shown.encode(bytes.data());
      read.record(dwig, rec::Oborot::kSize, 1, std::move(bytes), what);
    }
    if (std::optional<core::Notice> changed = core::changedMeanwhile(read)) return refusal(changed->text);
  }
  // The correction's journal entry is numbered within 16 bits: a full month refuses it.
  if (!core::VurnHasRoom(1, doc.pathOtc)) return refusal(core::kVurnFullText + std::string(kNotDone));
  return std::nullopt;
}

// The refusal of `value` typed into the cell of account `schet`, kind `kind`: with it
// `what` ("… вышли бы за допустимые пределы").
[[noreturn]] void refuseValue(std::int16_t schet, std::size_t kind, rec::Cy value, const std::string& what) {
  throw core::Refused(refusal(core::notEnteredText(value, cellName({schet, kind})) + ": с ним " + what + "." + kNotDone));
}

// Refuses the month row `row` as the correction would leave it when it does not reckon:
// a row that reckoned before (`before`) by the typed value, and one that did not by the
// damaged cells left beside the one corrected.
void requireRowReckons(const rec::Oborot& before, const rec::Oborot& row, std::int16_t schet, std::size_t kind,
                       rec::Cy value) {
  if (rowReckons(row)) return;
  if (!rowReckons(before)) {
    std::vector<Cell> others = damagedCells(row);
    std::erase(others, Cell{schet, kind});
    if (!others.empty()) {
      // The other damaged cells stay as they are, each to be corrected in its turn: the
      // typed value must reckon with the row as it is without them.
      rec::Oborot rest = row;
      for (const Cell& c : others) (*rest.sch(c.schet))[c.kind] = rec::Cy{};
      if (rowReckons(rest)) return;
    }
  }
  // The account's own balance, or else the sheet's totals.
  rec::Oborot alone;
  *alone.sch(schet) = *row.sch(schet);
  refuseValue(schet, kind, value,
              rowReckons(alone) ? "итоги оборотной ведомости за месяц вышли бы за допустимые пределы"
                                : "остаток счета на конец месяца вышел бы за допустимые пределы");
}

// Moves day row `day`, record `record` of `dwig`, as read `before`, by the correction of
// cell `kind` of account `schet` to `value`: a sound row takes the difference `delta` in
// that cell; one whose cell the difference takes out of the money range refuses the value,
// naming the row. A day row damaged as read is corrected as the month row is: only in a
// damaged cell, which takes its figure reckoned anew from the corrected month (`anew`),
// the other damaged cells kept as read; a correction of any other cell is refused naming
// the row and its damaged cells. What to tell of such a row is added to `told`.
void moveDay(const std::string& dwig, std::int64_t record, const rec::Oborot& before, rec::Oborot& day,
             std::int16_t schet, std::size_t kind, rec::Cy delta, rec::Cy value, const std::function<rec::Cy()>& anew,
             std::vector<std::string>& told) {
  const auto refuseRow = [&] {
    refuseValue(schet, kind, value,
                "числа строки " + core::dwigRowName(record) + " файла " + dwig + " вышли бы за допустимые пределы");
  };
  if (rowReckons(before)) {
    try {
      (*day.sch(schet))[kind] = (*day.sch(schet))[kind] + delta;
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      refuseRow();
    }
    if (!rowReckons(day)) refuseRow();
    return;
  }
  const std::vector<Cell> damaged = damagedCells(before);
  if (std::find(damaged.begin(), damaged.end(), Cell{schet, kind}) == damaged.end())
    throw core::Refused(refusal(damagedRowText(dwig, damaged, record) + kNotDone));
  rec::Cy v;
  try {
    v = anew();
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    refuseRow();
  }
  (*day.sch(schet))[kind] = v;
  // The other damaged cells stay as they are, each to be corrected in its turn: the
  // figure reckoned must reckon with the row as it is without them.
  rec::Oborot rest = day;
  for (const Cell& c : damagedCells(day))
    if (c != Cell{schet, kind}) (*rest.sch(c.schet))[c.kind] = rec::Cy{};
  if (!rowReckons(rest)) refuseRow();
  const std::string reckoned = ": в ней заново вычислена по итогам месяца ячейка " + cellName({schet, kind}) + " — " +
                               korrFigure(v) + ".";
  if (rowReckons(day))
    told.push_back("Запись файла " + dwig + ": " + core::dwigRowName(record) + " исправлена" + reckoned);
  else
    told.push_back("Запись файла " + dwig + ": " + core::dwigRowName(record) + " исправлена не вся" + reckoned + "\r" +
                   damagedRowText(dwig, damagedCells(day), record));
}

}  // namespace

std::string dayRowRemedy(const std::vector<rec::Oborot>& file, std::int64_t record, bool workingMonth) {
  const std::size_t d = record >= 2 ? static_cast<std::size_t>(record - 1) : 0;
  if (d == 0 || d >= file.size() || rowReckons(file[d])) return {};
  const std::vector<Cell> cells = damagedCells(file[d]);
  const bool workingDay = workingMonth && static_cast<std::int64_t>(d) == core::g().TekDen;
  const bool reached = workingMonth && !cells.empty() && std::all_of(cells.begin(), cells.end(), [&](const Cell& c) {
    return c.kind == 0 || workingDay;
  });
  if (!reached)
    return "Исправить ее корректировкой счета нельзя; верные итоги дня можно взять из резервной копии базы данных.";
  const bool one = cells.size() == 1;
  return std::string("Исправить ее можно корректировкой счета в оборотной ведомости за месяц: введите значение ") +
         (one ? "ячейки " : "ячеек ") + cellList(cells) + " итогов месяца (можно прежнее), и " +
         (one ? "ячейка дня будет вычислена" : "ячейки дня будут вычислены") + " заново по итогам месяца.";
}

bool putsDayRight(const KorrDoc& doc) {
  std::vector<rec::Oborot> file;
  try {
    file = fs::readList<rec::Oborot>(core::dwigFile(doc.pathOtc));
  } catch (const fs::Unreadable&) {
    return false;
  }
  const auto damagedIn = [&](std::size_t d) {
    if (d >= file.size() || allZero(file[d]) || rowReckons(file[d])) return false;
    const std::vector<Cell> cells = damagedCells(file[d]);
    return std::find(cells.begin(), cells.end(), Cell{doc.schet, doc.kind}) != cells.end();
  };
  if (doc.kind != 0) return damagedIn(static_cast<std::size_t>(core::g().TekDen));
  for (std::size_t d = 1; d < file.size(); ++d)
    if (damagedIn(d)) return true;
  return false;
}

std::optional<core::Notice> checkKorr(const KorrDoc& doc) {
  std::vector<rec::Oborot> file;
  return refusalOf(doc, file);
}

std::optional<core::Notice> postKorr(const KorrDoc& doc, rec::Cy value) {
  std::vector<rec::Oborot> file;  // the rows afresh, under the lock
  std::optional<std::string> told;
  const core::PostingOutcome out = core::runPosting(
      kKorrTitle, [&] { return refusalOf(doc, file); },
      [&] { told = postCorrection(doc.pathOtc, file, doc.schet, doc.kind, value); });
  if (out.stored() && told) return core::Notice{*told, ui::Icon::Info, kKorrTitle};
  return out.notice;
}

std::string correctionTitle(std::int16_t schet, std::size_t kind) {
  const char* const kTitles[] = {"Корр.нач.сальдо счета ", "Корр.дебета счета ", "Корр. кредита счета "};
  return kTitles[std::min<std::size_t>(kind, 2)] + std::to_string(schet);
}

std::optional<std::string> postCorrection(const std::string& pathOtc, const std::vector<rec::Oborot>& file,
                                          std::int16_t schet, std::size_t kind, rec::Cy value) {
  const core::Globals& g = core::g();
  const rec::Oborot month0 = file.empty() ? rec::Oborot{} : file[0];
  fs::RecordFile<rec::Oborot> out(core::dwigFile(pathOtc));
  rec::Oborot month = month0;
  (*month.sch(schet))[kind] = value;
  // The rows as the correction leaves them, each checked before anything is written.
  std::vector<std::pair<std::int64_t, rec::Oborot>> rows;
  rec::Cy delta;
  std::vector<std::string> told;  // what to tell of the day rows put right
  const bool damagedCell = !rowReckons(month0);
  if (damagedCell) {
    // A damaged cell of the month row takes the value typed and nothing more: no
    // difference can be reckoned from its damaged figure, so no day row takes one and
    // the journal takes no entry.
    requireRowReckons(month0, month, schet, kind, value);
  } else {
    // The difference the journal and the day rows take: a value too far from the sound
    // figure it replaces is refused by the value, the row being sound.
    try {
      delta = value - (*month0.sch(schet))[kind];
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      refuseValue(schet, kind, value, "его разница с прежним значением вышла бы за допустимые пределы");
    }
    requireRowReckons(month0, month, schet, kind, value);
    if (kind == 0) {
      // Every stored day opens with the corrected opening plus the same turnover; a
      // damaged opening of a day is carried anew from the corrected month and the days
      // before it.
      std::vector<rec::Oborot> now = file;
      now[0] = month;
      for (std::size_t d = 1; d < file.size(); ++d) {
        if (allZero(file[d])) continue;
        rec::Oborot day = file[d];
        const std::int64_t record = static_cast<std::int64_t>(d) + 1;
        moveDay(out.path(), record, file[d], day, schet, 0, delta, value, [&] {
          std::vector<rec::Oborot> carry(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(d));
          return (*sheetRow(carry, static_cast<int>(d)).sch(schet))[0];
        }, told);
        now[d] = day;
        rows.emplace_back(record, day);
      }
    } else {
      const std::size_t d = static_cast<std::size_t>(g.TekDen);
      const std::int64_t record = static_cast<std::int64_t>(d) + 1;
      // A working day without its row is carried from the month's opening and the earlier
      // days' turnover: a cell carried at an end of the range names the row it comes from,
      // damaged as read; a carry of sound rows beyond the money range names none of them.
      rec::Oborot before;
      if (d < file.size() && !allZero(file[d])) {
        before = file[d];
      } else {
        std::size_t fault = 0;
        try {
          before = sheetRow(file, static_cast<int>(d), &fault);
        } catch (const base::VbError& e) {
          if (e.number() != 6) throw;
          if (fault < file.size() && !rowReckons(file[fault]))
            throw core::DamagedRecord(out.path(), core::dwigRowName(static_cast<std::int64_t>(fault) + 1));
          throw core::Refused(refusal(core::totalsBeyondText(std::string_view(kNotDone).substr(1))));
        }
      }
      rec::Oborot day = before;
      // A damaged turnover cell of the working day is what the corrected month holds
      // beyond the other days' cells.
      moveDay(out.path(), record, before, day, schet, kind, delta, value, [&] {
        rec::Cy v = value;
        for (std::size_t other = 1; other < file.size(); ++other)
          if (other != d) v = v - (*file[other].sch(schet))[kind];
        return v;
      }, told);
      rows.emplace_back(record, day);
    }
  }
  // A day row corrected in one of its damaged cells keeps the others as read.
  for (const auto& [record, row] : rows) out.writeDamagedAsRead(record, row);
  // A damaged month row corrected in one of several damaged cells keeps the others as
  // they were read, to be corrected each in its turn.
  out.writeDamagedAsRead(1, month);
  if (damagedCell) {
    // What was written, that no difference was posted, and whether the row is sound now.
    const std::string written = "новое значение " + korrFigure(value) + " в " + cellName({schet, kind}) +
                                "; изменение от прежнего значения вычислить нельзя, и оно не проведено.";
    if (rowReckons(month))
      return "Запись файла " + out.path() + ": " + core::dwigRowName(1) + " исправлена: записано " + written;
    return "Записано " + written + "\r" + damagedRowText(out.path(), damagedCells(month));
  }
  // A day row put right with the month's value unchanged posts no difference.
  if (delta.ticks != 0 || told.empty())
    core::AppendVurn({core::VurnEntry(rec::KodOper::KorrSchet, 0, kind == 1 ? schet : std::int16_t{0},
                                      kind == 2 ? schet : std::int16_t{0}, delta, correctionTitle(schet, kind))},
                     core::VurnNom::Own, pathOtc);
  if (told.empty()) return std::nullopt;
  std::string text;
  for (const std::string& t : told) text += (text.empty() ? "" : "\r") + t;
  return text;
}

}  // namespace reports

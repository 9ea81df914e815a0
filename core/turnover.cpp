#include "core/turnover.h"

#include <limits>
#include <stdexcept>

#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"

namespace core {
namespace {

const char kNoWorkingDay[] = "рабочий день не задан";

using rec::Cy;
using Cells = std::array<Cy, 3>;

constexpr std::int16_t kActive[] = {rec::Schet::Sch41, rec::Schet::Sch62, rec::Schet::Sch50, rec::Schet::Sch51,
                                    rec::Schet::Sch20};
constexpr std::int16_t kPassive[] = {rec::Schet::Sch42, rec::Schet::Sch60, rec::Schet::Sch00};
constexpr std::int16_t kAll[] = {rec::Schet::Sch00, rec::Schet::Sch20, rec::Schet::Sch41, rec::Schet::Sch42,
                                 rec::Schet::Sch44, rec::Schet::Sch46, rec::Schet::Sch50, rec::Schet::Sch51,
                                 rec::Schet::Sch60, rec::Schet::Sch62, rec::Schet::Sch80};

// Changes row `r`, record `record` of `dwig`, by `change`, checked before anything is
// written: a row that cannot be reckoned with as read refuses the whole posting naming
// the row as damaged (core::DamagedRecord); a cell the change takes out of the money range
// refuses it by what it adds (core::WouldLeaveRange), and so does a balance or total of
// the row the change would take out of the range, as the write it would be
// (fs::DamagedWrite of a row sound as read).
template <class F>
void changeRow(const std::string& dwig, std::int64_t record, rec::Oborot& r, F&& change) {
  const rec::Oborot asRead = r;
  reckonWith(dwig, dwigRowName(record), asRead, change);
  if (const std::optional<rec::WrongFigure> w = rec::wrongFigure(r))
    throw fs::DamagedWrite(dwig, record, std::string(w->name), w->negative);
}

}  // namespace

std::string dwigRowName(std::int64_t record) {
  return (record == 1 ? std::string("итоги месяца") : "день " + std::to_string(record - 1)) + " (" +
         recordName(record) + ")";
}

bool isSchet(std::int16_t schet) {
  for (const std::int16_t s : kAll)
    if (s == schet) return true;
  return false;
}

std::string schetName(std::int16_t schet) {
  switch (schet) {
    case rec::Schet::Sch00: return "(00) Выравнивающий счет";
    case rec::Schet::Sch20: return "(20) Производство";
    case rec::Schet::Sch41: return "(41) Товары на складах";
    case rec::Schet::Sch42: return "(42) Торговая наценка на  складах";
    case rec::Schet::Sch44: return "(44) Издержки обращения";
    case rec::Schet::Sch46: return "(46) Реализация";
    case rec::Schet::Sch50: return "(50) Касса";
    case rec::Schet::Sch51: return "(51) Расчетный счет";
    case rec::Schet::Sch60: return "(60) Расчеты с поставщиками";
    case rec::Schet::Sch62: return "(62) Расчеты с покупателями";
    case rec::Schet::Sch80: return "(80) Прибыли и убытки";
    default: return {};
  }
}

bool atRangeEnd(rec::Cy v) {
  return v.ticks == std::numeric_limits<std::int64_t>::max() || v.ticks == std::numeric_limits<std::int64_t>::min();
}

rec::Oborot CarryBalances(const rec::Oborot& s) {
  // A row any of whose figures cannot be reckoned with is carried by no account: a cell
  // at either end of the range would give a balance in range but a false one.
  if (const std::optional<rec::WrongFigure> w = rec::wrongFigure(s))
    throw base::VbError(6, std::string(w->name));
  rec::Oborot c;
  for (const std::int16_t a : kActive) (*c.sch(a))[rec::OborotCell::Nach] = rec::turnover::debitSide(*s.sch(a));
  for (const std::int16_t a : kPassive) (*c.sch(a))[rec::OborotCell::Nach] = rec::turnover::creditSide(*s.sch(a));
  c.Sch80[rec::OborotCell::Nach] = rec::Oborot::carry80(s);
  return c;
}

bool OpenDayIn(const std::string& monthFolder, int day) {
  if (day < 1 || day > kDwigRows - 1) {
    ui::app().beep();
    return false;
  }
  try {
    const fs::RecordFile<rec::Oborot> dwig(dwigFile(monthFolder));
    dwig.create();
    const rec::Oborot month = dwig.read(1);
    const rec::Oborot old = dwig.read(day + 1);
    // The month as it stood before this day's postings: the day's own turnover taken
    // out, so its opening is the same however often the day is opened.
    rec::Oborot before = month;
    for (const std::int16_t a : kAll) {
      Cells& b = *before.sch(a);
      const Cells& d = *old.sch(a);
      b[rec::OborotCell::Debet] -= d[rec::OborotCell::Debet];
      b[rec::OborotCell::Kredit] -= d[rec::OborotCell::Kredit];
    }
    rec::Oborot row = CarryBalances(before);
    for (const std::int16_t a : kAll) {
      Cells& r = *row.sch(a);
      const Cells& d = *old.sch(a);
      r[rec::OborotCell::Debet] = d[rec::OborotCell::Debet];
      r[rec::OborotCell::Kredit] = d[rec::OborotCell::Kredit];
    }
    row.Sch44[rec::OborotCell::Nach] = Cy{};
    row.Rez = {};
    dwig.write(day + 1, row);
    return true;
  } catch (const base::VbError&) {
    ui::app().beep();
    return false;
  }
}

void OpenDay() { OpenDayIn(g().PathMes, g().TekDen); }

void PostTurnover(std::int16_t debit, std::int16_t credit, rec::Cy amount) {
  if (!isSchet(debit) || !isSchet(credit)) throw std::invalid_argument(kNoSuchSchet);
  const int day = g().TekDen;
  if (day < 1 || day > kDwigRows - 1) throw std::invalid_argument(kNoWorkingDay);
  const fs::RecordFile<rec::Oborot> dwig(dwigFile());
  rec::Oborot month = dwig.read(1);
  rec::Oborot today = dwig.read(day + 1);
  // Checked before anything is written: a cell that would leave the money range
  // refuses the whole posting, naming the row.
  for (const std::int64_t record : {std::int64_t{1}, std::int64_t{day + 1}}) {
    rec::Oborot& r = record == 1 ? month : today;
    changeRow(dwig.path(), record, r, [&] {
      Cy& d = (*r.sch(debit))[rec::OborotCell::Debet];
      d += amount;
      Cy& k = (*r.sch(credit))[rec::OborotCell::Kredit];
      k += amount;
    });
  }
  dwig.write(1, month);
  dwig.write(day + 1, today);
}

void PostTurnoverCells(const std::vector<TurnoverCell>& cells) {
  for (const TurnoverCell& c : cells)
    if (!isSchet(c.schet) || (c.side != rec::OborotCell::Debet && c.side != rec::OborotCell::Kredit))
      throw std::invalid_argument("нет такой ячейки оборота");
  const int day = g().TekDen;
  if (day < 1 || day > kDwigRows - 1) throw std::invalid_argument(kNoWorkingDay);
  const fs::RecordFile<rec::Oborot> dwig(dwigFile());
  rec::Oborot month = dwig.read(1);
  rec::Oborot today = dwig.read(day + 1);
  for (const std::int64_t record : {std::int64_t{1}, std::int64_t{day + 1}}) {
    rec::Oborot& r = record == 1 ? month : today;
    changeRow(dwig.path(), record, r, [&] {
      for (const TurnoverCell& c : cells) (*r.sch(c.schet))[c.side] += c.amount;
    });
  }
  dwig.write(1, month);
  dwig.write(day + 1, today);
}

}  // namespace core

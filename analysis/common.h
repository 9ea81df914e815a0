#pragma once
// Helpers of the windows of the control and analysis hub: the report-month stepping of
// the period spinners, the month as the labels show it, and the reading of a window's
// tables that notes the first file that is there but cannot be read.
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"

namespace analysis {

// A step of the report-month spinners (the hub's and the sales analysis').
enum class MonthStep { MesDown, MesUp, GodDown, GodUp };

// Steps the report month `mes` (1..12) and year `god` as the spinners do: the month
// goes down without limit (from January to December of the year before) and up to the
// working month of the working year at most; the year goes down to 1997 and up to the
// working year, pulling a month after the working month back to it.
void stepReportMonth(int& mes, int& god, MonthStep step, double workDate);

// The month as the labels show it ("01" .. "12").
std::string twoDigits(int mes);

// Every whole record of `path` as element 1..n after an empty element 0, read by
// fs::readList. A file that is there and cannot be read gives the empty table, and
// its message (the file and the reason) is kept in `unreadable` unless one is there
// already, for the window to tell.
template <class T>
std::vector<T> readNoted(const std::string& path, std::string& unreadable) {
  return fs::readListNoting<T>(path, unreadable, 1);
}

// The record check (core::damageOf) of a record read for a list: false, with the record
// noted in `d` by the name nameOf() gives, when it cannot be reckoned with. The name is
// made only then: a list of a busy month reads many records.
template <class T, class Name>
bool reckonsOrNoted(core::DamagedRecords& d, const T& r, Name&& nameOf) {
  const std::optional<core::Damage> damage = core::damageOf(r);
  if (damage) d.note(nameOf(), *damage);
  return !damage;
}

// Runs `reckon`; a result outside the money range (base::VbError 6) notes the record
// nameOf() names and gives false.
template <class Name, class F>
bool reckonedOrNoted(core::DamagedRecords& d, Name&& nameOf, F&& reckon) {
  try {
    reckon();
    return true;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    d.note(nameOf());
    return false;
  }
}

}  // namespace analysis

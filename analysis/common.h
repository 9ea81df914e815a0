#pragma once
// Helpers of the windows of the control and analysis hub: the report-month stepping of
// the period spinners, the month as the labels show it, and the reading of a window's
// tables that notes the first file that is there but cannot be read.
#include <string>
#include <vector>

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

}  // namespace analysis

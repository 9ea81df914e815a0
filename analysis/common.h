#pragma once
// Helpers shared by the windows of the control and analysis hub: the whole-file read
// that creates nothing, the report-month stepping of the period spinners, the fixed
// width fields of the printed lists, and the paged view of the long analysis lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace analysis {

// Every whole record of the file at `path` as element 1..n; element 0 is an empty
// record. A missing file (or a missing folder) gives no records and creates nothing;
// a torn last record is left out.
template <class T>
std::vector<T> readWhole(const std::string& path) {
  std::vector<T> out;
  if (!path.empty() && fs::exists(path) && !fs::isDirectory(path)) {
    const fs::RecordFile<T> file(path);
    out.emplace_back();
    file.appendAll(out);
  } else {
    out.emplace_back();
  }
  return out;
}

// A step of the report-month spinners (the hub's and the sales analysis').
enum class MonthStep { MesDown, MesUp, GodDown, GodUp };

// Steps the report month `mes` (1..12) and year `god` as the spinners do: the month
// goes down without limit (from January to December of the year before) and up to the
// working month of the working year at most; the year goes down to 1997 and up to the
// working year, pulling a month after the working month back to it.
void stepReportMonth(int& mes, int& god, MonthStep step, double workDate);

// The month as the labels show it ("01" .. "12").
std::string twoDigits(int mes);

// A text left-aligned in `n` characters: padded with blanks or cut to its first n.
std::string fieldLeft(std::string_view s, std::size_t n);
// A text right-aligned in `n` characters: padded with blanks on the left, or, when
// longer, its first n characters.
std::string fieldRight(std::string_view s, std::size_t n);

// The page arithmetic of a long list shown a page at a time beside a scroll bar whose
// value is the first position shown (positions 1 .. count).
struct PagedView {
  std::int32_t count = 0;    // rows in memory
  std::int32_t pageLen = 1;  // rows a page shows

  // Whether the scroll bar is needed, and its maximum (1 when it is not).
  bool scrolls() const { return count > pageLen; }
  std::int32_t scrollMax() const { return scrolls() ? count - pageLen + 1 : 1; }
  // A first position brought into 1 .. scrollMax().
  std::int32_t clampStart(std::int32_t p) const;
  // Rows shown from position p (after clamping).
  std::int32_t rowsFrom(std::int32_t p) const;
};

}  // namespace analysis

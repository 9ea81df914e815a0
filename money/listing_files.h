#pragma once
// What the two month listings share: whole reads of the order files of the month folder
// named by the control and analysis hub's period (shared, no lock, nothing created), and
// the fixed-width fields of their printouts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"

namespace money {

// Every whole record of the folder's Ord.Dat in file order; an empty list when the file
// is missing; nullopt when the folder does not exist. A file that is there and cannot
// be read throws fs::Unreadable, for the window to tell.
std::optional<std::vector<rec::KasOrder>> readMonthOrders(const std::string& folder);
// Every whole record of the folder's Ord.Sod (empty when it or the folder is missing);
// throws fs::Unreadable as readMonthOrders.
std::vector<rec::OrdSod> readMonthLines(const std::string& folder);
// The two reads as a window makes them: a file that cannot be read is told
// ("Не удается прочитать файл …: …") and lists nothing.
std::optional<std::vector<rec::KasOrder>> shownMonthOrders(const std::string& folder);
std::vector<rec::OrdSod> shownMonthLines(const std::string& folder);
// Record 1 of the folder's Dwig.dwg (an empty row when the file is missing or holds
// none); nullopt when the folder does not exist. A file that is there and cannot be read
// throws fs::Unreadable, as readMonthOrders.
std::optional<rec::Oborot> readMonthRow(const std::string& folder);

// A field of a printed line: `text` in n positions, padded with blanks on the free side;
// a longer text keeps its first n characters.
std::string alignRight(std::string_view text, std::size_t n);
std::string alignLeft(std::string_view text, std::size_t n);
// The width a number column needs: `n`, or the widest of `texts` and `gap` blanks when
// wider, so that a printed number is never cut nor run into the field before it.
std::size_t numberWidth(std::size_t n, const std::vector<std::string>& texts, std::size_t gap = 0);
// The width of a figure column whose figures are appended to their lines by
// base::appendFigure: numberWidth with one blank, and one more character when a figure
// exactly as wide as the column follows a field that ends in no blank (`parted[k]`
// false for texts[k]), so that every figure is shown whole and parted from the field
// before it.
std::size_t figureWidth(std::size_t n, const std::vector<std::string>& texts, const std::vector<bool>& parted);

// A rule of `n` em dashes.
std::string emRule(std::size_t n);

// How a month listing tells an order it cannot reckon with (core::damageOf, or its sum
// takes the listing's totals out of the money range): by its name (core::kasOrderName,
// "ордер № 5"), the word "повреждена" in place of its amount, and the totals' caption
// saying they are incomplete.
inline constexpr char kDamagedWord[] = "повреждена";
inline constexpr char kTotalWord[] = "ИТОГО:";
inline constexpr char kIncompleteTotalWord[] = "ИТОГО (неполный):";

}  // namespace money

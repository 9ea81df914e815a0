#pragma once
// The month's turnover file Dwig.dwg (record 1 the month, record d + 1 day d), the
// balance carry, the day opening and the posting rule every posting follows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/core01.h"

namespace core {

// The opening cells of a row carried from `s`: active accounts (41, 62, 50, 51, 20)
// opening + debit - credit, passive ones (42, 60, 00) opening + credit - debit, and 80
// absorbing the results of 44 and 46. Every debit and credit cell of the result is zero;
// Sch44 cell 0 and the spare cells are zero too. Throws base::VbError(6) when a balance
// leaves the money range, or a cell it reckons with lies at either end of it
// (atRangeEnd): a damaged row.
rec::Oborot CarryBalances(const rec::Oborot& s);

// True for a figure at either end of the money range. No posting writes one into a
// turnover cell (its sums would leave the range), so such a cell is damage whichever
// side of a carry it stands on.
bool atRangeEnd(rec::Cy v);

// True for the numbers that are accounts (00, 20, 41, 42, 44, 46, 50, 51, 60, 62, 80).
bool isSchet(std::int16_t schet);
// The error of an entry or a turnover cell on a number that is no account.
inline constexpr char kNoSuchSchet[] = "нет такого счета";

// The account's name as the turnover sheet shows it ("(80) Прибыли и убытки"); empty for
// a number that is no account.
std::string schetName(std::int16_t schet);

// Writes the opening of the working day (record TekDen + 1 of PathMes\Dwig.dwg): the
// openings carried from the month row less the day's own turnover so far; the day's
// debit and credit cells are kept, so running it again on the same day loses nothing.
// Beeps on a failing step (a row whose sums leave the money range included).
void OpenDay();
// The same on the Dwig.dwg of `monthFolder` for day `day`; false (after a beep) when a
// step failed.
bool OpenDayIn(const std::string& monthFolder, int day);

// A row of Dwig.dwg as it is named when it cannot be reckoned with: "итоги месяца
// (запись № 1)", "день 5 (запись № 6)".
std::string dwigRowName(std::int64_t record);

// The posting rule: adds `amount` to the debit cell of account `debit` and the credit cell
// of account `credit` in the month row and the working day's row of PathMes\Dwig.dwg.
// Runs while the caller holds the posting lock. Throws std::invalid_argument for a number
// that is no account (nothing written), core::DamagedRecord naming the file and the row
// when a cell would leave the money range (nothing written) and base::VbError when the
// file cannot be written.
void PostTurnover(std::int16_t debit, std::int16_t credit, rec::Cy amount);

// One cell of a turnover row: the debit (rec::OborotCell::Debet) or the credit
// (rec::OborotCell::Kredit) of an account, and the amount added to it.
struct TurnoverCell {
  std::int16_t schet = 0;
  std::size_t side = 0;
  rec::Cy amount;
};

// Adds each cell's amount to its cell in the month row and the working day's row of
// PathMes\Dwig.dwg, for postings whose cells are no debit-credit pairs (a dispatch
// adding its markup summed per line). Same rules and failures as PostTurnover; nothing
// is written when a cell is refused.
void PostTurnoverCells(const std::vector<TurnoverCell>& cells);

inline constexpr int kDwigRows = 32;

}  // namespace core

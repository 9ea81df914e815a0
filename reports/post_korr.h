#pragma once
// The correction of one cell of the turnover sheet (Enter on a cell of frmOtcet):
//   1. checkKorr, before the new value is asked and without the lock, refuses a
//      correction in a working date another workstation has carried on, a month whose
//      rows cannot be read, a cell of a month row that cannot be reckoned with other than
//      its damaged cells (named), a cell changed on another workstation since it was
//      shown and a month whose journal is full;
//   2. the window asks for the new value; when the user gives none nothing happens;
//   3. postKorr runs the correction as one posting (core::runPosting, the lock taken
//      there): the same checks on the rows read again under the lock, then every row as
//      the correction leaves it checked (the sheet's balances and totals, the carry), a
//      value with which one could not be reckoned refused by the value and its cell, and
//      only then the rows and the journal entry written and committed.
// Neither step shows anything: what the user is told comes back as a core::Notice.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/notice.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/money_text.h"

namespace reports {

// What the window hands to the correction.
struct KorrDoc {
  std::string pathOtc;    // the shown month's folder
  std::int16_t schet = 0;  // the account of the cell
  std::size_t kind = 0;    // 0 opening, 1 debit, 2 credit
  rec::Cy shown;           // the cell's value as the window shows it
};

// A figure as the correction's boxes write it, as every box writes money ("182 571.43"),
// and as its input offers the cell's value to type over.
inline std::string korrFigure(rec::Cy v) { return rec::amountInPattern(v, "#,##0.00##"); }

// The refusal of a correction, read without the lock before its value is asked; nullopt
// when the value may be asked.
std::optional<core::Notice> checkKorr(const KorrDoc& doc);
// Whether the correction of the cell would put right a day row damaged in that cell (the
// working day's for a debit or credit, any stored day's for an opening): the month's
// value typed unchanged then still corrects it.
bool putsDayRight(const KorrDoc& doc);
// What the turnover sheet adds to the words naming day row `record` (from 2) of the month
// whose rows are `file` (element 0 the month row), damaged as read: how it is put right.
// Its damaged cells are reckoned anew from the month by the correction of the same cells
// of the month (any day's opening; the working day's debit and credit, in the working
// month), the value typed unchanged if need be; a row with a cell the correction does
// not reach cannot be put right here, and its true figures are in a copy of the
// database. Empty for the month row and a row that reckons.
std::string dayRowRemedy(const std::vector<rec::Oborot>& file, std::int64_t record, bool workingMonth);
// Posts `value` as the cell's new value (postCorrection) in one posting; a notice when the
// correction was refused or not saved, or when a damaged cell was corrected (what
// postCorrection tells); nullopt when it was saved otherwise or the user gave up waiting
// for the lock (nothing written).
std::optional<core::Notice> postKorr(const KorrDoc& doc, rec::Cy value);

// Writes the correction of cell `kind` (0 opening, 1 debit, 2 credit) of account
// `schet` to `value` in the month folder `pathOtc`, whose Dwig.dwg rows were read under
// the lock into `file` (element 0 the month row, element d day d). The difference
// against the month row is posted: the month cell takes the value; a turnover cell of
// the working day (TekDen) takes the difference (a day without its row gets its
// openings by the carry first); an opening moves the opening of every stored day row
// by the difference. Appends the journal entry (code 90, the difference as its sum).
// A damaged cell of a month row that cannot be reckoned with takes the value and nothing
// more: no difference can be reckoned from it, so no day row takes one and the journal
// takes no entry. A day row damaged as read is corrected as the month row is, only in its
// damaged cell, which takes its figure reckoned anew from the corrected month (the
// working day's turnover: the month's less the other days'; an opening: carried from the
// month's opening and the days before). What to tell of a corrected damaged row is
// returned (the value written, that no difference was posted, and whether the row is
// still damaged, naming its damaged cells). Every row is checked as it will be stored
// before anything is written: core::Refused for a value with which a row could not be
// reckoned (its difference with a sound figure included), or for a correction of a day
// row damaged in another cell than the one corrected (named). Runs inside the caller's
// posting lock; a write that fails throws base::VbError.
std::optional<std::string> postCorrection(const std::string& pathOtc, const std::vector<rec::Oborot>& file,
                                          std::int16_t schet, std::size_t kind, rec::Cy value);
// The title of a correction and the text of its journal entry.
std::string correctionTitle(std::int16_t schet, std::size_t kind);

// The title of the correction's messages.
inline constexpr char kKorrTitle[] = "Корректировка счета";

}  // namespace reports

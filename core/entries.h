#pragma once
// The entries a posting writes, each built in one place: a journal entry together with
// its turnover, the sale's journal entries and turnover, the account-card row and the
// cash order. Every writer runs inside the caller's posting lock and throws
// base::VbError when a file cannot be written, so the posting is undone whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kasorder.h"
#include "core/krt.h"
#include "core/param_oper.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/turnover.h"
#include "core/vurn.h"

namespace core {

// Appends the journal entries of one posting (AppendVurn, with its numbering `nom`) and
// adds the sum of each to the debit of its Dt and the credit of its Kt in the month row
// and the working day's row of the turnover (PostTurnoverCells). Every account is checked
// before anything is written (std::invalid_argument for a number that is no account).
// Returns the record number of the first entry.
std::int64_t PostEntries(std::vector<rec::VurnOper> entries, VurnNom nom = VurnNom::Given);

// A sale of goods on a note: its two journal entries and its turnover.
struct Sale {
  std::int16_t oper = 0;  // the journal's operation (KodOper)
  std::int16_t nom = 0;   // the note's number
  std::int16_t dt = 0;    // the debit of the sale: 62 on credit, 50 for cash, 20 for production
  rec::Cy sale;           // the note's sum at sale prices
  rec::Cy purchase;       // the note's sum at purchase prices
  rec::Cy markup;         // the markup summed from the lines' rounded markups
  rec::Cy cost;           // what the debit of account 46 takes (the posting's rule)
  std::string sod;        // the first entry's text; cut to 28 characters
  std::string markupSod = std::string(kNacenkaText);  // the second entry's text
};

// Writes the sale: journal entries (oper, nom, dt / 41) of `purchase` with `sod` and of
// `sale` - `purchase` with `markupSod`, on the working date; turnover debit `dt` and
// credit 41 of `sale`, debit 42 of `markup`, debit 46 of `cost`, credit 46 of `sale`.
// Returns the record number of the first entry.
std::int64_t PostSale(const Sale& s);

// The account-card entry of a posting: counterpart `kontr`, entry type `vid`
// (VidKrtOper), the number of the document behind it `nomDok` (note, cash order; 0 for
// none; stored as a float), the sum at purchase prices `sumSeb` (for money the sum
// again), the sum, on the working date or `data` when given. Kurs is 0 here: AppendKrt
// sets the current rate.
rec::KrtOper KrtEntry(std::int32_t kontr, std::int16_t vid, std::int32_t nomDok, rec::Cy sumSeb, rec::Cy sum,
                      std::optional<rec::VbDate> data = {});

// Appends that entry to the working month's account cards of `kind` (AppendKrt: 1 the
// clients' Kli.Krt, any other the suppliers' Post.Krt) and returns its record number.
std::int64_t AppendKrtEntry(std::int16_t kind, std::int32_t kontr, std::int16_t vid, std::int32_t nomDok,
                            rec::Cy sumSeb, rec::Cy sum, std::optional<rec::VbDate> data = {});

// The rate a cash order carries in Kurs.
enum class OrderRate {
  None,     // 0
  Current,  // the current rate TekKurs as a 32-bit float
};

// The cash or bank order of a posting: kind `vid` (VidOrder), accounts, sum, `kasBank`
// (1 cash desk, 2 bank account, 0 transfer), its rate, on the working date or `data`
// when given. Without number and text: a printout fills them, AppendKasOrder gives them
// when it writes the order.
rec::KasOrder KasOrderEntry(std::int16_t vid, std::int16_t dt, std::int16_t kt, rec::Cy sum, std::int16_t kasBank,
                            OrderRate rate, std::optional<rec::VbDate> data = {});

// Appends an order (AppendKasOrder) with the text `sod` and returns it as written: its
// number Nom (which the account-card and journal entries of the same movement carry) and
// its text Sod set.
rec::KasOrder AppendKasOrderEntry(const rec::KasOrder& order, const OrderSod& sod);

}  // namespace core

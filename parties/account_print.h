#pragma once
// The printouts of the accounts windows as lines for the list preview: the list of
// counterparts (print kind 34), the account journal of one counterpart (36) and the
// summary table of a month (37).
//
// A number is never cut: a value wider than its field widens that column for the whole
// printout (the heading and the rules follow). Texts keep their cut to the field.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/codec.h"

namespace ui {
class Grid;
}

namespace parties {

// What a printout hands to the list preview: the print kind (VidPech), its name (what
// it is and its date), the font of the list and its lines.
struct PrintList {
  int vidPech = 0;
  std::string name;
  std::string fontName;
  double fontSize = 0;
  bool fontBold = false;
  bool fontUnderline = false;
  std::vector<std::string> lines;
};

// One counterpart of the list in list order.
struct PartyListRow {
  std::string nazKr;  // the short name as stored
  std::string adres;
  rec::Cy saldo;
  std::string card;  // the name the card is told by (core::clientCardName, supplierCardName)
  std::optional<core::Damage> damage = {};  // the card cannot be reckoned with (core::damageOf)
};

// The list of clients or suppliers: title, rules, heading, two lines per counterpart
// (number, name and saldo; the address), the total of the printed saldos in the currency
// `walRub`. With `nonZeroOnly` counterparts whose saldo is 0 are left out and not numbered.
// A card that cannot be reckoned with is printed without its saldo and left out of the
// total, noted in `damaged` when given; a total the sound saldos would take out of the
// money range is printed as core::kTotalBeyondRange.
PrintList PartyListPrint(bool clients, const std::vector<PartyListRow>& rows, bool nonZeroOnly,
                         const std::string& walRub, core::DamagedRecords* damaged = nullptr);

// The account journal: the caption, then every row of `grid` from the captions to the
// totals, eleven fields each followed by "|". The rows `leftOut` (grid rows of entries
// left out of the totals, which cannot be reckoned with) print "повреждена" in place of
// their amounts, as the journal of operations does.
PrintList PartyJournalPrint(const std::string& caption, const ui::Grid& grid, const std::vector<int>& leftOut = {});

// The summary table: the caption, the time of the printout `now`, the heading, then every
// row of `grid` below the captions, seven fields joined by "|".
PrintList SummaryTablePrint(bool clients, const std::string& caption, const ui::Grid& grid, double now);

// The value of a cell as the windows format amounts ("1 234,56"), or nothing when the
// cell holds no number.
std::optional<double> cellNumber(const std::string& text);

}  // namespace parties

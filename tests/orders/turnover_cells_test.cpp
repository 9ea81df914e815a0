// The one-sided turnover writer the dispatch by order posts its five cells with.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/turnover.h"
#include "platform/base/error.h"
#include "tests/orders/dispatch_fixture.h"

namespace orders_test {
namespace {

using rec::Cy;
using rec::OborotCell;

// Seeds the turnover file with a known opening state, sends it three sets of cells that must be
// refused, then one that must be posted. The refused sets run first against one snapshot of the
// file, so the final figures also rest on none of them having left a trace.
TEST_F(DispatchTest, TurnoverCellsAddToTheMonthAndTheDayOrNothing) {
  rec::Oborot start;
  start.Sch62[OborotCell::Debet] = money(5);
  // Room for the sound posting below in the credit total, none for 100.00 more in the cell.
  start.Sch46[OborotCell::Kredit] = Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10 - money(80).ticks);
  // Row 0 holds the month and rows 1 to 31 its days; identical rows make a posting to a wrong day
  // show up.
  db.put<rec::Oborot>(std::string(kMonth) + "\\Dwig.dwg", std::vector<rec::Oborot>(32, start));
  const std::string before = bytes((std::string(kMonth) + "\\Dwig.dwg").c_str());

  struct Refused {
    const char* name;
    std::vector<core::TurnoverCell> cells;
  };
  // In the first and third sets a valid cell precedes the bad one, so a writer that saved cell by
  // cell would change the file before throwing.
  const std::vector<Refused> refused = {
      {"no such account", {{62, OborotCell::Debet, money(1)}, {63, OborotCell::Debet, money(1)}}},
      {"an opening is no cell", {{62, OborotCell::Nach, money(1)}}},
      {"a cell leaving the money range", {{62, OborotCell::Debet, money(1)}, {46, OborotCell::Kredit, money(100)}}},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_ANY_THROW(core::PostTurnoverCells(c.cells));
    EXPECT_EQ(bytes((std::string(kMonth) + "\\Dwig.dwg").c_str()), before);
  }

  // Debits come to 160.00 against 80.00 of credit: the cells need not balance.
  core::PostTurnoverCells({{62, OborotCell::Debet, money(80)},
                           {42, OborotCell::Debet, money(34)},
                           {46, OborotCell::Debet, money(46)},
                           {41, OborotCell::Kredit, money(80)}});
  const auto rows = month<rec::Oborot>("\\Dwig.dwg");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const bool touched = r == 0 || r == 5;  // the month and day 5
    // 5.00 already there plus 80.00 gives 85.00, so an overwrite would fail here.
    EXPECT_EQ(rows[r].Sch62[OborotCell::Debet], money(touched ? 85 : 5));
    EXPECT_EQ(rows[r].Sch42[OborotCell::Debet], money(touched ? 34 : 0));
    EXPECT_EQ(rows[r].Sch46[OborotCell::Debet], money(touched ? 46 : 0));
    EXPECT_EQ(rows[r].Sch41[OborotCell::Kredit], money(touched ? 80 : 0));
    // The credit posting to 41 must not spill into its debit side.
    EXPECT_EQ(rows[r].Sch41[OborotCell::Debet], money(0));
  }
}

}  // namespace
}  // namespace orders_test

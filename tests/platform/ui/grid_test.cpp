// The grid: rows and columns, the current cell, refusals, row removal, the click,
// the selection and the top row.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"

namespace {

// A grid of four columns and two rows, the fixed row 0 and row 1, with the current cell at 1,1.
// The table's cases count on this start, for example when row 2 or column 4 is the first one
// refused.
class GridForm : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};
  // Counts Click events, so the table can prove that changes made by code raise none.
  int clicks = 0;
  GridForm() : ui::Form("GridForm") {
    setSize(9000, 7000);
    Grid1.move(0, 0, 8000, 3060);  // 3000 twips inside the border
    Grid1.setCols(4);
    Grid1.setRows(2);
    Grid1.Click = [this] { ++clicks; };
  }
};

// An action on a new grid, the error number it must raise and a look at the grid afterwards. A
// null check means that the error number is enough.
struct GridCase {
  const char* what;
  std::function<void(ui::Grid&)> act;
  int error;  // 0 = none expected
  std::function<void(const ui::Grid&)> check;
};

// Refusals use 381 for a row, column or cell outside the grid, 380 for a row count, limit or top
// row that cannot be set, and 5 for a removal that is not allowed or a block with wrong offsets.
TEST(Grid, Table) {
  const std::vector<GridCase> cases = {
      {"rows grow with empty cells",
       [](ui::Grid& g) { g.setRows(5); }, 0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.rows(), 5);
         EXPECT_EQ(g.cell(4, 3), "");
       }},
      {"setting 2 rows drops every row below row 1",
       [](ui::Grid& g) {
         g.setRows(6);
         g.setCell(1, 1, "keep");
         // Filled and then dropped, so that growing back to six rows would reveal a text left
         // behind in storage.
         g.setCell(5, 1, "gone");
         g.setRows(2);
         g.setRows(6);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 1), "keep");
         EXPECT_EQ(g.cell(5, 1), "");
       }},
      {"writing through Row/Col/Text moves the current cell",
       [](ui::Grid& g) {
         g.setRows(4);
         g.setRow(3);
         g.setCol(2);
         g.setText("x\ry");
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.row(), 3);
         EXPECT_EQ(g.col(), 2);
         EXPECT_EQ(g.cell(3, 2), "x\ry");
         // Moving the current cell also shrinks the selection to that one cell, so both corners
         // read 3,2.
         EXPECT_EQ(g.selection(), (ui::Grid::Sel{3, 2, 3, 2}));
       }},
      {"setCell does not move the current cell",
       [](ui::Grid& g) { g.setCell(0, 3, "head"); }, 0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.row(), 1);
         EXPECT_EQ(g.col(), 1);
       }},
      {"Row beyond Rows", [](ui::Grid& g) { g.setRow(2); }, 381, nullptr},
      {"Col beyond Cols", [](ui::Grid& g) { g.setCol(4); }, 381, nullptr},
      {"cell beyond the grid", [](ui::Grid& g) { (void)g.cell(0, 9); }, 381, nullptr},
      {"rows down to the fixed rows", [](ui::Grid& g) { g.setRows(1); }, 380, nullptr},
      {"rows beyond the window's limit",
       [](ui::Grid& g) {
         g.setMaxRows(4);
         // Reaching the limit exactly is allowed. The next call asks for one row more and is the
         // one refused.
         g.setRows(4);
         g.setRows(5);
       },
       380, [](const ui::Grid& g) { EXPECT_EQ(g.rows(), 4); }},
      {"a limit below the rows there are", [](ui::Grid& g) {
         g.setRows(5);
         g.setMaxRows(4);
       },
       380, [](const ui::Grid& g) { EXPECT_EQ(g.maxRows(), ui::Grid::kNoRowLimit); }},
      {"a row of cells written at once",
       [](ui::Grid& g) { g.setCells(1, 1, {"a", "", "c"}); }, 0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 1), "a");
         EXPECT_EQ(g.cell(1, 3), "c");
       }},
      {"a row of cells past the last column writes nothing",
       [](ui::Grid& g) { g.setCells(1, 2, {"a", "b", "c"}); }, 381,
       [](const ui::Grid& g) { EXPECT_EQ(g.cell(1, 2), ""); }},
      {"a block of rows written at once, empty cells among them",
       [](ui::Grid& g) {
         g.setRows(4);
         g.setCell(2, 2, "старый текст");
         // The numbers are byte offsets, each one the end of a cell and the start of the next, so
         // equal neighbours mean an empty cell. "ёжик" takes 8 bytes, from 4 to 12. Six ends in
         // three columns make two rows.
         const std::uint32_t ends[] = {1, 1, 4, 4, 12, 14};  // "a", "", "bcd", "", "ёжик", "fg"
         g.setBlock(1, 1, 3, "abcdёжикfg", ends);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 1), "a");
         EXPECT_EQ(g.cell(1, 2), "");
         EXPECT_EQ(g.cell(1, 3), "bcd");
         EXPECT_EQ(g.cell(2, 1), "");
         EXPECT_EQ(g.cell(2, 2), "ёжик");
         EXPECT_EQ(g.cell(2, 3), "fg");
         EXPECT_EQ(g.cell(1, 0), "") << "cells beside the block stay";
         EXPECT_EQ(g.cell(3, 1), "");
       }},
      {"a block past the last row writes nothing",
       [](ui::Grid& g) {
         g.setCell(1, 0, "x");
         // Two ends in one column mean rows 1 and 2, but the grid ends at row 1. The row that
         // would fit must stay unwritten too, so the range is checked before anything is stored.
         const std::uint32_t ends[] = {1, 2};
         g.setBlock(1, 0, 1, "ab", ends);
       },
       381, [](const ui::Grid& g) { EXPECT_EQ(g.cell(1, 0), "x"); }},
      {"a block past the last column writes nothing",
       [](ui::Grid& g) {
         const std::uint32_t ends[] = {1, 2};
         g.setBlock(1, 3, 2, "ab", ends);
       },
       381, [](const ui::Grid& g) { EXPECT_EQ(g.cell(1, 3), ""); }},
      {"a block whose cells end past its texts writes nothing",
       [](ui::Grid& g) {
         // The second cell would end at byte 5 of a text of 2 bytes. The first cell is valid by
         // itself and still must not be written.
         const std::uint32_t ends[] = {1, 5};
         g.setBlock(1, 0, 2, "ab", ends);
       },
       5, [](const ui::Grid& g) { EXPECT_EQ(g.cell(1, 0), ""); }},
      {"a block copied from the grid's own cells over them",
       [](ui::Grid& g) {
         g.setCells(1, 0, {"один", "два"});
         // This view points into the grid's own storage, which setBlock is about to change. The
         // source has to stay readable until it is copied. Both ends equal its size, so the first
         // cell gets the text and the second becomes empty.
         const std::string_view own = g.cellView(1, 0);
         const std::uint32_t ends[] = {static_cast<std::uint32_t>(own.size()), static_cast<std::uint32_t>(own.size())};
         g.setBlock(1, 1, 2, own, ends);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 0), "один");
         EXPECT_EQ(g.cell(1, 1), "один");
         EXPECT_EQ(g.cell(1, 2), "");
       }},
      {"a cell copied from another cell and onto itself",
       [](ui::Grid& g) {
         g.setCell(1, 0, "короткий");
         g.setCell(1, 1, "текст длиннее, чем короткий");
         g.setCell(1, 0, g.cellView(1, 1));
         // Source and target are the same cell, and the source starts in its middle. "текст " is
         // five two-byte letters and a blank, hence 11.
         g.setCell(1, 1, g.cellView(1, 1).substr(11));  // after "текст "
         g.setCells(1, 2, {g.cellView(1, 0), g.cellView(1, 1)});
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 0), "текст длиннее, чем короткий");
         EXPECT_EQ(g.cell(1, 1), "длиннее, чем короткий");
         EXPECT_EQ(g.cell(1, 2), "текст длиннее, чем короткий");
         EXPECT_EQ(g.cell(1, 3), "длиннее, чем короткий");
       }},
      {"columns dropped and added again are empty",
       [](ui::Grid& g) {
         g.setCells(1, 0, {"0", "1", "2", "3"});
         // Narrowing to two columns must discard the texts in columns 2 and 3, or widening again
         // would bring them back.
         g.setCols(2);
         g.setCols(4);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.cell(1, 1), "1");
         EXPECT_EQ(g.cell(1, 2), "");
       }},
      {"width of 1 twip hides a column",
       [](ui::Grid& g) { g.setColWidth(3, 1); }, 0,
       [](const ui::Grid& g) {
         EXPECT_TRUE(g.colHidden(3));
         EXPECT_FALSE(g.colHidden(2));
       }},
      {"remove a middle row",
       [](ui::Grid& g) {
         g.setRows(4);
         for (int r = 1; r < 4; ++r) g.setCell(r, 0, std::to_string(r));
         // The current row is the last one, so the removal would leave it outside the grid. Row 3
         // becomes row 2, and the current row follows.
         g.setRow(3);
         g.removeRow(2);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.rows(), 3);
         EXPECT_EQ(g.cell(2, 0), "3");
         EXPECT_EQ(g.row(), 2) << "the current row stays inside the grid";
       }},
      {"removing the last non-fixed row is refused", [](ui::Grid& g) { g.removeRow(1); }, 5, nullptr},
      {"removing a fixed row is refused",
       [](ui::Grid& g) {
         // With four rows there are enough left to remove one, so the refusal can come only from
         // row 0 being fixed.
         g.setRows(4);
         g.removeRow(0);
       },
       5, nullptr},
      {"selection of one row from column 2 to the last",
       [](ui::Grid& g) {
         g.setRows(5);
         g.setRow(3);
         g.setSelection(3, 2, 3, 3);
       },
       0, [](const ui::Grid& g) { EXPECT_EQ(g.selection(), (ui::Grid::Sel{3, 2, 3, 3})); }},
      // 3000 twips inside, header 240: 11 rows of 240 fit below it.
      {"top row that can become the top row",
       [](ui::Grid& g) {
         // Of 40 rows 11 fit below the header, so the last possible top row is 40 - 11 = 29, which
         // shows rows 29 to 39. 28 is accepted and 30 refused.
         g.setRows(40);
         g.setTopRow(28);
       },
       0,
       [](const ui::Grid& g) {
         EXPECT_EQ(g.topRow(), 28);
         EXPECT_EQ(g.maxTopRow(), 29);
         EXPECT_EQ(g.visibleRows(), 11);
       }},
      {"top row too near the end is refused",
       [](ui::Grid& g) {
         g.setRows(40);
         g.setTopRow(30);
       },
       380, [](const ui::Grid& g) { EXPECT_EQ(g.topRow(), 1); }},
      {"top row on a grid whose rows all fit is refused",
       [](ui::Grid& g) {
         g.setRows(5);
         g.setTopRow(2);
       },
       380, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<GridForm>();
    ui::Grid& g = f.Grid1;
    try {
      c.act(g);
      // Reached when nothing was thrown, so a case that expects an error fails here.
      EXPECT_EQ(c.error, 0) << "no error raised";
    } catch (const ui::UiError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
    // Runs after a refusal as well, which is how the table shows that a refused call left the grid
    // as it was.
    if (c.check) c.check(g);
    EXPECT_EQ(f.clicks, 0) << "code raises no grid events";
  }
}

// A row's texts widen the columns they would not be seen whole in, and only those: a
// narrow column grows to its text, a wide one stays, a hidden or blank one is left alone.
TEST(Grid, WidensTheColumnsARowOutgrows) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  ui::Grid& g = f.Grid1;
  // The carriage return splits the cell into two lines, the second one being the wider.
  const std::string longTotal = "57662115.1234\r(40000000.1234)";
  struct Col {
    ui::Twips width;
    std::string text;
    bool grows;
  };
  const std::vector<Col> cols = {{600, "1 234.567", true}, {3000, "1 234.567", false}, {1, "57662115.1234", false},
                                 {600, "      ", false}};
  for (int c = 0; c < 4; ++c) {
    g.setColWidth(c, cols[static_cast<std::size_t>(c)].width);
    g.setCell(1, c, cols[static_cast<std::size_t>(c)].text);
  }
  g.widenFor(1);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const Col& col = cols[static_cast<std::size_t>(c)];
    if (col.grows) {
      // The new width is exactly what widthFor gives for the text. The next check makes sure the
      // column really was too narrow before.
      EXPECT_EQ(g.colWidth(c), g.widthFor(col.text));
      EXPECT_GT(g.colWidth(c), col.width);
    } else {
      EXPECT_EQ(g.colWidth(c), col.width);
    }
  }
  // A total of two lines is measured by its wider line.
  g.setCell(1, 0, longTotal);
  g.widenFor(1);
  EXPECT_EQ(g.colWidth(0), g.widthFor(longTotal));
  // Brackets the two-line width: at least that of the longer line, yet less than both lines set
  // side by side.
  EXPECT_GE(g.widthFor(longTotal), g.widthFor("(40000000.1234)"));
  EXPECT_LT(g.widthFor(longTotal), g.widthFor("57662115.1234(40000000.1234)"));
  // The grid has rows 0 and 1, so row 2 is refused.
  EXPECT_THROW(g.widenFor(2), ui::UiError);
}

TEST(Grid, ClickMakesTheCellCurrentAndDoubleClickFollowsAClick) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  std::vector<std::string> log;
  // Reads the current cell inside the handler, which shows that the grid has moved it before
  // raising Click.
  f.Grid1.Click = [&] { log.push_back("Click " + std::to_string(f.Grid1.row()) + "," + std::to_string(f.Grid1.col())); };
  f.Grid1.DblClick = [&] { log.push_back("DblClick"); };
  f.Grid1.MouseDown = [&](int b, int, ui::Twips, ui::Twips) { log.push_back("MouseDown " + std::to_string(b)); };
  f.Grid1.setRows(5);
  f.show();
  s.user().gridClick(f.Grid1, 3, 2);
  s.user().gridDblClick(f.Grid1, 4, 1);
  s.user().gridClick(f.Grid1, 0, 3);  // the header: the current cell stays
  s.user().gridRightClick(f.Grid1, 500, 500);
  // A double click logs its Click first. The header click still raises Click but reports 4,1, the
  // cell that stayed current. The right click raises MouseDown with button 2 and no Click.
  EXPECT_EQ(log, (std::vector<std::string>{"Click 3,2", "Click 4,1", "DblClick", "Click 4,1", "MouseDown 2"}));
}

// The goods search of the document journal lists up to 200 002 rows of 13 columns.
TEST(Grid, HoldsTwoHundredThousandRowsOfThirteenColumns) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  ui::Grid& g = f.Grid1;
  constexpr int kRows = 200002, kCols = 13;
  // Empty, short and long cells; some rows written cell by cell, some at once.
  auto text = [](int r, int c) -> std::string {
    if (c % 4 == 3) return {};
    std::string t = std::to_string(r) + "." + std::to_string(c);
    if (c == 2) t += " Товар с длинным названием";
    return t;
  };
  g.setCols(kCols);
  g.setRows(kRows);
  for (int r = 0; r < kRows; ++r) {
    if (r % 2 == 0) {
      for (int c = 0; c < kCols; ++c) g.setCell(r, c, text(r, c));
    } else {
      std::vector<std::string> row;
      for (int c = 0; c < kCols; ++c) row.push_back(text(r, c));
      // The views point into the strings of row, which therefore has to live until setCells
      // returns.
      const std::vector<std::string_view> views(row.begin(), row.end());
      g.setCells(r, 0, views);
    }
  }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(g.cellView(r, c), text(r, c)) << r << "," << c;
  g.setRow(kRows - 1);
  g.setCol(kCols - 1);
  g.setText("last");
  EXPECT_EQ(g.cell(kRows - 1, kCols - 1), "last");
  // At the largest top row the last visible row is the grid's last one, so top row plus visible
  // rows gives the row count.
  g.setTopRow(g.maxTopRow());
  EXPECT_EQ(g.topRow() + g.visibleRows(), kRows);

  // Cells rewritten, longer and shorter, many times over: the texts stay right.
  for (int round = 0; round < 3; ++round)
    for (int r = 1; r < kRows; r += 7) g.setCell(r, 2, round % 2 ? "x" : text(r, 2) + " и ещё");
  // Rounds 0 and 2 write the longer text and round 1 the short one, so the longer one stands. The
  // step of 7 from row 1 reaches row 8 but not row 9, which must be untouched.
  EXPECT_EQ(g.cell(8, 2), text(8, 2) + " и ещё");
  EXPECT_EQ(g.cell(9, 2), text(9, 2));

  // Rows removed at the end, at the start and in the middle.
  g.removeRow(kRows - 1);
  g.removeRow(1);
  // Row 1 is already gone, so this removes the row that was first written as 100001. Row 99999
  // then holds the old 100000, and row 100000 the old 100002.
  g.removeRow(100000);
  EXPECT_EQ(g.rows(), kRows - 3);
  EXPECT_EQ(g.cell(1, 0), text(2, 0));
  EXPECT_EQ(g.cell(99999, 1), text(100000, 1));
  EXPECT_EQ(g.cell(100000, 1), text(100002, 1));
  EXPECT_EQ(g.cell(kRows - 4, 12), text(kRows - 2, 12));
  // The current row was the last one, and after three removals it is again the last one, kRows -
  // 4.
  EXPECT_EQ(g.row(), kRows - 4);

  // Beyond the grid: the toolkit's error, the grid as it was.
  for (auto [r, c] : {std::pair{kRows - 3, 0}, std::pair{0, kCols}, std::pair{-1, 0}, std::pair{5, -1}}) {
    try {
      (void)g.cell(r, c);
      ADD_FAILURE() << "cell " << r << "," << c;
    } catch (const ui::UiError& e) {
      EXPECT_EQ(e.number(), 381);
    }
  }
  // Three rows were removed, so kRows - 3 is now the first row outside the grid.
  EXPECT_THROW(g.setRow(kRows - 3), ui::UiError);
  EXPECT_THROW(g.setCell(kRows, 0, "x"), ui::UiError);

  // Down to the header and one row, and up again: the new rows are empty.
  g.setRows(2);
  g.setRows(kRows);
  // Row 1 survives the shrinking and still holds the text first written to row 2, because the
  // original row 1 was removed.
  EXPECT_EQ(g.cell(1, 0), text(2, 0));
  EXPECT_EQ(g.cell(2, 0), "");
  EXPECT_EQ(g.cell(kRows - 1, 2), "");

  // Every row written again in one block, twice over (the texts replaced grow the
  // unused part past the compaction): the last texts stand in every cell.
  for (const char* tail : {" первый", ""}) {
    std::string texts;
    std::vector<std::uint32_t> ends;
    for (int r = 1; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        texts += text(r, c);
        if (c == 2) texts += tail;
        // Stores the running length after each cell. An empty cell repeats the previous end, which
        // is how setBlock recognises it.
        ends.push_back(static_cast<std::uint32_t>(texts.size()));
      }
    // Starts at row 1, so the header keeps its texts, as the last check of this test confirms. The
    // second pass has no tail and leaves column 2 shorter than the first did.
    g.setBlock(1, 0, kCols, texts, ends);
  }
  // A single write into a cell the block left empty. Its neighbours must keep their texts when a
  // block is followed by an ordinary write.
  g.setCell(7, 3, "между");
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      ASSERT_EQ(g.cellView(r, c), r == 7 && c == 3 ? "между" : text(r, c)) << r << "," << c;
  EXPECT_EQ(g.cell(0, 0), text(0, 0));
}

// A window whose listing keeps to the classic limit refuses the row past it.
TEST(Grid, AWindowsRowLimitRefusesTheRowPastIt) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  ui::Grid& g = f.Grid1;
  g.setMaxRows(ui::Grid::kMaxRows);
  // The limit itself can be reached, and its last row can be written. The refusal begins with one
  // row more and leaves both the count and that text alone.
  g.setRows(ui::Grid::kMaxRows);
  g.setCell(ui::Grid::kMaxRows - 1, 3, "last");
  try {
    g.setRows(ui::Grid::kMaxRows + 1);
    ADD_FAILURE() << "no error";
  } catch (const ui::UiError& e) {
    EXPECT_EQ(e.number(), 380);
  }
  EXPECT_EQ(g.rows(), ui::Grid::kMaxRows);
  EXPECT_EQ(g.cell(ui::Grid::kMaxRows - 1, 3), "last");
}

// Rows given by a source are written when first read, with the texts the source gives,
// and only those rows are asked for.
TEST(Grid, RowsFromASourceAreWrittenWhenRead) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  ui::Grid& g = f.Grid1;
  std::vector<std::size_t> asked;
  // Gives the texts of item k, cell by cell. add() supplies a whole cell, while text() is appended
  // to in place and closed with end(). The fifth text has no column in a grid of four and is
  // ignored.
  const auto source = [&asked](std::size_t k, ui::Grid::RowTexts& out) {
    asked.push_back(k);
    out.add("r" + std::to_string(k));
    out.text() += "long text of item " + std::to_string(k);
    out.end();
    out.add("");
    out.add("x");
    out.add("beyond the columns");
  };
  g.setCols(4);
  g.setRows(1001);
  g.setCell(0, 0, "head");
  // Item k belongs to row k + 1, so the source covers rows 1 to 1000 and leaves the header out.
  g.setRowSource(1, 1000, source);
  EXPECT_EQ(g.waitingRows(), 1000);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(g.cell(0, 0), "head");
  EXPECT_EQ(g.cell(500, 1), "long text of item 499");
  EXPECT_EQ(g.cell(500, 0), "r499");
  EXPECT_EQ(g.cell(500, 2), "");
  EXPECT_EQ(g.cell(500, 3), "x");
  // Four cells of row 500 were read, yet item 499 was asked for once: the first read writes the
  // whole row.
  EXPECT_EQ(asked, (std::vector<std::size_t>{499}));
  EXPECT_EQ(g.waitingRows(), 999);

  // Writing one cell of a waiting row keeps the row's other texts.
  g.setCell(10, 3, "own");
  EXPECT_EQ(g.cell(10, 0), "r9");
  EXPECT_EQ(g.cell(10, 3), "own");
  const std::string_view block[] = {"a", "b"};
  // Covers columns 1 and 2 only, so column 0 must still come from the source. Row 11 is item 10.
  g.setCells(11, 1, block);
  EXPECT_EQ(g.cell(11, 0), "r10");
  EXPECT_EQ(g.cell(11, 2), "b");
  const std::uint32_t ends[] = {1};
  g.setBlock(12, 3, 1, "z", ends);
  EXPECT_EQ(g.cell(12, 0), "r11");
  EXPECT_EQ(g.cell(12, 3), "z");

  // A removed row is never asked for; the rows below keep their items.
  asked.clear();
  g.removeRow(20);
  // Row 20 was item 19, which went with the removal. The row now in its place is item 20, and from
  // here on the row number equals the item number.
  EXPECT_EQ(g.cell(20, 0), "r20");
  EXPECT_EQ(asked, (std::vector<std::size_t>{20}));
  // Dropped rows are not asked for either; the grid grows with written (empty) rows.
  g.setRows(31);
  // The four rows read are 10, 11, 12 and 20. Row 500 was read too but is among those dropped.
  EXPECT_EQ(g.waitingRows(), 26);  // rows 1..30 less the four read
  g.setRows(40);
  EXPECT_EQ(g.cell(35, 0), "");
  // Reading this row lowers the number still waiting from 26 to 25.
  EXPECT_EQ(g.cell(30, 0), "r30");

  // A new source: the rows still waiting for the old one are written by it first.
  asked.clear();
  g.setRowSource(35, 2, [](std::size_t k, ui::Grid::RowTexts& out) { out.add("new " + std::to_string(k)); });
  // The old source has to finish its 25 remaining rows before it is replaced, otherwise they would
  // have no one left to ask.
  EXPECT_EQ(asked.size(), 25u);
  EXPECT_EQ(g.waitingRows(), 2);
  EXPECT_EQ(g.cell(5, 0), "r4");
  EXPECT_EQ(g.cell(36, 0), "new 1");
  // The new source gives one text per row, and the cells it does not mention become empty.
  EXPECT_EQ(g.cell(36, 1), "");
  EXPECT_EQ(g.cell(35, 0), "new 0");
  EXPECT_EQ(g.waitingRows(), 0);
}

TEST(Grid, RowSourceOutOfRangeIsRefused) {
  ui::test::Harness s;
  auto& f = ui::form<GridForm>();
  ui::Grid& g = f.Grid1;
  g.setRows(5);
  g.setCell(4, 0, "kept");
  try {
    // Three rows starting at 3 would need rows 3 to 5, but the grid ends at row 4. The rows that
    // do exist must not be set waiting either, or the text in row 4 would be lost.
    g.setRowSource(3, 3, [](std::size_t, ui::Grid::RowTexts& out) { out.add("no"); });
    ADD_FAILURE() << "no error";
  } catch (const ui::UiError& e) {
    EXPECT_EQ(e.number(), 381);
  }
  EXPECT_EQ(g.waitingRows(), 0);
  EXPECT_EQ(g.cell(4, 0), "kept");
}

}  // namespace

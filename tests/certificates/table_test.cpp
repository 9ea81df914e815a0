// The certificate window's table: loading, paging, the expiry marks, sorting and search.
#include <filesystem>

#include "platform/ui/input.h"
#include "tests/certificates/cert_fixture.h"

namespace certificates::test {
namespace {

using Table = CertTest;

// Fills the record files, opens the window and reads the grid, the scroll bar and TekSert after
// simulated input. Row 0 of the grid holds the headings and up to 16 rows below it show
// certificates, starting at the position given by the scroll bar. TekSert is the record number of
// the current certificate, whatever row it stands in and whatever code it carries. Answers to the
// search prompt and to message boxes are queued before the click that needs them.
TEST_F(Table, MissingFileShowsAnEmptyTableAndCreatesNothing) {
  SprSert& w = open();
  // The heading and one blank row: the grid keeps a row even without certificates.
  EXPECT_EQ(w.Grid.rows(), 2);
  for (int c = 0; c < SprSert::kCols; ++c) EXPECT_EQ(w.Grid.cell(1, c), "") << c;
  EXPECT_EQ(w.Grid.cell(0, 2), "№ сертификата");
  EXPECT_EQ(w.panCount.caption(), "0");
  EXPECT_EQ(w.VScroll1.max(), 1);
  u.gridClick(w.Grid, 1, 2);
  u.gridDblClick(w.Grid, 1, 2);
  // Zero means that no certificate is current; clicks on the blank row must not change that or
  // open the card.
  EXPECT_EQ(w.TekSert, 0);
  EXPECT_FALSE(cardOpen(w));
  answerWwod("x");
  s.onMsgBox(textIs("Конец поиска") && titleIs("Поиск"), ui::MsgResult::Ok);
  u.click(w.cmdFindSert);
  EXPECT_FALSE(has("Sertif2.dat"));
  EXPECT_FALSE(has("Post.ser"));
  EXPECT_FALSE(has("Zawod.ser"));
  EXPECT_FALSE(has("Organ.ser"));
  // No certificate to add goods to; the printout is there.
  EXPECT_FALSE(w.cmdOtborTow.enabled());
  EXPECT_TRUE(u.whyUnreachable(w.cmdPrintS).empty());
}

TEST_F(Table, ScrollMaximumFollowsTheCount) {
  struct Case {
    int count, max;
  };
  // Up to 16 certificates fit on one page. Beyond that the maximum is the count less 15, so that
  // the last page is full: 17 gives 2, and 40 gives 25.
  for (const Case c : {Case{16, 1}, Case{17, 2}, Case{40, 25}}) {
    SCOPED_TRACE(c.count);
    putDictionaries();
    putSert(numbered(c.count));
    SprSert& w = open();
    EXPECT_EQ(w.VScroll1.max(), c.max);
    EXPECT_EQ(w.panCount.caption(), std::to_string(c.count));
    EXPECT_EQ(w.Grid.rows(), 17);
    EXPECT_EQ(w.Grid.cell(1, 0), "1");
    EXPECT_EQ(w.TekSert, 1);
    if (c.max > 1) {
      u.scrollTo(w.VScroll1, 2);
      EXPECT_EQ(w.Grid.cell(1, 0), "2");
      EXPECT_EQ(w.Grid.cell(16, 0), "17");
    }
    // Each count needs a new window, since the table is loaded when the window opens.
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

TEST_F(Table, TornTailIsNoRecordAndTheFileStaysAsItWas) {
  putDictionaries();
  putSert(numbered(3));
  // Forty bytes are less than one record; the junk record further down takes 56.
  const std::string torn = bytes("Sertif2.dat") + std::string(40, 'x');
  fixtures::Db::writeBytes(db.path("Sertif2.dat"), torn);
  SprSert& w = open();
  EXPECT_EQ(w.KolSert, 3);
  EXPECT_EQ(w.panCount.caption(), "3");
  EXPECT_EQ(w.Grid.rows(), 4);
  // Opening must not cut the tail off or otherwise rewrite the file.
  EXPECT_EQ(bytes("Sertif2.dat"), torn);
}

TEST_F(Table, WrongCodeBeepsAtEveryLoadAndIsAddressedByItsRecord) {
  putDictionaries();
  std::vector<rec::Sertif> rows = numbered(3);
  // Record 2 now carries code 5, and there is no record 5. The table shows the stored code, while
  // selection goes by the place in the file.
  rows[1].Kod = 5;
  putSert(rows);
  SprSert& w = open();
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(w.Grid.cell(2, 1), "5");
  u.gridClick(w.Grid, 2, 2);
  EXPECT_EQ(w.TekSert, 2);
  // Clears the beep of the first load, so that the next count belongs to the second one alone.
  s.clearJournal();
  reopen();
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Table, FreeRecordsAndCodesWithoutEntriesShowEmptyCellsWithABeepEach) {
  putSpr(0, {naz(1, "  Поставщик 1  ")});
  putSpr(1, {naz(1, "Завод 1")});
  putSpr(2, {naz(1, "Орган 1")});
  putSert({sert(1, "A01", " L1 ", 1, 1, 1, date(1, 2, 2004), date(1, 2, 2005)), sert(2, "", "", 0, 0, 0),
           sert(3, "A03", "L3", 9, -4, 1)});
  SprSert& w = open();
  struct Row {
    int row;
    std::vector<std::string> cells;
  };
  // The cells run in the order row number, code, certificate number, expiry mark, dates, sheet
  // number, supplier, manufacturer and standards body. Both dates share one cell, and a zero date
  // shows as dashes. Blanks around names and sheet numbers are trimmed.
  const Row rows[] = {
      {1, {"1", "1", "A01", "", "01-02-2004\r 01-02-2005", "L1", "Поставщик 1", "Завод 1", "Орган 1"}},
      {2, {"2", "2", "", "", "---\r ---", "", "", "", ""}},
      {3, {"3", "3", "A03", "", "---\r ---", "L3", "", "", "Орган 1"}},
  };
  for (const Row& r : rows)
    for (int c = 0; c < SprSert::kCols; ++c) EXPECT_EQ(w.Grid.cell(r.row, c), r.cells[static_cast<std::size_t>(c)]) << r.row << "," << c;
  EXPECT_EQ(beeps(), 5);  // three for the free record, two for the codes 9 and -4
}

TEST_F(Table, JunkRecordIsShownSortedAndSearchedWithoutHarm) {
  putDictionaries();
  putSert(numbered(2));
  // Exactly one record's length, so unlike a torn tail it counts as a third certificate with
  // meaningless fields.
  fixtures::Db::writeBytes(db.path("Sertif2.dat"), bytes("Sertif2.dat") + std::string(56, '\x98'));
  SprSert& w = open();
  ASSERT_EQ(w.KolSert, 3);
  EXPECT_EQ(w.Grid.cell(3, 0), "3");
  // Runs each of the eight sort orders over the junk, so that every key is built from it at least
  // once.
  for (int option = 0; option < 8; ++option) {
    u.click(w.cmdSort);
    u.click(w.optSort[option]);
    u.click(w.cmdSortNac);
  }
  answerWwod("");
  // One question for each of the three records: the search must get past the junk one to reach its
  // end.
  for (int i = 0; i < 3; ++i) s.onMsgBox(textIs("Искать дальше?"), ui::MsgResult::Yes);
  s.onMsgBox(textIs("Конец поиска"), ui::MsgResult::Ok);
  u.click(w.cmdFindSert);
  u.gridDblClick(w.Grid, 3, 2);
  EXPECT_TRUE(cardOpen(w));
  u.click(w.cmdHideSert);
}

TEST_F(Table, MoreThan32767CertificatesPageToTheEnd) {
  putDictionaries();
  putSert(numbered(40000));
  SprSert& w = open();
  // 40000 - 15. Positions and record numbers here go past the range of a signed 16-bit integer,
  // which ends at 32767.
  EXPECT_EQ(w.VScroll1.max(), 39985);
  u.scrollTo(w.VScroll1, 39985);
  EXPECT_EQ(w.Grid.cell(1, 0), "39985");
  EXPECT_EQ(w.Grid.cell(16, 0), "40000");
  u.gridClick(w.Grid, 16, 2);
  EXPECT_EQ(w.TekSert, 40000);
  // The certificate found lies beyond 32767 too, so the search and the jump to its page are both
  // tried with large numbers.
  answerWwod("L32800");
  s.onMsgBox(textIs("Искать дальше?"), ui::MsgResult::No);
  u.click(w.cmdFindSert);
  EXPECT_EQ(w.VScroll1.value(), 32800);
  EXPECT_EQ(w.TekSert, 32800);
}

TEST_F(Table, PageStartBeyondTheLastPageShowsTheLastPage) {
  putDictionaries();
  putSert(numbered(40));
  SprSert& w = open();
  // A page from 30 would run to 45, past the 40 certificates, so the start is pulled back to 25
  // and the page stays full.
  w.ZagrGridSert(30);
  EXPECT_EQ(w.Grid.rows(), 17);
  EXPECT_EQ(w.Grid.cell(1, 0), "25");
  EXPECT_EQ(w.Grid.cell(16, 0), "40");
}

TEST_F(Table, ExpiryMarksAgainstTheWorkingDate) {
  putDictionaries();
  // The working date is 10.03.2004 and the mark covers 14 days ahead: 24.03 is marked and 25.03 is
  // not. A date already past is marked as well. Without an expiry date there is no mark, while a
  // missing issue date makes no difference.
  putSert({sert(1, "A", "", 1, 1, 1, date(1, 1, 2003), date(24, 3, 2004)),
           sert(2, "B", "", 1, 1, 1, date(1, 1, 2003), date(25, 3, 2004)),
           sert(3, "C", "", 1, 1, 1, date(1, 1, 2003), date(15, 2, 2004)),
           sert(4, "D", "", 1, 1, 1, date(1, 1, 2003), 0), sert(5, "E", "", 1, 1, 1, 0, date(24, 3, 2004))});
  SprSert& w = open();
  EXPECT_EQ(column(w, 3), (std::vector<std::string>{"!", "", "!", "", "!"}));
  // The marks stand under a heading of their own, in a column that shows them whole.
  EXPECT_EQ(w.Grid.cell(0, 3), "!");
  EXPECT_EQ(w.Grid.cell(4, 4), "01-01-2003\r ---");
  EXPECT_EQ(w.Grid.cell(5, 4), "---\r 24-03-2004");
}

// ---------------------------------------------------------------------------
// Sorting

void sortBy(User& u, SprSert& w, int option, bool descending) {
  u.click(w.cmdSort);
  u.click(w.optSort[option]);
  // A click flips the box and its state lasts from one sort to the next, so it is clicked only
  // when it differs from what is wanted.
  if (w.chkSort.checked() != descending) u.click(w.chkSort);
  u.click(w.cmdSortNac);
}

TEST_F(Table, SortByCodeDescendingAndBack) {
  putDictionaries();
  putSert(numbered(20));
  SprSert& w = open();
  // Leaves the first page, so that the check below shows the sort returning to it.
  u.scrollTo(w.VScroll1, 5);
  sortBy(u, w, 0, true);
  EXPECT_EQ(w.VScroll1.value(), 1);
  EXPECT_EQ(w.Grid.cell(1, 1), "20");
  EXPECT_EQ(w.Grid.cell(16, 1), "5");
  // The sort also makes the certificate in the first row current, here the one with the highest
  // code.
  EXPECT_EQ(w.TekSert, 20);
  EXPECT_EQ(w.VidSort, 0);
  // The sort panel went behind the table.
  EXPECT_FALSE(u.whyUnreachable(w.cmdSortNac).empty());
  sortBy(u, w, 0, false);
  EXPECT_EQ(w.Grid.cell(1, 1), "1");
  EXPECT_EQ(w.Grid.cell(16, 1), "16");
  EXPECT_EQ(w.TekSert, 1);
}

TEST_F(Table, CertificatesWithoutSupplierSortFirstOrLastWithABeepEach) {
  putSpr(0, {naz(1, "Бета"), naz(2, "Альфа")});
  putSpr(1, {naz(1, "Завод 1")});
  putSpr(2, {naz(1, "Орган 1")});
  // Code 0 and code 7, which has no entry, both give an empty name. It sorts before any other
  // name, so these two certificates come first ascending and last descending.
  putSert({sert(1, "A1", "", 1), sert(2, "A2", "", 0), sert(3, "A3", "", 2), sert(4, "A4", "", 7),
           sert(5, "A5", "", 1)});
  SprSert& w = open();
  struct Case {
    bool descending;
    std::vector<std::string> suppliers;
  };
  for (const Case& c : {Case{false, {"", "", "Альфа", "Бета", "Бета"}}, Case{true, {"Бета", "Бета", "Альфа", "", ""}}}) {
    // Opening the window and the previous sort beeped too; the count has to start from this sort.
    s.clearJournal();
    sortBy(u, w, 7, c.descending);
    EXPECT_EQ(column(w, 6), c.suppliers) << c.descending;
    EXPECT_EQ(w.VidSort, 7);
    // Two from the sort, two more as the page shows the two empty cells.
    EXPECT_EQ(beeps(), 4);
  }
}

TEST_F(Table, SortKeysOfDatesAndSheetNumbers) {
  putDictionaries();
  // Each key gives a different order. By issue date the missing one of record 2 comes first, then
  // 1 January of record 3, then 5 January of record 1.
  putSert({sert(1, "B", "20", 1, 1, 1, date(5, 1, 2004)), sert(2, "a", "3", 1, 1, 1, 0),
           sert(3, "C", "100", 1, 1, 1, date(1, 1, 2004))});
  SprSert& w = open();
  struct Case {
    int option;
    std::vector<std::string> codes;
  };
  // Numbers compare by character codes (Latin capitals before small letters); sheet
  // numbers as stored with their blanks ("100 " < "20  " < "3   ").
  for (const Case& c : {Case{1, {"1", "3", "2"}}, Case{2, {"2", "3", "1"}}, Case{4, {"3", "1", "2"}}}) {
    sortBy(u, w, c.option, false);
    EXPECT_EQ(column(w, 1), c.codes) << c.option;
  }
}

TEST_F(Table, CommandsWaitWhileADescendingSortRuns) {
  putDictionaries();
  putSert(numbered(20));
  SprSert& w = open();
  u.gridClick(w.Grid, 3, 2);
  ASSERT_EQ(w.TekSert, 3);
  // Both start with values that fail the checks below, so the test cannot pass if the callback
  // never runs.
  int during = -1;
  bool cardDuring = true;
  // Runs when the sort lets pending events through, which is when a user's clicks could reach a
  // half-sorted table. The row click, the double click and the exit must all be ignored.
  s.onDoEvents([&] {
    u.gridClick(w.Grid, 5, 2);
    u.gridDblClick(w.Grid, 5, 2);
    u.click(w.cmdEnd);
    during = w.TekSert;
    cardDuring = cardOpen(w);
  });
  sortBy(u, w, 1, true);
  // Still the certificate chosen before the sort; only when the sort has ended does the current
  // one become 20.
  EXPECT_EQ(during, 3);
  EXPECT_FALSE(cardDuring);
  EXPECT_TRUE(ui::isLoaded<SprSert>());
  EXPECT_EQ(w.Grid.cell(1, 2), "A20");
  EXPECT_EQ(w.TekSert, 20);
}

// ---------------------------------------------------------------------------
// Search

TEST_F(Table, SearchIgnoresCaseAndSpansNumberAndSheet) {
  putDictionaries();
  putSert({sert(1, "XY-100", "Л-7"), sert(2, "АБВ-12", "QQ"), sert(3, "Z", "кв 5")});
  SprSert& w = open();
  struct Case {
    std::string text;
    std::int32_t found;
  };
  // The number and the sheet number are searched as one text with a blank between them, so "100 л"
  // is found across "XY-100" and "Л-7". The second and fourth texts occur only in the sheet
  // numbers.
  for (const Case& c : {Case{"абв", 2}, Case{"q", 2}, Case{"100 л", 1}, Case{"КВ", 3}}) {
    answerWwod(c.text);
    std::int32_t at = -1;
    // Reads the selection while the question is open: the certificate found is made current before
    // the user is asked, and it stays current after No.
    s.onMsgBox(textIs("Искать дальше?") && titleIs("Поиск"), [&](const ui::MsgBoxRequest&) {
      at = w.TekSert;
      return ui::MsgResult::No;
    });
    u.click(w.cmdFindSert);
    EXPECT_EQ(at, c.found) << c.text;
    EXPECT_EQ(w.TekSert, c.found) << c.text;
  }
}

TEST_F(Table, EmptySearchVisitsEveryCertificateAndCancelDoesNothing) {
  putDictionaries();
  putSert(numbered(3));
  SprSert& w = open();
  // Moves the selection to row 2 to show that the search starts from the first certificate and not
  // from the current one.
  u.gridClick(w.Grid, 2, 2);
  std::vector<std::int32_t> visited;
  answerWwod("");
  for (int i = 0; i < 3; ++i)
    s.onMsgBox(textIs("Искать дальше?"), [&](const ui::MsgBoxRequest&) {
      visited.push_back(w.TekSert);
      return ui::MsgResult::Yes;
    });
  s.onMsgBox(textIs("Конец поиска"), ui::MsgResult::Ok);
  u.click(w.cmdFindSert);
  EXPECT_EQ(visited, (std::vector<std::int32_t>{1, 2, 3}));

  // Drops the messages of the first search, so that an empty journal speaks for the cancelled one.
  s.clearJournal();
  // This answer cancels the prompt, so neither the question nor the end message may follow.
  answerWwod("..");
  u.click(w.cmdFindSert);
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(Table, FoundNearTheEndShowsTheLastPage) {
  putDictionaries();
  putSert(numbered(40));
  SprSert& w = open();
  answerWwod("a38");
  s.onMsgBox(textIs("Искать дальше?"), ui::MsgResult::No);
  u.click(w.cmdFindSert);
  // Certificate 38 cannot head a full page, so the last page is shown, starting at 40 - 15 = 25,
  // and the find stands in row 38 - 25 + 1 = 14.
  EXPECT_EQ(w.VScroll1.value(), 25);
  EXPECT_EQ(w.Grid.cell(1, 0), "25");
  EXPECT_EQ(w.Grid.row(), 14);
  EXPECT_EQ(w.Grid.cell(14, 2), "A38");
  // The selection stays in the row found and runs from column 3 to column 8.
  EXPECT_EQ(w.Grid.selection(), (ui::Grid::Sel{14, 3, 14, 8}));
  EXPECT_EQ(w.TekSert, 38);

  // Found in the first pages: its page starts with it.
  answerWwod("a05");
  s.onMsgBox(textIs("Искать дальше?"), ui::MsgResult::No);
  u.click(w.cmdFindSert);
  // 5 is below the last page start of 25, so the certificate itself can head the page.
  EXPECT_EQ(w.VScroll1.value(), 5);
  EXPECT_EQ(w.Grid.cell(1, 2), "A05");
  EXPECT_EQ(w.Grid.row(), 1);
  EXPECT_EQ(w.TekSert, 5);
}

TEST_F(Table, SearchTextIsOfferedAgainUntilTheWindowCloses) {
  putDictionaries();
  putSert(numbered(3));
  SprSert& w = open();
  answerWwod("a02");
  s.onMsgBox(textIs("Искать дальше?"), ui::MsgResult::No);
  u.click(w.cmdFindSert);
  std::string offered;
  // The second argument receives the text that the prompt offers; the cancelling answer leaves the
  // remembered text as it is.
  answerWwod("..", &offered);
  u.click(w.cmdFindSert);
  EXPECT_EQ(offered, "a02");
  SprSert& again = reopen();
  answerWwod("..", &offered);
  u.click(again.cmdFindSert);
  // The text is kept by the window and not by the program, so a reopened window offers nothing.
  EXPECT_EQ(offered, "");
}

TEST_F(Table, ScrollDragShowsThePositionAndReleaseDrawsThePage) {
  putDictionaries();
  putSert(numbered(40));
  SprSert& w = open();
  // The thumb is moved through the input layer and not through the simulated user, so it is
  // checked here that a user could reach it.
  ASSERT_TRUE(u.whyUnreachable(w.VScroll1).empty());
  // Dragging only updates the position label; the page is drawn once, on release, so the label
  // shows 12 while row 1 still holds the first certificate.
  ui::input::dragThumb(w.VScroll1, 10);
  ui::input::dragThumb(w.VScroll1, 12);
  EXPECT_TRUE(w.panKurs.visible());
  EXPECT_EQ(w.panKurs.caption(), "Строка:12");
  EXPECT_EQ(w.Grid.cell(1, 0), "1");  // the page follows when the thumb is released
  ui::input::releaseThumb(w.VScroll1);
  EXPECT_FALSE(w.panKurs.visible());
  EXPECT_EQ(w.Grid.cell(1, 0), "12");
  u.scrollTo(w.VScroll1, 25);
  EXPECT_EQ(w.Grid.cell(16, 0), "40");
}

TEST_F(Table, HelpAndExit) {
  SprSert& w = open();
  s.onMsgBox(textIs("- Щелчок в таблице - просмотр товаров в сертификате. \r- Двойной щелчок - редактирование "
                    "сертификата.\r") &&
                 titleIs("Информация") && ui::test::iconIs(ui::Icon::Info),
             ui::MsgResult::Ok);
  u.click(w.cmdHelp2);
  u.click(w.cmdEnd);
  EXPECT_FALSE(ui::isLoaded<SprSert>());
}

}  // namespace
}  // namespace certificates::test

namespace certificates::test {
namespace {

// A file of the window that is there and cannot be read (a folder in its place) is told
// by name when the window opens, never shown as an empty list; what can be read is
// shown, and nothing is written.
TEST_F(Table, AnUnreadableFileIsToldByNameAndTheRestIsShown) {
  // Each case replaces one file and gives what the window must still show. With the links file
  // unreadable the same message comes twice, and the other files give one each.
  struct Case {
    const char* file;
    int certificates;  // rows counted in the table
    int suppliers;     // entries of the suppliers' dictionary
    int told;          // the links are read for the chooser and for the certificate shown
  } cases[] = {
      {"Sertif2.dat", 0, 1, 1},
      {"Post.ser", 2, 0, 1},
      {"TowSert2.dat", 2, 1, 2},
      {"Grup.04", 2, 1, 1},
      {"Towar6.04", 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    putSert({sert(1, "A01"), sert(2, "A02")});
    putDictionaries();
    putLinks({link(1, 1, 1)});
    putCatalogue();
    // The file has to go first, since a folder cannot be created under a name that is taken.
    fixtures::Db::remove(db.path(c.file));
    std::filesystem::create_directory(db.path(c.file));
    // Taken after the replacement, so the later comparison covers only what opening the window
    // does.
    const std::map<std::string, std::string> before = db.snapshot();
    for (int i = 0; i < c.told; ++i)
      s.onMsgBox(textHas("Не удается прочитать файл ") && textHas(c.file) && titleIs("Внимание!"), ui::MsgResult::Ok);
    SprSert& w = open();
    EXPECT_EQ(w.panCount.caption(), std::to_string(c.certificates));
    EXPECT_EQ(w.KolSert, c.certificates);
    EXPECT_EQ(w.cboSpr[0].listCount(), c.suppliers);
    EXPECT_EQ(db.snapshot(), before);
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
    // Removes the folder, or the next case could not write its file under that name.
    fixtures::Db::remove(db.path(c.file));
  }
}

}  // namespace
}  // namespace certificates::test

// The discount tables: the cumulative discount of a client, the window that keeps the
// two tables and the minimum markup for discounts.
#include "parties/skidki.h"

#include "core/as_read.h"
#include "core/records/receipt06.h"
#include "core/records/settings02.h"
#include "platform/base/text.h"
#include "tests/parties/parties_fixture.h"

namespace parties::test {
namespace {

// Builds a note whose SumSeb is half of SumDok, so a discount reckoned from the wrong sum would
// show: a note of 5000 must reach the step at 5000, while its half, 2500, would stop at the step
// at 1000.
rec::NaklSha header(std::int16_t vid, std::int16_t kontr, double sumDok) {
  rec::NaklSha h;
  h.Vid = vid;
  h.Kontr = kontr;
  h.SumDok = money(sumDok);
  h.SumSeb = money(sumDok / 2);
  return h;
}

// A note of the client whose purchase sum is below zero: damaged.
rec::NaklSha damagedNote(std::int16_t kontr, double sumDok) {
  // The kind is one that counts and the document sum stays valid; only the negative SumSeb spoils
  // the note. If it were counted, its 9000 would lift the expected 3 percent to 5.
  rec::NaklSha h = header(1, kontr, sumDok);
  h.SumSeb = money(-1);
  return h;
}

class SkidkaNakTest : public PartiesTest {};

// Each case writes its own notes and step table, sets the clock and compares the percent. The
// notes are looked for in the folder of the month before the clock's date, named by month and
// year: 10 March 2024 leads to 022024.
TEST_F(SkidkaNakTest, PercentOfTheHighestStepLastMonthsPurchasesReach) {
  struct Case {
    const char* what;
    double now;                             // the computer's date
    const char* folder;                     // where the notes are put ("" = none)
    std::vector<rec::NaklSha> notes;
    std::vector<rec::SkidPorog> steps;
    float expected;
  };
  const std::vector<rec::SkidPorog> ascending = {step(1, 1000, 3), step(2, 5000, 5)};
  const double march = base::dateSerial(2024, 3, 10);
  // Amounts are chosen so that a wrong rule changes the percent. Kinds 1, 4, 5 and 6 add to the
  // purchases; a 9000 of kind 2 or 3 would give 5 instead of 3 if it counted. Steps are taken in
  // file order, not by size: with 6000 bought, a row 5000 for 5 followed by a row 1000 for 3 gives
  // 3.
  const std::vector<Case> cases = {
      {"4 999.99 reaches the first step", march, "022024", {header(1, 7, 4000), header(5, 7, 999.99)}, ascending, 3},
      {"5 000 reaches the second", march, "022024", {header(1, 7, 5000)}, ascending, 5},
      {"999 reaches none", march, "022024", {header(1, 7, 999)}, ascending, 0},
      {"the last qualifying row of the file wins", march, "022024", {header(1, 7, 6000)},
       {step(1, 5000, 5), step(2, 1000, 3)}, 3},
      {"a step at 0 gives its percent without purchases", march, "", {}, {step(1, 0, 1), step(2, 1000, 3)}, 1},
      {"in January the month is December of the year before", base::dateSerial(2025, 1, 20), "122024",
       {header(4, 7, 1500)}, ascending, 3},
      {"a missing month folder counts as no purchases", march, "", {}, ascending, 0},
      {"other clients' notes do not count", march, "022024", {header(1, 8, 9000), header(1, 7, 1000)}, ascending, 3},
      {"a return to the supplier of the same code and a write-off do not count", march, "022024",
       {header(2, 7, 9000), header(3, 7, 9000), header(6, 7, 1200)}, ascending, 3},
      {"an empty table gives 0", march, "022024", {header(1, 7, 9000)}, {}, 0},
      // A note or a step that cannot be reckoned with counts for nothing.
      {"a damaged note of the client is left out", march, "022024", {header(1, 7, 1000), damagedNote(7, 9000)},
       ascending, 3},
      {"a step below zero is left out", march, "", {}, {step(1, 0, 1), step(2, -1, 9)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both month folders that the cases use are dropped first, or the notes of one case would
    // count in the next.
    for (const char* f : {"022024", "122024"}) fixtures::Db::remove(db.path(f));
    // An empty folder name writes no notes, which leaves the month folder missing for that case.
    if (*c.folder) db.put<rec::NaklSha>(std::string("\\") + c.folder + "\\Rasx3.Sha", c.notes);
    db.put<rec::SkidPorog>("\\SkidG.dat", c.steps);
    s.setNow(c.now);
    // The working date plays no part.
    core::g().WorkDate = base::dateSerial(2023, 7, 1);
    // Were the month taken from the working date of July 2023, no case would find its notes, and
    // those expecting 3 or 5 would get 0.
    EXPECT_EQ(SkidkaNak(card(7, "Клиент")).percent, c.expected);
  }
  // Reading creates nothing: neither the notes file of an existing folder nor the table.
  fixtures::Db::remove(db.path("SkidG.dat"));
  fixtures::Db::remove(db.path("022024/Rasx3.Sha"));
  s.setNow(base::dateSerial(2024, 3, 10));
  EXPECT_EQ(SkidkaNak(card(7, "Клиент")).percent, 0.0f);
  EXPECT_FALSE(fixtures::Db::exists(db.path("022024/Rasx3.Sha")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("SkidG.dat")));
}

// Checks the warning that comes back with the percent: which notes and steps were skipped, in what
// order, and that a sound month brings no warning. The percent must still be reckoned from what is
// left.
TEST_F(SkidkaNakTest, NamesTheNotesAndStepsItLeftOut) {
  const std::vector<rec::SkidPorog> ascending = {step(1, 1000, 3), step(2, 5000, 5)};
  rec::NaklSha damaged = damagedNote(7, 9000);
  // The number and the date are what the warning names the note by: "накладная № 12 от
  // 05.02.2024".
  damaged.NomDokTxt = "12";
  damaged.Data = base::dateSerial(2024, 2, 5);
  rec::NaklSha other = damagedNote(8, 9000);  // another client's: not read
  other.NomDokTxt = "13";
  // The warning names a step by its place in the file, not by Nom. This step has Nom 3, yet in the
  // last case, where it is stored first, it is expected as "запись № 1".
  rec::SkidPorog wrongStep = step(3, -1, 9);
  struct Case {
    const char* what;
    std::vector<rec::NaklSha> notes;
    std::vector<rec::SkidPorog> steps;
    float expected;
    std::vector<std::string> named;  // the lines of the box; none: no box
  };
  const std::string notes = db.path("022024/Rasx3.Sha"), steps = db.path("SkidG.dat");
  const std::vector<Case> cases = {
      {"a sound month names nothing", {header(1, 7, 1000), other}, ascending, 3, {}},
      {"a damaged note of the client",
       {header(1, 7, 1000), damaged},
       ascending,
       3,
       {"Не удается вычислить числа записи файла " + notes +
        ": накладная № 12 от 05.02.2024 — в ней отрицательное число там, где его не может быть, запись повреждена. "
        "Накопительная скидка клиента вычислена без нее."}},
      {"a damaged step",
       {header(1, 7, 1000)},
       {step(1, 1000, 3), step(2, 5000, 5), wrongStep},
       3,
       {"Не удается вычислить числа записи файла " + steps +
        ": запись № 3 — в ней отрицательное число там, где его не может быть, запись повреждена. "
        "Накопительная скидка клиента вычислена без нее."}},
      {"both, in one box, the note first",
       {damaged, header(1, 7, 6000)},
       {wrongStep, step(2, 5000, 5)},
       5,
       {"Не удается вычислить числа записи файла " + notes + ": накладная № 12 от 05.02.2024",
        "Не удается вычислить числа записи файла " + steps + ": запись № 1"}},
  };
  s.setNow(base::dateSerial(2024, 3, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::NaklSha>("\\022024\\Rasx3.Sha", c.notes);
    db.put<rec::SkidPorog>("\\SkidG.dat", c.steps);
    const NakSkidka r = SkidkaNak(card(7, "Клиент"));
    EXPECT_EQ(r.percent, c.expected);
    if (c.named.empty()) {
      // The text is read only when the check fails, and then leftOut holds a value, so the
      // dereference is never reached on an empty one.
      EXPECT_FALSE(r.leftOut) << r.leftOut->text;
      continue;
    }
    // Fatal, because the checks below dereference leftOut.
    ASSERT_TRUE(r.leftOut);
    EXPECT_EQ(r.leftOut->icon, ui::Icon::Warning);
    EXPECT_EQ(r.leftOut->title, "Внимание!");
    std::vector<std::string> lines;
    // Splits the text at carriage returns, one line for each record left out. "a\rb" gives "a" and
    // then "b"; when no further return is found, end becomes npos, the rest is taken as the last
    // line and the loop stops.
    for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
      end = r.leftOut->text.find('\r', at);
      lines.push_back(r.leftOut->text.substr(at, end == std::string::npos ? end : end - at));
    }
    // Must be fatal: the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), c.named.size()) << r.leftOut->text;
    // Compares only the beginning of each line, as the last case gives its expected lines without
    // their endings.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, c.named[i].size()), c.named[i]);
  }
}

// Tests of the discount window itself. They drive it through a script and compare the two lists on
// screen with the two tables on disk: List1 shows SkidG.dat and List2 shows SkidR.dat.
class SkidkiTest : public PartiesTest {
 protected:
  // Opens the window modally and runs the script inside it. The script has to close the window
  // itself, by the exit button or Esc; the form is then unloaded, so that a later call starts with
  // a new one.
  void window(std::function<void(Skidki&, User&)> script) {
    s.showModal<Skidki>(std::move(script));
    ui::unload<Skidki>();
  }
  std::vector<rec::SkidPorog> gFile() { return db.get<rec::SkidPorog>("\\SkidG.dat"); }
  // Builds a list line as the window does: the threshold padded on the right to 15 characters,
  // then the percent padded on the left to 5. "1000" and "3.0" give 20 characters with 13 spaces
  // between them. Longer arguments are not allowed, since the count of spaces would fall below
  // zero.
  static std::string line(const std::string& porog, const std::string& proc) {
    return porog + std::string(15 - base::charCount(porog), ' ') + std::string(5 - proc.size(), ' ') + proc;
  }
  static std::vector<std::string> lines(const ui::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  // The data of a list item is the number of its table row, which differs from the item's position
  // once free slots are skipped.
  static std::vector<std::int32_t> items(const ui::ListBox& l) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.itemData(i));
    return out;
  }
};

TEST_F(SkidkiTest, ListsShowTheRowsInUse) {
  // The third row has number 0 and so is a free slot: it must not be listed, and the row after it
  // must keep its number 4.
  db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 0, 1), step(2, 1000, 3), step(0, 7, 9), step(4, 5000.5, 5)});
  db.put<rec::SkidPorog>("\\SkidR.dat", {step(1, 20000, 2.5f)});
  window([&](Skidki& w, User& u) {
    EXPECT_EQ(w.Label3.caption(), "Сумма покупки в руб.");
    // A threshold of 0 is shown as blank and 5000.5 is rounded to 5001; percents get one decimal.
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{line("", "1.0"), line("1000", "3.0"), line("5001", "5.0")}));
    EXPECT_EQ(items(w.List1), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(lines(w.List2), (std::vector<std::string>{line("20000", "2.5")}));
    EXPECT_EQ(w.List1.height(), 1290);
    // The answer is given before the click, because the box opens while the click is still being
    // handled.
    s.onMsgBox(textHas("(в руб.)") && ui::test::titleIs("Помощь"), ui::MsgResult::Ok);
    u.click(w.cmdHelp);
    u.click(w.cmdClose);
  });
}

// A step that cannot be reckoned with is listed and named once while the window is open;
// the table is not changed by being read.
TEST_F(SkidkiTest, ADamagedStepIsListedAndNamedOnce) {
  db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 3), step(2, -5, 7)});
  db.put<rec::SkidPorog>("\\SkidR.dat", {step(1, 20000, 2.5f)});
  const std::string bytes = fixtures::Db::readBytes(db.path("SkidG.dat"));
  // Expected before the window opens, since the warning comes while the tables are being loaded.
  s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("SkidG.dat") +
                              ": запись № 2 — в ней отрицательное число там, где его не может быть, запись "
                              "повреждена. Она показана в списке: исправьте или удалите ее.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  window([&](Skidki& w, User& u) {
    EXPECT_EQ(items(w.List1), (std::vector<std::int32_t>{1, 2}));
    // A one-time row deleted: both tables are read again and the step is not named again.
    u.select(w.List2, 0);
    u.dblClick(w.List2);
    s.onMsgBox(ui::test::textIs("Удалить строку?"), ui::MsgResult::Yes);
    u.click(w.cmdDel);
    EXPECT_EQ(w.List2.listCount(), 0);
    EXPECT_EQ(items(w.List1), (std::vector<std::int32_t>{1, 2}));
    u.click(w.cmdClose);
  });
  // The two are the warning at opening and the question about deletion. A second warning after the
  // tables are read again would make three.
  EXPECT_EQ(s.journal().messages.size(), 2u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("SkidG.dat")), bytes);
}

TEST_F(SkidkiTest, DeletingARowRenumbersTheTableAndDropsFreeSlots) {
  // Row 3 is a free slot, so list positions and row numbers part after it. Deleting row 2 must
  // leave 1000, 3000 and 4000 numbered 1 to 3, with the free slot gone as well.
  db.put<rec::SkidPorog>("\\SkidG.dat",
                         {step(1, 1000, 1), step(2, 2000, 2), step(0, 0, 0), step(4, 3000, 3), step(5, 4000, 4)});
  window([&](Skidki& w, User& u) {
    ASSERT_EQ(w.List1.listCount(), 4);
    u.select(w.List1, 1);
    u.dblClick(w.List1);
    EXPECT_EQ(w.panWwod.tag, "EditG");
    EXPECT_EQ(w.txtSum.text(), "2000");
    EXPECT_EQ(w.txtProc.text(), "2");
    EXPECT_TRUE(w.cmdDel.enabled());
    s.onMsgBox(ui::test::textIs("Удалить строку?") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::No);
    u.click(w.cmdDel);
    // After the answer No all five rows are still there, the free slot included: slots are dropped
    // only by a deletion that goes through.
    EXPECT_EQ(gFile().size(), 5u);
    s.onMsgBox(ui::test::textIs("Удалить строку?"), ui::MsgResult::Yes);
    u.click(w.cmdDel);
    EXPECT_EQ(w.panWwod.tag, "");
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{line("1000", "1.0"), line("3000", "3.0"), line("4000", "4.0")}));
    // The panel went behind the tables again.
    EXPECT_NE(u.whyUnreachable(w.txtSum), "");
    u.click(w.cmdClose);
  });
  const auto file = gFile();
  ASSERT_EQ(file.size(), 3u);
  const double porog[] = {1000, 3000, 4000};
  for (int i = 0; i < 3; ++i) {
    // Numbers must again equal the place in the file plus one, because the window finds a row by
    // its number.
    EXPECT_EQ(file[i].Nom, i + 1);
    EXPECT_EQ(file[i].Porog, money(porog[i]));
  }
  // The rewrite must not leave its temporary file behind.
  EXPECT_FALSE(fixtures::Db::exists(db.path("SkidG.tmp")));
}

TEST_F(SkidkiTest, ANewRowTakesTheFreeSlotAndItsLineGoesAtTheEnd) {
  db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 2000, 2), step(0, 0, 0), step(4, 3000, 3)});
  window([&](Skidki& w, User& u) {
    u.click(w.cmdAddG);
    EXPECT_EQ(w.panWwod.tag, "WwodG");
    // The panel keeps the number of the row it will write in the tag of the delete button. Here it
    // is 3, the free slot, and not 5 for a row added at the end. Deleting is disabled, as the new
    // row is not stored yet.
    EXPECT_EQ(w.cmdDel.tag, "3");
    EXPECT_FALSE(w.cmdDel.enabled());
    EXPECT_TRUE(w.txtSum.hasFocus());
    // Enter leads from the threshold to the percent and then to the save button; the focus checks
    // follow that path.
    u.type(w.txtSum, "-2500\r");  // the minus key does nothing
    EXPECT_TRUE(w.txtProc.hasFocus());
    u.type(w.txtProc, "5\r");
    EXPECT_TRUE(w.cmdSave.hasFocus());
    u.click(w.cmdSave);
    // Until the table is read again the new line stands last and shows the percent as typed, "5".
    // Its item data is already 3, the slot it was stored in.
    EXPECT_EQ(lines(w.List1).back(), line("2500", "5"));
    EXPECT_EQ(items(w.List1).back(), 3);
    // Reading the table again puts the line in its file order, third, and formats the percent as
    // "5.0".
    w.ZagrSkid();
    EXPECT_EQ(lines(w.List1)[2], line("2500", "5.0"));
    u.click(w.cmdClose);
  });
  const auto file = gFile();
  // Still four rows: the free slot was filled and nothing was appended.
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[2].Nom, 3);
  EXPECT_EQ(file[2].Porog, money(2500));
  EXPECT_EQ(file[2].Proc, 5.0f);
}

TEST_F(SkidkiTest, EditReplacesItsLineAndTheFileRow) {
  db.put<rec::SkidPorog>("\\SkidR.dat", {step(1, 1000, 1), step(2, 2000, 2)});
  window([&](Skidki& w, User& u) {
    u.select(w.List2, 1);
    u.dblClick(w.List2);
    EXPECT_EQ(w.panWwod.tag, "EditR");
    // The box holds the stored threshold when the panel opens, so it is cleared before the new one
    // is typed.
    w.txtSum.setText("");
    u.type(w.txtSum, "2200.55\r");
    w.txtProc.setText("");
    u.type(w.txtProc, "2.75\r");
    u.click(w.cmdSave);
    // Only the list is rounded: 2200.55 shows as 2201 and 2.75 as 2.8, while the file checked
    // below keeps both values exactly.
    EXPECT_EQ(lines(w.List2), (std::vector<std::string>{line("1000", "1.0"), line("2201", "2.8")}));
    u.click(w.cmdClose);
  });
  const auto file = db.get<rec::SkidPorog>("\\SkidR.dat");
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[1].Nom, 2);
  EXPECT_EQ(file[1].Porog, money(2200.55));
  EXPECT_EQ(file[1].Proc, 2.75f);
}

// Goes through three moments at which the stored row may no longer be the one on screen: opening
// the edit, saving it and deleting. Each time the window must compare the row with the file,
// refuse with a message and leave the file as the other workstation wrote it.
TEST_F(SkidkiTest, ARowChangedElsewhereIsNotEditedOrDeleted) {
  db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 2000, 2), step(3, 3000, 3)});
  window([&](Skidki& w, User& u) {
    // Another workstation deletes row 2: the rows behind it are renumbered.
    db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 3000, 3)});
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("строка 2 таблицы скидок")), ui::MsgResult::Ok);
    u.select(w.List1, 1);
    u.dblClick(w.List1);
    EXPECT_EQ(w.panWwod.tag, "");
    // The refusal also reads the table again, so the next double click finds line and file in
    // agreement and opens the edit.
    EXPECT_EQ(lines(w.List1), (std::vector<std::string>{line("1000", "1.0"), line("3000", "3.0")}));
    // An edit open while another workstation changes the row saves nothing.
    u.select(w.List1, 1);
    u.dblClick(w.List1);
    ASSERT_EQ(w.panWwod.tag, "EditG");
    db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 3500, 4)});
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("строка 2 таблицы скидок")), ui::MsgResult::Ok);
    u.click(w.cmdSave);
    EXPECT_EQ(w.panWwod.tag, "");
    EXPECT_EQ(lines(w.List1)[1], line("3500", "4.0"));
    // And a deletion of a row changed meanwhile deletes nothing.
    u.select(w.List1, 1);
    u.dblClick(w.List1);
    db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 3600, 4)});
    s.onMsgBox(ui::test::textIs("Удалить строку?"), ui::MsgResult::Yes);
    // Two boxes come from one click: the question first, and the refusal only after Yes, when the
    // row is compared with the file.
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("строка 2 таблицы скидок")), ui::MsgResult::Ok);
    u.click(w.cmdDel);
    u.click(w.cmdClose);
  });
  EXPECT_EQ(gFile().size(), 2u);
  EXPECT_EQ(gFile()[1].Porog, money(3600));
}

// Three attempts must come to nothing: a save that cannot write, a threshold that is too large and
// a deletion that cannot rewrite the table. The panel stays open after each, so that what was
// typed can be corrected or cancelled.
TEST_F(SkidkiTest, FailedOrRefusedSavesLeaveListPanelAndFile) {
  db.put<rec::SkidPorog>("\\SkidG.dat", {step(1, 1000, 1), step(2, 2000, 2)});
  const auto before = db.snapshot();
  window([&](Skidki& w, User& u) {
    const auto shown = lines(w.List1);
    u.click(w.cmdAddG);
    u.type(w.txtSum, "5000\r");
    u.type(w.txtProc, "7\r");
    // The fault is set just before the click and taken back right after it, so that it strikes the
    // save and not the steps around it.
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать строку скидок"), ui::MsgResult::Ok);
    u.click(w.cmdSave);
    fs::fault::reset();
    EXPECT_EQ(w.panWwod.tag, "WwodG");
    EXPECT_EQ(u.whyUnreachable(w.txtSum), "");
    EXPECT_EQ(lines(w.List1), shown);
    // A threshold beyond the money range.
    w.txtSum.setText("");
    // Only the threshold is typed again; the percent 7 is still in its box from the failed save.
    u.type(w.txtSum, "99999999999999999");
    s.onMsgBox(textHas("Слишком большое число"), ui::MsgResult::Ok);
    u.click(w.cmdSave);
    EXPECT_EQ(w.panWwod.tag, "WwodG");
    u.click(w.cmdCancel);
    EXPECT_EQ(w.panWwod.tag, "");
    // A deletion whose rewrite fails leaves the table whole.
    u.select(w.List1, 0);
    u.dblClick(w.List1);
    s.onMsgBox(ui::test::textIs("Удалить строку?"), ui::MsgResult::Yes);
    s.onMsgBox(textHas("Не удалось записать таблицу скидок"), ui::MsgResult::Ok);
    fs::fault::failAt(1);
    u.click(w.cmdDel);
    fs::fault::reset();
    // The panel remains in edit mode on the same row and has to be cancelled before the window is
    // closed.
    EXPECT_EQ(w.panWwod.tag, "EditG");
    EXPECT_EQ(lines(w.List1), shown);
    u.click(w.cmdCancel);
    u.click(w.cmdClose);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// Sets up the minimum markup in both places where it lives: the first record of Rekw2.dat and
// FirmRekw[1] in the globals. The file record has index 0 when read here, the one in memory index
// 1. Both must start at the same value, since a difference between them is taken for a change made
// elsewhere.
class MinProcTest : public SkidkiTest {
 protected:
  void SetUp() override {
    SkidkiTest::SetUp();
    rec::Rekvisit main;
    main.Naz = "Фирма";
    main.ProcMin = 5;
    db.put<rec::Rekvisit>("\\Rekw2.dat", {main, rec::Rekvisit{}});
    core::g().FirmRekw[1].ProcMin = 5;
    core::g().FirmRekw[1].Naz = "Фирма";
  }
  // Types `text` as the minimum markup and closes the window: by a click on "Выход", or
  // by Esc from the box.
  void typeMinProc(const std::string& text, bool esc = false) {
    window([&](Skidki& w, User& u) {
      // The box opens with the markup held in memory, so a later call within one test also checks
      // that the value stored before has reached the globals.
      EXPECT_EQ(w.txtMinProc.text(), std::to_string(core::g().FirmRekw[1].ProcMin));
      w.txtMinProc.setText("");
      u.type(w.txtMinProc, text);
      if (esc)
        u.key(w.txtMinProc, ui::Key::Escape);
      else
        u.click(w.cmdClose);
      EXPECT_FALSE(w.isShown());
    });
  }
};

TEST_F(MinProcTest, TheLeadingNumberRoundedHalvesToEven) {
  // Halves go to the even neighbour: 7.5 gives 8 but 6.5 gives 6. Reading stops at the first
  // character that does not belong to the number, so "7,5" gives 7 and "12%" gives 12. Each result
  // differs from the one before it, so every case has to store something.
  const std::vector<std::pair<std::string, int>> cases = {{"7.5", 8}, {"6.5", 6}, {"7,5", 7}, {"12%", 12}};
  for (const auto& [typed, stored] : cases) {
    SCOPED_TRACE(typed);
    typeMinProc(typed);
    EXPECT_EQ(db.get<rec::Rekvisit>("\\Rekw2.dat")[0].ProcMin, stored);
    EXPECT_EQ(core::g().FirmRekw[1].ProcMin, stored);
  }
}

// The window's close is "Выход"; a click on it leaves the markup box, which stores the
// markup typed. Esc closes the same way: what the click stores, Esc stores.
TEST_F(MinProcTest, EscClosesAsTheExitButtonDoes) {
  const struct {
    bool esc;
    const char* typed;
    int stored;
  } cases[] = {{false, "9", 9}, {true, "11", 11}, {true, "11", 11}, {true, "6.5", 6}};
  // The cases build on one another: the second "11" meets a stored 11 and must leave it, and "6.5"
  // shows that Esc rounds to 6 as the click does.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.esc ? " Esc" : " click"));
    typeMinProc(c.typed, c.esc);
    EXPECT_EQ(db.get<rec::Rekvisit>("\\Rekw2.dat")[0].ProcMin, c.stored);
    EXPECT_EQ(core::g().FirmRekw[1].ProcMin, c.stored);
  }
}

TEST_F(MinProcTest, AnUnchangedValueWritesNothing) {
  const auto before = db.snapshot();
  typeMinProc("5");
  // 5.4 rounds to the stored 5, so the comparison is made after rounding and this does not count
  // as a change.
  typeMinProc("5.4");
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(MinProcTest, AChangeKeepsRequisitesSavedElsewhereSinceTheStart) {
  auto rows = db.get<rec::Rekvisit>("\\Rekw2.dat");
  // Changes the file but not the globals, which still hold the old name. Storing the markup from
  // the record in memory would bring that name back, so the record has to be read afresh and only
  // ProcMin replaced. The markup in the file is still 5, as in memory, so the change is accepted.
  rows[0].Naz = "Фирма после правки";
  rows[0].ProcNacen = 25;
  db.put<rec::Rekvisit>("\\Rekw2.dat", rows);
  typeMinProc("9");
  const auto now = db.get<rec::Rekvisit>("\\Rekw2.dat");
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].ProcMin, 9);
  EXPECT_EQ(now[0].Naz, "Фирма после правки");
  EXPECT_EQ(now[0].ProcNacen, 25);
}

// Another workstation stores a minimum markup while the window shows the one read at
// the start: the change typed here is refused naming it, the other's markup stays byte
// for byte, and the window shows it.
TEST_F(MinProcTest, AMarkupStoredElsewhereMeanwhileIsKept) {
  window([&](Skidki& w, User& u) {
    auto rows = db.get<rec::Rekvisit>("\\Rekw2.dat");
    // Unlike the test before, the markup itself now differs: 15 in the file against the 5 in
    // memory that the window was opened with. That makes the typed 9 a conflict.
    rows[0].ProcMin = 15;
    db.put<rec::Rekvisit>("\\Rekw2.dat", rows);
    const std::string theirs = fixtures::Db::readBytes(db.path("Rekw2.dat"));
    w.txtMinProc.setText("");
    u.type(w.txtMinProc, "9");
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("наименьшая наценка (реквизиты предприятия, запись № 1)")),
               ui::MsgResult::Ok);
    u.click(w.cmdClose);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Rekw2.dat")), theirs);
    // The refusal also brings the value in memory up to date, to the 15 from the file.
    EXPECT_EQ(core::g().FirmRekw[1].ProcMin, 15);
  });
}

}  // namespace
}  // namespace parties::test

namespace parties::test {
namespace {

// A table that is there and cannot be read (a folder in its place) is told by name and
// shows empty; the other table is listed as stored.
TEST_F(SkidkiTest, AnUnreadableTableIsToldByName) {
  db.put<rec::SkidPorog>("\\SkidR.dat", {step(1, 20000, 2.5f)});
  // A folder of that name exists but cannot be opened as a table, which sets this case apart from
  // a missing file.
  fixtures::Db::makeDir(db.path("SkidG.dat"));
  s.onMsgBox(textHas("Не удается прочитать файл " + db.path("SkidG.dat")) && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  window([&](Skidki& w, User& u) {
    // Checked first in the script: the warning has already come while the window was loading, and
    // only once.
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(w.List1.listCount(), 0);
    EXPECT_EQ(lines(w.List2), (std::vector<std::string>{line("20000", "2.5")}));
    u.click(w.cmdClose);
  });
}

}  // namespace
}  // namespace parties::test

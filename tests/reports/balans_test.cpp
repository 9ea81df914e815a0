// The yearly balance: the month blocks from the working month back to January, a year
// stepped with the spin button, the figures and the layout of a block, and printing.
#include <limits>

#include "core/files.h"
#include "core/records/core01.h"
#include "platform/base/text.h"
#include "platform/print/program_printer.h"
#include "platform/print/recording.h"
#include "reports/balans.h"
#include "reports/balans_closings.h"
#include "tests/reports/fixture.h"

namespace reports::test {
namespace {

// Checks a yearly balance report that shows one text block per month in a form's text box. A test
// writes turnover files into month folders through `db`, calls `open()` to set the working date
// and show the form, drives it through `u`, then splits the text with `headings()` or `linesOf()`
// to compare it. Messages and pointer changes are read from the journal of `h`. The arithmetic and
// the text builder are also called directly, without the form. The files must be written before
// `open()`, because showing the form builds the text.
class BalansTest : public ReportsTest {
 protected:
  // The month comes first with two digits, then the year with four: month 3 of 2004 gives
  // "032004".
  static std::string folder(int mes, int god) { return base::format(mes, "00") + base::format(god, "0000"); }
  // The month row of a month: Sch41 closes at 41 × mes, the other accounts at 0.
  void month(int mes, int god) const {
    rec::Oborot o;
    o.Sch41 = {money(40.0 * mes), money(mes), money(0)};
    db.put<rec::Oborot>("\\" + folder(mes, god) + "\\Dwig.dwg", {o});
  }
  // A heading is recognised only by its indent of at least 30 spaces; the account rows start after
  // 3, so they drop out. The trimmed headings keep the order of the text.
  static std::vector<std::string> headings(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t end = text.find("\r\n", pos);
      const std::string line = text.substr(pos, end - pos);
      if (line.rfind(std::string(30, ' '), 0) == 0) out.push_back(base::trim(line));
      pos = end + 2;
    }
    return out;
  }
  // Unlike `headings()`, this keeps blank lines and indents. A last line without its CR LF gets a
  // visible mark, so a comparison with the expected lines fails instead of passing over the lost
  // terminator. A final CR LF adds no empty line.
  static std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) {
        out.push_back(text.substr(pos) + "<no CR LF>");
        break;
      }
      out.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    return out;
  }
  // The date has to be in the global state before `show()`, since the first year and month are
  // taken from it. A test that opens the form again with another date unloads it first.
  Balans& open(double workDate) {
    core::g().WorkDate = workDate;
    ui::form<Balans>().show();
    return ui::form<Balans>();
  }
  // The form is unloaded before the base fixture is taken down, so it does not outlive the state
  // it was opened on.
  void TearDown() override {
    ui::unload<Balans>();
    ReportsTest::TearDown();
  }
};

// The day of the month must not matter: 15 March and 1 March give the same three blocks. With 1
// February the March file exists on disk but gets no block.
TEST_F(BalansTest, TheWorkingYearRunsFromTheWorkingMonthBackToJanuary) {
  for (int m = 1; m <= 12; ++m) month(m, 2003);
  for (int m = 1; m <= 3; ++m) month(m, 2004);
  struct Case {
    double workDate;
    std::vector<std::string> heads;
  };
  const Case cases[] = {
      {base::dateSerial(2004, 3, 15), {"Март 2004 г.", "Февраль 2004 г.", "Январь 2004 г."}},
      {base::dateSerial(2004, 3, 1), {"Март 2004 г.", "Февраль 2004 г.", "Январь 2004 г."}},
      {base::dateSerial(2004, 2, 1), {"Февраль 2004 г.", "Январь 2004 г."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::formatDate(c.workDate, "dd.mm.yyyy"));
    Balans& f = open(c.workDate);
    EXPECT_EQ(f.LabGod.caption(), "2004");
    EXPECT_EQ(headings(f.labBal.text()), c.heads);
    EXPECT_TRUE(f.labBal.visible());
    // The year before, complete: twelve blocks from December.
    u.spinDown(f.SpinGod);
    const std::vector<std::string> heads = headings(f.labBal.text());
    ASSERT_EQ(heads.size(), 12u);
    EXPECT_EQ(heads.front(), "Декабрь 2003 г.");
    EXPECT_EQ(heads.back(), "Январь 2003 г.");
    EXPECT_EQ(f.labBal.text().find("Месяц не открывался"), std::string::npos);
    // Without this the next case would show a form already loaded and stepped to 2003, not one
    // opened on its own date.
    ui::unload<Balans>();
  }
}

TEST_F(BalansTest, TheSpinStepsTheYearWithinItsBoundsAndAMissingMonthIsMarked) {
  for (int m = 1; m <= 12; ++m)
    if (m != 7) month(m, 2003);
  month(1, 2004);
  Balans& f = open(base::dateSerial(2004, 1, 20));
  ASSERT_EQ(headings(f.labBal.text()), std::vector<std::string>{"Январь 2004 г."});

  // Up at the working year: the year stays and the report is not rebuilt.
  const std::size_t pointers = h.journal().pointers.size();
  f.labBal.setText("отметка");
  u.spinUp(f.SpinGod);
  EXPECT_EQ(f.LabGod.caption(), "2004");
  EXPECT_EQ(f.labBal.text(), "отметка");
  EXPECT_EQ(h.journal().pointers.size(), pointers);

  // Down: 2003 from December, July marked, June to January still shown.
  u.spinDown(f.SpinGod);
  EXPECT_EQ(f.LabGod.caption(), "2003");
  const std::vector<std::string> expected = {"Декабрь 2003 г.", "Ноябрь 2003 г.", "Октябрь 2003 г.", "Сентябрь 2003 г.",
                                             "Август 2003 г.",  "Июль 2003 г.",   "Июнь 2003 г.",    "Май 2003 г.",
                                             "Апрель 2003 г.",  "Март 2003 г.",   "Февраль 2003 г.", "Январь 2003 г."};
  EXPECT_EQ(headings(f.labBal.text()), expected);
  // The exact text matters: the notice takes the place of the figures and of the closing rule, and
  // June's heading follows at once.
  EXPECT_NE(f.labBal.text().find(std::string(30, ' ') + "    Июль 2003 г.\r\n   Месяц не открывался\r\n" + std::string(30, ' ') +
                                 "    Июнь 2003 г.\r\n"),
            std::string::npos);

  // Before the database began the year is empty; below 1997 it stays at 1997, rebuilt.
  for (int k = 0; k < 6; ++k) u.spinDown(f.SpinGod);
  EXPECT_EQ(f.LabGod.caption(), "1997");
  EXPECT_EQ(f.labBal.text(), "");
  f.labBal.setText("отметка");
  u.spinDown(f.SpinGod);
  EXPECT_EQ(f.LabGod.caption(), "1997");
  EXPECT_EQ(f.labBal.text(), "");
  u.spinUp(f.SpinGod);
  EXPECT_EQ(f.LabGod.caption(), "1998");
  EXPECT_TRUE(h.journal().messages.empty());
}

// Each account is given as opening balance, debit, credit. The asset accounts close at opening +
// debit − credit (41: 1000 + 500 − 300 = 1200), the liability accounts at opening + credit − debit
// (60: 100 + 0 − 160 = −60).
TEST_F(BalansTest, ABlockShowsEveryClosingBalanceInItsFieldsAndTotalsThatNeedNotAgree) {
  rec::Oborot o;
  o.Sch41 = {money(1000), money(500), money(300)};      // 1 200
  o.Sch42 = {money(200), money(50), money(150)};        // 300
  o.Sch44 = {money(0), money(10), money(0)};            // 10
  o.Sch60 = {money(100), money(160), money(0)};         // -60: a debit balance
  o.Sch62 = {money(5), money(0), money(0.005)};         // 4.995
  o.Sch46 = {money(0), money(30), money(100)};          // 70
  o.Sch50 = {money(1), money(2), money(3)};             // 0
  o.Sch00 = {money(7), money(0), money(0)};             // 7
  o.Sch51 = {money(123456789012.5), money(0), money(0)};  // wider than its field
  o.Sch80 = {money(-5), money(0), money(0)};            // -5
  o.Sch20 = {money(2), money(0), money(0)};             // 2
  db.put<rec::Oborot>("\\032004\\Dwig.dwg", {o});
  const BalansClosings c = balansClosings(o);
  // The closing balance keeps its third decimal; rounding to 5.00 happens only in the printed
  // field.
  EXPECT_EQ(c.s62, money(4.995));
  // Assets are accounts 41, 44, 62, 50, 51 and 20; liabilities are 80, 60, 46, 00 and 42. The sums
  // differ widely on purpose: the report has to show both as they are and not complain.
  EXPECT_EQ(c.aktiv, money(1200 + 10 + 4.995 + 0 + 123456789012.5 + 2));
  EXPECT_EQ(c.passiv, money(-5 - 60 + 70 + 7 + 300));

  Balans& f = open(base::dateSerial(2004, 3, 12));
  const std::vector<std::string> l = linesOf(f.labBal.text());
  const std::string b3(3, ' ');
  auto cap = [](std::string s) { return base::padRight(s, 17); };
  auto num = [](std::string s) { return base::padLeft(s, 17); };
  const std::vector<std::string> expected = {
      std::string(30, ' ') + "    Март 2004 г.",
      b3 + cap("Товары (41)") + num("1 200.00") + b3 + cap("Торг.наценка(42)") + num("300.00"),
      b3 + cap("Издержки (44)") + num("10.00") + b3 + cap("Поставщики (60)") + num("-60.00"),
      b3 + cap("Клиенты (62)") + num("5.00") + b3 + cap("Реализация (46)") + num("70.00"),
      b3 + cap("Касса (50)") + num("0.00") + b3 + cap("Выравнивающий") + num("7.00"),
      b3 + "Расч.счет (51)   123 456 789 012.50" + b3 + cap("Прибыль (80)") + num("-5.00"),
      b3 + cap("Производство(20)") + num("2.00"),
      b3 + cap("     ИТОГО:") + "123 456 790 229.50" + b3 + cap("     ИТОГО:") + num("312.00"),
      b3 + std::string(71, '-'),
  };
  // Stops the test if lines are missing, because the length loop below indexes the first nine even
  // after a failed comparison.
  ASSERT_GE(l.size(), expected.size());
  EXPECT_EQ(l, expected);  // March is the database's first month
  // A full row is 3 + 17 + 17 + 3 + 17 + 17 = 74 characters. Account 51 and the asset total need
  // 18 characters in a field of 17, so their rows grow to 75 rather than lose a digit. The row
  // with account 20 alone is 3 + 17 + 17 = 37.
  const std::size_t lengths[] = {46, 74, 74, 74, 74, 75, 37, 75, 74};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(base::charCount(l[i]), lengths[i]) << i;
  EXPECT_TRUE(h.journal().messages.empty());
}

// Three states of a month are set side by side: March has its file, February has a folder without
// one, and January has a folder standing where the file should be, which makes the read fail. Only
// January leads to a message, and it gets no heading.
TEST_F(BalansTest, AFolderWithoutItsTurnoverFileShowsZerosAndAnUnreadableOneIsTold) {
  fixtures::Db::makeDir(db.path("022004"));
  fixtures::Db::remove(db.path("022004\\Dwig.dwg"));
  fixtures::Db::makeDir(db.path("012004\\Dwig.dwg"));
  month(3, 2004);
  h.onMsgBox(ui::test::textHas("Dwig.dwg"), ui::MsgResult::Ok);
  Balans& f = open(base::dateSerial(2004, 3, 12));
  EXPECT_EQ(headings(f.labBal.text()), (std::vector<std::string>{"Март 2004 г.", "Февраль 2004 г."}));
  const std::vector<std::string> l = linesOf(f.labBal.text());
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ(base::trim(base::mid(l[10], 21, 17)), "0.00");
  ASSERT_EQ(h.journal().messages.size(), 1u);
  // The pointer must be back to normal even though the build ended in a read failure.
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
}

// A month row whose balances leave the money range shows no figure: the month's block
// says so, the other months are shown, and the row is named once in the opening.
TEST_F(BalansTest, AMonthRowThatCannotBeReckonedWithIsNamedAndShowsNoFigure) {
  for (int m = 1; m <= 3; ++m) month(m, 2004);
  for (int m = 1; m <= 12; ++m) month(m, 2003);
  rec::Oborot damaged;
  // The opening balance is already the largest amount, so adding a debit of 1 leaves the range.
  damaged.Sch41 = {rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max()), money(1), money(0)};
  db.put<rec::Oborot>("\\022004\\Dwig.dwg", {damaged});
  h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(2, 2004)) +
                              ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. "
                              "Баланс этого месяца не показан.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  Balans& f = open(base::dateSerial(2004, 3, 12));
  EXPECT_EQ(headings(f.labBal.text()), (std::vector<std::string>{"Март 2004 г.", "Февраль 2004 г.", "Январь 2004 г."}));
  const std::vector<std::string> l = linesOf(f.labBal.text());
  ASSERT_GE(l.size(), 12u);
  EXPECT_EQ(l[10], "   Итоги месяца повреждены, баланс не показан");
  EXPECT_EQ(base::trim(l[11]), "Январь 2004 г.");
  EXPECT_EQ(base::trim(base::mid(l[12], 21, 17)), "41.00");
  // The year shown again: not named again.
  u.spinDown(f.SpinGod);
  u.spinUp(f.SpinGod);
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

// The second record would close at 999 + 999 = 1998, so a reader that added the records or took
// the last one would not show 120 + 3 = 123.
TEST_F(BalansTest, ABlockTakesTheFilesFirstWholeRecordAlone) {
  rec::Oborot first, second;
  first.Sch41 = {money(120), money(3), money(0)};
  second.Sch41 = {money(999), money(999), money(0)};
  db.put<rec::Oborot>("\\032004\\Dwig.dwg", {first, second});
  // February's file holds no whole record; January's "folder" is a plain file.
  fixtures::Db::makeDir(db.path("022004"));
  // One byte short of a record counts as no record: the block shows zeros and no error is
  // returned. The non-zero filler would show up if the partial bytes were decoded.
  fixtures::Db::writeBytes(db.path("022004\\Dwig.dwg"), std::string(rec::Oborot::kSize - 1, '\x7f'));
  fixtures::Db::writeBytes(db.path("012004"), "не папка");
  // Calling the builder directly lets the test look at the returned error. A plain file in
  // January's place is passed over without a block and without an error.
  const BalansText r = balansText(core::g().PathBaza, base::dateSerial(2004, 3, 12), 2004);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(headings(r.text), (std::vector<std::string>{"Март 2004 г.", "Февраль 2004 г."}));
  const std::vector<std::string> l = linesOf(r.text);
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ(base::trim(base::mid(l[1], 21, 17)), "123.00");
  EXPECT_EQ(base::trim(base::mid(l[10], 21, 17)), "0.00");
}

TEST_F(BalansTest, PrintingSendsTheWholeTextInTheBoxsFont) {
  for (int m = 1; m <= 3; ++m) month(m, 2004);
  print::RecordingPrinter printer(11906, 16838);
  print::ScopedProgramPrinter scope(printer);
  Balans& f = open(base::dateSerial(2004, 3, 12));
  // The added line exists only in the box, so finding it on paper proves that printing takes the
  // box's present text and does not build the report again.
  f.labBal.setText(f.labBal.text() + "Подпись\r\n");
  u.click(f.cmdPrint);
  ASSERT_EQ(printer.documents().size(), 1u);
  const print::PrintedDocument& d = printer.documents()[0];
  EXPECT_EQ(d.state, print::PrintedDocument::State::Ended);
  std::vector<std::string> printed;
  for (const print::DrawOp& op : print::textRuns(d.ops)) {
    printed.push_back(op.text);
    EXPECT_EQ(op.font.name, "Courier New Cyr");
    EXPECT_EQ(op.font.size, f.labBal.font().size);
    EXPECT_TRUE(op.font.bold);
  }
  // Each line must arrive as one text run, in order, so the captions and the figures keep their
  // columns.
  EXPECT_EQ(printed, linesOf(f.labBal.text()));

  // The fault hits the start of the next document; the user gets one message and the click returns
  // normally.
  printer.failNext(print::RecordingPrinter::Fault::Start);
  h.onMsgBox(ui::test::textIs("Ошибка принтера!") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  u.click(f.cmdPrint);
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace reports::test

// The expanded and collapsed printouts: golden texts of a small report, the widening of
// a column for an amount too wide for it, the preview they are shown in, and the
// report that no longer fits into the preview.
#include <limits>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/reports/fixture.h"

namespace reports::test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

// Columns are given as index and amount pairs, so a row names just the columns it fills; index 6
// is the row's ИТОГО and is not computed from the others. The index is cast without a check, so it
// must stay within the row's sums. `nom` is 1 in each row built here, which leaves `nomTxt` as the
// one thing telling the document numbers apart in the printout.
ReportRow docRow(DocKind kind, std::string nomTxt, double date, std::string name,
                 std::initializer_list<std::pair<int, double>> sums) {
  ReportRow r;
  r.kind = kind;
  r.nom = 1;
  r.nomTxt = std::move(nomTxt);
  r.date = date;
  r.name = std::move(name);
  for (const auto& [col, v] : sums) r.sums[static_cast<std::size_t>(col)] = money(v);
  return r;
}
// Takes all seven columns, zeros included, because a total row prints 0.00 where a document row
// leaves the cell blank. The four spaces before ИТОГО are part of the name and appear in the
// printed name column.
ReportRow totalRow(std::array<double, 7> v) {
  ReportRow r;
  r.total = true;
  r.name = "    ИТОГО";
  for (std::size_t i = 0; i < 7; ++i) r.sums[i] = money(v[i]);
  return r;
}

// Splits on CRLF and keeps the piece after the last break, so the result has one element more than
// there are breaks. "\r\nA" gives {"", "A"}, and an empty text gives one empty string. The tests
// index lines by position, so empty lines must not be dropped.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 2;
  }
}

class PrintTest : public ReportsTest {
 protected:
  // The totals are written by hand and must be changed along with the rows: column 0 of the
  // receipts is 30+5+1+2+25+15 = 78 and ИТОГО is 130+45+11+22+100+20 = 328. The two transfers have
  // an ИТОГО (100 and 20) that differs from their column 42 (25 and 15), so a printout that added
  // up the columns instead of taking the stored figure would fail.
  TowOtcResult small() const {
    TowOtcResult r;
    r.prix = {docRow(DocKind::PrixNakl, "0015", feb(3), "Альфа", {{0, 30}, {1, 100}, {6, 130}}),
              docRow(DocKind::PrixNakl, "12/A", feb(5), "Возврат Альфа", {{0, 5}, {5, 40}, {6, 45}}),
              docRow(DocKind::PrixNakl, "7", feb(6), "альфа", {{0, 1}, {1, 10}, {6, 11}}),
              docRow(DocKind::PrixNakl, "8", feb(7), " Альфа", {{0, 2}, {1, 20}, {6, 22}}),
              docRow(DocKind::Akt, "1", feb(8), "Перемещение с 12 на 3 склад", {{0, 25}, {6, 100}}),
              docRow(DocKind::Akt, "2", feb(9), "Перемещение с 12 на 3 склад", {{0, 15}, {6, 20}})};
    r.prixTotal = totalRow({78, 130, 0, 0, 0, 40, 328});
    r.rasx = {docRow(DocKind::RasxNakl, "1", feb(4), "Гамма", {{0, 10}, {1, 70}, {6, 80}}),
              docRow(DocKind::Ocen, "0", feb(6), "Уценка", {{0, 3}, {6, 3}})};
    r.rasxTotal = totalRow({13, 70, 0, 0, 0, 0, 83});
    r.sal1 = money(41.5);
    r.salNac1 = money(9.5);
    r.sal2 = money(1234.5);
    r.salNac2 = money(0);
    return r;
  }
  // The input keeps a pointer to `r`, so the report must outlive it; pass a named result, not a
  // temporary. The spaces around the firm's name are deliberate: the heading expects the name
  // trimmed and then indented by five.
  TowOtcPrintInput input(const TowOtcResult& r) const {
    TowOtcPrintInput in;
    in.title = "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 29 февраля 2004 г.";
    in.report = &r;
    in.firmNaz = "  ООО Ромашка ";
    in.firmAdres = "г. Город";
    in.walRub = " руб.";
    return in;
  }
};

const std::string kHead = "     ООО Ромашка";
// The indent is 29 in both printouts, although their tables are 126 and 120 characters wide.
const std::string kTitle = std::string(29, ' ') + "ТОВАРНЫЙ ОТЧЕТ по всем складам за период с 1 по 29 февраля 2004 г.";
const std::string kOpen = "   НАЧАЛЬНОЕ САЛЬДО:              41.50 руб.    в т.ч. НАЦЕНКА:           9.50 руб.   ";
// The balance lines group thousands with a space (1 234.50), while amounts in the tables are
// printed ungrouped (1234567890.00).
const std::string kClose = "   КОНЕЧНОЕ САЛЬДО:           1 234.50 руб.    в т.ч. НАЦЕНКА:           0.00 руб.   ";

// Document rows leave zero amounts blank. Number "0015" prints as 15, "12/A" stays as it is, and
// the revaluation's "0" prints as nothing. Names are cut to 18 characters. ИТОГО sits one place
// further left in the heading of the second table than in the first; this is part of the expected
// text and must not be evened out here.
TEST_F(PrintTest, ExpandedGolden) {
  const TowOtcResult r = small();
  const std::string text = towOtcText(input(r), true);
  const std::vector<std::string> want = {
      "",
      kHead,
      "     г. Город",
      kTitle,
      kOpen,
      "   ПРИХОД" + std::string(117, ' '),
      "    ДОК. ДАТА |   НАИМЕНОВАНИЕ   |     42     |     60     |     50     |     51     |    76.7    |    41.1    |     ИТОГО    ",
      "      15|03-02|Альфа             |       30.00|      100.00|            |            |            |            |        130.00",
      "    12/A|05-02|Возврат Альфа     |        5.00|            |            |            |            |       40.00|         45.00",
      "       7|06-02|альфа             |        1.00|       10.00|            |            |            |            |         11.00",
      "       8|07-02| Альфа            |        2.00|       20.00|            |            |            |            |         22.00",
      "       1|08-02|Перемещение с 12 н|       25.00|            |            |            |            |            |        100.00",
      "       2|09-02|Перемещение с 12 н|       15.00|            |            |            |            |            |         20.00",
      "        |     |    ИТОГО         |       78.00|      130.00|        0.00|        0.00|        0.00|       40.00|        328.00",
      "",
      "   РАСХОД" + std::string(117, ' '),
      "    ДОК. ДАТА |   НАИМЕНОВАНИЕ   |     42     |     62     |     50     |     51     |     60     |     84     |    ИТОГО     ",
      "       1|04-02|Гамма             |       10.00|       70.00|            |            |            |            |         80.00",
      "        |06-02|Уценка            |        3.00|            |            |            |            |            |          3.00",
      "        |     |    ИТОГО         |       13.00|       70.00|        0.00|        0.00|        0.00|        0.00|         83.00",
      "",
      kClose,
      "",
      "   Бухгалтер             ",
  };
  EXPECT_EQ(lines(text), want);
  for (std::size_t i = 5; i <= 19; ++i)
    if (!want[i].empty()) {
      EXPECT_EQ(base::charCount(want[i]), 126u) << i;
    }
  // The text opens with a line break and does not end with one.
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

// Groups stand in the order of their first row and are numbered from 1, with the total row taking
// the next number. "Альфа" adds rows 0 and 3: 30+2 = 32, 100+20 = 120, 130+22 = 152. The transfers
// give 25+15 = 40 and 100+20 = 120. Unlike document rows, groups print their zeros as 0.00.
TEST_F(PrintTest, CollapsedGoldenGroups) {
  const TowOtcResult r = small();
  const std::vector<std::string> want = {
      "",
      kHead,
      "     г. Город",
      kTitle,
      kOpen,
      "   ПРИХОД" + std::string(111, ' '),
      "        |   НАИМЕНОВАНИЕ   |     42     |     60     |     50     |     51     |    76.7    |    41.1    |     ИТОГО    ",
      // "Альфа" and " Альфа" are one group, printed as its first row; "альфа" and
      // "Возврат Альфа" are groups of their own; the long name is one group, cut in print.
      "       1|Альфа             |       32.00|      120.00|        0.00|        0.00|        0.00|        0.00|        152.00",
      "       2|Возврат Альфа     |        5.00|        0.00|        0.00|        0.00|        0.00|       40.00|         45.00",
      "       3|альфа             |        1.00|       10.00|        0.00|        0.00|        0.00|        0.00|         11.00",
      "       4|Перемещение с 12 н|       40.00|        0.00|        0.00|        0.00|        0.00|        0.00|        120.00",
      "       5|    ИТОГО         |       78.00|      130.00|        0.00|        0.00|        0.00|       40.00|        328.00",
      "",
      "   РАСХОД" + std::string(111, ' '),
      "        |   НАИМЕНОВАНИЕ   |     42     |     62     |     50     |     51     |     60     |     84     |     ИТОГО    ",
      "       1|Гамма             |       10.00|       70.00|        0.00|        0.00|        0.00|        0.00|         80.00",
      "       2|Уценка            |        3.00|        0.00|        0.00|        0.00|        0.00|        0.00|          3.00",
      "       3|    ИТОГО         |       13.00|       70.00|        0.00|        0.00|        0.00|        0.00|         83.00",
      "",
      kClose,
      "",
      "   Бухгалтер             ",
  };
  EXPECT_EQ(lines(towOtcText(input(r), false)), want);
  // Six characters fewer than the expanded table: the date column of five and its bar are gone.
  for (std::size_t i = 5; i <= 17; ++i)
    if (!want[i].empty()) {
      EXPECT_EQ(base::charCount(want[i]), 120u) << i;
    }
}

TEST_F(PrintTest, AnAmountWiderThanItsFieldWidensTheColumn) {
  TowOtcResult r = small();
  // 1234567890.00 takes 13 characters in a column of 12, so one more is needed. The total is set
  // as well to stay equal to its column; the row's own ИТОГО stays at 80, which no check here
  // reads.
  r.rasx[0].sums[1] = money(1234567890);
  r.rasxTotal.sums[1] = money(1234567890);
  for (bool expanded : {true, false}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    const std::vector<std::string> l = lines(towOtcText(input(r), expanded));
    // One more than the usual 126 and 120. The receipts' table must widen too, though its own
    // amounts fit, so that both tables keep the same width.
    const std::size_t width = expanded ? 127 : 121;
    // The last five lines are the final total, a blank, the closing balance, a blank and the
    // signature, so size - 5 is the last table line in both printouts: 19 of 24 lines, or 17 of
    // 22.
    const std::size_t first = 5, last = l.size() - 5;
    for (std::size_t i = first; i <= last; ++i)
      if (!l[i].empty()) {
      EXPECT_EQ(base::charCount(l[i]), width) << l[i];
    }
    const std::string& line = l[l.size() - 7];  // the dispatch of 1 234 567 890.00
    EXPECT_NE(line.find("|1234567890.00|"), std::string::npos) << line;
    EXPECT_NE(l[expanded ? 16 : 14].find("|      62     |"), std::string::npos) << l[14];
  }
}

// Sound documents of one name whose amounts near the top of the money range sum beyond
// it, or one whose own sum is beyond it (a transfer's markup over its lines): the
// collapsed printout shows that group's sum as the total words, as the expanded printout
// shows the total, and prints every other group; nothing is thrown.
TEST_F(PrintTest, AGroupSumBeyondTheRangeIsShownAsTheTotalWords) {
  const std::int64_t top = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    std::int64_t ticks;  // of column 42 of each of the two "Альфа" rows
    // In this case `ticks` is not used for the rows, which are overwritten below.
    bool rowBeyond;      // the first row's own sum is beyond the range instead
  } cases[] = {{"above the top", top / 2 + 1, false},
               {"below the bottom", -(top / 2) - 2, false},
               {"a row's own sum", top / 2 + 1, true}};
  const std::string words(core::kTotalBeyondRange);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TowOtcResult r = small();
    r.prix[0].sums[0] = rec::Cy::fromTicks(c.ticks);
    r.prix[3].sums[0] = rec::Cy::fromTicks(c.ticks);  // " Альфа": the same group
    if (c.rowBeyond) {
      // The amount is zero and just the flag says the sum is beyond the range. If grouping ignored
      // the flag, the group would show 0 + 2 = 2.00 instead of the words.
      r.prix[0].sums[0] = rec::Cy{};
      r.prix[0].beyond[0] = true;
      r.prix[3].sums[0] = money(2);
    }
    r.prixTotal.sums[0] = rec::Cy{};
    r.prixTotal.beyond[0] = true;  // as the report's sum over its documents marks it
    const std::vector<std::string> collapsed = lines(towOtcText(input(r), false));
    // Stops the test here if the layout changed, since the checks below index fixed lines.
    ASSERT_EQ(collapsed.size(), 22u);
    // Cuts a line at its bars and trims each cell, so the contents can be compared whatever width
    // the words give the column.
    const auto cells = [](const std::string& line) {
      std::vector<std::string> out;
      for (std::size_t at = 0;;) {
        const std::size_t bar = line.find('|', at);
        out.push_back(base::trim(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at)));
        if (bar == std::string::npos) return out;
        at = bar + 1;
      }
    };
    using V = std::vector<std::string>;
    // Just the column that overflowed shows the words; the same group's other columns are still
    // summed, 100+20 = 120.00 and 130+22 = 152.00.
    EXPECT_EQ(cells(collapsed[7]), (V{"1", "Альфа", words, "120.00", "0.00", "0.00", "0.00", "0.00", "152.00"}));
    EXPECT_EQ(cells(collapsed[8]), (V{"2", "Возврат Альфа", "5.00", "0.00", "0.00", "0.00", "0.00", "40.00", "45.00"}));
    EXPECT_EQ(cells(collapsed[10]), (V{"4", "Перемещение с 12 н", "40.00", "0.00", "0.00", "0.00", "0.00", "0.00", "120.00"}));
    EXPECT_EQ(cells(collapsed[11]), (V{"5", "ИТОГО", words, "130.00", "0.00", "0.00", "0.00", "40.00", "328.00"}));
    EXPECT_EQ(cells(collapsed[15]), (V{"1", "Гамма", "10.00", "70.00", "0.00", "0.00", "0.00", "0.00", "80.00"}));
    // Every table line as wide as the widened column makes it.
    for (std::size_t i = 6; i <= 17; ++i)
      if (!collapsed[i].empty()) {
        // Measured against the heading line, because the width now depends on the length of the
        // words.
        EXPECT_EQ(base::charCount(collapsed[i]), base::charCount(collapsed[6])) << collapsed[i];
      }
    // The expanded printout of the same report: each document's own figure, the total words.
    const std::vector<std::string> expanded = lines(towOtcText(input(r), true));
    // Cell 3 is column 42 here, after number, date and name; in the collapsed printout it is cell
    // 2. Each amount fits the range by itself, so it prints as a figure although the group's sum
    // does not.
    EXPECT_EQ(cells(expanded[7])[3], c.rowBeyond ? words : moneyText(rec::Cy::fromTicks(c.ticks), "0.00##"));
    EXPECT_EQ(cells(expanded[13])[3], words);
  }
}

// Through the window: the preview's kind, font and text, the main firm even when the
// additional firm prints documents; a month too long for the preview, then its first days.
TEST_F(PrintTest, ThroughThePreview) {
  writeMonth();
  core::Globals& g = core::g();
  g.FirmRekw[1].Naz = "Основная фирма";
  g.FirmRekw[2].Naz = "Другая фирма";
  // Makes the additional firm current; the heading must still name firm 1.
  g.TekFirm = 2;
  for (int k = 0; k < 2; ++k) {
    const bool expanded = k == 0;
    h.onModal<TowOtc2>([&](TowOtc2& f, ui::test::User& u) {
      // Registered before the menu is chosen, since the preview is modal and its script has to be
      // in place when it opens. The script must close the preview, and the outer one the report
      // window, for control to return.
      h.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, ui::test::User& pu) {
        EXPECT_EQ(p.Text1.tag, expanded ? "15" : "16");
        EXPECT_EQ(p.Text1.font().name, "Courier New Cyr");
        EXPECT_NEAR(p.Text1.font().size, 8, 0.25);  // as the preview snaps it
        EXPECT_TRUE(p.Text1.font().underline);
        EXPECT_FALSE(p.Text1.font().bold);
        const std::vector<std::string> l = lines(p.Text1.text());
        EXPECT_EQ(l[1], "     Основная фирма");
        EXPECT_EQ(l[3], std::string(29, ' ') + f.caption());
        const std::string start = expanded ? "      15|03-02|Альфа             |       30.00" :
                                             "       1|Альфа             |       31.00";
        // rfind from position 0 tests that the line starts with the text; the rest of the row is
        // left open.
        EXPECT_EQ(l[7].rfind(start, 0), 0u) << l[7];
        pu.menu(p.mnuEnd);
      });
      u.menu(expanded ? f.mnuPrint1 : f.mnuPrint2);
      u.menu(f.mnuEnd);
    });
    ui::form<TowOtc2>().showModal();
    ui::unload<TowOtc2>();
  }

  // 600 receipts from day 10 on: more than the preview holds.
  std::vector<rec::NaklSha> many;
  // 10 + i % 19 runs from 10 to 28, so none of the 600 falls in the first nine days.
  for (int i = 1; i <= 600; ++i) many.push_back(note(static_cast<std::int16_t>(i), 0, feb(10 + i % 19), 1, "1", 1, 2, 1));
  // The one receipt left once the period ends on day 5, so the shorter report still has a document
  // to print.
  many.push_back(note(601, 0, feb(2), 1, "1", 1, 2, 1));
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", many);
  h.onModal<TowOtc2>([&](TowOtc2& f, ui::test::User& u) {
    h.onMsgBox(textIs("Не хватает памяти для печати отчета за весь месяц! Печатайте отчет по дням.") &&
                   titleIs("Сообщение") && iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    u.menu(f.mnuPrint1);
    // After the warning the print must stop, without opening the preview.
    EXPECT_FALSE(ui::isLoaded<printing::FrmPrNak>());
    u.menu(f.mnuDen);
    u.type(f.Text2, "5\r");
    u.click(f.Command3D1);
    // Without this flag a preview that did not open would go unnoticed, as the checks inside its
    // script would simply not run.
    bool shown = false;
    h.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, ui::test::User& pu) {
      shown = true;
      pu.menu(p.mnuEnd);
    });
    u.menu(f.mnuPrint1);
    EXPECT_TRUE(shown);
    u.menu(f.mnuEnd);
  });
  ui::form<TowOtc2>().showModal();
  ui::unload<TowOtc2>();
}

}  // namespace
}  // namespace reports::test

// The goods search of the journal window: its options, the summed mode, the search in
// the list, the result view and its printouts.
#include <limits>

#include "core/damaged.h"
#include "core/forms/wwod.h"
#include "documents/goods_search.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {
namespace {

double d(int m, int day) { return base::dateSerial(2005, m, day); }

rec::NaklSod at(std::int32_t nomDok, std::int32_t tow, double kol, double zen1, double zen2, std::int16_t post,
                std::int16_t part) {
  rec::NaklSod l = line(nomDok, tow, kol, zen1, zen2, 0, post);
  l.Part = part;
  return l;
}

class SearchTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator('.');
    db.put<rec::TowGrup>("\\Grup.05", {analysis::test::grup(1, "Бакалея"), analysis::test::grup(2, "Напитки")});
    db.put<rec::TowKat>("\\Kateg.05", {analysis::test::kat(1, 1, "Чай"), analysis::test::kat(2, 2, "Сок"),
                                       analysis::test::kat(3, 2, "*Старое")});
    std::vector<rec::Towar> goods(14);
    for (int i = 0; i < 14; ++i) goods[static_cast<std::size_t>(i)].Kod = i + 1;
    goods[0] = analysis::test::towar(1, 1, "Зеленый");
    goods[1] = analysis::test::towar(2, 1, "Черный");
    goods[2] = analysis::test::towar(3, 2, "Яблочный");
    goods[3] = analysis::test::towar(4, 9, "Потерянный");  // its category is not loaded
    goods[11] = analysis::test::towar(12, 1, "Крупнолистовой");
    goods[13] = analysis::test::towar(14, 1, "Пуэр");
    db.put<rec::Towar>("\\Towar6.05", goods);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                         {head(1, 1, d(1, 3), 1, "S1", 1, 1), head(2, 2, d(1, 4), 2, "R2", 1, 1),
                          head(3, 3, d(1, 5), 30002, "W3", 1, 1), head(4, 4, d(1, 6), 2, "K4", 1, 1),
                          head(5, 4, d(1, 7), 9, "K5", 1, 1)});
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod",
                         {at(1, 1, 2, 10, 15, 1, 7), at(1, 3, 1, 5, 6, 2, 8), at(2, 2, 1, 3, 3, 2, 12),
                          at(3, 1, 1, 10, 0, 1, 7), at(4, 12, 1, 1, 2, 1, 12), at(4, 14, 1, 1234.5, 2000, 1, 14),
                          at(4, 4, 1, 1, 1, 1, 3), at(5, 99, 1, 1, 1, 1, 3)});
  }

  // Runs one search from the panel as the user does: the option, the list entry (by its
  // text; empty = leave the list as it is; "-" = type over the list's text), the text box.
  void search(FrmDoc5& f, User& uu, int option, const std::string& entry, const std::string& text, bool sum = false) {
    uu.menu(f.mnuFiltrTowar);
    uu.click(f.optFitr[option]);
    if (entry == "-") {
      uu.type(f.cboFind, "x");
    } else if (!entry.empty()) {
      int i = 0;
      while (i < f.cboFind.listCount() && base::trim(f.cboFind.list(i)) != base::trim(entry)) ++i;
      uu.select(f.cboFind, i);
    }
    f.txtFind.setText("");
    if (!text.empty()) uu.type(f.txtFind, text);
    if ((f.chkSum.value() != 0) != sum) uu.click(f.chkSum);
    uu.click(f.cmdFitr);
  }
  // The documents of the found lines as the line view shows them.
  static std::string docs(const FrmDoc5& f) {
    std::string out;
    for (int r = 1; r + 1 < f.Grid1.rows(); ++r) {
      if (!out.empty()) out += " ";
      out += base::trim(f.Grid1.cell(r, 2)) + ":" + f.Grid1.cell(r, 1);
    }
    return out;
  }
};

TEST_F(SearchTest, OptionsFindTheirLines) {
  struct Case {
    int option;
    const char* entry;
    const char* text;
    const char* found;
  } cases[] = {
      {0, "  Все товары", "", "S1:1 S1:3 R2:2 W3:1 K4:12 K4:14 K4:4 K5:99"},
      {0, "Бакалея", "", "S1:1 R2:2 W3:1 K4:12 K4:14"},
      {0, "-", "", "S1:1 S1:3 R2:2 W3:1 K4:12 K4:14 K4:4 K5:99"},  // no entry chosen: code 0
      {1, "Чай", "", "S1:1 R2:2 W3:1 K4:12 K4:14"},
      {2, "Чай Черный", "", "R2:2"},
      {2, "Чай Черный", "чай", ""},  // a word only in the category
      {2, "Чай Черный", "ЗЕЛ", "S1:1 W3:1"},
      {2, "Чай Черный", "   ", "S1:1 S1:3 R2:2 W3:1 K4:12 K4:14"},
      {5, "", "12.5", "K4:12"},
      {5, "", "13.5", "K4:14"},
      {5, "", "1 2", "K4:12"},
      {5, "", "12abc", "K4:12"},
      {5, "", "", ""},
      {6, "", "12.5", ""},
      {6, "", "12", "R2:2 K4:12"},
      {3, "Заря", "", "S1:3 R2:2"},
      {4, "Магазин Роман", "", "K4:12 K4:14 K4:4"},  // not the supplier return of code 2
      {2, "Чай Черный", "ничего", ""},
  };
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.option) + " " + c.entry + " " + c.text);
      search(f, uu, c.option, c.entry, c.text);
      EXPECT_TRUE(f.Panel3D2.visible());
      EXPECT_FALSE(f.panFind.visible());
      EXPECT_EQ(docs(f), c.found);
      EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 5), "    ИТОГО:");
      uu.click(f.cmdHidePanRez);
      EXPECT_FALSE(f.Panel3D2.visible());
    }
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(SearchTest, ListsLeaveOutDeletedNamesAndSearchWraps) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.menu(f.mnuFiltrTowar);
    uu.click(f.optFitr[1]);
    ASSERT_EQ(f.cboFind.listCount(), 2);
    EXPECT_EQ(f.cboFind.list(0), "Сок               ");
    uu.click(f.optFitr[0]);
    ASSERT_EQ(f.cboFind.listCount(), 3);
    EXPECT_EQ(f.cboFind.listIndex(), 0);
    const auto find = [&](const std::string& text) {
      answerWwod(text);
      uu.click(f.cmdFind);
      return f.cboFind.listIndex();
    };
    EXPECT_EQ(find("нап"), 2);
    EXPECT_EQ(find("бак"), 1);     // wraps to the top
    EXPECT_EQ(find("акал"), 1);    // ends on the chosen entry itself
    EXPECT_EQ(find("все"), 0);
    EXPECT_EQ(f.TekFind, "все");
    s.onMsgBox(ui::test::textIs("Кофе не найден!") && ui::test::titleIs("Поиск"), ui::MsgResult::Ok);
    EXPECT_EQ(find("Кофе"), 0);
    // Clients: every card.
    uu.click(f.optFitr[4]);
    EXPECT_EQ(f.cboFind.listCount(), 2);
  });
}

TEST_F(SearchTest, EmptyListSearchTellsNotFound) {
  db.put<rec::TowKat>("\\Kateg.05", {analysis::test::kat(1, 1, "*Удалена")});
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.menu(f.mnuFiltrTowar);
    uu.click(f.optFitr[1]);
    EXPECT_EQ(f.cboFind.listCount(), 0);
    answerWwod("чай");
    s.onMsgBox(ui::test::textIs("чай не найден!") && ui::test::titleIs("Поиск"), ui::MsgResult::Ok);
    uu.click(f.cmdFind);
  });
}

TEST_F(SearchTest, SummedModeAddsRoundedAmountsPerGoodsItem) {
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {at(1, 1, 1, 0.005, 0.005, 1, 7), at(1, 1, 1, 0.005, 0.005, 1, 7),
                                                at(2, 2, -1, 3, 3, 1, 7), at(4, 3, 1.5, 2, 3, 1, 7)});
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    // The line of quantity -1 is damaged: found, but left out of the sums and named.
    s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("012005/Rasx5.Sod") +
                                ": строка 1 накладной № R2 от 04.01.2005 — в ней отрицательное число там, где его не "
                                "может быть, запись повреждена. Она не вошла в суммы по товарам: итоги неполные.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    search(f, uu, 0, "  Все товары", "", true);
    EXPECT_EQ(f.KolOtbor, 4);
    ASSERT_EQ(f.Grid1.rows(), 4);  // goods 1, goods 3, the total
    EXPECT_EQ(f.Grid1.cols(), 6);
    EXPECT_EQ(f.Grid1.cell(1, 0), "1");
    EXPECT_EQ(f.Grid1.cell(1, 1), "Чай Зеленый");
    EXPECT_EQ(f.Grid1.cell(1, 2), "2.");
    EXPECT_EQ(f.Grid1.cell(1, 3), "0.02");
    EXPECT_EQ(f.Grid1.cell(2, 0), "3");
    EXPECT_EQ(f.Grid1.cell(2, 5), "1.50");
    EXPECT_EQ(f.Grid1.cell(3, 1), "    ИТОГО:");
    EXPECT_EQ(f.Grid1.cell(3, 2), "3.5");
    EXPECT_EQ(f.Grid1.cell(3, 3), "3.02");
    EXPECT_EQ(f.Grid1.cell(3, 4), "4.52");
    // Nothing found: an empty row 1 and the total in row 2.
    search(f, uu, 5, "", "7", true);
    ASSERT_EQ(f.Grid1.rows(), 3);
    EXPECT_EQ(f.Grid1.cell(1, 1), "");
    EXPECT_EQ(f.Grid1.cell(2, 1), "    ИТОГО:");
  });
}

// Sound lines of one goods item whose client prices near the top of the money range sum
// beyond it: the item is shown with its quantity and purchase sum, its sale sum and markup
// as the total words, and so are the totals; no line is called damaged. A line damaged as
// read beside them is still named and left out. The printout leaves those cells blank and
// ends the line with the words.
TEST_F(SearchTest, SummedSoundLinesBeyondTheRangeNameNoLine) {
  const std::string words(core::kTotalBeyondRange);
  for (const bool damagedBeside : {false, true}) {
    SCOPED_TRACE(damagedBeside ? "and a damaged line" : "sound lines only");
    std::vector<rec::NaklSod> l = {at(1, 1, 1, 10, 0, 1, 7), at(4, 1, 1, 10, 0, 1, 7), at(4, 3, 1.5, 2, 3, 1, 7)};
    for (const int k : {0, 1}) l[static_cast<std::size_t>(k)].ZenOtp = rec::Cy::fromTicks(5'000'000'000'000'000'000);
    if (damagedBeside) l.push_back(at(2, 2, -1, 3, 3, 1, 7));
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
    s.clearJournal();
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      if (damagedBeside) {
        s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("012005/Rasx5.Sod") +
                                    ": строка 1 накладной № R2 от 04.01.2005 — в ней отрицательное число там, где "
                                    "его не может быть, запись повреждена. Она не вошла в суммы по товарам: итоги "
                                    "неполные."),
                   ui::MsgResult::Ok);
      }
      search(f, uu, 0, "  Все товары", "", true);
      ASSERT_EQ(f.Grid1.rows(), 4);  // goods 1, goods 3, the total
      using V = std::vector<std::string>;
      const auto row = [&](int r) {
        V out;
        for (int c = 0; c < 6; ++c) out.push_back(f.Grid1.cell(r, c));
        return out;
      };
      EXPECT_EQ(row(1), (V{"1", "Чай Зеленый", "2.", "20.00", words, words}));
      EXPECT_EQ(row(2), (V{"3", "Сок Яблочный", "1.5", "3.00", "4.50", "1.50"}));
      EXPECT_EQ(row(3), (V{"", "    ИТОГО:", "3.5", "23.00", words, words}));

      std::vector<std::string> printed;
      s.onModal<printing::FPrnLst>([&](printing::FPrnLst& w, User& u2) {
        for (int i = 0; i < w.List1.listCount(); ++i) printed.push_back(w.List1.list(i));
        u2.closeBox(w);
      });
      uu.click(f.cmdPrintOtbor);
      ASSERT_EQ(printed.size(), damagedBeside ? 7u : 6u);
      const std::string blanks = std::string(24, ' ') + "  " + words;
      EXPECT_EQ(printed[3], "    1 Чай Зеленый...................      2.       20.00" + blanks);
      EXPECT_EQ(printed[4], "    3 Сок Яблочный..................     1.5        3.00        4.50        1.50");
      EXPECT_EQ(printed[5], "          ИТОГО:....................     3.5       23.00" + blanks);
      if (damagedBeside) {
        EXPECT_EQ(printed[6], "  Итоги неполные: в них не вошла строка 1 накладной № R2 от 04.01.2005 — ее числа повреждены.");
      }

      // By line: each line's own sums, the totals row with the sale and markup cells blank
      // and the words at its end (once a 0 was printed there).
      uu.click(f.cmdHidePanRez);
      search(f, uu, 0, "  Все товары", "");
      printed.clear();
      s.onMsgBox(ui::test::titleIs("Рекомендация"), ui::MsgResult::Ok);
      s.onModal<printing::FPrnLst>([&](printing::FPrnLst& w, User& u2) {
        for (int i = 0; i < w.List1.listCount(); ++i) printed.push_back(w.List1.list(i));
        u2.closeBox(w);
      });
      uu.click(f.cmdPrintOtbor);
      const std::size_t last = printed.size() - (damagedBeside ? 2 : 1);
      ASSERT_GT(last, 3u);
      const std::string& total = printed[last];
      EXPECT_NE(total.find("ИТОГО:"), std::string::npos) << total;
      ASSERT_GT(total.size(), words.size() + 2);
      EXPECT_EQ(total.substr(total.size() - words.size() - 2), "  " + words) << total;
      EXPECT_NE(total.find("     23.00" + std::string(10 + 12 + 12, ' ') + " "), std::string::npos) << total;
    });
    // The recommendation before the printout by line, and the damaged line once.
    EXPECT_EQ(s.journal().messages.size(), damagedBeside ? 2u : 1u);
  }
}

TEST_F(SearchTest, LineViewTextsAndTotals) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    search(f, uu, 0, "  Все товары", "");
    ASSERT_EQ(f.Grid1.rows(), 10);
    EXPECT_EQ(f.Grid1.cols(), 13);
    EXPECT_EQ(f.Grid1.cell(0, 12), "   Поставщик ");
    EXPECT_EQ(f.Grid1.cell(1, 3), "03-01-2005");
    EXPECT_EQ(f.Grid1.cell(1, 4), "Чай Зеленый");
    EXPECT_EQ(f.Grid1.cell(1, 5), base::padRight("Клиент Один", 31));
    EXPECT_EQ(f.Grid1.cell(1, 12), base::padRight("Поставщик Ромашка", 31));
    EXPECT_EQ(f.Grid1.cell(3, 5), "    Возврат поставщику         ");
    EXPECT_EQ(f.Grid1.cell(3, 12), "Возврат " + base::padRight("Заря", 31));
    EXPECT_EQ(f.Grid1.cell(4, 5), "        Списание               ");
    EXPECT_EQ(f.Grid1.cell(4, 12), "        Списание               ");
    EXPECT_EQ(f.Grid1.cell(4, 11), "");  // sale price 0: no markup shown
    EXPECT_EQ(f.Grid1.cell(5, 5), "На реализ. " + base::padRight("Магазин Роман", 31));
    EXPECT_EQ(f.Grid1.cell(6, 6), "1 234.50");
    EXPECT_EQ(f.Grid1.cell(7, 4), "");  // its category is not loaded
    EXPECT_EQ(f.Grid1.cell(8, 5), "На реализ. ");  // a client without a card
    EXPECT_EQ(f.Grid1.cell(8, 4), "");
    // Totals: the write-off's negative markup is in the markup total.
    EXPECT_EQ(f.Grid1.cell(9, 7), "9.");
    EXPECT_EQ(f.Grid1.cell(9, 8), "1 275.50");
    EXPECT_EQ(f.Grid1.cell(9, 10), "2 043.00");
    EXPECT_EQ(f.Grid1.cell(9, 11), "767.50");
    EXPECT_FALSE(f.mnuPrintScet.visible());
    uu.click(f.cmdHidePanRez);
    EXPECT_TRUE(f.mnuPrintScet.visible());
  });
}

// A damaged line found by line is shown with its stored figures and no sums, left out of
// the totals and named once in an opening of the journal, however often it is found. A
// client price at the top of the range reads sound (its declaration admits it): the line
// is shown with its sums and named nowhere, and the total it takes out of the range is
// not shown.
TEST_F(SearchTest, ADamagedLineIsShownWithoutSumsAndNamedOnce) {
  struct Case {
    const char* what;
    rec::Cy zenOtp;
    const char* why;  // nullptr: the line reads sound
  } cases[] = {
      {"a negative client price", rec::Cy::fromTicks(-50000), "в ней отрицательное число там, где его не может быть"},
      {"a client price at the top", rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max()), nullptr},
  };
  const std::vector<rec::NaklSod> sound = db.get<rec::NaklSod>("\\012005\\Rasx5.Sod");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::NaklSod> l = sound;
    l[1].ZenOtp = c.zenOtp;  // line 2 of S1
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
    const std::string bytes = fixtures::Db::readBytes(db.path("012005/Rasx5.Sod"));
    s.clearJournal();
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      if (c.why) {
        s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("012005/Rasx5.Sod") +
                                    ": строка 2 накладной № S1 от 03.01.2005 — " + c.why +
                                    ", запись повреждена. Она показана без сумм и не вошла в итоги поиска: итоги "
                                    "неполные."),
                   ui::MsgResult::Ok);
      }
      search(f, uu, 0, "  Все товары", "");
      ASSERT_EQ(f.Grid1.rows(), 10);
      EXPECT_EQ(f.Grid1.cell(2, 4), "Сок Яблочный");
      EXPECT_EQ(f.Grid1.cell(2, 6), "5.00");
      if (c.why) {
        for (const int col : {8, 10, 11}) EXPECT_EQ(f.Grid1.cell(2, col), "") << col;
        // The totals of the other lines: 1 275.50 − 5.00 and 2 043.00 − 6.00.
        EXPECT_EQ(f.Grid1.cell(9, 8), "1 270.50");
        EXPECT_EQ(f.Grid1.cell(9, 10), "2 037.00");
      } else {
        EXPECT_EQ(f.Grid1.cell(2, 10), "922 337 203 685 477.58");
        EXPECT_EQ(f.Grid1.cell(9, 8), "1 275.50");
        EXPECT_EQ(f.Grid1.cell(9, 10), core::kTotalBeyondRange);
      }
      uu.click(f.cmdHidePanRez);
      search(f, uu, 0, "  Все товары", "");
    });
    EXPECT_EQ(s.journal().messages.size(), c.why ? 1u : 0u);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("012005/Rasx5.Sod")), bytes);
  }
}

// The printout of the lines found prints a damaged line without its figures, as the
// view shows it without its sums, and says which line its totals left out; a figure
// wider than its column is never cut into a false one.
TEST_F(SearchTest, APrintoutNamesTheDamagedLineItLeftOut) {
  std::vector<rec::NaklSod> l = db.get<rec::NaklSod>("\\012005\\Rasx5.Sod");
  l[1].Kol = rec::Cy::fromTicks(-10000);  // line 2 of S1: a quantity of -1
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
  const std::string named =
      "  Итоги неполные: в них не вошла строка 2 накладной № S1 от 03.01.2005 — ее числа повреждены.";
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    std::vector<std::string> printed;
    const auto print = [&] {
      printed.clear();
      s.onModal<printing::FPrnLst>([&](printing::FPrnLst& w, User& u2) {
        for (int i = 0; i < w.List1.listCount(); ++i) printed.push_back(w.List1.list(i));
        u2.closeBox(w);
      });
      uu.click(f.cmdPrintOtbor);
    };
    // By line: the damaged line (the only one of goods 3) keeps its name and operation,
    // and no figure of it is printed.
    s.onMsgBox(ui::test::textHas("строка 2 накладной № S1"), ui::MsgResult::Ok);
    search(f, uu, 5, "", "3");
    s.onMsgBox(ui::test::titleIs("Рекомендация"), ui::MsgResult::Ok);
    print();
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_EQ(base::trim(base::mid(printed[3], 42, 25)), "Клиент Один") << printed[3];
    EXPECT_EQ(base::trim(base::mid(printed[3], 67)), "Заря") << printed[3];
    for (const std::string& line : printed) EXPECT_EQ(line.find("-1"), std::string::npos) << line;
    EXPECT_EQ(printed[5], named);
    // Summed per goods item: goods 3 has no line to sum, the printout says why.
    uu.click(f.cmdHidePanRez);
    search(f, uu, 5, "", "3", true);
    print();
    ASSERT_EQ(printed.size(), 5u);
    for (const std::string& line : printed) EXPECT_EQ(line.find("-1"), std::string::npos) << line;
    EXPECT_EQ(printed[4], named);
  });
}

TEST_F(SearchTest, LinesLeftOutByTheNoteFilterHaveNoGoods) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    answerWwod("K4");
    uu.menu(f.mnuNaklYesTow);
    search(f, uu, 0, "  Все товары", "");
    EXPECT_EQ(docs(f), "S1:0 S1:0 R2:0 W3:0 K4:12 K4:14 K4:4 K5:0");
    EXPECT_EQ(f.Grid1.cell(1, 4), "");
    search(f, uu, 1, "Чай", "");
    EXPECT_EQ(docs(f), "K4:12 K4:14");
    search(f, uu, 5, "", "0");
    EXPECT_EQ(docs(f), "S1:0 S1:0 R2:0 W3:0 K5:0");
  });
}

TEST_F(SearchTest, ReceiptFromProduction) {
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 0, d(1, 3), 0, "P1", 1, 1), head(2, 2, d(1, 4), 1, "V2", 1, 1)});
  db.put<rec::NaklSod>("\\012005\\Prix5.Sod", {at(1, 1, 1, 1, 2, 0, 7), at(2, 1, 1, 1, 2, 1, 7)});
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    search(f, uu, 0, "  Все товары", "");
    EXPECT_EQ(f.Grid1.cell(1, 5), "Прием от " + base::padRight("Производство", 31));
    EXPECT_EQ(f.Grid1.cell(2, 5), "Возврат от " + base::padRight("Клиент Один", 31));
    // A client search in the receipt journal finds the client return only.
    search(f, uu, 4, "Клиент Один", "");
    EXPECT_EQ(docs(f), "V2:1");
  });
}

TEST_F(SearchTest, PrintoutsFollowTheViewOnScreen) {
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    search(f, uu, 5, "", "14");
    std::vector<std::string> printed;
    std::string tag;
    const auto capture = [&](printing::FPrnLst& w, User& u2) {
      printed.clear();
      for (int i = 0; i < w.List1.listCount(); ++i) printed.push_back(w.List1.list(i));
      tag = w.List1.tag;
      u2.closeBox(w);
    };
    s.onMsgBox(ui::test::titleIs("Рекомендация"), ui::MsgResult::Ok);
    s.onModal<printing::FPrnLst>(capture);
    uu.click(f.cmdPrintOtbor);
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(tag, "6");
    EXPECT_EQ(printed[0], "  ПЕЧАТЬ РЕЗУЛЬТАТОВ ПОИСКА: 14");
    EXPECT_EQ(printed[1], "  Дата распечатки: " + base::formatDate(s.now(), "dd-mm-yyyy hh:mm") + std::string(88, ' '));
    EXPECT_EQ(base::charCount(printed[2]), 145u);
    // Document: the first 4 characters of its 8; supplier: right-aligned in 15, cut.
    EXPECT_EQ(printed[3], "K4   06-01 Чай Пуэр......................На реализ. Магазин Роман    1234.50      1.     "
                          "1234.50   2000.00     2000.00      765.50 Поставщик Ромаш");
    EXPECT_EQ(base::charCount(printed[3]), 146u);
    EXPECT_EQ(printed[4], std::string(11, ' ') + std::string(30, '.') + "    ИТОГО:" + std::string(15, ' ') +
                              std::string(10, ' ') + "      1." + "     1234.50" + std::string(10, ' ') +
                              "     2000.00" + "      765.50" + " " + std::string(15, ' '));
    // The box changed after the search: the printout still follows the screen.
    uu.menu(f.mnuFiltrTowar);
    uu.click(f.chkSum);
    uu.click(f.cmdNoFiltr);
    s.onMsgBox(ui::test::titleIs("Рекомендация"), ui::MsgResult::Ok);
    s.onModal<printing::FPrnLst>(capture);
    uu.menu(f.mnuPrintNakl);
    EXPECT_EQ(printed.size(), 5u);
    EXPECT_EQ(tag, "6");
    // A summed result: no recommendation, print kind 7.
    search(f, uu, 5, "", "14", true);
    s.onModal<printing::FPrnLst>(capture);
    uu.click(f.cmdPrintOtbor);
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(printed[1], "  Дата распечатки: " + base::formatDate(s.now(), "dd-mm-yy hh:mm") + std::string(47, ' '));
    EXPECT_EQ(tag, "7");
    EXPECT_EQ(printed[3], "   14 Чай Пуэр......................      1.     1234.50     2000.00      765.50");
    EXPECT_EQ(printed[4], "          ИТОГО:....................      1.     1234.50     2000.00      765.50");
  });
}

TEST_F(SearchTest, LargeResultIsShownWholeAndRefusedForPrinting) {
  const int n = static_cast<int>(kListPrintCapacity) + 10;
  std::vector<rec::NaklSod> lines(static_cast<std::size_t>(n), at(1, 1, 1, 1, 2, 1, 7));
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", lines);
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    search(f, uu, 0, "  Все товары", "");
    ASSERT_EQ(f.Grid1.rows(), n + 2);
    // The rows are kept as values and made into texts as they are read.
    EXPECT_EQ(f.Grid1.waitingRows(), n + 1);
    EXPECT_EQ(f.Grid1.cell(n, 0), std::to_string(n));
    EXPECT_EQ(f.Grid1.cell(n, 4), "Чай Зеленый");
    EXPECT_EQ(f.Grid1.waitingRows(), n);
    EXPECT_EQ(f.Grid1.cell(n + 1, 7), base::format(n, "#,##0.###"));
    s.onMsgBox(ui::test::textIs(kListTooLong) && ui::test::titleIs("Сообщение"), ui::MsgResult::Ok);
    uu.click(f.cmdPrintOtbor);
    EXPECT_TRUE(f.Panel3D2.visible());
    EXPECT_EQ(f.Grid1.rows(), n + 2);
  });
}

}  // namespace
}  // namespace documents::test

namespace documents::test {
namespace {

TEST(FoundFormat, FiguresAsTheWorkstationFormatsThem) {
  for (char sep : {'.', ','}) {
    base::setDecimalSeparator(sep);
    for (double v : {0.0, 0.00005, 0.0001, 0.005, 0.5, 1.0, 5.0, 12.3456, 999.9995, 1000.0, 1234.5, -0.0004, -0.0005,
                     -1234567.891, 98765432.1234, 1e9 + 0.25}) {
      SCOPED_TRACE(v);
      const Cy c = Cy::fromDouble(v);
      EXPECT_EQ(formatMoney(c), base::format(c.toDouble(), "#,##0.00##"));
      EXPECT_EQ(formatQty(c), base::format(c.toDouble(), "#,##0.###"));
    }
  }
  base::setDecimalSeparator('.');
}

}  // namespace
}  // namespace documents::test

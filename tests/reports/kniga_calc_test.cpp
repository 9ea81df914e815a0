// The listings of the purchase and sales books: their shape, the notes they take, the
// VAT split of the note lines and the totals, and the month's files as they may stand.
#include <sys/stat.h>

#include <functional>
#include <limits>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "tests/reports/kniga_fixture.h"

namespace reports::test {
namespace {

struct Shape {
  KnigaBook book;
  KnigaLayout layout;
  std::string title;
  std::string heading4;  // the fourth heading line (index 5)
  std::size_t dataLen, totalsLen;
};

TEST_F(KnigaTest, EveryBookAndLayoutHasItsTitleHeadingsRulesAndWidths) {
  const Shape shapes[] = {
      {KnigaBook::Prod, KnigaLayout::Nds, "КНИГА ПРОДАЖ за февраль 2004 г. ООО Ромашка",
       "    |расходной|    покупателя     | покупателя |  включая  |стоимость|         |стоимость|         | 0 про-", 109, 109},
      {KnigaBook::Pok, KnigaLayout::Nds, "КНИГА ПОКУПОК за февраль 2004 г. ООО Ромашка",
       "    |приходной|     продавца      | поставщика |  включая  |стоимость|         |стоимость|         | 0 про-", 109, 109},
      {KnigaBook::Prod, KnigaLayout::Nacen, "КНИГА ПРОДАЖ за февраль 2004 г. ООО Ромашка",
       "    |расходной|    покупателя     | покупателя |  покупки  | продажи | наценки |", 81, 79},
      {KnigaBook::Pok, KnigaLayout::Nacen, "КНИГА ПОКУПОК за февраль 2004 г. ООО Ромашка",
       "    |приходной|     продавца      | поставщика |  покупки  | продажи | наценки |", 81, 79},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.title + (s.layout == KnigaLayout::Nds ? " НДС" : " наценка"));
    // No note of the chosen kinds: the header and the trailer alone.
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 2, feb(3), 1, "1", 10, 20, 1)});
    db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(3), 1, "1", 10, 20, 1)});
    KnigaListing empty = buildKniga(input(s.book, s.layout));
    ASSERT_EQ(empty.lines.size(), 12u);
    EXPECT_EQ(empty.lines[0], s.title);
    EXPECT_EQ(empty.lines[1], std::string(108, '='));
    EXPECT_EQ(empty.lines[5], s.heading4);
    EXPECT_EQ(empty.lines[8], std::string(108, '='));
    EXPECT_EQ(empty.lines[9], std::string(108, '-'));
    EXPECT_EQ(empty.lines[11], "Главный бухгалтер");
    EXPECT_EQ(base::left(empty.lines[10], 49), std::string(40, ' ') + "ВСЕГО    ");
    EXPECT_EQ(base::charCount(empty.lines[10]), s.totalsLen);
    for (int c = 0; c < (s.layout == KnigaLayout::Nds ? 6 : 3); ++c) EXPECT_EQ(cell(empty.lines[10], c), "0.00");
    EXPECT_EQ(empty.SumNakl.size(), 1u);
    EXPECT_EQ(empty.itemData, std::vector<std::int32_t>(12, 0));

    // One note: its line has the layout's width and ItemData 1.
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(7, 0, feb(3), 1, "77", 10, 20, 1)});
    db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(7, 1, feb(3), 1, "77", 10, 20, 1)});
    KnigaListing one = buildKniga(input(s.book, s.layout));
    ASSERT_EQ(one.lines.size(), 13u);
    EXPECT_EQ(base::charCount(one.lines[9]), s.dataLen);
    EXPECT_EQ(one.itemData[9], 1);
    EXPECT_EQ(base::left(one.lines[9], 15), s.layout == KnigaLayout::Nds ? "   1 03-02 7   " : "   1 03-02 77  ");
  }
}

TEST_F(KnigaTest, ThePurchaseVatHeadingsAreQuotedWhole) {
  const std::vector<std::string> expected = {
      "    |         |                   |            |           |_________________В том числе_____________________",
      " №  |  Дата   |                   |            |   Всего   |    покупки, облагаемые налогом по ставке    ",
      "п.п.| и номер |   Наименование    |    ИНН     |  покупок, |________18%________|________10%________|       ",
      "    |приходной|     продавца      | поставщика |  включая  |стоимость|         |стоимость|         | 0 про-",
      "    |накладной|                   |            |    НДС    | покупок |  сумма  | покупок |  сумма  | центов",
      "    |         |                   |            |           | без НДС |   НДС   | без НДС |   НДС   |       "};
  const KnigaListing l = buildKniga(input(KnigaBook::Pok, KnigaLayout::Nds));
  EXPECT_EQ(std::vector<std::string>(l.lines.begin() + 2, l.lines.begin() + 8), expected);
  const KnigaListing m = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen));
  EXPECT_EQ(m.lines[4], "п.п.| и номер |   Наименование    |    ИНН     |  по цене  | по цене |торговой |      Примечание");
}

TEST_F(KnigaTest, TheCounterpartComesFromItsTableAndCodeZeroIsProduction) {
  db.put<rec::Kontragent>("\\Klient2.04", {party("Гамма и сыновья торговый дом", "7701234567890123")});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 10, 20, 1), note(2, 0, feb(4), 0, "2", 5, 6, 1),
                                               note(3, 0, feb(5), 9, "3", 5, 6, 1), note(4, 0, feb(5), -4, "4", 5, 6, 1)});
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen));
  ASSERT_EQ(l.lines.size(), 16u);
  // The name keeps its first 19 characters and a blank before the INN/KPP, which stands
  // whole: the columns widen to 20 and 16 for all.
  EXPECT_EQ(base::mid(l.lines[9], 16, 36), "Гамма и сыновья тор 7701234567890123");
  EXPECT_EQ(base::mid(l.lines[10], 16, 36), "Производство                        ");
  EXPECT_EQ(base::mid(l.lines[11], 16, 36), std::string(36, ' '));  // beyond the table
  EXPECT_EQ(base::mid(l.lines[12], 16, 36), std::string(36, ' '));
  // Markup cells: purchase sum, sale sum, markup with its sign.
  EXPECT_EQ(base::mid(l.lines[9], 52, 32), "     10.00     20.00     10.00  ");
}

// A note with an invoice of its own number is listed in the VAT books under the invoice's
// number and date (the day of the note); a note without one under its own number. The
// markup layouts keep the note's document number.
TEST_F(KnigaTest, TheVatBooksListANoteUnderItsInvoicesNumber) {
  const auto invoiced = [](rec::NaklSha h, std::int16_t faktura) {
    h.NomFaktur = faktura;
    return h;
  };
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {invoiced(note(17, 0, feb(3), 1, "17", 10, 20, 1), 42),
                                                invoiced(note(18, 5, feb(4), 1, "18", 10, 20, 1), 0),
                                                invoiced(note(19, 6, feb(5), 1, "19", 10, 20, 1), -1)});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {invoiced(note(17, 1, feb(3), 1, "17", 10, 20, 1), 5)});
  struct Case {
    KnigaBook book;
    KnigaLayout layout;
    std::vector<std::string> dataNom;
  } cases[] = {
      {KnigaBook::Prod, KnigaLayout::Nds, {"03-02 42  ", "04-02 18  ", "05-02 19  "}},
      {KnigaBook::Pok, KnigaLayout::Nds, {"03-02 5   "}},
      {KnigaBook::Prod, KnigaLayout::Nacen, {"03-02 17  ", "04-02 18  ", "05-02 19  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(knigaName(c.book) + (c.layout == KnigaLayout::Nds ? " НДС" : " наценка"));
    const KnigaListing l = buildKniga(input(c.book, c.layout));
    ASSERT_EQ(l.lines.size(), 12 + c.dataNom.size());
    for (std::size_t i = 0; i < c.dataNom.size(); ++i) EXPECT_EQ(base::mid(l.lines[9 + i], 6, 10), c.dataNom[i]);
  }
}

// The whole INN/KPP of every counterpart is listed: the column widens to the longest, and
// the headings, rules and totals with it, so that every cell stays under its heading.
TEST_F(KnigaTest, TheWholeInnKppIsListedAndTheColumnWidensForIt) {
  db.put<rec::Kontragent>("\\Klient2.04", {party("ООО Альфа", "7701234567/770101001"), party("ИП Бета", "500100732259")});
  db.put<rec::Kontragent>("\\Post2.04", {party("ООО Альфа", "7701234567/770101001")});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 10, 20, 1), note(2, 0, feb(4), 2, "2", 5, 6, 1)});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 1, feb(3), 1, "1", 10, 20, 1)});
  struct Case {
    KnigaBook book;
    KnigaLayout layout;
    std::size_t cells, dataLen, totalsLen;
    const char* first;  // the note's first money cell
  } cases[] = {
      {KnigaBook::Prod, KnigaLayout::Nds, 6, 114, 114, "     20.00"},
      {KnigaBook::Pok, KnigaLayout::Nds, 6, 114, 114, "     10.00"},
      {KnigaBook::Prod, KnigaLayout::Nacen, 3, 86, 84, "     10.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(knigaName(c.book) + (c.layout == KnigaLayout::Nds ? " НДС" : " наценка"));
    const KnigaListing l = buildKniga(input(c.book, c.layout));
    EXPECT_EQ(l.columns.inn, 20u);
    const std::size_t k = c.book == KnigaBook::Prod ? 2 : 1;
    ASSERT_EQ(l.lines.size(), 12 + k);
    EXPECT_EQ(base::mid(l.lines[9], 16, 39), "ООО Альфа          7701234567/770101001");
    if (k == 2) {
      EXPECT_EQ(base::mid(l.lines[10], 16, 39), "ИП Бета            500100732259        ");
    }
    for (std::size_t i = 9; i < 9 + k; ++i) EXPECT_EQ(base::charCount(l.lines[i]), c.dataLen);
    // Every heading's INN/KPP column ends five characters further, the rules and the totals
    // line are five longer, and the totals stand under the cells.
    KnigaInput none = input(c.book, c.layout);
    none.SklKnigi = 9;  // no note of warehouse 9: the headings as they stand
    const KnigaListing plain = buildKniga(none);
    for (std::size_t h = 2; h < 8; ++h) {
      EXPECT_EQ(base::mid(l.lines[h], 48, 6), "     |") << l.lines[h];
      EXPECT_EQ(base::left(l.lines[h], 47), base::left(plain.lines[h], 47));
      EXPECT_EQ(base::mid(l.lines[h], 54), base::mid(plain.lines[h], 49));
    }
    EXPECT_EQ(l.lines[1], std::string(113, '='));
    EXPECT_EQ(l.lines[8], std::string(113, '='));
    EXPECT_EQ(l.lines[9 + k], std::string(113, '-'));
    const std::string& totals = l.lines[10 + k];
    EXPECT_EQ(base::left(totals, 54), std::string(45, ' ') + "ВСЕГО    ");
    EXPECT_EQ(base::charCount(totals), c.totalsLen);
    EXPECT_EQ(totals, knigaTotalsLine(knigaAdd(l.SumNakl[1], k == 2 ? l.SumNakl[2] : KnigaSums{}), c.layout, l.columns));
    for (std::size_t cell = 0; cell < c.cells; ++cell) EXPECT_EQ(base::mid(totals, 62 + 10 * cell, 1), ".") << cell;
    EXPECT_EQ(base::mid(l.lines[9], 55, 10), c.first);
  }
}

// A busy firm's books: numbers of one to five digits, names of 19 characters and more,
// an INN/KPP of 20 and sums of ten characters and more. Every value stands whole with at
// least one blank before the next column, each column under its heading's bars, the
// totals under their cells; a listing that needs no more keeps the form's widths.
struct BusyNote {
  std::int16_t nom;
  std::string naz, inn;
  double seb, dok;
};
struct BusyCase {
  const char* what;
  std::vector<BusyNote> notes;
  bool formWidths;  // nothing needs more than the form gives
};

TEST_F(KnigaTest, EveryColumnKeepsABlankBeforeTheNextAndTheTotalsStandUnderTheirCells) {
  const BusyCase cases[] = {
      {"one digit", {{7, "ООО Альфа", "7701234567", 8, 10}}, true},
      {"two and three digits", {{42, "ООО Альфа", "7701234567", 8, 10}, {123, "ИП Бета", "500100732259", 80, 100}}, true},
      {"four digits", {{3256, "ИП Петров", "500100732259", 8, 10}, {17, "ООО Альфа", "7701234567", 8, 10}}, false},
      {"five digits", {{12345, "ИП Петров", "500100732259", 8, 10}, {9, "ООО Альфа", "7701234567", 8, 10}}, false},
      {"a name of 19 characters", {{5, "ИП Петров Сергей Ив", "500100732259", 8, 10}, {6, "ООО Альфа", "7701234567", 8, 10}}, false},
      {"a longer name is cut at 19", {{5, "ООО Торговыйдом Гамма и сыновья", "7701234567", 8, 10}}, false},
      {"a name of 18 characters", {{5, "ИП Петров Сергей И", "7701234567", 8, 10}}, true},
      {"an INN/KPP of 20", {{5, "ООО Альфа", "7701234567/770101001", 8, 10}, {6, "ИП Бета", "500100732259", 8, 10}}, false},
      {"an INN/KPP of 15", {{5, "ООО Альфа", "770123456789012", 8, 10}}, true},
      {"sums of ten characters and their totals", {{5, "ООО Альфа", "7701234567", 1234567.89, 6543210.98}, {6, "ИП Бета", "500100732259", 6000000, 7000000}}, false},
      {"all at once",
       {{12345, "ИП Петров Сергей Ив", "7701234567/770101001", 1234567.89, 6543210.98},
        {3256, "ООО Торговыйдом Гамма и сыновья", "500100732259", 6000000, 7000000},
        {7, "ИП Бета", "7701234567", 8, 10}},
       false},
  };
  // Every note has a line at 20 %, one at 10 % and one at 0 %: every cell is filled.
  db.put<rec::Towar>("\\Towar6.04", {goods(20), goods(10), goods(0)});
  for (const BusyCase& c : cases) {
    std::vector<rec::Kontragent> cards;
    std::vector<rec::NaklSha> notes;
    std::vector<rec::NaklSod> noteLines;
    for (const BusyNote& n : c.notes) {
      cards.push_back(party(n.naz, n.inn));
      notes.push_back(note(n.nom, 1, feb(3), static_cast<std::int16_t>(cards.size()), std::to_string(n.nom), n.seb, n.dok, 1));
      for (std::int32_t tow : {1, 2, 3}) noteLines.push_back(noteLine(n.nom, tow, n.seb, n.dok, 1));
    }
    db.put<rec::Kontragent>("\\Klient2.04", cards);
    db.put<rec::Kontragent>("\\Post2.04", cards);
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
    db.put<rec::NaklSha>("\\022004\\Prix3.Sha", notes);
    db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", noteLines);
    db.put<rec::NaklSod>("\\022004\\Prix5.Sod", noteLines);
    for (const auto& [book, layout] : {std::pair{KnigaBook::Prod, KnigaLayout::Nds}, std::pair{KnigaBook::Pok, KnigaLayout::Nds},
                                       std::pair{KnigaBook::Prod, KnigaLayout::Nacen}, std::pair{KnigaBook::Pok, KnigaLayout::Nacen}}) {
      const bool nds = layout == KnigaLayout::Nds;
      SCOPED_TRACE(std::string(c.what) + ", " + knigaName(book) + (nds ? " НДС" : " наценка"));
      const std::size_t cells = nds ? 6 : 3;
      const KnigaListing l = buildKniga(input(book, layout));
      const std::size_t k = c.notes.size();
      ASSERT_EQ(l.lines.size(), 12 + k);
      std::vector<std::vector<Placed>> rows;
      for (std::size_t i = 1; i <= k; ++i) {
        const BusyNote& n = c.notes[i - 1];
        const std::string number = std::to_string(n.nom);
        std::vector<std::string> values = {std::to_string(i), "03-02 " + number,
                                           base::rtrim(base::left(n.naz, 19)), n.inn};
        std::vector<std::size_t> shown;  // the money columns the row fills
        for (std::size_t m = 0; m < cells; ++m)
          if (!nds || m == 0 || l.SumNakl[i][m] != rec::Cy{}) {
            values.push_back(base::trim(knigaMoneyCell(l.SumNakl[i][m])));
            shown.push_back(m);
          }
        const std::vector<Placed> at = placedApart(l.lines[8 + i], values);
        ASSERT_EQ(at.size(), values.size());
        std::vector<Placed> row(4 + cells);
        for (std::size_t v = 0; v < 4; ++v) row[v] = at[v];
        for (std::size_t v = 0; v < shown.size(); ++v) row[4 + shown[v]] = at[4 + v];
        rows.push_back(row);
      }
      std::vector<std::string> totalValues = {"ВСЕГО"};
      KnigaSums sum{};
      for (std::size_t i = 1; i <= k; ++i) sum = knigaAdd(sum, l.SumNakl[i]);
      for (std::size_t m = 0; m < cells; ++m) totalValues.push_back(base::trim(knigaMoneyCell(sum[m])));
      const std::vector<Placed> totals = placedApart(l.lines[10 + k], totalValues);
      ASSERT_EQ(totals.size(), 1 + cells);

      // Every row's columns begin (names, numbers) or end (amounts) where the first row's do,
      // the totals end under the amounts, and the bars of the headings stand between them.
      const std::vector<Placed>& first = rows.front();
      for (const std::vector<Placed>& row : rows) {
        EXPECT_EQ(row[0].end, first[0].end);
        for (std::size_t v = 1; v < 4; ++v) EXPECT_EQ(row[v].begin, first[v].begin) << v;
        for (std::size_t m = 0; m < cells; ++m)
          if (row[4 + m].end != 0) {
            EXPECT_EQ(row[4 + m].end, first[4 + m].end) << "cell " << m;
          }
      }
      for (std::size_t m = 0; m < cells; ++m) EXPECT_EQ(totals[1 + m].end, first[4 + m].end) << "total " << m;
      // "ВСЕГО" stands where the data lines have their INN/KPP column.
      EXPECT_GE(totals[0].begin, first[3].begin);
      const std::vector<std::size_t> bar = bars(l.lines[7]);
      ASSERT_GE(bar.size(), 4 + (nds ? 5u : 3u));
      EXPECT_EQ(bar[0], first[0].end);
      EXPECT_EQ(bar[1] + 1, first[2].begin);
      EXPECT_EQ(bar[2], first[3].begin);
      for (std::size_t m = 0; m < (nds ? 5u : 3u); ++m) EXPECT_EQ(bar[4 + m], first[4 + m].end) << "cell " << m;
      for (std::size_t h = 2; h < 8; ++h) EXPECT_EQ(bars(l.lines[h]).front(), bar[0]) << l.lines[h];

      // The rules run as much longer as the lines do.
      const std::size_t formLen = nds ? 109 : 81;
      const std::size_t len = base::charCount(l.lines[9]);
      EXPECT_EQ(base::charCount(l.lines[1]), 108 + len - formLen);
      EXPECT_EQ(l.lines[8], l.lines[1]);
      EXPECT_EQ(base::charCount(l.lines[9 + k]), base::charCount(l.lines[1]));
      if (c.formWidths) {
        EXPECT_EQ(len, formLen);
        EXPECT_EQ(l.lines[1], std::string(108, '='));
      } else {
        EXPECT_GT(len, formLen);
      }
    }
  }
}

// The markup layouts show the note's document number whole: notes 1000, 10000 and 10009
// read apart, and the column widens for the longest, a blank after it.
TEST_F(KnigaTest, TheMarkupLayoutShowsTheDayAndTheWholeNumber) {
  struct Case {
    double date;
    const char* nomTxt;
    const char* shown;
  };
  const std::vector<Case> cases = {{feb(3), "77", "03-02 77     "},      {feb(14), "123456", "14-02 123456 "},
                                   {feb(29), "АБВГДЕ", "29-02 АБВГДЕ "}, {feb(1), "", "01-02        "},
                                   {-1e9, "5", "      5      "},        {feb(2), "1 2", "02-02 1 2    "},
                                   {feb(6), "1000", "06-02 1000   "},     {feb(7), "10000", "07-02 10000  "},
                                   {feb(8), "10009", "08-02 10009  "},    {feb(9), "32767", "09-02 32767  "}};
  std::vector<rec::NaklSha> notes;
  for (std::size_t i = 0; i < cases.size(); ++i)
    notes.push_back(note(static_cast<std::int16_t>(i + 1), 0, cases[i].date, 1, cases[i].nomTxt, 1, 2, 1));
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
  db.put<rec::Kontragent>("\\Klient2.04", {party("Гамма", "")});
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen));
  ASSERT_EQ(l.lines.size(), 12 + cases.size());
  EXPECT_EQ(l.columns.dataNom, 13u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].nomTxt);
    EXPECT_EQ(base::mid(l.lines[9 + i], 6, 13), cases[i].shown);
    // The name follows the widened column.
    EXPECT_EQ(base::mid(l.lines[9 + i], 19, 6), "Гамма ");
    EXPECT_EQ(base::charCount(l.lines[9 + i]), 84u);
  }
  // The headings, rules and totals widen with the column.
  EXPECT_EQ(l.lines[1], std::string(111, '='));
  EXPECT_EQ(base::mid(l.lines[6], 1, 20), "    |накладной   |  ");
  EXPECT_EQ(base::left(l.lines[l.lines.size() - 2], 52), std::string(43, ' ') + "ВСЕГО    ");
}

TEST_F(KnigaTest, ACardFileThatCannotBeReadEndsTheBuildWithItsName) {
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 10, 20, 1)});
  fixtures::Db::remove(db.path("Klient2.04"));
  fixtures::Db::makeDir(db.path("Klient2.04"));
  try {
    buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen));
    FAIL() << "no failure";
  } catch (const fs::Unreadable& e) {
    EXPECT_NE(e.message().find("Klient2.04"), std::string::npos) << e.message();
  }
}

TEST_F(KnigaTest, MoneyCellsAreTenWideWithTwoDecimals) {
  struct Case {
    std::int64_t ticks;
    const char* cell;
  };
  const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (const Case& c : std::vector<Case>{{0, "      0.00"},
                                         {700, "      0.07"},
                                         {-700, "     -0.07"},
                                         {12345000, "   1234.50"},
                                         {-123000, "    -12.30"},
                                         {9999999900, " 999999.99"},
                                         {-99999999900, "-9999999.99"},
                                         {1234567891200, "123456789.12"},
                                         {kMax / 100 * 100, "922337203685477.58"},
                                         {-(kMax / 100 * 100), "-922337203685477.58"},
                                         {12345, "      1.23"},
                                         {-12360, "     -1.24"}}) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(knigaMoneyCell(rec::Cy::fromTicks(c.ticks)), c.cell);
  }
}

// The markup layout writes each amount straight into its column: right-aligned, a blank
// at least before it, the column as wide as the widest amount or total of either sign
// needs, whatever the amount's rounding to kopecks.
TEST_F(KnigaTest, MarkupAmountsStandRightAlignedInTheirColumnsWhateverTheirRounding) {
  struct Row {
    std::int64_t seb, dok;         // the header's sums, in ticks
    std::array<const char*, 3> cells;  // purchase, sale, markup
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::array<std::size_t, 3> widths;
  };
  const std::vector<Case> cases = {
      {"the form's widths", {{10000, 25000, {"1.00", "2.50", "1.50"}}, {12345, 12350, {"1.23", "1.24", "0.00"}}}, {10, 10, 10}},
      {"a markup below zero", {{50000, 20000, {"5.00", "2.00", "-3.00"}}}, {10, 10, 10}},
      {"a markup below zero shown as zero", {{10040, 10000, {"1.00", "1.00", "0.00"}}, {10050, 10000, {"1.01", "1.00", "-0.01"}}},
       {10, 10, 10}},
      {"a half kopeck up to another digit", {{99999999950, 99999999950, {"10000000.00", "10000000.00", "0.00"}}}, {12, 12, 10}},
      {"the widest amount below zero",
       {{9999999990000, 0, {"999999999.00", "0.00", "-999999999.00"}}, {10000, 20000, {"1.00", "2.00", "1.00"}}},
       {14, 10, 14}},
      {"rows whose sums are wider than any",
       {{9000000000000, 9000000000000, {"900000000.00", "900000000.00", "0.00"}},
        {9000000000000, 9000000000000, {"900000000.00", "900000000.00", "0.00"}}},
       {14, 14, 10}},
  };
  db.put<rec::Kontragent>("\\Klient2.04", {party("Гамма", "7701234567")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::NaklSha> notes;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      rec::NaklSha h = note(static_cast<std::int16_t>(i + 1), 0, feb(3), 1, std::to_string(i + 1), 0, 0, 1);
      h.SumSeb = rec::Cy::fromTicks(c.rows[i].seb);
      h.SumDok = rec::Cy::fromTicks(c.rows[i].dok);
      notes.push_back(h);
    }
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
    const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen));
    ASSERT_EQ(l.lines.size(), 12 + c.rows.size());
    EXPECT_EQ((std::array<std::size_t, 3>{l.columns.money[0], l.columns.money[1], l.columns.money[2]}), c.widths);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      std::string cells;
      for (std::size_t m = 0; m < 3; ++m) cells += base::padLeft(c.rows[i].cells[m], c.widths[m]);
      const std::string& line = l.lines[9 + i];
      const std::size_t at = l.columns.nomPP + 1 + l.columns.dataNom + l.columns.naz + l.columns.inn;
      EXPECT_EQ(base::mid(line, at + 1), cells + "  ") << line;
      EXPECT_EQ(base::left(line, at), base::padLeft(std::to_string(i + 1), 4) + " 03-02 " + std::to_string(i + 1) + "   " +
                                          base::padRight("Гамма", 19) + base::padRight("7701234567", 15))
          << line;
    }
  }
}

// ---- which notes a book takes ----

struct Selection {
  const char* what;
  KnigaBook book;
  bool realiz, nal, beznal;
  int skl;
  std::vector<std::string> noms;  // the note numbers listed, in order
};

TEST_F(KnigaTest, EachBookTakesItsKindsWarehouseAndNeverAnUnpostedNote) {
  std::vector<rec::NaklSha> notes = {note(1, 0, feb(1), 1, "1", 1, 2, 1), note(2, 1, feb(1), 1, "2", 1, 2, 2),
                                     note(3, 2, feb(1), 1, "3", 1, 2, 2), note(4, 3, feb(1), 1, "4", 1, 2, 1),
                                     note(5, 4, feb(1), 1, "5", 1, 2, 2), note(6, 5, feb(1), 1, "6", 1, 2, 2),
                                     note(7, 6, feb(1), 1, "7", 1, 2, 1), note(8, 5, feb(1), 1, "8", 1, 2, 2),
                                     note(9, 0, feb(1), 0, "9", 1, 2, 3), note(10, 7, feb(1), 1, "10", 1, 2, 1)};
  notes[7].Neprow = true;
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", notes);
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", notes);
  const Selection cases[] = {
      {"sales, every box", KnigaBook::Prod, true, true, true, 0, {"1", "2", "5", "6", "7", "9"}},
      {"sales, На реализацию", KnigaBook::Prod, true, false, false, 0, {"1", "2", "5", "9"}},
      {"sales, cash", KnigaBook::Prod, false, true, false, 0, {"6"}},
      {"sales, cashless", KnigaBook::Prod, false, false, true, 0, {"7"}},
      {"sales, none", KnigaBook::Prod, false, false, false, 0, {}},
      {"sales, warehouse 2", KnigaBook::Prod, true, true, true, 2, {"2", "5", "6"}},
      {"purchase, every box", KnigaBook::Pok, true, true, true, 0, {"2", "5", "6", "7"}},
      {"purchase, На реализацию", KnigaBook::Pok, true, false, false, 0, {"2", "5"}},
  };
  for (const Selection& c : cases) {
    SCOPED_TRACE(c.what);
    bookKind = c.book == KnigaBook::Prod ? "P" : "Z";
    ui::form<Kniga>().show();
    Kniga& f = ui::form<Kniga>();
    if (!c.realiz) u.click(f.chkFiltr[0]);
    if (!c.nal) u.click(f.chkFiltr[1]);
    if (!c.beznal) u.click(f.chkFiltr[2]);
    for (int k = 0; k < c.skl; ++k) u.spinUp(f.Spin5);
    u.click(f.cmdFiltrRasx);
    std::vector<std::string> noms;
    for (int i = 9; i < f.List1.listCount() - 3; ++i) {
      EXPECT_EQ(base::trim(base::left(f.List1.list(i), 4)), std::to_string(i - 8));
      noms.push_back(base::trim(base::mid(f.List1.list(i), 12, 4)));
    }
    EXPECT_EQ(noms, c.noms);
    if (c.book == KnigaBook::Prod && c.noms.size() == 6) {
      EXPECT_EQ(base::mid(f.List1.list(14), 16, 34), "Производство" + std::string(22, ' '));
    }
    ui::unload<Kniga>();
  }
}

// ---- the VAT split ----

struct VatCase {
  const char* what;
  std::int16_t rate;
  double kol, price;
  bool bezNds;
  std::vector<std::string> cells;  // Sum18, Nds18, Sum10, Nds10, Sum0 ("" blank)
};

TEST_F(KnigaTest, EachLineGoesToItsRateGroupAndAlwaysAddsUp) {
  const VatCase cases[] = {
      {"110.00 at 10", 10, 1, 110, false, {"", "", "100.00", "10.00", ""}},
      {"118.00 at 18", 18, 2, 59, false, {"100.00", "18.00", "", "", ""}},
      {"rate 0", 0, 1, 50, false, {"", "", "", "", "50.00"}},
      {"rate 9", 9, 1, 50, false, {"", "", "", "", "50.00"}},
      {"rate 11", 11, 1, 50, false, {"", "", "", "", "50.00"}},
      {"rate 17", 17, 1, 50, false, {"", "", "", "", "50.00"}},
      {"rate -5", -5, 1, 50, false, {"", "", "", "", "50.00"}},
      {"0.09 at 20", 20, 1, 0.09, false, {"0.07", "0.02", "", "", ""}},
      {"120.00 at 20", 20, 3, 40, false, {"100.00", "20.00", "", "", ""}},
      {"without VAT", 18, 1, 118, true, {"", "", "", "", "118.00"}},
      {"goods beyond the table", 0, 1, 7, false, {"", "", "", "", "7.00"}},
  };
  for (const VatCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool beyond = std::string(c.what) == "goods beyond the table";
    db.put<rec::Towar>("\\Towar6.04", {goods(c.rate)});
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 99, 1)});
    db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(1, beyond ? 5 : 1, 0, c.price, c.kol)});
    KnigaInput in = input(KnigaBook::Prod, KnigaLayout::Nds);
    in.BezNds = c.bezNds;
    const KnigaListing l = buildKniga(in);
    ASSERT_EQ(l.lines.size(), 13u);
    EXPECT_EQ(cell(l.lines[9], 0), "99.00");  // the header's sum
    std::vector<std::string> got;
    for (int k = 1; k < 6; ++k) got.push_back(cell(l.lines[9], k));
    EXPECT_EQ(got, c.cells);
    // The totals line repeats the one note; a blank cell totals "0.00".
    for (int k = 1; k < 6; ++k)
      EXPECT_EQ(cell(l.lines[11], k), c.cells[static_cast<std::size_t>(k - 1)].empty() ? "0.00" : c.cells[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(cell(l.lines[11], 0), "99.00");
  }
}

TEST_F(KnigaTest, EveryTotalIsTheSumOfItsColumnsCells) {
  db.put<rec::Towar>("\\Towar6.04", {goods(18), goods(10), goods(20), goods(0)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 12.34, 1), note(2, 5, feb(4), 1, "2", 0, 7.77, 1),
                                               note(3, 6, feb(5), 1, "3", 0, 3, 1)});
  std::vector<rec::NaklSod> lines;
  const double prices[] = {1.0049, 0.0301, 3.3333, 7.1999, 0.0551};
  for (int n = 1; n <= 3; ++n)
    for (int t = 1; t <= 4; ++t)
      for (double p : prices) lines.push_back(noteLine(n, t, 0, p, n == 3 ? 1.5 : 3));
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", lines);
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(l.lines.size(), 15u);
  for (int c = 0; c < 6; ++c) {
    double sum = 0;
    for (int i = 9; i < 12; ++i) sum += base::val(cell(l.lines[static_cast<std::size_t>(i)], c));
    EXPECT_EQ(cell(l.lines[13], c), base::format(sum, "0.00")) << "column " << c;
  }
  EXPECT_EQ(cell(l.lines[11], 0), "3.00");
  EXPECT_EQ(l.SumNakl[2][0], money(7.77));
}

TEST_F(KnigaTest, TheUpperGroupIsHeadedWithTheRatesItsLinesWereReckonedAt) {
  const std::string usual = "________18%________";
  struct Case {
    const char* what;
    std::vector<std::int16_t> rates;  // one line of 120.00 per goods item
    bool bezNds;
    std::string label;
  } cases[] = {
      {"no lines in the group", {10, 0}, false, usual},
      {"only 18", {18, 10}, false, usual},
      {"only 20", {20, 20, 10}, false, "________20%________"},
      {"18 and 20", {20, 18}, false, "______18/20%_______"},
      {"only 22", {22, 10}, false, "________22%________"},
      {"20 and 22", {22, 20, 10}, false, "______20/22%_______"},
      {"without VAT", {20}, true, usual},
  };
  for (KnigaBook book : {KnigaBook::Prod, KnigaBook::Pok}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (book == KnigaBook::Prod ? " sales" : " purchase"));
      std::vector<rec::Towar> towar;
      std::vector<rec::NaklSod> lines;
      for (std::int16_t r : c.rates) {
        towar.push_back(goods(r));
        lines.push_back(noteLine(1, static_cast<std::int32_t>(towar.size()), 120, 120, 1));
      }
      db.put<rec::Towar>("\\Towar6.04", towar);
      const char* folder = book == KnigaBook::Prod ? "\\022004\\Rasx" : "\\022004\\Prix";
      db.put<rec::NaklSha>(std::string(folder) + "3.Sha", {note(1, 1, feb(3), 1, "1", 0, 0, 1)});
      db.put<rec::NaklSod>(std::string(folder) + "5.Sod", lines);
      KnigaInput in = input(book, KnigaLayout::Nds);
      in.BezNds = c.bezNds;
      const KnigaListing l = buildKniga(in);
      ASSERT_EQ(l.lines.size(), 13u);
      const std::string head = std::string("п.п.| и номер |   Наименование    |    ИНН     |  ") +
                               (book == KnigaBook::Prod ? "продаж,  |" : "покупок, |") + c.label +
                               "|________10%________|       ";
      EXPECT_EQ(l.lines[4], head);
    }
  }
}

// Across the change of the general rate: a goods card keeps the rate it holds, so a book
// of the new rate's first month may hold both rates in its upper group; a group without
// lines is headed by the general rate of the book's month.
TEST_F(KnigaTest, TheUpperGroupAcrossTheChangeOfTheGeneralRate) {
  struct Case {
    int mes, god;
    std::vector<std::int16_t> rates;  // one line of the item's 100 + rate per goods item
    std::string label;
    std::vector<std::string> cells;  // Sum18, Nds18, Sum10, Nds10, Sum0
  } cases[] = {
      {12, 2025, {20, 10}, "________20%________", {"100.00", "20.00", "100.00", "10.00", ""}},
      {12, 2025, {10, 0}, "________20%________", {"", "", "100.00", "10.00", "100.00"}},
      {1, 2026, {10, 0}, "________22%________", {"", "", "100.00", "10.00", "100.00"}},
      {1, 2026, {22, 20, 10}, "______20/22%_______", {"200.00", "42.00", "100.00", "10.00", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mes) + "." + std::to_string(c.god) + " " + c.label);
    const std::string month = (c.mes < 10 ? "0" : "") + std::to_string(c.mes) + std::to_string(c.god);
    const std::string yy = std::to_string(c.god % 100);
    std::vector<rec::Towar> towar;
    std::vector<rec::NaklSod> lines;
    double sum = 0;
    for (std::int16_t r : c.rates) {
      towar.push_back(goods(r));
      lines.push_back(noteLine(1, static_cast<std::int32_t>(towar.size()), 0, 100 + r, 1));
      sum += 100 + r;
    }
    const double day = c.mes == 12 ? base::dateSerial(c.god, 12, 31) : base::dateSerial(c.god, 1, 1);
    db.put<rec::Towar>("\\Towar6." + yy, towar);
    db.put<rec::NaklSha>("\\" + month + "\\Rasx3.Sha", {note(1, 5, day, 1, "1", 0, sum, 1)});
    db.put<rec::NaklSod>("\\" + month + "\\Rasx5.Sod", lines);
    KnigaInput in = input(KnigaBook::Prod, KnigaLayout::Nds);
    in.pathMes = db.path(month);
    in.pathTowar = db.path("Towar6." + yy);
    in.pathKontr = db.path("Klient2." + yy);
    in.PeriodKnigi = knigaPeriod(c.mes, c.god);
    in.monthStart = base::dateSerial(c.god, c.mes, 1);
    const KnigaListing l = buildKniga(in);
    ASSERT_EQ(l.lines.size(), 13u);
    EXPECT_EQ(base::mid(l.lines[4], 61, 19), c.label);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(cell(l.lines[9], k), c.cells[static_cast<std::size_t>(k - 1)]) << "cell " << k;
  }
}

TEST_F(KnigaTest, TwoNotesOfOneNumberEachKeepTheirOwnLines) {
  db.put<rec::Towar>("\\Towar6.04", {goods(10), goods(20)});
  // Two dispatch notes numbered 5 (a cash one and a consignment one), a note 6 between.
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(5, 5, feb(3), 1, "5", 0, 110, 1), note(6, 0, feb(3), 1, "6", 0, 120, 1),
                                               note(5, 0, feb(4), 1, "5", 0, 240, 1)});
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(5, 1, 0, 110, 1), noteLine(6, 2, 0, 120, 1),
                                               noteLine(5, 2, 0, 120, 1), noteLine(5, 2, 0, 120, 1)});
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(l.lines.size(), 15u);
  const std::vector<std::vector<std::string>> want = {
      {"110.00", "", "", "100.00", "10.00", ""}, {"120.00", "100.00", "20.00", "", "", ""},
      {"240.00", "200.00", "40.00", "", "", ""}};
  for (std::size_t n = 0; n < 3; ++n) {
    std::vector<std::string> got;
    for (int c = 0; c < 6; ++c) got.push_back(cell(l.lines[9 + n], c));
    EXPECT_EQ(got, want[n]) << "note line " << n + 1;
  }
  EXPECT_EQ(cell(l.lines[13], 2), "60.00");
  EXPECT_EQ(cell(l.lines[13], 4), "10.00");
}

TEST_F(KnigaTest, AClientReturnOfTheMonthStaysOutOfBothBooks) {
  // A client's dispatch and its return in the same month: the sales book lists the
  // dispatch alone; the return is a receipt note of kind 2, which neither book takes.
  db.put<rec::Towar>("\\Towar6.04", {goods(20)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 120, 1)});
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(1, 1, 0, 120, 1)});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 2, feb(4), 1, "1", 0, 60, 1)});
  db.put<rec::NaklSod>("\\022004\\Prix5.Sod", {noteLine(1, 1, 60, 60, 0.5)});
  const KnigaListing sales = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(sales.lines.size(), 13u);
  EXPECT_EQ(cell(sales.lines[9], 0), "120.00");
  EXPECT_EQ(cell(sales.lines[11], 2), "20.00");
  EXPECT_EQ(buildKniga(input(KnigaBook::Pok, KnigaLayout::Nds)).lines.size(), 12u);
}

// ---- the month's lines file ----

TEST_F(KnigaTest, ANoteWithoutLinesLacksOnlyItsOwnVatCells) {
  db.put<rec::Towar>("\\Towar6.04", {goods(10)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 110, 1), note(2, 0, feb(4), 1, "2", 0, 55, 1),
                                               note(3, 3, feb(4), 1, "3", 0, 11, 1), note(4, 0, feb(5), 1, "4", 0, 220, 1)});
  // Note 2 has no lines; note 3 (a write-off) is not taken and its lines are passed over.
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod",
                       {noteLine(1, 1, 0, 110, 1), noteLine(3, 1, 0, 11, 1), noteLine(4, 1, 0, 110, 1), noteLine(4, 1, 0, 110, 1)});
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(l.lines.size(), 15u);
  EXPECT_EQ(cell(l.lines[9], 3), "100.00");
  EXPECT_EQ(base::mid(l.lines[10], 50, 60), "     55.00" + std::string(50, ' '));
  EXPECT_EQ(cell(l.lines[11], 3), "200.00");
  EXPECT_EQ(cell(l.lines[11], 4), "20.00");
  EXPECT_EQ(cell(l.lines[13], 3), "300.00");
  EXPECT_EQ(cell(l.lines[13], 0), "385.00");
}

TEST_F(KnigaTest, FortyThousandLinesAreAllReadAndAFiveDigitNoteStaysWhole) {
  db.put<rec::Towar>("\\Towar6.04", {goods(0)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(12345, 0, feb(3), 1, "1", 0, 40000, 1)});
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", std::vector<rec::NaklSod>(40000, noteLine(12345, 1, 0, 1, 1)));
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(l.lines.size(), 13u);
  EXPECT_EQ(base::mid(l.lines[9], 6, 12), "03-02 12345 ");
  EXPECT_EQ(cell(l.lines[9], 5, l.columns), "40000.00");
  EXPECT_EQ(cell(l.lines[11], 5, l.columns), "40000.00");
}

TEST_F(KnigaTest, AFileThatCannotBeReadEndsTheBuildWithItsName) {
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 110, 1)});
  fixtures::Db::makeDir(db.path("022004\\Rasx5.Sod"));
  try {
    buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
    FAIL() << "no failure";
  } catch (const fs::Unreadable& e) {
    EXPECT_NE(e.message().find("Rasx5.Sod"), std::string::npos) << e.message();
  }
  // The markup layout reads no lines.
  EXPECT_EQ(buildKniga(input(KnigaBook::Prod, KnigaLayout::Nacen)).lines.size(), 13u);
}

TEST_F(KnigaTest, TornFilesGiveWholeRecordsOnlyAndCreateNothing) {
  const auto before = db.snapshot();
  EXPECT_EQ(buildKniga(input(KnigaBook::Pok, KnigaLayout::Nds)).lines.size(), 12u);  // no folder at all
  EXPECT_EQ(db.snapshot(), before);
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 0, 110, 1)});
  std::string bytes = fixtures::Db::readBytes(db.path("022004\\Rasx3.Sha"));
  fixtures::Db::writeBytes(db.path("022004\\Rasx3.Sha"), bytes + std::string(30, '\x7f'));
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(1, 1, 0, 2, 1)});
  std::string lines = fixtures::Db::readBytes(db.path("022004\\Rasx5.Sod"));
  fixtures::Db::writeBytes(db.path("022004\\Rasx5.Sod"), lines + std::string(40, '\x7f'));
  const KnigaListing l = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds));
  ASSERT_EQ(l.lines.size(), 13u);
  EXPECT_EQ(cell(l.lines[9], 5), "2.00");
}

// ---- notes the book cannot reckon with ----

// A note whose header or a line cannot be reckoned with (a figure at an end of the money
// range its declaration refuses, or a negative one where it may only be zero or more) is
// left out of the book whole: the rest is numbered and totalled without it, the listing
// says after its totals which note it left out, and the damaged record is noted under its
// file for the window to name.
TEST_F(KnigaTest, ANoteThatCannotBeReckonedWithIsLeftOutWholeAndTheBookSaysSo) {
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* name;
    KnigaLayout layout;
    std::function<void(rec::NaklSha&, rec::NaklSod&)> damage;
    bool inLine;    // the damaged record is the line, not the header
    bool negative;  // told as a negative figure
  };
  const Case cases[] = {
      {"header at the bottom", KnigaLayout::Nds,
       [](rec::NaklSha& h, rec::NaklSod&) { h.SumDok = rec::Cy::fromTicks(kBottom); }, false, true},
      {"header of -5.00", KnigaLayout::Nds, [](rec::NaklSha& h, rec::NaklSod&) { h.SumDok = money(-5); }, false, true},
      {"header of -5.00, markup", KnigaLayout::Nacen, [](rec::NaklSha& h, rec::NaklSod&) { h.SumSeb = money(-5); },
       false, true},
      {"line beyond any sum", KnigaLayout::Nds,
       [](rec::NaklSha&, rec::NaklSod& l) {
         l.ZenOtp = money(900000000);
         l.Kol = money(900000000);
       },
       true, false},
      {"line at the bottom", KnigaLayout::Nds, [](rec::NaklSha&, rec::NaklSod& l) { l.Kol = rec::Cy::fromTicks(kBottom); },
       true, true},
      {"line price of -5.00", KnigaLayout::Nds, [](rec::NaklSha&, rec::NaklSod& l) { l.ZenOtp = money(-5); }, true, true},
  };
  db.put<rec::Towar>("\\Towar6.04", {goods(10)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::NaklSha h = note(2, 0, feb(4), 1, "2", 40, 55, 1);
    rec::NaklSod l = noteLine(2, 1, 40, 55, 1);
    c.damage(h, l);
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha",
                         {note(1, 0, feb(3), 1, "1", 80, 110, 1), h, note(3, 0, feb(5), 1, "3", 8, 11, 1)});
    db.put<rec::NaklSod>("\\022004\\Rasx5.Sod",
                         {noteLine(1, 1, 80, 110, 1), noteLine(2, 1, 0, 1, 1), l, noteLine(3, 1, 8, 11, 1)});
    KnigaDamaged damaged;
    const KnigaListing b = buildKniga(input(KnigaBook::Prod, c.layout), damaged);
    ASSERT_EQ(b.lines.size(), 15u);
    EXPECT_EQ(b.trailer, 4u);
    EXPECT_EQ(base::left(b.lines[9], 15), c.layout == KnigaLayout::Nds ? "   1 03-02 1   " : "   1 03-02 1   ");
    EXPECT_EQ(base::left(b.lines[10], 15), "   2 05-02 3   ");
    EXPECT_EQ(b.SumNakl.size(), 3u);
    if (c.layout == KnigaLayout::Nds) {
      EXPECT_EQ(cell(b.lines[12], 0), "121.00");
      EXPECT_EQ(cell(b.lines[12], 3), "110.00");
      EXPECT_EQ(cell(b.lines[12], 4), "11.00");
    } else {
      EXPECT_EQ(cell(b.lines[12], 0), "88.00");
      EXPECT_EQ(cell(b.lines[12], 1), "121.00");
      EXPECT_EQ(cell(b.lines[12], 2), "33.00");
    }
    EXPECT_EQ(b.lines[13], "Книга неполная: в нее не вошла накладная № 2 от 04.02.2004 — ее числа повреждены.");
    EXPECT_EQ(b.lines[14], "Главный бухгалтер");
    const core::DamagedRecords& d = c.inLine ? damaged.lines : damaged.headers;
    EXPECT_TRUE((c.inLine ? damaged.headers : damaged.lines).empty());
    const std::string file = c.inLine ? knigaLineFile(KnigaBook::Prod, db.path("022004"))
                                      : knigaHeaderFile(KnigaBook::Prod, db.path("022004"));
    EXPECT_EQ(d.text(file, kLeftOutOfBook),
              "Не удается вычислить числа записи файла " + file + ": " +
                  (c.inLine ? "строка 2 накладной № 2 от 04.02.2004" : "накладная № 2 от 04.02.2004") +
                  (c.negative ? " — в ней отрицательное число там, где его не может быть, "
                              : " — они выходят за допустимые пределы, ") +
                  "запись повреждена. Она не вошла в книгу: книга неполная.");
  }
  // A book without damage has no such line, and its trailer its three lines.
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 80, 110, 1)});
  KnigaDamaged damaged;
  const KnigaListing sound = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds), damaged);
  EXPECT_EQ(sound.lines.size(), 13u);
  EXPECT_EQ(sound.trailer, 3u);
  EXPECT_TRUE(damaged.headers.empty() && damaged.lines.empty());
}

// A note whose header's sums are at the top of the money range, or take the book's totals
// out of it, reads sound (its declaration admits them): it is in the book, numbered with
// the others and named nowhere; the total it takes out of the range is not shown and the
// book says nothing of a note left out.
TEST_F(KnigaTest, ASoundNoteWhoseSumsTheTotalsCannotHoldIsInTheBook) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    KnigaLayout layout;
    std::function<void(rec::NaklSha&)> set;
  };
  const Case cases[] = {
      {"header at the top", KnigaLayout::Nds, [](rec::NaklSha& h) { h.SumDok = rec::Cy::fromTicks(kTop); }},
      {"header at the top, markup", KnigaLayout::Nacen, [](rec::NaklSha& h) { h.SumSeb = rec::Cy::fromTicks(kTop); }},
      {"header taking the totals beyond the range", KnigaLayout::Nds,
       [](rec::NaklSha& h) { h.SumDok = rec::Cy::fromTicks(kTop - money(100).ticks); }},
      {"header taking the totals beyond the range, markup", KnigaLayout::Nacen,
       [](rec::NaklSha& h) { h.SumDok = rec::Cy::fromTicks(kTop - money(100).ticks); }},
  };
  db.put<rec::Towar>("\\Towar6.04", {goods(10)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::NaklSha h = note(2, 0, feb(4), 1, "2", 40, 55, 1);
    c.set(h);
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha",
                         {note(1, 0, feb(3), 1, "1", 80, 110, 1), h, note(3, 0, feb(5), 1, "3", 8, 11, 1)});
    db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(1, 1, 80, 110, 1), noteLine(2, 1, 0, 1, 1),
                                                   noteLine(2, 1, 40, 55, 1), noteLine(3, 1, 8, 11, 1)});
    KnigaDamaged damaged;
    const KnigaListing b = buildKniga(input(KnigaBook::Prod, c.layout), damaged);
    EXPECT_EQ(b.trailer, 3u);
    ASSERT_GE(b.lines.size(), 14u);
    EXPECT_EQ(base::left(b.lines[10], 15), "   2 04-02 2   ");
    EXPECT_EQ(b.SumNakl.size(), 4u);
    EXPECT_NE(b.lines[13].find("ВСЕГО"), std::string::npos) << b.lines[13];
    EXPECT_TRUE(b.lines[13].ends_with(core::kTotalBeyondRange)) << b.lines[13];
    for (const std::string& line : b.lines) EXPECT_FALSE(line.starts_with("Книга неполная")) << line;
    EXPECT_TRUE(damaged.headers.empty() && damaged.lines.empty());
  }
}

// A sound line near the top of the money range at a rate above 18 is split into its net
// and its VAT like any other: the note is in the book, named nowhere.
TEST_F(KnigaTest, ASoundLineNearTheTopAtAnUpperRateIsSplitLikeAnyOther) {
  db.put<rec::Towar>("\\Towar6.04", {goods(20)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(3), 1, "1", 80, 900000000000000.0, 1)});
  db.put<rec::NaklSod>("\\022004\\Rasx5.Sod", {noteLine(1, 1, 80, 900000000000000.0, 1), noteLine(1, 1, 0, 1.01, 1)});
  KnigaDamaged damaged;
  const KnigaListing b = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds), damaged);
  EXPECT_TRUE(damaged.headers.empty() && damaged.lines.empty());
  ASSERT_EQ(b.lines.size(), 13u);
  // 1.01 × 20 ÷ 120 = 0.168333… → 0.17 of VAT, 0.84 net.
  EXPECT_EQ(cell(b.lines[9], 1, b.columns), "750000000000000.84");
  EXPECT_EQ(cell(b.lines[9], 2, b.columns), "150000000000000.17");
  EXPECT_FALSE(b.lines[9].ends_with(core::kTotalBeyondRange)) << b.lines[9];
}

// A note whose sound lines in one VAT group sum beyond the money range is sound: it stays
// in the book and is named nowhere; that group's cell is blank with the words after the
// row, and the book's total of the column is not shown. A note damaged as read beside it
// is still named and left out.
TEST_F(KnigaTest, ANoteOfSoundLinesSummingBeyondTheRangeStaysInTheBookUnnamed) {
  const rec::Cy kHalf = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2 + money(1).ticks);
  db.put<rec::Towar>("\\Towar6.04", {goods(0)});
  for (const bool thirdDamaged : {false, true}) {
    SCOPED_TRACE(thirdDamaged ? "beside a damaged note" : "alone");
    rec::NaklSha third = note(3, 0, feb(5), 1, "3", 8, 11, 1);
    if (thirdDamaged) third.SumDok = money(-5);
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha",
                         {note(1, 0, feb(3), 1, "1", 80, 110, 1), note(2, 0, feb(4), 1, "2", 40, 55, 1), third});
    rec::NaklSod big = noteLine(2, 1, 40, 0, 1);
    big.ZenOtp = kHalf;
    db.put<rec::NaklSod>("\\022004\\Rasx5.Sod",
                         {noteLine(1, 1, 80, 110, 1), big, big, noteLine(3, 1, 8, 11, 1)});
    KnigaDamaged damaged;
    const KnigaListing b = buildKniga(input(KnigaBook::Prod, KnigaLayout::Nds), damaged);
    EXPECT_TRUE(damaged.lines.empty());
    const std::size_t rows = thirdDamaged ? 2 : 3;
    ASSERT_EQ(b.lines.size(), 9 + rows + (thirdDamaged ? 4 : 3));
    ASSERT_EQ(b.SumNakl.size(), rows + 1);
    ASSERT_EQ(b.beyondNakl.size(), rows + 1);
    // The note's row: kept, numbered, its sum shown, its rate-0 cell blank and the words after.
    const std::string& row = b.lines[10];
    EXPECT_EQ(base::left(row, 15), "   2 04-02 2   ");
    EXPECT_EQ(cell(row, 0, b.columns), "55.00");
    EXPECT_EQ(cell(row, 5, b.columns), "");
    EXPECT_TRUE(row.ends_with("  " + std::string(core::kTotalBeyondRange))) << row;
    EXPECT_TRUE(b.beyondNakl[2][5]);
    EXPECT_EQ(b.SumNakl[2][5], rec::Cy{});
    // Its neighbours' rows are as ever.
    EXPECT_FALSE(b.lines[9].ends_with(core::kTotalBeyondRange)) << b.lines[9];
    EXPECT_EQ(cell(b.lines[9], 5, b.columns), "110.00");
    // The totals: the rate-0 column not shown, the others summed with the note's.
    const std::string& totals = b.lines[9 + rows + 1];
    EXPECT_NE(totals.find("ВСЕГО"), std::string::npos) << totals;
    EXPECT_EQ(cell(totals, 5, b.columns), "");
    EXPECT_TRUE(totals.ends_with(core::kTotalBeyondRange)) << totals;
    EXPECT_EQ(cell(totals, 0, b.columns), thirdDamaged ? "165.00" : "176.00");
    if (thirdDamaged) {
      EXPECT_EQ(b.lines[13], "Книга неполная: в нее не вошла накладная № 3 от 05.02.2004 — ее числа повреждены.");
      EXPECT_EQ(damaged.headers.names(), std::vector<std::string>{"накладная № 3 от 05.02.2004"});
    } else {
      EXPECT_TRUE(damaged.headers.empty());
      for (const std::string& line : b.lines) EXPECT_FALSE(line.starts_with("Книга неполная")) << line;
    }
  }
}

}  // namespace
}  // namespace reports::test

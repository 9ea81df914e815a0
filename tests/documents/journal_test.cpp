// Loading a period, the list lines and totals, and the view of a note, over the tables
// without a window.
#include <limits>

#include "core/damaged.h"
#include "core/param_prosm.h"
#include "core/forms/wwod.h"
#include "core/records/money_text.h"
#include "documents/goods_search.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {
namespace {

double d(int m, int day, int y = 2005) { return base::dateSerial(y, m, day); }

std::vector<std::int32_t> keys(const JournalTables& t) {
  std::vector<std::int32_t> k;
  for (std::int32_t i = 1; i <= t.KolNakl; ++i) k.push_back(t.MasNakl[static_cast<std::size_t>(i)].Nom);
  return k;
}
std::vector<std::int32_t> lineKeys(const JournalTables& t) {
  std::vector<std::int32_t> k;
  for (std::int32_t i = 1; i <= t.KolStr; ++i) k.push_back(t.MasStr[static_cast<std::size_t>(i)].NomDok);
  return k;
}

class LoadTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // January and March of dispatches; February's folder is missing.
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                         {head(1, 1, d(1, 1), 1, "A1", 10, 12, 0, 1), head(2, 4, d(1, 15), 1, "A2", 10, 12, 0, 2),
                          head(3, 2, d(1, 20), 1, "A3", 10, 12, 0, 2), head(4, 3, d(1, 21), 30002, "A4", 10, 0, 0, 20),
                          head(5, 5, d(1, 31), 2, "A5", 10, 12, 0, 1, 1, true)});
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {line(1, 1, 1, 10, 12), line(5, 2, 2, 5, 6), line(2, 1, 1, 10, 12),
                                                 line(9, 1, 1, 1, 1), line(3, 1, 1, 10, 12)});
    db.put<rec::NaklSha>("\\032005\\Rasx3.Sha",
                         {head(1, 6, d(3, 1), 1, "C1", 1, 2), head(2, 1, d(3, 2), 1, "C2", 1, 2),
                          head(3, 1, d(3, 3), 1, "C3", 1, 2), head(4, 1, d(3, 4), 1, "C4", 1, 2),
                          head(5, 1, d(3, 31), 1, "C5", 1, 2)});
    db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", {line(5, 2, 3, 1, 2), line(5, 1, 4, 1, 2)});
  }
};

TEST_F(LoadTest, PeriodFiltersKeysAndLinesAsTabled) {
  const auto before = db.snapshot();
  struct Case {
    const char* what;
    Period p;
    std::int16_t userKlass;
    std::vector<std::int32_t> notes;
    std::vector<std::int32_t> lines;
  };
  const std::vector<Case> cases = {
      {"whole period, administrator", period(1, 1, 1, 3, 31), 1,
       {100001, 100002, 100003, 100004, 100005, 300001, 300002, 300003, 300004, 300005},
       {100001, 100005, 100002, 100003, 300005, 300005}},
      {"marked note hidden from a user", period(1, 1, 1, 3, 31), 2,
       {100001, 100002, 100003, 100004, 300001, 300002, 300003, 300004, 300005},
       {100001, 100002, 100003, 300005, 300005}},
      {"first and last day only", period(1, 1, 1, 1, 1), 1, {100001}, {100001}},
      {"last day of the period", period(1, 3, 31, 3, 31), 1, {300005}, {300005, 300005}},
      {"warehouse 2", period(1, 1, 1, 3, 31, 2), 1, {100002, 100003}, {100002, 100003}},
      {"sales", period(1, 1, 1, 1, 31, 0, 1), 1, {100001, 100002, 100005}, {100001, 100005, 100002}},
      {"returns to suppliers", period(1, 1, 1, 1, 31, 0, 2), 1, {100003}, {100003}},
      {"write-offs", period(1, 1, 1, 1, 31, 0, 3), 1, {100004}, {}},
      {"last month before the first", period(1, 3, 1, 1, 31), 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadOutcome out;
    const JournalTables t = load(c.p, c.userKlass, &out);
    EXPECT_FALSE(out.full);
    EXPECT_EQ(keys(t), c.notes);
    EXPECT_EQ(lineKeys(t), c.lines);
  }
  // Nothing was created or changed: the missing month and files stay absent.
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(LoadTest, ReceiptKindsAndEachNoteShowsItsOwnLines) {
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 1, d(1, 2), 1, "P1", 1, 1), head(2, 4, d(1, 2), 1, "P2", 1, 1),
                                               head(3, 5, d(1, 2), 1, "P3", 1, 1), head(4, 6, d(1, 2), 1, "P4", 1, 1),
                                               head(5, 2, d(1, 2), 1, "P5", 1, 1), head(6, 3, d(1, 2), 1, "P6", 1, 1)});
  const std::vector<std::int32_t> post = {100001, 100002, 100003, 100004};
  EXPECT_EQ(keys(load(period(0, 1, 1, 1, 31, 0, 1))), post);
  EXPECT_EQ(keys(load(period(0, 1, 1, 1, 31, 0, 2))), std::vector<std::int32_t>{100005});

  const JournalTables t = load(period(1, 1, 1, 3, 31));
  // Note 5 of January and note 5 of March: different keys and lines.
  ASSERT_EQ(t.linesOf(100005).size(), 1u);
  EXPECT_EQ(t.MasStr[static_cast<std::size_t>(t.linesOf(100005)[0])].Tow, 2);
  ASSERT_EQ(t.linesOf(300005).size(), 2u);
  EXPECT_EQ(t.MasStr[static_cast<std::size_t>(t.linesOf(300005)[1])].Kol, money(4));
}

TEST_F(LoadTest, LinesOfNotesMixedInTheFileGoEachToItsNote) {
  // The lines of three notes lie mixed in the file (a note's lines need not follow one
  // another); each line goes to its own note, in file order, with its note's number.
  db.put<rec::NaklSha>("\\022005\\Rasx3.Sha", {head(1, 1, d(2, 1), 1, "N1", 1, 2), head(2, 1, d(2, 2), 1, "N22", 1, 2),
                                               head(3, 1, d(2, 3), 1, "N333", 1, 2)});
  db.put<rec::NaklSod>("\\022005\\Rasx5.Sod", {line(2, 11, 1, 1, 2), line(1, 12, 1, 1, 2), line(2, 13, 1, 1, 2),
                                               line(3, 14, 1, 1, 2), line(1, 15, 1, 1, 2), line(1, 16, 1, 1, 2)});
  const JournalTables t = load(period(1, 2, 1, 2, 28));
  ASSERT_EQ(t.KolStr, 6);
  struct Case {
    std::int32_t key;
    std::vector<std::int32_t> tows;
    std::string nomDokTxt;
  };
  const std::vector<Case> cases = {
      {200001, {12, 15, 16}, "N1      "}, {200002, {11, 13}, "N22     "}, {200003, {14}, "N333    "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::int32_t> tows;
    for (const std::int32_t i : t.linesOf(c.key)) {
      const NaklStr& s = t.MasStr[static_cast<std::size_t>(i)];
      tows.push_back(s.Tow);
      EXPECT_EQ(s.NomDok, c.key);
      EXPECT_EQ(s.NomDokTxt, c.nomDokTxt);
    }
    EXPECT_EQ(tows, c.tows);
  }
}

TEST_F(LoadTest, PastYearReadsThatYearsBooks) {
  db.put<rec::Towar>("\\Towar6.04", {analysis::test::towar(1, 1, "Старый")});
  db.put<rec::Kontragent>("\\Klient2.04", {analysis::test::card(1, "Клиент 2004")});
  db.put<rec::NaklSha>("\\012004\\Rasx3.Sha", {head(1, 1, d(1, 5, 2004), 1, "X", 1, 1)});
  Period p = period(1, 1, 1, 1, 31);
  p.god = 2004;
  const JournalTables t = load(p);
  ASSERT_EQ(t.KolTow, 1);
  EXPECT_EQ(t.MasTow[1].Naz, "Старый");
  EXPECT_EQ(t.MasKli[1].NazKr, "Клиент 2004");
  EXPECT_EQ(t.MasKli[0].NazKr, "Производство");
  EXPECT_EQ(keys(t), std::vector<std::int32_t>{100001});
}

// A unit dictionary with no unit, empty or missing, reads as unit 1 "шт" and is left as
// it was: the journal only views.
TEST_F(LoadTest, ADictionaryWithNoUnitReadsAsUnitOneAndIsLeftAsItWas) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    if (missing) {
      fixtures::Db::remove(db.path("EdIzm.dat"));
    } else {
      fixtures::Db::writeBytes(db.path("EdIzm.dat"), "");
    }
    const JournalTables t = load(period(1, 1, 1, 1, 31));
    ASSERT_NE(t.edIzm(1), nullptr);
    EXPECT_EQ(t.edIzm(1)->Naz, "шт");
    EXPECT_EQ(t.edIzm(2), nullptr);
    EXPECT_EQ(fixtures::Db::exists(db.path("EdIzm.dat")), !missing);
    if (!missing) {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), "");
    }
  }
}

TEST_F(DocTest, LimitsStopTheLoadingAndKeepTheKeys) {
  // 15 000 notes fit; one more stops the loading in January and leaves March unread.
  std::vector<rec::NaklSha> heads;
  for (int i = 1; i <= kMaxNakl; ++i) heads.push_back(head(static_cast<std::int16_t>(i), 1, d(1, 3), 1, "N", 1, 1));
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
  db.put<rec::NaklSha>("\\032005\\Rasx3.Sha", {head(1, 1, d(3, 3), 1, "M", 1, 1)});
  LoadOutcome out;
  JournalTables t = load(period(1, 1, 1, 1, 31), 1, &out);
  EXPECT_FALSE(out.full);
  EXPECT_EQ(t.KolNakl, kMaxNakl);

  t = load(period(1, 1, 1, 3, 31), 1, &out);
  EXPECT_TRUE(out.full);
  EXPECT_EQ(t.KolNakl, kMaxNakl);
  EXPECT_EQ(t.MasNakl.back().Nom, 100000 + kMaxNakl);

  // 200 001 lines: 200 000 kept, the later month unread.
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "N", 1, 1)});
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", std::vector<rec::NaklSod>(kMaxStr + 1, line(1, 1, 1, 1, 1)));
  db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", {line(1, 1, 1, 1, 1)});
  t = load(period(1, 1, 1, 3, 31), 1, &out);
  EXPECT_TRUE(out.full);
  EXPECT_EQ(t.KolStr, kMaxStr);
  EXPECT_EQ(t.MasStr.back().NomDok, 100001);
  EXPECT_EQ(keys(t), std::vector<std::int32_t>{100001});
}

TEST_F(DocTest, ListLinesAndTotals) {
  base::setDecimalSeparator('.');
  rec::Kontragent longCard = analysis::test::card(3, "Клиент с очень длинным названием 35");
  db.put<rec::Kontragent>("\\Klient2.05", {analysis::test::card(1, "Клиент Один"), analysis::test::card(2, "Роман"), longCard});
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha",
                       {head(1, 5, d(1, 2), 1, "1", 1, 2), head(2, 6, d(1, 2), 2, "2", 1, 2),
                        head(3, 1, d(1, 2), 1, "3", 1, 2), head(4, 2, d(1, 2), 3, "4", 1, 2),
                        head(5, 1, d(1, 2), 0, "5", 1, 2), head(6, 1, d(1, 2), 9, "6", 1, 2)});
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                       {head(1, 4, d(1, 3), 1, "1", 1, 2), head(2, 5, d(1, 3), 1, "2", 1, 2),
                        head(3, 6, d(1, 3), 1, "3", 1, 2), head(4, 1, d(1, 3), 1, "4", 1, 2),
                        head(5, 2, d(1, 3), 2, "5", 1, 2), head(6, 3, d(1, 3), 30002, "6", 1, 2),
                        head(7, 1, d(1, 3), 1, "7", 1, 2, 0, 123), head(8, 1, d(1, 3), 1, "8", 1, 2, 0, 1, 1, true),
                        head(9, 1, d(1, 3), 30001, "9", 1, 2)});
  const JournalTables prix = load(period(0, 1, 1, 1, 31));
  const JournalTables rasx = load(period(1, 1, 1, 1, 31));
  struct Case {
    const JournalTables* t;
    std::int16_t vid;
    std::int32_t i;
    std::string expected;
  };
  const std::string amounts = "        1.00      2.00";
  const auto row = [&](const std::string& nom, const std::string& letter, const std::string& date,
                       const std::string& skl, const std::string& op, const std::string& mark = "    ") {
    return base::padRight(nom, 6) + letter + date + base::fitWidth(skl, 9) + " " + base::fitWidth(op, 29) + amounts + mark;
  };
  const std::vector<Case> cases = {
      {&prix, 0, 1, row("1", "Н ", "02-01", " Склад:1", "Поставщик Ромашка")},
      {&prix, 0, 2, row("2", "Б ", "02-01", " Склад:1", "Заря")},
      {&prix, 0, 3, row("3", "Р ", "02-01", " Склад:1", "Поставщик Ромашка")},
      {&prix, 0, 4, row("4", "  ", "02-01", " Склад:1", "Возврат Клиент с очень длинны")},
      {&prix, 0, 5, row("5", "Р ", "02-01", " Склад:1", "Производство")},
      {&prix, 0, 6, row("6", "  ", "02-01", " Склад:1", "")},
      {&rasx, 1, 1, row("1", "Р ", "03-01", " Склад:1", "Клиент Один")},
      {&rasx, 1, 2, row("2", "Н ", "03-01", " Склад:1", "Клиент Один")},
      {&rasx, 1, 3, row("3", "Б ", "03-01", " Склад:1", "Клиент Один")},
      {&rasx, 1, 4, row("4", "  ", "03-01", " Склад:1", "Клиент Один")},
      {&rasx, 1, 5, row("5", "  ", "03-01", " Склад:1", "Возврат Заря")},
      {&rasx, 1, 6, row("6", "  ", "03-01", " Склад:1", "        Списание")},
      {&rasx, 1, 7, row("7", "  ", "03-01", " Склад:12", "Клиент Один")},
      {&rasx, 1, 8, row("8", "  ", "03-01", " Склад:1", "Клиент Один", "   Н")},
      {&rasx, 1, 9, row("9", "  ", "03-01", " Склад:1", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string got = listLine(*c.t, c.i, c.vid, 1);
    EXPECT_EQ(base::charCount(got), 78u);
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_EQ(base::mid(listLine(prix, 4, 0, 1), 24, 29), "Возврат Клиент с очень длинны");
}

TEST_F(DocTest, ConventionalUnitsDivideByTheNotesOwnRate) {
  base::setDecimalSeparator('.');
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                       {head(1, 1, d(1, 3), 1, "1", 1.0003, 3.0003, 0, 1, 3), head(2, 1, d(1, 3), 1, "2", 1.0003, 3.0003, 0, 1, 3),
                        head(3, 1, d(1, 3), 1, "3", 100, 200, 0, 1, 0)});
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  // 1.0003 / 3 = 0.33343… is taken as 0.3334 before it is added (not 0.6669 for both).
  const Totals tot = totalsOf(t.MasNakl, {1, 2, 3}, 2);
  EXPECT_TRUE(tot.complete());
  EXPECT_EQ(tot.sum[1], money(0.6668));
  EXPECT_EQ(tot.sum[2], money(2.0002));
  EXPECT_EQ(totalsText(tot)[0], "0.6668");
  EXPECT_EQ(totalsText(tot)[1], "1.3334");
  // The columns are formatted from the quotient; a rate of 0 leaves them blank.
  EXPECT_EQ(base::mid(listLine(t, 1, 1, 2), 53), "      0.3334    1.0001    ");
  EXPECT_EQ(base::mid(listLine(t, 3, 1, 2), 53), std::string(26, ' '));
  EXPECT_EQ(base::mid(listLine(t, 3, 1, 1), 53), "      100.00    200.00    ");
}

// An amount wider than its column is shown whole in the blanks before it or cut and
// marked where it is cut, never cut into another figure; the columns after it keep
// their places.
TEST_F(DocTest, AListAmountWiderThanItsColumnIsCutWithAMark) {
  base::setDecimalSeparator('.');
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "1", 99999999999.99, 1234567.5),
                                                head(2, 1, d(1, 3), 1, "2", 1, 1)});
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  // The wide first amount takes the blanks the operation's name ends with.
  EXPECT_TRUE(listLine(t, 1, 1, 1).ends_with(" 99999999999.99  1234567\u2026    ")) << listLine(t, 1, 1, 1);
  EXPECT_EQ(base::charCount(listLine(t, 1, 1, 1)), base::charCount(listLine(t, 2, 1, 1)));
}

// Both amounts of a list line are written in one form, thousands not grouped: the
// narrow document-sum column would cut a grouped sum into another figure.
TEST_F(DocTest, TheListLineWritesBothAmountsInOneForm) {
  base::setDecimalSeparator('.');
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "1", 2968.49, 3405.53),
                                                head(2, 1, d(1, 3), 1, "2", 1234567.5, 123456.7)});
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  EXPECT_EQ(base::mid(listLine(t, 1, 1, 1), 53, 22), "     2968.49   3405.53");
  EXPECT_EQ(base::mid(listLine(t, 2, 1, 1), 53, 22), "  1234567.50 123456.70");
  // The totals under the list keep their grouping.
  const Totals tot = totalsOf(t.MasNakl, {1}, 1);
  EXPECT_EQ(totalsText(tot)[0], rec::amountInPattern(money(2968.49), "#,##0.00##"));
}

// A note's sums are zero or more: one negative, however little, leaves its note out of
// every total; a note sold at a loss has a negative markup of its own and is counted.
TEST_F(DocTest, ANoteWithANegativeSumIsLeftOutOfTheTotalsAndALossIsCounted) {
  base::setDecimalSeparator('.');
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  rec::NaklSha bottom = head(3, 1, d(1, 3), 1, "3", 1, 2);
  bottom.SumDok = Cy::fromTicks(kMin + 1000);
  rec::NaklSha seb = head(4, 1, d(1, 3), 1, "4", -1, 2);
  rec::NaklSha post = head(5, 1, d(1, 3), 1, "5", 1, 2);
  post.SumPost = money(-0.01);
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "1", 10, 12), head(2, 1, d(1, 3), 1, "2", 8, 5),
                                                bottom, seb, post});
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  struct Case {
    const char* what;
    std::vector<std::int32_t> listed;
    float unit;
    std::vector<std::int32_t> damaged;
    std::string purchase, markup, sale;
  };
  const std::vector<Case> cases = {
      {"sound, one sold at a loss", {1, 2}, 1, {}, "18.00", "-1.00", "17.00"},
      {"the loss alone", {2}, 1, {}, "8.00", "-3.00", "5.00"},
      {"each negative left out", {1, 2, 3, 4, 5}, 1, {3, 4, 5}, "18.00", "-1.00", "17.00"},
      {"the bottom of the range alone", {3}, 1, {3}, "0.00", "0.00", "0.00"},
      {"in conventional units", {4, 1, 3}, 2, {3, 4}, "10.00", "2.00", "12.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Totals tot = totalsOf(t.MasNakl, c.listed, c.unit);
    EXPECT_EQ(tot.damaged, c.damaged);
    EXPECT_EQ(tot.complete(), c.damaged.empty());
    EXPECT_EQ(totalsText(tot), (std::array<std::string, 3>{c.purchase, c.markup, c.sale}));
  }
}

// ---- The view ----

class ViewTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator('.');
    core::g().FirmRekw[1].NazPodr = "Отдел главный";
    if (core::g().FirmRekw.size() > 2) core::g().FirmRekw[2].NazPodr = "Отдел второй";
    core::g().TekFirm = 2;
    rec::SprNaz ru;
    ru.Kod = 1;
    ru.Naz = "Россия";
    db.put<rec::SprNaz>("\\Stran.dat", {ru});
    rec::TowSert free, s1, s2;
    s1.Nom = 2;
    s1.Sert = 44;
    s1.Tow = 1;
    s2.Nom = 3;
    s2.Sert = 55;
    s2.Tow = 1;
    db.put<rec::TowSert>("\\TowSert2.dat", {free, s1, s2});
    rec::NaklSod l = line(1, 1, 1.5, 10, 12.5, 13);
    l.Stel = 2;
    l.Pol = 1;
    l.Mest = 4;
    l.Stran = 1;
    l.KolWozw = money(0.5);
    rec::NaklSod l2 = line(2, 2, 2, 5, 0, 0, 2);
    rec::NaklSod bad = line(3, 99, 1, 1, 1, 1, 77);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha",
                         {head(1, 1, d(1, 3), 1, "77", 15, 18.75, 19.50, 1, 2), head(2, 2, d(1, 4), 2, "78", 10, 0),
                          head(3, 1, d(1, 5), 40000, "79", 1, 1)});
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {l, l2, bad});
  }
};

TEST_F(ViewTest, LineRowTotalsAndDiscount) {
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  const NaklSpis& n = t.MasNakl[1];
  const NoteView v = buildView(t, 1, 1, 1, sumSkid(n, 1), core::g());
  ASSERT_EQ(v.rows.size(), 1u);
  const GridRow& r = v.rows[0];
  const std::vector<std::string> cols(r.begin(), r.end());
  EXPECT_EQ(cols, (std::vector<std::string>{"1", "1", "Чай Зеленый", "кг", "1.5", "10.00", "15.00", "12.50", "18.75",
                                            "3.75", base::padRight("Поставщик Ромашка", 35), "13.00", "19.50", "-0.75",
                                            "44", "2-1-4", "1", "0.5"}));
  EXPECT_EQ(v.total[2], std::string(22, ' ') + "ИТОГО:");
  EXPECT_EQ(v.total[4], "");
  EXPECT_EQ(v.total[6], "15.00");
  EXPECT_EQ(v.total[8], "18.75");
  EXPECT_EQ(v.total[9], "3.75");
  EXPECT_EQ(v.total[12], "19.50");
  EXPECT_EQ(v.total[13], "-0.75");
  EXPECT_EQ(v.total[10], "Сумма скидки по накладной: 0.75");
  // A surcharge, and equal sums.
  EXPECT_EQ(buildView(t, 1, 1, 1, money(1.25), core::g()).total[10], "Сумма накидки по накладной: 1.25");
  EXPECT_EQ(buildView(t, 1, 1, 1, money(0), core::g()).total[10], "");

  // Price tags: the client as the enterprise, the main firm as the supplier.
  ASSERT_EQ(v.SpisZen.size(), 2u);
  const core::ZennikDan& z = v.SpisZen[1];
  EXPECT_EQ(z.Nom, 1);
  EXPECT_EQ(z.Predpr, "Клиент Один");
  EXPECT_EQ(z.Kat, "Чай");
  EXPECT_EQ(z.Naz, "Зеленый");
  EXPECT_EQ(z.Stran, "Россия");
  EXPECT_EQ(z.Zena, "12.50");
  EXPECT_EQ(z.KodPart, "Код партии 7");
  EXPECT_EQ(z.KodTow, "Код товара 1");
  EXPECT_EQ(z.Post, "Отдел главный");
  EXPECT_EQ(z.Dok, "Док.№77/" + base::shortDate(d(1, 3)));
  EXPECT_EQ(z.EdIzm, "кг");
}

TEST_F(ViewTest, ConventionalUnitsUnitsPlacesAndCodesOutOfRange) {
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  // Rate 2: 12.50 shows as 6.25 while the tag keeps 12.50.
  const NoteView ue = buildView(t, 1, 1, 2, sumSkid(t.MasNakl[1], 1), core::g());
  EXPECT_EQ(ue.rows[0][7], "6.25");
  EXPECT_EQ(ue.SpisZen[1].Zena, "12.50");
  EXPECT_EQ(ue.total[10], "Сумма скидки по накладной: 0.38");

  // A return: supplier as the enterprise, unit 0 → empty cell and "шт", place 0-0-0,
  // price 0 → no markup and zero sums.
  const NoteView ret = buildView(t, 2, 1, 1, sumSkid(t.MasNakl[2], 1), core::g());
  ASSERT_EQ(ret.rows.size(), 1u);
  EXPECT_EQ(ret.rows[0][3], "");
  EXPECT_EQ(ret.SpisZen[1].EdIzm, "шт");
  EXPECT_EQ(ret.SpisZen[1].Predpr, "Заря");
  EXPECT_EQ(ret.rows[0][15], "0-0-0");
  EXPECT_EQ(ret.rows[0][7], "0.00");
  EXPECT_EQ(ret.rows[0][8], "0.00");
  EXPECT_EQ(ret.rows[0][9], "");
  EXPECT_EQ(ret.rows[0][14], "0");
  EXPECT_EQ(ret.total[10], "");

  // Goods 99, supplier 77 and counterpart 40000 have no record: their cells stay empty.
  const NoteView bad = buildView(t, 3, 1, 1, Cy{}, core::g());
  ASSERT_EQ(bad.rows.size(), 1u);
  EXPECT_EQ(bad.rows[0][2], "");
  EXPECT_EQ(bad.rows[0][3], "");
  EXPECT_EQ(bad.rows[0][10], "");
  EXPECT_EQ(bad.SpisZen[1].Predpr, "");
  EXPECT_EQ(bad.SpisZen[1].Naz, "");
  EXPECT_EQ(bad.SpisZen[1].EdIzm, "");
  EXPECT_EQ(bad.SpisZen[1].Post, "Отдел главный");
}

// A line whose amounts cannot be reckoned keeps its other cells, its amount cells stay
// empty, and it is left out of every total of the note, wherever it stands. Sound lines
// that take a total out of the money range together are all counted and named nowhere:
// the totals they take out of the range are not shown.
TEST_F(ViewTest, ADamagedLineIsShownAndLeftOutOfTheTotals) {
  const rec::NaklSod g1 = line(1, 1, 1, 10, 12, 13), g2 = line(1, 2, 2, 5, 6, 7);
  const rec::NaklSod beyond = line(1, 1, 1e9, 1e9, 1e9, 1e9);
  struct Case {
    const char* what;
    std::vector<rec::NaklSod> lines;
    std::vector<std::int32_t> damaged;
    Cy t1, t2, t3;
    bool beyond = false;  // the sums of T1, T2 and T3 would leave the range: not shown
  };
  const std::vector<Case> cases = {
      {"first", {beyond, g1, g2}, {1}, money(20), money(24), money(27)},
      {"in the middle", {g1, beyond, g2}, {2}, money(20), money(24), money(27)},
      {"last", {g1, g2, beyond}, {3}, money(20), money(24), money(27)},
      // Prices are zero or more: a line priced below zero is damaged, however little.
      {"a purchase price below zero", {g1, line(1, 1, 1, -1, 12, 13), g2}, {2}, money(20), money(24), money(27)},
      {"a sale price below zero", {g1, g2, line(1, 1, 2, 1, -0.01, 13)}, {3}, money(20), money(24), money(27)},
      {"a warehouse price at the bottom", {line(1, 1, 1, 1, 1, -9e14), g1, g2}, {1}, money(20), money(24), money(27)},
      {"two together",
       {g1, line(1, 1, 1e6, 5e8, 5e8, 5e8), line(1, 1, 1e6, 4.5e8, 4.5e8, 4.5e8)},
       {},
       Cy{},
       Cy{},
       Cy{},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(4, 1, d(1, 3), 1, "80", 20, 24, 27)});
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", c.lines);
    const JournalTables t = load(period(1, 1, 1, 1, 31));
    const NoteView v = buildView(t, 1, 1, 1, Cy{}, core::g());
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.damaged, c.damaged);
    if (c.beyond) {
      for (int k : {6, 8, 12}) EXPECT_EQ(v.total[static_cast<std::size_t>(k)], core::kTotalBeyondRange) << k;
      // The markups and discounts of the lines still sum: g1's alone differ from zero.
      EXPECT_EQ(v.total[9], "2.00");
      EXPECT_EQ(v.total[13], "-1.00");
      continue;
    }
    EXPECT_EQ(v.T1, c.t1);
    EXPECT_EQ(v.T2, c.t2);
    EXPECT_EQ(v.T3, c.t3);
    EXPECT_EQ(v.total[9], rec::amountInPattern(c.t2 - c.t1, "#,##0.00##"));
    EXPECT_EQ(v.total[13], rec::amountInPattern(c.t2 - c.t3, "#,##0.00##"));
    if (c.lines[static_cast<std::size_t>(c.damaged[0] - 1)].Kol == beyond.Kol) {
      const GridRow& r = v.rows[static_cast<std::size_t>(c.damaged[0] - 1)];
      EXPECT_EQ(r[0], std::to_string(c.damaged[0]));
      EXPECT_EQ(r[2], "Чай Зеленый");
      EXPECT_EQ(r[4], "1000000000.");
      EXPECT_EQ(r[5], "1000000000.00");
      for (int k : {6, 8, 12}) EXPECT_EQ(r[static_cast<std::size_t>(k)], "") << k;
    }
  }
  EXPECT_EQ(lineName(load(period(1, 1, 1, 1, 31)).MasNakl[1], 2), "строка 2 накладной № 80 от 03.01.2005");
}

// Every reader of the journal's tables takes a note and each of its lines through the
// one record check. A note or a line damaged at the top of the money range, at the
// bottom, or to a small negative figure is left out of the list's totals, of the note's
// totals (its sum cells empty, no price tag) and of the goods search's sums, and a
// printout of the note is refused with it named in its month file.
TEST_F(ViewTest, EveryReaderLeavesOutADamagedNoteOrLine) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    void (*head)(rec::NaklSha&);
    void (*line)(rec::NaklSod&);
    const char* why;       // how the text says the record is damaged
    bool printRefused;     // the note's printouts are refused
  };
  const char* range = " — они выходят за допустимые пределы, запись повреждена.";
  const char* negative = " — в ней отрицательное число там, где его не может быть, запись повреждена.";
  const Case cases[] = {
      // A note's sum alone at the top is a figure of its own: only the list's total,
      // which it takes out of the range, leaves it out.
      {"note sum at the top", [](rec::NaklSha& h) { h.SumDok = Cy::fromTicks(kMax); }, nullptr, range, false},
      {"note sum at the bottom", [](rec::NaklSha& h) { h.SumDok = Cy::fromTicks(kMin); }, nullptr, negative, true},
      {"note purchase sum -5.00", [](rec::NaklSha& h) { h.SumSeb = money(-5); }, nullptr, negative, true},
      // Of two pieces at the top price: the line's sum leaves the range.
      {"line sale price at the top",
       nullptr,
       [](rec::NaklSod& l) {
         l.ZenOtp = Cy::fromTicks(kMax);
         l.Kol = money(2);
       },
       range,
       true},
      {"line purchase price at the bottom", nullptr, [](rec::NaklSod& l) { l.ZenPrix = Cy::fromTicks(kMin); },
       negative, true},
      {"line quantity -5.00", nullptr, [](rec::NaklSod& l) { l.Kol = money(-5); }, negative, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::NaklSha bad = head(2, 1, d(1, 4), 1, "BAD", 10, 12, 12);
    rec::NaklSod badLine = line(2, 2, 1, 10, 12, 12);
    if (c.head) c.head(bad);
    if (c.line) c.line(badLine);
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "GOOD", 15, 18.75, 19.5), bad});
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {line(1, 1, 1.5, 10, 12.5, 13), line(2, 1, 1, 1, 2, 2), badLine});
    const auto before = db.snapshot();
    const JournalTables t = load(period(1, 1, 1, 1, 31));
    const bool lineDamaged = c.line != nullptr;

    // The list: the damaged note is left out of the totals.
    const Totals tot = totalsOf(t.MasNakl, {1, 2}, 1);
    EXPECT_EQ(tot.damaged, lineDamaged ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{2});
    EXPECT_EQ(totalsText(tot)[2], lineDamaged ? "30.75" : "18.75");

    // The note's view: the damaged line shows no sum, is left out and gets no tag.
    const NoteView v = buildView(t, 2, 1, 1, Cy{}, core::g());
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.damaged, lineDamaged ? std::vector<std::int32_t>{2} : std::vector<std::int32_t>{});
    EXPECT_EQ(v.T2, lineDamaged ? money(2) : money(14));
    EXPECT_EQ(v.SpisZen.size(), lineDamaged ? 2u : 3u);
    for (const int col : {6, 8, 9, 12, 13})
      EXPECT_EQ(v.rows[1][static_cast<std::size_t>(col)].empty(), lineDamaged) << col;

    // The goods search: by line and summed per goods item.
    SearchCriterion all;
    all.option = 0;
    all.code = 0;
    const SearchResult byLine = FindTow(t, 1, all);
    const FoundView found = ShowFoundLines(t, 1, byLine);
    EXPECT_EQ(found.damaged, lineDamaged ? std::vector<std::int32_t>{3} : std::vector<std::int32_t>{});
    EXPECT_EQ(found.rows.back().sum2, lineDamaged ? money(20.75) : money(32.75));
    SearchCriterion summed = all;
    summed.sum = true;
    const SearchResult bySum = FindTow(t, 1, summed);
    EXPECT_EQ(bySum.damaged, found.damaged);
    EXPECT_EQ(ShowFoundSums(t, bySum).rows.back().sum2, found.rows.back().sum2);
    if (lineDamaged) {
      EXPECT_EQ(lineNameAt(t, 3), "строка 2 накладной № BAD от 04.01.2005");
    }

    // The printouts of the note are refused, naming it in its month file.
    const std::optional<std::string> text = damagedNoteText(period(1, 1, 1, 1, 31), t.MasNakl[2], v.MasStrNakl, kNotPrinted);
    ASSERT_EQ(text.has_value(), c.printRefused);
    if (text) {
      EXPECT_EQ(*text, "Не удается вычислить числа записи файла " +
                           db.path(lineDamaged ? "012005/Rasx5.Sod" : "012005/Rasx3.Sha") + ": " +
                           (lineDamaged ? "строка 2 накладной" : "накладная") + " № BAD от 04.01.2005" + c.why +
                           " Документ не напечатан.");
    }
    EXPECT_FALSE(damagedNoteText(period(1, 1, 1, 1, 31), t.MasNakl[1], buildView(t, 1, 1, 1, Cy{}, core::g()).MasStrNakl,
                                 kNotPrinted));
    EXPECT_EQ(db.snapshot(), before);
  }
}

TEST_F(ViewTest, RateZeroDividesNothingAndCountryFromCertificates) {
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "77", 15, 18.75, 19.50, 1, 0)});
  rec::KonfigZen kz;
  kz.StranaSert = rec::Bool16(true);
  db.put<rec::KonfigZen>("\\Konfig3.dat", {kz});
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  const NoteView v = buildView(t, 1, 1, 2, sumSkid(t.MasNakl[1], 1), core::g());
  ASSERT_EQ(v.rows.size(), 1u);
  for (int c : {5, 6, 7, 8, 9, 11, 12, 13}) EXPECT_EQ(v.rows[0][static_cast<std::size_t>(c)], "") << c;
  EXPECT_EQ(v.rows[0][4], "1.5");
  EXPECT_EQ(v.total[8], "0.00");
  EXPECT_EQ(v.total[10], "");
  EXPECT_EQ(v.SpisZen[1].Stran, "");
  EXPECT_EQ(v.SpisZen[1].Zena, "12.50");
}

TEST_F(ViewTest, ReceiptTagsNameThePrintingFirmAndTheSupplier) {
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 1, d(1, 3), 1, "5", 15, 18.75)});
  db.put<rec::NaklSod>("\\012005\\Prix5.Sod", {line(1, 1, 1, 10, 12, 0, 2)});
  const JournalTables t = load(period(0, 1, 1, 1, 31));
  const NoteView v = buildView(t, 1, 0, 1, Cy{}, core::g());
  ASSERT_EQ(v.SpisZen.size(), 2u);
  EXPECT_EQ(v.SpisZen[1].Predpr, core::g().FirmRekw.size() > 2 ? "Отдел второй" : "");
  EXPECT_EQ(v.SpisZen[1].Post, "Заря");
  EXPECT_EQ(v.rows[0][11], "");
  EXPECT_EQ(v.total[12], "");
}

}  // namespace
}  // namespace documents::test

namespace documents::test {
namespace {

TEST(PeriodTest, HubOptionsGiveTheKindFilterAndCaption) {
  struct Case {
    const char* family;
    int prix, rasx;
    std::int16_t filtrVid;
    const char* suffix;
  };
  const std::vector<Case> cases = {
      {"0", 0, 3, 0, "(все накладные)"},      {"0", 1, 0, 1, "(от поставщиков)"},
      {"0", 2, 0, 2, "(возврат на склад)"},   {"1", 2, 0, 0, "(все накладные)"},
      {"1", 0, 1, 1, "(продажи)"},            {"1", 0, 2, 2, "(возврат поставщикам)"},
      {"1", 0, 3, 3, "(списание)"},
  };
  for (const Case& c : cases) {
    core::ParamProsm pp;
    pp.journalFamily = c.family;
    pp.journalYear = 2005;
    pp.mes1 = 2;
    pp.den1 = 3;
    pp.mes2 = 11;
    pp.den2 = 30;
    pp.skl = 2;
    pp.prixKind = c.prix;
    pp.rasxKind = c.rasx;
    const Period p = Period::from(pp);
    EXPECT_EQ(p.FiltrVid, c.filtrVid) << c.suffix;
    EXPECT_EQ(p.FiltrSkl, 2);
    EXPECT_EQ(p.caption(), std::string(c.family[0] == '0' ? "Приходные" : "Расходные") +
                               " накладные за период с 3/2 по 30/11 " + c.suffix + "  Склад: 2");
  }
}

TEST_F(DocTest, TornRecordsAndAMonthBeingPostedAreReadAsFarAsTheyGo) {
  // A header without its lines, lines without a header and torn tails.
  rec::NaklSha h = head(1, 1, d(1, 3), 1, "1", 1, 1);
  std::string heads(rec::NaklSha::kSize, '\0');
  h.encode(reinterpret_cast<std::uint8_t*>(heads.data()));
  fixtures::Db::writeBytes(db.path("\\012005\\Rasx3.Sha"), heads + std::string(30, '\x7f'));
  std::string sod;
  for (const rec::NaklSod& l : {line(1, 1, 1, 1, 1), line(2, 1, 1, 1, 1), line(-5, 1, 1, 1, 1), line(1, 70000, 1, 1, 1)}) {
    std::string b(rec::NaklSod::kSize, '\0');
    l.encode(reinterpret_cast<std::uint8_t*>(b.data()));
    sod += b;
  }
  fixtures::Db::writeBytes(db.path("\\012005\\Rasx5.Sod"), sod + std::string(40, '\x01'));
  const auto before = db.snapshot();
  const JournalTables t = load(period(1, 1, 1, 1, 31));
  EXPECT_EQ(t.KolNakl, 1);
  EXPECT_EQ(lineKeys(t), (std::vector<std::int32_t>{100001, 100001}));
  const NoteView v = buildView(t, 1, 1, 1, Cy{}, core::g());
  ASSERT_EQ(v.rows.size(), 2u);
  EXPECT_EQ(v.rows[1][1], "70000");
  EXPECT_EQ(v.rows[1][2], "");
  EXPECT_EQ(db.snapshot(), before);
}

}  // namespace
}  // namespace documents::test

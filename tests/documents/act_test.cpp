// The act journal: loading a period of revaluation or transfer acts, the act list, the
// view of an act with its price tags, the act-line search and the printed acts; the
// window driven from the control and analysis hub.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <thread>
#include <unordered_set>

#include "core/records/dispatch07.h"
#include "core/records/settings02.h"
#include "documents/act_journal.h"
#include "documents/frm_doc_akt.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "platform/fs/record_file.h"
#include "core/forms/wwod.h"
#include "platform/base/text.h"
#include "platform/ui/msgbox.h"
#include "tests/documents/damage.h"
#include "tests/documents/doc_fixture.h"
#include "tests/fixtures/unprivileged.h"

namespace documents::test {
namespace {

rec::AktSha aktHead(std::int16_t nom, double data, std::int16_t kontr, float nomDok, double sum, std::string txt) {
  rec::AktSha h;
  h.Nom = nom;
  h.Data = data;
  h.Kontr = kontr;
  h.NomDok = nomDok;
  h.Sum = money(sum);
  h.Txt = std::move(txt);
  return h;
}

rec::AktSod aktLine(std::int16_t nomAkt, std::int32_t tow, std::int16_t post, double zenStar, double zenNow, double kol,
                    std::int16_t skl = 1, std::int16_t skl2 = 0) {
  rec::AktSod l;
  l.NomAkt = nomAkt;
  l.Tow = tow;
  l.Post = post;
  l.ZenStar = money(zenStar);
  l.ZenNow = money(zenNow);
  l.Kol = money(kol);
  l.Skl = skl;
  l.Skl2 = skl2;
  return l;
}

double d(int m, int day) { return base::dateSerial(2005, m, day); }

class ActTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    documents::registerActJournal();
  }

  static ActPeriod actPeriod(std::int16_t vid, int m1, int d1, int m2, int d2, std::int16_t skl = 0) {
    ActPeriod p;
    p.god = 2005;
    p.mes1 = m1;
    p.den1 = d1;
    p.mes2 = m2;
    p.den2 = d2;
    p.FiltrSkl = skl;
    p.VidAkt = vid;
    return p;
  }

  static ActTables loadT(const ActPeriod& p) {
    ActTables t;
    LoadOutcome out;
    loadActs(t, p, out);
    return t;
  }

  // Opens the act journal from the hub for January to 15 March; `pereoc` chooses the
  // kind, `skl` spins the warehouse filter up that many times.
  void openActs(bool pereoc, const std::function<void(FrmDocAkt&, User&)>& script, int skl = 0) {
    analysis::Prosm4& h = open();
    u.click(h.Label4[2]);
    u.select(h.cboMes1, 0);
    u.click(pereoc ? h.optPereoc : h.optPerem);
    for (int i = 0; i < skl; ++i) u.spinUp(h.Spin5);
    s.onModal<FrmDocAkt>([&](FrmDocAkt& f, User& uu) {
      script(f, uu);
      if (f.isLoaded()) uu.menu(f.mnuEnd);
    });
    u.click(h.cmdProsmDoc[2]);
  }

  static std::vector<std::string> row(const ui::Grid& g, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < g.cols(); ++c) out.push_back(g.cell(r, c));
    return out;
  }
};

// ---- Loading ----

TEST_F(ActTest, LoadingTakesTheActsAndLinesOfThePeriod) {
  db.put<rec::AktSha>("\\032005\\Ocen2.Sha",
                      {aktHead(1, d(3, 5), 0, 0, -30, "Уценка"), aktHead(2, d(3, 6), 1, 12, 0, "Скидка"),
                       aktHead(3, d(2, 20), 0, 3, 5, "Накидка"), aktHead(4, d(3, 7), 0, 4, 10, "Накидка"),
                       aktHead(5, d(3, 8), 0, 5, 20, "Накидка")});
  db.put<rec::AktSod>("\\032005\\Ocen3.Sod",
                      {aktLine(1, 1, 1, 100, 90, 3, 1), aktLine(3, 1, 1, 1, 2, 5, 2), aktLine(4, 2, 1, 10, 20, 1, 1, 2),
                       aktLine(5, 1, 0, 10, 20, 1, 2), aktLine(9, 1, 1, 1, 1, 1, 2), aktLine(5, 2, 0, 1, 1, 1, 1)});
  db.put<rec::AktSha>("\\042005\\Ocen2.Sha",
                      {aktHead(1, d(4, 2), 0, 1, 0, "x"), aktHead(2, d(4, 2), 0, 2, 0, "x"),
                       aktHead(3, d(4, 2), 0, 3, 0, "x"), aktHead(4, d(4, 2), 0, 4, 0, "x"),
                       aktHead(5, d(4, 5), 0, 55, 7, "Накидка")});
  db.put<rec::AktSod>("\\042005\\Ocen3.Sod", {aktLine(5, 2, 2, 1, 8, 1, 1)});
  // May: lines without their header file; June: headers without a line file.
  db.put<rec::AktSod>("\\052005\\Ocen3.Sod", {aktLine(1, 1, 1, 1, 2, 1, 2)});
  db.put<rec::AktSha>("\\062005\\Ocen2.Sha", {aktHead(1, d(6, 1), 0, 1, 4, "Накидка")});
  const auto before = bazaFiles();

  struct Case {
    std::int16_t skl;
    std::vector<std::int32_t> keys;
    const char* total;
  };
  const Case cases[] = {
      {0, {300001, 300002, 300004, 300005, 400001, 400002, 400003, 400004, 400005, 600001}, "11.00"},
      {2, {300005}, "20.00"},  // act 4 only sends to warehouse 2: not listed
      {1, {300001, 300004, 300005, 400005}, "7.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skl);
    const ActTables t = loadT(actPeriod(kVidPereoc, 3, 1, 6, 30, c.skl));
    const ActList list = buildActList(t, kVidPereoc, c.skl);
    std::vector<std::int32_t> keys;
    for (const ActListLine& l : list.lines) keys.push_back(t.MasAkt[static_cast<std::size_t>(l.index)].Nom);
    EXPECT_EQ(keys, c.keys);
    ASSERT_TRUE(list.total);
    EXPECT_EQ(base::format(list.total->toDouble(), "#,##0.00##"), c.total);
    // The lines of acts in the period, never of act 3 (February) nor without a header.
    ASSERT_EQ(t.KolStr, 5);
    EXPECT_EQ(t.linesOf(300005).size(), 2u);
    ASSERT_EQ(t.linesOf(400005).size(), 1u);
    EXPECT_EQ(t.MasStr[static_cast<std::size_t>(t.linesOf(400005)[0])].ZenNow, money(8));
    EXPECT_TRUE(t.linesOf(300003).empty());
    EXPECT_TRUE(t.linesOf(600001).empty());
    const AktStr& s = t.MasStr[static_cast<std::size_t>(t.linesOf(300005)[0])];
    EXPECT_EQ(s.NomDok, " 5      ");
    EXPECT_EQ(s.Data, d(3, 8));
  }
  // The journal created nothing.
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(ActTest, FortyThousandLinesLoadWholeAndAreAllFound) {
  db.put<rec::AktSha>("\\032005\\Akt2.Sha", {aktHead(1, d(3, 2), 1, 1, 0, "с 1 на 2")});
  std::vector<rec::AktSod> lines(40000, aktLine(1, 1, 1, 1, 2, 1, 1, 2));
  db.put<rec::AktSod>("\\032005\\Akt3.Sod", lines);
  const ActTables t = loadT(actPeriod(kVidPerem, 1, 1, 3, 15, 1));
  EXPECT_EQ(t.KolStr, 40000);
  EXPECT_EQ(t.linesOf(300001).size(), 40000u);
  const FoundLines f = findAktLines(t, kVidPerem, true, "");
  ASSERT_EQ(f.rows.size(), 40000u);
  EXPECT_EQ(f.rows.back()[0], "40000");
  EXPECT_EQ(f.total[9], "80 000.00");
}

// ---- The act list ----

TEST_F(ActTest, ListLinesAndOperationTexts) {
  ActTables t;
  t.MasKli = {rec::Kontragent{}, analysis::test::card(1, "Клиент Один")};
  t.MasKli[0].NazKr = "Производство";
  const auto act = [](double nomDok, const char* txt, std::int16_t kontr) {
    AktSpis a;
    a.Data = d(3, 5);
    a.NomDok = base::trim(base::str(nomDok));
    a.Txt = base::padRight(txt, 10);
    a.Kontr = kontr;
    a.Sum = money(-1234.5);
    return a;
  };
  struct Case {
    AktSpis a;
    std::int16_t vid;
    std::string line;
  };
  const std::string sum = "     -1 234.50";
  const Case cases[] = {
      {act(0, "Уценка", 0), kVidPereoc, "000 05-03  " + base::fitWidth("Уценка Производство", 31) + sum},
      {act(7, "Скидка", 1), kVidPereoc, "007 05-03  " + base::fitWidth("Скидка Клиент Один", 31) + sum},
      // A client without a card: the act's text alone, not the name of the act before.
      {act(8, "Скидка", 9), kVidPereoc, "008 05-03  " + base::fitWidth("Скидка", 31) + sum},
      {act(1234, "Уценка", 0), kVidPereoc, "1234 05-03  " + base::fitWidth("Уценка Производство", 31) + sum},
      {act(3, "с 1 на 2", 1), kVidPerem, "003 05-03  " + base::fitWidth("Перемещение с 1 на 2  склад", 31) + sum},
      {act(3, "с 10 на 12", 1), kVidPerem, "003 05-03  Перемещение с 10 на 12склад    " + sum},
  };
  for (const Case& c : cases) {
    t.MasAkt.push_back(c.a);
    t.KolAkt = static_cast<std::int32_t>(t.MasAkt.size() - 1);
    EXPECT_EQ(actListLine(t, t.KolAkt, c.vid), c.line);
  }
}

// A sum wider than its column takes the blanks after the operation's text when they
// leave room for it, and is otherwise cut and marked, never cut silently.
TEST_F(ActTest, AListSumWiderThanItsColumnIsShownWholeOrCutWithAMark) {
  ActTables t;
  t.MasKli = {rec::Kontragent{}};
  t.MasKli[0].NazKr = "Производство";
  const auto act = [&](const char* txt, rec::Cy sum) {
    AktSpis a;
    a.Data = d(3, 5);
    a.NomDok = "7";
    a.Txt = base::padRight(txt, 10);
    a.Sum = sum;
    t.MasAkt.push_back(a);
    t.KolAkt = static_cast<std::int32_t>(t.MasAkt.size() - 1);
  };
  const rec::Cy top = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  act("Уценка", top);
  EXPECT_EQ(actListLine(t, t.KolAkt, kVidPereoc), "007 05-03  Уценка Производство    922 337 203 685 477.58");
  act("с 10 на 12", money(99999999999.99));
  EXPECT_EQ(actListLine(t, t.KolAkt, kVidPerem), "007 05-03  Перемещение с 10 на 12склад 99 999 999 999.99");
  act("с 10 на 12", top);
  EXPECT_EQ(actListLine(t, t.KolAkt, kVidPerem), "007 05-03  Перемещение с 10 на 12склад      922 337 203\u2026");
}

// ---- The act view ----

TEST_F(ActTest, ViewRowsAndPriceTags) {
  core::g().FirmRekw.resize(3);
  core::g().FirmRekw[2].NazPodr = "Отдел второй фирмы ";
  core::g().TekFirm = 2;
  ActTables t;
  t.MasPost = {rec::Kontragent{}, analysis::test::card(1, "Ромашка"), analysis::test::card(2, "Заря")};
  t.MasPost[0].NazKr = "Производство";
  t.KolPost = 2;
  t.MasKat = {rec::TowKat{}, analysis::test::kat(1, 1, "Чай")};
  t.MasTow = {rec::Towar{}, analysis::test::towar(1, 1, "Зеленый"), analysis::test::towar(2, 5, "Без категории")};
  AktSpis a;
  a.Nom = 300001;
  a.Data = d(3, 5);
  a.NomDok = "17";
  t.MasAkt.push_back(a);
  t.KolAkt = 1;
  const auto line = [&](double old, double now, double kol, std::int16_t post, std::int32_t tow = 1) {
    AktStr s;
    s.NomAkt = 300001;
    s.Tow = tow;
    s.Post = post;
    s.ZenStar = money(old);
    s.ZenNow = money(now);
    s.Kol = money(kol);
    s.Skl = 1;
    s.Skl2 = 2;
    t.MasStr.push_back(s);
    t.StrAkt[300001].push_back(static_cast<std::int32_t>(t.MasStr.size() - 1));
  };
  line(100, 90, 3, 1);
  line(0, 10, 2, 0);
  line(10, 10, 2.5, 3);
  line(4, 5, 1, 2, 2);  // category 5 beyond the table
  t.KolStr = 4;

  const ActView re = buildActView(t, 1, kVidPereoc, core::g());
  ASSERT_EQ(re.rows.size(), 4u);
  EXPECT_EQ(re.rows[0], (std::vector<std::string>{"1", "Чай Зеленый", "1", "100.00", "90.00", "3.", "-30.00 (-10.0%)",
                                                  base::padRight("Ромашка", 35)}));
  EXPECT_EQ(re.rows[1][6], "20.00");  // old price 0: the sum alone
  EXPECT_EQ(re.rows[1][7], "");       // supplier 0
  EXPECT_EQ(re.rows[2][7], "");       // supplier above KolPost
  EXPECT_EQ(re.rows[3][1], "");       // no category: no name
  ASSERT_EQ(re.SpisZen.size(), 5u);
  const core::ZennikDan& z = re.SpisZen[1];
  EXPECT_EQ(z.Nom, 1);
  EXPECT_EQ(z.Predpr, "Отдел второй фирмы");
  EXPECT_EQ(z.Kat, "Чай");
  EXPECT_EQ(z.Naz, "Зеленый");
  EXPECT_EQ(z.Zena, "90.00");
  EXPECT_EQ(z.KodTow, "Код товара 1");
  EXPECT_EQ(z.KodPart, "");
  EXPECT_EQ(z.Post, "Ромашка");
  EXPECT_EQ(z.Dok, "Док.№17/" + base::shortDate(d(3, 5)));
  EXPECT_EQ(re.SpisZen[2].Post, "Производство");
  EXPECT_EQ(re.SpisZen[3].Post, "");
  EXPECT_EQ(re.SpisZen[4].Kat, "");
  EXPECT_EQ(re.SpisZen[4].Naz, "Без категории");

  const ActView tr = buildActView(t, 1, kVidPerem, core::g());
  EXPECT_EQ(tr.rows[2], (std::vector<std::string>{"1", "Чай Зеленый", "1", "2", "10.00", "10.00", "2.5", "25.00", ""}));
  EXPECT_EQ(tr.SpisZen[3].Predpr, "Магазин");  // the receiving warehouse
  EXPECT_EQ(tr.SpisZen[3].Zena, "10.00");
}

// ---- The search ----

TEST_F(ActTest, SearchOverTheLoadedLines) {
  ActTables t;
  t.MasPost = {rec::Kontragent{}, analysis::test::card(1, "Ромашка"), analysis::test::card(2, "Заря")};
  t.MasPost[0].NazKr = "Производство";
  t.KolPost = 2;
  t.MasKat = {rec::TowKat{}, analysis::test::kat(1, 1, "Чай"), analysis::test::kat(2, 1, "Кофе")};
  t.MasTow = {rec::Towar{}, analysis::test::towar(1, 1, "Зеленый"), analysis::test::towar(2, 2, "Арабика"),
              analysis::test::towar(3, 1, "Черный")};
  const auto line = [&](std::int32_t tow, std::int16_t post, double old, double now, double kol) {
    AktStr s;
    s.NomAkt = 300001;
    s.NomDok = " 4      ";
    s.Data = d(3, 5);
    s.Tow = tow;
    s.Post = post;
    s.ZenStar = money(old);
    s.ZenNow = money(now);
    s.Kol = money(kol);
    s.Skl = 1;
    s.Skl2 = 2;
    t.MasStr.push_back(s);
  };
  line(1, 1, 10, 12, 1);      // 1
  line(2, 0, 5, 0, 2);        // 2: new price 0
  line(3, 2, 0.005, 0.01, 1);  // 3
  line(3, 0, 0.005, 0.01, 1);  // 4
  line(9, 1, 1, 1, 1);        // 5: goods beyond the table
  t.KolStr = 5;

  struct Case {
    bool byPost;
    std::string reply;
    std::vector<std::string> numbers;  // goods codes of the found rows, in order
  };
  const Case cases[] = {
      {true, "", {"1", "2", "3", "3", "9"}},
      {true, "ПРОИЗВОД", {"2", "3"}},
      {true, "производ", {"2", "3"}},
      {false, "чай", {"1", "3", "3"}},       // a category word: all its goods
      {false, "Чай Зел", {}},                // the two names are never joined
      {false, "леный ", {"1"}},              // the padded name ends in a blank
      {false, "ЧЕРН", {"3", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const FoundLines f = findAktLines(t, kVidPereoc, c.byPost, c.reply);
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
      EXPECT_EQ(f.rows[i][0], std::to_string(i + 1));
      codes.push_back(f.rows[i][3].empty() ? "9" : f.rows[i][3] == "Чай Зеленый" ? "1" : f.rows[i][3] == "Кофе Арабика" ? "2" : "3");
    }
    EXPECT_EQ(codes, c.numbers);
  }
  // Every line: the totals of the period. Line 2's difference (-10.00) counts in column
  // 9 while its cell stays empty; 0.005 × 1 rounds to 0.01, twice 0.02.
  const FoundLines all = findAktLines(t, kVidPereoc, false, "");
  EXPECT_EQ(all.rows[1][9], "");
  EXPECT_EQ(all.rows[1][8], "0.00");
  EXPECT_EQ(all.rows[2][6], "0.01");
  EXPECT_EQ(all.rows[0], (FoundRow{"1", " 4      ", "05-03-05", "Чай Зеленый", "10.00", "1.", "10.00", "12.00", "12.00",
                                   "2.00", "Ромашка"}));
  EXPECT_EQ(all.total[5], "              ИТОГО:");
  EXPECT_EQ(all.total[6], "21.02");  // 10 + 10 + 0.01 + 0.01 + 1
  EXPECT_EQ(all.total[8], "13.02");  // 12 + 0 + 0.01 + 0.01 + 1
  EXPECT_EQ(all.total[9], "-7.98");  // 2 - 10 + 0.01 + 0.01 + 0
  const FoundLines tr = findAktLines(t, kVidPerem, true, "ромаш");
  ASSERT_EQ(tr.rows.size(), 2u);
  EXPECT_EQ(tr.rows[0], (FoundRow{"1", " 4      ", "05-03-05", "1", "2", "Чай Зеленый", "1.", "10.00", "12.00", "12.00",
                                  "Ромашка"}));
  EXPECT_EQ(tr.total[5], "ИТОГО:");
  EXPECT_EQ(tr.total[9], "13.00");
}

// ---- The printed acts ----

TEST_F(ActTest, PrintedActs) {
  core::g().FirmRekw.resize(3);
  core::g().FirmRekw[1].WalRub = " руб.";
  core::g().FirmRekw[2].WalRub = " грн.";
  core::g().TekFirm = 2;
  ActTables t;
  t.MasKat = {rec::TowKat{}, analysis::test::kat(1, 1, "Чай")};
  t.MasTow.assign(13, rec::Towar{});
  t.MasTow[12] = analysis::test::towar(12, 1, "Зеленый");
  t.MasTow[5] = analysis::test::towar(5, 1, "Очень длинное название зеленого чая из Китая");
  const auto act = [&](std::int32_t key, const char* nomDok, const char* txt) {
    AktSpis a;
    a.Nom = key;
    a.Data = d(3, 5);
    a.NomDok = nomDok;
    a.Txt = base::padRight(txt, 10);
    t.MasAkt.push_back(a);
    t.KolAkt = static_cast<std::int32_t>(t.MasAkt.size() - 1);
  };
  const auto line = [&](std::int32_t key, std::int32_t tow, double old, double now, double kol) {
    AktStr s;
    s.NomAkt = key;
    s.Tow = tow;
    s.ZenStar = money(old);
    s.ZenNow = money(now);
    s.Kol = money(kol);
    s.Skl = 1;
    s.Skl2 = 2;
    t.MasStr.push_back(s);
    t.KolStr = static_cast<std::int32_t>(t.MasStr.size() - 1);
    t.StrAkt[key].push_back(t.KolStr);
  };
  act(300001, "7", "с 1 на 2");
  line(300001, 12, 40, 40, 2.5);
  act(300002, "8", "с 1 на 2");
  line(300002, 5, 1, 2, 1);

  const std::string text = aktPeremText(t, 1, core::g());
  const std::string one = "     12    Чай Зеленый" + std::string(27, '.') + "     2.5       40.00      100.00";
  EXPECT_EQ(base::charCount(one), 81u);
  EXPECT_NE(text.find("\r\n" + one + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("                                     АКТ № 7\r\n"
                      "                         перемещения товаров с 1 на 2 склад\r\n"
                      "                                  от 05-03-2005\r\n"
                      "     Склад 1: " + base::padRight("Основной", 30) + "\r\n"
                      "     Склад 2: " + base::padRight("Магазин", 30) + "\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("                             Итого на сумму:       100.00 руб.   \r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n\r\n\r\n             Отпустил _______________      Получил  _________________"));

  // A long name takes two rows, the figures on the second.
  const std::string two = aktPeremText(t, 2, core::g());
  EXPECT_NE(two.find("\r\n     5     Чай Очень длинное название зеленого   \r\n"
                     "           чая из Китая" + std::string(26, '.') + "      1.        2.00        2.00\r\n"),
            std::string::npos)
      << two;

  // Revaluations: every line is printed, also past the point where the running total
  // reaches the stored sum; a markdown prints negative sums.
  act(300003, "9", "Накидка");
  t.MasAkt.back().Sum = money(10);
  line(300003, 12, 10, 20, 1);
  line(300003, 12, 20, 10, 1);
  line(300003, 12, 10, 20, 1);
  line(300003, 12, 5, 5, 1);
  const std::vector<std::string> re = aktPereocLines(t, 3, core::g());
  std::vector<std::string> body;
  for (const std::string& l : re)
    if (l.starts_with("     12    ")) body.push_back(base::mid(l, 53));
  EXPECT_EQ(body, (std::vector<std::string>{"      1.      10.00      20.00       10.00",
                                            "      1.      20.00      10.00      -10.00",
                                            "      1.      10.00      20.00       10.00",
                                            "      1.       5.00       5.00        0.00"}));
  EXPECT_EQ(base::charCount(re[7]), 94u);
  EXPECT_EQ(re[1], "                                               АКТ № 9");
  EXPECT_NE(std::find(re.begin(), re.end(), "                             Итого на сумму:        10.00 руб.   "), re.end());
  act(300004, "10", "Уценка");
  line(300004, 12, 30, 20, 2);
  const std::vector<std::string> mark = aktPereocLines(t, 4, core::g());
  EXPECT_NE(std::find(mark.begin(), mark.end(), "                             Итого на сумму:       -20.00 руб.   "),
            mark.end());
}

// A price or sum wider than its column is cut and marked where it is cut, never run
// into the column before it; so is a total wider than its column.
TEST_F(ActTest, PrintedFiguresWiderThanTheirColumnsAreCutWithAMark) {
  core::g().FirmRekw.resize(2);
  core::g().FirmRekw[1].WalRub = " руб.";
  ActTables t;
  t.MasKat = {rec::TowKat{}, analysis::test::kat(1, 1, "Чай")};
  t.MasTow.assign(13, rec::Towar{});
  t.MasTow[12] = analysis::test::towar(12, 1, "Зеленый");
  AktSpis a;
  a.Nom = 300001;
  a.Data = d(3, 5);
  a.NomDok = "7";
  a.Txt = base::padRight("с 1 на 2", 10);
  t.MasAkt = {AktSpis{}, a};
  t.KolAkt = 1;
  AktStr s;
  s.NomAkt = 300001;
  s.Tow = 12;
  s.ZenStar = money(1);
  s.ZenNow = money(99999999999.99);
  s.Kol = money(1);
  t.MasStr = {AktStr{}, s};
  t.KolStr = 1;
  t.StrAkt[300001].push_back(1);
  const std::string text = aktPeremText(t, 1, core::g());
  const std::string row = "     12    Чай Зеленый" + std::string(27, '.') + "      1." + " 99 999 999\u2026" + " 99 999 999\u2026";
  EXPECT_NE(text.find("\r\n" + row + "\r\n"), std::string::npos) << text;
  EXPECT_EQ(base::charCount(row), 81u);
  EXPECT_NE(text.find("\r\n                             Итого на сумму:  99 999 999\u2026 руб.   \r\n"), std::string::npos) << text;
  const std::vector<std::string> re = aktPereocLines(t, 1, core::g());
  const std::string reRow = "     12    Чай Зеленый" + std::string(30, '.') + "      1." + "       1.00" + " 999999999\u2026" +
                            " 9999999999\u2026";
  EXPECT_NE(std::find(re.begin(), re.end(), reRow), re.end()) << reRow;
  EXPECT_EQ(base::charCount(reRow), 94u);
}

// ---- Damaged records ----

// Every reader of the act journal takes an act and each of its lines through the one
// record check. An act whose sum takes the list's total out of the money range reads
// sound (an act's sum may take either sign): it is listed and the total is not shown; a line damaged at the top of the range, at the bottom or to a small negative
// figure shows no sum, gets no price tag, is left out of the search's totals, and keeps
// its act from being printed, named in its month file.
TEST_F(ActTest, EveryReaderLeavesOutADamagedActOrLine) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    void (*head)(rec::AktSha&);
    void (*line)(rec::AktSod&);
    const char* why;  // how the text says the record is damaged; nullptr: the act prints
    bool listed;      // the act counts in the list's total
    double other;     // the sum of the sound act listed with it
    bool beyond = false;  // the list's total would leave the money range: not shown
  };
  const char* range = " — они выходят за допустимые пределы, запись повреждена.";
  const char* negative = " — в ней отрицательное число там, где его не может быть, запись повреждена.";
  const Case cases[] = {
      {"act sum at the top", [](rec::AktSha& h) { h.Sum = rec::Cy::fromTicks(kMax); }, nullptr, nullptr, true, 30, true},
      {"act sum at the bottom", [](rec::AktSha& h) { h.Sum = rec::Cy::fromTicks(kMin); }, nullptr, nullptr, true, -30,
       true},
      // An act's sum may take either sign: a markdown of 5.00 is counted.
      {"act sum -5.00", [](rec::AktSha& h) { h.Sum = money(-5); }, nullptr, nullptr, true, 30},
      {"line new price at the top", nullptr, [](rec::AktSod& l) { l.ZenNow = rec::Cy::fromTicks(kMax); }, range, true,
       30},
      {"line old price at the bottom", nullptr, [](rec::AktSod& l) { l.ZenStar = rec::Cy::fromTicks(kMin); }, negative,
       true, 30},
      {"line quantity -5.00", nullptr, [](rec::AktSod& l) { l.Kol = money(-5); }, negative, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::AktSha bad = aktHead(2, d(3, 6), 0, 8, -30, "Уценка");
    rec::AktSod badLine = aktLine(2, 1, 1, 20, 10, 3);
    if (c.head) c.head(bad);
    if (c.line) c.line(badLine);
    db.put<rec::AktSha>("\\032005\\Ocen2.Sha", {aktHead(1, d(3, 5), 0, 7, c.other, "Уценка"), bad});
    db.put<rec::AktSod>("\\032005\\Ocen3.Sod", {aktLine(1, 1, 1, 100, 90, 3), aktLine(2, 1, 1, 1, 2, 1), badLine});
    const auto before = db.snapshot();
    const ActPeriod p = actPeriod(kVidPereoc, 1, 1, 3, 31);
    const ActTables t = loadT(p);
    ASSERT_EQ(t.KolAkt, 2);
    const bool lineDamaged = c.line != nullptr;

    const ActList list = buildActList(t, kVidPereoc, 0);
    EXPECT_EQ(list.damaged, c.listed ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{2});
    if (c.beyond) {
      EXPECT_FALSE(list.total);
    } else {
      EXPECT_EQ(list.total, c.listed ? money(c.other) + t.MasAkt[2].Sum : money(c.other));
    }

    const ActView v = buildActView(t, 2, kVidPereoc, core::g());
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.damaged, lineDamaged ? std::vector<std::int32_t>{3} : std::vector<std::int32_t>{});
    EXPECT_EQ(v.rows[1][6].empty(), lineDamaged);
    EXPECT_EQ(v.SpisZen.size(), lineDamaged ? 2u : 3u);

    const FoundLines found = findAktLines(t, kVidPereoc, false, "");
    EXPECT_EQ(found.damaged, v.damaged);
    EXPECT_EQ(found.total[9], lineDamaged ? "-29.00" : "-59.00");  // -30 + 1 (+ -30)
    EXPECT_EQ(found.rows[2][9].empty(), lineDamaged);

    const std::optional<std::string> text = damagedActText(t, p, 2, kVidPereoc, "Акт не напечатан.");
    ASSERT_EQ(text.has_value(), c.why != nullptr);
    if (text) {
      EXPECT_EQ(*text, "Не удается вычислить числа записи файла " + db.path("032005/Ocen3.Sod") +
                           ": строка 2 акта № 8 от 06.03.2005" + c.why + " Акт не напечатан.");
    }
    EXPECT_FALSE(damagedActText(t, p, 1, kVidPereoc, "Акт не напечатан."));
    EXPECT_EQ(db.snapshot(), before);
  }
}

// ---- The window ----

class ActWindowTest : public ActTest {
 protected:
  void SetUp() override {
    ActTest::SetUp();
    db.put<rec::AktSha>("\\022005\\Akt2.Sha",
                        {aktHead(1, d(2, 3), 1, 21, 30, "с 1 на 2"), aktHead(2, d(2, 4), 2, 22, 5, "с 2 на 1")});
    db.put<rec::AktSod>("\\022005\\Akt3.Sod",
                        {aktLine(1, 1, 1, 1, 10, 1, 1, 2), aktLine(1, 2, 2, 1, 10, 1, 1, 2), aktLine(1, 1, 0, 1, 10, 1, 1, 2),
                         aktLine(2, 2, 1, 1, 5, 1, 2, 1)});
    db.put<rec::AktSha>("\\032005\\Ocen2.Sha", {aktHead(1, d(3, 1), 1, 1, -30, "Уценка")});
    db.put<rec::AktSod>("\\032005\\Ocen3.Sod", {aktLine(1, 1, 1, 100, 90, 3, 1)});
  }
};

TEST_F(ActWindowTest, OpensOnTheLastActAndShowsEachActAlone) {
  const auto before = bazaFiles();
  openActs(false, [&](FrmDocAkt& f, User& uu) {
    EXPECT_EQ(f.caption(), "Акты перемещений за период с 1/1 по 15/3 ");
    ASSERT_EQ(f.Combo1.listCount(), 2);
    EXPECT_EQ(f.Combo1.list(0), "021 03-02  " + base::fitWidth("Перемещение с 1 на 2  склад", 31) + "         30.00");
    EXPECT_EQ(f.Label6.caption(), "35.00");
    EXPECT_EQ(f.TekAkt, 2);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(0, 3), "Ск_Кон");
    EXPECT_EQ(row(f.Grid2, 1), (std::vector<std::string>{"2", "Чай Черный", "2", "1", "1.00", "5.00", "1.", "5.00",
                                                         base::padRight("Поставщик Ромашка", 35)}));
    EXPECT_TRUE(f.mnuPrintAkt.enabled());
    EXPECT_TRUE(f.mnuPrintZen.enabled());  // the act's price tags
    ASSERT_EQ(core::g().SpisZen.size(), 2u);
    EXPECT_EQ(core::g().SpisZen[1].Predpr, "Основной");

    uu.select(f.Combo1, 0);
    EXPECT_EQ(f.TekAkt, 1);
    EXPECT_EQ(f.Grid2.rows(), 4);
    EXPECT_EQ(core::g().SpisZen.size(), 4u);
    EXPECT_EQ(f.NazOper, base::fitWidth("Перемещение с 1 на 2  склад", 31));
    // Fewer lines than the act before: no leftover rows.
    uu.select(f.Combo1, 1);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(1, 0), "2");

    // The transfer act goes to the text preview as print kind 13.
    std::string printed;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
      printed = p.Text1.text();
      EXPECT_EQ(p.Text1.tag, "13");
      pu.menu(p.mnuEnd);
    });
    uu.menu(f.mnuPrintAkt);
    EXPECT_NE(printed.find("АКТ № 22"), std::string::npos);
  });
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(ActWindowTest, RevaluationsAndTheWarehouseFilter) {
  db.put<rec::AktSha>("\\032005\\Ocen2.Sha",
                      {aktHead(1, d(3, 1), 1, 1, -30, "Уценка"), aktHead(2, d(3, 2), 0, 2, 0, "Накидка")});
  openActs(true, [&](FrmDocAkt& f, User& uu) {
    ASSERT_EQ(f.Combo1.listCount(), 2);
    EXPECT_EQ(f.Combo1.list(0), "001 01-03  " + base::fitWidth("Уценка Клиент Один", 31) + "        -30.00");
    // The last act has no lines: an empty row and an empty price-tag list.
    EXPECT_EQ(f.TekAkt, 2);
    EXPECT_EQ(row(f.Grid2, 1), std::vector<std::string>(8));
    EXPECT_EQ(core::g().SpisZen.size(), 1u);
    uu.select(f.Combo1, 0);
    EXPECT_EQ(row(f.Grid2, 1)[6], "-30.00 (-10.0%)");
    EXPECT_EQ(core::g().SpisZen.size(), 2u);
    uu.select(f.Combo1, 1);
    EXPECT_EQ(row(f.Grid2, 1), std::vector<std::string>(8));
    EXPECT_EQ(core::g().SpisZen.size(), 1u);
    uu.select(f.Combo1, 0);
    std::vector<std::string> printed;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& pu) {
      for (int i = 0; i < p.List1.listCount(); ++i) printed.push_back(p.List1.list(i));
      EXPECT_EQ(p.List1.tag, "14");
      pu.menu(p.mnuEnd);
    });
    uu.menu(f.mnuPrintAkt);
    ASSERT_GT(printed.size(), 8u);
    EXPECT_EQ(printed[2], "                                         ПЕРЕОЦЕНКИ ТОВАРОВ");
  });
  // Warehouse 2: no revaluation line leaves it, so no act is current and "Акт" is off.
  openActs(
      true,
      [&](FrmDocAkt& f, User&) {
        EXPECT_EQ(f.Combo1.listCount(), 0);
        EXPECT_EQ(f.TekAkt, 0);
        EXPECT_EQ(f.Label6.caption(), "0.00");
        EXPECT_FALSE(f.mnuPrintAkt.enabled());
        EXPECT_EQ(f.Grid2.rows(), 2);
      },
      2);
}

TEST_F(ActWindowTest, SearchPanelKeepsItsResultsOnCancel) {
  openActs(
      false,
      [&](FrmDocAkt& f, User& uu) {
        // Warehouse 2 lists act 2 alone; the search still finds the lines of act 1.
        ASSERT_EQ(f.Combo1.listCount(), 1);
        EXPECT_FALSE(f.Panel3D2.visible());
        answerWwod("ромашка");
        uu.menu(f.mnuFindPost);
        EXPECT_TRUE(f.Panel3D2.visible());
        ASSERT_EQ(f.Grid1.rows(), 4);
        EXPECT_EQ(row(f.Grid1, 1)[0], "1");
        EXPECT_EQ(row(f.Grid1, 1)[1], " 21     ");
        EXPECT_EQ(row(f.Grid1, 2)[1], " 22     ");
        EXPECT_EQ(row(f.Grid1, 3)[9], "15.00");
        EXPECT_EQ(f.StrPoisk, "ромашка");
        // Cancel and " .. " leave the panel and its results.
        for (const std::string& reply : {std::string(" .. ")}) {
          answerWwod(reply);
          uu.menu(f.mnuFindTow);
          EXPECT_TRUE(f.Panel3D2.visible());
          EXPECT_EQ(f.Grid1.rows(), 4);
        }
        s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& wu) { wu.click(w.Command2); });
        uu.menu(f.mnuFindTow);
        EXPECT_EQ(f.Grid1.rows(), 4);
        EXPECT_EQ(f.StrPoisk, "ромашка");
        // A second search numbers from 1 again and shows only its own lines.
        answerWwod("Черн");
        uu.menu(f.mnuFindTow);
        ASSERT_EQ(f.Grid1.rows(), 4);
        EXPECT_EQ(row(f.Grid1, 1)[0], "1");
        EXPECT_EQ(row(f.Grid1, 1)[5], "Чай Черный");
        EXPECT_EQ(row(f.Grid1, 2)[0], "2");
        // "Закрыть" (Esc) hides the panel.
        uu.key(f.Grid1, ui::Key::Escape);
        EXPECT_FALSE(f.Panel3D2.visible());
      },
      2);
}

// Act files of any content: the journal opens, shows, searches and prints without a
// failure and creates nothing.
// The window names what its readers left out, once in an opening, and prints no act
// with a damaged line.
TEST_F(ActWindowTest, DamagedActsAndLinesAreNamedOnceAndNotPrinted) {
  std::vector<rec::AktSod> lines = db.get<rec::AktSod>("\\022005\\Akt3.Sod");
  lines[1].Kol = money(-1);  // line 2 of act 21
  db.put<rec::AktSod>("\\022005\\Akt3.Sod", lines);
  const std::string file = db.path("022005/Akt3.Sod");
  const std::string named = "Не удается вычислить числа записи файла " + file +
                            ": строка 2 акта № 21 от 03.02.2005 — в ней отрицательное число там, где его не может "
                            "быть, запись повреждена.";
  openActs(false, [&](FrmDocAkt& f, User& uu) {
    // The last act is current; the first has the damaged line.
    s.onMsgBox(ui::test::textIs(named + " Она показана без суммы, ценник на нее не выписан."), ui::MsgResult::Ok);
    uu.select(f.Combo1, 0);
    EXPECT_EQ(f.Grid2.cell(2, 7), "");
    EXPECT_EQ(f.Grid2.cell(1, 7), "10.00");
    EXPECT_EQ(core::g().SpisZen.size(), 3u);
    uu.select(f.Combo1, 1);
    uu.select(f.Combo1, 0);  // not named again
    s.onMsgBox(ui::test::textIs(named + " Акт не напечатан.") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    uu.menu(f.mnuPrintAkt);
    s.onMsgBox(ui::test::textIs(named + " Она показана без сумм и не вошла в итоги поиска: итоги неполные."),
               ui::MsgResult::Ok);
    answerWwod("");
    uu.menu(f.mnuFindTow);
    EXPECT_EQ(f.Grid1.cell(2, 9), "");
    EXPECT_EQ(f.Grid1.cell(5, 9), "25.00");  // 10 + 10 + 5
    uu.click(f.Command2);
    // The other act prints.
    uu.select(f.Combo1, 1);
    s.onModal<printing::FrmPrNak>([](printing::FrmPrNak& p, User& pu) { pu.menu(p.mnuEnd); });
    uu.menu(f.mnuPrintAkt);
  });
}

TEST_F(ActWindowTest, DamagedActFilesAreShownAsTheyAre) {
  std::string junk;
  unsigned x = 12345;
  for (int i = 0; i < 34 * 40 + 17; ++i) {
    x = x * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(x >> 16));
  }
  for (const char* name : {"022005/Akt2.Sha", "022005/Akt3.Sod", "032005/Ocen2.Sha", "032005/Ocen3.Sod"})
    fixtures::Db::writeBytes(db.path(name), junk);
  // Headers pointing everywhere, lines of acts 1 to 40 with any codes.
  std::vector<rec::AktSha> heads;
  std::vector<rec::AktSod> lines;
  for (std::int16_t i = 1; i <= 40; ++i) {
    heads.push_back(aktHead(i, d(2, 1 + i % 27), static_cast<std::int16_t>(i * 977), i % 3 == 0 ? -5.f : 1e30f,
                            1e12, "xxxxxxxxxx"));
    lines.push_back(aktLine(i, i * 100003, static_cast<std::int16_t>(-i), 922337203685, -922337203685, 922337, 1,
                            static_cast<std::int16_t>(i * 1000)));
  }
  db.put<rec::AktSha>("\\022005\\Akt2.Sha", heads);
  db.put<rec::AktSod>("\\022005\\Akt3.Sod", lines);
  for (bool pereoc : {false, true}) {
    const auto before = bazaFiles();
    // The damaged lines and acts are named as they are met.
    for (int i = 0; i < 200; ++i) s.onMsgBox(ui::test::textHas("Не удается вычислить числа запис"), ui::MsgResult::Ok);
    openActs(pereoc, [&](FrmDocAkt& f, User& uu) {
      if (!pereoc) {
        EXPECT_EQ(f.Combo1.listCount(), 40);
      }
      for (int i = 0; i < f.Combo1.listCount(); ++i) uu.select(f.Combo1, i);
      answerWwod("");
      uu.menu(f.mnuFindTow);
      answerWwod("");
      uu.menu(f.mnuFindPost);
      if (f.mnuPrintAkt.enabled()) {
        s.onModal<printing::FrmPrNak>([](printing::FrmPrNak& p, User& pu) { pu.menu(p.mnuEnd); });
        s.onModal<printing::FPrnLst>([](printing::FPrnLst& p, User& pu) { pu.menu(p.mnuEnd); });
        uu.menu(f.mnuPrintAkt);
      }
      s.forgetScripts();
    });
    EXPECT_EQ(bazaFiles(), before);
  }
}

// A month file that is there but cannot be read is named with the reason, and the act
// journal does not open as if it were complete; a missing file reads as empty.
TEST_F(ActWindowTest, AnUnreadableMonthFileIsNamedAndTheJournalDoesNotOpen) {
  const DamageCase cases[] = {
      {"headers refused", "022005/Akt2.Sha", Damage::Refused, "022005/Akt2.Sha: Отказано в доступе"},
      {"lines refused", "022005/Akt3.Sod", Damage::Refused, "022005/Akt3.Sod: Отказано в доступе"},
      {"month folder refused", "022005", Damage::Refused, "022005/Akt2.Sha: Отказано в доступе"},
      {"a folder in place of the lines", "022005/Akt3.Sod", Damage::FolderInPlace,
       "022005/Akt3.Sod: Ошибка доступа к пути или файлу"},
      {"lines missing", "022005/Akt3.Sod", Damage::Missing, nullptr},
  };
  const std::string lines = fixtures::Db::readBytes(db.path("022005/Akt3.Sod"));
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::runUnprivileged(db.root(), [&] {
      const Damaged damaged(db.path(c.damaged), c.damage, lines);
      std::string told;
      if (c.told)
        s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
          EXPECT_EQ(r.title, "Внимание!");
          told = r.text;
          return ui::MsgResult::Ok;
        });
      bool opened = false;
      int acts = 0;
      openActs(false, [&](FrmDocAkt& f, User&) {
        opened = true;
        acts = f.Combo1.listCount();
      });
      s.forgetScripts();
      if (c.told) {
        EXPECT_EQ(told, "Не удается прочитать файл " + db.path(c.told));
        EXPECT_FALSE(opened);
      } else {
        EXPECT_EQ(told, "");
        EXPECT_TRUE(opened);
        EXPECT_EQ(acts, 2);
      }
      ui::discardAllForms();
    });
  }
}

// ---- Workstations ----

TEST_F(ActTest, OpeningWhileAnotherWorkstationAppendsActs) {
  db.put<rec::AktSha>("\\032005\\Akt2.Sha", {aktHead(1, d(3, 1), 1, 1, 1, "с 1 на 2")});
  db.put<rec::AktSod>("\\032005\\Akt3.Sod", {aktLine(1, 1, 1, 1, 1, 1, 1, 2)});
  const std::string sha = db.path("032005/Akt2.Sha");
  const std::string sod = db.path("032005/Akt3.Sod");
  std::atomic<bool> done{false};
  // The other workstation posts each act as the poster does: its lines, then its header.
  std::thread worker([&] {
    const fs::RecordFile<rec::AktSha> h(sha);
    const fs::RecordFile<rec::AktSod> l(sod);
    for (std::int16_t n = 2; n <= 150; ++n) {
      for (int k = 0; k < 3; ++k) l.append(aktLine(n, 1, 1, 1, 2, 1, 1, 2));
      h.append(aktHead(n, d(3, 2), 1, n, 6, "с 1 на 2"));
    }
    done = true;
  });
  int opened = 0;
  while (!done || opened == 0) {
    const ActTables t = loadT(actPeriod(kVidPerem, 1, 1, 3, 15));
    ++opened;
    std::unordered_set<std::int32_t> keys;
    for (std::int32_t i = 1; i <= t.KolAkt; ++i) keys.insert(t.MasAkt[static_cast<std::size_t>(i)].Nom);
    for (std::int32_t j = 1; j <= t.KolStr; ++j) EXPECT_TRUE(keys.contains(t.MasStr[static_cast<std::size_t>(j)].NomAkt));
  }
  worker.join();
  // The next opening sees every act.
  const ActTables t = loadT(actPeriod(kVidPerem, 1, 1, 3, 15));
  EXPECT_EQ(t.KolAkt, 150);
  EXPECT_EQ(t.linesOf(300150).size(), 3u);
}

}  // namespace
}  // namespace documents::test

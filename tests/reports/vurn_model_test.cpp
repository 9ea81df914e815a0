// The journal of operations without its window: the drill-down and the selection as
// predicates, the operation names, the list with its totals in both views, the lines of
// a document and the printout's text.
#include <gtest/gtest.h>

#include <iomanip>
#include <limits>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "tests/reports/vurn_fixture.h"

namespace reports::test {
namespace {

const std::string kMarkup = " Торговая наценка";

TEST(VurnDrill, EachSelectorKeepsTheEntriesOfItsTurnover) {
  struct Case {
    int selector;
    rec::VurnOper e;
    bool kept;
  } cases[] = {
      {0, op(62, 1, 0, 0, 1), true},
      {260, op(40, 1, 60, 50, 1), true},
      {260, op(0, 1, 41, 60, 1), false},
      {520, op(0, 1, 20, 60, 1), true},
      {420, op(0, 1, 41, 20, 1), true},
      {420, op(0, 1, 20, 60, 1), false},
      {241, op(0, 1, 41, 60, 1), true},
      // Debit of 46: a sale's own entry whatever its accounts, its markup entry only on Dt 46.
      {246, op(11, 1, 50, 41, 1, "Продажа за нал."), true},
      {246, op(11, 1, 42, 41, 1, kMarkup), false},
      {246, op(11, 1, 46, 42, 1, kMarkup), true},
      {246, op(10, 1, 62, 41, 1, "  Торг. наценка  "), false},
      // A client return: its markup reaches the debit of 46, its purchase value never does.
      {246, op(3, 1, 46, 62, 1, "Возврат наценки   "), true},
      {246, op(3, 1, 41, 62, 1, "Возврат: накл. 5"), false},
      // Debit of 42: "нацен" in a sale's text (exact case) or Dt 42.
      {242, op(11, 1, 46, 41, 1, kMarkup), true},
      {242, op(10, 1, 62, 41, 1, "НАЦЕН"), false},
      {242, op(0, 1, 42, 41, 1, "НАЦЕН"), true},
      {242, op(0, 1, 41, 42, 1, kMarkup), false},
      // Credit of 42: Kt 42, or the return's markup entry whatever its accounts.
      {342, op(3, 1, 46, 80, 1, "   Возврат наценки      "), true},
      {342, op(0, 1, 41, 42, 1, kMarkup), true},
      {342, op(3, 1, 46, 80, 1, "Возврат наценки!"), false},
      // Credit of 46: every sale and nothing else.
      {346, op(10, 1, 62, 41, 1), true},
      {346, op(11, 1, 0, 0, 1), true},
      {346, op(12, 1, 51, 41, 1), true},
      {346, op(13, 1, 60, 46, 1), false},
      {346, op(3, 1, 41, 46, 1), false},
      {362, op(30, 1, 50, 62, 1), true},
      // Selectors without a load keep nothing.
      {200, op(0, 1, 0, 0, 1), false},
      {300, op(0, 1, 0, 0, 1), false},
      {400, op(0, 1, 0, 0, 1), false},
      {999, op(0, 1, 0, 0, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selector) + " " + c.e.Sod);
    EXPECT_EQ(drillKeeps(c.selector, c.e), c.kept);
  }
  for (int s : {200, 300, 400, 1, 500, 600}) EXPECT_FALSE(drillLoads(s)) << s;
  for (int s : {0, 201, 299, 301, 399, 420, 520}) EXPECT_TRUE(drillLoads(s)) << s;
}

TEST(VurnSelection, EveryTestOfThePanelMustHold) {
  auto with = [](auto f) {
    Otbor o;
    f(o);
    return o;
  };
  struct Case {
    const char* what;
    Otbor o;
    rec::VurnOper e;
    bool kept;
  } cases[] = {
      {"no filter", Otbor{}, op(62, 17, 0, 0, 1), true},
      {"days 10..5", with([](Otbor& o) { o.denS = 10, o.denPo = 5; }), op(0, 7, 41, 60, 1), false},
      {"day range", with([](Otbor& o) { o.denS = 5, o.denPo = 5; }), op(0, 5, 41, 60, 1), true},
      {"outside", with([](Otbor& o) { o.denS = 6, o.denPo = 31; }), op(0, 5, 41, 60, 1), false},
      {"text any case", with([](Otbor& o) { o.soder = "продажа"; }), op(11, 1, 50, 46, 1, "Продажа за нал."), true},
      {"text absent", with([](Otbor& o) { o.soder = "возврат"; }), op(11, 1, 50, 46, 1, "Продажа за нал."), false},
      {"both accounts", with([](Otbor& o) { o.dt = 41, o.kt = 60; }), op(0, 1, 41, 60, 1), true},
      {"debit only", with([](Otbor& o) { o.dt = 41, o.kt = 60; }), op(0, 1, 41, 42, 1), false},
      {"credit only", with([](Otbor& o) { o.dt = 41, o.kt = 60; }), op(40, 1, 60, 60, 1), false},
      {"operator", with([](Otbor& o) { o.polz = 2; }), op(0, 1, 41, 60, 1, "", 0, 28, 3), false},
      {"operator kept", with([](Otbor& o) { o.polz = 3; }), op(0, 1, 41, 60, 1, "", 0, 28, 3), true},
      {"118 is 18", with([](Otbor& o) { o.oper = optionOper(118); }), op(18, 1, 0, 60, 1), true},
      {"0 keeps 0", with([](Otbor& o) { o.oper = optionOper(0); }), op(0, 1, 41, 60, 1), true},
      {"0 not 1", with([](Otbor& o) { o.oper = optionOper(0); }), op(1, 1, 41, 60, 1), false},
      {"0 not 4", with([](Otbor& o) { o.oper = optionOper(0); }), op(4, 1, 41, 60, 1), false},
      {"50 keeps 50", with([](Otbor& o) { o.oper = optionOper(50); }), op(50, 1, 51, 50, 1), true},
      {"50 keeps 51", with([](Otbor& o) { o.oper = optionOper(50); }), op(51, 1, 50, 51, 1), true},
      {"51 alone is no option", with([](Otbor& o) { o.oper = 51; }), op(50, 1, 51, 50, 1), false},
      {"all", with([](Otbor& o) { o.oper = optionOper(100); }), op(90, 1, 0, 60, 1), true},
  };
  for (const Case& c : cases) EXPECT_EQ(otborKeeps(c.o, c.e), c.kept) << c.what;
  EXPECT_EQ(optionOper(190), 90);
  EXPECT_EQ(optionOper(119), 19);
  EXPECT_EQ(boxNumber("  "), 0);
  EXPECT_EQ(boxNumber("4.5"), 4);
  EXPECT_EQ(boxNumber("5.5"), 6);
  EXPECT_EQ(boxNumber("41abc"), 41);
  EXPECT_EQ(boxNumber("abc"), 0);
}

TEST(VurnList, NamesAmountsAndTotalsInBothViews) {
  const std::pair<rec::VurnOper, std::string> named[] = {
      {op(0, 1, 41, 42, 1), kMarkup},
      {op(4, 1, 41, 20, 1), "Прием товаров"},
      {op(0, 1, 41, 60, 1), "Прием товаров"},
      {op(0, 1, 42, 41, 1), ""},
      {op(2, 1, 41, 62, 1), "Возврат от покупателя"},
      {op(3, 1, 41, 62, 1), "Возврат от покупателя"},
      {op(1, 1, 41, 62, 1), ""},
      {op(50, 1, 51, 50, 1), "Перемещение средств"},
      {op(51, 1, 50, 51, 1), "Перемещение средств"},
      {op(62, 1, 41, 62, 1), ""},
      {op(90, 1, 0, 60, 1), "Корректировка счета"},
      {op(42, 1, 44, 50, 1), "Расходы на издержки обращения"},
  };
  std::vector<VurnEntry> entries;
  for (const auto& [e, name] : named) entries.push_back({e, static_cast<std::int64_t>(entries.size() * 2 + 5)});
  const VurnList l = vurnList(entries, {}, false);
  ASSERT_EQ(l.rows.size(), entries.size() + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(l.rows[i][3], named[i].second) << i;
    EXPECT_EQ(l.rows[i][0], std::to_string(i + 1));
    EXPECT_EQ(l.rows[i][12], std::to_string(i * 2 + 5));  // the record number, not the position
  }

  // Amounts: 2 800 at 28 is 100; three 1.00 at 3 are 0.3333 each and 0.9999 in all; a
  // rate of 0 cannot convert: an empty cell that adds nothing, the total incomplete.
  const std::vector<VurnEntry> money = {{op(30, 2, 50, 62, 2800, "", 0, 28), 1},
                                        {op(30, 2, 50, 62, 1, "", 0, 3), 2},
                                        {op(30, 2, 50, 62, 1, "", 0, 3), 3},
                                        {op(30, 2, 50, 62, 1, "", 0, 3), 4},
                                        {op(30, 2, 50, 62, 500, "", 0, 0), 5}};
  const VurnList rub = vurnList(money, {}, false);
  EXPECT_EQ(rub.rows[0][7], "2 800.00");
  EXPECT_EQ(rub.rows[4][7], "500.00");
  EXPECT_EQ(rub.rows[5][7], "3 303.00");
  const VurnList dol = vurnList(money, {}, true);
  EXPECT_EQ(dol.rows[0][7], "100.00");
  EXPECT_EQ(dol.rows[1][7], "0.3333");
  EXPECT_EQ(dol.rows[3][7], "0.3333");
  EXPECT_EQ(dol.rows[4][7], "");
  EXPECT_FALSE(dol.amounts[4].has_value());
  EXPECT_EQ(dol.rows[5][7], "100.9999");
  EXPECT_EQ(dol.rows[4][10], "0");

  // The totals row: two blanks in every cell but the caption and the total.
  for (std::size_t c = 0; c < 13; ++c)
    if (c != 3 && c != 7) {
      EXPECT_EQ(dol.rows[5][c], "  ") << c;
    }
  EXPECT_EQ(dol.rows[5][3], "        ИТОГО (неполный):");
  EXPECT_FALSE(dol.complete);
  EXPECT_EQ(rub.rows[5][3], "                   ИТОГО:");
  EXPECT_EQ(vurnList({}, {}, false).rows[0][7], "0.00");
}

TEST(VurnList, AmountsShowAsTheWorkstationsPatternShowsThem) {
  for (char sep : {'.', ','}) {
    base::setDecimalSeparator(sep);
    for (std::int64_t t : {0LL, 1LL, -1LL, 5LL, 10LL, 100LL, 1000LL, 10000LL, -10000LL, 12345LL, 99999999LL, 100000000LL,
                           -123456789LL, 1234567890000LL, 12345678901234LL, -999999999999999LL, 10000000LL, 25000LL})
      EXPECT_EQ(amountText(rec::Cy::fromTicks(t)), base::format(rec::Cy::fromTicks(t).toDouble(), "#,##0.00##")) << t;
  }
  base::resetDecimalSeparator();
}

// The conventional view divides by the stored rate and shows the double the way the
// general pattern does: 15 significant digits, halves away from zero at the fourth
// decimal (2.675 shows as 2.675, 0.00005 as 0.0001), carries into a new digit, no minus
// on a value that shows as zero, blank groups.
TEST(VurnList, ConventionalAmountsShowAsTheGeneralPatternShowsThem) {
  const double edges[] = {0.0,      -0.0,        0.00005,      -0.00005,         0.000049999,     2.675,
                          1.00005,  9999.99995,  999999.99999, -999999.99995,    0.1 + 0.2,       1e-9,
                          -1e-9,    123456789.123456, 922337203685477.5807, 1e20, -12345.67891, 28.5,
                          100.0 / 3, 2800.0 / 28, 1.0 / 3,     -2.0 / 3,         5e-5 + 1e-20,   0.99995};
  auto check = [](double v) {
    std::string s;
    appendAmount(s, v);
    ASSERT_EQ(s, base::format(v, "#,##0.00##")) << std::setprecision(17) << v;
  };
  for (char sep : {'.', ','}) {
    base::setDecimalSeparator(sep);
    for (double v : edges) check(v);
    // Stored amounts over stored rates, as the list divides them.
    for (std::int64_t t = -3'000'001; t <= 3'000'001; t += 997)
      for (float rate : {28.5f, 3.0f, 0.7f, 31.17f, 1e-3f, 7.0f})
        check(rec::Cy::fromTicks(t * 37).toDouble() / static_cast<double>(rate));
  }
  base::resetDecimalSeparator();
}

TEST(VurnList, OperatorsContentDateAndDocument) {
  rec::VurnOper e = op(11, 5, 50, 46, 10, "Продажа за нал.", 7, 28, 2);
  rec::VurnOper unknown = e, negative = e;
  unknown.Polz = 9;
  negative.Polz = -1;
  const VurnList l = vurnList({{e, 1}, {unknown, 2}, {negative, 3}}, {"", "Администратор", "Петрова"}, false);
  EXPECT_EQ(l.rows[0][11], "Петрова");
  EXPECT_EQ(l.rows[1][11], "");
  EXPECT_EQ(l.rows[2][11], "");
  EXPECT_EQ(l.rows[0][1], "05.03");
  EXPECT_EQ(l.rows[0][2], "7");
  EXPECT_EQ(l.rows[0][4], "Продажа за нал." + std::string(13, ' '));  // all 28 characters
  EXPECT_EQ(l.rows[0][8], "11");
  EXPECT_EQ(l.rows[0][9], "7");
  EXPECT_EQ(l.rows[2][7], "10.00");  // counted all the same
  EXPECT_EQ(l.rows[3][7], "30.00");
}

// ---- the printout ----

std::string rule(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "—";
  return s;
}
const std::string kHeading =
    " №  ДАТА ДОК             НАИМЕНОВАНИЕ ОПЕРАЦИИ                          Д-Т К-Т    СУММА";
const std::string kCaption = "Журнал операций за 03-2004";
double when() { return mar(9) + (10 * 60 + 30) / 1440.0; }

TEST(VurnPrint, AnEmptyJournal) {
  EXPECT_EQ(base::charCount(kHeading), 88u);
  const std::vector<std::string> want = {std::string(36, ' ') + kCaption,
                                         std::string(40, ' ') + "09-03-04 10:30",
                                         rule(93),
                                         kHeading,
                                         rule(93),
                                         rule(93),
                                         std::string(30, ' ') + "ИТОГО: 0.00"};
  EXPECT_EQ(vurnPrintout(kCaption, when(), vurnList({}, {}, false)), want);
}

TEST(VurnPrint, RowsCutTheirNamesAndWidenNumbersAndAmounts) {
  std::vector<VurnEntry> entries = {{op(11, 5, 50, 46, 1234.5, "Продажа за нал.", 7), 1},
                                    {op(10, 6, 62, 46, 1, "Накладная 12 клиенту Гамма и Дельта", 12), 2}};
  std::vector<std::string> lines = vurnPrintout(kCaption, when(), vurnList(entries, {}, false));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "  1 05.03 7     Отпущен товар за наличные Продажа за нал." + std::string(15, ' ') +
                          " 50 46     1 234.50");
  EXPECT_EQ(base::charCount(lines[5]), 91u);
  EXPECT_EQ(lines[6], "  2 06.03 12    Отпущен товар на реализац Накладная 12 клиенту Гамма и   62 46         1.00");
  EXPECT_EQ(lines[8], std::string(30, ' ') + "ИТОГО: 1 235.50");

  // The conventional view prints the converted amounts under the same heading.
  lines = vurnPrintout(kCaption, when(), vurnList(entries, {}, true));
  EXPECT_EQ(lines[3], kHeading);
  EXPECT_TRUE(lines[5].ends_with(" 46      44.0893")) << lines[5];

  // An amount wider than 12 characters widens its column on every line.
  entries = {{op(30, 5, 50, 62, 1234567890.0), 1}, {op(30, 5, 50, 62, 1), 2}};
  lines = vurnPrintout(kCaption, when(), vurnList(entries, {}, false));
  EXPECT_EQ(lines[2], rule(97));
  EXPECT_EQ(lines[3], " №  ДАТА ДОК             НАИМЕНОВАНИЕ ОПЕРАЦИИ                          Д-Т К-Т        СУММА");
  EXPECT_TRUE(lines[5].ends_with(" 50 62 1 234 567 890.00")) << lines[5];
  EXPECT_TRUE(lines[6].ends_with(" 50 62             1.00")) << lines[6];
  EXPECT_EQ(lines[6].size(), lines[5].size());
  EXPECT_EQ(lines[8], std::string(30, ' ') + "ИТОГО: 1 234 567 891.00");
}

TEST(VurnPrint, RowOneThousandIsNumberedWhole) {
  std::vector<VurnEntry> entries;
  for (int i = 0; i < 1000; ++i) entries.push_back({op(30, 1, 50, 62, 1), i + 1});
  const std::vector<std::string> lines = vurnPrintout(kCaption, when(), vurnList(entries, {}, false));
  ASSERT_EQ(lines.size(), 1007u);
  EXPECT_EQ(lines[2], rule(94));
  EXPECT_EQ(lines[3], " " + kHeading);
  EXPECT_TRUE(lines[5].starts_with("   1 01.03 0     Прием выручки от клиентов")) << lines[5];
  EXPECT_TRUE(lines[1004].starts_with("1000 01.03 0     Прием выручки")) << lines[1004];
  EXPECT_EQ(base::charCount(lines[1004]), 92u);
}

// ---- the lines of a document ----

// An entry whose amount takes the total out of the money range reads sound (its
// declaration admits the amount): it is listed with its amount, and the total and its
// printout show the total as not shown, in both views.
TEST(VurnList, AnEntryTheTotalCannotTakeIsMarkedAndTheTotalSaysItIsIncomplete) {
  for (const bool conventional : {false, true}) {
    SCOPED_TRACE(conventional ? "у.е." : "рубли");
    const std::vector<VurnEntry> entries = {{op(30, 2, 50, 62, 10, "", 0, 1), 1},
                                            {op(30, 2, 50, 62, 900e12, "", 0, 1), 2},
                                            {op(30, 2, 50, 62, 50e12, "", 0, 1), 3},
                                            {op(30, 2, 50, 62, 5, "", 0, 1), 4}};
    const VurnList l = vurnList(entries, {}, conventional);
    EXPECT_EQ(l.rows[1][7], "900 000 000 000 000.00");
    EXPECT_TRUE(l.amounts[1].has_value());
    EXPECT_EQ(l.rows[2][7], "50 000 000 000 000.00");
    EXPECT_EQ(l.rows[4][7], core::kTotalBeyondRange);
    EXPECT_EQ(l.rows[4][3], "                   ИТОГО:");
    EXPECT_TRUE(l.complete);
    const std::vector<std::string> p = vurnPrintout(kCaption, when(), l);
    EXPECT_EQ(p.back(), std::string(30, ' ') + "ИТОГО: " + l.rows[4][7]);
  }
}

// An entry the national total cannot hold reads sound (its declaration admits the
// amount): the conventional view, where its converted amount fits, lists and sums it.
TEST(VurnList, AnEntryTheNationalTotalCannotHoldIsSummedInTheConventionalView) {
  const std::vector<VurnEntry> entries = {{op(30, 2, 50, 62, 10, "", 0, 30), 1},
                                          {op(30, 2, 50, 62, 900e12, "", 0, 30), 2},
                                          {op(30, 2, 50, 62, 50e12, "", 0, 30), 3}};
  const VurnList l = vurnList(entries, {}, true);
  EXPECT_EQ(l.rows[1][7], "30 000 000 000 000.00");
  EXPECT_TRUE(l.amounts[1].has_value());
  EXPECT_TRUE(l.complete);
  EXPECT_EQ(l.rows[3][3], "                   ИТОГО:");
  EXPECT_EQ(l.rows[3][7], "31 666 666 666 667.0001");
}

// An entry whose stored rate is damaged (below zero, not a number, infinite, beyond the
// money range: the rate's declaration) is left out of the total and marked in both views,
// whichever figure of it the view takes. A rate of 0, none set, only leaves its amount in
// conventional units out, and that total says it is incomplete.
TEST(VurnList, AnEntryOfADamagedRateIsLeftOutOfBothViews) {
  const struct {
    const char* what;
    float rate;
    const char* amount[2];  // the entry's amount: national, conventional
    const char* total[2];
    bool complete[2];
  } cases[] = {
      {"below zero", -5, {"повреждена", "повреждена"}, {"210.00", "7.00"}, {false, false}},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), {"повреждена", "повреждена"}, {"210.00", "7.00"},
       {false, false}},
      {"infinite", std::numeric_limits<float>::infinity(), {"повреждена", "повреждена"}, {"210.00", "7.00"},
       {false, false}},
      {"beyond the money range", 1e30f, {"повреждена", "повреждена"}, {"210.00", "7.00"}, {false, false}},
      {"none set (0)", 0, {"175.00", ""}, {"385.00", "7.00"}, {true, false}},
  };
  for (const auto& c : cases) {
    for (const bool conventional : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (conventional ? ", у.е." : ", рубли"));
      const std::vector<VurnEntry> entries = {{op(30, 2, 50, 62, 210, "", 0, 30), 1},
                                              {op(30, 2, 50, 62, 175, "", 0, c.rate), 2}};
      const VurnList l = vurnList(entries, {}, conventional);
      EXPECT_EQ(l.rows[1][7], c.amount[conventional]);
      EXPECT_EQ(l.rows[2][7], c.total[conventional]);
      EXPECT_EQ(l.complete, c.complete[conventional]);
    }
  }
}

// The goods file as stored: items 1..n of `items` (element 0 stands for no item).
std::vector<std::uint8_t> storedGoods(const std::vector<rec::Towar>& items) {
  std::vector<std::uint8_t> bytes((items.size() - 1) * rec::Towar::kSize);
  for (std::size_t k = 1; k < items.size(); ++k) items[k].encode(bytes.data() + (k - 1) * rec::Towar::kSize);
  return bytes;
}

TEST(VurnContents, LinesTotalsAndNames) {
  std::vector<rec::TowKat> kat(3);
  kat[2].Naz = "  Чай  ";
  std::vector<rec::Towar> items(4);
  items[1].Kat = 2;
  items[1].Naz = "Цейлонский";
  items[2].Kat = 7;  // a category beyond the table
  items[3].Kat = 2;
  items[3].Naz = "Зеленый";
  std::vector<std::uint8_t> tow = storedGoods(items);
  tow.resize(tow.size() + rec::Towar::kSize / 2, 0x20);  // a record cut short at the file's end is no item
  const std::vector<SodLine> lines = {{1, money(1.125), money(1), money(1)},
                                      {3, money(10), money(12.5), money(5)},
                                      {2, money(2), money(3), money(1)},
                                      {9, money(1), money(1), money(2.5)}};
  const SodGrid note = sodGrid(lines, false, tow, kat);
  ASSERT_EQ(note.rows.size(), 5u);
  using Row = std::array<std::string, 8>;
  EXPECT_EQ(note.rows[0], (Row{"1", "Чай Цейлонский" + std::string(30, ' '), "1.125", "1.", "1.13", "1.00", "1.00",
                               "-0.12"}));
  EXPECT_EQ(note.rows[1], (Row{"3", "Чай Зеленый" + std::string(33, ' '), "10.00", "5.", "50.00", "12.50", "62.50",
                               "12.50"}));
  EXPECT_EQ(note.rows[2][1], "");
  EXPECT_EQ(note.rows[3][1], "");
  EXPECT_EQ(note.rows[3][3], "2.5");
  EXPECT_EQ(note.unknown, 2);
  EXPECT_EQ(note.rows[4], (Row{"", "              ИТОГО:", "", "", "55.63", "", "69.00", "13.38"}));
  const SodGrid cut = sodGrid({{4, money(1), money(1), money(1)}}, false, tow, kat);
  EXPECT_EQ(cut.rows[0][1], "");
  EXPECT_EQ(cut.unknown, 1);
  // Act lines show three decimals of the quantity.
  EXPECT_EQ(sodGrid({{1, money(1), money(2), money(0.1234)}}, true, tow, kat).rows[0][3], "0.123");
  EXPECT_EQ(sodGrid({}, true, tow, kat).rows.back(), (Row{"", "              ИТОГО:", "", "", "0.00", "", "0.00", "0.00"}));

  base::setDecimalSeparator(',');
  EXPECT_EQ(sodGrid(lines, false, tow, kat).rows[1][3], "5,");
  base::resetDecimalSeparator();
}

}  // namespace
}  // namespace reports::test

// The stock list and the price list of the stock window, driven as the user prints
// them: the options frame, the list preview (kinds 28 and 29) and Price.txt handed to
// the spreadsheet companion through a recording starter.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <algorithm>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/records/money_text.h"
#include "goods/towar.h"
#include "platform/automation/exchange.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/proc/proc.h"
#include "platform/base/lines.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/word/obmen_word.h"
#include "stock/print_ost.h"
#include "tests/fixtures/companion.h"
#include "tests/fixtures/random_names.h"
#include "tests/fixtures/unprivileged.h"
#include "tests/stock/fixture.h"

namespace stock::test {
namespace {

using ui::test::iconIs;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

class FixedClock : public base::Clock {
 public:
  double value = 0;
  double now() const override { return value; }
  std::int64_t monotonicMs() const override { return 0; }
};

// The sizes the list preview shows for the defaults 10 and 11 (whole dots of the
// screen: 13 and 15 at 96 dots an inch).
double tenPoints() { return 9.75; }
double elevenPoints() { return 11.25; }

struct Printed {
  bool shown = false;
  std::vector<std::string> lines;
  std::string tag;
  double size = 0;
};

rec::Towar good(std::int32_t kod, std::int16_t kt, std::string n, double kolUpak, double zenOtp = 0, bool price = true) {
  rec::Towar t = towar(kod, kt, std::move(n));
  t.KolUpak = money(kolUpak);
  t.ZenOtp = money(zenOtp);
  t.Price = price;
  return t;
}

rec::Partija lot(std::int16_t kod, std::int32_t tow, double ost, double zenOtp, double zenPrix, float kursPrix, int day) {
  rec::Partija p = batch(kod, tow, ost);
  p.ZenOtp = money(zenOtp);
  p.ZenPrix = money(zenPrix);
  p.KursPrix = kursPrix;
  p.DataPrix = base::dateSerial(2006, 5, day);
  return p;
}

class PrintTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    clock.value = base::dateSerial(2006, 5, 15) + base::timeSerial(9, 5, 0);
    base::setClock(&clock);
    core::g().FirmRekw[1].Naz = "  ООО Вантор  ";
    core::g().FirmRekw[1].Adres = " г. Тверь, тел. 123 ";
    core::g().FirmRekw[2].Naz = "Другая фирма";
    // Two groups, three categories, five goods, eight batches.
    db.put<rec::TowGrup>("\\Grup.06", {grup(1, "Крупы"), grup(2, "Напитки")});
    db.put<rec::TowKat>("\\Kateg.06", {kat(1, 2, "соки"), kat(2, 2, "ёлочные воды"), kat(3, 1, "Рис")});
    db.put<rec::Towar>("\\Towar6.06", {good(1, 1, "Сок яблочный", 12, 10), good(2, 1, "Сок вишнёвый", 0, 100),
                                       good(3, 2, "Вода", 6, 1234.5), good(4, 3, "Рис круглый", 0.4, 30),
                                       good(5, 3, "Рис длинный", 10, 45)});
    db.put<rec::Partija>("\\Sklad4.dat", {lot(1, 1, 20, 110, 100, 25, 2), lot(2, 1, 5, 110, 90, 20, 3),
                                          lot(3, 1, 3, 120, 95, 25, 4), lot(4, 2, 7, 50.5, 40, 25, 5),
                                          lot(5, 3, 1.5, 20, 12.25, 25, 6), lot(6, 4, 12, 30, 20, 25, 7),
                                          lot(7, 5, 25, 45.1234, 30, 0, 8), lot(8, 5, 2, 45, 30, 25, 9)});
    printing::setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back({std::string(name), args, fixtures::Db::readBytes(db.appPath("Price.txt"))});
      if (failStart) throw base::VbError(53);
    });
  }
  void TearDown() override {
    printing::setCompanionStarter({});
    price.reset();
    base::setClock(nullptr);
    StockTest::TearDown();
  }

  // The spreadsheet companion installed beside the program.
  void installPrice() { price.emplace("Price"); }

  // The options of the stock-list frame, set as the user sets them.
  struct Opts {
    bool kolvo = true, prix = false, dat = false, summ = false, nomer = false, excel = false;
  };
  void setOptions(FrmPrais& f, User& fu, const Opts& o) {
    fu.menu(f.mnuPrintOstAlf);
    if ((f.Chk[0].value() != 0) != o.kolvo) fu.click(f.Chk[0]);
    if ((f.Chk[1].value() != 0) != o.prix) fu.click(f.Chk[1]);
    if ((f.Chk[2].value() != 0) != o.summ) fu.click(f.Chk[2]);
    if ((f.chkDat.value() != 0) != o.dat) fu.click(f.chkDat);
    fu.click(f.optKod[o.nomer ? 0 : 1]);
    fu.click(f.optPrintOst[o.excel ? 1 : 0]);
  }
  // Runs `act` inside the open stock window and returns what the list preview showed.
  Printed preview(const std::function<void(FrmPrais&, User&)>& act,
                  const std::function<void(FrmPrais&, User&)>& before = {}) {
    Printed p;
    openStock({}, [&](FrmPrais& f, User& fu) {
      if (before) before(f, fu);
      s.onModal<printing::FPrnLst>([&](printing::FPrnLst& w, User& wu) {
        p.shown = true;
        for (int j = 0; j < w.List1.listCount(); ++j) p.lines.push_back(w.List1.list(j));
        p.tag = w.List1.tag;
        p.size = w.List1.font().size;
        wu.menu(w.mnuEnd);
      });
      act(f, fu);
    });
    return p;
  }
  Printed ostAlf(const Opts& o, const std::function<void(FrmPrais&, User&)>& before = {}) {
    return preview(
        [&](FrmPrais& f, User& fu) {
          setOptions(f, fu, o);
          fu.click(f.Command1);
        },
        before);
  }
  std::string priceTxt() const { return fixtures::Db::readBytes(db.appPath("Price.txt")); }

  struct Start {
    std::string name;
    std::vector<std::string> args;
    std::string fileAtStart;
  };
  std::vector<Start> started;
  bool failStart = false;
  std::optional<fixtures::CompanionStub> price;
  FixedClock clock;
};

const std::string kTitle = "                                 ТОВАРНЫЕ ОСТАТКИ";
const std::string kAll = "        Все склады                15-05-06 09:05";

// The body of the alphabetical list as printed with VidOst 3 and the date; the other
// variants print a prefix of each item line.
const std::vector<std::string> kBody3 = {
    "                   ------------------КРУПЫ------------------",
    "             РИС               ",
    "       5 Рис длинный.............................       45,00   10    0         2       30,00 09-05-06",
    "       5 Рис длинный.............................     45,1234   10    2        25       30,00 08-05-06",
    "       4 Рис круглый.............................       30,00  0,4             12       20,00 07-05-06",
    "                   ----------------НАПИТКИ----------------",
    "             СОКИ              ",
    "       2 Сок вишнёвый............................       50,50    0              7       40,00 05-05-06",
    "       1 Сок яблочный............................      110,00   12    1        20      100,00 02-05-06",
    "       1 Сок яблочный............................      110,00   12    0         5       90,00 03-05-06",
    "       1 Сок яблочный............................      120,00   12    0         3       95,00 04-05-06",
    "             ЁЛОЧНЫЕ ВОДЫ      ",
    "       3 Вода....................................       20,00    6    0       1,5       12,25 06-05-06",
};
const std::string kSale = "            Всего товаров по цене продажи на сумму 5 071,59 руб.   ";
const std::string kPurchase = "            Всего товаров по цене прихода на сумму 4 083,38 руб.   ";

// The prices of the stock list are written from the amount's digits: the same texts as
// the general formatter gives, on both separators, down to the last ten-thousandth.
TEST(StockListPrices, TheSameTextsAsTheGeneralFormatter) {
  std::vector<std::int64_t> ticks = {0,        1,         5,          10,          99,           100,
                                     1000,     9999,      10000,      10001,       12345,        15000,
                                     123456,   1234500,   99990000,   123456789,   -1,           -10,
                                     -12345,   -10000,    -99999,     -1234567890, 999999999999, 99999999999999,
                                     999999999999999, -999999999999999, 1000000000000000, -1000000000000000};
  std::uint64_t x = 88172645463325252u;  // a fixed sequence of amounts of every size
  for (int i = 0; i < 3000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const std::int64_t v = static_cast<std::int64_t>(x % 2000000000000000u) - 1000000000000000;
    ticks.push_back(v >> (i % 40));
  }
  for (const char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    for (const std::int64_t t : ticks) {
      const rec::Cy v = rec::Cy::fromTicks(t);
      ASSERT_EQ(moneyText4(v), base::format(v.toDouble(), "0.00##")) << t << " with '" << sep << "'";
    }
  }
  base::resetDecimalSeparator();
  EXPECT_EQ(moneyText4(rec::Cy::fromTicks(12345000)), base::format(1234.5, "0.00##"));
}

TEST_F(PrintTest, AlphabeticalStockListByVariant) {
  struct Case {
    const char* name;
    Opts o;
    std::size_t rule, item;  // characters, margin included
    std::string head;
    bool totals, purchase;
    double size;
  };
  const std::string h = "    Код тов.        НАИМЕНОВАНИЕ ТОВАРА                ЦЕНА";
  const std::vector<Case> cases = {
      {"VidOst 0", {false, false}, 82, 61, h, false, false, 11},
      {"VidOst 1", {true, false}, 82, 81, h + "  В упак. Упак. Остаток", true, false, 11},
      {"VidOst 2 with the date box", {false, true, true}, 92, 73, h + "  Цена покупки", false, false, 11},
      {"VidOst 3", {true, true}, 93, 93, h + "  В упак. Упак. Остаток Цена покуп.", true, true, 10},
      {"VidOst 3 with the date", {true, true, true}, 103, 102,
       h + "  В упак. Упак. Остаток Цена покуп. Дата прих.", true, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.appPath("Font.dat"));  // the default size of the kind applies
    const Printed p = ostAlf(c.o);
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.tag, "28");
    EXPECT_EQ(p.size, c.size == 10 ? tenPoints() : elevenPoints());
    const std::string rule = "   " + std::string(c.rule - 3, '=');
    std::vector<std::string> expect = {kTitle, kAll, rule, c.head, rule};
    for (const std::string& b : kBody3) {
      const bool item = b.compare(0, 7, "       ") == 0 && b[7] != ' ';
      expect.push_back(item ? base::left(b, 61) : b);
      if (!item) continue;
      std::string& l = expect.back();
      const std::string qty = base::mid(b, 62, 20), pur = base::mid(b, 82, 12), dat = base::mid(b, 94);
      if (c.o.kolvo) l += qty;
      if (c.o.prix) l += pur;
      if (c.o.kolvo && c.o.prix && c.o.dat) l += dat;
      EXPECT_EQ(base::charCount(l), c.item);
    }
    expect.push_back(rule);
    if (c.totals) expect.push_back(kSale);
    if (c.purchase) expect.push_back(kPurchase);
    EXPECT_EQ(p.lines, expect);
  }
}

TEST_F(PrintTest, WarehouseAndSupplierLines) {
  // The warehouse name as stored (30 characters) and ten blanks before the date; the
  // supplier line only with a supplier filter.
  openStock([&](analysis::Prosm4& h) {
    while (static_cast<int>(base::val(h.labSkl.caption())) != 1) u.spinUp(h.Spin5);
    u.select(h.cboPost, base::padRight("Альфа", 35));
  });
  Opts o;
  o.kolvo = false;
  const Printed p = ostAlf(o);
  ASSERT_GE(p.lines.size(), 4u);
  EXPECT_EQ(p.lines[1], "        Склад 1: " + base::padRight("Основной", 30) + std::string(10, ' ') + "15-05-06 09:05");
  EXPECT_EQ(p.lines[2], "        Поставщик: " + base::padRight("Альфа", 35));
  EXPECT_EQ(p.lines[3], "   " + std::string(79, '='));
}

TEST_F(PrintTest, CodesBeyondTheTablesAndAZeroRate) {
  // A batch of goods the table does not hold is listed with an empty name and no
  // heading; at a current rate of 0 the conventional-unit prices are empty.
  db.put<rec::Partija>("\\Sklad4.dat", {lot(1, 99, 2, 110, 100, 25, 2), lot(2, 3, 1, 20, 10, 25, 3)});
  core::g().TekKurs.Kurs = money(0);
  Opts o;
  o.kolvo = false;
  const Printed nat = ostAlf(o);
  const std::vector<std::string> body(nat.lines.begin() + 5, nat.lines.end() - 1);
  EXPECT_EQ(body, (std::vector<std::string>{
                      "      99 " + std::string(40, '.') + "      110,00",
                      "                   ----------------НАПИТКИ----------------",
                      "             ЁЛОЧНЫЕ ВОДЫ      ",
                      "       3 Вода....................................       20,00",
                  }));
  const Printed ue = ostAlf(o, [&](FrmPrais& f, User& fu) { fu.menu(f.mnuDol); });
  ASSERT_GE(ue.lines.size(), 6u);
  EXPECT_EQ(ue.lines[5], "      99 " + std::string(40, '.') + std::string(12, ' '));
}

TEST_F(PrintTest, MergingPositionsAndPacks) {
  // Position numbers with merging: the merged-away position 5 is missing; the merged
  // line sums the remainder (25 with a pack of 12: 2 packs) and takes the last batch's
  // purchase price; the purchase total still counts every batch once.
  Opts o;
  o.prix = true;
  o.summ = true;
  o.nomer = true;
  const Printed p = ostAlf(o);
  ASSERT_TRUE(p.shown);
  const std::string rule = "   " + std::string(90, '=');
  const std::vector<std::string> expect = {
      kTitle, kAll, rule,
      "    № п.п.          НАИМЕНОВАНИЕ ТОВАРА                ЦЕНА  В упак. Упак. Остаток Цена покуп.", rule,
      "                   ------------------КРУПЫ------------------",
      "             РИС               ",
      "       1 Рис длинный.............................       45,00   10    0         2       30,00",
      "       2 Рис длинный.............................     45,1234   10    2        25       30,00",
      "       3 Рис круглый.............................       30,00  0,4             12       20,00",
      "                   ----------------НАПИТКИ----------------",
      "             СОКИ              ",
      "       4 Сок вишнёвый............................       50,50    0              7       40,00",
      "       6 Сок яблочный............................      110,00   12    2        25       90,00",
      "       7 Сок яблочный............................      120,00   12    0         3       95,00",
      "             ЁЛОЧНЫЕ ВОДЫ      ",
      "       8 Вода....................................       20,00    6    0       1,5       12,25",
      rule, kSale, kPurchase};
  EXPECT_EQ(p.lines, expect);
}

// Identical sound batches merged into one line whose remainders near the top of the money
// range sum beyond it: the line is printed with its remainder and packs blank and says
// why, every other line and the totals as usual; none is called damaged. The workbook has
// the words in the remainder's cell. A damaged batch beside them is still named and left
// out.
TEST_F(PrintTest, AMergedRemainderBeyondTheRangeIsNotShown) {
  const std::string words(core::kTotalBeyondRange);
  const rec::Cy half = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2 + 1);
  struct Case {
    const char* what;
    bool damagedBeside;
  };
  for (const Case& c : {Case{"two sound batches", false}, Case{"and a damaged one", true}}) {
    SCOPED_TRACE(c.what);
    std::vector<rec::Partija> rows = db.get<rec::Partija>("\\Sklad4.dat");
    rows.resize(8);
    for (const std::int16_t kod : {9, 10}) {
      rec::Partija p = lot(kod, 1, 0, 0.01, 0.01, 25, 10);
      p.Ostatok = half;
      rows.push_back(p);
    }
    if (c.damagedBeside) {
      rec::Partija negative = lot(11, 2, 4, 110, 100, 25, 10);
      negative.ZenPrix = money(-5);
      rows.push_back(negative);
    }
    db.put<rec::Partija>("\\Sklad4.dat", rows);
    const auto named = textHas("партия 11");
    if (c.damagedBeside) s.onMsgBox(named, ui::MsgResult::Ok);
    Opts o;
    o.summ = true;
    const Printed p = ostAlf(o);
    ASSERT_TRUE(p.shown);
    const auto at = std::find_if(p.lines.begin(), p.lines.end(),
                                 [](const std::string& l) { return l.find("      0,01") != std::string::npos; });
    ASSERT_NE(at, p.lines.end());
    EXPECT_EQ(*at, "       1 Сок яблочный............................        0,01   12" + std::string(17, ' ') + words);
    EXPECT_EQ(std::count_if(p.lines.begin(), p.lines.end(),
                            [](const std::string& l) { return l.find("Сок яблочный") != std::string::npos; }),
              3);
    EXPECT_EQ(at[1], "       1 Сок яблочный............................      110,00   12    2        25");
    EXPECT_EQ(at[2], "       1 Сок яблочный............................      120,00   12    0         3");
    EXPECT_EQ(p.lines.back().find("партия 11") != std::string::npos, c.damagedBeside) << p.lines.back();

    installPrice();
    Opts excel = o;
    excel.excel = true;
    if (c.damagedBeside) s.onMsgBox(named, ui::MsgResult::Ok);
    openStock({}, [&](FrmPrais& f, User& fu) {
      setOptions(f, fu, excel);
      fu.click(f.Command1);
    });
    const std::string text = base::cp1251ToUtf8(priceTxt());
    EXPECT_NE(text.find("\t        0,01\t   12\t     \t" + words + "\t\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("партия 11") != std::string::npos, c.damagedBeside);
    price.reset();
  }
}

// In conventional units a sound batch bought at a tiny rate has a remainder at its
// purchase price beyond the money range: the purchase total is not shown (it was once
// printed without that batch, a wrong figure), the sale total and every line as usual.
TEST_F(PrintTest, APurchaseTotalBeyondTheRangeInConventionalUnitsIsNotShown) {
  std::vector<rec::Partija> rows = db.get<rec::Partija>("\\Sklad4.dat");
  rows.push_back(lot(9, 4, 1000, 0, 1000000000, 0.0001f, 10));  // 10 000 000 000 000 у.е. each
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  Opts o;
  o.prix = true;
  const Printed ue = ostAlf(o, [&](FrmPrais& f, User& fu) { fu.menu(f.mnuDol); });
  ASSERT_TRUE(ue.shown);
  EXPECT_EQ(std::count_if(ue.lines.begin(), ue.lines.end(),
                          [](const std::string& l) { return l.find("Рис круглый") != std::string::npos; }),
            2);
  EXPECT_EQ(ue.lines[ue.lines.size() - 2], "            Всего товаров по цене продажи на сумму 202,86 у.е.   ");
  EXPECT_EQ(ue.lines.back(), "            Всего товаров по цене прихода: " + std::string(core::kTotalBeyondRange));
}

// A batch whose figures cannot be reckoned (a negative purchase price; a sale price at
// the top of the money range) is named when the window opens and left out of both
// printed stock lists and of the workbook: no line and no figure of it, their totals as
// without it, and a line after the totals that names it and says the list (and its
// total, where it has one) is incomplete.
TEST_F(PrintTest, ADamagedBatchIsLeftOutOfThePrintedLists) {
  std::vector<rec::Partija> rows = db.get<rec::Partija>("\\Sklad4.dat");
  rec::Partija negative = lot(9, 1, 4, 110, 100, 25, 10);
  negative.ZenPrix = money(-5);
  rec::Partija top = lot(10, 2, 1, 50.5, 40, 25, 11);
  top.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 7);
  rows.push_back(negative);
  rows.push_back(top);
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  const auto named = textIs("Не удается вычислить числа записей файла " + db.path("Sklad4.dat") +
                            ": партия 9, партия 10 — их числа выходят за допустимые пределы или отрицательны там, "
                            "где не могут быть отрицательными, записи повреждены. Они показаны в списке, но не вошли "
                            "в итог: итог неполный.");
  const std::string both = "   Список и итог неполные: в них не вошли партии 9, 10 — их числа повреждены.";
  s.onMsgBox(named, ui::MsgResult::Ok);
  Opts o;
  o.prix = true;
  o.dat = true;
  const Printed alf = ostAlf(o);
  ASSERT_GE(alf.lines.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(alf.lines.begin() + 5, alf.lines.end() - 4), kBody3);
  EXPECT_EQ(alf.lines[alf.lines.size() - 3], kSale);
  EXPECT_EQ(alf.lines[alf.lines.size() - 2], kPurchase);
  EXPECT_EQ(alf.lines.back(), both);
  s.onMsgBox(named, ui::MsgResult::Ok);
  const Printed tabl = preview([&](FrmPrais& f, User& fu) { fu.menu(f.mnuPrintOstTabl); });
  ASSERT_EQ(tabl.lines.size(), 16u);  // titles, rules and heading, eight batches, the total, the line
  const auto count = [&](const std::string& name) {
    return std::count_if(tabl.lines.begin(), tabl.lines.end(),
                         [&](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_EQ(count("Сок яблочный"), 3);
  EXPECT_EQ(count("Сок вишнёвый"), 1);
  EXPECT_EQ(tabl.lines[tabl.lines.size() - 2], kSale);
  EXPECT_EQ(tabl.lines.back(), both);

  // A list without totals; one batch left out.
  rows.pop_back();
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  s.onMsgBox(textHas("партия 9"), ui::MsgResult::Ok);
  const Printed names = ostAlf(Opts{false});
  ASSERT_GE(names.lines.size(), 2u);
  EXPECT_EQ(names.lines[names.lines.size() - 2], "   " + std::string(79, '='));
  EXPECT_EQ(names.lines.back(), "   Список неполный: в него не вошла партия 9 — ее числа повреждены.");

  // The workbook says it after its totals, as a heading of its own.
  installPrice();
  Opts excel;
  excel.excel = true;
  s.onMsgBox(textHas("партия 9"), ui::MsgResult::Ok);
  openStock({}, [&](FrmPrais& f, User& fu) {
    setOptions(f, fu, excel);
    fu.click(f.Command1);
  });
  const std::string text = base::cp1251ToUtf8(priceTxt());
  EXPECT_EQ(text.find("\t         4\t"), std::string::npos) << "no remainder of 4: batch 9 is not listed";
  const std::string last = "\tСписок и итог неполные: в них не вошла партия 9 — ее числа повреждены.\r\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// A sound batch whose receipt at its purchase price would leave the money range (the
// quantity received is 10 000 000 000 000) is printed as any other batch: both printed
// lists are those of the same batches with a small receipt, line for line, with their
// totals and no line naming a batch.
TEST_F(PrintTest, ASoundBatchWhoseReceiptSumLeavesTheRangeIsPrintedAsAnyOther) {
  Opts o;
  o.prix = true;
  o.dat = true;
  const auto tabl = [&] { return preview([&](FrmPrais& f, User& fu) { fu.menu(f.mnuPrintOstTabl); }); };
  const Printed alfBefore = ostAlf(o), tablBefore = tabl();
  std::vector<rec::Partija> rows = db.get<rec::Partija>("\\Sklad4.dat");
  rows[0].KolPrix = money(1e13);
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  s.clearJournal();
  const Printed alf = ostAlf(o);
  ASSERT_TRUE(alf.shown);
  EXPECT_EQ(alf.lines, alfBefore.lines);
  EXPECT_EQ(std::vector<std::string>(alf.lines.begin() + 5, alf.lines.end() - 3), kBody3);
  EXPECT_EQ(alf.lines.back(), kPurchase);
  const Printed t = tabl();
  EXPECT_EQ(t.lines, tablBefore.lines);
  EXPECT_EQ(t.lines.back(), kSale);
  EXPECT_EQ(s.journal().messages.size(), 0u);
}

TEST_F(PrintTest, ConventionalUnitsAndTheTableOrder) {
  // Sale prices at the current rate 25, purchase prices at each batch's own rate; a
  // purchase rate of 0 leaves the field empty and adds nothing; totals in у.е.
  Opts o;
  o.prix = true;
  const Printed ue = ostAlf(o, [&](FrmPrais& f, User& fu) { fu.menu(f.mnuDol); });
  ASSERT_TRUE(ue.shown);
  const std::vector<std::string> body(ue.lines.begin() + 5, ue.lines.end());
  const std::string rule = "   " + std::string(90, '=');
  EXPECT_EQ(body, (std::vector<std::string>{
                      "                   ------------------КРУПЫ------------------",
                      "             РИС               ",
                      "       5 Рис длинный.............................        1,80   10    0         2        1,20",
                      "       5 Рис длинный.............................      1,8049   10    2        25            ",
                      "       4 Рис круглый.............................        1,20  0,4             12        0,80",
                      "                   ----------------НАПИТКИ----------------",
                      "             СОКИ              ",
                      "       2 Сок вишнёвый............................        2,02    0              7        1,60",
                      "       1 Сок яблочный............................        4,40   12    1        20        4,00",
                      "       1 Сок яблочный............................        4,40   12    0         5        4,50",
                      "       1 Сок яблочный............................        4,80   12    0         3        3,80",
                      "             ЁЛОЧНЫЕ ВОДЫ      ",
                      "       3 Вода....................................        0,80    6    0       1,5        0,49",
                      rule,
                      "            Всего товаров по цене продажи на сумму 202,86 у.е.   ",
                      "            Всего товаров по цене прихода на сумму 137,84 у.е.   ",
                  }));

  // "как в таблице": the grid's order (here by remainder), the storage place, the
  // sale total always, size 10.
  fixtures::Db::remove(db.appPath("Font.dat"));
  rec::Partija placed = lot(6, 4, 12, 30, 20, 25, 7);
  placed.Stel = 5;
  placed.Pol = 12;
  placed.Mest = 3;
  std::vector<rec::Partija> rows = db.get<rec::Partija>("\\Sklad4.dat");
  rows[5] = placed;
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  const Printed t = preview([&](FrmPrais& f, User& fu) { fu.menu(f.mnuPrintOstTabl); },
                            [&](FrmPrais& f, User& fu) {
                              fu.menu(f.mnuSortGlav);
                              fu.click(f.optSort[5]);
                              fu.click(f.cmdSortNac);
                            });
  ASSERT_TRUE(t.shown);
  EXPECT_EQ(t.tag, "28");
  EXPECT_EQ(t.size, tenPoints());
  EXPECT_EQ(t.lines, (std::vector<std::string>{
                         kTitle, kAll, rule,
                         "    Код тов.        НАИМЕНОВАНИЕ ТОВАРА                ЦЕНА  В упак. Упак. Остаток Место хр.",
                         rule,
                         "       3 Вода....................................       20,00    6    0       1,5   0 0 0",
                         "       5 Рис длинный.............................       45,00   10    0         2   0 0 0",
                         "       1 Сок яблочный............................      120,00   12    0         3   0 0 0",
                         "       1 Сок яблочный............................      110,00   12    0         5   0 0 0",
                         "       2 Сок вишнёвый............................       50,50    0              7   0 0 0",
                         "       4 Рис круглый.............................       30,00  0,4             12  5 12 3",
                         "       1 Сок яблочный............................      110,00   12    1        20   0 0 0",
                         "       5 Рис длинный.............................     45,1234   10    2        25   0 0 0",
                         rule, kSale}));
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}
std::string cells(const std::vector<std::string>& c) {
  std::string out;
  for (const auto& x : c) out += x + "\t";
  return out;
}

TEST_F(PrintTest, StockListToPriceTxt) {
  installPrice();
  std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.06");
  goods[2].Naz = "Во\tда";  // a tab inside a name must not shift the cells
  db.put<rec::Towar>("\\Towar6.06", goods);
  Opts o;
  o.prix = true;
  o.dat = true;
  o.excel = true;
  openStock(
      [&](analysis::Prosm4& h) {
        while (static_cast<int>(base::val(h.labSkl.caption())) != 1) u.spinUp(h.Spin5);
        u.select(h.cboPost, base::padRight("Альфа", 35));
      },
      [&](FrmPrais& f, User& fu) {
        setOptions(f, fu, o);
        fu.click(f.Command1);
      });
  const std::string bytes = priceTxt();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD2u) << "Windows-1251 «Т»";
  auto name = [](const std::string& n) { return base::padRight(n, 40); };
  EXPECT_EQ(base::cp1251ToUtf8(bytes),
            crlf({
                "ТОВАРНЫЕ ОСТАТКИ",
                "Склад 1: " + base::padRight("Основной", 30) + "  15-05-06 09:05",
                "Поставщик: " + base::padRight("Альфа", 35),
                cells({" Код тов.", "НАИМЕНОВАНИЕ ТОВАРА", "ЦЕНА", "В упак.", "Упак.", "Остаток", "Цена покуп.",
                       "Дата прих."}),
                "\t------------------КРУПЫ------------------",
                "\tРИС               ",
                cells({"5", name("Рис длинный"), "       45,00", "   10", "    0", "         2", "       30,00",
                       "09-05-06"}),
                cells({"5", name("Рис длинный"), "     45,1234", "   10", "    2", "        25", "       30,00",
                       "08-05-06"}),
                cells({"4", name("Рис круглый"), "       30,00", "  0,4", "     ", "        12", "       20,00",
                       "07-05-06"}),
                "\t----------------НАПИТКИ----------------",
                "\tСОКИ              ",
                cells({"2", name("Сок вишнёвый"), "       50,50", "    0", "     ", "         7", "       40,00",
                       "05-05-06"}),
                cells({"1", name("Сок яблочный"), "      110,00", "   12", "    1", "        20", "      100,00",
                       "02-05-06"}),
                cells({"1", name("Сок яблочный"), "      110,00", "   12", "    0", "         5", "       90,00",
                       "03-05-06"}),
                cells({"1", name("Сок яблочный"), "      120,00", "   12", "    0", "         3", "       95,00",
                       "04-05-06"}),
                "\tЁЛОЧНЫЕ ВОДЫ      ",
                cells({"3", name("Во да"), "       20,00", "    6", "    0", "       1,5", "       12,25", "06-05-06"}),
                "\tВсего по цене продажи на сумму 5 071,59руб.",
                "\tВсего по цене прихода на сумму 4 083,38руб.",
            }));
  // The printed list gives the same name a clean line too.
  {
    Opts plain;
    plain.kolvo = false;
    const Printed p = ostAlf(plain);
    EXPECT_NE(std::find(p.lines.begin(), p.lines.end(),
                        "       3 Во да...................................       20,00"),
              p.lines.end());
  }
  // The header is line 4 with the supplier filter; Price started once the file was whole.
  ASSERT_GE(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Price");
  EXPECT_TRUE(started[0].args.empty());
  EXPECT_EQ(started[0].fileAtStart, bytes);
  EXPECT_EQ(started.size(), 1u);

  // In conventional units the totals end with "у.е."; without filters the header is line 3.
  started.clear();
  o.dat = false;
  openStock({[&](analysis::Prosm4& h) {
              while (static_cast<int>(base::val(h.labSkl.caption())) != 0) u.spinUp(h.Spin5);
              u.select(h.cboPost, 0);
            }},
            [&](FrmPrais& f, User& fu) {
              fu.menu(f.mnuDol);
              setOptions(f, fu, o);
              fu.click(f.Command1);
            });
  const std::vector<std::vector<std::string>> rows = office::parsePriceText(priceTxt());
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Все склады   15-05-06 09:05"}));
  EXPECT_EQ(rows[2][0], " Код тов.");
  EXPECT_EQ(rows[rows.size() - 2], (std::vector<std::string>{"", "Всего по цене продажи на сумму 202,86у.е."}));
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"", "Всего по цене прихода на сумму 137,84у.е."}));
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(PrintTest, OptionsFrame) {
  openStock({}, [&](FrmPrais& f, User& fu) {
    // Without Price beside the program the spreadsheet is not offered.
    fu.menu(f.mnuPrintOstAlf);
    EXPECT_EQ(fu.whyUnreachable(f.Chk[0]), "");
    EXPECT_FALSE(f.optPrintOst[1].enabled());
    EXPECT_TRUE(f.optKod[1].value());
    EXPECT_NE(f.Chk[0].value(), 0);
    // "Дата прихода" clears and disables the merging box; clearing it enables it again.
    fu.click(f.Chk[2]);
    fu.click(f.chkDat);
    EXPECT_EQ(f.Chk[2].value(), 0);
    EXPECT_FALSE(f.Chk[2].enabled());
    fu.click(f.chkDat);
    EXPECT_TRUE(f.Chk[2].enabled());
    EXPECT_EQ(f.Chk[2].value(), 0);
    // Esc sends the frame behind the grid.
    fu.key(f.Chk[0], 27);
    EXPECT_NE(fu.whyUnreachable(f.Chk[0]), "");
    // The price-list frame: shown by its menu, hidden by "Отказаться".
    fu.menu(f.mnuPrice);
    EXPECT_TRUE(f.framPrice.visible());
    EXPECT_FALSE(f.optPrice[1].enabled());
    fu.click(f.cmdClosePrice);
    EXPECT_FALSE(f.framPrice.visible());
  });
  installPrice();
  openStock({}, [&](FrmPrais& f, User& fu) {
    fu.menu(f.mnuPrintOstAlf);
    EXPECT_TRUE(f.optPrintOst[1].enabled());
  });
}

// ---- the price list ----

class PriceListTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    db.put<rec::TowGrup>("\\Grup.06", {grup(1, "Чай"), grup(2, "Крупы"), grup(3, "Напитки"),
                                       grup(4, "Кондитерские изделия 1"), grup(5, "Прочее")});
    db.put<rec::TowKat>("\\Kateg.06", {kat(1, 1, "зелёный"), kat(2, 2, "Рис"), kat(3, 3, "соки"), kat(4, 3, "воды"),
                                       kat(5, 4, "Торты"), kat(6, 5, "Разное"), kat(7, 9, "Без группы")});
    db.put<rec::Towar>("\\Towar6.06",
                       {good(1, 1, "Сенча", 12, 10), good(2, 2, "Рис длинный", 0, 1234.5),
                        good(3, 3, "Сок яблочный", 12, 100), good(4, 4, "Вода", 6, 20), good(5, 5, "Наполеон", 0, 300),
                        good(6, 1, "*Удалённый", 1, 1), good(7, 1, "Без флага", 1, 1, false),
                        good(8, 0, "Без категории", 1, 1), good(9, 6, "Вне отбора", 1, 1), good(10, 9, "Потерянный", 1, 1),
                        good(11, 7, "Без группы", 1, 1)});
    db.put<rec::Partija>("\\Sklad4.dat", {});
    core::g().TekFirm = 2;
  }
  // The goods selection ticking the categories named.
  void selectCategories(FrmPrais& f, User& fu, const std::vector<std::string>& names) {
    fu.menu(f.mnuFiltr);
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (int r = 0; r < f.lstKat.listCount(); ++r)
        if (base::trim(f.lstKat.list(r)) == names[i]) fu.select(f.lstKat, r, i == 0 ? 0 : 2 /* Ctrl */);
    }
    fu.click(f.cmdFiltr);
  }
  void startPrice(FrmPrais& f, User& fu, bool excel) {
    fu.menu(f.mnuPrice);
    fu.click(f.optPrice[excel ? 1 : 0]);
    fu.click(f.cmdPrintPrice);
    EXPECT_FALSE(f.framPrice.visible());
  }
  const std::vector<std::string> kTicked = {"зелёный", "Рис", "соки", "воды", "Торты", "Без группы"};
};

TEST_F(PriceListTest, Printout) {
  const Printed p = preview([&](FrmPrais& f, User& fu) { startPrice(f, fu, false); },
                            [&](FrmPrais& f, User& fu) { selectCategories(f, fu, kTicked); });
  ASSERT_TRUE(p.shown);
  EXPECT_EQ(p.tag, "29");
  EXPECT_EQ(p.size, elevenPoints());
  const std::string rule = "     " + std::string(78, '=');
  EXPECT_EQ(p.lines,
            (std::vector<std::string>{
                "          ООО Вантор", "          г. Тверь, тел. 123", "",
                "                                    ПРАЙС-ЛИСТ", rule,
                "       Код            НАИМЕНОВАНИЕ ТОВАРА            Цена за ед. В упак. Цена упак.", rule,
                "           -------------------КОНДИТЕРСКИЕ ИЗДЕЛИЯ 1-------------------",
                "               ТОРТЫ             ",
                "         5 Наполеон................................      300,00",
                "           ----------------------------КРУПЫ----------------------------",
                "               РИС               ",
                "         2 Рис длинный.............................     1234,50",
                "           --------------------------НАПИТКИ--------------------------",
                "               ВОДЫ              ",
                "         4 Вода....................................       20,00       6      120,00",
                "               СОКИ              ",
                "         3 Сок яблочный............................      100,00      12     1200,00",
                "           ----------------------------ЧАЙ----------------------------",
                "               ЗЕЛЁНЫЙ           ",
                "         1 Сенча...................................       10,00      12      120,00", rule}));
  EXPECT_EQ(p.lines[9].size(), std::string("         5 Наполеон................................      300,00").size());
  EXPECT_EQ(base::charCount(p.lines[9]), 63u);
  EXPECT_EQ(base::charCount(p.lines[15]), 83u);

  // In conventional units at 25: 100 → 4,00 and the pack of 12 → 48,00.
  const Printed ue = preview([&](FrmPrais& f, User& fu) { startPrice(f, fu, false); },
                             [&](FrmPrais& f, User& fu) { fu.menu(f.mnuDol); });
  ASSERT_TRUE(ue.shown);
  EXPECT_NE(std::find(ue.lines.begin(), ue.lines.end(),
                      "         3 Сок яблочный............................        4,00      12       48,00"),
            ue.lines.end());
}

// A figure wider than its column is cut and marked where it is cut, never run into the
// column before it; one beside an empty column takes its blanks and is shown whole.
TEST_F(PrintTest, AFigureWiderThanItsColumnIsCutWithAMark) {
  db.put<rec::Partija>("\\Sklad4.dat", {lot(1, 1, 123456789.125, 1, 1, 25, 2), lot(2, 2, 1, 99999999999.99, 1, 25, 3),
                                          lot(3, 4, 12345678.5, 1, 1, 25, 4)});
  const Printed p = ostAlf({true, true, true});
  ASSERT_TRUE(p.shown);
  ASSERT_EQ(p.lines.size(), 15u);
  EXPECT_EQ(p.lines[7], "       4 Рис круглый.............................        1,00  0,4     12345678,5        1,00 04-05-06");
  EXPECT_EQ(p.lines[10], "       2 Сок вишнёвый............................ 9999999999\u2026    0              1        1,00 03-05-06");
  EXPECT_EQ(p.lines[11], "       1 Сок яблочный............................        1,00   12 102\u2026 12345678\u2026        1,00 02-05-06");
  for (std::size_t i : {7u, 10u, 11u}) EXPECT_EQ(base::charCount(p.lines[i]), 102u) << i;
}

TEST_F(PriceListTest, AFigureWiderThanItsColumnIsCutWithAMark) {
  db.put<rec::Towar>("\\Towar6.06", {good(1, 1, "Сенча", 12, 99999999999.99), good(2, 2, "Рис длинный", 0, 1234.5),
                                       good(3, 3, "Сок яблочный", 123456.5, 1000), good(4, 4, "Вода", 6, 20),
                                       good(5, 5, "Наполеон", 0, 300)});
  const Printed p = preview([&](FrmPrais& f, User& fu) { startPrice(f, fu, false); },
                            [&](FrmPrais& f, User& fu) { selectCategories(f, fu, kTicked); });
  ASSERT_TRUE(p.shown);
  ASSERT_EQ(p.lines.size(), 22u);
  EXPECT_EQ(p.lines[17], "         3 Сок яблочный............................     1000,00  123457  123456500\u2026");
  EXPECT_EQ(p.lines[20], "         1 Сенча................................... 9999999999\u2026      12 1199999999\u2026");
  for (std::size_t i : {17u, 20u}) EXPECT_EQ(base::charCount(p.lines[i]), 83u) << i;
}

TEST_F(PriceListTest, NothingQualifies) {
  installPrice();
  fixtures::Db::writeBytes(db.appPath("Price.txt"), "old");
  for (bool excel : {false, true}) {
    SCOPED_TRACE(excel ? "Price.txt" : "printout");
    const std::size_t messages = s.journal().messages.size();
    const Printed p = preview([&](FrmPrais& f, User& fu) { startPrice(f, fu, excel); },
                              [&](FrmPrais& f, User& fu) { selectCategories(f, fu, {"Без группы"}); });
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(s.journal().messages.size(), messages);
    ASSERT_FALSE(s.journal().pointers.empty());
    EXPECT_EQ(s.journal().pointers.back(), ui::Pointer::Default);
    EXPECT_TRUE(started.empty());
  }
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Price.txt")));
}

TEST_F(PriceListTest, PriceTxt) {
  installPrice();
  openStock({}, [&](FrmPrais& f, User& fu) {
    selectCategories(f, fu, kTicked);
    startPrice(f, fu, true);
  });
  auto name = [](const std::string& n) { return base::padRight(n, 40); };
  EXPECT_EQ(base::cp1251ToUtf8(priceTxt()),
            crlf({"ПРАЙС-ЛИСТ", "ООО Вантор г. Тверь, тел. 123",
                  cells({"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."}),
                  "\t      -------------------КОНДИТЕРСКИЕ ИЗДЕЛИЯ 1-------------------", "\tТОРТЫ             ",
                  cells({"5", name("Наполеон"), "      300,00"}),
                  "\t      ----------------------------КРУПЫ----------------------------", "\tРИС               ",
                  cells({"2", name("Рис длинный"), "     1234,50"}),
                  "\t      --------------------------НАПИТКИ--------------------------", "\tВОДЫ              ",
                  cells({"4", name("Вода"), "       20,00", "       6", "      120,00"}), "\tСОКИ              ",
                  cells({"3", name("Сок яблочный"), "      100,00", "      12", "     1200,00"}),
                  "\t      ----------------------------ЧАЙ----------------------------", "\tЗЕЛЁНЫЙ           ",
                  cells({"1", name("Сенча"), "       10,00", "      12", "      120,00"})}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Price");
  EXPECT_TRUE(started[0].args.empty());
  EXPECT_EQ(started[0].fileAtStart, priceTxt());
}

// A goods card whose figures cannot be reckoned is named as the price list is made and
// left out of the list and of its workbook; the other goods are listed as on sound data.
// A batch whose goods card cannot be reckoned with (a pack of -6) is printed with its
// pack columns empty, nothing reckoned from the card, in both stock lists and the
// workbook; the card is named before each is shown. The other lines are as on sound data.
TEST_F(PrintTest, ADamagedGoodsCardIsNamedAndItsPacksLeftEmpty) {
  installPrice();
  Opts excel;
  excel.excel = true;
  const auto workbook = [&] {
    openStock({}, [&](FrmPrais& f, User& fu) {
      setOptions(f, fu, excel);
      fu.click(f.Command1);
    });
    return base::cp1251ToUtf8(priceTxt());
  };
  const auto tabl = [&] { return preview([&](FrmPrais& f, User& fu) { fu.menu(f.mnuPrintOstTabl); }).lines; };
  const std::vector<std::string> soundAlf = ostAlf(Opts{}).lines, soundTabl = tabl();
  const std::string soundText = workbook();
  // The line of "Вода" without its pack (6) and whole packs (0).
  const auto withoutPack = [](std::vector<std::string> lines) {
    int n = 0;
    for (std::string& l : lines) {
      const std::string sound = "20,00    6    0       1,5";
      const std::size_t at = l.find(sound);
      if (at == std::string::npos) continue;
      l.replace(at, sound.size(), "20,00" + std::string(10, ' ') + "       1,5");
      ++n;
    }
    EXPECT_EQ(n, 1);
    return lines;
  };

  std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.06");
  goods[2].KolUpak = money(-6);
  db.put<rec::Towar>("\\Towar6.06", goods);
  const std::size_t told = s.journal().messages.size();
  const auto named = textIs(core::damagedText(db.path("Towar6.06"), "товар № 3 «Вода»",
                                              "Партии этого товара напечатаны без количества в упаковке.",
                                              core::Damage::Negative)) &&
                     titleIs("Внимание!");
  s.onMsgBox(named, ui::MsgResult::Ok);
  EXPECT_EQ(ostAlf(Opts{}).lines, withoutPack(soundAlf));
  s.onMsgBox(named, ui::MsgResult::Ok);
  EXPECT_EQ(tabl(), withoutPack(soundTabl));
  s.onMsgBox(named, ui::MsgResult::Ok);
  std::string text = workbook();
  const std::string soundCells = "\t    6\t    0\t       1,5\t";
  const std::size_t at = soundText.find(soundCells);
  ASSERT_NE(at, std::string::npos);
  std::string expect = soundText;
  expect.replace(at, soundCells.size(), "\t     \t     \t       1,5\t");
  EXPECT_EQ(text, expect);
  EXPECT_EQ(s.journal().messages.size(), told + 3);  // one box each
}

// Each way a card is damaged: a negative price, a price at the bottom of the money range,
// a pack of -1, a pack whose price leaves the range.
TEST_F(PriceListTest, ADamagedGoodsCardIsNamedAndLeftOut) {
  installPrice();
  const auto printout = [&] {
    return preview([&](FrmPrais& f, User& fu) { startPrice(f, fu, false); },
                   [&](FrmPrais& f, User& fu) { selectCategories(f, fu, kTicked); }).lines;
  };
  const auto workbook = [&] {
    openStock({}, [&](FrmPrais& f, User& fu) {
      selectCategories(f, fu, kTicked);
      startPrice(f, fu, true);
    });
    return base::cp1251ToUtf8(priceTxt());
  };
  const std::vector<std::string> sound = printout();
  const std::string soundText = workbook();
  // Without "Вода", the only goods of its category: its line and its category's heading.
  std::vector<std::string> without = sound;
  std::erase_if(without, [](const std::string& l) {
    return l.find("Вода") != std::string::npos || l.find("ВОДЫ") != std::string::npos;
  });
  ASSERT_EQ(without.size(), sound.size() - 2);
  std::string withoutText = soundText;
  for (const std::string& l : {std::string("\tВОДЫ              \r\n"),
                               cells({"4", base::padRight("Вода", 40), "       20,00", "       6", "      120,00"}) + "\r\n"}) {
    const std::size_t at = withoutText.find(l);
    ASSERT_NE(at, std::string::npos) << l;
    withoutText.erase(at, l.size());
  }
  struct Case {
    const char* name;
    std::function<void(rec::Towar&)> damage;
    core::Damage how;
  };
  const std::vector<Case> cases = {
      {"price -5.00", [](rec::Towar& t) { t.ZenOtp = money(-5); }, core::Damage::Negative},
      {"price at the bottom",
       [](rec::Towar& t) { t.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 3); },
       core::Damage::Negative},
      {"pack of -1", [](rec::Towar& t) { t.KolUpak = money(-1); }, core::Damage::Negative},
      {"pack's price beyond the range", [](rec::Towar& t) { t.ZenOtp = money(200000000000000.0); }, core::Damage::Range},
  };
  const std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.06");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Towar> damaged = goods;
    c.damage(damaged[3]);
    db.put<rec::Towar>("\\Towar6.06", damaged);
    const auto named = textIs(core::damagedText(db.path("Towar6.06"), "товар № 4 «Вода»",
                                                "Она не показана в списке, остальные показаны.", c.how)) &&
                       titleIs("Внимание!");
    s.onMsgBox(named, ui::MsgResult::Ok);
    EXPECT_EQ(printout(), without);
    s.onMsgBox(named, ui::MsgResult::Ok);
    EXPECT_EQ(workbook(), withoutText);
  }
  db.put<rec::Towar>("\\Towar6.06", goods);
  EXPECT_EQ(printout(), sound);
}

// ---- the hand-over to Price ----

TEST_F(PrintTest, HandOverFailures) {
  installPrice();
  Opts o;
  o.excel = true;
  auto exportStock = [&] {
    openStock({}, [&](FrmPrais& f, User& fu) {
      setOptions(f, fu, o);
      fu.click(f.Command1);
    });
  };
  // A failing start: a beep and the message; the file stays as written.
  failStart = true;
  const int beeps = s.journal().beeps;
  s.onMsgBox(textIs("Не найден файл 'Price.exe'") && titleIs("Ошибка!") && iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  exportStock();
  EXPECT_EQ(s.journal().beeps, beeps + 1);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_NE(priceTxt().find("\r\n"), std::string::npos);
  failStart = false;
  started.clear();

  // A read-only old file is replaced; a write-protected program folder keeps the old
  // file, tells the user and starts nothing.
  const std::string app = db.appPath("");
  fixtures::runUnprivileged(db.root(), [&] {
    fixtures::Db::writeBytes(db.appPath("Price.txt"), "old");
    ::chmod(db.appPath("Price.txt").c_str(), 0444);
    exportStock();
    EXPECT_EQ(priceTxt().substr(0, 16), base::utf8ToCp1251("ТОВАРНЫЕ ОСТАТКИ").value());
    EXPECT_EQ(started.size(), 1u);
    started.clear();

    fixtures::Db::remove(db.appPath("Price.txt"));
    fixtures::Db::writeBytes(db.appPath("Price.txt"), "old");
    ::chmod(app.c_str(), 0555);
    s.onMsgBox(textHas(priceTxtPath()) && titleIs("Внимание!"), ui::MsgResult::Ok);
    exportStock();
    EXPECT_EQ(priceTxt(), "old");
    EXPECT_TRUE(started.empty());
    ::chmod(app.c_str(), 0755);
  });
}

// The alphabetical stock list and the price list put their rows in the order the former
// comparison of the names made fit for printing gave (a key per row, compared as text,
// equal keys in the rows' order), on random tables of names that differ in letter case,
// Ё, Latin and Cyrillic letters, blanks inside and around, tabs and control characters,
// with repeated names and prices.
std::string randomPrintedName(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"а", "А", "ё", "Ё", "е", "я", "Я", "a",   "A",   "z", "Z", "0",
                                                  "9", " ", "  ", "-", "Сок", "сок", "\t", "\x01", "`", "\r"};
  static const std::vector<std::string> whole = {"Сок", "Сок ", "  Сок", "Сок  яблочный", "Сок яблочный", "сок", ""};
  return fixtures::randomName(rng, pieces, whole);
}

// Names of which many start with another (and none is empty), every batch of goods on
// the card file: the stock list's rows compare by name and price run together, so that
// "Сок 1" at 5 stands after "Сок 12" at 3.
std::string prefixedName(std::mt19937& rng) {
  static const std::vector<std::string> names = {"Сок",  "Сок 1", "Сок 12", "Сок 2", "сок", "Сок1",
                                                 "Вода", "Вода 1", "Вода1", "В",     "1",   "12"};
  return names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(rng)];
}

// One name for every group, category and goods item: the rows order by their prices
// alone, rows of equal prices in the table's order.
std::string oneName(std::mt19937&) { return "Сок"; }

// A name as the lists print it and sorted it: made fit for printing, trimmed.
std::string fitName(const std::string& n) { return std::string(base::trimView(office::cleanPriceCell(n))); }

// The rows of the alphabetical stock list in the order the former comparison gave: a key
// per row (group, category and goods names made fit for printing, then the sale price as
// plain text), equal keys in the rows' order.
std::vector<int> formerOrder(const StockState& st) {
  const rec::MoneyFormat plain("");
  const auto in = [](std::int64_t code, std::size_t size) { return code >= 1 && static_cast<std::size_t>(code) < size; };
  std::vector<std::string> keys(static_cast<std::size_t>(st.KolPart) + 1);
  std::vector<int> want;
  for (int r = 1; r <= st.KolPart; ++r) {
    const rec::Partija& p = st.MasPart[static_cast<std::size_t>(r)];
    std::string& key = keys[static_cast<std::size_t>(r)];
    if (p.Tow >= 0 && static_cast<std::size_t>(p.Tow) < st.MasTow.size()) {
      const rec::Towar& t = st.MasTow[static_cast<std::size_t>(p.Tow)];
      if (in(t.Kat, st.MasKat.size())) {
        const rec::TowKat& k = st.MasKat[static_cast<std::size_t>(t.Kat)];
        if (in(k.Grup, st.MasGrup.size())) key += fitName(st.MasGrup[static_cast<std::size_t>(k.Grup)].Naz);
        key += fitName(k.Naz);
      }
      key += fitName(t.Naz);
    }
    plain.append(key, p.ZenOtp);
    want.push_back(r);
  }
  std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  return want;
}

// The rows of the alphabetical stock list as printed (VidOst 1, each batch's remainder its
// row): its item lines (a code in the five characters after the margin), each ending with
// its remainder.
std::vector<int> printedOrder(const StockState& st) {
  OstOptions o;
  o.VidOst = 1;
  std::vector<int> got;
  core::DamagedRecords damaged;
  for (const std::string& l : ostAlfLines(st, o, 38850.5, damaged).strings()) {
    const std::string code = l.size() > 9 ? base::trim(l.substr(3, 5)) : std::string();
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos || l[8] != ' ') continue;
    got.push_back(std::stoi(l.substr(l.find_last_of(' ') + 1)));
  }
  return got;
}

struct OrderTables {
  const char* what;
  std::string (*name)(std::mt19937&);
  int firstGoods;  // batches of goods codes from here to 42 (0 and above 40: no card)
};

TEST(PrintedOrder, AsTheFormerComparisonOfTheNamesOnRandomTables) {
  for (const OrderTables& kind : {OrderTables{"mixed names", randomPrintedName, 0},
                                  OrderTables{"names starting with others", prefixedName, 1},
                                  OrderTables{"one name everywhere", oneName, 1}}) {
    SCOPED_TRACE(kind.what);
    core::ScopedGlobals globals;
    std::mt19937 rng(15);
    const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto fit = fitName;
    for (int table = 0; table < 40; ++table) {
      StockState st;
      st.MasGrup.assign(1, rec::TowGrup{});
      for (int k = 1; k <= 4; ++k) st.MasGrup.push_back(fixtures::asStored(grup(static_cast<std::int16_t>(k), kind.name(rng))));
      st.MasKat.assign(1, rec::TowKat{});
      for (int k = 1; k <= 8; ++k)
        st.MasKat.push_back(fixtures::asStored(kat(static_cast<std::int16_t>(k), static_cast<std::int16_t>(in(-1, 5)), kind.name(rng))));
      st.MasTow.assign(1, rec::Towar{});
      for (int k = 1; k <= 40; ++k) {
        rec::Towar t = towar(k, static_cast<std::int16_t>(in(-1, 9)), kind.name(rng));
        t.Price = in(0, 3) != 0;
        st.MasTow.push_back(fixtures::asStored(t));
      }
      st.KolTow = 40;
      st.OtborKat.assign(9, -1);
      st.OtborKat[3] = 0;
      st.MasPart.assign(1, rec::Partija{});
      const int n = in(0, 120);
      for (int i = 1; i <= n; ++i) {
        rec::Partija p = batch(static_cast<std::int16_t>(i), in(kind.firstGoods, kind.firstGoods == 0 ? 42 : 40), i);  // the remainder tells the row
        p.ZenOtp = money(in(0, 3) * 10 + (in(0, 1) ? 0.5 : 0) + (kind.firstGoods == 1 && in(0, 2) == 0 ? 2 : 0));
        st.MasPart.push_back(p);
      }
      st.KolPart = n;
      st.IndPart.resize(static_cast<std::size_t>(n) + 1);

      ASSERT_EQ(printedOrder(st), formerOrder(st)) << "table " << table;

      // The price list: the goods by their codes.
      std::vector<std::pair<std::string, int>> items;
      for (int c = 1; c <= 40; ++c) {
        const rec::Towar& t = st.MasTow[static_cast<std::size_t>(c)];
        if (t.Price.v == 0 || (!t.Naz.empty() && t.Naz[0] == '*') || t.Kat < 1 || t.Kat > 8 || st.OtborKat[static_cast<std::size_t>(t.Kat)] == 0)
          continue;
        const rec::TowKat& k = st.MasKat[static_cast<std::size_t>(t.Kat)];
        if (k.Grup < 1 || k.Grup > 4) continue;
        items.push_back({fit(st.MasGrup[static_cast<std::size_t>(k.Grup)].Naz) + fit(k.Naz) + fit(t.Naz), c});
      }
      std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<int> wantCodes, gotCodes;
      for (const auto& i : items) wantCodes.push_back(i.second);
      core::DamagedRecords damaged;
      const std::optional<std::vector<std::string>> price = priceListLines(st, damaged);
      for (const std::string& l : price.value_or(std::vector<std::string>{})) {
        const std::string code = l.size() > 11 ? base::trim(l.substr(5, 5)) : std::string();
        if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos || l[10] != ' ') continue;
        gotCodes.push_back(std::stoi(code));
      }
      ASSERT_EQ(gotCodes, wantCodes) << "table " << table;
    }
  }
}

// The columns of a line as the former arithmetic gave them: the whole packs in a
// remainder (both rounded to whole numbers, halves to even, divided, the fraction dropped)
// on the remainders' and pack sizes' edges and beyond 10^11, where the doubles lose digits;
// the name led with dots up to 40 characters; the code in 5 places, its first 5 digits
// when longer.
TEST(StockListColumns, PacksNamesAndCodesAsTheFormerArithmeticGives) {
  core::ScopedGlobals globals;
  base::setDecimalSeparator(',');
  struct Line {
    std::int64_t packTicks, ostTicks;
    std::string name;
  };
  const Line table[] = {
      {120000, 250000, "Сок"},                                       // 12 a pack, 25 left: 2 packs
      {25000, 75000, "Сок вишнёвый"},                                // 2.5 counts as 2, 7.5 as 8
      {35000, 105000, "Tea"},                                        // 3.5 as 4, 10.5 as 10
      {4999, 250000, "Ёлочная игрушка, шар стеклянный красный!"},    // 40 characters; a pack of 0
      {5000, 250000, "Ёлочная игрушка, шар стеклянный красный!!!"},  // stored cut to 40; 0.5 as 0
      {15000, 15000, "a"},                                           // 1.5 and 1.5: 2 / 2
      {10000, -25000, "Минус"},                                      // -2.5 as -2
      {30000, -35000, "Минус два"},                                  // -3.5 as -4: -1
      {20000, -10000, "Минус три"},                                  // -1 / 2: no whole pack, no sign
      {10000, 0, "Ноль"},                                            // nothing left
      {1'000'000'000'000, 2'000'000'000'000'000, "Много"},           // 10^8 a pack, 2*10^11 left
      {7'000'000'000'000, 9'999'999'999'999'999, "Много ещё"},       // past 10^15 ticks
      {300'000'000'000, 999'999'999'999'995, "Край"},                // just below 10^15 ticks
      {300'000'000'000, 1'000'000'000'000'000, "Край два"},          // 10^15 ticks
      {12'340'000, 250'000'000, "Ящик"},                             // a pack of 1234: 20 packs
      {123'450'000, 250'000'000, "Ящик большой"},                    // 12345 fills its column
  };
  const std::size_t n = std::size(table);
  StockState st;
  st.MasGrup = {rec::TowGrup{}, grup(1, "Группа")};
  st.MasKat = {rec::TowKat{}, kat(1, 1, "Категория")};
  st.MasTow.assign(1, rec::Towar{});
  st.MasPart.assign(1, rec::Partija{});
  for (std::size_t i = 0; i <= n; ++i) {
    // The last batch is of goods code 123456, which has no card.
    const auto tow = static_cast<std::int32_t>(i < n ? i + 1 : 123456);
    if (i < n) {
      rec::Towar t = towar(tow, 1, table[i].name);
      t.KolUpak = rec::Cy::fromTicks(table[i].packTicks);
      st.MasTow.push_back(fixtures::asStored(t));
    }
    rec::Partija p = batch(static_cast<std::int16_t>(i + 1), tow, 1);
    if (i < n) p.Ostatok = rec::Cy::fromTicks(table[i].ostTicks);
    p.ZenPrix = money(0);
    st.MasPart.push_back(p);
  }
  for (rec::TowGrup& g : st.MasGrup) g = fixtures::asStored(g);
  for (rec::TowKat& k : st.MasKat) k = fixtures::asStored(k);
  st.KolPart = static_cast<std::int32_t>(n + 1);
  st.IndPart.resize(n + 2);
  st.KolTow = static_cast<std::int32_t>(n);
  OstOptions o;
  o.VidOst = 3;
  for (const bool byCode : {true, false}) {
    SCOPED_TRACE(byCode ? "goods codes" : "positions");
    o.kodTow = byCode;
    core::DamagedRecords damaged;
    const base::TextLines lines = ostAlfLines(st, o, 38850.5, damaged);
    int position = 0;
    std::vector<bool> seen(n + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string l(lines[k]);
      if (base::charCount(l) < 93 || l.find("===") != std::string::npos || l.find("НАИМЕНОВАНИЕ") != std::string::npos)
        continue;  // not a batch line
      ++position;
      const std::string code = base::trim(base::mid(l, 4, 5));
      SCOPED_TRACE(l);
      if (!byCode) {
        EXPECT_EQ(code, std::to_string(position));
        continue;
      }
      ASSERT_EQ(base::mid(l, 1, 3), "   ");
      ASSERT_EQ(base::mid(l, 9, 1), " ");
      if (code == "12345") {  // the batch of no card: 123456 in its first 5 digits, no name, no packs
        seen[n] = true;
        EXPECT_EQ(base::mid(l, 10, 40), std::string(40, '.'));
        EXPECT_EQ(base::mid(l, 3 + 5 + 1 + 40 + 12 + 5 + 1, 5), "     ");
        continue;
      }
      const std::size_t i = static_cast<std::size_t>(std::stoi(code)) - 1;
      ASSERT_LT(i, n);
      seen[i] = true;
      const Line& c = table[i];
      std::string packs;  // as the former doubles gave them
      const double kolUpak = std::nearbyint(rec::Cy::fromTicks(c.packTicks).toDouble());
      if (kolUpak != 0)
        packs = base::format(std::trunc(std::nearbyint(rec::Cy::fromTicks(c.ostTicks).toDouble()) / kolUpak), "0");
      EXPECT_EQ(base::mid(l, 3 + 5 + 1 + 40 + 12 + 5 + 1, 5), base::fitWidthRight(packs, 5));
      // The pack size in its column, laid out as any figure after the price.
      std::string head = base::left(l, 3 + 5 + 1 + 40 + 12);
      base::appendFigure(head, core::forms::moneyText(rec::Cy::fromTicks(c.packTicks)), 5);
      EXPECT_EQ(base::left(l, base::charCount(head)), head);
      const std::string name = base::trim(st.MasTow[i + 1].Naz);
      const std::size_t chars = base::charCount(name);
      EXPECT_EQ(base::mid(l, 10, 40), chars >= 40 ? base::left(name, 40) : name + std::string(40 - chars, '.'));
    }
    EXPECT_EQ(position, static_cast<int>(n + 1));
    if (byCode) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(n + 1));
    }
  }
  base::resetDecimalSeparator();
}

// A goods name with characters a printed line cannot hold, wherever they lie in it (its
// first bytes, further on, its last few, across two steps of eight bytes): tabs and line
// breaks print as blanks, other control characters go, every other character prints as
// it is.
TEST(StockListColumns, NamesMadeFitForALineWhereverTheirControlCharactersLie) {
  core::ScopedGlobals globals;
  struct Row {
    std::string stored, printed;
  };
  const Row table[] = {
      {"Сок яблочный", "Сок яблочный"},
      {"Сок\tяблочный", "Сок яблочный"},               // a tab among the first eight bytes
      {"Яблочный сок\r\nлитр", "Яблочный сок  литр"},  // line breaks further on
      {"Вишнёвый сок, литр\x01", "Вишнёвый сок, литр"},  // among the last bytes
      {"Сок\x7F", "Сок"},
      {"Сокa\xC2\x85" "b", "Сокab"},  // a control of two bytes across two steps
      {"\xC2\x9Fсок", "сок"},
      {"«Сок» 0,5 л", "«Сок» 0,5 л"},  // 0xC2 leads printable characters too
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.stored);
    StockState st;
    st.MasGrup = {rec::TowGrup{}, grup(1, "Группа")};
    st.MasKat = {rec::TowKat{}, kat(1, 1, "Категория")};
    st.MasTow = {rec::Towar{}, towar(1, 1, row.stored)};
    st.MasPart = {rec::Partija{}, batch(1, 1, 1)};
    st.KolPart = 1;
    st.IndPart = {0, 1};
    st.KolTow = 1;
    OstOptions o;
    o.VidOst = 1;
    core::DamagedRecords damaged;
    const base::TextLines lines = ostAlfLines(st, o, 38850.5, damaged);
    std::vector<std::string> batchLines;
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].starts_with("       1 ")) batchLines.emplace_back(lines[k]);
    ASSERT_EQ(batchLines.size(), 1u);
    EXPECT_EQ(base::mid(batchLines[0], 10, 40), row.printed + std::string(40 - base::charCount(row.printed), '.'));
    EXPECT_TRUE(damaged.empty());
  }
}

// The order is kept from one printout to the next only of the same stock: a change
// between two printouts of any name, a goods item's category, a category's group, a
// batch's price or goods, a batch more, or the other decimal separator (the prices' text
// compared after the names) orders the second printout as the former comparison does.
TEST(PrintedOrder, KeptBetweenPrintoutsOnlyOfTheSameStock) {
  core::ScopedGlobals globals;
  base::setDecimalSeparator(',');
  StockState first;
  first.MasGrup = {rec::TowGrup{}, grup(1, "Напитки"), grup(2, "Крупы")};
  first.MasKat = {rec::TowKat{}, kat(1, 1, "Соки"), kat(2, 1, "Воды"), kat(3, 2, "Рис")};
  first.MasTow = {rec::Towar{},           towar(1, 1, "Сок яблочный"), towar(2, 1, "Сок вишнёвый"), towar(3, 2, "Вода"),
                 towar(4, 3, "Рис"),     towar(5, 1, "Сок1-"),         towar(6, 1, "Сок")};
  const std::vector<std::pair<std::int32_t, double>> lots = {{1, 10}, {2, 20}, {3, 5}, {4, 7}, {1, 9}, {5, 2}, {6, 1.5}};
  first.MasPart.assign(1, rec::Partija{});
  for (std::size_t i = 0; i < lots.size(); ++i) {
    const auto r = static_cast<std::int16_t>(i + 1);
    rec::Partija p = batch(r, lots[i].first, r);  // the remainder tells the row
    p.ZenOtp = money(lots[i].second);
    first.MasPart.push_back(p);
  }
  first.KolPart = static_cast<std::int32_t>(lots.size());
  const auto stored = [](StockState& st) {
    for (rec::TowGrup& g : st.MasGrup) g = fixtures::asStored(g);
    for (rec::TowKat& k : st.MasKat) k = fixtures::asStored(k);
    for (rec::Towar& t : st.MasTow) t = fixtures::asStored(t);
    st.IndPart.resize(static_cast<std::size_t>(st.KolPart) + 1);
  };
  stored(first);
  const std::vector<int> baseOrder = formerOrder(first);

  struct Change {
    const char* what;
    std::function<void(StockState&)> apply;
  };
  const Change changes[] = {
      {"a goods item's name", [](StockState& st) { st.MasTow[2].Naz = "Яблоки"; }},
      {"a goods item's category", [](StockState& st) { st.MasTow[3].Kat = 3; }},
      {"a category's name", [](StockState& st) { st.MasKat[2].Naz = "Ягоды"; }},
      {"a category's group", [](StockState& st) { st.MasKat[3].Grup = 1; }},
      {"a group's name", [](StockState& st) { st.MasGrup[2].Naz = "Яйца"; }},
      {"a batch's sale price", [](StockState& st) { st.MasPart[1].ZenOtp = money(95); }},
      {"a batch's goods", [](StockState& st) { st.MasPart[3].Tow = 4; }},
      {"a batch more", [](StockState& st) {
         rec::Partija p = batch(8, 2, 8);
         p.ZenOtp = money(1);
         st.MasPart.push_back(p);
         st.KolPart = 8;
       }},
      {"the decimal separator", [](StockState&) { base::setDecimalSeparator('.'); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    base::setDecimalSeparator(',');
    ASSERT_EQ(printedOrder(first), baseOrder);
    ASSERT_EQ(printedOrder(first), baseOrder);  // printed again of the same
    StockState st = first;
    c.apply(st);
    stored(st);
    const std::vector<int> want = formerOrder(st);
    ASSERT_NE(want, baseOrder) << "the change orders the rows otherwise";
    EXPECT_EQ(printedOrder(st), want);
  }
  base::resetDecimalSeparator();
}

// The goods cards the stock lists print without their packs are named by each list as it
// is made: each damaged card once, in the order of its first batch in the table; a card
// whose only batch the window left out, or that no batch holds, is not named; a list made
// again names them afresh.
TEST(StockListDamagedCards, NamedOnceInTheOrderOfTheirFirstBatch) {
  core::ScopedGlobals globals;
  StockState st;
  st.MasGrup = {rec::TowGrup{}, grup(1, "Группа")};
  st.MasKat = {rec::TowKat{}, kat(1, 1, "Категория")};
  st.MasTow = {rec::Towar{}, towar(1, 1, "Аист"), towar(2, 1, "Бобр"), towar(3, 1, "Волк"), towar(4, 1, "Гусь"),
               towar(5, 1, "Дрозд")};
  st.MasTow[2].KolUpak = money(-2);
  st.MasTow[3].ZenOtp = money(-3);
  st.MasTow[4].KolUpak = money(-4);
  st.MasTow[5].KolUpak = money(-5);
  for (rec::TowGrup& g : st.MasGrup) g = fixtures::asStored(g);
  for (rec::TowKat& k : st.MasKat) k = fixtures::asStored(k);
  for (rec::Towar& t : st.MasTow) t = fixtures::asStored(t);
  // Batches 1-6 of goods 3, 1, 2, 3, 4 (left out by the window) and 99 (no card).
  st.MasPart.assign(1, rec::Partija{});
  for (const std::int32_t tow : {3, 1, 2, 3, 4, 99})
    st.MasPart.push_back(batch(static_cast<std::int16_t>(st.MasPart.size()), tow, 7));
  st.KolPart = 6;
  st.IndPart = {0, 1, 2, 3, 4, 5, 6};
  st.Damaged.note(core::batchName(5));
  core::DamagedRecords want;
  want.note(goods::towarName(st.MasTow[3]), core::Damage::Negative);
  want.note(goods::towarName(st.MasTow[2]), core::Damage::Negative);
  const core::DamagedRecords::Effect effect{"Напечатаны без упаковки.", "Напечатаны без упаковки."};

  struct Case {
    const char* list;
    std::function<std::vector<std::string>(core::DamagedRecords&)> make;
  };
  OstOptions every;
  every.VidOst = 3;
  const Case cases[] = {
      {"alphabetical", [&](core::DamagedRecords& d) { return ostAlfLines(st, every, 38850.5, d).strings(); }},
      {"in the grid's order", [&](core::DamagedRecords& d) { return ostTablLines(st, 38850.5, d).strings(); }},
      {"Price.txt", [&](core::DamagedRecords& d) { return ostExcelText(st, every, 38850.5, d).lines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    core::DamagedRecords damaged;
    for (int round = 0; round < 2; ++round) {
      const std::vector<std::string> lines = c.make(damaged);
      EXPECT_EQ(damaged.names(), want.names());
      EXPECT_EQ(damaged.text("Towar6.06", effect), want.text("Towar6.06", effect));
      // Every batch but the one left out is printed, the damaged cards' among them.
      for (const char* name : {"Аист", "Бобр", "Волк"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(name) != std::string::npos; }))
            << name;
      }
      EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("Гусь") != std::string::npos; }));
    }
  }
}

}  // namespace
}  // namespace stock::test

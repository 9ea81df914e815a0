// The journal's own printed forms of the chosen note, as the preview receives them: the
// sales receipt, the write-off act, the note for the client and the note of a return to
// a supplier; and their refusal beyond the preview's capacity.
#include <algorithm>

#include "core/damaged.h"
#include "core/propis.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "printing/orders/order_text.h"
#include "tests/documents/print_fixture.h"

namespace documents::test {
namespace {

using ui::test::textIs;

double d(int m, int day) { return base::dateSerial(2005, m, day); }
const std::string kDash = "\u2014";

std::string dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kDash;
  return s;
}
std::string dots(const std::string& s, std::size_t w) { return s + std::string(w - base::charCount(s), '.'); }

rec::Towar item(std::int32_t kod, std::int16_t kat, std::string naz) { return analysis::test::towar(kod, kat, std::move(naz)); }

// Goods at records 1..8 (Kod may differ from the record number).
const std::string k37 = "Ассам крупнолистовой отборный золотой";  // 37: "Чай " + it = 41
const std::string kTwoRows = "пуэр шэн выдержанный горный прессованный";  // 40
const std::string kNoBlank = "ЛапсангСушонгКопченыйОтборныйВысший";  // 35, no blank, no category

std::string words(double v) { return "(" + base::trim(core::SumPropis(money(v), 1)) + ")"; }

class FormsTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    base::setDecimalSeparator(',');
    db.put<rec::TowKat>("\\Kateg.05", {analysis::test::kat(1, 1, "Чай"), analysis::test::kat(2, 1, "Мыло"),
                                       analysis::test::kat(3, 1, "Гвозди")});
    db.put<rec::Towar>("\\Towar6.05", {item(1, 2, "Детское"), item(127, 3, "100 мм"), item(123456, 1, "Улун"),
                                       item(4, 1, k37), item(5, 1, kTwoRows), item(6, 99, kNoBlank), item(7, 1, "Пуэр")});
  }

  // Dispatch notes of January, each with its lines (NomDok set here).
  void putRasx(const std::vector<rec::NaklSha>& heads, const std::vector<std::vector<rec::NaklSod>>& lines) {
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
    std::vector<rec::NaklSod> all;
    for (std::size_t i = 0; i < lines.size(); ++i)
      for (rec::NaklSod l : lines[i]) {
        l.NomDok = static_cast<std::int32_t>(i + 1);
        all.push_back(l);
      }
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", all);
  }
};

// ---- Sales receipt ----

TEST_F(FormsTest, SalesReceipt) {
  std::vector<rec::NaklSod> l = {line(0, 4, 3, 10, 12.5), line(0, 5, 2.5, 1, 1.2345), line(0, 7, 1, 0, 0.005),
                                 line(0, 7, 1, 0, 0.005)};
  for (int i = 0; i < 8; ++i) l.push_back(line(0, 1, 1, 1, 14.5));
  std::vector<rec::NaklSod> many(100, line(0, 1, 1, 1, 2));
  rec::NaklSha sale = head(1, 1, d(1, 2), 1, "17", 0, 0, 0, 1, 2);  // rate 2
  putRasx({sale, head(2, 1, d(1, 3), 1, "18", 0, 0), head(3, 1, d(1, 4), 1, "19", 0, 0)},
          {l, many, {line(0, 1, 1, 1, 777777777.77)}});
  core::g().TekFirm = 2;
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    uu.menu(f.mnuDol);  // conventional units on screen: the receipt stays national
    uu.select(f.Combo1, 0);
    std::string tag;
    const auto t = textLines(preview(uu, f.mnuTowChek, &tag));
    EXPECT_EQ(tag, "1");
    ASSERT_GE(t.size(), 29u);
    EXPECT_EQ(t[0], "   " + base::padRight("ООО Вектор", 100));  // firm 1 while firm 2 prints
    EXPECT_EQ(t[1], "   " + base::padRight("г. Тверь, ул. Мира, 1", 100));
    EXPECT_EQ(t[3], std::string(29, ' ') + "ТОВАРНЫЙ ЧЕК № 17 от 02-01-2005");
    EXPECT_EQ(t[5], "   РАСЧЕТ: Наличные деньги");
    EXPECT_EQ(t[6], "   " + dashes(79));
    // A name of 41 characters on one row with its dots (none left); "3," on a comma workstation.
    EXPECT_EQ(t[9], "   01 Чай " + k37 + "  " + "     3," + "       12,50" + "         37,50");
    // A longer name on two rows, the figures on the second.
    EXPECT_EQ(t[10], "   02 " + base::padRight("Чай пуэр шэн выдержанный горный ", 41));
    EXPECT_EQ(t[11], "      " + dots("прессованный", 41) + "  " + "    2,5" + "      1,2345" + "          3,09");
    EXPECT_EQ(t[12], "   03 " + dots("Чай Пуэр", 41) + "  " + "     1," + "       0,005" + "          0,01");
    EXPECT_EQ(base::left(t[21], 6), "   12 ");
    EXPECT_EQ(t[22], t[6]);  // no totals row among the goods
    // Total: the sum of the rounded line sums (0.01 twice, not 0.01 once); the 17
    // characters centred on 80: 31.5 blanks, the half to the even 32.
    EXPECT_EQ(t[23], std::string(32, ' ') + "ИТОГО: 156,61руб.");
    const std::string w = words(156.61);
    const double half = (80.0 - static_cast<double>(base::charCount(w))) / 2;
    EXPECT_EQ(t[24], std::string(static_cast<std::size_t>(base::roundHalfEven(half, 0)), ' ') + w);
    EXPECT_EQ(t.size(), 29u);
    EXPECT_EQ(t[28], std::string(24, ' ') + "Кассир _________________________");
    uu.select(f.Combo1, 1);
    const auto m = textLines(preview(uu, f.mnuTowChek));
    EXPECT_EQ(base::left(m[9 + 99], 7), "   100 ");
    // Words wider than the line print flush left.
    uu.select(f.Combo1, 2);
    const auto big = textLines(preview(uu, f.mnuTowChek));
    // A price and a sum wider than their columns are cut and marked, never run into the
    // column before them.
    EXPECT_EQ(big[9], "   01 " + dots("Мыло Детское", 41) + "  " + "     1," + " 777 777 77\u2026" + "  777 777 777\u2026");
    const std::string wide = words(777777777.77);
    ASSERT_GT(base::charCount(wide), 80u);
    EXPECT_EQ(big[12], wide);
  });
}

// ---- Write-off act ----

TEST_F(FormsTest, WriteOffAct) {
  rec::NaklSod big = line(0, 1, 1, 1000, 1234.5);
  // Sale sums that round apart from purchase + markup: 1.005 → 1.01 (half up in whole
  // ticks), markup 0.005 → 0.01.
  rec::NaklSod r1 = line(0, 7, 1, 1, 1.005);
  putRasx({head(1, 3, d(1, 2), 30002, "A1", 0, 0), head(2, 3, d(1, 3), 30002, "A2", 0, 0),
           head(3, 3, d(1, 4), 30002, "A3", 0, 0)},
          {{big}, {}, {line(0, 5, 1, 1, 1), line(0, 6, 2, 3, 4), r1, r1}});
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.menu(f.mnuDol);  // the act stays national
    uu.select(f.Combo1, 0);
    ASSERT_EQ(f.mnuPrintDoc.caption(), "Акт списания");
    std::string tag;
    auto t = textLines(preview(uu, f.mnuPrintDoc, &tag));
    EXPECT_EQ(tag, "2");
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0], std::string(38, ' ') + "АКТ СПИСАНИЯ № A1 от 02-01-2005");
    EXPECT_EQ(t[2], "     " + std::string(90, '='));
    EXPECT_EQ(t[5], "        1 " + dots("Мыло Детское", 31) + "      1," + "    1000,00" + "    1 000,00" + "   1 234,50" +
                        "    1 234,50");
    EXPECT_EQ(t[6], "     " + dashes(90));
    EXPECT_EQ(t[7], std::string(21, ' ') + "Итого списано товаров по цене продажи на сумму 1 234руб.50 коп.    ");
    EXPECT_EQ(base::trim(t[8]), words(1234.5));
    EXPECT_EQ(t[9], std::string(21, ' ') + "Итого списано товаров по цене покупки на сумму 1 000руб.00 коп.    ");
    EXPECT_EQ(t[13], "           Подписи: ___________________  _______________________  ______________________");

    // No lines: zeros, "00", the words of zero, the signatures.
    uu.select(f.Combo1, 1);
    t = textLines(preview(uu, f.mnuPrintDoc));
    ASSERT_EQ(t.size(), 13u);
    EXPECT_EQ(t[4], t[2]);
    EXPECT_EQ(t[5], "     " + dashes(90));
    EXPECT_EQ(t[6], std::string(21, ' ') + "Итого списано товаров по цене продажи на сумму 0руб.00 коп.    ");
    EXPECT_EQ(base::trim(t[7]), words(0));
    EXPECT_EQ(t[8], std::string(21, ' ') + "Итого списано товаров по цене покупки на сумму 0руб.00 коп.    ");
    EXPECT_EQ(base::left(t[12], 19), "           Подписи:");

    // A two-row name, then a name without a blank (cut, never the row before), then the
    // lines whose roundings differ: the sale total is the sum of the printed sale sums.
    uu.select(f.Combo1, 2);
    t = textLines(preview(uu, f.mnuPrintDoc));
    EXPECT_EQ(t[5], "        5 " + base::padRight("Чай пуэр шэн выдержанный ", 31));
    EXPECT_EQ(base::left(t[6], 41), std::string(10, ' ') + dots("горный прессованный", 31));
    EXPECT_EQ(t[7], "        6 " + base::left(kNoBlank, 31));
    EXPECT_EQ(base::left(t[8], 41), std::string(10, ' ') + dots(base::mid(kNoBlank, 32), 31));
    EXPECT_EQ(base::right(t[9], 12), "        1,01");
    EXPECT_EQ(t[12], std::string(21, ' ') + "Итого списано товаров по цене продажи на сумму 11руб.02 коп.    ");
  });
}

// ---- Note for the client ----

TEST_F(FormsTest, ClientNoteHeads) {
  core::Globals& g = core::g();
  rec::Kontragent kli = analysis::test::card(1, "Клиент Один");
  kli.Adres = "г. Тверь";
  kli.Bank = "Сбербанк";
  kli.Bik = "044525";
  kli.RSchet = "40702810";
  kli.KorSchet = "30101810";
  kli.Inn = "6901";
  kli.Okonh = "71100";
  kli.Okpo = "1234";
  rec::Kontragent kli2 = analysis::test::card(2, "Магазин Роман");
  kli2.Adres = "г. Клин";
  db.put<rec::Kontragent>("\\Klient2.05", {kli, kli2});
  rec::Kontragent post2 = analysis::test::card(2, "Заря");
  post2.Adres = "г. Ржев";
  post2.Bank = "Банк Заря";
  db.put<rec::Kontragent>("\\Post2.05", {analysis::test::card(1, "Поставщик Ромашка"), post2});
  putRasx({head(1, 1, d(1, 2), 1, "K1", 0, 0), head(2, 1, d(1, 3), 2, "K2", 0, 0), head(3, 3, d(1, 4), 30002, "K3", 0, 0),
           head(4, 2, d(1, 5), 2, "K4", 0, 0)},
          {{line(0, 4, 1, 1, 1), line(0, 5, 1, 1, 1), line(0, 1, 2.5, 1, 10.5)}, {}, {}, {}});
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 2, d(1, 2), 2, "R1", 0, 0)});
  const std::string rule = "     " + std::string(80, '=');
  const std::string heading = "              Наименование товара               Кол-во       Цена         Сумма";
  struct Case {
    int index;
    bool firmBank;
    std::vector<std::string> head;  // the lines from the buyer's label to the heading's rule
  };
  const std::vector<Case> cases = {
      {0, true,
       {"     ПОКУПАТЕЛЬ: " + base::padRight("Клиент Один", 35), std::string(17, ' ') + "г. Тверь",
        "            БАНК: Сбербанк  БИК:" + base::padRight("044525", 15),
        "            Р/счет:40702810  Кор.счет: " + base::padRight("30101810", 20),
        "            ИНН:6901  Код по ОКОНХ:71100  Код по ОКПО: 1234", "", rule}},
      // A client without a bank: the address, then the rule.
      {1, false, {"     ПОКУПАТЕЛЬ: " + base::padRight("Магазин Роман", 35), std::string(17, ' ') + "г. Клин", rule}},
      // A write-off: the label alone on its line.
      {2, false, {"     ПОКУПАТЕЛЬ: ", rule}},
      // A return to the supplier: the supplier's card, never a client's.
      {3, false,
       {"     ПОКУПАТЕЛЬ: " + base::padRight("Заря", 35), std::string(17, ' ') + "г. Ржев",
        "            БАНК: Банк Заря  БИК:" + std::string(15, ' '), "            Р/счет:  Кор.счет: " + std::string(20, ' '),
        "            ИНН:  Код по ОКОНХ:  Код по ОКПО: ", "", rule}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    rec::Rekvisit& f1 = g.FirmRekw[1];
    f1.Bank = c.firmBank ? "ПАО Банк" : "";
    f1.KorSchet = "301";
    f1.RSchet = "407";
    f1.Bik = "0445";
    f1.Inn = "7701";
    f1.Kpp = c.index == 0 ? "" : "770101";
    f1.Okonh = "1";
    f1.Okpo = "2";
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      uu.select(f.Combo1, c.index);
      std::string tag;
      const auto t = textLines(preview(uu, f.mnuPrintNaklKl, &tag));
      EXPECT_EQ(tag, "3");
      std::size_t i = 0;
      EXPECT_EQ(t[i++], "     ПОСТАВЩИК:  " + base::padRight("ООО Вектор", 100));
      if (c.firmBank) {
        EXPECT_EQ(t[i++], "                 АДРЕС: " + base::padRight("г. Тверь, ул. Мира, 1", 100));
        EXPECT_EQ(t[i++], "                 БАНК: ПАО Банк КОР.СЧЕТ: " + base::padRight("301", 20));
        EXPECT_EQ(t[i++], "                 Р/счет: " + base::padRight("407", 20) + " БИК: 0445");
        EXPECT_EQ(t[i++], "                 ИНН: 7701 Код по ОКОНХ: 1 Код по ОКПО: 2");  // no Kpp, no "/"
      }
      EXPECT_EQ(t[i++], "");
      EXPECT_EQ(base::trim(t[i++]), "РАСХОДНАЯ НАКЛАДНАЯ № K" + std::to_string(c.index + 1) + " от 0" +
                                         std::to_string(c.index + 2) + "-01-2005");
      EXPECT_EQ(t[i++], "");
      for (const std::string& h : c.head) EXPECT_EQ(t[i++], h);
      EXPECT_EQ(t[i++], heading);
      EXPECT_EQ(t[i++], rule);
      if (c.index == 0) {
        // "Мыло Детское" 2.5 × 10.5 as line 3, byte for byte.
        EXPECT_EQ(t[i + 4], "      3 " + dots("Мыло Детское", 38) + "     2,5" + "       10,50" + "         26,25");
        // Firm 1 pays VAT: no УСН line.
        EXPECT_EQ(base::trim(t.end()[-6]), words(28.25));
      }
    });
  }
  // The receipt head: "От кого:" the operation text of the list line.
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    const auto t = textLines(preview(uu, f.mnuPrintNaklKl));
    EXPECT_EQ(t[0], std::string(38, ' ') + "ПРИХОДНАЯ НАКЛАДНАЯ № R1");
    EXPECT_EQ(t[1], std::string(41, ' ') + "от 02-01-2005");
    EXPECT_EQ(t[2], "     От кого: " + base::padRight("Возврат Магазин Роман", 29));
    EXPECT_EQ(t[3], "     Кому:    " + base::padRight("ООО Вектор", 100));
    EXPECT_EQ(t[4], rule);
    EXPECT_EQ(t[5], "                 Наименование товара               Кол-во     Цена         Сумма");
  });
}

// The foot: the total in figures and words centred on 90, the УСН line of a firm that
// pays no VAT.
TEST_F(FormsTest, ClientNoteFoot) {
  // Amounts whose words are 51 and 53 characters long.
  double a51 = 0, a53 = 0;
  for (int r = 1; r < 3000 && (!a51 || !a53); ++r) {
    const std::size_t n = base::charCount(words(r));
    if (n == 51 && !a51) a51 = r;
    if (n == 53 && !a53) a53 = r;
  }
  ASSERT_TRUE(a51 && a53);
  putRasx({head(1, 1, d(1, 2), 1, "F1", 0, 0), head(2, 1, d(1, 3), 1, "F2", 0, 0)},
          {{line(0, 1, 1, 1, a51)}, {line(0, 1, 1, 1, a53)}});
  core::g().FirmRekw[1].NdsPlat = rec::Bool16(false);
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    for (const auto& [index, amount, blanks] : std::vector<std::tuple<int, double, std::size_t>>{{0, a51, 20}, {1, a53, 18}}) {
      uu.select(f.Combo1, index);
      const auto t = textLines(preview(uu, f.mnuPrintNaklKl));
      const std::size_t foot = t.size() - 9;
      EXPECT_EQ(t[foot], "     " + dashes(80));
      EXPECT_EQ(t[foot + 1], std::string(23, ' ') + "Итого товаров на сумму " +
                                 base::format(amount, "#,##0") + "руб. 00коп.    ");
      EXPECT_EQ(t[foot + 2], std::string(blanks, ' ') + words(amount));
      EXPECT_EQ(t[foot + 3], std::string(25, ' ') + "НДС не облагается. Используется УСН.");
      EXPECT_EQ(t[foot + 8], "                Отпустил _____________________    Получил _________________________");
    }
  });
}

// Sound lines whose sums near the top of the money range add up beyond it: each form
// prints every line and says, in place of that total, that it is not shown; no amount in
// words is written for it, the other total as usual.
TEST_F(FormsTest, ATotalOfSoundLinesBeyondTheRangeIsNotShown) {
  const std::string beyond(core::kTotalBeyondRange);
  const double half = 500000000000000.0;  // two of them leave the money range
  struct Case {
    const char* what;
    std::int16_t vid;
    bool purchase;  // the purchase price is the large one, else the sale price
    ui::Menu FrmDoc5::*menu;
    std::vector<std::string> totals;  // the total lines, trimmed, in order
  };
  const std::vector<Case> cases = {
      {"sales receipt", 1, false, &FrmDoc5::mnuTowChek, {"ИТОГО: " + beyond}},
      {"note for the client", 1, false, &FrmDoc5::mnuPrintNaklKl, {"Итого товаров: " + beyond}},
      {"write-off act", 3, false, &FrmDoc5::mnuPrintDoc,
       {"Итого списано товаров по цене продажи: " + beyond,
        "Итого списано товаров по цене покупки на сумму 2руб.00 коп."}},
      {"return to a supplier", 2, true, &FrmDoc5::mnuPrintWozwr, {"Итого товаров: " + beyond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double big = c.purchase ? half : 1, sale = c.purchase ? 1 : half;
    putRasx({head(1, c.vid, d(1, 2), c.vid == 3 ? 30002 : 2, "B1", 0, 0)},
            {{line(0, 1, 1, big, sale), line(0, 1, 1, big, sale)}});
    s.clearJournal();
    openJournal(1, [&](FrmDoc5& f, User& uu) {
      uu.select(f.Combo1, 0);
      ASSERT_TRUE((f.*c.menu).visible());
      const auto t = textLines(preview(uu, f.*c.menu));
      EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.find("Детское") != std::string::npos; }),
                2);
      std::vector<std::string> totals;
      for (const std::string& l : t)
        if (l.find("Итог") != std::string::npos || l.find("ИТОГО") != std::string::npos) totals.push_back(base::trim(l));
      EXPECT_EQ(totals, c.totals);
      for (const std::string& l : t) EXPECT_EQ(base::trim(l).rfind("(", 0), std::string::npos) << l;  // no words
    });
    EXPECT_TRUE(s.journal().messages.empty());
  }
}

// ---- Note of a return to a supplier ----

TEST_F(FormsTest, SupplierReturn) {
  putRasx({head(1, 2, d(1, 2), 2, "  77", 0, 0), head(2, 2, d(1, 3), 1, "78", 0, 0)},
          {{line(0, 2, 1200, 0.35, 9), line(0, 3, 1200, 1234.5, 1), line(0, 99, 1, 1, 1)}, {}});
  core::g().TekFirm = 2;
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 0);
    ASSERT_TRUE(f.mnuPrintWozwr.visible());
    std::string tag;
    auto t = textLines(preview(uu, f.mnuPrintWozwr, &tag));
    EXPECT_EQ(tag, "5");
    EXPECT_EQ(t[0], std::string(32, ' ') + "НАКЛАДНАЯ № 77 от 02-01-2005");
    EXPECT_EQ(t[1], std::string(22, ' ') + "на возврат товаров поставщику Заря");
    EXPECT_EQ(t[2], "      от Отдел Второй");  // the printing firm's department
    EXPECT_EQ(t[3], "     " + std::string(82, '='));
    EXPECT_EQ(t[4], "      Код    Наименование товара           Кол-во      Цена       Сумма");
    // Byte for byte; the sum at purchase prices whatever the document price.
    EXPECT_EQ(t[6], "      127 " + dots("Гвозди 100 мм", 31) + "   1200," + "       0,35" + "      420,00");
    // A six-digit code prints its first five; sums grouped, prices not. A sum as wide as
    // its column would run into the price: it is cut and marked.
    EXPECT_EQ(t[7], "    12345 " + dots("Чай Улун", 31) + "   1200," + "    1234,50" + "  1 481 400\u2026");
    // Goods without a card: its code and an empty name.
    EXPECT_EQ(t[8], "       99 " + std::string(31, '.') + "      1," + "       1,00" + "        1,00");
    EXPECT_EQ(t[9], "     " + dashes(82));
    // The main firm's currency words while firm 2 prints.
    EXPECT_EQ(t[10], std::string(29, ' ') + "Итого товаров на сумму 1 481 821руб. 00коп.    ");
    EXPECT_EQ(base::trim(t[11]), words(1481821));
    EXPECT_EQ(t.back(), "             Отпустил _____________________    Получил _________________________");
    // An empty department: "от" alone.
    core::g().FirmRekw[2].NazPodr = "";
    uu.select(f.Combo1, 1);
    t = textLines(preview(uu, f.mnuPrintWozwr));
    EXPECT_EQ(t[1], std::string(22, ' ') + "на возврат товаров поставщику Поставщик Ромашка");
    EXPECT_EQ(t[2], "      от ");
  });
}

// ---- Capacity ----

// 700 lines with two-row names are more than the text preview holds: each form is
// refused with a message and no preview opens.
TEST_F(FormsTest, FormsBeyondThePreviewAreRefused) {
  std::vector<rec::NaklSod> many(700, line(0, 5, 1, 1, 2));
  putRasx({head(1, 1, d(1, 2), 1, "B1", 0, 0), head(2, 3, d(1, 3), 30002, "B2", 0, 0)}, {many, many});
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    for (const auto& [index, menu] : std::vector<std::pair<int, ui::Menu*>>{
             {0, &f.mnuTowChek}, {0, &f.mnuPrintNaklKl}, {1, &f.mnuPrintDoc}, {1, &f.mnuPrintNaklKl}}) {
      uu.select(f.Combo1, index);
      s.onMsgBox(textIs(printing::kDocTooLong), ui::MsgResult::Ok);
      uu.menu(*menu);
    }
  });
}

}  // namespace
}  // namespace documents::test

// "Накладная с наценкой": the note printed with its purchase and new prices, VAT and
// markup, in the text preview.
#include <algorithm>

#include "core/damaged.h"
#include "documents/markup_note.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/documents/doc_fixture.h"

namespace documents::test {
namespace {

double d(int m, int day) { return base::dateSerial(2005, m, day); }

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 2;
  }
}

bool has(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

class MarkupTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator(',');
    rec::Towar t1 = analysis::test::towar(1, 1, "Зеленый");
    t1.Nds = 18;
    rec::Towar t2 = analysis::test::towar(2, 1, "Очень длинное название черного чая");
    db.put<rec::Towar>("\\Towar6.05", {t1, t2});
    // Rate 2: the conventional view would halve every price.
    db.put<rec::NaklSha>("\\012005\\Prix3.Sha",
                         {head(1, 0, d(1, 3), 1, "P1", 118, 123.9, 0, 1, 2), head(2, 0, d(1, 4), 1, "P2", 1, 1, 0, 1, 2),
                          head(3, 0, d(1, 5), 1, "P3", 0, 0, 0, 1, 2), head(4, 0, d(1, 6), 1, "P4", 10, 8, 0, 1, 2)});
    db.put<rec::NaklSod>("\\012005\\Prix5.Sod", {line(1, 1, 1, 118, 123.9), line(2, 2, 1234.5, 1, 2.5),
                                                 line(4, 1, 1, 10, 8), line(4, 2, 1, 0.004, 0.004)});
  }

  // Prints note `i` of the list from the menu and returns the text's lines.
  std::vector<std::string> print(FrmDoc5& f, User& uu, int i) {
    uu.select(f.Combo1, i);
    std::string text;
    std::string tag;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& w, User& u2) {
      text = w.Text1.text();
      tag = w.Text1.tag;
      u2.closeBox(w);
    });
    uu.menu(f.mnuPrintNakl);
    EXPECT_EQ(tag, "4");
    return split(text);
  }
  void firm(bool vat, const std::string& naz = "ООО Главная") {
    auto& firms = core::g().FirmRekw;
    firms.resize(3);
    firms[1].NdsPlat = rec::Bool16(vat);
    firms[1].Naz = naz;
    firms[1].WalRub = " руб.";
    firms[1].WalKop = "коп.";
    firms[2] = firms[1];
    firms[2].Naz = "ИП Вторая";
    firms[2].WalRub = " у.е.";
    core::g().TekFirm = 2;  // the additional firm prints: the note still names the main one
  }
};

TEST_F(MarkupTest, ReceiptNoteWithVatAndMarkup) {
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    firm(true);
    uu.menu(f.mnuDol);  // conventional units on screen
    const auto l = print(f, uu, 0);
    ASSERT_GE(l.size(), 16u);
    EXPECT_EQ(l[0], std::string(38, ' ') + "ПРИХОДНАЯ НАКЛАДНАЯ № P1");
    EXPECT_EQ(l[1], std::string(41, ' ') + "от 03-01-2005");
    EXPECT_EQ(l[2], "     От кого: " + base::padRight("Поставщик Ромашка", 29));
    EXPECT_EQ(l[3], "     Кому:    " + base::padRight("ООО Главная", 100));
    EXPECT_EQ(l[4], "     " + std::string(90, '='));
    EXPECT_EQ(base::charCount(l[5]), 93u);
    EXPECT_EQ(l[6], l[4]);
    EXPECT_EQ(l[7], "       1 Чай Зеленый......................." + std::string("   1,") + "     118,00" +
                        "      118,00" + "     123,90" + "      123,90");
    EXPECT_EQ(base::charCount(l[7]), 94u);
    EXPECT_EQ(base::charCount(l[8]), 95u);  // the closing rule
    EXPECT_EQ(l[9], std::string(25, ' ') + "Сумма товаров по приходным ценам: 118 руб.00 коп.    ");
    EXPECT_EQ(l[10], std::string(42, ' ') + "В том числе НДС: 18 руб.00 коп.    ");
    EXPECT_EQ(l[11], std::string(25, ' ') + "Сумма товаров по расходным ценам: 123 руб.90 коп.    ");
    EXPECT_EQ(l[12], std::string(25, ' ') + "Сумма торговой наценки: (05,00%)  5 руб.90 коп.    ");
    EXPECT_EQ(l[15], "");
    EXPECT_EQ(l[16], std::string(21, ' ') + "Отпустил _____________________    Получил _________________________");
  });
}

TEST_F(MarkupTest, QuantitiesPercentsAndNegativeAmounts) {
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    firm(false);
    // A long quantity prints whole; a long name takes two rows; 150 % in three digits.
    auto l = print(f, uu, 1);
    EXPECT_EQ(l[7], "       1 Чай Очень длинное название        ");
    EXPECT_EQ(l[8], "         черного чая......................." + std::string("1234,5") + "       1,00" +
                        "    1 234,50" + "       2,50" + "    3 086,25");
    EXPECT_TRUE(has(l, std::string(25, ' ') + "НДС не облагается. Используется УСН."));
    EXPECT_TRUE(has(l, std::string(25, ' ') + "Сумма торговой наценки: (150,00%)  1 851 руб.75 коп.    "));
    // No lines: totals 0 and no markup line.
    l = print(f, uu, 2);
    EXPECT_TRUE(has(l, std::string(25, ' ') + "Сумма товаров по приходным ценам: 0 руб.00 коп.    "));
    for (const auto& x : l) EXPECT_EQ(x.find("наценки"), std::string::npos);
    // A negative markup; the new total is the sum of the printed new sums (8,00 + 0,00).
    l = print(f, uu, 3);
    EXPECT_TRUE(has(l, std::string(25, ' ') + "Сумма товаров по расходным ценам: 8 руб.00 коп.    "));
    EXPECT_TRUE(has(l, std::string(25, ' ') + "Сумма торговой наценки: (-20,00%)  -2 руб.00 коп.    "));
  });
}

// A price or sum wider than its column is cut and marked where it is cut, never run
// into the column before it; the columns after it keep their places.
TEST_F(MarkupTest, APriceOrSumWiderThanItsColumnIsCutWithAMark) {
  db.put<rec::NaklSha>("\\012005\\Prix3.Sha", {head(1, 0, d(1, 3), 1, "P1", 99999999999.99, 1, 0, 1, 2)});
  db.put<rec::NaklSod>("\\012005\\Prix5.Sod", {line(1, 1, 1, 99999999999.99, 1)});
  openJournal(0, [&](FrmDoc5& f, User& uu) {
    firm(false);
    const auto l = print(f, uu, 0);
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(l[7], "       1 Чай Зеленый......................." + std::string("   1,") + " 99 999 99\u2026" +
                        " 99 999 999\u2026" + "       1,00" + "        1,00");
    EXPECT_EQ(base::charCount(l[7]), 94u);
    // A total in roubles and kopecks is printed whole, however many digits.
    EXPECT_TRUE(has(l, std::string(25, ' ') + "Сумма товаров по приходным ценам: 99 999 999 999 руб.99 коп.    "));
  });
}

TEST_F(MarkupTest, WriteOffPrintsAsAnAct) {
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 3, d(1, 3), 30002, "W1", 10, 12)});
  db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", {line(1, 1, 1, 10, 12)});
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    firm(true);
    const auto l = print(f, uu, 0);
    EXPECT_EQ(l[0], std::string(38, ' ') + "АКТ СПИСАНИЯ № W1 от 03-01-2005");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(base::charCount(l[3]), 95u);
    EXPECT_EQ(l[7], std::string(21, ' ') + "Итого списано товаров по цене продажи на сумму 12 руб.00 коп.    ");
    EXPECT_EQ(l[8].front(), ' ');
    EXPECT_EQ(l[8].back(), ')');
    EXPECT_EQ(l[9], std::string(21, ' ') + "Итого списано товаров по цене покупки на сумму 10 руб.00 коп.    ");
    EXPECT_EQ(l.back(), "           Подписи: ___________________  _______________________  ______________________");
    for (const auto& x : l) EXPECT_EQ(x.find("НДС"), std::string::npos);
  });
}

// Sound lines whose new sums near the top of the money range add up beyond it: both
// rows are printed, the totals beyond the range say they are not shown (no markup
// percentage, no amount in words), the purchase total as usual; nobody is told of damage.
TEST_F(MarkupTest, TotalsOfSoundLinesBeyondTheRangeAreNotShown) {
  const std::string beyond(core::kTotalBeyondRange);
  const double half = 500000000000000.0;  // two of them leave the money range
  struct Case {
    const char* what;
    int journal;
    std::vector<std::string> totals;  // the total lines, trimmed, in order
  } cases[] = {
      {"receipt note", 0,
       {"Сумма товаров по приходным ценам: 2 руб.00 коп.", "Сумма товаров по расходным ценам: " + beyond,
        "Сумма торговой наценки: " + beyond}},
      {"write-off act", 1,
       {"Итого списано товаров по цене продажи: " + beyond,
        "Итого списано товаров по цене покупки на сумму 2 руб.00 коп."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool receipt = c.journal == 0;
    db.put<rec::NaklSha>(receipt ? "\\012005\\Prix3.Sha" : "\\012005\\Rasx3.Sha",
                         {head(1, receipt ? 0 : 3, d(1, 3), receipt ? 1 : 30002, "B1", 2, 2)});
    db.put<rec::NaklSod>(receipt ? "\\012005\\Prix5.Sod" : "\\012005\\Rasx5.Sod",
                         {line(1, 2, 1, 1, half), line(1, 2, 1, 1, half)});
    s.clearJournal();
    openJournal(c.journal, [&](FrmDoc5& f, User& uu) {
      firm(false);
      const auto l = print(f, uu, 0);
      EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& x) { return x.find("       1,00") != std::string::npos; }),
                2);
      std::vector<std::string> totals;
      for (const std::string& x : l)
        if (x.find("Сумма т") != std::string::npos || x.find("Итого") != std::string::npos) totals.push_back(base::trim(x));
      EXPECT_EQ(totals, c.totals);
      for (const std::string& x : l) EXPECT_EQ(base::trim(x).rfind("(", 0), std::string::npos) << x;  // no words
    });
    EXPECT_TRUE(s.journal().messages.empty());
  }
}

TEST(MarkupAmount, CurrencyWords) {
  rec::Rekvisit r;
  r.WalRub = " руб.";
  r.WalKop = "коп.";
  EXPECT_EQ(amountText(Cy::fromDouble(1234567.891), r), "1 234 567 руб.89 коп.    ");
  EXPECT_EQ(amountText(Cy::fromDouble(-0.5), r), "-0 руб.50 коп.    ");
  EXPECT_EQ(amountText(Cy{}, r), "0 руб.00 коп.    ");
  // Rounded to the kopeck as a whole: the kopecks carry into the roubles.
  EXPECT_EQ(amountText(Cy::fromTicks(9960), r), "1 руб.00 коп.    ");
  EXPECT_EQ(amountText(Cy::fromTicks(9'999'9950), r), "10 000 руб.00 коп.    ");
  EXPECT_EQ(amountText(Cy::fromTicks(-9950), r), "-1 руб.00 коп.    ");
  EXPECT_EQ(amountText(Cy::fromTicks(12'3449), r), "12 руб.34 коп.    ");
}

}  // namespace
}  // namespace documents::test

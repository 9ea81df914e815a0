// The order and cash documents: the cash receipt and payment orders, the contract,
// invoice and supplier order with the contract text editor, the acts of completed
// works and the bank's cash-deposit voucher.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/propis.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "printing/orders/akt.h"
#include "printing/orders/dogovor.h"
#include "printing/orders/kas_orders.h"
#include "printing/orders/order_text.h"
#include "printing/orders/wznos.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/word/obmen_word.h"
#include "tests/fixtures/unprivileged.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

rec::Cy cy(double v) { return rec::Cy::fromDouble(v); }

// The lines of a text whose every line ends with CR LF (the last one too).
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find("\r\n", p);
    EXPECT_NE(e, std::string::npos) << "a line without its CR LF";
    if (e == std::string::npos) break;
    out.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return out;
}
std::size_t len(const std::string& s) { return base::charCount(s); }
// The character at 1-based column `c` of a line.
std::string at(const std::string& line, std::size_t c) { return base::mid(line, c, 1); }
std::string dots(std::size_t n) { return std::string(n, '.'); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

class DocsTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    auto& f = core::g().FirmRekw[1];
    f.Naz = "ООО Торговый дом";
    f.NazPodr = "Отдел";
    f.Adres = "Город, улица 1";
    f.Okpo = "12345678";
    f.GlBuh = "Сидорова";
    f.Kassir = "Петрова";
    f.Ruk = "Иванов";
    f.Bank = "Банк";
    f.RSchet = "40702";
    f.Bik = "044525";
    f.KorSchet = "30101";
    f.Inn = "7701";
    f.Okonh = "71100";
    f.NdsPlat = true;
  }
  rec::Rekvisit& firm() { return core::g().FirmRekw[1]; }

  // Shows a document through `print` and returns the text the preview got (empty when
  // no preview was shown), with its kind and size.
  template <class F>
  std::string shown(F print, std::string* tag = nullptr, double* size = nullptr, bool* editOffered = nullptr) {
    std::string text;
    s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
      text = f.Text1.text();
      if (tag) *tag = f.Text1.tag;
      if (size) *size = f.Text1.font().size;
      if (editOffered) *editOffered = f.mnuEdit.visible();
      u.menu(f.mnuEnd);
    });
    print();
    return text;
  }
};

// ---- the cash receipt order ----

rec::KasOrder kasOrder(std::int16_t nom, double sum, std::string sod) {
  rec::KasOrder k;
  k.Nom = nom;
  k.Data = base::dateSerial(2024, 3, 5);
  k.Sum = cy(sum);
  k.Sod = std::move(sod);
  return k;
}

TEST_F(DocsTest, ReceiptOrderMarksGiveBasisAndPayer) {
  struct Case {
    std::string sod, basis1, basis2, payer;
  } cases[] = {
      {"`12345Иванов Петр", "Основание: предоплата", "заказа № 12345", "Иванов Петр"},
      {"~7    Сидоров", "Основание: доплата", "за заказ № 7    ", "Сидоров"},
      {"Оплата товара ООО Ромашка", "Основание: за товары, купленные", "за наличный расчет", "Оплата товара ООО Ромашка"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sod);
    std::string tag;
    double size = 0;
    const auto l = linesOf(shown([&] { PrintPrixOrder(kasOrder(12, 118, c.sod)); }, &tag, &size));
    ASSERT_EQ(l.size(), 31u);
    EXPECT_EQ(tag, "25");
    EXPECT_DOUBLE_EQ(size, 8.25);
    // The receipt's side, after the cut mark.
    EXPECT_EQ(base::mid(l[8], 73), " " + c.payer);
    EXPECT_EQ(base::mid(l[10], 74), c.basis1);
    EXPECT_EQ(base::mid(l[11], 74), c.basis2);
    // The order's body: the payer in its 34 characters, the basis on line 20.
    EXPECT_EQ(base::rtrim(base::left(l[18], 71)), base::rtrim("   Принято от " + base::fitWidth(c.payer, 34)));
    EXPECT_EQ(base::rtrim(base::left(l[19], 71)), "   " + c.basis1 + " " + base::rtrim(c.basis2));
    // No digit of a five-digit order number before the payer.
    EXPECT_EQ(l[18].find("12345"), std::string::npos);
  }
}

TEST_F(DocsTest, ReceiptOrderVatTaxationAndColumns) {
  // The VAT is reckoned, and named, at the general rate of the order's day.
  struct Case {
    bool nds;
    double sum;
    char sep;
    int year, month, day;
    std::string receiptVat, bodyVat;
  } cases[] = {
      {true, 120, ',', 2003, 12, 31, ". В том числе 20% НДС: 20,00 руб.", "   В том числе 20% НДС: 20,00 руб."},
      {true, 100, '.', 2001, 7, 2, ". В том числе 20% НДС: 16.67 руб.", "   В том числе 20% НДС: 16.67 руб."},
      {true, 118, '.', 2004, 1, 1, ". В том числе 18% НДС: 18.00 руб.", "   В том числе 18% НДС: 18.00 руб."},
      {true, 118, ',', 2018, 12, 31, ". В том числе 18% НДС: 18,00 руб.", "   В том числе 18% НДС: 18,00 руб."},
      {true, 100, '.', 2018, 6, 1, ". В том числе 18% НДС: 15.25 руб.", "   В том числе 18% НДС: 15.25 руб."},
      {true, 120, ',', 2019, 1, 1, ". В том числе 20% НДС: 20,00 руб.", "   В том числе 20% НДС: 20,00 руб."},
      {true, 100, '.', 2024, 3, 5, ". В том числе 20% НДС: 16.67 руб.", "   В том числе 20% НДС: 16.67 руб."},
      {true, 100, '.', 2025, 12, 31, ". В том числе 20% НДС: 16.67 руб.", "   В том числе 20% НДС: 16.67 руб."},
      {true, 100, ',', 2026, 1, 1, ". В том числе 22% НДС: 18,03 руб.", "   В том числе 22% НДС: 18,03 руб."},
      {true, 122, '.', 2026, 12, 14, ". В том числе 22% НДС: 22.00 руб.", "   В том числе 22% НДС: 22.00 руб."},
      {false, 100, ',', 2024, 3, 5, ". НДС не облагается, используется УСН ", "   НДС не облагается, используется УСН "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.receiptVat);
    base::setDecimalSeparator(c.sep);
    firm().NdsPlat = c.nds;
    rec::KasOrder k = kasOrder(7, c.sum, "Клиент");
    k.Data = base::dateSerial(c.year, c.month, c.day);
    const auto l = linesOf(prixOrderText(k));
    ASSERT_EQ(l.size(), 31u);
    EXPECT_EQ(base::mid(l[18], 72), c.receiptVat);
    EXPECT_EQ(base::rtrim(base::left(l[22], 71)), base::rtrim(c.bodyVat));
    EXPECT_EQ(base::mid(l[22], 72), ". М.П.(штампа)");
    // The cut mark stands in column 72 on lines 2 to 30; line 31 is 109 dots.
    for (std::size_t i = 1; i < 30; ++i) EXPECT_EQ(at(l[i], 72), ".") << "line " << i + 1 << ": " << l[i];
    EXPECT_EQ(l[30], dots(109));
  }
}

TEST_F(DocsTest, ReceiptOrderNumberDepartmentAndAmount) {
  // The number centred in 11: 1–5 digits after 5, 4, 4, 4, 3 blanks.
  const std::pair<std::int16_t, std::size_t> numbers[] = {{7, 5}, {12, 4}, {123, 4}, {1234, 4}, {12345, 3}};
  for (const auto& [nom, before] : numbers) {
    const auto l = linesOf(prixOrderText(kasOrder(nom, 1, "x")));
    const std::string digits = std::to_string(nom);
    EXPECT_EQ(base::mid(l[7], 46, 11), blanks(before) + digits + blanks(11 - before - digits.size())) << nom;
  }
  // The department centred in the receipt's 36 columns, halves to even; a longer one
  // gets no blanks.
  const std::pair<std::string, std::size_t> departments[] = {{"Отдел", 16}, {"Отдел 1", 14}, {base::fromU32(std::u32string(40, U'Ж')), 0}};
  for (const auto& [name, before] : departments) {
    firm().NazPodr = name;
    const auto l = linesOf(prixOrderText(kasOrder(1, 1, "x")));
    EXPECT_EQ(base::mid(l[1], 56), " |    Код     | ." + blanks(before) + name) << name;
  }
  // 1 234.50: grouped on the receipt, plain in the table; kopecks that round up carry
  // into the roubles on the receipt as in the table.
  const struct {
    double sum;
    const char* receipt;
    const char* table;
  } amounts[] = {{1234.5, "Сумма: 1 234 руб. 50коп.", "    1234,50"},
                 {100.996, "Сумма: 101 руб. 00коп.", "     101,00"},
                 {0.9951, "Сумма: 1 руб. 00коп.", "       1,00"},
                 {999.9949, "Сумма: 999 руб. 99коп.", "     999,99"}};
  for (const auto& a : amounts) {
    const auto l = linesOf(prixOrderText(kasOrder(1, a.sum, "x")));
    EXPECT_EQ(base::mid(l[14], 74), a.receipt) << a.sum;
    EXPECT_EQ(base::mid(l[15], 46, 11), a.table) << a.sum;
  }
}

// With the lines of the note or order behind it, the order states the VAT of each rate
// they hold on a line of its own, on the receipt and in the body; a part of the lines'
// value holds that part of each rate's VAT; goods without VAT add no line beside others.
TEST_F(DocsTest, ReceiptOrderOfMixedGoodsStatesEachRate) {
  const auto paid = [](std::vector<std::pair<double, int>> lines) {
    std::vector<PaidLine> out;
    for (const auto& [zen, rate] : lines) out.push_back({cy(1), cy(zen), rate});
    return out;
  };
  struct Case {
    const char* what;
    double sum;
    std::vector<PaidLine> lines;
    std::vector<std::string> vat;
  } cases[] = {
      {"10 and 22, paid whole", 232, paid({{110, 10}, {122, 22}}),
       {"В том числе 10% НДС: 10,00 руб.", "В том числе 22% НДС: 22,00 руб."}},
      {"10 and 22, half paid", 116, paid({{122, 22}, {110, 10}}),
       {"В том числе 10% НДС: 5,00 руб.", "В том числе 22% НДС: 11,00 руб."}},
      {"two lines of one rate", 244, paid({{122, 22}, {122, 22}}), {"В том числе 22% НДС: 44,00 руб."}},
      {"an old card at 20 beside 22", 242, paid({{120, 20}, {122, 22}}),
       {"В том числе 20% НДС: 20,00 руб.", "В том числе 22% НДС: 22,00 руб."}},
      {"goods without VAT beside 10", 210, paid({{100, 0}, {110, 10}}), {"В том числе 10% НДС: 10,00 руб."}},
      {"goods without VAT only", 100, paid({{100, 0}}), {"В том числе 0% НДС: 0,00 руб."}},
      {"no lines: the day's rate", 122, {}, {"В том числе 22% НДС: 22,00 руб."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::KasOrder k = kasOrder(3, c.sum, "Клиент");
    k.Data = base::dateSerial(2026, 1, 14);
    const auto l = linesOf(prixOrderText(k, c.lines));
    const std::size_t more = c.vat.size() - 1;
    ASSERT_EQ(l.size(), 31u + 2 * more);
    EXPECT_EQ(base::rtrim(base::left(l[18], 71)), "   Принято от Клиент");
    for (std::size_t i = 0; i < c.vat.size(); ++i) {
      EXPECT_EQ(base::mid(l[18 + i], 72), ". " + c.vat[i]);
      EXPECT_EQ(base::rtrim(base::left(l[22 + more + i], 71)), "   " + c.vat[i]);
    }
    EXPECT_EQ(base::rtrim(base::left(l[19 + more], 71)), "   Основание: за товары, купленные за наличный расчет");
    EXPECT_EQ(base::mid(l[22 + more], 72), ". М.П.(штампа)");
    for (std::size_t i = 1; i + 1 < l.size(); ++i) EXPECT_EQ(at(l[i], 72), ".") << "line " << i + 1 << ": " << l[i];
    EXPECT_EQ(l.back(), dots(109));
  }
  // A firm that pays no VAT says so once, whatever the lines.
  firm().NdsPlat = false;
  const auto l = linesOf(prixOrderText(kasOrder(3, 232, "Клиент"), paid({{110, 10}, {122, 22}})));
  ASSERT_EQ(l.size(), 31u);
  EXPECT_EQ(base::mid(l[18], 72), ". НДС не облагается, используется УСН ");
}

// A line whose quantity or price is below zero, or whose sum is beyond any, is damaged:
// no VAT is stated of it (a share of -450.00 would be kept at 20 %), and the lines are
// refused naming the line by its place.
TEST_F(DocsTest, ReceiptOrderStatesNoVatOfADamagedLine) {
  rec::Towar at10, at20;
  at10.Nds = 10;
  at20.Nds = 20;
  const std::vector<rec::Towar> goods = {rec::Towar{}, at10, at20};
  const auto zakSod = [](std::int32_t tow, double kol, double zen) {
    rec::ZakSod l;
    l.Tow = tow;
    l.Kol = cy(kol);
    l.Zen = cy(zen);
    return l;
  };
  const auto note = [](std::int32_t tow, double kol, double zen) {
    rec::NaklSod l;
    l.Tow = tow;
    l.Kol = cy(kol);
    l.ZenOtp = cy(zen);
    return l;
  };
  const std::string negative = "Не удается вычислить числа записи: строка 2 — в ней отрицательное число там, где его "
                               "не может быть, запись повреждена.";
  const std::string range = "Не удается вычислить числа записи: строка 2 — они выходят за допустимые пределы, запись "
                            "повреждена.";
  struct Case {
    const char* name;
    std::function<void()> reckon;
    std::string told;
  };
  const Case cases[] = {
      {"an order line of quantity -1",
       [&] { paidLines(std::vector<rec::ZakSod>{zakSod(1, 2, 275), zakSod(2, -1, 450)}, goods); }, negative},
      {"an order line of price -450.00",
       [&] { paidLines(std::vector<rec::ZakSod>{zakSod(1, 2, 275), zakSod(2, 1, -450)}, goods); }, negative},
      {"an order line beyond any sum",
       [&] { paidLines(std::vector<rec::ZakSod>{zakSod(1, 2, 275), zakSod(2, 1e9, 1e9)}, goods); }, range},
      {"a note line of price -450.00",
       [&] { paidLines(std::vector<rec::NaklSod>{note(1, 2, 275), note(2, 1, -450)}, goods); }, negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.reckon();
      ADD_FAILURE() << "a damaged line was taken";
    } catch (const core::DamagedRecord& e) {
      EXPECT_EQ(e.text(), c.told);
    }
  }
  // Sound lines of zero are taken.
  EXPECT_EQ(paidLines(std::vector<rec::ZakSod>{zakSod(1, 0, 0)}, goods).size(), 1u);
}

TEST(DivideWords, AtTheLastBlankWithinTheWidth) {
  const std::string w36(36, 'a');
  struct Case {
    std::string words;
    std::size_t width;
    std::string first, second;
  } cases[] = {
      {w36, 36, w36, ""},
      {"aaaa bbbb cccc", 9, "aaaa", "bbbb cccc"},
      {"aaaa bbbb cccc", 10, "aaaa bbbb", "cccc"},
      {"aaaaaaaaaa bb", 9, "", ""},          // no blank within the width
      {"сто рублей 00 копеек", 36, "сто рублей 00 копеек", ""},
      {"сто двадцать три рубля", 13, "сто двадцать", "три рубля"},
      {"сто двадцать три рубля", 12, "сто", "двадцать три рубля"},
  };
  for (const auto& c : cases) {
    const auto [a, b] = divideWords(c.words, c.width);
    EXPECT_EQ(a, c.first) << c.words;
    EXPECT_EQ(b, c.second) << c.words;
  }
}

// ---- the cash payment order ----

TEST_F(DocsTest, PaymentOrderLayout) {
  firm().Naz = base::fromU32(std::u32string(90, U'Ф'));
  std::string tag;
  const auto l = linesOf(shown([&] { PrintRasxOrder(kasOrder(123, 1234.5, "Выдано Петрову")); }, &tag));
  EXPECT_EQ(tag, "26");
  // Names cut at 81, so "по ОКПО |" keeps its column.
  EXPECT_EQ(base::mid(l[3], 85, 9), "по ОКПО |");
  EXPECT_EQ(base::mid(l[4], 85), blanks(8) + "|____________|");
  EXPECT_EQ(base::mid(l[17], 74, 11), "    1234,50");
  EXPECT_EQ(l[20], base::fitWidth("   Выдать     Выдано Петрову", 105));
  // Words of one part: "Приложение" follows "Сумма" directly.
  EXPECT_EQ(base::left(l[22], 14), "   Сумма      ");
  EXPECT_EQ(base::left(l[23], 14), "   Приложение ");
  // The real empty lines after "Получил", the amount line and the date line, two after
  // the last blank line, then 105 dots.
  ASSERT_EQ(l.size(), 40u);
  EXPECT_EQ(base::left(l[29], 11), "   Получил ");
  EXPECT_EQ(l[30], "");
  EXPECT_EQ(l[32], "");
  EXPECT_EQ(base::left(l[33], 4), "   \"");
  EXPECT_EQ(l[34], "");
  EXPECT_EQ(l[36], blanks(105));
  EXPECT_EQ(l[37], "");
  EXPECT_EQ(l[38], "");
  EXPECT_EQ(l[39], dots(105));

  // Numbers of 1 to 5 digits keep the "| " after them in one column.
  for (std::int16_t nom : {1, 12, 123, 1234, 12345}) {
    const auto m = linesOf(rasxOrderText(kasOrder(nom, 1, "x")));
    EXPECT_EQ(at(m[9], 81), "|");
    EXPECT_EQ(base::mid(m[9], 93, 2), "| ") << nom;
  }
  // Words beyond 90 characters: divided at the last blank, the rest on a line of its own.
  const std::string words = base::trim(core::SumPropis(cy(777777777.77), 1));
  ASSERT_GT(len(words), 90u);
  const auto [w1, w2] = divideWords(words, 90);
  const auto m = linesOf(rasxOrderText(kasOrder(1, 777777777.77, "x")));
  EXPECT_EQ(m[22], base::fitWidth("   Сумма      " + w1, 105));
  EXPECT_EQ(m[23], base::fitWidth("   " + w2, 105));
  EXPECT_EQ(base::left(m[24], 14), "   Приложение ");
}

// ---- the amounts of both cash orders in their framed cells ----

// Both orders as printed before their amount cells took the figure rule, for a sound
// amount: byte for byte the same text.
const std::vector<std::string> kPrix1Lines = {
    "   ",
    "                                                        |    Код     | .                Отдел",
    "                                          Форма по ОКУД |0310001     | . ------------------------------------",
    "   Отдел                                        по ОКПО |12345678    | .          К В И Т А Н Ц И Я",
    "   Отдел                                                |            | .       к приходному кассовому",
    "                                            |   Номер   |   Дата     | . ордеру № 5",
    "                                            | документа |составления | . от 05-03-2024",
    "           ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР         |     5     | 05-03-2024 | . Принято от ",
    "    _________________________________________________________________  . Иванов Петр",
    "   |     |             Кредит               |           |            | . ____________________________________",
    "   |     |----------------------------------|           |    Код     | . Основание: за товары, купленные",
    "   |Дебет| код струк- |корреспонди-|  код   |  Сумма,   |  целевого  | . за наличный расчет",
    "   |     |турного под-|рующий счет,|аналитич| руб., коп.| назначения | . ____________________________________",
    "   |     | разделения |   субсчет  | учета  |           |            | . ____________________________________",
    "   |-----|------------|------------|--------|-----------|------------| . Сумма: 1 234 руб. 50коп.",
    "   |     |            |            |        |    1234,50|            | . Одна тысяча двести тридцать четыре",
    "   |_____|____________|____________|________|___________|____________| . руб. 50коп.",
    "                                                                       . ",
    "   Принято от Иванов Петр                                              . В том числе 20% НДС: 205,75 руб.",
    "   Основание: за товары, купленные за наличный расчет                  . ____________________________________",
    "   Сумма: Одна тысяча двести тридцать четыре руб. 50коп.               . ",
    "                                                                       . ",
    "   В том числе 20% НДС: 205,75 руб.                                    . М.П.(штампа)",
    "                                                                       . ",
    "   Приложение _______________________________________________________  . Гл.бухгалтер _______________________",
    "                                                                       . Сидорова            ",
    "   Главный бухгалтер ____________________ Сидорова                     . ",
    "                                                                       . Кассир       _______________________",
    "   Получил кассир _______________________ Петрова                      . Петрова             ",
    "                                                                       .",
    ".............................................................................................................",
};
const std::vector<std::string> kRasx1Lines = {
    "                                                                                             ____________",
    "                                                                                            |    Код     |",
    "                                                                              Форма по ОКУД |  0310002   |",
    "   ООО Торговый дом                                                                 по ОКПО |12345678    |",
    "   Отдел                                                                                    |____________|",
    "                                                                                 ________________________",
    "                                                                                |   Номер   |   Дата     |",
    "                                                                                | документа |составления |",
    "                                                                                |-----------|------------|",
    "                            РАСХОДНЫЙ КАССОВЫЙ ОРДЕР                            |     5     | 05-03-2024 |",
    "                                                                                |___________|____________|",
    "    _____________________________________________________________________________________________________",
    "   |     |                           Дебет                           |                |            |     |",
    "   |-----|-----------------------------------------------------------|                |Код целевого|     |",
    "   |     |код структурного|корреспондирующий|код аналитичес-| Кредит |Сумма, руб.,коп.| назначения |     |",
    "   |     |  подразделения |  счет, субсчет  |   кого учета  |        |                |            |     |",
    "   |-----|----------------|-----------------|---------------|--------|----------------|------------|-----|",
    "   |     |                |                 |               |        |       1234,50  |            |     |",
    "   |_____|________________|_________________|_______________|________|________________|____________|_____|",
    "                                                                                                         ",
    "   Выдать     Выдано Петрову                                                                             ",
    "   Основание  ___________________________________________________________________________________________",
    "   Сумма      Одна тысяча двести тридцать четыре руб. 50коп.                                             ",
    "   Приложение ___________________________________________________________________________________________",
    "                                                                                                         ",
    "   Руководитель организации             ____________________ Иванов                                      ",
    "                                                                                                         ",
    "   Главный бухгалтер                    ____________________ Сидорова                                    ",
    "                                                                                                         ",
    "   Получил ______________________________________________________________________________________________",
    "",
    "   ______________________________________________________________________________________ руб. _____ коп.",
    "",
    "   \"_____\"_____________________                                        Подпись __________________________",
    "",
    "   Выдал кассир                         ____________________ Петрова                                     ",
    "                                                                                                         ",
    "",
    "",
    ".........................................................................................................",
};

TEST_F(DocsTest, CashOrdersOfASoundAmountKeepTheirText) {
  EXPECT_EQ(linesOf(prixOrderText(kasOrder(5, 1234.5, "Иванов Петр"))), kPrix1Lines);
  EXPECT_EQ(linesOf(rasxOrderText(kasOrder(5, 1234.5, "Выдано Петрову"))), kRasx1Lines);
}

// The amount fills its cell up to the cell's width, as before; a wider one, up to the
// top of the money range, is cut and marked where it is cut and the bars keep their
// columns.
TEST_F(DocsTest, CashOrderAmountsWiderThanTheirCellsAreCutWithAMark) {
  const struct {
    double sum;
    rec::Cy top;  // when set, the sum itself
    const char* receipt;  // the receipt order's cell, 11 characters between its bars
    const char* payment;  // the payment order's cell, 16 characters between its bars
  } cases[] = {
      {12345678.9, {}, "12345678,90", "   12345678,90  "},
      {123456789.9, {}, " 123456789\u2026", "  123456789,90  "},
      {12345678901.23, {}, "1234567890\u2026", "12345678901,23  "},
      {0, rec::Cy::fromTicks(9223372036854775800), "9223372036\u2026", "9223372036854\u2026  "},
  };
  for (const auto& c : cases) {
    rec::KasOrder k = kasOrder(5, c.sum, "x");
    if (c.top.ticks != 0) k.Sum = c.top;
    SCOPED_TRACE(k.Sum.ticks);
    const auto l = linesOf(prixOrderText(k));
    EXPECT_EQ(l[15], "   |     |            |            |        |" + std::string(c.receipt) + "|            | . " +
                         divideWords(base::trim(core::SumPropis(k.Sum, 1)), 36).first);
    const auto m = linesOf(rasxOrderText(k));
    EXPECT_EQ(m[17], "   |     |                |                 |               |        |" + std::string(c.payment) +
                         "|            |     |");
  }
}

// ---- the documents of a stored order ----

const char kGoodsHead[] = "№  Код   Наименование товара                              Кол-во       Цена       Сумма";
const char kWorksHead[] = "№  Код   Наименование работы (услуги)                     Кол-во       Цена       Сумма";

// Empties a text box as the user does: to its end, then Backspace over every character.
void clearBox(ui::test::User& u, ui::TextBox& box) {
  u.key(box, ui::Key::End);
  u.type(box, std::string(len(box.text()), '\b'));
}

class OrderDocsTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    std::vector<rec::TowKat> kats(3);
    kats[1].Naz = "Крупа";
    kats[2].Naz = "Крупяные изделия";
    db.put("Kateg.24", std::vector<rec::TowKat>(kats.begin() + 1, kats.end()));
    std::vector<rec::Towar> goods(2);
    goods[0].Kat = 1;
    goods[0].Naz = "Рис";
    goods[0].Nds = 18;
    goods[1].Kat = 2;
    goods[1].Naz = std::string(19 * 2, '\0');  // replaced below
    goods[1].Naz = base::fromU32(std::u32string(19, U'а')) + " " + base::fromU32(std::u32string(10, U'б'));
    goods[1].Nds = 10;
    db.put("Towar6.24", goods);
    card.NazPoln = "  ООО Клиент  ";
    card.Adres = "ул. Лесная, 5";
    card.Prim = "тел. 123";
    Dog({"первый текст", "лишняя строка"}, {"второй текст", "его вторая строка"}, {"третий текст"});
  }
  static rec::ZakSha head(std::int16_t nom, double sum, double opl, std::int16_t flag) {
    rec::ZakSha h;
    h.Nom = nom;
    h.Data = base::dateSerial(2024, 1, 10);
    h.Kontr = 1;
    h.Sum = cy(sum);
    h.Opl = cy(opl);
    h.Flag = flag;
    return h;
  }
  static rec::ZakSod line(std::int16_t nom, std::int32_t tow, double kol, double zen) {
    rec::ZakSod z;
    z.NomZak = nom;
    z.Tow = tow;
    z.Kol = cy(kol);
    z.Zen = cy(zen);
    return z;
  }
  void clientOrders(const std::vector<rec::ZakSha>& heads, const std::vector<rec::ZakSod>& lines) {
    std::vector<rec::ZakSha> all{rec::ZakSha{}};  // record 1: the counter
    all.insert(all.end(), heads.begin(), heads.end());
    db.put("ZakazKli.Sha", all);
    db.put("ZakKli3.Sod", lines);
  }
  void Dog(const std::vector<std::string>& d1, const std::vector<std::string>& d2, const std::vector<std::string>& d3) {
    fixtures::Db::writeText(db.appPath("Dog1.txt"), d1);
    fixtures::Db::writeText(db.appPath("Dog2.txt"), d2);
    fixtures::Db::writeText(db.appPath("Dog3.txt"), d3);
  }
  rec::Kontragent card;
};

TEST_F(OrderDocsTest, TheThreeDocumentsOfAnOrder) {
  clientOrders({head(7, 1000, 300, 1), head(8, 50, 0, 0)},
               {line(7, 1, 5, 10), line(8, 1, 5, 10), line(7, 2, 2.5, 100.123), line(7, 1, 0.125, 8)});
  std::vector<rec::ZakSha> pos{rec::ZakSha{}, head(3, 50, 0, 1)};
  db.put("ZakazPos.Sha", pos);
  db.put("ZakPos3.Sod", std::vector<rec::ZakSod>{line(3, 1, 5, 10)});
  firm().Kpp = "770101";

  // The contract of a cash order: twice, the client's name offers the editor.
  std::string tag;
  double size = 0;
  bool edit = false;
  const std::string text = shown([&] { PrintDogovor(7, card, 2); }, &tag, &size, &edit);
  EXPECT_EQ(tag, "24");
  EXPECT_DOUBLE_EQ(buildDogovor(7, card, 2).fontSize, 10);
  EXPECT_TRUE(edit);
  ASSERT_EQ(text.size() % 2, 0u);
  const std::string once = text.substr(0, text.size() / 2);
  EXPECT_EQ(once + once, text);
  const auto c = linesOf(once);
  const std::vector<std::string> start{
      "",
      "  " + blanks(32) + "ДОГОВОР №7 от 10-01-2024",
      "",
      "  Отдел, первый текст ООО Клиент,",
      "  ул. Лесная, 5 тел. 123",
      "второй текст",
      "его вторая строка:",
      "  " + std::string(87, '='),
      std::string("  ") + kGoodsHead,
      "  " + std::string(87, '='),
      "  1  1     Крупа Рис" + dots(37) + "      5," + "       10,00" + "       50,00",
      "  2  2     Крупяные изделия " + base::fromU32(std::u32string(19, U'а')) + blanks(10),
      blanks(11) + base::fromU32(std::u32string(10, U'б')) + dots(36) + "     2,5" + "      100,12" + "      250,31",
      "  3  1     Крупа Рис" + dots(37) + "   0,125" + "        8,00" + "        1,00",
  };
  ASSERT_GT(c.size(), start.size());
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(c[i], start[i]) << "line " << i + 1;
  // Full lines are 89 wide; the first line of a two-line row ends after column 57.
  for (std::size_t i = 7; i < 14; ++i) EXPECT_EQ(len(c[i]), i == 11 ? 57u : 89u) << "line " << i + 1;
  std::size_t i = start.size();
  EXPECT_EQ(c[i++], "  " + base::fromU32(std::u32string(87, U'—')));
  EXPECT_EQ(c[i++], blanks(26) + "ВСЕГО НА СУММУ:  " + "      301,31" + " руб.   ");
  const std::string words = base::trim(core::SumPropis(cy(301.31), 1));
  EXPECT_EQ(c[i++], "  " + std::string(centringBlanks(len(words), 76), ' ') + "(" + words + ")");
  // The sum still to pay comes from the header, not from the lines.
  EXPECT_EQ(c[i++], blanks(26) + "СУММА ПРЕДОПЛАТЫ:" + "      300,00" + " руб.   ");
  EXPECT_EQ(c[i++], blanks(26) + "СУММА К ДОПЛАТЕ: " + "      700,00" + " руб.   ");
  EXPECT_EQ(c[i++], "");
  EXPECT_EQ(c[i++], "третий текст");
  EXPECT_EQ(c.back(), "  " + dots(87));

  // The invoice of a cashless order: requisites with INN/KPP, VAT, the head's block.
  const auto v = linesOf(shown([&] { PrintDogovor(8, card, 2); }, &tag, &size, &edit));
  EXPECT_DOUBLE_EQ(buildDogovor(8, card, 2).fontSize, 9);
  EXPECT_FALSE(edit);
  EXPECT_EQ(v[0], "  ПОСТАВЩИК:  " + base::fitWidth("ООО Торговый дом", 100));
  EXPECT_EQ(v[4], "              Кор.счет: 30101 ИНН: 7701/770101");
  EXPECT_EQ(v[7], "  " + blanks(24) + "СЧЕТ №8 от 10-01-2024");
  EXPECT_EQ(v[9], "  ПЛАТЕЛЬЩИК: ООО Клиент");
  const std::string vat = "В том числе НДС: 7,63 руб.   ";
  const auto vatLine = std::find(v.begin(), v.end(), std::string(centringBlanks(len(vat), 76), ' ') + vat);
  ASSERT_NE(vatLine, v.end());
  EXPECT_EQ(v.back(), "         ________________________                  ______________________");
  EXPECT_EQ(v[v.size() - 2], "         Иванов" + blanks(14) + blanks(22) + "Сидорова" + blanks(12));

  // The supplier order: the firm as the customer, one signature line once it was sent.
  const auto p = linesOf(shown([&] { PrintDogovor(3, card, 1); }));
  EXPECT_DOUBLE_EQ(buildDogovor(3, card, 1).fontSize, 9);
  EXPECT_EQ(p[0], "  ПОСТАВЩИК:  ООО Клиент");
  EXPECT_EQ(p[3], "  " + blanks(25) + "ЗАКАЗ №3 от 10-01-2024");
  EXPECT_EQ(p[5], "  ЗАКАЗЧИК:   " + base::fitWidth("ООО Торговый дом", 100));
  EXPECT_EQ(p.back(), "      ПОСТАВЩИК _________________                  ЗАКАЗЧИК _________________");

  // A firm that pays no VAT; no KPP.
  firm().NdsPlat = false;
  firm().Kpp = "";
  const auto u = linesOf(shown([&] { PrintDogovor(8, card, 2); }));
  EXPECT_EQ(u[4], "              Кор.счет: 30101 ИНН: 7701");
  EXPECT_NE(std::find(u.begin(), u.end(), blanks(16) + "       НДС не облагается. Используется УСН."), u.end());
}

// Each document of an order names the order's header or line it cannot reckon with and
// is not made: a contract with a line of quantity -1 would print "ВСЕГО НА СУММУ: 6,00"
// beside what is left to pay of 10.00. The header and lines of a client order (contract,
// invoice, act) and of a supplier order alike.
TEST_F(OrderDocsTest, ADamagedOrderIsNamedByEachDocument) {
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. ";
  struct Damage {
    const char* name;
    rec::ZakSha head;
    std::vector<rec::ZakSod> lines;
    std::string record;  // the file's name and the record
    std::string why;
  };
  rec::ZakSha negativeSum = head(5, -5, 0, 1), negativePayment = head(5, 10, -1, 1);
  const Damage damages[] = {
      {"a line of quantity -1", head(5, 10, 4, 1), {line(5, 1, 2, 8), line(5, 2, -1, 10)}, "строка 2 заказа № 5", negative},
      {"a line of price -4.00", head(5, 10, 4, 1), {line(5, 1, 2, -4)}, "строка 1 заказа № 5", negative},
      {"a line beyond any sum", head(5, 10, 4, 1), {line(5, 1, 2, 8), line(5, 1, 1e9, 1e9)}, "строка 2 заказа № 5",
       range},
      {"a sum of -5.00", negativeSum, {line(5, 1, 2, 8)}, "заказ № 5", negative},
      {"a payment of -1.00", negativePayment, {line(5, 1, 2, 8)}, "заказ № 5", negative},
  };
  struct Document {
    const char* name;
    std::function<std::optional<std::string>()> refused;
    bool supplier;
    const char* effect;
  };
  const Document documents[] = {
      {"contract", [&] { return buildDogovor(5, card, 2).refused; }, false, "Документ не напечатан."},
      {"supplier order", [&] { return buildDogovor(5, card, 1).refused; }, true, "Документ не напечатан."},
      {"act", [&] { return buildAktZakaz(5, card).refused; }, false, "Акт не напечатан."},
  };
  for (const Document& d : documents) {
    for (const Damage& c : damages) {
      SCOPED_TRACE(std::string(d.name) + ", " + c.name);
      std::vector<rec::ZakSha> heads{rec::ZakSha{}, c.head};
      db.put(d.supplier ? "ZakazPos.Sha" : "ZakazKli.Sha", heads);
      db.put(d.supplier ? "ZakPos3.Sod" : "ZakKli3.Sod", c.lines);
      const bool header = c.record.starts_with("заказ");
      const std::string file = d.supplier ? (header ? "ZakazPos.Sha" : "ZakPos3.Sod") : (header ? "ZakazKli.Sha" : "ZakKli3.Sod");
      EXPECT_EQ(d.refused(), "Не удается вычислить числа записи файла " + db.path(file) + ": " + c.record + c.why + d.effect);
    }
  }
}

TEST_F(OrderDocsTest, EmptyGoneLongAndUnreadableOrders) {
  // No lines: the heading rules, then the em-dash rule; a zero total in words.
  clientOrders({head(7, 0, 0, 0), head(9, 1, 0, 0)}, {line(9, 1, 1, 777777777.77)});
  const auto e = linesOf(shown([&] { PrintDogovor(7, card, 2); }));
  const auto rule = std::find(e.begin(), e.end(), "  " + std::string(87, '='));
  ASSERT_NE(rule, e.end());
  EXPECT_EQ(*(rule + 1), std::string("  ") + kGoodsHead);
  EXPECT_EQ(*(rule + 3), "  " + base::fromU32(std::u32string(87, U'—')));
  EXPECT_EQ(*(rule + 4), blanks(26) + "ВСЕГО НА СУММУ:  " + "        0,00" + " руб.   ");
  // Words longer than 76: no centring; a wide total widens nothing but is whole.
  const auto w = linesOf(shown([&] { PrintDogovor(9, card, 2); }));
  const std::string words = base::trim(core::SumPropis(cy(777777777.77), 1));
  ASSERT_GT(len(words), 76u);
  EXPECT_NE(std::find(w.begin(), w.end(), "  (" + words + ")"), w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), blanks(26) + "ВСЕГО НА СУММУ:  " + "777 777 777,77" + " руб.   "), w.end());

  // An order that is gone: its message, no document.
  s.onMsgBox(textIs("Заказ № 99 не найден (уже отпущен или удален).") && titleIs("Внимание!"), ui::MsgResult::Ok);
  PrintDogovor(99, card, 2);
  s.onMsgBox(textIs("Заказ № 99 не найден (уже отпущен или удален)."), ui::MsgResult::Ok);
  PrintAktZakaz(99, card);

  // A contract too long for the preview is refused, never shown cut.
  std::vector<rec::ZakSod> many(400, line(10, 1, 1, 1));
  clientOrders({head(10, 400, 0, 1)}, many);
  s.onMsgBox(textIs(kDocTooLong) && titleIs("Внимание!"), ui::MsgResult::Ok);
  PrintDogovor(10, card, 2);

  // A lines file that cannot be read: a message naming it, no document.
  clientOrders({head(7, 0, 0, 0)}, {line(7, 1, 1, 1)});
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.path("ZakKli3.Sod").c_str(), 0), 0);
    s.onMsgBox(textHas("Не удается прочитать файл " + db.path("ZakKli3.Sod")), ui::MsgResult::Ok);
    PrintDogovor(7, card, 2);
    s.onMsgBox(textHas("Не удается прочитать файл " + db.path("ZakKli3.Sod")), ui::MsgResult::Ok);
    PrintAktZakaz(7, card);
  });
}

TEST_F(OrderDocsTest, ContractTextsAreReadEachOnItsOwn) {
  clientOrders({head(7, 10, 0, 1)}, {line(7, 1, 1, 10)});
  // Dog1.txt missing: its message; the other two still printed.
  fixtures::Db::remove(db.appPath("Dog1.txt"));
  s.onMsgBox(textIs("Не найден файл шаблона Dog1.txt") && titleIs("Внимание!"), ui::MsgResult::Ok);
  auto c = linesOf(shown([&] { PrintDogovor(7, card, 2); }));
  EXPECT_EQ(c[3], "  Отдел,  ООО Клиент,");
  EXPECT_EQ(c[5], "второй текст");
  EXPECT_NE(std::find(c.begin(), c.end(), "третий текст"), c.end());
  // Dog2.txt missing: its own message, Dog3.txt still printed.
  Dog({"первый"}, {}, {"третий текст"});
  fixtures::Db::remove(db.appPath("Dog2.txt"));
  s.onMsgBox(textIs("Не найден файл шаблона Dog2.txt"), ui::MsgResult::Ok);
  c = linesOf(shown([&] { PrintDogovor(7, card, 2); }));
  EXPECT_EQ(c[5], ":");
  EXPECT_NE(std::find(c.begin(), c.end(), "третий текст"), c.end());
}

TEST_F(OrderDocsTest, TheEditorFromTheContractPreview) {
  clientOrders({head(7, 10, 0, 1)}, {line(7, 1, 1, 10)});
  // Opens from "Редактировать", shows each file, saves trimmed texts; the preview closes.
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) { u.menu(f.mnuEdit); });
  s.onModal<FrmEditZak>([&](FrmEditZak& f, ui::test::User& u) {
    EXPECT_EQ(f.lab1[0].caption(), "Отдел,");
    EXPECT_EQ(f.lab1[1].caption(), "ООО Клиент,");
    EXPECT_EQ(f.Text1[0].text(), "первый текст");
    EXPECT_EQ(f.Text1[1].text(), "второй текст\r\nего вторая строка");
    for (int i = 0; i < 3; ++i) clearBox(u, f.Text1[i]);
    u.type(f.Text1[2], "новый\r  с отступом   ");
    u.click(f.cmdSave);
  });
  PrintDogovor(7, card, 2);
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Dog1.txt")), "\r\n");
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Dog2.txt")), "\r\n");
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Dog3.txt")), "\xED\xEE\xE2\xFB\xE9\r\n  \xF1 \xEE\xF2\xF1\xF2\xF3\xEF\xEE\xEC\r\n");
  // The next contract: an empty first text, ":" alone for the second.
  const auto c = linesOf(shown([&] { PrintDogovor(7, card, 2); }));
  EXPECT_EQ(c[3], "  Отдел,  ООО Клиент,");
  EXPECT_EQ(c[5], ":");

  // "Закрыть" writes nothing; a missing Dog2.txt leaves Dog3.txt shown and kept.
  fixtures::Db::remove(db.appPath("Dog2.txt"));
  const std::string dog3 = fixtures::Db::readBytes(db.appPath("Dog3.txt"));
  s.onMsgBox(textIs("Не найден файл шаблона Dog2.txt"), ui::MsgResult::Ok);
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) { u.menu(f.mnuEdit); });
  s.onModal<FrmEditZak>([&](FrmEditZak& f, ui::test::User& u) {
    EXPECT_EQ(f.Text1[1].text(), "");
    EXPECT_EQ(f.Text1[2].text(), "новый\r\n  с отступом");
    u.click(f.cmdCancel);
  });
  PrintDogovor(7, card, 2);
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Dog2.txt")));
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Dog3.txt")), dog3);

  // A write-protected program folder: the message names the file, the window stays.
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.app().c_str(), 0555), 0);
    int messages = 0;
    bool stillOpen = false;
    s.onMsgBox(textIs("Не найден файл шаблона Dog2.txt"), ui::MsgResult::Ok);
    s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) { u.menu(f.mnuEdit); });
    s.onModal<FrmEditZak>([&](FrmEditZak& f, ui::test::User& u) {
      s.onMsgBox(textHas(db.appPath("Dog1.txt")), [&](const ui::MsgBoxRequest&) {
        ++messages;
        return ui::MsgResult::Ok;
      });
      u.click(f.cmdSave);
      stillOpen = f.visible();
      u.click(f.cmdCancel);
    });
    PrintDogovor(7, card, 2);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Dog3.txt")), dog3);
    ::chmod(db.app().c_str(), 0755);
  });
}

// ---- the acts of completed works ----

TEST_F(OrderDocsTest, OrderActAndNoteAct) {
  clientOrders({head(7, 10, 0, 0), head(7, 10, 0, 0)}, {line(7, 1, 1, 118), line(7, 40, 2, 5)});
  // The order act: the first header's date, " 7", no VAT line; an unknown goods code
  // prints its code with an empty name.
  std::string tag;
  std::string name;
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    name = f.printName;
    u.menu(f.mnuEnd);
  });
  PrintAktZakaz(7, card);
  EXPECT_EQ(name, "Акт выполненных работ по заказу № 7 от 10.01.2024");
  const auto a = linesOf(shown([&] { PrintAktZakaz(7, card); }, &tag));
  EXPECT_EQ(tag, "19");
  EXPECT_EQ(a[0], "   " + base::fitWidth("Отдел", 100));
  EXPECT_EQ(a[1], "   Город, улица 1");
  EXPECT_EQ(a[3], "                   АКТ ВЫПОЛНЕННЫХ РАБОТ ПО ЗАКАЗУ № 7 от 10-01-2024");
  EXPECT_EQ(a[5], "   ЗАКАЗЧИК: ООО Клиент");
  EXPECT_EQ(a[6], blanks(13) + "ул. Лесная, 5");
  EXPECT_EQ(a[8], std::string("  ") + kWorksHead);
  EXPECT_EQ(a[11], "  2  40    " + dots(46) + "      2," + "        5,00" + "       10,00");
  EXPECT_EQ(a.end(), std::find_if(a.begin(), a.end(), [](const std::string& l) { return l.find("НДС") != std::string::npos; }));
  EXPECT_EQ(a.back(), "  " + dots(87));

  // The note act: three empty lines first, the trimmed document number, VAT by line.
  rec::NaklSha note;
  note.Data = base::dateSerial(2024, 2, 1);
  note.NomDokTxt = "  15";
  std::vector<rec::NaklSod> lines(1);
  lines[0].Tow = 1;
  lines[0].Kol = cy(1);
  lines[0].ZenOtp = cy(118);
  std::vector<rec::Towar> goods(2);
  goods[1].Naz = "Ремонт";
  goods[1].Nds = 18;
  std::vector<rec::TowKat> kats(1);
  for (int nds : {18, 0}) {
    goods[1].Nds = static_cast<std::int16_t>(nds);
    const auto d = linesOf(shown([&] { PrintAktDoc(note, lines, goods, kats, card); }, &tag));
    EXPECT_EQ(tag, "20");
    EXPECT_EQ(d[0], "");
    EXPECT_EQ(d[2], "");
    EXPECT_EQ(d[6], "                   АКТ ВЫПОЛНЕННЫХ РАБОТ № 15 от 01-02-2024");
    const std::string vat = std::string("В том числе НДС: ") + (nds ? "18,00" : "0,00") + " руб.   ";
    EXPECT_NE(std::find(d.begin(), d.end(), std::string(centringBlanks(len(vat), 76), ' ') + vat), d.end()) << nds;
  }
  // Row 1 000 and a six-digit code are printed whole: the columns widen.
  std::vector<rec::NaklSod> longNote(1000, lines[0]);
  longNote.back().Tow = 123456;
  const auto w = linesOf(buildAktDoc(note, longNote, goods, kats, card).text);
  EXPECT_NE(std::find_if(w.begin(), w.end(), [](const std::string& l) { return l.rfind("  1000123456 ", 0) == 0; }), w.end());
  const auto head = std::find_if(w.begin(), w.end(), [](const std::string& l) { return l.find("Наименование работы") != std::string::npos; });
  ASSERT_NE(head, w.end());
  EXPECT_EQ(len(*head), 89u + 2);
  // A quantity and a price as wide as their columns would run into the column before:
  // the columns widen by the blank that parts them.
  std::vector<rec::NaklSod> wide(1, lines[0]);
  wide[0].Kol = cy(1234567);
  wide[0].ZenOtp = cy(123456789.12);
  const auto v = linesOf(buildAktDoc(note, wide, goods, kats, card).text);
  const auto row = std::find_if(v.begin(), v.end(), [](const std::string& l) { return l.find("Ремонт") != std::string::npos; });
  ASSERT_NE(row, v.end());
  EXPECT_NE(row->find(". 1234567, 123456789,12 "), std::string::npos) << *row;
}

// ---- the bank's cash-deposit voucher ----

class VoucherTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    core::g().WorkDate = base::dateSerial(2024, 3, 5);
    setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back(std::string(name));
      startArgs = args;
      if (failStart) throw base::VbError(53);
    });
  }
  void TearDown() override {
    setCompanionStarter({});
    DocsTest::TearDown();
  }
  std::string sod() const { return fixtures::Db::readBytes(db.appPath("Sod.txt")); }
  std::vector<std::string> started;
  std::vector<std::string> startArgs;
  bool failStart = false;
};

TEST_F(VoucherTest, ValuesOnBothWorkstations) {
  for (char sep : {',', '.'}) {
    base::setDecimalSeparator(sep);
    const auto v = wznosValues(cy(1234.5), "Выручка");
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0], "05 марта 2024 г.");
    EXPECT_EQ(v[1], "ООО Торговый дом");
    EXPECT_EQ(v[2], "40702");
    EXPECT_EQ(v[3], "Банк");
    EXPECT_EQ(v[4], "1234=50");
    const std::string words = base::trim(core::SumPropis(cy(1234.5), 1));
    EXPECT_EQ(v[5], words.substr(0, words.find("руб.")));
    EXPECT_EQ(v[5].back(), ' ');
    EXPECT_EQ(v[6], "50");
    EXPECT_EQ(v[7], "Выручка");
    EXPECT_EQ(wznosValues(cy(500), "")[4], "500=00");
    EXPECT_EQ(wznosValues(cy(500), "")[6], "00");
  }
  // An empty currency word keeps the whole amount in words.
  core::g().FirmRekw[1].WalRub = "";
  EXPECT_EQ(wznosValues(cy(5), "")[5], base::trim(core::SumPropis(cy(5), 1)));
}

TEST_F(VoucherTest, TheExchangeFileAndTheCompanion) {
  fixtures::Db::writeBytes(db.appPath("Sod.txt"), "old\r\n");
  // A missing template: the message alone, Sod.txt as it was, nothing started.
  s.onMsgBox(textIs("Не найден файл шаблона " + db.appPath("Vessbo.odt")), ui::MsgResult::Ok);
  EXPECT_FALSE(PrintWznosWord(cy(500), "a"));
  EXPECT_EQ(sod(), "old\r\n");
  EXPECT_TRUE(started.empty());
  // Eight lines, a "~" in the basis shifts nothing; Vessbo gets the template path.
  fixtures::Db::writeBytes(db.appPath("Vessbo.odt"), "x");
  EXPECT_TRUE(PrintWznosWord(cy(500), "за ~ товар"));
  const auto values = office::parseSod(sod());
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[7], "за ~ товар");
  ASSERT_EQ(started, std::vector<std::string>{"Vessbo"});
  EXPECT_EQ(startArgs, std::vector<std::string>{db.appPath("Vessbo.odt")});
  // A companion that cannot be started is told.
  failStart = true;
  s.onMsgBox(textIs("Не найден файл 'Vessbo.exe'") && titleIs("Ошибка!"), ui::MsgResult::Ok);
  EXPECT_FALSE(PrintWznosWord(cy(1), "b"));
}

}  // namespace
}  // namespace printing::test

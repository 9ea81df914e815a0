// The VAT invoice as text and the hand-over of a document to the template companion.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/damaged.h"
#include "goods/towar.h"
#include "platform/automation/exchange.h"
#include "platform/base/text.h"
#include "printing/invoice/print_scet_fakt.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/word/obmen_word.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

rec::Cy cy(double v) { return rec::Cy::fromDouble(v); }

class ScetFaktTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    auto& f = core::g().FirmRekw[1];
    f.Naz = "ООО Фирма";
    f.Adres = "Город";
    f.Inn = "7701";
    kats.resize(2);
    kats[1].Naz = "Крупа";
    goods.resize(4);
    for (int k = 1; k <= 3; ++k) {
      goods[k].Kat = 1;
      goods[k].EdIzm = 1;
    }
    goods[1].Naz = "Рис";
    goods[1].Nds = 18;
    goods[2].Naz = "Гречка";
    goods[2].Nds = 10;
    goods[3].Naz = "Пшено";
    goods[3].Nds = 20;
    units.resize(3);
    units[1].Naz = "шт";
    units[2].Naz = "упак";
    countries.resize(2);
    countries[1].Naz = "Республика Беларусь";
  }
  void line(std::int32_t tow, double kol, double otp, std::int16_t stran = 0) {
    rec::NaklSod l;
    l.NomDok = 5;
    l.Tow = tow;
    l.Kol = cy(kol);
    l.ZenOtp = cy(otp);
    l.ZenPrix = cy(1);
    l.Stran = stran;
    l.TamDekl = "10000/1";
    lines.push_back(l);
  }
  ScetFaktArgs args(std::int16_t direction = 1) {
    ScetFaktArgs a;
    a.direction = direction;
    a.header.Nom = 5;
    a.key = 5;
    a.header.Vid = 1;
    a.header.Data = base::dateSerial(2024, 1, 15);
    a.header.NomDokTxt = " 17 ";
    a.header.Kontr = 3;
    a.lines = lines;
    a.goods = goods;
    a.categories = kats;
    a.clientCard.NazPoln = "Клиент";
    a.clientCard.Adres = "Улица";
    a.clientCard.Inn = "5501";
    a.supplierCard.NazPoln = "Поставщик";
    a.supplierCard.Inn = "4401";
    return a;
  }
  std::vector<std::string> build(const ScetFaktArgs& a) { return buildScetFakt(a, units, countries).lines; }
  static const std::string* find(const std::vector<std::string>& v, const std::string& prefix) {
    for (const auto& l : v)
      if (l.rfind(prefix, 0) == 0) return &l;
    return nullptr;
  }
  std::vector<rec::TowKat> kats;
  std::vector<rec::Towar> goods;
  std::vector<rec::SprNaz> units, countries;
  std::vector<rec::NaklSod> lines;
};

TEST_F(ScetFaktTest, GoodsLinesAndTotals) {
  line(1, 2, 59, 1);
  line(2, 1, 11);
  line(3, 1, 12);
  goods[2].EdIzm = 0;   // unit 0: unit 1, and the caller's table updated
  goods[3].EdIzm = 2;   // a four-letter unit shows three
  const auto v = build(args());
  const std::string* rice = find(v, "  Крупа Рис");
  ASSERT_NE(rice, nullptr);
  EXPECT_EQ(*rice, "  Крупа Рис" + std::string(33, '.') + " шт" + "      2," + "    50,00" + " " + "      100,00" + "   " +
                       "     18" + "       18,00" + "         118,00" + " Республика" + " " + "10000/1" +
                       std::string(18, ' '));
  EXPECT_EQ(base::charCount(*rice), 151u);
  EXPECT_EQ(goods[2].EdIzm, 1);
  EXPECT_EQ(base::mid(*find(v, "  Крупа Гречка"), 45, 3), " шт");
  EXPECT_EQ(base::mid(*find(v, "  Крупа Пшено"), 45, 3), "упа");
  EXPECT_EQ(base::mid(*find(v, "  Крупа Гречка"), 115, 11), std::string(11, ' '));
  // A note without an invoice number carries none, not its own number 17.
  EXPECT_EQ(*find(v, "  СЧЕТ-ФАКТУРА"), "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024");
  // Totals: group 0 all, 10 % and the group above 10 with its mixed rates.
  auto sums = [](double wo, double t, double w) {
    return base::padLeft(base::format(wo, "0.00"), 15) + std::string(7, ' ') + base::padLeft(base::format(t, "0.00"), 15) +
           base::padLeft(base::format(w, "0.00"), 15);
  };
  EXPECT_NE(find(v, "  Всего к оплате: " + std::string(44, ' ') + sums(120, 21, 141)), nullptr);
  EXPECT_NE(find(v, "  " + std::string(41, ' ') + "В т.ч. по НДС 10%: " + sums(10, 1, 11)), nullptr);
  EXPECT_NE(find(v, "  " + std::string(41, ' ') + "    по НДС 18/20%: " + sums(110, 20, 130)), nullptr);
  // The bars of the head.
  const std::string* head = find(v, "          Наименование товара");
  ASSERT_NE(head, nullptr);
  const std::u32string h = base::toU32(*head);
  std::vector<std::size_t> bars;
  for (std::size_t i = 0; i < h.size(); ++i)
    if (h[i] == U'|') bars.push_back(i + 1);
  EXPECT_EQ(bars, (std::vector<std::size_t>{44, 48, 55, 64, 79, 83, 90, 100, 115, 125}));
}

// Sound lines sold near the top of the money range whose sums add up beyond it: every line
// is printed; a group's sum beyond the range leaves its column blank and the line ends
// with the total words, the other groups as usual, and no amount in words is written. A
// line damaged as read beside them still refuses the invoice, named.
TEST_F(ScetFaktTest, TotalsOfSoundLinesBeyondTheRangeAreNotShown) {
  const std::string words(core::kTotalBeyondRange);
  for (const bool damagedBeside : {false, true}) {
    SCOPED_TRACE(damagedBeside ? "and a damaged line" : "sound lines only");
    lines.clear();
    line(3, 1, 0);
    line(3, 1, 0);
    for (rec::NaklSod& l : lines) l.ZenOtp = rec::Cy::fromTicks(5'000'000'000'000'000'000);  // 500 000 000 000 000
    line(2, 1, 11);
    if (damagedBeside) line(1, -1, 1);
    const ScetFaktDoc d = buildScetFakt(args(), units, countries);
    ASSERT_EQ(d.refused.has_value(), damagedBeside);
    if (damagedBeside) {
      EXPECT_NE(d.refused->find("строка 4 накладной"), std::string::npos) << *d.refused;
      continue;
    }
    const std::vector<std::string>& v = d.lines;
    EXPECT_NE(find(v, "  Крупа Пшено"), nullptr);
    EXPECT_NE(find(v, "  Крупа Гречка"), nullptr);
    const std::string* all = find(v, "  Всего к оплате: ");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(base::trim(all->substr(all->size() - words.size() - 2)), words) << *all;
    EXPECT_EQ(*find(v, "  " + std::string(41, ' ') + "В т.ч. по НДС 10%: "),
              "  " + std::string(41, ' ') + "В т.ч. по НДС 10%: " + base::padLeft("10,00", 15) + std::string(7, ' ') +
                  base::padLeft("1,00", 15) + base::padLeft("11,00", 15));
    const std::string* upper = find(v, "  " + std::string(41, ' ') + "       по НДС 20%: ");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->substr(upper->size() - words.size() - 2), "  " + words) << *upper;
    // The line of the amount in words after the dashes is empty.
    const auto dashes = std::find_if(v.begin(), v.end(), [](const std::string& l) { return l.rfind("  \u2014", 0) == 0; });
    ASSERT_NE(dashes, v.end());
    ASSERT_NE(dashes + 1, v.end());
    EXPECT_EQ(base::trim(dashes[1]), "");
  }
}

// The group above 10 % is named by the rates of its lines, or by the general rate of the
// note's day when it holds none; the label keeps the sums under their columns.
TEST_F(ScetFaktTest, RatesVatModeAndLabels) {
  goods.push_back(goods[3]);
  goods[4].Naz = "Перловка";
  goods[4].Nds = 22;
  struct Case {
    const char* name;
    std::vector<int> goodsCodes;
    std::int16_t vatMode;
    int y, m, d;
    const char* label;
    double g2tax;
  } cases[] = {{"only 20", {3}, 1, 2024, 1, 15, "       по НДС 20%: ", 2},
               {"18 and 20", {1, 3}, 1, 2024, 1, 15, "    по НДС 18/20%: ", 9 + 2},
               {"без НДС", {1, 3}, 2, 2024, 1, 15, "       по НДС 20%: ", 0},
               {"only 22", {4}, 1, 2026, 1, 1, "       по НДС 22%: ", 2.2},
               {"20 and 22", {3, 4}, 1, 2026, 1, 1, "    по НДС 20/22%: ", 2 + 2.2},
               {"none on the last day of 20 %", {2}, 1, 2025, 12, 31, "       по НДС 20%: ", 0},
               {"none on the first day of 22 %", {2}, 1, 2026, 1, 1, "       по НДС 22%: ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    for (int g : c.goodsCodes) line(g, 1, g == 1 ? 59 : 10 + goods[static_cast<std::size_t>(g)].Nds / 10.0);
    const auto v = build([&] {
      ScetFaktArgs a = args();
      a.vatMode = c.vatMode;
      a.header.Data = base::dateSerial(c.y, c.m, c.d);
      return a;
    }());
    const std::string* g2 = find(v, "  " + std::string(41, ' ') + c.label);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(base::trim(base::mid(*g2, 85, 15)), base::format(c.g2tax, "0.00"));
    if (c.vatMode == 2) {
      EXPECT_EQ(base::mid(*find(v, "  Крупа Рис"), 81, 7), "      0");
    }
  }
}

// The rate cell of a return to a supplier holds the rate in whole percent, as the office
// form of the same invoice writes it: goods at 0 % and an invoice "Без НДС" read 0.
TEST_F(ScetFaktTest, TheRateOfAReturnToASupplierIsWrittenInWholePercent) {
  struct Case {
    std::int16_t rate, vatMode;
    double price;      // the purchase price, VAT included
    const char* cell;  // columns 81-87
    const char* tax;   // columns 88-99
  } cases[] = {{0, 1, 11, "      0", "0,00"},
               {22, 2, 11, "      0", "0,00"},
               {10, 1, 11, "     10", "1,00"},
               {22, 1, 12.2, "     22", "2,20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + (c.vatMode == 2 ? " без НДС" : ""));
    goods[1].Nds = c.rate;
    lines.clear();
    line(1, 1, 50);  // the sale price 50 is not the return's
    lines.back().ZenPrix = cy(c.price);
    ScetFaktArgs a = args(1);
    a.header.Vid = 2;  // a return to a supplier: at the purchase price
    a.vatMode = c.vatMode;
    const auto v = build(a);
    const std::string* rice = find(v, "  Крупа Рис");
    ASSERT_NE(rice, nullptr);
    EXPECT_EQ(base::mid(*rice, 81, 7), c.cell);
    EXPECT_EQ(base::trim(base::mid(*rice, 88, 12)), c.tax);
  }
}

// The number is the note's invoice number. A note without one (a return to a supplier,
// a write-off, a note marked "Непроводная", a return from a client) is no invoice: the
// number stands blank to be filled in, never the note's own number " 17 ".
TEST_F(ScetFaktTest, TheInvoiceNumberOrABlank) {
  struct Case {
    const char* what;
    std::int16_t direction, vid, kontr, nomFaktur;
    bool neprow;
    const char* heading;
  } cases[] = {
      {"a sale", 1, 1, 3, 42, false, "  СЧЕТ-ФАКТУРА № 42 от 15-01-2024"},
      {"a sale numbered in the journal", 1, 1, 3, 17, true, "  СЧЕТ-ФАКТУРА № 17 от 15-01-2024"},
      {"a sale marked \"Непроводная\"", 1, 1, 3, 0, true, "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024"},
      {"a return to a supplier", 1, 2, 3, 0, false, "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024"},
      {"a write-off", 1, 3, 30002, 0, false, "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024"},
      {"a return from a client", 0, 2, 3, 0, false, "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024"},
      {"a receipt", 0, 4, 3, 41, false, "  СЧЕТ-ФАКТУРА № 41 от 15-01-2024"},
  };
  line(1, 1, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScetFaktArgs a = args(c.direction);
    a.header.Vid = c.vid;
    a.header.Kontr = c.kontr;
    a.header.NomFaktur = c.nomFaktur;
    a.header.Neprow = rec::Bool16(c.neprow);
    const auto v = build(a);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0], c.heading);
  }
}

TEST_F(ScetFaktTest, HeaderBlocks) {
  // Receipt from a supplier, firm without KPP.
  auto v = build(args(0));
  EXPECT_NE(find(v, "  ИНН/КПП продавца:4401"), nullptr);
  EXPECT_NE(find(v, "  ИНН:7701"), nullptr);
  core::g().FirmRekw[1].Kpp = "7702";
  v = build(args(0));
  EXPECT_NE(find(v, "  ИНН: 7701/7702"), nullptr);
  // A special counterpart: the buyer alone.
  ScetFaktArgs a = args(1);
  a.header.Kontr = 30000;
  v = build(a);
  const std::string* buyer = find(v, "  ПОКУПАТЕЛЬ:");
  ASSERT_NE(buyer, nullptr);
  EXPECT_EQ(*buyer, "  ПОКУПАТЕЛЬ: ");
  EXPECT_EQ(*(buyer + 1), "  " + std::string(149, '='));
  EXPECT_NE(find(v, "  Грузополучатель и его адрес: Клиент Улица"), nullptr);
}

// The invoice is signed as its office form is, by the head of the organisation and the
// chief accountant, each on a line of its own; for a receipt and for a dispatch alike.
TEST_F(ScetFaktTest, SignedByTheHeadAndTheChiefAccountantAsTheOfficeForm) {
  auto& f = core::g().FirmRekw[1];
  f.Ruk = "Иванов И.И.";
  f.GlBuh = "Петрова А.А.";
  line(1, 1, 59);
  for (const std::int16_t direction : {0, 1}) {
    SCOPED_TRACE(direction);
    const auto v = build(args(direction));
    ASSERT_GE(v.size(), 4u);
    const std::vector<std::string> signatures(v.end() - 4, v.end());
    EXPECT_EQ(signatures, (std::vector<std::string>{
                              "  Руководитель организации ________________________ Иванов И.И.         ",
                              "",
                              "  Главный бухгалтер        ________________________ Петрова А.А.        ",
                              ""}));
    for (const std::string& l : v) EXPECT_EQ(l.find("предприниматель"), std::string::npos) << l;
  }
}

TEST_F(ScetFaktTest, UnknownCodesEmptyUnitsAndTheWholeCall) {
  line(1, 1, 5);
  line(40, 1, 7, 1);   // no such goods
  line(1, 1, 5, 9);    // no such country
  // Stran.dat missing, EdIzm.dat empty: unit 1 reads as "шт" and nothing is written.
  fixtures::Db::writeBytes(db.path("EdIzm.dat"), "");
  s.onMsgBox(textIs("Товары с кодами 40, 1 не найдены в справочнике. Проверьте документ.") && titleIs("Проверьте!"),
             ui::MsgResult::Ok);
  std::string text;
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    text = f.Text1.text();
    EXPECT_EQ(f.Text1.tag, "22");
    u.menu(f.mnuEnd);
  });
  PrintScetFakt(args());
  EXPECT_FALSE(fixtures::Db::exists(db.path("Stran.dat")));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), "");
  EXPECT_NE(text.find("шт"), std::string::npos) << text;
  const std::string unknown = "\r\n  40" + std::string(40, '.') + "   " + "      1," + "     7,00" + " " + "        7,00" + "   " +
                              "      0" + "        0,00" + "           7,00" + std::string(11, ' ') + " " + "10000/1" + std::string(18, ' ') + "\r\n";
  EXPECT_NE(text.find(unknown), std::string::npos) << text;

  // An invoice too long for the preview is refused.
  lines.assign(500, lines[0]);
  s.onMsgBox(textIs(kScetFaktTooLong) && titleIs("Внимание!"), ui::MsgResult::Ok);
  PrintScetFakt(args());
}

// The invoice printed as the preview opens it, its print panel left as offered, lies
// within its page: its 149 columns at 7 points are wider than a portrait page, and it
// opens landscape ("Ландшафт" chosen), which the user may change.
TEST_F(ScetFaktTest, PrintedAsOfferedItLiesWithinItsPage) {
  line(1, 2, 59);
  line(2, 1, 11);
  s.onModal<FrmPrNak>([&](FrmPrNak& f, ui::test::User& u) {
    u.menu(f.mnuPrint);
    EXPECT_TRUE(f.optOrient[2].value());
    EXPECT_TRUE(f.optOrient[1].enabled());
    u.click(f.cmdPrint);
    u.menu(f.mnuEnd);
  });
  PrintScetFakt(args());
  ASSERT_EQ(printer.documents().size(), 1u);
  const print::PrintedDocument& d = printer.documents().back();
  EXPECT_EQ(d.orientation, print::Orientation::Landscape);
  const std::vector<print::DrawOp> runs = print::textRuns(d.ops);
  ASSERT_FALSE(runs.empty());
  for (const print::DrawOp& r : runs) EXPECT_LE(r.x2, 15000) << r.text;
}

// A note one of whose lines cannot be reckoned with is refused, the line named, and no
// preview is shown.
// The invoice as printed before its figure columns took the figure rule: byte for byte
// the same text.
const std::vector<std::string> kSoundInvoice = {
    "  СЧЕТ-ФАКТУРА № _______ от 15-01-2024",
    "",
    "  ПРОДАВЕЦ: ООО Фирма                                                                                           ",
    "  Адрес: Город                                                                                               ",
    "  ИНН/КПП продавца: 7701         ",
    "  Грузоотправитель и его адрес: ООО Фирма Город",
    "  Грузополучатель и его адрес: Клиент Улица",
    "  К платежно-расчетному документу №_______ от _______",
    "  ПОКУПАТЕЛЬ: Клиент",
    "  Адрес: Улица",
    "  ИНН/КПП покупателя: 5501",
    "  =====================================================================================================================================================",
    "          Наименование товара              |   |      |  Цена  |   Стоимость  |   |      |         |   Стоимость  |  Страна |      Номер ",
    "      (описание выполненных работ,         |Ед.| Коли-| (тариф |товаров(работ,|Ак-| Нало-|  Сумма  |товаров(работ,|происхож-|     грузовой",
    "           оказанных услуг),               |изм|чество| за ед. |услуг), имуще-|циз|говая |  налога |услуг), имуще-|  дения  |    таможенной",
    "          имущественного права             |   |      | измер.)|ственных прав,|   |ставка|         |ственных прав,|         |    декларации",
    "                                           |   |      |        |  без налога  |   |      |         |с учет. налога|         |              ",
    "  =====================================================================================================================================================",
    "  Крупа Рис................................. шт      2,    50,00       100,00        18       18,00         118,00 Республика 10000/1                  ",
    "  Крупа Гречка.............................. шт      1,    10,00        10,00        10        1,00          11,00            10000/1                  ",
    "  Крупа Пшено...............................упа  1234,5    10,29     12700,53        20     2540,11       15240,64            10000/1                  ",
    "  =====================================================================================================================================================",
    "  Всего к оплате:                                                    12810,53               2559,11       15369,64",
    "                                           В т.ч. по НДС 10%:           10,00                  1,00          11,00",
    "                                               по НДС 18/20%:        12800,53               2558,11       15358,64",
    "  —————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————————",
    "  Пятнадцать тысяч триста шестьдесят девять руб. 64коп.",
    "",
    "",
    "  Руководитель организации ________________________                     ",
    "",
    "  Главный бухгалтер        ________________________                     ",
    "",
};

TEST_F(ScetFaktTest, SoundFiguresKeepTheirText) {
  line(1, 2, 59, 1);
  line(2, 1, 11);
  line(3, 1234.5, 12.3456);
  goods[3].EdIzm = 2;
  EXPECT_EQ(build(args()), kSoundInvoice);
}

// A figure wider than its column, up to the top of the money range, is cut and marked
// where it is cut, never run into the column before it; a total takes the blanks before
// it when they leave room.
TEST_F(ScetFaktTest, AFigureWiderThanItsColumnIsCutWithAMark) {
  line(1, 1, 59);
  line(2, 1234567.125, 1);
  line(3, 1, 99999999999.99);
  line(3, 0.001, 0);
  lines.back().ZenOtp = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  const ScetFaktDoc doc = buildScetFakt(args(), units, countries);
  ASSERT_FALSE(doc.refused) << *doc.refused;
  const std::string tail = std::string(12, ' ') + "10000/1" + std::string(18, ' ');
  const std::string* first = find(doc.lines, "  Крупа Рис");
  ASSERT_NE(first, nullptr);
  const std::vector<std::string> want = {
      "  Крупа Гречка" + std::string(30, '.') + " шт 123456\u2026     0,91   1122333,75        10   112233,38     1234567,13" + tail,
      "  Крупа Пшено" + std::string(31, '.') + " шт      1, 8333333\u2026  8333333333\u2026        20 1666666666\u2026 99999999999,99" + tail,
      "  Крупа Пшено" + std::string(31, '.') + " шт   0,001 7686143\u2026  7686143364\u2026        20 1537228672\u2026  922337203685\u2026" + tail,
      "  =====================================================================================================================================================",
      "  Всего к оплате:" + std::string(45, ' ') + "851948792121,64       170389646189,96 1022338438311\u2026",
      std::string(43, ' ') + "В т.ч. по НДС 10%:      1122333,75             112233,38     1234567,13",
      std::string(47, ' ') + "по НДС 18/20%: 851947669787,89       170389533956,58 1022337203744\u2026"};
  const auto at = static_cast<std::size_t>(first - doc.lines.data());
  ASSERT_GE(doc.lines.size(), at + 1 + want.size());
  EXPECT_EQ(std::vector<std::string>(doc.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                     doc.lines.begin() + static_cast<std::ptrdiff_t>(at + 1 + want.size())),
            want);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(base::charCount(want[i]), base::charCount(*first)) << i;
}

TEST_F(ScetFaktTest, ADamagedLineIsNamedAndNothingShown) {
  line(1, 1, 5);
  line(2, 1, -0.01);
  const std::string told = "Не удается вычислить числа записи: строка 2 накладной № 17 от 15.01.2024 — в ней "
                           "отрицательное число там, где его не может быть, запись повреждена. Документ не напечатан.";
  const ScetFaktDoc doc = buildScetFakt(args(), units, countries);
  ASSERT_TRUE(doc.refused);
  EXPECT_EQ(*doc.refused, told);
  EXPECT_TRUE(doc.lines.empty());
  s.onMsgBox(textIs(told) && titleIs("Внимание!"), ui::MsgResult::Ok);
  PrintScetFakt(args());
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

TEST_F(ScetFaktTest, ACountryFileThatCannotBeReadIsToldAndNothingShown) {
  line(1, 1, 5);
  fixtures::Db::remove(db.path("Stran.dat"));
  fixtures::Db::makeDir(db.path("Stran.dat"));  // a folder in place of the file: there, and unreadable
  s.onMsgBox(textHas("Не удается прочитать файл " + db.path("Stran.dat") + ": ") && titleIs("Ошибка!"),
             ui::MsgResult::Ok);
  PrintScetFakt(args());  // no preview: the harness fails on a window nobody expects
}

// ---- the hand-over to the companion ----

class ExportTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back({std::string(name), args});
      if (failStart) throw base::VbError(53);
    });
  }
  void TearDown() override {
    setCompanionStarter({});
    PrintingTest::TearDown();
  }
  struct Start {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Start> started;
  bool failStart = false;
  std::string sod() const { return fixtures::Db::readBytes(db.appPath("Sod.txt")); }
};

TEST_F(ExportTest, BytesOfSodTxt) {
  fixtures::Db::writeBytes(db.appPath("scetfak.odt"), "x");  // letter case ignored
  ASSERT_TRUE(runWordExport(scetFakExport("ScetFak.odt"), [](office::SodText& t) {
    t.value("шт");
    t.value("a~b");
    t.value("a`b");
    t.value("a\r\nb");
    t.value("\u4e2d");  // no Windows-1251 form
    t.column({"1", "2", "3"});
  }));
  EXPECT_EQ(sod(), std::string("\xF8\xF2\r\na~b\r\na'b\r\na  b\r\n?\r\n1`2`3\r\n\r\n"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Dorvix8");
  EXPECT_EQ(started[0].args, (std::vector<std::string>{db.appPath("scetfak.odt")}));
}

TEST_F(ExportTest, FailuresLeaveSodTxtAndStartNothing) {
  fixtures::Db::writeBytes(db.appPath("Sod.txt"), "old\r\n");
  // A missing template: its message, Sod.txt untouched.
  s.onMsgBox(textIs("Не найден файл шаблона " + db.appPath("Nakladn8.odt") + "\r") && titleIs("Внимание!") &&
                 iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  EXPECT_FALSE(runWordExport(nakladnExport(), [](office::SodText& t) { t.value("new"); }));
  EXPECT_EQ(sod(), "old\r\n");
  EXPECT_TRUE(started.empty());

  // A read-only Sod.txt is replaced.
  fixtures::Db::writeBytes(db.appPath("Nakladn8.odt"), "x");
  ASSERT_EQ(::chmod(db.appPath("Sod.txt").c_str(), 0444), 0);
  EXPECT_TRUE(runWordExport(nakladnExport(), [](office::SodText& t) { t.value("new"); }));
  EXPECT_EQ(sod(), "new\r\n\r\n");
  EXPECT_EQ(started.size(), 1u);

  // The companion missing: its message, Sod.txt holds the new document.
  failStart = true;
  s.onMsgBox(textIs("Не найден файл 'Dorvix8.exe'") && titleIs("Ошибка!") && iconIs(ui::Icon::Error), ui::MsgResult::Ok);
  EXPECT_FALSE(runWordExport(nakladnExport(), [](office::SodText& t) { t.value("newer"); }));
  EXPECT_EQ(sod(), "newer\r\n\r\n");
}

TEST_F(ExportTest, AFolderWithBlanksAndAnUnwritableFolder) {
  const std::string app = db.root() + "/Program Files";
  fixtures::Db::makeDir(app);
  core::g().PathApp = app;
  fixtures::Db::writeBytes(app + "/Scet2.odt", "x");
  EXPECT_TRUE(runWordExport(scetExport(), [](office::SodText& t) { t.value("1"); }));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{app + "/Scet2.odt"}));

  // Write-protected for an ordinary user: runs as that user in a child process.
  fixtures::Db::writeBytes(app + "/Sod.txt", "old\r\n");
  ASSERT_EQ(::chmod(app.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(db.root().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        int messages = 0;
        s.onMsgBox(ui::test::textHas("Не удалось записать файл"), [&](const ui::MsgBoxRequest&) {
          ++messages;
          return ui::MsgResult::Ok;
        });
        const bool ran = runWordExport(scetExport(), [](office::SodText& t) { t.value("new"); });
        std::_Exit(!ran && messages == 1 && started.size() == 1 && fixtures::Db::readBytes(app + "/Sod.txt") == "old\r\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod(app.c_str(), 0755);
}

}  // namespace
}  // namespace printing::test

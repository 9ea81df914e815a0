// The VAT invoice, the goods waybill and the invoice for payment prepared through the
// template companion: the values of Sod.txt, the failures, and the built templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/damaged.h"
#include "core/propis.h"
#include "platform/automation/exchange.h"
#include "platform/automation/odt.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/ui/app.h"
#include "printing/orders/kli_zakaz_word.h"
#include "printing/word/obmen_word.h"
#include "printing/word/trade_word.h"
#include "tests/fixtures/paths.h"
#include "tests/printing/printing_fixture.h"

namespace printing::test {
namespace {

using ui::test::iconIs;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

// Runs the document exports against a fixture firm, two partner cards and a small goods table,
// then checks what they leave in Sod.txt. An export turns its arguments and the dictionary files
// into lines of values, one per template marker, and a per-goods-line column becomes a single line
// with cells split by a backtick. The fixture swaps the companion starter for a recorder, so a
// test sees the name and arguments of a start without a process running. Refusals are checked from
// three sides: the message box, the untouched bytes of Sod.txt and the empty list of starts. A
// message box has to be announced with s.onMsgBox before the call that raises it.
rec::Cy cy(double v) { return rec::Cy::fromDouble(v); }

// The purchase price is fixed at 2 whatever the caller passes, so a receipt (direction 0) gives
// amounts that cannot be mistaken for those of the dispatch price: 3 pieces come to 6,00 on a
// receipt whatever otp is.
rec::NaklSod noteLine(std::int32_t tow, double kol, double otp, std::int16_t stran = 0, std::string tamDekl = {}) {
  rec::NaklSod l;
  l.Tow = tow;
  l.Kol = cy(kol);
  l.ZenOtp = cy(otp);
  l.ZenPrix = cy(2);
  l.Stran = stran;
  l.TamDekl = std::move(tamDekl);  // empty: never filled, its first stored byte NUL
  return l;
}

// Nom ties the line to its order. The order exports read ZakKli3.Sod and pick lines by this
// number, so a test can put lines of several orders into one file.
rec::ZakSod orderLine(std::int16_t nom, std::int32_t tow, double kol, double zen) {
  rec::ZakSod z;
  z.NomZak = nom;
  z.Tow = tow;
  z.Kol = cy(kol);
  z.Zen = cy(zen);
  return z;
}

// A column of n goods lines holds n - 1 separators, so three lines give 2 and one line gives 0.
// Counting bytes is enough, because a backtick byte is never part of a multi-byte UTF-8 character.
std::size_t graves(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '`')); }

// Holds the inputs as members that a test edits before it builds the arguments. The helpers
// invoice() and waybill() take the members as they stand at the call, so lines and header have to
// be set first.
class WordDocsTest : public PrintingTest {
 protected:
  // Order matters here: the base fixture comes first, since db and the program's globals are used
  // straight after it. The firm, cards and goods get distinct values, so a value printed in the
  // wrong place shows up as a mismatch.
  void SetUp() override {
    PrintingTest::SetUp();
    // The start is recorded before the failure is thrown, so a failed start is still counted in
    // started. Error 53 is Visual Basic's "file not found", which the exports are expected to turn
    // into the message about the missing companion.
    setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back({std::string(name), args});
      if (failStart) throw base::VbError(53);
    });
    auto& f = core::g().FirmRekw[1];
    f.Naz = "ООО Фирма";
    f.Adres = "Город";
    f.Inn = "7701";
    f.Ruk = "Иванов";
    f.GlBuh = "Петрова";
    f.RSchet = "40702";
    f.Bank = "Банк";
    f.Bik = "044";
    f.KorSchet = "30101";
    f.Okpo = "111";
    f.Okonh = "222";
    f.NazPodr = "Отдел сбыта";
    f.WalRub = "руб.";
    f.NdsPlat = true;
    core::g().TekFirm = 1;

    // Rows are addressed by code: category 1 sits at index 1 and index 0 stays a blank row. The
    // goods table below follows the same rule, hence 4 entries for codes 1 to 3.
    kats.resize(2);
    kats[1].Naz = "Крупа";
    goods.resize(4);
    const char* names[] = {"", "Рис", "Гречка", "Пшено"};
    for (int k = 1; k <= 3; ++k) {
      goods[k].Kod = k;
      goods[k].Kat = 1;
      goods[k].Naz = names[k];
      goods[k].Nds = 18;
      goods[k].EdIzm = 1;
    }
    goods[2].EdIzm = 0;  // read as unit 1
    goods[3].EdIzm = 3;  // "упаковка"
    std::vector<rec::SprNaz> units(3);
    units[0].Kod = 1, units[0].Naz = "шт";
    units[1].Kod = 2, units[1].Naz = "кг";
    units[2].Kod = 3, units[2].Naz = "упаковка";
    db.put<rec::SprNaz>("EdIzm.dat", units);
    std::vector<rec::SprNaz> countries(1);
    // Longer than the ten characters the VAT invoice prints for a country, so the expected cell is
    // the cut form "Республика".
    countries[0].Kod = 1, countries[0].Naz = "Республика Беларусь";
    db.put<rec::SprNaz>("Stran.dat", countries);

    for (const char* t : {"ScetFak.odt", "Nakladn8.odt", "Scet2.odt"}) installTemplate(t, t);

    header.Data = base::dateSerial(2024, 1, 15);
    header.NomDokTxt = "17";
    seller.NazPoln = "Поставщик";
    seller.Adres = "Склад";
    seller.Inn = "4401";
    seller.Okpo = "333";
    seller.RSchet = "40701";
    seller.Bank = "Банк2";
    seller.Bik = "045";
    seller.KorSchet = "30102";
    buyer.NazPoln = "Клиент";
    buyer.Adres = "Улица";
    buyer.Inn = "5501";
    buyer.Okpo = "444";
    buyer.RSchet = "40703";
    buyer.Bank = "Банк3";
    buyer.Bik = "046";
    buyer.KorSchet = "30103";
  }
  void TearDown() override {
    // The starter's lambda captures this fixture, so it has to be dropped before the fixture dies;
    // otherwise a later start would call into a destroyed object.
    setCompanionStarter({});
    PrintingTest::TearDown();
  }

  // Copies a built template into the program's folder under a name of choice, which lets a test
  // stand in for a user's renamed copy. Overwriting is needed because SetUp has already installed
  // the usual three and some tests install them again.
  void installTemplate(const std::string& built, const std::string& as) const {
    std::filesystem::copy_file(std::string(VANTOREL_TEMPLATE_DIR) + "/" + built, db.appPath(as),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string sodBytes() const { return fixtures::Db::readBytes(db.appPath("Sod.txt")); }
  // The lines of Sod.txt, the final empty one included.
  std::vector<std::string> sod() const { return office::parseSod(sodBytes()); }

  // The three-line note of the VAT invoice and the waybill.
  void threeLines() {
    // The three lines cover different roundings at 18 %: 0.125 at 12.35 gives 1.54375, printed
    // 1,54; 3 at 10 gives VAT 4.576, printed 4,58; 3 at 118 divides exactly into 300 and 54. The
    // middle line has neither country nor declaration, which exercises a blank cell between filled
    // ones.
    lines = {noteLine(1, 0.125, 12.35, 0, "10000/1"), noteLine(2, 3, 10), noteLine(3, 3, 118, 1, "20000/2")};
  }
  // Direction 1 is a dispatch, where the firm sells to the buyer card; 0 is a receipt, where the
  // seller card supplies the firm. The goods reach the export as a view of the fixture's table and
  // not as a copy: a test later finds the unit of goods 2 changed there from 0 to 1.
  ScetFaktWordArgs invoice(std::int16_t direction = 1) {
    ScetFaktWordArgs a;
    a.direction = direction;
    a.header = header;
    a.lines = lines;
    a.goods = goods;
    a.categories = kats;
    a.sellerCard = seller;
    a.buyerCard = buyer;
    return a;
  }
  // Both cards are handed over whatever the direction, and the export picks one: the buyer's for a
  // dispatch, the seller's for a receipt. The firm takes the other side of the waybill.
  TowNaklWordArgs waybill(std::int16_t direction = 1) {
    TowNaklWordArgs a;
    a.direction = direction;
    a.header = header;
    a.lines = lines;
    a.goods = goods;
    a.categories = kats;
    a.receiptCard = seller;
    a.dispatchCard = buyer;
    return a;
  }

  // One call of the companion starter, kept as copies because the name arrives as a string_view
  // that need not outlive the call.
  struct Start {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Start> started;
  // Makes the recorded start throw. It stays set until a test clears it, so a test that loops over
  // cases has to reset it itself.
  bool failStart = false;
  std::vector<rec::TowKat> kats;
  std::vector<rec::Towar> goods;
  std::vector<rec::NaklSod> lines;
  rec::NaklSha header;
  rec::Kontragent seller, buyer;
};

// ---- the line values ----

TEST_F(WordDocsTest, LineValues) {
  // S is the amount with VAT, V the VAT inside it, B the amount without VAT, P the price without
  // VAT and q the quantity. For 0.125 at 12.35: S = 1.54, V = 1.54 * 18 / 118 = 0.23, B = 1.54 -
  // 0.23 = 1.31, P = 1.31 / 0.125 = 10.48. P comes from the rounded B, not from the input price.
  struct Case {
    const char* name;
    double kol, kolWozw, price;
    std::int16_t vatMode, direction;
    bool net;
    int rate;
    const char *S, *B, *V, *P, *q;
  } cases[] = {
      {"3 at 118.00", 3, 0, 118, 1, 1, false, 18, "354,00", "300,00", "54,00", "100,00", "3,"},
      {"0.125 at 12.35", 0.125, 0, 12.35, 1, 1, false, 18, "1,54", "1,31", "0,23", "10,48", "0,125"},
      {"3 at 10.00", 3, 0, 10, 1, 1, false, 18, "30,00", "25,42", "4,58", "8,47", "3,"},
      {"VAT mode 2", 4, 0, 10, 2, 1, false, 0, "40,00", "40,00", "0,00", "10,00", "4,"},
      {"returns 10 - 4", 10, 4, 10, 2, 1, true, 0, "60,00", "60,00", "0,00", "10,00", "6,"},
      {"returns kept out of mode", 10, 4, 10, 2, 1, false, 0, "100,00", "100,00", "0,00", "10,00", "10,"},
      {"all returned", 4, 4, 10, 1, 1, true, 18, "0,00", "0,00", "0,00", "0,00", "0,"},
      {"receipt price", 3, 0, 99, 1, 0, false, 18, "6,00", "5,08", "0,92", "1,69", "3,"},
  };
  // The edge cases: with net set, returns are taken off first (10 - 4 = 6), and when everything
  // came back the quantity is 0 and P must be 0 instead of a division by zero. In the receipt case
  // the price 99 must leave no trace, because 3 * 2 = 6,00 uses the purchase price.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::NaklSod l = noteLine(1, c.kol, c.price);
    l.KolWozw = cy(c.kolWozw);
    const NoteLineValues v = noteLineValues(l, &goods[1], c.vatMode, c.direction, c.net);
    EXPECT_EQ(v.rate, c.rate);
    EXPECT_EQ(base::format(v.S.toDouble(), "0.00"), c.S);
    EXPECT_EQ(base::format(v.B.toDouble(), "0.00"), c.B);
    EXPECT_EQ(base::format(v.V.toDouble(), "0.00"), c.V);
    EXPECT_EQ(base::format(v.P.toDouble(), "0.00"), c.P);
    // The "0.###" format keeps the decimal comma even when no decimals follow, hence "3," and not
    // "3". The documents print quantities the same way.
    EXPECT_EQ(base::format(v.q.toDouble(), "0.###"), c.q);
  }
  // A goods code without a row: rate 0.
  EXPECT_EQ(noteLineValues(noteLine(9, 1, 118), nullptr, 1, 1, false).rate, 0);
}

// ---- VAT invoice ----

TEST_F(WordDocsTest, VatInvoiceOfADispatchNote) {
  // The whole file is compared byte for byte here, so a change in the order, padding or count of
  // the values fails in this test before the narrower ones need reading.
  threeLines();
  header.NomFaktur = 17;  // the sale drew invoice number 17
  ASSERT_TRUE(PrintScetFaktWord(invoice()));
  // A declaration number fills a field of 25 characters: 7 for "10000/1" and 18 blanks. The last
  // cell of the row, "20000/2", carries no padding.
  const std::string tam1 = "10000/1" + std::string(18, ' ');
  // The totals add up the rounded line values: VAT 0.23 + 4.58 + 54.00 = 58.81, and with VAT 1.54
  // + 30.00 + 354.00 = 385.54. The two signatures are padded to 20 characters, and an empty line
  // closes the file.
  const std::string expected =
      "17\r\n15-01-2024\r\nООО Фирма\r\nГород\r\n7701\r\nООО Фирма Город\r\nКлиент Улица\r\nКлиент\r\nУлица\r\n5501\r\n"
      "Крупа Рис`Крупа Гречка`Крупа Пшено\r\nшт`шт`упаковка\r\n0,125`3,`3,\r\n10,48`8,47`100,00\r\n"
      "1,31`25,42`300,00\r\n18`18`18\r\n0,23`4,58`54,00\r\n1,54`30,00`354,00\r\n` `Республика\r\n" +
      tam1 + "` `20000/2\r\n58,81\r\n385,54\r\nТриста восемьдесят пять руб. 54коп.\r\nИванов" + std::string(14, ' ') +
      "\r\nПетрова" + std::string(13, ' ') + "\r\n\r\n";
  // The literals are UTF-8 while Sod.txt is written in code page 1251, so the expected text is
  // converted before the bytes are compared.
  EXPECT_EQ(sodBytes(), base::utf8ToCp1251Lossy(expected));
  EXPECT_EQ(sod().size(), 26u);
  EXPECT_EQ(goods[2].EdIzm, 1);  // the caller's table takes unit 1
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{db.appPath("ScetFak.odt")}));
}

// Changes one argument at a time and looks at one line of the result, so a failure names the field
// that went wrong. The later parts reuse the same export with fewer lines, odd declarations and
// another template name.
TEST_F(WordDocsTest, VatInvoiceVariants) {
  threeLines();
  struct Case {
    const char* name;
    std::function<void(ScetFaktWordArgs&)> change;
    std::size_t line;  // 1-based
    std::string want;
  } cases[] = {
      {"receipt: seller", [](auto& a) { a.direction = 0; }, 3, "Поставщик"},
      {"receipt: seller address", [](auto& a) { a.direction = 0; }, 4, "Склад"},
      {"receipt: seller INN", [](auto& a) { a.direction = 0; }, 5, "4401"},
      {"receipt: shipper", [](auto& a) { a.direction = 0; }, 6, "Поставщик Склад"},
      {"receipt: consignee", [](auto& a) { a.direction = 0; }, 7, "ООО Фирма Город"},
      {"receipt: buyer", [](auto& a) { a.direction = 0; }, 8, "ООО Фирма"},
      {"receipt: buyer address", [](auto& a) { a.direction = 0; }, 9, "Город"},
      {"receipt: buyer INN", [](auto& a) { a.direction = 0; }, 10, "7701"},
      {"receipt: receipt prices", [](auto& a) { a.direction = 0; }, 18, "0,25`6,00`6,00"},
      {"invoice number", [](auto& a) { a.header.NomFaktur = 12; }, 1, "12"},
      {"no invoice number: a blank, not the note's number",
       [](auto& a) {
         a.header.NomFaktur = 0;
         a.header.NomDokTxt = "  А-5";
       },
       1, "_______"},
      {"without VAT", [](auto& a) { a.vatMode = 2; }, 16, "0`0`0"},
      {"without VAT: total", [](auto& a) { a.vatMode = 2; }, 21, "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set of arguments for each case keeps a change made by one case out of the next.
    ScetFaktWordArgs a = invoice();
    c.change(a);
    ASSERT_TRUE(PrintScetFaktWord(a));
    const auto v = sod();
    // The size is asserted before indexing, since a missing value would move the ones after it and
    // could put the index past the end.
    ASSERT_EQ(v.size(), 26u);
    EXPECT_EQ(v[c.line - 1], c.want);
  }

  // The firm with a KPP, on both sides.
  core::g().FirmRekw[1].Kpp = "7702";
  ASSERT_TRUE(PrintScetFaktWord(invoice(1)));
  EXPECT_EQ(sod()[4], "7701/7702");
  ASSERT_TRUE(PrintScetFaktWord(invoice(0)));
  EXPECT_EQ(sod()[9], "7701/7702");

  // One line: no cell separator; no lines: still every value in its place.
  lines.resize(1);
  ASSERT_TRUE(PrintScetFaktWord(invoice()));
  auto v = sod();
  ASSERT_EQ(v.size(), 26u);
  // Indexes 10 to 19 are the ten per-line columns, from the goods names to the declarations.
  // Without lines they must stay as empty lines, because dropping one would shift the totals and
  // signatures into the wrong markers.
  for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(graves(v[i]), 0u) << i;
  EXPECT_EQ(v[10], "Крупа Рис");
  lines.clear();
  ASSERT_TRUE(PrintScetFaktWord(invoice()));
  v = sod();
  ASSERT_EQ(v.size(), 26u);
  for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(v[i], "") << i;
  EXPECT_EQ(v[20], "0,00");
  EXPECT_EQ(v[21], "0,00");
  EXPECT_EQ(v[23], "Иванов" + std::string(14, ' '));

  // A declaration typed and cleared again holds blanks, one never filled a NUL first.
  rec::NaklSod cleared = noteLine(2, 1, 1);
  std::array<std::uint8_t, rec::NaklSod::kSize> bytes{};
  cleared.encode(bytes.data());
  // Bytes 68 to 92 are the 25 bytes of TamDekl in the stored record. Blanks are written straight
  // into the encoded form to get a field that is filled with blanks rather than starting with NUL;
  // the offsets must follow the record layout if that changes.
  std::fill(bytes.begin() + 68, bytes.begin() + 93, ' ');
  lines = {noteLine(1, 1, 1, 0, "x"), rec::NaklSod::decode(bytes.data()), noteLine(3, 1, 1)};
  ASSERT_TRUE(PrintScetFaktWord(invoice()));
  // The two kinds of empty declaration print differently: the cleared one keeps its 25 blanks
  // between the separators, while the never filled one at the end leaves nothing after the last
  // separator.
  EXPECT_EQ(sod()[19], "x" + std::string(24, ' ') + "`" + std::string(25, ' ') + "`");

  // A user's copy of the template.
  installTemplate("ScetFak.odt", "ScetFak1.odt");
  ScetFaktWordArgs a = invoice();
  a.templateName = "ScetFak1.odt";
  ASSERT_TRUE(PrintScetFaktWord(a));
  // The companion gets the full path of the chosen template, so a bare templateName is resolved
  // against the program's folder.
  EXPECT_EQ(started.back().args, (std::vector<std::string>{db.appPath("ScetFak1.odt")}));
  // The offered list has a gap: nine names, and ScetFak5.odt is not among them.
  EXPECT_EQ(scetFakTemplates().size(), 9u);
  EXPECT_EQ(std::count(scetFakTemplates().begin(), scetFakTemplates().end(), "ScetFak5.odt"), 0);
}

// Broken references must cost a cell its text but never the cell itself. Goods code 40 has no row,
// so its code stands in for the name and its rate is 0; category 9 is unknown, so the name goes
// without a prefix; unit 7 is unknown, so its cell is empty.
TEST_F(WordDocsTest, CodesWithoutRowsAndEmptyDictionaries) {
  goods[1].EdIzm = 7;  // no such unit
  goods[3].Kat = 9;    // no such category
  lines = {noteLine(1, 1, 10, 0, "10000/1"), noteLine(40, 2, 5, 9), noteLine(3, 1, 1, 0, "x")};
  // Stran.dat missing, EdIzm.dat empty.
  fixtures::Db::remove(db.path("Stran.dat"));
  fixtures::Db::writeBytes(db.path("EdIzm.dat"), "");
  // With EdIzm.dat empty, unit 1 is the one still readable, as "шт". Moving goods 3 to it leaves
  // one filled unit cell next to the empty ones.
  goods[3].EdIzm = 1;
  ASSERT_TRUE(PrintScetFaktWord(invoice()));
  const auto v = sod();
  ASSERT_EQ(v.size(), 26u);
  EXPECT_EQ(v[10], "Крупа Рис`40`Пшено");
  EXPECT_EQ(v[11], "``шт");
  EXPECT_EQ(v[12], "1,`2,`1,");
  EXPECT_EQ(v[15], "18`0`18");
  EXPECT_EQ(v[18], "` `");
  // Reading a missing dictionary must not create it as a side effect.
  EXPECT_FALSE(fixtures::Db::exists(db.path("Stran.dat")));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), "");  // read as "шт", not written

  // The same for the waybill and the invoice for payment: one cell per column.
  ASSERT_TRUE(PrintTowNaklWord(waybill()));
  const auto w = sod();
  ASSERT_EQ(w.size(), 33u);
  EXPECT_EQ(w[12], "Крупа Рис`40`Пшено");
  EXPECT_EQ(w[14], "``шт");
  EXPECT_EQ(w[18], "18`0`18");
  ASSERT_TRUE(PrintScetDocWord(header, lines, goods, kats, buyer));
  const auto s = sod();
  ASSERT_EQ(s.size(), 26u);
  EXPECT_EQ(s[15], "Крупа Рис`40`Пшено");
  // The invoice for payment gives a unit three characters, so the empty middle cell is three
  // blanks. The joined row carries no blanks at its outer ends, which is why the first cell is
  // bare.
  EXPECT_EQ(s[16], "`   `шт");
}

// ---- goods waybill ----

TEST_F(WordDocsTest, GoodsWaybill) {
  threeLines();
  ASSERT_TRUE(PrintTowNaklWord(waybill(1)));
  auto v = sod();
  ASSERT_EQ(v.size(), 33u);
  // The firm's details put a slash between INN and address where a partner's have a blank, and
  // both end with a blank. The expected strings keep these differences on purpose.
  const std::string firmReq = "ООО Фирма, ИНН 7701/Город, р/с 40702 в Банк, БИК 044, корр/с 30101 ";
  const std::string buyerReq = "Клиент, ИНН 5501 Улица, р/с 40703 в Банк3, БИК 046, корр/с 30103 ";
  const std::vector<std::string> head = {firmReq, "Отдел сбыта ", "111 ", buyerReq, "444 ", firmReq,
                                         "111 ",  buyerReq,       "444 ", "17 ",    "15-01-2024 "};
  EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 11), head);
  // Only the first eleven values end with a blank. The loop stops before the closing empty line,
  // because back() on an empty string is undefined.
  for (std::size_t i = 11; i < 32; ++i) EXPECT_NE(v[i].back(), ' ') << "line " << i + 1;
  for (std::size_t i = 11; i < 21; ++i) EXPECT_EQ(graves(v[i]), 2u) << "line " << i + 1;
  EXPECT_EQ(v[11], "1`2`3");
  EXPECT_EQ(v[13], "1`2`3");
  // Unlike the invoice for payment, the waybill prints the unit's name in full.
  EXPECT_EQ(v[14], "шт`шт`упаковка");
  EXPECT_EQ(v[15], "0,125`3,`3,");
  EXPECT_EQ(v[19], "0,23`4,58`54,00");
  // The totals: the VAT column adds up to its total, and BT + VT = T.
  EXPECT_EQ(std::vector<std::string>(v.begin() + 21, v.begin() + 25),
            (std::vector<std::string>{"6,125", "326,73", "58,81", "385,54"}));
  // The four totals appear twice, and the second set must repeat the first.
  EXPECT_EQ(std::vector<std::string>(v.begin() + 25, v.begin() + 29),
            std::vector<std::string>(v.begin() + 21, v.begin() + 25));
  EXPECT_EQ(v[29], "Три");
  EXPECT_EQ(v[30], "3");
  EXPECT_EQ(v[31], "Триста восемьдесят пять руб. 54коп.");
  EXPECT_EQ(v[32], "");

  // A receipt: the consignor without the blank, the supplier with it.
  ASSERT_TRUE(PrintTowNaklWord(waybill(0)));
  v = sod();
  // On a receipt the supplier's details appear in two forms: as consignor with nothing between INN
  // and address, and at index 5, as supplier, with a blank there.
  EXPECT_EQ(v[0], "Поставщик, ИНН 4401Склад, р/с 40701 в Банк2, БИК 045, корр/с 30102 ");
  EXPECT_EQ(v[1], "Поставщик ");
  EXPECT_EQ(v[2], "333 ");
  EXPECT_EQ(v[3], firmReq);
  EXPECT_EQ(v[5], "Поставщик, ИНН 4401 Склад, р/с 40701 в Банк2, БИК 045, корр/с 30102 ");
  EXPECT_EQ(v[7], firmReq);
  EXPECT_EQ(v[8], "111 ");

  // Five lines, with other currency words: the number of lines in words alone.
  core::g().FirmRekw[1].WalRub = "рублей";
  core::g().FirmRekw[1].WalKop = "копеек";
  // Two copies of the second line bring the note to five lines, so the count is spelled "Пять"
  // while other currency words are set. None of those words may leak into the count.
  lines.resize(5, lines[1]);
  ASSERT_TRUE(PrintTowNaklWord(waybill(1)));
  v = sod();
  ASSERT_EQ(v.size(), 33u);
  EXPECT_EQ(v[29], "Пять");
  EXPECT_EQ(v[30], "5");

  // No lines: every value in its place.
  lines.clear();
  ASSERT_TRUE(PrintTowNaklWord(waybill(1)));
  v = sod();
  ASSERT_EQ(v.size(), 33u);
  for (std::size_t i = 11; i < 21; ++i) EXPECT_EQ(v[i], "") << i;
  EXPECT_EQ(v[29], "Ноль");
  EXPECT_EQ(v[30], "0");
}

// The words are expected without any unit. Thousands take the feminine form ("Две тысячи") while
// the last digit stays masculine ("один"), and a thousand million is past what is spelled, so the
// result is empty.
TEST(WholeInWords, NumbersAlone) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "Ноль"}, {5, "Пять"}, {21, "Двадцать один"}, {2001, "Две тысячи один"}, {1000000000, ""}};
  for (const auto& [n, words] : cases) EXPECT_EQ(core::WholeInWords(n), words) << n;
}

// ---- invoice for payment ----

TEST_F(WordDocsTest, InvoiceForPaymentOrderAndNote) {
  goods[3].EdIzm = 3;
  // The line of order 8 sits between those of order 7 and must be skipped. The remaining lines
  // keep the order of the file, goods 3, 1, 2, and noteLines below repeats that order so both
  // exports can share their expectations.
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(7, 3, 5, 0.20), orderLine(8, 2, 9, 9), orderLine(7, 1, 1, 1),
                                      orderLine(7, 2, 1, 1)});
  rec::ZakSha order;
  order.Nom = 7;
  order.Data = base::dateSerial(2024, 1, 15);
  header.NomDokTxt = "17";
  const std::vector<rec::NaklSod> noteLines = {noteLine(3, 5, 0.20), noteLine(1, 1, 1), noteLine(2, 1, 1)};

  // Hides the fixture's seller card inside this test. These are the first ten printed values,
  // which come from the firm's own details.
  const std::vector<std::string> seller = {"Город", "ООО Фирма", "7701", "222", "111", "ООО Фирма", "7701",
                                           "40702", "Банк",      "044"};
  struct Case {
    const char* name;
    bool order;
    const char* number;
    const char* qty;
  } cases[] = {{"order", true, "7", "5,`      1,`      1,"}, {"note", false, "17    ", "5,0`     1,0`     1,0"}};
  // An order and a note with the same content give the same document but for two values: the
  // note's number is padded to 6 characters, and its quantities show at least one decimal ("5,0"
  // against "5,").
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.order ? PrintScetZakazWord(buyer, kats, goods, order) : PrintScetDocWord(header, noteLines, goods, kats, buyer));
    const auto v = sod();
    ASSERT_EQ(v.size(), 26u);
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 10), seller);
    EXPECT_EQ(v[10], "30101");
    EXPECT_EQ(v[11], c.number);
    EXPECT_EQ(v[12], "15-01-2024");
    EXPECT_EQ(v[13], "Клиент");
    EXPECT_EQ(v[14], "1`2`3");
    EXPECT_EQ(v[15], "Крупа Пшено`Крупа Рис`Крупа Гречка");
    // Units are cut or padded to three characters: "упаковка" becomes "упа" and "шт" gets a blank,
    // except in the last cell, where the trailing blank is gone.
    EXPECT_EQ(v[16], "упа`шт `шт");
    EXPECT_EQ(v[17], c.qty);
    // Quantities are right-aligned to 8 characters and money to 12. The first cell of a row has
    // lost its leading blanks, while the total below stands alone and keeps them.
    EXPECT_EQ(v[18], "0,20`        1,00`        1,00");
    EXPECT_EQ(v[19], "1,00`        1,00`        1,00");
    EXPECT_EQ(v[20], "        3,00");
    EXPECT_EQ(v[21], "Три руб. 00коп.");
    // Each line of 1.00 holds 0.1525 of VAT, rounded to 0.15, and three of them make 0.45. Taking
    // VAT from the total of 3.00 would give 0.46.
    EXPECT_EQ(v[22], "В том числе НДС: 0,45руб.    ");
    EXPECT_EQ(v[23], "Иванов" + std::string(14, ' '));
    EXPECT_EQ(v[24], "Петрова" + std::string(13, ' '));
  }
  EXPECT_EQ(started.size(), 2u);

  // A firm that pays no VAT.
  core::g().FirmRekw[1].NdsPlat = false;
  ASSERT_TRUE(PrintScetZakazWord(buyer, kats, goods, order));
  EXPECT_EQ(sod()[22], "НДС не облагается");
  core::g().FirmRekw[1].NdsPlat = true;

  // VAT rounded per line, then summed; a large total written whole.
  const std::vector<rec::NaklSod> two = {noteLine(1, 1, 10), noteLine(1, 1, 10)};
  ASSERT_TRUE(PrintScetDocWord(header, two, goods, kats, buyer));
  // The same rule with clearer numbers: 10 * 18 / 118 = 1.525 rounds to 1.53, twice that is 3.06,
  // while VAT on the sum of 20 would be 3.05.
  EXPECT_EQ(sod()[22], "В том числе НДС: 3,06руб.    ");
  // The first line tests a quantity wider than its 8 characters, the second an amount that fills
  // its 12 exactly. Neither may be cut, and the total, wider still with its grouping blanks, is
  // printed whole.
  const std::vector<rec::NaklSod> big = {noteLine(1, 10000.125, 0), noteLine(1, 1, 123456789.12)};
  ASSERT_TRUE(PrintScetDocWord(header, big, goods, kats, buyer));
  auto v = sod();
  EXPECT_EQ(v[17], "10000,125`     1,0");
  EXPECT_EQ(v[18], "0,00`123456789,12");
  EXPECT_EQ(v[19], "0,00`123456789,12");
  EXPECT_EQ(v[20], "123 456 789,12");

  // An order without lines, and no order line file at all (not created).
  order.Nom = 99;
  ASSERT_TRUE(PrintScetZakazWord(buyer, kats, goods, order));
  v = sod();
  ASSERT_EQ(v.size(), 26u);
  for (std::size_t i = 14; i < 20; ++i) EXPECT_EQ(v[i], "") << i;
  EXPECT_EQ(v[20], "        0,00");
  fixtures::Db::remove(db.path("ZakKli3.Sod"));
  ASSERT_TRUE(PrintScetZakazWord(buyer, kats, goods, order));
  EXPECT_EQ(sod().size(), 26u);
  EXPECT_FALSE(fixtures::Db::exists(db.path("ZakKli3.Sod")));
}

// The data files are read before Sod.txt is written, so a read failure leaves the previous
// contents in place. An unreadable file is treated differently from a missing one, which the
// exports accept as empty.
TEST_F(WordDocsTest, AFileThatCannotBeReadIsToldAndNoDocumentIsMade) {
  threeLines();
  rec::ZakSha order;
  order.Nom = 7;
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(7, 1, 1, 1)});
  struct Case {
    const char* file;
    std::function<bool()> run;
  } cases[] = {
      {"Stran.dat", [&] { return PrintScetFaktWord(invoice()); }},
      {"ZakKli3.Sod", [&] { return PrintScetZakazWord(buyer, kats, goods, order); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    started.clear();
    const std::string before = sodBytes();
    // The existing file has to go first, as a folder cannot be created under a name already in
    // use.
    fixtures::Db::remove(db.path(c.file));
    fixtures::Db::makeDir(db.path(c.file));  // a folder in place of the file: there, and unreadable
    s.onMsgBox(textHas("Не удается прочитать файл " + db.path(c.file) + ": ") && titleIs("Ошибка!"),
               ui::MsgResult::Ok);
    EXPECT_FALSE(c.run());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(sodBytes(), before);
  }
}

// A note or an order that cannot be reckoned with is handed to no companion: each of the
// four exports names the damaged record, writes no Sod.txt and starts nothing.
TEST_F(WordDocsTest, ADamagedNoteOrOrderIsHandedToNoCompanion) {
  threeLines();
  // The damage is put in the second line so that the message has to give the right number: "строка
  // 2", counted from 1. The order below is damaged through its quantity instead of its price.
  lines[1].ZenOtp = cy(-10);
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(7, 1, 1, 1), orderLine(7, 2, -1, 1)});
  rec::ZakSha order;
  order.Nom = 7;
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. "
                               "Документ не напечатан.";
  const std::string noteLine2 = "Не удается вычислить числа записи: строка 2 накладной № 17 от 15.01.2024" + negative;
  struct Case {
    const char* name;
    std::function<bool()> run;
    std::string told;
  } cases[] = {
      {"VAT invoice", [&] { return PrintScetFaktWord(invoice()); }, noteLine2},
      {"goods waybill", [&] { return PrintTowNaklWord(waybill()); }, noteLine2},
      {"invoice for a note", [&] { return PrintScetDocWord(header, lines, goods, kats, buyer); }, noteLine2},
      {"invoice for an order", [&] { return PrintScetZakazWord(buyer, kats, goods, order); },
       "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") + ": строка 2 заказа № 7" + negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = sodBytes();
    s.onMsgBox(ui::test::textIs(c.told) && titleIs("Внимание!"), ui::MsgResult::Ok);
    EXPECT_FALSE(c.run());
    // The list is not cleared between cases, so a start by any earlier case would fail here too.
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(sodBytes(), before);
  }
}

// An order whose lines each can be reckoned with but whose total leaves the money range
// is told as the order documents tell it; nothing is handed to the companion.
TEST_F(WordDocsTest, AnOrderWhoseTotalLeavesTheMoneyRangeIsHandedToNoCompanion) {
  threeLines();
  // Each amount of 5e14 fits the money type, but their sum of 1e15 does not. The refusal therefore
  // has to come from the adding up and not from the check of single lines.
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(7, 1, 1, 5e14), orderLine(7, 2, 1, 5e14)});
  rec::ZakSha order;
  order.Nom = 7;
  const std::string before = sodBytes();
  s.onMsgBox(ui::test::textIs("Сумма заказа № 7 вне допустимого диапазона.") && titleIs("Внимание!"),
             ui::MsgResult::Ok);
  EXPECT_FALSE(PrintScetZakazWord(buyer, kats, goods, order));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(sodBytes(), before);
}

// A note whose sound lines sum beyond the money range: each of its documents is handed
// over with every line, the totals beyond the range as the total words and no amount in
// words; nobody is told of damage.
TEST_F(WordDocsTest, ANoteWhoseTotalsLeaveTheMoneyRangeIsHandedOverWithTheTotalWords) {
  const std::string words(core::kTotalBeyondRange);
  // The same sum of 1e15 stops an order but not a note: here the document is still made and the
  // total alone is replaced by words.
  lines = {noteLine(2, 1, 5e14), noteLine(2, 1, 5e14)};
  core::g().FirmRekw[1].WalKop = "коп.";  // the unit an amount in words ends with
  struct Case {
    const char* name;
    std::function<bool()> run;
  } cases[] = {
      {"VAT invoice", [&] { return PrintScetFaktWord(invoice()); }},
      {"goods waybill", [&] { return PrintTowNaklWord(waybill()); }},
      {"invoice for a note", [&] { return PrintScetDocWord(header, lines, goods, kats, buyer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    EXPECT_TRUE(c.run());
    EXPECT_EQ(started.size(), 1u);
    const std::vector<std::string> v = sod();
    // Trimmed because a total may be padded to its column width, as in the invoice for payment.
    EXPECT_GE(std::count_if(v.begin(), v.end(), [&](const std::string& l) { return base::trim(l) == words; }), 1);
    for (const std::string& l : v) EXPECT_EQ(l.find("коп."), std::string::npos) << l;  // no amount in words
  }
}

// The client's order handed to the word processor: sound lines whose total would leave
// the money range are told as the order documents tell it, nothing handed over (once the
// sum failed the window).
TEST_F(WordDocsTest, AClientOrderWhoseTotalLeavesTheMoneyRangeIsHandedToNoCompanion) {
  const std::vector<rec::ZakSod> rows = {orderLine(12, 1, 1, 5e14), orderLine(12, 2, 1, 5e14)};
  rec::ZakSha hdr;
  hdr.Nom = 12;
  // SetUp does not install this template. Without it the export could refuse for want of a
  // template, and the test would not reach the total.
  installTemplate("Zakaz.odt", "Zakaz.odt");
  const std::string before = sodBytes();
  s.onMsgBox(ui::test::textIs("Сумма заказа № 12 вне допустимого диапазона.") && titleIs("Внимание!"),
             ui::MsgResult::Ok);
  EXPECT_FALSE(PrintKliZakazWord(12, buyer, hdr, rows, goods, kats));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(sodBytes(), before);
}

// ---- failures over the three exports ----

TEST_F(WordDocsTest, Failures) {
  // Each case goes through three stages in a fixed order: a good start, a companion that cannot be
  // started, and a missing template. The good start comes first to show that the arguments are
  // fine, so the later refusals have one cause.
  threeLines();
  rec::ZakSha order;
  order.Nom = 7;
  struct Case {
    const char* name;
    const char* templateName;
    std::string missingText;
    ui::Icon icon;
    const char* title;  // empty: the program's own
    std::function<bool()> run;
  } cases[] = {
      {"VAT invoice", "ScetFak.odt",
       "Не найден файл шаблона " + db.appPath("ScetFak.odt") +
           "\rДля создания такого шаблона загрузите стандартный (ScetFak.odt), измените шрифты и сохраните под именем "
           "ScetFak.odt",
       ui::Icon::Error, "Внимание!", [&] { return PrintScetFaktWord(invoice()); }},
      {"goods waybill", "Nakladn8.odt", "Не найден файл шаблона " + db.appPath("Nakladn8.odt") + "\r", ui::Icon::Error,
       "Внимание!", [&] { return PrintTowNaklWord(waybill()); }},
      {"order invoice", "Scet2.odt", "Не найден файл шаблона " + db.appPath("Scet2.odt"), ui::Icon::None, "",
       [&] { return PrintScetZakazWord(buyer, kats, goods, order); }},
      {"note invoice", "Scet2.odt", "Не найден файл шаблона " + db.appPath("Scet2.odt"), ui::Icon::None, "",
       [&] { return PrintScetDocWord(header, lines, goods, kats, buyer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good start: the companion with the template path as its one argument.
    started.clear();
    // The previous case left this set, so it is cleared before the good start is tried.
    failStart = false;
    ASSERT_TRUE(c.run());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, "Dorvix8");
    EXPECT_EQ(started[0].args, (std::vector<std::string>{db.appPath(c.templateName)}));

    // The companion missing.
    failStart = true;
    s.onMsgBox(textIs("Не найден файл 'Dorvix8.exe'") && titleIs("Ошибка!") && iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    EXPECT_FALSE(c.run());

    // The template missing: its message, Sod.txt untouched, nothing started.
    fixtures::Db::writeBytes(db.appPath("Sod.txt"), "old\r\n");
    fixtures::Db::remove(db.appPath(c.templateName));
    started.clear();
    s.onMsgBox(textIs(c.missingText) && titleIs(*c.title ? c.title : ui::app().title()) && iconIs(c.icon),
               ui::MsgResult::Ok);
    EXPECT_FALSE(c.run());
    EXPECT_EQ(sodBytes(), "old\r\n");
    // failStart is still set, but the recorder notes a call before it throws, so an empty list
    // proves that the starter was not reached.
    EXPECT_TRUE(started.empty());
    // The template has to come back because the last two cases share Scet2.odt.
    installTemplate(c.templateName, c.templateName);
  }
}

// ---- the values fit the built templates ----

TEST_F(WordDocsTest, ValuesFitTheTemplates) {
  // Ties the exports to the real templates: values are placed by position, so one marker more or
  // less than the exports write would shift the values after it.
  threeLines();
  header.NomFaktur = 0;
  rec::ZakSha order;
  order.Nom = 7;
  order.Data = header.Data;
  db.put<rec::ZakSod>("ZakKli3.Sod", {orderLine(7, 1, 2, 3)});
  struct Case {
    const char* templateName;
    std::function<bool()> run;
    const char* heading;
  } cases[] = {
      {"ScetFak.odt", [&] { return PrintScetFaktWord(invoice()); }, "СЧЕТ-ФАКТУРА № _______ от 15-01-2024"},
      {"Nakladn8.odt", [&] { return PrintTowNaklWord(waybill()); }, "ТОВАРНАЯ НАКЛАДНАЯ № 17  от 15-01-2024"},
      {"Scet2.odt", [&] { return PrintScetZakazWord(buyer, kats, goods, order); }, "СЧЕТ № 7 от 15-01-2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    ASSERT_TRUE(c.run());
    std::vector<std::string> values = sod();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), "");
    // The closing empty line belongs to the file format and has no marker. Without removing it the
    // count would be one too high: 26 lines of the VAT invoice stand for 25 markers.
    values.pop_back();
    auto doc = office::TextDocument::open(db.appPath(c.templateName));
    EXPECT_EQ(values.size(), doc.markerCount());
    EXPECT_EQ(doc.fillMarkers(values, true), values.size());
    // Equal counts do not prove the right order, so the heading is read back from the filled text:
    // it shows that the number and the date landed in their own places.
    EXPECT_NE(doc.plainText().find(c.heading), std::string::npos) << doc.plainText();
  }
}

}  // namespace
}  // namespace printing::test

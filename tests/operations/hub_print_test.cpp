// The hub's printouts: the list the panel shows and the temporary note of an
// unfinished receipt or dispatch note.
#include <functional>

#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "operations/hub_print.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/waybill/print_nakl.h"
#include "tests/operations/hub_fixture.h"

namespace operations::test {
namespace {

using ui::test::textIs;

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

rec::NaklSod line(std::int32_t tow, double kol, double zenPrix, double zenOtp) {
  rec::NaklSod l;
  l.Tow = tow;
  l.Kol = money(kol);
  l.ZenPrix = money(zenPrix);
  l.ZenOtp = money(zenOtp);
  return l;
}

rec::Towar towar(std::int32_t kod, std::int16_t kat, std::string naz) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.Naz = std::move(naz);
  return t;
}

rec::TowKat kateg(std::int16_t kod, std::string naz) {
  rec::TowKat k;
  k.Kod = kod;
  k.Naz = std::move(naz);
  return k;
}

const std::string kCategory = "Молоко";                                      // 6 characters
const std::string kLongName = "пастеризованное цельное отборное вкусное";  // 40, several words

VremNakl note() {
  VremNakl n;
  n.receipt = false;
  n.nom = 1;
  n.rowText = "10-02-24  Волков";
  n.head.SumDok = money(31.37);  // stored total, not the sum of the printed lines
  n.head.SumSeb = money(20);
  n.kateg = {kateg(1, kCategory), kateg(2, "Хлеб")};
  n.towar = {towar(1, 2, "батон"), towar(2, 1, kLongName)};
  n.lines = {line(2, 3, 5, 10.125), line(1, 3, 0.1, 0.3333), line(77, 1, 1, 2)};
  n.walRub = "руб.";
  return n;
}

TEST(HubPrintText, CentringRoundsHalvesToEven) {
  EXPECT_EQ(centredLine(std::string(45, 'x')), std::string(20, ' ') + std::string(45, 'x'));
  EXPECT_EQ(centredLine(std::string(44, 'x')), std::string(20, ' ') + std::string(44, 'x'));  // 20.5 → 20
  EXPECT_EQ(centredLine(std::string(42, 'x')), std::string(22, ' ') + std::string(42, 'x'));  // 21.5 → 22
  EXPECT_EQ(centredLine(std::string(90, 'x')), std::string(90, 'x'));
  EXPECT_EQ(spisLine(1, "Волков"), "    1.Волков");
  EXPECT_EQ(spisLine(12345, "x"), "12345.x");
}

TEST(HubPrintText, TemporaryDispatchNote) {
  const std::vector<std::string> lines = split(vremNaklText(note()));
  const std::string h = "ВРЕМЕННАЯ РАСХОДНАЯ НАКЛАДНАЯ № 1 от 10-02-24  Волков";
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], std::string(16, ' ') + h);  // (85 - 53) / 2
  EXPECT_EQ(lines[1], "  " + std::string(80, '='));
  EXPECT_EQ(lines[2], "  №       Код, наименование товара                     Кол-во     Цена      Сумма");
  EXPECT_EQ(lines[3], lines[1]);
  // Quantities in "0.###" keep the point of a whole number, as the workstation formats them.
  // A name over 43 characters: the whole words that end within 43 on the first line,
  // the rest with the dot leader and the numbers on the second.
  EXPECT_EQ(lines[4], "  1. 2     " + base::padRight(kCategory + " пастеризованное цельное отборное", 43));
  EXPECT_EQ(lines[5], std::string(11, ' ') + "вкусное" + std::string(36, '.') + "     3." + "    10.125" + "     30.38");
  EXPECT_EQ(base::charCount(lines[5]), 81u);
  EXPECT_EQ(lines[6], "  2. 1     Хлеб батон" + std::string(33, '.') + "     3." + "    0.3333" + "      1.00");
  // Goods not in the table: no name, the numbers as they are.
  EXPECT_EQ(lines[7], "  3. 77     " + std::string(42, '.') + "     1." + "      2.00" + "      2.00");
  EXPECT_EQ(lines[8], "  " + std::string(80, '-'));
  EXPECT_EQ(lines[9], std::string(30, ' ') + "Итого на сумму 31.37 руб.");
}

TEST(HubPrintText, TemporaryReceiptNoteUsesPurchasePrices) {
  VremNakl n = note();
  n.receipt = true;
  n.rowText = "Зерно                                  ";
  const std::vector<std::string> lines = split(vremNaklText(n));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(base::trim(lines[0]), "ВРЕМЕННАЯ ПРИХОДНАЯ НАКЛАДНАЯ № 1 от Зерно");
  EXPECT_EQ(base::right(lines[5], 20), "      5.00     15.00");
  EXPECT_EQ(base::trim(lines[9]), "Итого на сумму 20.00 руб.");
}

// A figure wider than its column is cut and marked where it is cut, never run into the
// column before it: every line still ends in column 81; the widest price of the money
// range included.
TEST(HubPrintText, AFigureWiderThanItsColumnIsCutWithAMark) {
  VremNakl n = note();
  n.lines = {line(1, 12345.125, 1, 99999999.99), line(1, 0.001, 1, 0), line(1, 1, 1, 1234567.89)};
  n.lines[1].ZenOtp = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  const std::vector<std::string> lines = split(vremNaklText(n));
  ASSERT_EQ(lines.size(), 9u);
  const std::string lead = "  1. 1     Хлеб батон" + std::string(33, '.');
  EXPECT_EQ(lines[4], lead + " 12345\u2026" + " 99999999\u2026" + " 12345124\u2026");
  EXPECT_EQ(lines[5], "  2. 1     Хлеб батон" + std::string(33, '.') + "  0.001" + " 92233720\u2026" + " 92233720\u2026");
  // A price as wide as its column would touch the quantity: it is cut too.
  EXPECT_EQ(lines[6], "  3. 1     Хлеб батон" + std::string(33, '.') + "     1." + "  1234567\u2026" + "  1234567\u2026");
  for (std::size_t i = 4; i <= 6; ++i) EXPECT_EQ(base::charCount(lines[i]), 81u) << i;
}

class PrintTest : public HubTest {};

TEST_F(PrintTest, ListPrintGoesToTheTextOrTheListPreview) {
  struct Case {
    int rows;
    bool list;
  };
  for (const Case c : {Case{0, false}, Case{499, false}, Case{500, true}}) {
    SCOPED_TRACE(c.rows);
    std::vector<rec::Kontragent> cards;
    for (int i = 1; i <= c.rows; ++i) cards.push_back(card(static_cast<std::int16_t>(i), "Клиент " + std::to_string(1000 + i)));
    putKli(cards);
    XozOper& h = open([](rec::Polzovatel& u) { u.TRasx[0] = true; });
    ASSERT_EQ(h.cboPost.listCount(), c.rows);
    if (c.list) {
      s.onModal<printing::FPrnLst>([&](printing::FPrnLst& f, User& user) {
        EXPECT_EQ(f.List1.tag, "12");
        ASSERT_EQ(f.List1.listCount(), c.rows);
        EXPECT_EQ(f.List1.list(0), "    1." + h.cboPost.list(0));
        EXPECT_EQ(f.List1.list(c.rows - 1), "  500." + h.cboPost.list(c.rows - 1));
        user.menu(f.mnuEnd);
      });
    } else {
      s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& f, User& user) {
        EXPECT_EQ(f.Text1.tag, "11");
        std::string expected;
        for (int r = 0; r < c.rows; ++r) expected += spisLine(r + 1, h.cboPost.list(r)) + "\r\n";
        EXPECT_EQ(f.Text1.text(), expected);
        user.menu(f.mnuEnd);
      });
    }
    u.click(h.cmdPrintSpis);
    h.unload();
  }
}

TEST_F(PrintTest, TemporaryNoteFromTheList) {
  putKli({card(1, "Волков")});
  db.put<rec::TowKat>("\\Kateg.24", {kateg(1, kCategory)});
  db.put<rec::Towar>("\\Towar6.24", {towar(1, 1, "кефир")});
  rec::NaklSha head;
  head.Data = base::dateSerial(2024, 2, 10);
  head.Kontr = 1;
  head.SumDok = money(6);
  db.put<rec::NaklSha>("\\RasxTemp.h3", {head});
  db.put<rec::NaklSod>("\\RasxTmp2.S3", {line(1, 2, 1, 3)});
  db.put<rec::NaklSha>("\\RasxTemp.h4", {head});
  db.put<rec::NaklSod>("\\RasxTmp2.S4", std::vector<rec::NaklSod>(800, line(1, 2, 1, 3)));
  XozOper& h = open();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[5]);
  ASSERT_EQ(h.cboPost.listCount(), 2);
  u.select(h.cboPost, 0);
  ASSERT_EQ(h.cboPost.itemData(0), 3);
  s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& f, User& user) {
    EXPECT_EQ(f.Text1.tag, "10");
    const std::vector<std::string> lines = split(f.Text1.text());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(base::trim(lines[0]), "ВРЕМЕННАЯ РАСХОДНАЯ НАКЛАДНАЯ № 3 от 10-02-24  Волков");
    EXPECT_EQ(lines[4], "  1. 1     Молоко кефир" + std::string(31, '.') + "     2.      3.00      6.00");
    // The printout is queued and filed under the name it is titled with.
    EXPECT_EQ(f.printName, "Временная расходная накладная № 3 от 10.02.2024");
    user.menu(f.mnuEnd);
  });
  u.click(h.cmdPrintScet);
  // 800 lines do not fit the text preview: refused, nothing shown.
  u.select(h.cboPost, 1);
  s.onMsgBox(textIs(printing::kNaklTooLong), ui::MsgResult::Ok);
  u.click(h.cmdPrintScet);
}

// "Просмотр" of an order list prints the chosen order for its own party: the contract
// of a cash client order, the supplier order of a receipt by order.
TEST_F(PrintTest, OrderListsPrintTheChosenOrder) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  putPost({card(1, "Зерно")});
  rec::ZakSha counter;
  rec::ZakSha cash;
  cash.Nom = 3;
  cash.Kontr = 2;
  cash.Sum = money(10);
  cash.Flag = 1;
  cash.Data = base::dateSerial(2024, 2, 10);
  rec::ZakSha sent = cash;
  sent.Nom = 1;
  sent.Kontr = 1;
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, cash});
  db.put<rec::ZakSha>("\\ZakazPos.Sha", {counter, sent});
  for (const char* dog : {"Dog1.txt", "Dog2.txt", "Dog3.txt"}) fixtures::Db::writeText(db.appPath(dog), {"текст"});
  XozOper& h = open();
  struct Case {
    int tab;
    ui::OptionButton& option;
    std::string heading, party;
  } cases[] = {
      {3, h.optVidPrixSr[2], "ДОГОВОР №3 от 10-02-2024", "Антонов"},
      {0, h.optPrixTow[1], "ЗАКАЗ №1 от 10-02-2024", "ПОСТАВЩИК:  Зерно"},
  };
  for (auto& c : cases) {
    u.click(h.Label4[c.tab]);
    u.click(c.option);
    ASSERT_EQ(h.cboPost.listCount(), 1);
    u.select(h.cboPost, 0);
    ASSERT_TRUE(h.cmdPrintScet.enabled());
    // Without the office companion installed the Word invoice is not offered.
    EXPECT_FALSE(h.cmdProsmScet.enabled());
    std::string text;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& f, User& user) {
      EXPECT_EQ(f.Text1.tag, "24");
      text = f.Text1.text();
      user.menu(f.mnuEnd);
    });
    u.click(h.cmdPrintScet);
    EXPECT_NE(text.find(c.heading), std::string::npos) << text;
    EXPECT_NE(text.find(c.party), std::string::npos) << text;
  }
}

// A printout names a record it cannot reckon with instead of printing figures from it:
// an order's contract or supplier order with a line of quantity -1 or price -4.00 (the
// contract would print "ВСЕГО НА СУММУ: 6.00" beside "СУММА К ДОПЛАТЕ: 10.00"), an
// unfinished note with a line beyond any sum (it would print 0.00 and run the price
// into the quantity) or of quantity -2. No preview opens, nothing is written.
TEST_F(PrintTest, ADamagedOrderOrNoteIsNamedAndNotPrinted) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  putPost({card(1, "Зерно")});
  db.put<rec::TowKat>("\\Kateg.24", {kateg(1, kCategory)});
  db.put<rec::Towar>("\\Towar6.24", {towar(1, 1, "кефир")});
  for (const char* dog : {"Dog1.txt", "Dog2.txt", "Dog3.txt"}) fixtures::Db::writeText(db.appPath(dog), {"текст"});
  const auto zakSod = [](std::int16_t nom, std::int16_t kontr, double kol, double zen) {
    rec::ZakSod l;
    l.NomZak = nom;
    l.Kontr = kontr;
    l.Tow = 1;
    l.Kol = money(kol);
    l.Zen = money(zen);
    return l;
  };
  rec::ZakSha counter;
  rec::ZakSha cash;
  cash.Nom = 3;
  cash.Kontr = 2;
  cash.Sum = money(10);
  cash.Flag = 1;
  cash.Data = base::dateSerial(2024, 2, 10);
  rec::ZakSha sent = cash;
  sent.Nom = 1;
  sent.Kontr = 1;
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, cash});
  db.put<rec::ZakSha>("\\ZakazPos.Sha", {counter, sent});
  rec::NaklSha head;
  head.Data = base::dateSerial(2024, 2, 10);
  head.Kontr = 1;
  head.SumDok = money(6);
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  struct Case {
    const char* name;
    std::function<void()> put;
    std::function<void(XozOper&)> choose;
    std::string named;  // file, record and why
    const char* effect;
    bool listed = false;  // an order's line, named by the list of orders as it reads it
  };
  const Case cases[] = {
      {"a contract with a line of quantity -1",
       [&] { db.put<rec::ZakSod>("\\ZakKli3.Sod", {zakSod(3, 2, 2, 8), zakSod(3, 2, -1, 10)}); },
       [&](XozOper& h) {
         u.click(h.Label4[3]);
         u.click(h.optVidPrixSr[2]);
       },
       "ZakKli3.Sod: строка 2 заказа № 3" + negative, "Документ не напечатан.", true},
      {"a supplier order with a line of price -4.00", [&] { db.put<rec::ZakSod>("\\ZakPos3.Sod", {zakSod(1, 1, 2, -4)}); },
       [&](XozOper& h) {
         u.click(h.Label4[0]);
         u.click(h.optPrixTow[1]);
       },
       "ZakPos3.Sod: строка 1 заказа № 1" + negative, "Документ не напечатан.", true},
      {"an unfinished dispatch note with a line beyond any sum",
       [&] {
         db.put<rec::NaklSha>("\\RasxTemp.h3", {head});
         db.put<rec::NaklSod>("\\RasxTmp2.S3", {line(1, 2, 1, 3), line(1, 1e9, 1, 1e9)});
       },
       [&](XozOper& h) {
         u.click(h.Label4[1]);
         u.click(h.optVidRasxTow1[5]);
       },
       "RasxTmp2.S3: запись № 2 — они выходят за допустимые пределы, запись повреждена. ", "Накладная не напечатана."},
      {"an unfinished receipt with a line of quantity -2",
       [&] {
         db.put<rec::NaklSha>("\\PrixTemp.h4", {head});
         db.put<rec::NaklSod>("\\PrixTmp2.S4", {line(1, -2, 1, 3)});
       },
       [&](XozOper& h) {
         u.click(h.Label4[0]);
         u.click(h.optPrixTow[4]);
       },
       "PrixTmp2.S4: запись № 1" + negative, "Накладная не напечатана."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.put();
    XozOper& h = open();
    if (c.listed)
      s.onMsgBox(textIs("Не удается вычислить числа записи файла " + db.path(c.named) +
                        "Ее заказ показан в списке, но не вошел в итог: итог неполный.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    c.choose(h);
    ASSERT_EQ(h.cboPost.listCount(), 1);
    u.select(h.cboPost, 0);
    const auto before = db.snapshot();
    // The box naming the record is all the click shows: a preview would be unscripted.
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + db.path(c.named) + c.effect) &&
                   ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const std::size_t boxes = s.journal().messages.size();
    u.click(h.cmdPrintScet);
    EXPECT_EQ(s.journal().messages.size(), boxes + 1);
    EXPECT_EQ(db.snapshot(), before);
    h.unload();
  }
}

// An order whose sum leaves any total (a sum near the top of the money range beside
// another order) reads sound (its declaration admits the sum): the list names it nowhere
// and its printout prints, as the other order's does.
TEST_F(PrintTest, AnOrderTheListNamedIsNamedAgainAndNotPrinted) {
  putKli({card(1, "Волков"), card(2, "Антонов")});
  db.put<rec::TowKat>("\\Kateg.24", {kateg(1, kCategory)});
  db.put<rec::Towar>("\\Towar6.24", {towar(1, 1, "кефир")});
  for (const char* dog : {"Dog1.txt", "Dog2.txt", "Dog3.txt"}) fixtures::Db::writeText(db.appPath(dog), {"текст"});
  rec::ZakSha counter, huge, small;
  huge.Nom = 3;
  huge.Kontr = 2;
  huge.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 7);
  huge.Flag = 1;
  huge.Data = base::dateSerial(2024, 2, 10);
  small = huge;
  small.Nom = 4;
  small.Kontr = 1;
  small.Sum = money(10);
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, huge, small});
  rec::ZakSod l3, l4;
  l3.NomZak = 3;
  l3.Kontr = 2;
  l3.Tow = 1;
  l3.Kol = money(1);
  l3.Zen = money(10);
  l4 = l3;
  l4.NomZak = 4;
  l4.Kontr = 1;
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {l3, l4});
  // The database folder (the preview keeps its font in the program folder).
  const auto data = [&] {
    auto all = db.snapshot();
    std::erase_if(all, [](const auto& kv) { return kv.first.rfind("baza/", 0) != 0; });
    return all;
  };
  s.clearJournal();
  XozOper& h = open();
  u.click(h.Label4[3]);
  u.click(h.optVidPrixSr[2]);
  ASSERT_EQ(h.cboPost.listCount(), 2);
  for (const std::int16_t nom : {3, 4}) {
    SCOPED_TRACE(nom);
    int row = -1;
    for (int i = 0; i < h.cboPost.listCount(); ++i)
      if (h.cboPost.itemData(i) == nom) row = i;
    ASSERT_GE(row, 0);
    u.select(h.cboPost, row);
    const auto before = data();
    bool printed = false;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& f, User& user) {
      printed = true;
      user.menu(f.mnuEnd);
    });
    u.click(h.cmdPrintScet);
    s.forgetScripts();
    EXPECT_TRUE(printed);
    EXPECT_EQ(data(), before);
  }
  EXPECT_TRUE(s.journal().messages.empty());
}

}  // namespace
}  // namespace operations::test

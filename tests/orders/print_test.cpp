// The printouts of the orders window (the statistics list, the supplier order with and
// without packs, the cash receipt order for what is unpaid, the contract or invoice of a
// client order) and the client order through the office companion.
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/automation/exchange.h"
#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "core/records/money13.h"
#include "printing/orders/kas_orders.h"
#include "printing/orders/kli_zakaz_word.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/word/obmen_word.h"
#include "tests/fixtures/paths.h"
#include "tests/orders/window_fixture.h"

namespace orders_test {
namespace {

using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

// `n` copies of a (multi-byte) character.
std::string rep(const char* c, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

const std::string kDashes87 = [] {
  std::string s;
  for (int i = 0; i < 87; ++i) s += "—";
  return s;
}();

class PrintTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    rec::Rekvisit& f = core::g().FirmRekw[1];
    f.Naz = "ООО Фирма";
    f.NazPodr = "Отдел сбыта";
    f.Adres = "Город";
    f.raw[102] = 0xC3;  // the address was written
    core::g().TekFirm = 1;
    // Longer category names for long printed names (a goods name holds 40 characters).
    std::vector<rec::TowKat> kats(3);
    const char* names[] = {"Чай", "ККККККККККККККККК", "Категория"};
    for (int i = 0; i < 3; ++i) {
      kats[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      kats[static_cast<std::size_t>(i)].Grup = 1;
      kats[static_cast<std::size_t>(i)].Naz = names[i];
    }
    db.put<rec::TowKat>("\\Kateg.24", kats);
  }
  // The lines the list preview got.
  std::vector<std::string> listShown(const std::function<void()>& print) {
    std::vector<std::string> lines;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& u) {
      for (int i = 0; i < p.List1.listCount(); ++i) lines.push_back(p.List1.list(i));
      u.menu(p.mnuEnd);
    });
    print();
    return lines;
  }
  std::string textShown(const std::function<void()>& print) {
    std::string text;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& u) {
      text = p.Text1.text();
      u.menu(p.mnuEnd);
    });
    print();
    return text;
  }
};

TEST_F(PrintTest, StatisticsList) {
  const std::string head = std::string(14, ' ') + "НАИМЕНОВАНИЕ ТОВАРА" + std::string(20, ' ') +
                           "КОЛ-ВО ДАТА_ПОСТ. ПЕРИОД.   ЦЕНА";
  // No chain: the titles, the heading and three rules.
  open(23, 1, [&](FrmZakaz& f, User& u) {
    EXPECT_EQ(listShown([&] { u.click(f.cmdPrintStat); }),
              (std::vector<std::string>{std::string(34, ' ') + "СТАТИСТИКА",
                                        std::string(23, ' ') + "покупок клиентом Бета", kDashes87, head, kDashes87,
                                        kDashes87}));
  });
  // Rows in the order of the grid; a long name cut to 47 without dots, date 0 blank.
  goods[0].Kat = 3;
  goods[0].Naz = rep("Щ", 40);  // "Категория " + 40 = 50 characters
  db.put<rec::Towar>("\\Towar6.24", goods);
  std::vector<rec::StatTow> rows = chain(1, 2);
  rows[0].KolObsh = money(12.5);
  rows[0].Period = 3;
  rows[0].ZenZak = money(7);
  rows[1].KolObsh = money(2);
  rows[1].DataPosl = base::dateSerial(2024, 2, 20);
  rows[1].ZenZak = money(1234567.5);
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", rows);
  setHead(1, 1);
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.cmdSort);
    u.click(f.chkSort);
    u.click(f.cmdSortNac);  // key 0 reversed: row 2 first
    const std::vector<std::string> lines = listShown([&] { u.click(f.cmdPrintStat); });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "    2 " + std::string("Чай Черный") + std::string(30, '.') + std::string(7, ' ') + "    2." +
                            " 20-02-2024" + "   0" + "  1234567.50");
    EXPECT_EQ(lines[6], "    1 Категория " + rep("Щ", 37) + "  12.5" + std::string(11, ' ') + "   3" + "        7.00");
    EXPECT_EQ(lines[7], kDashes87);
  });
}

TEST_F(PrintTest, SupplierOrderWithAndWithoutPacks) {
  base::setDecimalSeparator(',');
  goods[0].Kat = 3;
  goods[0].Naz = rep("А", 39);  // "Категория " + 39 = 49 characters printed
  goods[1].Kat = 2;
  goods[1].Naz = "Б " + rep("В", 35);  // 17 + 1 + 37 = 55, its last blank at 20
  goods[0].KolUpak = money(12);
  db.put<rec::Towar>("\\Towar6.24", goods);
  putOrders(false, {header(2, 2, 50, 0, 1)}, {line(2, 2, 1, 30, 1, 1), line(2, 2, 2, 10, 1, 1)});
  const std::string row1 = "1  Категория " + rep("А", 39);
  const std::string first2 = "2  " + rep("К", 17) + " Б " + std::string(29, ' ');
  const std::string second2 = std::string(8, ' ') + rep("В", 35) + std::string(14, '.');
  std::string dash73;
  for (int i = 0; i < 73; ++i) dash73 += "—";
  const std::string title = "ЗАКАЗ № 2 от 20-02-2024 для Поставщик Б";  // 39: 17 blanks before it
  for (bool packs : {true, false}) {
    SCOPED_TRACE(packs ? "with packs" : "without packs");
    std::vector<std::string> want = {std::string(17, ' ') + title, "", "ЗАКАЗЧИК:", "ООО Фирма", "Город", "",
                                     std::string(73, '=')};
    if (packs) {
      want.push_back(" №           Наименование,                            Кол-во|Кол-во| Упа-");
      want.push_back("п.п.          код товара                               всего| в уп.|ковок");
    } else {
      want.push_back(" №           Наименование,                            Кол-во");
      want.push_back("п.п.          код товара                               всего ");
    }
    want.push_back(std::string(73, '='));
    want.push_back(row1 + "     30," + (packs ? "    12   2,5" : ""));
    want.push_back(first2);
    want.push_back(second2 + "     10," + (packs ? "     0      " : ""));
    want.push_back(dash73);
    std::string text;
    for (const std::string& l : want) text += "    " + l + "\r\n";
    open(24, 2, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.SelectedOrder, 2);
      EXPECT_EQ(textShown([&] { u.menu(packs ? f.mnuPrintTxt : f.mnuPrintWord); }), text);
    });
  }
  // A firm address never written: no address line and no empty line after the name.
  core::g().FirmRekw[1].raw[102] = 0;
  open(24, 2, [&](FrmZakaz& f, User& u) {
    const std::string shown = textShown([&] { u.menu(f.mnuPrintWord); });
    EXPECT_NE(shown.find("    ООО Фирма\r\n    ======"), std::string::npos);
    EXPECT_EQ(shown.find("Город"), std::string::npos);
  });
  // The order removed elsewhere after the list was read: no printout, the list reloaded.
  open(24, 2, [&](FrmZakaz& f, User& u) {
    putOrders(false, {}, {});
    s.onMsgBox(textIs("Заказ № 2 не найден (уже отпущен или удален)."), ui::MsgResult::Ok);
    u.menu(f.mnuPrintTxt);
    EXPECT_EQ(f.cboZakaz.listCount(), 0);
    EXPECT_FALSE(f.mnuPrint.enabled());
  });
}

// A supplier order whose line cannot be reckoned with is named and not printed, with
// packs or without; a goods card whose pack size cannot be reckoned with is named by the
// printout with packs, which reckons with it, and not by the one without.
TEST_F(PrintTest, ASupplierOrderOfADamagedLineOrPackSizeIsNamedAndNotPrinted) {
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  struct Case {
    const char* what;
    double kol;          // of the order's first line
    double packSize;     // of goods 1
    bool packs;
    std::string named;   // "" : printed
  };
  const Case cases[] = {
      {"a line of quantity -5.00, with packs", -5, 12, true,
       db.path("ZakPos3.Sod") + ": строка 1 заказа № 2" + negative + "Документ не напечатан."},
      {"a line of quantity -5.00, without packs", -5, 12, false,
       db.path("ZakPos3.Sod") + ": строка 1 заказа № 2" + negative + "Документ не напечатан."},
      {"a pack size of -5.00, with packs", 30, -5, true,
       db.path("Towar6.24") + ": товар № 1 «" + base::trim(goods[0].Naz) + "»" + negative + "Документ не напечатан."},
      {"a pack size of -5.00, without packs", 30, -5, false, ""},
  };
  // The database folder (the preview keeps its font in the program folder).
  const auto data = [&] {
    auto all = db.snapshot();
    std::erase_if(all, [](const auto& kv) { return kv.first.rfind("baza/", 0) != 0; });
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    goods[0].KolUpak = money(c.packSize);
    db.put<rec::Towar>("\\Towar6.24", goods);
    putOrders(false, {header(2, 2, 50, 0, 1)}, {line(2, 2, 1, c.kol, 1, 1), line(2, 2, 2, 10, 1, 1)});
    const auto before = data();
    // The window's lists name a damaged line as they show it.
    for (int i = 0; i < 3; ++i) s.onMsgBox(ui::test::textHas("показан"), ui::MsgResult::Ok);
    open(24, 2, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 2);
      s.forgetScripts();
      bool printed = false;
      s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
        printed = true;
        pu.menu(p.mnuEnd);
      });
      if (!c.named.empty())
        s.onMsgBox(textIs("Не удается вычислить числа записи файла " + c.named) && titleIs("Внимание!") &&
                       iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      const std::size_t boxes = s.journal().messages.size();
      u.menu(c.packs ? f.mnuPrintTxt : f.mnuPrintWord);
      EXPECT_EQ(printed, c.named.empty());
      EXPECT_EQ(s.journal().messages.size(), boxes + (c.named.empty() ? 0 : 1));
      s.forgetScripts();
    });
    EXPECT_EQ(data(), before);
  }
}

// The cash order for what is still owed on an order of goods at 10 % and 22 %: the part
// owed of each rate's VAT, a line per rate, whatever the general rate of the day.
TEST_F(PrintTest, TheDoplataOfAMixedOrderStatesTheVatOfEachRate) {
  core::g().FirmRekw[1].NdsPlat = true;
  goods[0].Nds = 10;
  goods[1].Nds = 22;
  db.put<rec::Towar>("\\Towar6.24", goods);
  rec::ZakSha h = header(7, 1, 232, 116);
  h.Data = base::dateSerial(2026, 1, 14);
  putOrders(true, {h}, {line(7, 1, 1, 10, 11), line(7, 1, 2, 1, 122)});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    ASSERT_EQ(f.SelectedOrder, 7);
    const std::string text = textShown([&] { u.menu(f.mnuOrder); });
    const char sep = base::decimalSeparator();
    for (const std::string& vat : {std::string("В том числе 10% НДС: 5") + sep + "00 руб.",
                                   std::string("В том числе 22% НДС: 11") + sep + "00 руб."}) {
      EXPECT_NE(text.find(". " + vat + "\r\n"), std::string::npos) << vat;  // the receipt
      EXPECT_NE(text.find("   " + vat + " "), std::string::npos) << vat;     // the order's body
    }
    std::size_t rateLines = 0;
    for (std::size_t at = text.find("% НДС"); at != std::string::npos; at = text.find("% НДС", at + 1)) ++rateLines;
    EXPECT_EQ(rateLines, 4u);  // two rates, on the receipt and in the body
  });
}

// The cash order for the rest states what the payment that settles the order will: what
// is left of the order's VAT after what its payments stated. 1 000.00 at 22 % holds 180.33;
// 320.00 was paid in February with 57.70 stated, so the rest, 680.00, states 122.63 (its
// own share would hold 122.62).
TEST_F(PrintTest, TheDoplataStatesWhatIsLeftOfTheOrdersVat) {
  core::g().FirmRekw[1].NdsPlat = true;
  goods[0].Nds = 22;
  db.put<rec::Towar>("\\Towar6.24", goods);
  putOrders(true, {header(7, 1, 1000, 320)}, {line(7, 1, 1, 1, 1000)});
  fixtures::Db::makeDir(db.path("022024"));
  rec::KasOrder paid;
  paid.Nom = 4;
  paid.Vid = 1;
  paid.Sum = money(320);
  paid.KasBank = 1;
  paid.Sod = "~7    Бета";
  db.put<rec::KasOrder>("\\022024\\Ord.Dat", {rec::KasOrder{}, rec::KasOrder{}, rec::KasOrder{}, paid});
  rec::OrdNds stated;
  stated.NomOrder = 4;
  stated.Stavka = 22;
  stated.Nds = money(57.70);
  db.put<rec::OrdNds>("\\022024\\Ord.Nds", {stated});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    ASSERT_EQ(f.SelectedOrder, 7);
    const std::string text = textShown([&] { u.menu(f.mnuOrder); });
    EXPECT_NE(text.find(std::string(". В том числе 22% НДС: 122") + base::decimalSeparator() + "63 руб.\r\n"),
              std::string::npos);
  });
}

// An order whose payment or sum is negative offers "Ордер на доплату" (its payment is
// below its sum), but the order is damaged; so is a sound order with a line of quantity
// -1 or price -450.00, or a line beyond any sum, whose VAT the order would state. The
// printout is refused naming the header or the line, nothing is shown (a preview would
// be unscripted) and the files stay as they were.
TEST_F(PrintTest, TheDoplataOfAnOrderWithANegativeFigureIsRefusedNamingTheOrder) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const std::string header7 = db.path("ZakazKli.Sha") + ": заказ № 7";
  const std::string line2 = db.path("ZakKli3.Sod") + ": строка 2 заказа № 7";
  struct Case {
    const char* what;
    rec::Cy sum, opl;
    std::vector<rec::ZakSod> lines;
    std::string named;
  };
  const Case cases[] = {
      {"payment at the bottom of the range", money(1000), rec::Cy::fromTicks(kMin + 5), {line(7, 1, 1, 100, 10)},
       header7 + negative},
      {"payment at the very bottom", money(1000), rec::Cy::fromTicks(kMin), {line(7, 1, 1, 100, 10)},
       header7 + negative},
      {"payment 1.00 below zero", money(1000), money(-1), {line(7, 1, 1, 100, 10)}, header7 + negative},
      {"sum and payment below zero", money(-1), money(-3), {line(7, 1, 1, 100, 10)}, header7 + negative},
      {"a line of quantity -1", money(1000), money(400), {line(7, 1, 1, 2, 275), line(7, 1, 2, -1, 450)},
       line2 + negative},
      {"a line of price -450.00", money(1000), money(400), {line(7, 1, 1, 2, 275), line(7, 1, 2, 1, -450)},
       line2 + negative},
      {"a line beyond any sum", money(1000), money(400), {line(7, 1, 1, 2, 275), line(7, 1, 2, 1e9, 1e9)},
       line2 + " — они выходят за допустимые пределы, запись повреждена. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::ZakSha h = header(7, 1, 0);
    h.Sum = c.sum;
    h.Opl = c.opl;
    putOrders(true, {h}, c.lines);
    const auto before = db.snapshot();
    if (c.lines.size() > 1)  // the list names the line, its order left out of the listed sum, once
      s.onMsgBox(ui::test::textHas(line2) && ui::test::textHas("Ее заказ показан в списке"), ui::MsgResult::Ok);
    else
      s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);  // the window names the order
    open(23, 1, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 7);
      ASSERT_TRUE(f.mnuOrder.visible());
      s.onMsgBox(textIs("Не удается вычислить числа записи файла " + c.named + "Ордер на доплату не напечатан.") &&
                     titleIs("Ордер на доплату") && iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      const std::size_t boxes = s.journal().messages.size();
      u.menu(f.mnuOrder);
      EXPECT_EQ(s.journal().messages.size(), boxes + 1);
    });
    EXPECT_EQ(db.snapshot(), before);
  }
}

TEST_F(PrintTest, DoplataAndContractByTheOrdersFlag) {
  putOrders(true, {header(7, 1, 1000, 400), header(8, 1, 300, 0, 0)}, {line(7, 1, 1, 100, 10), line(8, 1, 2, 3, 100, 0)});
  rec::KasOrder k;
  k.Nom = 7;
  k.Vid = 1;
  k.Data = base::dateSerial(2024, 2, 20);
  k.Sum = money(600);
  k.KasBank = 1;
  k.Sod = "~7    Бета";
  for (const char* name : {"Dog1.txt", "Dog2.txt", "Dog3.txt"})
    fixtures::Db::writeBytes(db.appPath(name), std::string("Текст ") + name + "\r\n");
  open(23, 1, [&](FrmZakaz& f, User& u) {
    ASSERT_TRUE(f.mnuOrder.visible());
    EXPECT_EQ(textShown([&] { u.menu(f.mnuOrder); }), printing::prixOrderText(k));
    // "Внутренний редактор": the contract of a cash order, the invoice of a cashless one,
    // whichever list the order was chosen from.
    EXPECT_NE(textShown([&] { u.menu(f.mnuPrintTxt); }).find("ДОГОВОР №"), std::string::npos);
    u.click(f.optOtpravNal[1]);
    EXPECT_FALSE(f.mnuOrder.visible());
    EXPECT_NE(textShown([&] { u.menu(f.mnuPrintTxt); }).find("СЧЕТ №"), std::string::npos);
    // The Word item waits for the companion beside the program.
    EXPECT_EQ(f.mnuPrintWord.enabled(), printing::wordExportAvailable());
  });
  // Each printout of an order dispatched elsewhere meanwhile: told, relisted, nothing shown.
  for (int item = 0; item < 3; ++item) {
    SCOPED_TRACE(item);
    putOrders(true, {header(7, 1, 1000, 400), header(9, 1, 10)}, {line(7, 1, 1, 100, 10)});
    open(23, 1, [&](FrmZakaz& f, User& u) {
      u.select(f.cboZakaz, "0007 20-02-2024 Бета");
      putOrders(true, {header(9, 1, 10)}, {});
      s.onMsgBox(textIs("Заказ № 7 не найден (уже отпущен или удален)."), ui::MsgResult::Ok);
      u.menu(item == 0 ? f.mnuPrintTxt : item == 1 ? f.mnuOrder : f.mnuAkt);
      EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0009 20-02-2024 Бета"});
      EXPECT_EQ(f.SelectedOrder, 9);
    });
  }
}

// ---- the client order through the office companion ----

class KliZakazWordTest : public OrdersTest {
 public:
  void SetUp() override {
    OrdersTest::SetUp();
    printing::setCompanionStarter([this](std::string_view name, const std::vector<std::string>& args) {
      started.push_back(std::string(name));
      startArgs = args;
      if (failStart) throw base::VbError(53);
    });
    rec::Rekvisit& f = core::g().FirmRekw[1];
    f.NazPodr = " Отдел сбыта ";
    f.Adres = "Город, улица 1";
    core::g().TekFirm = 1;
    kats.resize(2);
    kats[1].Naz = "Крупа";
    goods.resize(4);
    const char* names[] = {"", "Рис", "Гречка", "Пшено"};
    for (int i = 1; i <= 3; ++i) {
      goods[static_cast<std::size_t>(i)].Kat = 1;
      goods[static_cast<std::size_t>(i)].Naz = names[i];
    }
    client.NazPoln = "ООО Клиент";
    client.Adres = "Улица";
    client.Prim = "Звонить";
    hdr = header(12, 1, 100, 40);
  }
  void TearDown() override {
    printing::setCompanionStarter({});
    OrdersTest::TearDown();
  }
  void installTemplate() const {
    std::filesystem::copy_file(std::string(VANTOREL_TEMPLATE_DIR) + "/Zakaz.odt", db.appPath("Zakaz.odt"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<std::string> sod() const { return office::parseSod(fixtures::Db::readBytes(db.appPath("Sod.txt"))); }

  std::vector<rec::TowKat> kats;
  std::vector<rec::Towar> goods;
  rec::Kontragent client;
  rec::ZakSha hdr;
  std::vector<std::string> started, startArgs;
  bool failStart = false;
};

TEST_F(KliZakazWordTest, ValuesOfTheExchangeFile) {
  installTemplate();
  struct Case {
    const char* name;
    std::vector<rec::ZakSod> lines;
    double opl;
    std::vector<std::string> columns;  // lines 6 to 10
    const char* total;
    const char* due;
  };
  const std::vector<Case> cases = {
      {"three lines",
       {line(12, 1, 1, 2, 10), line(12, 1, 2, 1.5, 3.335), line(12, 1, 3, 10, 1)},
       40,
       {"1`2`3", "Крупа Рис`Крупа Гречка`Крупа Пшено", "2.`     1.5`     10.", "10.00`        3.34`        1.00",
        "20.00`        5.00`       10.00"},
       "       35.00",
       "       60.00"},
      {"no lines", {}, 40, {"", "", "", "", ""}, "        0.00", "       60.00"},
      {"paid above the sum", {line(12, 1, 1, 1, 5)}, 150, {"1", "Крупа Рис", "1.", "5.00", "5.00"}, "        5.00",
       "      -50.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    hdr.Opl = money(c.opl);
    ASSERT_TRUE(printing::PrintKliZakazWord(12, client, hdr, c.lines, goods, kats));
    EXPECT_EQ(started, std::vector<std::string>{"Dorvix8"});
    EXPECT_EQ(startArgs, std::vector<std::string>{db.appPath("Zakaz.odt")});
    const std::vector<std::string> v = sod();
    ASSERT_EQ(v.size(), 30u);
    std::vector<std::string> copy = {"12", "20-02-2024", "Отдел сбыта", "ООО Клиент, Улица", "Звонить"};
    copy.insert(copy.end(), c.columns.begin(), c.columns.end());
    copy.push_back(c.total);
    copy.push_back(v[11]);
    copy.push_back(base::padLeft(base::format(c.opl, "#,##0.00"), 12));
    copy.push_back(c.due);
    copy.push_back("Город, улица 1");
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 15), copy);
    EXPECT_EQ(std::vector<std::string>(v.begin() + 15, v.end()), copy);
  }
  // The template's markers take the values one to one.
  EXPECT_EQ(office::TextDocument::open(db.appPath("Zakaz.odt")).markerCount(), 30u);
}

TEST_F(KliZakazWordTest, SeparatorsInsideValuesMoveNothing) {
  installTemplate();
  client.Adres = "Улица~дом 5";
  goods[1].Naz = "Рис`круглый";
  ASSERT_TRUE(printing::PrintKliZakazWord(12, client, hdr, std::vector<rec::ZakSod>{line(12, 1, 1, 1, 5)}, goods, kats));
  const std::vector<std::string> v = sod();
  ASSERT_EQ(v.size(), 30u);
  EXPECT_EQ(v[3], "ООО Клиент, Улица~дом 5");
  EXPECT_EQ(v[6], "Крупа Рис'круглый");
  EXPECT_EQ(v[14], "Город, улица 1");
}

TEST_F(KliZakazWordTest, TemplateOrCompanionMissing) {
  // No template: its message, Sod.txt untouched, nothing started.
  fixtures::Db::writeBytes(db.appPath("Sod.txt"), "old\r\n");
  s.onMsgBox(textIs("Не найден файл шаблона справки " + db.appPath("Zakaz.odt")) && iconIs(ui::Icon::None),
             ui::MsgResult::Ok);
  EXPECT_FALSE(printing::PrintKliZakazWord(12, client, hdr, {}, goods, kats));
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Sod.txt")), "old\r\n");
  EXPECT_TRUE(started.empty());
  // The companion cannot be started: told, the values written.
  installTemplate();
  failStart = true;
  s.onMsgBox(textIs("Не найден файл 'Dorvix8.exe'") && titleIs("Ошибка!") && iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  EXPECT_FALSE(printing::PrintKliZakazWord(12, client, hdr, {}, goods, kats));
  EXPECT_EQ(sod().size(), 30u);
}

}  // namespace
}  // namespace orders_test
